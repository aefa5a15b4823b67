#include "core/src/api/debugr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/src/platform/shell/profile.h"
#include "core/src/platform/sys/console.h"
#include "core/src/platform/sys/thread.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/shell/mainwindow_iface.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// The answers the reporter gets instead of showing its box.
struct BoxAnswers {
  int answer = plat::win::IDIGNORE;
  int calls = 0;
  std::string lastText;
  static int answer_fn(void* ctx, const char* text) {
    auto* self = static_cast<BoxAnswers*>(ctx);
    ++self->calls;
    self->lastText = text;
    return self->answer;
  }
};

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A double-zero-terminated list from lines.
std::string make_list(std::initializer_list<const char*> lines) {
  std::string list;
  for (const char* l : lines) {
    list += l;
    list += '\0';
  }
  list += '\0';
  return list;
}

class DebugrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ozv_debugr_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    m_hadXdg = xdg != nullptr;
    if (xdg) m_savedXdg = xdg;
    setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
    debugr_box_answer_set(&BoxAnswers::answer_fn, &m_box);
    init_quiet();
  }
  void TearDown() override {
    plat::win::KeyStateResetForTest();
    plat::win::MessageBoxSetHook(nullptr, nullptr);
    // Back to the state of a test run's start: defaults, set up on the main
    // thread, so a later report from another thread does not become primary.
    debugr_deinit(0);
    ozv_test::install_quiet_reporter();
    if (m_hadXdg) setenv("XDG_CONFIG_HOME", m_savedXdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // No output at all, so the tests' own runs stay quiet.
  void init_quiet(const char* verbosity = nullptr, DEBUGR_CONTEXT_CALLBACK context = nullptr) {
    DEBUGR_OPTIONS o;
    o.outputDebugString = false;
    o.verbosityList = verbosity;
    o.contextCallback = context;
    debugr_init(&o);
  }
  std::string path(const char* name) const { return m_dir + "/" + name; }
  void write(const char* name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  std::string m_dir;
  bool m_hadXdg = false;
  std::string m_savedXdg;
  BoxAnswers m_box;
};

TEST_F(DebugrTest, LongMessagesAreCutTo2047Characters) {
  DEBUGR_OPTIONS o;
  o.outputDebugString = false;
  o.logFile = true;
  std::string log = path("cut.log");
  o.logFilePath = log.c_str();
  o.banner = "";
  debugr_init(&o);
  ReportCapture capture;
  std::string longText(3000, 'x');
  debugr_report(nullptr, DEBUGR_LEVEL_ERROR, "%s", longText.c_str());
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].text, std::string(2047, 'x'));
  EXPECT_EQ(read_file(log), std::string(2047, 'x'));
}

TEST_F(DebugrTest, SiteTextsCarryFileLineFunctionAndMessage) {
  ReportCapture capture;
  int line = __LINE__ + 1;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "value %d of %s", 5, "x");
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "100% plain");
  auto r = capture.reports();
  ASSERT_EQ(r.size(), 2u);
  // The file as the build names it: from the source root, or relative to
  // the build folder when a compiler cache rewrote the path.
  std::string expectedHead = "tests/core/src/api/debugr_test.cpp(" + std::to_string(line) + ")\nfcn:\t";
  EXPECT_EQ(r[0].text.rfind("file:\t", 0), 0u) << r[0].text;
  const size_t head = r[0].text.find(expectedHead);
  ASSERT_NE(head, std::string::npos) << r[0].text;
  EXPECT_TRUE(head == 6 || r[0].text[head - 1] == '/') << r[0].text;
  EXPECT_NE(r[0].text.find("TestBody"), std::string::npos);
  EXPECT_NE(r[0].text.find("\nmsg:\tvalue 5 of x\r\n"), std::string::npos) << r[0].text;
  EXPECT_NE(r[1].text.find("\nmsg:\t100% plain\r\n"), std::string::npos) << r[1].text;
}

