// UTF8String construction and decoding.
#include "core/src/api/text/utf8string.h"

#include <cstring>

#include "core/src/api/debugr.h"

namespace {

int sequence_length(BYTE lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a continuation byte or 0xF8 and above
}

bool is_high_surrogate(WCHAR u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(WCHAR u) { return u >= 0xDC00 && u <= 0xDFFF; }

int utf8_bytes_of(std::uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

BYTE* put_code_point(BYTE* out, std::uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<BYTE>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<BYTE>(0xC0 | (cp >> 6));
    *out++ = static_cast<BYTE>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<BYTE>(0xE0 | (cp >> 12));
    *out++ = static_cast<BYTE>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<BYTE>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<BYTE>(0xF0 | (cp >> 18));
    *out++ = static_cast<BYTE>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<BYTE>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<BYTE>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The code point of the UTF-16 text at units[i]: a pair makes one, a lone
// surrogate becomes U+FFFD (it has no UTF-8 form).
std::uint32_t wide_code_point(const WCHAR* units, int count, int* i) {
  const WCHAR u = units[*i];
  if (is_high_surrogate(u) && *i + 1 < count && is_low_surrogate(units[*i + 1])) {
    const std::uint32_t cp = 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) + (units[*i + 1] - 0xDC00);
    *i += 2;
    return cp;
  }
  ++*i;
  return (is_high_surrogate(u) || is_low_surrogate(u)) ? 0xFFFD : u;
}

}  // namespace

std::uint32_t utf8_decode(const BYTE* data, std::uint32_t size, std::uint32_t* length) {
  *length = 1;
  if (!data || size == 0) return 0;
  const BYTE lead = data[0];
  const int n = sequence_length(lead);
  if (n == 1) return lead;
  if (static_cast<std::uint32_t>(n) > size) return lead;
  for (int k = 1; k < n; ++k)
    if ((data[k] & 0xC0) != 0x80) return lead;
  std::uint32_t cp;
  if (n == 2)
    cp = (static_cast<std::uint32_t>(lead & 0x1F) << 6) | (data[1] & 0x3F);
  else if (n == 3)
    cp = (static_cast<std::uint32_t>(lead & 0x0F) << 12) | (static_cast<std::uint32_t>(data[1] & 0x3F) << 6) |
         (data[2] & 0x3F);
  else
    cp = (static_cast<std::uint32_t>(lead & 0x07) << 18) | (static_cast<std::uint32_t>(data[1] & 0x3F) << 12) |
         (static_cast<std::uint32_t>(data[2] & 0x3F) << 6) | (data[3] & 0x3F);
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if (utf8_bytes_of(cp) != n || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return lead;
  *length = static_cast<std::uint32_t>(n);
  return cp;
}

int utf8_character_count(const char* begin, const char* end) {
  if (!begin || !end || end <= begin) return 0;
  int count = 0;
  const BYTE* p = reinterpret_cast<const BYTE*>(begin);
  const BYTE* e = reinterpret_cast<const BYTE*>(end);
  while (p < e) {
    std::uint32_t length = 1;
    utf8_decode(p, static_cast<std::uint32_t>(e - p), &length);
    p += length;
    ++count;
  }
  return count;
}

UTF8String::UTF8String(const char* text, int sourceFormat) {
  if (!text || !*text) return;
  const std::size_t length = std::strlen(text);
  if (length >= 0x7FFFFFFF) return;
  switch (sourceFormat) {
    case SOURCE_ANSI: ConstructFromAnsi(text, static_cast<int>(length)); break;
    case SOURCE_UTF8: ConstructFromUtf8(text, static_cast<std::uint32_t>(length)); break;
    default: OZV_ASSERT_MSG(false, "Unknow source format\n"); break;
  }
}

UTF8String::UTF8String(const WCHAR* text, int count) { ConstructFromWide(text, count); }

bool UTF8String::Reserve(std::uint64_t bytes) {
  m_buffer.Free();
  return m_buffer.Alloc(bytes + 1);
}

void UTF8String::Finish() {
  const BYTE zero = 0;
  m_buffer.Write(&zero, 1);
  OZV_ASSERT_MSG(m_buffer.m_cbLength == m_buffer.m_cbCapacity, "m_buffer.EndOfBuffer()");
}

void UTF8String::ConstructFromUtf8(const char* bytes, std::uint32_t count) {
  if (!Reserve(count)) return;
  m_buffer.Write(bytes, count);
  Finish();
}

void UTF8String::ConstructFromAnsi(const char* bytes, int count) {
  m_buffer.Free();
  if (!bytes || count <= 0) return;
  std::uint64_t needed = 0;
  for (int i = 0; i < count; ++i) needed += static_cast<BYTE>(bytes[i]) < 0x80 ? 1 : 2;
  if (!Reserve(needed)) return;
  BYTE* out = m_buffer.m_pData;
  for (int i = 0; i < count; ++i) out = put_code_point(out, static_cast<BYTE>(bytes[i]));
  m_buffer.m_cbLength = static_cast<ULONGLONG>(out - m_buffer.m_pData);
  Finish();
}

void UTF8String::ConstructFromWide(const WCHAR* units, int count) {
  m_buffer.Free();
  if (!units || count <= 0) return;
  std::uint64_t needed = 0;
  for (int i = 0; i < count;) needed += static_cast<std::uint64_t>(utf8_bytes_of(wide_code_point(units, count, &i)));
  if (!Reserve(needed)) return;
  BYTE* out = m_buffer.m_pData;
  for (int i = 0; i < count;) out = put_code_point(out, wide_code_point(units, count, &i));
  m_buffer.m_cbLength = static_cast<ULONGLONG>(out - m_buffer.m_pData);
  Finish();
}

std::uint32_t UTF8String::Iterator::Decode(std::uint32_t* position) const {
  if (!position || !m_pData || *position >= m_size) return 0;
  std::uint32_t length = 1;
  const std::uint32_t cp = utf8_decode(m_pData + *position, m_size - *position, &length);
  *position += length;
  return cp;
}

UTF8String::Iterator& UTF8String::Iterator::operator++() {
  if (AtEnd()) return *this;
  // The terminating zero ends every sequence that runs into it.
  std::uint32_t length = 1;
  utf8_decode(m_pData + m_offset, m_size - 1 - m_offset, &length);
  m_offset += length;
  OZV_ASSERT(m_offset <= m_size);
  return *this;
}

std::uint32_t UTF8String::Iterator::operator*() const {
  OZV_ASSERT(m_size > 0);
  if (!m_pData || m_size == 0) {
    OZV_ASSERT_MSG(false, "Invalid utf8 string iterator dereferencing");
    return 0;
  }
  std::uint32_t length = 1;
  return m_offset + 1 >= m_size ? 0 : utf8_decode(m_pData + m_offset, m_size - 1 - m_offset, &length);
}
