// Animals: creatures that walk or run over the ground. A throttle and a
// steering value (set by an AI behaviour or by key events) drive a speed
// controller and a turn rate; a springy ground contact with a footstep
// rhythm holds the body up, and pitch and bank spring back to level. In
// water the animal stops accelerating. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simhelpers.h"

class ISimulateCallback;
struct SimCategoryRow;

// The constants of one title, shared through the fixed-data cache.
class AnimalFixedData : public CZivAzostants {
 public:
  float m_fMaxSpeed = 0.0f;  // feet per second
  CSimpleSpeedControl m_SpeedControl;
};

class AnimalSim final : public ModuleSim {
 public:
  AnimalSim(IZivAzotainer* container, const char* category, int isUser);
  ~AnimalSim() override;

  void Simulate(double dDeltaSeconds) override;
  using ModuleSim::VarGet;
  int VarGet(int id, void* record, int index) override;
  int VarGet(int id, int units, double* value, int index) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  // The AI behaviour's per-step callback (an ISimulateCallback), or null.
  void SetAICallback(void* callback) override;
  int Load(const char* title) override;
  CZivAzostants* LoadConstantsFromDisk(const char* title) override;
  int UnLoadConstantsCached() override;

  // The body accelerations (ft/s2) and rotation accelerations (rad/s2) of a
  // step of dt seconds (the footsteps advance with it).
  void CalculateAccelerations(double dt, XYZF64* linear, XYZF64* angular);

  float m_fSteering = 0.0f;  // -1 .. 1, left negative
  float m_fThrottle = 0.0f;
  float m_fGaitDistance = 0.0f;    // feet since the last footstep
  float m_fGroundStiffness = 0.0f;  // 1/s2
  XYZF64 m_vAcceleration{};
  AnimalFixedData* m_pAnimalFixedData = nullptr;
  ISimulateCallback* m_pPilotCallback = nullptr;
  // The scheduler's time at the last simulated step.
  double m_dLastSimulatedTime = 0.0;

  OZV_MEMORY_POOL(AnimalSim, 64, 21);
};

// The creator of the "Animal" category row.
ModuleSim* AnimalSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
// Registers (and takes back) the creator in the category table.
void animal_install();
void animal_remove();
