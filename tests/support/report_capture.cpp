#include "tests/support/report_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/src/api/debugr_internal.h"
#include "core/src/platform/win/msgbox.h"

namespace ozv_test {
namespace {

// Levels up to this one are faults a test must declare; traces are not.
constexpr int kLastFaultLevel = DEBUGR_LEVEL_ERROR;
// A test that reports the same fault in a loop keeps one entry with a count;
// past this many different ones the rest are only counted.
constexpr size_t kKeptFaults = 32;

struct Fault {
  int level;
  std::string text;
  const void* site;  // the code that reported, for reports without a site text
  int times;
};

struct FaultList {
  std::vector<Fault> faults;
  int dropped = 0;

  void add(int level, const char* text, const void* site) {
    for (Fault& f : faults)
      if (f.level == level && f.site == site && f.text == text) {
        ++f.times;
        return;
      }
    if (faults.size() >= kKeptFaults) {
      ++dropped;
      return;
    }
    faults.push_back({level, text, site, 1});
  }
  bool empty() const { return faults.empty() && dropped == 0; }
};

struct Registry {
  // Room for nested captures up front: joining allocates nothing, so a
  // test may capture while it makes allocations fail.
  Registry() { captures.reserve(64); }
  std::mutex lock;
  std::vector<ReportCapture*> captures;
  bool inTest = false;
  FaultList inTestFaults;
  FaultList outsideFaults;
};

// Never destroyed: reports keep coming while the process ends.
Registry& registry() {
  alignas(Registry) static unsigned char storage[sizeof(Registry)];
  static Registry* r = new (storage) Registry;
  return *r;
}

thread_local bool t_inSink = false;

void test_sink(void*, int level, const char* text) {
  if (t_inSink) return;  // a report made while recording one
  t_inSink = true;
  const void* site = debugr_detail::current_site();
  Registry& reg = registry();
  {
    std::lock_guard<std::mutex> g(reg.lock);
    bool declared = false;
    // Every live capture records it, whichever declares it.
    for (ReportCapture* c : reg.captures)
      if (c->take(level, text ? text : "")) declared = true;
    if (!declared && level <= kLastFaultLevel)
      (reg.inTest ? reg.inTestFaults : reg.outsideFaults).add(level, text ? text : "", site);
  }
  t_inSink = false;
}

const char* level_name(int level) {
  switch (level) {
    case DEBUGR_LEVEL_ASSERT: return "assertion";
    case DEBUGR_LEVEL_ERRORBOX: return "error-box";
    case DEBUGR_LEVEL_ERROR: return "error";
    default: return "trace";
  }
}

// The "file:\t<path>(<line>)" the reporting macros put first, when there.
bool site_of_text(const std::string& text, std::string* file, int* line) {
  size_t at = text.find("file:\t");
  if (at == std::string::npos) return false;
  size_t end = text.find('\n', at);
  std::string site = text.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
  size_t open = site.rfind('(');
  if (open == std::string::npos || site.back() != ')') return false;
  *file = site.substr(0, open);
  *line = std::atoi(site.c_str() + open + 1);
  return !file->empty() && *line > 0;
}

std::string describe(const Fault& f, const char* where) {
  std::string s = "Undeclared ";
  s += level_name(f.level);
  s += " report (level " + std::to_string(f.level) + ")";
  if (f.times > 1) s += ", " + std::to_string(f.times) + " times";
  if (where) s += std::string(" ") + where;
  std::string file;
  int line = 0;
  if (!site_of_text(f.text, &file, &line) && f.site) {
    char symbol[512];
    unsigned long long displacement = 0;
    if (FGetSymbolFromAddress(f.site, symbol, static_cast<int>(sizeof symbol), &displacement, true))
      s += std::string(", reported from ") + symbol;
  }
  s += ":\n" + f.text;
  s += "\n(declare expected reports with ozv_test::ExpectReports or ozv_test::ReportCapture)";
  return s;
}

// Each fault becomes one GoogleTest failure, at its source when known; it
// lands on the running test, the running suite or the whole program.
void fail_with(const FaultList& list, const char* where) {
  for (const Fault& f : list.faults) {
    std::string file;
    int line = 0;
    std::string text = describe(f, where);
    if (site_of_text(f.text, &file, &line))
      ADD_FAILURE_AT(file.c_str(), line) << text;
    else
      ADD_FAILURE() << text;
  }
  if (list.dropped)
    ADD_FAILURE() << "and " << list.dropped << " more undeclared reports of other texts";
}

FaultList take_outside() {
  Registry& reg = registry();
  std::lock_guard<std::mutex> g(reg.lock);
  FaultList out;
  std::swap(out, reg.outsideFaults);
  return out;
}

class ReportChecks : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    fail_with(take_outside(), "before the tests started");
  }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override {
    fail_with(take_outside(), "while the test environments were set up");
  }
  void OnTestStart(const testing::TestInfo&) override {
    Registry& reg = registry();
    std::lock_guard<std::mutex> g(reg.lock);
    reg.inTest = true;
    reg.inTestFaults = {};
  }
  void OnTestEnd(const testing::TestInfo&) override {
    FaultList faults;
    {
      Registry& reg = registry();
      std::lock_guard<std::mutex> g(reg.lock);
      reg.inTest = false;
      std::swap(faults, reg.inTestFaults);
    }
    fail_with(faults, nullptr);
  }
  void OnTestSuiteEnd(const testing::TestSuite&) override {
    fail_with(take_outside(), "outside the suite's tests (its set-up, tear-down or a late thread)");
  }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override {
    fail_with(take_outside(), "while the test environments were torn down");
  }
};

