// The flight file's [SimScheduler] keys (and their fall-back sections) read
// from any text: the speed always ends within the speed range and the time
// finite. The text's first line is also tried as a schedule-group name: a
// name shorter than 32 bytes is kept whole and found again by the same
// name, a longer one is refused.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

int read_items(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  return config_table_read(section, items, base, flight->path, 0);
}

void try_name(const std::string& name) {
  const bool fits = std::strlen(name.c_str()) < 32;
  TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.CreateScheduleGroup(name.c_str());
  if (fits != (group.Get() != nullptr)) __builtin_trap();
  if (!group) return;
  if (std::strcmp(group->GetName(), name.c_str()) != 0) __builtin_trap();
  if (g_SimScheduler.FindScheduleGroup(name.c_str()).Get() != group.Get()) __builtin_trap();
  if (!g_SimScheduler.RemoveScheduleGroup(group)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("simscheduler_fuzz", ".FLT", data, size);
  purge_reader(path.c_str());

  g_FlightServices.ItemsRead = &read_items;
  FlightFileInfo flight{};
  std::snprintf(flight.path, sizeof flight.path, "%s", path.c_str());
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_LOAD, &flight);
  const std::int32_t speed = g_SimScheduler.m_nSimSpeed;
  if (speed < SIM_SPEED_MIN || speed > SIM_SPEED_MAX) __builtin_trap();
  if (!std::isfinite(g_SimScheduler.m_SimTime.GetSeconds())) __builtin_trap();
  // A step from the loaded time stays finite.
  g_SimScheduler.Simulate(1.0 / 60);
  if (!std::isfinite(g_SimScheduler.m_SimTime.GetSeconds())) __builtin_trap();

  const std::string text(reinterpret_cast<const char*>(data), size);
  try_name(text.substr(0, text.find('\n')));
  ::unlink(path.c_str());
  return 0;
}
