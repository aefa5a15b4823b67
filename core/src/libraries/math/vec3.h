// Small double-precision vector helpers shared inside the math library.
#pragma once

#include <cmath>

#include "core/src/api/latlonalt.h"

namespace dnmath {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

inline double dot(const XYZF64& a, const XYZF64& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline XYZF64 cross(const XYZF64& a, const XYZF64& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of a latitude and longitude: x towards longitude 0 on the
// equator, z towards the north pole.
inline XYZF64 unit_from_latlon(double lat, double lon) {
  double c = std::cos(lat);
  return {c * std::cos(lon), c * std::sin(lon), std::sin(lat)};
}

// Normalises in place and returns the former length; a zero vector gets
// z = 1 (x and y stay as they are). The rule the great-circle code and the
// attitude matrices were built on.
inline double normalize_or_up(XYZF64* v) {
  double len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (len == 0.0) {
    v->z = 1.0;
    return 0.0;
  }
  v->x /= len;
  v->y /= len;
  v->z /= len;
  return len;
}

// Normalises in place and returns the length; a vector whose length is not
// positive becomes (1, 0, 0) and 0 is returned.
inline double normalize_or_east(XYZF64* v) {
  double len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (!(len > 0.0)) {
    *v = {1.0, 0.0, 0.0};
    return 0.0;
  }
  v->x /= len;
  v->y /= len;
  v->z /= len;
  return len;
}

// Rounding can carry a sine or cosine a hair past 1; the arc functions
// would answer NaN for what is geometrically the end of their range.
inline double clamp_unit(double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }

}  // namespace dnmath
