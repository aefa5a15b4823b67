#include "core/src/controls/forcefeedback.h"

#include <cmath>
#include <cstring>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/joystick.h"
#include "core/src/platform/input/xinput.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"

OZV_DBG_OBJ(0);

namespace di = plat::input;

namespace {

constexpr int kChainFrame = 1;
constexpr int kChain1Hz = 3;
constexpr int kChain6Hz = 5;
constexpr DWORD kMsgFlightLoad = 39;
constexpr DWORD kMsgSimStart = 54;
constexpr DWORD kMsgSimEnd = 55;
constexpr DWORD kMsgPaused = 56;
constexpr std::int32_t kMasterUnread = 43;
constexpr DWORD kCrashRumbleMs = 500;
constexpr int kRetries = 3;

enum Slot { STICK, SHAKER, NOSE, LEFT, RIGHT, CRASH1, CRASH2, GROUND_A, GROUND_B, SLOTS };

struct ForceModule {
  std::int32_t master = kMasterUnread;
  std::int32_t gain = 10000;
  std::int32_t stickEnabled = 1;
  std::int32_t shakerEnabled = 1;
  std::int32_t gearEnabled = 1;
  std::int32_t crashEnabled = 1;
  std::int32_t groundEnabled = 1;
  FORCE_AIRCRAFT_SETTINGS air = force_aircraft_defaults();
  di::IDirectInputDevice7* device = nullptr;
  di::IDirectInputEffect* slot[SLOTS] = {};
  int shakerState = 0, groundState = 0, crashState = 0;
  bool suspended = false, blocked = false, stickUpdated = false;
  int releaseCountdown = 0;
  DWORD bumpRumble = 0, crashRumble = 0;
  di::DIENVELOPE crashEnvelope{sizeof(di::DIENVELOPE), 0, 0, 0, 5000000};
  bool callbacks = false, worldListening = false;
  di::IDirectInputDevice7* (*source)() = nullptr;
  DWORD (*tick)() = nullptr;
};

ForceModule& fm() {
  static ForceModule m;
  return m;
}

DWORD now_ms() {
  ForceModule& m = fm();
  DWORD t = m.tick ? m.tick() : plat::sys::GetTickCount();
  // 0 means "timer not running".
  return t ? t : 1;
}

class ControlsWorldCallbacks final : public IWorldCallback {
 public:
  void OnRegisterObject(ISimSystemObject* object) override {
    if (!object) return;
    ISimWorldObject* world = nullptr;
    if (object->QueryInterface(IID_ISimWorldObject, reinterpret_cast<void**>(&world)) != 0 || !world) return;
    const bool user = world->IsUser();
    world->Release();
    force_object_registered(user);
  }
  void OnRemoveObject(ISimSystemObject*) override {}
};
ControlsWorldCallbacks g_worldCallbacks;

void rumble(WORD speed) {
  di::XINPUT_VIBRATION v{speed, speed};
  di::XInputSetState(0, &v);
}

bool rumble_ok(WORD speed) {
  di::XINPUT_VIBRATION v{speed, speed};
  return di::XInputSetState(0, &v) == 0;
}

// A DirectInput step with the re-acquisition rule: lost or not acquired
// acquires again, not exclusively acquired unacquires first; a few tries.
template <typename Step>
HRESULT with_reacquire(ForceModule& m, Step step) {
  HRESULT hr = step();
  for (int i = 0; i < kRetries && FAILED(hr); ++i) {
    if (hr == di::DIERR_NOTEXCLUSIVEACQUIRED) {
      m.device->Unacquire();
    } else if (hr != di::DIERR_NOTACQUIRED && hr != di::DIERR_INPUTLOST) {
      return hr;
    }
    const HRESULT a = m.device->Acquire();
    if (FAILED(a)) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCreateConstantForceEffect: Reacquire failed: %08X", static_cast<unsigned>(a));
      return hr;
    }
    hr = step();
  }
  return hr;
}

