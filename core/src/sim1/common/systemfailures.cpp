// Failures of an object's systems: the random-failure settings per
// category, arming in windows of the failure clock, random picks and
// resets.
#include <cstdint>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/util.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/sim1/common/systemmanager.h"

namespace {

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

int millisecond_seed() { return static_cast<int>(plat::sys::GetTickCount()); }

SystemManager::SeedSource g_seedSource = &millisecond_seed;

}  // namespace

void SystemManager::SetSeedSource(SeedSource source) { g_seedSource = source ? source : &millisecond_seed; }

// Dialogs, missions and peers hand categories in: only the eight that have
// settings are taken.
bool SystemManager::ValidCategory(int category) {
  if (category >= 0 && category < SYSTEM_CATEGORY_COUNT) return true;
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "System failure category %d is outside 0-7", category);
  return false;
}

bool SystemManager::GetRandomFailureEnabled(int category) {
  return ValidCategory(category) && m_RandomFailureEnabled[category] != 0;
}
int SystemManager::GetRandomFailureCount(int category) {
  return ValidCategory(category) ? m_RandomFailureCount[category] : 0;
}
int SystemManager::GetRandomFailureToTime(int category) {
  return ValidCategory(category) ? m_RandomFailureToTime[category] : 0;
}
int SystemManager::GetRandomFailureFromTime(int category) {
  return ValidCategory(category) ? m_RandomFailureFromTime[category] : 0;
}
void SystemManager::SetRandomFailureEnabled(bool enabled, int category) {
  if (ValidCategory(category)) m_RandomFailureEnabled[category] = enabled ? 1 : 0;
}
void SystemManager::SetRandomFailureCount(int count, int category) {
  if (ValidCategory(category)) m_RandomFailureCount[category] = count;
}
void SystemManager::SetRandomFailureToTime(int seconds, int category) {
  if (ValidCategory(category)) m_RandomFailureToTime[category] = seconds;
}
void SystemManager::SetRandomFailureFromTime(int seconds, int category) {
  if (ValidCategory(category)) m_RandomFailureFromTime[category] = seconds;
}

void SystemManager::ArmFailures(int category) {
  for (auto& s : m_Systems) {
    if (!s) {
      report("Bad System");
      return;
    }
    if (s->GetCategory() == category && !s->IsFailed() && s->IsArmed()) s->ComputeFailureTime();
  }
}

void SystemManager::ArmRandomFailures(int category) {
  if (!ValidCategory(category)) return;
  int n = m_RandomFailureCount[category];
  const int from = m_RandomFailureFromTime[category];
  const int to = m_RandomFailureToTime[category];
  const int total = GetSystemCount();
  const int failed = GetNumberOfFailedSystems(category);
  if (n < 0 || n > total - failed) report("num>=0 && num<=nSize");
  // With no systems there is nothing to shuffle.
  if (n <= 0 || total <= 0) return;
  int* order = random_permutation_create(total, g_seedSource());
  if (!order) return;
  for (int i = 0; i < total; ++i) {
    System* s = m_Systems[static_cast<std::size_t>(order[i])].get();
    if (!s) {
      report("Bad System");
      memory_free_ptr(order);
      return;
    }
    if (s->GetCategory() != category) continue;
    if (n > 0) {
      if (s->IsFailed()) continue;
      s->SetArmed(true);
      s->SetArmedFailureFromTime(from);
      s->SetArmedFailureToTime(to);
      --n;
    } else {
      s->Reset();
    }
  }
  memory_free_ptr(order);
  ArmFailures(category);
}

void SystemManager::ResetAllSystems() {
  m_fFailureClock = 0.0f;
  for (auto& s : m_Systems)
    if (s) s->Reset();
}

void SystemManager::ResetFailures(int category) {
  for (auto& s : m_Systems) {
    if (!s) {
      report("Bad System");
      return;
    }
    if (s->GetCategory() == category && s->IsArmed() && !s->IsFailed()) s->ClearFailureTime();
  }
}

int SystemManager::GetNumberOfFailedSystems(int category) {
  int n = 0;
  for (auto& s : m_Systems) {
    if (!s) {
      report("Bad System");
      return 0;
    }
    if (s->GetCategory() == category && s->IsFailed()) ++n;
  }
  return n;
}

int SystemManager::GetNumberOfArmedSystems(int category) {
  int n = 0;
  for (auto& s : m_Systems) {
    if (!s) {
      report("Bad System");
      return 0;
    }
    if (s->GetCategory() == category && s->IsArmed()) ++n;
  }
  return n;
}
