// The property system's record and set access as the core's property-set
// item tables call it. The core sits below the property system, so it
// reaches these functions through one slot that the property system fills
// when it starts (simprop_item_services_install). Until then the slot is
// empty and the item tables answer E_NOTIMPL.
#pragma once

#include "core/src/api/latlonalt.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropset.h"

struct SIMPROP_ITEM_SERVICES {
  // Records.
  HRESULT (*Create)(const _SIMID* spid, SimProperty* property);  // the schema default
  HRESULT (*Destroy)(SimProperty* property);
  const _SIMID* (*GetTypeID)(const SimProperty* property);
  const char* (*GetName)(const SimProperty* property);
  HRESULT (*GetText)(const SimProperty* property, char** value);
  HRESULT (*SetRecordText)(SimProperty* property, const char* value);
  HRESULT (*GetLong)(const SimProperty* property, LONG* value);
  HRESULT (*GetULong)(const SimProperty* property, ULONG* value);
  HRESULT (*GetGUID)(const SimProperty* property, GUID* value);
  // Set-level setters: each creates the property when it is missing.
  HRESULT (*SetText)(ISimPropertySet*, const _SIMID*, const char*, const char*);
  HRESULT (*SetBool)(ISimPropertySet*, const _SIMID*, const char*, LONG);
  HRESULT (*SetLong)(ISimPropertySet*, const _SIMID*, const char*, LONG);
  HRESULT (*SetULong)(ISimPropertySet*, const _SIMID*, const char*, ULONG);
  HRESULT (*SetEnum)(ISimPropertySet*, const _SIMID*, const char*, LONG);
  HRESULT (*SetFloat)(ISimPropertySet*, const _SIMID*, const char*, float);
  HRESULT (*SetDouble)(ISimPropertySet*, const _SIMID*, const char*, double);
  HRESULT (*SetGUID)(ISimPropertySet*, const _SIMID*, const char*, const GUID*);
  HRESULT (*SetFloat4)(ISimPropertySet*, const _SIMID*, const char*, const float*);
  HRESULT (*SetLLA)(ISimPropertySet*, const _SIMID*, const char*, const LATLONALT*);
  HRESULT (*SetPBH)(ISimPropertySet*, const _SIMID*, const char*, const PBH32*);
};

inline const SIMPROP_ITEM_SERVICES* g_pSimPropItemServices = nullptr;

// Fills the slot with the property system's own functions. Called by the
// property system's start-up; only its callers link those functions.
inline void simprop_item_services_install() {
  static const SIMPROP_ITEM_SERVICES services = {
      SimProperty_Create,         SimProperty_Destroy,      SimProperty_GetTypeID, SimProperty_GetName,
      SimProperty_GetText,        SimProperty_SetText,      SimProperty_GetLong,   SimProperty_GetULong,
      SimProperty_GetGUID,        SimPropertySet_SetText,   SimPropertySet_SetBool, SimPropertySet_SetLong,
      SimPropertySet_SetULong,    SimPropertySet_SetEnum,   SimPropertySet_SetFloat, SimPropertySet_SetDouble,
      SimPropertySet_SetGUID,     SimPropertySet_SetFloat4, SimPropertySet_SetLLA, SimPropertySet_SetPBH,
  };
  g_pSimPropItemServices = &services;
}
