// Single-precision 4 x 4 matrices of the renderer, cameras and models, in
// the row-vector convention of the graphics device: a point is a row vector
// on the left and the translation sits in the fourth row.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"

// Row-major; _34 is row 3, column 4.
struct MATRIXF32 {
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  float _41, _42, _43, _44;
};

struct XYZWF32 {
  float x, y, z, w;
};

static_assert(sizeof(MATRIXF32) == 64);
static_assert(sizeof(XYZWF32) == 16);

// r = a x b.
void matrix_product_4x4(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b);
// r = a x b for affine a and b (fourth column 0, 0, 0, 1).
void matrix_product_4x3(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b);
// r = a x b for rotation-only a and b (affine without translation).
void matrix_product_3x3(MATRIXF32* r, const MATRIXF32* a, const MATRIXF32* b);
// m = the inverse of the affine matrix m1.
void matrix_inverse(MATRIXF32* m, const MATRIXF32* m1);
void matrix_transpose(MATRIXF32* out, const MATRIXF32* in);
// The rotation of an attitude (radians).
void matrix_from_pbh(MATRIXF32* m, double pitch, double bank, double heading);
void matrix_from_pbh32(MATRIXF32* m, const PBH32* pbh);

// vin.xyz as a point (translated); vout.w = 1.
void vector_transform(XYZWF32* vout, const XYZWF32* vin, const MATRIXF32* m);
void vector_transform_xyz64(XYZF64* vout, const XYZF64* vin, const MATRIXF32* m);
// count directions rotated by the upper 3 x 3 (no translation; w untouched).
void vector_rotate(XYZWF32* vout, const XYZWF32* vin, const MATRIXF32* m, int count);
void vector_rotate_xyz64(const XYZF64* vin, const MATRIXF32* m, XYZF64* vout);
