#include "core/src/api/hwsettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/text/apistr.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/displaysettings.h"
#include "core/src/include/tservicetable.h"
#include "tests/support/display_device_double.h"
#include "tests/support/report_capture.h"

namespace {

struct FakeDevice final : ozv_test::DisplayDeviceDouble {
  FakeDevice(std::string n, bool r) : name(std::move(n)), readable(r) {}
  const char* GetName() override { return readable ? name.c_str() : nullptr; }
  std::string name;
  bool readable;
};

struct FakeManager final : ozv_test::DisplayDeviceManagerDouble {
  unsigned GetDeviceCount() override { return static_cast<unsigned>(devices.size()); }
  DisplayDevice* GetDevice(unsigned index) override { return index < devices.size() ? devices[index].get() : nullptr; }
  std::vector<std::unique_ptr<FakeDevice>> devices;
};

// What the graphics subsystem's reader and failure box were asked.
struct Calls {
  std::vector<std::string> settingsDevices;
  std::vector<int> settingsDefaults;
  std::vector<std::uint64_t> modeFlags;
  std::vector<std::string> modeDevices;
  std::vector<int> fatalCodes;
  std::vector<std::string> modes;
  bool unterminated = false;
};
Calls g_calls;

int FakeSettings(HARDWARE_SETTINGS* settings, bool defaults) {
  g_calls.settingsDevices.push_back(settings->Device);
  g_calls.settingsDefaults.push_back(defaults);
  string_copy_n(settings->Mode, "1024x768x32", sizeof settings->Mode);
  settings->uOptions = 0x105;
  settings->MipBias = 77;
  return 0;
}

int FakeModes(HARDWARE_SETTINGS* settings, std::uint32_t capacity) {
  char** modes = settings->ppModeList;
  g_calls.modeDevices.push_back(settings->Device);
  g_calls.modeFlags.push_back(settings->uOptions);
  std::uint32_t n = 0;
  for (const std::string& m : g_calls.modes) {
    if (n + (g_calls.unterminated ? 0 : 1) >= capacity) break;
    modes[n++] = string_duplicate(m.c_str());
  }
  if (n < capacity) modes[n] = nullptr;
  return 0;
}

class HwSettings : public testing::Test {
  TScopedServices<G2dServices> m_g2dServices{g_G2dServices, {}};

