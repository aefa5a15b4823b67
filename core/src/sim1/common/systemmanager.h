// The system manager: the registry of an object's failable systems, the
// failure clock, the random-failure settings per category, the partial
// panel and heat variables, the listeners of system changes and the whole
// failure state as one block for multiplayer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/sim1/common/system.h"
#include "core/src/simscheduler/simschedulegroup.h"

class ModuleSim;

constexpr int SYSTEM_CATEGORY_COUNT = 8;
// The block's fixed part: the clock, the eight categories' settings and the
// length of the records behind it.
constexpr std::size_t FAILURE_STATE_HEADER_SIZE = 110;

// Listeners of system changes: code 0 when a system's health leaves 1 or
// reaches 0, the behaviour kind on each step a behaviour is active.
class ISystemEventSink {
 public:
  virtual void OnSystemEvent(ISystem* system, int code) = 0;

 protected:
  ~ISystemEventSink() = default;
};

class ISystemManager {
 public:
  virtual void Init() = 0;
  virtual int EventProcess(int event, DWORD data, int index) = 0;
  virtual int VarGet(int id, void* record, int index) = 0;
  virtual int VarGet(int id, char* text, int size, int index) = 0;
  virtual int VarGet(int id, int* units, double* value, int index) = 0;
  virtual int VarSet(int id, const void* record, int index) = 0;
  virtual int VarSet(int id, int units, double value, int index) = 0;
  virtual int GetSystemCount() = 0;
  virtual int GetNumberOfCopiedSystems() = 0;
  virtual ISystem* GetSystem(int index) = 0;
  virtual ISystem* GetCopiedSystem(int index) = 0;
  virtual ISystem* FindSystem(const GUID& guid, int subIndex) = 0;
  virtual void SetSystemCovered(const GUID& guid, bool covered, int subIndex) = 0;
  virtual void ToggleSystemFailure(const GUID& guid, int subIndex) = 0;
  virtual ISystem* RegisterSystem(const GUID& guid, int category, UINT stringId, int subIndex) = 0;
  virtual ISystem* RegisterSystem(const GUID& guid, int category, const char* name, int subIndex) = 0;
  virtual bool GetRandomFailureEnabled(int category) = 0;
  virtual int GetRandomFailureCount(int category) = 0;
  virtual int GetRandomFailureToTime(int category) = 0;
  virtual int GetRandomFailureFromTime(int category) = 0;
  virtual void ArmFailures(int category) = 0;
  virtual void ArmRandomFailures(int category) = 0;
  virtual void SetRandomFailureEnabled(bool enabled, int category) = 0;
  virtual void SetRandomFailureCount(int count, int category) = 0;
  virtual void SetRandomFailureToTime(int seconds, int category) = 0;
  virtual void SetRandomFailureFromTime(int seconds, int category) = 0;
  virtual void ResetAllSystems() = 0;
  virtual void ResetFailures(int category) = 0;
  virtual void ResetFailureClock() = 0;
  virtual int GetFailureClockSeconds() = 0;
  virtual void AdvanceFailureClock(float seconds) = 0;
  virtual float GetFailureClock() = 0;
  virtual int GetNumberOfArmedSystems(int category) = 0;
  virtual HRESULT AddEventSink(ISystemEventSink* sink) = 0;
  virtual HRESULT RemoveEventSink(ISystemEventSink* sink) = 0;
  virtual void NotifyEventSinks(ISystem* system, int code) = 0;
  virtual bool WriteFailureState(LeWriter& out) = 0;
  virtual bool ReadFailureState(LeReader& in) = 0;
  virtual ~ISystemManager() = default;
};

class SystemManager final : public ISystemManager {
 public:
  explicit SystemManager(ModuleSim* sim);
  ~SystemManager() override;
  SystemManager(const SystemManager&) = delete;
  SystemManager& operator=(const SystemManager&) = delete;

