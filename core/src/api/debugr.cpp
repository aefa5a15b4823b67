// The reporter: one sink for assertions, error notices and traces, its
// outputs (log file, console, debugger output), the trace records and the
// [DEBUGR] options.
#include "core/src/api/debugr.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr_internal.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/shell/profile.h"
#include "core/src/platform/sys/console.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/stack.h"
#include "core/src/shell/mainwindow_iface.h"

#ifndef OZV_VERSION_TEXT
#define OZV_VERSION_TEXT "0.0.0.0"
#endif

namespace debugr_detail {

State& state() {
  // Built in static storage and never destroyed: reports keep working while
  // the process ends, after the private heap is gone.
  alignas(State) static unsigned char storage[sizeof(State)];
  static State* s = new (storage) State;
  return *s;
}

DBG_OBJ* global_record() {
  static DBG_OBJ record = {4 + DBG_OBJ_UNINITIALISED, "DEBUGR", nullptr, nullptr};
  return &record;
}

const void*& current_site() {
  thread_local const void* site = nullptr;
  return site;
}

int& last_outputs() {
  thread_local int outputs = 0;
  return outputs;
}

bool& report_shown_on_debugger() {
  thread_local bool shown = false;
  return shown;
}

}  // namespace debugr_detail

using namespace debugr_detail;

