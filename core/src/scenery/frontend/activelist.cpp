#include "core/src/scenery/frontend/activelist.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/filehandlecache.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"

OZV_DBG_OBJ(0);

namespace {

constexpr std::uint32_t kLibraryRecord = 20;
constexpr std::size_t kLibraryGrowth = 100;

// Writers first: while one is pending no new reader comes in, and one
// writer works at a time with no reader inside.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  int readers = 0;
  int pendingWriters = 0;
  int waitingReaders = 0;
  bool writing = false;
};

Gate& gate() {
  static Gate g;
  return g;
}

struct ActiveList {
  std::vector<FILE_LIST_ENTRY> slots;  // size() is file_list_max
  std::uint32_t count = 0;
  std::vector<std::uint32_t> order;
};

ActiveList& list() {
  static ActiveList l;
  return l;
}

std::atomic<std::uint32_t> s_lastFileId{0};

std::string Qualify(const char* name) {
  std::string q;
  if (!file_qualify(name, TYPE_BGL, q)) return {};
  return q;
}

void RebuildOrder() {
  ActiveList& l = list();
  l.order.clear();
  for (std::uint32_t i = 0; i < l.count; ++i) l.order.push_back(i);
  // Highest layer first, slots of one layer by index; layers below 1 last.
  std::stable_sort(l.order.begin(), l.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return l.slots[a].layer > l.slots[b].layer;
  });
}

// The library index of an older file: {offset from the index, GUID} until
// an offset of 0 or the end of the file.
void ReadLibraryIndex(IStream* stream, FILE_LIST_ENTRY* e, std::uint32_t indexOffset) {
  std::vector<FILE_LIBRARY_ENTRY>& out = e->library;
  for (std::uint64_t at = indexOffset; at + kLibraryRecord <= e->file_size; at += kLibraryRecord) {
    unsigned char rec[kLibraryRecord];
    if (file_read_at(stream, rec, kLibraryRecord, at) != kLibraryRecord) break;
    const std::uint32_t rel = LeLoad<std::uint32_t>(rec);
    if (rel == 0) break;
    if (out.size() == out.capacity()) out.reserve(out.size() + kLibraryGrowth);
    FILE_LIBRARY_ENTRY l;
    std::memcpy(l.guid, rec + 4, 16);
    l.offset = indexOffset + rel;
    out.push_back(l);
  }
  out.shrink_to_fit();
}

std::uint32_t OldTableOffset(const BGL_FILE_INFO& info, std::uint32_t headerOffset) {
  for (std::size_t i = 0; i < std::size(BGL_OLDGEN_TABLES); ++i)
    if (BGL_OLDGEN_TABLES[i].offset == headerOffset) return info.table_offsets[i];
  return 0;
}

// The area folder and the texture folder of a file.
void Folders(const std::string& path, std::string* area, std::string* texture) {
  std::string folder = path;
  const std::size_t slash = folder.find_last_of('\\');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  const std::size_t up = folder.find_last_of('\\');
  const std::string last = up == std::string::npos ? folder : folder.substr(up + 1);
  if (!last.empty() && string_compare_ignore_case(last.c_str(), fe_scenery_folder_name()) == 0) {
    *area = up == std::string::npos ? std::string() : folder.substr(0, up);
    const char* name = fe_texture_path_dir();
    std::string t;
    if (name[0] == '\\' || (name[0] && name[1] == ':')) t = name;
    else t = *area + "\\" + name;
    std::string q;
    *texture = file_qualify(t.c_str(), TYPE_FOLDER, q) ? q : t;
  } else {
    *area = folder;
    *texture = folder;
  }
}

