#include "core/src/api/text/utf8string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

std::string bytes_of(const UTF8String& s) { return std::string(s.GetData(), s.GetLength() + 1); }

std::vector<std::uint32_t> code_points(const UTF8String& s) {
  std::vector<std::uint32_t> out;
  for (UTF8String::Iterator it = s.Begin(); !it.AtEnd(); ++it) out.push_back(*it);
  return out;
}

}  // namespace

TEST(Utf8StringTest, LatinOneBytesBecomeTwoByteSequences) {
  const UTF8String s("A\xE9", UTF8String::SOURCE_ANSI);
  EXPECT_EQ(bytes_of(s), std::string("A\xC3\xA9\0", 4));
  const UTF8String same("A\xC3\xA9", UTF8String::SOURCE_UTF8);
  EXPECT_EQ(bytes_of(same), bytes_of(s));
  const UTF8String empty("", UTF8String::SOURCE_ANSI);
  EXPECT_EQ(empty.GetLength(), 0u);
  ReportCapture reports;
  const UTF8String unknown("x", 7);
  EXPECT_TRUE(reports.contains("Unknow source format"));
}

TEST(Utf8StringTest, WideUnitsBecomeUtf8AndPairsOneCodePoint) {
  const WCHAR euro[] = {0x20AC};
  EXPECT_EQ(bytes_of(UTF8String(euro, 1)), std::string("\xE2\x82\xAC\0", 4));
  const WCHAR mixed[] = {u'A', 0x00E9, 0xD83D, 0xDE00, 0xD800, u'B'};
  const UTF8String s(mixed, 6);
  // The pair is one four-byte sequence; the lone surrogate has no UTF-8
  // form and becomes U+FFFD.
  EXPECT_EQ(bytes_of(s), std::string("A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD" "B\0", 12));
  EXPECT_EQ(code_points(s), (std::vector<std::uint32_t>{0x41, 0xE9, 0x1F600, 0xFFFD, 0x42}));
}

TEST(Utf8StringTest, TheIteratorDecodesAndStaysAtTheEnd) {
  const UTF8String s("A\xE2\x82\xAC", UTF8String::SOURCE_UTF8);
  UTF8String::Iterator it = s.Begin();
  EXPECT_EQ(*it, 0x41u);
  ++it;
  EXPECT_EQ(*it, 0x20ACu);
  ++it;
  EXPECT_TRUE(it.AtEnd());
  const std::uint32_t end = it.Offset();
  ++it;
  EXPECT_EQ(it.Offset(), end);
  EXPECT_EQ(*it, 0u);
}

TEST(Utf8StringTest, BadSequencesDecodeTheirFirstByteAlone) {
  struct Case {
    std::string bytes;
    std::vector<std::uint32_t> points;
  } cases[] = {
      {"\x80" "A", {0x80, 0x41}},                     // stray continuation byte
      {"\xE2\x82", {0xE2, 0x82}},                     // cut short by the end
      {"\xE2" "A\xAC", {0xE2, 0x41, 0xAC}},            // not continued
      {"\xC0\xAF", {0xC0, 0xAF}},                     // overlong '/'
      {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},           // a surrogate
      {"\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},  // past U+10FFFF
      {"\xF8\x88", {0xF8, 0x88}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
  };
  for (const Case& c : cases) {
    const UTF8String s(c.bytes.c_str(), UTF8String::SOURCE_UTF8);
    EXPECT_EQ(code_points(s), c.points) << c.bytes;
    EXPECT_EQ(utf8_character_count(c.bytes.data(), c.bytes.data() + c.bytes.size()),
              static_cast<int>(c.points.size()))
        << c.bytes;
  }
  const char e[] = "\xC3\xA9" "A";
  EXPECT_EQ(utf8_character_count(e, e + 3), 2);
  // A sequence that runs past `end` is not read past it.
  EXPECT_EQ(utf8_character_count(e, e + 1), 1);
}

TEST(Utf8StringTest, DereferencingAnEmptyStringIsReported) {
  ReportCapture reports;
  const UTF8String empty;
  EXPECT_EQ(*empty.Begin(), 0u);
  EXPECT_TRUE(reports.contains("Invalid utf8 string iterator dereferencing"));
}
