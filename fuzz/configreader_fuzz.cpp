// INI text of configuration files: any bytes parse without harm, and every
// section name listed can be found again with its keys' values bounded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/api/config/configreader.h"
#include "core/src/api/debugr.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 20) return 0;
  CONFIG_READER reader("fuzz.cfg", reinterpret_cast<const char*>(data), static_cast<DWORD>(size));
  char names[4096];
  const int n = reader.get_section_names(names, sizeof names);
  if (n < 0 || n > static_cast<int>(sizeof names)) __builtin_trap();
  char value[64];
  for (const char* name = names; n > 0 && *name; name += std::strlen(name) + 1) {
    if (!reader.find_section(name)) __builtin_trap();
    const int got = reader.get_string(name, "key", value, sizeof value);
    if (got < 0 || got > static_cast<int>(sizeof value) || std::strlen(value) >= sizeof value) __builtin_trap();
  }
  reader.get_index_section_count("fx");
  return 0;
}
