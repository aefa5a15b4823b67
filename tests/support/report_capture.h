// Captures what the reporter writes, so tests can check the texts and levels
// their code reports.
//
// Every test program records every report. An assertion, error-box or error
// report (levels up to DEBUGR_LEVEL_ERROR) fails the test it came in unless a
// capture below was alive then and declared it; traces never fail a test.
// Reports from any thread count; those made outside every test (static
// set-up, a suite's set-up, the environments) fail the suite or the program,
// unless a capture alive then declares them.
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"

namespace ozv_test {

struct Report {
  int level;
  std::string text;
};

// While alive, every report is recorded here and counts as declared: the
// test checks them itself. Assertion boxes are answered with Ignore.
class ReportCapture {
 public:
  ReportCapture() : ReportCapture(true) {}
  virtual ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<Report> reports() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_reports;
  }
  // True when some report's text contains `needle`.
  bool contains(const std::string& needle) const {
    std::lock_guard<std::mutex> g(m_lock);
    for (const Report& r : m_reports)
      if (r.text.find(needle) != std::string::npos) return true;
    return false;
  }
  // Number of reports at `level` whose text contains `needle`.
  int count(int level, const std::string& needle = {}) const {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const Report& r : m_reports)
      if (r.level == level && r.text.find(needle) != std::string::npos) ++n;
    return n;
  }
  int assertions() const { return count(DEBUGR_LEVEL_ASSERT); }
  void clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_reports.clear();
  }

  // Records a report; true when this capture declares it. Called by the
  // test sink, from whichever thread reported.
  bool take(int level, const char* text);

 protected:
  // A derived capture joins the sink once it is whole.
  explicit ReportCapture(bool joinNow);
  void join();
  // Out of the sink; a derived capture leaves before it is taken apart.
  void leave();
  // Whether a report this capture recorded counts as declared.
  virtual bool declares(int /*level*/, const std::string& /*text*/) { return true; }

 private:
  mutable std::mutex m_lock;
  std::vector<Report> m_reports;
};

// One report a scope expects: its level and a part of its text.
struct ExpectedReport {
  int level;
  std::string needle;
};

// States the reports a scope expects: each must come at least once before
// the scope ends (the test fails otherwise), and only reports matching one
// of them are declared; any other assertion or error still fails the test.
// Everything is recorded as by ReportCapture.
class ExpectReports : public ReportCapture {
 public:
  ExpectReports(std::initializer_list<ExpectedReport> expected)
      : ExpectReports(std::vector<ExpectedReport>(expected)) {}
  explicit ExpectReports(std::vector<ExpectedReport> expected);
  ~ExpectReports() override;

 protected:
  bool declares(int level, const std::string& text) override;

 private:
  std::vector<ExpectedReport> m_expected;
  std::vector<int> m_seen;  // guarded by the base's recording
};

// Tests never see a box: assertions are answered with Ignore.
void install_quiet_reporter();

// Hooks the checks into GoogleTest; test_main calls it once after
// InitGoogleTest.
void install_report_checks();

// Fails loudly with the undeclared reports made outside every test since
// the last check; true when there were none. test_main calls it last.
bool check_reports_outside_tests(const char* where);

}  // namespace ozv_test
