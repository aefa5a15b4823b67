#include "core/src/api/text/apistr.h"

#include <climits>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the UTF-8 character at `p`: the whole sequence when its
// continuation bytes follow, else 1 (a stray byte is a character of its own,
// so it is never lost and never swallows a following byte). Sets `truncated`
// when the text ends inside the sequence.
int char_bytes(const char* p, bool* truncated) {
  const auto lead = static_cast<unsigned char>(*p);
  *truncated = false;
  int n = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  for (int i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == 0) {
      *truncated = true;
      return i;
    }
    if (!is_continuation(c)) return 1;
  }
  return n;
}

// Length of `text` without reading past `limit` bytes.
int bounded_length(const char* text, int limit) {
  int n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Written into records when there is no source text to point into.
char s_emptyText[1] = {0};

}  // namespace

char* string_copy_n(char* dest, const char* src, int size) {
  if (!dest || size <= 0) return dest;
  if (!src) {
    dest[0] = 0;
    return dest;
  }
  int room = size - 1;
  int d = 0;
  int s = 0;
  while (room > 0 && src[s] != 0) {
    bool truncated = false;
    const int n = char_bytes(src + s, &truncated);
    // A character cut short by the end of the text, or one that does not fit
    // whole, ends the copy where it would have started.
    if (truncated || n > room) break;
    for (int i = 0; i < n; ++i) dest[d++] = src[s++];
    room -= n;
  }
  dest[d] = 0;
  return dest;
}

char* string_concatenate_n(char* dest, const char* src, int size) {
  if (!dest) return dest;
  // The length is looked for only inside the buffer: an unterminated
  // destination counts as full.
  const int length = size > 0 ? bounded_length(dest, size) : 0;
  if (size > 0 && length < size) {
    string_copy_n(dest + length, src, size - length);
  } else {
    OZV_ASSERT_MSG(false, "string_concatenate_n(): string length error!");
  }
  return dest;
}

char* string_duplicate(const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  void* block = nullptr;
  if (length >= MEMORY_MAX_REQUEST ||
      memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(length + 1), &block, 0) != 0)
    return nullptr;
  std::memcpy(block, text, length + 1);
  return static_cast<char*>(block);
}

int string_length(const char* text) {
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

int string_compare(const char* a, const char* b) {
  // A null text orders as the empty text.
  if (!a) a = "";
  if (!b) b = "";
  return sign(std::strcmp(a, b));
}

int string_compare_ignore_case(const char* a, const char* b) {
  if (!a || !b) return 0;
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  for (;; ++pa, ++pb) {
    const unsigned char ca = ascii_lower(*pa);
    const unsigned char cb = ascii_lower(*pb);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

char* string_strip_char(char* text, char ch) {
  if (!text) {
    OZV_ASSERT_MSG(false, "Unexpected NULL parameter");
    return nullptr;
  }
  // One pass with a write position: the same result as moving the rest of
  // the text left at every hit, without the quadratic cost.
  char* write = text;
  for (const char* read = text; *read != 0; ++read)
    if (*read != ch) *write++ = *read;
  *write = 0;
  return text;
}

int parse_substrings_delimiter(char* pszSource, SUBSTRING* substring, int substring_count,
                               char delimiter) {
  OZV_ASSERT(pszSource != 0);
  OZV_ASSERT(substring != 0);
  OZV_ASSERT(substring_count != 0);
  if (!substring || substring_count <= 0) return 0;
  if (!pszSource) {
    for (int i = 0; i < substring_count; ++i) substring[i] = {s_emptyText, 0};
    return 0;
  }

  char* read = pszSource;
  int lastLength = 0;
  for (int i = 0; i < substring_count; ++i) {
    while (is_blank(*read)) ++read;
    char* start = read;
    char* write = read;
    char* end = read;  // just after the last character that is not blank
    while (*read != 0 && *read != delimiter) {
      bool literal = false;
      if (*read == '\\') {
        ++read;
        // A backslash at the very end has nothing to take literally.
        if (*read == 0) break;
        literal = true;
      }
      bool truncated = false;
      const int n = char_bytes(read, &truncated);
      const bool blank = !literal && n == 1 && is_blank(*read);
      for (int k = 0; k < n; ++k) *write++ = *read++;
      if (!blank) end = write;
      if (truncated) break;
    }
    const bool atDelimiter = *read != 0 && *read == delimiter;
    *end = 0;
    substring[i] = {start, static_cast<int>(end - start)};
    lastLength = substring[i].length;
    if (atDelimiter) ++read;
  }
  return lastLength;
}

int parse_substrings(char* pszSource, SUBSTRING* substring, int substring_count) {
  return parse_substrings_delimiter(pszSource, substring, substring_count, ',');
}
