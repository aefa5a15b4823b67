#include "core/src/api/config/configreader.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"

namespace {

constexpr DWORD kIndexStep = 50;
constexpr ULONGLONG kMaxText = 0x7FFFFFFF;

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare without ASCII case; other bytes (UTF-8) as they are.
int compare_names(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int d = static_cast<unsigned char>(fold(*a)) - static_cast<unsigned char>(fold(*b));
    if (d || !*a) return d;
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void trim_end(char* s) {
  std::size_t n = std::strlen(s);
  while (n && is_blank(s[n - 1])) s[--n] = '\0';
}

const char* entry_name(const CONFIG_NAME_INDEX& ix, DWORD entry) {
  return *reinterpret_cast<const char* const*>(ix.entries + static_cast<std::size_t>(entry) * ix.entrySize);
}

// Binary search of the order array: true when found; `at` is the position
// in the order array (the insertion point when not found).
bool search(const CONFIG_NAME_INDEX& ix, const char* name, DWORD* at) {
  DWORD lo = 0, hi = ix.count;
  while (lo < hi) {
    const DWORD mid = lo + (hi - lo) / 2;
    const int c = compare_names(entry_name(ix, ix.order[mid]), name);
    if (c == 0) {
      *at = mid;
      return true;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  *at = lo;
  return false;
}

// Appends an entry and puts its number at `orderAt`; the entry's number,
// or -1 when no memory could be had.
long insert(CONFIG_NAME_INDEX& ix, const void* entry, DWORD orderAt) {
  if (ix.count == ix.capacity) {
    const ULONGLONG capacity = static_cast<ULONGLONG>(ix.capacity) + kIndexStep;
    void* order = ix.order;
    void* entries = ix.entries;
    if (capacity * ix.entrySize > MEMORY_MAX_REQUEST ||
        memory_realloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(capacity * sizeof(DWORD)), &order) != 0)
      return -1;
    ix.order = static_cast<DWORD*>(order);
    if (memory_realloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(capacity * ix.entrySize), &entries) != 0)
      return -1;
    ix.entries = static_cast<BYTE*>(entries);
    ix.capacity = static_cast<DWORD>(capacity);
  }
  const DWORD number = ix.count;
  std::memcpy(ix.entries + static_cast<std::size_t>(number) * ix.entrySize, entry, ix.entrySize);
  std::memmove(ix.order + orderAt + 1, ix.order + orderAt, (ix.count - orderAt) * sizeof(DWORD));
  ix.order[orderAt] = number;
  ++ix.count;
  return static_cast<long>(number);
}

void free_index(CONFIG_NAME_INDEX& ix) {
  if (ix.order) memory_free_ptr(ix.order);
  if (ix.entries) memory_free_ptr(ix.entries);
  ix = CONFIG_NAME_INDEX{0, 0, ix.entrySize, nullptr, nullptr};
}

char* heap_copy(const char* text, std::size_t n) {
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(n + 1), &block, 0) != 0 || !block)
    return nullptr;
  std::memcpy(block, text, n);
  static_cast<char*>(block)[n] = '\0';
  return static_cast<char*>(block);
}

}  // namespace

CONFIG_READER::CONFIG_READER(const char* fileName, const char* text, DWORD length) {
  OZV_ASSERT(fileName && *fileName);
  m_sections.entrySize = sizeof(CONFIG_SECTION);
  m_pszFileName = heap_copy(fileName ? fileName : "", fileName ? std::strlen(fileName) : 0);
  m_pText = heap_copy(text ? text : "", text ? length : 0);
  m_cbText = m_pText && text ? length : 0;
  read_all_sections();
}

