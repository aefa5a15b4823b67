#include "core/src/g2d/displaysettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/shell/shell_services.h"
#include "tests/core/src/g2d/display_fixture.h"
#include "tests/support/settings_file.h"

namespace display_test {
namespace {

constexpr std::uint64_t kDefaultBits = (1ull << 4) | (1ull << 5) | (1ull << 7) | (1ull << 12) | (1ull << 9) |
                                       (1ull << 10) | (1ull << 29) | (1ull << 30) | (1ull << 31) | (1ull << 32) |
                                       (1ull << 34) | (1ull << 15) | (1ull << 17) | (1ull << 22) | (1ull << 23) |
                                       (1ull << 24) | (1ull << 27) | (1ull << 28) | (1ull << 25) | (1ull << 39);

DisplayMode mode(unsigned w, unsigned h, DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM) {
  DXGI_MODE_DESC d{};
  d.Width = w;
  d.Height = h;
  d.Format = format;
  return DisplayMode(d);
}

const char kCard[] = "Card 0.0.0";

struct Box {
  std::string caption, text;
  UINT type = 0;
  bool otherThread = false;
};
std::vector<Box> g_boxes;
std::thread::id g_testThread;

class DisplaySettingsTest : public DisplayTest {
 public:
  TScopedServices<ShellServices> shell{g_ShellServices, {}};
  static inline std::vector<int> loadingStates;

  void SetUp() override {
    DisplayTest::SetUp();
    Build();
    manager.Device(0)->SetModes({mode(640, 480), mode(800, 600), mode(1024, 720), mode(1280, 1024, DXGI_FORMAT_B5G6R5_UNORM),
                                 mode(1920, 1080)});
    application_main_window_set(main.hwnd);
    loadingStates.clear();
    language_strings_free();
    shell->LoadingRequestState = [](int state) {
      loadingStates.push_back(state);
      return 0;
    };
    g_boxes.clear();
    g_testThread = std::this_thread::get_id();
    plat::win::MessageBoxSetHook(
        [](void*, const char* text, const char* caption, UINT type) {
          g_boxes.push_back({caption, text, type, std::this_thread::get_id() != g_testThread});
          return plat::win::IDOK;
        },
        nullptr);
  }
  void TearDown() override {
    plat::win::MessageBoxSetHook(
        [](void*, const char*, const char*, UINT type) { return plat::win::MessageBoxDefaultAnswer(type); }, nullptr);
    application_main_window_set(nullptr);
    language_strings_free();
    DisplayTest::TearDown();
  }

