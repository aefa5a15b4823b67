#include "core/src/api/xml/xmldoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/files/memorystream.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string narrow(LPCWSTR text) {
  if (!text) return "<null>";
  std::string out;
  for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The names of a node's counted children, in order.
std::vector<std::string> child_names(const CXmlNode& parent) {
  std::vector<std::string> names;
  for (CXmlNode n = parent.GetFirstChild(); n.IsValid(); n = n.GetNextSibling()) names.push_back(narrow(n.GetName()));
  return names;
}

const char kFixture[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root version=\"2\">\n"
    "  <!-- aircraft list -->\n"
    "  <item id=\"a\" kind=\"jet\">  Alpha  </item>\n"
    "  <item id=\"b\"><name>Bravo</name></item>\n"
    "  <group><item id=\"c\"/><![CDATA[raw <text>]]></group>\n"
    "</root>\n";

class XmlDocTest : public ::testing::Test {
 protected:
  ozv_test::TempFolder folder;
  std::u16string file(const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    return u16(folder.program() + "\\" + name);
  }
};

TEST_F(XmlDocTest, LoadsNestedElementsAttributesAndText) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.Load(file("fixture.xml", kFixture).c_str()));
  CXmlNode root = doc.GetDocumentElement();
  EXPECT_EQ(narrow(root.GetName()), "root");
  EXPECT_EQ(narrow(root.GetAttribute(u"version")), "2");
  EXPECT_EQ(narrow(root.GetAttribute(u"absent")), "<null>");
  EXPECT_EQ(child_names(root), (std::vector<std::string>{"#comment", "item", "item", "group"}));

  CXmlNode alpha = doc.GetElementByTagName(u"/root/item[@id='a']");
  EXPECT_EQ(narrow(alpha.GetText()), "Alpha");
  EXPECT_EQ(narrow(root.GetElementByTagName(u"item[2]/name").GetText()), "Bravo");

  std::vector<std::string> pairs;
  for (CXmlAttribute a = alpha.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute())
    pairs.push_back(narrow(a.GetName()) + "=" + narrow(a.GetValue()));
  EXPECT_EQ(pairs, (std::vector<std::string>{"id=a", "kind=jet"}));

  CXmlNodeList items = doc.GetElementsByTagName(u"//item");
  ASSERT_EQ(items.GetLength(), 3);
  EXPECT_EQ(narrow(items.GetItem(2).GetAttribute(u"id")), "c");
  EXPECT_EQ(doc.GetAllElementsByTagName(u"item").GetLength(), 3);
  EXPECT_EQ(root.GetAllElementsByTagName(u"group/item").GetLength(), 1);
  EXPECT_EQ(narrow(root.GetElementByTagName(u"group").GetFirstChild().GetNextSibling().GetCDATA()),
            "raw <text>");
}

TEST_F(XmlDocTest, FirstChildSkipsWhiteSpaceText) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<r>\n   \t<?target data?>\n <a/></r>"));
  CXmlNode first = doc.GetDocumentElement().GetFirstChild();
  EXPECT_EQ(first.GetType(), XML_NODE_PI);
  EXPECT_EQ(narrow(first.GetName()), "target");
  EXPECT_EQ(first.GetNextSibling().GetType(), XML_NODE_ELEMENT);
  EXPECT_FALSE(first.GetNextSibling().GetNextSibling().IsValid());
}

TEST_F(XmlDocTest, TextGettersAnswerOnlyForTheirKindOfNode) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<r><!--note--><![CDATA[data]]><e>text</e></r>"));
  CXmlNode comment = doc.GetDocumentElement().GetFirstChild();
  CXmlNode cdata = comment.GetNextSibling();
  CXmlNode element = cdata.GetNextSibling();
  struct Case {
    const CXmlNode& node;
    int type;
    const char* text;
    const char* cdata;
    const char* comment;
  } cases[] = {
      {comment, XML_NODE_COMMENT, "<null>", "<null>", "note"},
      {cdata, XML_NODE_CDATA, "<null>", "data", "<null>"},
      {element, XML_NODE_ELEMENT, "text", "<null>", "<null>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.node.GetType(), c.type);
    EXPECT_EQ(narrow(c.node.GetText()), c.text);
    EXPECT_EQ(narrow(c.node.GetCDATA()), c.cdata);
    EXPECT_EQ(narrow(c.node.GetComment()), c.comment);
  }
}

