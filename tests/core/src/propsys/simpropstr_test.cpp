#include "core/src/propsys/simpropstr.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/propsys/headergen.h"
#include "core/src/propsys/saxtree.h"
#include "tests/support/report_capture.h"

namespace {

struct Encoded {
  const char* text;
  DWORD flags;
  ULONG size;
};

TEST(SimPropStr, EncodedTextSizeAndEncodeTextAgreeForEveryForm) {
  // "\xC3\xA9" is one character in two narrow bytes; "\xF0\x9F\x98\x80" one
  // character in four bytes and two UTF-16 units.
  const Encoded cases[] = {
      {"abc", 0, 4},
      {"abc", WRITE_UNICODE, 8},
      {"abc", WRITE_UTF8, 4},
      {"", 0, 1},
      {"", WRITE_UNICODE, 2},
      {"", WRITE_UTF8, 1},
      {"\xC3\xA9", 0, 3},
      {"\xC3\xA9", WRITE_UNICODE, 4},
      {"\xC3\xA9", WRITE_UTF8, 3},
      {"\xF0\x9F\x98\x80", WRITE_UNICODE, 6},
      {"\xF0\x9F\x98\x80", WRITE_UTF8, 5},
  };
  for (const Encoded& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(EncodedTextSize(c.flags, c.text), c.size);
    void* data = nullptr;
    ULONG size = 0;
    ASSERT_EQ(EncodeText(c.flags, c.text, &data, &size), S_OK);
    EXPECT_EQ(size, c.size);
    char* back = nullptr;
    ASSERT_EQ(DecodeText(c.flags, data, &back), S_OK);
    EXPECT_STREQ(back ? back : "", c.text);
    SimFree(back);
    SimFree(data);
  }
  EXPECT_EQ(EncodedTextSize(0, nullptr), 0u);
}

TEST(SimPropStr, BothTextFlagsAreRefused) {
  ozv_test::ReportCapture capture;
  EXPECT_EQ(EncodedTextSize(WRITE_UNICODE | WRITE_UTF8, "abc"), 0u);
  void* data = reinterpret_cast<void*>(1);
  ULONG size = 7;
  EXPECT_EQ(EncodeText(WRITE_UNICODE | WRITE_UTF8, "abc", &data, &size), E_INVALIDARG);
  EXPECT_EQ(data, nullptr);
  char* text = nullptr;
  EXPECT_EQ(DecodeText(WRITE_UNICODE | WRITE_UTF8, "abc", &text), E_INVALIDARG);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "WRITE_UNICODE and WRITE_UTF8 are mutually exclusive"), 3);
}

TEST(SimPropStr, EmptyCopiesLeaveTheOutPointerAlone) {
  char marker = 0;
  char* out = &marker;
  EXPECT_EQ(CopyNarrowString(&out, ""), S_OK);
  EXPECT_EQ(out, &marker);
  EXPECT_EQ(WideToAnsi(&out, u""), S_OK);
  EXPECT_EQ(out, &marker);
  // These clear first.
  EXPECT_EQ(WideToUtf8(&out, u""), S_OK);
  EXPECT_EQ(out, nullptr);
  WCHAR* w = reinterpret_cast<WCHAR*>(&marker);
  EXPECT_EQ(CopyWideStringN(u"abc", 0, &w), S_OK);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(CopyWideStringN(u"abcdef", 3, &w), S_OK);
  EXPECT_EQ(std::u16string(w), u"abc");
  SimFree(w);
}

TEST(SimPropStr, AppendWideNReplacesTheText) {
  WCHAR* text = nullptr;
  EXPECT_EQ(AppendWideN(nullptr, u"x", 1), E_INVALIDARG);
  EXPECT_EQ(AppendWideN(&text, u"hello", 4), S_OK);
  EXPECT_EQ(AppendWideN(&text, u"!?", 1), S_OK);
  EXPECT_EQ(AppendWideN(&text, u"", 3), S_OK);
  EXPECT_EQ(std::u16string(text), u"hell!");
  SimFree(text);
}

struct Strip {
  const char16_t* text;
  const char16_t* result;
};

TEST(SimPropStr, StripFileUrlRemovesThePrefixInAnyCase) {
  const Strip cases[] = {
      {u"file:///c/x/y.xml", u"c\\x\\y.xml"},
      {u"FILE:///a/b", u"a\\b"},
      {u"fIlE:///a", u"a"},
      {u"file://host/share", u"file:\\\\host\\share"},
      {u"file:/", u"file:\\"},
      {u"short", u"short"},
  };
  for (const Strip& c : cases) {
    WCHAR buffer[64];
    ULONG size = 64;
    ASSERT_NE(StripFileUrl(c.text, buffer, &size), nullptr);
    EXPECT_EQ(std::u16string(buffer), c.result);
    EXPECT_EQ(size, std::u16string(c.result).size() + 1);
  }
  WCHAR small[3];
  ULONG size = 3;
  EXPECT_EQ(StripFileUrl(u"file:///abcd", small, &size), nullptr);
  EXPECT_EQ(size, 5u);
  size = 3;
  EXPECT_EQ(StripFileUrl(u"", small, &size), small);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(small[0], 0);
}

TEST(SimPropStr, DispatcherScreensOutCpptextInAnyCase) {
  CHeaderGeneratorDispatch dispatch;
  CXmlElement upper, other;
  upper.SetName(u"CPPTEXT", 7);
  other.SetName(u"TypeDefs", 8);
  EXPECT_FALSE(dispatch.FilterElement(&upper));
  EXPECT_TRUE(dispatch.FilterElement(&other));
}

struct Refuser final : IHeaderGenerator {
  int* starts;
  explicit Refuser(int* s) : starts(s) {}
  void Reserved(void*, void*, void*) override {}
  bool FilterElement(CXmlElement*) override { return false; }
  void OnTypeBinding(CTypeSymbol*) override {}
  void OnSymbolId(const char*, const char*, const _SIMID*) override {}
  void OnEnumeration(const SymbolEnumDef*, const char*) override {}
  void OnDocumentStart() override { ++*starts; }
  void OnDocumentEnd() override {}
  void OnNamespace(const char*) override {}
};

TEST(SimPropStr, DispatcherForwardsToEveryGenerator) {
  int starts = 0;
  CHeaderGeneratorDispatch dispatch;
  dispatch.AddGenerator(nullptr);
  dispatch.AddGenerator(new Refuser(&starts));
  dispatch.AddGenerator(new Refuser(&starts));
  dispatch.OnDocumentStart();
  EXPECT_EQ(starts, 2);
  CXmlElement e;
  e.SetName(u"x", 1);
  EXPECT_FALSE(dispatch.FilterElement(&e));
}

}  // namespace