void create_effect(Slot s, di::EffectKind kind, const di::DIEFFECT& effect) {
  ForceModule& m = fm();
  if (!m.device || m.slot[s]) return;
  di::IDirectInputEffect* e = nullptr;
  HRESULT hr = with_reacquire(m, [&] { return m.device->CreateEffect(kind, &effect, &e); });
  if (FAILED(hr) || !e) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCreatePeriodicForceEffect: CreateEffect() failed (%08X)", static_cast<unsigned>(hr));
    return;
  }
  hr = with_reacquire(m, [&] { return e->Download(); });
  if (FAILED(hr)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCreatePeriodicForceEffect: Download() failed (%08X)", static_cast<unsigned>(hr));
    e->Release();
    return;
  }
  hr = with_reacquire(m, [&] { return e->Start(1, 0); });
  if (FAILED(hr)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCreatePeriodicForceEffect: Start() failed (%08X)", static_cast<unsigned>(hr));
    e->Release();
    return;
  }
  m.slot[s] = e;
}

di::DIEFFECT describe(DWORD duration, LONG* direction, DWORD* axes, void* params, DWORD size, DWORD samplePeriod,
                      di::DIENVELOPE* envelope) {
  axes[0] = 0;  // X
  axes[1] = 4;  // Y
  di::DIEFFECT e{};
  e.dwSize = sizeof e;
  e.dwFlags = di::DIEFF_OBJECTOFFSETS | di::DIEFF_POLAR;
  e.dwDuration = duration;
  e.dwSamplePeriod = samplePeriod;
  e.dwGain = static_cast<DWORD>(fm().gain);
  e.dwTriggerButton = 0xFFFFFFFF;
  e.cAxes = 2;
  e.rgdwAxes = axes;
  e.rglDirection = direction;
  e.lpEnvelope = envelope;
  e.cbTypeSpecificParams = size;
  e.lpvTypeSpecificParams = params;
  return e;
}

// Directions in hundredths of a degree: anything folds into 0..35999.
LONG fold_direction(std::int64_t d) {
  d %= 36000;
  return static_cast<LONG>(d < 0 ? d + 36000 : d);
}

LONG clamp_magnitude(std::int64_t v) { return static_cast<LONG>(v < 0 ? 0 : v > 10000 ? 10000 : v); }

void CreateConstantForceEffect(Slot s, std::int32_t magnitude, std::int32_t direction, DWORD duration) {
  LONG dir[2] = {fold_direction(direction), 0};
  DWORD axes[2];
  di::DICONSTANTFORCE c{clamp_magnitude(magnitude)};
  const di::DIEFFECT e = describe(duration, dir, axes, &c, sizeof c, 10000, nullptr);
  create_effect(s, di::EffectKind::Constant, e);
}

void CreatePeriodicForceEffect(Slot s, di::EffectKind kind, std::int32_t magnitude, std::int32_t direction,
                               DWORD period, DWORD duration, DWORD phase = 0, di::DIENVELOPE* envelope = nullptr) {
  if (period == 0) return;
  LONG dir[2] = {fold_direction(direction), 0};
  DWORD axes[2];
  di::DIPERIODIC p{static_cast<DWORD>(clamp_magnitude(magnitude)), 0, phase, period};
  const di::DIEFFECT e = describe(duration, dir, axes, &p, sizeof p, 0, envelope);
  create_effect(s, kind, e);
}

void force_bump_create(Slot s, std::int32_t magnitude, std::int32_t direction, std::int32_t duration) {
  const DWORD d = duration > 0 ? static_cast<DWORD>(duration) : 0;
  // One quarter of a sine from its crest: a single push fading to nothing.
  const std::uint64_t period = 4ull * d;
  if (period == 0 || period > 0xFFFFFFFEull) return;
  CreatePeriodicForceEffect(s, di::EffectKind::Sine, magnitude, direction, static_cast<DWORD>(period), d, 9000);
}

void DestroyForceEffect(Slot s) {
  ForceModule& m = fm();
  di::IDirectInputEffect* e = m.slot[s];
  if (!e) return;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n[DestroyForceEffect] ");
  if (m.device) with_reacquire(m, [&] { return e->Stop(); });
  const ULONG r = e->Release();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "Release=%08X \n", static_cast<unsigned>(r));
  m.slot[s] = nullptr;
}

