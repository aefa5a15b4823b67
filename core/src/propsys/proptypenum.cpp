// The 32-bit value types: LONG, ULONG, BYTE4, FLOAT, ENUM and BOOL.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/src/api/text/apistr.h"
#include "core/src/include/lebytes.h"
#include "core/src/propsys/proptypeclasses.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbols.h"

using namespace proptype_text;

namespace {

// Longest number texts accepted (after trimming).
constexpr std::size_t kMaxLongText = 12;
constexpr std::size_t kMaxFieldsText = 48;

int Sign(bool greater, bool less) { return greater ? 1 : less ? -1 : 0; }

// A double that converts to float without leaving its range.
float ToFloat(double d) {
  if (std::isnan(d)) return static_cast<float>(d);
  if (d > FLT_MAX) return d > FLT_MAX * 1.0000001 ? HUGE_VALF : FLT_MAX;
  if (d < -FLT_MAX) return d < -FLT_MAX * 1.0000001 ? -HUGE_VALF : -FLT_MAX;
  return static_cast<float>(d);
}

// A trimmed copy of a non-empty text no longer than `limit`: E_INVALIDARG
// otherwise (text over the limit used to read as 0 with success).
HRESULT TrimmedWithin(const char* text, std::size_t limit, char** out) {
  *out = nullptr;
  if (!text || !*text) return E_INVALIDARG;
  char* t = TrimmedCopy(text);
  if (!t) return E_OUTOFMEMORY;
  if (!*t || std::strlen(t) > limit) {
    SimFree(t);
    return E_INVALIDARG;
  }
  *out = t;
  return S_OK;
}

}  // namespace

// --- LONG, ULONG --------------------------------------------------------

int CType32bit::Compare(const void* a, const void* b) {
  const std::uint32_t x = LeLoad<std::uint32_t>(a), y = LeLoad<std::uint32_t>(b);
  return Sign(x > y, x < y);
}

HRESULT CType32bit::Validate(const void* value, const void* min, const void* max) {
  if (!m_signed) return ValidateByCompare(value, min, max);
  // Signed bounds: -5 lies within [-10, 10].
  if (!value) return SIMERR_INVALID_VALUE;
  const std::int32_t v = LeLoad<std::int32_t>(value);
  if (min && LeLoad<std::int32_t>(min) > v) return SIMERR_INVALID_VALUE;
  if (max && LeLoad<std::int32_t>(max) < v) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT CType32bit::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  LeStore<std::uint32_t>(value, 0);
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxLongText, &t);
  if (FAILED(hr)) return hr;
  const char* end = nullptr;
  const LONG v = ParseLong(t, &end);
  hr = end == t ? E_INVALIDARG : S_OK;
  if (SUCCEEDED(hr)) LeStore<std::uint32_t>(value, static_cast<std::uint32_t>(v));
  SimFree(t);
  return hr;
}

HRESULT CType32bit::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  return FormatText(text, "%d", LeLoad<std::int32_t>(value));
}

// --- BYTE4 --------------------------------------------------------------

HRESULT CTypeByte4::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  std::uint8_t bytes[4];
  std::memcpy(bytes, value, 4);
  if (t[0] == '#') {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const char* p = t + 1;
    for (int i = 0; i < 4 && hex(p[0]) >= 0 && hex(p[1]) >= 0; ++i, p += 2)
      bytes[i] = static_cast<std::uint8_t>(hex(p[0]) * 16 + hex(p[1]));
  } else {
    const char* p = t;
    for (int i = 0; i < 4 && *p; ++i) {
      const char* end = nullptr;
      const double d = ParseReal(p, &end);
      // Truncation toward zero is only defined within the 64-bit range.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) {
        hr = E_INVALIDARG;
        break;
      }
      if (end != p) bytes[i] = static_cast<std::uint8_t>(static_cast<std::int64_t>(d) & 0xFF);
      else bytes[i] = 0;
      p = end;
      if (!*p) break;
      p = NextChar(p);
    }
  }
  if (SUCCEEDED(hr)) std::memcpy(value, bytes, 4);
  SimFree(t);
  return hr;
}

