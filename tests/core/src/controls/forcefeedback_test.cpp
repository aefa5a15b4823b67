// Force feedback on a recording haptic device and a virtual XInput pad
// whose rumble is recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "tests/support/sim_object_double.h"
#include "tests/core/src/controls/joystick_fixture.h"

namespace {

using namespace ozv_controls_test;
namespace in = plat::input;

struct EffectLog {
  in::EffectKind kind;
  LONG magnitude;
  LONG direction;
  DWORD period;
  DWORD duration;
  DWORD phase;
  int sets = 0;
  bool released = false;
};

class RecordingEffect final : public in::IDirectInputEffect {
 public:
  explicit RecordingEffect(EffectLog* log) : m_log(log) {}
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG r = --m_refs;
    if (r == 0) {
      m_log->released = true;
      delete this;
    }
    return r;
  }
  HRESULT GetParameters(in::DIEFFECT* e, DWORD) override {
    if (e->rglDirection) e->rglDirection[0] = m_log->direction;
    if (e->lpvTypeSpecificParams && m_log->kind != in::EffectKind::Constant) {
      auto* p = static_cast<in::DIPERIODIC*>(e->lpvTypeSpecificParams);
      p->dwMagnitude = static_cast<DWORD>(m_log->magnitude);
      p->dwPeriod = m_log->period;
    }
    return in::DI_OK;
  }
  HRESULT SetParameters(const in::DIEFFECT* e, DWORD flags) override {
    ++m_log->sets;
    if ((flags & in::DIEP_DIRECTION) && e->rglDirection) m_log->direction = e->rglDirection[0];
    if ((flags & in::DIEP_TYPESPECIFICPARAMS) && e->lpvTypeSpecificParams) {
      if (m_log->kind == in::EffectKind::Constant)
        m_log->magnitude = static_cast<const in::DICONSTANTFORCE*>(e->lpvTypeSpecificParams)->lMagnitude;
      else
        m_log->period = static_cast<const in::DIPERIODIC*>(e->lpvTypeSpecificParams)->dwPeriod;
    }
    return in::DI_OK;
  }
  HRESULT Start(DWORD, DWORD) override { return in::DI_OK; }
  HRESULT Stop() override { return in::DI_OK; }
  HRESULT GetEffectStatus(DWORD* status) override {
    *status = in::DIEGES_PLAYING;
    return in::DI_OK;
  }
  HRESULT Download() override { return in::DI_OK; }

 private:
  ULONG m_refs = 1;
  EffectLog* m_log;
};

// A force-feedback stick that records the effects made on it.
class RecordingDevice final : public in::IDirectInputDevice7 {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }
  HRESULT GetCapabilities(in::DIDEVCAPS* c) override {
    *c = in::DIDEVCAPS{};
    c->dwFlags = in::DIDC_FORCEFEEDBACK;
    return in::DI_OK;
  }
  HRESULT EnumObjects(BOOL (*)(const in::DIDEVICEOBJECTINSTANCEA*, void*), void*, DWORD) override { return 0; }
  HRESULT SetDataFormatJoystick() override { return 0; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return 0; }
  HRESULT Acquire() override { return in::DI_NOEFFECT; }
  HRESULT Unacquire() override { return 0; }
  HRESULT Poll() override { return 0; }
  HRESULT GetDeviceState(DWORD, void*) override { return E_FAIL; }
  HRESULT GetDeviceInfo(in::DIDEVICEINSTANCEA*) override { return E_FAIL; }
  HRESULT GetObjectName(DWORD, char*, DWORD) override { return E_FAIL; }
  HRESULT SetRange(DWORD, LONG, LONG) override { return 0; }
  HRESULT SetDeadZone(DWORD, DWORD) override { return 0; }
  HRESULT SetAutoCenter(BOOL) override { return 0; }
  HRESULT CreateEffect(in::EffectKind kind, const in::DIEFFECT* e, in::IDirectInputEffect** out) override {
    EffectLog log{kind, 0, e->rglDirection ? e->rglDirection[0] : 0, 0, e->dwDuration, 0};
    if (kind == in::EffectKind::Constant) {
      log.magnitude = static_cast<const in::DICONSTANTFORCE*>(e->lpvTypeSpecificParams)->lMagnitude;
    } else {
      const auto* p = static_cast<const in::DIPERIODIC*>(e->lpvTypeSpecificParams);
      log.magnitude = static_cast<LONG>(p->dwMagnitude);
      log.period = p->dwPeriod;
      log.phase = p->dwPhase;
    }
    effects.push_back(new EffectLog(log));
    *out = new RecordingEffect(effects.back());
    return in::DI_OK;
  }
  ~RecordingDevice() {
    for (EffectLog* e : effects) delete e;
  }
  // Effects still held by the module.
  int alive() const {
    int n = 0;
    for (const EffectLog* e : effects) n += !e->released;
    return n;
  }
  std::vector<EffectLog*> effects;
  ULONG m_refs = 1;
};

