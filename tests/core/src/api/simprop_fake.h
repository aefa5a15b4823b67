// A property set double for the item tables: typed records and child sets,
// as much of the interface as the tables use, and the access functions the
// property system would install.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropitems_iface.h"

namespace ozv_test {

inline std::map<const SimProperty*, _SIMID> g_types;
inline std::vector<std::unique_ptr<std::string>> g_texts;

inline void put_text(SimProperty* p, const char* text) {
  g_texts.push_back(std::make_unique<std::string>(text ? text : ""));
  const char* stored = g_texts.back()->c_str();
  std::memcpy(p->value.bytes, &stored, sizeof stored);
  g_types[p] = STID_TEXT;
}

struct FakeSet : ISimPropertySet {
  struct Prop {
    _SIMID id;
    SimProperty record{};
  };
  explicit FakeSet(const _SIMID& type) : setType(type) {}
  ~FakeSet() override = default;
  _SIMID setType;
  std::vector<std::unique_ptr<Prop>> props;
  std::vector<FakeSet*> children;
  std::vector<std::unique_ptr<FakeSet>> owned;
  int refs = 1;
  int createdChildren = 0;

  SimProperty* add(const _SIMID& id, const _SIMID& type, const void* value, std::size_t size) {
    props.push_back(std::make_unique<Prop>());
    props.back()->id = id;
    SimProperty* p = &props.back()->record;
    std::memcpy(p->value.bytes, value, size);
    g_types[p] = type;
    return p;
  }
  SimProperty* find(const _SIMID* id) {
    for (auto& p : props)
      if (SimIdEqual(&p->id, id)) return &p->record;
    return nullptr;
  }
  FakeSet* child(const _SIMID& type, const char* idText) {
    owned.push_back(std::make_unique<FakeSet>(type));
    if (idText) put_text(owned.back()->add(SPID_NAME, STID_TEXT, "", 0), idText);
    children.push_back(owned.back().get());
    return owned.back().get();
  }

  HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  const _SIMID* GetID() override { return &setType; }
  const _SIMID* GetNamespaceID() override { return nullptr; }
  const char* GetName() override { return nullptr; }
  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  const char* GetDefinitionAttribute(const char*) override { return nullptr; }
  HRESULT RemoveFromParent() override { return E_NOTIMPL; }
  HRESULT SetParent(ISimPropertySet*) override { return E_NOTIMPL; }
  HRESULT GetParent(ISimPropertySet**) override { return E_NOTIMPL; }
  HRESULT SetSetType(const _SIMID*, DWORD) override { return E_NOTIMPL; }
  HRESULT CreateChildSet(DWORD, const _SIMID* ssid, void*, void*, ISimPropertySet*, ISimPropertySet** out) override {
    ++createdChildren;
    FakeSet* c = child(*ssid, nullptr);
    c->AddRef();
    *out = c;
    return S_OK;
  }
  HRESULT AddChildSet(DWORD, ISimPropertySet*, ISimPropertySet*) override { return E_NOTIMPL; }
  int GetChildCount(const _SIMID* ssid) override {
    int n = 0;
    for (FakeSet* c : children) n += SimIdEqual(&c->setType, ssid);
    return n;
  }
  HRESULT GetChild(const _SIMID* ssid, int index, ISimPropertySet** out) override {
    for (FakeSet* c : children)
      if (SimIdEqual(&c->setType, ssid) && index-- == 0) {
        c->AddRef();
        *out = c;
        return S_OK;
      }
    *out = nullptr;
    return SIMERR_PROPERTYNOTFOUND;
  }
  HRESULT FindChildSet(const _SIMID*, const char*, ISimPropertySet**) override { return E_NOTIMPL; }
  HRESULT RemoveChildSet(ISimPropertySet*) override { return E_NOTIMPL; }
  HRESULT RemoveChildSets(const _SIMID*) override { return E_NOTIMPL; }
  HRESULT CreateProperty(DWORD, const _SIMID* spid, const char*, void*, SimProperty** out) override {
    *out = find(spid);
    if (!*out) *out = add(*spid, STID_TEXT, "", 0);
    return S_OK;
  }
  HRESULT AddProperty(DWORD, SimProperty*, SimProperty*) override { return E_NOTIMPL; }
  int GetPropertyCount(const _SIMID*) override { return 0; }
  HRESULT GetProperty(const _SIMID*, int, SimProperty**) override { return E_NOTIMPL; }
  HRESULT FindProperty(const _SIMID* spid, const char*, SimProperty** out) override {
    *out = find(spid);
    return *out ? S_OK : SIMERR_PROPERTYNOTFOUND;
  }
  HRESULT SetPropertyFromText(const _SIMID*, const char*, const char*) override { return E_NOTIMPL; }
  HRESULT RemoveProperties(SimProperty**, int) override { return E_NOTIMPL; }
  HRESULT WriteXml(ISequentialStream*, int, DWORD, ULONG*) override { return E_NOTIMPL; }
  DWORD GetDocumentFlags() override { return 0; }
  HRESULT SetDocumentFlags(DWORD) override { return E_NOTIMPL; }
};

template <typename T>
HRESULT set_value(ISimPropertySet* set, const _SIMID* spid, const _SIMID& type, const T& value) {
  auto* fake = static_cast<FakeSet*>(set);
  SimProperty* p = fake->find(spid);
  if (!p) p = fake->add(*spid, type, "", 0);
  std::memset(p->value.bytes, 0, sizeof p->value.bytes);
  std::memcpy(p->value.bytes, &value, sizeof value);
  g_types[p] = type;
  return S_OK;
}

// Only this id has a schema default (a LONG of 77).
inline constexpr _SIMID kDefaulted = {3, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};

inline const SIMPROP_ITEM_SERVICES kServices = {
    [](const _SIMID* spid, SimProperty* p) -> HRESULT {
      if (!SimIdEqual(spid, &kDefaulted)) return SIMERR_INVALID_ID;
      const std::int32_t v = 77;
      std::memcpy(p->value.bytes, &v, sizeof v);
      g_types[p] = STID_LONG;
      return S_OK;
    },
    [](SimProperty* p) -> HRESULT { return g_types.erase(p) ? S_OK : E_FAIL; },
    [](const SimProperty* p) -> const _SIMID* { return &g_types[p]; },
    [](const SimProperty*) -> const char* { return "TheProperty"; },
    [](const SimProperty* p, char** text) -> HRESULT {
      if (!SimIdEqual(&g_types[p], &STID_TEXT)) return E_INVALIDARG;
      std::memcpy(text, p->value.bytes, sizeof *text);
      return S_OK;
    },
    [](SimProperty* p, const char* text) -> HRESULT {
      put_text(p, text);
      return S_OK;
    },
    [](const SimProperty* p, LONG* v) -> HRESULT {
      if (!SimIdEqual(&g_types[p], &STID_LONG)) return E_INVALIDARG;
      std::memcpy(v, p->value.bytes, sizeof *v);
      return S_OK;
    },
    [](const SimProperty* p, ULONG* v) -> HRESULT {
      if (!SimIdEqual(&g_types[p], &STID_ULONG)) return E_INVALIDARG;
      std::memcpy(v, p->value.bytes, sizeof *v);
      return S_OK;
    },
    [](const SimProperty* p, GUID* v) -> HRESULT {
      if (!SimIdEqual(&g_types[p], &STID_GUID)) return E_INVALIDARG;
      std::memcpy(v, p->value.bytes, sizeof *v);
      return S_OK;
    },
    [](ISimPropertySet* s, const _SIMID* id, const char*, const char* text) -> HRESULT {
      SimProperty* p = nullptr;
      s->CreateProperty(6, id, nullptr, nullptr, &p);
      put_text(p, text);
      return S_OK;
    },
    [](ISimPropertySet* s, const _SIMID* id, const char*, LONG v) { return set_value(s, id, STID_BOOL, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, LONG v) { return set_value(s, id, STID_LONG, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, ULONG v) { return set_value(s, id, STID_ULONG, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, LONG v) { return set_value(s, id, STID_ENUM, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, float v) { return set_value(s, id, STID_FLOAT, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, double v) { return set_value(s, id, STID_DOUBLE, v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, const GUID* v) { return set_value(s, id, STID_GUID, *v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, const float* v) {
      float four[4];
      std::memcpy(four, v, sizeof four);
      return set_value(s, id, STID_FLOAT4, four);
    },
    [](ISimPropertySet* s, const _SIMID* id, const char*, const LATLONALT* v) { return set_value(s, id, STID_LLA, *v); },
    [](ISimPropertySet* s, const _SIMID* id, const char*, const PBH32* v) { return set_value(s, id, STID_PBH, *v); },
};


}  // namespace ozv_test
