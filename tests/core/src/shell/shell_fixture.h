// Shared fixture of the shell's settings tests: a settings file in a fresh
// folder as the main configuration file, and the settings globals put back
// as they were after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "core/src/api/config/config.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/shell/globalsettings_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/temp_folder.h"

namespace ozv_test {

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_user = g_UserSettings;
    m_labels = g_LabelSettings;
    m_realism = g_GlobalRealism;
    m_display = g_DisplaySettings;
    m_global = GlobalSettings;
    m_rate = {g_SimScheduler.m_nSimSpeed, g_SimScheduler.m_nSimSpeedLimit};
    config_deinit();
    write_settings("");
    configuration_main_file_set(settings_path().c_str());
  }
  void TearDown() override {
    config_deinit();
    configuration_main_file_set(nullptr);
    g_UserSettings = m_user;
    g_LabelSettings = m_labels;
    g_GlobalRealism = m_realism;
    g_DisplaySettings = m_display;
    GlobalSettings = m_global;
    g_SimScheduler.m_nSimSpeed = m_rate.first;
    g_SimScheduler.m_nSimSpeedLimit = m_rate.second;
  }

  // The settings file in the program's path form.
  std::string settings_path() const { return folder.program() + "\\user.cfg"; }
  void write_settings(const std::string& text) {
    config_deinit();
    folder.write("user.cfg", text);
  }
  void remove_settings() {
    config_deinit();
    std::filesystem::remove(folder.path() / "user.cfg");
  }
  std::string settings_text() const {
    std::ifstream in(folder.path() / "user.cfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempFolder folder;

 private:
  USER_SETTINGS m_user{};
  LABEL_SETTINGS m_labels{};
  REALISM_VARS m_realism{};
  USER_DISPLAY_SETTINGS m_display{};
  GLOBAL_SETTINGS m_global{};
  std::pair<std::int32_t, std::int32_t> m_rate{};
};

}  // namespace ozv_test
