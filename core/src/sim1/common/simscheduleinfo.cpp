// Sim groups and an object's membership in its group.
#include "core/src/sim1/common/simscheduleinfo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/aui/acpreview_iface.h"
#include "core/src/include/tstringkey.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

constexpr double kRateTolerance = 0.0001;
constexpr double kRateWhenNotPositive = 10.0;
constexpr int kLoadingComplete = 11;

struct SimGroupEntry {
  const char* pszName;
  double dMinPeriod;
  double dMaxPeriod;
  bool bSynchronous;
  bool bWhilePaused;
  bool bDuringReplay;
  bool bActive;
  TSmartPtr<ISimScheduleGroup> s_pGroup;
};

struct SimGroupsState {
  SimGroupEntry table[3] = {
      {"6HzSimGroup", 1.0 / 6.0, 1.0 / 6.0, true, true, true, true, {}},
      {"SystemFailuresGroup", 1.0, 1.0, true, false, true, true, {}},
      {"ForceFeedbackGroup", 1.0 / 60.0, 1.0 / 60.0, true, false, true, true, {}},
  };
  TVectorMap<TStringKey<SIM_SCHEDULE_GROUP_NAME_LENGTH_MAX, 1>, TSmartPtr<ISimScheduleGroup>> aSimScheduleGroups;
  int previewSampled = 0;
  int previewMode = 0;
};
SimGroupsState g_groups;

double read_rate(const char* key) {
  char text[1024] = "";
  if (configuration_string_get("sim", key, text, sizeof text) <= 0) return 0.0;
  return text_to_double(text);
}

}  // namespace

// --- membership ----------------------------------------------------------------

CSimScheduleInfo::~CSimScheduleInfo() {
  if (m_pListener && m_pListener->IsUser()) CSimScheduleGroup::RegisterUserSim(nullptr);
  m_spGroup = nullptr;
}

void CSimScheduleInfo::SetSim(ModuleSim* sim) {
  Set(sim, &ModuleSim::Simulate);
  m_pListener = sim;
  if (sim && sim->IsUser()) CSimScheduleGroup::RegisterUserSim(this);
}

int CSimScheduleInfo::AddToSimGroup() {
  if (m_spGroup && m_spGroup->AddItem(this, false)) {
    if (m_pListener) m_pListener->OnAddToSimGroup(m_spGroup);
    return 0;
  }
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid sim group");
  return -1;
}

int CSimScheduleInfo::AddToSimGroup(TSmartPtr<ISimScheduleGroup> group) {
  if (!group) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid sim group");
    return -1;
  }
  if (group.Get() == m_spGroup.Get()) return 0;
  if (m_spGroup) {
    if (!m_spGroup->RemoveItem(this)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid sim group");
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "RemoveFromSimGroup() == 0x00000000");
    } else if (m_pListener) {
      m_pListener->OnLeavingSimGroup(m_spGroup);
    }
  }
  m_spGroup = group;
  return AddToSimGroup();
}

int CSimScheduleInfo::AddToSimGroup(const char* szGroupName, double dMinRateHz, double dMaxRateHz) {
  if (m_spGroup) {
    m_spGroup->RemoveItem(this);
    m_spGroup = nullptr;
  }
  ValidateSimRates(&dMinRateHz, &dMaxRateHz);
  char name[SIM_SCHEDULE_GROUP_NAME_LENGTH_MAX] = "";
  string_copy_n(name, szGroupName ? szGroupName : "", sizeof name);
  if (name[0] == '\0' && BuildGroupName(name, sizeof name, &dMinRateHz, &dMaxRateHz) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed making group name");
    OZV_REPORT(DEBUGR_LEVEL_ASSERT,
               "BuildGroupName(szGroupName, sizeof(szGroupName), &dMinRateHz, &dMaxRateHz) == 0x00000000");
  }
  if (name[0] == '\0') {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed to create simgroup");
    return -1;
  }
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.FindScheduleGroup(name);
  if (group) {
    if (!(std::fabs(1.0 / group->GetMinPeriod() - dMaxRateHz) < kRateTolerance))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "The specified max rate does not match this group");
    if (!(std::fabs(1.0 / group->GetMaxPeriod() - dMinRateHz) < kRateTolerance))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "The specified min rate does not match this group");
  } else {
    group = g_SimScheduler.CreateScheduleGroup(name);
    if (!group) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed to create simgroup");
      return -1;
    }
    group->SetMinMaxPeriods(1.0 / dMaxRateHz, 1.0 / dMinRateHz);
    group->SetSimulateWhilePaused(false);
    group->SetSynchronous(true);
    group->SetSimulateDuringReplay(true);
    group->SetActive(true);
    g_groups.aSimScheduleGroups.Add(name, group);
  }
  m_spGroup = group;
  const int result = AddToSimGroup();
  if (result != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed to create simgroup");
  return result;
}

