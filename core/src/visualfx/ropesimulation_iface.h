// The rope effect of the visual effects: a simulated, drawn rope hanging
// from a start position to an end offset. Made through
// g_VisualFxServices.RopeSimulationCreate; until the effect is built there
// is none, and ropes are not drawn.
#pragma once

#include "core/src/api/latlonalt.h"

class RopeSimulation {
 public:
  virtual void Release() = 0;
  // End offset from the start, metres (x east, y up, z north).
  virtual void SetEndOffset(const float* offset) = 0;
  virtual void GetEndOffset(float* offset) = 0;
  // Lets the first (0) or last (1) point go (value 1) or holds it (0).
  virtual void ReleasePoint(int which, int value) = 0;
  // Metres per second, world axes.
  virtual void SetWindVelocity(const float* wind) = 0;
  // Metres.
  virtual float GetLength() = 0;
  virtual void SetStartPosition(const LATLONALTPBH* position) = 0;
  // Ground plane height in metres relative to the start.
  virtual void SetGroundPlane(int enable, float height) = 0;
  virtual void SetAnchoredDrawing(int on) = 0;
  virtual void SetElapsedTimeStepping(int on) = 0;
  virtual void SetDrawn(int on) = 0;

 protected:
  ~RopeSimulation() = default;
};
