#include "core/src/platform/sys/textconv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat::sys {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One scalar value from UTF-8 at `i`; a bad sequence counts as one byte.
char32_t decode_utf8(const unsigned char* s, std::size_t n, std::size_t& i) {
  const unsigned char b0 = s[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string to_utf16(const char* s, std::size_t n) {
  std::u16string out;
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  for (std::size_t i = 0; i < n;) append_utf16(out, decode_utf8(u, n, i));
  return out;
}

std::string to_utf8(const WCHAR* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    append_utf8(out, c);
  }
  return out;
}

std::size_t length_of(const char* s) { return std::strlen(s); }
std::size_t length_of(const WCHAR* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool known_page(UINT cp) { return cp == CP_ACP || cp == CP_UTF8; }

// -------- message formatting

enum class ArgKind { Int, Long, LongLong, Pointer };

struct Insert {
  bool used = false;
  std::string flags;  // flags, width and precision
  std::string length; // printf length for integers
  char conv = 's';
  ArgKind kind = ArgKind::Pointer;
};

struct Arg {
  long long i = 0;
  const void* p = nullptr;
};

template <typename C>
std::string narrow(const C* s, std::size_t n) {
  if constexpr (sizeof(C) == 1) {
    return std::string(reinterpret_cast<const char*>(s), n);
  } else {
    return to_utf8(reinterpret_cast<const WCHAR*>(s), n);
  }
}

// Reads "!spec!" at `p` (just past the insert number) into `ins`; the
// position after it, or null for a spec this formatter does not know.
template <typename C>
const C* parse_spec(const C* p, Insert& ins) {
  if (*p != '!') return p;
  const C* end = p + 1;
  while (*end && *end != '!') ++end;
  if (!*end) return nullptr;
  const std::string spec = narrow(p + 1, static_cast<std::size_t>(end - p - 1));
  std::size_t k = 0;
  while (k < spec.size() && std::strchr("-+ #0", spec[k])) ++k;
  while (k < spec.size() && spec[k] >= '0' && spec[k] <= '9') ++k;
  if (k < spec.size() && spec[k] == '.') {
    ++k;
    while (k < spec.size() && spec[k] >= '0' && spec[k] <= '9') ++k;
  }
  ins.flags = spec.substr(0, k);
  const std::string rest = spec.substr(k);
  if (rest.empty()) return nullptr;
  const char conv = rest.back();
  const std::string len = rest.substr(0, rest.size() - 1);
  if (!std::strchr("diouxXcsSp", conv)) return nullptr;
  ins.conv = conv;
  if (len == "ll" || len == "I64") {
    ins.kind = ArgKind::LongLong, ins.length = "ll";
  } else if (len == "l") {
    ins.kind = ArgKind::Long, ins.length = "l";
  } else if (len == "" || len == "h" || len == "hh" || len == "I32" || len == "w") {
    ins.kind = ArgKind::Int, ins.length = (len == "h" || len == "hh") ? len : "";
  } else {
    return nullptr;
  }
  if (conv == 's' || conv == 'S' || conv == 'p') ins.kind = ArgKind::Pointer, ins.length.clear();
  return end + 1;
}

// The insert number at `p` (one or two digits), advancing past it.
template <typename C>
int insert_number(const C*& p) {
  if (*p < '1' || *p > '9') return 0;
  int n = *p++ - '0';
  if (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
  return n;
}

template <typename C>
std::string format_insert(const Insert& ins, const Arg& a) {
  char buf[512];
  std::string fmt = "%" + ins.flags;
  if (ins.conv == 's' || ins.conv == 'S') {
    // 's' is text of the call's own width, 'S' of the other.
    const bool wide = (ins.conv == 's') == (sizeof(C) == 2);
    std::string text;
    if (!a.p) {
      text = "(null)";
    } else if (wide) {
      const auto* w = static_cast<const WCHAR*>(a.p);
      text = to_utf8(w, length_of(w));
    } else {
      text = static_cast<const char*>(a.p);
    }
    fmt += "s";
    const int n = std::snprintf(nullptr, 0, fmt.c_str(), text.c_str());
    if (n < 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt.c_str(), text.c_str());
    out.pop_back();
    return out;
  }
  if (ins.conv == 'p') {
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(a.p)));
    return buf;
  }
  if (ins.conv == 'c') {
    std::string ch;
    append_utf8(ch, static_cast<char32_t>(static_cast<unsigned>(a.i) & (sizeof(C) == 1 ? 0xFF : 0xFFFF)));
    fmt += "s";
    std::snprintf(buf, sizeof buf, fmt.c_str(), ch.c_str());
    return buf;
  }
  fmt += ins.length;
  fmt += ins.conv;
  switch (ins.kind) {
    case ArgKind::LongLong:
      std::snprintf(buf, sizeof buf, fmt.c_str(), a.i);
      break;
    case ArgKind::Long:
      std::snprintf(buf, sizeof buf, fmt.c_str(), static_cast<long>(a.i));
      break;
    default:
      std::snprintf(buf, sizeof buf, fmt.c_str(), static_cast<int>(a.i));
      break;
  }
  return buf;
}

template <typename C>
void append_text(std::basic_string<C>& out, const std::string& utf8) {
  if constexpr (sizeof(C) == 1) {
    out.append(reinterpret_cast<const C*>(utf8.data()), utf8.size());
  } else {
    const std::u16string w = to_utf16(utf8.data(), utf8.size());
    out.append(reinterpret_cast<const C*>(w.data()), w.size());
  }
}

template <typename C>
bool format_message(const C* fmt, bool ignoreInserts, va_list* args, std::basic_string<C>& out) {
  Insert inserts[100];
  int highest = 0;
  if (!ignoreInserts) {
    for (const C* p = fmt; *p; ++p) {
      if (*p != '%') continue;
      const C* q = p + 1;
      const int n = insert_number(q);
      if (!n) {
        if (*q) p = q;  // an escape: skip its character
        continue;
      }
      Insert ins;
      const C* after = parse_spec(q, ins);
      if (!after) return false;
      if (!inserts[n].used) inserts[n] = ins, inserts[n].used = true;
      if (n > highest) highest = n;
      p = after - 1;
    }
    if (highest && !args) return false;
  }
  // Arguments are taken in number order, each by the type its insert gives.
  Arg values[100];
  for (int n = 1; n <= highest; ++n) {
    switch (inserts[n].kind) {
      case ArgKind::Int:
        values[n].i = va_arg(*args, int);
        break;
      case ArgKind::Long:
        values[n].i = va_arg(*args, long);
        break;
      case ArgKind::LongLong:
        values[n].i = va_arg(*args, long long);
        break;
      case ArgKind::Pointer:
        values[n].p = va_arg(*args, const void*);
        break;
    }
  }
  for (const C* p = fmt; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const C* q = p + 1;
    if (const int n = insert_number(q)) {
      Insert ins;
      const C* after = parse_spec(q, ins);
      if (ignoreInserts) {
        out.append(p, static_cast<std::size_t>((after ? after : q) - p));
        p = after ? after : q;
        continue;
      }
      append_text(out, format_insert<C>(ins, values[n]));
      p = after;
      continue;
    }
    switch (*q) {
      case 0:
        return true;
      case '0':
        return true;  // ends the message here
      case 'n':
        out += static_cast<C>('\r');
        out += static_cast<C>('\n');
        break;
      case 't':
        out += static_cast<C>('\t');
        break;
      default:
        out += *q;  // "%%", "%.", "%!", "% " and any other character
        break;
    }
    p = q + 1;
  }
  return true;
}

template <typename C>
DWORD format_message_call(DWORD flags, LPCVOID source, C* buffer, DWORD size, va_list* arguments) {
  if (!(flags & FORMAT_MESSAGE_FROM_STRING) || !source || !buffer) return 0;
  std::basic_string<C> out;
  if (!format_message(static_cast<const C*>(source), (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0, arguments, out))
    return 0;
  if (out.empty()) return 0;
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    const std::size_t chars = out.size() + 1 > size ? out.size() + 1 : size;
    auto* block = static_cast<C*>(std::malloc(chars * sizeof(C)));
    if (!block) return 0;
    std::memcpy(block, out.c_str(), (out.size() + 1) * sizeof(C));
    *reinterpret_cast<C**>(buffer) = block;
  } else {
    if (out.size() + 1 > size) return 0;
    std::memcpy(buffer, out.c_str(), (out.size() + 1) * sizeof(C));
  }
  return static_cast<DWORD>(out.size());
}

}  // namespace

