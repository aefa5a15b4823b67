#include "core/src/propsys/saxtree.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/files/memorystream.h"
#include "core/src/platform/com/oleauto.h"
#include "core/src/propsys/simpropstr.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_propsys_test::ParseText;
using ozv_propsys_test::Tree;
using plat::xml::ISAXErrorHandler;

std::u16string Str(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

TEST(SaxTree, TextBeforeTheFirstChildIsTheElementsValue) {
  Tree t = ParseText("<root>a<child/>b</root>");
  ASSERT_TRUE(t.root());
  EXPECT_EQ(Str(t.root()->GetValue()), u"a");
  EXPECT_EQ(t.root()->GetChildCount(), 1);
}

TEST(SaxTree, ChunkEndingInLineFeedEndsInCrLf) {
  Tree t = ParseText("<root><v>\n  12\n</v><w>x\ny</w></root>");
  ASSERT_TRUE(t.root());
  CXmlElement* v = t.root()->FindChild("v");
  ASSERT_TRUE(v);
  EXPECT_EQ(Str(v->GetValue()), u"\n  12\r\n");
  CXmlElement* w = t.root()->FindChild("W");
  ASSERT_TRUE(w);
  const std::u16string wv = Str(w->GetValue());
  EXPECT_EQ(wv, u"x\ny");
}

TEST(SaxTree, AttributeValuesLoseTrailingWhiteSpace) {
  Tree t = ParseText("<root a=\"12  \" b=\"   \" c=\" x\"/>");
  ASSERT_TRUE(t.root());
  EXPECT_EQ(Str(t.root()->GetAttributeValue("a")), u"12");
  // Only spaces: no characters left.
  EXPECT_EQ(Str(t.root()->GetAttributeValue("b")), u"");
  EXPECT_NE(t.root()->FindAttribute("B"), nullptr);
  EXPECT_EQ(Str(t.root()->GetAttributeValue("c")), u" x");
  EXPECT_EQ(t.root()->GetAttributeCount(), 3);
}

TEST(SaxTree, AttributeValuesAndTextArePlainText) {
  Tree t = ParseText("<root a=\"x &amp; y &#38; z\" b=\"&lt;&#x1F600;&gt;\">1 &amp; 2</root>");
  ASSERT_TRUE(t.root());
  EXPECT_EQ(Str(t.root()->GetAttributeValue("a")), u"x & y & z");
  EXPECT_EQ(Str(t.root()->GetAttributeValue("b")), u"<\U0001F600>");
  EXPECT_EQ(Str(t.root()->GetValue()), u"1 & 2");
}

TEST(SaxTree, ElementsAndAttributesCarryTheirLines) {
  Tree t = ParseText("<root>\n<a\n x=\"1\"/>\n\n<b/></root>");
  ASSERT_TRUE(t.root());
  EXPECT_EQ(t.root()->GetLine(), 1);
  CXmlElement* a = t.root()->FindChild("a");
  CXmlElement* b = t.root()->FindChild("b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetLine(), 3);  // the parser reports the end of the start tag
  EXPECT_EQ(a->GetFirstAttribute()->GetLine(), a->GetLine());
  EXPECT_EQ(b->GetLine(), 5);
  EXPECT_EQ(a->GetParent(), t.root());
}

TEST(SaxTree, MalformedXmlGivesCodeLineAndColumn) {
  ISAXError* error = nullptr;
  Tree t = ParseText("<root>\n  <a>\n</root>", &error);
  EXPECT_FALSE(t.content);
  EXPECT_TRUE(FAILED(t.hr));
  ASSERT_TRUE(error);
  HRESULT code = 0;
  int level = 0, line = 0, column = 0;
  WCHAR message[260];
  ASSERT_EQ(error->GetErrorInfo(&code, &level, &line, &column, nullptr, 0, message, 260), S_OK);
  EXPECT_EQ(code, t.hr);
  EXPECT_EQ(level, SAX_LEVEL_FATAL);
  EXPECT_EQ(line, 3);
  EXPECT_GT(column, 0);
  EXPECT_GT(WideLength(message), 0);
  // Truncated buffers stay terminated.
  WCHAR tiny[4];
  error->GetErrorInfo(nullptr, nullptr, nullptr, nullptr, nullptr, 0, tiny, 4);
  EXPECT_EQ(WideLength(tiny), 3);
  error->Release();
}

TEST(SaxTree, ASecondErrorReplacesTheFirst) {
  ISAXErrorHandler* handler = nullptr;
  ASSERT_EQ(CreateSaxHandler(plat::xml::IID_ISAXErrorHandler, nullptr, nullptr, reinterpret_cast<void**>(&handler)),
            S_OK);
  handler->error(nullptr, u"first", static_cast<HRESULT>(0x80001111u));
  handler->ignorableWarning(nullptr, u"second", static_cast<HRESULT>(0x80002222u));
  ISAXError* error = nullptr;
  ASSERT_EQ(handler->QueryInterface(IID_ISAXError, reinterpret_cast<void**>(&error)), S_OK);
  HRESULT code = 0;
  int level = 0;
  WCHAR message[32];
  error->GetErrorInfo(&code, &level, nullptr, nullptr, nullptr, 0, message, 32);
  EXPECT_EQ(code, static_cast<HRESULT>(0x80002222u));
  EXPECT_EQ(level, SAX_LEVEL_WARNING);
  EXPECT_EQ(std::u16string(message), u"second");
  error->Release();
  handler->Release();
}

TEST(SaxTree, HandlerFactoryAnswersOnlyItsFaces) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateSaxHandler(IID_IUnknown, nullptr, nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ISAXContent* content = nullptr;
  ASSERT_EQ(CreateSaxHandler(IID_ISAXContent, nullptr, nullptr, reinterpret_cast<void**>(&content)), S_OK);
  plat::xml::ISAXContentHandler* primary = nullptr;
  EXPECT_EQ(content->QueryInterface(plat::xml::IID_ISAXContentHandler, reinterpret_cast<void**>(&primary)), S_OK);
  ISAXError* none = nullptr;
  EXPECT_EQ(content->GetErrorHandler(&none), static_cast<HRESULT>(0x80070001u));
  primary->Release();
  content->Release();
}

TEST(SaxTree, WriteToLogFormatsTheLastError) {
  ISAXErrorHandler* handler = nullptr;
  CreateSaxHandler(plat::xml::IID_ISAXErrorHandler, nullptr, nullptr, reinterpret_cast<void**>(&handler));
  handler->fatalError(nullptr, u"bad thing\r\n", static_cast<HRESULT>(0xC00CE001u));
  ISAXError* error = nullptr;
  handler->QueryInterface(IID_ISAXError, reinterpret_cast<void**>(&error));
  std::FILE* f = std::tmpfile();
  ASSERT_TRUE(f);
  EXPECT_EQ(error->WriteToLog(f), S_OK);
  std::rewind(f);
  char line[256] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, f));
  EXPECT_STREQ(line, "(0) : VSC SAX error C00CE001: bad thing\n");
  std::fclose(f);
  EXPECT_EQ(error->WriteToLog(nullptr), E_INVALIDARG);
  error->Release();
  handler->Release();
}

