#include "core/src/scenery/frontend/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/fe.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"
#include "tests/support/scoped_env.h"

namespace {

using ozv_test::TempFolder;

int g_alerts = 0;
int g_answer = 1;
std::string g_message;
int CountingAlert(const char* message, int) {
  ++g_alerts;
  g_message = message;
  return g_answer;
}

TEST(AlertFormat, OnlyTheFirstInsertIsSubstituted) {
  struct Case {
    const char* text;
    const char* insert;
    std::uint32_t size;
    const char* expected;
  } cases[] = {
      {"Folder %s is missing", "C:\\X", 64, "Folder C:\\X is missing"},
      {"%s and %s", "a", 64, "a and %s"},
      {"%d %n %x then %s", "a", 64, "%d %n %x then a"},
      {"100%", "a", 64, "100%"},
      {"%s", "%s%n", 64, "%s%n"},
      {"%s", "abcdefgh", 5, "abcd"},
      {nullptr, "a", 8, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    fe_alert_format(out, c.size, c.text, c.insert);
    EXPECT_STREQ(out, c.expected) << (c.text ? c.text : "(null)");
  }
  char two[64];
  fe_alert_format(two, sizeof two, "%s then %s then %s", "a", "b");
  EXPECT_STREQ(two, "a then b then %s");
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_alerts = 0;
    g_answer = 1;
    dialogs->VeVovoZuduv = &CountingAlert;
  }
  TScopedServices<DialogsServices> dialogs{g_DialogsServices};
  TempFolder t{true};
};

TEST_F(StartupTest, CacheFolderHasOneBackslashAndIsMadeOnlyWhenMissing) {
  ozv_test::ReportCapture reports;
  struct Case {
    const char* data;
    bool exists;
  } cases[] = {{"Data\\", false}, {"Data", true}, {"Other\\\\", false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(fe_make_scenery_cache_folder(c.data)) << c.data;
    const std::string folder = fe_scenery_cache_folder();
    EXPECT_EQ(folder.substr(folder.size() - 13), "\\SceneryCache");
    EXPECT_EQ(folder.find("\\\\"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(t.path() / folder.substr(0, folder.size() - 13) / "SceneryCache"));
  }
  // A full data folder: the cache goes below it, not below the current folder.
  EXPECT_TRUE(fe_make_scenery_cache_folder((t.program() + "\\Full\\").c_str()));
  EXPECT_EQ(std::string(fe_scenery_cache_folder()), t.program() + "\\Full\\SceneryCache");
  EXPECT_TRUE(std::filesystem::is_directory(t.path() / "Full" / "SceneryCache"));
  EXPECT_EQ(g_alerts, 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR), 0);
}

TEST_F(StartupTest, ACacheFolderThatCannotBeMadeIsAlertedAndReported) {
  ozv_test::ReportCapture reports;
  t.write("Blocked", "a file where the folder should go");
  EXPECT_FALSE(fe_make_scenery_cache_folder("Blocked"));
  EXPECT_EQ(g_alerts, 1);
  EXPECT_NE(g_message.find("Blocked\\SceneryCache"), std::string::npos) << g_message;
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "Cannot create Cache Scenery Directory"), 1);
}

// An orderly exit runs this and ends with 2; an exit at once skips it.
void MarkOrderlyExit() { std::_Exit(2); }

TEST_F(StartupTest, AnAnswerWithTheEndBitExitsWithOneAtOnceOnlyDuringStartUp) {
  g_answer = 8;
  EXPECT_EXIT(
      {
        std::atexit(&MarkOrderlyExit);
        fe_alert(2933, "x", 2);
      },
      ::testing::ExitedWithCode(2), "");
  // During start-up: the cache folder cannot be made (a file is in its way).
  TempFolder shared;
  ozv_test::ScopedEnv dataDirs("XDG_DATA_DIRS", shared.path().string());
  file_shell_path_cache_clear();
  char data[260];
  ASSERT_EQ(file_shell_path_make(4, data, sizeof data, nullptr, nullptr), 0);
  std::string real = data;
  std::replace(real.begin(), real.end(), '\\', '/');
  std::ofstream(real + "/SceneryCache") << "in the way";
  EXPECT_EXIT(
      {
        std::atexit(&MarkOrderlyExit);
        module_init_FE();
      },
      ::testing::ExitedWithCode(1), "");
  file_shell_path_cache_clear();
  g_answer = 1;
  EXPECT_EQ(fe_alert(2933, "x", 8), 1u);
}

TEST_F(StartupTest, OnlyMediumEventsQueueTheLabelRefresh) {
  chain_start_background_thread();
  chain_suspend_background_thread();
  const DWORD before = chain_background_thread_entry_count();
  fe_media_handler(0x20018, nullptr);
  EXPECT_EQ(chain_background_thread_entry_count(), before);
  fe_media_handler(FE_EVENT_MEDIUM_INSERTED, nullptr);
  EXPECT_EQ(chain_background_thread_entry_count(), before + 1);
  chain_resume_background_thread();
  chain_stop_background_thread();
}

TEST_F(StartupTest, FileChangeTimeIsTheLastWriteSince1601) {
  ozv_test::ReportCapture reports;
  const auto file = t.write("a.txt", "abc");
  const auto when = std::filesystem::last_write_time(file);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::file_clock::to_sys(when).time_since_epoch())
                           .count();
  const std::uint64_t got = GetFileChangeTime("a.txt", 0);
  EXPECT_EQ(got / 10000000, static_cast<std::uint64_t>(seconds) + 11644473600ull);
  EXPECT_EQ(GetFileChangeTime("missing.txt", 0), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "Cannot open (missing.txt)"), 1);
}

}  // namespace
