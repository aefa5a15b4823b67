#include "core/src/libraries/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

constexpr double kPi = 3.141592653589793;

const MATRIXF32 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const float* at(const MATRIXF32& m) { return &m._11; }

void expect_matrix_near(const MATRIXF32& a, const MATRIXF32& b, float tol) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(at(a)[i], at(b)[i], tol) << "element " << i;
}

void expect_matrix_eq(const MATRIXF32& a, const MATRIXF32& b) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(at(a)[i], at(b)[i]) << "element " << i;
}

MATRIXF32 translation(float x, float y, float z) {
  MATRIXF32 m = kIdentity;
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

MATRIXF32 attitude(double p, double b, double h) {
  MATRIXF32 m;
  matrix_from_pbh(&m, p, b, h);
  return m;
}

TEST(Matrix, LevelAttitudeIsTheIdentity) {
  expect_matrix_eq(attitude(0.0, 0.0, 0.0), kIdentity);
  // -0.0 is not level: it takes the general path and still gives the
  // identity within rounding.
  expect_matrix_near(attitude(-0.0, 0.0, 0.0), kIdentity, 1e-7f);
  // A -0.0 heading takes the heading-only path: its sine keeps the sign.
  EXPECT_TRUE(std::signbit(attitude(0.0, 0.0, -0.0)._31));
  EXPECT_FALSE(std::signbit(attitude(0.0, 0.0, 0.0)._31));
}

TEST(Matrix, HeadingTurnsClockwiseSeenFromAbove) {
  MATRIXF32 m = attitude(0.0, 0.0, kPi / 2);
  XYZWF32 north = {0, 0, 1, 0}, out;
  vector_transform(&out, &north, &m);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_NEAR(out.y, 0.0f, 1e-7f);
  EXPECT_NEAR(out.z, 0.0f, 1e-7f);
  // The heading-only path and the general path agree.
  expect_matrix_near(m, attitude(1e-300, 0.0, kPi / 2), 1e-7f);
}

TEST(Matrix, AttitudeRowsAreOrthonormal) {
  MATRIXF32 m = attitude(0.3, -1.1, 2.5);
  float r[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float d = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
      EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-6f);
    }
  EXPECT_EQ(m._32, -static_cast<float>(std::sin(0.3)));  // pitch tips the nose
  EXPECT_EQ(m._44, 1.0f);
  EXPECT_EQ(m._41, 0.0f);
}

TEST(Matrix, BinaryAngleAttitudes) {
  const double unit = 1.4629180792671596e-9;
  struct Case {
    PBH32 pbh;
    double p, b, h;
  } cases[] = {
      {{0, 0, 0}, 0, 0, 0},
      {{0, 0, 0x40000000u}, 0, 0, 0x40000000u * unit},
      {{0x10000000u, 0xF0000000u, 0x30000000u}, 0x10000000u * unit, 0xF0000000u * unit,
       0x30000000u * unit},
  };
  for (const Case& c : cases) {
    MATRIXF32 m;
    matrix_from_pbh32(&m, &c.pbh);
    expect_matrix_eq(m, attitude(c.p, c.b, c.h));
  }
}

