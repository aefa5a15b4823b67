#include "core/src/containers/parkinglists.h"

#include <cstring>

#include "core/src/api/text/apistr.h"

namespace {

constexpr int kTextSize = 256;

struct TypeName {
  const char* name;
  int code;
};
constexpr TypeName kTypes[] = {{"ANY", 0},        {"RAMP", 1}, {"CARGO", 5}, {"MIL_CARGO", 6},
                               {"MIL_COMBAT", 7}, {"GATE", 8}, {"DOCK", 11}};

// Splits a copy of `text` (cut to 255 characters, as the item is read) into
// `count` pieces; the number of leading non-empty ones.
int split(const char* text, char (&copy)[kTextSize], SUBSTRING* pieces, int count) {
  copy[0] = '\0';
  if (text) {
    std::strncpy(copy, text, kTextSize - 1);
    copy[kTextSize - 1] = '\0';
  }
  parse_substrings_delimiter(copy, pieces, count, ',');
  int n = 0;
  while (n < count && pieces[n].string && pieces[n].string[0]) ++n;
  return n;
}

}  // namespace

int parking_type_code(const char* name) {
  for (const TypeName& t : kTypes)
    if (name && string_compare_ignore_case(name, t.name) == 0) return t.code;
  return 0;
}

int parking_types_parse(const char* text, std::int32_t codes[PARKING_TYPES_MAX]) {
  char copy[kTextSize];
  SUBSTRING pieces[PARKING_TYPES_MAX] = {};
  const int n = split(text, copy, pieces, PARKING_TYPES_MAX);
  for (int i = 0; i < n; ++i) codes[i] = parking_type_code(pieces[i].string);
  return n;
}

int parking_codes_parse(const char* text, PARKING_CODE codes[PARKING_CODES_MAX]) {
  char copy[kTextSize];
  SUBSTRING pieces[PARKING_CODES_MAX] = {};
  const int n = split(text, copy, pieces, PARKING_CODES_MAX);
  for (int i = 0; i < n; ++i) {
    std::memset(codes[i].text, 0, sizeof codes[i].text);
    const std::size_t len = std::strlen(pieces[i].string);
    std::memcpy(codes[i].text, pieces[i].string, len < sizeof codes[i].text ? len : sizeof codes[i].text);
  }
  return n;
}
