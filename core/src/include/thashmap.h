// THashMap: a fixed number of buckets, each a sorted TVectorMap guarded by
// its own reader/writer lock from an LFPool, so maps of loaded items can be
// read and changed from worker threads. The bucket of a key is
// H::Hash(key) modulo N; buckets never rehash, they just grow.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"
#include "core/src/libraries/lf/lf.h"

template <class K, class V, class H, int N, bool Locking = true>
class THashMap {
  static_assert(N >= 1, "at least one bucket");

 public:
  // InternalAcquireLock results.
  static constexpr int LOCK_ACQUIRED = 0;
  static constexpr int LOCK_REFUSED = 1;
  static constexpr int LOCK_FAILED = 2;

  THashMap() {
    if constexpr (Locking) {
      m_lockPool = LFPoolCreate(32, 1, 0);
      if (!m_lockPool) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFPoolCreate failed");
        ::debugr_break();
        return;
      }
      for (LFPoolObject*& lock : m_locks) {
        lock = LFPoolObjectCreate(m_lockPool);
        if (!lock) {
          OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFPoolObjectCreate failed");
          ::debugr_break();
        }
      }
    }
  }

  THashMap(const THashMap&) = delete;
  THashMap& operator=(const THashMap&) = delete;

  virtual ~THashMap() {
    if (m_lockPool) LFPoolDestroy(m_lockPool);
  }

  // False for a key already present (reported) or when the bucket could
  // not be locked.
  bool Add(const K& key, const V& value) {
    const int bucket = BucketOf(key);
    if (InternalAcquireLock(bucket, true) != LOCK_ACQUIRED) return false;
    const bool added = m_buckets[bucket].Add(key, value, TVectorMap<K, V>::ADD_REFUSE);
    InternalReleaseLock(bucket, true);
    if (!added) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "hash bucket add failed (duplicate key?)");
    return added;
  }

  // Copies the key's value out; false when absent or not lockable.
  bool Find(const K& key, V* value) {
    const int bucket = BucketOf(key);
    if (InternalAcquireLock(bucket, false) != LOCK_ACQUIRED) return false;
    const V* found = m_buckets[bucket].Find(key);
    if (found && value) *value = *found;
    InternalReleaseLock(bucket, false);
    return found != nullptr;
  }

  bool Remove(const K& key) {
    const int bucket = BucketOf(key);
    if (InternalAcquireLock(bucket, true) != LOCK_ACQUIRED) return false;
    const bool removed = m_buckets[bucket].Remove(key);
    InternalReleaseLock(bucket, true);
    return removed;
  }

  // A sum of per-bucket snapshots, each taken under its bucket's lock.
  int Size() {
    int total = 0;
    for (int b = 0; b < N; ++b) {
      if (InternalAcquireLock(b, false) != LOCK_ACQUIRED) continue;
      total += m_buckets[b].GetCount();
      InternalReleaseLock(b, false);
    }
    return total;
  }

  bool IsEmpty() {
    for (int b = 0; b < N; ++b) {
      if (InternalAcquireLock(b, false) != LOCK_ACQUIRED) continue;
      const bool empty = m_buckets[b].GetCount() == 0;
      InternalReleaseLock(b, false);
      if (!empty) return false;
    }
    return true;
  }

  void Clear() {
    for (int b = 0; b < N; ++b) {
      if (InternalAcquireLock(b, true) != LOCK_ACQUIRED) continue;
      m_buckets[b].Clear();
      InternalReleaseLock(b, true);
    }
  }

  // Calls visit(key, value) for every entry, bucket by bucket, each bucket
  // under its shared lock (so `visit` must not change this map).
  template <class F>
  void Enumerate(F visit) {
    for (int b = 0; b < N; ++b) {
      if (InternalAcquireLock(b, false) != LOCK_ACQUIRED) continue;
      for (auto& entry : m_buckets[b]) visit(entry.key, entry.value);
      InternalReleaseLock(b, false);
    }
  }

  int InternalAcquireLock(int bucket, bool exclusive) {
    if constexpr (!Locking) {
      return LOCK_ACQUIRED;
    } else {
      if (!m_lockPool || !m_locks[bucket]) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "InternalAcquireLock failed");
        return LOCK_FAILED;
      }
      const DWORD r = LFPoolObjectAcquire(m_lockPool, m_locks[bucket], exclusive ? LF_LOCK_EXCLUSIVE : LF_LOCK_SHARED,
                                          0, LF_INFINITE, 0);
      if (r == 0) return LOCK_ACQUIRED;
      if (r == LF_E_UPGRADE_PENDING || r == LF_E_UPGRADE_REFUSED) return LOCK_REFUSED;
      if (r == ERROR_NOT_ENOUGH_MEMORY) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ERROR_NOT_ENOUGH_MEMORY");
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "InternalAcquireLock failed");
      return LOCK_FAILED;
    }
  }

  void InternalReleaseLock(int bucket, bool exclusive) {
    if constexpr (Locking) {
      if (!m_lockPool || !m_locks[bucket] ||
          LFPoolObjectLockRelease(m_lockPool, m_locks[bucket], exclusive ? 1 : 0, 0) != 0)
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "InternalReleaseLock failed");
    }
  }

 private:
  static int BucketOf(const K& key) { return static_cast<int>(static_cast<std::uint32_t>(H::Hash(key)) % N); }

  TVectorMap<K, V> m_buckets[N];
  LFPool* m_lockPool = nullptr;
  LFPoolObject* m_locks[N] = {};
};
