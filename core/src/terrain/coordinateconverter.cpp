#include "core/src/terrain/coordinateconverter.h"

#include <cmath>
#include <numbers>

#include "core/src/api/debugr.h"
#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"

namespace {

constexpr double kUnit = 1.0 / 1073741824.0;  // 2^-30
constexpr std::int64_t kHalfTurn = QmicPer360Lon_c / 2;

double LatitudeOf(const QMIC& q) { return std::numbers::pi / 2.0 - q.m_iV * kUnit * 2.0 * std::numbers::pi; }
double LongitudeOf(const QMIC& q) { return q.m_iU * kUnit * std::numbers::pi * 8.0 / 3.0 - std::numbers::pi; }

// Into [-180, 180) by the remainder, so a huge value costs no more than a
// small one; values already in range are left exactly as they are.
double WrapDegrees(double x) {
  if (x >= -180.0 && x < 180.0) return x;
  double r = std::fmod(x, 360.0);
  if (r >= 180.0)
    r -= 360.0;
  else if (r < -180.0)
    r += 360.0;
  return r;
}

}  // namespace

CoordinateConverter::CoordinateConverter(const IGeoid* pGeoid) : m_pGeoid(pGeoid) {
  OZV_ASSERT_MSG(m_pGeoid != nullptr, "m_pGeoid != NULL");
}

void CoordinateConverter::SetDefaultWorldType(std::uint32_t type) {
  if (type == 2) {
    OZV_ASSERT_MSG(false, "Bad params");
    return;
  }
  worldType = type;
}

void CoordinateConverter::SetLocalOrigin(const QMIC& qmic) {
  m_localOriginQmic[ORIGIN_LOADING] = qmic;
  if (m_pGeoid) m_pGeoid->GeodeticToCartesian(LatitudeOf(qmic), LongitudeOf(qmic), 0.0, m_localOriginXyz[0], nullptr);
}

std::uint32_t CoordinateConverter::CheckIndex(std::uint32_t index) {
  if (index < NUM_ORIGINS) return index;
  OZV_ASSERT_MSG(false, "invalid case");
  return ORIGIN_DRAWN;
}

QMIC& CoordinateConverter::GetLocalOriginQMIC(std::uint32_t index) { return m_localOriginQmic[CheckIndex(index)]; }

double* CoordinateConverter::GetLocalOriginXYZ(std::uint32_t index) { return m_localOriginXyz[CheckIndex(index)]; }

void CoordinateConverter::QMICAltToWorld(const QMIC& qmic, double altitude, double point[3], double normal[3]) const {
  if (worldType == WORLD_ROUND && m_pGeoid) {
    double xyz[3];
    m_pGeoid->GeodeticToCartesian(LatitudeOf(qmic), LongitudeOf(qmic), altitude, xyz, normal);
    for (int i = 0; i < 3; ++i) point[i] = xyz[i] - m_localOriginXyz[ORIGIN_LOADING][i];
    return;
  }
  OZV_ASSERT(worldType == WORLD_FLAT);
  const QMIC& origin = m_localOriginQmic[ORIGIN_LOADING];
  // Across the date line the shorter way.
  std::int64_t du = std::int64_t{qmic.m_iU} - origin.m_iU;
  if (du > kHalfTurn)
    du -= QmicPer360Lon_c;
  else if (du < -kHalfTurn)
    du += QmicPer360Lon_c;
  point[0] = static_cast<double>(du);
  point[1] = static_cast<double>(std::int64_t{qmic.m_iV} - origin.m_iV);
  point[2] = altitude;
  if (normal) {
    normal[0] = 0.0;
    normal[1] = 0.0;
    normal[2] = 1.0;
  }
}

void CoordinateConverter::NormalizeLatLon(double& dLat, double& dLon) {
  if (!std::isfinite(dLat) || !std::isfinite(dLon)) {
    OZV_ASSERT_MSG(false, "NormalizeLatLon: latitude and longitude must be finite");
    return;
  }
  OZV_ASSERT((dLat <= 90.0) && (dLat >= -90.0));
  dLat = WrapDegrees(dLat);
  dLon = WrapDegrees(dLon);
  // Past a pole: the other side of it.
  if (dLat > 90.0) {
    dLon += 180.0;
    dLat = 180.0 - dLat;
  } else if (dLat < -90.0) {
    dLon += 180.0;
    dLat = -180.0 - dLat;
  }
  dLon = WrapDegrees(dLon);
}