int AddFile(const char* path, std::int32_t layer, std::uint64_t content,
            const std::uint32_t levelMasks[BGL_LEVEL_MASK_SLOTS]) {
  (void)content;
  ActiveList& l = list();
  for (std::uint32_t i = 0; i < l.count; ++i) {
    if (l.slots[i].file_status == FILE_STATUS_EMPTY) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Empty filelist slot!");
      continue;
    }
    if (std::strcmp(l.slots[i].path, path) == 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "\"%s\" is already in the filelist. Don't add it again!", path);
      return 1;
    }
  }
  if (l.count == l.slots.size()) {
    l.slots.resize(l.slots.size() + FILE_LIST_GROWTH);
  }
  FILE_LIST_ENTRY& e = l.slots[l.count];
  OZV_ASSERT(FILE_STATUS_EMPTY == e.file_status);

  std::string q;
  if (!file_qualify(path, TYPE_BGL, q) || file_exist(q.c_str(), TYPE_BGL) != 0) {
    if (cache_file_load(path, TYPE_BGL) != 1) return 0;
  }
  IStream* stream = nullptr;
  if (file_open(&stream, path, TYPE_BGL, OPEN_READ, nullptr) != 0 || !stream) {
    fe_alert(FE_STRING_OPEN_FAILED, path, 2);
    return 0;
  }
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  BGL_FILE_INFO info;
  bgl_read_file_header(stream, path, &info);
  unsigned char head[BGL_NEWGEN_HEADER_SIZE] = {};
  file_read_at(stream, head, sizeof head, 0);

  ++l.count;
  e = FILE_LIST_ENTRY{};
  string_copy_n(e.path, path, sizeof e.path);
  OZV_TRACE(3, "\nNew file: %s, %d", path, static_cast<int>(l.count));
  std::string area, texture;
  Folders(q.empty() ? std::string(path) : q, &area, &texture);
  string_copy_n(e.area_folder, area.c_str(), sizeof e.area_folder);
  e.texture_directory_id = static_cast<std::int32_t>(add_texture_directory(texture.c_str(), -1));
  e.file_size = stat.cbSize.QuadPart > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(stat.cbSize.QuadPart);
  e.layer = layer;
  e.file_id = ++s_lastFileId;
  e.info = info;
  if (info.new_generation) {
    e.magic = LeLoad<std::uint32_t>(head);
    e.stamp = LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_STAMP);
    e.section_count = LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_SECTION_COUNT);
    e.info.bounds = BGL_BOUNDS_NEVER;
    for (int k = 0; k < BGL_LEVEL_MASK_SLOTS; ++k) e.info.level_masks[k] = levelMasks ? levelMasks[k] : 0;
  }
  e.file_status = FILE_STATUS_IN_LIST;
  if (!info.new_generation) {
    const std::uint32_t index = OldTableOffset(info, BGL_OLDGEN_OFF_LIBRARY);
    if (index != 0) ReadLibraryIndex(stream, &e, index);
  }
  stream->Release();
  return 1;
}

bool RecordPasses(const unsigned char* r, const BGL_BOUNDS* rect, const PACKED_QMID_PARENTS* cells,
                  std::uint32_t kind, std::uint32_t sectionType, std::uint32_t levelMask) {
  if (rect) {
    const BGL_BOUNDS b = {LeLoad<std::int32_t>(r + FLR_OFF_BOUNDS), LeLoad<std::int32_t>(r + FLR_OFF_BOUNDS + 4),
                          LeLoad<std::uint32_t>(r + FLR_OFF_BOUNDS + 8), LeLoad<std::uint32_t>(r + FLR_OFF_BOUNDS + 12)};
    return bounds_overlap(b, *rect);
  }
  if (kind == FE_REQUEST_QMID_DATA &&
      (LeLoad<std::uint32_t>(r + FLR_OFF_LEVELS + 4 * level_mask_slot(sectionType)) & levelMask) == 0)
    return false;
  PACKED_QMID_PARENTS own;
  own.count = std::min<std::uint32_t>(LeLoad<std::uint32_t>(r + FLR_OFF_CELL_COUNT), QMID_PARENTS_MAX);
  for (std::uint32_t k = 0; k < own.count; ++k) own.cells[k] = LeLoad<std::uint32_t>(r + FLR_OFF_CELLS + 4 * k);
  return cells && PACKED_QMID_PARENTS::Overlaps(own, *cells);
}

bool AreaPasses(const SCENERY_AREA& a, const BGL_BOUNDS* rect, const PACKED_QMID_PARENTS* cells, std::uint32_t kind,
                std::uint32_t sectionType, std::uint32_t levelMask) {
  if (rect) return bounds_overlap(a.bounds, *rect);
  if (kind == FE_REQUEST_QMID_DATA && (a.level_masks[level_mask_slot(sectionType)] & levelMask) == 0) return false;
  return cells && PACKED_QMID_PARENTS::Overlaps(a.cells, *cells);
}

}  // namespace

std::uint64_t file_contents_from_request_type(std::uint32_t kind, std::uint32_t sectionType) {
  switch (kind) {
    case 1: return 0x3;
    case 5: return 0x40;
    case 6: return 0x80;
    case 7: return 0x8;
    case 10: return 0x8;
    case 11:
    case 12: return 0x2;
    case 16: return 0x20;
    case 21:
    case 22: return 0x200;
    case 25: return 0x400;
    case 101:
    case 102: {
      const std::uint64_t bit = bgl_section_content_bit(sectionType);
      if (bit == 0)
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "QMID data request for data the the frontend does not know how to load");
      return bit;
    }
    case 0: case 2: case 4: case 14: case 15: case 17: case 18: case 20:
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Old unsupported data type request");
      return 0;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unknown data type request");
      return ~std::uint64_t{0};
  }
}

void file_list_acquire_read() {
  Gate& g = gate();
  std::unique_lock<std::mutex> hold(g.lock);
  ++g.waitingReaders;
  g.changed.wait(hold, [&] { return g.pendingWriters == 0; });
  --g.waitingReaders;
  ++g.readers;
}

void file_list_release_read() {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  if (--g.readers == 0) g.changed.notify_all();
}

FILE_LIST_GATE_WAITING file_list_gate_waiting() {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  return {g.pendingWriters - (g.writing ? 1 : 0), g.waitingReaders};
}

