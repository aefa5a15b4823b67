#include "core/src/terrain/roundworld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/src/libraries/math/matrix.h"
#include "core/src/terrain/legacytmfio/wgs84ellipsoid.h"
#include "tests/support/report_capture.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

// The test's own earth-centred and east-up-north arithmetic, in double.
void ecef(double latRad, double lonRad, double h, double out[3]) {
  const double a = 6378137.0;
  const double e2 = 6.69437999014e-3;
  const double s = std::sin(latRad);
  const double n = a / std::sqrt(1.0 - e2 * s * s);
  out[0] = (n + h) * std::cos(latRad) * std::cos(lonRad);
  out[1] = (n + h) * std::cos(latRad) * std::sin(lonRad);
  out[2] = (n * (1.0 - e2) + h) * s;
}

void enu(double latRad, double lonRad, const double d[3], double out[3]) {
  const double sf = std::sin(latRad), cf = std::cos(latRad), sl = std::sin(lonRad), cl = std::cos(lonRad);
  out[0] = -sl * d[0] + cl * d[1];
  out[1] = cl * cf * d[0] + sl * cf * d[1] + sf * d[2];
  out[2] = -cl * sf * d[0] - sl * sf * d[1] + cf * d[2];
}

// Where a flat vertex should land, by the test's own arithmetic.
void expected_vertex(const double ref[3], const float v[3], double out[3]) {
  const double lat0 = ref[0] * kDeg, lon0 = ref[1] * kDeg;
  const double lat = lat0 + v[2] * 1.5705214855349278e-7;
  const double lon = lon0 + v[0] / (std::cos(lat0) * 6378134.344407706);
  double p0[3], p[3];
  ecef(lat0, lon0, ref[2], p0);
  ecef(lat, lon, ref[2] + v[1], p);
  const double d[3] = {p[0] - p0[0], p[1] - p0[1], p[2] - p0[2]};
  enu(lat0, lon0, d, out);
}

int g_yields = 0;
int yield_going_on(int) { return ++g_yields, 1; }
int yield_cancelled(int) { return ++g_yields, 0; }

const WGS84Ellipsoid kEarth;

TEST(RoundWorld, FlatVerticesLandWhereTheEllipsoidPutsThem) {
  struct Case {
    double ref[3];
    float vertex[3];
  };
  const Case cases[] = {
      {{0.0, 0.0, 0.0}, {0.0f, 0.0f, 0.0f}},
      {{47.5, -122.3, 120.0}, {0.0f, 0.0f, 0.0f}},  // western longitude
      {{0.0, 0.0, 0.0}, {1000.0f, 0.0f, 0.0f}},     // 1000 m east on the equator
      {{-33.9, 151.2, 5.0}, {-250.0f, 12.0f, 800.0f}},
      {{60.0, 10.0, 0.0}, {3000.0f, -40.0f, -2000.0f}},
      {{89.0, 45.0, 0.0}, {100.0f, 1.0f, 100.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ref[0] << ", " << c.ref[1] << " / " << c.vertex[0] << ", " << c.vertex[2]);
    float v[3] = {c.vertex[0], c.vertex[1], c.vertex[2]};
    ASSERT_EQ(round_world_convert(kEarth, c.ref, v, 1, sizeof v, false, nullptr), 0);
    double want[3];
    expected_vertex(c.ref, c.vertex, want);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], want[i], 1e-3) << i;
  }
  // The curvature a kilometre away: the ground falls away below the frame.
  const double ref[3] = {0.0, 0.0, 0.0};
  float east[3] = {1000.0f, 0.0f, 0.0f};
  round_world_convert(kEarth, ref, east, 1, sizeof east, false, nullptr);
  EXPECT_NEAR(east[1], -0.078, 0.002);
}