TEST_F(DebugrTest, LevelsPassTheGlobalAndRecordFilters) {
  ReportCapture capture;
  DBG_OBJ silent = {0 + DBG_OBJ_UNINITIALISED, "x/silent.cpp", nullptr, nullptr};
  DBG_OBJ trace = {3 + DBG_OBJ_UNINITIALISED, "x/trace.cpp", nullptr, nullptr};
  DBG_OBJ forced = {DBG_OBJ_FORCE + DBG_OBJ_UNINITIALISED, "x/forced.cpp", nullptr, nullptr};
  struct Case {
    DBG_OBJ* object;
    int level;
    bool written;
  } cases[] = {
      {nullptr, DEBUGR_LEVEL_DETAIL, true}, {nullptr, DEBUGR_LEVEL_NEVER, false},
      {&silent, DEBUGR_LEVEL_TRACE, false}, {&silent, DEBUGR_LEVEL_ERROR, true},
      {&trace, DEBUGR_LEVEL_TRACE, true},   {&trace, DEBUGR_LEVEL_DETAIL, false},
      {&forced, DEBUGR_LEVEL_DETAIL, true},
  };
  for (const Case& c : cases) {
    capture.clear();
    debugr_report(c.object, c.level, "text");
    EXPECT_EQ(capture.reports().size(), c.written ? 1u : 0u)
        << (c.object ? c.object->name : "global") << " at " << c.level;
  }
  EXPECT_EQ(silent.level, 0);
  EXPECT_EQ(trace.level, 3);
  EXPECT_EQ(forced.level, DBG_OBJ_FORCE);
  EXPECT_NE(trace.list, nullptr);
}

TEST_F(DebugrTest, FileAndFolderKeysSetTraceLevels) {
  struct Case {
    std::vector<const char*> keys;
    int expected;
  } cases[] = {
      {{"\\apimem=1"}, 3},           {{"\\apimem=2"}, 4},
      {{"\\apimem=0"}, 0},           {{"apimem=2"}, 3},  // a name alone is no key
      {{"api=2"}, 4},                {{"API=0"}, 0},     // keys are lower-cased
      {{"src=1"}, 3},                {{"core=0"}, 3},    // the path's start is no folder
      {{"\\api\\apimem=2"}, 4},      {{"api=0", "\\apimem=2"}, 4},
      {{"\\apimem=2", "api=0"}, 4},  // file keys win over folder keys
      {{"api=1", "src=0"}, 0},       // later entries win
      {{"\\apime=2"}, 3},            {{"all=0", "\\apimem=2"}, 4},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const char* k : c.keys) list += std::string(k) + '\0';
    list += '\0';
    init_quiet(list.c_str());
    DBG_OBJ object = {3 + DBG_OBJ_UNINITIALISED, "core/src/api/apimem.cpp", nullptr, nullptr};
    debugr_dbg_obj_init(&object);
    EXPECT_EQ(object.level, c.expected) << c.keys[0];
  }
}

TEST_F(DebugrTest, AllSwitchAtZeroSilencesEveryTraceButNotErrors) {
  std::string list = make_list({"\\apimem=2", "all=0"});
  init_quiet(list.c_str());
  ReportCapture capture;
  DBG_OBJ object = {3 + DBG_OBJ_UNINITIALISED, "core/src/api/apimem.cpp", nullptr, nullptr};
  debugr_report(&object, DEBUGR_LEVEL_TRACE, "trace");
  debugr_report(&object, DEBUGR_LEVEL_DETAIL, "detail");
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "global trace");
  debugr_report(&object, DEBUGR_LEVEL_ERROR, "notice");
  debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "assertion");
  auto r = capture.reports();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, "notice");
  EXPECT_EQ(r[1].text, "assertion");
}

