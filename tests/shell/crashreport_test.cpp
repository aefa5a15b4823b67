#include "core/src/shell/crashreport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/src/api/config.h"
#include "core/src/api/filefolders.h"
#include "core/src/api/resstring.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/shell/crashhandler_iface.h"
#include "core/src/shell/exceptionguard.h"
#include "core/src/api/liveposition.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace fs = std::filesystem;
using plat::sys::WAIT_ABANDONED;
using plat::sys::WAIT_OBJECT_0;
using plat::sys::WAIT_TIMEOUT;

namespace {

// ---- the wait on the client ------------------------------------------------

// A client scripted by its answers; time moves only by the waits.
struct FakeClient {
  std::uint64_t clock = 0;
  bool running = true;
  bool aliveForever = false;  // signals "alive" before every wait ends
  int aliveBeats = 0;         // else: this many heartbeats, then silence
  bool doneAfterBeats = false;
  DWORD mutexAnswer = WAIT_OBJECT_0;
  int setDone = 0;
  int mutexHeld = 0;
  int mutexReleased = 0;
  bool doneSignalled = false;

  static FakeClient& of(void* c) { return *static_cast<FakeClient*>(c); }
  static bool Running(void* c) { return of(c).running; }
  static DWORD Alive(void* c, DWORD ms) {
    FakeClient& f = of(c);
    if (f.aliveForever || f.aliveBeats > 0) {
      if (f.aliveBeats > 0 && --f.aliveBeats == 0 && f.doneAfterBeats) f.doneSignalled = true;
      f.clock += ms < 1000 ? ms : 1000;
      return WAIT_OBJECT_0;
    }
    f.clock += ms;
    return WAIT_TIMEOUT;
  }
  static DWORD Done(void* c, DWORD ms) {
    FakeClient& f = of(c);
    f.clock += ms;
    if (f.doneSignalled) {
      f.doneSignalled = false;
      return WAIT_OBJECT_0;
    }
    return WAIT_TIMEOUT;
  }
  static DWORD Mutex(void* c, DWORD) {
    FakeClient& f = of(c);
    if (f.mutexAnswer != WAIT_TIMEOUT) ++f.mutexHeld;
    return f.mutexAnswer;
  }
  static void Release(void* c) { ++of(c).mutexReleased; }
  static void SetDone(void* c) { ++of(c).setDone; }
  static std::uint64_t Now(void* c) { return of(c).clock; }

  CRASH_CLIENT_WAIT ops() {
    return CRASH_CLIENT_WAIT{this, &Running, &Alive, &Done, &Mutex, &Release, &SetDone, &Now};
  }
};

TEST(CrashReportWait, AClientThatKeepsSignallingIsWaitedForOnlyUpToTheLimit) {
  FakeClient client;
  client.aliveForever = true;
  crash_report_wait_for_client(client.ops());
  EXPECT_GE(client.clock, CRASH_CLIENT_WAIT_LIMIT_MS);
  EXPECT_LT(client.clock, CRASH_CLIENT_WAIT_LIMIT_MS + 5000u);
  // It is told the report is over, under the mutex.
  EXPECT_EQ(client.setDone, 1);
  EXPECT_EQ(client.mutexHeld, client.mutexReleased);
}

TEST(CrashReportWait, TheMutexProtocolEndsTheWaitOnASilentOrFinishedClient) {
  struct Case {
    const char* name;
    int beats;
    bool doneAfterBeats;
    DWORD mutex;
    int setDone;
    int released;
  };
  const Case cases[] = {
      {"silent client: done is set", 0, false, WAIT_OBJECT_0, 1, 1},
      {"mutex never free: stop", 0, false, WAIT_TIMEOUT, 0, 0},
      {"mutex abandoned: released, stop", 0, false, WAIT_ABANDONED, 0, 1},
      {"client finished after beats", 3, true, WAIT_OBJECT_0, 0, 0},
  };
  for (const Case& c : cases) {
    FakeClient client;
    client.aliveBeats = c.beats;
    client.doneAfterBeats = c.doneAfterBeats;
    client.mutexAnswer = c.mutex;
    crash_report_wait_for_client(client.ops());
    EXPECT_EQ(client.setDone, c.setDone) << c.name;
    EXPECT_EQ(client.mutexReleased, c.released) << c.name;
  }
}

TEST(CrashReportWait, AClientThatIsNotRunningIsNotWaitedFor) {
  FakeClient client;
  client.running = false;
  crash_report_wait_for_client(client.ops());
  EXPECT_EQ(client.clock, 0u);
}

// ---- paths and the headline --------------------------------------------------

TEST(CrashReportPaths, FolderAndNameJoinWithOneBackslash) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  };
  const Case cases[] = {
      {"\\home\\u\\data", "fdr.dat", "\\home\\u\\data\\fdr.dat"},
      {"\\home\\u\\data\\", "fdr.dat", "\\home\\u\\data\\fdr.dat"},
      {"\\home\\u\\data", "\\fdr.dat", "\\home\\u\\data\\fdr.dat"},
      {"\\home\\u\\data", "C:\\other\\x.txt", "C:\\other\\x.txt"},
      {"\\home\\u\\data", "\\\\server\\share\\x", "\\\\server\\share\\x"},
  };
  char out[260];
  for (const Case& c : cases) {
    ASSERT_TRUE(crash_report_path_join(out, c.folder, c.name)) << c.name;
    EXPECT_STREQ(out, c.joined);
  }
  const std::string longName(300, 'a');
  EXPECT_FALSE(crash_report_path_join(out, "\\f", longName.c_str()));
}

