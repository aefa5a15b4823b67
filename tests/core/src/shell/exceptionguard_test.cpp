// The exception guard: division faults stepped over and counted, float
// faults resumed masked, other faults passed to the main window, the
// mini-dump writer and the crash handler as the report switch says.
#include "core/src/shell/exceptionguard.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/divtrap.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/visualfx/visualfx_iface.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

#if defined(__x86_64__)

// "divl %ecx" (F7 F1): a register operand, no prefix.
__attribute__((noinline)) unsigned divide32(unsigned x, unsigned y) {
  unsigned eax = x;
  unsigned edx = 0;
  asm volatile("divl %%ecx" : "+a"(eax), "+d"(edx) : "c"(y) : "cc");
  return eax;
}

// "divq %rcx" (48 F7 F1): the REX prefix is not one the trap knows.
__attribute__((noinline)) unsigned long long divide64(unsigned long long x, unsigned long long y) {
  unsigned long long rax = x;
  unsigned long long rdx = 0;
  asm volatile("divq %%rcx" : "+a"(rax), "+d"(rdx) : "c"(y) : "cc");
  return rax;
}

void write_to_null() { asm volatile("movl $1, (%0)" : : "r"(static_cast<int*>(nullptr)) : "memory"); }

INT_PTR guarded_divide(void* x, void*, void*) {
  return static_cast<INT_PTR>(divide32(static_cast<unsigned>(reinterpret_cast<uintptr_t>(x)), 0));
}
INT_PTR guarded_divide64(void*, void*, void*) { return static_cast<INT_PTR>(divide64(9, 0)) + 1000; }
INT_PTR guarded_null_write(void*, void*, void*) {
  write_to_null();
  return 77;
}

struct Outer {
  int reached = 0;
  INT_PTR inner = -1;
};
// A guard of the test's own around the program's guard: faults the
// program's filter passes on end up here.
LONG outer_filter(DWORD, EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

bool run_inside_outer(GUARDED_FUNCTION fn, INT_PTR* result) {
  struct Call {
    GUARDED_FUNCTION fn;
    INT_PTR* result;
  } call{fn, result};
  return plat::sys::RunWithFaultGuard(
      [](void* c) {
        auto* call = static_cast<Call*>(c);
        *call->result = run_guarded(call->fn);
      },
      &call, outer_filter);
}

struct DumpLog {
  int calls = 0;
  std::string comment;
  DWORD build = 0;
  DWORD code = 0;
};
DumpLog g_dumps;
void record_dump(const char* comment, DWORD code, EXCEPTION_POINTERS*, DWORD build) {
  ++g_dumps.calls;
  g_dumps.comment = comment;
  g_dumps.code = code;
  g_dumps.build = build;
}
int g_crashHandlerCalls = 0;
LONG crash_handler_takes_it(EXCEPTION_POINTERS*) {
  ++g_crashHandlerCalls;
  return EXCEPTION_EXECUTE_HANDLER;
}

class ExceptionGuard : public testing::Test {
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};

 protected:
  void SetUp() override {
    divtrap_log_clear();
    g_dumps = {};
    g_crashHandlerCalls = 0;
    crash_report_switch_set(1);
  }
  void TearDown() override {
    crash_report_switch_set(1);
    divtrap_log_clear();
  }
};

TEST_F(ExceptionGuard, DivideByZeroIsSteppedOverAndCountedPerAddress) {
  ozv_test::ReportCapture capture;
  // The quotient register keeps the dividend: the division had no result.
  EXPECT_EQ(run_guarded(guarded_divide, reinterpret_cast<void*>(uintptr_t{7})), 7);
  ASSERT_NE(divtrap_log()[0].address, 0u);
  EXPECT_EQ(divtrap_log()[0].count, 1u);
  EXPECT_EQ(run_guarded(guarded_divide, reinterpret_cast<void*>(uintptr_t{9})), 9);
  EXPECT_EQ(divtrap_log()[0].count, 2u);
  EXPECT_EQ(divtrap_log()[1].address, 0u);
  // The wrong result is reported once per place, not hidden.
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "Integer division fault skipped"), 1);
}

