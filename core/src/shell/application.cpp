#include "core/src/shell/application.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/liveposition.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/platform/shell/curdir.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/mmtimer.h"
#include "core/src/platform/sys/stack.h"
#include "core/src/platform/sys/sysmem.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/instance.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/appversion.h"
#include "core/src/shell/crashreport.h"
#include "core/src/shell/exceptionguard.h"
#include "core/src/shell/exitinstance.h"
#include "core/src/shell/handover.h"
#include "core/src/shell/mainwindow.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/splash.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/shell/startupstate.h"
#include "core/src/shell/wndprocs_iface.h"

OZV_DBG_OBJ(0);

namespace win = plat::win;

namespace {

constexpr int CL_LANGMANG_FIRST = 315;
constexpr LONGLONG CAB_IDLE_RELEASE_CHAIN = 6;

std::uint64_t machine_physical_memory();
int machine_remote_session() { return win::GetSystemMetrics(SM_REMOTESESSION); }
bool machine_disk_free(std::uint64_t* bytes) { return file_app_disk_free_get(nullptr, TYPE_FOLDER, bytes) == 0; }

const STARTUP_MACHINE_PROBE kMachine{machine_physical_memory, machine_remote_session, machine_disk_free};

struct ApplicationState {
  Application* instance = nullptr;
  const STARTUP_MACHINE_PROBE* probe = &kMachine;
  std::string programPathOverride;
  CURRENT_MESSAGE_CALLBACK currentMessage = nullptr;
  UINT timerId = 0;
};
ApplicationState s;

std::uint64_t machine_physical_memory() {
  plat::sys::MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // A machine that cannot tell is not refused for it.
  if (!plat::sys::GlobalMemoryStatusEx(&status)) return STARTUP_MIN_PHYSICAL_MEMORY;
  return status.ullTotalPhys;
}

void cab_idle_release(DWORD, void*) { cab_file_trim(plat::sys::GetTickCount()); }

bool lang_file_in(const std::string& folder) {
  const DWORD attributes = plat::shell::path_attributes((folder + "lang_en.txt").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string with_backslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

bool text_arg_given(int index) {
  const COMMAND_LINE_ARG& arg = g_CommandLineArgs[index];
  return arg.present && arg.hasValue && arg.value.text[0] != '\0';
}

// Every string from index 315 on gets its first printable character that
// is not part of a "%" placeholder replaced by 'X', so untranslated texts
// stand out.
void mark_strings_for_translation_check() {
  LanguageStrings& strings = language_strings();
  for (std::size_t i = CL_LANGMANG_FIRST; i < strings.m_texts.size(); ++i) {
    std::string& text = strings.m_texts[i];
    for (std::size_t c = 0; c < text.size(); ++c) {
      if (text[c] == '%') {
        ++c;
        continue;
      }
      if (static_cast<unsigned char>(text[c]) > ' ') {
        text[c] = 'X';
        break;
      }
    }
  }
}

bool content_folder_exists(const char* path) {
  DWORD flags = 0;
  return file_attributes_get(&flags, TYPE_FOLDER, path) == 0 && (flags & ATTR_FOLDER);
}

void destroy_main_window() {
  HWND hwnd = nullptr;
  application_handles_get(&hwnd, nullptr);
  if (hwnd && win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
  application_main_window_set(nullptr);
}

void timer_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { application_timer_tick(); }

int start_timer() {
  TIMECAPS caps{};
  if (plat::sys::timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return 0;
  UINT period = caps.wPeriodMin > STARTUP_TIMER_PERIOD ? caps.wPeriodMin : STARTUP_TIMER_PERIOD;
  if (period > caps.wPeriodMax) period = caps.wPeriodMax;
  if (period != STARTUP_TIMER_PERIOD) return 0;
  plat::sys::timeBeginPeriod(STARTUP_TIMER_PERIOD);
  s.timerId = plat::sys::timeSetEvent(STARTUP_TIMER_PERIOD, 20, timer_tick, 0, TIME_PERIODIC);
  return 1;
}

// The file layer's periodic trim of its caches and cabinets.
void file_housekeeping(DWORD, void*) { file_housekeeping_tick(); }

INT_PTR guarded_init(void*, void*, void*) { return _InitInstance(); }
INT_PTR guarded_exit(void*, void*, void*) {
  // The close handling normally stopped it; the tick reads the main window
  // object, which goes now, so it must not outlive this.
  application_timer_stop();
  return _ExitInstance();
}
INT_PTR guarded_run(void*, void*, void*) {
  application_current_message_set(s.currentMessage);
  return application_message_loop();
}

}  // namespace

Application* Application::Instance() {
  if (!s.instance) {
    void* block = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(Application), &block, 0);
    if (!block) return nullptr;
    s.instance = new (block) Application();
  }
  return s.instance;
}

void Application::Delete() {
  if (!s.instance) return;
  s.instance->~Application();
  void* block = s.instance;
  memory_free(&block);
  s.instance = nullptr;
}

IApplication* application_object() { return Application::Instance(); }

HWND Application::GetMainWindow(int flag) {
  if (flag) return nullptr;
  HWND hwnd = nullptr;
  application_handles_get(&hwnd, nullptr);
  return hwnd;
}

int Application::ExitInstance() {
  run_guarded(guarded_exit);
  return 0;
}

int Application::Run(CURRENT_MESSAGE_CALLBACK currentMessage) {
  s.currentMessage = currentMessage;
  run_guarded(guarded_run);
  return 0;
}

int Application::InitInstance(HINSTANCE instance, int showCommand, int runFlag,
                              ERROR_MESSAGE_CALLBACK errorCallback, HANDLE instanceEvent) {
  STARTUP_STATE& state = startup_state();
  state.instance = instance;
  state.showCommand = showCommand;
  state.runFlag = runFlag;
  state.errorCallback = errorCallback;
  state.instanceEvent = instanceEvent;
  crash_report_switch_set(1);
  exception_guard_init();
  crash_report_install();
  application_exception_filter_set(application_exception_filter);
  g_ShellServices.PreSplashInit = [] { return static_cast<BOOL>(PreSplashInit()); };
  application_instance_set(instance);
  OZV_TRACE(3, "Application::InitInstance: uShowCmd == %d\n", showCommand);

  // The application folder is the one that holds lang_en.txt: the current
  // one, else the program's own.
  std::string folder;
  plat::shell::current_directory(folder);
  folder = with_backslash(folder);
  if (!lang_file_in(folder)) {
    std::string canonical;
    startup_program_path(canonical);
    const std::size_t cut = canonical.rfind('\\');
    folder = cut == std::string::npos ? std::string() : canonical.substr(0, cut + 1);
    if (folder.empty() || !lang_file_in(folder)) {
      win::MessageBoxA(nullptr,
                       "Unable to find lang_en.txt, application will now close.\n"
                       "Check the working directory is set correctly.",
                       "Zavore Dozuzuz", win::MB_OK);
      return 0;
    }
    plat::shell::SetCurrentDirectoryA(folder.c_str());
  }
  std::snprintf(szAppPath, sizeof szAppPath, "%s", folder.c_str());
  std::snprintf(state.appFolder, sizeof state.appFolder, "%s", folder.c_str());
  file_shell_path_cache_clear();

  cab_file_init();
  file_api_services_install();
  // The stack holds the application folder; content lives below it.
  VFS::FileSourceStack& stack = VFS::GetFileSourceStack();
  if (stack.SourceCount() == 0) stack.AddSource(new VFS::FileSourceFS(folder.c_str(), 0));
  vfs_path_resolver_install();

  const int result = static_cast<int>(run_guarded(guarded_init));
  if (result) chain_insert(static_cast<int>(CAB_IDLE_RELEASE_CHAIN), cab_idle_release);
  return result;
}

bool CheckCurrentDirectory() {
  std::string current;
  if (!plat::shell::current_directory(current)) return false;
  std::string folder = startup_state().appFolder;
  if (!folder.empty() && folder.back() == '\\' && folder.size() > 1) folder.pop_back();
  if (!current.empty() && current.back() == '\\' && current.size() > 1) current.pop_back();
  if (current.size() != folder.size()) return false;
  for (std::size_t i = 0; i < current.size(); ++i) {
    char a = current[i], b = folder[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

void startup_message(UINT id) {
  const STARTUP_STATE& state = startup_state();
  if (state.errorCallback) state.errorCallback(id, "", state.caption, 0, STARTUP_ICON_ID);
}

std::uint32_t model_view_mode(const char* value, bool hasValue) {
  if (!hasValue) return 1;
  static const char* const modes[] = {"", "Aircraft", "Scenery", "SceneryGround"};
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (string_compare_ignore_case(value, modes[i]) == 0) return i;
  }
  return 0;
}

namespace {

int send_record(HWND runningWindow, const HANDOVER_RECORD& record) {
  win::InstanceSetForegroundWindow(runningWindow);
  COPYDATASTRUCT data{HANDOVER_COPYDATA_ID, sizeof record, const_cast<HANDOVER_RECORD*>(&record)};
  // Our own main window does not exist yet: the sender is null.
  win::InstanceSendCopyData(runningWindow, nullptr, &data);
  return 0;
}

void copy_bounded(char* field, const char* text) {
  std::snprintf(field, HANDOVER_STRING_SIZE, "%s", text ? text : "");
}

}  // namespace

int HandOverFlightFile(HWND runningWindow) {
  const char* file = text_arg_given(CL_ARGUMENTS) ? g_CommandLineArgs[CL_ARGUMENTS].value.text
                                                   : g_CommandLineArgs[CL_FLT].value.text;
  char drive[MAX_PATH] = "", folder[MAX_PATH] = "", name[MAX_PATH] = "";
  int type = TYPE_NONE;
  if (file_path_split(file, drive, sizeof drive, folder, sizeof folder, name, sizeof name, &type) != 0) return -1;
  if (type != TYPE_FLIGHT && type != TYPE_NONE && type < FILE_TYPES_BUILTIN) return -1;
  std::string path;
  if (path_is_absolute(file)) {
    char full[MAX_PATH];
    file_path_resolve(full, file, sizeof full);
    path = full;
  } else {
    char joined[MAX_PATH];
    if (file_path_make(joined, drive, folder, file + std::strlen(drive) + std::strlen(folder), sizeof joined) != 0)
      return -1;
    path = joined;
    // The running instance has a current folder of its own: a relative
    // name goes over as a full path.
    if (path.empty() || path[0] != '\\') {
      std::string current;
      plat::shell::current_directory(current);
      path = with_backslash(current) + path;
    }
  }
  HANDOVER_RECORD record{};
  record.kind = HANDOVER_KIND_APP_EVENT;
  record.event = APP_EVENT_OPEN_FLIGHT;
  record.parameter = TYPE_FLIGHT;
  copy_bounded(record.first, path.c_str());
  return send_record(runningWindow, record);
}

int HandOverModelView(HWND runningWindow) {
  const COMMAND_LINE_ARG& mv = g_CommandLineArgs[CL_MV];
  HANDOVER_RECORD record{};
  record.kind = HANDOVER_KIND_APP_EVENT;
  record.event = APP_EVENT_VIEW_MODEL;
  record.parameter = model_view_mode(mv.value.text, mv.hasValue != 0);
  if (text_arg_given(CL_MODELPATH)) copy_bounded(record.first, g_CommandLineArgs[CL_MODELPATH].value.text);
  if (text_arg_given(CL_TEXTUREPATH)) copy_bounded(record.second, g_CommandLineArgs[CL_TEXTUREPATH].value.text);
  return send_record(runningWindow, record);
}

int _InitInstance() {
  STARTUP_STATE& state = startup_state();
  state.systemsReady = 0;
  if (!application_initialize_early()) return 0;
  // The "&Debug1" entries ("Timers and Stuff...", "Dump Exception Log")
  // wait on the menu module.
  OZV_TRACE(3, "_InitInstance: no menu module, debug menu entries not added\n");
  CrackArgument();
  if (command_line_arg_state(CL_LANGMANG) > 0) mark_strings_for_translation_check();

  if (!g_CommandLineArgs[CL_OLDUI].present) state.uiManagerFlag = 1;
  if (text_arg_given(CL_FLT)) state.uiManagerFlag = 0;

  if (HWND running = win::InstanceFindWindow(MAIN_CLASS)) {
    int result = -1;
    if (text_arg_given(CL_ARGUMENTS) || text_arg_given(CL_FLT)) result = HandOverFlightFile(running);
    if (g_CommandLineArgs[CL_MV].present) result = HandOverModelView(running);
    if (result == 0) {
      state.handedOver = 1;
      return 0;
    }
    startup_message(MSG_ALREADY_RUNNING);
    return 0;
  }
  if (!state.instanceEvent) {
    startup_message(MSG_ALREADY_RUNNING);
    return 0;
  }

  int allowRemote = 0;
  configuration_int_get("MAIN", "ALLOW_REMOTE_SESSION", &allowRemote);
  if (allowRemote == 0 && s.probe->remoteSession()) {
    startup_message(MSG_REMOTE_SESSION);
    return 0;
  }

  HMONITOR splashMonitor = splash_create() ? splash_monitor() : nullptr;

  if (s.probe->physicalMemory() < STARTUP_MIN_PHYSICAL_MEMORY) {
    startup_message(MSG_LOW_MEMORY);
    return 0;
  }
  if (allowRemote == 0) {
    std::uint64_t freeBytes = 0;
    if (s.probe->diskFree(&freeBytes) && freeBytes < STARTUP_MIN_DISK_FREE) {
      startup_message(MSG_LOW_DISK);
      return 0;
    }
  }

  chain_init(1);
  state.chainsStarted = 1;
  OZV_ASSERT(CheckCurrentDirectory());

  if (!content_folder_exists("terrain")) startup_message(MSG_NO_TERRAIN);
  if (!content_folder_exists("scenery")) {
    startup_message(MSG_NO_SCENERY);
    return 0;
  }
  static const struct {
    const char* folder;
    UINT message;
  } base[] = {{"Scenery\\BASE\\Scenery\\Dem4km", MSG_NO_DEM4KM},
              {"Scenery\\BASE\\Scenery\\lclookup", MSG_NO_LCLOOKUP},
              {"Scenery\\BASE\\Scenery\\Seasons", MSG_NO_SEASONS},
              {"Scenery\\BASE\\Scenery\\worldlc", MSG_NO_WORLDLC}};
  for (const auto& b : base) {
    if (!content_folder_exists(b.folder)) {
      startup_message(b.message);
      return 0;
    }
  }

  if (!ApplicationInit(splashMonitor)) return 0;

  HWND mainWindow = nullptr;
  application_handles_get(&mainWindow, nullptr);
  win::ShowWindow(mainWindow, SW_HIDE);
  win::ShowWindow(mainWindow, SW_SHOWNORMAL);
  if (state.showCommand == SW_SHOWMAXIMIZED) MainWindow::s_nMaximizedMode = 2;
  if (application_is_exiting()) {
    destroy_main_window();
    return 0;
  }

  StartupInProgress = 1;
  OZV_TRACE(3, "ZeZ: EzidevuZuRevovedu = TRUE\n");
  GetUnitTestManager()->SetState("ThreadPool_PreInitialization");
  if (auto host = g_ShellServices.XuiMainMenuHostCreate)
    host();
  else
    OZV_TRACE(3, "_InitInstance: no XUI main menu\n");
  InitSystems();
  if (application_is_exiting()) {
    destroy_main_window();
    return 0;
  }

  thread_name_set("Primary");
  state.systemsReady = 1;
  GetUnitTestManager()->SetState("modules_ready");

  *live_position_header() = LIVE_POSITION_HEADER{72, 1, 0, app_build_number(), 0};
  chain_insert(6, &live_position_tick);

  chain_insert(6, file_housekeeping);

  // The executive's start-up stored the callbacks; the start-up callback is
  // absent until the shell's start-up module fills it in.
  // The start-up callback builds the menu bar, whose first state follows
  // the screen mode and the [MAIN] menu settings read above.
  MENU_BAR_START barStart;
  barStart.fullScreen = g_pMainWindow && g_pMainWindow->IsFullScreen();
  barStart.hideMenuNormal = state.hideMenuNormal;
  barStart.hideMenuFullscreen = state.hideMenuFullscreen;
  barStart.alwaysHideMenuFullscreen = state.alwaysHideMenuFullscreen;
  menu_bar_start_set(barStart);

  const APPLICATION_CALLBACKS* callbacks = application_callbacks_get();
  if (callbacks && callbacks->StartUp) {
    // The close handling calls the shutdown callback only after this.
    g_bStartUpCallbackRan = 1;
    callbacks->StartUp(1);
  }
  else
    OZV_TRACE(3, "_InitInstance: no StartUp callback\n");

  StartupInProgress = 0;
  OZV_TRACE(3, "ZeZ: EzidevuZuRevovedu = FALSE\n");
  if (application_is_exiting()) return 1;

  MainWindow* window = main_window();
  if (window && state.fullScreenRequested) {
    window->FullScreenOn();
    state.fullScreenRequested = 0;
  }
  if (window && !window->IsFullScreen()) window->SyncWindowPos();
  win::UpdateWindow(mainWindow);
  win::SetActiveWindow(mainWindow);
  win::SetFocus(mainWindow);

  if (!start_timer()) application_exit(1);
  win::PostMessageA(mainWindow, WM_L_VIDEODONE, 0, 0);
  // One line for whoever started the program from a terminal.
  if (!application_is_exiting()) debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "Start-up done: the main window is open.\n");
  return 1;
}

void application_timer_stop() {
  if (!s.timerId) return;
  plat::sys::timeKillEvent(s.timerId);
  plat::sys::timeEndPeriod(STARTUP_TIMER_PERIOD);
  s.timerId = 0;
}

void application_cab_idle_release_remove() {
  chain_delete(static_cast<int>(CAB_IDLE_RELEASE_CHAIN), cab_idle_release);
}

void startup_machine_probe_set_for_test(const STARTUP_MACHINE_PROBE* probe) { s.probe = probe ? probe : &kMachine; }

bool startup_program_path(std::string& out) {
  if (!s.programPathOverride.empty()) return path_canonicalize(s.programPathOverride, out);
  char real[MAX_PATH] = "";
  if (!plat::sys::GetExecutablePath(real, sizeof real)) return false;
  std::string program;
  if (!plat::shell::program_path_from_real(real, program)) return false;
  return path_canonicalize(program, out);
}

void startup_program_path_set_for_test(const char* programPath) {
  s.programPathOverride = programPath ? programPath : "";
}