 protected:
  void SetUp() override { g_calls = Calls(); }
  void TearDown() override { g_pDisplayDeviceManager = nullptr; }
  struct Named {
    const char* name;
    bool readable;
  };
  void UseDevices(const std::vector<Named>& devices) {
    m_manager.devices.clear();
    for (const Named& d : devices) m_manager.devices.push_back(std::make_unique<FakeDevice>(d.name, d.readable));
    g_pDisplayDeviceManager = &m_manager;
  }
  // The names in a list, freeing them.
  static std::vector<std::string> Take(char** list) {
    std::vector<std::string> names;
    for (char** p = list; *p; ++p) {
      names.push_back(*p);
      memory_free(reinterpret_cast<void**>(p));
    }
    return names;
  }
  FakeManager m_manager;
};

TEST_F(HwSettings, DeviceListHoldsTheReadableDevicesInOrder) {
  UseDevices({{"First", true}, {"Broken", false}, {"Second.1", true}, {"Third", true}});
  char* list[8];
  std::memset(list, 0x11, sizeof list);
  EXPECT_EQ(get_hardware_device_list(list, 8), 0);
  EXPECT_EQ(Take(list), (std::vector<std::string>{"First", "Second.1", "Third"}));
}

TEST_F(HwSettings, DeviceListIsEmptyWithoutDevices) {
  char* list[2] = {reinterpret_cast<char*>(1), reinterpret_cast<char*>(1)};
  EXPECT_EQ(get_hardware_device_list(list, 2), 0);  // no device manager
  EXPECT_EQ(list[0], nullptr);
  UseDevices({});
  list[0] = reinterpret_cast<char*>(1);
  EXPECT_EQ(get_hardware_device_list(list, 2), 0);
  EXPECT_EQ(list[0], nullptr);
}

TEST_F(HwSettings, DeviceListStopsAtItsRoom) {
  UseDevices({{"A", true}, {"B", true}, {"C", true}});
  char* list[3];
  EXPECT_EQ(get_hardware_device_list(list, 3), 0);
  EXPECT_EQ(Take(list), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HwSettings, NullDeviceListIsRefused) {
  ozv_test::ReportCapture capture;
  EXPECT_EQ(get_hardware_device_list(nullptr, 4), -1);
  EXPECT_TRUE(capture.contains("Unexpected NULL Param"));
  char* list[1];
  EXPECT_EQ(get_hardware_device_list(list, 0), -1);
  EXPECT_EQ(capture.assertions(), 2);
}

TEST_F(HwSettings, DefaultSettingsOfTheFirstDeviceUseItsNameBeforeTheFirstDot) {
  const std::string longName(200, 'x');
  struct Case {
    std::string name;
    std::string asked;
  } const cases[] = {
      {"Radeon HD 5870.8.17.10", "Radeon HD 5870.0"},
      {"Plain", "Plain.0"},
      {".hidden", ".0"},
      {longName, std::string(125, 'x') + ".0"},
  };
  g_G2dServices.GetHardwareSettings = FakeSettings;
  for (const Case& c : cases) {
    UseDevices({{"unreadable", false}, {c.name.c_str(), true}, {"Other", true}});
    g_calls = Calls();
    bool hardware = true;
    char device[DISPLAY_DEVICE_NAME_CHARS] = "";
    char mode[DISPLAY_MODE_CHARS] = "old";
    std::uint64_t options = 0;
    std::uint32_t value = 0;
    display_default_settings_get(&hardware, device, mode, &options, &value);
    ASSERT_EQ(g_calls.settingsDevices.size(), 1u);
    EXPECT_EQ(g_calls.settingsDevices[0], c.asked);
    EXPECT_EQ(g_calls.settingsDefaults[0], 1);
    EXPECT_EQ(std::string(device), c.asked);
    EXPECT_STREQ(mode, "1024x768x32");
    EXPECT_FALSE(hardware);  // option bit 0 was set
    EXPECT_EQ(options, 0x104u);
    EXPECT_EQ(value, 77u);
  }
}

TEST_F(HwSettings, DefaultSettingsOfANamedDevice) {
  g_G2dServices.GetHardwareSettings = [](HARDWARE_SETTINGS* settings, bool defaults) {
    g_calls.settingsDevices.push_back(settings->Device);
    g_calls.settingsDefaults.push_back(defaults);
    string_copy_n(settings->Mode, "800x600x16", sizeof settings->Mode);
    settings->uOptions = 0x30;
    return 0;
  };
  bool hardware = false;
  char device[DISPLAY_DEVICE_NAME_CHARS] = "Card.0";
  char mode[DISPLAY_MODE_CHARS];
  std::uint64_t options = 1;
  display_default_settings_get(&hardware, device, mode, &options, nullptr);
  EXPECT_EQ(g_calls.settingsDevices, std::vector<std::string>{"Card.0"});
  EXPECT_EQ(g_calls.settingsDefaults, std::vector<int>{1});
  EXPECT_TRUE(hardware);
  EXPECT_EQ(options, 0x30u);
  EXPECT_STREQ(device, "Card.0");
  EXPECT_STREQ(mode, "800x600x16");
}

TEST_F(HwSettings, NoDisplayDeviceRaisesTheGraphicsFailure) {
  g_G2dServices.GetHardwareSettings = FakeSettings;
  g_G2dServices.DisplayFatalError = [](int code) { g_calls.fatalCodes.push_back(code); };
  UseDevices({{"unreadable", false}});
  bool hardware = true;
  char device[DISPLAY_DEVICE_NAME_CHARS] = "";
  char mode[DISPLAY_MODE_CHARS] = "old";
  std::uint64_t options = 9;
  std::uint32_t value = 9;
  display_default_settings_get(&hardware, device, mode, &options, &value);
  EXPECT_EQ(g_calls.fatalCodes, std::vector<int>{DISPLAY_FATAL_STARTUP});
  EXPECT_TRUE(g_calls.settingsDevices.empty());
  EXPECT_FALSE(hardware);
  EXPECT_STREQ(device, "");
  EXPECT_STREQ(mode, "");
  EXPECT_EQ(options, 0u);
  EXPECT_EQ(value, 0u);

  // Without the graphics back end the failure is still reported.
  g_G2dServices.DisplayFatalError = nullptr;
  g_pDisplayDeviceManager = nullptr;
  ozv_test::ReportCapture capture;
  display_default_settings_get(&hardware, device, mode, &options, &value);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "No display device"), 1);
}

