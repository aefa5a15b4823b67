#include "core/src/scenery/bgl/bglvars.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/controls/eventids.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "core/src/scenery/bgl/bglview.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/awind.h"

namespace {

// A block tokens are offsets into; null for global tokens.
struct Block {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
};

Block s_varBase;
Block s_instanceBase;
Block s_relativeBase;
Block s_override;
bool s_overridePending = false;

// Kinds of the global table: a word of the state area, no storage (the
// zero scratch), or a getter.
enum Kind : std::uint8_t { kArea = 1, kZero = 4, kGetter = 5 };
enum Getter : std::uint8_t {
  gBeacon,
  gCrashFlag,
  gVisual,
  gMagvar,
  gScale2,
  gScale3,
  gTime,
  gTicks,
  gSeconds,
  gSimvar,
  gWeather,
  gMillis,
};
struct Entry {
  std::uint16_t token;
  Kind kind;
  std::uint16_t place;  // area offset, or the getter
};

// Words other modules write and display lists read, and the lists' own
// scratch words; tokens that name bytes of one word share it.
constexpr std::size_t kAreaSize = 256;
alignas(8) std::uint8_t s_area[kAreaSize];
alignas(8) std::uint8_t s_zero[32];

constexpr Entry kTable[] = {
    {74, kZero, 0},      {76, kZero, 0},      {80, kZero, 0},      {82, kZero, 0},      {84, kZero, 0},
    {86, kZero, 0},      {94, kZero, 0},      {112, kZero, 0},     {122, kZero, 0},     {124, kZero, 0},
    {126, kZero, 0},     {144, kZero, 0},     {640, kArea, 0},     {642, kGetter, gBeacon},
    {644, kGetter, gCrashFlag}, {648, kZero, 0},   {650, kArea, 4},     {652, kArea, 6},     {668, kGetter, gVisual},
    {670, kGetter, gVisual}, {672, kGetter, gVisual}, {678, kArea, 8}, {750, kArea, 12},    {751, kArea, 13},
    {752, kArea, 14},    {756, kGetter, gMagvar}, {778, kGetter, gBeacon}, {780, kGetter, gBeacon},
    {782, kGetter, gBeacon}, {784, kGetter, gBeacon}, {786, kArea, 16}, {788, kArea, 18}, {790, kArea, 20},
    {792, kArea, 22},    {794, kArea, 24},    {824, kArea, 28},    {826, kArea, 32},    {827, kArea, 33},
    {828, kArea, 34},    {830, kZero, 0},     {832, kArea, 40},    {834, kArea, 42},    {836, kArea, 44},
    {838, kArea, 48},    {840, kArea, 52},    {842, kZero, 0},     {846, kGetter, gScale2}, {848, kArea, 56},
    {864, kArea, 60},    {866, kGetter, gTime}, {867, kGetter, gTime}, {868, kArea, 48}, {870, kArea, 62},
    {872, kArea, 64},    {874, kArea, 66},    {876, kArea, 68},    {878, kArea, 70},    {880, kArea, 72},
    {882, kArea, 74},    {884, kArea, 76},    {886, kArea, 78},    {888, kArea, 80},    {890, kGetter, gScale3},
    {892, kGetter, gVisual}, {894, kGetter, gVisual}, {896, kGetter, gVisual}, {898, kGetter, gVisual},
    {900, kGetter, gVisual}, {902, kGetter, gVisual}, {904, kGetter, gTime}, {905, kGetter, gTime},
    {906, kGetter, gTime}, {908, kGetter, gTime}, {910, kGetter, gTime}, {912, kArea, 84},
    {1532, kGetter, gTicks}, {1784, kGetter, gTime}, {1980, kGetter, gSimvar}, {1982, kGetter, gSimvar},
    {1984, kGetter, gSimvar}, {1986, kGetter, gSimvar}, {1988, kGetter, gSimvar}, {1990, kGetter, gSimvar},
    {2004, kGetter, gSimvar}, {2880, kGetter, gSeconds}, {3186, kGetter, gWeather}, {3188, kGetter, gWeather},
    {3190, kGetter, gWeather}, {5822, kGetter, gSimvar}, {7072, kArea, 88}, {7078, kArea, 96}, {7084, kArea, 104},
    {7090, kArea, 112},  {7094, kArea, 116},  {7098, kArea, 120},  {7144, kArea, 128},  {7880, kArea, 200},
    {9219, kGetter, gMillis}, {9220, kGetter, gMillis},
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 99);
// The widest value a getter's cache gives (each has this much room).
constexpr std::size_t kCacheRoom = 8;
// Places of the words other modules write: the shadow-pass counter, the
// object distance (24.8 metres) and the run's reference position.
constexpr std::size_t kShadowPlace = 28;
constexpr std::size_t kDistancePlace = 32;
constexpr std::size_t kReferencePlace = 128;

// ---- getters ---------------------------------------------------------------

G3D_BGL_OBJECT current_object() {
  G3D_BGL_OBJECT object{};
  if (g_G3dServices.BglObjectState) g_G3dServices.BglObjectState(&object);
  return object;
}

std::uint32_t frame_now() { return g_ShellServices.FrameCounter ? g_ShellServices.FrameCounter() : 0; }

// Each cache gives kCacheRoom bytes from the address it hands out.
template <typename T>
std::uint8_t* cache_of(T* word) {
  static_assert(sizeof(T) >= kCacheRoom);
  return reinterpret_cast<std::uint8_t*>(word);
}

// Reports of a getter limited to a few over the run of the program.
struct ReportBudget {
  int left = 2;
  bool take() { return left > 0 && left-- > 0; }
};

// Beacon state: pattern, phases A-D, countdown.
std::uint16_t s_pattern = 1;
std::uint16_t s_phase[4] = {};
int s_countdown = 2;
std::uint64_t s_beaconWord = 0;

}  // namespace

