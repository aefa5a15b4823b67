// Texts by string id or by key: the string-override registry (modules with
// string resources of their own, newest first), then the language table.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/platform/sys/wintypes.h"

// A module's own string resources. On this platform a module handle given to
// the registry is the address of its table.
struct RESOURCE_STRING {
  UINT id;
  const char* text;
};
struct RESOURCE_STRING_MODULE {
  const RESOURCE_STRING* strings;
  std::uint32_t count;
};
using RESOURCE_MODULE = const RESOURCE_STRING_MODULE*;

// Text arguments below this value are string ids, not pointers.
constexpr std::uintptr_t RESOURCE_STRING_ID_LIMIT = 0x10000;
inline bool is_string_id(const char* text) {
  return reinterpret_cast<std::uintptr_t>(text) < RESOURCE_STRING_ID_LIMIT;
}
inline std::uint32_t string_id_of(const char* text) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text));
}

// LoadString's shape over a module's table: the length copied (cut to
// size - 1), 0 when the module has no text of that id.
int resource_module_string_load(RESOURCE_MODULE module, UINT id, char* buffer, int size);

void resource_string_table_add(RESOURCE_MODULE module);
int resource_string_table_remove(RESOURCE_MODULE module);
int resource_string_get(UINT id, char* buffer, int size);
int resource_string_get_alloc(UINT id, char** out);
int resource_string_get_by_key(const char* key, char* buffer, int size);
// A text argument that may be a string id: the string's text (at most 255
// characters, empty when there is none), or the text itself.
std::string resource_text_arg(const char* arg);
const char* resource_string_ptr_get_by_key(const char* key);

// Shutdown: forgets every string module added at run time.
void resource_string_table_free();
