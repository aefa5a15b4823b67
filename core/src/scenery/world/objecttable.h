// The registry's objects by id: one sorted array of entries, so look-ups are
// a binary search and walks run over contiguous memory. A removal leaves a
// hole (no entries move) that the next insertion of that id fills; holes
// are squeezed out once they outnumber the objects. Ids handed out by the
// registry mostly grow, so most insertions append.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/src/scenery/simworldobject_iface.h"

struct WorldObjectInfo;

struct WorldEntry {
  OBJID id;
  ISimSystemObject* object;  // null: a hole
  WorldObjectInfo* info;     // world objects only
};

class ObjectTable {
 public:
  WorldEntry* Find(OBJID id) {
    const std::size_t i = LowerBound(id);
    return i < m_entries.size() && m_entries[i].id == id && m_entries[i].object ? &m_entries[i] : nullptr;
  }

  // `id` must not be in use.
  WorldEntry* Insert(OBJID id, ISimSystemObject* object) {
    ++m_live;
    if (m_entries.empty() || m_entries.back().id < id) {
      m_entries.push_back({id, object, nullptr});
      return &m_entries.back();
    }
    const std::size_t i = LowerBound(id);
    if (m_entries[i].id == id) {  // a hole of this id
      --m_holes;
      m_entries[i] = {id, object, nullptr};
      return &m_entries[i];
    }
    ++m_shifts;
    return &*m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(i), WorldEntry{id, object, nullptr});
  }

  void Erase(WorldEntry* entry) {
    entry->object = nullptr;
    entry->info = nullptr;
    --m_live;
    ++m_holes;
    if (m_holes > 64 && m_holes > m_live) Squeeze();
  }

  void Clear() {
    m_entries.clear();
    m_live = m_holes = 0;
    ++m_shifts;
  }

  std::size_t Size() const { return m_live; }
  bool Empty() const { return m_live == 0; }

  // Positions for walks: slot indices, holes included. A position stays
  // good while ShiftCount is unchanged; otherwise find it again by id.
  std::size_t Slots() const { return m_entries.size(); }
  WorldEntry& Slot(std::size_t i) { return m_entries[i]; }
  std::size_t LowerBound(OBJID id) const {
    return static_cast<std::size_t>(
        std::lower_bound(m_entries.begin(), m_entries.end(), id,
                         [](const WorldEntry& e, OBJID key) { return e.id < key; }) -
        m_entries.begin());
  }
  std::uint64_t ShiftCount() const { return m_shifts; }

  // The objects in ascending id order.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const WorldEntry& e : m_entries)
      if (e.object) fn(e);
  }

 private:
  void Squeeze() {
    std::erase_if(m_entries, [](const WorldEntry& e) { return !e.object; });
    m_holes = 0;
    ++m_shifts;
  }

  std::vector<WorldEntry> m_entries;
  std::size_t m_live = 0;
  std::size_t m_holes = 0;
  std::uint64_t m_shifts = 0;
};
