// CONFIG_READER: one INI file read whole into memory and parsed once;
// sections and keys are answered by binary search over name indexes whose
// names and values point into the file's text. Made and destroyed only by
// the reader cache (config.h).
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Entries kept in file order with an order array sorted by name (without
// ASCII case); both grow by 50 entries.
struct CONFIG_NAME_INDEX {
  DWORD count;
  DWORD capacity;
  DWORD entrySize;
  DWORD* order;
  BYTE* entries;
};

struct CONFIG_KEY {
  const char* name;
  const char* value;  // null for a key without "="
};
static_assert(sizeof(CONFIG_KEY) == 16);

struct CONFIG_SECTION {
  const char* name;
  CONFIG_NAME_INDEX keys;
};
static_assert(sizeof(CONFIG_SECTION) == 40);

class CONFIG_READER {
 public:
  // Reads the file through the file API (the virtual file system, the disk
  // and cabinets); an empty or unreadable file gives no sections.
  explicit CONFIG_READER(const char* fileName);
  // The same over text in memory (copied), named `fileName` in reports.
  CONFIG_READER(const char* fileName, const char* text, DWORD length);
  ~CONFIG_READER();
  CONFIG_READER(const CONFIG_READER&) = delete;
  CONFIG_READER& operator=(const CONFIG_READER&) = delete;

  // 1 and makes the section current; 0 when absent (current unchanged).
  int find_section(const char* name);
  // The length copied; 0 when missing or without value. A value that does
  // not fit is cut to size - 1 characters and the result is `size`.
  int get_string(const char* section, const char* key, char* buffer, int size);
  // True when the section has the key (with or without a value).
  bool has_key(const char* section, const char* key);
  // Section names in file order, each ended by a zero, the list by a
  // second zero; the total length + 1, or 0 without sections.
  int get_section_names(char* buffer, int size);
  // Sections base.0, base.1, ... up to the first gap.
  int get_index_section_count(const char* base);

  const char* FileName() const { return m_pszFileName; }
  int LineCount() const { return m_cLines; }
  int SectionCount() const { return static_cast<int>(m_sections.count); }

 private:
  void read_all_sections();
  char* read_line(char* line, char** name, char** value);
  void add_section(char* name, const char* value);
  void add_key(char* name, char* value);
  CONFIG_SECTION* section_at(DWORD entry) const;
  const char* current_name() const;

  char* m_pszFileName = nullptr;
  char* m_pText = nullptr;
  DWORD m_cbText = 0;
  int m_cLines = 0;
  // Entry number of the current section, or -1; keys go to the section
  // being read (-1: ignored).
  long m_iCurrent = -1;
  long m_iReading = -1;
  bool m_bSectionSeen = false;
  CONFIG_NAME_INDEX m_sections{};
};
