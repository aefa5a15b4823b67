#include "core/src/controls/controlsquery.h"

#include "core/src/api/debugr.h"
#include "core/src/controls/controlsdata.h"

namespace {

const TVector<CControlsData*>& tables() { return controls_data_list(); }

}  // namespace

int CControlsQuery::IsValidEventID(std::uint32_t event_id) {
  std::uint32_t flags = 0;
  return GetTokenFlags(event_id, &flags) == S_OK ? 1 : 0;
}

HRESULT CControlsQuery::GetDescriptionCount(std::uint32_t* count) {
  std::uint32_t n = 0;
  for (CControlsData* t : tables()) n += t->DescribedCount();
  if (count) *count = n;
  return S_OK;
}

HRESULT CControlsQuery::GetDescriptionEventID(std::uint32_t index, std::uint32_t* event_id) {
  for (CControlsData* t : tables()) {
    const std::uint32_t n = t->DescribedCount();
    if (index < n) {
      if (event_id) *event_id = t->GetDescribedEventId(index);
      return S_OK;
    }
    index -= n;
  }
  return E_FAIL;
}

HRESULT CControlsQuery::GetDescriptionStr(std::uint32_t event_id, const char** description) {
  if (!description) {
    OZV_ASSERT_MSG(false, "NULL != ppDescription");
    return E_POINTER;
  }
  *description = nullptr;
  for (CControlsData* t : tables()) {
    if (const char* text = t->Description(event_id)) {
      *description = text;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CControlsQuery::GetTokenCount(std::uint32_t* count) {
  std::uint32_t n = 0;
  for (CControlsData* t : tables()) n += t->NamedCount();
  if (count) *count = n;
  return S_OK;
}

HRESULT CControlsQuery::GetTokenEventID(std::uint32_t index, std::uint32_t* event_id) {
  for (CControlsData* t : tables()) {
    const std::uint32_t n = t->NamedCount();
    if (index < n) {
      if (event_id) *event_id = t->GetNamedEventId(index);
      return S_OK;
    }
    index -= n;
  }
  return E_FAIL;
}

HRESULT CControlsQuery::GetTokenStr(std::uint32_t event_id, const char** token) {
  if (!token) {
    OZV_ASSERT_MSG(false, "NULL != ppToken");
    return E_POINTER;
  }
  *token = nullptr;
  for (CControlsData* t : tables()) {
    const CControlsData::Entry* e = t->Find(event_id);
    if (e && !e->name.empty()) {
      *token = e->name.c_str();
      return S_OK;
    }
  }
  return E_FAIL;
}

std::uint32_t CControlsQuery::GetTokenIDFromStr(const char* name) {
  if (!name) return 0;
  for (CControlsData* t : tables())
    if (std::uint32_t id = t->FindName(name)) return id;
  return 0;
}

HRESULT CControlsQuery::GetTokenFlags(std::uint32_t event_id, std::uint32_t* flags) {
  for (CControlsData* t : tables()) {
    if (const CControlsData::Entry* e = t->Find(event_id)) {
      if (flags) *flags = e->flags;
      return S_OK;
    }
  }
  if (flags) *flags = 0;
  return E_FAIL;
}
