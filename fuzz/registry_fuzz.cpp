// The registry's store files: whatever the text, the parse never crashes,
// and what it accepts formats to a text that parses back to the same hive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/src/platform/registry/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::registry::RegHive hive;
  if (!plat::registry::registry_hive_parse(reinterpret_cast<const char*>(data), size, &hive)) return 0;
  const std::string text = plat::registry::registry_hive_format(hive);
  plat::registry::RegHive again;
  if (!plat::registry::registry_hive_parse(text.data(), text.size(), &again)) std::abort();
  if (plat::registry::registry_hive_format(again) != text) std::abort();
  return 0;
}
