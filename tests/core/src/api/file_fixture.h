// Helpers for file tests over the shared temporary folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "core/src/platform/shell/paths.h"
#include "tests/core/temp_folder.h"

namespace ozv_test {

// The program path ('\' form) of a name inside the folder.
inline std::string program_path(const TempFolder& t, const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c == '/') c = '\\';
  return t.program() + "\\" + n;
}

inline std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ozv_test
