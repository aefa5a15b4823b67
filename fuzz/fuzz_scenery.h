// A scratch installation for the scenery front end's fuzz targets: the
// shared data folder in a temporary folder, the sub-folder names, quiet
// alerts, and one scenery folder "A" holding one older-generation file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "fuzz/fuzz_files.h"
#include "tests/core/temp_folder.h"

struct FuzzSceneryInstall {
  // Memory-backed when the system has it: every stored list and status file
  // is an atomic write that syncs to disk, which would cost more than the
  // parsing under test.
  static bool MemoryTemp() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
    return true;
  }
  bool memory = MemoryTemp();
  ozv_test::TempFolder root;
  std::string data;

  FuzzSceneryInstall() {
    std::filesystem::create_directories(root.path() / "shared");
    ::setenv("XDG_DATA_DIRS", (root.path() / "shared").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root.path() / "home").c_str(), 1);
    file_shell_path_cache_clear();
    char folder[MAX_PATH] = "";
    file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, folder, sizeof folder, nullptr, nullptr);
    data = folder;
    g_DialogsServices.VeVovoZuduv = [](const char*, int) { return 1; };
    fe_load_folder_names();
    GenerateUserProfilePaths();
    filelist_index().InitializeAt(data + "\\SceneryIndexes");
    make_scenery_config_paths(data.c_str(), (root.program() + "\\app").c_str());
    // An older file: bounds and a one-byte object table after the header.
    unsigned char file[129] = {};
    LeStore<std::int32_t>(file + 2, 5289814);
    LeStore<std::int32_t>(file + 6, 5267588);
    LeStore<std::uint32_t>(file + 10, 2837064508u);
    LeStore<std::uint32_t>(file + 14, 2834678415u);
    LeStore<std::uint32_t>(file + 0x3A, 128);
    std::filesystem::create_directories(root.path() / "A" / "Scenery");
    fuzz_write_file((root.path() / "A" / "Scenery" / "a.bgl").string(), file, sizeof file);
  }
  std::string real(const std::string& program) const {
    std::string p = program;
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }
};
