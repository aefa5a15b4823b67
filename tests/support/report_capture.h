// Captures what the reporter writes, so tests can check the texts and levels
// their code reports.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"

namespace ozv_test {

struct Report {
  int level;
  std::string text;
};

// While alive, every report is recorded here (and the previous sink is
// restored afterwards). Assertion boxes are answered with Ignore.
class ReportCapture {
 public:
  ReportCapture() { debugr_sink_set(&ReportCapture::sink, this); }
  ~ReportCapture() { debugr_sink_set(nullptr, nullptr); }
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

 private:
  static void sink(void* ctx, int level, const char* text) {
    auto* self = static_cast<ReportCapture*>(ctx);
    std::lock_guard<std::mutex> g(self->m_lock);
    self->m_reports.push_back({level, text ? text : ""});
  }
  mutable std::mutex m_lock;
  std::vector<Report> m_reports;
};

// Tests never see a box: assertions are answered with Ignore.
void install_quiet_reporter();

}  // namespace ozv_test