bool effect_playing(Slot s, bool* known) {
  di::IDirectInputEffect* e = fm().slot[s];
  DWORD status = 0;
  *known = e && SUCCEEDED(e->GetEffectStatus(&status));
  return *known && (status & di::DIEGES_PLAYING);
}

void force_periodic_update(Slot s, std::int32_t magnitude, std::int32_t direction, DWORD period) {
  ForceModule& m = fm();
  di::IDirectInputEffect* e = m.slot[s];
  if (!e || !m.device || period == 0) return;
  // Acquiring anew means the device forgot its effects: send it again.
  if (m.device->Acquire() == di::DI_OK) {
    e->Download();
    e->Start(1, 0);
    return;
  }
  LONG dir[2] = {0, 0};
  DWORD axes[2];
  di::DIPERIODIC p{};
  di::DIEFFECT cur = describe(0, dir, axes, &p, sizeof p, 0, nullptr);
  e->GetParameters(&cur, di::DIEP_DIRECTION | di::DIEP_TYPESPECIFICPARAMS);
  const LONG wantDir = fold_direction(direction);
  const auto wantMag = static_cast<DWORD>(clamp_magnitude(magnitude));
  DWORD flags = 0;
  if (dir[0] != wantDir) {
    dir[0] = wantDir;
    flags |= di::DIEP_DIRECTION;
  }
  if (p.dwMagnitude != wantMag || p.dwPeriod != period) {
    p.dwMagnitude = wantMag;
    p.dwPeriod = period;
    flags |= di::DIEP_TYPESPECIFICPARAMS;
  }
  if (flags) e->SetParameters(&cur, flags);
}

void force_stick_set(double x, double y) {
  ForceModule& m = fm();
  di::IDirectInputEffect* e = m.slot[STICK];
  if (!m.device || !e) return;
  std::int32_t magnitude = 0, direction = 0;
  force_stick_polar(x, y, &magnitude, &direction);
  LONG dir[2] = {fold_direction(direction), 0};
  DWORD axes[2];
  di::DICONSTANTFORCE c{magnitude};
  di::DIEFFECT d = describe(di::INFINITE_DURATION, dir, axes, &c, sizeof c, 10000, nullptr);
  e->SetParameters(&d, di::DIEP_DIRECTION | di::DIEP_TYPESPECIFICPARAMS);
  bool known = false;
  if (!effect_playing(STICK, &known)) e->Start(1, 0);
}

void force_effects_stop_all() {
  ForceModule& m = fm();
  for (Slot s : {SHAKER, NOSE, LEFT, RIGHT, GROUND_A, GROUND_B, CRASH1, CRASH2}) DestroyForceEffect(s);
  rumble(0);
  m.shakerState = m.groundState = m.crashState = 0;
}

void stop_and_zero() {
  force_effects_stop_all();
  force_stick_set(0, 0);
}

void settings_read() {
  ForceModule& m = fm();
  m.master = kMasterUnread;
  configuration_int_get("CONTROLS", "force_master_enabled", &m.master);
  configuration_int_get("CONTROLS", "force_master_gain", &m.gain);
  configuration_int_get("CONTROLS", "force_stick_force_enabled", &m.stickEnabled);
  configuration_int_get("CONTROLS", "force_stick_shaker_enabled", &m.shakerEnabled);
  configuration_int_get("CONTROLS", "force_gear_bump_enabled", &m.gearEnabled);
  configuration_int_get("CONTROLS", "force_crash_enabled", &m.crashEnabled);
  configuration_int_get("CONTROLS", "force_ground_bumps_enabled", &m.groundEnabled);
  if (m.gain < 0) m.gain = 0;
  if (m.gain > 10000) m.gain = 10000;
}

