#include "core/src/api/config/config.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/platform/shell/profile.h"
#include "core/src/platform/sys/debug.h"

OZV_DBG_OBJ(0);

namespace {

constexpr int kSlots = 5;
constexpr int kFormatChars = 1024;
constexpr int kArrayChars = 1024;
constexpr int kStringsValueChars = 2048;
constexpr int kQuotedKeyChars = 512;
// A value of section Strings may name itself; expansion stops after this
// many replacements instead of running forever.
constexpr int kMaxExpansions = 64;
// A default the profile reader can never return, to tell a missing key
// from an empty value.
constexpr char kMissing[] = "\x01\x02";

struct ConfigCache {
  CONFIG_READER* slots[kSlots] = {};
  CONFIG_READER* mru = nullptr;
  char lastName[MAX_PATH] = {};
  int lastType = -1;
  char mainFile[MAX_PATH] = {};
};

ConfigCache& cache() {
  static ConfigCache c;
  return c;
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *a == *b;
}

void check_primary() {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
}

// The file a name stands for: null is the main configuration file.
bool qualified_name(const char* fileName, int type, std::string& out) {
  if (!fileName) {
    out = cache().mainFile;
    return !out.empty();
  }
  return file_qualify(fileName, type, out);
}

// The slot holding the reader of `path`, or -1; the search stops at the
// first empty slot.
int find_slot(const std::string& path) {
  ConfigCache& c = cache();
  for (int i = 0; i < kSlots && c.slots[i]; ++i)
    if (same_nocase(c.slots[i]->FileName(), path.c_str())) return i;
  return -1;
}

void forget_shortcut() {
  ConfigCache& c = cache();
  c.mru = nullptr;
  c.lastName[0] = '\0';
  c.lastType = -1;
}

bool refuses_section(const char* section) {
  if (!same_nocase(section, "DEBUGR")) return false;
  // The reporter's own section, read only from the .INI beside the program.
  OZV_ASSERT_MSG(false, "_stricmp (pszSection, \"DEBUGR\") != 0");
  return true;
}

// The raw value of a key into `out`; false when missing or empty.
bool raw_value(const char* section, const char* key, const char* fileName, int type, char* out, int size) {
  if (refuses_section(section)) return false;
  CONFIG_READER* reader = get_config_object(fileName, type);
  if (!reader) return false;
  return reader->get_string(section, key, out, size) > 0;
}

bool raw_value(const char* section, const char* key, const char* fileName, int type, std::vector<char>& out) {
  return raw_value(section, key, fileName, type, out.data(), static_cast<int>(out.size()));
}


// Unsigned with the base the text shows (0x hexadecimal, leading 0 octal).
unsigned to_unsigned_auto(const char* text) {
  errno = 0;
  const unsigned long v = std::strtoul(text, nullptr, 0);
  return static_cast<unsigned>(v);
}

std::vector<std::string> split_list(const char* text) {
  std::vector<std::string> items;
  const char* p = text;
  while (*p) {
    while (*p == ',' || *p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ',' && *p != ' ') ++p;
    if (p > start) items.emplace_back(start, p);
  }
  return items;
}

std::string format_int(int v) {
  char buf[kFormatChars];
  std::snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

// "%f" in the C locale: six decimals, whatever the user's locale says.
std::string format_float(double v) {
  char buf[kFormatChars];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, 6);
  OZV_ASSERT(ec == std::errc());
  if (ec != std::errc()) return std::string();
  return std::string(buf, ptr);
}

template <typename Format>
std::string join_values(int count, Format format) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string v = format(i);
    const std::size_t needed = list.size() + (i ? 1 : 0) + v.size();
    if (needed >= static_cast<std::size_t>(kArrayChars)) {
      OZV_ASSERT(needed < static_cast<std::size_t>(kArrayChars));
      break;
    }
    if (i) list += ',';
    list += v;
  }
  return list;
}

void report_null(const char* getter, const char* what) {
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Null Section, Keyword, %s passed to %s", what, getter);
}

}  // namespace

void configuration_main_file_set(const char* path) {
  ConfigCache& c = cache();
  std::snprintf(c.mainFile, sizeof c.mainFile, "%s", path ? path : "");
  forget_shortcut();
}

const char* configuration_main_file_get() { return cache().mainFile; }

