// The 8- and 16-byte value types: LONG2, DOUBLE, FLOAT2, FILETIME, LONG4,
// GUID, FLOAT4 and PBH.
#include <cfloat>
#include <cmath>

#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/file.h"
#include "core/src/propsys/proptypeclasses.h"
#include "core/src/propsys/simpropstr.h"

using namespace proptype_text;

namespace {

constexpr std::size_t kMaxFieldsText = 48;
// "%.5f" of the largest double needs 316 characters: what is written must
// read back.
constexpr std::size_t kMaxDoubleText = 400;
// Angle units of PBH per degree (2^32 per turn).
constexpr double kPbhUnitsPerDegree = 11930464.711111112;

// Reads up to N fields with `parse`: after each number one character is
// skipped; a place without a number gives 0. With `always` every field is
// assigned (missing ones read 0); otherwise reading stops at the end of
// the text and the rest keep their values. Returns the fields assigned.
template <typename T, typename P>
int ReadFields(const char* p, T* out, int n, bool always, P parse) {
  int i = 0;
  for (; i < n; ++i) {
    if (!*p && !always) break;
    const char* end = nullptr;
    const T v = parse(p, &end);
    out[i] = end == p ? T{} : v;
    p = end;
    if (*p) p = NextChar(p);
  }
  return i;
}

LONG ParseLongField(const char* p, const char** end) { return ParseLong(p, end); }
double ParseRealField(const char* p, const char** end) { return ParseReal(p, end); }

HRESULT TrimmedWithin(const char* text, std::size_t limit, char** out) {
  *out = nullptr;
  if (!text || !*text) return E_INVALIDARG;
  char* t = TrimmedCopy(text);
  if (!t) return E_OUTOFMEMORY;
  if (std::strlen(t) > limit) {
    SimFree(t);
    return E_INVALIDARG;
  }
  *out = t;
  return S_OK;
}

// Reads up to n floats into value[0..n-1], keeping fields the text leaves.
HRESULT FloatsFromText(const char* text, void* value, int n) {
  if (!value) return E_INVALIDARG;
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  double fields[4];
  const int got = ReadFields(t, fields, n, false, ParseRealField);
  float floats[4];
  std::memcpy(floats, value, sizeof(float) * static_cast<std::size_t>(n));
  for (int i = 0; i < got; ++i) {
    const double d = fields[i];
    floats[i] = std::isnan(d) || std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : (d > 0 ? HUGE_VALF : -HUGE_VALF);
  }
  std::memcpy(value, floats, sizeof(float) * static_cast<std::size_t>(n));
  SimFree(t);
  return S_OK;
}

HRESULT LongsFromText(const char* text, void* value, int n) {
  if (!value) return E_INVALIDARG;
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  LONG fields[4];
  std::memcpy(fields, value, sizeof(LONG) * static_cast<std::size_t>(n));
  ReadFields(t, fields, n, false, ParseLongField);
  std::memcpy(value, fields, sizeof(LONG) * static_cast<std::size_t>(n));
  SimFree(t);
  return S_OK;
}

int Bytewise(const void* a, const void* b, std::size_t n) {
  const int c = std::memcmp(a, b, n);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// The calendar time as 100-ns intervals since 1601-01-01, within the
// system's limits (years 1601 to 30827).
bool CalendarToFileTime(const ULONG f[7], ULONGLONG* out) {
  for (int i = 0; i < 7; ++i) {
    if (f[i] > 0xFFFF) return false;
  }
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(f[0]);
  fields.wMonth = static_cast<WORD>(f[1]);
  fields.wDay = static_cast<WORD>(f[2]);
  fields.wHour = static_cast<WORD>(f[3]);
  fields.wMinute = static_cast<WORD>(f[4]);
  fields.wSecond = static_cast<WORD>(f[5]);
  fields.wMilliseconds = static_cast<WORD>(f[6]);
  FILETIME time{};
  if (!plat::sys::SystemTimeToFileTime(&fields, &time)) return false;
  *out = static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return true;
}

}  // namespace

// --- LONG2 --------------------------------------------------------------

int CType64bit::Compare(const void* a, const void* b) { return Bytewise(a, b, 8); }

HRESULT CType64bit::Validate(const void* value, const void* min, const void* max) {
  return ValidateByCompare(value, min, max);
}

HRESULT CType64bit::FromText(const _SIMID*, const char* text, void* value) { return LongsFromText(text, value, 2); }

HRESULT CType64bit::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  std::int32_t v[2];
  std::memcpy(v, value, sizeof v);
  return FormatText(text, "%ld,%ld", static_cast<long>(v[0]), static_cast<long>(v[1]));
}

// --- DOUBLE -------------------------------------------------------------

int CTypeDouble::Compare(const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;
}

HRESULT CTypeDouble::Validate(const void* value, const void* min, const void* max) {
  if (!value) return SIMERR_INVALID_VALUE;
  double v, bound;
  std::memcpy(&v, value, 8);
  if (min && (std::memcpy(&bound, min, 8), bound > v)) return SIMERR_INVALID_VALUE;
  if (max && (std::memcpy(&bound, max, 8), v > bound)) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT CTypeDouble::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  std::memset(value, 0, 8);
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxDoubleText, &t);
  if (FAILED(hr)) return hr;
  if (!*t) hr = E_INVALIDARG;
  const char* end = nullptr;
  const double d = SUCCEEDED(hr) ? ParseReal(t, &end) : 0;
  if (SUCCEEDED(hr) && end == t) hr = E_INVALIDARG;
  if (SUCCEEDED(hr)) std::memcpy(value, &d, 8);
  SimFree(t);
  return hr;
}

