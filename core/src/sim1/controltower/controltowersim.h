// The tower controller's station: a simulated object with radios and
// lights that turns at its first step to face the longest runway of its
// airport, and, released with the parking brake, can be driven about on
// the ground. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/lightsystem.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"

struct SimCategoryRow;

// The station's constants: the common block and its lights (owned).
class ControlTowerFixedData : public CZivAzostants {
 public:
  LIGHT_FIXED_DATA* m_pLights = nullptr;
};

// The key events with these ids are the keyboard's own elevator and aileron
// steps; they act like ELEV_DOWN and the others.
constexpr int KEY_ELEVATOR_DOWN = 0x10093;
constexpr int KEY_ELEVATOR_UP = 0x10094;
constexpr int KEY_AILERON_LEFT = 0x10095;
constexpr int KEY_AILERON_CENTER = 0x10096;
constexpr int KEY_AILERON_RIGHT = 0x10097;

class ControlTowerSim : public ModuleSim {
  OZV_MEMORY_POOL(ControlTowerSim, 64, 21);

 public:
  ControlTowerSim(IZivAzotainer* container, const char* category, int isUser);
  ~ControlTowerSim() override;

  void Simulate(double dt) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  int Init() override;
  int Load(const char* title) override;
  CZivAzostants* LoadConstantsFromDisk(const char* title) override;
  int UnLoadConstantsCached() override;

  void InitializeOrientation();
  // Linear (body, ft/s2) and rotational (rad/s2) accelerations of a step.
  void CalculateAccelerations(double dt, XYZF64* a, XYZF64* alpha);

  ControlTowerFixedData* m_pFixedData = nullptr;
  CLightSystem* m_pLightSystem = nullptr;
  float m_fTurnCommand = 0.0f;   // rad/s
  float m_fSpeedCommand = 0.0f;  // -1 .. 1 of 20 ft/s
  float m_fBumpDistance = 0.0f;  // feet
  float m_fGroundStiffness = 0.0f;
  int m_bFrozen = 1;
  int m_bOriented = 0;
};

// The category table's creator of "ControlTower" objects.
ModuleSim* ControlTowerSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
// Registers the creator with the category table (the program's start).
void controltower_install();
