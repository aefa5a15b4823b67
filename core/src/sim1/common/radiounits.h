// The unit ids the radios answer in, a safe turn of a double into a 32-bit
// event value, and the station ident and name copies the receivers share.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"

namespace radio_units {

constexpr int kMeters = 0;
constexpr int kNauticalMiles = 5;
constexpr int kNumber = 50;
constexpr int kRadians = 63;
constexpr int kDegrees = 65;
constexpr int kMetersPerSecond = 79;
constexpr int kKnots = 84;
constexpr int kHz = 137;
constexpr int kKHz = 138;
constexpr int kBcd16 = 141;
constexpr int kAdfBcd32 = 142;
constexpr int kBool = 143;
constexpr int kBco16 = 144;
constexpr int kFlags = 146;

// NaN and values past 32 bits become 0 (no event value holds them).
inline std::uint32_t to_u32(double v) { return v >= 0.0 && v < 4294967296.0 ? static_cast<std::uint32_t>(v) : 0u; }
// The same for signed states; NaN and far values give 0.
inline int to_int(double v) { return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : 0; }

// A station's ident into a caller's text of `size` bytes: at most 5
// characters; a text too small for them is refused with a report.
inline int station_ident_copy(const char* ident, char* text, int size) {
  if (size <= 5) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "GetIdent return string must be > 5");
    return 0;
  }
  string_copy_n(text, ident, 6);
  return 0;
}

// A station's name, at most 31 characters.
inline int station_name_copy(const char* name, char* text, int size) {
  string_copy_n(text, name, size < 32 ? size : 32);
  return 0;
}

}  // namespace radio_units
