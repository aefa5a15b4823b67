#include "core/src/scenery/frontend/filelist.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/table.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/util.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/shell/shell_services.h"

OZV_DBG_OBJ(0);

namespace {

// The insert-volume alert has a message box's retry and cancel buttons;
// retry answers 4, anything else (a headless run's answer too) cancels.
constexpr int kRetryAnswer = 4;
constexpr int kAlertRetryCancel = 5;

struct LoadedList {
  std::unique_ptr<FILELIST> list;  // null when the folder's list failed to load
  std::string folder;
};

struct FileListState {
  plat::sys::CRITICAL_SECTION lock;
  std::vector<LoadedList> loaded;
  // The volumes the user declined: read by the copy on the background
  // thread, forgotten on the main thread; under `lock`.
  std::vector<std::string> missing_labels;
  std::string declined_label;
  std::atomic<bool> changed{false};
  std::atomic<std::uint64_t> headers_read{0};
  FileListState() { plat::sys::InitializeCriticalSection(&lock); }
};

FileListState& state() {
  static FileListState s;
  return s;
}

bool LabelIn(const std::vector<std::string>& labels, const char* label) {
  plat::sys::CriticalSectionLock lock(&state().lock);
  for (const std::string& m : labels)
    if (!m.empty() && string_compare_ignore_case(m.c_str(), label) == 0) return true;
  return false;
}

std::string DeclinedLabel() {
  plat::sys::CriticalSectionLock lock(&state().lock);
  return state().declined_label;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsFolder(const char* path) {
  DWORD flags = 0;
  return file_attributes_get(&flags, 0, path) == 0 && (flags & ATTR_FOLDER) != 0;
}

std::string Qualified(const char* path, int type) {
  std::string q;
  if (!path || !file_qualify(path, type, q)) q = path ? path : "";
  while (q.size() > 1 && q.back() == '\\') q.pop_back();
  return q;
}

// The list file of a folder (without the list type's extension).
std::string ListPathOf(const std::string& folder) {
  const char* p = filelist_index_get_path(folder.c_str());
  return p ? p : "";
}

bool ReadWholeFile(const std::string& name, int type, std::vector<unsigned char>* bytes) {
  IStream* stream = nullptr;
  if (file_open(&stream, name.c_str(), type, OPEN_READ, nullptr) != 0 || !stream) return false;
  STATSTG stat{};
  bool ok = stream->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart <= 0x7FFFFFFFull;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    ok = bytes->empty() || (stream->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &got) == S_OK &&
                            got == bytes->size());
  }
  stream->Release();
  return ok;
}

void DeleteStoredList(const std::string& listPath) {
  if (file_exist(listPath.c_str(), FILELIST_FILE_TYPE) != ERR_NONE) return;
  file_set_attributes(ATTR_NORMAL, Qualified(listPath.c_str(), FILELIST_FILE_TYPE).c_str());
  file_delete(listPath.c_str(), FILELIST_FILE_TYPE);
}

int RecordCompare(const unsigned char* a, const unsigned char* b) {
  return std::strcmp(filelist_record_path(a), filelist_record_path(b));
}

struct NewImage {
  FILELIST list;
  std::string source_root;  // volume root of the listed files, when a label was given
};

