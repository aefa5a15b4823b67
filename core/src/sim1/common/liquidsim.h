// The simulation of a released body of liquid (a load of retardant or
// water): it falls with light drag, shows a library effect while it moves,
// and leaves the world when it reaches the ground or after 7.5 seconds of
// steps. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/modulesim.h"

struct SimCategoryRow;

constexpr int LIQUID_EFFECT_NAME_SIZE = 64;

class LiquidSim final : public ModuleSim {
  OZV_MEMORY_POOL(LiquidSim, 64, 21);

 public:
  LiquidSim(IZivAzotainer* container, const char* category, int isUser);
  ~LiquidSim() override;

  // The category's creator: null when no block could be had.
  static ModuleSim* Create(IZivAzotainer* container, const SimCategoryRow* row, int isUser);

  void Simulate(double dDeltaSeconds) override;
  // Body linear (feet/s^2) and angular (radians/s^2) accelerations of this
  // step; puts a liquid below the ground back on it.
  void CalculateAccelerations(XYZF64* linear, XYZF64* angular);

  // The failed-launch report comes once a run; tests start it afresh.
  static void ResetLoadFailureReport();

  char m_szEffectName[LIQUID_EFFECT_NAME_SIZE] = "";
  // 1 - age / 150, not below 0.
  float m_fRemaining = 1.0f;
  // Twenty a second of steps, slewed, paused or not.
  float m_fAge = 0.0f;

 private:
  void ReadEffectName();
  void UpdateEffect();
};