int CSimScheduleInfo::RemoveFromSimGroup() {
  if (!m_spGroup) return 0;
  if (!m_spGroup->RemoveItem(this)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid sim group");
    return -1;
  }
  if (m_pListener) m_pListener->OnLeavingSimGroup(m_spGroup);
  return 0;
}

// --- rates ---------------------------------------------------------------------

void ValidateSimRates(double* dMinRateHz, double* dMaxRateHz) {
  // NaN fails every comparison; it is taken as "not positive" so no group
  // ever gets a NaN period.
  if (!(*dMinRateHz > 0.0)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Can't have a sim rate <= 0");
    *dMinRateHz = kRateWhenNotPositive;
  }
  // An infinite rate would make a zero period, which no group can run at.
  if (std::isinf(*dMinRateHz)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Should we be setting sim rate > ARBITRARY_MAX_LIMIT?");
    *dMinRateHz = ARBITRARY_MAX_LIMIT;
  }
  if (*dMaxRateHz > ARBITRARY_MAX_LIMIT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Should we be setting sim rate > ARBITRARY_MAX_LIMIT?");
    *dMaxRateHz = ARBITRARY_MAX_LIMIT;
  }
  if (*dMinRateHz > *dMaxRateHz || std::isnan(*dMaxRateHz)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Can't set max rate < min rate");
    *dMaxRateHz = *dMinRateHz;
  }
}

void SetSimGroupRates(TSmartPtr<ISimScheduleGroup> group, double dMinRateHz, double dMaxRateHz) {
  if (!group) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid simgroup");
    return;
  }
  ValidateSimRates(&dMinRateHz, &dMaxRateHz);
  group->SetMinMaxPeriods(1.0 / dMaxRateHz, 1.0 / dMinRateHz);
}

void InitUserMainSimGroupRates(CSimScheduleInfo* info) {
  TSmartPtr<ISimScheduleGroup> group = info ? info->GetSimulateGroup() : TSmartPtr<ISimScheduleGroup>();
  if (!group) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Main SimGroup does not exist");
    return;
  }
  const double minRate = read_rate("min_user_sim_fps");
  const double maxRate = read_rate("max_user_sim_fps");
  if (minRate > 0.0) SetSimGroupRates(group, minRate, maxRate);
}

int BuildGroupName(char* szGroupName, int size, double* dMinRateHz, double* dMaxRateHz) {
  auto round_hundredths = [](double rate) {
    const double scaled = (rate + 0.005) * 100.0;
    // The whole part as an unsigned 32-bit number; rates are validated to
    // (0, 1000] before they get here, so the cast stays in range.
    const double clamped = scaled < 0.0 ? 0.0 : (scaled > 4294967295.0 ? 4294967295.0 : scaled);
    return static_cast<double>(static_cast<std::uint32_t>(clamped)) / 100.0;
  };
  *dMinRateHz = round_hundredths(*dMinRateHz);
  *dMaxRateHz = round_hundredths(*dMaxRateHz);
  const int n = std::snprintf(szGroupName, static_cast<size_t>(size), "Sim1:%.2f:%.2f Hz", *dMinRateHz, *dMaxRateHz);
  if (n < 0 || n >= size) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed making group name");
    szGroupName[0] = '\0';
    return 1;
  }
  return 0;
}

