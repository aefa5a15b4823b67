// The access layer over property records and sets.
#include "core/src/propsys/simpropaccess.h"

#include "core/src/platform/com/com.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/xmlutil.h"

namespace {

constexpr _SIMID SSID_STRING_ENTRY = {0xE211E5C9, 0x6608, 0x4A7A, {0xA9, 0x41, 0x11, 0xE5, 0xA4, 0x40, 0xE1, 0xD3}};
constexpr _SIMID SPID_STRING_TEXT = {0x925AE575, 0x8C66, 0x4B8B, {0xA7, 0x8B, 0x68, 0xC6, 0xD9, 0x47, 0x46, 0xD7}};

bool IsValidPropertyID(const _SIMID* spid) { return !SimIdIsNull(spid); }

ISimPropertyType* HandlerOf(const SimProperty* p) { return p && p->hSymbol ? SimProperty_GetTypeHandler(p->hSymbol) : nullptr; }

bool IsEither(const SimProperty* p, const _SIMID& a, const _SIMID& b) {
  return SimProperty_IsType(p, &a) || SimProperty_IsType(p, &b);
}

// A getter of `bytes` bytes from a record of type a (or b).
HRESULT GetBytes(const SimProperty* p, const _SIMID& a, const _SIMID& b, void* out, std::size_t bytes) {
  SIMPROP_ASSERT(p);
  if (!p || !out || !IsEither(p, a, b)) return E_INVALIDARG;
  std::memcpy(out, p->value.bytes, bytes);
  return S_OK;
}

// A setter: another type is reported and nothing is stored, so no value of
// another type (a text pointer above all) is overwritten.
HRESULT SetBytes(SimProperty* p, const _SIMID& a, const _SIMID& b, const char* assertion, const void* in,
                 std::size_t bytes) {
  SIMPROP_ASSERT(p);
  if (!p || !IsEither(p, a, b)) {
    SIMPROP_ASSERT_MSG(false, assertion);
    return E_INVALIDARG;
  }
  std::memcpy(p->value.bytes, in, bytes);
  return S_OK;
}

CPropertySetSymbol* SetSymbolOf(const _SIMID* ssid) {
  CSymbolManager* manager = CSymbolManager::Current();
  return manager && ssid ? static_cast<CPropertySetSymbol*>(manager->LookupSymbolById(SYMBOL_SET, ssid, nullptr))
                         : nullptr;
}

// Steps 1-3 of every set getter: the record, or the definition's default
// in a record that borrows it (nothing is added to the set).
HRESULT FindForGet(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, bool withDefault,
                   SimProperty* scratch, const SimProperty** found) {
  *found = nullptr;
  if (!set) return E_POINTER;
  SimProperty* record = nullptr;
  HRESULT hr = set->FindProperty(spid, qualifier, &record);
  if (SUCCEEDED(hr) && record) {
    *found = record;
    return S_OK;
  }
  if (hr != SIMERR_PROPERTYNOTFOUND) return FAILED(hr) ? hr : SIMERR_PROPERTYNOTFOUND;
  if (!withDefault || !(flags & SIMPROP_GET_DEFAULT)) return SIMERR_PROPERTYNOTFOUND;
  CPropertySymbol* symbol = FindPropertySymbol(spid);
  if (!symbol || !SimProperty_GetTypeHandler(symbol)) return SIMERR_PROPERTYNOTFOUND;
  // The default stays the definition's: a text pointer handed out from it
  // lives as long as the definitions.
  scratch->hSymbol = symbol;
  scratch->pszQualifier = nullptr;
  scratch->value = *symbol->GetDefaultValue();
  *found = scratch;
  return S_OK;
}

template <typename T, typename G>
HRESULT SetGetter(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, bool withDefault,
                  T* out, G get) {
  SimProperty scratch{};
  const SimProperty* p = nullptr;
  HRESULT hr = FindForGet(set, spid, qualifier, flags, withDefault, &scratch, &p);
  if (FAILED(hr)) return hr;
  return get(p, out);
}

template <typename S>
HRESULT SetSetter(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, S store) {
  if (!set) return E_POINTER;
  SimProperty* p = nullptr;
  HRESULT hr = set->CreateProperty(0x26, spid, qualifier, nullptr, &p);
  if (FAILED(hr)) return hr;
  if (!p) return E_FAIL;
  return store(p);
}

}  // namespace

