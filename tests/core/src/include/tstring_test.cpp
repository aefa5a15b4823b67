#include "core/src/include/tstring.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/text/languagestrings.h"
#include "tests/support/report_capture.h"

TEST(TString, WidthConversionBothWays) {
  TStringA narrow;
  narrow.assign(u"D\u00E9j\u00E0 vu \U0001F600");
  EXPECT_EQ(narrow, "D\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80");
  TStringW wide;
  wide.assign("D\xC3\xA9j\xC3\xA0");
  EXPECT_EQ(wide, u"D\u00E9j\u00E0");
  narrow.assign(static_cast<const WCHAR*>(nullptr));
  EXPECT_TRUE(narrow.empty());
}

TEST(TString, TextsOfMoreThan9999CharactersAreRefused) {
  ozv_test::ReportCapture reports;
  TStringA narrow;
  narrow.assign(std::u16string(9999, u'w').c_str());
  EXPECT_EQ(narrow.size(), 9999u);
  EXPECT_EQ(reports.assertions(), 0);
  narrow.assign(std::u16string(10000, u'w').c_str());
  EXPECT_TRUE(narrow.empty());
  EXPECT_TRUE(reports.contains("string too long to convert"));

  TStringW wide;
  wide.assign(std::string(10000, 'n').c_str());
  EXPECT_TRUE(wide.empty());
  // 3333 three-byte characters are 9999 bytes but 3333 wide characters.
  std::string euros;
  for (int i = 0; i < 3333; ++i) euros += "\xE2\x82\xAC";
  wide.assign(euros.c_str());
  EXPECT_EQ(wide.size(), 3333u);
}

TEST(TString, FormatFillsNumberedInserts) {
  TStringA s;
  s.Format("%1 of %2", "one", "two");
  EXPECT_EQ(s, "one of two");
  s.Format("%2!d!/%1!s! %3!04x!%%%n", "a", 42, 255);
  EXPECT_EQ(s, "42/a 00ff%\r\n");
  TStringW w;
  w.Format(u"%1 und %2!S!", u"eins", "zwei");
  EXPECT_EQ(w, u"eins und zwei");
  TFString<char, WCHAR> f("%1!s!-%1", "x");
  EXPECT_EQ(f, "x-x");
}

TEST(TString, FailedFormatLeavesTheStringEmpty) {
  ozv_test::ReportCapture reports;
  TStringA s = "old";
  s.Format("%1!*d!", 5, 6);
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(reports.contains("0 && \"FormatMessage() failed\""));
}

TEST(TString, FormatByStringIdUsesTheLanguageText) {
  language_strings_free();
  const char data[] = "Z z\nIDS_FMT %1 is %2!d! years\n";
  language_strings().ParseStringTableText(data, sizeof data - 1);
  TStringA s;
  s.Format(1u, "Ozv", 3);
  EXPECT_EQ(s, "Ozv is 3 years");
  TFString<WCHAR, char> w(1u, u"Ozv", 4);
  EXPECT_EQ(w, u"Ozv is 4 years");

  ozv_test::ReportCapture reports;
  s.Format(77u, "x");
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(reports.contains("0 && \"resource_string_get_alloc failed\""));
  language_strings_free();
}