TEST_F(DebugrTest, AllSwitchSetsEveryRecordAndANewSetUpForgetsIt) {
  std::string list = make_list({"all=1"});
  init_quiet(list.c_str());
  DBG_OBJ a = {0 + DBG_OBJ_UNINITIALISED, "x/a.cpp", nullptr, nullptr};
  debugr_dbg_obj_init(&a);
  EXPECT_EQ(a.level, 3);
  init_quiet();
  DBG_OBJ b = {0 + DBG_OBJ_UNINITIALISED, "x/b.cpp", nullptr, nullptr};
  debugr_dbg_obj_init(&b);
  EXPECT_EQ(b.level, 0);
}

TEST_F(DebugrTest, VerbosityListStopsAtAnOverlongEntry) {
  std::string longEntry = "x=" + std::string(300, '1');
  std::string list = std::string("\\a=0") + '\0' + longEntry + '\0' + "\\b=0" + '\0' + '\0';
  init_quiet(list.c_str());
  DBG_OBJ a = {3 + DBG_OBJ_UNINITIALISED, "x/a.cpp", nullptr, nullptr};
  DBG_OBJ b = {3 + DBG_OBJ_UNINITIALISED, "x/b.cpp", nullptr, nullptr};
  debugr_dbg_obj_init(&a);
  debugr_dbg_obj_init(&b);
  EXPECT_EQ(a.level, 0);
  EXPECT_EQ(b.level, 3);
}

TEST_F(DebugrTest, LevelZeroNoticeIsWrittenWithNoOutputOpen) {
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ERROR, "notice 1"}});
  ASSERT_EQ(debugr_outputs_open(), 0);
  testing::internal::CaptureStderr();
  debugr_report(nullptr, DEBUGR_LEVEL_ERROR, "notice %d\r\n", 1);
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "trace %d\r\n", 2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("notice 1"), std::string::npos);
  EXPECT_EQ(err.find("trace 2"), std::string::npos);
  EXPECT_EQ(debugr_outputs_open(), 0);
}

TEST_F(DebugrTest, LogFileGetsTheBannerAndEveryText) {
  DEBUGR_OPTIONS o;
  o.outputDebugString = false;
  o.logFile = true;
  std::string log = path("run.log");
  o.logFilePath = log.c_str();
  debugr_init(&o);
  EXPECT_EQ(debugr_outputs_open(), DEBUGR_OUTPUT_LOG);
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "line %d\n", 7);
  std::string text = read_file(log);
  EXPECT_EQ(text.rfind("DEBUGR installed.\n\n\n==========\nOzv build ", 0), 0u) << text;
  EXPECT_NE(text.find("==========\n\n\nline 7\n"), std::string::npos) << text;

  // Kept open by a partial tear-down, closed by a full one.
  debugr_deinit(1);
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "after\n");
  EXPECT_NE(read_file(log).find("after\n"), std::string::npos);
  debugr_deinit(0);
  EXPECT_EQ(debugr_outputs_open(), 0);
}

TEST_F(DebugrTest, IniPathSitsBesideTheExecutable) {
  struct Case {
    const char* exe;
    const char* ini;
  } cases[] = {{"/opt/ozv/ozv", "/opt/ozv/ozv.INI"},
               {"/opt/ozv/OZV.EXE", "/opt/ozv/OZV.INI"},
               {"/opt/ozv/ozv.Exe", "/opt/ozv/ozv.INI"},
               {"/opt/ozv/ozv.exe.old", "/opt/ozv/ozv.exe.old.INI"}};
  for (const Case& c : cases) {
    char buf[64];
    ASSERT_TRUE(debugr_ini_path(c.exe, buf, sizeof buf));
    EXPECT_STREQ(buf, c.ini);
  }
  char small[8];
  EXPECT_FALSE(debugr_ini_path("/opt/ozv/ozv", small, sizeof small));
}

