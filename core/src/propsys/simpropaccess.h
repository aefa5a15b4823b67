// The C-style access layer over property records and sets: record
// creation, copies and comparisons, typed getters and setters by property
// id (with the definition's default for absent properties when flags bit 0
// asks for it), and queries on definitions by id.
#pragma once

#include "core/src/api/latlonalt.h"
#include "core/src/propsys/simpropset.h"
#include "core/src/propsys/symbols.h"

// Flags bit 0 of the getters: the definition's default for an absent
// property.
constexpr DWORD SIMPROP_GET_DEFAULT = 0x1;

// Records.
HRESULT SimProperty_Create(const _SIMID* spid, SimProperty* property);
HRESULT SimProperty_CreateDefault(const _SIMID* spid, SimProperty* property);
HRESULT SimProperty_Destroy(SimProperty* property);
HRESULT SimProperty_Copy(const SimProperty* source, SimProperty* target);
int SimProperty_Compare(const SimProperty* a, const SimProperty* b);
int SimProperty_IsDefault(const SimProperty* property);
bool SimProperty_IsType(const SimProperty* property, const _SIMID* type);
const _SIMID* SimProperty_GetID(const SimProperty* property);
const _SIMID* SimProperty_GetTypeID(const SimProperty* property);
const char* SimProperty_GetName(const SimProperty* property);
HRESULT SimProperty_ReadXml(SimProperty* property, const char* text);

// Typed record access: getters give E_INVALIDARG for another type and
// leave the output; setters of another type are reported and refused.
HRESULT SimProperty_GetEnum(const SimProperty* property, LONG* value);
HRESULT SimProperty_SetEnum(SimProperty* property, LONG value);
HRESULT SimProperty_GetBool(const SimProperty* property, LONG* value);
HRESULT SimProperty_SetBool(SimProperty* property, LONG value);
HRESULT SimProperty_GetLong(const SimProperty* property, LONG* value);
HRESULT SimProperty_SetLong(SimProperty* property, LONG value);
HRESULT SimProperty_GetULong(const SimProperty* property, ULONG* value);
HRESULT SimProperty_SetULong(SimProperty* property, ULONG value);
HRESULT SimProperty_GetByte4(const SimProperty* property, ULONG* value);
HRESULT SimProperty_SetByte4(SimProperty* property, ULONG value);
HRESULT SimProperty_GetLong2(const SimProperty* property, LONG value[2]);
HRESULT SimProperty_SetLong2(SimProperty* property, const LONG value[2]);
HRESULT SimProperty_GetFileTime(const SimProperty* property, FILETIME* value);
HRESULT SimProperty_SetFileTime(SimProperty* property, const FILETIME* value);
HRESULT SimProperty_GetLong4(const SimProperty* property, LONG value[4]);
HRESULT SimProperty_GetGUID(const SimProperty* property, GUID* value);
HRESULT SimProperty_SetGUID(SimProperty* property, const GUID* value);
HRESULT SimProperty_GetLLA(const SimProperty* property, LATLONALT* value);
HRESULT SimProperty_SetFloat(SimProperty* property, float value);
HRESULT SimProperty_SetFloat2(SimProperty* property, const float value[2]);
HRESULT SimProperty_SetDouble(SimProperty* property, double value);
// The record's own text (owned by the record; may be null).
HRESULT SimProperty_GetText(const SimProperty* property, char** value);
HRESULT SimProperty_SetText(SimProperty* property, const char* value);
// A GUID value, or a text holding a braced GUID.
HRESULT SimProperty_GetGUIDEx(const SimProperty* property, GUID* value);

// Definitions by id.
const _SIMID* SimProperty_GetIDFromName(const char* name);
const _SIMID* SimProperty_GetTypeIDFromID(const _SIMID* spid);
const char* SimProperty_GetNameFromID(const _SIMID* spid);
const char* SimProperty_GetAttributeFromID(const _SIMID* spid, const char* attribute);
ISimPropertyType* SimProperty_GetTypeHandlerFromTypeID(const _SIMID* stid);
ISimPropertyType* SimProperty_GetTypeHandlerFromID(const _SIMID* spid);
int SimProperty_GetEnumCount(const SimProperty* property);
int SimProperty_GetEnumCountFromID(const _SIMID* spid);
int SimProperty_GetEnumValueIndex(const SimProperty* property, const char* name);
const SymbolTextPair* SimProperty_GetEnumValueName(const _SIMID* spid, int index);

// Set definitions by set id.
int SimPropertySet_IsValidMember(ISimPropertySet* set, const _SIMID* id);
int SimPropertySet_GetMemberCount(const _SIMID* ssid);
// A handle {definition, index} over the members; the caller deletes it.
struct SimPropertySetMemberEnum {
  const CPropertySetSymbol* definition;
  int index;
};
SimPropertySetMemberEnum* SimPropertySet_EnumMembers(const _SIMID* ssid, SymbolInfo* info);

// Typed access on a set: getters (set, id, qualifier, flags, out), setters
// (set, id, qualifier, value).
HRESULT SimPropertySet_GetEnum(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, LONG* value);
HRESULT SimPropertySet_SetEnum(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, LONG value);
HRESULT SimPropertySet_GetBool(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, LONG* value);
HRESULT SimPropertySet_SetBool(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, LONG value);
HRESULT SimPropertySet_GetLong(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, LONG* value);
HRESULT SimPropertySet_SetLong(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, LONG value);
HRESULT SimPropertySet_GetULong(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, ULONG* value);
HRESULT SimPropertySet_SetULong(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, ULONG value);
HRESULT SimPropertySet_GetByte4(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, ULONG* value);
HRESULT SimPropertySet_GetFloat(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, float* value);
HRESULT SimPropertySet_SetFloat(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, float value);
HRESULT SimPropertySet_GetFloat2(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, float value[2]);
HRESULT SimPropertySet_GetFloat4(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, float value[4]);
HRESULT SimPropertySet_SetFloat4(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const float value[4]);
HRESULT SimPropertySet_GetDouble(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, double* value);
HRESULT SimPropertySet_SetDouble(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, double value);
HRESULT SimPropertySet_GetFileTime(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, FILETIME* value);
HRESULT SimPropertySet_GetGUID(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, GUID* value);
HRESULT SimPropertySet_SetGUID(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const GUID* value);
HRESULT SimPropertySet_GetLLA(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, LATLONALT* value);
HRESULT SimPropertySet_SetLLA(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const LATLONALT* value);
HRESULT SimPropertySet_GetPBH(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, PBH32* value);
HRESULT SimPropertySet_SetPBH(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const PBH32* value);
// The text stays owned by the set's record, or by the definition when the
// default was asked for.
HRESULT SimPropertySet_GetText(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, DWORD flags, char** value);
HRESULT SimPropertySet_SetText(ISimPropertySet* set, const _SIMID* spid, const char* qualifier, const char* value);

// The text of the string-entry child whose name is the key.
HRESULT SimPropertySet_LookupString(ISimPropertySet* set, const char* key, char** text);
