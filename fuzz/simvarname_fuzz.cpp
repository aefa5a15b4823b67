// Any text as a client's variable name: the lookup never reads past the
// text, index digit runs saturate, and what it finds names itself back.
// The first 16 bytes are also a client's variable GUID.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/sim1/common/simvars.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int id = -1, index = -1;
  const int found = simvar_lookup_name(text.c_str(), &id, &index);
  check(id >= 0 && id < NUM_SIMVAR);
  if (found) {
    check(index >= 0);
    const char* name = simvar_name_get(id, index);
    check(name != nullptr);
    int again = -1;
    check(simvar_lookup_name(simvar_name_get(id, 0), &again, nullptr) == 1 && again == id);
  }
  if (size >= sizeof(GUID)) {
    GUID guid;
    std::memcpy(&guid, data, sizeof guid);
    int value = -1;
    const SIMVAR_GUID_KIND kind = simvar_guid_map(guid, &value);
    check(kind == SIMVAR_GUID_NONE ? value == 0
                                   : (kind == SIMVAR_GUID_DISPLAY ? value >= 1 && value <= 18
                                                                  : value >= 0 && value < NUM_SIMVAR));
  }
  return 0;
}
