#include "core/src/terrain/roundworld.h"

#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
// Radians of latitude per metre northward, and the radius whose metres
// eastward make a radian of longitude on the equator.
constexpr double kRadPerMetreNorth = 1.5705214855349278e-7;
constexpr double kEastRadius = 6378134.344407706;

// The local frame's trigonometry, in single precision like the frames the
// renderer builds.
struct Frame {
  float sLat, cLat, sLon, cLon;
};

Frame frame_at(double latRad, double lonRad) {
  const float lat = static_cast<float>(latRad);
  const float lon = static_cast<float>(lonRad);
  return {std::sin(lat), std::cos(lat), std::sin(lon), std::cos(lon)};
}

void to_local(const Frame& f, const float d[3], float out[3]) {
  out[0] = -f.sLon * d[0] + f.cLon * d[1];
  out[1] = f.cLon * f.cLat * d[0] + f.sLon * f.cLat * d[1] + f.sLat * d[2];
  out[2] = -f.cLon * f.sLat * d[0] - f.sLon * f.sLat * d[1] + f.cLat * d[2];
}

void cartesian(const IGeoid& geoid, const double* point, double xyz[3]) {
  geoid.GeodeticToCartesian(point[0] * kRadPerDeg, point[1] * kRadPerDeg, point[2], xyz, nullptr);
}

// b - a in a's local frame.
void offset_in_frame(const IGeoid& geoid, const double* a, const double* b, float out[3]) {
  double pa[3], pb[3];
  cartesian(geoid, a, pa);
  cartesian(geoid, b, pb);
  const float d[3] = {static_cast<float>(pb[0] - pa[0]), static_cast<float>(pb[1] - pa[1]),
                      static_cast<float>(pb[2] - pa[2])};
  to_local(frame_at(a[0] * kRadPerDeg, a[1] * kRadPerDeg), d, out);
}

}  // namespace

void round_world_matrix(const IGeoid& geoid, const double* a, const double* b, MATRIXF32* out) {
  const Frame fa = frame_at(a[0] * kRadPerDeg, a[1] * kRadPerDeg);
  const Frame fb = frame_at(b[0] * kRadPerDeg, b[1] * kRadPerDeg);
  const MATRIXF32 ma{fa.cLon, fa.sLon * fa.cLat, -fa.sLon * fa.sLat, 0.0f,
                     -fa.sLon, fa.cLon * fa.cLat, -fa.cLon * fa.sLat, 0.0f,
                     0.0f, fa.sLat, fa.cLat, 0.0f,
                     0.0f, 0.0f, 0.0f, 1.0f};
  const MATRIXF32 mb{fb.cLon, -fb.sLon, 0.0f, 0.0f,
                     fb.sLon * fb.cLat, fb.cLon * fb.cLat, fb.sLat, 0.0f,
                     -fb.sLon * fb.sLat, -fb.cLon * fb.sLat, fb.cLat, 0.0f,
                     0.0f, 0.0f, 0.0f, 1.0f};
  matrix_product_3x3(out, &mb, &ma);
  out->_14 = out->_24 = out->_34 = 0.0f;
  out->_44 = 1.0f;
  float t[3];
  offset_in_frame(geoid, a, b, t);
  out->_41 = t[0];
  out->_42 = t[1];
  out->_43 = t[2];
}

void round_world_relative(const IGeoid& geoid, const double* a, const double* b, float* out) {
  offset_in_frame(geoid, a, b, out);
}

std::int32_t round_world_convert(const IGeoid& geoid, const double* reference, void* vertices, std::uint32_t count,
                                 std::uint32_t stride, bool yieldEvery64, int (*yield)(int)) {
  if (count == 0) return 0;
  const double lat0 = reference[0] * kRadPerDeg;
  const double lon0 = reference[1] * kRadPerDeg;
  const double h0 = reference[2];
  const double cosLat0 = std::cos(lat0);
  // At a pole a metre east is no angle of longitude: the vertices would all
  // become NaN.
  if (!(std::fabs(cosLat0) > 1e-9) || !std::isfinite(lon0) || !std::isfinite(h0)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::ConvertGeodeticPoints: reference at a pole or not a number");
    return -1;
  }
  const double radPerMetreEast = 1.0 / (cosLat0 * kEastRadius);
  const Frame frame = frame_at(lat0, lon0);
  double p0[3];
  geoid.GeodeticToCartesian(lat0, lon0, h0, p0, nullptr);
  auto* bytes = static_cast<unsigned char*>(vertices);
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char* vertex = bytes + static_cast<std::size_t>(i) * stride;
    float v[3];
    std::memcpy(v, vertex, sizeof v);
    double p[3];
    geoid.GeodeticToCartesian(lat0 + v[2] * kRadPerMetreNorth, lon0 + v[0] * radPerMetreEast, h0 + v[1], p, nullptr);
    const float d[3] = {static_cast<float>(p[0] - p0[0]), static_cast<float>(p[1] - p0[1]),
                        static_cast<float>(p[2] - p0[2])};
    to_local(frame, d, v);
    std::memcpy(vertex, v, sizeof v);
    if (yieldEvery64 && (i & 63u) == 63u && yield && yield(0) == 0) return ROUNDWORLD_CANCELLED;
  }
  return 0;
}
