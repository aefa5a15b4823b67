// The text value types (TEXT, MLTEXT) and the property-set value type.
#include "core/src/propsys/proptypeclasses.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/xmlutil.h"

namespace {

char* TextOf(const void* value) {
  char* t;
  std::memcpy(&t, value, sizeof t);
  return t;
}
void SetText(void* value, char* t) { std::memcpy(value, &t, sizeof t); }

IUnknown* SetOf(const void* value) {
  IUnknown* s;
  std::memcpy(&s, value, sizeof s);
  return s;
}
void PutSet(void* value, IUnknown* s) { std::memcpy(value, &s, sizeof s); }

}  // namespace

// --- TEXT, MLTEXT -------------------------------------------------------

HRESULT CTypeString::Validate(const void* value, const void* min, const void* max) {
  if (!value) return SIMERR_INVALID_VALUE;
  const char* t = TextOf(value);
  if (!t || !*t) return SIMERR_INVALID_VALUE;
  if (min && Compare(value, min) < 0) return SIMERR_INVALID_VALUE;
  if (max && Compare(value, max) > 0) return SIMERR_INVALID_VALUE;
  return S_OK;
}

ULONG CTypeString::GetValueSize(const void* value) {
  if (!value) return 0xFFFFFFFFu;
  const char* t = TextOf(value);
  return t ? static_cast<ULONG>(std::strlen(t)) : 0;
}

int CTypeString::Compare(const void* a, const void* b) {
  const char* x = a ? TextOf(a) : nullptr;
  const char* y = b ? TextOf(b) : nullptr;
  const bool xe = !x || !*x, ye = !y || !*y;
  if (xe || ye) return xe && ye ? 0 : xe ? -1 : 1;
  const int c = std::strcmp(x, y);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

HRESULT CTypeString::Copy(const _SIMID* spid, const void* source, void* destination) {
  if (!source || !destination) return E_POINTER;
  if (source == destination) return S_OK;
  const char* text = TextOf(source);
  char* copy = nullptr;
  HRESULT hr = CopyNarrowString(&copy, text);
  if (FAILED(hr)) return hr;
  Free(spid, destination);
  SetText(destination, copy);
  return S_OK;
}

HRESULT CTypeString::FromText(const _SIMID* spid, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  Free(spid, value);
  char* copy = nullptr;
  HRESULT hr = CopyNarrowString(&copy, text);
  SetText(value, copy);
  return hr;
}

HRESULT CTypeString::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  return XmlAllocAndCopyString(text, TextOf(value));
}

HRESULT CTypeString::Free(const _SIMID*, void* value) {
  if (!value) return S_OK;
  SimFree(TextOf(value));
  SetText(value, nullptr);
  return S_OK;
}

HRESULT CTypeString::ReadBinary(const _SIMID*, ISequentialStream* stream, ULONG cb,
                                const BinarySerializeContext* context, void* value) {
  if (!value) return E_POINTER;
  std::memset(value, 0, sizeof(SimValue));
  if (cb == 0) return S_OK;
  const DWORD flags = context ? context->flags : 0;
  const DWORD streamSize = context ? context->streamSize : 0;
  if ((streamSize && cb > streamSize) || (!streamSize && cb > CbMaxStringSize)) return E_FAIL;
  if (!stream) return E_POINTER;
  // A terminator of two bytes for UTF-16 even when cb is odd.
  auto* buffer = static_cast<char*>(SimAlloc(static_cast<std::uint64_t>(cb) + 2, false));
  if (!buffer) return E_OUTOFMEMORY;
  ULONG got = 0;
  HRESULT hr = stream->Read(buffer, cb, &got);
  if (SUCCEEDED(hr) && got != cb) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    buffer[cb - 1] = 0;
    if (flags & WRITE_UNICODE) {
      if (cb >= 2) buffer[cb - 2] = 0;
      // An odd count leaves half a unit: cut it there.
      buffer[cb] = 0;
      buffer[cb + 1] = 0;
    }
    if (!(flags & (WRITE_UNICODE | WRITE_UTF8))) {
      // Narrow bytes are the text already: the buffer becomes the value.
      if (*buffer) {
        SetText(value, buffer);
        buffer = nullptr;
      }
    } else {
      char* text = nullptr;
      hr = DecodeText(flags, buffer, &text);
      if (SUCCEEDED(hr)) {
        if (text && !*text) SimFreeString(text);
        SetText(value, text);
      }
    }
  }
  SimFree(buffer);
  return hr;
}

