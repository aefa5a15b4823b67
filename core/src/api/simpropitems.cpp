// Property-set item tables over the property system's access functions.
#include "core/src/api/simpropitems.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "core/src/scenery/scenery_services.h"

namespace {

constexpr double ANGLE32_PER_DEGREE = 11930464.711111112;
constexpr double DEGREES_PER_ANGLE32 = 8.381903171539307e-8;
// Child sets made for a row: appended, filled with their class's properties.
constexpr DWORD CHILD_CREATE_FLAGS = 0x22;
// CreateProperty's creation mode: the property of the id, made when missing.
constexpr DWORD PROPERTY_FIND_OR_CREATE = 6;

const SIMPROP_ITEM_SERVICES* services() { return g_pSimPropItemServices; }

void report_load_error(ISimPropertySet* set, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_load_error(ISimPropertySet* set, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (g_SceneryServices.ReportLoadError) {
    g_SceneryServices.ReportLoadError(set, format, args);
  } else {
    // Without the world registry the message still reaches the log.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%s", text);
  }
  va_end(args);
}

bool is_type(const SimProperty* p, const _SIMID& type) { return SimIdEqual(services()->GetTypeID(p), &type); }

const char* name_of(const SimProperty* p) {
  const char* name = services()->GetName(p);
  return name ? name : "";
}

HRESULT read_property(ISimPropertySet* set, const SimProperty* p, void* var, const SIMPROP_ITEM_TYPEINFO* info) {
  const SIMPROP_ITEM_SERVICES* s = services();
  const void* cell = p->value.bytes;
  HRESULT hr = S_OK;
  switch (info->type) {
    case SIMPROP_ITEM_TYPE_NONE:
      return S_OK;
    case SIMPROP_ITEM_TYPE_TEXT_BUFFER:
    case SIMPROP_ITEM_TYPE_TEXT_HEAP: {
      char* text = nullptr;
      if (FAILED(hr = s->GetText(p, &text))) {
        report_load_error(set, "Unable to read text data for %s.", name_of(p));
        return hr;
      }
      if (info->type == SIMPROP_ITEM_TYPE_TEXT_BUFFER) {
        if (info->count > 0) string_copy_n(static_cast<char*>(var), text ? text : "", info->count);
      } else {
        char** heap = static_cast<char**>(var);
        if (*heap) memory_free_ptr(*heap);
        *heap = string_duplicate(text);
      }
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_LONG: {
      LONG value = 0;
      if (FAILED(hr = s->GetLong(p, &value))) {
        report_load_error(set, "Unable to read integer data for %s.", name_of(p));
        return hr;
      }
      *static_cast<std::int32_t*>(var) = value;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_BOOL8:
    case SIMPROP_ITEM_TYPE_BOOL32: {
      if (!is_type(p, STID_BOOL)) {
        report_load_error(set, "Unable to read boolean data for %s.", name_of(p));
        return E_INVALIDARG;
      }
      std::int32_t value;
      std::memcpy(&value, cell, sizeof value);
      if (info->type == SIMPROP_ITEM_TYPE_BOOL8)
        *static_cast<std::uint8_t*>(var) = value != 0 ? 1 : 0;
      else
        *static_cast<std::int32_t*>(var) = value;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_ENUM: {
      if (!is_type(p, STID_ENUM)) {
        report_load_error(set, "Unable to read enumerated data for %s.", name_of(p));
        return E_INVALIDARG;
      }
      std::int32_t value;
      std::memcpy(&value, cell, sizeof value);
      if (info->valueMap) {
        int i = 0;
        while (i < info->count && info->valueMap[2 * i] != value) ++i;
        if (i >= info->count) {
          report_load_error(set, "Enumerated data item is not in the list of accepted items for %s.", name_of(p));
          return E_FAIL;
        }
        value = info->valueMap[2 * i + 1];
      }
      *static_cast<std::int32_t*>(var) = value;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_NUMBER: {
      char* text = nullptr;
      if (FAILED(hr = s->GetText(p, &text))) {
        report_load_error(set, "Unable to read ascii-encoded binary data for %s.", name_of(p));
        return hr;
      }
      if (!text || ascii_to_binary(text, info->count, var) != ATOB_OK) {
        report_load_error(set, "Ascii-encoded binary data is not valid for %s.", name_of(p));
        return E_FAIL;
      }
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_GUID: {
      GUID value;
      if (FAILED(hr = s->GetGUID(p, &value))) {
        report_load_error(set, "Unable to read GUID data for %s.", name_of(p));
        return hr;
      }
      *static_cast<GUID*>(var) = value;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_FLOAT:
    case SIMPROP_ITEM_TYPE_DOUBLE:
    case SIMPROP_ITEM_TYPE_DOUBLE_FLOAT: {
      const bool isDouble = info->type == SIMPROP_ITEM_TYPE_DOUBLE;
      if (!is_type(p, isDouble ? STID_DOUBLE : STID_FLOAT)) {
        report_load_error(set, "Unable to read floating-point data for %s.", name_of(p));
        return E_INVALIDARG;
      }
      if (isDouble) {
        std::memcpy(var, cell, sizeof(double));
      } else {
        float value;
        std::memcpy(&value, cell, sizeof value);
        if (info->type == SIMPROP_ITEM_TYPE_FLOAT)
          *static_cast<float*>(var) = value;
        else
          *static_cast<double*>(var) = value;
      }
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_ULONG: {
      ULONG value = 0;
      if (FAILED(hr = s->GetULong(p, &value))) {
        report_load_error(set, "Unable to read unsigned integer data for %s.", name_of(p));
        return hr;
      }
      *static_cast<std::uint32_t*>(var) = value;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_ANGLE32: {
      if (!is_type(p, STID_FLOAT)) {
        report_load_error(set, "Unable to read angle data for %s.", name_of(p));
        return E_INVALIDARG;
      }
      float degrees;
      std::memcpy(&degrees, cell, sizeof degrees);
      const double units = std::trunc(static_cast<double>(degrees) * ANGLE32_PER_DEGREE);
      // A binary angle wraps: negative and large angles keep their direction.
      *static_cast<std::uint32_t*>(var) =
          std::isfinite(units) && std::fabs(units) < 9.0e18 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(units)) : 0;
      return S_OK;
    }
    case SIMPROP_ITEM_TYPE_LLA:
    case SIMPROP_ITEM_TYPE_PBH:
    case SIMPROP_ITEM_TYPE_XYZ: {
      const _SIMID& type = info->type == SIMPROP_ITEM_TYPE_LLA ? STID_LLA
                           : info->type == SIMPROP_ITEM_TYPE_PBH ? STID_PBH
                                                                 : STID_FLOAT4;
      if (!is_type(p, type)) {
        report_load_error(set,
                          info->type == SIMPROP_ITEM_TYPE_LLA   ? "Unable to read lat/long/alt data for %s."
                          : info->type == SIMPROP_ITEM_TYPE_PBH ? "Unable to read pitch/bank/heading data for %s."
                                                                : "Unable to read X/Y/Z data for %s.",
                          name_of(p));
        return E_INVALIDARG;
      }
      std::memcpy(var, cell, info->type == SIMPROP_ITEM_TYPE_LLA ? sizeof(LATLONALT) : 12);
      return S_OK;
    }
    default:
      OZV_ASSERT_MSG(false, "Invalid SIMPROP_ITEM_TYPE");
      return E_FAIL;
  }
}

}  // namespace

void* ComputeVarAddress(void* structure, const SIMPROP_ITEM* pPropSetItem) {
  OZV_ASSERT(pPropSetItem);
  if (!pPropSetItem) return nullptr;
  switch (pPropSetItem->base) {
    case 0:
    case 1:
      return reinterpret_cast<void*>(pPropSetItem->var);
    case SIMPROP_BASE_STRUCTURE:
      return static_cast<char*>(structure) + pPropSetItem->var;
    default:
      OZV_ASSERT_MSG(false, "Invalid Simprop Item");
      return reinterpret_cast<void*>(pPropSetItem->var);
  }
}

HRESULT SimPropSetItemRead(ISimPropertySet* set, void* var, const _SIMID* propertyId, const char* nameQualifier,
                           const SIMPROP_ITEM_TYPEINFO* typeInfo) {
  const SIMPROP_ITEM_SERVICES* s = services();
  if (!s) return E_NOTIMPL;
  if (!set || !var || !typeInfo) return E_POINTER;
  if (typeInfo->type == SIMPROP_ITEM_TYPE_NONE) return S_OK;
  SimProperty* found = nullptr;
  if (SUCCEEDED(set->FindProperty(propertyId, nameQualifier, &found)) && found)
    return read_property(set, found, var, typeInfo);

  // Absent: the schema's default stands in for it.
  SimProperty simProperty{};
  const HRESULT created = s->Create(propertyId, &simProperty);
  if (FAILED(created)) {
    report_load_error(set, "Unable to read properties.");
    return created;
  }
  const HRESULT hr = read_property(set, &simProperty, var, typeInfo);
  if (FAILED(s->Destroy(&simProperty)))
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                    "(((HRESULT)(SimProperty_Destroy(&simProperty))) >= 0)");
  return hr;
}

HRESULT SimPropSetItemWrite(ISimPropertySet* pSimPropSet, void* pPointer, const _SIMID* propertyId,
                            const char* nameQualifier, const SIMPROP_ITEM_TYPEINFO* typeInfo) {
  OZV_ASSERT(pSimPropSet);
  OZV_ASSERT(pPointer);
  const SIMPROP_ITEM_SERVICES* s = services();
  if (!s) return E_NOTIMPL;
  if (!pSimPropSet || !pPointer || !typeInfo) return E_POINTER;
  ISimPropertySet* set = pSimPropSet;
  const char* q = nameQualifier;
  switch (typeInfo->type) {
    case SIMPROP_ITEM_TYPE_NONE:
      return S_OK;
    case SIMPROP_ITEM_TYPE_TEXT_BUFFER: {
      // The buffer may be full to its last byte; never read past it.
      const char* text = static_cast<const char*>(pPointer);
      const std::size_t length = typeInfo->count > 0 ? strnlen(text, static_cast<std::size_t>(typeInfo->count)) : 0;
      return s->SetText(set, propertyId, q, std::string(text, length).c_str());
    }
    case SIMPROP_ITEM_TYPE_TEXT_HEAP: {
      const char* text = *static_cast<char**>(pPointer);
      return text ? s->SetText(set, propertyId, q, text) : S_OK;
    }
    case SIMPROP_ITEM_TYPE_LONG:
      return s->SetLong(set, propertyId, q, *static_cast<std::int32_t*>(pPointer));
    case SIMPROP_ITEM_TYPE_BOOL8:
      return s->SetBool(set, propertyId, q, *static_cast<std::uint8_t*>(pPointer));
    case SIMPROP_ITEM_TYPE_BOOL32:
      return s->SetBool(set, propertyId, q, *static_cast<std::int32_t*>(pPointer));
    case SIMPROP_ITEM_TYPE_ENUM: {
      std::int32_t value = *static_cast<std::int32_t*>(pPointer);
      if (typeInfo->valueMap) {
        int i = 0;
        while (i < typeInfo->count && typeInfo->valueMap[2 * i + 1] != value) ++i;
        if (i >= typeInfo->count) return E_FAIL;
        value = typeInfo->valueMap[2 * i];
      }
      return s->SetEnum(set, propertyId, q, value);
    }
    case SIMPROP_ITEM_TYPE_NUMBER: {
      char text[256];
      binary_to_ascii(pPointer, typeInfo->count, text, sizeof text);
      SimProperty* property = nullptr;
      HRESULT hr = set->CreateProperty(PROPERTY_FIND_OR_CREATE, propertyId, q, nullptr, &property);
      if (FAILED(hr) || !property) return FAILED(hr) ? hr : E_FAIL;
      return s->SetRecordText(property, text);
    }
    case SIMPROP_ITEM_TYPE_GUID:
      return s->SetGUID(set, propertyId, q, static_cast<const GUID*>(pPointer));
    case SIMPROP_ITEM_TYPE_FLOAT:
      return s->SetFloat(set, propertyId, q, *static_cast<float*>(pPointer));
    case SIMPROP_ITEM_TYPE_DOUBLE:
      return s->SetDouble(set, propertyId, q, *static_cast<double*>(pPointer));
    case SIMPROP_ITEM_TYPE_DOUBLE_FLOAT:
      return s->SetFloat(set, propertyId, q, static_cast<float>(*static_cast<double*>(pPointer)));
    case SIMPROP_ITEM_TYPE_ULONG:
      return s->SetULong(set, propertyId, q, *static_cast<std::uint32_t*>(pPointer));
    case SIMPROP_ITEM_TYPE_ANGLE32:
      return s->SetFloat(set, propertyId, q,
                         static_cast<float>(*static_cast<std::uint32_t*>(pPointer) * DEGREES_PER_ANGLE32));
    case SIMPROP_ITEM_TYPE_LLA:
      return s->SetLLA(set, propertyId, q, static_cast<const LATLONALT*>(pPointer));
    case SIMPROP_ITEM_TYPE_PBH:
      return s->SetPBH(set, propertyId, q, static_cast<const PBH32*>(pPointer));
    case SIMPROP_ITEM_TYPE_XYZ: {
      const XYZF32* xyz = static_cast<const XYZF32*>(pPointer);
      const float four[4] = {xyz->x, xyz->y, xyz->z, 0.0f};
      return s->SetFloat4(set, propertyId, q, four);
    }
    default:
      OZV_ASSERT_MSG(false, "Invalid SIMPROP_ITEM_TYPE");
      return E_FAIL;
  }
}

HRESULT SimPropSetGetChildSet(ISimPropertySet* set, const _SIMID* childSetType, const char* childId, int create,
                              ISimPropertySet** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const SIMPROP_ITEM_SERVICES* s = services();
  if (!s) return E_NOTIMPL;
  if (!set) return E_POINTER;
  const int n = set->GetChildCount(childSetType);
  for (int i = 0; i < n; ++i) {
    ISimPropertySet* child = nullptr;
    if (FAILED(set->GetChild(childSetType, i, &child)) || !child) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to get child set");
      continue;
    }
    if (!childId) {
      *out = child;
      return S_OK;
    }
    SimProperty* idProperty = nullptr;
    if (FAILED(child->FindProperty(&SPID_NAME, nullptr, &idProperty)) || !idProperty) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Id property not found in child property set");
      child->Release();
      return E_FAIL;
    }
    char* text = nullptr;
    if (SUCCEEDED(s->GetText(idProperty, &text)) && text && std::strcmp(text, childId) == 0) {
      *out = child;
      return S_OK;
    }
    child->Release();
  }
  if (!create) return S_FALSE;

  ISimPropertySet* child = nullptr;
  HRESULT hr = set->CreateChildSet(CHILD_CREATE_FLAGS, childSetType, nullptr, nullptr, nullptr, &child);
  if (FAILED(hr) || !child) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "SimProp: Unable to create child set for property set");
    return FAILED(hr) ? hr : E_FAIL;
  }
  if (childId) {
    SimProperty* idProperty = nullptr;
    hr = child->CreateProperty(PROPERTY_FIND_OR_CREATE, &SPID_NAME, nullptr, nullptr, &idProperty);
    if (SUCCEEDED(hr) && idProperty) hr = s->SetRecordText(idProperty, childId);
    if (FAILED(hr) || !idProperty) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "SimProp: Unable to set child property of set");
      child->Release();
      return FAILED(hr) ? hr : E_FAIL;
    }
  }
  *out = child;
  return S_OK;
}

HRESULT SimPropSetItemProcess(ISimPropertySet* set, void* structure, const SIMPROP_ITEM* item,
                              SIMPROP_ITEM_OPERATION operation, int create) {
  if (!set) {
    OZV_ASSERT_MSG(false, "Invalid Simpropset");
    return E_POINTER;
  }
  if (!item) {
    OZV_ASSERT_MSG(false, "Invalid propset item");
    return E_POINTER;
  }
  if (!operation) return E_POINTER;
  void* var = ComputeVarAddress(structure, item);
  const SIMPROP_ITEM_TYPEINFO info = {item->type, item->count, item->valueMap};
  if (SimIdIsNull(item->childSetType)) return operation(set, var, item->propertyId, item->nameQualifier, &info);

  ISimPropertySet* child = nullptr;
  const HRESULT hr = SimPropSetGetChildSet(set, item->childSetType, item->childId, create, &child);
  if (FAILED(hr)) return hr;
  if (!child) return SIMERR_PROPERTYNOTFOUND;  // no such child: the row is absent
  const HRESULT result = operation(child, var, item->propertyId, item->nameQualifier, &info);
  child->Release();
  return result;
}

HRESULT SimPropSetItemsWorker(ISimPropertySet* set, void* structure, const SIMPROP_ITEM* items, int count,
                              SIMPROP_ITEM_OPERATION operation, int create) {
  if (!items) {
    OZV_ASSERT_MSG(false, "Invalid propset items array");
    return E_POINTER;
  }
  HRESULT hr = S_OK;
  for (int i = 0; i < count; ++i) {
    hr = SimPropSetItemProcess(set, structure, &items[i], operation, create);
    if (hr == SIMERR_PROPERTYNOTFOUND) {
      hr = S_OK;
      continue;
    }
    if (FAILED(hr)) return hr;
  }
  return hr;
}