namespace {

// 2: leave the compiled levels alone.
std::atomic<int> g_allSwitch{2};

std::atomic<DEBUGR_SINK> g_sink{nullptr};
void* g_sinkContext = nullptr;
// Held around every call of the hook and around its change, so the hook
// and its context are seen together and a hook that has been removed is
// no longer running anywhere (its owner may free the context right away).
// Recursive: a hook may report. Constant-initialised, as reports come
// during static start-up.
std::recursive_mutex g_sinkLock;

constexpr char kInstalled[] = "DEBUGR installed.\n";
constexpr char kDefaultBanner[] =
    "\n\n==========\nOzv build " OZV_VERSION_TEXT "\n==========\n\n\n";

void ensure_initialised() {
  if (!state().initialised.load(std::memory_order_acquire)) debugr_init(nullptr);
}

int map_ini_value(int v) { return v == 0 ? 0 : v == 2 ? 3 : 1; }

bool is_open(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

// The debugger output is the process's own stream: a second set-up (the
// settings read after a first report set up the defaults) does not repeat
// the default banner there. Log files and the console get it each time.
std::atomic<bool> g_defaultBannerOnDebugger{false};

void write_banner(const char* banner) {
  if (banner) {
    debugr_write(banner, static_cast<int>(std::strlen(banner)));
    return;
  }
  int outputs = DEBUGR_OUTPUT_LOG | DEBUGR_OUTPUT_CONSOLE;
  if (state().outputDebugString.load() && !g_defaultBannerOnDebugger.exchange(true))
    outputs |= DEBUGR_OUTPUT_DEBUGGER;
  write_outputs(kInstalled, static_cast<int>(sizeof kInstalled - 1), outputs);
  write_outputs(kDefaultBanner, static_cast<int>(sizeof kDefaultBanner - 1), outputs);
}

void console_write_raw(HANDLE console, const char* text) {
  plat::sys::ConsoleWrite(console, text, static_cast<DWORD>(std::strlen(text)));
}

// The sink itself; `site` is the code address the report came from.
int sink(DBG_OBJ* object, int level, const char* format, va_list args) {
  ensure_initialised();
  State& st = state();
  DBG_OBJ* global = global_record();
  if (!object) object = global;
  // Levels are read as the first report initialises them: atomically, as
  // two threads may make that first report at once.
  if (std::atomic_ref<int>(object->level).load() >= DBG_OBJ_UNINITIALISED) debugr_dbg_obj_init(object);
  if (level > std::atomic_ref<int>(object->level).load() || level > std::atomic_ref<int>(global->level).load() ||
      (level > 0 && g_allSwitch.load() == 0))
    return 0;

  char text[MESSAGE_CHARS + 1];
  int n = std::vsnprintf(text, sizeof text, format ? format : "", args);
  if (n < 0) {
    text[0] = 0;
    n = 0;
  } else if (n > MESSAGE_CHARS) {
    n = MESSAGE_CHARS;  // cut and terminated at the last character
  }

  if (g_sink.load(std::memory_order_relaxed)) {
    std::lock_guard<std::recursive_mutex> g(g_sinkLock);
    if (DEBUGR_SINK hook = g_sink.load(std::memory_order_relaxed)) hook(g_sinkContext, level, text);
  }

  // A level-0 notice is written even when no output is open.
  bool forced = false;
  bool savedOds = false;
  if (level == 0 && !st.active.load()) {
    forced = true;
    savedOds = st.outputDebugString.exchange(true);
    st.active.store(true);
  }
  int result = 0;
  const bool reporter = (level == DEBUGR_LEVEL_ERRORBOX || level == DEBUGR_LEVEL_ASSERT) && st.enableAsserts;
  if (!reporter) {
    debugr_write(text, n);
  } else {
    // The reporter writes the text again with its call stack: the debugger
    // output (the terminal) gets the one copy, unless the reporter did not
    // get that far.
    write_outputs(text, n, DEBUGR_OUTPUT_LOG | DEBUGR_OUTPUT_CONSOLE);
    bool& shown = report_shown_on_debugger();
    const bool outer = shown;
    shown = false;
    result = debugr_assert_report(text, level == DEBUGR_LEVEL_ASSERT ? 1 : 0);
    if (level == DEBUGR_LEVEL_ERRORBOX) result = 0;
    if (!shown) write_outputs(text, n, DEBUGR_OUTPUT_DEBUGGER);
    shown = outer;
  }
  if (forced) {
    st.active.store(false);
    st.outputDebugString.store(savedOds);
  }
  if (level == 0 && st.enableAsserts) plat::sys::DebugBreak();
  return result;
}

// Sites keep their own return address while the report is handled, so the
// assertion reporter knows which site to silence.
struct SiteScope {
  explicit SiteScope(const void* site) : previous(current_site()) { current_site() = site; }
  ~SiteScope() { current_site() = previous; }
  const void* previous;
};

// A file pattern from the settings takes at most one integer: anything else
// would read arguments that are not there.
bool format_log_path(const char* pattern, int index, char* out, size_t size) {
  std::string fmt;
  int conversions = 0;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      fmt += *p;
      continue;
    }
    if (p[1] == '%') {
      fmt += "%%";
      ++p;
      continue;
    }
    std::string spec = "%";
    ++p;
    while (*p && std::strchr("-+ #0", *p)) spec += *p++;
    for (int d = 0; d < 3 && *p >= '0' && *p <= '9'; ++d) spec += *p++;
    if (*p == '.') {
      spec += *p++;
      for (int d = 0; d < 3 && *p >= '0' && *p <= '9'; ++d) spec += *p++;
    }
    if (!*p || !std::strchr("diuxXo", *p)) return false;
    spec += *p;
    if (++conversions > 1) return false;
    fmt += spec;
  }
  int n = std::snprintf(out, size, fmt.c_str(), index);
  return n >= 0 && static_cast<size_t>(n) < size;
}

bool is_true_word(const char* v) {
  static const char* const kWords[] = {"YES", "OK", "TRUE", "1"};
  for (const char* w : kWords)
    if (same_text_nocase(v, w)) return true;
  return false;
}

// The marker for "key missing" in profile reads.
constexpr char kMissing[] = "\x01";

bool read_flag(const char* ini, const char* key, bool fallback) {
  char value[64];
  plat::shell::GetPrivateProfileStringA("DEBUGR", key, kMissing, value, sizeof value, ini);
  if (std::strcmp(value, kMissing) == 0) return fallback;
  return same_text_nocase(value, "ON") || is_true_word(value);
}

