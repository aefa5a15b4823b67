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

#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/liveposition.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/shell/exceptionguard.h"
#include "core/src/shell/shell_services.h"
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
  ozv_test::ReportCapture reports;
  EXPECT_EQ(application__fatalerrortext_get(nullptr), 0u);
  EXPECT_TRUE(reports.contains("cchText"));
}

TEST(CrashReportFilter, BreakpointsAndSingleStepsAreHandledAtOnce) {
  EXPECT_EQ(OuterExceptionFilter(EXCEPTION_BREAKPOINT, nullptr), 1);
  EXPECT_EQ(OuterExceptionFilter(EXCEPTION_SINGLE_STEP, nullptr), 1);
}

// ---- a faulting process ----------------------------------------------------

// A write through null that no sanitizer check stands in front of.
INT_PTR fault(void*, void*, void*) {
  asm volatile("movl $1, (%0)" : : "r"(static_cast<int*>(nullptr)) : "memory");
  return 1;
}

// A faulting copy of this test program with the report's folders in a
// temporary folder; `client` (a real path, or empty) is the installed
// error-reporting client. Returns the copy's wait status.
class CrashReportProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.path() / "app");
    fs::create_directories(folder.path() / "config");
    std::ofstream(folder.path() / "app" / "scenery.cfg") << "[General]\nTitle=World\n";
    std::ofstream(folder.path() / "user.cfg") << "[MAIN]\nReportErrors=1\n";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    m_savedConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    file_shell_path_cache_clear();
    char appData[260] = "";
    ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, appData, sizeof appData, nullptr, nullptr), 0);
    std::string data = appData;
    for (char& c : data)
      if (c == '\\') c = '/';
    m_data = data;
  }
  void TearDown() override {
    if (m_savedConfig.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }
    file_shell_path_cache_clear();
  }

  int run_faulting_child(const std::string& client) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      ::alarm(60);
      plat::registry::registry_folder_set((folder.path() / "registry").c_str());
      if (!client.empty()) {
        plat::registry::HKEY key = nullptr;
        plat::registry::RegCreateKeyExA(plat::registry::HKEY_LOCAL_MACHINE, DW_INSTALLED_KEY, 0, nullptr, 0,
                                        plat::registry::KEY_ALL_ACCESS, nullptr, &key, nullptr);
        plat::registry::RegSetValueExA(key, DW_INSTALLED_VALUE, 0, plat::registry::REG_SZ,
                                       reinterpret_cast<const BYTE*>(client.c_str()),
                                       static_cast<DWORD>(client.size() + 1));
        plat::registry::RegCloseKey(key);
      }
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
      // The report's verdict "handled" leaves the guarded call.
      ::_exit(r == 0 ? 42 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return status;
  }

  ozv_test::TempFolder folder;
  fs::path m_data;
  std::string m_savedConfig;
};

TEST_F(CrashReportProcess, AFaultingProcessLeavesTheReportFilesWrittenByTheHelper) {
  const int status = run_faulting_child("");
  ASSERT_TRUE(WIFEXITED(status));
  // No client installed: the report ends the guarded call.
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_TRUE(fs::exists(folder.path() / "user.cfg.txt"));
  EXPECT_TRUE(fs::exists(m_data / "scenery.cfg"));
  ASSERT_TRUE(fs::exists(m_data / "fdr.dat"));
  EXPECT_EQ(fs::file_size(m_data / "fdr.dat"), 72u);
  std::ifstream in(m_data / "fdr.dat", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes[0], 72);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[12], 0x5A);
}

std::u16string field16(const std::vector<unsigned char>& block, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = offset; i + 1 < block.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

std::u16string ascii16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST_F(CrashReportProcess, TheClientReadsTheBlockAndItsAnswerPassesTheFaultOn) {
  // A client that keeps a copy of the block, answers "handled" and says it
  // is done, then alive.
  const fs::path client = folder.path() / "client.sh";
  std::ofstream(client) << "#!/bin/bash\n"
                           "block=/proc/self/fd/$3\n"
                           "done=$(od -An -t u8 -j 32 -N 8 $block | tr -d ' ')\n"
                           "alive=$(od -An -t u8 -j 48 -N 8 $block | tr -d ' ')\n"
                           "cat $block > \"$(dirname $0)/block.bin\"\n"
                           "printf '\\020' | dd of=$block bs=1 seek=39584 conv=notrunc 2>/dev/null\n"
                           "eval \"printf '\\001\\000\\000\\000\\000\\000\\000\\000' >&$done\"\n"
                           "eval \"printf '\\001\\000\\000\\000\\000\\000\\000\\000' >&$alive\"\n";
  fs::permissions(client, fs::perms::owner_all);
  const int status = run_faulting_child(client.string());
  // Passed on, the fault ends the copy (the system's or a sanitizer's end).
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 42);

  std::ifstream in(folder.path() / "block.bin", std::ios::binary);
  std::vector<unsigned char> block((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(block.size(), DW_BLOCK_SIZE);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, block.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(dw_offset::kSize), DW_BLOCK_SIZE);
  EXPECT_EQ(u32(dw_offset::kVersion), DW_INTERFACE_VERSION);
  EXPECT_EQ(u32(dw_offset::kOption2), 2u);
  EXPECT_EQ(u32(dw_offset::kOption9), 9u);
  EXPECT_EQ(u32(dw_offset::kOption3), 3u);
  EXPECT_NE(u32(dw_offset::kProcessId), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + dw_offset::kRegistryKey), szPIDRegKey);
  EXPECT_EQ(field16(block, dw_offset::kAppName), u"Rivode Davev Vizuraz");
  EXPECT_EQ(field16(block, dw_offset::kHeadline), u"A fatal error occurred.");
  const std::u16string list = field16(block, dw_offset::kFileList);
  const std::u16string settingsCopy = ascii16(folder.program() + "\\user.cfg.txt");
  EXPECT_EQ(list.substr(0, settingsCopy.size()), settingsCopy);
  EXPECT_NE(list.find(u"|"), std::u16string::npos);
  EXPECT_NE(list.find(u"scenery.cfg"), std::u16string::npos);
  EXPECT_NE(list.find(u"fdr.dat"), std::u16string::npos);
}

}  // namespace
