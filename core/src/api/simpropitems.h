// Property-set item tables: a module describes once, row by row, which
// property (optionally in which child set) holds which variable of a plain
// structure, and reads or writes the whole table through a property set.
#pragma once

#include <cstdint>

#include "core/src/propsys/simpropset.h"

// Variable kinds of a row.
enum SIMPROP_ITEM_TYPE : std::int32_t {
  SIMPROP_ITEM_TYPE_NONE = 0,
  SIMPROP_ITEM_TYPE_TEXT_BUFFER = 1,  // char[count], TEXT
  SIMPROP_ITEM_TYPE_TEXT_HEAP = 2,    // char* on the private heap, TEXT
  SIMPROP_ITEM_TYPE_LONG = 3,
  SIMPROP_ITEM_TYPE_BOOL8 = 4,
  SIMPROP_ITEM_TYPE_BOOL32 = 5,
  SIMPROP_ITEM_TYPE_ENUM = 6,         // through the value map when given
  SIMPROP_ITEM_TYPE_NUMBER = 7,       // NUMBER_TYPE count, as TEXT
  SIMPROP_ITEM_TYPE_GUID = 8,
  SIMPROP_ITEM_TYPE_FLOAT = 9,
  SIMPROP_ITEM_TYPE_DOUBLE = 10,
  SIMPROP_ITEM_TYPE_DOUBLE_FLOAT = 11,  // double held in a FLOAT
  SIMPROP_ITEM_TYPE_ULONG = 12,
  SIMPROP_ITEM_TYPE_ANGLE32 = 13,     // 2^32 = 360 degrees, FLOAT in degrees
  SIMPROP_ITEM_TYPE_LLA = 14,
  SIMPROP_ITEM_TYPE_PBH = 15,
  SIMPROP_ITEM_TYPE_XYZ = 16,         // XYZF32 in a FLOAT4
};

// Where a row's var points.
constexpr std::int32_t SIMPROP_BASE_ABSOLUTE = 0;   // 0 and 1: an address
constexpr std::int32_t SIMPROP_BASE_STRUCTURE = 2;  // offset into the caller's structure

struct SIMPROP_ITEM {
  const _SIMID* childSetType;  // null or all zero: the property is in the set itself
  const char* childId;         // the child's id text; null: the first child of the type
  const _SIMID* propertyId;
  const char* nameQualifier;
  std::uintptr_t var;
  std::int32_t base;
  std::int32_t type;
  std::int32_t count;               // buffer size (1) or NUMBER_TYPE (7)
  const std::int32_t* valueMap;     // type 6: count pairs {property value, variable value}
};

// The type part of a row as the per-row operation receives it.
struct SIMPROP_ITEM_TYPEINFO {
  std::int32_t type;
  std::int32_t count;
  const std::int32_t* valueMap;
};

using SIMPROP_ITEM_OPERATION = HRESULT (*)(ISimPropertySet* set, void* var, const _SIMID* propertyId,
                                           const char* nameQualifier, const SIMPROP_ITEM_TYPEINFO* typeInfo);

void* ComputeVarAddress(void* structure, const SIMPROP_ITEM* item);

// The per-row operations. A property absent from the set reads as its
// schema default; a failed row leaves its variable unchanged.
HRESULT SimPropSetItemRead(ISimPropertySet* set, void* var, const _SIMID* propertyId, const char* nameQualifier,
                           const SIMPROP_ITEM_TYPEINFO* typeInfo);
HRESULT SimPropSetItemWrite(ISimPropertySet* set, void* var, const _SIMID* propertyId, const char* nameQualifier,
                            const SIMPROP_ITEM_TYPEINFO* typeInfo);

// The child of `childSetType` whose id property is `childId` (or the first
// one); S_OK with a reference the caller releases, 1 (S_FALSE) when there
// is none and create is 0, or a failure.
HRESULT SimPropSetGetChildSet(ISimPropertySet* set, const _SIMID* childSetType, const char* childId, int create,
                              ISimPropertySet** out);

HRESULT SimPropSetItemProcess(ISimPropertySet* set, void* structure, const SIMPROP_ITEM* item,
                              SIMPROP_ITEM_OPERATION operation, int create);
// Every row in turn; an absent property or child set (0x83600FB9) counts as
// success, any other failure stops the walk and is returned.
HRESULT SimPropSetItemsWorker(ISimPropertySet* set, void* structure, const SIMPROP_ITEM* items, int count,
                              SIMPROP_ITEM_OPERATION operation, int create);