// The folder listing as a new list image; false when there is none.
bool BuildImage(const std::string& local, const char* label, const char* remote, int fileType, NewImage* out,
                bool storedExists) {
  std::string source = local;
  std::string root;
  const bool hasLabel = label && *label;
  if (hasLabel) {
    char found[256] = "";
    for (;;) {
      if (remote_device_find_by_label(label, found, sizeof found) != 0xFFFFFFFFu) break;
      if (storedExists) return false;
      if (LabelIn(state().missing_labels, label)) return false;
      if (fe_alert(FE_STRING_INSERT_VOLUME, label, kAlertRetryCancel) == kRetryAnswer) {
        build_remote_device_list();
        continue;
      }
      {
        plat::sys::CriticalSectionLock lock(&state().lock);
        state().missing_labels.emplace_back(std::string(label).substr(0, 15));
      }
      return false;
    }
    root = found;
    if (root.size() == 1) root += ':';
    while (!root.empty() && root.back() == '\\') root.pop_back();
    source = root + "\\" + (remote ? remote : "");
  } else if (remote && *remote) {
    source = remote;
  }
  while (source.size() > 1 && source.back() == '\\') source.pop_back();
  const bool sources = hasLabel || (remote && *remote);

  TABLE* table = directory_enumerate_table();
  table_free(table);
  directory_enumerate_recursive(source.c_str(), "*", fileType, sources ? 1 : 0, 0);
  const DWORD count = static_cast<DWORD>(table->Count);
  if (count == 0) {
    table_free(table);
    return false;
  }
  // Sized in 64 bits: a count near 2^32 / 668 must not wrap.
  const std::uint64_t room = std::uint64_t{count} * FILELIST_RECORD_MAX + FILELIST_HEADER_SIZE;
  std::vector<unsigned char>& b = out->list.bytes;
  b.assign(static_cast<std::size_t>(room), 0);
  LeStore<std::uint32_t>(&b[FL_OFF_MAGIC], FILELIST_MAGIC);
  LeStore<std::uint32_t>(&b[FL_OFF_VERSION], FILELIST_VERSION);
  LeStore<std::uint32_t>(&b[FL_OFF_TYPE], fileType == TYPE_BGL ? FILELIST_TYPE_SCENERY : FILELIST_TYPE_ALL);
  LeStore<std::uint32_t>(&b[FL_OFF_SOURCES], sources ? 1u : 0u);
  LeStore<std::uint32_t>(&b[FL_OFF_COUNT], count);
  if (hasLabel) string_copy_n(reinterpret_cast<char*>(&b[FL_OFF_VOLUME]), label, 16);

  std::size_t at = FILELIST_HEADER_SIZE + std::size_t{count} * 4;
  for (DWORD i = 0; i < count; ++i) {
    const auto* found = static_cast<const FOUND_FILE*>(table_entry(table, static_cast<std::int32_t>(i)));
    std::string name = found->path;
    const std::size_t slash = name.find_last_of('\\');
    std::string ext;
    if (fileType != TYPE_BGL) {
      const char* e = get_file_extension(found->find.file_type);
      if (e && *e) ext = e;
    }
    const std::string localPath =
        Lower(local + "\\" + (slash == std::string::npos ? name : name.substr(slash + 1)) + ext);
    std::string sourcePath;
    if (sources) {
      sourcePath = name;
      if (hasLabel && sourcePath.size() > root.size() &&
          string_compare_ignore_case(sourcePath.substr(0, root.size()).c_str(), root.c_str()) == 0)
        sourcePath = sourcePath.substr(root.size() + (sourcePath[root.size()] == '\\' ? 1 : 0));
      sourcePath += ext;
    }
    const std::size_t pathLen = std::min<std::size_t>(localPath.size(), MAX_PATH - 1);
    const std::size_t srcLen = std::min<std::size_t>(sourcePath.size(), MAX_PATH - 1);
    const std::uint32_t size = static_cast<std::uint32_t>((FILELIST_RECORD_FIXED + pathLen + 1 + srcLen + 1 + 3) & ~3u);
    unsigned char* r = &b[at];
    LeStore<std::uint32_t>(&b[FILELIST_HEADER_SIZE + i * 4], static_cast<std::uint32_t>(at));
    LeStore<std::uint32_t>(r + FLR_OFF_SIZE, size);
    LeStore<std::uint32_t>(r + FLR_OFF_FILE_SIZE, found->find.size_low);
    for (int k = 0; k < 6; ++k) LeStore<std::uint16_t>(r + FLR_OFF_TIME + 2 * k, found->find.utc_time[k]);
    LeStore<std::uint32_t>(r + FLR_OFF_SOURCE, static_cast<std::uint32_t>(pathLen + 1));
    std::memcpy(r + FLR_OFF_PATHS, localPath.data(), pathLen);
    std::memcpy(r + FLR_OFF_PATHS + pathLen + 1, sourcePath.data(), srcLen);
    at += size;
  }
  table_free(table);
  b.resize(at);
  // The offset table in path order.
  std::vector<std::uint32_t> offsets(count);
  for (DWORD i = 0; i < count; ++i) offsets[i] = LeLoad<std::uint32_t>(&b[FILELIST_HEADER_SIZE + i * 4]);
  std::sort(offsets.begin(), offsets.end(),
            [&](std::uint32_t x, std::uint32_t y) { return RecordCompare(&b[x], &b[y]) < 0; });
  for (DWORD i = 0; i < count; ++i) LeStore<std::uint32_t>(&b[FILELIST_HEADER_SIZE + i * 4], offsets[i]);
  out->source_root = root;
  return true;
}