TEST(RoundWorld, ConversionHonoursStrideYieldsAndCancellation) {
  struct Vertex {
    float xyz[3];
    std::uint32_t tag;
  };
  struct Case {
    bool yieldFlag;
    int (*yield)(int);
    std::int32_t result;
    std::uint32_t converted;
    int yields;
  };
  const Case cases[] = {
      {false, &yield_cancelled, 0, 200, 0},
      {true, &yield_going_on, 0, 200, 3},  // after vertices 63, 127 and 191
      {true, &yield_cancelled, ROUNDWORLD_CANCELLED, 64, 1},
  };
  const double ref[3] = {45.0, 7.0, 300.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yieldFlag << " " << c.result);
    std::vector<Vertex> vertices(200);
    for (std::uint32_t i = 0; i < vertices.size(); ++i) vertices[i] = {{500.0f, 0.0f, 0.0f}, 0xABCD0000u + i};
    g_yields = 0;
    EXPECT_EQ(round_world_convert(kEarth, ref, vertices.data(), 200, sizeof(Vertex), c.yieldFlag, c.yield), c.result);
    EXPECT_EQ(g_yields, c.yields);
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
      EXPECT_EQ(vertices[i].tag, 0xABCD0000u + i);
      EXPECT_EQ(vertices[i].xyz[0] != 500.0f, i < c.converted) << i;
    }
  }
}

TEST(RoundWorld, NothingToConvertOrAPoleReferenceLeavesTheVerticesFlat) {
  const double equator[3] = {0.0, 0.0, 0.0};
  EXPECT_EQ(round_world_convert(kEarth, equator, nullptr, 0, 12, true, &yield_cancelled), 0);
  struct Case {
    double ref[3];
  };
  const Case cases[] = {{{90.0, 0.0, 0.0}}, {{-90.0, 30.0, 10.0}}, {{NAN, 0.0, 0.0}}, {{10.0, INFINITY, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref[0]);
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "ConvertGeodeticPoints: reference at a pole"}};
    float v[3] = {10.0f, 2.0f, 30.0f};
    EXPECT_EQ(round_world_convert(kEarth, c.ref, v, 1, sizeof v, false, nullptr), -1);
    EXPECT_EQ(v[0], 10.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 30.0f);
  }
}

TEST(RoundWorld, MatrixCarriesOneFrameIntoTheOther) {
  struct Case {
    double a[3], b[3];
  };
  const Case cases[] = {
      {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
      {{47.5, -122.3, 100.0}, {47.5, -122.3, 100.0}},
      {{-60.0, 170.0, 0.0}, {-60.0, 170.0, 0.0}},
      {{47.5, -122.3, 100.0}, {47.51, -122.28, 250.0}},
      {{0.0, 0.0, 0.0}, {0.0, 0.008983, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a[0] << ", " << c.a[1] << " -> " << c.b[0] << ", " << c.b[1]);
    MATRIXF32 m;
    round_world_matrix(kEarth, c.a, c.b, &m);
    const float* f = &m._11;
    const bool same = std::memcmp(c.a, c.b, sizeof c.a) == 0;
    for (int r = 0; r < 3; ++r) {
      // Always a rotation: orthonormal rows.
      for (int s = 0; s < 3; ++s) {
        const double dot = f[r * 4] * f[s * 4] + f[r * 4 + 1] * f[s * 4 + 1] + f[r * 4 + 2] * f[s * 4 + 2];
        EXPECT_NEAR(dot, r == s ? 1.0 : 0.0, 1e-6);
        if (same) {
          EXPECT_NEAR(f[r * 4 + s], r == s ? 1.0 : 0.0, 1e-6);
        }
      }
      EXPECT_EQ(f[r * 4 + 3], 0.0f);
    }
    EXPECT_EQ(m._44, 1.0f);
    float rel[3];
    round_world_relative(kEarth, c.a, c.b, rel);
    EXPECT_EQ(m._41, rel[0]);
    EXPECT_EQ(m._42, rel[1]);
    EXPECT_EQ(m._43, rel[2]);
    if (same) {
      EXPECT_EQ(rel[0], 0.0f);
      EXPECT_EQ(rel[1], 0.0f);
      EXPECT_EQ(rel[2], 0.0f);
    }
    // The offset agrees with the test's own east-up-north of the two points.
    double pa[3], pb[3], want[3];
    ecef(c.a[0] * kDeg, c.a[1] * kDeg, c.a[2], pa);
    ecef(c.b[0] * kDeg, c.b[1] * kDeg, c.b[2], pb);
    const double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    enu(c.a[0] * kDeg, c.a[1] * kDeg, d, want);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rel[i], want[i], 0.05) << i;
  }
}

}  // namespace
