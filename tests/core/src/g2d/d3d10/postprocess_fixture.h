// A program folder of its own with a copy of the post-process shader
// sources, and a user cache folder ($XDG_CACHE_HOME) of its own, for one
// test; the previous program folder and environment come back afterwards.
#pragma once

#include <stdlib.h>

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
  std::filesystem::path cache() const { return m_folder.path() / "cache" / "ozv" / "Shaders10"; }
  // The program folder itself.
  std::filesystem::path root() const { return m_folder.path(); }
  // As a new process would find them: no shell folder remembered.
  void forget_folders() const { file_shell_path_cache_clear(); }

 private:
  ozv_test::TempFolder m_folder;
  std::optional<std::string> m_savedCache;
  char m_savedApp[MAX_PATH];
};

// One program folder for the whole test program: devices made in it share
// its post-process cache, so only the first compiles the library.
inline PostProcessFolder& shared_program_folder() {
  static PostProcessFolder folder;
  return folder;
}

}  // namespace g2d_test
