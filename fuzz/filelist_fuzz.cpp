// A stored scenery file list as found on disk: any bytes pass the load-time
// check or are refused, the folder's list is validated against it and
// rebuilt when it does not match, and whatever is loaded afterwards walks
// within its own length. An input that does not begin with the list's magic
// is a run of 8-byte edits (offset, value) of the folder's valid list, and
// a tail of 1-7 bytes cuts it to that many eighths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/files/filetypes.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_scenery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static FuzzSceneryInstall* s_install = new FuzzSceneryInstall;
  const std::string folder = s_install->root.program() + "\\A\\Scenery";
  const std::string listFile = s_install->real(std::string(filelist_index_get_path(folder.c_str())) + ".DAT");
  static const std::string s_good = [&] {
    bool fatal = false;
    generate_local_file_list(folder.c_str(), nullptr, nullptr, TYPE_BGL, nullptr, &fatal);
    return fuzz_read_file(listFile);
  }();
  std::string bytes;
  if (size >= 4 && LeLoad<std::uint32_t>(data) == FILELIST_MAGIC) {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  } else {
    bytes = s_good;
    std::size_t i = 0;
    for (; i + 8 <= size && !bytes.empty(); i += 8) {
      const std::size_t at = LeLoad<std::uint32_t>(data + i) % bytes.size();
      if (at + 4 <= bytes.size()) LeStore<std::uint32_t>(&bytes[at], LeLoad<std::uint32_t>(data + i + 4));
    }
    if (size - i > 0) bytes.resize(bytes.size() * (size - i) / 8);
  }
  data = reinterpret_cast<const uint8_t*>(bytes.data());
  size = bytes.size();
  if (quick_verify_filelist(data, size)) {
    // A list that passes can be walked: every record's paths end inside it.
    FILELIST list;
    list.bytes.assign(data, data + size);
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
      const unsigned char* r = list.Record(i);
      fuzz_check(r >= list.bytes.data() && r + FILELIST_RECORD_FIXED <= list.bytes.data() + size);
      fuzz_check(std::strlen(filelist_record_path(r)) < FILELIST_RECORD_MAX);
      fuzz_check(std::strlen(filelist_record_source(r)) < FILELIST_RECORD_MAX);
    }
  }
  fuzz_write_file(listFile, data, size);
  directory_file_list_close_all();
  bool fatal = false;
  FILELIST_TOTALS totals;
  fuzz_check(generate_local_file_list(folder.c_str(), nullptr, nullptr, TYPE_BGL, &totals, &fatal) == 1);
  fuzz_check(!fatal && totals.list != nullptr && totals.list->Count() == 1);
  FILELIST* list = nullptr;
  unsigned char* record = nullptr;
  fuzz_check(find_file_in_cached_lists((folder + "\\A").c_str(), TYPE_BGL, &list, &record));
  directory_file_list_close_all();
  return 0;
}
