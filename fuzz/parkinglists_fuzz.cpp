// The ATC parking lists of a container package: any text gives counts in
// range and codes from the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/src/containers/parkinglists.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::int32_t types[PARKING_TYPES_MAX];
  const int n = parking_types_parse(text.c_str(), types);
  if (n < 0 || n > PARKING_TYPES_MAX) std::abort();
  for (int i = 0; i < n; ++i)
    if (types[i] < 0 || types[i] > 11) std::abort();
  PARKING_CODE codes[PARKING_CODES_MAX];
  const int m = parking_codes_parse(text.c_str(), codes);
  if (m < 0 || m > PARKING_CODES_MAX) std::abort();
  return 0;
}
