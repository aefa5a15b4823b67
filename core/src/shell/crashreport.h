// The crash report: when a fault reaches the outer filter, a copy of the
// program made for the report gathers the settings file, a system report,
// scenery.cfg, the live position record and the add-on list into the
// per-user application-data folder, hands them to the error-reporting
// client (found in the registry) through a shared block, and waits for
// the client's answer. The faulting thread waits for that copy; nothing of
// the report runs inside the fault handler itself.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/fault.h"

constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003u;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004u;

// The block shared with the reporting client.
constexpr DWORD DW_BLOCK_SIZE = 40120;
constexpr DWORD DW_INTERFACE_VERSION = 0x20000;
constexpr int DW_MAX_ERROR_CWC = 260;
constexpr int DW_FILE_LIST_CHARS = 1024;
constexpr int DW_APP_NAME_CHARS = 56;
namespace dw_offset {
constexpr std::size_t kSize = 0;
constexpr std::size_t kVersion = 4;
constexpr std::size_t kProcessId = 8;
constexpr std::size_t kThreadId = 12;
constexpr std::size_t kFaultAddress = 16;
constexpr std::size_t kExceptionPointers = 24;
constexpr std::size_t kDoneEvent = 32;
constexpr std::size_t kAliveEvent = 48;
constexpr std::size_t kMutex = 56;
constexpr std::size_t kProcess = 64;
constexpr std::size_t kOption2 = 72;
constexpr std::size_t kOption9 = 84;
constexpr std::size_t kLocale = 92;
constexpr std::size_t kOption3 = 96;
constexpr std::size_t kModulePath = 628;     // UTF-16 [260]
constexpr std::size_t kRegistryKey = 1148;   // char [260]
constexpr std::size_t kReserved = 1984;
constexpr std::size_t kFileList = 4552;      // UTF-16 [1024]
constexpr std::size_t kAppName = 8648;       // UTF-16 [56]
constexpr std::size_t kHeadline = 9912;      // UTF-16 [260]
constexpr std::size_t kResult = 39584;
}  // namespace dw_offset
constexpr std::uint32_t DW_RESULT_HANDLED = 0x10;

// The product's registry key handed to the client.
inline constexpr char szPIDRegKey[] = "SOFTWARE\\Rivode Davev\\Vizuraz\\1.0";
// Where the client records its installation.
inline constexpr char DW_INSTALLED_KEY[] = "Software\\Microsoft\\PCHealth\\ErrorReporting\\DW\\Installed";
inline constexpr char DW_INSTALLED_VALUE[] = "DW0200";

// String id of the program's fatal-error text.
constexpr unsigned IDS_FATAL_ERROR_TEXT = 41;

// 1 ends the protected call, 0 passes the fault on. Runs on the faulting
// thread.
int OuterExceptionFilter(DWORD code, EXCEPTION_POINTERS* pointers);

// The fatal-error text (string 41) as UTF-16, cached on first success. With
// a buffer (at least the count) the text is copied into it. The count
// includes the terminator; 0 when there is no text.
std::uint32_t application__fatalerrortext_get(char16_t* buffer);

// The waits on the client, separated from the objects they wait on.
struct CRASH_CLIENT_WAIT {
  void* context;
  bool (*clientRunning)(void* context);
  // Each WAIT_OBJECT_0, WAIT_TIMEOUT (mutex also WAIT_ABANDONED).
  DWORD (*waitAlive)(void* context, DWORD ms);
  DWORD (*waitDone)(void* context, DWORD ms);
  DWORD (*waitMutex)(void* context, DWORD ms);
  void (*releaseMutex)(void* context);
  void (*setDone)(void* context);
  // Milliseconds, any origin.
  std::uint64_t (*now)(void* context);
};
// The longest the report waits on its client: one that keeps saying it is
// alive is then told the report is over; one that fell silent is asked
// through the mutex protocol no later than this.
constexpr DWORD CRASH_CLIENT_WAIT_LIMIT_MS = 600000;
void crash_report_wait_for_client(const CRASH_CLIENT_WAIT& wait);

// Joins a folder and a name the way the report builds its paths: a name
// that is absolute (drive and colon, or "\\") stands alone; otherwise the
// folder without its trailing backslash, one backslash unless the name
// starts with one, then the name. False when it does not fit in 260.
bool crash_report_path_join(char* out, const char* folder, const char* name);

// Hands OuterExceptionFilter to the exception guard.
void crash_report_install();

// Tests: forgets the cached fatal-error text.
void crash_report_reset_for_tests();
