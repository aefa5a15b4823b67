#include "core/src/api/config/configreader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

CONFIG_READER* parse(const std::string& text) {
  return new CONFIG_READER("test.cfg", text.data(), static_cast<DWORD>(text.size()));
}

// The value, or "<missing>" when get_string finds nothing.
std::string value_of(CONFIG_READER& r, const char* section, const char* key) {
  char buf[256];
  const int n = r.get_string(section, key, buf, sizeof buf);
  return n ? std::string(buf) : std::string("<missing>");
}

TEST(ConfigReaderTest, LinesFollowTheTextFormat) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"[S]\nk=v\n", "s", "K", "v"},
      {"[S]\n  k  =   spaced value  \n", "S", "k", "spaced value"},
      {"[S]\nk=a=b\n", "S", "k", "<missing>"},
      {"[S]\nk=\"a=b\"\n", "S", "k", "<missing>"},
      {"[S]\nk=\"a;b\"\n", "S", "k", "a;b"},
      {"[S]\nk=a//b\n", "S", "k", "a"},
      {"[S]\nk=\"a//b\"\n", "S", "k", "a//b"},
      {"[S]\nk=a ; note\n", "S", "k", "a"},
      {"[S]\nk=\n", "S", "k", "<missing>"},
      {"[S]\nk\n", "S", "k", "<missing>"},
      {"[S]\nk=\"open\n", "S", "k", "open"},
      {"[S]\r\n\r\n\r\nk=crlf\r\n", "S", "k", "crlf"},
      {"[ Spaced Name ]\nk=v\n", " Spaced Name ", "k", "v"},
      {"; only a comment\n[S]\n// another\nk=v", "S", "k", "v"},
      {"[S]\nk=v", "T", "k", "<missing>"},
  };
  ReportCapture quiet;
  for (const Case& c : cases) {
    CONFIG_READER* r = parse(c.text);
    EXPECT_EQ(value_of(*r, c.section, c.key), c.value) << c.text;
    delete r;
  }
}

TEST(ConfigReaderTest, KeyWithoutEqualsExistsWithoutValue) {
  CONFIG_READER* r = parse("[S]\nflag\n");
  EXPECT_TRUE(r->has_key("S", "FLAG"));
  EXPECT_FALSE(r->has_key("S", "other"));
  delete r;
}

TEST(ConfigReaderTest, RepeatedSectionsAndKeysAreReportedAndTheFirstStays) {
  ReportCapture reports;
  CONFIG_READER* r = parse("[Main]\nk=1\n[MAIN]\nk=2\nnew=3\n[Other]\nx=1\nX=2\n");
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Duplicate Section Name"), 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Found Duplicate Key Name"), 1);
  EXPECT_EQ(value_of(*r, "main", "k"), "1");
  EXPECT_EQ(value_of(*r, "main", "new"), "<missing>");
  EXPECT_EQ(value_of(*r, "other", "x"), "1");
  delete r;
}

TEST(ConfigReaderTest, BadLinesAreReportedAndParsingGoesOn) {
  struct Case {
    std::string text;
    const char* report;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"k=1\n[S]\nk=2\n", "Key values outside of a section", "S", "k", "2"},
      {"\xEF\xBB\xBF[S]\nk=1\n", "Key values outside of a section", "S", "k", "<missing>"},
      {"[S\nk=1\n[T]\nk=2\n", "Section Name missing right bracket", "T", "k", "2"},
      {"[]\nk=1\n[T]\nk=2\n", "Section Name is Null", "T", "k", "2"},
      {"[S]=x\nk=1\n", "Sections should not have = signs and values", "S", "k", "1"},
      {std::string("[S]\na=1\0b=2\nc=3\n", 16), "!(pszNextLine<pszEnd) || *pszNextLine", "S", "c", "3"},
  };
  for (const Case& c : cases) {
    ReportCapture reports;
    CONFIG_READER* r = parse(c.text);
    EXPECT_TRUE(reports.contains(c.report)) << c.report;
    EXPECT_EQ(value_of(*r, c.section, c.key), c.value) << c.report;
    delete r;
  }
}

TEST(ConfigReaderTest, LongValuesAreCutToTheBuffer) {
  CONFIG_READER* r = parse("[S]\nk=abcdefgh\n");
  char buf[4];
  EXPECT_EQ(r->get_string("S", "k", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "abc");
  delete r;
}

TEST(ConfigReaderTest, SectionNamesInFileOrderAndIndexedSections) {
  CONFIG_READER* r = parse("[b]\n[a]\n[fx.0]\n[fx.1]\n[fx.3]\n");
  char buf[64];
  const int n = r->get_section_names(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), std::string("b\0a\0fx.0\0fx.1\0fx.3\0", 20));
  char small[6];
  EXPECT_EQ(r->get_section_names(small, sizeof small), 5);
  EXPECT_EQ(std::string(small, 5), std::string("b\0a\0\0", 5));
  EXPECT_EQ(r->get_index_section_count("FX"), 2);
  EXPECT_EQ(r->get_index_section_count("none"), 0);
  delete r;
  CONFIG_READER* empty = parse("");
  EXPECT_EQ(empty->get_section_names(buf, sizeof buf), 0);
  delete empty;
}

}  // namespace
