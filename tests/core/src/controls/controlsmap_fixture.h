// The controls over a temporary program folder (with the property
// definitions) and a temporary user folder, with their own settings file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/propsys/simpropsys.h"
#include "tests/core/src/controls/controls_fixture.h"
#include "tests/support/settings_file.h"

namespace ozv_controls_test {

class MapFileTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      m_saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    }
    const std::string home = (m_root.path() / "home").string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    std::memcpy(m_savedApp, szAppPath, sizeof m_savedApp);
    std::filesystem::create_directories(program());
    std::filesystem::copy(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs", program() / "PropDefs");
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_root.program().append("\\program").c_str());
    file_shell_path_cache_clear();
    ASSERT_EQ(SimPropSys_Initialize(), S_OK);
    m_settings.emplace("");
  }
  void TearDown() override {
    m_settings.reset();
    SimPropSys_Uninitialize();
    std::memcpy(szAppPath, m_savedApp, sizeof m_savedApp);
    for (std::size_t i = 0; i < std::size(kVars); ++i) {
      if (m_saved[i])
        setenv(kVars[i], m_saved[i]->c_str(), 1);
      else
        unsetenv(kVars[i]);
    }
    file_shell_path_cache_clear();
    ControlsTest::TearDown();
  }

  std::filesystem::path program() const { return m_root.path() / "program"; }
  std::filesystem::path user() const { return m_root.path() / "home/config/Rivode Davev/Ozv/Controls"; }

  static void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static std::string key(const char* section) {
    char text[260] = "";
    configuration_string_get("CONTROLS", section, text, sizeof text);
    return text;
  }

  // A keyboard map named `section` in `mode`, owned by the test.
  std::unique_ptr<IControlsMap> keyboard(const char* section, std::uint32_t mode = ICONTROLSMAP_MODE_NORMAL) {
    IControlsMap* m = nullptr;
    EXPECT_EQ(IControlsMap_New(&m), S_OK);
    EXPECT_EQ(m->InitKeyboard(section, mode), S_OK);
    return std::unique_ptr<IControlsMap>(m);
  }

  static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  ozv_test::TempFolder m_root;
  std::vector<std::optional<std::string>> m_saved;
  char m_savedApp[MAX_PATH] = {};
  std::optional<ozv_test::ScopedSettingsFile> m_settings;
};

}  // namespace ozv_controls_test