int g_unhandledCalls = 0;
// Stands in for the crash handler's process-wide filter: steps over the
// 3-byte "divq %rcx" so the test can go on.
LONG unhandled_skips_divq(DWORD code, EXCEPTION_POINTERS* pointers) {
  ++g_unhandledCalls;
  if (code != EXCEPTION_INT_DIVIDE_BY_ZERO) return EXCEPTION_CONTINUE_SEARCH;
  pointers->ContextRecord->Rip += 3;
  return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(ExceptionGuard, SixtyFourBitDivideIsNotSkippedAndReachesTheCrashHandler) {
  g_unhandledCalls = 0;
  g_ShellServices.OuterExceptionFilter = crash_handler_takes_it;
  const plat::sys::FAULT_FILTER previous = plat::sys::SetUnhandledExceptionFilter(unhandled_skips_divq);
  const INT_PTR result = run_guarded(guarded_divide64);
  plat::sys::SetUnhandledExceptionFilter(previous);
  EXPECT_EQ(g_unhandledCalls, 1);
  EXPECT_EQ(result, 1009);
  // Division faults never go the panic and dump way of the guard's filter.
  EXPECT_EQ(g_crashHandlerCalls, 0);
}

TEST_F(ExceptionGuard, DivideFaultWithoutCrashHandlerGoesToTheSurroundingGuard) {
  INT_PTR result = -1;
  EXPECT_FALSE(run_inside_outer(guarded_divide64, &result));
  EXPECT_EQ(result, -1);
}

INT_PTR guarded_invalid_operation(void* out, void*, void*) {
  double value = INFINITY;
  asm volatile("subsd %0, %0" : "+x"(value));
  *static_cast<double*>(out) = value;
  return 1;
}

TEST_F(ExceptionGuard, FloatFaultResumesOnceWithADefaultResultAndIsReported) {
  ozv_test::ReportCapture capture;
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID);
  double value = 0.0;
  const INT_PTR result = run_guarded(guarded_invalid_operation, &value);
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(divtrap_log()[0].count, 1u);  // it did not fault again on resuming
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "Floating-point fault"), 1);
}

TEST_F(ExceptionGuard, WithReportErrorsOffAnAccessViolationIsPassedOnWithoutADump) {
  crash_report_switch_set(0);
  g_ShellServices.WriteMiniDump = record_dump;
  g_ShellServices.OuterExceptionFilter = crash_handler_takes_it;
  INT_PTR result = -1;
  EXPECT_FALSE(run_inside_outer(guarded_null_write, &result));
  EXPECT_EQ(g_dumps.calls, 0);
  EXPECT_EQ(g_crashHandlerCalls, 0);
}

TEST_F(ExceptionGuard, WithReportErrorsOnAFaultIsDumpedWithCommentAndBuildNumber) {
  g_ShellServices.WriteMiniDump = record_dump;
  g_ShellServices.OuterExceptionFilter = crash_handler_takes_it;
  EXPECT_EQ(run_guarded(guarded_null_write), 0);
  EXPECT_EQ(g_dumps.calls, 1);
  EXPECT_EQ(g_dumps.code, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(g_dumps.comment.rfind("Minidump: ", 0), 0u);
  EXPECT_NE(g_dumps.comment.find("\r\n"), std::string::npos);
}

int g_panicWParam = -1;
LRESULT panic_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_L_PANIC) g_panicWParam = static_cast<int>(wParam);
  return plat::win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

class PanicWindow : public IMainWindow {
 public:
  explicit PanicWindow(HWND hwnd) : m_hWnd(hwnd) {}
  bool IsFullScreen() override { return false; }
  HWND GetHWnd() override { return m_hWnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }

 private:
  HWND m_hWnd;
};