CONFIG_READER::CONFIG_READER(const char* fileName) {
  OZV_ASSERT(fileName && *fileName);
  m_sections.entrySize = sizeof(CONFIG_SECTION);
  m_pszFileName = heap_copy(fileName ? fileName : "", fileName ? std::strlen(fileName) : 0);
  IStream* s = nullptr;
  if (fileName && file_open(&s, fileName, 0, OPEN_READ, nullptr) == 0 && s) {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER end{};
    // Sizes from the file are checked before anything is allocated.
    if (SUCCEEDED(s->Seek(zero, STREAM_SEEK_END, &end)) && end.QuadPart > 0 && end.QuadPart < kMaxText &&
        SUCCEEDED(s->Seek(zero, STREAM_SEEK_SET, nullptr))) {
      void* block = nullptr;
      if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(end.QuadPart + 1), &block, 0) == 0 &&
          block) {
        m_pText = static_cast<char*>(block);
        DWORD done = 0;
        while (done < end.QuadPart) {
          ULONG n = 0;
          if (FAILED(s->Read(m_pText + done, static_cast<ULONG>(end.QuadPart - done), &n)) || n == 0) break;
          done += n;
        }
        m_cbText = done;
        m_pText[done] = '\0';
      }
    }
    s->Release();
  }
  read_all_sections();
}

CONFIG_READER::~CONFIG_READER() {
  for (DWORD i = 0; i < m_sections.count; ++i) free_index(section_at(i)->keys);
  free_index(m_sections);
  if (m_pText) memory_free_ptr(m_pText);
  if (m_pszFileName) memory_free_ptr(m_pszFileName);
}

CONFIG_SECTION* CONFIG_READER::section_at(DWORD entry) const {
  return reinterpret_cast<CONFIG_SECTION*>(m_sections.entries + static_cast<std::size_t>(entry) * sizeof(CONFIG_SECTION));
}

const char* CONFIG_READER::current_name() const {
  return m_iReading >= 0 ? section_at(static_cast<DWORD>(m_iReading))->name : "";
}

void CONFIG_READER::read_all_sections() {
  if (!m_pText) return;
  char* line = m_pText;
  char* const end = m_pText + m_cbText;
  while (line < end) {
    char* name = nullptr;
    char* value = nullptr;
    char* next = read_line(line, &name, &value);
    ++m_cLines;
    if (name && *name) {
      if (name[0] == '[') {
        add_section(name, value);
      } else {
        add_key(name, value);
      }
    }
    line = next;
  }
}

// Parses one line in place: ends its name and value with zero bytes and
// returns the start of the next line.
char* CONFIG_READER::read_line(char* line, char** name, char** value) {
  *name = nullptr;
  *value = nullptr;
  char* const pszEnd = m_pText + m_cbText;
  char* e = line;
  while (e < pszEnd && *e && *e != '\r' && *e != '\n') ++e;
  char* pszNextLine = e;
  if (pszNextLine < pszEnd && *pszNextLine == '\0') {
    OZV_ASSERT(!(pszNextLine<pszEnd) || *pszNextLine);
    ++pszNextLine;  // a stray zero byte ends the line, and the text goes on
  }
  while (pszNextLine < pszEnd && (*pszNextLine == '\r' || *pszNextLine == '\n')) ++pszNextLine;
  if (e < pszEnd) *e = '\0';

  char* next = pszNextLine;
  char* p = line;
  while (is_blank(*p)) ++p;
  if (!*p) return next;
  bool quoted = false;
  char* equals = nullptr;
  bool second = false;
  for (char* q = p; *q; ++q) {
    if (*q == '"') {
      quoted = !quoted;
    } else if (!quoted && (*q == ';' || (q[0] == '/' && q[1] == '/'))) {
      *q = '\0';
      break;
    } else if (*q == '=') {
      if (equals) {
        second = true;
      } else {
        equals = q;
      }
    }
  }
  if (second) return next;
  if (equals) {
    *equals = '\0';
    char* v = equals + 1;
    while (is_blank(*v)) ++v;
    trim_end(v);
    if (*v == '"') {
      ++v;
      const std::size_t n = std::strlen(v);
      if (n && v[n - 1] == '"') v[n - 1] = '\0';
    }
    *value = v;
  }
  trim_end(p);
  *name = p;
  return next;
}