  HARDWARE_SETTINGS Read(const char* device, bool defaults = false) {
    HARDWARE_SETTINGS hs{};
    std::strcpy(hs.Device, device);
    EXPECT_EQ(get_hardware_settings(&hs, defaults), 0);
    return hs;
  }
  // How many WM_L_D3D_RESET the main window got.
  int Resets() {
    int n = 0;
    MSG m{};
    while (plat::win::PeekMessageA(&m, main.hwnd, WM_L_D3D_RESET, WM_L_D3D_RESET, PM_REMOVE)) ++n;
    return n;
  }
};

std::string file_text(const ozv_test::ScopedSettingsFile& f) {
  std::ifstream in(f.native());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(DisplaySettingsTest, SettingsReadFromTheDeviceSection) {
  struct Case {
    const char* name;
    const char* file;
    const char* device;
    bool defaults;
    const char* mode;
    unsigned w, h, bits;
    int mipBias;
    unsigned bezel;
    std::uint64_t options;
  } const cases[] = {
      {"built-in defaults on a device with modes", "", kCard, true, "1920x1080x32", 1920, 1080, 32, 4, 0,
       kDefaultBits},
      {"nothing stored", "", kCard, false, "1920x1080x32", 1920, 1080, 32, 4, 0, kDefaultBits},
      {"a stored mode the device has", "[DISPLAY.Device.Card 0.0.0]\nMode=800x600x32\n", kCard, false,
       "800x600x32", 800, 600, 32, 4, 0, kDefaultBits},
      {"mip bias above the range, bezel above 50",
       "[DISPLAY.Device.Card 0.0.0]\nMipBias=12\nBezelSize=80\n", kCard, false, "1920x1080x32", 1920, 1080, 32, 8, 50,
       kDefaultBits},
      {"negative mip bias and bezel", "[display.device.card 0.0.0]\nMipBias=-3\nBezelSize=-1\n", kCard, false,
       "1920x1080x32", 1920, 1080, 32, 0, 50, kDefaultBits},
      {"a mode that is no number", "[DISPLAY.Device.Card 0.0.0]\nMode=abc\n", kCard, false, "1920x1080x32", 1920,
       1080, 32, 4, 0, kDefaultBits},
      {"option keys", "[DISPLAY.Device.Card 0.0.0]\nHDR=1\nFilter=0\nDisable=7\n", kCard, false, "1920x1080x32", 1920,
       1080, 32, 4, 0, (kDefaultBits | (1ull << 35) | 1) & ~(1ull << 4)},
      {"a device without modes", "", "Card 0.0.1", true, "1024x720x32", 1024, 720, 32, 4, 0, kDefaultBits},
      {"an unknown device keeps the record's numbers", "[DISPLAY.Device.Gone]\nMode=640x480x16\n", "Gone", false,
       "640x480x16", 11, 22, 33, 4, 0, kDefaultBits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ozv_test::ScopedSettingsFile file(c.file);
    HARDWARE_SETTINGS hs{};
    std::strcpy(hs.Device, c.device);
    hs.uWidth = 11;
    hs.uHeight = 22;
    hs.uBitsPerPixel = 33;
    hs.uOptions = ~0ull;
    EXPECT_EQ(get_hardware_settings(&hs, c.defaults), 0);
    EXPECT_STREQ(hs.Mode, c.mode);
    EXPECT_EQ(hs.uWidth, c.w);
    EXPECT_EQ(hs.uHeight, c.h);
    EXPECT_EQ(hs.uBitsPerPixel, c.bits);
    EXPECT_EQ(hs.MipBias, c.mipBias);
    EXPECT_EQ(hs.BezelSize, c.bezel);
    EXPECT_EQ(hs.uOptions, c.options);
  }
}

TEST_F(DisplaySettingsTest, WritingKeepsOnlyWhatDiffersFromTheDefaults) {
  ozv_test::ScopedSettingsFile file("[DISPLAY.Device.Card 0.0.0]\nMipBias=2\nFilter=0\nHDR=1\n");
  HARDWARE_SETTINGS hs = Read(kCard, true);
  EXPECT_EQ(set_hardware_settings(&hs, false), 0);
  const std::string text = file_text(file);
  EXPECT_NE(text.find("Mode=1920x1080x32"), std::string::npos) << text;
  EXPECT_NE(text.find("BezelSize=0"), std::string::npos) << text;
  for (const char* gone : {"MipBias", "Filter", "HDR"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  EXPECT_EQ(Resets(), 0);
  EXPECT_TRUE(loadingStates.empty());

  // Changed values are stored, clamped in the record too.
  hs.MipBias = 11;
  hs.BezelSize = 99;
  hs.uOptions = (kDefaultBits & ~(1ull << 9)) | (1ull << 33);
  EXPECT_EQ(set_hardware_settings(&hs, true), 0);
  EXPECT_EQ(hs.MipBias, 8);
  EXPECT_EQ(hs.BezelSize, 50u);
  const HARDWARE_SETTINGS back = Read(kCard);
  EXPECT_EQ(back.MipBias, 8);
  EXPECT_EQ(back.BezelSize, 50u);
  EXPECT_EQ(back.uOptions, hs.uOptions);
  const std::string changed = file_text(file);
  EXPECT_NE(changed.find("TriLinear=0"), std::string::npos) << changed;
  EXPECT_NE(changed.find("Anisotropic=1"), std::string::npos) << changed;
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(loadingStates, std::vector<int>{DISPLAY_RESET_LOADING_STATE});
}

TEST_F(DisplaySettingsTest, SectionsAreFoundWithoutCase) {
  {
    ozv_test::ScopedSettingsFile file("[display.DEVICE.card 0.0.0]\nMode=1024x720x32\n");
    EXPECT_EQ(display_has_settings(kCard), 1);
    EXPECT_EQ(display_has_settings("Card 0.0.1"), 0);
  }
  const std::string previous = configuration_main_file_get();
  configuration_main_file_set("");
  EXPECT_EQ(display_has_settings(kCard), 0);
  configuration_main_file_set(previous.c_str());
}

TEST_F(DisplaySettingsTest, TheModeListSkipsSmallModesAndKeepsRoomForItsEnd) {
  struct Case {
    const char* device;
    std::uint32_t capacity;
    std::vector<std::string> modes;
  } const cases[] = {
      {kCard, 10, {"1024x720x32", "1280x1024x16", "1920x1080x32"}},
      {kCard, 3, {"1024x720x32", "1280x1024x16"}},
      {"Gone", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.capacity));
    char* list[10];
    std::fill(std::begin(list), std::end(list), reinterpret_cast<char*>(1));
    HARDWARE_SETTINGS hs{};
    std::strcpy(hs.Device, c.device);
    hs.ppModeList = list;
    EXPECT_EQ(get_hardware_mode_list(&hs, c.capacity), 0);
    std::vector<std::string> got;
    for (char** p = list; *p; ++p) {
      got.push_back(*p);
      void* block = *p;
      memory_free(&block);
    }
    EXPECT_EQ(got, c.modes);
    EXPECT_EQ(hs.ppModeList, list + c.modes.size());
  }
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Unexpected NULL Param"}});
  EXPECT_EQ(get_hardware_mode_list(nullptr, 10), -1);
}

TEST_F(DisplaySettingsTest, SettingTheSameValuesWindowedWritesWithoutAReset) {
  ozv_test::ScopedSettingsFile file;
  ScriptedDevice* device = manager.Device(0);
  device->SetModeText("1280x1024x32");
  device->SetMipBias(3);
  device->SetOptions(kDefaultBits);
  device->SetBezelSize(5);
  int hardware = -1;
  char name[DISPLAY_DEVICE_NAME_CHARS] = "Card 0.0.0";
  char modeText[DISPLAY_MODE_CHARS] = "";
  std::uint64_t options = 0;
  int mipBias = 0, bezel = 0;
  display_settings_get(&hardware, name, modeText, &options, &mipBias, &bezel);
  EXPECT_EQ(hardware, 1);
  EXPECT_STREQ(modeText, "1280x1024x32");
  EXPECT_EQ(options, kDefaultBits);
  EXPECT_EQ(mipBias, 3);
  EXPECT_EQ(bezel, 5);

  struct Case {
    const char* name;
    bool fullScreen;
    const char* mode;
    int mipBias;
    int resets;
  } const cases[] = {
      {"unchanged, windowed", false, "1280x1024x32", 3, 0},
      {"another mode, windowed", false, "1920x1080x32", 3, 0},
      {"another mode, full screen", true, "1024x720x32", 3, 1},
      {"another mip bias", false, "1024x720x32", 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main.fullScreen = c.fullScreen;
    display_settings_set(hardware, name, c.mode, options, c.mipBias, bezel);
    EXPECT_EQ(Resets(), c.resets);
    EXPECT_EQ(loadingStates.size(), static_cast<size_t>(c.resets));
    loadingStates.clear();
    EXPECT_STREQ(device->GetModeText(), c.mode);
    EXPECT_NE(file_text(file).find(std::string("Mode=") + c.mode), std::string::npos);
  }
  main.fullScreen = false;

  // Setting a device to non-hardware stores "Disable".
  display_settings_set(0, name, "1024x720x32", options, 6, bezel);
  EXPECT_NE(file_text(file).find("Disable=1"), std::string::npos);
  EXPECT_EQ(Resets(), 1);

  // Without the device nothing is touched beyond the defaults.
  char unknown[DISPLAY_DEVICE_NAME_CHARS] = "Gone";
  char untouched[DISPLAY_MODE_CHARS] = "keep";
  hardware = 7;
  display_settings_get(&hardware, unknown, untouched, &options, &mipBias, nullptr);
  EXPECT_EQ(hardware, 7);
  EXPECT_STREQ(untouched, "keep");
  EXPECT_EQ(options, 0u);
  EXPECT_EQ(mipBias, 4);
}

TEST_F(DisplaySettingsTest, ErrorBoxesShowOnTheirOwnThreadAndRequestExit) {
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* caption;
    const char* text;
  } const cases[] = {
      {"no devices without its named text", [] { display_fatal_error(0x20001); }, "Error starting graphics system",
       "IDS_BAD_HW_CONFIG_EXT_NO_DEVICES"},
      {"another code shows the base text", [] { display_fatal_error(0x6C); }, "Error starting graphics system",
       "Dirizor cannot communicate with your video card.\nThis may be due to the drivers currently installed for "
       "your video card.\n\nDirizor will now exit."},
      {"shader error with a file", [] { display_shader_error("a.fx"); }, "Error, failed loading shader",
       "Error, failed loading shader \na.fx"},
      {"shader error without a file", [] { display_shader_error(nullptr); }, "Error, failed loading shader",
       "Error, failed loading shader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_boxes.clear();
    ExitInProgress = 0;
    c.show();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, c.caption);
    EXPECT_EQ(g_boxes[0].text, c.text);
    EXPECT_TRUE(g_boxes[0].otherThread);
    EXPECT_TRUE(application_is_exiting());
  }
  ExitInProgress = 0;
}

TEST_F(DisplaySettingsTest, ErrorBoxesTakeTheLanguageTexts) {
  std::string table;
  for (int i = 0; i < 4000; ++i) {
    if (i == 313)
      table += "IDS_313\tBase\n";
    else if (i == 315)
      table += "IDS_315\tTitle\n";
    else if (i == 3741)
      table += "IDS_3741\tShader!\n";
    else
      table += "IDS_" + std::to_string(i) + "\n";
  }
  table += "IDS_BAD_HW_CONFIG_EXT_NO_DEVICES\tNone: %s (100%%)\n";
  table += "IDS_BAD_HW_CONFIG_EXT_LIST_FAILED\t%d %s %n\n";
  ASSERT_TRUE(language_strings().ParseStringTableText(table.data(), table.size()));
  struct Case {
    int hr;
    const char* text;
  } const cases[] = {
      {0x20001, "None: Base (100%)"},
      {-1, "%d %s %n\nBase"},
      {0x40002, "IDS_BAD_HW_CONFIG_EXT_NON_FATAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hr);
    g_boxes.clear();
    display_fatal_error(c.hr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Title");
    EXPECT_EQ(g_boxes[0].text, c.text);
  }
  g_boxes.clear();
  display_shader_error("b.fx");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].caption, "Shader!");
  EXPECT_EQ(g_boxes[0].text, "Shader! \nb.fx");
  ExitInProgress = 0;
}

TEST(DisplayErrorMessage, LongTextsAreCutBetweenCharacters) {
  const std::string base = std::string(2046, 'a') + "\xC3\xA9";  // the é would straddle the limit
  EXPECT_EQ(display_error_message("%s", base.c_str()), std::string(2046, 'a'));
}

TEST(WStrToStr, ConvertsToUtf8AndCutsBetweenCharacters) {
  EXPECT_EQ(WStrToStr(u"Radeon \u00e9\u4e2d"), "Radeon \xC3\xA9\xE4\xB8\xAD");
  // 254 ASCII units and a three-byte character: the character would end past
  // byte 255, so it is left out whole.
  std::u16string text(254, u'x');
  text += u'\u4e2d';
  EXPECT_EQ(WStrToStr(text), std::string(254, 'x'));
  EXPECT_EQ(WStrToStr(u""), "");
}

TEST(DisplayModeTest, BitsPerPixelFollowTheFormat) {
  EXPECT_EQ(mode(1, 1).GetBitsPerPixel(), 32u);
  EXPECT_EQ(mode(1, 1, DXGI_FORMAT_B5G6R5_UNORM).GetBitsPerPixel(), 16u);
  struct Impl : IDisplayModeImpl {
    unsigned GetWidth() const override { return 7; }
    unsigned GetHeight() const override { return 9; }
  } impl;
  DXGI_MODE_DESC d{};
  d.Width = 100;
  const DisplayMode m(d, &impl);
  EXPECT_EQ(m.GetWidth(), 7u);
  EXPECT_EQ(m.GetHeight(), 9u);
}

}  // namespace
}  // namespace display_test
