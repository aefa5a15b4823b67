// FilelistIndex.dat as found on disk: any bytes load or purge, and the
// serials handed out afterwards never meet one already in use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/src/api/util.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static ozv_test::TempFolder* s_folder = new ozv_test::TempFolder;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // A fitting sum lets the input reach the entries.
  if (bytes.size() > FILELIST_INDEX_HEADER_SIZE)
    LeStore<std::uint32_t>(&bytes[24], crc32_start(bytes.data() + FILELIST_INDEX_HEADER_SIZE,
                                                   static_cast<int>(bytes.size() - FILELIST_INDEX_HEADER_SIZE)));
  std::filesystem::create_directories(s_folder->path() / "SceneryIndexes");
  fuzz_write_file((s_folder->path() / "SceneryIndexes" / "FilelistIndex.dat").string(), bytes.data(), bytes.size());
  CFilelistIndex index;
  index.InitializeAt(s_folder->program() + "\\SceneryIndexes");
  const std::uint32_t master = index.GetMasterSerial();
  fuzz_check(index.GetCount() <= master);
  const std::string expected = CFilelistIndex::BuildFilePath(index.GetFolder(), master + 1);
  const std::size_t before = index.GetCount();
  const char* path = index.GetPath("\\fuzz\\a folder no index names");
  fuzz_check(path != nullptr && (index.GetCount() != before + 1 || expected == path));
  std::filesystem::remove_all(s_folder->path() / "SceneryIndexes");
  return 0;
}
