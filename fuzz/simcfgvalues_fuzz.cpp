// Any bytes as the values of an object's configuration: the first line is
// the [General] Category, the next two are effect-list entries, and the
// first byte is the kind an .air file beside it gives. A category found is
// always a row of the table; effect names are bounded and owned.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/include/lebytes.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simutil.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool write_file(const std::string& path, const void* bytes, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 1 || size > 4096) return 0;
  static const std::string stem = "/tmp/ozv_simcfgvalues_fuzz_" + std::to_string(::getpid());
  static const std::string cfg = stem + ".cfg";
  static const std::string air = stem + ".air";

  std::string lines[3];
  int line = 0;
  for (std::size_t i = 1; i < size && line < 3; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c != '\r' && c != '\0') lines[line] += c;
  }
  const std::string text = "[General]\r\nCategory=" + lines[0] + "\r\n[effects]\r\nfx_a=" + lines[1] +
                           "\r\nfx_b=" + lines[2] + "\r\n";
  unsigned char record[12];
  LeStore<std::uint32_t>(record, 261);
  LeStore<std::uint32_t>(record + 4, 4);
  LeStore<std::uint32_t>(record + 8, data[0] % 5);
  if (!write_file(cfg, text.data(), text.size()) || !write_file(air, record, sizeof record)) return 0;
  purge_reader(cfg.c_str());

  char category[SIM_CATEGORY_NAME_SIZE];
  std::memset(category, 'x', sizeof category);
  if (g_SimCategoryManager.GetObjectCategoryFromDisk(cfg.c_str(), air.c_str(), category, sizeof category)) {
    check(std::memchr(category, 0, sizeof category) != nullptr);
    check(sim_category_index(category) < SIM_CATEGORY_COUNT);
  }

  purge_reader(cfg.c_str());
  const EFFECT_KEY_ITEM items[2] = {{0, "fx_a", "default_a", 0}, {1, "fx_b", nullptr, 1}};
  EFFECT_ENTRY entries[2] = {};
  read_effect_list(entries, items, 2, "effects", cfg.c_str());
  for (const EFFECT_ENTRY& e : entries) {
    if (e.name) check(std::strlen(e.name) < 256 && *e.name);
    check(e.flag == 0 || e.flag == 1);
  }
  free_effect_list(entries, 2);
  purge_reader(cfg.c_str());
  ::unlink(cfg.c_str());
  ::unlink(air.c_str());
  return 0;
}
