// The locale-free number reader: the syntax of the C library's strtoll and
// strtod, where each scan ends, and saturation instead of undefined overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "core/src/api/text/textnumber.h"

namespace {

TEST(TextNumber, IntegersReadAsStrtollReadsThem) {
  struct Case {
    const char* text;
    int base;
    long long value;
    int used;  // characters the scan takes; 0 = no number
    bool overflow;
  };
  const Case cases[] = {
      {" \t-42,7", 10, -42, 5, false},
      {"+7", 10, 7, 2, false},
      {"0x1F", 0, 31, 4, false},
      {"0X1f", 16, 31, 4, false},
      {"1f", 16, 31, 2, false},
      {"017", 0, 15, 3, false},
      {"089", 0, 0, 1, false},    // octal stops at 8
      {"0xg", 0, 0, 1, false},    // the 0 is the number
      {"-0x10", 0, -16, 5, false},
      {"x", 10, 0, 0, false},
      {"- 5", 10, 0, 0, false},
      {"", 10, 0, 0, false},
      {"9223372036854775807", 10, LLONG_MAX, 19, false},
      {"-9223372036854775808", 10, LLONG_MIN, 20, false},
      {"99999999999999999999x", 10, LLONG_MAX, 20, true},
      {"-99999999999999999999", 10, LLONG_MIN, 21, true},
  };
  for (const Case& c : cases) {
    long long v = 123;
    bool over = !c.overflow;
    const char* end = text_scan_integer(c.text, c.base, &v, &over);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
    EXPECT_EQ(over, c.overflow) << c.text;
  }
  EXPECT_EQ(text_to_int("  12abc"), 12);
  EXPECT_EQ(text_to_int("-99999999999"), INT_MIN);
  EXPECT_EQ(text_to_int("0x10"), 0);  // atoi is decimal
}

TEST(TextNumber, RealsReadAsStrtodReadsThemWhateverTheLocale) {
  struct Case {
    const char* text;
    double value;
    int used;
  };
  const Case cases[] = {
      {"45", 45.0, 2},
      {" 1.5e3x", 1500.0, 6},
      {"-.25", -0.25, 4},
      {"1,5", 1.0, 1},  // a comma is never a decimal point
      {"0x1.8p1", 3.0, 7},
      {"0x", 0.0, 1},
      {"inf", INFINITY, 3},
      {"-Infinity", -INFINITY, 9},
      {"1e999", HUGE_VAL, 5},
      {"-1e999", -HUGE_VAL, 6},
      {"1e-999", 0.0, 6},
      {"+-1", 0.0, 0},
      {"e5", 0.0, 0},
  };
  for (const Case& c : cases) {
    double v = 9;
    const char* end = text_scan_double(c.text, &v);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(end - c.text, c.used) << c.text;
  }
  double v = 0;
  text_scan_double("nan", &v);
  EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(text_to_double("0.1"), 0.1);
}

}  // namespace
