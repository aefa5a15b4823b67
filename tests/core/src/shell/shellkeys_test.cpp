#include "core/src/shell/shellkeys.h"

#include <gtest/gtest.h>

#include "core/src/controls/controls.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/executive.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/src/shell/exec_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_exec_test::ExecTest;

class ShellKeysTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    shell_key_services_install();
    controls_services_install();
    // No language file here: the description check at start-up reports.
    ozv_test::ReportCapture reports;
    module_init_CONTROLS();
  }
  void TearDown() override {
    module_deinit_CONTROLS();
    ExecTest::TearDown();
  }
  TScopedServices<ShellServices> m_shell{g_ShellServices};
  TScopedServices<ControlsServices> m_controls{g_ControlsServices};
};

}  // namespace

// The menu's pause and sound commands and the rate keys reach the
// executive through the built-in key actions.
TEST_F(ShellKeysTest, PauseSoundAndRateCommandsActOnTheExecutive) {
  exec_state().pauseRequest = 0;
  exec_state().soundSwitch = 1;
  const USER_SETTINGS saved = g_UserSettings;
  event_proc(0x1401, 0, 0);  // the pause menu item
  EXPECT_EQ(exec_state().pauseRequest, 1);
  event_proc(0x1401, 0, 0);
  EXPECT_EQ(exec_state().pauseRequest, 0);
  event_proc(0x1408, 0, 0);  // the sound menu item
  EXPECT_EQ(exec_state().soundSwitch, 0);
  EXPECT_EQ(g_UserSettings.sound, 0);
  event_proc(KEY_SIM_RATE_INCR, 0, 1);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 512);
  event_proc(KEY_PAUSE_SET, 1, 0);
  EXPECT_EQ(exec_state().pauseRequest, 1);
  g_UserSettings = saved;
}