// --- Records ------------------------------------------------------------

HRESULT SimProperty_Create(const _SIMID* spid, SimProperty* property) {
  if (!property) return E_POINTER;
  std::memset(property, 0, sizeof *property);
  return SimProperty_CreateDefault(spid, property);
}

HRESULT SimProperty_CreateDefault(const _SIMID* spid, SimProperty* property) {
  if (!property) return E_POINTER;
  if (!IsValidPropertyID(spid)) {
    SIMPROP_ASSERT(IsValidPropertyID(spid));
    return SIMERR_INVALID_ID;
  }
  CPropertySymbol* symbol = FindPropertySymbol(spid);
  if (!symbol) return SIMERR_INVALID_ID;
  return symbol->InitProperty(property);
}

HRESULT SimProperty_Destroy(SimProperty* property) {
  if (!property) return E_POINTER;
  ISimPropertyType* handler = HandlerOf(property);
  HRESULT hr = E_INVALIDARG;
  if (handler) hr = handler->Free(property->hSymbol->GetID(), &property->value);
  SimFree(property->pszQualifier);
  std::memset(property, 0, sizeof *property);
  return hr;
}

HRESULT SimProperty_Copy(const SimProperty* source, SimProperty* target) {
  if (!source || !target) return E_POINTER;
  if (source == target) return S_OK;
  if (target->hSymbol) SimProperty_Destroy(target);
  SimFreeString(target->pszQualifier);
  std::memset(target, 0, sizeof *target);
  if (!source->hSymbol) return SIMERR_INVALID_PROPERTY;
  target->hSymbol = source->hSymbol;
  ISimPropertyType* handler = HandlerOf(source);
  if (!handler) {
    SimProperty_Destroy(target);
    return SIMERR_INVALID_TYPE;
  }
  const HRESULT hr = handler->Copy(source->hSymbol->GetID(), &source->value, &target->value);
  if (FAILED(hr)) SimProperty_Destroy(target);
  return hr;
}

int SimProperty_Compare(const SimProperty* a, const SimProperty* b) {
  const int c = SimIdCompare(SimProperty_GetTypeID(a), SimProperty_GetTypeID(b));
  if (c != 0) return c > 0 ? 1 : -1;
  ISimPropertyType* handler = HandlerOf(a);
  // Without a handler the values cannot be told apart.
  return handler ? handler->Compare(&a->value, &b->value) : 0;
}

int SimProperty_IsDefault(const SimProperty* property) {
  ISimPropertyType* handler = HandlerOf(property);
  if (!handler) return 1;
  return handler->Compare(&property->value, property->hSymbol->GetDefaultValue()) == 0 ? 1 : 0;
}

bool SimProperty_IsType(const SimProperty* property, const _SIMID* type) {
  return property && property->hSymbol && SimIdEqual(property->hSymbol->GetType(), type);
}

const _SIMID* SimProperty_GetID(const SimProperty* property) {
  SIMPROP_ASSERT(property);
  if (!property) return nullptr;
  SIMPROP_ASSERT(property->hSymbol);
  return property->hSymbol ? property->hSymbol->GetID() : nullptr;
}

const _SIMID* SimProperty_GetTypeID(const SimProperty* property) {
  SIMPROP_ASSERT(property);
  if (!property) return &SPID_UNDEFINED;
  SIMPROP_ASSERT(property->hSymbol);
  return property->hSymbol ? property->hSymbol->GetType() : &SPID_UNDEFINED;
}

const char* SimProperty_GetName(const SimProperty* property) {
  SIMPROP_ASSERT(property);
  if (!property) return nullptr;
  SIMPROP_ASSERT(property->hSymbol);
  return property->hSymbol ? property->hSymbol->GetName() : nullptr;
}

