#include "core/src/api/textnumber.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace {

const char* skip_blanks(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  return text;
}

}  // namespace

int text_to_int(const char* text) {
  text = skip_blanks(text);
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
  if (ec == std::errc::result_out_of_range) return negative ? INT_MIN : INT_MAX;
  if (ec != std::errc() || ptr == text) return 0;
  if (negative) v = -v;
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

double text_to_double(const char* text) {
  text = skip_blanks(text);
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // from_chars refuses a second sign, as the C library does.
  if (*text == '+' || *text == '-') return 0.0;
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
  if (ptr == text) return 0.0;
  (void)ec;  // out of range leaves 0 or the saturated value, like strtod
  return negative ? -v : v;
}
