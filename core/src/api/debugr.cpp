// The reporter: one sink for assertions, error notices and traces.
#include "core/src/api/debugr.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/msgbox.h"

namespace {

constexpr int MESSAGE_CHARS = 2047;
constexpr int BOX_CHARS = 4096;

struct KeyValue {
  std::string key;  // lower case
  int value;        // 0, 1 or 3
};

struct DebugrState {
  std::atomic<bool> initialised{false};
  DWORD primaryThread = 0;
  bool active = false;
  bool outputDebugString = true;
  bool enableAsserts = true;
  bool exitOnAssert = false;
  bool ignoreOnAssert = false;
  bool disableClipboardCopy = false;
  DEBUGR_CONTEXT_CALLBACK contextCallback = nullptr;
  std::vector<KeyValue> verbosity;
  const void* ignoredSites[64] = {};
  int ignoredNext = 0;
  std::atomic<bool> exiting{false};
};

DebugrState g_state;
// Starts at 2: leave the compiled levels alone.
int g_allSwitch = 2;
DBG_OBJ g_debugrObj = {4 + DBG_OBJ_UNINITIALISED, "DEBUGR", nullptr, nullptr};

std::atomic<DEBUGR_SINK> g_sink{nullptr};
std::atomic<void*> g_sinkContext{nullptr};
std::atomic<DEBUGR_BOX_ANSWER> g_boxAnswer{nullptr};
std::atomic<void*> g_boxAnswerContext{nullptr};

// The assertion site whose report is being handled on this thread.
thread_local const void* t_site = nullptr;

void ensure_initialised() {
  if (!g_state.initialised.load(std::memory_order_acquire)) debugr_init(nullptr);
}

int map_ini_value(int v) { return v == 0 ? 0 : v == 2 ? 3 : 1; }

int sink_core(DBG_OBJ* object, int level, const char* format, va_list args) {
  ensure_initialised();
  if (!object) object = &g_debugrObj;
  if (object->level >= DBG_OBJ_UNINITIALISED) debugr_dbg_obj_init(object);
  if (level > object->level || level > g_debugrObj.level || (level > 0 && g_allSwitch == 0))
    return 0;

  char text[MESSAGE_CHARS + 1];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) {
    text[0] = 0;
    n = 0;
  } else if (n > MESSAGE_CHARS) {
    n = MESSAGE_CHARS;
  }

  if (DEBUGR_SINK sink = g_sink.load()) sink(g_sinkContext.load(), level, text);

  bool forced = false;
  bool savedOds = g_state.outputDebugString;
  if (level == 0 && !g_state.active) {
    forced = true;
    g_state.active = true;
    g_state.outputDebugString = true;
  }
  debugr_write(text, n);

  int result = 0;
  if (level == DEBUGR_LEVEL_ERRORBOX && g_state.enableAsserts) {
    debugr_assert_report(text, 0);
  } else if (level == DEBUGR_LEVEL_ASSERT && g_state.enableAsserts) {
    result = debugr_assert_report(text, 1);
  }
  if (forced) {
    g_state.active = false;
    g_state.outputDebugString = savedOds;
  }
  if (level == 0 && g_state.enableAsserts) plat::sys::DebugBreak();
  return result;
}

}  // namespace

int debugr_vreport(DBG_OBJ* object, int level, const char* format, va_list args) {
  const void* previous = t_site;
  t_site = __builtin_return_address(0);
  int r = sink_core(object, level, format, args);
  t_site = previous;
  return r;
}

int debugr_report(DBG_OBJ* object, int level, const char* format, ...) {
  const void* previous = t_site;
  t_site = __builtin_return_address(0);
  va_list args;
  va_start(args, format);
  int r = sink_core(object, level, format, args);
  va_end(args);
  t_site = previous;
  return r;
}

int debugr_report_ex(DBG_OBJ* object, int level, const char* site, unsigned line,
                     const char* function, const char* message, ...) {
  const void* previous = t_site;
  t_site = __builtin_return_address(0);
  // A '%' in the function's name is text, not a conversion of the message.
  std::string fn;
  for (const char* p = function ? function : ""; *p; ++p) {
    fn += *p;
    if (*p == '%') fn += '%';
  }
  char formatted[MESSAGE_CHARS + 1];
  int n = std::snprintf(formatted, sizeof formatted, site, line, fn.c_str(), message ? message : "");
  if (n > MESSAGE_CHARS) {
    // A cut may leave a lone '%' at the end.
    size_t len = std::strlen(formatted);
    size_t pct = 0;
    while (pct < len && formatted[len - 1 - pct] == '%') ++pct;
    if (pct % 2) formatted[len - 1] = 0;
  }
  va_list args;
  va_start(args, message);
  int r = sink_core(object, level, formatted, args);
  va_end(args);
  t_site = previous;
  return r;
}

void debugr_write(const char* text, int length) {
  if (!g_state.active || length == 0 || !text) return;
  if (g_state.outputDebugString) {
    std::string s(text, static_cast<size_t>(length));
    plat::sys::OutputDebugStringA(s.c_str());
  }
}

