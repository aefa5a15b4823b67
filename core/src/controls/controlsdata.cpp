// Event tables and the process-wide list of them.
#include "core/src/controls/controlsdata.h"

#include <cctype>
#include <cstring>
#include <new>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"

OZV_DBG_OBJ(0);

namespace {

struct DataModule {
  TVector<CControlsData*> list;
  std::uint32_t nextDynamic = CONTROLS_DYNAMIC_ID_FIRST;
};

DataModule& module() {
  static DataModule m;
  return m;
}

char fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

void free_text(char* text) {
  void* block = text;
  if (block) memory_free(&block);
}

}  // namespace

std::size_t CControlsData::NameHash::operator()(std::string_view s) const {
  std::uint32_t h = 0;
  for (char c : s) h = h * 31 + static_cast<unsigned char>(fold(c));
  return h;
}

bool CControlsData::NameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

CControlsData::CControlsData() : m_names(8) { m_names.max_load_factor(1.0f); }

CControlsData::~CControlsData() {
  TVector<CControlsData*>& list = module().list;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list[i] == this) {
      list.Remove(i);
      break;
    }
  }
  if (m_descriptions) {
    for (auto& [id, text] : *m_descriptions) free_text(text);
    delete m_descriptions;
  }
}

HRESULT CControlsData::Store(const ControlsDataRecord& r, const char* what) {
  if (m_events.count(r.event_id)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "CControlsData::%s() event_id already added!  %s \r\n", what, r.name ? r.name : "");
    if (what[3] == 'D')
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CControlsData::AddDynamic() event_id already added!");
    else
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CControlsData::Add() event_id already added!");
    return E_FAIL;
  }
  Entry& e = m_events[r.event_id];
  e.descriptionId = static_cast<std::uint32_t>(r.description);
  e.flags = r.flags;
  if (r.name && *r.name) {
    e.name = r.name;
    // An equal name (case ignored) now points at this id.
    m_names.erase(std::string_view(e.name));
    m_names.emplace(std::string_view(e.name), r.event_id);
  }
  return S_OK;
}

HRESULT CControlsData::Add(const ControlsDataRecord* records, std::uint32_t count) {
  HRESULT result = S_OK;
  for (std::uint32_t i = 0; i < count; ++i) {
    const ControlsDataRecord& r = records[i];
    if (r.event_id == 0) {
      OZV_ASSERT_MSG(false, "0 != p->event_id");
      continue;
    }
    if (Store(r, "Add") != S_OK) {
      result = E_FAIL;
      continue;
    }
    const auto id32 = static_cast<std::uint32_t>(r.description);
    if (m_descriptions && !m_descriptions->count(r.event_id) && id32 != 0) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Untested code!");
      char* text = nullptr;
      if (resource_string_get_alloc(id32, &text) > 0) (*m_descriptions)[r.event_id] = text;
      else free_text(text);
    }
  }
  return result;
}

HRESULT CControlsData::AddDynamic(ControlsDataRecord* records, std::uint32_t count) {
  HRESULT result = S_OK;
  std::uint32_t& next = module().nextDynamic;
  for (std::uint32_t i = 0; i < count; ++i) {
    ControlsDataRecord& r = records[i];
    if (r.event_id == 0) {
      if (next > CONTROLS_DYNAMIC_ID_LAST) {
        OZV_ASSERT_MSG(false, "0 != event_id");
        continue;
      }
      r.event_id = next++;
    }
    if (Store(r, "AddDynamic") != S_OK) {
      result = E_FAIL;
      continue;
    }
    // A dynamic description is a heap text the table owns from here on.
    m_events[r.event_id].descriptionId = 0;
    if (r.description) {
      EnsureDescriptions();
      char* text = reinterpret_cast<char*>(r.description);
      if (!m_descriptions->emplace(r.event_id, text).second) free_text(text);
    }
  }
  return result;
}

void CControlsData::Unname(std::uint32_t event_id, const Entry& e) {
  if (e.name.empty()) return;
  auto it = m_names.find(std::string_view(e.name));
  if (it != m_names.end() && it->second == event_id) m_names.erase(it);
}

HRESULT CControlsData::Remove(const ControlsDataRecord* records, std::uint32_t count) {
  HRESULT result = S_OK;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto it = m_events.find(records[i].event_id);
    if (it == m_events.end()) {
      OZV_ASSERT_MSG(false, "event_id not removed!");
      result = E_FAIL;
      continue;
    }
    Unname(it->first, it->second);
    if (m_descriptions) {
      auto d = m_descriptions->find(it->first);
      if (d != m_descriptions->end()) {
        free_text(d->second);
        m_descriptions->erase(d);
      }
    }
    m_events.erase(it);
  }
  return result;
}

void CControlsData::EnsureDescriptions() {
  if (m_descriptions) return;
  m_descriptions = new std::map<std::uint32_t, char*>;
  for (const auto& [id, e] : m_events) {
    if (!e.descriptionId) continue;
    char* text = nullptr;
    if (resource_string_get_alloc(e.descriptionId, &text) > 0) (*m_descriptions)[id] = text;
    else free_text(text);
  }
}

std::uint32_t CControlsData::DescribedCount() {
  EnsureDescriptions();
  return static_cast<std::uint32_t>(m_descriptions->size());
}

std::uint32_t CControlsData::GetDescribedEventId(std::uint32_t index) {
  EnsureDescriptions();
  if (index >= m_descriptions->size()) return 0;
  auto it = m_descriptions->begin();
  std::advance(it, index);
  return it->first;
}

std::uint32_t CControlsData::GetNamedEventId(std::uint32_t index) const {
  if (index >= m_names.size()) return 0;
  auto it = m_names.begin();
  std::advance(it, index);
  return it->second;
}

const CControlsData::Entry* CControlsData::Find(std::uint32_t event_id) const {
  auto it = m_events.find(event_id);
  return it == m_events.end() ? nullptr : &it->second;
}

std::uint32_t CControlsData::FindName(std::string_view name) const {
  auto it = m_names.find(name);
  return it == m_names.end() ? 0 : it->second;
}

const char* CControlsData::Description(std::uint32_t event_id) {
  EnsureDescriptions();
  auto it = m_descriptions->find(event_id);
  return it == m_descriptions->end() ? nullptr : it->second;
}

HRESULT IControlsData_New(IControlsData** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* data = new (std::nothrow) CControlsData;
  if (!data) return E_FAIL;
  module().list.PushBack(data);
  *out = data;
  return S_OK;
}

const TVector<CControlsData*>& controls_data_list() { return module().list; }

void controls_data_reset_dynamic_for_tests() { module().nextDynamic = CONTROLS_DYNAMIC_ID_FIRST; }
