// A settings file in a fresh folder as the main configuration file while
// alive, for tests of code that reads the settings; the previous main file
// comes back afterwards.
#pragma once

#include <string>

#include "core/src/api/config/config.h"
#include "tests/core/temp_folder.h"

namespace ozv_test {

class ScopedSettingsFile {
 public:
  explicit ScopedSettingsFile(const std::string& text = "") : m_previous(configuration_main_file_get()) {
    m_folder.write("user.cfg", text);
    config_deinit();
    configuration_main_file_set(path().c_str());
  }
  ~ScopedSettingsFile() {
    config_deinit();
    configuration_main_file_set(m_previous.c_str());
  }
  ScopedSettingsFile(const ScopedSettingsFile&) = delete;
  ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

  // The file in the program's path form.
  std::string path() const { return m_folder.program() + "\\user.cfg"; }
  // The file as the system names it.
  std::filesystem::path native() const { return m_folder.path() / "user.cfg"; }

 private:
  TempFolder m_folder;
  std::string m_previous;
};

}  // namespace ozv_test