HRESULT SimProperty_ReadXml(SimProperty* property, const char* text) {
  if (!property || !property->hSymbol) return SIMERR_INVALID_PROPERTY;
  const char* name = property->hSymbol->GetName() ? property->hSymbol->GetName() : "";
  ISimPropertyType* handler = HandlerOf(property);
  if (!handler) {
    PropTrace(1, "SimProperty_ReadXml - invalid property type (handler not found):\n\tproperty: '%s', type: %d\n", name,
              0);
    return SIMERR_INVALID_PROPERTY;
  }
  const HRESULT hr = handler->FromText(property->hSymbol->GetID(), text, &property->value);
  if (FAILED(hr)) {
    SimPropReportLoadError(nullptr, "Property %s contains incorrectly-formatted data.", name);
    PropTrace(1, "SimProperty_ReadXml error %08lX:\n\tproperty: '%s', type: %d, XML value: '%s'\n",
              static_cast<unsigned long>(static_cast<std::uint32_t>(hr)), name, 0, text ? text : "");
  }
  return hr;
}

#define SIMPROP_RECORD_ACCESS(Name, T, A, B, Text)                                           \
  HRESULT SimProperty_Get##Name(const SimProperty* p, T* value) {                            \
    return GetBytes(p, A, B, value, sizeof(T));                                              \
  }                                                                                          \
  HRESULT SimProperty_Set##Name(SimProperty* p, T value) {                                   \
    return SetBytes(p, A, B, Text, &value, sizeof(T));                                       \
  }

SIMPROP_RECORD_ACCESS(Enum, LONG, STID_ENUM, STID_ENUM, "SimProperty_IsType(pProp, STID_ENUM)")
SIMPROP_RECORD_ACCESS(Bool, LONG, STID_BOOL, STID_BOOL, "SimProperty_IsType(pProp, STID_BOOL)")
SIMPROP_RECORD_ACCESS(Long, LONG, STID_LONG, STID_ULONG,
                      "SimProperty_IsType(pProp, STID_LONG) || SimProperty_IsType(pProp, STID_ULONG)")
SIMPROP_RECORD_ACCESS(ULong, ULONG, STID_ULONG, STID_LONG,
                      "SimProperty_IsType(pProp, STID_ULONG) || SimProperty_IsType(pProp, STID_LONG)")
SIMPROP_RECORD_ACCESS(Byte4, ULONG, STID_BYTE4, STID_BYTE4, "SimProperty_IsType(pProp, STID_BYTE4)")

#undef SIMPROP_RECORD_ACCESS

HRESULT SimProperty_GetLong2(const SimProperty* p, LONG value[2]) {
  return GetBytes(p, STID_LONG2, STID_LONG2, value, 8);
}
HRESULT SimProperty_SetLong2(SimProperty* p, const LONG value[2]) {
  return SetBytes(p, STID_LONG2, STID_LONG2, "SimProperty_IsType(pProp, STID_LONG2)", value, 8);
}
HRESULT SimProperty_GetFileTime(const SimProperty* p, FILETIME* value) {
  return GetBytes(p, STID_FILETIME, STID_FILETIME, value, 8);
}
HRESULT SimProperty_SetFileTime(SimProperty* p, const FILETIME* value) {
  return SetBytes(p, STID_FILETIME, STID_FILETIME, "SimProperty_IsType(pProp, STID_FILETIME)", value, 8);
}
HRESULT SimProperty_GetLong4(const SimProperty* p, LONG value[4]) {
  return GetBytes(p, STID_LONG4, STID_LONG4, value, 16);
}
HRESULT SimProperty_GetGUID(const SimProperty* p, GUID* value) { return GetBytes(p, STID_GUID, STID_GUID, value, 16); }
HRESULT SimProperty_SetGUID(SimProperty* p, const GUID* value) {
  return SetBytes(p, STID_GUID, STID_GUID, "SimProperty_IsType(pProp, STID_GUID)", value, 16);
}
HRESULT SimProperty_GetLLA(const SimProperty* p, LATLONALT* value) {
  return GetBytes(p, STID_LLA, STID_LLA, value, sizeof(LATLONALT));
}
HRESULT SimProperty_SetFloat(SimProperty* p, float value) {
  return SetBytes(p, STID_FLOAT, STID_FLOAT, "SimProperty_IsType(pProp, STID_FLOAT)", &value, 4);
}
HRESULT SimProperty_SetFloat2(SimProperty* p, const float value[2]) {
  return SetBytes(p, STID_FLOAT2, STID_FLOAT2, "SimProperty_IsType(pProp, STID_FLOAT2)", value, 8);
}
HRESULT SimProperty_SetDouble(SimProperty* p, double value) {
  return SetBytes(p, STID_DOUBLE, STID_DOUBLE, "SimProperty_IsType(pProp, STID_DOUBLE)", &value, 8);
}

