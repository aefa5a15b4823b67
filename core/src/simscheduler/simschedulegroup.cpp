#include "core/src/simscheduler/simschedulegroup.h"

#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

// A period of 0 would divide by zero and a tiny or endless one would make a
// step count no int holds.
bool period_valid(double period) { return std::isfinite(period) && period > 0.0; }

bool periods_valid(double minPeriod, double maxPeriod) {
  if (period_valid(minPeriod) && period_valid(maxPeriod)) return true;
  OZV_ASSERT_MSG(false, "Schedule periods must be positive and finite");
  return false;
}

constexpr int kPrefetchAhead = 8;

bool is_fallback_group(const char* name) { return string_compare_ignore_case(name, kVavuzeFallbackGroupName) == 0; }

}  // namespace

CSimScheduleItem::CSimScheduleItem(ISimulateCallback* pCallback, bool bUserSim, bool bDoLate, CSimTime startTime) {
  OZV_ASSERT(pCallback != NULL);
  m_dwFlags = SIM_ITEM_CONSTRUCTED;
  if (bDoLate) m_dwFlags |= SIM_ITEM_DONE_LATE;
  if (bUserSim) m_dwFlags |= SIM_ITEM_USER_SIM;
  m_SimTime = startTime;
  m_pCallback = pCallback;
}

CSimScheduleGroup::CSimScheduleGroup(const char* name, CSimTime currentTime) : m_CurrentTime(currentTime) {
  // The scheduler passes only names that fit: kept byte for byte, whatever
  // the bytes are.
  const int length = string_length(name ? name : "");
  if (length < SIM_SCHEDULE_NAME_SIZE) {
    std::memcpy(m_szName, name, static_cast<std::size_t>(length));
    m_szName[length] = 0;
  } else {
    string_copy_n(m_szName, name, sizeof m_szName);
  }
}

CSimScheduleGroup::~CSimScheduleGroup() {
  OZV_ASSERT(m_aItems.GetCount() == 0);
  OZV_ASSERT(m_mapCallbackToItem.GetCount() == 0);
  // The items are ours whatever the owner forgot.
  for (CSimScheduleItem* pItem : m_aItems) delete pItem;
  m_aItems.Clear();
  m_mapCallbackToItem.Clear();
  if (CSimScheduler::GetVavuzeGroup() == this) {
    CSimScheduler::UpdateVavuzeGroupMembership(nullptr, CSimScheduler::GetVavuzeCallback());
    CSimScheduler::SetVavuzeGroup(nullptr);
  }
}

void CSimScheduleGroup::RegisterUserSim(ISimulateCallback* pCallback) {
  if ((pCallback != nullptr) == (s_pUserSimCallback != nullptr))
    OZV_ASSERT_MSG(false, "Out-of-sequence user sim callback registration/de-registration");
  s_pUserSimCallback = pCallback;
}

// --- settings ----------------------------------------------------------------

bool CSimScheduleGroup::SetMinMaxPeriods(double minPeriod, double maxPeriod) {
  if (!periods_valid(minPeriod, maxPeriod)) return false;
  if (minPeriod > maxPeriod) {
    OZV_ASSERT_MSG(false, "minPeriod must be <= maxPeriod");
    return false;
  }
  m_vals.m_dMinPeriod = minPeriod;
  m_vals.m_dMaxPeriod = maxPeriod;
  return true;
}

bool CSimScheduleGroup::SetMinPeriod(double minPeriod) {
  if (!periods_valid(minPeriod, m_vals.m_dMaxPeriod)) return false;
  if (minPeriod > m_vals.m_dMaxPeriod) {
    OZV_ASSERT_MSG(false, "minPeriod must be <= maxPeriod");
    return false;
  }
  m_vals.m_dMinPeriod = minPeriod;
  return true;
}

bool CSimScheduleGroup::SetMaxPeriod(double maxPeriod) {
  if (!periods_valid(m_vals.m_dMinPeriod, maxPeriod)) return false;
  if (maxPeriod < m_vals.m_dMinPeriod) {
    OZV_ASSERT_MSG(false, "maxPeriod must be >= minPeriod");
    return false;
  }
  m_vals.m_dMaxPeriod = maxPeriod;
  return true;
}

void CSimScheduleGroup::SetSynchronous(bool bSynchronous) {
  if (!bSynchronous) {
    if (m_vals.m_bSimulateWhilePaused) {
      OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate while paused");
      return;
    }
    if (m_vals.m_bSimulateDuringReplay) {
      OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate during instant replay");
      return;
    }
    for (const CSimScheduleItem* pItem : m_aItems) {
      if (pItem->IsDoneLate()) {
        OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot contain \"DoneLate\" jobs");
        return;
      }
    }
  }
  m_vals.m_bSynchronous = bSynchronous ? 1 : 0;
  m_dDeltaSeconds = 0.0;
  m_nIterations = 0;
}

