#include "core/src/libraries/math/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

constexpr double kPi = 3.141592653589793;

int64_t meters(double m) { return static_cast<int64_t>(m * 4294967296.0); }

TEST(Geodesy, DistanceIsTheLengthOfTheLocalOffset) {
  LATLONALT a = {meters(1000), 0, meters(50)};
  LATLONALT b = {meters(1300), 0, meters(450)};  // 300 m north, 400 m up
  EXPECT_EQ(lla_distance_get(&b, &a), 500.0);
  EXPECT_EQ(GetDistanceSquared(&b, &a), 250000.0);
}

TEST(Geodesy, DistanceOfNullPositionsIsReportedAndZero) {
  LATLONALT a = {};
  ReportCapture capture;
  EXPECT_EQ(GetDistanceSquared(&a, nullptr), 0.0);
  EXPECT_EQ(lla_distance_get(nullptr, &a), 0.0);
  EXPECT_EQ(capture.assertions(), 2);
}

TEST(Geodesy, VectorPointsFromTheSecondPositionTowardsTheFirst) {
  LATLONALT a = {meters(1000), 0, meters(50)};
  LATLONALT b = {meters(1300), 0, meters(450)};
  XYZF64 v;
  double d = 0;
  lla_vector_get(&v, &d, &b, &a);
  EXPECT_EQ(d, 500.0);
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.8);
  EXPECT_EQ(v.z, 0.6);
}

TEST(Geodesy, VectorBetweenCoincidentPositionsIsVertical) {
  struct Case {
    int64_t altDelta;
    double wantY;
  } cases[] = {{0, 1.0}, {1 << 16, 1.0}, {-(1 << 16), -1.0}};
  for (const Case& c : cases) {
    LATLONALT a = {meters(10), 1 << 20, meters(10)};
    LATLONALT b = a;
    b.alt += c.altDelta;
    XYZF64 v;
    double d = -1;
    lla_vector_get(&v, &d, &b, &a);
    EXPECT_LT(d, 1e-4);
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, c.wantY) << c.altDelta;
    EXPECT_EQ(v.z, 0.0);
  }
}

TEST(Geodesy, FloatVectorWorksInFeetAndPointsFromFirstToSecond) {
  const double a[3] = {0.1, 0.2, 1000.0};
  const double b[3] = {0.1, 0.2, 1100.0};
  XYZF64 v;
  double d;
  float_lla_vector_get(&v, &d, a, b);
  EXPECT_EQ(d, 100.0);
  EXPECT_EQ(v.y, 1.0);

  // 0.001 rad of latitude north, in feet.
  const double c[3] = {0.101, 0.2, 1000.0};
  float_lla_vector_get(&v, &d, a, c);
  EXPECT_DOUBLE_EQ(d, (0.101 - 0.1) * 6367311.808277457 * 3.280839895013123);
  EXPECT_EQ(v.z, 1.0);
}

TEST(Geodesy, FloatVectorTakesTheShortWayAcrossTheDateLine) {
  const double a[3] = {0.0, 3.1, 0.0};
  const double b[3] = {0.0, -3.1, 0.0};
  XYZF64 v;
  double d;
  float_lla_vector_get(&v, &d, a, b);
  EXPECT_EQ(v.x, 1.0);  // east, not 6.2 rad west
  EXPECT_DOUBLE_EQ(d, (-6.2 + 2 * kPi) * 6378134.344407706 * 3.280839895013123);
}

