// Automation strings and variants: BSTR (length-prefixed UTF-16 text) and
// VARIANT (a tagged value), with the calls that own their memory.
#pragma once

#include "core/src/platform/com/comtypes.h"

// Points at the first character; the byte length sits in the 4 bytes before
// it, and a zero character follows the text. Null is the empty string.
using BSTR = OLECHAR*;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// The value kinds that are supported; others are refused with
// DISP_E_BADVARTYPE.
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
};

// 24 bytes, the value at offset 8.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    CHAR cVal;
    WORD uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    void* reservedPair[2];
  };
};
static_assert(sizeof(VARIANT) == 24);

namespace plat::com {

// Null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters; with null `text` they are zero. Null when memory runs
// out or the byte length would not fit in 32 bits.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Characters (not counting the terminator); 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Null is accepted.
void SysFreeString(BSTR text);

void VariantInit(VARIANT* value);
// Frees what the value owns (a BSTR, a reference) and leaves it VT_EMPTY.
// DISP_E_BADVARTYPE (value untouched) for an unsupported kind.
HRESULT VariantClear(VARIANT* value);
// Clears `destination`, then copies: a BSTR is duplicated, a reference
// added. On failure `destination` is left VT_EMPTY.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);

}  // namespace plat::com
