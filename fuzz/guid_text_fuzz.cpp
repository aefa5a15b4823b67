// GUID text as it comes from files: bytes taken as UTF-16 units, parsed,
// and when accepted written back and compared.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/platform/com/com.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<OLECHAR> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  GUID g;
  if (plat::com::CLSIDFromString(text.data(), &g) != S_OK) return 0;
  OLECHAR back[39];
  if (plat::com::StringFromGUID2(g, back, 39) != 39) __builtin_trap();
  GUID again;
  if (plat::com::CLSIDFromString(back, &again) != S_OK || !(again == g)) __builtin_trap();
  return 0;
}
