// GUID repositories: stores of entries keyed by GUID, filled once from a
// property-set document and then asked for the object behind a GUID, drawn
// with a probability for a region. Selection entries (groupings and
// regionalizations) pass a query on to one of their targets, so one draw
// walks a tree of choices down to a concrete entry.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>

#include "core/src/propsys/simpropset.h"

// What the caller fills and the entries read and rewrite. A query kind
// appends its own result fields after these.
struct GuidRepositoryQuery {
  std::uint32_t m_uKind;   // the kind of result wanted; the answering entry checks it
  GUID m_Guid;             // selection entries overwrite it with their choice
  float m_fProbability;    // 0.0 to 1.0 inclusive; rescaled at each level
  std::uint32_t m_uRegion; // 0 to 25, or GUID_REPOSITORY_NO_REGION
};

constexpr std::uint32_t GUID_REPOSITORY_NO_REGION = 0xFFFFFFFFu;

// Query kinds in use.
enum : std::uint32_t {
  GUIDREPO_QUERY_MATERIAL = 1,
  GUIDREPO_QUERY_MATERIAL_SET = 2,
  GUIDREPO_QUERY_ROOF = 3,
  GUIDREPO_QUERY_EXTRUSION = 4,
  GUIDREPO_QUERY_FENCE_PROFILE = 5,
  GUIDREPO_QUERY_OBJECT_LIST = 6,
  GUIDREPO_QUERY_POLYLINE_BUILDING = 7,
  GUIDREPO_QUERY_POLYLINE_PLACEMENT = 8,
  GUIDREPO_QUERY_AIR_OBJECT_VISUAL = 9,
  GUIDREPO_QUERY_THERMAL_DESCRIPTION = 10,
  GUIDREPO_QUERY_VECTOR_DEFINITION = 11,
};

inline constexpr _SIMID SSID_GROUPING = {
    0xC1812BE1, 0x9D19, 0x42E2, {0xB1, 0x65, 0x56, 0x52, 0x35, 0xE8, 0x2A, 0xE0}};
inline constexpr _SIMID SSID_REGIONALIZATION = {
    0x2FA24C48, 0x5399, 0x43FC, {0x90, 0x51, 0xAC, 0x91, 0x9E, 0xA4, 0x4E, 0x0C}};

class IGuidRepository;

class IGuidRepositoryEntry {
 public:
  virtual const GUID* GetGuid() = 0;
  virtual bool ResolveEntryByProbability(IGuidRepository* repository, GuidRepositoryQuery* query) = 0;
  virtual bool InitializeFromPropertySet(ISimPropertySet* properties) = 0;
  // True when every GUID the entry refers to is registered.
  virtual bool AllTargetsExist(IGuidRepository* repository) = 0;
  virtual void Delete() = 0;
  virtual ~IGuidRepositoryEntry() = default;
};

class IGuidRepository {
 public:
  virtual bool HasEntry(const GUID* guid) = 0;
  virtual bool ResolveEntryByProbability(GuidRepositoryQuery* query) = 0;
  virtual ~IGuidRepository() = default;
  virtual bool RegisterItem(IGuidRepositoryEntry* entry) = 0;
  virtual bool InitializeFromFile(const char* fileName, const _SIMID* const* sections, std::int32_t sectionCount) = 0;
  virtual IGuidRepositoryEntry* CreateNewItemFromPropertyID(const _SIMID* setId) = 0;
  virtual bool InitializeFromPropertySet(ISimPropertySet* document, const _SIMID* section) = 0;
};

// The entry base: holds the GUID, read from the entry set's name.
class CGuidRepositoryEntry : public IGuidRepositoryEntry {
 public:
  CGuidRepositoryEntry() = default;
  CGuidRepositoryEntry(const CGuidRepositoryEntry&) = delete;
  CGuidRepositoryEntry& operator=(const CGuidRepositoryEntry&) = delete;

  const GUID* GetGuid() override { return &m_Guid; }
  bool InitializeFromPropertySet(ISimPropertySet* properties) override;
  void Delete() override { delete this; }

 protected:
  GUID m_Guid{};
};

class CGuidRepository : public IGuidRepository {
 public:
  CGuidRepository() = default;
  CGuidRepository(const CGuidRepository&) = delete;
  CGuidRepository& operator=(const CGuidRepository&) = delete;
  // Deletes every registered entry.
  ~CGuidRepository() override;

  bool HasEntry(const GUID* guid) override;
  bool ResolveEntryByProbability(GuidRepositoryQuery* query) override;
  // False for a GUID already registered; the entry then stays the caller's.
  bool RegisterItem(IGuidRepositoryEntry* entry) override;
  // Reads the document and loads each section in order; true only when
  // every section loaded.
  bool InitializeFromFile(const char* fileName, const _SIMID* const* sections, std::int32_t sectionCount) override;
  // Groupings and regionalizations; null for any other id. Deriving
  // repositories add their own kinds and pass other ids here.
  IGuidRepositoryEntry* CreateNewItemFromPropertyID(const _SIMID* setId) override;
  bool InitializeFromPropertySet(ISimPropertySet* document, const _SIMID* section) override;

  // Creates, checks and registers the first `count` children of a section;
  // stops at the first entry that fails.
  bool ReadObjects(std::uint32_t count, ISimPropertySet* section);

  int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }

 private:
  struct GuidLess {
    bool operator()(const GUID* a, const GUID* b) const { return SimIdCompare(a, b) < 0; }
  };
  // Keys point at the GUID inside each entry, so a key lives as long as its
  // entry.
  std::map<const GUID*, IGuidRepositoryEntry*, GuidLess> m_Entries;
};
