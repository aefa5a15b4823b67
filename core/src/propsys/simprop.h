// What every module of the property-set system shares: the 16-byte ids,
// the result codes, the writer flags, the property record with its value
// cell, and the system's own assertion texts.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/platform/com/comtypes.h"

// Ids of value types (STID), properties (SPID), sets (SSID) and namespaces
// (SNSID): all laid out like a GUID and passed by pointer.
using _SIMID = GUID;

// The all-zero id; where an operation says so it stands for every id.
inline constexpr _SIMID SPID_UNDEFINED = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Two 8-byte loads: ids are compared on every lookup of a document read.
inline bool SimIdEqual(const _SIMID* a, const _SIMID* b) {
  if (!a || !b) return false;
  std::uint64_t x[2], y[2];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return x[0] == y[0] && x[1] == y[1];
}
inline bool SimIdIsNull(const _SIMID* id) {
  return !id || std::memcmp(id, &SPID_UNDEFINED, sizeof(_SIMID)) == 0;
}
// Byte-wise order, as the maps and the binary documents see ids.
inline int SimIdCompare(const _SIMID* a, const _SIMID* b) {
  return std::memcmp(a, b, sizeof(_SIMID));
}

// Result codes of the property system (facility 0x360).
constexpr HRESULT SIMERR_INVALID_ID = static_cast<HRESULT>(0x83600FA1u);
constexpr HRESULT SIMERR_INVALID_TYPE = static_cast<HRESULT>(0x83600FA2u);
constexpr HRESULT SIMERR_INVALID_PROPERTY = static_cast<HRESULT>(0x83600FA3u);
constexpr HRESULT SIMERR_WRONG_SET_TYPE = static_cast<HRESULT>(0x83600FA4u);
constexpr HRESULT SIMERR_VERSION_MISMATCH = static_cast<HRESULT>(0x83600FA5u);
constexpr HRESULT SIMERR_ENUMDEF_NOT_ENUM = static_cast<HRESULT>(0x83600FA8u);
constexpr HRESULT SIMERR_BAD_ATTRIBUTE_VALUE = static_cast<HRESULT>(0x83600FA9u);
constexpr HRESULT SIMERR_BAD_BINDING_TYPE = static_cast<HRESULT>(0x83600FABu);
constexpr HRESULT SIMERR_DUPLICATE_ID = static_cast<HRESULT>(0x83600FACu);
constexpr HRESULT SIMERR_NO_TYPE_HANDLER = static_cast<HRESULT>(0x83600FADu);
constexpr HRESULT SIMERR_MISSING_ATTRIBUTE = static_cast<HRESULT>(0x83600FAEu);
constexpr HRESULT SIMERR_UNEXPECTED_ELEMENT = static_cast<HRESULT>(0x83600FAFu);
constexpr HRESULT SIMERR_UNDEFINED_MEMBER = static_cast<HRESULT>(0x83600FB0u);
constexpr HRESULT SIMERR_UNDEFINED_TYPE = static_cast<HRESULT>(0x83600FB1u);
constexpr HRESULT SIMERR_NO_VERSION_HANDLER = static_cast<HRESULT>(0x83600FB2u);
constexpr HRESULT SIMERR_PATH_NOT_FOUND = static_cast<HRESULT>(0x83600FB4u);
constexpr HRESULT SIMERR_FILE_NOT_FOUND = static_cast<HRESULT>(0x83600FB5u);
constexpr HRESULT SIMERR_INVALID_VALUE = static_cast<HRESULT>(0x83600FB6u);
constexpr HRESULT SIMERR_SYMBOL_NOT_FOUND = static_cast<HRESULT>(0x83600FB7u);
constexpr HRESULT SIMERR_NOT_IMPLEMENTED = static_cast<HRESULT>(0x83600FB8u);
constexpr HRESULT SIMERR_PROPERTYNOTFOUND = static_cast<HRESULT>(0x83600FB9u);
constexpr HRESULT SIMERR_BAD_VERSION = static_cast<HRESULT>(0x83600FBDu);
constexpr HRESULT SIMERR_ID_MISMATCH = static_cast<HRESULT>(0x83600FBEu);
constexpr HRESULT SIMERR_XML_LOAD_FAILED = static_cast<HRESULT>(0x83600FC1u);
constexpr HRESULT SIMERR_XML_PARSER_UNAVAILABLE = static_cast<HRESULT>(0x83600FC2u);
constexpr HRESULT SIMERR_SCHEMA_VIOLATION = static_cast<HRESULT>(0x83600FC3u);
// Reported but not failures: a bad "cardinality", an include without a file.
constexpr HRESULT SIMERR_BAD_CARDINALITY = 4032;
constexpr HRESULT SIMERR_INCLUDE_NO_FILENAME = 4021;

// Writer flags of property-set documents (also kept in .spb headers).
constexpr DWORD WRITE_MODE_MASK = 0x000F;
constexpr DWORD WRITE_UNICODE = 0x0010;
constexpr DWORD WRITE_NOBOM = 0x0020;
constexpr DWORD WRITE_INLINE = 0x0040;
constexpr DWORD WRITE_PROPERTY = 0x0080;
constexpr DWORD WRITE_UTF8 = 0x0100;
constexpr DWORD WRITE_BINARY = 0x0200;

// The definition symbols (symbols.h).
class CSymbol;
class CTypeSymbol;
class CPropertySymbol;
class CPropertySetSymbol;
class CSymbolNamespace;

// The 24-byte value cell; its meaning is the value type's (proptypes.h).
struct SimValue {
  alignas(8) std::uint8_t bytes[24];
};
static_assert(sizeof(SimValue) == 24);

// One property of a set.
struct SimProperty {
  CPropertySymbol* hSymbol;
  char* pszQualifier;  // owned, heap text or null
  SimValue value;
};

// The system's assertion texts name the source file, line and condition;
// they go to the reporter as assertions and the operation goes on.
#define SIMPROP_ASSERT(cond) OZV_ASSERT(cond)
#define SIMPROP_ASSERT_MSG(cond, msg) OZV_ASSERT_MSG(cond, msg)
// A diagnostic that is a message of its own (no condition).
#define SIMPROP_DIAG(msg) OZV_REPORT(DEBUGR_LEVEL_ASSERT, msg)

// The text of a definition error or trace goes here: the reporter's
// always-written error notices (log, console and debugger output).
void SimPropDebugOutput(const char* text);
