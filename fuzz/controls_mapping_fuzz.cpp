// Mapping documents from the user's folder: any bytes load into a keyboard
// map and a controller record, or are refused, without harm.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/controls/eventtokens.h"
#include "core/src/propsys/simpropsys.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Setup {
  std::string path;  // the document, without its extension, in the program's form
  Setup() {
    fuzz_quiet_reporting();
    std::snprintf(szAppPath, sizeof szAppPath, "%s/", OZV_FUZZ_CONTENT_DIR);
    for (char* c = szAppPath; *c; ++c)
      if (*c == '/') *c = '\\';
    if (SimPropSys_Initialize() != S_OK) __builtin_trap();
    controls_services_install();
    IControlsData* tokens = nullptr;
    IControlsData_New(&tokens);
    tokens->Add(g_ControlsEventTokens, CONTROLS_EVENT_TOKEN_COUNT);
    std::random_device rd;
    const auto folder = std::filesystem::temp_directory_path() / ("ozv-mapping-fuzz-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    path = (folder / "Doc").string();
    for (char& c : path)
      if (c == '/') c = '\\';
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  {
    std::string real = setup.path + ".XML";
    for (char& c : real)
      if (c == '\\') c = '/';
    std::ofstream(real, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  }
  IControlsMap* keys = nullptr;
  IControlsMap_New(&keys);
  auto* keyboard = static_cast<CControlsMap*>(keys);
  keyboard->InitKeyboard("KEYBOARD_MAIN", ICONTROLSMAP_MODE_NORMAL);
  keyboard->LoadFile(setup.path.c_str(), TYPE_XML);
  delete keys;

  JOYMAP record{};
  record.axis_mask = 0x5F;
  IControlsMap* stick = nullptr;
  IControlsMap_New(&stick);
  auto* controller = static_cast<CControlsMap*>(stick);
  controller->InitJoystick("Device-1", "Stick", &record, 0, ICONTROLSMAP_MODE_SLEW);
  controller->LoadFile(setup.path.c_str(), TYPE_XML);
  delete stick;
  for (int k = 0; k < 4; ++k)
    if (record.pov_continuous[k] > 1) __builtin_trap();
  return 0;
}