CONFIG_READER* get_config_object(const char* fileName, int type) {
  check_primary();
  ConfigCache& c = cache();
  const char* passed = fileName ? fileName : "";
  if (c.mru && type == c.lastType && std::strcmp(passed, c.lastName) == 0) {
    OZV_ASSERT(c.slots[0] == c.mru);
    return c.mru;
  }
  std::string path;
  if (!qualified_name(fileName, type, path)) {
    OZV_ASSERT_MSG(false, "pReader");
    return nullptr;
  }
  int slot = find_slot(path);
  CONFIG_READER* reader = nullptr;
  if (slot >= 0) {
    reader = c.slots[slot];
    for (int i = slot; i > 0; --i) c.slots[i] = c.slots[i - 1];
    c.slots[0] = reader;
  } else {
    int victim = kSlots - 1;
    for (int i = 0; i < kSlots; ++i) {
      if (!c.slots[i]) {
        victim = i;
        break;
      }
    }
    if (CONFIG_READER* old = c.slots[victim]) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "CFG STALE DELETE: %s -- %08X\n", old->FileName(), plat::sys::GetCurrentThreadId());
      if (old == c.mru) forget_shortcut();
      delete old;
    }
    for (int i = victim; i > 0; --i) c.slots[i] = c.slots[i - 1];
    // The profile writer keeps no copy of its own: nothing to flush first.
    reader = new CONFIG_READER(path.c_str());
    c.slots[0] = reader;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "CFG NEW:          %s -- %08X\n", path.c_str(), plat::sys::GetCurrentThreadId());
  }
  std::snprintf(c.lastName, sizeof c.lastName, "%s", passed);
  c.lastType = type;
  c.mru = reader;
  return reader;
}

void purge_reader(const char* fileName) {
  check_primary();
  std::string path;
  if (!qualified_name(fileName, 0, path)) return;
  ConfigCache& c = cache();
  const int slot = find_slot(path);
  if (slot < 0) return;
  CONFIG_READER* reader = c.slots[slot];
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "CFG WRITE DELETE: %s -- %08X\n", reader->FileName(), plat::sys::GetCurrentThreadId());
  if (reader == c.mru) forget_shortcut();
  delete reader;
  for (int i = slot; i < kSlots - 1; ++i) c.slots[i] = c.slots[i + 1];
  c.slots[kSlots - 1] = nullptr;
}

int config_flush(const char* fileName) {
  std::string path;
  qualified_name(fileName, 0, path);
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "************************************\n");
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "***** CFG FLUSH: %s\n", path.c_str());
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "************************************\n");
  purge_reader(fileName);
  return profile_write_string(nullptr, nullptr, nullptr, path.c_str()) ? 0 : -1;
}

void config_deinit() {
  check_primary();
  ConfigCache& c = cache();
  for (CONFIG_READER*& r : c.slots) {
    delete r;
    r = nullptr;
  }
  forget_shortcut();
}

int configuration_int_get(const char* section, const char* key, int* value) {
  return configuration_int_get_private(section, key, value, nullptr, 0);
}

int configuration_int_get_private(const char* section, const char* key, int* value, const char* fileName, int type) {
  if (!section || !key || !value) {
    OZV_ASSERT_MSG(false, "Null Section, Keyword, or Variable ptr passed to configuration_int_get_private");
    return -1;
  }
  // On the stack: numbers are read often, from cached readers.
  char text[kFormatChars];
  if (raw_value(section, key, fileName, type, text, sizeof text)) *value = text_to_int(text);
  return 0;
}

int configuration_float_get_private(const char* section, const char* key, double* value, const char* fileName,
                                    int type) {
  if (!section || !key || !value) {
    OZV_ASSERT_MSG(false, "Null Section, Keyword, or Variable ptr passed to configuration_float_get_private");
    return -1;
  }
  char text[kFormatChars];
  if (raw_value(section, key, fileName, type, text, sizeof text)) *value = text_to_double(text);
  return 0;
}

int configuration_string_get(const char* section, const char* key, char* buffer, int size) {
  return configuration_string_get_private(section, key, buffer, size, nullptr, 0);
}

