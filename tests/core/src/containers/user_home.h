// Points the user's settings folder into a fresh temporary home, so the
// per-user state files of packages never land in the real one.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/containers/configkeys.h"
#include "tests/core/temp_folder.h"

namespace ozv_test {

class ScopedUserHome {
 public:
  ScopedUserHome() {
    for (int i = 0; i < 2; ++i) {
      const char* old = getenv(kVars[i]);
      if (old) m_saved[i] = old;
    }
    setenv("HOME", m_home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_home.path() / "config").c_str(), 1);
    file_shell_path_cache_clear();
    config_keys_cache_clear();
  }
  ~ScopedUserHome() {
    for (int i = 0; i < 2; ++i) {
      if (m_saved[i]) {
        setenv(kVars[i], m_saved[i]->c_str(), 1);
      } else {
        unsetenv(kVars[i]);
      }
    }
    file_shell_path_cache_clear();
    config_keys_cache_clear();
  }
  ScopedUserHome(const ScopedUserHome&) = delete;
  ScopedUserHome& operator=(const ScopedUserHome&) = delete;
  const TempFolder& home() const { return m_home; }

 private:
  static constexpr const char* kVars[2] = {"HOME", "XDG_CONFIG_HOME"};
  TempFolder m_home;
  std::optional<std::string> m_saved[2];
};

}  // namespace ozv_test
