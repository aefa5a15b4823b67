// Property value types: one handler object per type id knows what the 24
// bytes of a value cell mean, and converts them to and from document text,
// the binary document form and dialog controls. Nothing else in the
// property system interprets a value cell.
#pragma once

#include <new>

#include "core/src/platform/com/stream.h"
#include "core/src/propsys/simprop.h"

// The reading or writing of one binary document (.spb).
struct BinarySerializeContext {
  LONG version[2];
  DWORD flags;       // the writer flags of the document
  DWORD streamSize;  // reading: 0 when unknown or 4 GiB or more
};

struct ISimPropertyType : IUnknown {
  virtual const char* GetTypeName() = 0;
  // S_OK, or SIMERR_INVALID_VALUE; min and max are optional.
  virtual HRESULT Validate(const void* value, const void* min, const void* max) = 0;
  // The binary size; for text its length (0xFFFFFFFF for a null value).
  virtual ULONG GetValueSize(const void* value) = 0;
  virtual HRESULT Reserved() = 0;
  // 0 equal, else 1 or -1.
  virtual int Compare(const void* a, const void* b) = 0;
  virtual HRESULT Copy(const _SIMID* spid, const void* source, void* destination) = 0;
  virtual HRESULT FromText(const _SIMID* spid, const char* text, void* value) = 0;
  // A new heap text in *text (null for none); the caller frees it.
  virtual HRESULT ToText(const _SIMID* spid, const void* value, char** text) = 0;
  virtual HRESULT FromDialogItem(const _SIMID* spid, HWND dialog, int id, void* value) = 0;
  virtual HRESULT ToDialogItem(const _SIMID* spid, const void* value, HWND dialog, int id) = 0;
  // Plain handlers fill nothing and answer 1.
  virtual HRESULT GetEditorPage(void* descriptor) = 0;
  virtual HRESULT Free(const _SIMID* spid, void* value) = 0;
  virtual HRESULT ReadBinary(const _SIMID* spid, ISequentialStream* stream, ULONG cb,
                             const BinarySerializeContext* context, void* value) = 0;
  // Without a stream only *cb is set (the binary size).
  virtual HRESULT WriteBinary(const _SIMID* spid, const void* value, ISequentialStream* stream, ULONG* cb,
                              const BinarySerializeContext* context) = 0;

 protected:
  ~ISimPropertyType() = default;
};

inline constexpr IID IID_ISimPropertyType = {
    0x5DD4B7D9, 0x0161, 0x4EED, {0xB1, 0xD4, 0x39, 0x80, 0xEC, 0x47, 0x50, 0x0E}};

// The 18 type ids, in the order of registration.
inline constexpr _SIMID STID_ENUM = {0xB3C4C6AF, 0xF128, 0x4269, {0x8B, 0x2F, 0xF1, 0x4A, 0x90, 0xE0, 0x5E, 0x2C}};
inline constexpr _SIMID STID_BOOL = {0xA9F63DE2, 0x2EA2, 0x4567, {0xB0, 0x2C, 0xA6, 0x7C, 0xE7, 0x29, 0xBE, 0xAE}};
inline constexpr _SIMID STID_LONG = {0xB5421CBE, 0xAA08, 0x495D, {0xA1, 0xFE, 0x34, 0xB9, 0xE4, 0x02, 0xCA, 0x2E}};
inline constexpr _SIMID STID_ULONG = {0xA21971F8, 0x18E8, 0x415F, {0xA2, 0x61, 0x32, 0x9B, 0x0E, 0x6D, 0xF9, 0x90}};
inline constexpr _SIMID STID_BYTE4 = {0x73EA7A56, 0x58FB, 0x4C2F, {0xA0, 0xB2, 0x37, 0xB5, 0xD1, 0xAF, 0x46, 0xB1}};
inline constexpr _SIMID STID_FLOAT = {0x93F1969A, 0x88B3, 0x411B, {0x91, 0x52, 0xAE, 0x74, 0x24, 0xCB, 0x53, 0x46}};
inline constexpr _SIMID STID_FLOAT2 = {0x79C45B2D, 0x6ACA, 0x4C61, {0xB0, 0xA8, 0xE1, 0x9E, 0x5B, 0xB8, 0xD4, 0x76}};
inline constexpr _SIMID STID_FLOAT4 = {0xBFF8A978, 0x73C4, 0x4280, {0x86, 0x56, 0xA9, 0x33, 0x4F, 0xBF, 0x14, 0x9A}};
inline constexpr _SIMID STID_LONG2 = {0x2915DDB9, 0xD239, 0x4CB7, {0xB2, 0x18, 0xC2, 0x4D, 0x97, 0x16, 0xB8, 0xF6}};
inline constexpr _SIMID STID_FILETIME = {
    0x8BF22FBB, 0xA495, 0x405F, {0xA4, 0xE4, 0x55, 0x6E, 0xA3, 0xE8, 0x5B, 0x61}};
inline constexpr _SIMID STID_DOUBLE = {0xCF208BCA, 0x1A9E, 0x4E22, {0xB3, 0x91, 0x2D, 0xA4, 0xFE, 0xB7, 0x3C, 0x3E}};
inline constexpr _SIMID STID_LONG4 = {0xFEA4FDE7, 0xBA86, 0x4E24, {0xBA, 0xF8, 0x15, 0x5B, 0x7B, 0x15, 0xF6, 0xA6}};
inline constexpr _SIMID STID_GUID = {0x7F0BB01F, 0x5D57, 0x4946, {0x80, 0x80, 0x0B, 0x40, 0xCD, 0x6D, 0x49, 0x69}};
inline constexpr _SIMID STID_TEXT = {0x9065A252, 0x4E0F, 0x4F03, {0x8D, 0x9D, 0xCD, 0x09, 0x30, 0xEB, 0x04, 0x6D}};
inline constexpr _SIMID STID_MLTEXT = {0xD11DB83D, 0x57A6, 0x43B2, {0xAE, 0xAF, 0x33, 0x84, 0xB3, 0x6E, 0x81, 0x26}};
inline constexpr _SIMID STID_SET = {0xA86500DC, 0x5EEF, 0x47B4, {0x8C, 0xF0, 0x5E, 0x93, 0xAD, 0xE4, 0xD7, 0xC1}};
inline constexpr _SIMID STID_LLA = {0xC2445536, 0x3173, 0x413B, {0xA3, 0x54, 0xAD, 0x34, 0xE2, 0x26, 0xAB, 0x71}};
inline constexpr _SIMID STID_PBH = {0x5CD596E3, 0x6E8F, 0x4A31, {0x81, 0x16, 0x3F, 0xE8, 0xD9, 0xDD, 0xFD, 0x2E}};

// The largest text value in binary form.
constexpr ULONG CbMaxStringSize = 0x4000000;

class CSymbolManager;
// Registers a handler for each of the 18 type ids, in table order; the
// first failure ends it with its code.
HRESULT RegisterBuiltinPropertyTypes(CSymbolManager* manager);

// A handler of class T made from args; null when out of memory.
template <typename T, typename... A>
ISimPropertyType* NewPropertyType(A... args) {
  return new (std::nothrow) T(args...);
}

// One handler to make per type id.
struct PropertyTypeRow {
  const _SIMID* id;
  ISimPropertyType* (*make)();
};
// Makes each row's handler, queries it for IID_ISimPropertyType, drops the
// creation reference and registers it (replacing the id's handler); the
// first failure ends the sequence and is returned.
HRESULT RegisterPropertyTypeHandlers(CSymbolManager* manager, const PropertyTypeRow* rows, int count);