// The run index of the log file: kept in the user's configuration folder,
// starting from the .INI's value when the user has none yet.
bool next_log_index(const char* ini, int* index) {
  std::string userIni;
  bool haveUser = plat::shell::profile_user_config_path("debugr.ini", false, userIni);
  char value[64];
  bool found = false;
  if (haveUser) {
    plat::shell::GetPrivateProfileStringA("DEBUGR", "file_next_index", kMissing, value, sizeof value,
                                          userIni.c_str());
    found = std::strcmp(value, kMissing) != 0;
  }
  if (!found) {
    plat::shell::GetPrivateProfileStringA("DEBUGR", "file_next_index", kMissing, value, sizeof value, ini);
    found = std::strcmp(value, kMissing) != 0;
  }
  if (!found) return false;
  *index = text_to_int(value);
  int next = *index < INT_MAX ? *index + 1 : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", next);
  if (plat::shell::profile_user_config_path("debugr.ini", true, userIni))
    plat::shell::WritePrivateProfileStringA("DEBUGR", "file_next_index", text, userIni.c_str());
  return true;
}

// The shell provides its state text only once it is up, later than the
// options are read.
void shell_state_text(char* buffer, int capacity) {
  if (auto fn = g_ShellServices.FormatSimStateText) fn(buffer, capacity);
}

}  // namespace

int debugr_vreport(DBG_OBJ* object, int level, const char* format, va_list args) {
  SiteScope scope(__builtin_return_address(0));
  return sink(object, level, format, args);
}

int debugr_report(DBG_OBJ* object, int level, const char* format, ...) {
  SiteScope scope(__builtin_return_address(0));
  va_list args;
  va_start(args, format);
  int r = sink(object, level, format, args);
  va_end(args);
  return r;
}

int debugr_report_ex(DBG_OBJ* object, int level, const char* site, unsigned line,
                     const char* function, const char* message, ...) {
  SiteScope scope(__builtin_return_address(0));
  // A '%' in the function's name is text, not a conversion of the message.
  char fn[1024];
  size_t o = 0;
  for (const char* p = function ? function : ""; *p && o + 2 < sizeof fn; ++p) {
    fn[o++] = *p;
    if (*p == '%') fn[o++] = '%';
  }
  fn[o] = 0;
  char formatted[MESSAGE_CHARS + 1];
  int n = std::snprintf(formatted, sizeof formatted, site ? site : "", line, fn, message ? message : "");
  if (n > MESSAGE_CHARS) {
    // A cut may leave a lone '%' at the end.
    size_t len = std::strlen(formatted);
    size_t pct = 0;
    while (pct < len && formatted[len - 1 - pct] == '%') ++pct;
    if (pct % 2) formatted[len - 1] = 0;
  }
  va_list args;
  va_start(args, message);
  int r = sink(object, level, formatted, args);
  va_end(args);
  return r;
}

void debugr_write(const char* text, int length) {
  write_outputs(text, length, DEBUGR_OUTPUT_LOG | DEBUGR_OUTPUT_CONSOLE | DEBUGR_OUTPUT_DEBUGGER);
}

