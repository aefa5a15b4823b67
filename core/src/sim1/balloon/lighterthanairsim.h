// Hot-air balloons and blimps. A balloon's burner heats the air in its
// envelope; the envelope's density against the air around gives the lift.
// The balloon drifts with the wind, rights itself like a pendulum and rests
// on the ground on a spring. Blimps fly a reduced placeholder model.
// Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/modulesim.h"

struct SimCategoryRow;

constexpr int LTA_TYPE_HOT_AIR_BALLOON = 0;
constexpr int LTA_TYPE_BLIMP = 1;
constexpr double LTA_HOT_AIR_DENSITY = 0.001756;

class LighterThanAirSim final : public ModuleSim {
  OZV_MEMORY_POOL(LighterThanAirSim, 64, 21);

 public:
  // The type comes from the sim type name ("HotAirBalloon", "Blimp").
  LighterThanAirSim(IZivAzotainer* container, const char* typeName, int isUser);
  ~LighterThanAirSim() override;

  void Simulate(double dt) override;
  int VarGet(int id, void* record, int index) override;
  int VarGet(int id, int units, XYZF64* value) override { return ModuleSim::VarGet(id, units, value); }
  int VarGet(int id, char* text, int size, int index) override { return ModuleSim::VarGet(id, text, size, index); }
  int VarGet(int id, int units, double* value, int index) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  void SetAICallback(void* callback) override { m_pAICallback = callback; }
  int Load(const char* title) override;

  void CalculateAccelerations(XYZF64* linear, XYZF64* angular);

  int m_nType = -1;
  XYZF64 m_vRotationVelocity{};
  XYZF64 m_vLinearAcceleration{};
  float m_fAileron = 0.0f;
  float m_fElevator = 0.0f;
  float m_fRudder = 0.0f;
  float m_fBurner = 0.0f;
  double m_dEnvelopeDensity = 0.0;
  // Stored for the AI behaviour, never called; not owned.
  void* m_pAICallback = nullptr;
};

// The creator of the "HotAirBalloon" and "Blimp" rows of the category table.
ModuleSim* LighterThanAirSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
// Puts the creator into the category table.
void lighter_than_air_sim_register();
