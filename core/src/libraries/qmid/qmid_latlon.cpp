// Cells from positions: the cell of a level that holds a point, whether a
// cell holds a position, and the two corner cells of a square around one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/libraries/qmid/qmid.h"

namespace {

constexpr double kLatDegreesPerMeter = 90.0 / MAX_LATITUDE_METERS;
constexpr double kLonDegreesPerUnit = 360.0 / 18446744073709551616.0;  // 2^64 a turn
constexpr double kFixedToMeters = 1.0 / 4294967296.0;
// Half the circumference: an east or west offset past it comes round again.
constexpr double kHalfTurnMeters = 20037500.0;

// A packed position's latitude and longitude in degrees, its low 16 bits
// dropped.
double latitude_degrees(const LATLONALT& p) {
  return std::clamp(static_cast<double>(p.lat & LLA48_MASK) * kFixedToMeters * kLatDegreesPerMeter, -90.0, 90.0);
}
double longitude_degrees(const LATLONALT& p) { return static_cast<double>(p.lon & LLA48_MASK) * kLonDegreesPerUnit; }

}  // namespace

bool QMID::ContainsLatLonAlt(const LATLONALT& position) const {
  if (m_iLevel < 0 || m_iLevel > 30) return false;
  return FromLatLonDeg(latitude_degrees(position), longitude_degrees(position), m_iLevel) == *this;
}

QMID QMID::FromLatLonDeg(double latDeg, double lonDeg, int level) {
  OZV_ASSERT_MSG(latDeg >= -90.0, "dLatDeg >= -90.0");
  OZV_ASSERT_MSG(latDeg <= 90.0, "dLatDeg <= 90.0");
  OZV_ASSERT_MSG(lonDeg >= -270.0, "dLonDeg >= -270.0");
  OZV_ASSERT_MSG(lonDeg <= 270.0, "dLonDeg <= 270.0");
  OZV_ASSERT(level >= 0 && level <= 30);
  // Out-of-range input is clamped after its report, so no conversion below
  // ever sees a value it cannot hold (NaN included).
  latDeg = std::isnan(latDeg) ? 0.0 : std::clamp(latDeg, -90.0, 90.0);
  lonDeg = std::isnan(lonDeg) ? 0.0 : std::clamp(lonDeg, -270.0, 270.0);
  level = std::clamp(level, 0, 30);

  QMIC q;
  q.m_iU = static_cast<std::int32_t>((lonDeg + 180.0) * QmicPer360Lon_c / 360.0 + 0.5);
  q.m_iV = static_cast<std::int32_t>((90.0 - latDeg) * QmicPer180Lat_c / 180.0 + 0.5);
  // Rows do not wrap over a pole: the south pole belongs to the last row,
  // not to the first one beside the north pole.
  q.m_iV = std::min(q.m_iV, QmicPer180Lat_c - 1);
  const QMIC n = q.Normalized();
  const int shift = 30 - level;
  return QMID(n.m_iU >> shift, n.m_iV >> shift, level);
}

void QMID::CornersAround(const LATLONALT& center, int level, double radius, QMID* northWest,
                         QMID* southEast) {
  OZV_ASSERT(northWest && southEast);
  if (!northWest || !southEast) return;
  if (!(radius > 0.0)) radius = 0.0;
  const double east = std::min(radius, kHalfTurnMeters);
  const double latMeters = static_cast<double>(center.lat & LLA48_MASK) * kFixedToMeters;
  // The corners stay on the earth: no latitude past a pole.
  const double north = std::max(0.0, std::min(radius, MAX_LATITUDE_METERS - latMeters));
  const double south = std::max(0.0, std::min(radius, MAX_LATITUDE_METERS + latMeters));

  auto cell = [&](double x, double z) {
    const XYZF64 offset = {x, 0.0, z};
    LATLONALT corner;
    xyzf64_to_lla(&offset, &center, &corner);
    return FromLatLonDeg(latitude_degrees(corner), longitude_degrees(corner), level);
  };
  *northWest = cell(-east, north);
  *southEast = cell(east, -south);
}

QMC QMC::FromLatLonDeg(double latDeg, double lonDeg) {
  OZV_ASSERT_MSG(latDeg >= -90.0 && latDeg <= 90.0, "(dLatDeg >= -90.0) && (dLatDeg <= 90.0)");
  OZV_ASSERT_MSG(lonDeg >= -270.0 && lonDeg <= 270.0, "(dLonDeg >= -270.0) && (dLonDeg <= 270.0)");
  QMC q;
  q.m_dU = (lonDeg + 180.0) / 480.0;
  q.m_dV = (90.0 - latDeg) / 360.0;
  return q;
}