void debugr_detail::write_outputs(const char* text, int length, int outputs) {
  State& st = state();
  last_outputs() = 0;
  if (!st.active.load() || length <= 0 || !text) return;
  int reached = 0;
  HANDLE log = st.logFile.load();
  if ((outputs & DEBUGR_OUTPUT_LOG) && is_open(log)) {
    plat::sys::LogFileWrite(log, text, static_cast<DWORD>(length));
    reached |= DEBUGR_OUTPUT_LOG;
  }
  HANDLE console = st.console.load();
  if ((outputs & DEBUGR_OUTPUT_CONSOLE) && is_open(console)) {
    if (plat::sys::ConsoleWrite(console, text, static_cast<DWORD>(length))) {
      reached |= DEBUGR_OUTPUT_CONSOLE;
    } else {
      // Closed first: the error box writes through here too.
      int err = plat::sys::LastErrorNumber();
      if (st.console.compare_exchange_strong(console, INVALID_HANDLE_VALUE))
        plat::sys::ConsoleClose(console);
      plat::sys::SetLastErrorNumber(err);
      ReportLastError("debugr_write (console)");
    }
  }
  if ((outputs & DEBUGR_OUTPUT_DEBUGGER) && st.outputDebugString.load()) {
    reached |= DEBUGR_OUTPUT_DEBUGGER;
    // The debugger output takes terminated texts.
    char chunk[MESSAGE_CHARS + 1];
    for (int done = 0; done < length;) {
      int n = length - done < MESSAGE_CHARS ? length - done : MESSAGE_CHARS;
      std::memcpy(chunk, text + done, static_cast<size_t>(n));
      chunk[n] = 0;
      plat::sys::OutputDebugStringA(chunk);
      done += n;
    }
  }
  last_outputs() = reached;
}

void debugr_console_open(const char* banner) {
  State& st = state();
  HANDLE console = st.console.load();
  if (!is_open(console)) {
    console = plat::sys::ConsoleOpen();
    if (!is_open(console)) return;
    st.console.store(console);
    plat::sys::ConsoleSetTitle(console, "DEBUGR Output");
  }
  st.active.store(true);
  plat::sys::ConsoleClear(console);
  if (banner) {
    console_write_raw(console, banner);
  } else {
    console_write_raw(console, kInstalled);
    console_write_raw(console, kDefaultBanner);
  }
}

void debugr_init(const DEBUGR_OPTIONS* options) {
  State& st = state();
  if (st.initialised.load()) debugr_deinit(0);
  st.initialised.store(true, std::memory_order_release);

  char exe[4096];
  if (plat::sys::GetExecutablePath(exe, sizeof exe) > 0) {
    if (char* slash = std::strrchr(exe, '/')) *slash = 0;
    std::snprintf(st.executableFolder, sizeof st.executableFolder, "%s", exe);
  }
  // A set-up starts from the compiled levels; only its own list changes them.
  g_allSwitch.store(2);
  DBG_OBJ* global = global_record();
  global->level = 4 + DBG_OBJ_UNINITIALISED;
  global->list = nullptr;
  global->next = nullptr;
  debugr_dbg_obj_init(global);
  st.primaryThread = plat::sys::GetCurrentThreadId();
  st.active.store(false);

  DEBUGR_OPTIONS defaults;
  if (!options) options = &defaults;

  if (options->console) debugr_console_open(options->banner);
  if (options->logFile && options->logFilePath) {
    std::string real = plat::shell::path_real(options->logFilePath);
    HANDLE log = real.empty() ? INVALID_HANDLE_VALUE : plat::sys::LogFileCreate(real.c_str());
    st.logFile.store(log);
  }

  st.outputDebugString.store(options->outputDebugString);
  st.enableAsserts = options->enableAsserts;
  HANDLE console = st.console.load();
  if (is_open(st.logFile.load()) || is_open(console) || options->outputDebugString) {
    st.active.store(true);
    plat::sys::ConsoleClear(console);
    write_banner(options->banner);
  }

  st.exitOnAssert = options->exitOnAssert;
  st.ignoreOnAssert = options->ignoreOnAssert;
  st.disableClipboardCopy = options->disableClipboardCopy;
  if (!options->symbolSearchPath) {
    st.symbolSearchPath[0] = 0;
  } else if (std::strlen(options->symbolSearchPath) < SEARCH_PATH_CHARS) {
    std::snprintf(st.symbolSearchPath, sizeof st.symbolSearchPath, "%s", options->symbolSearchPath);
  }

  {
    std::lock_guard<std::mutex> g(st.verbosityLock);
    st.verbosity.clear();
    const char* p = options->verbosityList;
    for (int i = 0; p && i < 256 && *p; ++i) {
      size_t len = std::strlen(p);
      if (len > 256) break;
      if (const char* eq = std::strchr(p, '=')) {
        std::string key(p, eq);
        for (char& c : key) c = lower(c);
        int mapped = map_ini_value(text_to_int(eq + 1));
        if (key == "all") g_allSwitch.store(mapped);
        st.verbosity.push_back({std::move(key), mapped});
      }
      p += len + 1;
    }
  }
  st.contextCallback = options->contextCallback;
}

