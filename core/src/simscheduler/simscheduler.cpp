#include "core/src/simscheduler/simscheduler.h"

#include <cmath>

#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "core/src/simscheduler/simschedulerselftest.h"

OZV_DBG_OBJ(3);

namespace {

// Never destroyed: a group left in the map at exit would otherwise go back
// to its pool after the pool itself.
union SchedulerStorage {
  CSimScheduler scheduler;
  constexpr SchedulerStorage() : scheduler() {}
  ~SchedulerStorage() {}
};
constinit SchedulerStorage s_storage;

constexpr char kSection[] = "SimScheduler";
constexpr int kLoadingComplete = 11;

bool name_fits(const char* name) {
  if (string_length(name ? name : "") < SIM_SCHEDULE_NAME_SIZE) return true;
  OZV_ASSERT_MSG(false, "Sim schedule name is too long");
  return false;
}

CONFIG_VAR_TYPE_DATA number_type(std::int32_t type) {
  CONFIG_VAR_TYPE_DATA data{};
  data.number_type = type;
  return data;
}

// Reads one key from the first of the two sections that exists; false when
// neither does.
bool read_key(FlightFileInfo* pFlight, const char* fallbackSection, const char* key, void* var, std::uint32_t type,
              CONFIG_VAR_TYPE_DATA data) {
  CONFIG_ITEM items[2] = {};
  items[0].keyword = key;
  items[0].var = config_item_var(var);
  items[0].base = CONFIG_BASE_ABSOLUTE;
  items[0].type = type;
  items[0].var_type_data = data;
  if (flight_items_read(kSection, items, nullptr, pFlight) == 0) return true;
  return flight_items_read(fallbackSection, items, nullptr, pFlight) == 0;
}

}  // namespace

CSimScheduler& g_SimScheduler = s_storage.scheduler;

// --- groups ------------------------------------------------------------------

TSmartPtr<ISimScheduleGroup> CSimScheduler::CreateScheduleGroup(const char* name) {
  if (!name_fits(name)) return nullptr;
  TSmartPtr<ISimScheduleGroup> spGroup = FindScheduleGroup(name);
  if (spGroup) {
    OZV_ASSERT_MSG(false, "Duplicate schedule id");
    return spGroup;
  }
  spGroup = new CSimScheduleGroup(name ? name : "", m_SimTime);
  if (!spGroup) return nullptr;
  // Every key is made from the caller's text the same way, so Find and
  // Remove meet the key Add made.
  if (!m_mapGroups.Add(spGroup->GetName(), spGroup)) return nullptr;
  return spGroup;
}

TSmartPtr<ISimScheduleGroup> CSimScheduler::FindScheduleGroup(const char* name) {
  if (!name_fits(name)) return nullptr;
  if (const TSmartPtr<ISimScheduleGroup>* found = m_mapGroups.Find(name ? name : "")) return *found;
  return nullptr;
}

bool CSimScheduler::RemoveScheduleGroup(TSmartPtr<ISimScheduleGroup> spGroup) {
  if (!spGroup) {
    OZV_ASSERT_MSG(false, "pSchedule != NULL");
    return false;
  }
  // The caller's reference outlives the erase, so the group's destructor
  // never runs inside the map's own removal.
  return m_mapGroups.Remove(spGroup->GetName());
}

// --- speed and time ----------------------------------------------------------

void CSimScheduler::SetSimSpeedLimit(std::int32_t simSpeedLimit) {
  OZV_ASSERT(simSpeedLimit >= SIM_SPEED_MIN && simSpeedLimit <= SIM_SPEED_MAX);
  m_nSimSpeedLimit = simSpeedLimit;
}

