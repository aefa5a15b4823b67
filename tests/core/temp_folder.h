// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards; optionally the current directory while
// the test runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ozv_test {

class TempFolder {
 public:
  explicit TempFolder(bool enter = false) {
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("ozv-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
    if (enter) {
      m_previous = std::filesystem::current_path();
      std::filesystem::current_path(m_path);
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_previous.empty()) std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // The folder as the program writes paths: '\' separators from the root.
  std::string program() const {
    std::string p = m_path.string();
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  // Writes a file (parents made) below the folder and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = m_path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path mkdir(const std::string& relative) const {
    std::filesystem::path p = m_path / relative;
    std::filesystem::create_directories(p);
    return p;
  }

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};

}  // namespace ozv_test
