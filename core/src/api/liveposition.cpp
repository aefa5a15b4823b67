#include "core/src/api/liveposition.h"

#include <charconv>
#include <cstddef>
#include <string>

#include "core/src/academy/analytics_iface.h"
#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"
#include "core/src/sim1/common/modulesim_iface.h"

static_assert(sizeof(LIVE_POSITION) == LIVE_POSITION_SIZE);
static_assert(offsetof(LIVE_POSITION, refreshes) == 20 && offsetof(LIVE_POSITION, latitude) == 24 &&
              offsetof(LIVE_POSITION, vertical_speed) == 64);

namespace {

// Simulation variables and their units.
struct LiveVariable {
  int id;
  int unit;
  double LIVE_POSITION::*field;
};
constexpr LiveVariable kVariables[] = {
    {83, 65, &LIVE_POSITION::latitude}, {84, 65, &LIVE_POSITION::longitude}, {85, 7, &LIVE_POSITION::altitude},
    {90, 65, &LIVE_POSITION::heading},  {48, 84, &LIVE_POSITION::airspeed},  {54, 82, &LIVE_POSITION::vertical_speed},
};

struct LivePositionState {
  LIVE_POSITION record{};
  std::uint32_t lastEvent = 0;  // refresh count at the last analytics event
};
LivePositionState g_live;

// "%f" without the locale: six decimals.
void format_fixed(double value, char* out, std::size_t size) {
  const auto result = std::to_chars(out, out + size - 1, value, std::chars_format::fixed, 6);
  *(result.ec == std::errc() ? result.ptr : out) = '\0';
}

void send_event(const LIVE_POSITION& r) {
  IAnalyticsProvider* provider =
      g_AcademyServices.AnalyticsProviderInstance ? g_AcademyServices.AnalyticsProviderInstance() : nullptr;
  if (!provider) return;
  // The largest double in fixed notation is 309 digits and six decimals.
  char text[6][330];
  const double values[6] = {r.latitude, r.longitude, r.altitude, r.airspeed, r.vertical_speed, r.heading};
  for (int i = 0; i < 6; ++i) format_fixed(values[i], text[i], sizeof text[i]);
  const ANALYTICS_PAIR pairs[6] = {{"lat", text[0]}, {"lon", text[1]}, {"alt", text[2]},
                                   {"asi", text[3]}, {"vsi", text[4]}, {"hdg", text[5]}};
  provider->SendEvent("GameLivePos", pairs, 6);
}

}  // namespace

LIVE_POSITION_HEADER* live_position_header() { return &g_live.record.header; }

const LIVE_POSITION* live_position_get() { return &g_live.record; }

void live_position_tick(DWORD, void*) {
  LIVE_POSITION& r = g_live.record;
  ++r.refreshes;
  ISim* sim = UserSimGet();
  if (!sim) return;
  for (const LiveVariable& v : kVariables) sim->VarGet(v.id, v.unit, &(r.*v.field), 0);
  if (r.refreshes - g_live.lastEvent >= LIVE_POSITION_EVENT_INTERVAL) {
    send_event(r);
    g_live.lastEvent = r.refreshes;
  }
}

bool live_position_write(const char* fileName) {
  if (!fileName) return false;
  const LIVE_POSITION& r = g_live.record;
  unsigned char bytes[LIVE_POSITION_SIZE];
  LeWriter w(bytes, sizeof bytes);
  w.Write<std::uint32_t>(r.header.size);
  w.Write<std::uint32_t>(r.header.version);
  w.Write<std::uint32_t>(r.header.reserved1);
  w.Write<std::uint32_t>(r.header.buildNumber);
  w.Write<std::uint32_t>(r.header.reserved2);
  w.Write<std::uint32_t>(r.refreshes);
  for (const LiveVariable& v : kVariables) w.Write<double>(r.*v.field);
  OZV_ASSERT(w.Ok() && w.Offset() == sizeof bytes);
  const std::string real = plat::shell::path_real(fileName);
  if (real.empty()) return false;
  return plat::sys::FileReplaceContents(real.c_str(), bytes, sizeof bytes) != FALSE;
}

void live_position_reset_for_test() { g_live = LivePositionState{}; }
