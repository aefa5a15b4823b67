#include "core/src/libraries/math/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/src/libraries/math/matrix.h"

namespace {

constexpr double kPi = 3.141592653589793;

RotationMatrixF64 attitude(double p, double b, double h) {
  RotationMatrixF64 m;
  rotation_from_pbh(&m, p, b, h);
  return m;
}

double row_dot(const RotationMatrixF64& m, int i, int j) {
  return m.m[i][0] * m.m[j][0] + m.m[i][1] * m.m[j][1] + m.m[i][2] * m.m[j][2];
}

TEST(RotationMatrix, ElementsAreSinglePrecisionValues) {
  RotationMatrixF64 m = attitude(0.3, -1.1, 2.5);
  for (auto& row : m.m)
    for (double v : row) EXPECT_EQ(static_cast<double>(static_cast<float>(v)), v);
}

TEST(RotationMatrix, MatchesTheRendererMatrix) {
  RotationMatrixF64 m = attitude(0.3, -1.1, 2.5);
  MATRIXF32 f;
  matrix_from_pbh(&f, 0.3, -1.1, 2.5);
  const float* fe = &f._11;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], fe[i * 4 + j], 1e-6);
}

TEST(RotationMatrix, HeadingTurnsNorthToEast) {
  RotationMatrixF64 m = attitude(0, 0, kPi / 2);
  EXPECT_EQ(m.m[2][0], 1.0);  // the longitudinal axis points east
  EXPECT_NEAR(m.m[2][2], 0.0, 1e-7);
}

TEST(RotationMatrix, SmallAngleRotationPremultiplies) {
  RotationMatrixF64 m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  XYZF64 w = {0.01, 0.02, 0.03};
  m.RotateSmallAngle(&w);
  const double want[3][3] = {{1, 0.03, -0.02}, {-0.03, 1, 0.01}, {0.02, -0.01, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[i][j], want[i][j]);
}

TEST(RotationMatrix, OrthonormalizeRepairsDrift) {
  RotationMatrixF64 m = attitude(0.4, 0.2, -1.0);
  XYZF64 w = {0.05, -0.03, 0.02};
  for (int i = 0; i < 20; ++i) m.RotateSmallAngle(&w);  // first-order steps drift
  double zBefore[3] = {m.m[2][0], m.m[2][1], m.m[2][2]};
  m.Orthonormalize();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(row_dot(m, i, j), i == j ? 1.0 : 0.0, 1e-14);
  double len = std::sqrt(zBefore[0] * zBefore[0] + zBefore[1] * zBefore[1] + zBefore[2] * zBefore[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.m[2][k], zBefore[k] / len, 1e-15);
}

TEST(RotationMatrix, OrthonormalizeOfAZeroLongitudinalRowPointsItUp) {
  RotationMatrixF64 m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  m.Orthonormalize();
  EXPECT_EQ(m.m[2][2], 1.0);
  EXPECT_EQ(m.m[0][0], 1.0);
  EXPECT_EQ(m.m[1][1], 1.0);
}

TEST(RotationMatrix, MultiplyOrders) {
  RotationMatrixF64 a = {{{1, 2, 0}, {0, 1, 0}, {0, 0, 1}}};
  RotationMatrixF64 self = {{{1, 0, 0}, {3, 1, 0}, {0, 0, 1}}};
  RotationMatrixF64 r;
  self.Multiply(&a, &r);  // a x self
  EXPECT_EQ(r.m[0][0], 7.0);
  EXPECT_EQ(r.m[0][1], 2.0);
  EXPECT_EQ(r.m[1][0], 3.0);
  self.MultiplyTranspose(&a, &r);  // self x a^T
  EXPECT_EQ(r.m[0][0], 1.0);
  EXPECT_EQ(r.m[1][0], 5.0);
  EXPECT_EQ(r.m[1][1], 1.0);
  // In place.
  self.Multiply(&a, &self);
  EXPECT_EQ(self.m[0][0], 7.0);
}

TEST(RotationMatrix, TimesItsTransposeIsTheIdentity) {
  RotationMatrixF64 m = attitude(0.1, 0.2, 0.3), r;
  m.MultiplyTranspose(&m, &r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.m[i][j], i == j ? 1.0 : 0.0, 1e-7);
}

}  // namespace
