// Head tracking: only a built-in client with the right signature, found
// through the tracker's registry key, is started; the rest leaves the views
// without head tracking and calls nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/platform/registry/registry.h"
#include "tests/core/src/controls/joystick_fixture.h"

namespace {

using namespace ozv_controls_test;
namespace in = plat::input;
namespace reg = plat::registry;

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

bool& flip_signature() {
  static bool f = false;
  return f;
}

const in::HeadTrackerProvider& provider() {
  static const in::HeadTrackerProvider p = [] {
    in::HeadTrackerProvider t;
    t.NP_GetSignature = [](in::HEADTRACKER_SIGNATURE* s) {
      calls().push_back("GetSignature");
      *s = trackir_expected_signature();
      if (flip_signature()) s->appSignature[3] ^= 1;
      return in::NP_OK;
    };
    t.NP_RegisterWindowHandle = [](HWND) { return calls().push_back("RegisterWindowHandle"), in::NP_OK; };
    t.NP_UnregisterWindowHandle = [] { return calls().push_back("UnregisterWindowHandle"), in::NP_OK; };
    t.NP_RegisterProgramProfileID = [](std::uint16_t id) {
      return calls().push_back("RegisterProgramProfileID " + std::to_string(id)), in::NP_OK;
    };
    t.NP_RequestData = [](std::uint16_t f) { return calls().push_back("RequestData " + std::to_string(f)), in::NP_OK; };
    t.NP_GetData = [](in::HEADTRACKER_DATA* d) {
      d->yaw = 0.5f;
      return in::NP_OK;
    };
    t.NP_StopCursor = [] { return calls().push_back("StopCursor"), in::NP_OK; };
    t.NP_StartDataTransmission = [] { return calls().push_back("StartDataTransmission"), in::NP_OK; };
    t.NP_StopDataTransmission = [] { return calls().push_back("StopDataTransmission"), in::NP_OK; };
    return t;
  }();
  return p;
}

class HeadTrackerTest : public JoystickTest {
 protected:
  void SetUp() override {
    JoystickTest::SetUp();
    reg::registry_folder_set((m_root.path() / "registry").string().c_str());
    calls().clear();
    flip_signature() = false;
    trackir_reset_for_tests();
  }
  void TearDown() override {
    in::HeadTrackerProviderRegister("NPClient64.dll", nullptr);
    trackir_reset_for_tests();
    reg::registry_folder_set("");
    JoystickTest::TearDown();
  }
  static void set_path(const std::string& path) {
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, "Software\\NaturalPoint\\NATURALPOINT\\NPClient Location",
                                   0, nullptr, 0, reg::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    ASSERT_EQ(reg::RegSetValueExA(key, "Path", 0, reg::REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                  static_cast<DWORD>(path.size() + 1)),
              0);
    reg::RegCloseKey(key);
  }
};

TEST_F(HeadTrackerTest, OnlyAGenuineBuiltInClientIsStarted) {
  const struct {
    const char* what;
    int pathLength;  // -1: no key
    bool provider, flipped;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {"no registry key", -1, true, false, TRACKIR_NOT_FOUND, {}},
      {"a folder but no built-in client", 20, false, false, TRACKIR_NOT_FOUND, {}},
      {"a path value of 521 bytes", 520, true, false, TRACKIR_NOT_FOUND, {}},
      {"one character of the signature differs", 20, true, true, TRACKIR_NOT_GENUINE, {"GetSignature"}},
      {"genuine",
       20,
       true,
       false,
       TRACKIR_LOADED,
       {"GetSignature", "RegisterWindowHandle", "RequestData 119", "RegisterProgramProfileID 3853", "StopCursor",
        "StartDataTransmission"}},
  };
  for (const auto& c : cases) {
    reg::registry_folder_set((m_root.path() / ("registry-" + std::to_string(&c - cases))).string().c_str());
    if (c.pathLength >= 0) set_path(std::string(static_cast<std::size_t>(c.pathLength), 'p'));
    in::HeadTrackerProviderRegister("NPClient64.dll", c.provider ? &provider() : nullptr);
    flip_signature() = c.flipped;
    trackir_reset_for_tests();
    calls().clear();
    EXPECT_EQ(trackir_library_load(), c.result) << c.what;
    trackir_reset_for_tests();
    calls().clear();
    StartTrackIR();
    EXPECT_EQ(calls(), c.calls) << c.what;
    in::HEADTRACKER_DATA data{};
    EXPECT_EQ(g_ControlsServices.HeadTrackerGetData(&data) == 0, c.result == TRACKIR_LOADED) << c.what;
    calls().clear();
    StopTrackIR();
    const std::vector<std::string> stops = {"StopDataTransmission", "UnregisterWindowHandle"};
    EXPECT_EQ(calls(), c.result == TRACKIR_LOADED ? stops : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(HeadTrackerTest, ControlsStartUpStartsControllersAndTheTracker) {
  set_path("folder");
  in::HeadTrackerProviderRegister("NPClient64.dll", &provider());
  attach("Stick", 1);
  controls_startup();
  EXPECT_EQ(joystick_count(), 3);
  EXPECT_EQ(calls().back(), "StartDataTransmission");
  controls_shutdown();
  EXPECT_EQ(joystick_count(), 0);
  EXPECT_EQ(calls().back(), "UnregisterWindowHandle");
}

}  // namespace
