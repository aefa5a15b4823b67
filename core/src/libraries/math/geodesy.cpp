// Distances and directions between positions, rotation rates between body
// and world axes, and raster indices of quad-mesh cells.
#include "core/src/libraries/math/geodesy.h"

#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/vec3.h"

using dnmath::kHalfPi;
using dnmath::kPi;
using dnmath::kTwoPi;

namespace {

// Below this the direction between two positions means nothing; straight up
// (or down) serves callers that need some unit vector.
constexpr double kMinVectorLength = 1e-4;

double length(const XYZF64& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void unit_or_vertical(XYZF64* out, const XYZF64& v, double distance) {
  if (distance < kMinVectorLength) {
    *out = {0.0, v.y < 0.0 ? -1.0 : 1.0, 0.0};
    return;
  }
  *out = {v.x / distance, v.y / distance, v.z / distance};
}

// The processor's rounding; out of range becomes the most negative value.
int32_t round_i32(double x) {
  double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace

double lla_distance_get(const LATLONALT* lla1, const LATLONALT* lla2) {
  OZV_ASSERT(lla1);
  OZV_ASSERT(lla2);
  if (!lla1 || !lla2) return 0.0;
  XYZF64 d;
  lla_to_xyzf64(lla1, lla2, &d);
  return length(d);
}

double GetDistanceSquared(const LATLONALT* pPos1, const LATLONALT* pPos2) {
  OZV_ASSERT(pPos1);
  OZV_ASSERT(pPos2);
  if (!pPos1 || !pPos2) return 0.0;
  XYZF64 d;
  lla_to_xyzf64(pPos1, pPos2, &d);
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

void lla_vector_get(XYZF64* out, double* pDistance, const LATLONALT* lla1,
                    const LATLONALT* lla2) {
  OZV_ASSERT(out && pDistance);
  OZV_ASSERT(lla1);
  OZV_ASSERT(lla2);
  if (!out || !pDistance || !lla1 || !lla2) return;
  XYZF64 d;
  lla_to_xyzf64(lla1, lla2, &d);
  double distance = length(d);
  *pDistance = distance;
  unit_or_vertical(out, d, distance);
}

void float_lla_vector_get(XYZF64* out, double* pDistance, const double lla1[3],
                          const double lla2[3]) {
  OZV_ASSERT(out && pDistance && lla1 && lla2);
  if (!out || !pDistance || !lla1 || !lla2) return;
  double dLon = lla2[1] - lla1[1];
  if (dLon > kPi)
    dLon -= kTwoPi;
  else if (dLon < -kPi)
    dLon += kTwoPi;
  double dLat = lla2[0] - lla1[0];
  if (dLat > kHalfPi)
    dLat -= kPi;
  else if (dLat < -kHalfPi)
    dLat += kPi;
  XYZF64 d;
  d.x = std::cos((lla1[0] + lla2[0]) / 2.0) * dLon * LON_RADIUS_METERS * FEET_PER_METER;
  d.z = dLat * LAT_RADIUS_METERS * FEET_PER_METER;
  d.y = lla2[2] - lla1[2];
  double distance = length(d);
  *pDistance = distance;
  unit_or_vertical(out, d, distance);
}

void BodyToWorldRotationalVelocity(XYZF64* pWorldPBHVel, const XYZF64* pBodyPBHVel,
                                   double cosPitch, double sinPitch, double cosBank,
                                   double sinBank) {
  if (!pWorldPBHVel) {
    OZV_ASSERT_MSG(false, "null pWorldPBHVel");
    return;
  }
  if (!pBodyPBHVel) {
    OZV_ASSERT_MSG(false, "null pBodyPBHVel");
    *pWorldPBHVel = {};
    return;
  }
  const XYZF64 body = *pBodyPBHVel;
  if (body.x == 0.0 && body.y == 0.0 && body.z == 0.0) {
    *pWorldPBHVel = {};
    return;
  }
  if (sinPitch == 0.0 && sinBank == 0.0) {
    *pWorldPBHVel = body;
    return;
  }
  // Near the vertical the heading rate is unbounded; keep it finite.
  double cosP = cosPitch;
  if (std::fabs(cosP) < 1e-4) cosP = cosP < 0.0 ? -1e-4 : 1e-4;
  double q = body.x, r = body.y, p = body.z;
  XYZF64 world;
  world.x = q * cosBank - r * sinBank;
  world.y = (q * sinBank + r * cosBank) / cosP;
  world.z = sinPitch * world.y + p;
  *pWorldPBHVel = world;
}

void WorldToBodyRotationalVelocity(XYZF64* pBodyPBHVel, const XYZF64* pWorldPBHVel,
                                   double cosPitch, double sinPitch, double cosBank,
                                   double sinBank) {
  if (!pBodyPBHVel) {
    OZV_ASSERT_MSG(false, "null pBodyPBHVel");
    return;
  }
  if (!pWorldPBHVel) {
    OZV_ASSERT_MSG(false, "null pWorldPBHVel");
    *pBodyPBHVel = {};
    return;
  }
  const XYZF64 world = *pWorldPBHVel;
  if (world.x == 0.0 && world.y == 0.0 && world.z == 0.0) {
    *pBodyPBHVel = {};
    return;
  }
  if (sinPitch == 0.0 && sinBank == 0.0) {
    *pBodyPBHVel = world;
    return;
  }
  double pitchRate = world.x, headingRate = world.y, bankRate = world.z;
  XYZF64 body;
  body.x = cosBank * pitchRate + sinBank * cosPitch * headingRate;
  body.y = cosBank * cosPitch * headingRate - sinBank * pitchRate;
  body.z = bankRate - sinPitch * headingRate;
  *pBodyPBHVel = body;
}

uint64_t qmc_raster_index_from_cell(const double uv[2], const QMC_RASTER_CELL& cell,
                                    const QMC_RASTER_SIZE& size) {
  // Dividing by the cell size 2^-level is multiplying by 2^level, exactly;
  // the product form cannot divide by zero for a level from damaged data.
  int level = static_cast<int>(cell.level > 2000 ? 2000 : cell.level);
  double s = std::ldexp(1.0, -level);
  double inv = std::ldexp(1.0, level);
  double u0 = static_cast<double>(cell.x) * s;
  double v0 = static_cast<double>(cell.y) * s;
  int32_t column = round_i32((static_cast<double>(size.width) - 1.0) * (uv[0] - u0) * inv);
  int32_t row = round_i32((static_cast<double>(size.height) - 1.0) * (uv[1] - v0) * inv);
  return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) |
         static_cast<uint32_t>(column);
}

void qmc_raster_position_from_cell(double uv[2], const int index[2], const QMC_RASTER_CELL& cell,
                                   const QMC_RASTER_SIZE& size) {
  double s = std::ldexp(1.0, -static_cast<int>(cell.level > 2000 ? 2000 : cell.level));
  // A grid of one sample across has no spacing: its sample sits on the
  // cell's corner.
  double spanU = static_cast<double>(size.width) - 1.0;
  double spanV = static_cast<double>(size.height) - 1.0;
  double fu = spanU > 0.0 ? index[0] / spanU : 0.0;
  double fv = spanV > 0.0 ? index[1] / spanV : 0.0;
  uv[0] = static_cast<double>(cell.x) * s + fu * s;
  uv[1] = static_cast<double>(cell.y) * s + fv * s;
}
