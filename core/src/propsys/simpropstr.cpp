#include "core/src/propsys/simpropstr.h"

#include "core/src/api/apimem.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/textconv.h"

using plat::sys::CP_ACP;
using plat::sys::CP_UTF8;

namespace {

constexpr char kExclusiveFlags[] = "WRITE_UNICODE and WRITE_UTF8 are mutually exclusive";

bool BothTextFlags(DWORD flags) { return (flags & WRITE_UNICODE) && (flags & WRITE_UTF8); }

WCHAR FoldAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

// Converts a terminated multibyte text to a new UTF-16 heap text.
HRESULT MultiToWide(UINT codePage, const char* text, WCHAR** out) {
  const int units = plat::sys::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (units <= 0) return HResultFromLastError();
  auto* w = static_cast<WCHAR*>(SimAlloc(static_cast<std::uint64_t>(units) * sizeof(WCHAR), false));
  if (!w) return E_OUTOFMEMORY;
  if (plat::sys::MultiByteToWideChar(codePage, 0, text, -1, w, units) != units) {
    SimFree(w);
    return HResultFromLastError();
  }
  *out = w;
  return S_OK;
}

HRESULT WideToMulti(UINT codePage, const WCHAR* text, char** out) {
  const int bytes = plat::sys::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return HResultFromLastError();
  auto* s = static_cast<char*>(SimAlloc(static_cast<std::uint64_t>(bytes), false));
  if (!s) return E_OUTOFMEMORY;
  if (plat::sys::WideCharToMultiByte(codePage, 0, text, -1, s, bytes, nullptr, nullptr) != bytes) {
    SimFree(s);
    return HResultFromLastError();
  }
  *out = s;
  return S_OK;
}

}  // namespace

void* SimAlloc(std::uint64_t bytes, bool zero) {
  if (bytes == 0) bytes = 1;
  if (bytes > MEMORY_MAX_REQUEST) return nullptr;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(bytes), &block, zero ? 1 : 0) != 0)
    return nullptr;
  return block;
}

void SimFree(void* block) {
  if (block) memory_free(&block);
}

HRESULT HResultFromLastError() {
  const DWORD error = plat::sys::GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

int WideLength(const WCHAR* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

bool WideEqualsNoCase(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return WideLength(a) == 0 && WideLength(b) == 0;
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    if (!*a) return true;
  }
}

bool WideEqualsNoCase(const WCHAR* a, const char* b) {
  if (!a || !b) return WideLength(a) == 0 && (!b || !*b);
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(static_cast<WCHAR>(static_cast<unsigned char>(*b)))) return false;
    if (!*a) return true;
  }
}

HRESULT CopyNarrowString(char** out, const char* text) {
  if (!text || !*text) return S_OK;
  const std::size_t n = std::strlen(text) + 1;
  auto* s = static_cast<char*>(SimAlloc(n, false));
  if (!s) return E_OUTOFMEMORY;
  std::memcpy(s, text, n);
  *out = s;
  return S_OK;
}

HRESULT CopyWideString(const WCHAR* text, WCHAR** out) {
  if (!text || !*text) return S_OK;
  const int n = WideLength(text);
  auto* s = static_cast<WCHAR*>(SimAlloc((static_cast<std::uint64_t>(n) + 1) * sizeof(WCHAR), false));
  if (!s) return E_OUTOFMEMORY;
  std::memcpy(s, text, (static_cast<std::size_t>(n) + 1) * sizeof(WCHAR));
  *out = s;
  return S_OK;
}

HRESULT CopyWideStringN(const WCHAR* text, int n, WCHAR** out) {
  *out = nullptr;
  if (!text || n <= 0) return S_OK;
  auto* s = static_cast<WCHAR*>(SimAlloc((static_cast<std::uint64_t>(n) + 1) * sizeof(WCHAR), false));
  if (!s) return E_OUTOFMEMORY;
  std::memcpy(s, text, static_cast<std::size_t>(n) * sizeof(WCHAR));
  s[n] = 0;
  *out = s;
  return S_OK;
}

HRESULT WideToAnsi(char** out, const WCHAR* text) {
  if (!text || !*text) return S_OK;
  return WideToMulti(CP_ACP, text, out);
}

HRESULT AnsiToWide(WCHAR** out, const char* text) {
  if (!text || !*text) return S_OK;
  return MultiToWide(CP_ACP, text, out);
}

HRESULT WideToUtf8(char** out, const WCHAR* text) {
  *out = nullptr;
  if (!text || !*text) return S_OK;
  return WideToMulti(CP_UTF8, text, out);
}

HRESULT Utf8ToWide(WCHAR** out, const char* text) {
  if (!text || !*text) return S_OK;
  return MultiToWide(CP_UTF8, text, out);
}

HRESULT AnsiToUtf8(char** out, const char* text) {
  WCHAR* wide = nullptr;
  HRESULT hr = AnsiToWide(&wide, text);
  if (SUCCEEDED(hr)) hr = WideToUtf8(out, wide);
  SimFree(wide);
  return hr;
}