TEST(SaxTree, FindAndRemoveKeepTheListHeads) {
  Tree t = ParseText("<root><One/><two/><three/></root>");
  ASSERT_TRUE(t.root());
  EXPECT_EQ(t.root()->FindChild("ONE"), t.root()->GetFirstChild());
  EXPECT_EQ(t.root()->FindChild("one")->FindNextSibling("three"), t.root()->FindChild("three"));
  EXPECT_EQ(t.root()->FindChild("one")->FindNextSibling(static_cast<const char*>(nullptr)),
            t.root()->FindChild("two"));
  EXPECT_EQ(t.root()->RemoveChild(u"one"), 1);
  EXPECT_EQ(t.root()->RemoveChild(u"one"), 0);
  EXPECT_TRUE(XmlItemNameIs(t.root()->GetFirstChild(), "two"));
  EXPECT_EQ(t.root()->GetChildCount(), 2);
  CXmlElement other;
  EXPECT_EQ(t.root()->MoveChild(u"three", &other), 1);
  EXPECT_EQ(other.GetChildCount(), 1);
  EXPECT_EQ(other.GetFirstChild()->GetParent(), &other);
  EXPECT_EQ(t.root()->GetChildCount(), 1);
}

TEST(SaxTree, DumpWritesAttributesAndEndTagOnOneLine) {
  ozv_test::TempFolder folder;
  Tree t = ParseText("<root><leaf a=\"1\" b=\"x y\"/><t>text</t></root>");
  ASSERT_TRUE(t.content);
  const std::string path = (folder.path() / "dump.txt").string();
  ASSERT_EQ(t.content->DumpToFile(path.c_str(), u"HEAD", u"note"), S_OK);
  std::string bytes;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    char buf[512];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    bytes.assign(buf, n);
    std::fclose(f);
  }
  EXPECT_EQ(bytes,
            "HEAD\r\n<!--\r\n\r\nnote\r\n\r\n-->\r\n\r\n"
            "<root>\r\n"
            "    <leaf a=\"1\" b=\"x y\"></leaf>\r\n"
            "    <t>text</t>\r\n"
            "</root>\r\n");
}

TEST(SaxTree, MissingFileIsReportedAsNotFound) {
  ISAXContent* content = nullptr;
  EXPECT_EQ(XmlParseFileToElementTree("/no/such/folder/x.xml", nullptr, &content, nullptr), SIMERR_FILE_NOT_FOUND);
  EXPECT_EQ(XmlParseFileToElementTree("", nullptr, &content, nullptr), E_INVALIDARG);
}

TEST(SaxTree, FileParseReadsThroughThePath) {
  ozv_test::TempFolder folder;
  const std::string path = folder.write("a.xml", "<?xml version=\"1.0\"?>\n<doc x=\"1\"><e>v</e></doc>").string();
  ISAXContent* content = nullptr;
  ASSERT_EQ(XmlParseFileToElementTree(path.c_str(), nullptr, &content, nullptr), S_OK);
  CXmlElement* root = nullptr;
  content->GetRootElement(&root);
  ASSERT_TRUE(root);
  EXPECT_TRUE(XmlItemNameIs(root, "DOC"));
  EXPECT_EQ(Str(root->FindChild("e")->GetValue()), u"v");
  content->Release();
}

}  // namespace
