// Set creation by set id: a table of creators (documents, dialogs, controls
// and gauge elements get classes of their own) and the default creator of
// plain sets.
#pragma once

#include <new>

#include "core/src/include/tvector.h"
#include "core/src/propsys/simpropset.h"
#include "core/src/propsys/symbolmanager.h"

// (set id, flags, interface id, out): a set of the creator's class bound to
// the id, SetSetType called with the flags.
using SimPropertySetCreator = HRESULT (*)(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);

// The generic document set.
inline constexpr _SIMID SSID_DOCUMENT = {0xEE6FD77B, 0x14BB, 0x497C, {0xAE, 0x59, 0x0C, 0xCD, 0xD9, 0x0E, 0xAA, 0x68}};

// What every creator does, for a set class of the caller's: refuse a null
// out, an all-zero id and an id without set definition; make the set, call
// SetSetType with the flags and query the interface.
template <typename T>
HRESULT CreatePropertySetAs(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (SimIdIsNull(ssid)) return E_INVALIDARG;
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager || !manager->LookupSymbolById(SYMBOL_SET, ssid, nullptr)) return E_INVALIDARG;
  T* set = new (std::nothrow) T();
  if (!set) return E_OUTOFMEMORY;
  HRESULT hr = set->SetSetType(ssid, flags);
  if (SUCCEEDED(hr)) hr = set->QueryInterface(riid, object);
  set->Release();
  return hr;
}

HRESULT CSimPropertySet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);
HRESULT CDocumentPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);

class CPropertySetFactoryTable {
 public:
  // The table when it exists.
  static CPropertySetFactoryTable* Instance();
  // Makes the table with the built-in creators (once).
  static HRESULT Create();
  static void Destroy();
  // The creator used for ids nobody registered.
  static SimPropertySetCreator DefaultCreator();

  // S_OK, or CLASS_E_CLASSNOTAVAILABLE with none and -1.
  HRESULT Find(const _SIMID* ssid, SimPropertySetCreator* creator, int* index);
  // A null creator removes the id's entry; an all-zero id sets the default
  // creator.
  HRESULT Register(const _SIMID* ssid, SimPropertySetCreator creator);

 private:
  CPropertySetFactoryTable() : m_entries(16, TVector<Entry>::GROWTH_LINEAR) {}
  struct Entry {
    const _SIMID* id;
    SimPropertySetCreator creator;
  };
  TVector<Entry> m_entries;
};

// The creator of the id (or the default one) called for IID_ISimPropertySet.
HRESULT SimPropertySet_Create(const _SIMID* ssid, DWORD flags, void* reserved, ISimPropertySet** set);