HRESULT SimProperty_GetText(const SimProperty* p, char** value) {
  return GetBytes(p, STID_TEXT, STID_MLTEXT, value, sizeof(char*));
}

HRESULT SimProperty_SetText(SimProperty* p, const char* value) {
  SIMPROP_ASSERT(p);
  if (!p || !IsEither(p, STID_TEXT, STID_MLTEXT)) {
    SIMPROP_ASSERT_MSG(false, "SimProperty_IsType(pProp, STID_TEXT) || SimProperty_IsType(pProp, STID_MLTEXT)");
    return E_INVALIDARG;
  }
  char* copy = nullptr;
  const HRESULT hr = CopyNarrowString(&copy, value);
  if (FAILED(hr)) return hr;
  if (ISimPropertyType* handler = HandlerOf(p)) handler->Free(p->hSymbol->GetID(), &p->value);
  std::memcpy(p->value.bytes, &copy, sizeof copy);
  return S_OK;
}

HRESULT SimProperty_GetGUIDEx(const SimProperty* p, GUID* value) {
  if (!p || !value) return E_INVALIDARG;
  if (SimProperty_IsType(p, &STID_GUID)) return SimProperty_GetGUID(p, value);
  if (!SimProperty_IsType(p, &STID_TEXT)) return E_INVALIDARG;
  char* text = nullptr;
  SimProperty_GetText(p, &text);
  WCHAR* wide = nullptr;
  HRESULT hr = AnsiToWide(&wide, text);
  if (SUCCEEDED(hr)) hr = plat::com::CLSIDFromString(wide, value);
  SimFree(wide);
  return hr;
}

// --- Definitions by id --------------------------------------------------

const _SIMID* SimProperty_GetIDFromName(const char* name) {
  CSymbolManager* manager = CSymbolManager::Current();
  CSymbol* symbol = manager && name ? manager->LookupSymbolByName(SYMBOL_PROPERTY, name, nullptr) : nullptr;
  return symbol ? symbol->GetID() : &SPID_UNDEFINED;
}

const _SIMID* SimProperty_GetTypeIDFromID(const _SIMID* spid) {
  SIMPROP_ASSERT(IsValidPropertyID(spid));
  CPropertySymbol* symbol = FindPropertySymbol(spid);
  return symbol ? symbol->GetType() : nullptr;
}

const char* SimProperty_GetNameFromID(const _SIMID* spid) {
  SIMPROP_ASSERT(IsValidPropertyID(spid));
  CPropertySymbol* symbol = FindPropertySymbol(spid);
  return symbol ? symbol->GetName() : nullptr;
}

const char* SimProperty_GetAttributeFromID(const _SIMID* spid, const char* attribute) {
  SIMPROP_ASSERT(IsValidPropertyID(spid));
  CPropertySymbol* symbol = FindPropertySymbol(spid);
  return symbol ? symbol->GetAttribute(attribute) : nullptr;
}

ISimPropertyType* SimProperty_GetTypeHandlerFromTypeID(const _SIMID* stid) {
  CSymbolManager* manager = CSymbolManager::Current();
  ISimPropertyType* handler = nullptr;
  if (manager && stid) manager->FindTypeHandler(stid, &handler, nullptr);
  return handler;
}

ISimPropertyType* SimProperty_GetTypeHandlerFromID(const _SIMID* spid) {
  return SimProperty_GetTypeHandler(FindPropertySymbol(spid));
}

namespace {
int EnumCount(const CPropertySymbol* symbol) {
  if (!symbol || !SimIdEqual(symbol->GetType(), &STID_ENUM) || !symbol->GetEnumDef()) return 0;
  return symbol->GetEnumDef()->values.GetCount();
}
}  // namespace

int SimProperty_GetEnumCount(const SimProperty* p) { return p ? EnumCount(p->hSymbol) : 0; }
int SimProperty_GetEnumCountFromID(const _SIMID* spid) { return EnumCount(FindPropertySymbol(spid)); }

