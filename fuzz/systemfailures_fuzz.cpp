// Any bytes as what peers and saved flights hand the system manager: the
// first byte chooses. Even: the rest is a multiplayer failure block (read
// whole), then a single gauge and a single system record. Odd: the rest is
// a saved flight's text whose [SystemFailure<k>.N] sections are loaded into
// real systems. Every system keeps a health in [0, 1] and every category
// setting stays where the block put it or at its default.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/lebytes.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/systemmanager.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string& flight_path() {
  static std::string path = "/tmp/ozv_systemfailures_fuzz_" + std::to_string(::getpid()) + ".txt";
  return path;
}

// Two gauges and two plain systems; ids with a zero or a small first word so
// that short inputs can name them.
void register_systems(SystemManager& m) {
  for (std::uint32_t n = 0; n < 4; ++n)
    m.RegisterSystem(GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, n < 2 ? 0 : 1, "System", static_cast<int>(n % 2));
}

void check_systems(SystemManager& m) {
  for (int i = 0; i < m.GetSystemCount(); ++i) {
    ISystem* s = m.GetSystem(i);
    const float h = s->GetHealth();
    check(std::isfinite(h) && h >= 0.0f && h <= 1.0f);
    check(std::isfinite(s->GetParameter()));
  }
  check(std::isfinite(m.GetFailureClock()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size == 0 || size > 1 << 14) return 0;
  ModuleSim sim(nullptr, "Airplane", 1);
  sim.m_pSystemManager = new SystemManager(&sim);
  SystemManager& m = *sim.m_pSystemManager;
  register_systems(m);
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;

  if ((data[0] & 1) == 0) {
    LeReader block(rest, length);
    const bool ok = m.ReadFailureState(block);
    check(block.Offset() <= length);
    if (ok) check(block.Offset() >= FAILURE_STATE_HEADER_SIZE);
    for (int k : {0, 2}) {
      LeReader record(rest, length);
      m.GetSystem(k)->ReadState(record);
      check(record.Offset() <= length);
    }
    check_systems(m);
    // What was read writes back within the block's bounds.
    unsigned char out[1024];
    LeWriter writer(out, sizeof out);
    check(m.WriteFailureState(writer));
    check(LeLoad<std::uint16_t>(out + FAILURE_STATE_HEADER_SIZE - 2) == writer.Offset() - FAILURE_STATE_HEADER_SIZE);
    return 0;
  }

  const std::string& path = flight_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(rest, 1, length, f);
  std::fclose(f);
  purge_reader(path.c_str());
  g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
    return config_table_read(section, items, base, flight_path().c_str(), TYPE_NONE);
  };
  system_manager_services_install();
  sim.LoadModuleSimState(nullptr, static_cast<OBJID>(data[0] >> 7));
  check_systems(m);
  for (int i = 0; i < m.GetSystemCount(); ++i) {
    ISystem* s = m.GetSystem(i);
    const int from = s->GetArmedFailureFromTime(), to = s->GetArmedFailureToTime(), at = s->GetFailureTime();
    // A loaded window holds its failure time (or nothing was loaded at all).
    check(at == 0 || (at >= from && (at < to || from == to)));
  }
  system_manager_services_remove();
  g_FlightServices.ItemsRead = nullptr;
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