  void Init() override;
  int EventProcess(int, DWORD, int) override { return 0; }
  int VarGet(int, void*, int) override { return -1; }
  int VarGet(int, char*, int, int) override { return -1; }
  int VarGet(int id, int* units, double* value, int index) override;
  int VarSet(int, const void*, int) override { return -1; }
  int VarSet(int id, int units, double value, int index) override;
  int GetSystemCount() override { return static_cast<int>(m_Systems.size()); }
  int GetNumberOfCopiedSystems() override { return 0; }
  ISystem* GetSystem(int index) override;
  ISystem* GetCopiedSystem(int index) override;
  ISystem* FindSystem(const GUID& guid, int subIndex) override;
  void SetSystemCovered(const GUID& guid, bool covered, int subIndex) override;
  void ToggleSystemFailure(const GUID& guid, int subIndex) override;
  ISystem* RegisterSystem(const GUID& guid, int category, UINT stringId, int subIndex) override;
  ISystem* RegisterSystem(const GUID& guid, int category, const char* name, int subIndex) override;
  bool GetRandomFailureEnabled(int category) override;
  int GetRandomFailureCount(int category) override;
  int GetRandomFailureToTime(int category) override;
  int GetRandomFailureFromTime(int category) override;
  void ArmFailures(int category) override;
  void ArmRandomFailures(int category) override;
  void SetRandomFailureEnabled(bool enabled, int category) override;
  void SetRandomFailureCount(int count, int category) override;
  void SetRandomFailureToTime(int seconds, int category) override;
  void SetRandomFailureFromTime(int seconds, int category) override;
  void ResetAllSystems() override;
  void ResetFailures(int category) override;
  void ResetFailureClock() override { m_fFailureClock = 0.0f; }
  int GetFailureClockSeconds() override { return static_cast<int>(m_fFailureClock); }
  void AdvanceFailureClock(float seconds) override { m_fFailureClock += seconds; }
  float GetFailureClock() override { return m_fFailureClock; }
  int GetNumberOfArmedSystems(int category) override;
  HRESULT AddEventSink(ISystemEventSink* sink) override;
  HRESULT RemoveEventSink(ISystemEventSink* sink) override;
  void NotifyEventSinks(ISystem* system, int code) override;
  bool WriteFailureState(LeWriter& out) override;
  bool ReadFailureState(LeReader& in) override;

  int GetNumberOfFailedSystems(int category);
  ISystem* FindCopiedSystem(const GUID& guid, int subIndex);
  void CopyCleanUp();
  static System* SystemFactory(ModuleSim* sim, const GUID& guid, const char* name, int category, int subIndex);
  // The schedule group's step (seconds).
  void Simulate(double dt);
  bool IsInScheduleGroup() const { return m_bInScheduleGroup; }

  // The seed of each random draw of ArmRandomFailures; the millisecond
  // timer unless a test gives its own.
  using SeedSource = int (*)();
  static void SetSeedSource(SeedSource source);

  TSimulateCallback<SystemManager> m_SystemManagerCallback;
  std::vector<std::unique_ptr<System>> m_Systems;
  std::vector<std::unique_ptr<System>> m_CopiedSystems;
  ModuleSim* m_pSim;
  std::uint8_t m_RandomFailureEnabled[SYSTEM_CATEGORY_COUNT] = {};
  std::int32_t m_RandomFailureCount[SYSTEM_CATEGORY_COUNT] = {};
  std::int32_t m_RandomFailureFromTime[SYSTEM_CATEGORY_COUNT] = {};
  std::int32_t m_RandomFailureToTime[SYSTEM_CATEGORY_COUNT] = {300, 300, 300, 300, 300, 300, 300, 300};
  float m_fFailureClock = 0.0f;
  bool m_bInScheduleGroup = false;
  bool m_bCopyCleanUp = false;
  std::vector<ISystemEventSink*> m_EventSinks;
  // The group joined, kept so that leaving it never depends on the
  // program-wide table (emptied at shut-down, before objects go).
  TSmartPtr<ISimScheduleGroup> m_spGroup;

 private:
  // False, with a report, for a category outside the settings.
  static bool ValidCategory(int category);
};

// The type GUIDs of the gauge systems behind the partial-panel variables.
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_AIRSPEED;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_ALTIMETER;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_ATTITUDE;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_COMPASS;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_FUEL_INDICATOR;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_HEADING;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_VERTICAL_VELOCITY;
extern const GUID GUID_SYSTEM_PARTIAL_PANEL_TURN_COORDINATOR;

// Fills the tables through which the object base reaches the system
// manager (saved failures, the last variable handler); the simulation
// module calls them at its start and end.
void system_manager_services_install();
void system_manager_services_remove();