void CSimScheduler::Simulate(double dFrameSeconds) {
  const std::int32_t speed = GetSimSpeed();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "simSpeed = %f  simSpeedLimit = %f\n", speed / 256.0, m_nSimSpeedLimit / 256.0);
  const bool paused = g_bExecPaused != 0;
  const double step = speed * dFrameSeconds * 0.00390625;
  const CSimTime target = m_SimTime + CSimTime(step);
  const bool inReplay = m_bInReplay != 0;

  for (int i = 0; i < m_mapGroups.GetCount(); ++i) {
    // Our own reference for the run: a callback may remove this group
    // from the map and drop the last other reference while it runs.
    const TSmartPtr<ISimScheduleGroup> spGroup = m_mapGroups[i].value;
    const int ran = spGroup->GetImplementation()->SimulateUntil(&target, paused, inReplay);
    if (ran && spGroup.Get() == s_pVavuzeGroup && s_pVavuzeCallback && spGroup->IsActive())
      s_pVavuzeCallback->Simulate(0.0);
  }

  if (paused) {
    m_SimTimeStep = CSimTime();
  } else {
    m_SimTime = target;
    m_SimTimeStep = CSimTime(step);
  }
  m_dRealTimeStep = dFrameSeconds;
  chain_broadcast(CHAIN_SIM_STEP_DONE, 0, nullptr);
}

void CSimScheduler::SetSimTime(CSimTime t) {
  m_SimTime = t;
  for (int i = 0; i < m_mapGroups.GetCount(); ++i) m_mapGroups[i].value->GetImplementation()->SetCurrentTime(t);
}

void CSimScheduler::ReplayMessage(int bStart) {
  if (bStart) {
    if (m_bInReplay) return;
    m_ReplayStartTime = m_SimTime;
    m_bInReplay = 1;
  } else {
    if (!m_bInReplay) return;
    SetSimTime(m_ReplayStartTime);
    m_bInReplay = 0;
  }
}

// --- client-protocol hook ------------------------------------------------------

void CSimScheduler::RegisterVavuze(ISimulateCallback* pCallback) {
  if ((pCallback != nullptr) == (s_pVavuzeCallback != nullptr))
    OZV_ASSERT_MSG(false, "Out-of-sequence vavuze callback registration/de-registration");
  UpdateVavuzeGroupMembership(s_pVavuzeGroup, pCallback);
  s_pVavuzeCallback = pCallback;
}

void CSimScheduler::UpdateVavuzeGroupMembership(ISimScheduleGroup* pGroup, ISimulateCallback* pCallback) {
  ISimScheduleGroup* const prevGroup = s_pVavuzeGroup;
  ISimulateCallback* const prevCallback = s_pVavuzeCallback;
  CSimScheduler& scheduler = g_SimScheduler;

  TSmartPtr<ISimScheduleGroup> spFallbackGroup = scheduler.FindScheduleGroup(kVavuzeFallbackGroupName);
  if (pCallback && !spFallbackGroup) {
    spFallbackGroup = scheduler.CreateScheduleGroup(kVavuzeFallbackGroupName);
    OZV_ASSERT_MSG(spFallbackGroup.Get() != nullptr, "spFallbackGroup != NULL");
    if (spFallbackGroup) {
      spFallbackGroup->SetSynchronous(true);
      spFallbackGroup->SetActive(true);
    }
  } else if (!pCallback && spFallbackGroup) {
    // Our local reference keeps it for the rest of this call.
    scheduler.RemoveScheduleGroup(spFallbackGroup);
  }

  if (!spFallbackGroup || (pGroup == prevGroup && pCallback == prevCallback)) return;
  if (!prevGroup && prevCallback) spFallbackGroup->RemoveItem(prevCallback);
  if (!pGroup) {
    if (pCallback) spFallbackGroup->AddItem(pCallback, false);
  } else if (pGroup != prevGroup) {
    CSimScheduleGroup* group = pGroup->GetImplementation();
    const SimScheduleGroupVals& rVals = group->GetVals();
    const bool periods = spFallbackGroup->SetMinMaxPeriods(rVals.m_dMinPeriod, rVals.m_dMaxPeriod);
    OZV_ASSERT_MSG(periods, "spFallbackGroup->SetMinMaxPeriods(rVals.m_dMinPeriod, rVals.m_dMaxPeriod)");
    spFallbackGroup->SetSimulateWhilePaused(rVals.m_bSimulateWhilePaused);
    spFallbackGroup->SetSimulateDuringReplay(rVals.m_bSimulateDuringReplay);
  }
}

