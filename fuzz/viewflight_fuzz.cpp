// The window module's flight sections read from any text: "Panels",
// "Options" (the info pages and full screen), "Window.N" and "EFIS". The
// panel state stays within its two bits, a window's opacity finite within
// 0.1..1 and its UniBox on the screen, the axis indicator within its four
// values, and the EFIS last word 0 or 1.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/efisflight.h"
#include "core/src/window/view_services.h"
#include "core/src/window/windowmodule.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

int read_items(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  return config_table_read(section, items, base, flight->path, 0);
}

int g_lastWord = -1;
int efis_set(const EFIS_STATUS* status) {
  g_lastWord = status->plotIntercept;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("viewflight_fuzz", ".FLT", data, size);
  purge_reader(path.c_str());
  g_FlightServices.ItemsRead = &read_items;
  g_ViewServices.EfisStatusSet = &efis_set;
  FlightFileInfo flight{};
  std::snprintf(flight.path, sizeof flight.path, "%s", path.c_str());

  const int state = view_panel_state_read(&flight);
  fuzz_check(state >= 0 && state <= 3);

  info_pages_flight_load(&flight);
  const int axis = window_settings().axisIndicator;
  fuzz_check(axis >= 0 && axis <= 3);

  for (int n = 1; n <= 3; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "Window.%d", n);
    AWIND window{};
    window.opacity = 1.0f;
    window.unipix = XYWH{0, 0, 2730, 2048};
    if (view_window_items_read(section, &window, &flight) != 0) continue;
    fuzz_check(std::isfinite(window.opacity) && window.opacity >= 0.1f && window.opacity <= 1.0f);
    const XYWH& u = window.unipix;
    fuzz_check(u.x >= 0 && u.y >= 0 && u.size_x >= 0 && u.size_y >= 0 && u.x + u.size_x <= 8192 &&
               u.y + u.size_y <= 6144);
  }

  g_lastWord = -1;
  efis_flight_load(&flight);
  fuzz_check(g_lastWord == 0 || g_lastWord == 1);
  ::unlink(path.c_str());
  return 0;
}
