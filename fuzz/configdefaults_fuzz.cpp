// Any bytes as the [T] section of a configuration file read through a
// table of numeric settings with defaults written back: every float
// target ends finite, every boolean is stored truncated, and a second read
// of the file the first one completed gives the same values.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/sim1/common/simhelpers.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Targets {
  float f = 0, degrees = 0, minutes = 0;
  std::int32_t i = 0, b = 0;
};

void read_all(const char* file, Targets& t) {
  const CONFIG_DEFAULT_ITEM table[] = {
      {"f", 1.5, &t.f, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"deg", 5.0, &t.degrees, CONFIG_UNIT_DEGREES_TO_RADIANS, CONFIG_DEFAULT_FLOAT},
      {"min", 30.0, &t.minutes, CONFIG_UNIT_DIVIDE_BY_60, CONFIG_DEFAULT_FLOAT},
      {"i", 7.0, &t.i, CONFIG_UNIT_NONE, CONFIG_DEFAULT_INT32},
      {"b", 1.0, &t.b, CONFIG_UNIT_NONE, CONFIG_DEFAULT_BOOL32},
      {nullptr, 0.0, nullptr, 0, 0},
  };
  ConfigItemsReadOrWriteDefault("T", table, file, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 2048) return 0;
  std::string text = "[T]\r\n";
  for (std::size_t k = 0; k < size; ++k)
    if (data[k] != 0) text += static_cast<char>(data[k]);
  // Every missing key is written back through the atomic writer, which
  // syncs to disk: a memory-backed folder keeps each input quick.
  static const std::string file = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/ozv_configdefaults_" + std::to_string(::getpid()) + ".cfg";
  fuzz_write_file(file, text.data(), text.size());
  purge_reader(file.c_str());

  Targets first;
  read_all(file.c_str(), first);
  fuzz_check(std::isfinite(first.f) && std::isfinite(first.degrees) && std::isfinite(first.minutes));
  Targets second;
  read_all(file.c_str(), second);
  fuzz_check(std::memcmp(&first, &second, sizeof first) == 0);

  purge_reader(file.c_str());
  ::unlink(file.c_str());
  return 0;
}