int getvar_beacon(std::uint16_t token, std::uint8_t** out) {
  // Neighbouring objects flash out of step: the phase follows the whole
  // latitude and longitude words of the object's position.
  const LATLONALT at = current_object().position;
  const unsigned s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(at.lat) >> 32) +
                     static_cast<std::uint32_t>(static_cast<std::uint64_t>(at.lon) >> 32);
  std::uint32_t v;
  if (token == 642) {
    v = static_cast<std::uint32_t>(s_pattern) << (s & 15);
    if (v > 0xFFFF) v >>= 16;
  } else if (token >= 778 && token <= 784 && token % 2 == 0) {
    v = static_cast<std::uint16_t>(s_phase[(token - 778) / 2] + s);
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported beacon token");
    return 0;
  }
  s_beaconWord = (v & 0xFFFF) * 0x10001u;
  *out = cache_of(&s_beaconWord);
  return 1;
}

namespace {

// Tokens of the user aircraft's variables read once per frame.
struct SimvarRecord {
  std::uint16_t token;
  int id;
  int index;
  int unit;
  std::uint32_t frame;
  std::int64_t value;
};
constexpr int kUnitRadians = 63;
constexpr int kUnitBcd16 = 141;
constexpr int kUnitBco16 = 144;
constexpr std::uint32_t kNeverRead = 0xFFFFFFFFu;
SimvarRecord s_simvars[] = {
    {1980, SIMVAR_ADF_FREQUENCY, 1, kUnitBcd16, kNeverRead, 0},
    {1982, SIMVAR_COM_ACTIVE_FREQUENCY, 1, kUnitBcd16, kNeverRead, 0},
    {1984, SIMVAR_NAV_ACTIVE_FREQUENCY, 1, kUnitBcd16, kNeverRead, 0},
    {1986, SIMVAR_NAV_ACTIVE_FREQUENCY, 2, kUnitBcd16, kNeverRead, 0},
    {1988, SIMVAR_TRANSPONDER_CODE, 1, kUnitBco16, kNeverRead, 0},
    {1990, SIMVAR_ADF_EXT_FREQUENCY, 1, kUnitBcd16, kNeverRead, 0},
    {2004, SIMVAR_SIM_ON_GROUND, 0, UNITS_ENUM, kNeverRead, 0},
    {5822, SIMVAR_OLD_ENG_STARTER, 1, UNITS_ENUM, kNeverRead, 0},
};
ReportBudget s_simvarReports;

// A double truncated into 64 bits; not a number, or past the range, gives 0.
std::int64_t truncate64(double value) {
  return std::isfinite(value) && std::fabs(value) < 9.2e18 ? static_cast<std::int64_t>(value) : 0;
}

}  // namespace

