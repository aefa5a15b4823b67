#include "core/src/platform/sys/textconv.h"

#include <gtest/gtest.h>

#include <string>

using namespace plat::sys;

namespace {

std::u16string wide(const std::string& s) {
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string w(static_cast<std::size_t>(n), u'\0');
  if (n) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string narrow(const std::u16string& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  if (n) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char* out = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, fmt, 0, 0,
                                 reinterpret_cast<char*>(&out), 0, &args);
  va_end(args);
  std::string s = n ? std::string(out, n) : "<fail>";
  LocalFree(out);
  return s;
}

}  // namespace

TEST(TextConv, AnsiCodePageIsUtf8) {
  EXPECT_EQ(GetACP(), 65001u);
  EXPECT_EQ(wide("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  EXPECT_EQ(narrow(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(TextConv, BadInputBecomesReplacementCharacters) {
  EXPECT_EQ(wide("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(wide("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(wide("\xC0\xAF"), u"\uFFFD\uFFFD");           // overlong
  EXPECT_EQ(narrow(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(TextConv, LengthsCountTheTerminatorAndSmallBuffersFail) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  WCHAR small[3];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 3), 0);
  WCHAR fits[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, fits, 4), 4);
  EXPECT_EQ(fits[3], 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9", -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0), 0);
}

TEST(TextConv, MessageFormatInsertsAndEscapes) {
  struct Case {
    std::string result;
    std::string expected;
  } cases[] = {
      {format("%1 of %2", "a", "b"), "a of b"},
      {format("%2 %1", "a", "b"), "b a"},
      {format("%1!d! %2!u! %3!x! %4!X!", -5, 7u, 255, 255), "-5 7 ff FF"},
      {format("%1!I64d! %2!s!", 1LL << 40, "z"), "1099511627776 z"},
      {format("%1!5s!|%1!-5s!|", "ab"), "   ab|ab   |"},
      {format("100%% %t%. %!%n"), "100% \t. !\r\n"},
      {format("stop%0here"), "stop"},
      {format("%1!c!", 'q'), "q"},
      {format("%10", "ten", "", "", "", "", "", "", "", "", "X"), "X"},
      {format("%1!Q!", 1), "<fail>"},
      {format(""), "<fail>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(TextConv, IgnoredInsertsStayAsWritten) {
  char buf[32];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "%1!d! and %2", 0, 0, buf,
                           sizeof buf, nullptr),
            12u);
  EXPECT_STREQ(buf, "%1!d! and %2");
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "%1 and %2", 0, 0, buf, 4,
                           nullptr),
            0u);
}