TEST(Geodesy, BodyRatesBecomeWorldRatesAndBack) {
  struct Case {
    XYZF64 body;
    double pitch, bank;
    XYZF64 wantWorld;
  } cases[] = {
      // Pitching in a 90 degree bank turns the heading.
      {{1.0, 0.0, 0.0}, 0.0, kPi / 2, {0.0, 1.0, 0.0}},
      // Level: the rates are the same.
      {{0.1, 0.2, 0.3}, 0.0, 0.0, {0.1, 0.2, 0.3}},
      {{0.0, 0.0, 0.0}, 0.5, 0.5, {0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    double cp = std::cos(c.pitch), sp = std::sin(c.pitch);
    double cb = std::cos(c.bank), sb = std::sin(c.bank);
    XYZF64 world;
    BodyToWorldRotationalVelocity(&world, &c.body, cp, sp, cb, sb);
    EXPECT_NEAR(world.x, c.wantWorld.x, 1e-15);
    EXPECT_NEAR(world.y, c.wantWorld.y, 1e-15);
    EXPECT_NEAR(world.z, c.wantWorld.z, 1e-15);
  }
  // General attitude: world -> body -> world returns the rates.
  double cp = std::cos(0.3), sp = std::sin(0.3), cb = std::cos(-0.7), sb = std::sin(-0.7);
  XYZF64 world = {0.05, -0.02, 0.4}, body, back;
  WorldToBodyRotationalVelocity(&body, &world, cp, sp, cb, sb);
  BodyToWorldRotationalVelocity(&back, &body, cp, sp, cb, sb);
  EXPECT_NEAR(back.x, world.x, 1e-15);
  EXPECT_NEAR(back.y, world.y, 1e-15);
  EXPECT_NEAR(back.z, world.z, 1e-15);
}

TEST(Geodesy, HeadingRateNearTheVerticalStaysFinite) {
  struct Case {
    double cosPitch, want;
  } cases[] = {{0.0, 10000.0}, {1e-6, 10000.0}, {-1e-6, -10000.0}};
  for (const Case& c : cases) {
    XYZF64 body = {0.0, 1.0, 0.0}, world;
    BodyToWorldRotationalVelocity(&world, &body, c.cosPitch, 1.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(world.y, c.want) << c.cosPitch;
    EXPECT_DOUBLE_EQ(world.z, c.want);  // sin(pitch) x heading rate
  }
}

TEST(Geodesy, NullRateVectorsAreReported) {
  ReportCapture capture;
  XYZF64 in = {1, 2, 3}, out = {7, 7, 7};
  BodyToWorldRotationalVelocity(nullptr, &in, 1, 0, 1, 0);
  EXPECT_TRUE(capture.contains("null pWorldPBHVel"));
  BodyToWorldRotationalVelocity(&out, nullptr, 1, 0, 1, 0);
  EXPECT_TRUE(capture.contains("null pBodyPBHVel"));
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, 0.0);
  EXPECT_EQ(out.z, 0.0);
  out = {7, 7, 7};
  WorldToBodyRotationalVelocity(&out, nullptr, 1, 0, 1, 0);
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(capture.assertions(), 3);
}

// A raster as the terrain's cells present themselves.
struct FakeRaster {
  QMC_RASTER_CELL cell;
  QMC_RASTER_SIZE size;
  QMC_RASTER_CELL GetCell() const { return cell; }
  QMC_RASTER_SIZE GetGridSize() const { return size; }
};

uint64_t pack(int32_t row, int32_t column) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(column);
}

TEST(Geodesy, RasterIndexOfAQuadMeshPosition) {
  FakeRaster r = {{1, 2, 2}, {5, 3}};  // cell spans u 0.25..0.5, v 0.5..0.75
  struct Case {
    double u, v;
    uint64_t want;
  } cases[] = {
      {0.25, 0.5, pack(0, 0)},            // the cell's own corner
      {0.375, 0.75, pack(2, 2)},          // halfway across, bottom edge
      {0.5, 0.625, pack(1, 4)},           // right edge, middle row
      {0.25 - 0.0625, 0.5, pack(0, -1)},  // not clamped
      {0.25 + 0.25 * 0.375, 0.5, pack(0, 2)},  // 1.5 columns: ties to even
      {0.25 + 0.25 * 0.625, 0.5, pack(0, 2)},  // 2.5 columns: ties to even
  };
  for (const Case& c : cases) {
    const double uv[2] = {c.u, c.v};
    EXPECT_EQ(qmc_raster_index_from_position(uv, r), c.want) << c.u << " " << c.v;
  }
}

TEST(Geodesy, RasterPositionIsTheInverseOfTheIndex) {
  FakeRaster r = {{1000, 700, 11}, {257, 129}};
  const int index[2] = {100, 37};
  double uv[2];
  qmc_raster_position_from_index(uv, index, r);
  EXPECT_EQ(qmc_raster_index_from_position(uv, r), pack(37, 100));
  double s = 1.0 / 2048;
  EXPECT_DOUBLE_EQ(uv[0], 1000 * s + 100.0 / 256 * s);
  EXPECT_DOUBLE_EQ(uv[1], 700 * s + 37.0 / 128 * s);
}

TEST(Geodesy, RasterOfOneSampleSitsOnTheCorner) {
  FakeRaster r = {{3, 1, 2}, {1, 1}};
  const int index[2] = {0, 0};
  double uv[2];
  qmc_raster_position_from_index(uv, index, r);
  EXPECT_EQ(uv[0], 0.75);
  EXPECT_EQ(uv[1], 0.25);
}

}  // namespace
