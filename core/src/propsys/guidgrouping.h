// The selection entries of GUID repositories: a grouping chooses among
// weighted targets, a regionalization first picks a weighted list by the
// query's region (falling back to its default list) and then chooses like
// a grouping. Either passes the rescaled query on to the repository.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/include/tvector.h"
#include "core/src/propsys/guidrepository.h"

inline constexpr _SIMID SSID_REFERENCEENTRY = {
    0x58E6E258, 0xB105, 0x492D, {0xA0, 0x04, 0xD0, 0x47, 0x64, 0x26, 0x93, 0xDF}};
inline constexpr _SIMID SPID_TARGETGUID = {
    0x834D1BE3, 0x8A0C, 0x4744, {0x97, 0xD5, 0x71, 0x92, 0xBB, 0xA9, 0xAF, 0x37}};
inline constexpr _SIMID SPID_RELATIVEWEIGHT = {
    0x7305BE03, 0xF84D, 0x4029, {0xBD, 0xF2, 0xB6, 0xB1, 0x06, 0x56, 0x7F, 0x07}};
inline constexpr _SIMID SSID_REGION = {
    0xE56CF47A, 0x728E, 0x4A6F, {0x89, 0x1B, 0xCE, 0x73, 0xF0, 0x62, 0xA4, 0x94}};
inline constexpr _SIMID SPID_REGIONID = {
    0x053850FD, 0x3853, 0x4D71, {0x9F, 0xAD, 0x35, 0xC4, 0xE7, 0x4B, 0xA1, 0x35}};
inline constexpr _SIMID SPID_FRIENDLYNAME = {
    0xC030EC1C, 0xD420, 0x4C7D, {0xBA, 0xD2, 0xE0, 0x1B, 0x65, 0x55, 0xF7, 0x54}};

constexpr int GUID_REPOSITORY_REGION_COUNT = 26;

// One weighted target; after loading the weights of a list sum to 1.
class CGuidMappingEntry {
 public:
  GUID m_Target;
  float m_fWeight;
};

class CRegionEntry {
 public:
  GUID m_Target;
  float m_fWeight;
};

// One weighted list of a regionalization.
class CRegionInformation : public TVector<CRegionEntry> {
  OZV_MEMORY_POOL(CRegionInformation, 32, 21);

 public:
  CRegionInformation() : TVector<CRegionEntry>(5, GROWTH_DOUBLING) {}
};

class CGuidRepositoryGrouping final : public CGuidRepositoryEntry {
  OZV_MEMORY_POOL(CGuidRepositoryGrouping, 256, 21);

 public:
  CGuidRepositoryGrouping() : m_Entries(5, TVector<CGuidMappingEntry>::GROWTH_DOUBLING) {}

  bool ResolveEntryByProbability(IGuidRepository* repository, GuidRepositoryQuery* query) override;
  bool InitializeFromPropertySet(ISimPropertySet* properties) override;
  bool AllTargetsExist(IGuidRepository* repository) override;

  bool MapEntries(ISimPropertySet* properties);
  // Scales the weights to sum 1.
  bool NormalizeEntries();

  const TVector<CGuidMappingEntry>& Entries() const { return m_Entries; }

 private:
  TVector<CGuidMappingEntry> m_Entries;
};

class CGuidRepositoryRegionalization final : public CGuidRepositoryEntry {
  OZV_MEMORY_POOL(CGuidRepositoryRegionalization, 256, 21);

 public:
  CGuidRepositoryRegionalization() = default;
  ~CGuidRepositoryRegionalization() override;

  bool ResolveEntryByProbability(IGuidRepository* repository, GuidRepositoryQuery* query) override;
  bool InitializeFromPropertySet(ISimPropertySet* properties) override;
  bool AllTargetsExist(IGuidRepository* repository) override;

  bool MapEntries(ISimPropertySet* properties);
  bool MapRegionEntries(CRegionInformation* info, ISimPropertySet* regionProperties);
  bool NormalizeEntries(CRegionInformation* info);
  // A default list, and no list naming the regionalization itself.
  bool Validate();
  bool EntryTargetsExist(CRegionInformation* info, IGuidRepository* repository);

  const CRegionInformation* DefaultList() const { return m_pDefaultEntry; }
  const CRegionInformation* RegionList(int region) const { return m_apRegions[region]; }

 private:
  CRegionInformation* m_pDefaultEntry = nullptr;
  CRegionInformation* m_apRegions[GUID_REPOSITORY_REGION_COUNT] = {};
};
