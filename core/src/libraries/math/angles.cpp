// Angle wrapping and linear interpolation.
#include "core/src/libraries/math/angles.h"

#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/vec3.h"

using dnmath::kDegToRad;
using dnmath::kPi;
using dnmath::kRadToDeg;
using dnmath::kTwoPi;

double InterpolateValue(double Input, double InputMin, double InputMax, double OutputMin,
                        double OutputMax) {
  OZV_ASSERT(Input >= InputMin);
  OZV_ASSERT(Input <= InputMax);
  // An empty input range maps everything onto the start of the output
  // rather than dividing by zero.
  if (InputMax == InputMin) return OutputMin;
  return (Input - InputMin) * (OutputMax - OutputMin) / (InputMax - InputMin) + OutputMin;
}

double LimitAngleWithMod(double x, int positive) {
  constexpr double PI = kPi;
  double turns = x / kTwoPi;
  double whole;
  double f = std::modf(turns, &whole);
  if (x < 0.0) f += 1.0;
  double AngReturn = f * kTwoPi;
  if (positive) {
    OZV_ASSERT(AngReturn >= 0 && AngReturn <= (2*PI));
  } else {
    if (AngReturn > kPi) AngReturn -= kTwoPi;
    OZV_ASSERT(fabs(AngReturn) <= PI);
  }
  return AngReturn;
}

double AddAnglePI(double a, double b) {
  double s = a + b;
  if (s > kPi)
    s -= kTwoPi;
  else if (s < -kPi)
    s += kTwoPi;
  if (s > kPi || s < -kPi) s = LimitAngleWithMod(s, 0);
  return s;
}

double AddAngle2PI(double a, double b) {
  double s = a + b;
  if (s > kTwoPi)
    s -= kTwoPi;
  else if (s < 0.0)
    s += kTwoPi;
  if (s > kTwoPi || s < 0.0) s = LimitAngleWithMod(s, 1);
  return s;
}

double AddAngle180(double a, double b) {
  double s = a + b;
  if (s > 180.0)
    s -= 360.0;
  else if (s < -180.0)
    s += 360.0;
  if (s > 180.0 || s < -180.0) s = LimitAngleWithMod(s * kDegToRad, 0) * kRadToDeg;
  return s;
}

double AddAngle360(double a, double b) {
  double s = a + b;
  if (s > 360.0)
    s -= 360.0;
  else if (s < 0.0)
    s += 360.0;
  if (s > 360.0 || s < 0.0) s = LimitAngleWithMod(s * kDegToRad, 1) * kRadToDeg;
  return s;
}

// The guards are written as "not inside" so that NaN is refused too; it
// would otherwise come back unchanged as an angle.
double Angl_360(double x) {
  if (!(x <= 3600.0 && x >= -3600.0)) {
    OZV_ASSERT_MSG(false, "Angl Inf 360");
    return 0.0;
  }
  while (x > 360.0) x -= 360.0;
  while (x < 0.0) x += 360.0;
  return x;
}

double Angl_180(double x) {
  if (!(x <= 3600.0 && x >= -3600.0)) {
    OZV_ASSERT_MSG(false, "Angl Inf 180");
    return 0.0;
  }
  while (x > 180.0) x -= 360.0;
  while (x < -180.0) x += 360.0;
  return x;
}

double Angl_PI(double x) {
  if (!(x <= 62.83185307179586 && x >= -62.83185307179586)) {
    OZV_ASSERT_MSG(false, "Angl Inf PI");
    return 0.0;
  }
  while (x > kPi) x -= kTwoPi;
  while (x < -kPi) x += kTwoPi;
  return x;
}
