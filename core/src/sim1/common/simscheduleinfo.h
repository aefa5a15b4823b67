// Sim groups: schedule groups chosen by name and rates in Hz, the three
// fixed groups of the simulation module, and an object's membership in its
// group. Main thread only.
#pragma once

#include "core/src/include/tsmartptr.h"
#include "core/src/simscheduler/simschedulegroup.h"

class ModuleSim;

constexpr double DEFAULT_MIN_SIM_RATE = 16.0;
constexpr double DEFAULT_MAX_SIM_RATE = 120.0;
constexpr double ARBITRARY_MAX_LIMIT = 1000.0;
constexpr int SIM_SCHEDULE_GROUP_NAME_LENGTH_MAX = 32;

// An object's membership: the callback its group calls, the group (kept
// while the object is out of it, so it can rejoin) and the listener told of
// joining and leaving.
class CSimScheduleInfo final : public TSimulateCallback<ModuleSim> {
 public:
  CSimScheduleInfo() = default;
  ~CSimScheduleInfo();
  CSimScheduleInfo(const CSimScheduleInfo&) = delete;
  CSimScheduleInfo& operator=(const CSimScheduleInfo&) = delete;

  void SetSim(ModuleSim* sim);
  TSmartPtr<ISimScheduleGroup> GetSimulateGroup() { return m_spGroup; }
  // 0, or -1.
  int AddToSimGroup();
  int AddToSimGroup(TSmartPtr<ISimScheduleGroup> group);
  int AddToSimGroup(const char* szGroupName, double dMinRateHz, double dMaxRateHz);
  int RemoveFromSimGroup();

  TSmartPtr<ISimScheduleGroup> m_spGroup;
  ModuleSim* m_pListener = nullptr;
};

void ValidateSimRates(double* dMinRateHz, double* dMaxRateHz);
void SetSimGroupRates(TSmartPtr<ISimScheduleGroup> group, double dMinRateHz, double dMaxRateHz);
void InitUserMainSimGroupRates(CSimScheduleInfo* info);
// 0 on success; the rates come back rounded to hundredths.
int BuildGroupName(char* szGroupName, int size, double* dMinRateHz, double* dMaxRateHz);
void CreateSim1Groups();
void ReleaseSim1Groups();
TSmartPtr<ISimScheduleGroup> GetSimGroup(const char* name);
TSmartPtr<ISimScheduleGroup> Get6HzSimGroup();
TSmartPtr<ISimScheduleGroup> GetSystemFailureSimGroup();
TSmartPtr<ISimScheduleGroup> GetForceFeedbackGroup();
// The simulated time the user object's group covered this frame.
double GetSimFrameTime(int* pIterations);
// The number of groups made by name and still held (for checks).
int SimGroupsByNameCount();
