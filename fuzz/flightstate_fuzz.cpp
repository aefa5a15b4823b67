// Any bytes as a saved flight's text: the object base's sections are read
// back from it ([Sim], [SimVars] or [Plane], [Slew], [Freeze]), with every
// position text, number, boolean and section name it may hold. The object
// keeps a finite position and a bounded title.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/flight/flight_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simflightstate.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string& flight_path() {
  static std::string path = "/tmp/ozv_flightstate_fuzz_" + std::to_string(::getpid()) + ".txt";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 14) return 0;
  const std::string& path = flight_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  purge_reader(path.c_str());
  g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
    return config_table_read(section, items, base, flight_path().c_str(), TYPE_NONE);
  };

  ModuleSim sim(nullptr, "Airplane", size > 0 && (data[0] & 1));
  sim.LoadModuleSimState(nullptr, 0);
  check(std::isfinite(sim.GetLatitudeRadians()) && std::fabs(sim.GetLatitudeRadians()) <= 1.5707963267948966);
  check(std::isfinite(sim.GetLongitudeRadians()) && std::isfinite(sim.GetAltitudeFeet()));
  check(std::isfinite(sim.GetPitchRadians()) && std::isfinite(sim.GetHeadingRadians()));
  char title[128];
  std::memset(title, 'x', sizeof title);
  if (flight_read_sim_title(nullptr, title, sizeof title)) check(std::memchr(title, 0, sizeof title) != nullptr);

  g_FlightServices.ItemsRead = nullptr;
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