void file_list_acquire_write() {
  Gate& g = gate();
  std::unique_lock<std::mutex> hold(g.lock);
  ++g.pendingWriters;
  g.changed.wait(hold, [&] { return g.readers == 0 && !g.writing; });
  g.writing = true;
}

void file_list_release_write() {
  Gate& g = gate();
  std::lock_guard<std::mutex> hold(g.lock);
  g.writing = false;
  --g.pendingWriters;
  g.changed.notify_all();
}

void update_filelist_common(const BGL_BOUNDS* rect, const PACKED_QMID_PARENTS* cells, std::uint32_t kind,
                            std::uint32_t sectionType, std::uint32_t levelMask) {
  file_list_acquire_write();
  const std::uint64_t mask = file_contents_from_request_type(kind, sectionType);
  if (scenery_areas().empty()) {
    OZV_ASSERT_MSG(false, "scenery areas not read before a file-list update");
    process_scenery_config_file();
  }
  bool added = false;
  for (const SCENERY_AREA& a : scenery_areas()) {
    if (a.kind != SCENERY_AREA_KIND_AREA || (a.content & mask) == 0) continue;
    if (!AreaPasses(a, rect, cells, kind, sectionType, levelMask)) continue;
    if (!a.file_list) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "NULL filelist pointer for scenery in \"%s\"", a.local);
      continue;
    }
    for (std::uint32_t i = 0; i < a.file_list->Count(); ++i) {
      unsigned char* r = a.file_list->Record(i);
      if ((filelist_record_content(r) & mask) == 0) continue;
      if (!RecordPasses(r, rect, cells, kind, sectionType, levelMask)) continue;
      const char* path = filelist_record_path(r);
      const std::uint32_t flags = LeLoad<std::uint32_t>(r + FLR_OFF_FLAGS);
      if (flags & FILELIST_FLAG_IN_LIST) {
        OZV_ASSERT(find_file_in_active_list(path) >= 0);
        continue;
      }
      OZV_TRACE(3, "**** adding %s to file list\n", path);
      std::uint32_t levels[BGL_LEVEL_MASK_SLOTS];
      for (int k = 0; k < BGL_LEVEL_MASK_SLOTS; ++k) levels[k] = LeLoad<std::uint32_t>(r + FLR_OFF_LEVELS + 4 * k);
      if (AddFile(path, a.layer, filelist_record_content(r), levels)) {
        LeStore<std::uint32_t>(r + FLR_OFF_FLAGS, flags | FILELIST_FLAG_IN_LIST);
        added = true;
      } else {
        OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Failed to add \"%s\" to the filelist!", path);
      }
    }
  }
  if (added) RebuildOrder();
  file_list_release_write();
}

int add_file_to_list(const char* path, std::int32_t layer, std::uint64_t content,
                     const std::uint32_t levelMasks[BGL_LEVEL_MASK_SLOTS]) {
  file_list_acquire_write();
  const int ok = path ? AddFile(path, layer, content, levelMasks) : 0;
  RebuildOrder();
  file_list_release_write();
  return ok;
}

int find_file_in_active_list(const char* path) {
  const ActiveList& l = list();
  for (std::size_t i = 0; i < l.slots.size(); ++i)
    if (l.slots[i].file_status != FILE_STATUS_EMPTY && string_compare_ignore_case(l.slots[i].path, path) == 0)
      return static_cast<int>(i);
  return -1;
}

std::uint32_t file_list_count() { return list().count; }
std::uint32_t file_list_max() { return static_cast<std::uint32_t>(list().slots.size()); }
const FILE_LIST_ENTRY& file_list_slot(std::uint32_t slot) { return list().slots[slot]; }
const std::uint32_t* file_list_order() { return list().order.data(); }

std::uint32_t fe_get_fileid_from_filename(const char* name) {
  if (!name) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Filename is NULL");
    return 0;
  }
  if (!*name) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Filename is Empty");
    return 0;
  }
  const std::string want = Qualify(name);
  if (want.empty()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to qualify request filename");
    return 0;
  }
  FileListReadLock read;
  const ActiveList& l = list();
  for (std::uint32_t i = 0; i < l.count; ++i) {
    const std::string have = Qualify(l.slots[i].path);
    if (have.empty()) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to qualify filename from filelist");
      continue;
    }
    if (string_compare_ignore_case(have.c_str(), want.c_str()) == 0) return l.slots[i].file_id;
  }
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "Did not filename!");
  return 0;
}

void fe_get_filename_from_fileid(std::uint32_t id, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  FileListReadLock read;
  const ActiveList& l = list();
  for (std::uint32_t i = 0; i < l.count; ++i)
    if (l.slots[i].file_id == id && id != 0) {
      string_copy_n(buffer, l.slots[i].path, static_cast<int>(size));
      return;
    }
}

void file_list_reset() {
  OZV_TRACE(3, "\n\nFE RESET");
  fe_file_handle_cache().Clear();
  file_list_acquire_write();
  ActiveList& l = list();
  l.slots.clear();
  l.slots.shrink_to_fit();
  l.order.clear();
  l.count = 0;
  file_list_release_write();
}
