#include "core/src/propsys/xmlutil.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/src/propsys/simpropstr.h"

DWORD g_dwPropTraceMask = 0;

namespace {

const char* EntityOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\'':
      return "&apos;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// The code point of the UTF-8 character at p and its length; a byte that
// starts no valid character stands for itself.
std::uint32_t Decode(const unsigned char* p, int* length) {
  const unsigned char b = p[0];
  int n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
  if (b >= 0xF5) n = 1;
  std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      *length = 1;
      return b;
    }
    cp = (cp << 6) | (p[i] & 0x3Fu);
  }
  // Overlong forms and surrogates are not characters.
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
    *length = 1;
    return b;
  }
  *length = n;
  return cp;
}

}  // namespace

HRESULT XmlAllocAndCopyString(char** out, const char* text) {
  SimFreeString(*out);
  if (!text || !*text) return S_OK;
  // The narrow code page is UTF-8 here: a character above 0x7E is written
  // as the reference of its code point, so no byte of it is lost.
  std::string escaped;
  bool changed = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    if (const char* entity = EntityOf(static_cast<char>(*p))) {
      escaped += entity;
      changed = true;
      ++p;
    } else if (*p < 0x7F) {
      escaped += static_cast<char>(*p++);
    } else {
      int length = 1;
      const std::uint32_t cp = Decode(p, &length);
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%02X;", cp);
      escaped += reference;
      changed = true;
      p += length;
    }
  }
  return CopyNarrowString(out, changed ? escaped.c_str() : text);
}

WCHAR* CommaListReader::Next() {
  if (!m_p) return nullptr;
  while (*m_p == u' ' || *m_p == u'\t' || *m_p == u'\r' || *m_p == u'\n') ++m_p;
  if (!*m_p) return nullptr;
  const WCHAR* start = m_p;
  while (*m_p && *m_p != u',') ++m_p;
  WCHAR* item = nullptr;
  CopyWideStringN(start, static_cast<int>(m_p - start), &item);
  if (*m_p == u',') ++m_p;
  return item;
}

void PropTrace(DWORD mask, const char* format, ...) {
  if (mask != 0xFFFFFFFFu && !(mask & g_dwPropTraceMask)) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SimPropDebugOutput(text);
}