int getvar_simvar(std::uint16_t token, std::uint8_t** out) {
  for (SimvarRecord& r : s_simvars) {
    if (r.token != token) continue;
    const std::uint32_t frame = frame_now();
    if (r.frame != frame) {
      r.frame = frame;
      ISim* sim = UserSimGet();
      double value = 0;
      if (!sim) {
        if (s_simvarReports.take()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL_GETVAR:  No aircraft to get data from");
      } else if (sim->VarGet(r.id, r.unit, &value, r.index) != 0) {
        if (s_simvarReports.take()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL_GETVAR lookup_var: Sim1::VarGet Failed");
      } else {
        r.value = truncate64(value);
      }
    }
    *out = cache_of(&r.value);
    return 1;
  }
  if (s_simvarReports.take()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad Token ID passed to getvar_simvar");
  return 0;
}

namespace {

// The user aircraft's crash flag and magnetic variation, kept as read last.
std::uint64_t s_crashFlagWord = 0;
std::uint64_t s_magvarWord = 0;

int getvar_crash_flag(std::uint16_t, std::uint8_t** out) {
  double value = 0;
  if (ISim* sim = UserSimGet(); sim && sim->VarGet(SIMVAR_CRASH_FLAG, UNITS_ENUM, &value, 0) == 0)
    s_crashFlagWord = static_cast<std::uint32_t>(truncate64(value));
  *out = cache_of(&s_crashFlagWord);
  return 1;
}

int getvar_magvar(std::uint16_t, std::uint8_t** out) {
  double value = 0;
  if (ISim* sim = UserSimGet(); sim && sim->VarGet(SIMVAR_MAGVAR, kUnitRadians, &value, 0) == 0)
    s_magvarWord = static_cast<std::uint16_t>(truncate64(value * 10430.219195527361));
  *out = cache_of(&s_magvarWord);
  return 1;
}

std::uint64_t s_scaleWord = 0;

int getvar_scale_state(std::uint16_t token, std::uint8_t** out) {
  s_scaleWord = current_object().scaleState == (token == 846 ? 2 : 3) ? 1 : 0;
  *out = cache_of(&s_scaleWord);
  return 1;
}

// The viewer's position relative to the object as 16.16 words X, Y, Z.
float s_viewer[4] = {};
std::uint32_t s_visual[5] = {};  // X, Y, Z and room for a wide read

std::uint32_t fixed_16_16(float c) {
  if (c > 32767.0f) return 0x7FFF0000u;
  if (c < -32767.0f) return 0x80010000u;
  if (!(c == c)) return 0;  // not a number
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(static_cast<double>(c) * 65536.0)));
}

}  // namespace

int getvar_visual_position(std::uint16_t token, std::uint8_t** out) {
  const G3D_BGL_OBJECT object = current_object();
  if (std::memcmp(object.viewer, s_viewer, sizeof s_viewer) != 0) {
    for (int i = 0; i < 3; ++i) s_visual[i] = fixed_16_16(object.viewer[i]);
    std::memcpy(s_viewer, object.viewer, sizeof s_viewer);
  }
  auto* words = reinterpret_cast<std::uint8_t*>(s_visual);
  switch (token) {
    case 892: *out = words; break;
    case 894: case 668: *out = words + 2; break;
    case 896: *out = words + 4; break;
    case 898: case 670: *out = words + 6; break;
    case 900: *out = words + 8; break;
    case 902: case 672: *out = words + 10; break;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unexpected ID");
      *out = words;
  }
  return 1;
}

namespace {

std::uint64_t s_timeWord = 0;
ReportBudget s_timeReports;

}  // namespace

int getvar_time_system(std::uint16_t token, std::uint8_t** out) {
  // Without the simulation's time every time token reads 0.
  TIME_INFO_FIELDS t{};
  const bool known = g_VisualFxServices.TimeInfoFieldsGet && g_VisualFxServices.TimeInfoFieldsGet(&t);
  std::int64_t value = 0;
  switch (token) {
    case 866: value = t.localHour; break;
    case 867: value = t.localMinute; break;
    case 904: value = t.zuluMinute; break;
    case 905: value = t.zuluHour; break;
    case 906: value = t.zuluDayOfYear; break;
    case 908: value = t.zuluYear; break;
    case 910: value = std::int64_t{t.timeZoneOffsetMinutes} * 60; break;
    case 1784: value = t.localSeason; break;
    default:
      if (s_timeReports.take()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad Token ID passed to getvar_time_system");
      s_timeWord = 0;
      return 0;
  }
  s_timeWord = known ? static_cast<std::uint32_t>(value) : 0;
  if (!known) return 0;
  *out = cache_of(&s_timeWord);
  return 1;
}

namespace {

std::uint64_t s_tickWord = 0;

int getvar_ticks(std::uint16_t token, std::uint8_t** out) {
  const std::uint32_t ticks = g_ShellServices.TickCount ? g_ShellServices.TickCount() : 0;
  s_tickWord = token == 2880 ? ticks / 18 : ticks;
  *out = cache_of(&s_tickWord);
  return 1;
}

// The weather at the current object, refreshed when the object's whole
// position words or the frame change.
struct WeatherCache {
  std::uint32_t lat = 0, lon = 0, frame = kNeverRead;
  std::uint64_t words[3] = {};
};
WeatherCache s_weather;

}  // namespace

int getvar_weather(std::uint16_t token, std::uint8_t** out) {
  if (token != 3186 && token != 3188 && token != 3190) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported getvar_weather");
    return 0;
  }
  const LATLONALT at = current_object().position;
  const auto lat = static_cast<std::uint32_t>(static_cast<std::uint64_t>(at.lat) >> 32);
  const auto lon = static_cast<std::uint32_t>(static_cast<std::uint64_t>(at.lon) >> 32);
  const std::uint32_t frame = frame_now();
  if (lat != s_weather.lat || lon != s_weather.lon || frame != s_weather.frame) {
    s_weather.lat = lat;
    s_weather.lon = lon;
    s_weather.frame = frame;
    float value = 0, direction = 0;
    int level = 0;
    s_weather.words[0] = s_weather.words[1] = s_weather.words[2] = 0;
    if (g_WeatherServices.SurfaceValuesAt && g_WeatherServices.SurfaceValuesAt(&at, 8, &value, &direction, &level)) {
      static const std::uint16_t kLevels[6] = {0, 1, 2, 5, 7, 10};
      s_weather.words[0] = static_cast<std::uint16_t>(truncate64(value));
      s_weather.words[1] = static_cast<std::uint16_t>(truncate64(direction * 182.04444444444445));
      s_weather.words[2] = level >= 1 && level <= 5 ? kLevels[level] : 0;
    }
  }
  *out = cache_of(&s_weather.words[(token - 3186) / 2]);
  return 1;
}

namespace {

std::uint64_t s_millisWord = 0;

}  // namespace

int getvar_app_milliseconds(std::uint16_t token, std::uint8_t** out) {
  if (token != 9219 && token != 9220) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported getvar_app_milliseconds");
    return 0;
  }
  const auto ms = static_cast<std::uint64_t>(clock_milliseconds_get());
  s_millisWord = static_cast<std::uint32_t>(token == 9219 ? ms : ms >> 16);
  *out = cache_of(&s_millisWord);
  return 1;
}