void CONFIG_READER::add_section(char* name, const char* value) {
  m_iReading = -1;
  m_bSectionSeen = true;
  const std::size_t n = std::strlen(name);
  if (name[n - 1] != ']') {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Section Name missing right bracket\nFile:%s\nSection:%s\n", m_pszFileName, name);
    return;
  }
  if (n <= 2) {
    OZV_ASSERT_MSG(false, "Section Name is Null");
    return;
  }
  if (value) OZV_ASSERT_MSG(false, "Sections should not have = signs and values");
  name[n - 1] = '\0';
  ++name;
  DWORD at = 0;
  if (search(m_sections, name, &at)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Duplicate Section Name\nFile:%s\nSection:%s\n", m_pszFileName, name);
    return;
  }
  CONFIG_SECTION section{name, CONFIG_NAME_INDEX{0, 0, sizeof(CONFIG_KEY), nullptr, nullptr}};
  m_iReading = insert(m_sections, &section, at);
  m_iCurrent = m_iReading;
}

void CONFIG_READER::add_key(char* name, char* value) {
  if (m_iReading < 0) {
    // Keys under a refused section header go quietly with it.
    if (!m_bSectionSeen)
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Key values outside of a section\nFile:%s\nKey:%s\n", m_pszFileName, name);
    return;
  }
  CONFIG_NAME_INDEX& keys = section_at(static_cast<DWORD>(m_iReading))->keys;
  DWORD at = 0;
  if (search(keys, name, &at)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Found Duplicate Key Name\nFile:%s\nSection:%s\nKey:%s\n", m_pszFileName,
                 current_name(), name);
    return;
  }
  const CONFIG_KEY key{name, value};
  insert(keys, &key, at);
}

int CONFIG_READER::find_section(const char* name) {
  if (!name) return 0;
  if (m_iCurrent >= 0 && compare_names(section_at(static_cast<DWORD>(m_iCurrent))->name, name) == 0) return 1;
  DWORD at = 0;
  if (!search(m_sections, name, &at)) return 0;
  m_iCurrent = static_cast<long>(m_sections.order[at]);
  return 1;
}

bool CONFIG_READER::has_key(const char* section, const char* key) {
  if (!key || !find_section(section)) return false;
  DWORD at = 0;
  return search(section_at(static_cast<DWORD>(m_iCurrent))->keys, key, &at);
}

int CONFIG_READER::get_string(const char* section, const char* key, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!key || !find_section(section)) return 0;
  const CONFIG_NAME_INDEX& keys = section_at(static_cast<DWORD>(m_iCurrent))->keys;
  DWORD at = 0;
  if (!search(keys, key, &at)) return 0;
  const auto* entry = reinterpret_cast<const CONFIG_KEY*>(keys.entries + static_cast<std::size_t>(keys.order[at]) *
                                                                             sizeof(CONFIG_KEY));
  if (!entry->value) return 0;
  const std::size_t n = std::strlen(entry->value);
  if (n >= static_cast<std::size_t>(size)) {
    std::memcpy(buffer, entry->value, static_cast<std::size_t>(size - 1));
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, entry->value, n + 1);
  return static_cast<int>(n);
}

int CONFIG_READER::get_section_names(char* buffer, int size) {
  if (!buffer || size < 2 || m_sections.count == 0) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  int pos = 0;
  for (DWORD i = 0; i < m_sections.count; ++i) {
    const char* name = section_at(i)->name;
    int n = static_cast<int>(std::strlen(name));
    const bool last = pos + n + 2 > size;
    if (last) n = size - pos - 2;
    if (last && n <= 0) break;
    std::memcpy(buffer + pos, name, static_cast<std::size_t>(n));
    buffer[pos + n] = '\0';
    pos += n + 1;
    if (last) break;
  }
  buffer[pos] = '\0';
  return pos + 1;
}

int CONFIG_READER::get_index_section_count(const char* base) {
  if (!base) return 0;
  int count = 0;
  for (;; ++count) {
    char name[257];
    std::snprintf(name, sizeof name, "%s.%d", base, count);
    DWORD at = 0;
    if (!search(m_sections, name, &at)) return count;
  }
}