TEST_F(XmlDocTest, MissingNodeIsTheNullObjectThatAssertsOnUse) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<r/>"));
  ozv_test::ReportCapture capture;
  CXmlNode missing = doc.GetElementByTagName(u"/r/none");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid method called"), 0);
  EXPECT_EQ(missing.GetName(), nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid method called"), 1);
  EXPECT_FALSE(missing.GetFirstChild().IsValid());
  EXPECT_FALSE(missing.SetText(u"x"));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid method called"), 3);
  // Its attribute is the invalid attribute.
  CXmlAttribute attribute = missing.GetAttribute(0);
  EXPECT_FALSE(attribute.IsValid());
  EXPECT_EQ(attribute.GetValue(), nullptr);
  CXmlNode copy = missing;
  EXPECT_FALSE(copy.IsValid());
}

TEST_F(XmlDocTest, ListWithoutBackEndGivesTheNullNode) {
  CXmlNodeList list(nullptr);
  EXPECT_EQ(list.GetLength(), 0);
  ozv_test::ReportCapture capture;
  CXmlNode item = list.GetItem(0);
  EXPECT_FALSE(item.IsValid());
  item.GetName();
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid method called"), 1);
}

TEST_F(XmlDocTest, DocumentWithoutTreeGivesEmptyResults) {
  CXmlDoc doc;
  EXPECT_EQ(doc.GetXml(), nullptr);
  EXPECT_FALSE(doc.GetDocumentElement().IsValid());
  EXPECT_EQ(doc.GetElementsByTagName(u"//a").GetLength(), 0);
  IMemoryStream* out = nullptr;
  ASSERT_EQ(memory_stream_create(&out), S_OK);
  EXPECT_FALSE(doc.Save(out, u"UTF-8"));
  out->Release();
}

TEST_F(XmlDocTest, AttributesBelongToElementsOnly) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<r><!--c--></r>"));
  CXmlNode comment = doc.GetDocumentElement().GetFirstChild();
  ozv_test::ReportCapture capture;
  EXPECT_EQ(comment.GetAttribute(u"x"), nullptr);
  EXPECT_FALSE(comment.SetAttribute(u"x", u"1"));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "nodeType == m_pImpl->GetType()"), 2);
  capture.clear();
  CXmlNode root = doc.GetDocumentElement();
  root.CheckNodeType(XML_NODE_ELEMENT);
  EXPECT_TRUE(root.SetAttribute(u"x", u"1 & 2"));
  EXPECT_EQ(narrow(root.GetAttribute(u"x")), "1 & 2");
  EXPECT_TRUE(root.RemoveAttribute(u"x"));
  EXPECT_TRUE(root.RemoveAttribute(u"never"));
  EXPECT_EQ(root.GetAttribute(u"x"), nullptr);
  EXPECT_FALSE(root.SetName(u"other"));
  EXPECT_FALSE(root.SetXml(u"<x/>"));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "0 && \"NOT IMPLEMENTED\""), 2);
  EXPECT_EQ(capture.assertions(), 2);
}

TEST_F(XmlDocTest, InsertChildPlacesByCountedChildren) {
  struct Case {
    int position;
    std::vector<std::string> order;
  } cases[] = {
      {-1, {"a", "b", "#comment", "new"}},
      {0, {"new", "a", "b", "#comment"}},
      {1, {"a", "new", "b", "#comment"}},
      {3, {"a", "b", "#comment", "new"}},
      {99, {"a", "b", "#comment", "new"}},
  };
  for (const Case& c : cases) {
    CXmlDoc doc;
    ASSERT_TRUE(doc.SetXml(u"<r>\n  <a/>\n  <b/>\n  <!--c-->\n</r>"));
    CXmlNode root = doc.GetDocumentElement();
    CXmlNode child = doc.CreateElement(u"new");
    ASSERT_TRUE(root.InsertChild(child, c.position)) << c.position;
    EXPECT_EQ(child_names(root), c.order) << c.position;
  }
}

