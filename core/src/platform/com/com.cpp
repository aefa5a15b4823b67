#include "core/src/platform/com/com.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/src/platform/sys/file.h"

namespace plat::com {
namespace {

constexpr int kGuidTextLength = 38;

struct ModuleState {
  LONG locks = 0;
};
ModuleState g_module;

int hex_digit(OLECHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `text`; false on any other character.
bool read_hex(LPCOLESTR text, int digits, std::uint64_t* value) {
  std::uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = hex_digit(text[i]);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  *value = v;
  return true;
}

bool parse_braced(LPCOLESTR text, GUID* out) {
  // Stop at the first zero so a short text is never read past its end.
  int length = 0;
  while (length <= kGuidTextLength && text[length] != 0) ++length;
  if (length != kGuidTextLength) return false;
  if (text[0] != u'{' || text[37] != u'}') return false;
  if (text[9] != u'-' || text[14] != u'-' || text[19] != u'-' || text[24] != u'-') return false;
  std::uint64_t d1, d2, d3, d4a, d4b;
  if (!read_hex(text + 1, 8, &d1) || !read_hex(text + 10, 4, &d2) ||
      !read_hex(text + 15, 4, &d3) || !read_hex(text + 20, 4, &d4a) ||
      !read_hex(text + 25, 12, &d4b)) {
    return false;
  }
  out->Data1 = static_cast<std::uint32_t>(d1);
  out->Data2 = static_cast<std::uint16_t>(d2);
  out->Data3 = static_cast<std::uint16_t>(d3);
  out->Data4[0] = static_cast<std::uint8_t>(d4a >> 8);
  out->Data4[1] = static_cast<std::uint8_t>(d4a);
  for (int i = 0; i < 6; ++i) out->Data4[2 + i] = static_cast<std::uint8_t>(d4b >> (40 - 8 * i));
  return true;
}

HRESULT parse_guid(LPCOLESTR text, GUID* out, HRESULT malformed) {
  if (!out) return E_INVALIDARG;
  if (!text) {
    *out = GUID_NULL;
    return S_OK;
  }
  if (!parse_braced(text, out)) {
    *out = GUID_NULL;
    return malformed;
  }
  return S_OK;
}

void put_hex(LPOLESTR at, std::uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = static_cast<OLECHAR>(kDigits[value & 0xF]);
    value >>= 4;
  }
}

}  // namespace

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  std::uint8_t bytes[sizeof(GUID)];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return HResultFromErrno(errno);
    }
    got += static_cast<size_t>(n);
  }
  GUID g;
  std::memcpy(&g, bytes, sizeof g);
  g.Data3 = static_cast<std::uint16_t>((g.Data3 & 0x0FFF) | 0x4000);
  g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);
  *guid = g;
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  return parse_guid(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return parse_guid(text, iid, E_INVALIDARG); }

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  if (!buffer || capacity < kGuidTextLength + 1) return 0;
  buffer[0] = u'{';
  put_hex(buffer + 1, guid.Data1, 8);
  buffer[9] = u'-';
  put_hex(buffer + 10, guid.Data2, 4);
  buffer[14] = u'-';
  put_hex(buffer + 15, guid.Data3, 4);
  buffer[19] = u'-';
  put_hex(buffer + 20, guid.Data4[0], 2);
  put_hex(buffer + 22, guid.Data4[1], 2);
  buffer[24] = u'-';
  for (int i = 0; i < 6; ++i) put_hex(buffer + 25 + 2 * i, guid.Data4[2 + i], 2);
  buffer[37] = u'}';
  buffer[38] = 0;
  return kGuidTextLength + 1;
}

void* CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

void* CoTaskMemRealloc(void* block, SIZE_T bytes) {
  return std::realloc(block, bytes ? bytes : 1);
}

void CoTaskMemFree(void* block) { std::free(block); }

HRESULT HResultFromErrno(int error) {
  // One table for both layers: the file calls' last error comes from it too.
  const DWORD code = plat::sys::Win32ErrorFromErrno(error);
  if (code == ERROR_SUCCESS) return S_OK;
  return code == ERROR_GEN_FAILURE ? E_FAIL : HRESULT_FROM_WIN32(code);
}

void ModuleLock() { __atomic_add_fetch(&g_module.locks, 1, __ATOMIC_SEQ_CST); }
void ModuleUnlock() { __atomic_sub_fetch(&g_module.locks, 1, __ATOMIC_SEQ_CST); }
LONG ModuleLockCount() { return __atomic_load_n(&g_module.locks, __ATOMIC_SEQ_CST); }

}  // namespace plat::com