bool SameRecord(const unsigned char* stored, const unsigned char* fresh) {
  return !(LeLoad<std::uint32_t>(stored + FLR_OFF_FLAGS) & FILELIST_FLAG_IN_LIST) &&
         std::strcmp(filelist_record_path(stored), filelist_record_path(fresh)) == 0 &&
         filelist_record_file_size(stored) == filelist_record_file_size(fresh) &&
         std::memcmp(stored + FLR_OFF_TIME, fresh + FLR_OFF_TIME, 12) == 0;
}

// True when the stored list of the folder still describes the listing.
bool ValidateStored(const std::string& listPath, const FILELIST& fresh, FILELIST* stored) {
  if (!ReadWholeFile(listPath, FILELIST_FILE_TYPE, &stored->bytes)) {
    OZV_TRACE(3, "Unable to open existing filelist.dat <%s>\n", listPath.c_str());
    return false;
  }
  // A list the loader would refuse (no entries, no contents) is built again
  // even when its records still match the folder.
  if (!quick_verify_filelist(stored->bytes.data(), stored->bytes.size())) return false;
  // A list made for another kind of listing answers other lookups.
  if (stored->Type() != fresh.Type() || stored->HasSources() != fresh.HasSources()) {
    OZV_TRACE(3, "List kind doesn't match in old filelist.dat\n");
    return false;
  }
  if (stored->Count() != fresh.Count()) {
    OZV_TRACE(3, "New count doesn't match old count in old filelist.dat\n");
    return false;
  }
  for (std::uint32_t i = 0; i < fresh.Count(); ++i)
    if (!SameRecord(stored->Record(i), fresh.Record(i))) {
      OZV_TRACE(3, "File names, sizes or times don't match in old and new filelist.dat\n");
      return false;
    }
  return true;
}