void settings_write() {
  ForceModule& m = fm();
  configuration_int_set("CONTROLS", "force_master_gain", m.gain);
  configuration_int_set("CONTROLS", "force_stick_force_enabled", m.stickEnabled);
  configuration_int_set("CONTROLS", "force_stick_shaker_enabled", m.shakerEnabled);
  configuration_int_set("CONTROLS", "force_gear_bump_enabled", m.gearEnabled);
  configuration_int_set("CONTROLS", "force_crash_enabled", m.crashEnabled);
  configuration_int_set("CONTROLS", "force_ground_bumps_enabled", m.groundEnabled);
}

void aircraft_settings_read() {
  ForceModule& m = fm();
  m.air = force_aircraft_defaults();
  ISim* sim = UserSimGet();
  IZivAzotainer* container = sim ? sim->GetContainer() : nullptr;
  char path[260] = "";
  if (container && container->IsObjectType(SIM_WORLD_OBJECT_TYPE_CONTAINER) &&
      container->GetCfgString(CONTAINER_CFG_PATH, path, sizeof path, 0) && path[0])
    m.air = force_aircraft_settings_parse(path);
  m.crashEnvelope.dwFadeTime = static_cast<DWORD>(m.air.crash_duration2);
}

di::IDirectInputDevice7* device_source() {
  ForceModule& m = fm();
  return m.source ? m.source() : joystick_force_feedback_device();
}

void callbacks_install() {
  ForceModule& m = fm();
  if (m.callbacks) return;
  chain_insert(kChainFrame, &force_frame);
  chain_insert(CHAIN_MESSAGE, &force_message);
  chain_insert(kChain1Hz, &force_tick_1hz);
  chain_insert(kChain6Hz, &force_tick_6hz);
  m.callbacks = true;
}

void callbacks_remove() {
  ForceModule& m = fm();
  if (!m.callbacks) return;
  chain_delete(kChainFrame, &force_frame);
  chain_delete(CHAIN_MESSAGE, &force_message);
  chain_delete(kChain1Hz, &force_tick_1hz);
  chain_delete(kChain6Hz, &force_tick_6hz);
  m.callbacks = false;
}

bool gate_open() {
  ForceModule& m = fm();
  if (m.blocked || m.suspended || m.master == 0) return false;
  return m.device || xinput_pad_connected();
}

void wheel_bump(Slot s, std::int32_t magnitude, std::int32_t direction, std::int32_t duration, const double* arg) {
  ForceModule& m = fm();
  if (!m.gearEnabled || m.slot[s]) return;
  if (m.device) force_bump_create(s, magnitude, direction, duration);
  if (m.bumpRumble == 0 && m.crashRumble == 0 && arg) {
    // The strength comes from outside: out-of-range values hold at full.
    const double v = std::fabs(*arg) * 1000.0;
    const WORD speed = !(v == v) ? 0 : v >= 65535.0 ? 65535 : static_cast<WORD>(v);
    if (rumble_ok(speed)) m.bumpRumble = now_ms();
  }
}

void crash(std::intptr_t on) {
  ForceModule& m = fm();
  if (on == 1) {
    if (!m.crashEnabled || m.slot[CRASH1]) return;
    stop_and_zero();
    if (m.device) CreateConstantForceEffect(CRASH1, m.air.crash_magnitude1, m.air.crash_direction1, 500000);
    m.crashState = 1;
    if (m.crashRumble == 0 && rumble_ok(65535)) {
      m.crashRumble = now_ms();
      m.bumpRumble = 0;
    }
    OZV_TRACE(DEBUGR_LEVEL_TRACE, " FORCE_CRASH= %d \n", 1);
    return;
  }
  if (on == 0) {
    if (m.crashState != 3) {
      DestroyForceEffect(CRASH1);
      DestroyForceEffect(CRASH2);
      m.crashState = 3;
    }
    m.blocked = true;
    stop_and_zero();
  }
}

