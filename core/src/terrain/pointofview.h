// The viewer's position and orientation as a terrain view records it each
// time its point of view is set.
#pragma once

#include "core/src/libraries/math/matrix.h"
#include "core/src/libraries/qmid/qmid.h"

struct PointOfView {
  static constexpr double DEFAULT_RANGE = 200000.0;

  double m_dLat = 0.0;  // degrees, [-90, 90] once normalised
  double m_dLon = 0.0;  // degrees, [-180, 180) once normalised
  double m_dAlt = 0.0;  // metres
  double m_dRange = DEFAULT_RANGE;
  // Rotation only: last column (0, 0, 0, 1).
  MATRIXF32 m_matView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QMC m_qmc;
  QMIC m_qmic;
  // East-west size of a u unit against a v unit at this latitude.
  double m_dUScale = 1.0;

  // Each term that makes the matrix more than a rotation is reported; the
  // last column is stored as (0, 0, 0, 1), the last row as given.
  void SetViewMatrix(const MATRIXF32& MatView);
};