void debugr_deinit(int keepOutputs) {
  State& st = state();
  {
    std::lock_guard<std::mutex> g(st.verbosityLock);
    std::vector<KeyValue>().swap(st.verbosity);
  }
  if (keepOutputs == 1) return;
  if (st.active.load()) {
    HANDLE log = st.logFile.exchange(INVALID_HANDLE_VALUE);
    if (is_open(log)) plat::sys::LogFileClose(log);
    HANDLE console = st.console.exchange(INVALID_HANDLE_VALUE);
    if (is_open(console)) plat::sys::ConsoleClose(console);
  }
  st.logFile.store(INVALID_HANDLE_VALUE);
  st.console.store(INVALID_HANDLE_VALUE);
  st.active.store(false);
  st.initialised.store(false);
}

bool debugr_ini_path(const char* executablePath, char* buffer, int size) {
  if (!executablePath || !buffer || size <= 0) return false;
  std::string path = executablePath;
  if (path.size() >= 4 && same_text_nocase(path.c_str() + path.size() - 4, ".exe"))
    path.resize(path.size() - 4);
  path += ".INI";
  if (path.size() >= static_cast<size_t>(size)) {
    buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

void debugr_options_read() {
  char exe[261];
  char ini[266];
  // The executable's path is limited to 260 characters as the settings are.
  bool known = plat::sys::GetExecutablePath(exe, sizeof exe) > 0 && debugr_ini_path(exe, ini, sizeof ini);
  debugr_options_read_file(known ? ini : nullptr);
}

void debugr_options_read_file(const char* iniPath) {
  constexpr std::uint32_t kSectionBytes = 32 * 1024;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, kSectionBytes, &block, 1) != 0 || !block) return;
  char* section = static_cast<char*>(block);

  DEBUGR_OPTIONS options;
  options.outputDebugString = true;
  options.enableAsserts = true;
  options.contextCallback = &shell_state_text;

  char logPath[260];
  const char* refusedPattern = nullptr;
  char pattern[1024];
  if (iniPath && *iniPath) {
    char value[64];
    plat::shell::GetPrivateProfileStringA("DEBUGR", "console", "", value, sizeof value, iniPath);
    options.console = text_to_int(value) != 0 || same_text_nocase(value, "ON") || is_true_word(value);

    plat::shell::GetPrivateProfileStringA("DEBUGR", "file", "", pattern, sizeof pattern, iniPath);
    if (pattern[0]) {
      int index = 0;
      next_log_index(iniPath, &index);
      if (format_log_path(pattern, index, logPath, sizeof logPath)) {
        options.logFile = true;
        options.logFilePath = logPath;
      } else {
        refusedPattern = pattern;
      }
    }
    options.outputDebugString = read_flag(iniPath, "OutputDebugString", true);
    options.enableAsserts = read_flag(iniPath, "EnableAsserts", true);
    options.exitOnAssert = read_flag(iniPath, "ExitOnAssert", false);
    options.ignoreOnAssert = read_flag(iniPath, "IgnoreOnAssert", false);
    options.disableClipboardCopy = read_flag(iniPath, "DisableClipboardCopy", false);
    plat::shell::GetPrivateProfileSectionA("DEBUGR", section, kSectionBytes, iniPath);
    options.verbosityList = section;
  }
  debugr_init(&options);
  if (refusedPattern)
    debugr_report(nullptr, DEBUGR_LEVEL_ERROR,
                  "DEBUGR: the log file \"%s\" is refused: it must be a file name with at most one "
                  "integer (%%d) and fit in 259 characters\r\n",
                  refusedPattern);
  memory_free(&block);
}