TEST_F(DebugrTest, ConsoleAndDebuggerSwitchesTakeNumbersAndWords) {
  struct Case {
    const char* console;
    const char* ods;
    int outputs;
  } cases[] = {
      {"2", "2", DEBUGR_OUTPUT_CONSOLE},
      {"0", "yes", DEBUGR_OUTPUT_DEBUGGER},
      {"ON", "off", DEBUGR_OUTPUT_CONSOLE},
      {"true", "On", DEBUGR_OUTPUT_CONSOLE | DEBUGR_OUTPUT_DEBUGGER},
      {"no", "0", 0},
  };
  std::string consoleFile = path("console.txt");
  plat::sys::ConsoleRedirectForTest(consoleFile.c_str());
  for (const Case& c : cases) {
    write("ozv.INI", std::string("[DEBUGR]\nconsole=") + c.console + "\nOutputDebugString=" + c.ods + "\n");
    testing::internal::CaptureStderr();
    debugr_options_read_file(path("ozv.ini").c_str());
    int outputs = debugr_outputs_open();
    debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "to the console\n");
    init_quiet();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(outputs, c.outputs) << c.console << " / " << c.ods;
    if (outputs & DEBUGR_OUTPUT_CONSOLE) {
      // Not a terminal: no screen codes, the banner twice (on opening and
      // at set-up), then the texts.
      std::string text = read_file(consoleFile);
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
      EXPECT_EQ(text.rfind("DEBUGR installed.\n", 0), 0u) << text;
      EXPECT_NE(text.find("==========\n\n\nto the console\n"), std::string::npos) << text;
    }
  }
  plat::sys::ConsoleRedirectForTest(nullptr);
}

TEST_F(DebugrTest, RunIndexIsKeptInTheUsersFolderNotTheIni) {
  std::string userIni = m_dir + "/config/ozv/debugr.ini";
  std::string pattern = "[DEBUGR]\nOutputDebugString=0\nfile=" + m_dir + "/log%d.txt\n";

  // No index anywhere: index 0 every run, nothing written.
  write("a.INI", pattern);
  debugr_options_read_file(path("a.INI").c_str());
  debugr_options_read_file(path("a.INI").c_str());
  EXPECT_TRUE(file_exists(path("log0.txt")));
  EXPECT_FALSE(file_exists(path("log1.txt")));
  EXPECT_FALSE(file_exists(userIni));

  // The .INI's index starts the count; the next one goes to the user's file.
  std::string withIndex = pattern + "file_next_index=7\n";
  write("b.INI", withIndex);
  debugr_options_read_file(path("b.INI").c_str());
  EXPECT_TRUE(file_exists(path("log7.txt")));
  EXPECT_EQ(plat::shell::GetPrivateProfileIntA("DEBUGR", "file_next_index", -1, userIni.c_str()), 8u);
  EXPECT_EQ(read_file(path("b.INI")), withIndex);

  debugr_options_read_file(path("b.INI").c_str());
  EXPECT_TRUE(file_exists(path("log8.txt")));
  EXPECT_EQ(plat::shell::GetPrivateProfileIntA("DEBUGR", "file_next_index", -1, userIni.c_str()), 9u);
  EXPECT_EQ(read_file(path("b.INI")), withIndex);
}

TEST_F(DebugrTest, LogPatternsThatReadOtherArgumentsAreRefused) {
  for (const char* bad : {"%s.log", "%d%d.log", "%n.log", "%"}) {
    write("c.INI", std::string("[DEBUGR]\nOutputDebugString=0\nfile=") + m_dir + "/" + bad + "\n");
    ReportCapture capture;
    debugr_options_read_file(path("c.INI").c_str());
    EXPECT_EQ(debugr_outputs_open() & DEBUGR_OUTPUT_LOG, 0) << bad;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "is refused"), 1) << bad;
  }
}