void Populate(FILELIST* list, const std::string& sourceRoot) {
  state().changed = true;
  OZV_TRACE(3, "populate_local_file_list\n");
  std::vector<unsigned char>& b = list->bytes;
  std::uint64_t content = 0;
  BGL_BOUNDS bounds = {};
  bool anyOld = false;
  std::uint32_t levels[BGL_LEVEL_MASK_SLOTS] = {};
  TVector<QMID> cells;
  const bool sceneryOnly = list->Type() == FILELIST_TYPE_SCENERY;
  for (std::uint32_t i = 0; i < list->Count(); ++i) {
    unsigned char* r = list->Record(i);
    std::string path = list->HasSources() ? filelist_record_source(r) : filelist_record_path(r);
    if (list->HasSources() && !sourceRoot.empty()) path = sourceRoot + "\\" + path;
    int type = TYPE_BGL;
    if (!sceneryOnly) {
      const std::size_t dot = path.find_last_of('.');
      std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
      int t = 0;
      if (ext.empty() || file_type_from_extension(ext.data(), &t) != 0 || t != TYPE_BGL) continue;
      type = 0;
    }
    IStream* stream = nullptr;
    if (file_open(&stream, path.c_str(), type, OPEN_READ_UNBUFFERED, nullptr) != 0 || !stream) continue;
    BGL_FILE_INFO info;
    ++state().headers_read;
    const bool usable = bgl_read_file_header(stream, path.c_str(), &info);
    stream->Release();
    if (!usable) continue;
    LeStore<std::uint64_t>(r + FLR_OFF_CONTENT, info.content);
    content |= info.content;
    if (info.new_generation) {
      const std::uint32_t n = std::min<std::uint32_t>(info.cells.count, QMID_PARENTS_MAX);
      LeStore<std::uint32_t>(r + FLR_OFF_CELL_COUNT, n);
      for (std::uint32_t k = 0; k < n; ++k) LeStore<std::uint32_t>(r + FLR_OFF_CELLS + 4 * k, info.cells.cells[k]);
      for (int k = 0; k < BGL_LEVEL_MASK_SLOTS; ++k) {
        LeStore<std::uint32_t>(r + FLR_OFF_LEVELS + 4 * k, info.level_masks[k]);
        levels[k] |= info.level_masks[k];
      }
      info.cells.ToQmidVector(&cells);
    } else {
      LeStore<std::int32_t>(r + FLR_OFF_BOUNDS, info.bounds.north);
      LeStore<std::int32_t>(r + FLR_OFF_BOUNDS + 4, info.bounds.south);
      LeStore<std::uint32_t>(r + FLR_OFF_BOUNDS + 8, info.bounds.east);
      LeStore<std::uint32_t>(r + FLR_OFF_BOUNDS + 12, info.bounds.west);
      if (!anyOld) {
        bounds = info.bounds;
        anyOld = true;
      } else {
        UnionBounds(&bounds, info.bounds);
      }
    }
  }
  LeStore<std::uint64_t>(&b[FL_OFF_CONTENT], content);
  LeStore<std::int32_t>(&b[FL_OFF_BOUNDS], bounds.north);
  LeStore<std::int32_t>(&b[FL_OFF_BOUNDS + 4], bounds.south);
  LeStore<std::uint32_t>(&b[FL_OFF_BOUNDS + 8], bounds.east);
  LeStore<std::uint32_t>(&b[FL_OFF_BOUNDS + 12], bounds.west);
  for (int k = 0; k < BGL_LEVEL_MASK_SLOTS; ++k) LeStore<std::uint32_t>(&b[FL_OFF_LEVELS + 4 * k], levels[k]);
  if (cells.GetCount() > 0) {
    std::vector<QMID> valid;
    for (int k = 0; k < cells.GetCount(); ++k)
      if (cells[k].IsValid()) valid.push_back(cells[k]);
    QmidParents parents(15);
    PACKED_QMID_PARENTS packed;
    if (!valid.empty() && parents.GenerateParents(valid.data(), static_cast<std::uint32_t>(valid.size())))
      parents.ToPacked(&packed);
    else
      packed = PACKED_QMID_PARENTS{1, {2}};
    LeStore<std::uint32_t>(&b[FL_OFF_CELL_COUNT], packed.count);
    for (std::uint32_t k = 0; k < QMID_PARENTS_MAX; ++k) LeStore<std::uint32_t>(&b[FL_OFF_CELLS + 4 * k], packed.cells[k]);
  }
  OZV_TRACE(3, "FINAL BOUNDS: %d %d %u %u\n", bounds.north, bounds.south, bounds.east, bounds.west);
}

// Writes the list over the stored one in one step: a crash while writing
// leaves the old list whole.
bool WriteList(const std::string& local, const std::string& listPath, const FILELIST& image) {
  if (image.Count() == 0) {
    DeleteStoredList(listPath);
    return true;
  }
  SECURITY_ATTRIBUTES security{};
  security_attributes_make(&security, 0);
  if (!IsFolder(local.c_str())) {
    std::string parent = local.substr(0, local.find_last_of('\\') == std::string::npos ? 0 : local.find_last_of('\\'));
    char tree[MAX_PATH];
    if (!parent.empty() && !IsFolder(parent.c_str())) {
      string_copy_n(tree, parent.c_str(), sizeof tree);
      if (parent.size() >= sizeof tree || directory_create_tree(tree, &security) != 1) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "UNABLE to create cache parent directory");
        fe_alert(FE_STRING_INDEX_FOLDER_FAILED, parent.c_str(), 2);
        return false;
      }
    }
    string_copy_n(tree, local.c_str(), sizeof tree);
    if (local.size() >= sizeof tree || directory_create_tree(tree, &security) != 1) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "UNABLE to create cache directory");
      fe_alert(FE_STRING_CACHE_DIR_FAILED, local.c_str(), 2);
      return false;
    }
  }
  const std::string real = plat::shell::path_real(Qualified(listPath.c_str(), FILELIST_FILE_TYPE).c_str());
  if (real.empty() || !plat::sys::FileReplaceContents(real.c_str(), image.bytes.data(), image.bytes.size())) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Do not have access to write scenery.dat");
    fe_alert(FE_STRING_LIST_WRITE_FAILED, listPath.c_str(), 2);
    return false;
  }
  return true;
}

