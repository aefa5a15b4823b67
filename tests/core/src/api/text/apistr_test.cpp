#include "core/src/api/text/apistr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// Guard bytes after the buffer show any write past `size`.
constexpr char kGuard = '#';

TEST(StringCopyN, CopiesWholeCharactersWithinTheSize) {
  struct Case {
    const char* source;
    int size;
    const char* expected;
  } cases[] = {
      {"abcdef", 4, "abc"},
      {"abc", 4, "abc"},
      {"abc", 1, ""},
      {"", 4, ""},
      // "ab" then the two-byte e-acute: it needs two bytes of room.
      {"ab\xC3\xA9z", 4, "ab"},
      {"ab\xC3\xA9z", 5, "ab\xC3\xA9"},
      {"ab\xC3\xA9z", 6, "ab\xC3\xA9z"},
      // Three- and four-byte characters (euro sign, an emoji).
      {"a\xE2\x82\xAC", 4, "a"},
      {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80x", 4, ""},
      {"\xF0\x9F\x98\x80x", 6, "\xF0\x9F\x98\x80x"},
      // A character cut short by the end of the text is dropped whole.
      {"ab\xE2\x82", 10, "ab"},
      // Stray bytes are characters of their own and are kept.
      {"a\x80\xC3z", 10, "a\x80\xC3z"},
      {"\xC3\xC3\xA9", 3, "\xC3"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, kGuard, sizeof buffer);
    EXPECT_EQ(string_copy_n(buffer, c.source, c.size), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.source << " / " << c.size;
    for (std::size_t i = static_cast<std::size_t>(c.size); i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], kGuard) << c.source << " / " << c.size;
  }
}

TEST(StringCopyN, SizeZeroWritesNothing) {
  char buffer[4] = {kGuard, kGuard, kGuard, kGuard};
  string_copy_n(buffer, "abc", 0);
  string_copy_n(buffer, "abc", -5);
  EXPECT_EQ(buffer[0], kGuard);
  EXPECT_EQ(string_copy_n(nullptr, "abc", 4), nullptr);
  string_copy_n(buffer, nullptr, 4);
  EXPECT_STREQ(buffer, "");
}

TEST(StringConcatenateN, AppendsWithinTheTotalSize) {
  struct Case {
    const char* start;
    const char* tail;
    int size;
    const char* expected;
  } cases[] = {
      {"ab", "cd", 8, "abcd"},
      {"ab", "cdefgh", 5, "abcd"},
      {"ab", "\xC3\xA9\xC3\xA9", 5, "ab\xC3\xA9"},
      {"ab", "\xC3\xA9", 4, "ab"},
      {"abc", "d", 4, "abc"},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    char buffer[16];
    std::memset(buffer, kGuard, sizeof buffer);
    std::strcpy(buffer, c.start);
    EXPECT_EQ(string_concatenate_n(buffer, c.tail, c.size), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.start << " + " << c.tail;
    EXPECT_EQ(capture.assertions(), 0);
    for (std::size_t i = static_cast<std::size_t>(c.size); i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], kGuard);
  }
}

TEST(StringConcatenateN, FullDestinationIsReportedAndLeftAlone) {
  ReportCapture capture;
  // Four bytes of text and no terminator within the four-byte size.
  char buffer[8] = {'a', 'b', 'c', 'd', 0, kGuard, kGuard, kGuard};
  string_concatenate_n(buffer, "xyz", 4);
  EXPECT_TRUE(capture.contains("string_concatenate_n(): string length error!"));
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], kGuard);
}

TEST(StringDuplicate, CopiesIntoThePrivateHeap) {
  char* copy = string_duplicate("text \xC3\xA9");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "text \xC3\xA9");
  EXPECT_EQ(memory_free(reinterpret_cast<void**>(&copy)), 0);
  EXPECT_EQ(string_duplicate(nullptr), nullptr);
}

TEST(StringCompare, OrdersByUnsignedBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"\xE9", "z", 1},  {"abc", "abd", -1}, {"abc", "abc", 0}, {"ab", "abc", -1},
      {"B", "a", -1},    {nullptr, "", 0},   {nullptr, "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_compare(c.a, c.b), c.expected) << (c.a ? c.a : "(null)") << " " << c.b;
    EXPECT_EQ(string_compare(c.b, c.a), -c.expected);
  }
  EXPECT_EQ(string_length("abc"), 3);
  EXPECT_EQ(string_length(nullptr), 0);
}

TEST(StringCompareIgnoreCase, FoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Hello", "hELLO", 0},
      {"abc", "ABD", -1},
      {"abcd", "ABC", 1},
      {"\xC3\xA9", "\xC3\x89", 1},  // e-acute and E-acute stay different
      {"[", "a", -1},               // '[' sorts before the letters once folded
      {nullptr, "a", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(string_compare_ignore_case(c.a, c.b), c.expected) << c.b;
}

TEST(StringStripChar, RemovesEveryOccurrence) {
  struct Case {
    const char* text;
    char ch;
    const char* expected;
  } cases[] = {
      {"a,,b,c", ',', "abc"},
      {",,,", ',', ""},
      {"abc", 'x', "abc"},
      {"", ',', ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::strcpy(buffer, c.text);
    EXPECT_EQ(string_strip_char(buffer, c.ch), buffer);
    EXPECT_STREQ(buffer, c.expected);
  }
  ReportCapture capture;
  EXPECT_EQ(string_strip_char(nullptr, ','), nullptr);
  EXPECT_TRUE(capture.contains("Unexpected NULL parameter"));
}

TEST(ParseSubstrings, SplitsTrimsAndUnescapes) {
  struct Case {
    const char* text;
    char delimiter;
    int count;
    const char* expected[4];
  } cases[] = {
      {"  red , green\\, blue ,blue  ", ',', 3, {"red", "green, blue", "blue"}},
      {"1,2", ',', 4, {"1", "2", "", ""}},
      {"a\\ \t, b", ',', 2, {"a ", "b"}},
      {"\\\\x", ',', 1, {"\\x"}},
      {"a,b,c", ',', 2, {"a", "b"}},
      {"x;\xC3\xA9 ;z", ';', 3, {"x", "\xC3\xA9", "z"}},
      {"trailing\\", ',', 1, {"trailing"}},
      {"", ',', 2, {"", ""}},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.text);
    SUBSTRING parts[4];
    const int last = parse_substrings_delimiter(buffer, parts, c.count, c.delimiter);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_STREQ(parts[i].string, c.expected[i]) << c.text << " #" << i;
      EXPECT_EQ(parts[i].length, static_cast<int>(std::strlen(c.expected[i])));
      EXPECT_GE(parts[i].string, buffer);
      EXPECT_LT(parts[i].string, buffer + sizeof buffer);
    }
    EXPECT_EQ(last, parts[c.count - 1].length);
  }
}

TEST(ParseSubstrings, BadArgumentsAreReported) {
  ReportCapture capture;
  SUBSTRING parts[2];
  EXPECT_EQ(parse_substrings(nullptr, parts, 2), 0);
  EXPECT_TRUE(capture.contains("pszSource != 0"));
  EXPECT_STREQ(parts[1].string, "");
  char text[] = "a,b";
  EXPECT_EQ(parse_substrings(text, nullptr, 2), 0);
  EXPECT_TRUE(capture.contains("substring != 0"));
  EXPECT_EQ(parse_substrings(text, parts, 0), 0);
  EXPECT_TRUE(capture.contains("substring_count != 0"));
  EXPECT_STREQ(text, "a,b");
}

}  // namespace