TEST_F(HwSettings, DefaultSettingsWithoutTheSettingsReaderKeepTheDeviceName) {
  UseDevices({{"Card.7", true}});
  bool hardware = false;
  char device[DISPLAY_DEVICE_NAME_CHARS] = "";
  char mode[DISPLAY_MODE_CHARS] = "old";
  std::uint64_t options = 9;
  display_default_settings_get(&hardware, device, mode, &options, nullptr);
  EXPECT_STREQ(device, "Card.0");
  EXPECT_STREQ(mode, "");
  EXPECT_TRUE(hardware);
  EXPECT_EQ(options, 0u);
}

TEST_F(HwSettings, DefaultSettingsCheckEveryPointer) {
  g_G2dServices.GetHardwareSettings = FakeSettings;
  bool hardware = false;
  char device[DISPLAY_DEVICE_NAME_CHARS] = "Card.0";
  char mode[DISPLAY_MODE_CHARS];
  std::uint64_t options = 0;
  struct Case {
    bool* hardware;
    char* device;
    char* mode;
    std::uint64_t* options;
    const char* condition;
  } const cases[] = {
      {nullptr, device, mode, &options, "pfHardware"},
      {&hardware, nullptr, mode, &options, "szDevice"},
      {&hardware, device, nullptr, &options, "szMode"},
      {&hardware, device, mode, nullptr, "puOptions"},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    display_default_settings_get(c.hardware, c.device, c.mode, c.options, nullptr);
    EXPECT_EQ(capture.assertions(), 1) << c.condition;
    EXPECT_TRUE(capture.contains(std::string("cond:\t") + c.condition)) << c.condition;
  }
  EXPECT_TRUE(g_calls.settingsDevices.empty());
}

TEST_F(HwSettings, ModeListComesFromTheReaderWithItsFlags) {
  g_G2dServices.GetHardwareModeList = FakeModes;
  g_calls.modes = {"640x480x32", "800x600x32", "1024x768x32"};
  struct Case {
    int flag;
    std::uint64_t readerFlags;
  } const cases[] = {{0, 1}, {1, 0}, {-3, 0}};
  for (const Case& c : cases) {
    char* modes[8];
    std::uint32_t count = 99;
    display_device_modes_get(c.flag, "Card.0", modes, 8, &count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(g_calls.modeFlags.back(), c.readerFlags) << c.flag;
    EXPECT_EQ(g_calls.modeDevices.back(), "Card.0");
    EXPECT_EQ(Take(modes), g_calls.modes);
  }
}

TEST_F(HwSettings, ModeListIsEmptyWithoutTheReader) {
  char* modes[4] = {reinterpret_cast<char*>(1)};
  std::uint32_t count = 99;
  display_device_modes_get(0, "Card.0", modes, 4, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(modes[0], nullptr);
}

TEST_F(HwSettings, ModeListWithoutItsEndIsEndedInItsRoom) {
  ozv_test::ReportCapture capture;
  g_G2dServices.GetHardwareModeList = FakeModes;
  g_calls.modes = {"a", "b", "c", "d"};
  g_calls.unterminated = true;
  char* modes[3];
  std::uint32_t count = 0;
  display_device_modes_get(0, "Card.0", modes, 3, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(Take(modes), (std::vector<std::string>{"a", "b"}));
}

TEST_F(HwSettings, ModeListRefusesMissingArguments) {
  g_G2dServices.GetHardwareModeList = FakeModes;
  char* modes[2];
  std::uint32_t count = 5;
  {
    ozv_test::ReportCapture capture;
    display_device_modes_get(0, "Card.0", nullptr, 2, &count);
    display_device_modes_get(0, "Card.0", modes, 2, nullptr);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Unexpected NULL Param"), 2);
  }
  {
    ozv_test::ReportCapture capture;
    display_device_modes_get(0, nullptr, modes, 2, &count);
    EXPECT_TRUE(capture.contains("cond:\tszDevice"));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(modes[0], nullptr);
  }
  EXPECT_TRUE(g_calls.modeDevices.empty());
}

}  // namespace
