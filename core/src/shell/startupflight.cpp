// The start-up flight chain and the previous flight.
#include "core/src/shell/startupflight.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/util.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/dialogs/legacydialogs_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/visualfx/timeofday_iface.h"

namespace {

constexpr int TYPE_WX = 46;
constexpr int PART_SIZE = 256;
constexpr int ALERT_TEXT_SIZE = 255;
constexpr int DESCRIPTION_SIZE = 512;

const char* string_id(unsigned id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }

// Shows an alert; kind 8 offers the exit choice, whose answer ends the
// program. The text is the heap block `message`, freed here.
void alert(char* message, int kind) {
  if (!message) return;
  const int answer = VeVovoZuduv(message, kind);
  memory_free_ptr(message);
  if (kind == ALERT_KIND_EXIT_CHOICE && answer == ALERT_ANSWER_EXIT) application_abort();
}

void alert_string(unsigned id, int kind) {
  char text[ALERT_TEXT_SIZE + 1] = "";
  resource_string_get(id, text, sizeof text);
  // The alert keeps its own copy, as long as the text and a little more.
  const std::size_t length = std::strlen(text);
  void* block = nullptr;
  memory_alloc_new(1, static_cast<std::uint32_t>(length + 4), &block, 1);
  std::memcpy(block, text, length + 1);
  alert(static_cast<char*>(block), kind);
}

// A flight name qualified for the flight type that exists, through the
// virtual file system or inside a cabinet. file_exist qualifies as
// file_path_qualify does but keeps a path that starts at the root.
bool flight_exists(const char* path) { return file_exist(path, TYPE_FLIGHT) == 0; }

bool load(const char* path) {
  FlightFileInfo flight = {};
  flight.type = TYPE_FLIGHT;
  string_copy_n(flight.path, path, sizeof flight.path);
  if (flight_load_internal(&flight, 0, 0) != 0) return false;
  flight_delete_temporary_files();
  return true;
}

// A name that begins with a drive or two backslashes: relative to the file
// source that holds it, or itself when none does.
void resolve_absolute(char* out, const char* name) {
  if (!file_path_resolve(out, name, MAX_PATH)) string_copy_n(out, name, MAX_PATH);
}

// 1 when loaded; 0 when it failed (nothing else is tried); -1 when there is
// no command-line flight to try.
int command_line_flight() {
  const char* given = nullptr;
  if (g_CommandLineArgs[CL_ARGUMENTS].value.text[0])
    given = g_CommandLineArgs[CL_ARGUMENTS].value.text;
  else if (command_line_arg_state(CL_FLT) == 2 && g_CommandLineArgs[CL_FLT].value.text[0])
    given = g_CommandLineArgs[CL_FLT].value.text;
  if (!given) return -1;

  char copy[MAX_PATH];
  string_copy_n(copy, given, sizeof copy);
  char drive[PART_SIZE] = "", folder[PART_SIZE] = "", name[PART_SIZE] = "";
  int type = 0;
  if (file_path_split(copy, drive, sizeof drive, folder, sizeof folder, name, sizeof name, &type) != 0) return -1;
  if (type != TYPE_NONE && type != TYPE_FLIGHT && type != TYPE_QzSAVE) return -1;

  char path[MAX_PATH] = "";
  if (path_is_absolute(name))
    resolve_absolute(path, name);
  else
    file_path_make(path, drive, folder, name, sizeof path);
  if (load(path)) return 1;

  const std::string quoted = std::string("\"") + path + "\"";
  alert(build_string(string_id(IDS_COMMAND_LINE_FLIGHT_FAILED), quoted.c_str(), nullptr, nullptr, 1),
        ALERT_KIND_EXIT_CHOICE);
  return 0;
}

// True when the last flight loaded.
bool last_flight() {
  USER_SETTINGS& u = g_UserSettings;
  if (!u.situation[0]) return false;
  if (!flight_exists(u.situation)) {
    alert_string(IDS_LAST_FLIGHT_MISSING, ALERT_KIND_INFORM);
    return false;
  }
  if (load(u.situation)) return true;
  alert_string(IDS_LAST_FLIGHT_FAILED, ALERT_KIND_INFORM);
  return false;
}

void default_flight() {
  char folder[PART_SIZE] = "";
  char name[PART_SIZE] = "";
  resource_string_get(IDS_DEFAULT_FLIGHT_FOLDER, folder, sizeof folder);
  resource_string_get(IDS_DEFAULT_FLIGHT_NAME, name, sizeof name);
  char path[MAX_PATH] = "";
  if (path_is_absolute(name)) {
    resolve_absolute(path, name);
  } else {
    std::string joined = folder;
    if (!joined.empty() && joined.back() == '\\') joined.pop_back();
    if (!joined.empty() && name[0] != '\\') joined += '\\';
    joined += name;
    string_copy_n(path, joined.c_str(), sizeof path);
  }
  if (!flight_exists(path)) alert_string(IDS_DEFAULT_FLIGHT_MISSING, ALERT_KIND_EXIT_CHOICE);

  USER_SETTINGS& u = g_UserSettings;
  if (!u.situation[0] || string_compare_ignore_case(u.situation, path) != 0)
    string_copy_n(u.situation, path, sizeof u.situation);
  if (!load(path)) alert_string(IDS_DEFAULT_FLIGHT_FAILED, ALERT_KIND_EXIT_CHOICE);
}

// The previous flight's path: the program's folder of the user's roaming
// application data and the name of string 452.
bool previous_flight_path(char* path) {
  char name[MAX_PATH] = "";
  resource_string_get(IDS_PREVIOUS_FLIGHT_NAME, name, sizeof name);
  return file_shell_path_make(SHELL_FOLDER_APPDATA, path, MAX_PATH, nullptr, name) == 0;
}

}  // namespace

int startup_flight_load(int fromCommandLine) {
  if (fromCommandLine) {
    const int result = command_line_flight();
    if (result >= 0) return result;
  }
  if (!last_flight()) default_flight();
  if (g_UserSettings.sysClock && g_VisualFxServices.TimeSetLocalFromSystemClock)
    g_VisualFxServices.TimeSetLocalFromSystemClock();
  return 0;
}

void load_previous_flight() {
  char path[MAX_PATH] = "";
  if (!previous_flight_path(path) || !flight_exists(path)) {
    startup_flight_load(0);
    return;
  }
  if (load(path)) return;
  OZV_ASSERT_MSG(false, "Unable to load previous flight - loading default flight instead");
  startup_flight_load(0);
}

void previous_flight_save() {
  char name[MAX_PATH] = "";
  char description[DESCRIPTION_SIZE] = "";
  resource_string_get(IDS_PREVIOUS_FLIGHT_NAME, name, sizeof name);
  resource_string_get(IDS_PREVIOUS_FLIGHT_DESCRIPTION, description, sizeof description);
  FlightFileInfo flight = {};
  flight.type = TYPE_FLIGHT;
  if (!previous_flight_path(flight.path)) return;
  if (flight_save_by_name(&flight, 0, name, description, 1, nullptr, 0) == 0) flight_delete_temporary_files();
}

void previous_flight_delete() {
  char path[MAX_PATH] = "";
  if (!previous_flight_path(path)) return;
  // file_delete qualifies the name for each type; a name that does not
  // qualify is skipped.
  for (int type : {TYPE_FLIGHT, TYPE_WX, TYPE_XML, TYPE_SPB, TYPE_QzSAVE}) file_delete(path, type);
}