RecordingDevice* g_device = nullptr;
std::vector<std::pair<int, int>> g_rumble;

class ForceTest : public JoystickTest {
 protected:
  void SetUp() override {
    JoystickTest::SetUp();
    g_rumble.clear();
    g_device = new RecordingDevice;
    force_tick_set_for_tests([] { return tick(); });
  }
  void TearDown() override {
    force_reset_for_tests();
    force_tick_set_for_tests(nullptr);
    delete g_device;
    g_device = nullptr;
    JoystickTest::TearDown();
  }
  static void with_stick() {
    force_device_source_set_for_tests([]() -> in::IDirectInputDevice7* {
      g_device->AddRef();
      return g_device;
    });
  }
  static void with_pad() {
    attach_pad([](void*, std::uint16_t low, std::uint16_t high) { g_rumble.emplace_back(low, high); });
  }
  static void* value(std::intptr_t v) { return reinterpret_cast<void*>(v); }
};

TEST_F(ForceTest, MasterFollowsTheKeyAndWhatIsAttached) {
  const struct {
    const char* what;
    int key;  // -1: none
    bool stick, pad;
    std::int32_t master;
  } cases[] = {
      {"no key, no stick, no pad", -1, false, false, 0},
      {"key 1, nothing attached", 1, false, false, 1},
      {"no key, a stick", -1, true, false, 1},
      {"no key, a pad", -1, false, true, 1},
      {"key 0, a stick", 0, true, false, 0},
  };
  for (const auto& c : cases) {
    force_reset_for_tests();
    in::VirtualJoystickDetachAll();
    force_device_source_set_for_tests([]() -> in::IDirectInputDevice7* { return nullptr; });
    if (c.stick) with_stick();
    if (c.pad) with_pad();
    WriteProfileStringCFG("CONTROLS", "force_master_enabled", nullptr, nullptr, 0);
    if (c.key >= 0) configuration_int_set("CONTROLS", "force_master_enabled", c.key);
    dx5force_init();
    EXPECT_EQ(force_master_get(), c.master) << c.what;
    // Without a device, whatever the master, nothing plays.
    if (!c.stick && !c.pad) {
      force_feedback_play(FORCE_STICK_SHAKER, value(1));
      double bump = 1.0;
      force_feedback_play(FORCE_GEAR_NOSE, &bump);
      EXPECT_TRUE(g_device->effects.empty()) << c.what;
      EXPECT_TRUE(g_rumble.empty()) << c.what;
    }
  }
}

