// Typed configuration items: a module describes its settings structure once
// in a static table (key, item type, where the value lives) and reads or
// writes the whole table from a section of a configuration file. Files are
// named as the configuration API names them: (file name, file type), a null
// name with type 0 being the main configuration file. Primary thread only.
#pragma once

#include <cstdint>

// Item types.
constexpr std::uint32_t CONFIG_ITEM_TYPE_CALLBACK = 1;
constexpr std::uint32_t CONFIG_ITEM_TYPE_STRING = 2;
constexpr std::uint32_t CONFIG_ITEM_TYPE_INT8 = 3;
constexpr std::uint32_t CONFIG_ITEM_TYPE_INT16 = 4;
constexpr std::uint32_t CONFIG_ITEM_TYPE_INT32 = 5;
constexpr std::uint32_t CONFIG_ITEM_TYPE_BOOL8 = 6;
constexpr std::uint32_t CONFIG_ITEM_TYPE_BOOL16 = 7;
constexpr std::uint32_t CONFIG_ITEM_TYPE_BOOL32 = 8;
constexpr std::uint32_t CONFIG_ITEM_TYPE_FLAG8 = 9;
constexpr std::uint32_t CONFIG_ITEM_TYPE_FLAG16 = 10;
constexpr std::uint32_t CONFIG_ITEM_TYPE_FLAG32 = 11;
constexpr std::uint32_t CONFIG_ITEM_TYPE_HEX8 = 12;
constexpr std::uint32_t CONFIG_ITEM_TYPE_HEX16 = 13;
constexpr std::uint32_t CONFIG_ITEM_TYPE_HEX32 = 14;
constexpr std::uint32_t CONFIG_ITEM_TYPE_ENUM8 = 15;
constexpr std::uint32_t CONFIG_ITEM_TYPE_ENUM16 = 16;
constexpr std::uint32_t CONFIG_ITEM_TYPE_ENUM32 = 17;
constexpr std::uint32_t CONFIG_ITEM_TYPE_FLOAT = 18;
constexpr std::uint32_t CONFIG_ITEM_TYPE_DOUBLE = 19;
constexpr std::uint32_t CONFIG_ITEM_TYPE_INT_ARRAY = 20;
constexpr std::uint32_t CONFIG_ITEM_TYPE_FLOAT_ARRAY = 21;  // doubles
constexpr std::uint32_t CONFIG_ITEM_TYPE_NUMBER = 22;       // a NUMBER_TYPE
constexpr std::uint32_t CONFIG_ITEM_TYPE_FORMAT = 23;
constexpr std::uint32_t CONFIG_ITEM_TYPE_BLOB = 24;
constexpr std::uint32_t CONFIG_ITEM_TYPE_GUID = 25;
constexpr std::uint32_t CONFIG_ITEM_TYPE_RGB = 26;   // bytes B, G, R, A
constexpr std::uint32_t CONFIG_ITEM_TYPE_RGBA = 27;

// Where an item's var points.
constexpr std::int32_t CONFIG_BASE_ABSOLUTE = 0;   // 0 and 1: an address
constexpr std::int32_t CONFIG_BASE_GLOBALS = 2;    // offset into GlobalSettings
constexpr std::int32_t CONFIG_BASE_STRUCTURE = 3;  // offset into the caller's structure
// Any other base v: the address is var + v.

#pragma pack(push, 4)

// An enumeration's names; the table ends with a null name and its first row
// is the default both ways.
struct CONFIG_ENUM {
  std::int32_t value;
  const char* name;
};

// read is 1 when the file's text (up to `size` bytes) is given to the
// callback, 0 when the callback is to fill the text to write.
using CONFIG_ITEM_CALLBACK = int (*)(void* var, char* text, int size, int read);

union CONFIG_VAR_TYPE_DATA {
  const char* format_string;
  std::int32_t var_length;
  CONFIG_ITEM_CALLBACK callback;
  const CONFIG_ENUM* enum_table;
  std::uint32_t mask;
  std::int32_t count;
  std::int32_t number_type;
};
static_assert(sizeof(CONFIG_VAR_TYPE_DATA) == 8);

// One row; a table ends with a row whose keyword is null.
struct CONFIG_ITEM {
  const char* keyword;
  std::uint64_t var;
  std::int32_t base;
  std::uint32_t type;
  CONFIG_VAR_TYPE_DATA var_type_data;
  std::int32_t status;  // 0 not read, 1 read
};

#pragma pack(pop)

static_assert(sizeof(CONFIG_ENUM) == 12);
static_assert(sizeof(CONFIG_ITEM) == 36);

// An address as an item's var.
inline std::uint64_t config_item_var(const void* address) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
}

// -1 when the file has no such key in the section (nothing changed), or for
// a BLOB too large or with a bad digit, or a colour list that does not
// read; otherwise 0. A type outside 1..27 returns 0 without reading.
int config_read(const char* section, const char* keyword, void* var, std::uint32_t type,
                CONFIG_VAR_TYPE_DATA arg, const char* file, int fileType);
// 0, or -1 for a BLOB too large, a GUID that does not format, or a write
// that fails. A type outside 1..27 returns 0 without writing.
int config_write(const char* section, const char* keyword, const void* var, std::uint32_t type,
                 CONFIG_VAR_TYPE_DATA arg, const char* file, int fileType);

// Reads every row into its variable and sets the rows' statuses; -1 (and
// every status untouched) when the section is absent.
int config_table_read(const char* section, CONFIG_ITEM* items, void* structure, const char* file, int fileType);
int config_item_read(const char* section, CONFIG_ITEM* item, void* structure, const char* file, int fileType);
// Writes every row; -1 only for a null table.
int config_table_write(const char* section, const CONFIG_ITEM* items, void* structure, const char* file,
                       int fileType);

// The value of the row named `text` (case-insensitive), else the first row's.
std::int32_t config_enum_value_get(const CONFIG_ENUM* table, const char* text);
// toValue: *value from text; else with textSize: the name of *value into
// text (the first row's name when no row has it).
void config_item_lookup(const CONFIG_ENUM* table, int* value, char* text, int toValue, int textSize);
// TRUE, YES, 1 are true; FALSE, NO, 0 false; anything else true.
int config_bool_get(const char* section, const char* keyword, const char* file, int fileType);
