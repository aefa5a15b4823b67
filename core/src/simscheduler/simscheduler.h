// The simulation scheduler: turns each frame's real time, scaled by the
// simulation speed, into simulated time and runs every schedule group up to
// it, in the order of the group names compared without case. It saves and
// loads its speed and time in the flight file's [SimScheduler] section,
// rewinds after an instant replay, and gives the client-protocol server its
// per-frame call after one known group. One global object; main thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tstringkey.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/simscheduler/simschedulegroup.h"

struct FlightFileInfo;

// Speeds in 1/256 of real time.
constexpr std::int32_t SIM_SPEED_MIN = 64;
constexpr std::int32_t SIM_SPEED_REAL_TIME = 256;
constexpr std::int32_t SIM_SPEED_MAX = 32768;

// CHAIN_MESSAGE codes the scheduler follows.
constexpr DWORD SIMSCHEDULER_MSG_FLIGHT_LOAD = 37;
constexpr DWORD SIMSCHEDULER_MSG_FLIGHT_SAVE = 38;
constexpr DWORD SIMSCHEDULER_MSG_INSTANT_REPLAY = 369;
// The chain broadcast after each step.
constexpr int CHAIN_SIM_STEP_DONE = 34;

// The group that carries the client-protocol callback while no group is known.
inline constexpr char kVavuzeFallbackGroupName[] = "VavuzeFallback";

class ISimScheduler {
 public:
  virtual TSmartPtr<ISimScheduleGroup> CreateScheduleGroup(const char* name) = 0;
  virtual TSmartPtr<ISimScheduleGroup> FindScheduleGroup(const char* name) = 0;
  virtual bool RemoveScheduleGroup(TSmartPtr<ISimScheduleGroup> spGroup) = 0;
  virtual void SetSimSpeedLimit(std::int32_t limit) = 0;
  virtual std::int32_t GetSimSpeedLimit() = 0;
  virtual void SetSimSpeed(std::int32_t speed) = 0;
  virtual std::int32_t GetRequestedSimSpeed() = 0;
  virtual std::int32_t GetSimSpeed() = 0;
  virtual CSimTime GetSimTime() = 0;
  virtual CSimTime GetSimTimeStep() = 0;
  virtual double GetTimeStep() = 0;
  virtual void Simulate(double dFrameSeconds) = 0;

 protected:
  ~ISimScheduler() = default;
};

class CSimScheduler final : public ISimScheduler {
 public:
  using GroupMap = TVectorMap<TStringKey<SIM_SCHEDULE_NAME_SIZE, 1>, TSmartPtr<ISimScheduleGroup>>;

  constexpr CSimScheduler() = default;

  TSmartPtr<ISimScheduleGroup> CreateScheduleGroup(const char* name) override;
  TSmartPtr<ISimScheduleGroup> FindScheduleGroup(const char* name) override;
  bool RemoveScheduleGroup(TSmartPtr<ISimScheduleGroup> spGroup) override;
  void SetSimSpeedLimit(std::int32_t limit) override;
  std::int32_t GetSimSpeedLimit() override { return m_nSimSpeedLimit; }
  void SetSimSpeed(std::int32_t speed) override { m_nSimSpeed = speed; }
  std::int32_t GetRequestedSimSpeed() override { return m_nSimSpeed; }
  std::int32_t GetSimSpeed() override { return m_nSimSpeed < m_nSimSpeedLimit ? m_nSimSpeed : m_nSimSpeedLimit; }
  CSimTime GetSimTime() override { return m_SimTime; }
  CSimTime GetSimTimeStep() override { return m_SimTimeStep; }
  double GetTimeStep() override { return m_dRealTimeStep; }
  void Simulate(double dFrameSeconds) override;

  // The scheduler and every group and item are set to t; residuals stay.
  void SetSimTime(CSimTime t);
  // Instant replay start (non-zero) and end (zero).
  void ReplayMessage(int bStart);

  // The client-protocol server's per-frame callback, or null to stop it.
  static void RegisterVavuze(ISimulateCallback* pCallback);
  static void UpdateVavuzeGroupMembership(ISimScheduleGroup* pGroup, ISimulateCallback* pCallback);
  static ISimulateCallback* GetVavuzeCallback() { return s_pVavuzeCallback; }
  static ISimScheduleGroup* GetVavuzeGroup() { return s_pVavuzeGroup; }
  static void SetVavuzeGroup(ISimScheduleGroup* pGroup) { s_pVavuzeGroup = pGroup; }

  const GroupMap& GetGroups() const { return m_mapGroups; }

  CSimTime m_SimTime;
  CSimTime m_SimTimeStep;
  double m_dRealTimeStep = 0.0;
  std::int32_t m_nSimSpeed = SIM_SPEED_REAL_TIME;
  std::int32_t m_nSimSpeedLimit = SIM_SPEED_MAX;
  std::int32_t m_bInReplay = 0;
  CSimTime m_ReplayStartTime;

 private:
  GroupMap m_mapGroups;

  static inline ISimulateCallback* s_pVavuzeCallback = nullptr;
  static inline ISimScheduleGroup* s_pVavuzeGroup = nullptr;
};

// The one scheduler, for the life of the process: it is never destroyed, so
// groups still in its map at exit never reach a pool that is already gone.
extern CSimScheduler& g_SimScheduler;

// [SimScheduler] of the flight being loaded (message 37) and saved (38).
void SimSchedulerLoadFlight(FlightFileInfo* pFlight);
void SimSchedulerSaveFlight();

// The chain handlers.
void ChainPreFrameHandler(DWORD code, void* data);
void ChainMessageHandler(DWORD code, void* data);

// Start-up (the two handlers, then the stage "CoreSimReady") and shutdown
// (the handlers removed).
void module_init_SIMSCHEDULER();
void module_deinit_SIMSCHEDULER();
// Fills the scheduler's service table; the program calls it at start-up.
void simscheduler_services_install();