void ground_bumps(const FORCE_GROUND_ROLL* roll) {
  ForceModule& m = fm();
  const std::int32_t speed = roll ? roll->speed : 0;
  if (!m.groundEnabled || !roll || !roll->on || force_ground_period(1.0, 0.0, speed) == 0) {
    if (m.groundState != 2) {
      for (Slot s : {GROUND_A, GROUND_B})
        if (m.slot[s]) m.slot[s]->Stop();
      m.releaseCountdown = 15;
      m.groundState = 2;
    }
    return;
  }
  const double scale = force_surface_scale(roll->surface);
  const struct {
    Slot slot;
    std::int32_t magnitude, angle;
    double slope, intercept;
  } effects[] = {
      {GROUND_A, m.air.ground_bumps_magnitude1, m.air.ground_bumps_angle1, m.air.ground_bumps_slope1,
       m.air.ground_bumps_intercept1},
      {GROUND_B, m.air.ground_bumps_magnitude2, m.air.ground_bumps_angle2, m.air.ground_bumps_slope2,
       m.air.ground_bumps_intercept2},
  };
  for (const auto& e : effects) {
    const auto magnitude = static_cast<std::int32_t>(static_cast<float>(e.magnitude) * static_cast<float>(scale));
    const std::uint32_t period = force_ground_period(e.slope, e.intercept, speed);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Nose vibe timer %d speed = %d\n", static_cast<int>(period), static_cast<int>(speed));
    if (period == 0) continue;
    if (!m.slot[e.slot])
      CreatePeriodicForceEffect(e.slot, di::EffectKind::Sine, magnitude, e.angle, period, di::INFINITE_DURATION);
    else
      force_periodic_update(e.slot, magnitude, e.angle, period);
  }
  if (m.groundState != 1) {
    for (Slot s : {GROUND_A, GROUND_B})
      if (m.slot[s]) m.slot[s]->Start(1, 0);
    m.groundState = 1;
  }
  m.releaseCountdown = 0;
}

void world_listen(bool on) {
  ForceModule& m = fm();
  if (on && !m.worldListening && g_SceneryServices.WorldAddObjectListener) {
    g_SceneryServices.WorldAddObjectListener(&g_worldCallbacks);
    m.worldListening = true;
  } else if (!on && m.worldListening) {
    if (g_SceneryServices.WorldRemoveObjectListener) g_SceneryServices.WorldRemoveObjectListener(&g_worldCallbacks);
    m.worldListening = false;
  }
}

std::int32_t read_int(const char* key, std::int32_t value, const char* path) {
  int v = value;
  configuration_int_get_private("forcefeedback", key, &v, path, 0);
  return v;
}

double read_double(const char* key, double value, const char* path) {
  double v = value;
  configuration_float_get_private("forcefeedback", key, &v, path, 0);
  return v == v ? v : value;
}

