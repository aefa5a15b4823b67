#include "core/src/controls/keyhandlers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/aui/aui_services.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/platform/sys/file.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/src/controls/controls_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/display_device_double.h"
#include "tests/support/sim_double.h"

namespace ozv_controls_test {
namespace {

// The user's aircraft as the built-ins see it: a few variables and the
// events handed to it.
struct UserAircraft final : ozv_test::SimDouble {
  std::map<int, double> vars = {{SIMVAR_NUMBER_OF_ENGINES, 4}, {SIMVAR_ENGINE_CONTROL_SELECT, 0},
                                {SIMVAR_ENGINE_TYPE, 0},       {SIMVAR_COM_AVAILABLE, 1},
                                {SIMVAR_PUSHBACK_STATE, 3}};
  std::vector<std::pair<int, DWORD>> events;
  using ozv_test::SimDouble::VarGet;
  using ozv_test::SimDouble::VarSet;
  int VarGet(int id, int, double* value, int) override {
    auto it = vars.find(id);
    if (it == vars.end()) return -1;
    *value = it->second;
    return 0;
  }
  int VarSet(int id, int, double value, int) override {
    vars[id] = value;
    return 0;
  }
  int IsSimCategory(const char* category) override { return std::string(category) == "Airplane"; }
  int EventProcess(int id, DWORD value, DWORD) override {
    events.emplace_back(id, value);
    return 1;
  }
};
UserAircraft* g_user = nullptr;

std::vector<std::string>& alerts() {
  static std::vector<std::string> a;
  return a;
}

class KeyHandlersTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    g_user = &m_user;
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(g_user); };
    alerts().clear();
    g_DialogsServices.VeVovoZuduv = [](const char* text, int) {
      alerts().push_back(text);
      return 1;
    };
  }
  void TearDown() override {
    g_Sim1Services.UserSimGet = nullptr;
    g_DialogsServices.VeVovoZuduv = nullptr;
    g_user = nullptr;
    ControlsTest::TearDown();
  }
  std::uint8_t state() const { return keys_state().selectState; }
  UserAircraft m_user;
};

}  // namespace

TEST_F(KeyHandlersTest, SelectKeysStepThroughTheirStates) {
  struct Case {
    const char* what;
    std::uint32_t key;
    int ticksBefore;  // 18 Hz ticks before each press
    std::vector<int> states;
  } cases[] = {
      {"transponder digits", KEY_XPNDR, 0, {8, 9, 10, 11, 8}},
      {"ADF digits", KEY_ADF, 0, {15, 16, 17, 35, 15}},
      {"COM radio", KEY_COM_RADIO, 0, {4, 5, 4}},
      {"COM radio after the window closed", KEY_COM_RADIO, 37, {4, 4}},
      {"NAV radio", KEY_NAV_RADIO, 0, {6, 7, 6}},
  };
  for (const Case& c : cases) {
    keys_reset_for_tests();
    std::vector<int> got;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      for (int t = 0; t < c.ticksBefore; ++t) chain_broadcast(CONTROLS_CHAIN_18HZ, 0, nullptr);
      send(c.key);
      got.push_back(state());
    }
    EXPECT_EQ(got, c.states) << c.what;
  }
}

TEST_F(KeyHandlersTest, EnginePicksReplaceThenAddAndEndWithAnyOtherKey) {
  send(KEY_ENGINE);
  EXPECT_EQ(m_user.vars[SIMVAR_ENGINE_CONTROL_SELECT], 15);
  send(KEY_SELECT_2);
  send(KEY_SELECT_3);
  EXPECT_EQ(m_user.vars[SIMVAR_ENGINE_CONTROL_SELECT], 6) << "engines {2, 3}";

  send(KEY_ENGINE);
  send(KEY_THROTTLE_INCR);
  send(KEY_SELECT_2);
  EXPECT_EQ(m_user.vars[SIMVAR_ENGINE_CONTROL_SELECT], 15) << "the countdown ran out";

  send(KEY_ENGINE);
  send(KEY_AXIS_THROTTLE_SET, CONTROL_SOURCE_AXIS);
  send(KEY_SELECT_4);
  EXPECT_EQ(m_user.vars[SIMVAR_ENGINE_CONTROL_SELECT], 8) << "an axis leaves the countdown alone";
}

