// Double-precision attitude matrices of the flight model.
#pragma once

#include "core/src/api/latlonalt.h"

// Row-major 3 x 3 (m[row][column]); the rows are the object's axes.
struct RotationMatrixF64 {
  double m[3][3];

  // this = L x this, L the first-order rotation by the small angle vector w.
  void RotateSmallAngle(const XYZF64* w);
  // Rebuilds orthonormal rows from row 2 and row 1; row 0 = row 1 x row 2.
  void Orthonormalize();
  // result = a x this.
  void Multiply(const RotationMatrixF64* a, RotationMatrixF64* result) const;
  // result = this x a-transposed.
  void MultiplyTranspose(const RotationMatrixF64* a, RotationMatrixF64* result) const;
};

// The attitude matrix of pitch, bank and heading (radians); each element is
// rounded to single precision.
void rotation_from_pbh(RotationMatrixF64* m, double pitch, double bank, double heading);
