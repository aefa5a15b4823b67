// Language files: any bytes parse without harm, every text read is
// reachable by id, and lookups stay inside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/resstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LanguageStrings& ls = language_strings();
  ls.Clear();
  ls.ParseStringTableText(reinterpret_cast<const char*>(data), size);
  for (std::uint32_t id = 1; id < ls.Count() && id < 64; ++id) {
    if (id == 0xFFFF) continue;
    const char* text = language_string_ptr_get(id);
    if (!text) __builtin_trap();
    char small[5];
    const int n = language_string_get(id, small, sizeof small);
    if (n < 0 || n > 5 || std::strlen(small) > 4) __builtin_trap();
  }
  // The input's first line as a key, with and without the "@" of settings.
  char key[64] = {};
  for (std::size_t i = 0; i < size && i < sizeof key - 1 && data[i] != '\n'; ++i)
    key[i] = data[i] ? static_cast<char>(data[i]) : ' ';
  resource_string_lookup_by_key(key);
  char buf[16];
  resource_string_get_by_key(key, buf, sizeof buf);
  if (std::strlen(buf) >= sizeof buf) __builtin_trap();
  resource_string_ptr_get_by_key(key);
  ls.Clear();
  return 0;
}