HRESULT CTypeDouble::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  double d;
  std::memcpy(&d, value, 8);
  return FormatText(text, "%.5f", d);
}

// --- FLOAT2 -------------------------------------------------------------

HRESULT CTypeFloat2::FromText(const _SIMID*, const char* text, void* value) { return FloatsFromText(text, value, 2); }

HRESULT CTypeFloat2::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  float f[2];
  std::memcpy(f, value, sizeof f);
  return FormatText(text, "%.5f,%.5f", static_cast<double>(f[0]), static_cast<double>(f[1]));
}

// --- FILETIME -----------------------------------------------------------

int CTypeFileTime::Compare(const void* a, const void* b) {
  ULONGLONG x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x > y ? 1 : x < y ? -1 : 0;
}

HRESULT CTypeFileTime::Validate(const void* value, const void* min, const void* max) {
  if (!value) return SIMERR_INVALID_VALUE;
  if (min && Compare(value, min) < 0) return SIMERR_INVALID_VALUE;
  if (max && Compare(value, max) > 0) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT CTypeFileTime::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  std::memset(value, 0, 8);
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  ULONG fields[7] = {};
  const int got = ReadFields(t, fields, 7, false, [](const char* p, const char** end) { return ParseULong(p, end); });
  SimFree(t);
  ULONGLONG ticks = 0;
  if (got < 3 || !CalendarToFileTime(fields, &ticks)) return E_INVALIDARG;
  std::memcpy(value, &ticks, 8);
  return S_OK;
}

HRESULT CTypeFileTime::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  ULONGLONG ticks;
  std::memcpy(&ticks, value, 8);
  int f[7] = {};
  // Values beyond the signed 64-bit range do not convert: all zeros.
  const FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME fields{};
  if (plat::sys::FileTimeToSystemTime(&time, &fields)) {
    f[0] = fields.wYear;
    f[1] = fields.wMonth;
    f[2] = fields.wDay;
    f[3] = fields.wHour;
    f[4] = fields.wMinute;
    f[5] = fields.wSecond;
    f[6] = fields.wMilliseconds;
  }
  return FormatText(text, "%04d-%02d-%02d, %02d:%02d:%02d:%04d", f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}

// --- LONG4 --------------------------------------------------------------

int CType128bit::Compare(const void* a, const void* b) { return Bytewise(a, b, 16); }

HRESULT CType128bit::Validate(const void* value, const void* min, const void* max) {
  return ValidateByCompare(value, min, max);
}

HRESULT CType128bit::FromText(const _SIMID*, const char* text, void* value) { return LongsFromText(text, value, 4); }

HRESULT CType128bit::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  std::int32_t v[4];
  std::memcpy(v, value, sizeof v);
  return FormatText(text, "%ld,%ld,%ld,%ld", static_cast<long>(v[0]), static_cast<long>(v[1]),
                    static_cast<long>(v[2]), static_cast<long>(v[3]));
}

// --- GUID ---------------------------------------------------------------

HRESULT CTypeGuid::Validate(const void* value, const void*, const void*) {
  if (!value) return S_FALSE;
  return SimIdIsNull(static_cast<const _SIMID*>(value)) ? S_OK : S_FALSE;
}

HRESULT CTypeGuid::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  std::memset(value, 0, 16);
  if (!text || !*text) return E_INVALIDARG;
  char* t = TrimmedCopy(text);
  if (!t) return E_OUTOFMEMORY;
  WCHAR* wide = nullptr;
  HRESULT hr = AnsiToWide(&wide, t);
  SimFree(t);
  if (FAILED(hr)) return hr;
  if (!wide) return E_INVALIDARG;
  GUID g{};
  hr = plat::com::CLSIDFromString(wide, &g);
  SimFree(wide);
  if (SUCCEEDED(hr)) std::memcpy(value, &g, 16);
  return hr;
}

HRESULT CTypeGuid::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  GUID g;
  std::memcpy(&g, value, 16);
  return FormatText(text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                    g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

// --- FLOAT4 -------------------------------------------------------------

HRESULT CTypeFloat4::FromText(const _SIMID*, const char* text, void* value) { return FloatsFromText(text, value, 4); }

HRESULT CTypeFloat4::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  float f[4];
  std::memcpy(f, value, sizeof f);
  return FormatText(text, "%.5f,%.5f,%.5f,%.5f", static_cast<double>(f[0]), static_cast<double>(f[1]),
                    static_cast<double>(f[2]), static_cast<double>(f[3]));
}

// --- PBH ----------------------------------------------------------------

HRESULT CTypePBH::FromText(const _SIMID*, const char* text, void* value) {
  if (!value) return E_INVALIDARG;
  char* t = nullptr;
  HRESULT hr = TrimmedWithin(text, kMaxFieldsText, &t);
  if (FAILED(hr)) return hr;
  double degrees[3];
  ReadFields(t, degrees, 3, true, ParseRealField);
  SimFree(t);
  std::uint32_t units[3];
  for (int i = 0; i < 3; ++i) {
    const double u = degrees[i] * kPbhUnitsPerDegree;
    // Truncation to 64 bits is only defined within their range.
    if (!std::isfinite(u) || std::fabs(u) >= 9.2e18) return E_INVALIDARG;
    units[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(u));
  }
  std::memcpy(value, units, sizeof units);
  return S_OK;
}

HRESULT CTypePBH::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  std::uint32_t u[3];
  std::memcpy(u, value, sizeof u);
  const double k = 360.0 / 4294967296.0;
  return FormatText(text, "%.5f,%.5f,%.5f", u[0] * k, u[1] * k, u[2] * k);
}