UINT GetACP() { return CP_UTF8; }

int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLength, WCHAR* dst, int dstLength) {
  if (!known_page(codePage) || !src || srcLength == 0 || srcLength < -1 || dstLength < 0) return 0;
  const std::size_t n = srcLength == -1 ? length_of(src) + 1 : static_cast<std::size_t>(srcLength);
  const std::u16string w = to_utf16(src, n);
  if (w.size() > 0x7FFFFFFF) return 0;
  if (dstLength == 0) return static_cast<int>(w.size());
  if (!dst || w.size() > static_cast<std::size_t>(dstLength)) return 0;
  std::memcpy(dst, w.data(), w.size() * sizeof(WCHAR));
  return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* src, int srcLength, char* dst, int dstLength, const char*,
                        BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!known_page(codePage) || !src || srcLength == 0 || srcLength < -1 || dstLength < 0) return 0;
  const std::size_t n = srcLength == -1 ? length_of(src) + 1 : static_cast<std::size_t>(srcLength);
  const std::string s = to_utf8(src, n);
  if (s.size() > 0x7FFFFFFF) return 0;
  if (dstLength == 0) return static_cast<int>(s.size());
  if (!dst || s.size() > static_cast<std::size_t>(dstLength)) return 0;
  std::memcpy(dst, s.data(), s.size());
  return static_cast<int>(s.size());
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD, DWORD, LPSTR buffer, DWORD size, va_list* arguments) {
  return format_message_call<char>(flags, source, buffer, size, arguments);
}

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD, DWORD, LPWSTR buffer, DWORD size, va_list* arguments) {
  return format_message_call<WCHAR>(flags, source, buffer, size, arguments);
}

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}

}  // namespace plat::sys
