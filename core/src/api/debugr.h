// The one sink for assertions, error notices and traces, and the assertion
// reporter behind it.
#pragma once

#include <cstdarg>

#include "core/src/platform/sys/wintypes.h"

// Report levels.
constexpr int DEBUGR_LEVEL_ASSERT = -2;   // assertion (box, breakable)
constexpr int DEBUGR_LEVEL_ERRORBOX = -1; // error notice with a box
constexpr int DEBUGR_LEVEL_ERROR = 0;     // error notice, always written
constexpr int DEBUGR_LEVEL_TRACE = 3;
constexpr int DEBUGR_LEVEL_DETAIL = 4;
constexpr int DEBUGR_LEVEL_NEVER = 0x7FFFFFFF;

// Added to a record's compiled level until its first report initialises it.
constexpr int DBG_OBJ_UNINITIALISED = 0x10000000;
// A level of this or more forces every message of the record through.
constexpr int DBG_OBJ_FORCE = 100;

// One trace record per source file that traces.
struct DBG_OBJ {
  int level;
  const char* name;
  DBG_OBJ* list;
  DBG_OBJ* next;
};

using DEBUGR_CONTEXT_CALLBACK = void (*)(char* buffer, int capacity);

struct DEBUGR_OPTIONS {
  bool console = false;
  bool logFile = false;
  const char* logFilePath = nullptr;  // UTF-8
  bool outputDebugString = true;
  bool enableAsserts = true;
  bool exitOnAssert = false;
  const char* symbolSearchPath = nullptr;
  const char* verbosityList = nullptr;  // double-zero-terminated key=value texts
  const char* banner = nullptr;
  bool ignoreOnAssert = false;
  DEBUGR_CONTEXT_CALLBACK contextCallback = nullptr;
  bool disableClipboardCopy = false;
};

int debugr_report(DBG_OBJ* object, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int debugr_vreport(DBG_OBJ* object, int level, const char* format, va_list args);
// `site` holds "(%d)" for the line, "%s" for the function and "%s" for the
// message; the result is then formatted again with the message's arguments.
int debugr_report_ex(DBG_OBJ* object, int level, const char* site, unsigned line,
                     const char* function, const char* message, ...);
int debugr_assert_report(const char* text, int breakable);
void debugr_init(const DEBUGR_OPTIONS* options);
void debugr_deinit(int keepOutputs);
void debugr_options_read();
// The same for a given .INI file (the reader above passes the one beside
// the executable).
void debugr_options_read_file(const char* iniPath);
// The .INI path beside an executable: a final ".exe" (any case) becomes
// ".INI", otherwise ".INI" is appended. False when the result does not fit.
bool debugr_ini_path(const char* executablePath, char* buffer, int size);
void debugr_write(const char* text, int length);
void debugr_console_open(const char* banner);
void debugr_dbg_obj_init(DBG_OBJ* object);
// The trace level a file's record stands at (its settings read on first
// use, a forced level counted as its plain level); `file` names the record.
int debugr_dbg_obj_level(DBG_OBJ* object, const char* file);
bool is_primary_thread();
void thread_name_set(const char* name);
void ReportLastError(const char* functionName);
bool GetFunctionNameOnCallStack(int depth, char* buffer, int length);
bool FGetSymbolFromAddress(const void* address, char* buffer, int maxChars,
                           unsigned long long* displacement, bool withModule);
// Breaks into an attached debugger; nothing without one.
void debugr_break();

// Which outputs are open: a mix of the bits below.
constexpr int DEBUGR_OUTPUT_LOG = 1;
constexpr int DEBUGR_OUTPUT_CONSOLE = 2;
constexpr int DEBUGR_OUTPUT_DEBUGGER = 4;
int debugr_outputs_open();

// Every text the sink writes also goes to this hook, with its level; tests
// capture reports through it. Null removes it.
using DEBUGR_SINK = void (*)(void* context, int level, const char* text);
void debugr_sink_set(DEBUGR_SINK sink, void* context);

// Answers the assertion reporter would otherwise get from its box; tests set
// one so that no box is shown. Returns IDABORT, IDRETRY or IDIGNORE.
using DEBUGR_BOX_ANSWER = int (*)(void* context, const char* text);
void debugr_box_answer_set(DEBUGR_BOX_ANSWER answer, void* context);

// The three-line site texts: "file:\t<path>(<line>)\nfcn:\t<function>\n" then
// "cond:\t<condition>\r\n" or "msg:\t<message>\r\n". The condition and the
// function go in as arguments so a '%' in them is never read as a format.
#define DEBUGR_SITE_COND "file:\t" __FILE__ "(%d)\nfcn:\t%s\ncond:\t%s\r\n"
#define DEBUGR_SITE_MSG "file:\t" __FILE__ "(%d)\nfcn:\t%s\nmsg:\t%s\r\n"

// Assertion: reports the failed condition and goes on past the check.
#define OZV_ASSERT(cond)                                                       \
  do {                                                                         \
    if (!(cond)) {                                                             \
      if (::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND,      \
                          __LINE__, __PRETTY_FUNCTION__, #cond))               \
        ::debugr_break();                                                      \
    }                                                                          \
  } while (0)

// Assertion with a message in place of the condition's text.
#define OZV_ASSERT_MSG(cond, msg)                                              \
  do {                                                                         \
    if (!(cond)) {                                                             \
      if (::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_MSG,       \
                          __LINE__, __PRETTY_FUNCTION__, (msg)))               \
        ::debugr_break();                                                      \
    }                                                                          \
  } while (0)

// Unconditional report of a message at a level (assertion, error box, notice).
#define OZV_REPORT(level, msg)                                                 \
  do {                                                                         \
    if (::debugr_report(nullptr, (level), DEBUGR_SITE_MSG, __LINE__,           \
                        __PRETTY_FUNCTION__, (msg)))                           \
      ::debugr_break();                                                        \
  } while (0)

// A message that is itself a format: the site text is formatted first with
// the line, the function and the message, then with the message's arguments.
#define OZV_REPORT_F(level, fmt, ...)                                          \
  do {                                                                         \
    if (::debugr_report_ex(nullptr, (level), DEBUGR_SITE_MSG, __LINE__,        \
                           __PRETTY_FUNCTION__, (fmt) __VA_OPT__(, ) __VA_ARGS__)) \
      ::debugr_break();                                                        \
  } while (0)

// Per-file trace record, silent (level 0) or at a compiled level (3 or 4).
#define OZV_DBG_OBJ(level)                                                     \
  static DBG_OBJ s_dbgObj = {(level) + DBG_OBJ_UNINITIALISED, nullptr, nullptr, nullptr}

// Trace through the file's record: one comparison when the file is silent.
#define OZV_TRACE(lvl, ...)                                                    \
  do {                                                                         \
    if (s_dbgObj.level != 0) {                                                 \
      s_dbgObj.name = __FILE__;                                                \
      ::debugr_report(&s_dbgObj, (lvl), __VA_ARGS__);                          \
    }                                                                          \
  } while (0)