void print_outside(const FaultList& list, const char* where) {
  for (const Fault& f : list.faults) std::fprintf(stderr, "\nFAILURE: %s\n", describe(f, where).c_str());
  if (list.dropped) std::fprintf(stderr, "FAILURE: and %d more undeclared reports\n", list.dropped);
}

// Last of all, after the statics made later are gone: their reports fail
// the program too.
void check_at_exit() {
  FaultList faults = take_outside();
  if (faults.empty()) return;
  print_outside(faults, "while the program ended");
  std::fflush(stderr);
  _exit(1);
}

// Before every other static's constructor, so that reports made while the
// program starts are recorded and no box waits for an answer.
__attribute__((constructor(101))) void record_from_the_start() {
  debugr_sink_set(&test_sink, nullptr);
  debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
  std::atexit(&check_at_exit);
}

}  // namespace

ReportCapture::ReportCapture(bool joinNow) {
  if (joinNow) join();
}

void ReportCapture::join() {
  Registry& reg = registry();
  std::lock_guard<std::mutex> g(reg.lock);
  reg.captures.push_back(this);
}

ReportCapture::~ReportCapture() { leave(); }

void ReportCapture::leave() {
  Registry& reg = registry();
  std::lock_guard<std::mutex> g(reg.lock);
  reg.captures.erase(std::remove(reg.captures.begin(), reg.captures.end(), this), reg.captures.end());
}

bool ReportCapture::take(int level, const char* text) {
  std::lock_guard<std::mutex> g(m_lock);
  m_reports.push_back({level, text});
  return declares(level, m_reports.back().text);
}

ExpectReports::ExpectReports(std::vector<ExpectedReport> expected)
    : ReportCapture(false), m_expected(std::move(expected)), m_seen(m_expected.size(), 0) {
  join();
}

ExpectReports::~ExpectReports() {
  // Out of the sink before the checks, so no report reaches a half-gone
  // object.
  leave();
  for (size_t i = 0; i < m_expected.size(); ++i)
    if (m_seen[i] == 0)
      ADD_FAILURE() << "Expected a " << level_name(m_expected[i].level) << " report (level "
                    << m_expected[i].level << ") containing \"" << m_expected[i].needle
                    << "\", and none came";
}

bool ExpectReports::declares(int level, const std::string& text) {
  bool any = false;
  for (size_t i = 0; i < m_expected.size(); ++i)
    if (m_expected[i].level == level && text.find(m_expected[i].needle) != std::string::npos) {
      ++m_seen[i];
      any = true;
    }
  return any;
}

void install_quiet_reporter() {
  // The main thread is the primary thread, as in the program, whichever
  // thread reports first.
  debugr_init(nullptr);
  debugr_sink_set(&test_sink, nullptr);
  debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
  plat::win::MessageBoxSetHook(
      [](void*, const char*, const char*, UINT type) { return plat::win::MessageBoxDefaultAnswer(type); },
      nullptr);
}

void install_report_checks() {
  testing::UnitTest::GetInstance()->listeners().Append(new ReportChecks);
}

bool check_reports_outside_tests(const char* where) {
  FaultList faults = take_outside();
  if (faults.empty()) return true;
  print_outside(faults, where);
  return false;
}

}  // namespace ozv_test
