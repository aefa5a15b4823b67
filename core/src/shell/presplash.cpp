// Before the splash: the program's own path, the per-user settings file
// (made writable, reset or redirected as asked, and seeded from the
// program's .INI), the language and the caption.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/cmdline.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/shell/profile.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/shell/application.h"
#include "core/src/shell/startupstate.h"


namespace {

constexpr UINT IDS_CAPTION = 3;
// The platform's game language: this system has no store client to ask,
// so it is English.
constexpr char kPlatformLanguage[] = "en";

bool exists(const char* path) { return plat::shell::path_attributes(path) != INVALID_FILE_ATTRIBUTES; }

void remove_file(const char* path) {
  const std::string real = plat::shell::path_real(path);
  if (!real.empty()) std::remove(real.c_str());
  purge_reader(path);
}

// Whether the settings file can be written, without making it: an empty
// file left behind would stop the program's defaults from being copied in.
bool settings_writable(const char* path) {
  if (exists(path)) {
    std::FILE* f = plat::shell::path_fopen(path, "r+b");
    if (!f) return false;
    std::fclose(f);
    return true;
  }
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s", path);
  char* cut = std::strrchr(folder, '\\');
  if (!cut) return false;
  *cut = '\0';
  if (folder[0] && !directory_create_tree(folder, nullptr)) return false;
  const std::string probe = std::string(path) + ".wtest";
  std::FILE* f = plat::shell::path_fopen(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  remove_file(probe.c_str());
  return true;
}

}  // namespace

void startup_language_and_caption() {
  STARTUP_STATE& state = startup_state();
  char moniker[16] = "";
  configuration_string_get("LANGUAGE", "MONIKER", moniker, sizeof moniker);
  if (std::strlen(moniker) != 2) std::snprintf(moniker, sizeof moniker, "%s", kPlatformLanguage);
  language_strings_load(moniker);
  state.caption[0] = '\0';
  resource_string_get(IDS_CAPTION, state.caption, sizeof state.caption);
}

int PreSplashInit() {
  STARTUP_STATE& state = startup_state();
  std::string program;
  if (!startup_program_path(program)) program = "ozv";
  std::snprintf(state.programPath, sizeof state.programPath, "%s", program.c_str());
  char drive[MAX_PATH] = "", folder[MAX_PATH] = "", name[MAX_PATH] = "";
  int type = TYPE_NONE;
  file_path_split(program.c_str(), drive, sizeof drive, folder, sizeof folder, name, sizeof name, &type);

  char settings[MAX_PATH] = "";
  const std::string cfgName = std::string(name) + ".CFG";
  // No folder for the settings file is as bad as one that cannot be written.
  if (file_shell_path_make(SHELL_FOLDER_APPDATA, settings, sizeof settings, nullptr, cfgName.c_str()) != 0) {
    startup_message(MSG_SETTINGS_NOT_WRITABLE);
    return 0;
  }
  const std::string defaultSettings = settings;
  configuration_main_file_set(settings);
  startup_language_and_caption();

  if (!settings_writable(settings)) {
    startup_message(MSG_SETTINGS_NOT_WRITABLE);
    return 0;
  }

  const bool shiftCtrl = (plat::win::GetAsyncKeyState(VK_SHIFT) & 0x8000) &&
                         (plat::win::GetAsyncKeyState(VK_CONTROL) & 0x8000);
  if (g_CommandLineArgs[CL_RESETINI].present || shiftCtrl) remove_file(settings);

  const COMMAND_LINE_ARG& cfg = g_CommandLineArgs[CL_CFG];
  if (cfg.present && cfg.hasValue && cfg.value.text[0]) {
    char valueDrive[MAX_PATH] = "", valueFolder[MAX_PATH] = "", valueName[MAX_PATH] = "";
    int valueType = TYPE_NONE;
    file_path_split(cfg.value.text, valueDrive, sizeof valueDrive, valueFolder, sizeof valueFolder, valueName,
                    sizeof valueName, &valueType);
    char defDrive[MAX_PATH] = "", defFolder[MAX_PATH] = "", defName[MAX_PATH] = "";
    int defType = TYPE_NONE;
    file_path_split(defaultSettings.c_str(), defDrive, sizeof defDrive, defFolder, sizeof defFolder, defName,
                    sizeof defName, &defType);
    const char* base = cfg.value.text + std::strlen(valueDrive) + std::strlen(valueFolder);
    std::string fileName = base;
    if (std::strchr(base, '.') == nullptr) fileName += ".CFG";
    const char* useDrive = valueDrive[0] ? valueDrive : defDrive;
    const char* useFolder = valueFolder[0] ? valueFolder : defFolder;
    if (file_path_make(settings, useDrive, useFolder, fileName.c_str(), sizeof settings) != 0) return 0;
    configuration_main_file_set(settings);
  } else if (cfg.present) {
    remove_file(defaultSettings.c_str());
  }

  if (!exists(settings)) {
    const std::string ini = std::string(drive) + folder + name + ".INI";
    if (exists(ini.c_str())) file_copy(settings, TYPE_NONE, ini.c_str(), TYPE_NONE, nullptr);
    plat::shell::WritePrivateProfileStringA("LANGUAGE", "MONIKER", kPlatformLanguage, settings);
    purge_reader(settings);
  }
  std::snprintf(state.settingsPath, sizeof state.settingsPath, "%s", settings);
  return 1;
}