TEST_F(DebugrTest, OptionsFromTheIniSetTheAssertionAnswers) {
  write("d.INI", "[DEBUGR]\nOutputDebugString=0\nIgnoreOnAssert=YES\nDisableClipboardCopy=1\n\\apimem=2\n");
  debugr_options_read_file(path("d.INI").c_str());
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "ignored"}});
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "ignored"), 0);
  EXPECT_EQ(m_box.calls, 0);
  DBG_OBJ object = {3 + DBG_OBJ_UNINITIALISED, "core/src/api/apimem.cpp", nullptr, nullptr};
  debugr_dbg_obj_init(&object);
  EXPECT_EQ(object.level, 4);
}

void state_text(char* buffer, int capacity) { std::snprintf(buffer, static_cast<size_t>(capacity), "state: flying"); }

__attribute__((noinline)) int failing_site() {
  int line = __LINE__ + 1;
  OZV_ASSERT_MSG(false, "the site");
  return line;
}

TEST_F(DebugrTest, AssertionBoxHoldsTextStateAndCallStackWithLines) {
  init_quiet(nullptr, &state_text);
  ReportCapture capture;
  int line = failing_site();
  ASSERT_EQ(m_box.calls, 1);
  const std::string& box = m_box.lastText;
  EXPECT_EQ(box.rfind("file:\t", 0), 0u);
  size_t stack = box.find("\r\n\r\nstate: flying\r\n----- Call stack -----\r\n");
  ASSERT_NE(stack, std::string::npos) << box;
  // The first frame is the function that holds the failed check.
  std::string first = box.substr(box.find("-----\r\n", stack) + 7);
  first = first.substr(0, first.find("\r\n"));
  EXPECT_NE(first.find("failing_site"), std::string::npos) << box;
  EXPECT_NE(first.find("(debugr_test.cpp;" + std::to_string(line) + ")"), std::string::npos) << box;
  EXPECT_NE(box.find("TestBody"), std::string::npos) << box;

  EXPECT_EQ(capture.count(DEBUGR_LEVEL_TRACE, "ASSERT: file:\t"), 1);
  EXPECT_EQ(capture.assertions(), 1);
  char clip[8192];
  plat::win::GetClipboardText(clip, sizeof clip);
  EXPECT_EQ(std::string(clip), box);
}

TEST_F(DebugrTest, RetryBreaksAtAssertionsOnly) {
  ozv_test::ExpectReports expected(
      {{DEBUGR_LEVEL_ASSERT, "a"}, {DEBUGR_LEVEL_ERRORBOX, "b"}, {DEBUGR_LEVEL_ASSERT, "c"}});
  m_box.answer = plat::win::IDRETRY;
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "a"), 1);
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ERRORBOX, "b"), 0);
  EXPECT_EQ(m_box.calls, 2);
  m_box.answer = plat::win::IDIGNORE;
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "c"), 0);
}

TEST_F(DebugrTest, AssertsDisabledShowNoBox) {
  DEBUGR_OPTIONS o;
  o.outputDebugString = false;
  o.enableAsserts = false;
  debugr_init(&o);
  ReportCapture capture;
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "a"), 0);
  EXPECT_EQ(m_box.calls, 0);
  EXPECT_EQ(capture.assertions(), 1);
}

template <int N>
__attribute__((noinline)) void site() {
  OZV_ASSERT_MSG(N < 0, "numbered site");
}

template <int... N>
void run_sites(std::integer_sequence<int, N...>) {
  (site<N>(), ...);
}

