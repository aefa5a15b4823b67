#include "core/src/terrain/coordinateconverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"
#include "core/src/terrain/pointofview.h"
#include "tests/support/report_capture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The test's own earth-centred point and normal on WGS-84.
void Ecef(double lat, double lon, double h, double out[3], double normal[3]) {
  const double a = 6378137.0, e2 = 6.69437999014e-3;
  const double s = std::sin(lat);
  const double n = a / std::sqrt(1.0 - e2 * s * s);
  out[0] = (n + h) * std::cos(lat) * std::cos(lon);
  out[1] = (n + h) * std::cos(lat) * std::sin(lon);
  out[2] = (n * (1.0 - e2) + h) * s;
  normal[0] = std::cos(lat) * std::cos(lon);
  normal[1] = std::cos(lat) * std::sin(lon);
  normal[2] = s;
}

QMIC Q(std::int32_t u, std::int32_t v) { return QMIC{u, v}; }

TEST(CoordinateConverter, NormalizeLatLonCrossesThePolesAndWrapsTheLongitude) {
  struct Case {
    double lat, lon, latOut, lonOut;
    int reports;
  } const cases[] = {
      {95, 10, 85, -170, 1},   {-95, -170, -85, 10, 1}, {0, 540, 0, -180, 0},      {45, -180, 45, -180, 0},
      {10, 179.5, 10, 179.5, 0}, {0, -540, 0, -180, 0},  {0, 1e300, 0, std::fmod(1e300, 360.0), 0}, {0, 900.25, 0, 180.25 - 360, 0},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    double lat = c.lat, lon = c.lon;
    CoordinateConverter::NormalizeLatLon(lat, lon);
    EXPECT_DOUBLE_EQ(lat, c.latOut) << c.lat << "," << c.lon;
    EXPECT_DOUBLE_EQ(lon, c.lonOut) << c.lat << "," << c.lon;
    EXPECT_GE(lon, -180.0);
    EXPECT_LT(lon, 180.0);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "(dLat <= 90.0) && (dLat >= -90.0)"), c.reports);
  }
}

// Wrapping by whole turns never ended on an infinity.
TEST(CoordinateConverter, NormalizeLatLonReportsAndKeepsValuesThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lat, lon;
  } const cases[] = {{nan, 10}, {10, nan}, {inf, 0}, {0, -inf}, {-inf, inf}};
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    double lat = c.lat, lon = c.lon;
    CoordinateConverter::NormalizeLatLon(lat, lon);
    EXPECT_TRUE(lat == c.lat || (std::isnan(lat) && std::isnan(c.lat)));
    EXPECT_TRUE(lon == c.lon || (std::isnan(lon) && std::isnan(c.lon)));
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "must be finite"), 1);
    EXPECT_EQ(capture.assertions(), 1);
  }
  // A huge latitude is wrapped like any other (and reported as outside).
  ozv_test::ReportCapture capture;
  double lat = 1e300, lon = 0;
  CoordinateConverter::NormalizeLatLon(lat, lon);
  EXPECT_GE(lat, -90.0);
  EXPECT_LE(lat, 90.0);
  EXPECT_EQ(capture.assertions(), 1);
}

TEST(CoordinateConverter, RoundWorldPointsAreEarthCentredMetresFromOriginZero) {
  WGS84Ellipsoid geoid;
  CoordinateConverter converter(&geoid);
  ASSERT_EQ(converter.GetWorldType(), static_cast<std::uint32_t>(WORLD_ROUND));
  const QMIC origin = QMIC::FromLatLonDeg(47.5, 8.25);
  converter.SetLocalOrigin(origin);
  double point[3], normal[3];
  converter.QMICAltToWorld(origin, 0.0, point, normal);
  for (double d : point) EXPECT_NEAR(d, 0.0, 1e-9);

  double o[3], unused[3];
  auto lat = [](const QMIC& q) { return kPi / 2 - q.m_iV * std::ldexp(1.0, -30) * 2 * kPi; };
  auto lon = [](const QMIC& q) { return q.m_iU * std::ldexp(1.0, -30) * kPi * 8 / 3 - kPi; };
  Ecef(lat(origin), lon(origin), 0.0, o, unused);
  const struct {
    QMIC q;
    double alt;
  } cases[] = {{Q(origin.m_iU + 5000000, origin.m_iV - 3000000), 1200.0},
               {Q(origin.m_iU - 40000000, origin.m_iV + 9000), -50.0},
               {Q(0, 268435456), 10000.0},
               {Q(805306367, 1), 0.0}};
  for (const auto& c : cases) {
    double want[3], wantNormal[3];
    Ecef(lat(c.q), lon(c.q), c.alt, want, wantNormal);
    converter.QMICAltToWorld(c.q, c.alt, point, normal);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(point[i], want[i] - o[i], 1e-3) << i;
      EXPECT_NEAR(normal[i], wantNormal[i], 1e-9) << i;
    }
  }
  EXPECT_NEAR(converter.GetLocalOriginXYZ(0)[0], o[0], 1e-3);
}

TEST(CoordinateConverter, FlatWorldTakesTheShorterWayAcrossTheDateLine) {
  WGS84Ellipsoid geoid;
  CoordinateConverter converter(&geoid);
  converter.SetDefaultWorldType(WORLD_FLAT);
  converter.SetLocalOrigin(Q(0, 1000));
  const struct {
    QMIC q;
    double x, y;
  } cases[] = {{Q(805306367, 1000), -1, 0}, {Q(402653184, 900), 402653184, -100}, {Q(402653185, 1000), -402653183, 0}};
  for (const auto& c : cases) {
    double point[3], normal[3];
    converter.QMICAltToWorld(c.q, 7.5, point, normal);
    EXPECT_EQ(point[0], c.x);
    EXPECT_EQ(point[1], c.y);
    EXPECT_EQ(point[2], 7.5);
    EXPECT_EQ(normal[2], 1.0);
  }
}

TEST(CoordinateConverter, BadWorldTypeAndOriginIndexAreReported) {
  ozv_test::ReportCapture capture;
  WGS84Ellipsoid geoid;
  CoordinateConverter converter(&geoid);
  converter.SetDefaultWorldType(2);
  EXPECT_EQ(converter.GetWorldType(), static_cast<std::uint32_t>(WORLD_ROUND));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Bad params"), 1);
  converter.GetLocalOriginQMIC(2) = Q(7, 9);
  EXPECT_EQ(converter.GetLocalOriginQMIC(3), Q(7, 9));
  EXPECT_EQ(&converter.GetLocalOriginXYZ(3)[0], &converter.GetLocalOriginXYZ(2)[0]);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "invalid case"), 2);
  CoordinateConverter none(nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "m_pGeoid != NULL"), 1);
}

TEST(PointOfView, ViewMatrixWithATranslationRowIsReportedAndKeptThatRow) {
  ozv_test::ReportCapture capture;
  PointOfView pov;
  EXPECT_EQ(pov.m_dRange, 200000.0);
  EXPECT_EQ(pov.m_dUScale, 1.0);
  MATRIXF32 m = {0, 0, 1, 0.5f, 0, 1, 0, 0, -1, 0, 0, 0, 10, 20, 30, 1};
  pov.SetViewMatrix(m);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "MatView.m[3]["), 3);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "MatView.m[0][3]"), 1);
  EXPECT_EQ(pov.m_matView._14, 0.0f);
  EXPECT_EQ(pov.m_matView._41, 10.0f);
  EXPECT_EQ(pov.m_matView._43, 30.0f);
  EXPECT_EQ(pov.m_matView._13, 1.0f);
}

}  // namespace
