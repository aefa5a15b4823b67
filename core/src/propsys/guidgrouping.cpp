#include "core/src/propsys/guidgrouping.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/simpropaccess.h"

namespace {

// A region target read with weight 0 keeps a tiny share rather than none.
constexpr float kZeroRegionWeight = 0.000001f;

// The GUID as four 32-bit words in memory order, as the messages show it.
struct GuidWords {
  explicit GuidWords(const GUID& guid) { std::memcpy(w, &guid, sizeof w); }
  std::uint32_t w[4];
};

// Weights are refused unless they are finite and above zero: a negative,
// NaN or infinite weight would carry a draw outside 0..1 down the tree.
bool IsUsableWeight(float weight) { return weight > 0.0f && std::isfinite(weight); }

// Walks the list with the draw, rewrites the query for the chosen target
// and passes it on. `nullYieldsNothing`: an all-zero target is a weighted
// chance of no result, answered here without a lookup.
template <class Entry>
bool ChooseWeighted(IGuidRepository* pRepository, GuidRepositoryQuery* pQuery, const TVector<Entry>& list,
                    bool nullYieldsNothing) {
  const int iCount = list.GetCount();
  OZV_ASSERT(iCount >= 0);
  if (iCount <= 0 || !pRepository || !pQuery) return false;
  float p = pQuery->m_fProbability;
  int i = 0;
  while (i < iCount - 1 && p > list.GetArray()[i].m_fWeight) {
    p -= list.GetArray()[i].m_fWeight;
    ++i;
  }
  const Entry& chosen = list.GetArray()[i];
  pQuery->m_Guid = chosen.m_Target;
  // Normalised weights may sum a rounding step below 1, so the last target
  // can see a draw a little above its weight: pass on at most 1.
  float next = chosen.m_fWeight > 0.0f ? p / chosen.m_fWeight : 0.0f;
  if (next > 1.0f) next = 1.0f;
  if (!(next >= 0.0f)) next = 0.0f;
  pQuery->m_fProbability = next;
  OZV_ASSERT(pQuery->m_fProbability <= 1.0f);
  if (nullYieldsNothing && SimIdIsNull(&pQuery->m_Guid)) {
    char text[40] = "";
    Util_Get_Formatted_String_From_Guid(text, sizeof text, &pQuery->m_Guid);
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to find item when resolving GUID! (%s)", text);
    return false;
  }
  return pRepository->ResolveEntryByProbability(pQuery);
}

}  // namespace

// ---- Grouping ----

bool CGuidRepositoryGrouping::ResolveEntryByProbability(IGuidRepository* pRepository, GuidRepositoryQuery* pQuery) {
  OZV_ASSERT(pRepository != NULL);
  return ChooseWeighted(pRepository, pQuery, m_Entries, false);
}

bool CGuidRepositoryGrouping::InitializeFromPropertySet(ISimPropertySet* pProperties) {
  OZV_ASSERT(pProperties != NULL);
  if (!CGuidRepositoryEntry::InitializeFromPropertySet(pProperties)) return false;
  if (!MapEntries(pProperties)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to map entries!");
    return false;
  }
  if (!NormalizeEntries()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to normalize entries!");
    return false;
  }
  return true;
}

bool CGuidRepositoryGrouping::MapEntries(ISimPropertySet* properties) {
  bool bReturn = false;
  const int count = properties->GetChildCount(&SSID_REFERENCEENTRY);
  for (int i = 0; i < count; ++i) {
    ISimPropertySet* pEntryProperties = nullptr;
    if (FAILED(properties->GetChild(&SSID_REFERENCEENTRY, i, &pEntryProperties)) || !pEntryProperties) {
      bReturn = false;
      break;
    }
    CGuidMappingEntry* entry = m_Entries.Increment();
    bool ok = entry != nullptr;
    if (ok &&
        FAILED(SimPropertySet_GetGUID(pEntryProperties, &SPID_TARGETGUID, nullptr, SIMPROP_GET_DEFAULT, &entry->m_Target))) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to query entry GUID!");
      ok = false;
    }
    if (ok && FAILED(SimPropertySet_GetFloat(pEntryProperties, &SPID_RELATIVEWEIGHT, nullptr, SIMPROP_GET_DEFAULT,
                                             &entry->m_fWeight))) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to parse entry coverage!");
      ok = false;
    }
    if (ok && !IsUsableWeight(entry->m_fWeight)) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Invalid relative weight (%f) for object!", static_cast<double>(entry->m_fWeight));
      ok = false;
    }
    if (ok && SimIdEqual(&entry->m_Target, &m_Guid)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Loop detected in guid entries!");
      ok = false;
    }
    pEntryProperties->Release();
    if (!ok) {
      if (entry) m_Entries.PopBack();
      bReturn = false;
      break;
    }
    bReturn = true;
  }
  if (m_Entries.GetCount() == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No entries for a given Guid!");
    OZV_ASSERT(bReturn == false);
    return false;
  }
  return bReturn;
}

