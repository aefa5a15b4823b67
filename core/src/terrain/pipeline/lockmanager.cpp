#include "core/src/terrain/pipeline/lockmanager.h"

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/sync.h"

namespace {

struct Locks {
  plat::sys::CRITICAL_SECTION sections[LockManager::kLockCount];
  Locks() {
    for (plat::sys::CRITICAL_SECTION& section : sections) plat::sys::InitializeCriticalSectionAndSpinCount(&section, 100);
  }
};

Locks& locks() {
  static Locks s_locks;
  return s_locks;
}

// How often the calling thread holds each lock (a critical section may be
// entered again by its owner).
thread_local int t_held[LockManager::kLockCount] = {};

bool holds_above(int id) {
  for (int j = id + 1; j < LockManager::kLockCount; ++j)
    if (t_held[j] > 0) return true;
  return false;
}

bool valid(int id) {
  if (id >= 0 && id < LockManager::kLockCount) return true;
  OZV_ASSERT_MSG(false, "Invalid lock id");
  return false;
}

}  // namespace

void LockManager::Enter(int id) {
  if (!valid(id)) return;
  if (holds_above(id)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Locks taken in wrong order. Could cause deadlock.");
  plat::sys::EnterCriticalSection(&locks().sections[id]);
  ++t_held[id];
}

void LockManager::Leave(int id) {
  if (!valid(id)) return;
  if (t_held[id] == 0) {
    OZV_ASSERT_MSG(false, "Lock not held");
    return;
  }
  if (holds_above(id)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Locks released in wrong order. Could cause deadlock.");
  --t_held[id];
  plat::sys::LeaveCriticalSection(&locks().sections[id]);
}