HRESULT Utf8ToAnsi(char** out, const char* text) {
  *out = nullptr;
  WCHAR* wide = nullptr;
  HRESULT hr = Utf8ToWide(&wide, text);
  if (SUCCEEDED(hr) && wide) hr = WideToAnsi(out, wide);
  SimFree(wide);
  return hr;
}

ULONG EncodedTextSize(DWORD flags, const char* text) {
  if (!text) return 0;
  if (BothTextFlags(flags)) {
    SIMPROP_DIAG(kExclusiveFlags);
    return 0;
  }
  if (!*text) return (flags & WRITE_UNICODE) ? 2 : 1;
  if (flags & (WRITE_UNICODE | WRITE_UTF8)) {
    const int units = plat::sys::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) return 0;
    if (flags & WRITE_UNICODE) return static_cast<ULONG>(units) * 2;
    WCHAR* wide = nullptr;
    if (FAILED(MultiToWide(CP_ACP, text, &wide))) return 0;
    const int bytes = plat::sys::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    SimFree(wide);
    return bytes > 0 ? static_cast<ULONG>(bytes) : 0;
  }
  return static_cast<ULONG>(std::strlen(text) + 1);
}

HRESULT EncodeText(DWORD flags, const char* text, void** data, ULONG* size) {
  *data = nullptr;
  *size = 0;
  if (BothTextFlags(flags)) {
    SIMPROP_DIAG(kExclusiveFlags);
    return E_INVALIDARG;
  }
  if (!text) return S_OK;
  if (!*text) {
    // The terminator alone.
    const ULONG n = (flags & WRITE_UNICODE) ? 2 : 1;
    void* block = SimAlloc(n, true);
    if (!block) return E_OUTOFMEMORY;
    *data = block;
    *size = n;
    return S_OK;
  }
  HRESULT hr = S_OK;
  if (flags & WRITE_UNICODE) {
    WCHAR* wide = nullptr;
    hr = MultiToWide(CP_ACP, text, &wide);
    if (FAILED(hr)) return hr;
    *data = wide;
    *size = static_cast<ULONG>(WideLength(wide) + 1) * 2;
  } else if (flags & WRITE_UTF8) {
    char* utf8 = nullptr;
    hr = AnsiToUtf8(&utf8, text);
    if (FAILED(hr)) return hr;
    *data = utf8;
    *size = static_cast<ULONG>(std::strlen(utf8) + 1);
  } else {
    char* copy = nullptr;
    hr = CopyNarrowString(&copy, text);
    if (FAILED(hr)) return hr;
    *data = copy;
    *size = static_cast<ULONG>(std::strlen(copy) + 1);
  }
  return S_OK;
}

HRESULT DecodeText(DWORD flags, const void* data, char** text) {
  if (BothTextFlags(flags)) {
    SIMPROP_DIAG(kExclusiveFlags);
    return E_INVALIDARG;
  }
  if (!data) return S_OK;
  if (flags & WRITE_UNICODE) return WideToAnsi(text, static_cast<const WCHAR*>(data));
  if (flags & WRITE_UTF8) return Utf8ToAnsi(text, static_cast<const char*>(data));
  return CopyNarrowString(text, static_cast<const char*>(data));
}

HRESULT AppendWideN(WCHAR** text, const WCHAR* addition, int n) {
  if (!text) return E_INVALIDARG;
  if (!addition || !*addition || n <= 0) return S_OK;
  const int old = WideLength(*text);
  auto* s = static_cast<WCHAR*>(
      SimAlloc((static_cast<std::uint64_t>(old) + static_cast<std::uint64_t>(n) + 1) * sizeof(WCHAR), false));
  if (!s) return E_OUTOFMEMORY;
  if (old) std::memcpy(s, *text, static_cast<std::size_t>(old) * sizeof(WCHAR));
  std::memcpy(s + old, addition, static_cast<std::size_t>(n) * sizeof(WCHAR));
  s[old + n] = 0;
  SimFree(*text);
  *text = s;
  return S_OK;
}

WCHAR* StripFileUrl(const WCHAR* text, WCHAR* buffer, ULONG* size) {
  static constexpr char16_t kLower[] = u"file:///";
  static constexpr char16_t kUpper[] = u"FILE:///";
  if (!text || !*text) {
    if (buffer && *size > 0) buffer[0] = 0;
    *size = 0;
    return buffer;
  }
  const WCHAR* rest = text;
  bool prefixed = true;
  for (int i = 0; i < 8; ++i) {
    if (text[i] != kLower[i] && text[i] != kUpper[i]) {
      prefixed = false;
      break;
    }
  }
  if (prefixed) rest = text + 8;
  const ULONG need = static_cast<ULONG>(WideLength(rest)) + 1;
  const ULONG have = *size;
  *size = need;
  if (!buffer || have < need) return nullptr;
  for (ULONG i = 0; i < need; ++i) buffer[i] = rest[i] == u'/' ? u'\\' : rest[i];
  return buffer;
}