bool CGuidRepositoryGrouping::NormalizeEntries() {
  double sum = 0.0;
  for (const CGuidMappingEntry& e : m_Entries) sum += e.m_fWeight;
  if (!(sum > 0.0)) return false;
  for (CGuidMappingEntry& e : m_Entries) e.m_fWeight = static_cast<float>(e.m_fWeight / sum);
  return true;
}

bool CGuidRepositoryGrouping::AllTargetsExist(IGuidRepository* repository) {
  const int iCount = m_Entries.GetCount();
  OZV_ASSERT(iCount != 0);
  for (int i = 0; i < iCount; ++i) {
    if (!repository->HasEntry(&m_Entries[i].m_Target)) {
      const GuidWords g(m_Guid);
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "GiudEntry (0x%x,0x%x,0x%x,0x%x) failed to find an entry in sub-entry (%d)!",
                   g.w[0], g.w[1], g.w[2], g.w[3], i);
      return false;
    }
  }
  return true;
}

// ---- Regionalization ----

CGuidRepositoryRegionalization::~CGuidRepositoryRegionalization() {
  delete m_pDefaultEntry;
  for (CRegionInformation*& region : m_apRegions) {
    delete region;
    region = nullptr;
  }
}

bool CGuidRepositoryRegionalization::ResolveEntryByProbability(IGuidRepository* pRepository,
                                                               GuidRepositoryQuery* pQuery) {
  CRegionInformation* pInfo = m_pDefaultEntry;
  OZV_ASSERT(pRepository != NULL);
  OZV_ASSERT(pQuery != NULL);
  OZV_ASSERT(pInfo != NULL);
  if (!pQuery) return false;
  if (pQuery->m_uRegion != GUID_REPOSITORY_NO_REGION) {
    if (pQuery->m_uRegion < static_cast<std::uint32_t>(GUID_REPOSITORY_REGION_COUNT)) {
      if (m_apRegions[pQuery->m_uRegion]) pInfo = m_apRegions[pQuery->m_uRegion];
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Query region out of bounds!");
    }
  }
  if (!pInfo) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to find appropriate region!");
    return false;
  }
  return ChooseWeighted(pRepository, pQuery, *pInfo, true);
}

bool CGuidRepositoryRegionalization::InitializeFromPropertySet(ISimPropertySet* pProperties) {
  OZV_ASSERT(pProperties != NULL);
  if (!CGuidRepositoryEntry::InitializeFromPropertySet(pProperties)) return false;
  if (!MapEntries(pProperties)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to map entries!");
    return false;
  }
  if (!Validate()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to validate regionalization!");
    return false;
  }
  return true;
}

bool CGuidRepositoryRegionalization::MapEntries(ISimPropertySet* properties) {
  bool result = false;
  int mapped = 0;
  const int count = properties->GetChildCount(&SSID_REGION);
  for (int i = 0; i < count; ++i) {
    ISimPropertySet* pRegionProperties = nullptr;
    if (FAILED(properties->GetChild(&SSID_REGION, i, &pRegionProperties)) || !pRegionProperties) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to find a region specification!");
      result = false;
      break;
    }
    LONG id = -1;
    CRegionInformation** slot = nullptr;
    bool ok = SUCCEEDED(SimPropertySet_GetLong(pRegionProperties, &SPID_REGIONID, nullptr, SIMPROP_GET_DEFAULT, &id));
    if (ok) {
      if (id == -1) {
        slot = &m_pDefaultEntry;
      } else if (id >= 0 && id < GUID_REPOSITORY_REGION_COUNT) {
        slot = &m_apRegions[id];
      } else {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid regiond ID!");
        ok = false;
      }
    }
    if (ok && *slot) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Duplicate region id detected!");
      ok = false;
    }
    if (ok) {
      CRegionInformation* info = new CRegionInformation;
      bool filled = false;
      if (!info) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to allocate new region entry!");
      } else if (!MapRegionEntries(info, pRegionProperties)) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to map region entries!");
      } else if (!NormalizeEntries(info)) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to normalize region entries!");
      } else {
        filled = true;
      }
      if (filled) {
        *slot = info;
        ++mapped;
      } else {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to process region entries!");
        delete info;
        ok = false;
      }
    }
    pRegionProperties->Release();
    result = ok;
    if (!ok) break;
  }
  if (mapped > 0) return result;
  char* name = nullptr;
  if (FAILED(SimPropertySet_GetText(properties, &SPID_FRIENDLYNAME, nullptr, SIMPROP_GET_DEFAULT, &name))) return false;
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "No region descriptions for '%s' (regionalization)!", name ? name : "");
  return false;
}