void CSimScheduleGroup::SetActive(bool bActive) {
  m_bActive = bActive;
  if (bActive) SetCurrentTime(m_CurrentTime);
}

void CSimScheduleGroup::SetSimulateWhilePaused(bool b) {
  if (b && !m_vals.m_bSynchronous) {
    OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate while paused");
    return;
  }
  m_vals.m_bSimulateWhilePaused = b ? 1 : 0;
}

void CSimScheduleGroup::SetSimulateDuringReplay(bool b) {
  if (b && !m_vals.m_bSynchronous) {
    OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate during instant replay");
    return;
  }
  m_vals.m_bSimulateDuringReplay = b ? 1 : 0;
}

bool CSimScheduleGroup::GetTimeDeltaAndIterations(double* pDelta, int* pIterations) {
  if (!m_vals.m_bSynchronous) {
    OZV_ASSERT_MSG(false, "GetTimeDeltaAndIterations only valid for synchronous schedules");
    return false;
  }
  if (pDelta) *pDelta = m_dDeltaSeconds;
  if (pIterations) *pIterations = m_nIterations;
  return true;
}

void CSimScheduleGroup::SetCurrentTime(CSimTime t) {
  for (CSimScheduleItem* pItem : m_aItems) pItem->m_SimTime = t;
  m_CurrentTime = t;
}

// --- items -------------------------------------------------------------------

int CSimScheduleGroup::FindAddRemove(ISimulateCallback* pCallback) const {
  for (int i = 0; i < m_aAddRemove.GetCount(); ++i)
    if (m_aAddRemove[i].pCallback == pCallback) return i;
  return -1;
}

bool CSimScheduleGroup::QueueAddRemove(ISimulateCallback* pCallback, bool bUserSim, bool bDoLate, bool bAdd) {
  const int index = FindAddRemove(pCallback);
  if (index >= 0) {
    if ((m_aAddRemove[index].bAdd != 0) == bAdd) return false;
    // The two requests cancel; an item that was to go keeps running.
    m_aAddRemove.Remove(index);
    if (bAdd) {
      if (CSimScheduleItem** ppItem = m_mapCallbackToItem.Find(pCallback)) {
        (*ppItem)->m_dwFlags &= ~SIM_ITEM_REMOVED;
        m_bRemovalCancelled = true;
      }
    }
    return true;
  }
  return m_aAddRemove.PushBack({bAdd ? 1 : 0, pCallback, bDoLate ? 1 : 0, bUserSim ? 1 : 0});
}

bool CSimScheduleGroup::AddItem(ISimulateCallback* pCallback, bool bDoLate) {
  const bool bUserSim = pCallback != nullptr && pCallback == s_pUserSimCallback;
  if (m_bIsSimulating) return QueueAddRemove(pCallback, bUserSim, bDoLate, true);
  if (!pCallback) {
    OZV_ASSERT(pCallback != NULL);
    return false;
  }
  if (m_mapCallbackToItem.Find(pCallback)) {
    OZV_ASSERT_MSG(false, "Cannot add same callback more than once");
    return false;
  }
  if (bDoLate && !m_vals.m_bSynchronous)
    OZV_ASSERT_MSG(false, "bDoLate jobs cannot be added to asynchronous schedule groups");

  CSimScheduleItem* pItem = new CSimScheduleItem(pCallback, bUserSim, bDoLate, m_CurrentTime);
  if (!pItem) return false;

  // The fallback group only ever carries the hook's own callback: it never
  // becomes the group the hook follows.
  if (!is_fallback_group(m_szName)) {
    CSimScheduler::UpdateVavuzeGroupMembership(this, CSimScheduler::GetVavuzeCallback());
    CSimScheduler::SetVavuzeGroup(this);
  }

  OZV_ASSERT(m_iNextItem >= -1);
  bool placed;
  if (m_aItems.GetCount() == 0) {
    placed = m_aItems.PushBack(pItem);
    m_iNextItem = 0;
  } else if (bDoLate && m_vals.m_bSynchronous) {
    placed = m_aItems.PushBack(pItem);
  } else {
    placed = m_aItems.Insert(m_iNextItem, pItem) != nullptr;
    if (placed) ++m_iNextItem;
  }
  OZV_ASSERT(m_iNextItem >= 0);
  OZV_ASSERT(m_iNextItem < m_aItems.GetCount());
  if (!placed) {
    if (m_aItems.GetCount() == 0) m_iNextItem = -1;
    delete pItem;
    return false;
  }
  const bool mapped = m_mapCallbackToItem.Add(pCallback, pItem);
  OZV_ASSERT_MSG(mapped, "m_mapCallbackToItem.Add(pCallback, pItem)");
  return true;
}