int debugr_dbg_obj_level(DBG_OBJ* object, const char* file) {
  if (!object) return 0;
  object->name = file;
  if (__atomic_load_n(&object->level, __ATOMIC_ACQUIRE) >= DBG_OBJ_UNINITIALISED) debugr_dbg_obj_init(object);
  const int level = __atomic_load_n(&object->level, __ATOMIC_ACQUIRE);
  return level >= DBG_OBJ_FORCE ? level - DBG_OBJ_FORCE : level;
}

void debugr_dbg_obj_init(DBG_OBJ* object) {
  if (!object) return;
  State& st = state();
  DBG_OBJ* global = global_record();
  // Two threads may make the same record's first report: one initialises.
  std::atomic_ref<int> word(object->level);
  int current = word.load();
  if (current < DBG_OBJ_UNINITIALISED) return;
  int level = current - DBG_OBJ_UNINITIALISED;
  bool force = false;
  if (level >= DBG_OBJ_FORCE) {
    force = true;
    level -= DBG_OBJ_FORCE;
  }

  if (object->name && object->name[0]) {
    // Folder part and file name without its extension, with '\' separators.
    std::string joined = object->name;
    for (char& c : joined)
      if (c == '/') c = '\\';
    size_t slash = joined.rfind('\\');
    size_t dot = joined.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) joined.resize(dot);

    int value = g_allSwitch.load();
    {
      std::lock_guard<std::mutex> g(st.verbosityLock);
      for (const KeyValue& kv : st.verbosity) {
        // Any occurrence between separators counts, not only the last one:
        // the folder "api" must match "api\apimem" too.
        if (kv.key.empty()) continue;
        std::string folder = "\\" + kv.key + "\\";
        size_t at = joined.rfind(folder);
        if (at != std::string::npos) value = kv.value;
      }
      for (const KeyValue& kv : st.verbosity) {
        if (kv.key.find('\\') == std::string::npos) continue;
        size_t at = joined.rfind(kv.key);
        if (at != std::string::npos && at + kv.key.size() == joined.size()) value = kv.value;
      }
    }
    if (value == 1) level = 3;
    else if (value == 0) level = 0;
    else if (value == 3) level = 4;
  }

  if (!object->list) object->list = global;
  if (level != 0 && st.outputDebugString.load() && st.active.load()) {
    char line[512];
    std::snprintf(line, sizeof line, "DBG_OBJ: %p %s %s (%d)\r\n", static_cast<void*>(object->list),
                  object->name ? object->name : "", "ON", level);
    plat::sys::OutputDebugStringA(line);
  }
  if (force) level += DBG_OBJ_FORCE;
  if (!word.compare_exchange_strong(current, level)) return;  // another thread won
  if (object != global) {
    std::atomic_ref<DBG_OBJ*> head(global->next);
    DBG_OBJ* first = head.load();
    do {
      object->next = first;
    } while (!head.compare_exchange_weak(first, object));
  }
}

bool is_primary_thread() {
  ensure_initialised();
  return plat::sys::GetCurrentThreadId() == state().primaryThread;
}

void debugr_break() { plat::sys::DebugBreak(); }

void debugr_sink_set(DEBUGR_SINK hook, void* context) {
  std::lock_guard<std::recursive_mutex> g(g_sinkLock);
  g_sinkContext = context;
  g_sink.store(hook, std::memory_order_relaxed);
}

int debugr_outputs_open() {
  State& st = state();
  int bits = 0;
  if (is_open(st.logFile.load())) bits |= DEBUGR_OUTPUT_LOG;
  if (is_open(st.console.load())) bits |= DEBUGR_OUTPUT_CONSOLE;
  if (st.active.load() && st.outputDebugString.load()) bits |= DEBUGR_OUTPUT_DEBUGGER;
  return bits;
}
