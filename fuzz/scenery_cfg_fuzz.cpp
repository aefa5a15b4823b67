// Scenery.CFG as the user or the scenery library leaves it: any text is
// read into areas, flattens and devices whose fields stay within their
// bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_scenery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static FuzzSceneryInstall* s_install = new FuzzSceneryInstall;
  // "$A" stands for the scenery folder that exists.
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at; (at = text.find("$A")) != std::string::npos;) text.replace(at, 2, s_install->root.program() + "\\A");
  fuzz_write_file(s_install->real(s_install->data + "\\Scenery.CFG"), text.data(), text.size());
  process_scenery_config_file();
  for (const SCENERY_AREA& a : scenery_areas()) {
    fuzz_check(a.kind == SCENERY_AREA_KIND_AREA || a.kind == SCENERY_AREA_KIND_CACHE);
    fuzz_check(strnlen(a.device, sizeof a.device) < sizeof a.device);
    fuzz_check(strnlen(a.local, sizeof a.local) < sizeof a.local);
    fuzz_check(strnlen(a.remote, sizeof a.remote) < sizeof a.remote);
    fuzz_check(a.file_list == nullptr || a.file_list->Count() > 0);
  }
  for (const FLATTEN_RECORD& f : scenery_flattens()) {
    fuzz_check(static_cast<std::int64_t>(f.north) - f.south <= 1112416);
    fuzz_check(f.east - f.west <= 119423951u);
    fuzz_check(f.altitude >> 16 >= -457 && f.altitude >> 16 <= 9144);
  }
  for (const REMOTE_DEVICE& d : scenery_remote_devices()) {
    fuzz_check(strnlen(d.root, sizeof d.root) < sizeof d.root);
    fuzz_check(strnlen(d.label, sizeof d.label) < sizeof d.label);
  }
  directory_file_list_close_all();
  release_scenery_config();
  return 0;
}