std::int32_t magnitude_of(std::int32_t v) { return v < 0 ? 0 : v > 10000 ? 10000 : v; }
std::int32_t time_of(std::int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

FORCE_AIRCRAFT_SETTINGS force_aircraft_defaults() {
  FORCE_AIRCRAFT_SETTINGS s{};
  s.stick_shaker_magnitude = 5000;
  s.stick_shaker_direction = 0;
  s.stick_shaker_period = 111111;
  s.gear_bump_nose_magnitude = 6000;
  s.gear_bump_nose_direction = 18000;
  s.gear_bump_nose_duration = 250000;
  s.gear_bump_left_magnitude = 6000;
  s.gear_bump_left_direction = 9000;
  s.gear_bump_left_duration = 250000;
  s.gear_bump_right_magnitude = 6000;
  s.gear_bump_right_direction = 27000;
  s.gear_bump_right_duration = 250000;
  s.ground_bumps_magnitude1 = 5000;
  s.ground_bumps_angle1 = 7500;
  s.ground_bumps_intercept1 = 0.0;
  s.ground_bumps_slope1 = 1.0;
  s.ground_bumps_magnitude2 = 5000;
  s.ground_bumps_angle2 = 10500;
  s.ground_bumps_intercept2 = 0.0;
  s.ground_bumps_slope2 = 1.0;
  s.crash_magnitude1 = 10000;
  s.crash_direction1 = 1000;
  s.crash_magnitude2 = 10000;
  s.crash_direction2 = 9000;
  s.crash_period2 = 250000;
  s.crash_duration2 = 5000000;
  return s;
}

FORCE_AIRCRAFT_SETTINGS force_aircraft_settings_parse(const char* path) {
  FORCE_AIRCRAFT_SETTINGS s = force_aircraft_defaults();
  if (!path) return s;
#define FF_INT(key, fix) s.key = fix(read_int(#key, s.key, path))
#define FF_DIR(key) s.key = fold_direction(read_int(#key, s.key, path))
  FF_INT(stick_shaker_magnitude, magnitude_of);
  FF_DIR(stick_shaker_direction);
  FF_INT(stick_shaker_period, time_of);
  FF_INT(gear_bump_nose_magnitude, magnitude_of);
  FF_DIR(gear_bump_nose_direction);
  FF_INT(gear_bump_nose_duration, time_of);
  FF_INT(gear_bump_left_magnitude, magnitude_of);
  FF_DIR(gear_bump_left_direction);
  FF_INT(gear_bump_left_duration, time_of);
  FF_INT(gear_bump_right_magnitude, magnitude_of);
  FF_DIR(gear_bump_right_direction);
  FF_INT(gear_bump_right_duration, time_of);
  FF_INT(ground_bumps_magnitude1, magnitude_of);
  FF_DIR(ground_bumps_angle1);
  s.ground_bumps_intercept1 = read_double("ground_bumps_intercept1", s.ground_bumps_intercept1, path);
  s.ground_bumps_slope1 = read_double("ground_bumps_slope1", s.ground_bumps_slope1, path);
  FF_INT(ground_bumps_magnitude2, magnitude_of);
  FF_DIR(ground_bumps_angle2);
  s.ground_bumps_intercept2 = read_double("ground_bumps_intercept2", s.ground_bumps_intercept2, path);
  s.ground_bumps_slope2 = read_double("ground_bumps_slope2", s.ground_bumps_slope2, path);
  FF_INT(crash_magnitude1, magnitude_of);
  FF_DIR(crash_direction1);
  FF_INT(crash_magnitude2, magnitude_of);
  FF_DIR(crash_direction2);
  FF_INT(crash_period2, time_of);
  FF_INT(crash_duration2, time_of);
#undef FF_INT
#undef FF_DIR
  return s;
}

void force_stick_polar(double x, double y, std::int32_t* magnitude, std::int32_t* direction) {
  if (!(x == x) || !(y == y) || std::isinf(x) || std::isinf(y)) x = y = 0;
  const double m = 10000.0 * std::sqrt(x * x + y * y);
  *magnitude = static_cast<std::int32_t>(m < 10000.0 ? m : 10000.0);
  const double deg = std::atan2(10000.0 * y, 10000.0 * x) * 180.0 / 3.14159265358979323846;
  *direction = fold_direction(static_cast<std::int64_t>((deg + 90.0) * 100.0));
}

std::uint32_t force_ground_period(double slope, double intercept, std::int32_t speedWord) {
  // The sender multiplies by 65535, not 65536: 20 m/s arrives as 19.99969,
  // so the whole speed is rounded, not cut.
  const double speed = std::floor(static_cast<double>(static_cast<std::uint32_t>(speedWord)) / 65536.0 + 0.5);
  const std::uint32_t whole = static_cast<std::uint32_t>(speed) & 0xFFFF;
  if (whole == 0) return 0;
  const double divisor = slope * whole + intercept;
  if (!(divisor > 0.0)) return 0;
  const double period = std::trunc(1000000.0 / divisor + 0.5);
  if (!(period >= 1.0)) return 0;
  return period > 4294967294.0 ? 4294967294u : static_cast<std::uint32_t>(period);
}

double force_surface_scale(std::int32_t surface) {
  switch (surface) {
    case 1: case 5: case 12: case 13: case 16: case 17: case 18: case 19: case 20: case 21: case 22: return 0.7;
    case 3: case 6: case 7: case 10: case 11: case 14: return 1.0;
    default: return 0.4;
  }
}

void force_feedback_play(int kind, void* argument) {
  ForceModule& m = fm();
  if (kind == FORCE_SETTINGS_GET) {
    auto* s = static_cast<FORCE_SETTINGS*>(argument);
    if (!s) return;
    *s = FORCE_SETTINGS{m.device && !m.suspended ? 1 : 0, m.master == 1 ? 1 : 0, m.stickEnabled, m.shakerEnabled,
                        m.crashEnabled, m.groundEnabled, m.gearEnabled};
    return;
  }
  if (kind == FORCE_SETTINGS_SET) {
    const auto* s = static_cast<const FORCE_SETTINGS*>(argument);
    if (!s) return;
    const std::int32_t master = s->master ? 1 : 0;
    if (master != m.master) configuration_int_set("CONTROLS", "force_master_enabled", master);
    m.master = master;
    m.stickEnabled = s->stick;
    m.shakerEnabled = s->shaker;
    m.crashEnabled = s->crash;
    m.groundEnabled = s->ground;
    m.gearEnabled = s->gear;
    settings_write();
    if (m.master && !m.device)
      dx5force_init();
    else if (!m.master && m.device)
      dx5force_shutdown();
    return;
  }
  if (!gate_open()) return;
  const std::intptr_t value = reinterpret_cast<std::intptr_t>(argument);
  switch (kind) {
    case FORCE_STICK: {
      if (m.stickUpdated) return;
      m.stickUpdated = true;
      const auto* xy = static_cast<const double*>(argument);
      if (m.stickEnabled && xy)
        force_stick_set(xy[0], xy[1]);
      else
        force_stick_set(0, 0);
      return;
    }
    case FORCE_STICK_SHAKER:
      OZV_TRACE(DEBUGR_LEVEL_TRACE, " FORCE_STICK_SHAKER= %d \n", static_cast<int>(value));
      if (value == 1 && m.shakerEnabled && m.shakerState != 1) {
        CreatePeriodicForceEffect(SHAKER, di::EffectKind::Square, m.air.stick_shaker_magnitude,
                                  m.air.stick_shaker_direction, static_cast<DWORD>(m.air.stick_shaker_period),
                                  di::INFINITE_DURATION);
        m.shakerState = 1;
      } else if (value == 0 && m.shakerState != 2) {
        DestroyForceEffect(SHAKER);
        m.shakerState = 2;
      }
      return;
    case FORCE_GEAR_NOSE:
      wheel_bump(NOSE, m.air.gear_bump_nose_magnitude, m.air.gear_bump_nose_direction, m.air.gear_bump_nose_duration,
                 static_cast<const double*>(argument));
      return;
    case FORCE_GEAR_LEFT:
      OZV_TRACE(DEBUGR_LEVEL_TRACE, " FORCE_GEAR_LEFT_BUMP ");
      wheel_bump(LEFT, m.air.gear_bump_left_magnitude, m.air.gear_bump_left_direction, m.air.gear_bump_left_duration,
                 static_cast<const double*>(argument));
      return;
    case FORCE_GEAR_RIGHT:
      OZV_TRACE(DEBUGR_LEVEL_TRACE, " FORCE_GEAR_RIGHT_BUMP ");
      wheel_bump(RIGHT, m.air.gear_bump_right_magnitude, m.air.gear_bump_right_direction,
                 m.air.gear_bump_right_duration, static_cast<const double*>(argument));
      return;
    case FORCE_CRASH: crash(value); return;
    case FORCE_GROUND_BUMPS: ground_bumps(static_cast<const FORCE_GROUND_ROLL*>(argument)); return;
    default: return;
  }
}

void dx5force_init() {
  ForceModule& m = fm();
  settings_read();
  if (m.master != 0) {
    const std::int32_t configured = m.master;
    aircraft_settings_read();
    if (!m.device) m.device = device_source();
    if (m.device || xinput_pad_connected()) {
      callbacks_install();
      m.master = 1;
    } else {
      m.master = configured == 1 ? 1 : 0;
    }
  }
  m.shakerState = m.groundState = m.crashState = 0;
}

void dx5force_shutdown() {
  ForceModule& m = fm();
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "[dx5force_shutdown]");
  callbacks_remove();
  world_listen(false);
  DestroyForceEffect(STICK);
  force_effects_stop_all();
  if (m.device) {
    m.device->Release();
    m.device = nullptr;
  }
  settings_write();
}

