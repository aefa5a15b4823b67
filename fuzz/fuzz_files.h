// Shared pieces of the fuzz targets that read their input from a file, and
// the trap every target's own checks end in.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

// A broken invariant stops the run where libFuzzer keeps the input.
inline void fuzz_check(bool ok) {
  if (!ok) __builtin_trap();
}

// Writes bytes to a file; a scratch folder that cannot be written is a broken
// set-up, not an input worth keeping, so it traps.
inline void fuzz_write_file(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  fuzz_check(f != nullptr);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// A whole file, empty when it cannot be read.
inline std::string fuzz_read_file(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// One scratch file per target and process ("/tmp/ozv_<name>_<pid><ext>"),
// rewritten with each input; callers unlink it when done.
inline const std::string& fuzz_input_file(const char* name, const char* ext, const void* data, size_t size) {
  static const std::string path =
      std::string("/tmp/ozv_") + name + "_" + std::to_string(::getpid()) + ext;
  fuzz_write_file(path, data, size);
  return path;
}