TEST_F(KeyHandlersTest, SteppingKeysSendTheSelectedItemsEvents) {
  std::vector<std::uint32_t> sent;
  static std::vector<std::uint32_t>* s_sent = nullptr;
  s_sent = &sent;
  auto listen = [](DWORD code, void*) { s_sent->push_back(code); };
  chain_insert(CONTROLS_CHAIN_KEY_PRESS, listen);
  struct Case {
    std::uint8_t state;
    std::uint32_t key;
    std::uint32_t sends;  // 0: nothing
  } cases[] = {{3, KEY_MINUS_SHIFT, KEY_MAGNETO_INCR}, {8, KEY_PLUS, KEY_XPNDR_1000_INC},
               {12, KEY_PLUS_SHIFT, 0x10340},        {30, KEY_MINUS_SHIFT, 0},
               {39, KEY_PLUS, 0},                    {12, KEY_FREQUENCY_SWAP, 0},
               {25, KEY_FREQUENCY_SWAP, KEY_COM2_RADIO_SWAP}};
  for (const auto& c : cases) {
    keys_state().selectState = c.state;
    sent.clear();
    send(c.key);
    std::vector<std::uint32_t> expected = {c.key};
    // The key reaches the key-press chain before the built-in re-sends.
    if (c.sends) expected.push_back(c.sends);
    EXPECT_EQ(sent, expected) << int(c.state) << " " << std::hex << c.key;
  }
  chain_delete(CONTROLS_CHAIN_KEY_PRESS, listen);
}

TEST_F(KeyHandlersTest, ProgramKeysActOnRatePauseSoundAndHud) {
  g_SimScheduler.m_nSimSpeed = 16384;
  for (int i = 0; i < 3; ++i) send(KEY_SIM_RATE_INCR);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 32768);
  for (int i = 0; i < 12; ++i) send(KEY_SIM_RATE_DECR);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 64);
  g_SimScheduler.m_nSimSpeed = 256;

  send(KEY_PAUSE_TOGGLE);
  EXPECT_EQ(shell().pause, 1);
  send(KEY_PAUSE_SET, CONTROL_SOURCE_INTERNAL, 0);
  EXPECT_EQ(shell().pause, 0);

  send(KEY_SOUND_TOGGLE);
  EXPECT_EQ(shell().sound, 0);
  EXPECT_EQ(shell().soundSetting, 0);
  shell().soundSetting = 2;
  send(KEY_SOUND_SET, CONTROL_SOURCE_INTERNAL, 1);
  EXPECT_EQ(shell().sound, 1);
  EXPECT_EQ(shell().soundSetting, 2) << "a stored 2 stays";

  keys_state().hudColor = 7;
  send(KEY_HUD_COLOR);
  EXPECT_EQ(keys_state().hudColor, 0);
  send(KEY_HUD_COLOR);
  EXPECT_EQ(keys_state().hudColor, 1);

  send(KEY_REFRESH_SCENERY);
  EXPECT_EQ(shell().loadingRequests, std::vector<int>{0});
}

