// The property-set container: binding, child sets, property records.
#include "core/src/propsys/simpropset.h"

#include <new>

#include "core/src/platform/com/com.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"

namespace {

bool Matches(const SimProperty* p, const _SIMID* spid, const char* qualifier) {
  if (!p->hSymbol || !SimIdEqual(p->hSymbol->GetID(), spid)) return false;
  if (!qualifier || !*qualifier) return true;
  return p->pszQualifier && *p->pszQualifier && std::strcmp(p->pszQualifier, qualifier) == 0;
}

// Where an insert goes: the position nibble and the reference entry.
template <typename T>
int InsertIndex(DWORD flags, const TVector<T>& array, const T& reference) {
  const DWORD position = flags & INSERT_POSITION_MASK;
  if (position == INSERT_FIRST) return 0;
  if ((position == INSERT_BEFORE || position == INSERT_AFTER) && reference) {
    for (int i = 0; i < array.GetCount(); ++i)
      if (array[i] == reference) return position == INSERT_BEFORE ? i : i + 1;
  }
  return array.GetCount();
}

template <typename T>
bool InsertAt(TVector<T>& array, int index, const T& item) {
  if (index >= array.GetCount()) return array.PushBack(item);
  return array.Insert(index, item) != nullptr;
}

}  // namespace

SimProperty* SimProperty_New() { return new (std::nothrow) SimProperty{}; }

void SimProperty_Delete(SimProperty* property) {
  if (!property) return;
  SimProperty_Destroy(property);
  delete property;
}

bool SimPropertySet_Allows(ISimPropertySet* set, const _SIMID* id) {
  if (!set) return false;
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager) return false;
  auto* symbol = static_cast<CPropertySetSymbol*>(manager->LookupSymbolById(SYMBOL_SET, set->GetID(), nullptr));
  return symbol && symbol->IsValidChild(id);
}

// --- CPropertyTable -----------------------------------------------------

int CPropertyTable::ShouldWrite(const SimProperty* property) {
  const CPropertySymbol* symbol = property->hSymbol;
  if (!symbol) return 0;
  if (!(symbol->GetSerialize() & SERIALIZE_OUT)) return 0;
  if (SimIdEqual(symbol->GetType(), &STID_SET)) return 1;
  if (symbol->GetSerialize() & SERIALIZE_DEFAULT) return 1;
  ISimPropertyType* handler = SimProperty_GetTypeHandler(symbol);
  if (!handler) return 0;
  return handler->Compare(&property->value, symbol->GetDefaultValue()) != 0 ? 1 : 0;
}

SimProperty* CPropertyTable::FindProperty(const _SIMID* spid, const char* qualifier, int* index) {
  if (index) *index = -1;
  for (int i = 0; i < m_records.GetCount(); ++i) {
    if (Matches(m_records[i], spid, qualifier)) {
      if (index) *index = i;
      return m_records[i];
    }
  }
  return nullptr;
}

// --- CSimPropertySet ----------------------------------------------------

CSimPropertySet::CSimPropertySet() : m_pSetId(&SPID_UNDEFINED), m_children(16, TVector<ISimPropertySet*>::GROWTH_LINEAR) {}

CSimPropertySet::~CSimPropertySet() {
  RemoveChildSets(&SPID_UNDEFINED);
  SimFreeString(m_pszName);
  ClearProperties();
}

