#include "core/src/api/unittestmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// What the tests' entry points see and answer.
struct Script {
  std::vector<std::string> calls;
  int exitCode = -1;
  int exits = 0;
  DWORD now = 1000;
  int secondResult = 5;
  bool recordUiWhileRunning = false;
  bool recurse = false;
  std::string dataFile;
};
Script g;

int test_first() {
  g.calls.push_back("first");
  return 0;
}
int test_second() {
  g.calls.push_back("second");
  return g.secondResult;
}
// Waits for the "ui" stage.
int test_waits_for_ui() {
  g.calls.push_back("wait");
  if (g.recordUiWhileRunning) GetUnitTestManager()->SetState("ui");
  return GetUnitTestManager()->IsStateReached("ui") ? 0 : UT_PENDING;
}
// Records the stage itself, as code under test would while it runs.
int test_records_ui() {
  g.calls.push_back("records");
  if (g.recurse) GetUnitTestManager()->RunTests();
  GetUnitTestManager()->SetState("ui");
  g.dataFile = GetUnitTestManager()->GetTestDataFilename("input.xml");
  return 0;
}

const UNITTEST_EXPORT kExports[] = {
    {"_UNITTEST_first@0", test_first},
    {"_UNITTEST_second@0", test_second},
    {"_UNITTEST_wait@0", test_waits_for_ui},
    {"_UNITTEST_records@0", test_records_ui},
    {"UNITTEST_undecorated", test_first},
};

class UnitTestManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    g = Script{};
    unit_test_manager_destroy();
    unittest_module_register("ModA.dll", kExports, sizeof kExports / sizeof kExports[0]);
    unittest_hooks_set(
        [](UINT code) {
          g.exitCode = static_cast<int>(code);
          ++g.exits;
        },
        [] { return g.now; });
    // The program folder is not known in tests; the manager says so once.
    ReportCapture quiet;
    GetUnitTestManager();
  }
  void TearDown() override {
    // Leave nothing pending so the destructor has nothing to report.
    ReportCapture quiet;
    unit_test_manager_destroy();
    unittest_module_unregister("ModA.dll");
    unittest_hooks_set(nullptr, nullptr);
  }
};

}  // namespace

TEST_F(UnitTestManagerTest, TheProcessEndsWithTheWorstStatus) {
  ReportCapture reports;
  UnitTestManager* m = GetUnitTestManager();
  m->AddTestList("moda.dll,first;ModA.dll,second");
  EXPECT_EQ(m->GetTestCount(), 2);
  m->RunTests();
  EXPECT_EQ(g.calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(g.exits, 1);
  EXPECT_EQ(g.exitCode, 5);
  EXPECT_EQ(m->GetTest(0).m_status, 0);
  EXPECT_EQ(m->GetTest(1).m_status, 5);
}

TEST_F(UnitTestManagerTest, MissingModulesAndEntryPointsGetTheirStatuses) {
  ReportCapture reports;
  UnitTestManager* m = GetUnitTestManager();
  m->AddTestList("NoSuch.dll,first;ModA.dll,nosuch;ModA.dll,undecorated;ModA.dll,first");
  m->RunTests();
  EXPECT_EQ(m->GetTest(0).m_status, UT_MODULE_NOT_LOADED);
  EXPECT_EQ(m->GetTest(1).m_status, UT_ENTRY_NOT_FOUND);
  EXPECT_EQ(m->GetTest(2).m_status, UT_ENTRY_NOT_FOUND);
  EXPECT_EQ(m->GetTest(3).m_status, 0);
  EXPECT_EQ(g.exitCode, 3);
}

TEST_F(UnitTestManagerTest, APendingTestRunsAgainOnEachCallUntilItsStageIsReached) {
  UnitTestManager* m = GetUnitTestManager();
  m->AddTest("ModA.dll,wait");
  m->RunTests();
  m->RunTests();
  EXPECT_EQ(g.calls.size(), 2u);
  EXPECT_EQ(g.exits, 0);
  m->SetState("window_ready");  // another stage runs the list again
  EXPECT_EQ(g.calls.size(), 3u);
  m->SetState("window_ready");  // a stage already recorded does nothing
  EXPECT_EQ(g.calls.size(), 3u);
  m->SetState("ui");
  EXPECT_EQ(g.calls.size(), 4u);
  EXPECT_EQ(g.exits, 1);
  EXPECT_EQ(g.exitCode, 0);
}

TEST_F(UnitTestManagerTest, AStageRecordedWhileTestsRunMakesTheSameCallPassAgain) {
  UnitTestManager* m = GetUnitTestManager();
  m->AddTest("ModA.dll,wait");
  m->AddTest("ModA.dll,records");
  m->RunTests();
  // wait (pending), records (sets "ui"), then wait again in the same call.
  EXPECT_EQ(g.calls, (std::vector<std::string>{"wait", "records", "wait"}));
  EXPECT_EQ(g.exits, 1);
  EXPECT_EQ(g.dataFile, std::string(m->GetTestDataPath()) + "ModA.dll\\records\\input.xml");
}

TEST_F(UnitTestManagerTest, TestsWaitForTheirStartTick) {
  UnitTestManager* m = GetUnitTestManager();
  m->AddTest("ModA.dll,first", 5000);
  m->RunTests();
  EXPECT_TRUE(g.calls.empty());
  g.now = 5000;
  m->RunTests();
  EXPECT_EQ(g.calls.size(), 1u);
  EXPECT_EQ(g.exits, 1);
}

TEST_F(UnitTestManagerTest, ATestCannotRunTheListAgainFromInside) {
  ReportCapture reports;
  g.recurse = true;
  UnitTestManager* m = GetUnitTestManager();
  m->AddTest("ModA.dll,records");
  m->RunTests();
  EXPECT_EQ(g.calls.size(), 1u);
  EXPECT_TRUE(reports.contains("Unit test already in progress - recursion not supported"));
}

TEST_F(UnitTestManagerTest, StagesAccumulateWithoutTests) {
  UnitTestManager* m = GetUnitTestManager();
  m->SetState("modules_ready");
  m->SetState("CoreSimReady");
  EXPECT_TRUE(m->IsStateReached("modules_ready"));
  EXPECT_FALSE(m->IsStateReached("ui"));
  EXPECT_EQ(g.exits, 0);
}

TEST_F(UnitTestManagerTest, ShuttingDownWithAPendingTestIsReported) {
  ReportCapture reports;
  GetUnitTestManager()->AddTest("ModA.dll,wait");
  GetUnitTestManager()->RunTests();
  unit_test_manager_destroy();
  EXPECT_TRUE(reports.contains("shutdown with test still pending"));
}

TEST_F(UnitTestManagerTest, TheCommandLineListIsAddedAndRun) {
  ReportCapture reports;
  const char* args[] = {"ozv", "/unittest:ModA.dll,first;ModA.dll,second"};
  CrackArgument(2, args);
  g.secondResult = 0;
  unittest_command_line_start();
  EXPECT_EQ(g.calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(g.exitCode, 0);
  const char* none[] = {"ozv"};
  CrackArgument(1, none);
}
