#include "core/src/propsys/guidrepository.h"

#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/propsys/guidgrouping.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfile.h"

namespace {

constexpr int kGuidTextChars = 39;  // braces, 36 characters, terminator

}  // namespace

bool CGuidRepositoryEntry::InitializeFromPropertySet(ISimPropertySet* properties) {
  const char* name = properties ? properties->GetName() : nullptr;
  if (!name) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to ID for entry!");
    return false;
  }
  WCHAR wide[kGuidTextChars];
  if (plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, name, -1, wide, kGuidTextChars) == 0) return false;
  wide[kGuidTextChars - 1] = 0;
  return SUCCEEDED(plat::com::IIDFromString(wide, &m_Guid));
}

CGuidRepository::~CGuidRepository() {
  for (auto& [key, entry] : m_Entries) entry->Delete();
  m_Entries.clear();
}

bool CGuidRepository::HasEntry(const GUID* guid) { return guid && m_Entries.find(guid) != m_Entries.end(); }

bool CGuidRepository::ResolveEntryByProbability(GuidRepositoryQuery* pQuery) {
  OZV_ASSERT(pQuery != NULL);
  if (!pQuery) return false;
  const auto it = m_Entries.find(&pQuery->m_Guid);
  OZV_ASSERT(pQuery->m_fProbability <= 1.0);
  OZV_ASSERT(pQuery->m_fProbability >= 0.0);
  if (it != m_Entries.end()) return it->second->ResolveEntryByProbability(this, pQuery);
  char text[kGuidTextChars];
  if (!Util_Get_Formatted_String_From_Guid(text, sizeof text, &pQuery->m_Guid)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Guid buffer too small!");
    text[0] = 0;
  }
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to find item when resolving GUID! (%s)", text);
  return false;
}

bool CGuidRepository::RegisterItem(IGuidRepositoryEntry* entry) {
  if (!entry) return false;
  const GUID* guid = entry->GetGuid();
  if (m_Entries.find(guid) != m_Entries.end()) {
    char text[kGuidTextChars] = "";
    Util_Get_Formatted_String_From_Guid(text, sizeof text, guid);
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Duplicate Guid detected! (%s)", text);
    return false;
  }
  m_Entries.emplace(guid, entry);
  return true;
}

bool CGuidRepository::InitializeFromFile(const char* fileName, const _SIMID* const* sections,
                                         std::int32_t sectionCount) {
  char path[MAX_PATH + 1];
  if (!fileName || file_path_qualify(path, sizeof path, fileName, 0) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to create path to .XML!");
    return false;
  }
  HWND window = nullptr;
  application_handles_get(&window, nullptr);
  ISimPropertySet* document = nullptr;
  if (FAILED(SimPropertySet_ReadFile(path, &SSID_DOCUMENT, window, 0, nullptr, IID_ISimPropertySet,
                                     reinterpret_cast<void**>(&document))) ||
      !document) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to read .XML!");
    return false;
  }
  bool result = true;
  for (std::int32_t i = 0; i < sectionCount; ++i) {
    if (!sections || !InitializeFromPropertySet(document, sections[i])) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to initialize from property set %d!", i);
      result = false;
    }
  }
  document->Release();
  return result;
}

IGuidRepositoryEntry* CGuidRepository::CreateNewItemFromPropertyID(const _SIMID* setId) {
  if (!setId) return nullptr;
  if (SimIdEqual(setId, &SSID_GROUPING)) return new CGuidRepositoryGrouping;
  if (SimIdEqual(setId, &SSID_REGIONALIZATION)) return new CGuidRepositoryRegionalization;
  return nullptr;
}

bool CGuidRepository::InitializeFromPropertySet(ISimPropertySet* document, const _SIMID* section) {
  ISimPropertySet* sectionSet = nullptr;
  if (!document || !section || FAILED(document->GetChild(section, 0, &sectionSet)) || !sectionSet) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to find desired section!");
    return false;
  }
  const int count = sectionSet->GetChildCount(&SPID_UNDEFINED);
  const bool result = ReadObjects(count > 0 ? static_cast<std::uint32_t>(count) : 0u, sectionSet);
  sectionSet->Release();
  return result;
}

bool CGuidRepository::ReadObjects(std::uint32_t uObjectCount, ISimPropertySet* section) {
  OZV_ASSERT(uObjectCount != 0);
  bool result = true;
  for (std::uint32_t i = 0; i < uObjectCount && result; ++i) {
    ISimPropertySet* entrySet = nullptr;
    if (FAILED(section->GetChild(&SPID_UNDEFINED, static_cast<int>(i), &entrySet)) || !entrySet) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to get entry from XML!");
      return false;
    }
    IGuidRepositoryEntry* entry = CreateNewItemFromPropertyID(entrySet->GetID());
    if (!entry) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to allocate new item!");
      result = false;
    } else if (!entry->InitializeFromPropertySet(entrySet)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to initialize new item from property set!");
      entry->Delete();
      result = false;
    } else if (!entry->AllTargetsExist(this)) {
      char text[kGuidTextChars];
      if (!Util_Get_Formatted_String_From_Guid(text, sizeof text, entry->GetGuid())) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Guid string buffer too small!");
        text[0] = 0;
      }
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Item references non-existent object! (%s)", text);
      entry->Delete();
      result = false;
    } else if (!RegisterItem(entry)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to register new item!");
      entry->Delete();
      result = false;
    }
    entrySet->Release();
  }
  return result;
}
