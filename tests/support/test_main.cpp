#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/report_capture.h"

namespace {

// The user's and the machine's data folders point into a scratch folder of
// this run, so no test writes the real ones (tests that need their own
// folders set these again).
class ScratchDataFolders {
 public:
  ScratchDataFolders() {
    // A test program started by a test keeps its parent's folders.
    const char* inherited = getenv("XDG_DATA_HOME");
    if (inherited && std::string(inherited).find("/ozv-test-data-") != std::string::npos) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "ozv-test-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern;
    std::error_code ec;
    std::filesystem::create_directories(m_root / "data", ec);
    std::filesystem::create_directories(m_root / "shared", ec);
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (m_root / "shared").c_str(), 1);
  }
  ~ScratchDataFolders() {
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
  }

 private:
  std::filesystem::path m_root;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ScratchDataFolders dataFolders;
  // No boxes and no process exits from the reporter while tests run.
  ozv_test::install_quiet_reporter();
  // An assertion or error a test did not declare fails it.
  ozv_test::install_report_checks();
  int result = RUN_ALL_TESTS();
  if (!ozv_test::check_reports_outside_tests("after the tests")) result = 1;
  return result;
}
