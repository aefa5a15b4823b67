// The built program, for tests that run it as a process: it sits in bin/
// beside the tests/ folder of the build.
#pragma once

#include <filesystem>
#include <system_error>

namespace ozv_test {

inline std::filesystem::path program_path() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().parent_path() / "bin" / "ozv";
}

}  // namespace ozv_test
