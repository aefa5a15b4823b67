// The assertion reporter: the box with the text, the application's state and
// the call stack; Abort, Retry (break) and Ignore (with Ctrl: this site
// stays silent from now on).
#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/debugr_internal.h"
#include "core/src/platform/sys/console.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/stack.h"
#include "core/src/platform/sys/thread.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/shell/mainwindow_iface.h"

using namespace debugr_detail;

namespace {

constexpr char kCaption[] = "DEBUGR - Assert!";
constexpr int kFirstDepth = 2;  // the function that holds the failed check
constexpr int kLastDepth = 31;
// Depths from 62 on are refused by GetFunctionNameOnCallStack.
constexpr int kStackDepthLimit = 62;

std::atomic<DEBUGR_BOX_ANSWER> g_boxAnswer{nullptr};
std::atomic<void*> g_boxAnswerContext{nullptr};

// Appends while there is room; the text stays terminated.
void append(char* box, const char* text) {
  size_t used = std::strlen(box);
  if (used + 1 >= static_cast<size_t>(BOX_CHARS)) return;
  std::snprintf(box + used, BOX_CHARS - used, "%s", text);
}

struct BoxCall {
  const char* text;
  UINT type;
  bool textShown;  // already on the terminal with its call stack
};

DWORD show_box(void* parameter) {
  auto* call = static_cast<BoxCall*>(parameter);
  if (call->textShown)
    return static_cast<DWORD>(plat::win::MessageBoxTextShownA(nullptr, call->text, kCaption, call->type));
  return static_cast<DWORD>(plat::win::MessageBoxA(nullptr, call->text, kCaption, call->type));
}

void send_panic(IMainWindow* window, WPARAM wParam, PANIC_BOX_PARAMS* params) {
  bool handled = false;
  window->HandleMessage(WM_L_PANIC, wParam, reinterpret_cast<LPARAM>(params), &handled);
}

// The calling thread's stack as GetFunctionNameOnCallStack counts it from
// its caller: entry 0 is the caller's own frame.
__attribute__((noinline)) int caller_stack(void** frames, int capacity) {
  return plat::sys::CaptureStackBackTrace(1, static_cast<DWORD>(capacity), frames, nullptr);
}

}  // namespace

void debugr_box_answer_set(DEBUGR_BOX_ANSWER answer, void* context) {
  g_boxAnswerContext.store(context);
  g_boxAnswer.store(answer);
}

__attribute__((noinline)) int debugr_assert_report(const char* text, int breakable) {
  State& st = state();
  if (!text) text = "";
  IMainWindow* mainWindow = g_pMainWindow;
  if (mainWindow && mainWindow->IsFullScreen()) return 0;
  if (st.exiting.load()) return 0;

  const void* site = current_site() ? current_site() : __builtin_return_address(0);
  for (const auto& ignored : st.ignoredSites)
    if (ignored.load() == site) return 0;

  char box[BOX_CHARS];
  box[0] = 0;
  append(box, text);
  append(box, "\r\n");
  if (st.contextCallback) {
    char context[1024];
    context[0] = 0;
    st.contextCallback(context, static_cast<int>(sizeof context));
    context[sizeof context - 1] = 0;
    if (context[0]) {
      append(box, context);
      append(box, "\r\n");
    }
  }
  append(box, "----- Call stack -----\r\n");
  // One capture for the whole stack; the frames are named as
  // GetFunctionNameOnCallStack names them.
  void* frames[kStackDepthLimit];
  const int captured = caller_stack(frames, kStackDepthLimit);
  int first = kFirstDepth;
  if (current_site()) {
    for (int i = 0; i < captured; ++i)
      if (frames[i] == site) {
        first = i;
        break;
      }
  }
  for (int depth = first; depth <= first + (kLastDepth - kFirstDepth) && depth < captured; ++depth) {
    char name[384];
    frame_name(frames[depth], name, static_cast<int>(sizeof name));
    append(box, name);
    append(box, "\r\n");
  }

  last_outputs() = 0;
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "ASSERT: %s\r\n", box);
  bool shown = (last_outputs() & DEBUGR_OUTPUT_DEBUGGER) != 0;
  if (!shown) {
    // Traces are silenced: the terminal still gets the plain text, before
    // the box.
    write_outputs(text, static_cast<int>(std::strlen(text)), DEBUGR_OUTPUT_DEBUGGER);
    shown = (last_outputs() & DEBUGR_OUTPUT_DEBUGGER) != 0;
  }
  report_shown_on_debugger() = true;

  PANIC_BOX_PARAMS params{nullptr, box, kCaption,
                          plat::win::MB_ABORTRETRYIGNORE | plat::win::MB_DEFBUTTON2 | plat::win::MB_ICONERROR |
                              plat::win::MB_SETFOREGROUND | plat::win::MB_TOPMOST};
  // The main window belongs to the primary thread; only that thread may send
  // it messages or own the clipboard through it.
  IMainWindow* window = mainWindow && is_primary_thread() ? mainWindow : nullptr;
  HWND hwnd = window ? window->GetHWnd() : nullptr;
  if (window) send_panic(window, 0, &params);

  if (!st.disableClipboardCopy && plat::win::OpenClipboard(hwnd)) {
    plat::win::EmptyClipboard();
    plat::win::SetClipboardText(box);
    plat::win::CloseClipboard();
  }

  if (window && window->IsFullScreen() && plat::sys::IsDebuggerPresent()) return 1;

  int answer = 0;
  if (st.exitOnAssert) {
    answer = plat::win::IDABORT;
  } else if (st.ignoreOnAssert) {
    answer = plat::win::IDIGNORE;
  } else if (DEBUGR_BOX_ANSWER hook = g_boxAnswer.load()) {
    answer = hook(g_boxAnswerContext.load(), box);
  } else {
    // Its own thread, so the box works whatever this thread is doing.
    BoxCall call{box, params.type, shown};
    DWORD code = 0;
    if (plat::sys::RunThreadAndWait(&show_box, &call, &code)) answer = static_cast<int>(code);
  }

  switch (answer) {
    case plat::win::IDABORT:
      if (window) send_panic(window, 1, nullptr);
      st.exiting.store(true);
      plat::sys::ExitProcessNow(static_cast<UINT>(-1));
    case plat::win::IDIGNORE:
      if (plat::win::GetAsyncKeyState(plat::win::VK_CONTROL) & 0x8000) {
        unsigned slot = st.ignoredNext.fetch_add(1) % IGNORED_SITES;
        st.ignoredSites[slot].store(site);
      }
      return 0;
    case plat::win::IDRETRY:
      if (breakable) return 1;
      plat::sys::DebugBreak();
      return 0;
    default:
      return 0;
  }
}

void thread_name_set(const char* name) { plat::sys::SetCurrentThreadName(name); }

void ReportLastError(const char* functionName) {
  int error = plat::sys::LastErrorNumber();
  char system[256];
  plat::sys::ErrorNumberText(error, system, sizeof system);
  char text[80];
  int n = std::snprintf(text, sizeof text, "%s failed with error %d: %s", functionName ? functionName : "",
                        error, system);
  OZV_ASSERT(n >= 0);
  plat::win::MessageBoxA(nullptr, text, "Error", plat::win::MB_OK);
}
