// The program's own start-up: the application folder, the file layer, the
// settings file, the hand-over to a running instance, the machine and
// content checks, the window classes and the main window, every subsystem
// in its fixed order, and the 50 ms timer. A failed check shows its
// numbered message through the error callback and ends start-up.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/shell/application_iface.h"

// Start-up message ids (language string ids).
constexpr UINT MSG_LOW_MEMORY = 6;
constexpr UINT MSG_NO_SCENERY = 9;
constexpr UINT MSG_NO_DEM4KM = 10;
constexpr UINT MSG_NO_SEASONS = 11;
constexpr UINT MSG_NO_LCLOOKUP = 12;
constexpr UINT MSG_NO_WORLDLC = 13;
constexpr UINT MSG_LOW_DISK = 14;
constexpr UINT MSG_ALREADY_RUNNING = 15;
constexpr UINT MSG_NO_TERRAIN = 17;
constexpr UINT MSG_SETTINGS_NOT_WRITABLE = 20;
constexpr UINT MSG_REMOTE_SESSION = 21;
constexpr UINT MSG_NO_MAIN_WINDOW = 42;
constexpr UINT MSG_MAIN_CLASS = 43;
constexpr UINT MSG_OTHER_CLASS = 46;
constexpr UINT STARTUP_ICON_ID = 101;

constexpr std::uint64_t STARTUP_MIN_PHYSICAL_MEMORY = 0x4000000;  // 64 MiB
constexpr std::uint64_t STARTUP_MIN_DISK_FREE = 0x1E00000;        // 30 MiB
constexpr UINT STARTUP_TIMER_PERIOD = 50;

inline constexpr char MAIN_CLASS[] = "VADORIZ";
inline constexpr char UI_MANAGER_CLASS[] = "VEROZ";

class Application final : public IApplication {
 public:
  // The one object, made on first use on the private heap; null when it
  // cannot be made.
  static Application* Instance();
  static void Delete();

  int InitInstance(HINSTANCE instance, int showCommand, int runFlag, ERROR_MESSAGE_CALLBACK errorCallback,
                   HANDLE instanceEvent) override;
  int ExitInstance() override;
  int Run(CURRENT_MESSAGE_CALLBACK currentMessage) override;
  HWND GetMainWindow(int flag) override;

 private:
  Application() = default;
  ~Application() = default;
};

IApplication* application_object();

int _InitInstance();
int PreSplashInit();
int ApplicationInit(HMONITOR splashMonitor);
void InitSystems();
bool CheckCurrentDirectory();
// 0 after sending; -1 without sending when the named file is neither a
// flight file nor of an unknown type.
int HandOverFlightFile(HWND runningWindow);
int HandOverModelView(HWND runningWindow);
// The model-view mode of a /MV value: its index in "", "Aircraft",
// "Scenery", "SceneryGround" (without case), 1 without a value, 0 for
// another value (or none).
std::uint32_t model_view_mode(const char* value, bool hasValue);

// Kills the 50 ms timer and ends its period; nothing when it is not running.
void application_timer_stop();

// Takes the cabinets' idle release off its chain (start-up put it there).
void application_cab_idle_release_remove();

// Reads [LANGUAGE] MONIKER, loads that language's strings and takes the
// caption (string 3).
void startup_language_and_caption();
// Shows start-up message `id` through the error callback.
void startup_message(UINT id);

// Tests: what the machine checks ask (null restores the machine's own).
struct STARTUP_MACHINE_PROBE {
  std::uint64_t (*physicalMemory)();
  int (*remoteSession)();
  bool (*diskFree)(std::uint64_t* bytes);
};
void startup_machine_probe_set_for_test(const STARTUP_MACHINE_PROBE* probe);
// The program file's canonical path ("\\..." form).
bool startup_program_path(std::string& out);
// Tests: the program path start-up takes as its own (null: the real one).
void startup_program_path_set_for_test(const char* programPath);
