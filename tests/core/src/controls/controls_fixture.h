// The controls started as the program starts them, over the program's own
// language file, with the shell's entries replaced by recording doubles and
// the clock in the test's hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsactions.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/keyhandlers.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/shell_services.h"
#include "tests/support/report_capture.h"

namespace ozv_controls_test {

struct Shell {
  std::uint32_t frame = 1;
  int pause = 0;
  int sound = 1;
  int soundSetting = 1;
  int uiMode = 0;
  int modelViewer = 0;
  int promptOnExit = 1;
  std::vector<int> loadingRequests;
};

inline Shell& shell() {
  static Shell s;
  return s;
}

inline double& now() {
  static double t = 100.0;
  return t;
}

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(OZV_SOURCE_DIR "/content");
    ASSERT_TRUE(language_strings_load("en"));
    std::filesystem::current_path(previous);
    shell() = Shell{};
    now() = 100.0;
    controls_clock_set_for_tests([] { return now(); });
    ShellServices& s = *m_shell;
    s.FrameCounter = [] { return shell().frame; };
    s.PauseRequestGet = [] { return shell().pause; };
    s.PauseRequestSet = [](int v) { shell().pause = v; };
    s.SoundSwitchGet = [] { return shell().sound; };
    s.SoundSwitchSet = [](int v) { shell().sound = v; };
    s.SoundSettingGet = [] { return shell().soundSetting; };
    s.SoundSettingSet = [](int v) { shell().soundSetting = v; };
    s.UserInterfaceMode = [] { return shell().uiMode; };
    s.ModelViewerMode = [] { return shell().modelViewer; };
    s.PromptOnExit = [] { return shell().promptOnExit; };
    s.LoadingRequestState = [](int state) {
      shell().loadingRequests.push_back(state);
      return 1;
    };
    controls_services_install();
    keys_reset_for_tests();
    controls_data_reset_dynamic_for_tests();
    application_input_enable(1);
    module_init_CONTROLS();
  }
  void TearDown() override {
    module_deinit_CONTROLS();
    controls_clock_set_for_tests(nullptr);
    application_input_enable(1);
    language_strings_free();
  }

  // Sends one event as a keyboard map would; the out result.
  std::uint32_t send(std::uint32_t id, std::uint32_t source = CONTROL_SOURCE_KEYBOARD, std::uint64_t data = 0) {
    CONTROL_EVENT e = {id, source, 0, data};
    std::uint32_t result = 7;
    ControlsEventProc(&e, &result, nullptr);
    return result;
  }

  TScopedServices<ControlsServices> m_controls{g_ControlsServices};
  TScopedServices<ShellServices> m_shell{g_ShellServices};
};

}  // namespace ozv_controls_test