namespace {

int call_getter(Getter getter, std::uint16_t token, std::uint8_t** out) {
  switch (getter) {
    case gBeacon: return getvar_beacon(token, out);
    case gCrashFlag: return getvar_crash_flag(token, out);
    case gVisual: return getvar_visual_position(token, out);
    case gMagvar: return getvar_magvar(token, out);
    case gScale2:
    case gScale3: return getvar_scale_state(token, out);
    case gTime: return getvar_time_system(token, out);
    case gTicks:
    case gSeconds: return getvar_ticks(token, out);
    case gSimvar: return getvar_simvar(token, out);
    case gWeather: return getvar_weather(token, out);
    case gMillis: return getvar_app_milliseconds(token, out);
  }
  return 0;
}

// Sets `into` from a base operand of a record; false for an operand that
// names an absolute address, which list data may not give.
bool base_from_operand(std::uint32_t operand, std::uint8_t* record, Block* into, bool setsRelative) {
  if (operand == 0) {
    *into = Block{};
  } else if (operand == 1) {
    *into = s_relativeBase;
  } else if (operand <= 0x7FFF) {
    const std::size_t room = bgl_run_room(record);
    *into = operand < room ? Block{record + operand, room - operand} : Block{};
    if (setsRelative) s_relativeBase = *into;
  } else {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list base 0x%08X is an absolute address; global tokens used", operand);
    *into = Block{};
    return false;
  }
  return true;
}

int h_var_base_32(BglContext* c) {
  base_from_operand(LeLoad<std::uint32_t>(c->pbgl + 2), c->pbgl, &s_varBase, true);
  c->pbgl += 6;
  return 0;
}

int h_override(BglContext* c) {
  base_from_operand(LeLoad<std::uint32_t>(c->pbgl + 2), c->pbgl, &s_override, false);
  s_overridePending = true;
  c->pbgl += 6;
  return 0;
}

int h_var_seg(BglContext* c) {
  if (LeLoad<std::uint16_t>(c->pbgl + 2) != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL VAR_SEG op misuse");
  s_varBase = Block{};
  c->pbgl += 4;
  return 0;
}

// Writes of two global tokens reach the user aircraft, except while shadows
// are drawn: 644 its crash flag, 648 a repair and refuel.
void CheckSpecialSimvarSets(const std::uint8_t* record) {
  const std::uint16_t variable = LeLoad<std::uint16_t>(record + 2);
  if (variable != 644 && variable != 648) return;
  // Only a write that lands on the global token counts.
  if ((s_overridePending ? s_override : s_varBase).base) return;
  ISim* sim = UserSimGet();
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad pUserSim");
    return;
  }
  if (LeLoad<std::uint16_t>(s_area + kShadowPlace) != 0) return;
  if (variable == 644)
    sim->VarSet(SIMVAR_CRASH_FLAG, UNITS_ENUM, LeLoad<std::int16_t>(record + 4), 0);
  else
    sim->EventProcess(static_cast<int>(KEY_REPAIR_AND_REFUEL), 0, 0);
}

int h_setwrd(BglContext* c) {
  const Block saved = s_varBase;
  if (LeLoad<std::uint16_t>(c->pbgl) == BGLOP_SETWORD_LOW64K) s_varBase = Block{};
  CheckSpecialSimvarSets(c->pbgl);
  std::uint8_t* at = nullptr;
  if (getvar(LeLoad<std::uint16_t>(c->pbgl + 2), &at)) LeStore<std::int16_t>(at, LeLoad<std::int16_t>(c->pbgl + 4));
  s_varBase = saved;
  c->pbgl += 6;
  return 0;
}

// The apparent-size factors (pixels per metre at the object's distance) and
// the count of size tests passed.
float s_factorH = 0.0f;
float s_factorV = 0.0f;
std::uint32_t s_sizeTestsPassed = 0;

float camera_zoom(AWIND* view) {
  float zoom = 1.0f;
  if (!(view && g_G2dServices.CameraZoom && g_G2dServices.CameraZoom(view, &zoom))) zoom = 1.0f;
  return zoom;
}

int h_ifsize(BglContext* c) {
  const float factor = LeLoad<std::uint16_t>(c->pbgl) == BGLOP_IFSIZEV ? s_factorV : s_factorH;
  const auto size = static_cast<float>(LeLoad<std::uint16_t>(c->pbgl + 4));
  if (size * factor >= static_cast<float>(LeLoad<std::uint16_t>(c->pbgl + 6))) {
    ++s_sizeTestsPassed;
    c->pbgl += 8;
    return 0;
  }
  return bgl_jump(c, LeLoad<std::int16_t>(c->pbgl + 2));
}

int h_movwrd(BglContext* c) {
  const std::uint16_t opcode = LeLoad<std::uint16_t>(c->pbgl);
  const std::uint16_t destination = LeLoad<std::uint16_t>(c->pbgl + 2);
  const std::uint16_t source = LeLoad<std::uint16_t>(c->pbgl + 4);
  const Block saved = s_varBase;
  std::uint8_t* from = nullptr;
  std::uint8_t* to = nullptr;
  auto global = [&](std::uint16_t token, std::uint8_t** out) {
    const Block keep = s_varBase;
    const bool pending = s_overridePending;
    s_varBase = Block{};
    s_overridePending = false;
    const int ok = getvar(token, out);
    s_varBase = keep;
    s_overridePending = pending;
    return ok;
  };
  std::uint16_t value = 0;
  if (opcode == BGLOP_MOVWRD) {
    s_varBase = Block{};
    if (getvar(source, &from)) {
      value = LeLoad<std::uint16_t>(from);
      if (getvar(destination, &to)) LeStore<std::uint16_t>(to, value);
    }
  } else if (opcode == BGLOP_VAR2LOW64K) {
    if (getvar(source, &from)) {
      value = LeLoad<std::uint16_t>(from);
      if (global(destination, &to)) LeStore<std::uint16_t>(to, value);
    }
  } else if (global(source, &from)) {
    value = LeLoad<std::uint16_t>(from);
    if (getvar(destination, &to)) LeStore<std::uint16_t>(to, value);
  }
  s_varBase = saved;
  c->pbgl += 6;
  return 0;
}

// Resolves (base operand, token) of a record into an address of `width`
// bytes; the zero scratch when it cannot.
std::uint8_t* resolve(std::uint32_t baseOperand, std::uint16_t token, std::uint8_t* record, std::size_t width) {
  std::uint8_t* at = s_zero;
  if (base_from_operand(baseOperand, record, &s_varBase, true) && getvar(token, &at, width)) return at;
  return s_zero;
}

int h_mod(BglContext* c) {
  std::uint8_t* r = c->pbgl;
  const Block saved[3] = {s_varBase, s_relativeBase, s_instanceBase};
  const std::uint16_t a = LeLoad<std::uint16_t>(resolve(LeLoad<std::uint32_t>(r + 2), LeLoad<std::uint16_t>(r + 6), r, 2));
  const std::uint16_t b =
      LeLoad<std::uint16_t>(resolve(LeLoad<std::uint32_t>(r + 18), LeLoad<std::uint16_t>(r + 22), r, 2));
  std::uint8_t* out = resolve(LeLoad<std::uint32_t>(r + 10), LeLoad<std::uint16_t>(r + 14), r, 2);
  // A divisor of 0 gives 0.
  LeStore<std::uint16_t>(out, b ? static_cast<std::uint16_t>(a % b) : 0);
  s_varBase = saved[0];
  s_relativeBase = saved[1];
  s_instanceBase = saved[2];
  c->pbgl += 26;
  return 0;
}

int h_interpolate(BglContext* c) {
  std::uint8_t* r = c->pbgl;
  const Block saved[3] = {s_varBase, s_relativeBase, s_instanceBase};
  const std::int16_t x =
      LeLoad<std::int16_t>(resolve(LeLoad<std::uint32_t>(r + 2), LeLoad<std::uint16_t>(r + 6), r, 2));
  std::uint8_t* out = resolve(LeLoad<std::uint32_t>(r + 8), LeLoad<std::uint16_t>(r + 12), r, 2);
  std::uint8_t* table = resolve(LeLoad<std::uint32_t>(r + 14), LeLoad<std::uint16_t>(r + 18), r, 2);
  const unsigned count = LeLoad<std::uint16_t>(table);
  // The whole table must lie in the block it was found in.
  const Block in = s_varBase.base ? s_varBase : Block{s_area, kAreaSize};
  const bool fits = count > 0 && table >= in.base && table < in.base + in.size &&
                    static_cast<std::size_t>(table - in.base) + 2 + 4u * count <= in.size;
  if (fits) {
    auto X = [&](unsigned i) { return LeLoad<std::int16_t>(table + 2 + 4 * i); };
    auto Y = [&](unsigned i) { return LeLoad<std::int16_t>(table + 4 + 4 * i); };
    bool done = true;
    std::int16_t y = 0;
    if (x <= X(0)) {
      y = Y(0);
    } else if (x >= X(count - 1)) {
      y = Y(count - 1);
    } else {
      done = false;
      for (unsigned i = 0; i < count && !done; ++i) {
        if (x == X(i)) {
          y = Y(i);
          done = true;
        } else if (x < X(i)) {
          const float t = static_cast<float>(x - X(i - 1)) / static_cast<float>(X(i) - X(i - 1));
          y = static_cast<std::int16_t>(Y(i - 1) + static_cast<int>(t * static_cast<float>(Y(i) - Y(i - 1))));
          done = true;
        }
      }
      if (!done) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL interpolate error");
    }
    if (done) LeStore<std::int16_t>(out, y);
  }
  // A table of no points leaves the output as it was.
  s_varBase = saved[0];
  s_relativeBase = saved[1];
  s_instanceBase = saved[2];
  c->pbgl += 20;
  return 0;
}

std::uint16_t read16(std::uint16_t token) {
  std::uint8_t* at = nullptr;
  getvar(token, &at);
  return LeLoad<std::uint16_t>(at);
}
std::uint32_t read32(std::uint16_t token, bool* ok) {
  std::uint8_t* at = nullptr;
  *ok = getvar(token, &at, 4) != 0;
  return LeLoad<std::uint32_t>(at);
}

// The cells filled here; the size tests' analysis cell belongs to the 3D
// module.
struct Slot {
  std::uint16_t opcode;
  BglHandler handler;
  bool drawOnly;
};
constexpr Slot kSlots[] = {
    {BGLOP_SETWRD, h_setwrd, false},         {BGLOP_SETWORD_LOW64K, h_setwrd, false},
    {BGLOP_MOVWRD, h_movwrd, false},         {BGLOP_VAR2LOW64K, h_movwrd, false},
    {BGLOP_LOW64K2VAR, h_movwrd, false},     {BGLOP_VAR_BASE_32, h_var_base_32, false},
    {BGLOP_OVERRIDE, h_override, false},     {BGLOP_VAR_SEG, h_var_seg, false},
    {BGLOP_MOD, h_mod, false},               {BGLOP_INTERPOLATE, h_interpolate, false},
    {BGLOP_IFSIZEV, h_ifsize, true},         {BGLOP_IFSIZEH, h_ifsize, true},
};
void slots_fill(bool fill) {
  for (int mode = 0; mode < 3; ++mode)
    for (const Slot& s : kSlots)
      if (mode == BGL_MODE_DRAW || !s.drawOnly) bgl_handler_set(s.opcode, mode, fill ? s.handler : nullptr);
}

}  // namespace

