// User text into typed values: the first byte picks the NUMBER_TYPE, the rest
// is the text. Any text either stores a value (which then formats) or leaves
// the output exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "fuzz/fuzz_quiet.h"

namespace {

const int kTypes[] = {0, 14, 18, 19, 20, 21, 22, 23, 25, 50, 58, 61, 78, 80, 83, 84, 90, 91, 92, 93, 94, 95};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size == 0) return 0;
  const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  unsigned char value[8];
  std::memset(value, 0xA5, sizeof value);
  const int status = ascii_to_binary(text.c_str(), type, value);
  if (status == ATOB_OK) {
    char shown[256];
    binary_to_ascii(value, type, shown, sizeof shown);
    if (type != 0 && std::strlen(shown) == 0) __builtin_trap();
  } else {
    for (unsigned char b : value)
      if (b != 0xA5) __builtin_trap();
  }
  return 0;
}