TEST_F(DebugrTest, IgnoreWithCtrlSilencesASiteUntil64OthersFollow) {
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "numbered site"}});
  // Without Ctrl, Ignore goes on asking.
  site<0>();
  site<0>();
  EXPECT_EQ(m_box.calls, 2);

  plat::win::KeyStateSetForTest(plat::win::VK_CONTROL, true);
  site<0>();
  EXPECT_EQ(m_box.calls, 3);
  ReportCapture capture;
  site<0>();
  EXPECT_EQ(m_box.calls, 3);
  EXPECT_EQ(capture.assertions(), 1);  // still written

  // 64 more silenced sites push the first one out of the ring.
  run_sites(std::make_integer_sequence<int, 65>{});
  EXPECT_EQ(m_box.calls, 3 + 64);
  plat::win::KeyStateSetForTest(plat::win::VK_CONTROL, false);
  site<0>();
  EXPECT_EQ(m_box.calls, 3 + 65);
  site<64>();
  EXPECT_EQ(m_box.calls, 3 + 65);
}

struct FakeMainWindow : IMainWindow {
  bool fullScreen = false;
  std::vector<WPARAM> panics;
  bool IsFullScreen() override { return fullScreen; }
  HWND GetHWnd() override { return reinterpret_cast<HWND>(0x10); }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override {
    if (message == WM_L_PANIC) {
      panics.push_back(wParam);
      auto* params = reinterpret_cast<PANIC_BOX_PARAMS*>(lParam);
      EXPECT_STREQ(params->caption, "DEBUGR - Assert!");
      EXPECT_EQ(params->type & 0xF, plat::win::MB_ABORTRETRYIGNORE);
      EXPECT_EQ(params->type & 0xF00, plat::win::MB_DEFBUTTON2);
    }
    *handled = true;
    return 0;
  }
};

TEST_F(DebugrTest, MainWindowIsWarnedAndFullScreenShowsNoBox) {
  FakeMainWindow window;
  g_pMainWindow = &window;
  ReportCapture capture;
  debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "windowed");
  EXPECT_EQ(window.panics, std::vector<WPARAM>{0});
  EXPECT_EQ(m_box.calls, 1);

  // From another thread the window is left alone.
  std::thread([] { debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "other thread"); }).join();
  EXPECT_EQ(window.panics.size(), 1u);
  EXPECT_EQ(m_box.calls, 2);

  window.fullScreen = true;
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "full screen"), 0);
  EXPECT_EQ(m_box.calls, 2);
  EXPECT_TRUE(capture.contains("full screen"));
  g_pMainWindow = nullptr;
}

TEST_F(DebugrTest, HeadlessBoxTakesRetryWhenNobodyAnswers) {
  debugr_box_answer_set(nullptr, nullptr);
  std::string caption;
  plat::win::MessageBoxSetHook(
      [](void* ctx, const char*, const char* cap, UINT type) {
        *static_cast<std::string*>(ctx) = cap;
        return plat::win::MessageBoxDefaultAnswer(type);
      },
      &caption);
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "a"}});
  EXPECT_EQ(debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "a"), 1);
  EXPECT_EQ(caption, "DEBUGR - Assert!");
}

// How often `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// With no display and nobody answering, as a first run in a terminal.
class HeadlessTerminal {
 public:
  HeadlessTerminal() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    m_had = driver != nullptr;
    if (driver) m_saved = driver;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    debugr_box_answer_set(nullptr, nullptr);
    plat::win::MessageBoxSetHook(nullptr, nullptr);
  }
  ~HeadlessTerminal() {
    if (m_had) setenv("SDL_VIDEODRIVER", m_saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

 private:
  bool m_had = false;
  std::string m_saved;
};

TEST_F(DebugrTest, TheTerminalGetsEachReportOnceWithOneCallStack) {
  DEBUGR_OPTIONS o;
  o.disableClipboardCopy = true;
  o.logFile = true;
  std::string log = path("run.log");
  o.logFilePath = log.c_str();
  debugr_init(&o);
  HeadlessTerminal headless;
  struct Case {
    int level;
    const char* message;
  } cases[] = {{DEBUGR_LEVEL_ASSERT, "first run assertion"}, {DEBUGR_LEVEL_ERRORBOX, "first run error box"}};
  ozv_test::ExpectReports expected(
      {{DEBUGR_LEVEL_ASSERT, "first run assertion"}, {DEBUGR_LEVEL_ERRORBOX, "first run error box"}});
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    debugr_report(nullptr, c.level, "%s\r\n", c.message);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(err, c.message), 1) << err;
    EXPECT_EQ(occurrences(err, "----- Call stack -----"), 1) << err;
    EXPECT_EQ(err.rfind(std::string("ASSERT: ") + c.message, 0), 0u) << err;
    // The headless box names its answer and leaves the text to the report.
    EXPECT_NE(err.find("[message box] DEBUGR - Assert! -> Retry\n"), std::string::npos) << err;
    // The log file keeps both the text and the assertion trace.
    const std::string written = read_file(log);
    EXPECT_EQ(occurrences(written, c.message), 2) << written;
  }
}