bool force_feedback_device_held() { return fm().device != nullptr; }
bool force_feedback_device_is(const di::IDirectInputDevice7* device) { return device && fm().device == device; }
std::int32_t force_master_get() { return fm().master; }

void force_frame(DWORD, void*) {
  ForceModule& m = fm();
  const DWORD t = now_ms();
  if (m.crashRumble) {
    if (t - m.crashRumble >= kCrashRumbleMs) {
      rumble(0);
      m.crashRumble = 0;
    }
  } else if (m.bumpRumble && t - m.bumpRumble >= static_cast<DWORD>(m.air.gear_bump_nose_duration / 1000)) {
    rumble(0);
    m.bumpRumble = 0;
  }
  if (!m.device) return;
  if (!m.slot[STICK] && m.stickEnabled) {
    CreateConstantForceEffect(STICK, 0, 0, di::INFINITE_DURATION);
    force_stick_set(0, 0);
  }
  double slewing = 0;
  ISim* sim = UserSimGet();
  if (sim && sim->VarGet(SIMVAR_IS_SLEW_ACTIVE, UNITS_ENUM, &slewing, 0) != 0) slewing = 0;
  if (slewing != 0 || !joystick_switch() || g_bExecPaused) {
    stop_and_zero();
    m.suspended = true;
  } else {
    m.suspended = false;
  }
  for (Slot s : {NOSE, LEFT, RIGHT}) {
    bool known = false;
    if (m.slot[s] && !effect_playing(s, &known)) DestroyForceEffect(s);
  }
  if (m.crashState == 1) {
    bool known = false;
    if (!effect_playing(CRASH1, &known)) {
      DestroyForceEffect(CRASH1);
      CreatePeriodicForceEffect(CRASH2, di::EffectKind::Square, m.air.crash_magnitude2, m.air.crash_direction2,
                                static_cast<DWORD>(m.air.crash_period2), static_cast<DWORD>(m.air.crash_duration2), 0,
                                &m.crashEnvelope);
      m.crashState = 2;
    }
  } else if (m.crashState == 2) {
    bool known = false;
    if (m.slot[CRASH2] && !effect_playing(CRASH2, &known)) DestroyForceEffect(CRASH2);
  }
}