int configuration_string_get_private(const char* section, const char* key, char* buffer, int size,
                                     const char* fileName, int type) {
  if (!section || !key || !buffer || size <= 0) {
    report_null("configuration_string_get_private", "String ptr, or String Size");
    return 0;
  }
  std::vector<char> text(static_cast<std::size_t>(size));
  if (!raw_value(section, key, fileName, type, text)) return 0;
  if (text[0] == '@') {
    std::vector<char> language(static_cast<std::size_t>(size));
    if (resource_string_get_by_key(text.data(), language.data(), size) > 0) text = language;
  }
  if (type != CONFIG_TYPE_EFFECT && text[0]) {
    std::string path;
    qualified_name(fileName, type, path);
    configuration_string_lookup(text.data(), size, path.c_str());
    // A doubled quote stands for one.
    char* out = text.data();
    for (const char* in = text.data(); *in; ++in) {
      *out++ = *in;
      if (in[0] == '"' && in[1] == '"') ++in;
    }
    *out = '\0';
  }
  const std::size_t n = std::strlen(text.data());
  std::memcpy(buffer, text.data(), n + 1);
  return static_cast<int>(n);
}

int configuration_string_lookup(char* buffer, int size, const char* fileName) {
  if (!buffer || size <= 0) return 0;
  std::string text = buffer;
  std::size_t from = 0;
  int expansions = 0;
  while (expansions < kMaxExpansions) {
    const std::size_t open = text.find('%', from);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string key = text.substr(open + 1, close - open - 1);
    char value[kStringsValueChars];
    profile_read_string("Strings", key.c_str(), kMissing, value, sizeof value, fileName);
    bool found = std::strcmp(value, kMissing) != 0;
    if (!found && key.size() + 3 <= static_cast<std::size_t>(kQuotedKeyChars)) {
      const std::string quoted = "\"" + key + "\"";
      profile_read_string("Strings", quoted.c_str(), kMissing, value, sizeof value, fileName);
      found = std::strcmp(value, kMissing) != 0;
    }
    if (!found) {
      from = close + 1;
      continue;
    }
    text.replace(open, close - open + 1, value);
    if (text.size() >= static_cast<std::size_t>(size)) text.resize(static_cast<std::size_t>(size - 1));
    from = open;
    ++expansions;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int configuration_int_array_get_private(const char* section, const char* key, int* values, int count,
                                        const char* fileName, int type) {
  if (!section || !key || !values || count <= 0) {
    OZV_ASSERT_MSG(false,
                   "Null Section, Keyword, ArrayString ptr, or Array Size passed to configuration_int_array_get_private");
    return -1;
  }
  std::vector<char> text(kArrayChars);
  if (!raw_value(section, key, fileName, type, text)) return 0;
  const std::vector<std::string> items = split_list(text.data());
  for (int i = 0; i < count; ++i)
    values[i] = i < static_cast<int>(items.size()) ? static_cast<int>(to_unsigned_auto(items[i].c_str())) : 0;
  return 0;
}

int configuration_float_array_get_private(const char* section, const char* key, double* values, int count,
                                          const char* fileName, int type) {
  if (!section || !key || !values || count <= 0) {
    OZV_ASSERT_MSG(
        false, "Null Section, Keyword, ArrayString ptr, or Array Size passed to configuration_float_array_get_private");
    return -1;
  }
  std::vector<char> text(kArrayChars);
  if (!raw_value(section, key, fileName, type, text)) return 0;
  const std::vector<std::string> items = split_list(text.data());
  for (int i = 0; i < count; ++i) values[i] = i < static_cast<int>(items.size()) ? text_to_double(items[i].c_str()) : 0.0;
  return 0;
}

int configuration_key_exists_private(const char* section, const char* key, const char* fileName, int type) {
  if (!section || !key) return 0;
  CONFIG_READER* reader = get_config_object(fileName, type);
  return reader && reader->has_key(section, key) ? 1 : 0;
}

int configuration_section_exists_private(const char* section, const char* fileName, int type) {
  if (!section) return 0;
  CONFIG_READER* reader = get_config_object(fileName, type);
  return reader && reader->find_section(section) ? 1 : 0;
}

int weather_config_key_exists(const char* key) { return configuration_key_exists_private("Weather", key, nullptr, 0); }

int configuration_get_index_section_count(const char* baseName, const char* fileName) {
  if (!baseName) {
    OZV_ASSERT_MSG(false, "Null Section passed to configuration_get_index_section_count");
    return 0;
  }
  CONFIG_READER* reader = get_config_object(fileName, CONFIG_TYPE_EFFECT);
  return reader ? reader->get_index_section_count(baseName) : 0;
}

int WriteProfileStringCFG(const char* section, const char* key, const char* value, const char* fileName, int type) {
  if (type == TYPE_FLIGHT) {
    OZV_ASSERT_MSG(false, "Flight files should be saved through api's in flight\\loader.cpp");
    return -1;
  }
  std::string path;
  if (!qualified_name(fileName, type, path)) return -1;
  if (path.size() >= 4 && same_nocase(path.c_str() + path.size() - 4, ".flt"))
    OZV_ASSERT_MSG(false, "CSTR_EQUAL != CompareString( LOCALE_INVARIANT, NORM_IGNORECASE, szFileName + "
                          "strlen(szFileName) - 4, -1, \".flt\", -1)");
  purge_reader(path.c_str());
  if (plat::shell::WritePrivateProfileStringA(section, key, value, path.c_str())) return 0;
  DWORD flags = 0;
  if (file_attributes_get(&flags, 0, path.c_str()) != 0 || !(flags & ATTR_READONLY)) return -1;
  // The user's own read-only settings file: written, and read-only again.
  const DWORD writable = (flags & ~ATTR_READONLY) ? (flags & ~ATTR_READONLY) : ATTR_NORMAL;
  if (file_set_attributes(writable, path.c_str()) != 0) return -1;
  const BOOL ok = plat::shell::WritePrivateProfileStringA(section, key, value, path.c_str());
  file_set_attributes(flags, path.c_str());
  return ok ? 0 : -1;
}

int configuration_int_set(const char* section, const char* key, int value) {
  return WriteProfileStringCFG(section, key, format_int(value).c_str(), nullptr, 0);
}

int configuration_float_set(const char* section, const char* key, double value) {
  return WriteProfileStringCFG(section, key, format_float(value).c_str(), nullptr, 0);
}

int configuration_string_set(const char* section, const char* key, const char* value) {
  return WriteProfileStringCFG(section, key, value, nullptr, 0);
}

int configuration_int_array_set(const char* section, const char* key, const int* values, int count) {
  return configuration_int_array_set_private(section, key, values, count, nullptr, 0);
}

int configuration_int_set_private(const char* section, const char* key, int value, const char* fileName, int type) {
  return WriteProfileStringCFG(section, key, format_int(value).c_str(), fileName, type);
}

int configuration_float_set_private(const char* section, const char* key, double value, const char* fileName,
                                    int type) {
  return WriteProfileStringCFG(section, key, format_float(value).c_str(), fileName, type);
}

int configuration_string_set_private(const char* section, const char* key, const char* value, const char* fileName,
                                     int type) {
  return WriteProfileStringCFG(section, key, value, fileName, type);
}

int configuration_int_array_set_private(const char* section, const char* key, const int* values, int count,
                                        const char* fileName, int type) {
  if (!values || count < 0) return -1;
  const std::string list = join_values(count, [values](int i) { return format_int(values[i]); });
  return WriteProfileStringCFG(section, key, list.c_str(), fileName, type);
}

int configuration_float_array_set_private(const char* section, const char* key, const double* values, int count,
                                          const char* fileName, int type) {
  if (!values || count < 0) return -1;
  const std::string list = join_values(count, [values](int i) { return format_float(values[i]); });
  return WriteProfileStringCFG(section, key, list.c_str(), fileName, type);
}

int profile_read_string(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                        const char* fileName) {
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(
      plat::shell::GetPrivateProfileStringA(section, key, defaultValue, buffer, static_cast<DWORD>(size), fileName));
}

int profile_read_section(const char* section, char* buffer, int size, const char* fileName) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (size > 1) buffer[1] = '\0';
  return static_cast<int>(plat::shell::GetPrivateProfileSectionA(section, buffer, static_cast<DWORD>(size), fileName));
}

int profile_read_int(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(plat::shell::GetPrivateProfileIntA(section, key, defaultValue, cache().mainFile));
}

int profile_write_string(const char* section, const char* key, const char* value, const char* fileName) {
  // Our profile writer goes to disk at every write: a flush has nothing to do.
  if (!section && !key && !value) return 1;
  return plat::shell::WritePrivateProfileStringA(section, key, value, fileName) ? 1 : 0;
}
