#include "core/src/controls/shortcutkeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/src/academy/academy_services.h"
#include "core/src/aui/aui_services.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controls_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/sound/sound_services.h"
#include "tests/support/settings_file.h"

namespace {

constexpr UINT kDown = 0x100, kUp = 0x101;

struct Calls {
  std::vector<std::string> log;
  bool staged = false;   // a staged flight setup with a marked point
  bool mission = false;  // a mission runs
};
Calls& calls() {
  static Calls c;
  return c;
}

class ShortcutKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    calls() = Calls{};
    shortcut_keys_reset_for_tests();
    plat::win::KeyStateResetForTest();
    m_academy->AnalyticsProviderInstance = [] { return reinterpret_cast<IAnalyticsProvider*>(&calls()); };
    m_academy->AnalyticsResetStatistics = [] { calls().log.push_back("reset statistics"); };
    m_sound->XAudioManagerDebugOutput = [] { calls().log.push_back("audio debug"); };
    m_aui->FlightSetupGoToMarkedPoint = [] {
      if (calls().staged) calls().log.push_back("marked point");
      return calls().staged;
    };
    m_aui->LessonNextOverrideSet = [](int on) { calls().log.push_back("override " + std::to_string(on)); };
    m_flight->MissionGoalsResolveAll = [](int type) {
      if (calls().mission) calls().log.push_back("goals " + std::to_string(type));
      return calls().mission;
    };
  }
  void TearDown() override { plat::win::KeyStateResetForTest(); }

  static void hold(bool shift, bool ctrl) {
    plat::win::KeyStateSetForTest(VK_SHIFT, shift);
    plat::win::KeyStateSetForTest(VK_CONTROL, ctrl);
  }

  TScopedServices<AcademyServices> m_academy{g_AcademyServices};
  TScopedServices<SoundServices> m_sound{g_SoundServices};
  TScopedServices<AuiServices> m_aui{g_AuiServices};
  TScopedServices<FlightServices> m_flight{g_FlightServices};
};

TEST_F(ShortcutKeysTest, ShiftFunctionKeysActOnTheirEdgeAndReportWhetherConsumed) {
  struct Step {
    UINT message;
    bool consumed;
  };
  struct Case {
    const char* name;
    bool shift, ctrl, staged, mission, developer;
    WPARAM key;
    std::vector<Step> steps;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"F1 without Shift", false, false, false, false, true, VK_F1, {{kDown, false}, {kUp, false}}, {}},
      {"F2 without Shift", false, true, false, false, true, VK_F2, {{kDown, false}, {kUp, false}}, {}},
      {"F4 without Shift", false, false, false, true, true, VK_F4, {{kDown, false}, {kUp, false}}, {}},
      {"F5 without Shift", false, false, false, false, true, VK_F5, {{kDown, false}, {kUp, false}}, {}},
      {"another key with Shift", true, false, false, true, true, 'A', {{kDown, false}, {kUp, false}}, {}},
      {"Shift+F1 without the developer setting", true, false, false, false, false, VK_F1,
       {{kDown, false}, {kUp, false}}, {}},
      {"Shift+F1 resets once per press", true, false, false, false, true, VK_F1,
       {{kDown, true}, {kDown, true}, {kUp, true}},
       {"reset statistics"}},
      {"Shift+F2 without Ctrl", true, false, false, false, true, VK_F2, {{kDown, false}, {kUp, false}}, {}},
      {"Ctrl+Shift+F2", true, true, false, false, true, VK_F2, {{kDown, false}, {kUp, false}},
       {"audio debug", "audio debug"}},
      {"Shift+F4 with nothing running", true, false, false, false, true, VK_F4, {{kDown, true}, {kUp, true}}, {}},
      {"Shift+F4 in a mission", true, false, false, true, true, VK_F4, {{kDown, true}, {kUp, true}}, {"goals 0"}},
      {"Ctrl+Shift+F4 in a mission", true, true, false, true, true, VK_F4, {{kDown, true}, {kUp, true}},
       {"goals 1"}},
      {"Shift+F4 in a staged setup", true, false, true, true, true, VK_F4, {{kDown, true}, {kUp, true}},
       {"marked point"}},
      {"Shift+F5", true, false, false, false, true, VK_F5, {{kDown, true}, {kUp, true}}, {"override 1"}},
      {"Ctrl+Shift+F5", true, true, false, false, true, VK_F5, {{kDown, true}, {kUp, true}}, {"override 0"}},
  };
  std::optional<ozv_test::ScopedSettingsFile> settings;
  int developer = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (developer != c.developer) {
      settings.reset();
      settings.emplace(c.developer ? "[CONTROLS]\nDeveloperStatisticsReset=1\n" : "");
      developer = c.developer;
    }
    calls() = Calls{};
    calls().staged = c.staged;
    calls().mission = c.mission;
    hold(c.shift, c.ctrl);
    for (const Step& s : c.steps) EXPECT_EQ(shortcut_keys_process(s.message, c.key), s.consumed);
    EXPECT_EQ(shortcut_key_hook(0x104, c.key, 0), 0);  // other messages pass at once
    EXPECT_EQ(calls().log, c.log);
  }
}

TEST_F(ShortcutKeysTest, AbsentServicesTakeTheirAbsentPaths) {
  ozv_test::ScopedSettingsFile settings("[CONTROLS]\nDeveloperStatisticsReset=1\n");
  m_academy->AnalyticsProviderInstance = [] { return static_cast<IAnalyticsProvider*>(nullptr); };
  m_aui->LessonNextOverrideSet = nullptr;
  m_aui->FlightSetupGoToMarkedPoint = nullptr;
  m_flight->MissionGoalsResolveAll = nullptr;
  m_sound->XAudioManagerDebugOutput = nullptr;
  hold(true, true);
  for (WPARAM key : {VK_F1, VK_F2, VK_F4, VK_F5}) {
    shortcut_keys_process(kDown, key);
    shortcut_keys_process(kUp, key);
  }
  EXPECT_TRUE(calls().log.empty());
}

TEST_F(ShortcutKeysTest, TheControlsFillTheMainWindowsDeveloperKeySlot) {
  TScopedServices<ControlsServices> controls{g_ControlsServices};
  controls_services_install();
  ASSERT_EQ(g_ControlsServices.DevKeyHandler, &shortcut_key_hook);
  hold(true, false);
  EXPECT_NE(g_ControlsServices.DevKeyHandler(kUp, VK_F5, 0), 0);
  EXPECT_EQ(calls().log, std::vector<std::string>{"override 1"});
}

}  // namespace