void TakeTotals(const FILELIST& list, FILELIST_TOTALS* out) {
  out->bounds = list.Bounds();
  out->cells = list.Cells();
  list.LevelMasks(out->level_masks);
}

}  // namespace

// ---- list images ----

std::uint32_t FILELIST::Type() const { return LeLoad<std::uint32_t>(&bytes[FL_OFF_TYPE]); }
bool FILELIST::HasSources() const { return LeLoad<std::uint32_t>(&bytes[FL_OFF_SOURCES]) != 0; }
std::uint32_t FILELIST::Count() const { return LeLoad<std::uint32_t>(&bytes[FL_OFF_COUNT]); }
std::uint64_t FILELIST::Content() const { return LeLoad<std::uint64_t>(&bytes[FL_OFF_CONTENT]); }
BGL_BOUNDS FILELIST::Bounds() const {
  return {LeLoad<std::int32_t>(&bytes[FL_OFF_BOUNDS]), LeLoad<std::int32_t>(&bytes[FL_OFF_BOUNDS + 4]),
          LeLoad<std::uint32_t>(&bytes[FL_OFF_BOUNDS + 8]), LeLoad<std::uint32_t>(&bytes[FL_OFF_BOUNDS + 12])};
}
PACKED_QMID_PARENTS FILELIST::Cells() const {
  PACKED_QMID_PARENTS p;
  p.count = std::min<std::uint32_t>(LeLoad<std::uint32_t>(&bytes[FL_OFF_CELL_COUNT]), QMID_PARENTS_MAX);
  for (std::uint32_t k = 0; k < QMID_PARENTS_MAX; ++k) p.cells[k] = LeLoad<std::uint32_t>(&bytes[FL_OFF_CELLS + 4 * k]);
  return p;
}
void FILELIST::LevelMasks(std::uint32_t out[BGL_LEVEL_MASK_SLOTS]) const {
  for (int k = 0; k < BGL_LEVEL_MASK_SLOTS; ++k) out[k] = LeLoad<std::uint32_t>(&bytes[FL_OFF_LEVELS + 4 * k]);
}
std::string FILELIST::Volume() const {
  const char* v = reinterpret_cast<const char*>(&bytes[FL_OFF_VOLUME]);
  return std::string(v, strnlen(v, 16));
}
unsigned char* FILELIST::Record(std::uint32_t sorted) {
  if (sorted >= Count()) return nullptr;
  return &bytes[LeLoad<std::uint32_t>(&bytes[FILELIST_HEADER_SIZE + std::size_t{sorted} * 4])];
}
const unsigned char* FILELIST::Record(std::uint32_t sorted) const {
  return const_cast<FILELIST*>(this)->Record(sorted);
}

const char* filelist_record_path(const unsigned char* r) { return reinterpret_cast<const char*>(r + FLR_OFF_PATHS); }
const char* filelist_record_source(const unsigned char* r) {
  return reinterpret_cast<const char*>(r + FLR_OFF_PATHS + LeLoad<std::uint32_t>(r + FLR_OFF_SOURCE));
}
std::uint32_t filelist_record_file_size(const unsigned char* r) { return LeLoad<std::uint32_t>(r + FLR_OFF_FILE_SIZE); }
std::uint64_t filelist_record_content(const unsigned char* r) { return LeLoad<std::uint64_t>(r + FLR_OFF_CONTENT); }