TEST_F(ForceTest, StickForceIsRateLimitedAndPointsWhereItPushes) {
  with_stick();
  dx5force_init();
  force_frame(0, nullptr);  // makes the stick-force effect
  ASSERT_EQ(g_device->effects.size(), 1u);
  EffectLog* stick = g_device->effects[0];
  const int before = stick->sets;
  for (int f = 0; f < 60; ++f) {
    if (f % 10 == 0) force_tick_6hz(0, nullptr);
    double xy[2] = {0.5, 0.25 * (f % 3)};
    force_feedback_play(FORCE_STICK, xy);
  }
  EXPECT_EQ(stick->sets - before, 6);

  const struct {
    double x, y;
    std::int32_t magnitude, direction;
  } cases[] = {{1, 0, 10000, 9000}, {0, 1, 10000, 18000}, {1, 1, 10000, 13500}, {0, 0, 0, 9000},
               {-1, -1, 10000, 31500}, {NAN, 1, 0, 9000}};
  for (const auto& c : cases) {
    std::int32_t m = -1, d = -1;
    force_stick_polar(c.x, c.y, &m, &d);
    EXPECT_EQ(m, c.magnitude) << c.x << "," << c.y;
    EXPECT_EQ(d, c.direction) << c.x << "," << c.y;
  }
}

TEST_F(ForceTest, BumpsPlayOncePerWheelAndRumbleSaturates) {
  with_stick();
  with_pad();
  dx5force_init();
  double hard = 1e9;
  force_feedback_play(FORCE_GEAR_NOSE, &hard);
  tick() += 100;
  force_feedback_play(FORCE_GEAR_NOSE, &hard);  // within 250 ms: still in its slot
  ASSERT_EQ(g_device->effects.size(), 1u);
  const EffectLog& bump = *g_device->effects[0];
  EXPECT_EQ(bump.kind, in::EffectKind::Sine);
  EXPECT_EQ(bump.phase, 9000u);
  EXPECT_EQ(bump.period, 4u * 250000u);
  EXPECT_EQ(bump.direction, 18000);
  ASSERT_FALSE(g_rumble.empty());
  EXPECT_EQ(g_rumble[0], (std::pair<int, int>{65535, 65535}));
  // The rumble stops after the nose duration.
  tick() += 200;
  force_frame(0, nullptr);
  EXPECT_EQ(g_rumble.back(), (std::pair<int, int>{0, 0}));
}

TEST_F(ForceTest, GroundRollPeriodFollowsTheSpeedAndTheSurface) {
  const struct {
    double slope, intercept;
    std::int32_t speedWord;
    std::uint32_t period;
  } periods[] = {
      {1, 0, 20 * 65535, 50000},  // the sender's x65535 still reads 20 m/s
      {1, 0, 0, 0},
      {-1, 0, 20 * 65535, 0},  // no positive divisor: no effect
      {0, 0, 20 * 65535, 0},
      {2, 10, 5 * 65535, 50000},
  };
  for (const auto& p : periods)
    EXPECT_EQ(force_ground_period(p.slope, p.intercept, p.speedWord), p.period) << p.slope << " " << p.speedWord;

  with_stick();
  dx5force_init();
  FORCE_GROUND_ROLL roll{1, 1, 20 * 65535};  // grass
  force_feedback_play(FORCE_GROUND_BUMPS, &roll);
  ASSERT_EQ(g_device->effects.size(), 2u);
  for (const EffectLog* e : g_device->effects) {
    EXPECT_EQ(e->magnitude, 3500);
    EXPECT_EQ(e->period, 50000u);
  }
  EXPECT_EQ(g_device->effects[0]->direction, 7500);
  EXPECT_EQ(g_device->effects[1]->direction, 10500);
}

TEST_F(ForceTest, AfterACrashNothingPlaysUntilTheUserObjectIsBack) {
  with_stick();
  dx5force_init();
  force_feedback_play(FORCE_CRASH, value(1));
  ASSERT_EQ(g_device->effects.size(), 1u);
  EXPECT_EQ(g_device->effects[0]->magnitude, 10000);
  EXPECT_EQ(g_device->effects[0]->direction, 1000);
  force_feedback_play(FORCE_CRASH, value(0));
  EXPECT_EQ(g_device->alive(), 0);
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  EXPECT_EQ(g_device->effects.size(), 1u) << "blocked";
  force_object_registered(false);
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  EXPECT_EQ(g_device->effects.size(), 1u) << "another object changes nothing";
  force_object_registered(true);
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  ASSERT_EQ(g_device->effects.size(), 2u);
  EXPECT_EQ(g_device->effects[1]->kind, in::EffectKind::Square);
  EXPECT_EQ(g_device->effects[1]->period, 111111u);
}

