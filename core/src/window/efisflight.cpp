#include "core/src/window/efisflight.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "core/src/api/text/textnumber.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/window/view_services.h"

namespace {

struct EFIS_SCRATCH {
  EFIS_STATUS status;
  std::uint32_t flags;
};

// Altitude is written with every digit so that it reads back exactly.
int altitude_text(void* var, char* text, int size, int read) {
  auto* altitude = static_cast<float*>(var);
  if (read) {
    double value = 0;
    if (text_scan_double(text, &value) != text && std::isfinite(value)) *altitude = static_cast<float>(value);
    return 0;
  }
  std::snprintf(text, static_cast<std::size_t>(size), "%.20g", static_cast<double>(*altitude));
  return 0;
}

const CONFIG_ENUM kNavAids[] = {{1, "VOR 1"}, {2, "VOR 2"}, {0, nullptr}};
const CONFIG_ENUM kTypes[] = {
    {0, "Rectangles"}, {1, "Telephone Poles"}, {2, "Yellow Brick Road"}, {3, "Hoops"}, {0, nullptr}};
const CONFIG_ENUM kDensities[] = {{0, "Thin"}, {1, "Medium"}, {2, "Thick"}, {0, nullptr}};
const CONFIG_ENUM kRanges[] = {{0, "Short"}, {1, "Medium"}, {2, "Long"}, {0, nullptr}};

CONFIG_VAR_TYPE_DATA names(const CONFIG_ENUM* table) {
  CONFIG_VAR_TYPE_DATA d{};
  d.enum_table = table;
  return d;
}
CONFIG_VAR_TYPE_DATA callback(CONFIG_ITEM_CALLBACK fn) {
  CONFIG_VAR_TYPE_DATA d{};
  d.callback = fn;
  return d;
}
CONFIG_ITEM row(const char* key, std::size_t offset, std::uint32_t type, CONFIG_VAR_TYPE_DATA data = {}) {
  return CONFIG_ITEM{key, offset, CONFIG_BASE_STRUCTURE, type, data, 0};
}

CONFIG_ITEM s_items[] = {
    row("Active", offsetof(EFIS_SCRATCH, status.active), CONFIG_ITEM_TYPE_BOOL32),
    row("NavAid", offsetof(EFIS_SCRATCH, status.navAid), CONFIG_ITEM_TYPE_ENUM32, names(kNavAids)),
    row("Type", offsetof(EFIS_SCRATCH, status.displayType), CONFIG_ITEM_TYPE_ENUM32, names(kTypes)),
    row("Density", offsetof(EFIS_SCRATCH, status.density), CONFIG_ITEM_TYPE_ENUM32, names(kDensities)),
    row("Range", offsetof(EFIS_SCRATCH, status.range), CONFIG_ITEM_TYPE_ENUM32, names(kRanges)),
    row("Altitude", offsetof(EFIS_SCRATCH, status.altitude), CONFIG_ITEM_TYPE_CALLBACK, callback(&altitude_text)),
    row("Flags", offsetof(EFIS_SCRATCH, flags), CONFIG_ITEM_TYPE_HEX32),
    CONFIG_ITEM{},
};

EFIS_SCRATCH current() {
  EFIS_SCRATCH scratch{};
  if (g_ViewServices.EfisStatusGet) g_ViewServices.EfisStatusGet(&scratch.status);
  scratch.flags = scratch.status.plotIntercept ? 2u : 0u;
  return scratch;
}

}  // namespace

CONFIG_ITEM* efis_flight_items() { return s_items; }

int efis_flight_load(FlightFileInfo* flight) {
  EFIS_SCRATCH scratch = current();
  flight_items_read("EFIS", s_items, &scratch, flight);
  scratch.status.plotIntercept = (scratch.flags >> 1) & 1;
  return g_ViewServices.EfisStatusSet ? g_ViewServices.EfisStatusSet(&scratch.status) : 0;
}

void efis_flight_save(FlightFileInfo*) {
  const EFIS_SCRATCH scratch = current();
  for (const CONFIG_ITEM* i = s_items; i->keyword; ++i)
    flight_write("EFIS", i->keyword, reinterpret_cast<const char*>(&scratch) + i->var, i->type, i->var_type_data);
}