int SimProperty_GetEnumValueIndex(const SimProperty* p, const char* name) {
  if (!p || !name || !*name) return -1;
  return EnumValueIndexFromText(p->hSymbol, name);
}

const SymbolTextPair* SimProperty_GetEnumValueName(const _SIMID* spid, int index) {
  const CPropertySymbol* symbol = FindPropertySymbol(spid);
  if (index < 0 || index >= EnumCount(symbol)) return nullptr;
  return &symbol->GetEnumDef()->values[index];
}

// --- Set definitions ----------------------------------------------------

int SimPropertySet_IsValidMember(ISimPropertySet* set, const _SIMID* id) {
  return SimPropertySet_Allows(set, id) ? 1 : 0;
}

int SimPropertySet_GetMemberCount(const _SIMID* ssid) {
  CPropertySetSymbol* symbol = SetSymbolOf(ssid);
  if (!symbol) return -1;
  return symbol->GetMembers() ? symbol->GetMembers()->GetCount() : 0;
}

SimPropertySetMemberEnum* SimPropertySet_EnumMembers(const _SIMID* ssid, SymbolInfo* info) {
  CPropertySetSymbol* symbol = SetSymbolOf(ssid);
  if (!symbol || !info || !symbol->GetChildInfo(0, info)) {
    if (info) std::memset(info, 0, sizeof *info);
    return nullptr;
  }
  return new SimPropertySetMemberEnum{symbol, 0};
}

// --- Typed access on sets -----------------------------------------------

