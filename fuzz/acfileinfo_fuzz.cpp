// A container package's aircraft.cfg read into catalogue records: any file
// gives records whose texts end inside their fields and whose counts stay in
// range, for the first entries and the [Strings], '@' and escape forms.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/containers/acfileinfo.h"
#include "core/src/containers/configkeys.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

template <std::size_t N>
bool ends_inside(const char (&text)[N]) {
  return std::memchr(text, 0, N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static const std::string folder = "/tmp/ozv_acfileinfo_" + std::to_string(::getpid());
  static const bool made = [] {
    const bool ok = ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
    std::atexit([] {
      ::unlink((folder + "/aircraft.cfg").c_str());
      ::rmdir(folder.c_str());
    });
    return ok;
  }();
  fuzz_check(made);
  fuzz_write_file(folder + "/aircraft.cfg", data, size);
  config_deinit();
  config_keys_cache_clear();
  std::string program = folder;
  for (char& c : program)
    if (c == '/') c = '\\';
  for (int n = 0; n < 3; ++n) {
    AC_FILE_INFO info;
    std::memset(&info, 0x5A, sizeof info);
    if (!aircraft_file_info_load("", program.c_str(), n, nullptr, &info)) break;
    fuzz_check(ends_inside(info.title) && ends_inside(info.description) && ends_inside(info.performance));
    fuzz_check(std::strlen(info.description) <= 1022 && std::strlen(info.atcId) <= 8);
    fuzz_check(ends_inside(info.atcIdFont) && ends_inside(info.atcAirline) && ends_inside(info.atcType));
    fuzz_check(info.engineCount <= 4 && info.atcIdEnable <= 1 && info.uiVisible <= 1);
  }
  config_deinit();
  return 0;
}
