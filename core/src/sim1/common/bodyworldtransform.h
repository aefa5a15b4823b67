// Body-to-world transforms: vectors turned between an object's body axes
// (x right, y up, z forward) and world axes (x east, y up, z north), and the
// per-step integration of position and attitude from body velocities on the
// earth model. Matrices are indexed by axis 0 = z, 1 = x, 2 = y; M[i][j]
// maps body axis j into world axis i. Main thread only.
#pragma once

#include "core/src/api/latlonalt.h"

class ModuleSim;

constexpr double DEFAULT_POLAR_RADIUS_FEET = 20890130.6;
constexpr double DEFAULT_EQUATORIAL_RADIUS_FEET = 20925637.61;

// The earth radii the transforms use (the world constants' values).
struct EarthRadii {
  double PolarRadius = DEFAULT_POLAR_RADIUS_FEET;
  double EquatorialRadius = DEFAULT_EQUATORIAL_RADIUS_FEET;
};
extern EarthRadii g_EarthRadii;

class BodyWorldTransform {
 public:
  virtual void UpdatePosition(ModuleSim* sim, double dt) = 0;
  virtual void rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) = 0;
  virtual void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) = 0;
  virtual void Init(ModuleSim* sim) = 0;
  virtual void UpdateTransform() = 0;
  virtual ~BodyWorldTransform() = default;
};

class SmallPitchBankBodyWorldTransform final : public BodyWorldTransform {
 public:
  SmallPitchBankBodyWorldTransform(float sinHeading, float cosHeading)
      : m_fSinHeading(sinHeading), m_fCosHeading(cosHeading) {}
  void UpdatePosition(ModuleSim* sim, double dt) override;
  void rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) override;
  void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) override;
  void Init(ModuleSim* sim) override;
  void UpdateTransform() override;

  float m_fSinHeading;
  float m_fCosHeading;
};

class EulerBodyWorldTransform final : public BodyWorldTransform {
 public:
  void UpdatePosition(ModuleSim* sim, double dt) override;
  void rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) override;
  void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) override;
  void Init(ModuleSim* sim) override;
  void UpdateTransform() override;

  ModuleSim* m_pSim = nullptr;
  float m_matBodyToWorld[3][3] = {};
};

class QuaternionBodyWorldTransform final : public BodyWorldTransform {
 public:
  explicit QuaternionBodyWorldTransform(ModuleSim* sim);
  void UpdatePosition(ModuleSim* sim, double dt) override;
  void rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src) override;
  void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src) override;
  void Init(ModuleSim* sim) override;
  void UpdateTransform() override;

  float m_matBodyToWorld[3][4] = {};
  double m_qAttitude[4] = {};
  double m_qRate[4] = {};
};

// The same rotations on a caller's matrix (rows of four floats).
void local_rotate_vector_body_axis_to_world_axis(XYZF64* dest, const XYZF64* src, const float mat[3][4]);
void rotate_vector_world_axis_to_body_axis(XYZF64* dest, const XYZF64* src, const float mat[3][4]);

// The factor for the attitude step when the simulation runs faster than the
// object's kind allows.
double GetLimitedTimeCompressionFactorOnRotationControl(ModuleSim* sim);