TEST_F(XmlDocTest, RemoveNodeTakesTheNodeOutOfItsParent) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<r><a/><b/></r>"));
  CXmlNode a = doc.GetElementByTagName(u"/r/a");
  EXPECT_TRUE(a.RemoveNode());
  EXPECT_EQ(child_names(doc.GetDocumentElement()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(narrow(a.GetName()), "a");
  EXPECT_FALSE(a.RemoveNode());
}

TEST_F(XmlDocTest, BuiltDocumentSavesAndLoadsBack) {
  CXmlDoc doc;
  CXmlNode root = doc.CreateElement(u"Settings");
  ASSERT_TRUE(doc.InsertChild(root, 0));
  CXmlNode comment = doc.CreateComment(u" written by the program ");
  ASSERT_TRUE(doc.InsertChild(comment, 0));
  CXmlNode entry = doc.CreateElement(u"Entry");
  EXPECT_TRUE(entry.SetAttribute(u"name", u"Z\u00FCrich"));
  EXPECT_TRUE(entry.SetText(u"a < b"));
  ASSERT_TRUE(root.InsertChild(entry, -1));
  CXmlNode data = doc.CreateCDATASection(u"x]]>y");
  ASSERT_TRUE(root.InsertChild(data, -1));
  doc.PrepareForSave();
  const std::u16string path = u16(folder.program() + "\\saved.xml");
  ASSERT_TRUE(doc.Save(path.c_str()));

  const std::string bytes = read_file(folder.path() / "saved.xml");
  EXPECT_EQ(bytes.rfind("<?xml version='1.0' encoding='UTF-8'?>", 0), 0u) << bytes;
  CXmlDoc again;
  ASSERT_TRUE(again.Load(path.c_str()));
  EXPECT_EQ(again.GetFirstChild().GetType(), XML_NODE_PI);
  CXmlNode e = again.GetElementByTagName(u"/Settings/Entry");
  EXPECT_EQ(std::u16string(e.GetAttribute(u"name")), u"Z\u00FCrich");
  EXPECT_EQ(narrow(e.GetText()), "a < b");
  EXPECT_EQ(narrow(e.GetNextSibling().GetCDATA()), "x]]>y");
}

TEST_F(XmlDocTest, ReadOnlyFilesLoadAndAreNeverReplaced) {
  const std::u16string path = file("locked.xml", "<r a='1'/>");
  std::filesystem::permissions(folder.path() / "locked.xml", std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::group_read);
  CXmlDoc doc;
  ASSERT_TRUE(doc.Load(path.c_str()));
  EXPECT_TRUE(doc.GetDocumentElement().SetAttribute(u"a", u"2"));
  ozv_test::ReportCapture capture;
  EXPECT_FALSE(doc.Save(path.c_str()));
  EXPECT_EQ(read_file(folder.path() / "locked.xml"), "<r a='1'/>");
}

TEST_F(XmlDocTest, SavingWithAnEncodingReplacesTheDeclaration) {
  CXmlDoc doc;
  ASSERT_TRUE(doc.SetXml(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                         u"<?xml-stylesheet href='s.xsl'?><r>\u00E9</r>"));
  IMemoryStream* out = nullptr;
  ASSERT_EQ(memory_stream_create(&out), S_OK);
  ASSERT_TRUE(doc.Save(out, u"UTF-8"));
  void* data = nullptr;
  DWORD size = 0;
  out->GetBuffer(&data, &size);
  const std::string saved(static_cast<const char*>(data), size);
  EXPECT_EQ(count_of(saved, "<?xml "), 1) << saved;
  EXPECT_EQ(saved.rfind("<?xml version='1.0' encoding='UTF-8'?>", 0), 0u) << saved;
  EXPECT_NE(saved.find("<?xml-stylesheet href='s.xsl'?>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<r>\xC3\xA9</r>"), std::string::npos) << saved;

  // The same bytes read back through a stream.
  LARGE_INTEGER zero{};
  out->Seek(zero, STREAM_SEEK_SET, nullptr);
  CXmlDoc again;
  ASSERT_TRUE(again.Load(out));
  EXPECT_EQ(std::u16string(again.GetDocumentElement().GetText()), u"\u00E9");
  out->Release();
}

TEST_F(XmlDocTest, BadInputLoadsNothing) {
  CXmlDoc doc;
  EXPECT_FALSE(doc.Load(u16(folder.program() + "\\absent.xml").c_str()));
  EXPECT_FALSE(doc.SetXml(u"<r><a></r>"));
  EXPECT_FALSE(doc.GetDocumentElement().IsValid());
  EXPECT_FALSE(doc.Load(file("laughs.xml",
                             "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                             "<l>&b;&b;&b;&b;</l>")
                            .c_str()));
  EXPECT_TRUE(doc.SetXml(u"<ok/>"));
  EXPECT_FALSE(doc.Load(static_cast<IStream*>(nullptr)));
}

// Records the callbacks as short texts.
class Recorder : public CXmlNodeHandler {
 public:
  std::vector<std::string> events;
  std::string stopAt;
  std::optional<CXmlNode> kept;

  bool OnBeginDocument() override { return add("begin"); }
  bool OnBeginNode(CXmlNode& node) override {
    std::string e = "<" + narrow(node.GetName());
    for (CXmlAttribute a = node.GetAttribute(0); a.IsValid(); a = a.GetNextAttribute())
      e += " " + narrow(a.GetName()) + "=" + narrow(a.GetValue());
    if (!kept) kept.emplace(node);
    return add(e);
  }
  bool OnText(LPCWSTR text) override { return add("'" + narrow(text) + "'"); }
  bool OnEndNode(CXmlNode& node) override { return add("/" + narrow(node.GetName())); }
  bool OnEndDocument() override { return add("end"); }

 private:
  bool add(const std::string& e) {
    events.push_back(e);
    return e != stopAt;
  }
};

TEST_F(XmlDocTest, ProcessXmlCallsTheHandlerInDocumentOrder) {
  const std::string text = "<r a=\"1\" p:b=\"2\" xmlns:p=\"urn:p\"><x>t</x><y/></r>";
  const std::vector<std::string> expected = {"begin", "<r a=1 b=2", "<x", "'t'", "/x", "<y", "/y", "/r", "end"};
  Recorder fromFile;
  EXPECT_TRUE(CXmlDoc::ProcessXML(file("walk.xml", text).c_str(), fromFile));
  EXPECT_EQ(fromFile.events, expected);

  IMemoryStream* in = nullptr;
  ASSERT_EQ(memory_stream_create(&in), S_OK);
  in->Write(text.data(), static_cast<ULONG>(text.size()), nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  Recorder fromStream;
  EXPECT_TRUE(CXmlDoc::ProcessXML(in, fromStream));
  in->Release();
  EXPECT_EQ(fromStream.events, expected);

  // A node kept past its callback is a copy: its name stays, its
  // attributes are gone with the event.
  ASSERT_TRUE(fromStream.kept);
  EXPECT_EQ(narrow(fromStream.kept->GetName()), "r");
  EXPECT_EQ(fromStream.kept->GetAttribute(u"a"), nullptr);
}

TEST_F(XmlDocTest, HandlerThatSaysStopEndsTheWalk) {
  Recorder handler;
  handler.stopAt = "<b";
  ozv_test::ReportCapture capture;
  EXPECT_FALSE(CXmlDoc::ProcessXML(file("stop.xml", "<r><a/><b/><c/></r>").c_str(), handler));
  EXPECT_EQ(handler.events.back(), "<b");
  EXPECT_EQ(capture.assertions(), 0);
}

TEST_F(XmlDocTest, ParseErrorIsReportedOnceWithLineAndColumn) {
  Recorder handler;
  ozv_test::ReportCapture capture;
  EXPECT_FALSE(CXmlDoc::ProcessXML(file("bad.xml", "<r>\n  <a>\n  </b>\n</r>\n<<<").c_str(), handler));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "XML Parse "), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "XML Parse Fatal Error: Line 3, Column "), 1);
  // Events up to the error arrive; the document's end never does.
  EXPECT_NE(std::find(handler.events.begin(), handler.events.end(), "<a"), handler.events.end());
  EXPECT_NE(handler.events.back(), "end");
}

