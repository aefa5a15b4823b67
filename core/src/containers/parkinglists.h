// The ATC parking lists of a container entry: "atc_parking_types" names
// (GATE, RAMP ...) turned into their codes, and "atc_parking_codes" split
// into 4-byte airline codes. Both texts come from package files.
#pragma once

#include <cstdint>

constexpr int PARKING_TYPES_MAX = 8;
constexpr int PARKING_CODES_MAX = 129;

// A parking code: up to 4 characters, zero-padded (longer codes are cut).
struct PARKING_CODE {
  char text[4];
};

// The code of a parking type name (case ignored); 0 for names not known.
int parking_type_code(const char* name);
// Codes of the leading non-empty comma-separated names of `text` (at most
// PARKING_TYPES_MAX) into `codes`; the count.
int parking_types_parse(const char* text, std::int32_t codes[PARKING_TYPES_MAX]);
// The leading non-empty comma-separated codes of `text` (at most
// PARKING_CODES_MAX) into `codes`; the count.
int parking_codes_parse(const char* text, PARKING_CODE codes[PARKING_CODES_MAX]);