#define SIMPROP_SET_GET(Name, T, Default)                                                                  \
  HRESULT SimPropertySet_Get##Name(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, \
                                   T* value) {                                                             \
    return SetGetter(set, spid, qualifier, flags, Default, value,                                          \
                     [](const SimProperty* p, T* out) { return SimProperty_Get##Name(p, out); });          \
  }
// Setters that ignore the qualifier set the first record of the id.
#define SIMPROP_SET_SET(Name, T, UseQualifier)                                                                    \
  HRESULT SimPropertySet_Set##Name(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, T value) {    \
    return SetSetter(set, spid, UseQualifier ? qualifier : nullptr,                                               \
                     [&](SimProperty* p) { return SimProperty_Set##Name(p, value); });                            \
  }

SIMPROP_SET_GET(Enum, LONG, true)
SIMPROP_SET_GET(Bool, LONG, true)
SIMPROP_SET_GET(Long, LONG, true)
SIMPROP_SET_SET(Bool, LONG, false)
SIMPROP_SET_SET(Long, LONG, false)
SIMPROP_SET_SET(ULong, ULONG, false)
SIMPROP_SET_SET(Enum, LONG, false)
SIMPROP_SET_SET(Float, float, true)
SIMPROP_SET_SET(Double, double, true)

#undef SIMPROP_SET_GET
#undef SIMPROP_SET_SET

// The table's "ignored" qualifier: the first record of the id.
HRESULT SimPropertySet_GetULong(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, ULONG* value) {
  return SetGetter(set, spid, nullptr, flags, true, value,
                   [](const SimProperty* p, ULONG* out) { return SimProperty_GetULong(p, out); });
}

HRESULT SimPropertySet_GetByte4(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, ULONG* value) {
  return SetGetter(set, spid, nullptr, flags, true, value,
                   [](const SimProperty* p, ULONG* out) { return SimProperty_GetByte4(p, out); });
}

HRESULT SimPropertySet_GetFloat(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags,
                                float* value) {
  return SetGetter(set, spid, qualifier, flags, true, value,
                   [](const SimProperty* p, float* out) { return GetBytes(p, STID_FLOAT, STID_FLOAT, out, 4); });
}

HRESULT SimPropertySet_GetFloat2(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, float value[2]) {
  return SetGetter(set, spid, nullptr, flags, true, value,
                   [](const SimProperty* p, float* out) { return GetBytes(p, STID_FLOAT2, STID_FLOAT2, out, 8); });
}

HRESULT SimPropertySet_GetFloat4(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, float value[4]) {
  return SetGetter(set, spid, nullptr, flags, true, value,
                   [](const SimProperty* p, float* out) { return GetBytes(p, STID_FLOAT4, STID_FLOAT4, out, 16); });
}

HRESULT SimPropertySet_SetFloat4(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const float value[4]) {
  return SetSetter(set, spid, qualifier, [&](SimProperty* p) {
    return SetBytes(p, STID_FLOAT4, STID_FLOAT4, "SimProperty_IsType(pProp, STID_FLOAT4)", value, 16);
  });
}

HRESULT SimPropertySet_GetDouble(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, double* value) {
  return SetGetter(set, spid, nullptr, flags, false, value,
                   [](const SimProperty* p, double* out) { return GetBytes(p, STID_DOUBLE, STID_DOUBLE, out, 8); });
}

HRESULT SimPropertySet_GetFileTime(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags,
                                   FILETIME* value) {
  return SetGetter(set, spid, nullptr, flags, false, value,
                   [](const SimProperty* p, FILETIME* out) { return SimProperty_GetFileTime(p, out); });
}

HRESULT SimPropertySet_GetGUID(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags,
                               GUID* value) {
  return SetGetter(set, spid, qualifier, flags, true, value,
                   [](const SimProperty* p, GUID* out) { return SimProperty_GetGUID(p, out); });
}

HRESULT SimPropertySet_SetGUID(ISimPropertySet* set, const _SIMID* spid, const char*, const GUID* value) {
  if (!value) return E_POINTER;
  return SetSetter(set, spid, nullptr, [&](SimProperty* p) { return SimProperty_SetGUID(p, value); });
}

HRESULT SimPropertySet_GetLLA(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags,
                              LATLONALT* value) {
  return SetGetter(set, spid, qualifier, flags, false, value,
                   [](const SimProperty* p, LATLONALT* out) { return SimProperty_GetLLA(p, out); });
}

HRESULT SimPropertySet_SetLLA(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const LATLONALT* value) {
  if (!value) return E_POINTER;
  return SetSetter(set, spid, qualifier, [&](SimProperty* p) {
    return SetBytes(p, STID_LLA, STID_LLA, "SimProperty_IsType(pProp, STID_LLA)", value, sizeof *value);
  });
}

HRESULT SimPropertySet_GetPBH(ISimPropertySet* set, const _SIMID* spid, const char*, DWORD flags, PBH32* value) {
  return SetGetter(set, spid, nullptr, flags, false, value,
                   [](const SimProperty* p, PBH32* out) { return GetBytes(p, STID_PBH, STID_PBH, out, 12); });
}

HRESULT SimPropertySet_SetPBH(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const PBH32* value) {
  if (!value) return E_POINTER;
  return SetSetter(set, spid, qualifier, [&](SimProperty* p) {
    return SetBytes(p, STID_PBH, STID_PBH, "SimProperty_IsType(pProp, STID_PBH)", value, 12);
  });
}

HRESULT SimPropertySet_GetText(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags,
                               char** value) {
  return SetGetter(set, spid, qualifier, flags, true, value,
                   [](const SimProperty* p, char** out) { return SimProperty_GetText(p, out); });
}

HRESULT SimPropertySet_SetText(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const char* value) {
  return SetSetter(set, spid, qualifier, [&](SimProperty* p) { return SimProperty_SetText(p, value); });
}

HRESULT SimPropertySet_LookupString(ISimPropertySet* set, const char* key, char** text) {
  if (!key || !*key || !set) return SIMERR_PROPERTYNOTFOUND;
  for (int i = 0;; ++i) {
    ISimPropertySet* child = nullptr;
    if (FAILED(set->GetChild(&SSID_STRING_ENTRY, i, &child))) break;
    char* name = nullptr;
    HRESULT hr = SimPropertySet_GetText(child, &SPID_NAME, nullptr, 0, &name);
    if (SUCCEEDED(hr) && name && std::strcmp(name, key) == 0) {
      hr = SimPropertySet_GetText(child, &SPID_STRING_TEXT, nullptr, 0, text);
      child->Release();
      if (SUCCEEDED(hr)) return S_OK;
      continue;
    }
    child->Release();
  }
  return SIMERR_PROPERTYNOTFOUND;
}