TEST_F(XmlDocTest, ProcessXmlReadsUtf16AndRefusesExpandingDocuments) {
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"<r n='\u00E9'/>")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  Recorder handler;
  EXPECT_TRUE(CXmlDoc::ProcessXML(file("wide.xml", utf16).c_str(), handler));
  EXPECT_EQ(handler.events, (std::vector<std::string>{"begin", "<r n=?", "/r", "end"}));

  Recorder laughs;
  ozv_test::ReportCapture capture;
  EXPECT_FALSE(CXmlDoc::ProcessXML(
      file("laughs.xml", "<!DOCTYPE l [<!ENTITY a \"aaaa\">]><l>&a;</l>").c_str(), laughs));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "XML Parse Fatal Error"), 1);
  EXPECT_EQ(laughs.events, (std::vector<std::string>{"begin"}));
}

TEST_F(XmlDocTest, SaxNodesAnswerOnlyElementQuestions) {
  struct Probe : CXmlNodeHandler {
    bool OnBeginNode(CXmlNode& node) override {
      EXPECT_EQ(node.GetType(), XML_NODE_ELEMENT);
      EXPECT_EQ(narrow(node.GetAttribute(u"id")), "7");
      EXPECT_EQ(node.GetAttribute(u"none"), nullptr);
      EXPECT_EQ(node.GetText(), nullptr);
      EXPECT_FALSE(node.GetFirstChild().IsValid());
      return true;
    }
  } probe;
  ozv_test::ReportCapture capture;
  EXPECT_TRUE(CXmlDoc::ProcessXML(file("one.xml", "<e id='7'>text</e>").c_str(), probe));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid SAX node method called"), 2);
}

TEST(XmlLayer, ParserIsReadyAndReadersAreMadeOnRequest) {
  EXPECT_TRUE(LoadMSXML());
  EXPECT_EQ(CreateSAXXMLReader(nullptr), E_POINTER);
  plat::xml::ISAXXMLReader* reader = nullptr;
  ASSERT_EQ(CreateSAXXMLReader(&reader), S_OK);
  ASSERT_NE(reader, nullptr);
  reader->Release();
}

}  // namespace
