// The test programs' own rule: an assertion or error a test did not declare
// fails it. The failing cases run in a child run of this program.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/src/api/debugr.h"
#include "tests/support/report_capture.h"

namespace {

struct ChildRun {
  int status;
  std::string output;
};

// Runs one test of this program, disabled ones included, and keeps what it
// printed.
ChildRun run_child(const std::string& test, const std::string& environment = {}) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command =
      environment + " '" + self + "' --gtest_also_run_disabled_tests --gtest_filter=" + test + " 2>&1";
  ChildRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk;
  size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
  run.status = ::pclose(pipe);
  return run;
}

// A static's constructor that reports, in a child run only.
const bool kStaticReported = [] {
  if (!std::getenv("OZV_TEST_REPORT_AT_START")) return false;
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "assertion of a static's constructor");
  return true;
}();

// The children: each reports something and is run by a test below.
TEST(ReportChecksChild, DISABLED_UndeclaredAssertion) { OZV_ASSERT_MSG(false, "undeclared child assertion"); }

TEST(ReportChecksChild, DISABLED_UndeclaredErrorFromAnotherThread) {
  std::thread([] { OZV_REPORT(DEBUGR_LEVEL_ERROR, "error of another thread"); }).join();
}

TEST(ReportChecksChild, DISABLED_OnlyTraces) {
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "a trace\r\n");
}

class ReportChecksSuiteChild : public testing::Test {
 protected:
  static void SetUpTestSuite() { OZV_REPORT(DEBUGR_LEVEL_ERROR, "error of a suite's set-up"); }
};

TEST_F(ReportChecksSuiteChild, DISABLED_Passes) {}

TEST(ReportChecks, AnUndeclaredAssertionFailsTheTestNamingItsTextAndSource) {
  const ChildRun run = run_child("ReportChecksChild.DISABLED_UndeclaredAssertion");
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Undeclared assertion report (level -2)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("msg:\tundeclared child assertion"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("debugr_checks_test.cpp:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[  FAILED  ] ReportChecksChild.DISABLED_UndeclaredAssertion"), std::string::npos);
}

TEST(ReportChecks, AnErrorFromAnotherThreadFailsTheTestToo) {
  const ChildRun run = run_child("ReportChecksChild.DISABLED_UndeclaredErrorFromAnotherThread");
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Undeclared error report (level 0)"), std::string::npos) << run.output;
}

TEST(ReportChecks, TracesFailNothing) {
  const ChildRun run = run_child("ReportChecksChild.DISABLED_OnlyTraces");
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(ReportChecks, AReportOutsideTheTestsFailsTheProgram) {
  const ChildRun run = run_child("ReportChecksSuiteChild.DISABLED_Passes");
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("outside the suite's tests"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("error of a suite's set-up"), std::string::npos) << run.output;
}

TEST(ReportChecks, AReportBeforeTheTestsFailsTheProgram) {
  EXPECT_FALSE(kStaticReported);
  const ChildRun run = run_child("ReportChecksChild.DISABLED_OnlyTraces", "OZV_TEST_REPORT_AT_START=1");
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("before the tests started"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("assertion of a static's constructor"), std::string::npos) << run.output;
}

TEST(ReportChecks, ACaptureDeclaresWhatItRecords) {
  ozv_test::ReportCapture capture;
  OZV_ASSERT_MSG(false, "declared");
  std::thread([] { OZV_REPORT(DEBUGR_LEVEL_ERRORBOX, "declared from a thread"); }).join();
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERRORBOX, "declared from a thread"), 1);
}

TEST(ReportChecks, NestedCapturesBothRecord) {
  ozv_test::ReportCapture outer;
  {
    ozv_test::ReportCapture inner;
    OZV_ASSERT_MSG(false, "inside");
    EXPECT_EQ(inner.assertions(), 1);
  }
  OZV_ASSERT_MSG(false, "after the inner one");
  EXPECT_EQ(outer.assertions(), 2);
}

TEST(ReportChecks, ExpectedReportsMustCome) {
  EXPECT_NONFATAL_FAILURE(
      { ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "never reported"}}); },
      "containing \"never reported\", and none came");
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ERROR, "came"}});
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "it came");
  EXPECT_EQ(expected.count(DEBUGR_LEVEL_ERROR, "came"), 1);
}

TEST(ReportChecks, AnExpectationDeclaresOnlyItsOwnReports) {
  // The undeclared one is caught by a capture around the expectation here;
  // alone it would fail the test.
  ozv_test::ReportCapture around;
  {
    ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "listed"}});
    OZV_ASSERT_MSG(false, "listed");
    OZV_ASSERT_MSG(false, "not listed");
    EXPECT_EQ(expected.assertions(), 2);  // it records everything
  }
  EXPECT_EQ(around.assertions(), 2);
}

TEST(ReportChecks, AnUnlistedReportBesideAnExpectationFailsTheTest) {
  const ChildRun run = run_child("ReportChecksChild.DISABLED_UnlistedBesideAnExpectation");
  EXPECT_NE(run.status, 0) << run.output;
  const size_t first = run.output.find("Undeclared assertion report");
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Undeclared", first + 1), std::string::npos) << run.output;  // only one
  EXPECT_NE(run.output.find("msg:\tnot listed", first), std::string::npos) << run.output;
}

TEST(ReportChecksChild, DISABLED_UnlistedBesideAnExpectation) {
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "msg:\tlisted"}});
  OZV_ASSERT_MSG(false, "listed");
  OZV_ASSERT_MSG(false, "not listed");
}

}  // namespace