int getvar(std::uint16_t token, std::uint8_t** out, std::size_t width) {
  std::memset(s_zero, 0, sizeof s_zero);
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Return variable address passed to getvar is NULL");
    return 0;
  }
  *out = s_zero;
  const Block base = s_overridePending ? s_override : s_varBase;
  s_overridePending = false;
  if (base.base) {
    if (std::size_t{token} + width > base.size) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list token %u reaches past its block of %zu bytes", token, base.size);
      return 0;
    }
    *out = base.base + token;
    return 1;
  }
  for (const Entry& e : kTable) {
    if (e.token != token) continue;
    switch (e.kind) {
      case kArea:
        if (e.place + width > kAreaSize) return 0;
        *out = s_area + e.place;
        return 1;
      case kZero: return width <= sizeof s_zero;
      case kGetter: {
        if (width > kCacheRoom) return 0;
        std::uint8_t* at = nullptr;
        if (!call_getter(static_cast<Getter>(e.place), token, &at) || !at) return 0;
        *out = at;
        return 1;
      }
    }
  }
  if (g_nBglMode != BGL_MODE_ANALYSIS) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad BGL global variable token");
  return 0;
}

void getvar_init() {
  std::uint16_t previous = 0;
  for (const Entry& e : kTable) {
    if (e.token <= previous) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL global getvar table not in numeric order");
    previous = e.token;
  }
  slots_fill(true);
  g_BglServices.VarRead16 = read16;
  g_BglServices.VarRead32 = read32;
}