bool CSimScheduleGroup::RemoveItem(ISimulateCallback* pCallback) {
  if (CSimScheduleItem** ppItem = m_mapCallbackToItem.Find(pCallback)) {
    CSimScheduleItem* pItem = *ppItem;
    if (m_bIsSimulating) {
      QueueAddRemove(pCallback, false, false, false);
      // Skipped for the rest of the run, unless the remove just cancelled a
      // queued add of the same callback (then nothing will take it out).
      const int index = FindAddRemove(pCallback);
      if (index >= 0 && !m_aAddRemove[index].bAdd) pItem->m_dwFlags |= SIM_ITEM_REMOVED;
      return true;
    }
    int nRemoved = 0;
    for (int i = m_aItems.GetCount() - 1; i >= 0; --i) {
      if (m_aItems[i] == pItem) {
        m_aItems.Remove(i);
        ++nRemoved;
      }
    }
    if (nRemoved == 0) {
      OZV_ASSERT(m_iNextItem >= 0);
      OZV_ASSERT(m_iNextItem < m_aItems.GetCount());
      return false;
    }
    OZV_ASSERT(nRemoved == 1);
    if (m_aItems.GetCount() == 0)
      m_iNextItem = -1;
    else if (m_iNextItem >= m_aItems.GetCount())
      m_iNextItem = 0;
    const bool unmapped = m_mapCallbackToItem.Remove(pCallback);
    OZV_ASSERT_MSG(unmapped, "m_mapCallbackToItem.Remove(pCallback)");
    delete pItem;
    return true;
  }
  const int index = FindAddRemove(pCallback);
  if (index >= 0 && m_aAddRemove[index].bAdd) {
    m_aAddRemove.Remove(index);
    return true;
  }
  return false;
}

bool CSimScheduleGroup::RemoveAllItems() {
  m_aAddRemove.Clear();
  if (m_bIsSimulating) {
    // Freeing the items under the running loop would pull them from under
    // it: take them out the deferred way instead.
    OZV_ASSERT(!m_bIsSimulating);
    for (int i = 0; i < m_aItems.GetCount(); ++i) RemoveItem(m_aItems[i]->m_pCallback);
    return true;
  }
  for (CSimScheduleItem* pItem : m_aItems) delete pItem;
  m_aItems.Clear();
  m_mapCallbackToItem.Clear();
  m_iNextItem = -1;
  m_dDeltaSeconds = 0.0;
  m_nIterations = 0;
  return true;
}

// --- running -----------------------------------------------------------------

void CSimScheduleGroup::ComputeIterations(double elapsed) {
  const double minPeriod = m_vals.m_dMinPeriod;
  const double maxPeriod = m_vals.m_dMaxPeriod;
  double d = elapsed;
  int n;
  if (elapsed > maxPeriod) {
    n = static_cast<int>(std::floor(elapsed / maxPeriod)) + 1;
    d = elapsed / n;
    if (minPeriod > d) {
      n = static_cast<int>(std::floor(elapsed / minPeriod));
      d = minPeriod;
    }
  } else if (elapsed < minPeriod) {
    n = 0;
    d = 0.0;
  } else {
    n = 1;
  }
  m_nIterations = n;
  m_dDeltaSeconds = d;
}

void CSimScheduleGroup::RunSynchronous(const CSimTime& target, bool paused) {
  double elapsed;
  if (paused) {
    m_CurrentTime = g_SimScheduler.m_SimTime;
    elapsed = (target - m_CurrentTime + m_ResidualTime).GetSeconds();
  } else {
    elapsed = (target - m_CurrentTime).GetSeconds();
  }
  ComputeIterations(elapsed);
  OZV_ASSERT(m_nIterations >= 0);
  OZV_ASSERT(m_dDeltaSeconds >= 0);
  const double total = m_nIterations * m_dDeltaSeconds;
  OZV_ASSERT(m_nIterations * m_dDeltaSeconds >= 0);
  if (!paused) {
    m_CurrentTime += CSimTime(total);
    m_ResidualTime = CSimTime();
  } else {
    m_ResidualTime = CSimTime(elapsed - total);
    OZV_ASSERT(m_ResidualTime.GetSeconds() < m_vals.m_dMaxPeriod && m_ResidualTime.GetSeconds() >= 0);
  }

  const int count = m_aItems.GetCount();
  CSimScheduleItem* const* items = m_aItems.GetArray();
  const double step = m_dDeltaSeconds;
  const int last = m_nIterations - 1;
  for (int iteration = 0; iteration < last; ++iteration) {
    for (int i = 0; i < count; ++i) {
      CSimScheduleItem* pItem = items[i];
      if (!pItem->IsRemoved()) pItem->m_pCallback->Simulate(step);
    }
  }
  if (last < 0) return;
  // The last round stamps each item's time as it goes, saving a second walk
  // over every item. An item marked removed stays marked until it is taken
  // out, so its stamp never shows; one whose removal is cancelled later in
  // the run is stamped by the walk below, as are all when paused.
  const bool stamp = !paused;
  m_bRemovalCancelled = false;
  for (int i = 0; i < count; ++i) {
    // Items sit in pool pages, one pointer away: ask for them early.
    if (i + kPrefetchAhead < count) __builtin_prefetch(items[i + kPrefetchAhead], 1);
    CSimScheduleItem* pItem = items[i];
    if (pItem->IsRemoved()) continue;
    pItem->m_pCallback->Simulate(step);
    if (stamp) pItem->m_SimTime = m_CurrentTime;
  }
  if (stamp && m_bRemovalCancelled) {
    for (int i = 0; i < count; ++i)
      if (!items[i]->IsRemoved()) items[i]->m_SimTime = m_CurrentTime;
  }
}

