// The [GRAPHICS] threshold keys of a settings text, read as the settings
// reader reads integers: whatever the values, the thresholds are in 1..65535
// and day stays above night.
#include <cstddef>
#include <cstdint>

#include "core/src/api/config/configreader.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "fuzz/fuzz_quiet.h"

namespace {

int read_int(CONFIG_READER& reader, const char* key, int fallback) {
  char text[64];
  if (reader.get_string("GRAPHICS", key, text, sizeof text) <= 0) return fallback;
  return text_to_int(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  CONFIG_READER reader("fuzz.cfg", reinterpret_cast<const char*>(data), static_cast<DWORD>(size));
  const G2DThresholds t =
      g2d_thresholds_from(read_int(reader, "DAY_THRESHOLD", 32768), read_int(reader, "NIGHT_THRESHOLD", 4096));
  if (t.day < 1 || t.day > 65535 || t.night < 1 || t.night > 65535 || t.day <= t.night) __builtin_trap();
  return 0;
}
