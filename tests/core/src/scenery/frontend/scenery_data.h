// A scratch installation for the scenery front end: the shared data folder
// (scenery cache, indexes, Scenery.CFG and its status file) and the
// program's folder (the master Scenery.CFG) inside a temporary folder, the
// language strings the configuration shows (text of id N: "#N %s %s"), and
// alerts answered and recorded by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/sys/volume.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/startup.h"
#include "tests/core/temp_folder.h"
#include "tests/support/scoped_env.h"

namespace ozv_test {

struct SceneryAlert {
  int id;  // the "#N" the message starts with, 0 when it has none
  std::string text;
  int kind;
};

class SceneryDataScope {
 public:
  SceneryDataScope() {
    s_current = this;
    std::filesystem::create_directories(m_root.path() / "shared");
    std::filesystem::create_directories(m_root.path() / "home");
    std::filesystem::create_directories(m_root.path() / "app");
    file_shell_path_cache_clear();
    char data[MAX_PATH] = "";
    file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, data, sizeof data, nullptr, nullptr);
    m_data = data;
    language_strings_free();
    std::string lang;
    for (int i = 0; i < 3000; ++i) {
      lang += "IDS_" + std::to_string(i);
      if (i == 266) lang += " Scenery";
      else if (i == 269) lang += " Texture";
      else lang += " #" + std::to_string(i) + " %s %s";
      lang += '\n';
    }
    language_strings().ParseStringTableText(lang.data(), lang.size());
    fe_load_folder_names();
    GenerateUserProfilePaths();
    filelist_index().InitializeAt(m_data + "\\SceneryIndexes");
    make_scenery_config_paths(m_data.c_str(), (m_root.program() + "\\app").c_str());
    m_dialogs->VeVovoZuduv = &Alert;
  }
  ~SceneryDataScope() {
    directory_file_list_close_all();
    release_scenery_config();
    filelist_forget_missing_volumes();
    filelist_forget_declined_volume();
    filelist_index().Teardown();
    plat::sys::VolumeLabelSetHook(nullptr);
    language_strings_free();
    m_home.reset();
    m_dirs.reset();
    file_shell_path_cache_clear();
    s_current = nullptr;
  }
  SceneryDataScope(const SceneryDataScope&) = delete;
  SceneryDataScope& operator=(const SceneryDataScope&) = delete;

  const TempFolder& root() const { return m_root; }
  // The program path of a name below the scratch root.
  std::string program(const std::string& relative) const {
    std::string p = m_root.program() + "\\" + relative;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  const std::string& data() const { return m_data; }
  std::filesystem::path real(const std::string& programPath) const {
    std::string p = programPath;
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }
  // The master configuration beside the program.
  void master(const std::string& text) const { m_root.write("app/Scenery.CFG", text); }
  // The configuration in use (no master: a missing master is never newer).
  void config(const std::string& text) const {
    const std::filesystem::path p = real(m_data + "\\Scenery.CFG");
    std::ofstream(p, std::ios::binary) << text;
  }
  // A scenery file copied from a compiled fixture.
  void scenery(const std::string& relative, const std::string& fixture) const {
    const std::filesystem::path to = m_root.path() / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(OZV_BGL_FIXTURES) / (fixture + ".bgl"), to,
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::vector<SceneryAlert> alerts;
  int answer = 1;

 private:
  static int Alert(const char* message, int kind) {
    SceneryAlert a{0, message ? message : "", kind};
    if (a.text.size() > 1 && a.text[0] == '#') a.id = std::atoi(a.text.c_str() + 1);
    s_current->alerts.push_back(a);
    return s_current->answer;
  }

  inline static SceneryDataScope* s_current = nullptr;
  TempFolder m_root;
  std::optional<ScopedEnv> m_dirs{std::in_place, "XDG_DATA_DIRS", (m_root.path() / "shared").string()};
  std::optional<ScopedEnv> m_home{std::in_place, "XDG_DATA_HOME", (m_root.path() / "home").string()};
  std::string m_data;
  TScopedServices<DialogsServices> m_dialogs{g_DialogsServices};
};

// The alert ids in order.
inline std::vector<int> alert_ids(const std::vector<SceneryAlert>& alerts) {
  std::vector<int> ids;
  for (const SceneryAlert& a : alerts) ids.push_back(a.id);
  return ids;
}

}  // namespace ozv_test
