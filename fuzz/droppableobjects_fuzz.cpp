// Any bytes as a saved flight's [DroppableObjects.0] section: the ObjectSet
// texts (names of 128 characters and more, negative, huge or missing counts)
// become the object's droppable sets, which are saved again, read back, and
// dropped by an event whose count comes from the input. Names stay bounded,
// counts never go below 0, one event drops at most 100 objects, and a saved
// flight reads back the same sets (but for one too long for its key).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_services.h"
#include "core/src/sim1/common/droppableobjects.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvartables.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

std::string g_path;
int g_spawns = 0;

// Keeps the slew events of a flight load to itself.
class QuietSim final : public ModuleSim {
 public:
  QuietSim() : ModuleSim(nullptr, "Airplane", 0) {}
  int EventProcess(int event, DWORD data, DWORD extra) override {
    return event == KEY_SLEW_OFF || event == KEY_SLEW_ON ? 1 : ModuleSim::EventProcess(event, data, extra);
  }
};

struct Sets {
  int count = 0;
  std::string types[64];
  double counts[64] = {};
};

Sets sets_of(ModuleSim& sim) {
  Sets s;
  for (int i = 1; i <= 64; ++i) {
    char type[128];
    std::memset(type, 'x', sizeof type);
    fuzz_check(sim.VarGet(SIMVAR_DROPPABLE_OBJECTS_TYPE, type, sizeof type, i) == 0);
    fuzz_check(std::memchr(type, 0, sizeof type) != nullptr);
    if (!type[0]) break;
    double count = -1;
    sim.VarGet(SIMVAR_DROPPABLE_OBJECTS_COUNT, 50, &count, i);
    fuzz_check(count >= 0);
    s.types[s.count] = type;
    s.counts[s.count++] = count;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 14) return 0;
  // Saving syncs every section it writes: memory is quicker.
  if (g_path.empty())
    g_path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/ozv_droppableobjects_fuzz_" +
             std::to_string(::getpid()) + ".txt";
  fuzz_write_file(g_path, data, size);
  purge_reader(g_path.c_str());
  g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
    return config_table_read(section, items, base, g_path.c_str(), TYPE_NONE);
  };
  g_FlightServices.Write = [](const char* section, const char* key, const void* value, std::uint32_t type,
                              CONFIG_VAR_TYPE_DATA parameter) {
    return config_write(section, key, value, type, parameter, g_path.c_str(), TYPE_NONE);
  };
  // No world to drop into: every drop is counted and fails.
  g_spawns = 0;
  g_ContainersServices.AircraftCreateInner = [](const char*) -> IZivAzotainer* {
    ++g_spawns;
    return nullptr;
  };

  Sets first;
  {
    QuietSim sim;
    sim.LoadModuleSimState(nullptr, 0);
    first = sets_of(sim);
    // Saved into an empty flight and read back: the same sets.
    fuzz_write_file(g_path, "", 0);
    purge_reader(g_path.c_str());
    sim.SaveModuleSimState(nullptr, 0);
    purge_reader(g_path.c_str());
    QuietSim again;
    again.LoadModuleSimState(nullptr, 0);
    const Sets second = sets_of(again);
    // Every set read back is one saved; only a set whose "title, count"
    // does not fit its key may be left out.
    // (Bytes past ASCII may be cut at another place on the second read, so
    // those titles are left to the checks of bounds alone.)
    bool allShort = true;
    bool ascii = true;
    for (int i = 0; i < first.count; ++i) {
      allShort = allShort && first.types[i].size() < 60;
      for (unsigned char c : first.types[i]) ascii = ascii && c < 0x80;
    }
    int at = 0;
    for (int j = 0; ascii && j < second.count; ++j) {
      while (at < first.count && !(first.types[at] == second.types[j] && first.counts[at] == second.counts[j])) ++at;
      fuzz_check(at < first.count);
      ++at;
    }
    if (ascii && allShort) fuzz_check(second.count == first.count);

    std::uint32_t request = 0;
    if (size >= 4) std::memcpy(&request, data + size - 4, 4);
    sim.EventProcess(KEY_RELEASE_DROPPABLE_OBJECTS, request, 0);
    fuzz_check(g_spawns <= DROPPABLE_MAX_DROPS_PER_REQUEST);
    if (first.count > 0) fuzz_check(g_spawns == 0 || first.counts[0] > 0);
  }
  g_ContainersServices.AircraftCreateInner = nullptr;
  g_FlightServices.ItemsRead = nullptr;
  g_FlightServices.Write = nullptr;
  purge_reader(g_path.c_str());
  ::unlink(g_path.c_str());
  return 0;
}
