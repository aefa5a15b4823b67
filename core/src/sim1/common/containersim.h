// The simulation of a container object: no drive and no controls. It falls,
// rests on the ground on a spring at its static CG height, slides sideways
// to a stop and lets its pitch and bank settle; on water it stops
// accelerating. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/modulesim.h"

struct SimCategoryRow;

class ContainerSim final : public ModuleSim {
  OZV_MEMORY_POOL(ContainerSim, 64, 21);

 public:
  ContainerSim(IZivAzotainer* container, const char* category, int isUser);
  ~ContainerSim() override;

  // The category's creator: null when no block could be had.
  static ModuleSim* Create(IZivAzotainer* container, const SimCategoryRow* row, int isUser);

  void Simulate(double dDeltaSeconds) override;
  // Body linear (feet/s^2) and angular (radians/s^2) accelerations of this
  // step; also sets or clears the on-ground flag.
  void CalculateAccelerations(XYZF64* linear, XYZF64* angular);
};
