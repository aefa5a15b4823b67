// Mouse rectangle tables as gauge modules hand them over: whole 52-byte
// entries, never walked past the last one, whatever the kinds, nesting and
// box sizes say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/window/mouserect.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting(true);
  const size_t count = size / sizeof(MOUSERECT);
  if (count == 0) return 0;
  // An exact-size heap copy, so a walk past the end is caught.
  std::vector<MOUSERECT> table(count);
  std::memcpy(table.data(), data, count * sizeof(MOUSERECT));
  const int used = mouse_rects_table_check(table.data(), table.size());
  if (used > 0) {
    if (static_cast<size_t>(used) > count) __builtin_trap();
    mouse_rects_validate(table.data());
  }
  return 0;
}