TEST_F(ExceptionGuard, FaultOnTheMainWindowsThreadSendsPanic) {
  ozv_test::use_headless_video();
  WNDCLASSA wc{};
  wc.lpfnWndProc = panic_proc;
  wc.lpszClassName = "GuardPanicTest";
  plat::win::RegisterClassA(&wc);
  HWND hwnd = plat::win::CreateWindowExA(0, "GuardPanicTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                         nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  PanicWindow window(hwnd);
  g_pMainWindow = &window;
  crash_report_switch_set(0);
  g_panicWParam = -1;
  INT_PTR result = -1;
  run_inside_outer(guarded_null_write, &result);
  g_pMainWindow = nullptr;
  plat::win::DestroyWindow(hwnd);
  plat::win::UnregisterClassA("GuardPanicTest", nullptr);
  EXPECT_EQ(g_panicWParam, 1);
}

#endif

struct SkipCase {
  const char* name;
  unsigned char bytes[12];
  LONG verdict;
  int length;
};

TEST(DivTrap, RecognisedDivideFormsAreSteppedOverByTheirLength) {
  const SkipCase cases[] = {
      {"div ecx", {0xF7, 0xF1}, -1, 2},
      {"div cx (operand-size prefix)", {0x66, 0xF7, 0xF1}, -1, 3},
      {"idiv byte cl", {0xF6, 0xF9}, -1, 2},
      {"div [rax]", {0xF7, 0x30}, -1, 2},
      {"div [rip+disp32]", {0xF7, 0x35, 1, 2, 3, 4}, -1, 6},
      {"div [rsp] (SIB)", {0xF7, 0x34, 0x24}, -1, 3},
      {"div [disp32+index] (SIB base 5)", {0xF7, 0x34, 0x25, 1, 2, 3, 4}, -1, 7},
      {"div [rax+disp8]", {0xF7, 0x70, 0x08}, -1, 3},
      {"div [rsp+disp8] (SIB)", {0xF7, 0x74, 0x24, 0x08}, -1, 4},
      {"div [rax+disp32]", {0xF7, 0xB0, 1, 2, 3, 4}, -1, 6},
      {"div esp (register, no SIB)", {0xF7, 0xF4}, -1, 2},
      {"div rcx (REX)", {0x48, 0xF7, 0xF1}, 0, 0},
      {"mul ecx", {0xF7, 0xE1}, 0, 0},
      {"neg ecx", {0xF7, 0xD9}, 0, 0},
      {"ud2", {0x0F, 0x0B}, 0, 0},
  };
  for (const SkipCase& c : cases) {
    EXCEPTION_RECORD record{};
    CONTEXT context{reinterpret_cast<DWORD64>(c.bytes), nullptr};
    EXCEPTION_POINTERS pointers{&record, &context};
    EXPECT_EQ(divtrap_skip_instruction(&pointers), c.verdict) << c.name;
    EXPECT_EQ(context.Rip - reinterpret_cast<DWORD64>(c.bytes), static_cast<DWORD64>(c.length)) << c.name;
  }
}

TEST(DivTrap, LogCountsUpTo1024AddressesThenRecordsNothing) {
  divtrap_log_clear();
  for (DWORD i = 1; i <= DIVTRAP_LOG_SIZE; ++i) EXPECT_EQ(divtrap_record(0x1000 + i), 1u);
  EXPECT_EQ(divtrap_record(0x1000 + 5), 2u);
  EXPECT_EQ(divtrap_record(0x99999), 0u);
  // Only the low 32 bits are kept.
  EXPECT_EQ(divtrap_record(0x100000000ull + 0x1001), 2u);
  divtrap_log_clear();
}

TEST(DivTrap, DumpPrintsTheUsedEntriesAndEmptiesTheLog) {
  divtrap_log_clear();
  divtrap_record(0x1234);
  divtrap_record(0x1234);
  divtrap_record(0x5678);
  testing::internal::CaptureStderr();
  divtrap_dump_log();
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("****  Divide by zero exception log\r\n"), std::string::npos);
  EXPECT_NE(out.find("Count Location\r\n===== ============================\r\n"), std::string::npos);
  EXPECT_NE(out.find("    2 00001234:"), std::string::npos);
  EXPECT_NE(out.find("    1 00005678:"), std::string::npos);
  EXPECT_EQ(divtrap_log()[0].address, 0u);
  // An empty log prints nothing.
  testing::internal::CaptureStderr();
  divtrap_dump_log();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

bool zulu_fourth_of_july(SIM_ZULU_TIME* out) {
  *out = {4, 7, 2024, 13 * 3600 + 5 * 60 + 59};
  return true;
}

TEST(SimStateText, ShowsSystemTimeAndTheSimulationsZuluTime) {
  TScopedServices<VisualFxServices> visualFx(g_VisualFxServices, {});
  char text[256];
  FormatSimStateText(nullptr, 10);  // nothing happens
  FormatSimStateText(text, sizeof text);
  EXPECT_EQ(std::string(text).rfind("System Time: ", 0), 0u);
  EXPECT_EQ(std::string(text).find("Sim Zulu"), std::string::npos);
  g_VisualFxServices.SimZuluTimeGet = zulu_fourth_of_july;
  FormatSimStateText(text, sizeof text);
  EXPECT_NE(std::string(text).find("\r\nSim Zulu: 7/4/2024 13:05"), std::string::npos) << text;
  // A small buffer is filled as far as it goes and stays terminated.
  char small[8];
  FormatSimStateText(small, sizeof small);
  EXPECT_EQ(std::strlen(small), 7u);
}

}  // namespace