// --- the fixed groups ------------------------------------------------------------

void CreateSim1Groups() {
  for (SimGroupEntry& e : g_groups.table) {
    OZV_ASSERT(string_length(e.pszName) < SIM_SCHEDULE_GROUP_NAME_LENGTH_MAX);
    e.s_pGroup = g_SimScheduler.CreateScheduleGroup(e.pszName);
    OZV_ASSERT_MSG(e.s_pGroup, "SimGroupTable[i].s_pGroup != NULL");
    if (!e.s_pGroup) continue;
    e.s_pGroup->SetMinMaxPeriods(e.dMinPeriod, e.dMaxPeriod);
    e.s_pGroup->SetSynchronous(e.bSynchronous);
    e.s_pGroup->SetSimulateWhilePaused(e.bWhilePaused);
    e.s_pGroup->SetSimulateDuringReplay(e.bDuringReplay);
    e.s_pGroup->SetActive(e.bActive);
  }
}

void ReleaseSim1Groups() {
  for (SimGroupEntry& e : g_groups.table) {
    OZV_ASSERT_MSG(e.s_pGroup, "SimGroupTable[i].s_pGroup != NULL");
    if (e.s_pGroup) g_SimScheduler.RemoveScheduleGroup(e.s_pGroup);
    e.s_pGroup = nullptr;
  }
  auto& groups = g_groups.aSimScheduleGroups;
  while (groups.GetCount() > 0) {
    TSmartPtr<ISimScheduleGroup> group = groups[0].value;
    g_SimScheduler.RemoveScheduleGroup(group);
    groups.GetVector().Remove(0);
  }
  OZV_ASSERT(g_groups.aSimScheduleGroups.GetCount() == 0);
}

TSmartPtr<ISimScheduleGroup> GetSimGroup(const char* name) {
  for (SimGroupEntry& e : g_groups.table) {
    const int n = string_length(e.pszName);
    char prefix[SIM_SCHEDULE_GROUP_NAME_LENGTH_MAX] = "";
    // The argument must be at least as long as the table's name.
    if (!name || string_length(name) < n) continue;
    string_copy_n(prefix, name, n + 1);
    if (string_compare_ignore_case(prefix, e.pszName) != 0) continue;
    OZV_ASSERT_MSG(e.s_pGroup, "SimGroupTable[i].s_pGroup != NULL");
    return e.s_pGroup;
  }
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failure finding sim group in default list");
  return {};
}

TSmartPtr<ISimScheduleGroup> Get6HzSimGroup() { return GetSimGroup("6HzSimGroup"); }
TSmartPtr<ISimScheduleGroup> GetSystemFailureSimGroup() { return GetSimGroup("SystemFailuresGroup"); }
TSmartPtr<ISimScheduleGroup> GetForceFeedbackGroup() { return GetSimGroup("ForceFeedbackGroup"); }

int SimGroupsByNameCount() { return g_groups.aSimScheduleGroups.GetCount(); }

// --- frame time --------------------------------------------------------------------

double GetSimFrameTime(int* pIterations) {
  if (!g_groups.previewSampled) {
    g_groups.previewSampled = 1;
    g_groups.previewMode = g_bPreviewMode;
  }
  if (g_groups.previewMode) return g_dPreviewFrameTime;
  if (g_bExecPaused || g_nMainLoadingState < kLoadingComplete) {
    if (pIterations) *pIterations = 0;
    return 0.0;
  }
  ModuleSim* user = ModuleSim::UserSimGet();
  if (!user) return 0.0;
  TSmartPtr<ISimScheduleGroup> group =
      user->GetSimScheduleInfo() ? user->GetSimScheduleInfo()->GetSimulateGroup() : TSmartPtr<ISimScheduleGroup>();
  if (!group) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Main SimGroup does not exist");
    return 0.0;
  }
  double delta = 0.0;
  int iterations = 0;
  if (!group->GetTimeDeltaAndIterations(&delta, &iterations)) {
    delta = 0.0;
    iterations = 0;
  }
  if (pIterations) *pIterations = iterations;
  return iterations * delta;
}
