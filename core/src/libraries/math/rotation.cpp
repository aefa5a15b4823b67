// Double-precision attitude matrices of the flight model.
#include "core/src/libraries/math/rotation.h"

#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/vec3.h"

namespace {

// The matrix is built from single-precision values, like its float
// counterpart of the renderer.
double f32(double x) { return static_cast<double>(static_cast<float>(x)); }

XYZF64 row(const RotationMatrixF64& r, int i) { return {r.m[i][0], r.m[i][1], r.m[i][2]}; }
void set_row(RotationMatrixF64& r, int i, const XYZF64& v) {
  r.m[i][0] = v.x;
  r.m[i][1] = v.y;
  r.m[i][2] = v.z;
}

// r = a x b, safe when r is a or b.
void product(const RotationMatrixF64& a, const RotationMatrixF64& b, RotationMatrixF64* r) {
  RotationMatrixF64 t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  *r = t;
}

}  // namespace

void rotation_from_pbh(RotationMatrixF64* m, double pitch, double bank, double heading) {
  OZV_ASSERT(m);
  if (!m) return;
  double sP = std::sin(pitch), cP = std::cos(pitch);
  double sB = std::sin(bank), cB = std::cos(bank);
  double sH = std::sin(heading), cH = std::cos(heading);
  m->m[0][0] = f32(sH * sP * sB + cH * cB);
  m->m[0][1] = f32(sB * cP);
  m->m[0][2] = f32(cH * sP * sB - sH * cB);
  m->m[1][0] = f32(sH * sP * cB - cH * sB);
  m->m[1][1] = f32(cB * cP);
  m->m[1][2] = f32(cH * sP * cB + sH * sB);
  m->m[2][0] = f32(sH * cP);
  m->m[2][1] = f32(-sP);
  m->m[2][2] = f32(cH * cP);
}

void RotationMatrixF64::RotateSmallAngle(const XYZF64* w) {
  OZV_ASSERT(w);
  if (!w) return;
  RotationMatrixF64 l = {{{1.0, w->z, -w->y}, {-w->z, 1.0, w->x}, {w->y, -w->x, 1.0}}};
  product(l, *this, this);
}

void RotationMatrixF64::Orthonormalize() {
  XYZF64 r2 = row(*this, 2);
  dnmath::normalize_or_up(&r2);
  XYZF64 r1 = row(*this, 1);
  double k = dnmath::dot(r1, r2);
  r1 = {r1.x - k * r2.x, r1.y - k * r2.y, r1.z - k * r2.z};
  dnmath::normalize_or_up(&r1);
  set_row(*this, 0, dnmath::cross(r1, r2));
  set_row(*this, 1, r1);
  set_row(*this, 2, r2);
}

void RotationMatrixF64::Multiply(const RotationMatrixF64* a, RotationMatrixF64* result) const {
  OZV_ASSERT(a && result);
  if (!a || !result) return;
  product(*a, *this, result);
}

void RotationMatrixF64::MultiplyTranspose(const RotationMatrixF64* a,
                                          RotationMatrixF64* result) const {
  OZV_ASSERT(a && result);
  if (!a || !result) return;
  RotationMatrixF64 t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t.m[i][j] = m[i][0] * a->m[j][0] + m[i][1] * a->m[j][1] + m[i][2] * a->m[j][2];
  *result = t;
}
