// Private-profile files: reading any text, then a write and a read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/platform/shell/profile.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz_input_file("profile_fuzz", ".ini", data, size);

  char sections[512];
  char buf[512];
  plat::shell::GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, path.c_str());
  DWORD n = plat::shell::GetPrivateProfileStringA(sections, nullptr, "", buf, sizeof buf, path.c_str());
  if (n >= sizeof buf) __builtin_trap();
  plat::shell::GetPrivateProfileSectionA("DEBUGR", buf, sizeof buf, path.c_str());
  plat::shell::GetPrivateProfileIntA("DEBUGR", "console", 0, path.c_str());
  char tiny[3];
  n = plat::shell::GetPrivateProfileSectionA("DEBUGR", tiny, sizeof tiny, path.c_str());
  if (n >= sizeof tiny || tiny[n] != 0) __builtin_trap();

  if (plat::shell::WritePrivateProfileStringA("fuzz", "k", "v", path.c_str())) {
    plat::shell::GetPrivateProfileStringA("FUZZ", "K", "", buf, sizeof buf, path.c_str());
    if (std::strcmp(buf, "v") != 0) __builtin_trap();
    plat::shell::WritePrivateProfileStringA("fuzz", "k", nullptr, path.c_str());
  }
  ::unlink(path.c_str());
  return 0;
}