TEST(Matrix, AffineProductEqualsTheFullProduct) {
  MATRIXF32 a = attitude(0.2, 0.4, 1.0);
  a._41 = 10;
  a._42 = -20;
  a._43 = 30;
  MATRIXF32 b = attitude(-0.5, 0.1, -2.0);
  b._41 = 1;
  b._42 = 2;
  b._43 = 3;
  MATRIXF32 full, affine;
  ReportCapture capture;
  matrix_product_4x4(&full, &a, &b);
  matrix_product_4x3(&affine, &a, &b);
  expect_matrix_eq(affine, full);
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(Matrix, RotationProductDropsTranslation) {
  MATRIXF32 a = attitude(0.2, 0.4, 1.0), b = attitude(-0.5, 0.1, -2.0), r, full;
  matrix_product_3x3(&r, &a, &b);
  matrix_product_4x4(&full, &a, &b);
  expect_matrix_eq(r, full);
  ReportCapture capture;
  MATRIXF32 moved = translation(5, 0, 0);
  matrix_product_3x3(&r, &a, &moved);
  EXPECT_EQ(capture.assertions(), 1);  // the translation of b
  EXPECT_EQ(r._41, 0.0f);
  EXPECT_EQ(r._44, 1.0f);
}

TEST(Matrix, AffineProductReportsAProjectiveColumn) {
  MATRIXF32 a = kIdentity, b = kIdentity, r;
  a._14 = 0.5f;
  ReportCapture capture;
  matrix_product_4x3(&r, &a, &b);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(r._14, 0.0f);
}

TEST(Matrix, AliasedResultIsReportedAndStillRight) {
  MATRIXF32 a = attitude(0.2, 0.4, 1.0), b = attitude(-0.5, 0.1, -2.0), want;
  matrix_product_4x4(&want, &a, &b);
  ReportCapture capture;
  matrix_product_4x4(&a, &a, &b);
  EXPECT_TRUE(capture.contains("cond:\tr != a"));
  expect_matrix_eq(a, want);
}

TEST(Matrix, InverseOfATranslationNegatesIt) {
  MATRIXF32 t = translation(3, -4, 5), inv;
  matrix_inverse(&inv, &t);
  expect_matrix_eq(inv, translation(-3, 4, -5));
}

TEST(Matrix, InverseUndoesAnAffineMatrix) {
  MATRIXF32 m = attitude(0.7, -0.2, 1.9);
  m._11 *= 2;
  m._12 *= 2;
  m._13 *= 2;  // a scale too
  m._41 = 100;
  m._42 = -50;
  m._43 = 7;
  MATRIXF32 inv, product;
  matrix_inverse(&inv, &m);
  matrix_product_4x3(&product, &m, &inv);
  expect_matrix_near(product, kIdentity, 2e-5f);
}

TEST(Matrix, InverseOfASingularMatrixGivesNonFiniteValuesWithoutTrapping) {
  MATRIXF32 m = kIdentity, inv;
  m._11 = 0;
  matrix_inverse(&inv, &m);
  EXPECT_FALSE(std::isfinite(inv._22));
  EXPECT_EQ(inv._44, 1.0f);
}

TEST(Matrix, Transpose) {
  MATRIXF32 m, t;
  for (int i = 0; i < 16; ++i) (&m._11)[i] = static_cast<float>(i);
  matrix_transpose(&t, &m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ((&t._11)[i * 4 + j], (&m._11)[j * 4 + i]);
}

TEST(Matrix, TransformTranslatesPointsAndSetsW) {
  MATRIXF32 m = attitude(0.0, 0.0, kPi / 2);
  m._41 = 10;
  m._42 = 20;
  m._43 = 30;
  XYZWF32 in = {0, 0, 2, 99}, out;
  vector_transform(&out, &in, &m);
  EXPECT_EQ(out.x, 12.0f);
  EXPECT_EQ(out.y, 20.0f);
  EXPECT_NEAR(out.z, 30.0f, 1e-6f);
  EXPECT_EQ(out.w, 1.0f);
}

TEST(Matrix, DoubleTransformKeepsPrecision) {
  MATRIXF32 m = translation(0.5f, 0, 0);
  XYZF64 in = {10000000.25, 1.0, -3.0}, out;
  vector_transform_xyz64(&out, &in, &m);
  EXPECT_EQ(out.x, 10000000.75);
  EXPECT_EQ(out.y, 1.0);
  EXPECT_EQ(out.z, -3.0);
  vector_rotate_xyz64(&in, &m, &out);
  EXPECT_EQ(out.x, 10000000.25);
}

TEST(Matrix, RotateHandlesEachVectorAndLeavesW) {
  MATRIXF32 m = attitude(0.0, 0.0, kPi / 2);
  m._41 = 1000;  // no translation for directions
  XYZWF32 in[5], out[6];
  for (int i = 0; i < 5; ++i) in[i] = {0, static_cast<float>(i), 1, 7};
  for (XYZWF32& o : out) o = {-1, -1, -1, -1};
  vector_rotate(out, in, &m, 0);
  EXPECT_EQ(out[0].x, -1.0f);
  vector_rotate(out, in, &m, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].x, 1.0f) << i;
    EXPECT_EQ(out[i].y, static_cast<float>(i));
    EXPECT_EQ(out[i].w, -1.0f);
  }
  EXPECT_EQ(out[5].x, -1.0f);
}

}  // namespace
