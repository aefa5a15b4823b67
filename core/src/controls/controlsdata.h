// Event tables: one CControlsData is one source's event definitions (ids,
// token names, description string ids, token flags). Every table sits in
// one process-wide list in creation order, which the controls query
// searches. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"

// One event definition as Add, AddDynamic and Remove take it.
struct ControlsDataRecord {
  std::uint32_t event_id;    // 0 asks AddDynamic for a new id, written back
  std::uintptr_t description;  // Add: a string id; AddDynamic: an owned heap text or 0
  const char* name;          // token name, or null (empty counts as none)
  std::uint32_t flags;
};

// The dynamic ids AddDynamic hands out.
constexpr std::uint32_t CONTROLS_DYNAMIC_ID_FIRST = 0x30000;
constexpr std::uint32_t CONTROLS_DYNAMIC_ID_LAST = 0x3FFFF;

class IControlsData {
 public:
  virtual ~IControlsData() = default;
  virtual HRESULT Add(const ControlsDataRecord* records, std::uint32_t count) = 0;
  virtual HRESULT AddDynamic(ControlsDataRecord* records, std::uint32_t count) = 0;
  virtual HRESULT Remove(const ControlsDataRecord* records, std::uint32_t count) = 0;
  virtual HRESULT Reserved() = 0;  // always E_FAIL
  // Writes an empty section of that name into the controls data document
  // "<program folder>\<file>.XML"; `file` may be a string id.
  virtual HRESULT Save(const char* file, const char* section) = 0;
};

class CControlsData final : public IControlsData {
 public:
  struct Entry {
    std::uint32_t descriptionId = 0;
    std::string name;  // empty: none
    std::uint32_t flags = 0;
  };

  CControlsData();
  ~CControlsData() override;
  HRESULT Add(const ControlsDataRecord* records, std::uint32_t count) override;
  HRESULT AddDynamic(ControlsDataRecord* records, std::uint32_t count) override;
  HRESULT Remove(const ControlsDataRecord* records, std::uint32_t count) override;
  HRESULT Reserved() override { return E_FAIL; }
  HRESULT Save(const char* file, const char* section) override;

  void EnsureDescriptions();
  std::uint32_t GetDescribedEventId(std::uint32_t index);
  std::uint32_t GetNamedEventId(std::uint32_t index) const;
  std::uint32_t DescribedCount();
  std::uint32_t NamedCount() const { return static_cast<std::uint32_t>(m_names.size()); }
  const Entry* Find(std::uint32_t event_id) const;
  // Calls f(event id) for every named event, in name-index order.
  template <typename F>
  void ForEachNamedEvent(F f) const {
    for (const auto& [name, id] : m_names) f(id);
  }
  // Calls f(event id, flags) for every event, in id order.
  template <typename F>
  void ForEachEvent(F f) const {
    for (const auto& [id, e] : m_events) f(id, e.flags);
  }
  // 0 when no named event has that name (case ignored).
  std::uint32_t FindName(std::string_view name) const;
  // The description text of an id (building the table first), or null.
  const char* Description(std::uint32_t event_id);

 private:
  struct NameHash {
    std::size_t operator()(std::string_view s) const;
  };
  struct NameEqual {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  HRESULT Store(const ControlsDataRecord& r, const char* what);
  void Unname(std::uint32_t event_id, const Entry& e);

  std::map<std::uint32_t, Entry> m_events;
  std::unordered_map<std::string_view, std::uint32_t, NameHash, NameEqual> m_names;
  std::map<std::uint32_t, char*>* m_descriptions = nullptr;  // created on first need
};

// Creates an empty table and appends it to the list.
HRESULT IControlsData_New(IControlsData** out);
// The list of every table, in creation order.
const TVector<CControlsData*>& controls_data_list();
// Tests: the next dynamic id goes back to the first.
void controls_data_reset_dynamic_for_tests();