void force_message(DWORD code, void*) {
  ForceModule& m = fm();
  switch (code) {
    case kMsgFlightLoad: stop_and_zero(); return;
    case kMsgSimStart: world_listen(true); return;
    case kMsgSimEnd: world_listen(false); return;
    case kMsgPaused:
    case 64:
    case 66:
    case 68:
      if (m.shakerState == 1) {
        DestroyForceEffect(SHAKER);
        m.shakerState = 2;
      }
      if (m.groundState == 1) {
        DestroyForceEffect(GROUND_A);
        DestroyForceEffect(GROUND_B);
        m.groundState = 2;
      }
      return;
    default: return;
  }
}

void force_tick_1hz(DWORD, void*) {
  ForceModule& m = fm();
  if (!m.releaseCountdown) return;
  if (m.releaseCountdown == 1) {
    DestroyForceEffect(GROUND_A);
    DestroyForceEffect(GROUND_B);
  }
  --m.releaseCountdown;
}

void force_tick_6hz(DWORD, void*) { fm().stickUpdated = false; }

void force_object_registered(bool userObject) {
  if (!userObject) return;
  stop_and_zero();
  aircraft_settings_read();
  fm().blocked = false;
}

void force_device_source_set_for_tests(di::IDirectInputDevice7* (*source)()) { fm().source = source; }
void force_tick_set_for_tests(DWORD (*tick)()) { fm().tick = tick; }
void force_reset_for_tests() {
  ForceModule& m = fm();
  callbacks_remove();
  world_listen(false);
  for (auto& e : m.slot)
    if (e) e->Release();
  if (m.device) m.device->Release();
  auto* source = m.source;
  auto* tick = m.tick;
  m = ForceModule{};
  m.source = source;
  m.tick = tick;
}