bool filelist_layout_valid(const unsigned char* b, std::size_t size, const char** why) {
  const char* dummy = nullptr;
  if (!why) why = &dummy;
  if (!b || size < FILELIST_HEADER_SIZE) {
    *why = "Unable to read existing filelist.dat\n";
    return false;
  }
  if (LeLoad<std::uint32_t>(b + FL_OFF_MAGIC) != FILELIST_MAGIC ||
      LeLoad<std::uint32_t>(b + FL_OFF_VERSION) != FILELIST_VERSION) {
    *why = "Header isn't valid on existing filelist.dat\n";
    return false;
  }
  const std::uint64_t count = LeLoad<std::uint32_t>(b + FL_OFF_COUNT);
  const std::uint64_t tableEnd = FILELIST_HEADER_SIZE + count * 4;
  if (tableEnd > size) {
    *why = "Unable to read entire old filelist.dat\n";
    return false;
  }
  // Every record must lie after the table and inside the file, and both of
  // its paths must end within it.
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = LeLoad<std::uint32_t>(b + FILELIST_HEADER_SIZE + i * 4);
    if (at < tableEnd || at % 4 != 0 || at + FILELIST_RECORD_FIXED > size) {
      *why = "Record offset outside filelist.dat\n";
      return false;
    }
    const unsigned char* r = b + at;
    const std::uint64_t recSize = LeLoad<std::uint32_t>(r + FLR_OFF_SIZE);
    const std::uint64_t source = LeLoad<std::uint32_t>(r + FLR_OFF_SOURCE);
    if (recSize < FILELIST_RECORD_FIXED + 2 || recSize > FILELIST_RECORD_MAX || at + recSize > size ||
        source == 0 || FILELIST_RECORD_FIXED + source >= recSize || r[FILELIST_RECORD_FIXED + source - 1] != 0 ||
        std::memchr(r + FILELIST_RECORD_FIXED, 0, source) != r + FILELIST_RECORD_FIXED + source - 1 ||
        !std::memchr(r + FILELIST_RECORD_FIXED + source, 0, recSize - FILELIST_RECORD_FIXED - source)) {
      *why = "Record size or paths outside filelist.dat\n";
      return false;
    }
  }
  return true;
}

bool quick_verify_filelist(const unsigned char* b, std::size_t size) {
  const char* why = nullptr;
  if (!filelist_layout_valid(b, size, &why)) {
    OZV_TRACE(3, "%s", why);
    return false;
  }
  if (LeLoad<std::uint32_t>(b + FL_OFF_COUNT) == 0) {
    OZV_TRACE(3, "Header claims no entries in existing filelist.dat\n");
    return false;
  }
  if (LeLoad<std::uint32_t>(b + FL_OFF_TYPE) == FILELIST_TYPE_SCENERY && LeLoad<std::uint64_t>(b + FL_OFF_CONTENT) == 0) {
    OZV_TRACE(3, "Filelist has no contents!");
    return false;
  }
  return true;
}

// ---- building ----

int generate_local_file_list(const char* localFolder, const char* volumeLabel, const char* remoteFolder,
                             int fileType, FILELIST_TOTALS* out, bool* fatal) {
  if (fatal) *fatal = false;
  const std::string local = Qualified(localFolder, TYPE_FOLDER);
  const std::string listPath = ListPathOf(local);
  // A folder the index cannot name has nowhere to keep its list.
  if (listPath.empty()) return 0;
  const bool hasLabel = volumeLabel && *volumeLabel;
  const bool storedExists = file_exist(listPath.c_str(), FILELIST_FILE_TYPE) == ERR_NONE;
  NewImage image;
  if (!BuildImage(local, volumeLabel, remoteFolder, fileType, &image, storedExists)) {
    if (!hasLabel) {
      DeleteStoredList(listPath);
      return 0;
    }
    if (!storedExists) return 0;
    if (out) {
      FILELIST* list = nullptr;
      if (!directory_file_list_open(local.c_str(), &list)) return 0;
      TakeTotals(*list, out);
      out->list = list;
      out->content = list->Content();
    }
    return 1;
  }
  FILELIST stored;
  if (storedExists && ValidateStored(listPath, image.list, &stored)) {
    if (out) TakeTotals(stored, out);
  } else {
    Populate(&image.list, image.source_root);
    if (!WriteList(local, listPath, image.list)) {
      if (fatal) *fatal = true;
      return 0;
    }
    if (out) TakeTotals(image.list, out);
  }
  if (out) {
    OZV_ASSERT_MSG(fileType == TYPE_BGL || fileType == TYPE_ALL, "TYPE_BGL == filetype || TYPE_ALL == filetype");
    FILELIST* list = nullptr;
    const bool opened = directory_file_list_open(local.c_str(), &list);
    OZV_ASSERT_MSG(opened, "directory_file_list_open");
    out->list = list;
    out->content = list ? list->Content() : 0;
  }
  return 1;
}

