// Ground vehicles: cars, trucks and tugs that drive along their forward
// axis under a speed controller, steer at a rate that falls off with speed,
// brake (with brake lights), run or stop their engine and rest on the
// ground on a spring. Driven by the user or by the AI behaviour that set
// its pilot callback. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/lightsystem.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simhelpers.h"

class ISimulateCallback;
class GroundVehicleSim;
struct SimCategoryRow;

// The constants of one title, shared through the fixed-data cache.
class GroundVehicleFixedData : public CZivAzostants {
 public:
  float m_fMaxSpeed = 0.0f;  // feet per second
  CSimpleSpeedControl m_SpeedControl;
  float m_fWheelRadius = 0.0f;  // feet
  LIGHT_FIXED_DATA* m_pLights = nullptr;  // owned
};

// The vehicle's brake input: clamps it and switches the brake lights as it
// crosses 0.1.
class CBrakes {
 public:
  static void SetBrakePct(float* brake, GroundVehicleSim* vehicle, float value);
};

class GroundVehicleSim final : public ModuleSim {
 public:
  GroundVehicleSim(IZivAzotainer* container, const char* category, int isUser);
  ~GroundVehicleSim() override;

  void Simulate(double dDeltaSeconds) override;
  using ModuleSim::VarGet;
  int VarGet(int id, void* record, int index) override;
  int VarGet(int id, int units, double* value, int index) override;
  using ModuleSim::VarSet;
  int VarSet(int id, int units, double value, int index) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  // The AI behaviour's per-step callback (an ISimulateCallback), or null.
  void SetAICallback(void* callback) override;
  int Init() override;
  int Load(const char* title) override;
  CZivAzostants* LoadConstantsFromDisk(const char* title) override;
  int UnLoadConstantsCached() override;

  // The body accelerations (ft/s2) and rotation accelerations (rad/s2) of
  // this step.
  void CalculateAccelerations(XYZF64* linear, XYZF64* angular);
  void SetBrakePct(float value) { CBrakes::SetBrakePct(&m_fBrake, this, value); }
  CLightSystem* GetLightSystem() { return m_pLightSystem; }

  GroundVehicleFixedData* m_pFixedData = nullptr;
  XYZF64 m_vOwnRates{};  // pitch, yaw, roll rates, rad/s
  XYZF64 m_vLinearAcceleration{};
  std::int32_t m_nEngineRunning = 1;
  float m_fThrottle = 0.0f;  // -0.25 .. 1
  float m_fAileron = 0.0f;
  float m_fElevator = 0.0f;
  float m_fSteering = 0.0f;  // -1 .. 1
  float m_fBrake = 0.0f;     // 0 .. 1
  std::int32_t m_nParkingBrake = 0;
  float m_fWheelAngle = 0.0f;  // radians, 0 .. 2 pi
  float m_fWheelRate = 0.0f;   // rad/s
  CLightSystem* m_pLightSystem = nullptr;
  ISimulateCallback* m_pPilotCallback = nullptr;
  // The scheduler's time at the last simulated step.
  double m_dLastSimulatedTime = 0.0;

  OZV_MEMORY_POOL(GroundVehicleSim, 64, 21);
};

// The creator of the "GroundVehicle" category row.
ModuleSim* GroundVehicleSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
// Registers (and takes back) the creator in the category table.
void groundvehicle_install();
void groundvehicle_remove();
