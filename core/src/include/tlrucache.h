// TLRUCache: a bounded map from key to value that evicts the least recently
// touched entry when full. Entries carry the value of a 32-bit clock that
// advances on every touch; the smallest stamp is the oldest. Not locked: its
// owner protects it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"
#include "core/src/include/typename.h"

template <class K, class V>
class TLRUCache {
 public:
  struct ItemInfo {
    std::uint32_t m_timestamp;
    V m_value;
  };

  TLRUCache() = default;
  explicit TLRUCache(std::uint32_t capacity) : m_capacity(capacity) {}
  TLRUCache(const TLRUCache&) = delete;
  TLRUCache& operator=(const TLRUCache&) = delete;

  bool SetCapacity(std::uint32_t n) {
    if (n < static_cast<std::uint32_t>(m_map.GetCount())) {
      OZV_ASSERT_MSG(false, TypeText("::SetCapacity: New capacity is too small for items already in the cache").text);
      return false;
    }
    if (n == 0) m_map.GetVector().Reallocate(0);
    m_capacity = n;
    return true;
  }

  // Stores `value` under `key` as the most recently used entry. When the
  // cache is full, the least recently used entry goes first: its value is
  // handed over through `evicted`, or released when that is null. True when
  // an entry was evicted.
  bool Touch(const K& key, const V& value, V* evicted) {
    if (m_capacity == 0) {
      ReleaseValue(value);
      return false;
    }
    bool didEvict = false;
    if (static_cast<std::uint32_t>(m_map.GetCount()) >= m_capacity) {
      int oldest = 0;
      for (int i = 1; i < m_map.GetCount(); ++i)
        if (m_map[i].value.m_timestamp < m_map[oldest].value.m_timestamp) oldest = i;
      if (evicted) {
        *evicted = m_map[oldest].value.m_value;
      } else {
        ReleaseValue(m_map[oldest].value.m_value);
      }
      m_map.GetVector().Remove(oldest);
      ++m_evictions;
      didEvict = true;
    }
    Tick();
    // A duplicate key is refused by the map with its report; the value
    // given for it is released rather than lost.
    if (!m_map.Add(key, ItemInfo{m_clock, value})) ReleaseValue(value);
    return didEvict;
  }

  ItemInfo* Find(const K& key) { return m_map.Find(key); }
  // Marks a found entry as the most recently used.
  void Stamp(ItemInfo* item) {
    Tick();
    item->m_timestamp = m_clock;
  }
  bool Remove(const K& key) { return m_map.Remove(key); }

  int GetCount() const { return m_map.GetCount(); }
  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint32_t GetEvictionCount() const { return m_evictions; }
  TVectorMap<K, ItemInfo>& GetMap() { return m_map; }

 private:
  // Advances the clock; at its wrap every stamp becomes 0, so eviction
  // falls back to key order until the stamps differ again.
  void Tick() {
    ++m_clock;
    if (m_clock == 0) {
      OZV_ASSERT_MSG(false, "LRU cache timestamp wrapped back to zero");
      for (auto& entry : m_map) entry.value.m_timestamp = 0;
    }
  }

  // Interface pointers give up the reference they hold; other values (smart
  // pointers included) release theirs as their copies are destroyed.
  static void ReleaseValue(const V& value) {
    if constexpr (std::is_pointer_v<V> && requires { value->Release(); }) {
      if (value) value->Release();
    }
  }

  static tvector_detail::TypedText TypeText(const char* suffix) {
    const std::string_view k = ozv::type_name<K>();
    const std::string_view v = ozv::type_name<V>();
    char both[256];
    std::snprintf(both, sizeof both, "%.*s,%.*s", static_cast<int>(k.size()), k.data(),
                  static_cast<int>(v.size()), v.data());
    return tvector_detail::MakeTypedText("TLRUCache", both, suffix);
  }

  TVectorMap<K, ItemInfo> m_map;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_clock = 0;
  std::uint32_t m_evictions = 0;
};