HRESULT CTypeByte4::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  const auto* b = static_cast<const std::uint8_t*>(value);
  return FormatText(text, "%d,%d,%d,%d", b[0], b[1], b[2], b[3]);
}

// --- FLOAT --------------------------------------------------------------

int CTypeFloat::Compare(const void* a, const void* b) {
  const float x = LeLoad<float>(a), y = LeLoad<float>(b);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;  // less, or either is NaN
}

HRESULT CTypeFloat::Validate(const void* value, const void* min, const void* max) {
  if (!value) return SIMERR_INVALID_VALUE;
  const float v = LeLoad<float>(value);
  if (min && LeLoad<float>(min) > v) return SIMERR_INVALID_VALUE;
  if (max && v > LeLoad<float>(max)) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT CTypeFloat::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  LeStore<std::uint32_t>(value, 0);
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  const char* end = nullptr;
  const double d = ParseReal(t, &end);
  if (end == t) {
    hr = E_INVALIDARG;
  } else {
    const float f = ToFloat(d);
    LeStore<float>(value, f);
  }
  SimFree(t);
  return hr;
}

HRESULT CTypeFloat::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  return FormatText(text, "%.5f", static_cast<double>(LeLoad<float>(value)));
}

// --- ENUM ---------------------------------------------------------------

HRESULT CTypeEnum::Validate(const void* value, const void*, const void*) {
  if (!value) return E_POINTER;
  // No value has a negative index.
  return LeLoad<std::int32_t>(value) < 0 ? SIMERR_INVALID_VALUE : S_OK;
}

HRESULT CTypeEnum::FromText(const _SIMID* spid, const char* text, void* value) {
  if (!text || !*text || !value) return E_INVALIDARG;
  const CPropertySymbol* symbol = FindPropertySymbol(spid);
  if (!symbol) return E_INVALIDARG;
  char* t = TrimmedCopy(text);
  if (!t) return E_OUTOFMEMORY;
  const int index = EnumValueIndexFromText(symbol, t);
  SimFree(t);
  if (index < 0) {
    LeStore<std::uint32_t>(value, 0);
    return E_INVALIDARG;
  }
  LeStore<std::uint32_t>(value, static_cast<std::uint32_t>(index));
  return S_OK;
}

HRESULT CTypeEnum::ToText(const _SIMID* spid, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  const char* name = EnumValueText(FindPropertySymbol(spid), LeLoad<std::int32_t>(value));
  if (!name) return SIMERR_INVALID_PROPERTY;
  *text = HeapText(name);
  return *text ? S_OK : E_OUTOFMEMORY;
}

// --- BOOL ---------------------------------------------------------------

int CTypeBool::Compare(const void* a, const void* b) {
  const std::uint32_t x = LeLoad<std::uint32_t>(a), y = LeLoad<std::uint32_t>(b);
  return Sign(x > y, x < y);
}

HRESULT CTypeBool::Validate(const void* value, const void*, const void*) {
  if (!value) return SIMERR_INVALID_VALUE;
  const std::uint32_t v = LeLoad<std::uint32_t>(value);
  return v == 0 || v == 1 ? S_OK : SIMERR_INVALID_VALUE;
}

HRESULT CTypeBool::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  LeStore<std::uint32_t>(value, 0);
  if (!text || !*text) return E_INVALIDARG;
  char* t = TrimmedCopy(text);
  if (!t) return E_OUTOFMEMORY;
  HRESULT hr = E_INVALIDARG;
  static const char* const kTrue[] = {"True", "1", "yes"};
  static const char* const kFalse[] = {"False", "0", "no"};
  for (const char* w : kTrue) {
    if (string_compare_ignore_case(t, w) == 0) {
      LeStore<std::uint32_t>(value, 1);
      hr = S_OK;
    }
  }
  for (const char* w : kFalse)
    if (string_compare_ignore_case(t, w) == 0) hr = S_OK;
  SimFree(t);
  return hr;
}

HRESULT CTypeBool::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  *text = HeapText(LeLoad<std::uint32_t>(value) ? "True" : "False");
  return *text ? S_OK : E_OUTOFMEMORY;
}
