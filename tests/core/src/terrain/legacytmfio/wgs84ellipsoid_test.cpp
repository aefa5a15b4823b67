#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(WGS84Ellipsoid, PlacesPointsOnTheEarthCentredAxes) {
  struct Case {
    double lat, lon, height;
    double x, y, z;
  };
  constexpr double kPi = std::numbers::pi;
  const double polarRadius = 6378137.0 * 0.9933056200098587 / std::sqrt(1.0 - 0.0066943799901413165);
  const Case cases[] = {
      {0.0, 0.0, 0.0, 6378137.0, 0.0, 0.0},
      {0.0, kPi / 2, 100.0, 0.0, 6378237.0, 0.0},
      {kPi / 2, 0.0, 0.0, 0.0, 0.0, polarRadius},
      {-kPi / 2, 0.0, 10.0, 0.0, 0.0, -polarRadius - 10.0},
  };
  const WGS84Ellipsoid earth;
  for (const Case& c : cases) {
    double xyz[3] = {};
    double normal[3] = {};
    earth.GeodeticToCartesian(c.lat, c.lon, c.height, xyz, normal);
    EXPECT_NEAR(xyz[0], c.x, 1e-6);
    EXPECT_NEAR(xyz[1], c.y, 1e-6);
    EXPECT_NEAR(xyz[2], c.z, 1e-6);
    EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0, 1e-12);
  }
  double xyz[3] = {};
  earth.GeodeticToCartesian(0.3, 0.4, 0.0, xyz, nullptr);  // no normal asked
  EXPECT_GT(xyz[0], 0.0);
}

}  // namespace