void CSimScheduleGroup::RunAsynchronous(const CSimTime& target) {
  double elapsed = (target - m_CurrentTime).GetSeconds();
  if (!(elapsed > 0.0)) elapsed = 0.0;
  const int size = m_aItems.GetCount();
  int k = size;
  if (m_vals.m_dMinPeriod > elapsed) k = static_cast<int>(size * elapsed / m_vals.m_dMinPeriod);
  if (k < 1) return;

  for (int visit = 0; visit < k; ++visit) {
    CSimScheduleItem* pItem = m_aItems[m_iNextItem];
    if (target > pItem->m_SimTime) {
      const double itemElapsed = (target - pItem->m_SimTime).GetSeconds();
      ComputeIterations(itemElapsed);
      const double over = m_nIterations * m_dDeltaSeconds - itemElapsed;
      // Equal steps that cover the time exactly can still round a few units
      // in the last place above it: that is no overshoot.
      const double rounding = itemElapsed * 1e-12;
      if (m_nIterations != 0 && over > rounding && (itemElapsed < 1.0 || over > 0.0001)) {
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                     "Scheduled iteration time too large on Group: %s. \nm_nIterations = %d, \nm_dDeltaSeconds = %f, "
                     "\nsimPotentialSimTime = %f ",
                     m_szName, m_nIterations, m_dDeltaSeconds, itemElapsed);
      }
      for (int i = 0; i < m_nIterations; ++i) {
        if (pItem->IsRemoved()) continue;
        pItem->m_pCallback->Simulate(m_dDeltaSeconds);
        OZV_ASSERT((pItem->GetSimTime() + CSimTime(m_dDeltaSeconds)).GetSeconds() <=
                   target.GetSeconds() + m_vals.m_dMaxPeriod);
        pItem->m_SimTime += CSimTime(m_dDeltaSeconds);
      }
    }
    m_iNextItem = (m_iNextItem + 1) % size;
  }
  m_CurrentTime = target;
  m_ResidualTime = CSimTime();
}

int CSimScheduleGroup::SimulateUntil(const CSimTime* simUntilTime, bool paused, bool inReplay) {
  const CSimTime target = *simUntilTime;
  if (!m_bActive || m_aItems.GetCount() == 0) {
    m_CurrentTime = target;
    return 1;
  }
  if (paused) {
    if (!m_vals.m_bSimulateWhilePaused) return 0;
    if (!m_vals.m_bSynchronous) {
      OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate while paused");
      return 0;
    }
  }
  if (inReplay) {
    if (!m_vals.m_bSimulateDuringReplay) return 0;
    if (!m_vals.m_bSynchronous) {
      OZV_ASSERT_MSG(false, "Asynchronous SimSchedules cannot simulate during instant replay");
      return 0;
    }
  }
  OZV_ASSERT(m_iNextItem >= 0);
  OZV_ASSERT(m_iNextItem < m_aItems.GetCount());
  if (m_bIsSimulating) {
    // A run from inside one of its own callbacks would end the outer run's
    // deferral early.
    OZV_ASSERT(!m_bIsSimulating);
    return 0;
  }
  m_bIsSimulating = true;

  if (m_vals.m_bSynchronous)
    RunSynchronous(target, paused);
  else
    RunAsynchronous(target);

  m_bIsSimulating = false;
  for (int i = 0; i < m_aAddRemove.GetCount(); ++i) {
    const AddRemoveEntry entry = m_aAddRemove[i];
    if (entry.bAdd) {
      AddItem(entry.pCallback, entry.bDoLate != 0);
    } else {
      const bool removed = RemoveItem(entry.pCallback);
      OZV_ASSERT_MSG(removed, "RemoveItem(entry.pCallback)");
    }
  }
  m_aAddRemove.Clear();
  return 1;
}
