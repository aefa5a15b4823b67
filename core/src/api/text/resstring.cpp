#include "core/src/api/text/resstring.h"

#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/table.h"
#include "core/src/api/text/languagestrings.h"

namespace {

TABLE g_overrides = table_init(32, sizeof(RESOURCE_MODULE));

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string without_space(const char* text) {
  std::string key;
  for (const char* p = text; *p; ++p)
    if (!is_space(*p)) key += *p;
  return key;
}

struct Request {
  UINT id;
  char* buffer;
  int size;
  int length;
};

int ask_module(void* entry, void* context) {
  auto* r = static_cast<Request*>(context);
  RESOURCE_MODULE module;
  std::memcpy(&module, entry, sizeof module);
  r->length = resource_module_string_load(module, r->id, r->buffer, r->size);
  return r->length;
}

}  // namespace

int resource_module_string_load(RESOURCE_MODULE module, UINT id, char* buffer, int size) {
  if (!module || !buffer || size <= 0) return 0;
  for (std::uint32_t i = 0; i < module->count; ++i) {
    const RESOURCE_STRING& s = module->strings[i];
    if (s.id != id || !s.text) continue;
    std::size_t n = std::strlen(s.text);
    if (n > static_cast<std::size_t>(size - 1)) {
      n = static_cast<std::size_t>(size - 1);
      while (n > 0 && (static_cast<unsigned char>(s.text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, s.text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

void resource_string_table_add(RESOURCE_MODULE module) {
  void* e = table_create_entry(&g_overrides);
  if (e) std::memcpy(e, &module, sizeof module);
}

int resource_string_table_remove(RESOURCE_MODULE module) {
  for (std::int32_t i = 0; i < g_overrides.Count; ++i) {
    RESOURCE_MODULE m;
    std::memcpy(&m, table_entry(&g_overrides, i), sizeof m);
    if (m == module) {
      table_delete_entry(&g_overrides, i);
      return 0;
    }
  }
  return -1;
}

int resource_string_get(UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Request r{id, buffer, size, 0};
  if (table_enumerate(&g_overrides, &r, &ask_module, 1)) return r.length;
  return language_string_get(id, buffer, size);
}

int resource_string_get_alloc(UINT id, char** out) {
  if (!out) return 0;
  *out = nullptr;
  char text[1024];
  const int n = resource_string_get(id, text, sizeof text);
  if (n <= 0) return 0;
  const std::size_t len = std::strlen(text);
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(len + 1), &block, 0);
  std::memcpy(block, text, len + 1);
  *out = static_cast<char*>(block);
  return static_cast<int>(len);
}

int resource_string_get_by_key(const char* key, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!key) return 0;
  const std::string k = without_space(key);
  // The "@" that marks a key is not part of it.
  if (k.empty()) return 0;
  const LanguageStrings& ls = language_strings();
  return language_string_get(ls.IdOfHash(language_key_hash(k.data() + 1, k.size() - 1)), buffer, size);
}

const char* resource_string_ptr_get_by_key(const char* key) {
  if (!key) return nullptr;
  const std::string k = without_space(key);
  const LanguageStrings& ls = language_strings();
  const char* text = language_string_ptr_get(ls.IdOfHash(language_key_hash(k.data(), k.size())));
  return text ? text : key;
}

void resource_string_table_free() { table_free(&g_overrides); }

std::string resource_text_arg(const char* arg) {
  if (!arg) return {};
  if (!is_string_id(arg)) return arg;
  char buf[256] = "";
  resource_string_get(string_id_of(arg), buf, sizeof buf);
  return buf;
}