bool CGuidRepositoryRegionalization::MapRegionEntries(CRegionInformation* info, ISimPropertySet* regionProperties) {
  bool result = false;
  int read = 0;
  const int count = regionProperties->GetChildCount(&SSID_REFERENCEENTRY);
  for (int i = 0; i < count; ++i) {
    ISimPropertySet* pChildProperties = nullptr;
    if (FAILED(regionProperties->GetChild(&SSID_REFERENCEENTRY, i, &pChildProperties)) || !pChildProperties) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to find ReferenceEntry tag!");
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Problem while processing entry!");
      result = false;
      break;
    }
    CRegionEntry* entry = info->Increment();
    bool ok = entry != nullptr;
    if (ok && FAILED(SimPropertySet_GetGUID(pChildProperties, &SPID_TARGETGUID, nullptr, SIMPROP_GET_DEFAULT,
                                            &entry->m_Target))) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to get target guid for region entry!");
      ok = false;
    }
    if (ok && FAILED(SimPropertySet_GetFloat(pChildProperties, &SPID_RELATIVEWEIGHT, nullptr, SIMPROP_GET_DEFAULT,
                                             &entry->m_fWeight))) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to parse relative weight for region entry!");
      ok = false;
    }
    if (ok) {
      if (entry->m_fWeight == 0.0f) {
        entry->m_fWeight = kZeroRegionWeight;
      } else if (!IsUsableWeight(entry->m_fWeight)) {
        // Refused as a grouping refuses it: a negative or NaN weight would
        // make the list's shares leave 0..1.
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Invalid relative weight (%f) for object!",
                     static_cast<double>(entry->m_fWeight));
        ok = false;
      }
    }
    pChildProperties->Release();
    if (!ok) {
      if (entry) info->PopBack();
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Problem while processing entry!");
      result = false;
      break;
    }
    ++read;
    result = true;
  }
  if (read > 0) return result;
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No entries found for a region");
  return false;
}

bool CGuidRepositoryRegionalization::NormalizeEntries(CRegionInformation* info) {
  if (info->GetCount() == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No entries in regionalization!");
    return false;
  }
  double sum = 0.0;
  for (const CRegionEntry& e : *info) sum += e.m_fWeight;
  if (sum == 0.0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No weights in entry!");
    return false;
  }
  const float single = static_cast<float>(sum);
  for (CRegionEntry& e : *info) {
    // A sum past the single-precision range would turn every share into 0.
    e.m_fWeight = std::isfinite(single) ? e.m_fWeight / single : static_cast<float>(e.m_fWeight / sum);
  }
  return true;
}

bool CGuidRepositoryRegionalization::Validate() {
  if (!m_pDefaultEntry) return false;
  auto namesSelf = [this](const CRegionInformation* list) {
    if (!list) return false;
    for (const CRegionEntry& e : *list)
      if (SimIdEqual(&e.m_Target, &m_Guid)) return true;
    return false;
  };
  if (namesSelf(m_pDefaultEntry)) return false;
  for (const CRegionInformation* region : m_apRegions)
    if (namesSelf(region)) return false;
  return true;
}

bool CGuidRepositoryRegionalization::EntryTargetsExist(CRegionInformation* info, IGuidRepository* repository) {
  const int iItemCount = info->GetCount();
  OZV_ASSERT(iItemCount != 0);
  for (int i = 0; i < iItemCount; ++i) {
    const GUID& target = (*info)[i].m_Target;
    if (SimIdIsNull(&target) || repository->HasEntry(&target)) continue;
    char own[40] = "";
    char other[40] = "";
    if (!Util_Get_Formatted_String_From_Guid(own, sizeof own, &m_Guid) ||
        !Util_Get_Formatted_String_From_Guid(other, sizeof other, &target))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to convert Guid to string, fix temp buffer size!");
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Regionalization %s failed to find an entry in sub-entry (%d)\nwith target guid %s!",
                 own, i, other);
    return false;
  }
  return true;
}

bool CGuidRepositoryRegionalization::AllTargetsExist(IGuidRepository* repository) {
  OZV_ASSERT(m_pDefaultEntry != NULL);
  if (!m_pDefaultEntry) return false;
  const GuidWords g(m_Guid);
  if (!EntryTargetsExist(m_pDefaultEntry, repository)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Regionalization (0x%x,0x%x,0x%x,0x%x) failed to find an entry in 'default'!",
                 g.w[0], g.w[1], g.w[2], g.w[3]);
    return false;
  }
  for (int r = 0; r < GUID_REPOSITORY_REGION_COUNT; ++r) {
    if (m_apRegions[r] && !EntryTargetsExist(m_apRegions[r], repository)) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                   "Regionalization (0x%x,0x%x,0x%x,0x%x) failed to find an entry in sub-entry (%d)!", g.w[0], g.w[1],
                   g.w[2], g.w[3], r);
      return false;
    }
  }
  return true;
}
