// Mapping documents from the user's folder: any bytes load into a keyboard
// map and a controller record, or are refused, without harm.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/controls/eventtokens.h"
#include "core/src/propsys/simpropsys.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Setup {
  Setup() {
    fuzz_quiet_reporting();
    std::snprintf(szAppPath, sizeof szAppPath, "%s/", OZV_FUZZ_CONTENT_DIR);
    for (char* c = szAppPath; *c; ++c)
      if (*c == '/') *c = '\\';
    fuzz_check(SimPropSys_Initialize() == S_OK);
    controls_services_install();
    IControlsData* tokens = nullptr;
    IControlsData_New(&tokens);
    tokens->Add(g_ControlsEventTokens, CONTROLS_EVENT_TOKEN_COUNT);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // The document in the program's path form, without its extension.
  const std::string& file = fuzz_input_file("controls_mapping", ".XML", data, size);
  std::string path = file.substr(0, file.size() - 4);
  for (char& c : path)
    if (c == '/') c = '\\';
  IControlsMap* keys = nullptr;
  IControlsMap_New(&keys);
  auto* keyboard = static_cast<CControlsMap*>(keys);
  keyboard->InitKeyboard("KEYBOARD_MAIN", ICONTROLSMAP_MODE_NORMAL);
  keyboard->LoadFile(path.c_str(), TYPE_XML);
  delete keys;

  JOYMAP record{};
  record.axis_mask = 0x5F;
  IControlsMap* stick = nullptr;
  IControlsMap_New(&stick);
  auto* controller = static_cast<CControlsMap*>(stick);
  controller->InitJoystick("Device-1", "Stick", &record, 0, ICONTROLSMAP_MODE_SLEW);
  controller->LoadFile(path.c_str(), TYPE_XML);
  delete stick;
  for (int k = 0; k < 4; ++k) fuzz_check(record.pov_continuous[k] <= 1);
  ::unlink(file.c_str());
  return 0;
}