class FatalText : public ::testing::Test {
 protected:
  void SetUp() override { crash_report_reset_for_tests(); }
  void TearDown() override {
    resource_string_table_remove(&m_module);
    crash_report_reset_for_tests();
  }
  std::string m_text;
  RESOURCE_STRING m_string{IDS_FATAL_ERROR_TEXT, nullptr};
  RESOURCE_STRING_MODULE m_module{&m_string, 1};
  ozv_test::ReportCapture reports;
};

TEST_F(FatalText, AModuleTextIsCachedAndALongOneIsCut) {
  m_text = std::string(300, 'x');
  m_string.text = m_text.c_str();
  resource_string_table_add(&m_module);
  EXPECT_EQ(application__fatalerrortext_get(nullptr), 260u);
  char16_t buffer[260];
  EXPECT_EQ(application__fatalerrortext_get(buffer), 260u);
  EXPECT_EQ(buffer[258], u'x');
  EXPECT_EQ(buffer[259], u'\0');
}

TEST_F(FatalText, NoTextAnywhereGivesZeroAndAReport) {
  if (resource_string_get(IDS_FATAL_ERROR_TEXT, nullptr, 0) != 0) GTEST_SKIP();
  char probe[8];
  if (resource_string_get(IDS_FATAL_ERROR_TEXT, probe, sizeof probe) != 0) GTEST_SKIP() << "a text 41 is loaded";
  EXPECT_EQ(application__fatalerrortext_get(nullptr), 0u);
  EXPECT_TRUE(reports.contains("cchText"));
}

TEST(CrashReportFilter, BreakpointsAndSingleStepsAreHandledAtOnce) {
  EXPECT_EQ(OuterExceptionFilter(EXCEPTION_BREAKPOINT, nullptr), 1);
  EXPECT_EQ(OuterExceptionFilter(EXCEPTION_SINGLE_STEP, nullptr), 1);
}

// ---- a faulting process ----------------------------------------------------

INT_PTR fault(void*, void*, void*) {
  volatile int* nowhere = nullptr;
  return *nowhere;
}

TEST(CrashReportProcess, AFaultingProcessLeavesTheReportFilesWrittenByTheHelper) {
  ozv_test::TempFolder folder;
  fs::create_directories(folder.path() / "app");
  fs::create_directories(folder.path() / "config");
  std::ofstream(folder.path() / "app" / "scenery.cfg") << "[General]\nTitle=World\n";
  std::ofstream(folder.path() / "user.cfg") << "[MAIN]\nReportErrors=1\n";

  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
  file_shell_path_cache_clear();
  char appData[260] = "";
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, appData, sizeof appData, nullptr, nullptr), 0);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(60);
    plat::registry::registry_folder_set((folder.path() / "registry").c_str());
    const std::string app = folder.program() + "\\app\\";
    std::snprintf(szAppPath, sizeof szAppPath, "%s", app.c_str());
    configuration_main_file_set((folder.program() + "\\user.cfg").c_str());
    LIVE_POSITION_HEADER* header = live_position_header();
    header->size = LIVE_POSITION_SIZE;
    header->version = 1;
    header->buildNumber = 0x5A;
    crash_report_switch_set(1);
    crash_report_install();
    const INT_PTR r = run_guarded(&fault);
    // The report's verdict (no client: handled) leaves the guarded call.
    ::_exit(r == 0 ? 42 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (savedConfig.empty()) {
    ::unsetenv("XDG_CONFIG_HOME");
  } else {
    ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  }
  file_shell_path_cache_clear();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);

  std::string data = appData;
  for (char& c : data)
    if (c == '\\') c = '/';
  const fs::path dataFolder = data;
  EXPECT_TRUE(fs::exists(folder.path() / "user.cfg.txt"));
  EXPECT_TRUE(fs::exists(dataFolder / "scenery.cfg"));
  ASSERT_TRUE(fs::exists(dataFolder / "fdr.dat"));
  EXPECT_EQ(fs::file_size(dataFolder / "fdr.dat"), 72u);
  std::ifstream in(dataFolder / "fdr.dat", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes[0], 72);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[12], 0x5A);
}

}  // namespace
