#include "core/src/api/text/textnumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

const char* skip_blanks(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  return text;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool hex_prefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// Whether the out-of-range number in [p, end) is below 1 in magnitude: the
// power of its first significant digit plus its exponent.
bool too_small(const char* p, const char* end) {
  const bool hex = hex_prefix(p);
  if (hex) p += 2;
  const int base = hex ? 16 : 10;
  long long power = 0;
  bool seenPoint = false, significant = false;
  for (; p < end && *p != 'e' && *p != 'E' && *p != 'p' && *p != 'P'; ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (digit_value(*p) < base) {
      significant = significant || *p != '0';
      if (significant && !seenPoint) ++power;
      if (!significant && seenPoint) --power;
    }
  }
  long long exponent = 0;
  if (p < end) text_scan_integer(p + 1, 10, &exponent);
  // A hexadecimal digit is four binary places, as its exponent counts.
  if (hex) power *= 4;
  return exponent <= -power;
}

}  // namespace

const char* text_scan_integer(const char* text, int base, long long* value, bool* overflow) {
  *value = 0;
  if (overflow) *overflow = false;
  if (!text || base < 0 || base == 1 || base > 36) return text;
  const char* p = skip_blanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // "0x" counts only with a hex digit after it; otherwise the 0 is the number.
  if ((base == 0 || base == 16) && hex_prefix(p) && digit_value(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = *p == '0' ? 8 : 10;
  }
  if (digit_value(*p) >= base) return text;
  // Magnitudes up to 2^63 fit, so LLONG_MIN reads without overflow.
  unsigned long long magnitude = 0;
  const unsigned long long limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  bool over = false;
  for (int d; (d = digit_value(*p)) < base; ++p) {
    if (!over && magnitude > (limit - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) over = true;
    if (!over) magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  if (over) {
    magnitude = limit;
    if (overflow) *overflow = true;
  }
  *value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return p;
}

const char* text_scan_double(const char* text, double* value) {
  *value = 0.0;
  if (!text) return text;
  const char* p = skip_blanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars refuses a second sign, as the C library does.
  if (*p == '+' || *p == '-') return text;
  const char* end = p + std::strlen(p);
  double v = 0.0;
  const bool hex = hex_prefix(p) && (digit_value(p[2]) < 16 || (p[2] == '.' && digit_value(p[3]) < 16));
  const char* digits = hex ? p + 2 : p;
  const std::from_chars_result r =
      hex ? std::from_chars(digits, end, v, std::chars_format::hex) : std::from_chars(digits, end, v);
  if (r.ptr == digits) return text;
  // from_chars leaves the value alone out of range; the C library saturates.
  if (r.ec == std::errc::result_out_of_range) v = too_small(p, r.ptr) ? 0.0 : HUGE_VAL;
  *value = negative ? -v : v;
  return r.ptr;
}

int text_to_int(const char* text) {
  long long v = 0;
  text_scan_integer(text, 10, &v);
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

double text_to_double(const char* text) {
  double v = 0.0;
  text_scan_double(text, &v);
  return v;
}