using UserObject = ozv_test::CountedSimObject;

IWorldCallback* g_listener = nullptr;

TEST_F(ForceTest, TheWorldListenerFromStartToEndLiftsTheCrashBlock) {
  TScopedServices<SceneryServices> scenery(g_SceneryServices);
  g_SceneryServices.WorldAddObjectListener = [](IWorldCallback* l) { g_listener = l; };
  g_SceneryServices.WorldRemoveObjectListener = [](IWorldCallback* l) {
    if (g_listener == l) g_listener = nullptr;
  };
  with_stick();
  dx5force_init();
  force_message(54, nullptr);
  ASSERT_NE(g_listener, nullptr);
  force_feedback_play(FORCE_CRASH, value(1));
  force_feedback_play(FORCE_CRASH, value(0));
  UserObject user;
  user.user = true;
  g_listener->OnRegisterObject(&user);
  EXPECT_EQ(user.refs, 1u);
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  EXPECT_EQ(g_device->alive(), 1);
  force_message(55, nullptr);
  EXPECT_EQ(g_listener, nullptr);
}

TEST_F(ForceTest, PausingDestroysTheShakerAndTheNextStallMakesItAgain) {
  with_stick();
  dx5force_init();
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  ASSERT_EQ(g_device->alive(), 1);
  force_message(56, nullptr);
  EXPECT_EQ(g_device->alive(), 0);
  force_feedback_play(FORCE_STICK_SHAKER, value(1));
  EXPECT_EQ(g_device->alive(), 1);
  EXPECT_EQ(g_device->effects.size(), 2u);
}

TEST_F(ForceTest, TheAircraftSectionOverridesDefaultsWithinRange) {
  const auto path = m_root.path() / "aircraft.cfg";
  write(path,
        "[forcefeedback]\r\nstick_shaker_magnitude=7000\r\ncrash_direction1=-9000\r\n"
        "gear_bump_nose_magnitude=99999\r\nground_bumps_slope2=2.5\r\ncrash_duration2=-4\r\n");
  const FORCE_AIRCRAFT_SETTINGS s = force_aircraft_settings_parse(path.string().c_str());
  const FORCE_AIRCRAFT_SETTINGS d = force_aircraft_defaults();
  EXPECT_EQ(s.stick_shaker_magnitude, 7000);
  EXPECT_EQ(s.crash_direction1, 27000);
  EXPECT_EQ(s.gear_bump_nose_magnitude, 10000);
  EXPECT_EQ(s.ground_bumps_slope2, 2.5);
  EXPECT_EQ(s.crash_duration2, 0);
  EXPECT_EQ(s.stick_shaker_period, d.stick_shaker_period);
  EXPECT_EQ(s.gear_bump_left_direction, d.gear_bump_left_direction);
}

TEST_F(ForceTest, SettingsRoundTripThroughTheDialogRecord) {
  with_stick();
  dx5force_init();
  FORCE_SETTINGS s{};
  force_feedback_play(FORCE_SETTINGS_GET, &s);
  EXPECT_EQ(s.active, 1);
  EXPECT_EQ(s.master, 1);
  s.master = 0;
  s.gear = 0;
  force_feedback_play(FORCE_SETTINGS_SET, &s);
  EXPECT_FALSE(force_feedback_device_held());
  int v = -1;
  configuration_int_get("CONTROLS", "force_master_enabled", &v);
  EXPECT_EQ(v, 0);
  configuration_int_get("CONTROLS", "force_gear_bump_enabled", &v);
  EXPECT_EQ(v, 0);
}

}  // namespace
