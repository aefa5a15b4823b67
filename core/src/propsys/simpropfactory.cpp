// Set creation: the creator table, the base creator and the document set.
#include "core/src/propsys/simpropfactory.h"

#include <new>

#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfile.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/win32ctlpropset.h"

namespace {

CPropertySetFactoryTable* s_table = nullptr;
SimPropertySetCreator s_defaultCreator = CSimPropertySet_CreateInstance;

constexpr _SIMID SPID_DOCUMENT_VERSION = {0xE0829420, 0x4FA2, 0x4CB5, {0x82, 0xB2, 0xF1, 0x8B, 0x6D, 0x0F, 0x92, 0x56}};

// The root set of a document: filled with its type, description and
// version when asked.
class CDocumentPropSet final : public CSimPropertySet {
 public:
  HRESULT SetSetType(const _SIMID* ssid, DWORD flags) override {
    ClearProperties();
    const HRESULT hr = Bind(ssid);
    if (flags & SETTYPE_FILL) {
      SimPropertySet_SetText(this, &SPID_TYPE, nullptr, "VavodXML");
      SimPropertySet_SetText(this, &SPID_DESCR, nullptr, "VavodXML Document");
      SimProperty* version = nullptr;
      if (SUCCEEDED(CreateProperty(CREATE_MODE_FIND_OR_NEW, &SPID_DOCUMENT_VERSION, nullptr, nullptr, &version)) &&
          version) {
        const LONG v[2] = {2, 0};
        SimProperty_SetLong2(version, v);
      }
    }
    return hr;
  }
};

}  // namespace

HRESULT CSimPropertySet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  return CreatePropertySetAs<CSimPropertySet>(ssid, flags, riid, object);
}

HRESULT CDocumentPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  if (object) *object = nullptr;
  if (!SimIdEqual(ssid, &SSID_DOCUMENT)) return E_NOINTERFACE;
  return CreatePropertySetAs<CDocumentPropSet>(ssid, flags, riid, object);
}

CPropertySetFactoryTable* CPropertySetFactoryTable::Instance() { return s_table; }

SimPropertySetCreator CPropertySetFactoryTable::DefaultCreator() { return s_defaultCreator; }

HRESULT CPropertySetFactoryTable::Create() {
  if (s_table) return S_OK;
  s_table = new (std::nothrow) CPropertySetFactoryTable();
  if (!s_table) return E_OUTOFMEMORY;
  struct Builtin {
    const _SIMID* id;
    SimPropertySetCreator creator;
  };
  static const Builtin kBuiltins[] = {{&SSID_DOCUMENT, CDocumentPropSet_CreateInstance}};
  int registered = 0;
  for (const Builtin& b : kBuiltins)
    if (SUCCEEDED(s_table->Register(b.id, b.creator))) ++registered;
  registered += UIPropSets_RegisterCreators(s_table);
  return registered == static_cast<int>(sizeof kBuiltins / sizeof kBuiltins[0]) + UI_PROPSET_CREATOR_COUNT ? S_OK
                                                                                                          : E_FAIL;
}

void CPropertySetFactoryTable::Destroy() {
  delete s_table;
  s_table = nullptr;
  s_defaultCreator = CSimPropertySet_CreateInstance;
}

HRESULT CPropertySetFactoryTable::Find(const _SIMID* ssid, SimPropertySetCreator* creator, int* index) {
  if (creator) *creator = nullptr;
  if (index) *index = -1;
  if (ssid) {
    for (int i = 0; i < m_entries.GetCount(); ++i) {
      if (m_entries[i].id && SimIdEqual(m_entries[i].id, ssid)) {
        if (creator) *creator = m_entries[i].creator;
        if (index) *index = i;
        return S_OK;
      }
    }
  }
  return static_cast<HRESULT>(0x80040111u);
}

HRESULT CPropertySetFactoryTable::Register(const _SIMID* ssid, SimPropertySetCreator creator) {
  if (SimIdIsNull(ssid) && ssid) {
    if (!creator) return E_FAIL;
    s_defaultCreator = creator;
    return S_OK;
  }
  int index = -1;
  if (SUCCEEDED(Find(ssid, nullptr, &index))) {
    if (creator)
      m_entries[index].creator = creator;
    else
      m_entries.Remove(index);
    return S_OK;
  }
  if (!creator) return E_FAIL;
  return m_entries.PushBack({ssid, creator}) ? S_OK : E_OUTOFMEMORY;
}

HRESULT SimPropertySet_Create(const _SIMID* ssid, DWORD flags, void*, ISimPropertySet** set) {
  if (!set) return E_POINTER;
  *set = nullptr;
  SimPropertySetCreator creator = nullptr;
  if (s_table) s_table->Find(ssid, &creator, nullptr);
  if (!creator) creator = s_defaultCreator;
  return creator(ssid, flags, IID_ISimPropertySet, reinterpret_cast<void**>(set));
}