HRESULT CTypeString::WriteBinary(const _SIMID*, const void* value, ISequentialStream* stream, ULONG* cb,
                                 const BinarySerializeContext* context) {
  if (!cb || !value) return E_INVALIDARG;
  const DWORD flags = context ? context->flags : 0;
  if ((flags & WRITE_UNICODE) && (flags & WRITE_UTF8)) {
    SIMPROP_DIAG("WRITE_UNICODE and WRITE_UTF8 are mutually exclusive");
    return E_INVALIDARG;
  }
  const char* text = TextOf(value);
  if (!stream) {
    *cb = text ? EncodedTextSize(flags, text) : 0;
    return S_OK;
  }
  if (!text) return *cb == 0 ? S_OK : E_FAIL;
  void* data = nullptr;
  ULONG size = 0;
  HRESULT hr = EncodeText(flags, text, &data, &size);
  if (FAILED(hr)) return hr;
  if (size != *cb) {
    SIMPROP_DIAG("Type size mismatch");
    hr = E_FAIL;
  } else if (size > CbMaxStringSize) {
    SIMPROP_DIAG("String bigger than CbMaxStringSize");
    hr = E_FAIL;
  } else {
    ULONG written = 0;
    hr = stream->Write(data, size, &written);
    if (SUCCEEDED(hr) && written != size) hr = E_FAIL;
  }
  SimFree(data);
  return hr;
}

// --- SET ----------------------------------------------------------------

HRESULT CTypePropertySet::Validate(const void* value, const void*, const void*) {
  return value && SetOf(value) ? S_OK : SIMERR_INVALID_VALUE;
}

ULONG CTypePropertySet::GetValueSize(const void*) { return 0; }

int CTypePropertySet::Compare(const void*, const void*) { return 0; }

HRESULT CTypePropertySet::Copy(const _SIMID* spid, const void* source, void* destination) {
  if (!source || !destination) return E_POINTER;
  if (source == destination) return S_OK;
  IUnknown* set = SetOf(source);
  if (set) set->AddRef();
  Free(spid, destination);
  PutSet(destination, set);
  return S_OK;
}

HRESULT CTypePropertySet::FromText(const _SIMID*, const char*, void* value) {
  if (value) std::memset(value, 0, sizeof(SimValue));
  return S_OK;
}

HRESULT CTypePropertySet::ToText(const _SIMID*, const void*, char** text) {
  *text = nullptr;
  return S_OK;
}

HRESULT CTypePropertySet::Free(const _SIMID*, void* value) {
  if (!value) return S_OK;
  if (IUnknown* set = SetOf(value)) set->Release();
  PutSet(value, nullptr);
  return S_OK;
}

HRESULT CTypePropertySet::ReadBinary(const _SIMID*, ISequentialStream*, ULONG cb, const BinarySerializeContext*,
                                     void* value) {
  if (value) std::memset(value, 0, sizeof(SimValue));
  return cb == 0 ? S_OK : E_FAIL;
}

HRESULT CTypePropertySet::WriteBinary(const _SIMID*, const void*, ISequentialStream* stream, ULONG* cb,
                                      const BinarySerializeContext*) {
  if (!cb) return E_FAIL;
  if (!stream) {
    *cb = 0;
    return S_OK;
  }
  return *cb == 0 ? S_OK : E_FAIL;
}