bool directory_file_list_open(const char* folder, FILELIST** out) {
  if (out) *out = nullptr;
  if (!folder || !*folder) return false;
  const std::string key = Lower(Qualified(folder, TYPE_FOLDER));
  FileListState& s = state();
  plat::sys::CriticalSectionLock lock(&s.lock);
  for (LoadedList& slot : s.loaded)
    if (slot.folder == key) {
      if (out) *out = slot.list.get();
      return slot.list != nullptr;
    }
  LoadedList* slot = nullptr;
  for (LoadedList& free : s.loaded)
    if (free.folder.empty()) slot = &free;
  if (!slot) slot = &s.loaded.emplace_back();
  slot->folder = key;
  const std::string listPath = ListPathOf(key);
  auto list = std::make_unique<FILELIST>();
  if (!listPath.empty() && ReadWholeFile(listPath, FILELIST_FILE_TYPE, &list->bytes)) {
    if (quick_verify_filelist(list->bytes.data(), list->bytes.size())) slot->list = std::move(list);
  } else if (!IsFolder(key.c_str())) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Attempting to open non-existent directory!");
    fe_alert_sync(FE_STRING_NO_FOLDER, key.c_str());
  }
  if (out) *out = slot->list.get();
  return slot->list != nullptr;
}

void directory_file_list_close_all() {
  FileListState& s = state();
  plat::sys::CriticalSectionLock lock(&s.lock);
  s.loaded.clear();
}

