// Any bytes as a saved flight's text: the object base's sections are read
// back from it ([Sim], [SimVars] or [Plane], [Slew], the failed systems',
// [Freeze], [HoistConnection]), with every position text, number, boolean,
// blob and section name it may hold. The object keeps a finite position and
// a bounded title; a system gets a finite health and a window it lies in.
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
#include "core/src/sim1/common/systemmanager_services.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Two systems the failure sections can name: all-zero ids, sub-indices 0 and 1.
SYSTEM_FAILURE_STATE g_systems[2];
int g_manager;

void install_systems() {
  SystemManagerServices& m = g_SystemManagerServices;
  m.SystemCount = [](SystemManager*) { return 2; };
  m.SystemFind = [](SystemManager*, const std::uint8_t* id, int subIndex) -> void* {
    for (SYSTEM_FAILURE_STATE& s : g_systems)
      if (std::memcmp(s.id, id, sizeof s.id) == 0 && s.subIndex == subIndex) return &s;
    return nullptr;
  };
  m.SystemHealthSet = [](void* system, float health, int) {
    check(std::isfinite(health));
    static_cast<SYSTEM_FAILURE_STATE*>(system)->health = health;
  };
  m.SystemArmedTimesSet = [](void*, int from, int to, int time) { check(from <= to && time >= from && (time < to || from == to)); };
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

  install_systems();
  g_systems[1].subIndex = 1;

  ModuleSim sim(nullptr, "Airplane", size > 0 && (data[0] & 1));
  sim.m_pSystemManager = reinterpret_cast<SystemManager*>(&g_manager);
  sim.LoadModuleSimState(nullptr, 0);
  sim.m_pSystemManager = nullptr;
  check(std::isfinite(sim.GetLatitudeRadians()) && std::fabs(sim.GetLatitudeRadians()) <= 1.5707963267948966);
  check(std::isfinite(sim.GetLongitudeRadians()) && std::isfinite(sim.GetAltitudeFeet()));
  check(std::isfinite(sim.GetPitchRadians()) && std::isfinite(sim.GetHeadingRadians()));
  char title[128];
  std::memset(title, 'x', sizeof title);
  if (flight_read_sim_title(nullptr, title, sizeof title)) check(std::memchr(title, 0, sizeof title) != nullptr);

  int cable = 0;
  double length = 0.0;
  hoist_connection_flight_load(nullptr, 0, &cable, &length);

  g_FlightServices.ItemsRead = nullptr;
  g_SystemManagerServices = {};
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
