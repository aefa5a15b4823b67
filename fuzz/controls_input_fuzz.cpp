// Controller input texts from outside (clients, mission triggers): any text
// is stored under a code whose device, kind and index are in range, or
// refused; what is stored can be removed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/controls/controlsmap.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto length = static_cast<std::uint32_t>(size);
  for (const char* prefix : {"joystick:", "mouse:"}) {
    const std::string input = prefix + text;
    std::uint32_t code = 0;
    const bool mouse = prefix[0] == 'm';
    if (controls_parse_input_code(input.c_str(), mouse ? 6 : 9, mouse ? 0 : 2, mouse ? 2 : 16, &code)) {
      const std::uint32_t device = code >> 24, kind = (code >> 16) & 0xFF, index = (code >> 8) & 0xFF;
      const std::uint32_t limit[] = {0, 32, 4, 8};
      fuzz_check(!(code & 0xFF) && kind >= 1 && kind <= 3 && index < limit[kind] &&
                 (mouse ? device <= 1 : device >= 2 && device <= 17));
    }
  }
  IControlsMap* map = nullptr;
  fuzz_check(IControlsMap_New(&map) == S_OK);
  if (map->AddUnmaskable(text.c_str(), length, 0x10019, 1, 0, 0) == S_OK) {
    int keys = 0;
    map->GetKeyCount(&keys);
    fuzz_check(keys != 0 || map->Remove(text.c_str(), length) == S_OK);
  }
  delete map;
  return 0;
}