void getvar_deinit() {
  slots_fill(false);
  g_BglServices.VarRead16 = nullptr;
  g_BglServices.VarRead32 = nullptr;
}

std::uint8_t* bgl_global_word(std::uint16_t token, std::size_t width) {
  for (const Entry& e : kTable)
    if (e.token == token) return e.kind == kArea && e.place + width <= kAreaSize ? s_area + e.place : nullptr;
  return nullptr;
}

void bgl_reference_position(LATLONALT* out) { std::memcpy(out, s_area + kReferencePlace, sizeof *out); }

void bgl_reference_position_set(const LATLONALT& position) {
  std::memcpy(s_area + kReferencePlace, &position, sizeof position);
}

std::uint32_t bgl_size_tests_passed() { return s_sizeTestsPassed; }

float ApparentRadius(AWIND* view, int screenSize) {
  if (LeLoad<std::uint32_t>(s_area + kDistancePlace) == 0) return FLT_MAX;
  if (screenSize <= 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "nScreenSize > 0");
    screenSize = 0;
  }
  // A distance the engine does not give counts as no distance at all.
  const float distance = current_object().distance;
  if (!(distance > 0.0f)) return FLT_MAX;
  return static_cast<float>(screenSize) * camera_zoom(view) / distance;
}

void ComputeApparentRadiusFactor(AWIND* view) {
  if (!view) {
    s_factorH = s_factorV = FLT_MAX;
    return;
  }
  if (view->ViewRect.size_y <= 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pTargetAwind->ViewRect.size_y > 0");
  if (view->ViewRect.size_x <= 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pTargetAwind->ViewRect.size_x > 0");
  s_factorH = ApparentRadius(view, view->ViewRect.size_x / 2);
  s_factorV = ApparentRadius(view, view->ViewRect.size_y / 2);
}

void bgl_apparent_factors(float* horizontal, float* vertical) {
  *horizontal = s_factorH;
  *vertical = s_factorV;
}

float ApparentSizeInPixels(IG2D* device, float radius, float distance) {
  if (distance == 0.0f) return FLT_MAX;
  AWIND* view = device ? device->GetTargetAWind() : nullptr;
  const int half = view ? view->ViewRect.size_y / 2 : 0;
  return radius * 2.5f * camera_zoom(view) * static_cast<float>(half) / distance;
}

void bgl_vars_begin_run(std::uint8_t* instance, std::size_t instanceSize) {
  s_varBase = s_instanceBase = instance ? Block{instance, instanceSize} : Block{};
  s_relativeBase = Block{};
  s_overridePending = false;
}

void bgl_services_install() {
  BglServices& s = g_BglServices;
  s.GetvarInit = &getvar_init;
  s.GetvarDeinit = &getvar_deinit;
  s.BeaconTick = [](DWORD, void*) { bgl_beacon_tick(); };
  s.Getvar = &getvar;
  s.GlobalWord = &bgl_global_word;
  s.ComputeApparentRadiusFactor = &ComputeApparentRadiusFactor;
  s.ApparentSizeInPixels = &ApparentSizeInPixels;
  s.ObjectSphereTest = &bgl_object_sphere_test;
  s.PositionSphereTest = &bgl_position_sphere_test;
}

void bgl_beacon_tick() {
  if (--s_countdown > 0) return;
  s_pattern = static_cast<std::uint16_t>((s_pattern << 1) | (s_pattern >> 15));
  const std::uint16_t steps[4] = {0x0506, 0x0708, 0x090A, 0x0B0C};
  for (int i = 0; i < 4; ++i) s_phase[i] = static_cast<std::uint16_t>(s_phase[i] + steps[i]);
  s_countdown = 2;
}

std::uint16_t bgl_beacon_pattern() { return s_pattern; }
