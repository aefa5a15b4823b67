// The handler base classes, the text scanning the types share, and the
// registration of the 18 built-in handlers.
#include <cstdarg>
#include <cstdio>
#include <new>

#include "core/src/api/text/textnumber.h"
#include "core/src/platform/com/com.h"
#include "core/src/propsys/proptypeclasses.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"

namespace proptype_text {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const char* NextChar(const char* p) {
  if (!*p) return p;
  const auto lead = static_cast<unsigned char>(*p);
  int n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  ++p;
  // Only continuation bytes belong to the character; a cut one ends early.
  while (--n > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  return p;
}

LONG ParseLong(const char* p, const char** end) {
  long long v = 0;
  *end = text_scan_integer(p, 10, &v);
  return v < -0x80000000ll ? static_cast<LONG>(-0x7FFFFFFFl - 1) : v > 0x7FFFFFFFll ? 0x7FFFFFFF : static_cast<LONG>(v);
}

ULONG ParseULong(const char* p, const char** end) {
  long long v = 0;
  *end = text_scan_integer(p, 10, &v);
  // A magnitude beyond 32 bits saturates whatever the sign; a minus sign
  // negates modulo 2^32.
  if (v > 0xFFFFFFFFll || v < -0xFFFFFFFFll) return 0xFFFFFFFFu;
  return static_cast<ULONG>(v);
}

double ParseReal(const char* p, const char** end) {
  double v = 0;
  *end = text_scan_double(p, &v);
  return v;
}

char* TrimmedCopy(const char* text) {
  if (!text) return nullptr;
  while (IsBlank(*text)) ++text;
  std::size_t n = std::strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) --n;
  auto* s = static_cast<char*>(SimAlloc(n + 1, false));
  if (!s) return nullptr;
  std::memcpy(s, text, n);
  s[n] = 0;
  return s;
}

char* HeapText(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  auto* s = static_cast<char*>(SimAlloc(n, false));
  if (s) std::memcpy(s, text, n);
  return s;
}

HRESULT FormatText(char** out, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *out = HeapText(buffer);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace proptype_text

HRESULT CTypeBase::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Only the type interface is answered, IUnknown included in the refusal.
  if (plat::com::IsEqualIID(riid, IID_ISimPropertyType)) {
    *object = static_cast<ISimPropertyType*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTypeBase::AddRef() { return ++m_refs; }

ULONG CTypeBase::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CTypeBase::Reserved() { return SIMERR_NOT_IMPLEMENTED; }
HRESULT CTypeBase::GetEditorPage(void*) { return 1; }
HRESULT CTypeBase::FromDialogItem(const _SIMID*, HWND, int, void*) { return E_NOTIMPL; }
HRESULT CTypeBase::ToDialogItem(const _SIMID*, const void*, HWND, int) { return E_NOTIMPL; }

ULONG CTypeFixed::GetValueSize(const void*) { return m_size; }

HRESULT CTypeFixed::Copy(const _SIMID* spid, const void* source, void* destination) {
  if (!source || !destination) return E_POINTER;
  if (source == destination) return S_OK;
  Free(spid, destination);
  std::memcpy(destination, source, sizeof(SimValue));
  return S_OK;
}

HRESULT CTypeFixed::Free(const _SIMID*, void* value) {
  if (value) std::memset(value, 0, sizeof(SimValue));
  return S_OK;
}

HRESULT CTypeFixed::ReadBinary(const _SIMID*, ISequentialStream* stream, ULONG cb, const BinarySerializeContext*,
                               void* value) {
  if (!value) return E_POINTER;
  std::memset(value, 0, sizeof(SimValue));
  if (cb > sizeof(SimValue)) {
    SIMPROP_DIAG("Buffer overflow caught");
    return E_FAIL;
  }
  if (cb != m_size) {
    SIMPROP_DIAG("Type size mismatch");
    return E_FAIL;
  }
  if (!stream) return E_POINTER;
  ULONG got = 0;
  const HRESULT hr = stream->Read(value, cb, &got);
  if (FAILED(hr) || got != cb) {
    std::memset(value, 0, sizeof(SimValue));
    return FAILED(hr) ? hr : E_FAIL;
  }
  return S_OK;
}

HRESULT CTypeFixed::WriteBinary(const _SIMID*, const void* value, ISequentialStream* stream, ULONG* cb,
                                const BinarySerializeContext*) {
  if (!cb) return E_INVALIDARG;
  if (!stream) {
    *cb = m_size;
    return S_OK;
  }
  if (*cb != m_size) {
    SIMPROP_DIAG("Type size mismatch");
    return E_FAIL;
  }
  if (!value) return E_INVALIDARG;
  ULONG written = 0;
  const HRESULT hr = stream->Write(value, m_size, &written);
  if (FAILED(hr)) return hr;
  return written == m_size ? S_OK : E_FAIL;
}

HRESULT CTypeFixed::ValidateByCompare(const void* value, const void* min, const void* max) {
  if (!value) return SIMERR_INVALID_VALUE;
  if (min && Compare(min, value) > 0) return SIMERR_INVALID_VALUE;
  if (max && Compare(max, value) < 0) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT RegisterBuiltinPropertyTypes(CSymbolManager* manager) {
  static const PropertyTypeRow kRows[] = {
      {&STID_ENUM, [] { return NewPropertyType<CTypeEnum>(); }},
      {&STID_BOOL, [] { return NewPropertyType<CTypeBool>(); }},
      {&STID_LONG, [] { return NewPropertyType<CType32bit>(true); }},
      {&STID_ULONG, [] { return NewPropertyType<CType32bit>(false); }},
      {&STID_BYTE4, [] { return NewPropertyType<CTypeByte4>(); }},
      {&STID_FLOAT, [] { return NewPropertyType<CTypeFloat>(); }},
      {&STID_FLOAT2, [] { return NewPropertyType<CTypeFloat2>(); }},
      {&STID_FLOAT4, [] { return NewPropertyType<CTypeFloat4>(); }},
      {&STID_LONG2, [] { return NewPropertyType<CType64bit>(); }},
      {&STID_FILETIME, [] { return NewPropertyType<CTypeFileTime>(); }},
      {&STID_DOUBLE, [] { return NewPropertyType<CTypeDouble>(); }},
      {&STID_LONG4, [] { return NewPropertyType<CType128bit>(); }},
      {&STID_GUID, [] { return NewPropertyType<CTypeGuid>(); }},
      {&STID_TEXT, [] { return NewPropertyType<CTypeString>(); }},
      {&STID_MLTEXT, [] { return NewPropertyType<CTypeString>(); }},
      {&STID_SET, [] { return NewPropertyType<CTypePropertySet>(); }},
      {&STID_LLA, [] { return NewPropertyType<CTypeLLA>(); }},
      {&STID_PBH, [] { return NewPropertyType<CTypePBH>(); }},
  };
  return RegisterPropertyTypeHandlers(manager, kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]));
}

HRESULT RegisterPropertyTypeHandlers(CSymbolManager* manager, const PropertyTypeRow* rows, int count) {
  if (!manager) return E_POINTER;
  for (int i = 0; i < count; ++i) {
    ISimPropertyType* created = rows[i].make();
    if (!created) return E_OUTOFMEMORY;
    ISimPropertyType* handler = nullptr;
    HRESULT hr = created->QueryInterface(IID_ISimPropertyType, reinterpret_cast<void**>(&handler));
    created->Release();
    if (FAILED(hr)) return hr;
    hr = manager->RegisterTypeHandler(rows[i].id, handler);
    if (FAILED(hr)) {
      handler->Release();
      return hr;
    }
  }
  return S_OK;
}