TEST_F(DebugrTest, AReportWithoutItsCallStackStillReachesTheTerminalOnce) {
  struct FullScreenWindow : IMainWindow {
    bool IsFullScreen() override { return true; }
    HWND GetHWnd() override { return nullptr; }
    LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
      *handled = true;
      return 0;
    }
  } window;
  struct Case {
    bool tracesSilenced;  // "all=0" silences the trace with the call stack
    bool fullScreen;      // no box and no call stack
    const char* expected;
  } cases[] = {
      {true, false, "quiet assertion\r\n[message box] DEBUGR - Assert! -> Retry\n"},
      {false, true, "quiet assertion\r\n"},
  };
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "quiet assertion"}});
  for (const Case& c : cases) {
    DEBUGR_OPTIONS o;
    o.disableClipboardCopy = true;
    const std::string list = make_list({c.tracesSilenced ? "all=0" : "all=2"});
    o.verbosityList = list.c_str();
    debugr_init(&o);
    HeadlessTerminal headless;
    g_pMainWindow = c.fullScreen ? &window : nullptr;
    testing::internal::CaptureStderr();
    debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "quiet assertion\r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    g_pMainWindow = nullptr;
    EXPECT_EQ(err, c.expected);
  }
}

TEST_F(DebugrTest, TheDefaultBannerReachesTheTerminalOnceAcrossSetUps) {
  testing::internal::CaptureStderr();
  DEBUGR_OPTIONS o;
  debugr_init(&o);
  debugr_init(&o);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LE(occurrences(err, "DEBUGR installed."), 1) << err;
  EXPECT_LE(occurrences(err, "==========\nOzv build "), 1) << err;
}

TEST_F(DebugrTest, ExitOnAssertEndsTheProcessWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        DEBUGR_OPTIONS o;
        o.outputDebugString = false;
        o.exitOnAssert = true;
        debugr_init(&o);
        OZV_ASSERT(1 + 1 == 3);
      },
      testing::ExitedWithCode(255), "");
}

TEST_F(DebugrTest, PrimaryThreadIsTheOneThatSetUp) {
  EXPECT_TRUE(is_primary_thread());
  bool other = true;
  std::thread([&] { other = is_primary_thread(); }).join();
  EXPECT_FALSE(other);
}

TEST_F(DebugrTest, ThreadNamesAreCutTo15Characters) {
  std::string name;
  std::thread([&] {
    thread_name_set("BackgroundChainWorker");
    char buf[32];
    plat::sys::GetCurrentThreadName(buf, sizeof buf);
    name = buf;
  }).join();
  EXPECT_EQ(name, "BackgroundChain");
}

TEST_F(DebugrTest, ReportLastErrorShowsTheSystemText) {
  std::string text;
  plat::win::MessageBoxSetHook(
      [](void* ctx, const char* t, const char* caption, UINT) {
        EXPECT_STREQ(caption, "Error");
        *static_cast<std::string*>(ctx) = t;
        return plat::win::IDOK;
      },
      &text);
  plat::sys::SetLastErrorNumber(2);
  ReportLastError("open");
  EXPECT_EQ(text, "open failed with error 2: No such file or directory");
}