TEST_F(KeyHandlersTest, InUserInterfaceModePauseAndExitGoThroughTheUiManager) {
  static std::vector<std::string> ui;
  ui.clear();
  TScopedServices<AuiServices> scoped(g_AuiServices);
  scoped->TogglePauseMenu = [] { ui.push_back("toggle"); };
  scoped->ShowPauseMenu = [] { ui.push_back("show"); };
  scoped->HidePauseMenu = [] { ui.push_back("hide"); };
  scoped->Confirm = [](unsigned text, unsigned, unsigned, void (*)()) { ui.push_back("confirm " + std::to_string(text)); };
  shell().uiMode = 1;
  send(KEY_PAUSE_TOGGLE);
  send(KEY_PAUSE_ON);
  send(KEY_PAUSE_OFF);
  send(KEY_EXIT);
  EXPECT_EQ(ui, (std::vector<std::string>{"toggle", "show", "hide", "confirm 2798"}));
  EXPECT_EQ(shell().pause, 0) << "the pause request is the UI's";
  send(KEY_PAUSE_SET, CONTROL_SOURCE_INTERNAL, 1);
  EXPECT_EQ(shell().pause, 1) << "PAUSE_SET acts in both modes";
  EXPECT_TRUE(alerts().empty());
}

TEST_F(KeyHandlersTest, ExitAsksOnlyWhenThePromptIsOnAndNoValueIsGiven) {
  ozv_test::ReportCapture reports;  // no main window here: the abort reports it
  send(KEY_EXIT, CONTROL_SOURCE_INTERNAL, 1);
  EXPECT_TRUE(alerts().empty()) << "a value never asks";
  EXPECT_NE(application_is_exiting(), 0);
  shell().promptOnExit = 0;
  send(KEY_EXIT);
  EXPECT_TRUE(alerts().empty());
  shell().promptOnExit = 1;
  send(KEY_EXIT);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "Do you want to exit Ozv?");
}

namespace {

// The pictures folder holds the program's own folder of pictures.
std::vector<std::filesystem::path> bmps(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().extension() == ".bmp") found.push_back(e.path());
  return found;
}

void fixed_time(SYSTEMTIME* t) { *t = SYSTEMTIME{2024, 3, 4, 7, 9, 5, 3, 42}; }

struct Capture final : ozv_test::DisplayDeviceManagerDouble {
  unsigned GetDeviceCount() override { return 1; }
  HRESULT GetFrontBufferImage(HWND, unsigned* width, unsigned* height, unsigned* size, std::uint8_t** image) override {
    ++captures;
    static const std::uint8_t kRgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    *width = 2;
    *height = 2;
    *size = sizeof kRgb;
    *image = new std::uint8_t[sizeof kRgb];
    std::memcpy(*image, kRgb, sizeof kRgb);
    return S_OK;
  }
  int captures = 0;
};

}  // namespace

TEST_F(KeyHandlersTest, OneScreenshotAFrameNamedByTheLocalTime) {
  ozv_test::TempFolder pictures;
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  keys_local_time_set_for_tests(&fixed_time);

  send(KEY_CAPTURE_SCREENSHOT);
  EXPECT_EQ(alerts(), std::vector<std::string>{"There is no picture to capture for a screenshot."});
  EXPECT_TRUE(bmps(pictures.path()).empty()) << "no display device: no file";

  Capture capture;
  g_pDisplayDeviceManager = &capture;
  shell().frame = 2;
  send(KEY_CAPTURE_SCREENSHOT);
  send(KEY_CAPTURE_SCREENSHOT);
  EXPECT_EQ(capture.captures, 1) << "one a frame";
  const std::vector<std::filesystem::path> files = bmps(pictures.path());
  ASSERT_EQ(files.size(), 1u);
  const std::filesystem::path& file = files[0];
  EXPECT_EQ(file.filename(), "2024-3-7_9-5-3-42.bmp");
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 54u + 16u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(alerts().size(), 1u);

  // A write that cannot be finished leaves no picture behind: here a folder
  // stands where the next file would go.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  shell().frame = 3;
  send(KEY_CAPTURE_SCREENSHOT);
  EXPECT_EQ(alerts().back(), "The screenshot could not be written.");
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(bmps(pictures.path()).empty() || bmps(pictures.path()) == std::vector<std::filesystem::path>{file});
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path(), file) << "no temporary file is left";

  g_pDisplayDeviceManager = nullptr;
  keys_local_time_set_for_tests(nullptr);
  unsetenv("XDG_PICTURES_DIR");
}

}  // namespace ozv_controls_test