HRESULT CSimPropertySet::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (plat::com::IsEqualIID(riid, IID_ISimPropertySet) || plat::com::IsEqualIID(riid, IID_IUnknown)) {
    *object = static_cast<ISimPropertySet*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CSimPropertySet::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG CSimPropertySet::Release() {
  const LONG left = --m_refs;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

void CSimPropertySet::ClearProperties() {
  for (SimProperty* p : m_properties.m_records) SimProperty_Delete(p);
  m_properties.m_records.Clear();
}

HRESULT CSimPropertySet::Bind(const _SIMID* ssid) {
  CSymbolManager* manager = CSymbolManager::Current();
  CSymbol* symbol = manager && ssid ? manager->LookupSymbolById(SYMBOL_SET, ssid, nullptr) : nullptr;
  if (!symbol) return E_INVALIDARG;
  m_pSymbol = static_cast<CPropertySetSymbol*>(symbol);
  m_pSetId = symbol->GetID();
  return S_OK;
}

const _SIMID* CSimPropertySet::GetNamespaceID() {
  CSymbolNamespace* ns = m_pSymbol ? m_pSymbol->GetNamespace() : nullptr;
  return ns ? ns->GetID() : nullptr;
}

const char* CSimPropertySet::GetName() {
  if (m_pszName && *m_pszName) return m_pszName;
  SimProperty* name = nullptr;
  if (SUCCEEDED(GetProperty(&SPID_NAME, -1, &name)) && name) {
    char* text = nullptr;
    if (SUCCEEDED(SimProperty_GetText(name, &text))) return text;
  }
  return nullptr;
}

HRESULT CSimPropertySet::SetName(const char* name) {
  SimFreeString(m_pszName);
  return CopyNarrowString(&m_pszName, name);
}

const char* CSimPropertySet::GetDefinitionAttribute(const char* name) {
  return m_pSymbol ? m_pSymbol->GetAttribute(name) : nullptr;
}

HRESULT CSimPropertySet::RemoveFromParent() {
  return m_pParent ? m_pParent->RemoveChildSet(this) : S_OK;
}

HRESULT CSimPropertySet::SetParent(ISimPropertySet* parent) {
  m_pParent = parent;
  return S_OK;
}

HRESULT CSimPropertySet::GetParent(ISimPropertySet** parent) {
  if (!parent) return E_POINTER;
  *parent = m_pParent;
  return m_pParent ? S_OK : E_FAIL;
}

HRESULT CSimPropertySet::SetSetType(const _SIMID* ssid, DWORD) {
  ClearProperties();
  return Bind(ssid);
}

HRESULT CSimPropertySet::CreateChildSet(DWORD flags, const _SIMID* ssid, void*, void*, ISimPropertySet* reference,
                                        ISimPropertySet** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  if (!SimPropertySet_Allows(this, ssid)) {
    SIMPROP_ASSERT_MSG(false, "SIMERR_SCHEMA_VIOLATION");
    return SIMERR_SCHEMA_VIOLATION;
  }
  SimPropertySetCreator creator = nullptr;
  if (CPropertySetFactoryTable* table = CPropertySetFactoryTable::Instance()) table->Find(ssid, &creator, nullptr);
  if (!creator) creator = CPropertySetFactoryTable::DefaultCreator();
  ISimPropertySet* made = nullptr;
  HRESULT hr = creator(ssid, flags, IID_ISimPropertySet, reinterpret_cast<void**>(&made));
  if (FAILED(hr)) return hr;
  hr = AddChildSet(flags, made, reference);
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *child = made;
  return S_OK;
}

HRESULT CSimPropertySet::AddChildSet(DWORD flags, ISimPropertySet* child, ISimPropertySet* reference) {
  if (!child || !SimPropertySet_Allows(this, child->GetID())) return E_INVALIDARG;
  // A child that belongs elsewhere, or this set or one of its ancestors,
  // would be held twice or make a cycle that no walk leaves.
  ISimPropertySet* owner = nullptr;
  if (SUCCEEDED(child->GetParent(&owner)) && owner) return E_INVALIDARG;
  for (ISimPropertySet* up = this; up;) {
    if (up == child) return E_INVALIDARG;
    ISimPropertySet* next = nullptr;
    if (FAILED(up->GetParent(&next))) break;
    up = next;
  }
  if (!InsertAt(m_children, InsertIndex(flags, m_children, reference), child)) return E_OUTOFMEMORY;
  child->AddRef();
  child->SetParent(this);
  return S_OK;
}

int CSimPropertySet::GetChildCount(const _SIMID* ssid) {
  if (!ssid) return 0;
  if (SimIdIsNull(ssid)) return m_children.GetCount();
  int n = 0;
  for (ISimPropertySet* c : m_children)
    if (SimIdEqual(c->GetID(), ssid)) ++n;
  return n;
}

HRESULT CSimPropertySet::GetChild(const _SIMID* ssid, int index, ISimPropertySet** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  if (!ssid) return SIMERR_PROPERTYNOTFOUND;
  ISimPropertySet* found = nullptr;
  if (SimIdIsNull(ssid)) {
    if (index >= 0 && index < m_children.GetCount()) found = m_children[index];
  } else if (index >= 0) {
    int n = 0;
    for (ISimPropertySet* c : m_children) {
      if (SimIdEqual(c->GetID(), ssid) && n++ == index) {
        found = c;
        break;
      }
    }
  }
  if (!found) return SIMERR_PROPERTYNOTFOUND;
  found->AddRef();
  *child = found;
  return S_OK;
}

HRESULT CSimPropertySet::FindChildSet(const _SIMID* ssid, const char* name, ISimPropertySet** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  ISimPropertySet* found = nullptr;
  for (ISimPropertySet* c : m_children) {
    if (!SimIdEqual(c->GetID(), ssid)) continue;
    if (name && *name) {
      const char* own = c->GetName();
      if (!own || !*own || std::strcmp(own, name) != 0) continue;
    }
    found = c;
  }
  if (!found) return SIMERR_PROPERTYNOTFOUND;
  found->AddRef();
  *child = found;
  return S_OK;
}

HRESULT CSimPropertySet::RemoveChildSet(ISimPropertySet* child) {
  for (int i = 0; i < m_children.GetCount(); ++i) {
    if (m_children[i] == child) {
      m_children.Remove(i);
      child->SetParent(nullptr);
      child->Release();
      return S_OK;
    }
  }
  return SIMERR_PROPERTYNOTFOUND;
}

HRESULT CSimPropertySet::RemoveChildSets(const _SIMID* ssid) {
  if (!ssid) return S_OK;
  const bool all = SimIdIsNull(ssid);
  for (int i = m_children.GetCount() - 1; i >= 0; --i) {
    ISimPropertySet* c = m_children[i];
    if (all || SimIdEqual(c->GetID(), ssid)) {
      m_children.Remove(i);
      c->SetParent(nullptr);
      c->Release();
    }
  }
  return S_OK;
}

HRESULT CSimPropertySet::CreateProperty(DWORD flags, const _SIMID* spid, const char* qualifier, void*,
                                        SimProperty** property) {
  if (!property) return E_POINTER;
  *property = nullptr;
  if (!SimPropertySet_Allows(this, spid)) {
    SIMPROP_ASSERT_MSG(false, "SIMERR_SCHEMA_VIOLATION");
    return SIMERR_SCHEMA_VIOLATION;
  }
  const DWORD mode = flags & CREATE_MODE_MASK;
  if (mode != CREATE_MODE_NEW && mode != CREATE_MODE_FIND && mode != CREATE_MODE_FIND_OR_NEW) return E_INVALIDARG;
  SimProperty* found = m_properties.FindProperty(spid, qualifier, nullptr);
  if (mode == CREATE_MODE_FIND || (found && mode == CREATE_MODE_FIND_OR_NEW) ||
      (found && found->hSymbol->GetCardinality() == CARDINALITY_SINGLE)) {
    *property = found;
    return found ? S_OK : E_FAIL;
  }
  SimProperty* made = SimProperty_New();
  if (!made) return E_FAIL;
  if (FAILED(SimProperty_Create(spid, made)) || !m_properties.m_records.PushBack(made)) {
    SimProperty_Delete(made);
    return E_FAIL;
  }
  *property = made;
  return S_OK;
}

HRESULT CSimPropertySet::AddProperty(DWORD flags, SimProperty* property, SimProperty* reference) {
  if (!property || !property->hSymbol) return E_POINTER;
  // A record the set holds already would be owned twice.
  for (SimProperty* held : m_properties.m_records)
    if (held == property) return E_INVALIDARG;
  if (!SimPropertySet_Allows(this, property->hSymbol->GetID())) {
    SimPropReportLoadError(this, "%s is not a valid child of %s.", property->hSymbol->GetName(),
                           m_pSymbol && m_pSymbol->GetName() ? m_pSymbol->GetName() : "");
    SIMPROP_ASSERT_MSG(false, "SIMERR_SCHEMA_VIOLATION");
    return SIMERR_SCHEMA_VIOLATION;
  }
  if (property->hSymbol->GetCardinality() == CARDINALITY_SINGLE) {
    int index = -1;
    SimProperty* old = m_properties.FindProperty(property->hSymbol->GetID(), property->pszQualifier, &index);
    if (old) {
      m_properties.m_records[index] = property;
      SimProperty_Delete(old);
      return S_OK;
    }
  }
  if (!InsertAt(m_properties.m_records, InsertIndex(flags, m_properties.m_records, reference), property))
    return E_OUTOFMEMORY;
  return S_OK;
}

int CSimPropertySet::GetPropertyCount(const _SIMID* spid) {
  if (!spid) return 0;
  if (SimIdIsNull(spid)) return m_properties.m_records.GetCount();
  int n = 0;
  for (SimProperty* p : m_properties.m_records)
    if (SimIdEqual(p->hSymbol->GetID(), spid)) ++n;
  return n;
}

HRESULT CSimPropertySet::GetProperty(const _SIMID* spid, int index, SimProperty** property) {
  if (!property) return E_POINTER;
  *property = nullptr;
  if (!spid) return SIMERR_PROPERTYNOTFOUND;
  const TVector<SimProperty*>& records = m_properties.m_records;
  if (SimIdIsNull(spid)) {
    if (index >= 0 && index < records.GetCount()) *property = records[index];
  } else {
    int n = 0;
    for (SimProperty* p : records) {
      if (!SimIdEqual(p->hSymbol->GetID(), spid)) continue;
      if (index < 0 || n == index) {
        *property = p;
        break;
      }
      ++n;
    }
  }
  return *property ? S_OK : SIMERR_PROPERTYNOTFOUND;
}

HRESULT CSimPropertySet::FindProperty(const _SIMID* spid, const char* qualifier, SimProperty** property) {
  if (!property) return E_POINTER;
  *property = m_properties.FindProperty(spid, qualifier, nullptr);
  return *property ? S_OK : SIMERR_PROPERTYNOTFOUND;
}

HRESULT CSimPropertySet::SetPropertyFromText(const _SIMID* spid, const char* qualifier, const char* text) {
  if (qualifier && *qualifier) {
    SimProperty* found = m_properties.FindProperty(spid, qualifier, nullptr);
    if (found) return SimProperty_ReadXml(found, text);
    SimProperty* made = SimProperty_New();
    if (!made) return E_OUTOFMEMORY;
    HRESULT hr = SimProperty_Create(spid, made);
    if (SUCCEEDED(hr)) hr = CopyNarrowString(&made->pszQualifier, qualifier);
    if (SUCCEEDED(hr)) hr = SimProperty_ReadXml(made, text);
    if (SUCCEEDED(hr)) hr = AddProperty(1, made, nullptr);
    if (FAILED(hr)) SimProperty_Delete(made);
    return hr;
  }
  SimProperty* found = m_properties.FindProperty(spid, nullptr, nullptr);
  if (!found) {
    // The schema holds here as everywhere else.
    if (!SimPropertySet_Allows(this, spid)) {
      SIMPROP_ASSERT_MSG(false, "SIMERR_SCHEMA_VIOLATION");
      return SIMERR_SCHEMA_VIOLATION;
    }
    found = SimProperty_New();
    if (!found) return E_FAIL;
    if (FAILED(SimProperty_Create(spid, found)) || !m_properties.m_records.PushBack(found)) {
      SimProperty_Delete(found);
      return E_FAIL;
    }
  }
  return SimProperty_ReadXml(found, text);
}

HRESULT CSimPropertySet::RemoveProperties(SimProperty** properties, int count) {
  if (!properties) {
    SIMPROP_ASSERT(properties != 0);
    return E_POINTER;
  }
  if (count <= 0) {
    SIMPROP_ASSERT(count > 0);
    return E_INVALIDARG;
  }
  int removed = 0;
  TVector<SimProperty*>& records = m_properties.m_records;
  for (int k = 0; k < count; ++k) {
    for (int i = 0; i < records.GetCount(); ++i) {
      if (properties[k] && records[i] == properties[k]) {
        records.Remove(i);
        SimProperty_Delete(properties[k]);
        properties[k] = nullptr;
        ++removed;
        break;
      }
    }
  }
  if (removed == count) return S_OK;
  return removed ? S_FALSE : E_FAIL;
}

DWORD CSimPropertySet::GetDocumentFlags() {
  if (m_pParent) return m_pParent->GetDocumentFlags();
  return m_dwDocumentFlags;
}

HRESULT CSimPropertySet::SetDocumentFlags(DWORD flags) {
  if (m_pParent) return m_pParent->SetDocumentFlags(flags);
  m_dwDocumentFlags = flags;
  return S_OK;
}
