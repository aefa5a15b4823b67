#include "core/src/shell/exceptionguard.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/localtime.h"
#include "core/src/platform/sys/stack.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appversion.h"
#include "core/src/shell/divtrap.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/visualfx/visualfx_iface.h"

OZV_DBG_OBJ(0);

namespace {

struct GuardState {
  // Read by the fault handler on whichever thread faults.
  std::atomic<DWORD> reportErrors{1};
};
GuardState s;

struct GuardedCall {
  GUARDED_FUNCTION function;
  void* args[3];
  INT_PTR result;
};

void call_body(void* context) {
  auto* call = static_cast<GuardedCall*>(context);
  call->result = call->function(call->args[0], call->args[1], call->args[2]);
}

bool is_float_fault(DWORD code) {
  return code >= EXCEPTION_FLT_DENORMAL_OPERAND && code <= EXCEPTION_FLT_UNDERFLOW;
}

void tell_main_window() {
  IMainWindow* window = g_pMainWindow;
  if (!window) return;
  HWND hwnd = window->GetHWnd();
  // Only the window's own thread may wait on it: a worker that faults must
  // not block behind the main thread.
  if (!hwnd || plat::win::GetWindowThreadProcessId(hwnd, nullptr) != plat::sys::GetCurrentThreadId()) return;
  plat::win::SendMessageA(hwnd, WM_L_PANIC, 1, 0);
}

}  // namespace

INT_PTR run_guarded(GUARDED_FUNCTION function, void* first, void* second, void* third) {
  if (!function) return 0;
  GuardedCall call{function, {first, second, third}, 0};
  if (!plat::sys::RunWithFaultGuard(call_body, &call, application_exception_filter)) return 0;
  return call.result;
}

LONG application_exception_filter(DWORD code, EXCEPTION_POINTERS* pointers) {
  const DWORD64 address =
      pointers && pointers->ExceptionRecord
          ? static_cast<DWORD64>(reinterpret_cast<ULONG_PTR>(pointers->ExceptionRecord->ExceptionAddress))
          : 0;
  const DWORD count = divtrap_record(address);
  char location[MAX_PATH + 64] = "";

  if (is_float_fault(code)) {
    // Resuming with the exceptions still unmasked would fault again on the
    // same instruction at once; masked, it gives the default result.
    if (pointers) plat::sys::FaultContextMaskFloatExceptions(pointers->ContextRecord);
    if (count <= 1) {
      divtrap_location_text(address, location, sizeof location);
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR,
                   "Floating-point fault 0x%08X at %s: resumed with floating-point exceptions masked", code,
                   location);
    }
    return EXCEPTION_CONTINUE_EXECUTION;
  }

  if (code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW) {
    const LONG verdict = divtrap_skip_instruction(pointers);
    // A skipped division leaves its destination as it was: whatever uses
    // that value now computes with a wrong number, so it must be seen.
    if (verdict == EXCEPTION_CONTINUE_EXECUTION && count <= 1) {
      divtrap_location_text(address, location, sizeof location);
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Integer division fault skipped at %s: the division has no result",
                   location);
    }
    return verdict;
  }

  tell_main_window();
  if (s.reportErrors == 0) return EXCEPTION_CONTINUE_SEARCH;
  write_minidump(code, pointers);
  if (auto outer = g_ShellServices.OuterExceptionFilter) return outer(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

void write_minidump(DWORD code, EXCEPTION_POINTERS* pointers) {
  char path[MAX_PATH] = "";
  plat::sys::GetExecutablePath(path, sizeof path);
  char comment[MAX_PATH + 16];
  std::snprintf(comment, sizeof comment, "Minidump: %s\r\n", path);
  if (auto writer = g_ShellServices.WriteMiniDump) {
    writer(comment, code, pointers, app_build_number());
    return;
  }
  OZV_TRACE(3, "write_minidump: no mini-dump writer; fault 0x%08X not dumped\n", code);
}

void crash_report_switch_set(DWORD value) { s.reportErrors = value; }

DWORD crash_report_switch_get() { return s.reportErrors; }

void FormatSimStateText(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  char date[80] = "";
  char time[80] = "";
  plat::sys::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
  plat::sys::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, sizeof time);
  SIM_ZULU_TIME zulu{};
  if (auto get = g_VisualFxServices.SimZuluTimeGet; get && get(&zulu)) {
    const int minutes = static_cast<int>(zulu.secondsOfDay / 60.0);
    std::snprintf(buffer, static_cast<size_t>(size), "System Time: %s %s\r\nSim Zulu: %d/%d/%d %d:%02d", date,
                  time, zulu.month, zulu.day, zulu.year, (minutes / 60) % 24, minutes % 60);
  } else {
    // Without a simulation clock there is no zulu time to show.
    std::snprintf(buffer, static_cast<size_t>(size), "System Time: %s %s", date, time);
  }
}

void exception_guard_init() { g_ShellServices.FormatSimStateText = FormatSimStateText; }