__attribute__((noinline)) std::string name_of_this_frame() {
  char buf[384];
  EXPECT_TRUE(GetFunctionNameOnCallStack(0, buf, sizeof buf));
  return buf;
}

TEST_F(DebugrTest, CallStackNamesCarryTheSourceLine) {
  std::string name = name_of_this_frame();
  EXPECT_EQ(name.rfind("(anonymous namespace)::name_of_this_frame", 0), 0u) << name;
  EXPECT_NE(name.find("(debugr_test.cpp;"), std::string::npos) << name;

  ReportCapture capture;
  char buf[384];
  EXPECT_FALSE(GetFunctionNameOnCallStack(0, nullptr, 100));
  EXPECT_FALSE(GetFunctionNameOnCallStack(0, buf, 15));
  EXPECT_FALSE(GetFunctionNameOnCallStack(62, buf, sizeof buf));
  EXPECT_FALSE(GetFunctionNameOnCallStack(61, buf, sizeof buf));  // no frame that deep
  EXPECT_TRUE(capture.contains("msg:\tUnexpected NULL"));
  EXPECT_TRUE(capture.contains("msg:\tString length too short"));
  EXPECT_TRUE(capture.contains("msg:\tStack depth request too deep."));
}

__attribute__((noinline)) int lookup_target(int x) { return x * 3 + 1; }

TEST_F(DebugrTest, SymbolLookupFormatsNameModuleAndOffset) {
  auto* fn = reinterpret_cast<const char*>(&lookup_target);
  ASSERT_EQ(lookup_target(1), 4);
  struct Case {
    const void* address;
    int maxChars;
    bool withModule;
    const char* expected;
  } cases[] = {
      {fn, 200, false, "(anonymous namespace)::lookup_target(int)"},
      {fn + 1, 200, false, "(anonymous namespace)::lookup_target(int)+0x1"},
      {fn, 200, true, "core_tests!(anonymous namespace)::lookup_target(int)"},
      {fn + 1, 40, false, "(anonymous namespace)::loo...+0x1"},
  };
  for (const Case& c : cases) {
    char buf[4096];
    ASSERT_TRUE(FGetSymbolFromAddress(c.address, buf, c.maxChars, nullptr, c.withModule));
    EXPECT_STREQ(buf, c.expected);
  }
  char buf[64];
  ReportCapture capture;
  EXPECT_FALSE(FGetSymbolFromAddress(fn, buf, 4096, nullptr, false));
  EXPECT_EQ(capture.assertions(), 1);
}

TEST_F(DebugrTest, AnAddressWithoutASymbolGivesItsNumberEachTime) {
  // Not code: no module and no symbol, remembered after the first lookup.
  char data[16];
  for (int round = 0; round < 2; ++round) {
    char buf[256];
    EXPECT_FALSE(FGetSymbolFromAddress(data, buf, 200, nullptr, false));
    ASSERT_TRUE(FGetSymbolFromAddress(data, buf, 200, nullptr, true));
    char expected[64];
    std::snprintf(expected, sizeof expected, "!%p", static_cast<void*>(data));
    EXPECT_NE(std::string(buf).find(expected), std::string::npos) << buf;
  }
}

TEST_F(DebugrTest, RecordsInitialiseOnceUnderConcurrentFirstReports) {
  for (int round = 0; round < 20; ++round) {
    DBG_OBJ object = {3 + DBG_OBJ_UNINITIALISED, "x/race.cpp", nullptr, nullptr};
    std::thread a([&] { debugr_report(&object, DEBUGR_LEVEL_DETAIL, "a"); });
    std::thread b([&] { debugr_report(&object, DEBUGR_LEVEL_DETAIL, "b"); });
    a.join();
    b.join();
    EXPECT_EQ(object.level, 3);
  }
}

}  // namespace
