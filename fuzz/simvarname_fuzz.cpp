// Any text as a client's variable name: the lookup never reads past the
// text, index digit runs saturate, and what it finds names itself back.
// The first 16 bytes are also a client's variable GUID.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/sim1/common/simvars.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int id = -1, index = -1;
  const int found = simvar_lookup_name(text.c_str(), &id, &index);
  fuzz_check(id >= 0 && id < NUM_SIMVAR);
  if (found) {
    fuzz_check(index >= 0);
    const char* name = simvar_name_get(id, index);
    fuzz_check(name != nullptr);
    int again = -1;
    fuzz_check(simvar_lookup_name(simvar_name_get(id, 0), &again, nullptr) == 1 && again == id);
  }
  if (size >= sizeof(GUID)) {
    GUID guid;
    std::memcpy(&guid, data, sizeof guid);
    int value = -1;
    const SIMVAR_GUID_KIND kind = simvar_guid_map(guid, &value);
    fuzz_check(kind == SIMVAR_GUID_NONE ? value == 0
                                   : (kind == SIMVAR_GUID_DISPLAY ? value >= 1 && value <= 18
                                                                  : value >= 0 && value < NUM_SIMVAR));
  }
  return 0;
}
