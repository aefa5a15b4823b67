// Single-precision 4 x 4 matrices.
#include "core/src/libraries/math/matrix.h"

#include <bit>
#include <cmath>

#include "core/src/api/debugr.h"

// The affine-shape checks allow for float noise.
#define FUZZY_EQ(a, b) (std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 1e-4)

namespace {

constexpr double kPbh32ToRadians = 1.4629180792671596e-9;

void check_affine(const MATRIXF32* x) {
  OZV_ASSERT(FUZZY_EQ(x->_14, 0.0));
  OZV_ASSERT(FUZZY_EQ(x->_24, 0.0));
  OZV_ASSERT(FUZZY_EQ(x->_34, 0.0));
  OZV_ASSERT(FUZZY_EQ(x->_44, 1.0));
}

void check_rotation_only(const MATRIXF32* x) {
  check_affine(x);
  OZV_ASSERT(FUZZY_EQ(x->_41, 0.0));
  OZV_ASSERT(FUZZY_EQ(x->_42, 0.0));
  OZV_ASSERT(FUZZY_EQ(x->_43, 0.0));
}

MATRIXF32 identity() {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

}  // namespace

// Every result is built in a local and copied out at the end, so a caller
// that passes the same matrix as result and operand (which the assertions
// report) still gets the right answer rather than one read from half-written
// values.

void matrix_product_4x4(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b) {
  OZV_ASSERT(r != a);
  OZV_ASSERT(r != b);
  MATRIXF32 t;
  t._11 = a->_11 * b->_11 + a->_12 * b->_21 + a->_13 * b->_31 + a->_14 * b->_41;
  t._12 = a->_11 * b->_12 + a->_12 * b->_22 + a->_13 * b->_32 + a->_14 * b->_42;
  t._13 = a->_11 * b->_13 + a->_12 * b->_23 + a->_13 * b->_33 + a->_14 * b->_43;
  t._14 = a->_11 * b->_14 + a->_12 * b->_24 + a->_13 * b->_34 + a->_14 * b->_44;
  t._21 = a->_21 * b->_11 + a->_22 * b->_21 + a->_23 * b->_31 + a->_24 * b->_41;
  t._22 = a->_21 * b->_12 + a->_22 * b->_22 + a->_23 * b->_32 + a->_24 * b->_42;
  t._23 = a->_21 * b->_13 + a->_22 * b->_23 + a->_23 * b->_33 + a->_24 * b->_43;
  t._24 = a->_21 * b->_14 + a->_22 * b->_24 + a->_23 * b->_34 + a->_24 * b->_44;
  t._31 = a->_31 * b->_11 + a->_32 * b->_21 + a->_33 * b->_31 + a->_34 * b->_41;
  t._32 = a->_31 * b->_12 + a->_32 * b->_22 + a->_33 * b->_32 + a->_34 * b->_42;
  t._33 = a->_31 * b->_13 + a->_32 * b->_23 + a->_33 * b->_33 + a->_34 * b->_43;
  t._34 = a->_31 * b->_14 + a->_32 * b->_24 + a->_33 * b->_34 + a->_34 * b->_44;
  t._41 = a->_41 * b->_11 + a->_42 * b->_21 + a->_43 * b->_31 + a->_44 * b->_41;
  t._42 = a->_41 * b->_12 + a->_42 * b->_22 + a->_43 * b->_32 + a->_44 * b->_42;
  t._43 = a->_41 * b->_13 + a->_42 * b->_23 + a->_43 * b->_33 + a->_44 * b->_43;
  t._44 = a->_41 * b->_14 + a->_42 * b->_24 + a->_43 * b->_34 + a->_44 * b->_44;
  *r = t;
}

namespace {

// The upper 3 x 3 of a x b into t.
void product_3x3(MATRIXF32& t, const MATRIXF32* a, const MATRIXF32* b) {
  t._11 = a->_11 * b->_11 + a->_12 * b->_21 + a->_13 * b->_31;
  t._12 = a->_11 * b->_12 + a->_12 * b->_22 + a->_13 * b->_32;
  t._13 = a->_11 * b->_13 + a->_12 * b->_23 + a->_13 * b->_33;
  t._21 = a->_21 * b->_11 + a->_22 * b->_21 + a->_23 * b->_31;
  t._22 = a->_21 * b->_12 + a->_22 * b->_22 + a->_23 * b->_32;
  t._23 = a->_21 * b->_13 + a->_22 * b->_23 + a->_23 * b->_33;
  t._31 = a->_31 * b->_11 + a->_32 * b->_21 + a->_33 * b->_31;
  t._32 = a->_31 * b->_12 + a->_32 * b->_22 + a->_33 * b->_32;
  t._33 = a->_31 * b->_13 + a->_32 * b->_23 + a->_33 * b->_33;
}

}  // namespace

void matrix_product_4x3(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b) {
  OZV_ASSERT(r != a);
  OZV_ASSERT(r != b);
  check_affine(a);
  check_affine(b);
  MATRIXF32 t;
  product_3x3(t, a, b);
  t._41 = a->_41 * b->_11 + a->_42 * b->_21 + a->_43 * b->_31 + b->_41;
  t._42 = a->_41 * b->_12 + a->_42 * b->_22 + a->_43 * b->_32 + b->_42;
  t._43 = a->_41 * b->_13 + a->_42 * b->_23 + a->_43 * b->_33 + b->_43;
  t._14 = t._24 = t._34 = 0.0f;
  t._44 = 1.0f;
  *r = t;
}

void matrix_product_3x3(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b) {
  OZV_ASSERT(r != a);
  OZV_ASSERT(r != b);
  check_rotation_only(a);
  check_rotation_only(b);
  MATRIXF32 t;
  product_3x3(t, a, b);
  t._14 = t._24 = t._34 = 0.0f;
  t._41 = t._42 = t._43 = 0.0f;
  t._44 = 1.0f;
  *r = t;
}

void matrix_inverse(MATRIXF32* m, const MATRIXF32* m1) {
  OZV_ASSERT(m != m1);
  check_affine(m1);
  float c1 = m1->_22 * m1->_33 - m1->_23 * m1->_32;
  float c2 = m1->_21 * m1->_33 - m1->_31 * m1->_23;
  float c3 = m1->_21 * m1->_32 - m1->_31 * m1->_22;
  float det = c1 * m1->_11 - c2 * m1->_12 + c3 * m1->_13;
  // A singular matrix has no inverse and yields infinities, as it always
  // has; they are made without a division by zero.
  float k = det != 0.0f ? 1.0f / det : std::copysign(INFINITY, det);
  MATRIXF32 t;
  t._11 = c1 * k;
  t._12 = -(m1->_12 * m1->_33 - m1->_13 * m1->_32) * k;
  t._13 = (m1->_12 * m1->_23 - m1->_13 * m1->_22) * k;
  t._21 = -c2 * k;
  t._22 = (m1->_11 * m1->_33 - m1->_13 * m1->_31) * k;
  t._23 = -(m1->_11 * m1->_23 - m1->_13 * m1->_21) * k;
  t._31 = c3 * k;
  t._32 = -(m1->_11 * m1->_32 - m1->_12 * m1->_31) * k;
  t._33 = (m1->_11 * m1->_22 - m1->_12 * m1->_21) * k;
  t._41 = -(m1->_41 * t._11 + m1->_42 * t._21 + m1->_43 * t._31);
  t._42 = -(m1->_41 * t._12 + m1->_42 * t._22 + m1->_43 * t._32);
  t._43 = -(m1->_41 * t._13 + m1->_42 * t._23 + m1->_43 * t._33);
  t._14 = t._24 = t._34 = 0.0f;
  t._44 = 1.0f;
  *m = t;
}

void matrix_transpose(MATRIXF32* out, const MATRIXF32* in) {
  OZV_ASSERT(in != out);
  MATRIXF32 t = {in->_11, in->_21, in->_31, in->_41, in->_12, in->_22, in->_32, in->_42,
                 in->_13, in->_23, in->_33, in->_43, in->_14, in->_24, in->_34, in->_44};
  *out = t;
}

void matrix_from_pbh(MATRIXF32* m, double pitch, double bank, double heading) {
  // Only +0.0 counts as level: the test is on the bit patterns, so -0.0
  // takes the general path.
  if (std::bit_cast<uint64_t>(pitch) == 0 && std::bit_cast<uint64_t>(bank) == 0) {
    *m = identity();
    if (std::bit_cast<uint64_t>(heading) == 0) return;
    float cH = static_cast<float>(std::cos(heading));
    float sH = static_cast<float>(std::sin(heading));
    m->_11 = cH;
    m->_13 = -sH;
    m->_31 = sH;
    m->_33 = cH;
    return;
  }
  float sP = static_cast<float>(std::sin(pitch)), cP = static_cast<float>(std::cos(pitch));
  float sB = static_cast<float>(std::sin(bank)), cB = static_cast<float>(std::cos(bank));
  float sH = static_cast<float>(std::sin(heading)), cH = static_cast<float>(std::cos(heading));
  m->_11 = sH * sP * sB + cH * cB;
  m->_12 = sB * cP;
  m->_13 = cH * sP * sB - sH * cB;
  m->_14 = 0.0f;
  m->_21 = sH * sP * cB - cH * sB;
  m->_22 = cB * cP;
  m->_23 = cH * sP * cB + sH * sB;
  m->_24 = 0.0f;
  m->_31 = sH * cP;
  m->_32 = -sP;
  m->_33 = cH * cP;
  m->_34 = 0.0f;
  m->_41 = 0.0f;
  m->_42 = 0.0f;
  m->_43 = 0.0f;
  m->_44 = 1.0f;
}

void matrix_from_pbh32(MATRIXF32* m, const PBH32* pbh) {
  if (pbh->pitch == 0 && pbh->bank == 0) {
    if (pbh->heading == 0) {
      *m = identity();
      return;
    }
    matrix_from_pbh(m, 0.0, 0.0, static_cast<double>(pbh->heading) * kPbh32ToRadians);
    return;
  }
  matrix_from_pbh(m, static_cast<double>(pbh->pitch) * kPbh32ToRadians,
                  static_cast<double>(pbh->bank) * kPbh32ToRadians,
                  static_cast<double>(pbh->heading) * kPbh32ToRadians);
}

void vector_transform(XYZWF32* vout, const XYZWF32* vin, const MATRIXF32* m) {
  OZV_ASSERT(vout != vin);
  float x = vin->x, y = vin->y, z = vin->z;
  vout->x = x * m->_11 + y * m->_21 + z * m->_31 + m->_41;
  vout->y = x * m->_12 + y * m->_22 + z * m->_32 + m->_42;
  vout->z = x * m->_13 + y * m->_23 + z * m->_33 + m->_43;
  vout->w = 1.0f;
}

void vector_transform_xyz64(XYZF64* vout, const XYZF64* vin, const MATRIXF32* m) {
  OZV_ASSERT(vout != vin);
  double x = vin->x, y = vin->y, z = vin->z;
  vout->x = x * m->_11 + y * m->_21 + z * m->_31 + m->_41;
  vout->y = x * m->_12 + y * m->_22 + z * m->_32 + m->_42;
  vout->z = x * m->_13 + y * m->_23 + z * m->_33 + m->_43;
}

void vector_rotate(XYZWF32* vout, const XYZWF32* vin, const MATRIXF32* m, int count) {
  OZV_ASSERT(vout != vin);
  for (int i = 0; i < count; ++i) {
    float x = vin[i].x, y = vin[i].y, z = vin[i].z;
    vout[i].x = x * m->_11 + y * m->_21 + z * m->_31;
    vout[i].y = x * m->_12 + y * m->_22 + z * m->_32;
    vout[i].z = x * m->_13 + y * m->_23 + z * m->_33;
  }
}

void vector_rotate_xyz64(const XYZF64* vin, const MATRIXF32* m, XYZF64* vout) {
  double x = vin->x, y = vin->y, z = vin->z;
  vout->x = x * m->_11 + y * m->_21 + z * m->_31;
  vout->y = x * m->_12 + y * m->_22 + z * m->_32;
  vout->z = x * m->_13 + y * m->_23 + z * m->_33;
}
