// A program folder of its own with a copy of the post-process shader
// sources, and a user cache folder ($XDG_CACHE_HOME) of its own, for one
// test; the previous program folder and environment come back afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/platform/d3d/d3d11.h"
#include "tests/core/temp_folder.h"

namespace g2d_test {

class PostProcessFolder {
 public:
  PostProcessFolder() {
    // Copies keep their sources' times, so cache files made from one copy
    // are current for every other.
    const std::filesystem::path content = std::filesystem::path(OZV_SOURCE_DIR) / "content" / "ShadersHLSL";
    std::filesystem::copy(content, m_folder.path() / "ShadersHLSL", std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
      if (entry.is_regular_file())
        std::filesystem::last_write_time(m_folder.path() / "ShadersHLSL" / entry.path().lexically_relative(content),
                                         entry.last_write_time());
    }
    if (const char* old = getenv("XDG_CACHE_HOME")) m_savedCache = old;
    setenv("XDG_CACHE_HOME", (m_folder.path() / "cache").c_str(), 1);
    std::memcpy(m_savedApp, szAppPath, sizeof m_savedApp);
    const std::string app = m_folder.program() + "\\";
    std::memcpy(szAppPath, app.c_str(), app.size() + 1);
    file_shell_path_cache_clear();
  }
  ~PostProcessFolder() {
    if (m_savedCache) {
      setenv("XDG_CACHE_HOME", m_savedCache->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    std::memcpy(szAppPath, m_savedApp, sizeof m_savedApp);
    file_shell_path_cache_clear();
  }
  PostProcessFolder(const PostProcessFolder&) = delete;
  PostProcessFolder& operator=(const PostProcessFolder&) = delete;

  std::filesystem::path source(const std::string& relative) const {
    return m_folder.path() / "ShadersHLSL" / "PostProcess" / relative;
  }
  std::filesystem::path cache() const { return m_cacheRoot / "ozv" / "Shaders10"; }
  // Keeps cache files in `root` ($XDG_CACHE_HOME) instead of the folder.
  void use_cache_root(const std::filesystem::path& root) {
    m_cacheRoot = root;
    setenv("XDG_CACHE_HOME", root.c_str(), 1);
    file_shell_path_cache_clear();
  }
  // The program folder itself.
  std::filesystem::path root() const { return m_folder.path(); }
  // As a new process would find them: no shell folder remembered.
  void forget_folders() const { file_shell_path_cache_clear(); }

 private:
  ozv_test::TempFolder m_folder;
  std::filesystem::path m_cacheRoot = m_folder.path() / "cache";
  std::optional<std::string> m_savedCache;
  char m_savedApp[MAX_PATH];
};

// One program folder for the whole test program whose cache lives on in a
// folder of the user's: every test process after the first finds the
// post-process library compiled (its files are checked against the sources'
// size and time, which the copies keep).
inline PostProcessFolder& shared_program_folder() {
  static PostProcessFolder folder;
  static const bool once = [] {
    folder.use_cache_root(std::filesystem::temp_directory_path() /
                          ("ozv-d3d10-tests-cache-" + std::to_string(::getuid())));
    return true;
  }();
  (void)once;
  return folder;
}

}  // namespace g2d_test
