// Prints what the program's scan of a scenery file finds: generation,
// content bits, QMID level masks and bounding cells, or the older header's
// bounds, navaid channels, library keys and tables.
//   bgldump <file.bgl>...
//   bgldump --list <file> [<offset> [<length>]]   walks the display list at
//                        offset (default 0) over length bytes (default: to
//                        the end of the file), one record a line
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/api/files/memstream.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "tools/bglc/bgllist.h"

namespace {

const char* const kTableNames[] = {"vor",     "indexed", "marked", "terrain", "objects",   "library",
                                   "names",   "ndb",     "misc",   "magvar",  "exclusions"};
static_assert(std::size(kTableNames) == std::size(BGL_OLDGEN_TABLES));

bool ReadAll(const char* path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", path);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// A whole non-negative number (decimal or 0x hexadecimal), or -1.
long long Count(const char* text) {
  long long v = -1;
  bool overflow = false;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* end = text_scan_integer(text, hex ? 16 : 10, &v, &overflow);
  return end == text || *end || overflow || v < 0 ? -1 : v;
}

int DumpList(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: bgldump --list <file> [<offset> [<length>]]\n");
    return 2;
  }
  std::vector<unsigned char> bytes;
  if (!ReadAll(argv[2], &bytes)) return 1;
  const long long offset = argc > 3 ? Count(argv[3]) : 0;
  if (offset < 0 || static_cast<unsigned long long>(offset) > bytes.size()) {
    std::fprintf(stderr, "%s: offset %s is not within the file's %zu bytes\n", argv[2], argv[3], bytes.size());
    return 2;
  }
  const std::size_t room = bytes.size() - static_cast<std::size_t>(offset);
  const long long length = argc > 4 ? Count(argv[4]) : static_cast<long long>(room);
  if (length < 0 || static_cast<unsigned long long>(length) > room) {
    std::fprintf(stderr, "%s: length %s runs past the file's end\n", argv[2], argv[4]);
    return 2;
  }
  const bglc::ListWalk walk =
      bglc::WalkList(bytes.data() + offset, static_cast<std::size_t>(length));
  std::printf("%s: list at 0x%llX, %lld bytes, %zu records\n%s", argv[2], offset, length, walk.records,
              walk.text.c_str());
  if (walk.error.empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "%s: walk stopped at list offset %s\n", argv[2], walk.error.c_str());
  return 1;
}

int Dump(const char* path) {
  std::vector<unsigned char> bytes;
  if (!ReadAll(path, &bytes)) return 1;
  if (bytes.size() > 0x7FFFFFFF) {
    std::fprintf(stderr, "%s: too large\n", path);
    return 1;
  }
  IStream* stream = MemStream_Create(static_cast<DWORD>(bytes.size()), FILE_ATTRIBUTE_READONLY, bytes.data(),
                                     static_cast<DWORD>(bytes.size()), nullptr, 0);
  if (!stream) return 1;
  BGL_FILE_INFO info;
  bgl_read_file_header(stream, path, &info);
  stream->Release();
  std::printf("%s\n  generation: %s\n  usable: %s\n  content: 0x%" PRIx64 "\n", path,
              info.new_generation ? "new" : "old", info.usable ? "yes" : "no", info.content);
  if (info.new_generation) {
    for (int slot = 0; slot < BGL_LEVEL_MASK_SLOTS; ++slot)
      if (info.level_masks[slot]) std::printf("  levels slot %d: 0x%08X\n", slot, info.level_masks[slot]);
    for (std::uint32_t i = 0; i < info.cells.count; ++i) {
      const QMID c = TPACKEDQMID<std::uint32_t>::ToQmid(info.cells.cells[i]);
      std::printf("  cell: 0x%08X (u %d, v %d, level %d)\n", info.cells.cells[i], c.GetAdjU(), c.GetAdjV(),
                  c.GetLevel());
    }
    return 0;
  }
  std::printf("  bounds: north %d, south %d, east 0x%08X, west 0x%08X\n  extended header: %s\n", info.bounds.north,
              info.bounds.south, info.bounds.east, info.bounds.west, info.extended_header ? "yes" : "no");
  std::printf("  vor: lowest %u Hz, %u channels\n  library keys: 0x%016" PRIx64 " to 0x%016" PRIx64 "\n",
              info.vor_low_frequency_hz, info.vor_channel_count, info.library_key_low, info.library_key_high);
  for (std::size_t i = 0; i < std::size(kTableNames); ++i)
    if (info.table_offsets[i]) std::printf("  table %s at 0x%X\n", kTableNames[i], info.table_offsets[i]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bgldump <file.bgl>...\n       bgldump --list <file> [<offset> [<length>]]\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--list") return DumpList(argc, argv);
  // Damage in a file is printed, never asked about in a box.
  debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
  int result = 0;
  for (int i = 1; i < argc; ++i) result |= Dump(argv[i]);
  return result;
}