void debugr_init(const DEBUGR_OPTIONS* options) {
  if (g_state.initialised.load()) debugr_deinit(0);
  g_state.initialised.store(true, std::memory_order_release);
  g_debugrObj.level = 4 + DBG_OBJ_UNINITIALISED;
  g_debugrObj.list = nullptr;
  g_debugrObj.next = nullptr;
  debugr_dbg_obj_init(&g_debugrObj);
  g_state.primaryThread = plat::sys::GetCurrentThreadId();
  g_state.active = false;
  DEBUGR_OPTIONS defaults;
  if (!options) options = &defaults;
  g_state.outputDebugString = options->outputDebugString;
  g_state.enableAsserts = options->enableAsserts;
  if (g_state.outputDebugString) g_state.active = true;
  g_state.exitOnAssert = options->exitOnAssert;
  g_state.ignoreOnAssert = options->ignoreOnAssert;
  g_state.disableClipboardCopy = options->disableClipboardCopy;
  g_allSwitch = 2;
  g_state.verbosity.clear();
  if (const char* p = options->verbosityList) {
    for (int i = 0; i < 256 && *p; ++i) {
      size_t len = std::strlen(p);
      if (len > 256) break;
      const char* eq = std::strchr(p, '=');
      if (eq) {
        std::string key(p, eq);
        for (char& c : key)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        int v = std::atoi(eq + 1);
        int mapped = map_ini_value(v);
        if (key == "all") g_allSwitch = mapped;
        g_state.verbosity.push_back({key, mapped});
      }
      p += len + 1;
    }
  }
  g_state.contextCallback = options->contextCallback;
}

void debugr_deinit(int keepOutputs) {
  g_state.verbosity.clear();
  g_state.verbosity.shrink_to_fit();
  if (keepOutputs == 1) return;
  g_state.active = false;
  g_state.initialised.store(false);
}

void debugr_options_read() { debugr_init(nullptr); }

void debugr_console_open(const char*) {}

void debugr_dbg_obj_init(DBG_OBJ* object) {
  if (!object) return;
  int level = object->level - DBG_OBJ_UNINITIALISED;
  bool force = false;
  if (level >= DBG_OBJ_FORCE) {
    force = true;
    level -= DBG_OBJ_FORCE;
  }
  if (object != &g_debugrObj && !object->list) object->list = &g_debugrObj;
  if (force) level += DBG_OBJ_FORCE;
  object->level = level;
}

bool is_primary_thread() {
  ensure_initialised();
  return plat::sys::GetCurrentThreadId() == g_state.primaryThread;
}

void thread_name_set(const char*) {}

void ReportLastError(const char*) {}

bool GetFunctionNameOnCallStack(int, char* buffer, int length) {
  if (buffer && length > 0) buffer[0] = 0;
  return false;
}

bool FGetSymbolFromAddress(const void*, char* buffer, int maxChars, unsigned long long*, bool) {
  if (buffer && maxChars > 0) buffer[0] = 0;
  return false;
}

void debugr_break() { plat::sys::DebugBreak(); }

void debugr_sink_set(DEBUGR_SINK sink, void* context) {
  g_sinkContext.store(context);
  g_sink.store(sink);
}

void debugr_box_answer_set(DEBUGR_BOX_ANSWER answer, void* context) {
  g_boxAnswerContext.store(context);
  g_boxAnswer.store(answer);
}

int debugr_assert_report(const char* text, int breakable) {
  const void* site = t_site ? t_site : __builtin_return_address(0);
  if (g_state.exiting.load()) return 0;
  for (const void* s : g_state.ignoredSites)
    if (s && s == site) return 0;

  constexpr UINT type = plat::win::MB_ABORTRETRYIGNORE | plat::win::MB_DEFBUTTON2 |
                        plat::win::MB_ICONERROR | plat::win::MB_SETFOREGROUND | plat::win::MB_TOPMOST;
  int answer;
  if (g_state.exitOnAssert) {
    answer = plat::win::IDABORT;
  } else if (g_state.ignoreOnAssert) {
    answer = plat::win::IDIGNORE;
  } else if (DEBUGR_BOX_ANSWER hook = g_boxAnswer.load()) {
    answer = hook(g_boxAnswerContext.load(), text ? text : "");
  } else {
    answer = 0;
    std::string boxText = text ? text : "";
    try {
      std::thread t([&] { answer = plat::win::MessageBoxA(nullptr, boxText.c_str(), "DEBUGR - Assert!", type); });
      t.join();
    } catch (...) {
      answer = 0;
    }
  }
  switch (answer) {
    case plat::win::IDABORT:
      g_state.exiting.store(true);
      plat::sys::ExitProcessNow(static_cast<UINT>(-1));
    case plat::win::IDIGNORE:
      return 0;
    case plat::win::IDRETRY:
      if (breakable) return 1;
      plat::sys::DebugBreak();
      return 0;
    default:
      return 0;
  }
}