bool find_file_in_cached_lists(const char* name, int fileType, FILELIST** listOut, unsigned char** recordOut) {
  if (listOut) *listOut = nullptr;
  if (recordOut) *recordOut = nullptr;
  if (!name || !*name) return false;
  std::string full = Qualified(name, TYPE_FOLDER);
  const std::size_t slash = full.find_last_of('\\');
  if (slash == std::string::npos) return false;
  FILELIST* list = nullptr;
  if (!directory_file_list_open(full.substr(0, slash).c_str(), &list) || !list) return false;
  if (list->Type() == FILELIST_TYPE_ALL && fileType > 0) {
    const char* ext = get_file_extension(fileType);
    if (ext && *ext && !(full.size() > std::strlen(ext) &&
                         string_compare_ignore_case(full.c_str() + full.size() - std::strlen(ext), ext) == 0))
      full += ext;
  }
  std::int64_t low = 0, high = static_cast<std::int64_t>(list->Count()) - 1;
  while (low <= high) {
    const std::int64_t mid = (low + high) / 2;
    unsigned char* r = list->Record(static_cast<std::uint32_t>(mid));
    const int c = string_compare_ignore_case(full.c_str(), filelist_record_path(r));
    if (c == 0) {
      if (listOut) *listOut = list;
      if (recordOut) *recordOut = r;
      return true;
    }
    if (c < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  OZV_TRACE(3, "\nFind File Not Found %s", name);
  return false;
}

int cache_file_load(const char* name, int fileType) {
  FILELIST* list = nullptr;
  unsigned char* record = nullptr;
  if (!find_file_in_cached_lists(name, fileType, &list, &record)) return 3;
  FileListState& s = state();
  std::string source;
  const std::string label = list->Volume();
  if (!label.empty()) {
    char root[256] = "";
    while (remote_device_find_by_label(label.c_str(), root, sizeof root) == 0xFFFFFFFFu) {
      if (LabelIn({DeclinedLabel()}, label.c_str())) return 4;
      if (g_ShellServices.WindowPauseSet) g_ShellServices.WindowPauseSet(1);
      char caption[128] = "";
      resource_string_get(FE_STRING_VOLUME_CAPTION, caption, sizeof caption);
      char format[1024] = "";
      resource_string_get(FE_STRING_VOLUME_PROMPT, format, sizeof format);
      char text[1024];
      fe_alert_format(text, sizeof text, format[0] ? format : "%s", label.c_str());
      // Cancel is the default: with nobody to answer, the copy is given up.
      const int answer = plat::win::MessageBoxA(
          nullptr, text, caption,
          plat::win::MB_RETRYCANCEL | plat::win::MB_ICONWARNING | plat::win::MB_TOPMOST |
              plat::win::MB_SETFOREGROUND | plat::win::MB_DEFBUTTON2);
      if (g_ShellServices.WindowPauseSet) g_ShellServices.WindowPauseSet(0);
      if (answer != plat::win::IDRETRY) {
        plat::sys::CriticalSectionLock lock(&s.lock);
        s.declined_label = label;
        return 4;
      }
      build_remote_device_list();
    }
    std::string r = root;
    if (r.size() == 1) r += ':';
    while (!r.empty() && r.back() == '\\') r.pop_back();
    source = r + "\\" + filelist_record_source(record);
  } else {
    source = filelist_record_source(record);
  }
  const int type = list->Type() == FILELIST_TYPE_SCENERY ? TYPE_BGL : 0;
  if (source.empty() || file_exist(source.c_str(), type) != ERR_NONE) {
    fe_alert_sync(FE_STRING_NOT_ON_REMOTE, name);
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Filelist.dat error, file in list, but not on remote");
    return 4;
  }
  const std::string destination = filelist_record_path(record);
  SECURITY_ATTRIBUTES security{};
  security_attributes_make(&security, 0);
  const std::size_t slash = destination.find_last_of('\\');
  if (slash != std::string::npos && !IsFolder(destination.substr(0, slash).c_str())) {
    char tree[MAX_PATH];
    string_copy_n(tree, destination.substr(0, slash).c_str(), sizeof tree);
    directory_create_tree(tree, &security);
  }
  if (file_copy(destination.c_str(), type, source.c_str(), type, &security) != 0) return 4;
  OZV_TRACE(3, "\n     FileCopy");
  return 1;
}

void cache_clean_on_exit() {
  const char* config = scenery_config_path();
  const char* cache = fe_scenery_cache_folder();
  if (!config || !*config || !cache || !*cache || file_exist(config, TYPE_CONFIG) != ERR_NONE) return;
  if (!configuration_key_exists_private("General", "Clean_on_Exit", config, TYPE_CONFIG) ||
      !config_bool_get("General", "Clean_on_Exit", config, TYPE_CONFIG))
    return;
  TABLE* table = directory_enumerate_table();
  table_free(table);
  directory_enumerate_recursive(cache, "*", TYPE_ALL, 1, 1);
  std::vector<FOUND_FILE> found;
  for (DWORD i = 0; i < static_cast<DWORD>(table->Count); ++i) found.push_back(*static_cast<const FOUND_FILE*>(table_entry(table, static_cast<std::int32_t>(i))));
  table_free(table);
  // Deepest first: a folder's contents come after it in the listing.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    std::string path = it->path;
    if (it->find.file_type == TYPE_FOLDER) {
      plat::shell::path_remove_directory(Qualified(path.c_str(), TYPE_FOLDER).c_str());
    } else {
      const char* ext = get_file_extension(it->find.file_type);
      if (ext) path += ext;
      file_set_attributes(ATTR_NORMAL, path.c_str());
      file_delete(path.c_str(), 0);
    }
  }
}

bool filelist_scenery_changed() { return state().changed; }
void filelist_scenery_changed_clear() { state().changed = false; }
void filelist_forget_declined_volume() {
  plat::sys::CriticalSectionLock lock(&state().lock);
  state().declined_label.clear();
}
void filelist_forget_missing_volumes() {
  plat::sys::CriticalSectionLock lock(&state().lock);
  state().missing_labels.clear();
}
std::uint64_t filelist_headers_read() { return state().headers_read; }