// --- flight file ---------------------------------------------------------------

void SimSchedulerLoadFlight(FlightFileInfo* pFlight) {
  double simTime = 0.0;
  read_key(pFlight, "DateTimeSeason", "SimTime", &simTime, CONFIG_ITEM_TYPE_DOUBLE, CONFIG_VAR_TYPE_DATA{});
  if (!std::isfinite(simTime)) {
    // An endless or undefined time would poison every group's clock.
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "[SimScheduler] SimTime is not a finite number: the flight starts at 0");
    simTime = 0.0;
  }
  g_SimScheduler.SetSimTime(CSimTime(simTime));

  std::int32_t speed = SIM_SPEED_REAL_TIME;
  read_key(pFlight, "Options", "SimSpeed", &speed, CONFIG_ITEM_TYPE_NUMBER, number_type(NUMBER_TYPE_UINT16_256THS));
  // Below a quarter of real time the clock would stand still (000.00 reads
  // as 0); the text form reaches 255.99, past the highest speed.
  if (speed < SIM_SPEED_MIN || speed > SIM_SPEED_MAX) {
    const std::int32_t held = speed < SIM_SPEED_MIN ? SIM_SPEED_MIN : SIM_SPEED_MAX;
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "[SimScheduler] SimSpeed %d is out of range: held at %d", speed, held);
    speed = held;
  }
  g_SimScheduler.m_nSimSpeed = speed;
}

void SimSchedulerSaveFlight() {
  const std::int32_t speed = g_SimScheduler.m_nSimSpeed;
  flight_write(kSection, "SimSpeed", &speed, CONFIG_ITEM_TYPE_NUMBER, number_type(NUMBER_TYPE_UINT16_256THS));
  const double simTime = g_SimScheduler.m_SimTime.GetSeconds();
  flight_write(kSection, "SimTime", &simTime, CONFIG_ITEM_TYPE_DOUBLE, CONFIG_VAR_TYPE_DATA{});
}

// --- chains and module ---------------------------------------------------------

void ChainPreFrameHandler(DWORD, void*) {
  if (g_nMainLoadingState < kLoadingComplete || !UserSimGet()) return;
  g_SimScheduler.Simulate(clock_global().GetFrameStep());
  GetUnitTestManager()->SetState("SimSchedulerReady");
}

void ChainMessageHandler(DWORD code, void* data) {
  switch (code) {
    case SIMSCHEDULER_MSG_FLIGHT_LOAD:
      SimSchedulerLoadFlight(static_cast<FlightFileInfo*>(data));
      break;
    case SIMSCHEDULER_MSG_FLIGHT_SAVE:
      SimSchedulerSaveFlight();
      break;
    case SIMSCHEDULER_MSG_INSTANT_REPLAY:
      g_SimScheduler.ReplayMessage(data != nullptr);
      break;
    default:
      break;
  }
}

void module_init_SIMSCHEDULER() {
  const int preFrame = chain_insert(CHAIN_PRE_FRAME, ChainPreFrameHandler);
  OZV_ASSERT_MSG(preFrame == 0, "chain_insert(CHAIN_PRE_FRAME, ChainPreFrameHandler) == 0x00000000");
  const int message = chain_insert(CHAIN_MESSAGE, ChainMessageHandler);
  OZV_ASSERT_MSG(message == 0, "chain_insert(CHAIN_MESSAGE, ChainMessageHandler) == 0x00000000");
  GetUnitTestManager()->SetState("CoreSimReady");
}

void module_deinit_SIMSCHEDULER() {
  chain_delete(CHAIN_MESSAGE, ChainMessageHandler);
  chain_delete(CHAIN_PRE_FRAME, ChainPreFrameHandler);
}

void simscheduler_services_install() {
  g_SimSchedulerServices.ModuleInit = &module_init_SIMSCHEDULER;
  g_SimSchedulerServices.ModuleDeinit = &module_deinit_SIMSCHEDULER;
  simscheduler_selftest_register();
}
