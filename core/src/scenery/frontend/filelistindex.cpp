#include "core/src/scenery/frontend/filelistindex.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/util.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"
#include "core/src/scenery/frontend/startup.h"

using namespace plat::sys;

namespace {

constexpr const char* kIndexFile = "FilelistIndex.dat";
constexpr const char* kIndexFolder = "SceneryIndexes";
// Five digits of serial after the base name.
constexpr std::uint32_t kMaxSerial = 99999;

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The whole file, or false (with the failure's text) when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<unsigned char>* bytes, const char** why) {
  IStream* stream = nullptr;
  if (file_open(&stream, path.c_str(), 0, OPEN_READ, nullptr) != 0 || !stream) {
    *why = nullptr;
    return false;
  }
  DWORD size = 0;
  bool ok = file_size_get(stream, &size) == 0;
  if (ok && size < FILELIST_INDEX_HEADER_SIZE + 1) {
    *why = "FilelistIndex.dat is too small.";
    ok = false;
  } else if (ok) {
    bytes->resize(size);
    LARGE_INTEGER zero{};
    ULONG got = 0;
    ok = stream->Seek(zero, STREAM_SEEK_SET, nullptr) == S_OK && stream->Read(bytes->data(), size, &got) == S_OK &&
         got == size;
    if (!ok) *why = "Unable to read FilelistIndex.dat.";
  } else {
    *why = "Unable to read FilelistIndex.dat.";
  }
  stream->Release();
  return ok;
}

}  // namespace

CFilelistIndex::CFilelistIndex() { InitializeCriticalSection(&m_Lock); }

CFilelistIndex::~CFilelistIndex() {
  Teardown();
  DeleteCriticalSection(&m_Lock);
}

void CFilelistIndex::Initialize() {
  char data[MAX_PATH] = "";
  if (file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, data, sizeof data, kIndexFolder, nullptr) != 0 ||
      data[0] == '\0') {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to get APIFILE_APPDATA direectory.");
    InitializeAt("");
    return;
  }
  InitializeAt(data);
}

void CFilelistIndex::InitializeAt(const std::string& folder) {
  CriticalSectionLock lock(&m_Lock);
  m_Folder = folder;
  while (!m_Folder.empty() && m_Folder.back() == '\\') m_Folder.pop_back();
  DWORD flags = 0;
  if (!m_Folder.empty() && !(file_attributes_get(&flags, 0, m_Folder.c_str()) == 0 && (flags & ATTR_FOLDER))) {
    char tree[MAX_PATH] = "";
    SECURITY_ATTRIBUTES security{};
    security_attributes_make(&security, 0);
    const bool fits = m_Folder.size() < sizeof tree;
    if (fits) std::memcpy(tree, m_Folder.c_str(), m_Folder.size() + 1);
    if (!fits || directory_create_tree(tree, &security) != 1) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to create directory.");
      fe_alert(FE_STRING_INDEX_FOLDER_FAILED, m_Folder.c_str(), 2);
      // Without its folder the index cannot keep anything: lists are made
      // where the plain names lead.
      m_Folder.clear();
    }
  }
  LoadIndex();
}

std::string CFilelistIndex::IndexFilePath() const {
  return m_Folder.empty() ? std::string(kIndexFile) : m_Folder + "\\" + kIndexFile;
}

std::string CFilelistIndex::BuildFilePath(const std::string& folder, std::uint32_t serial) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%05u", "Filelist", serial);
  if (serial > kMaxSerial) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Filelist serial number too long: %s", name);
  return folder.empty() ? std::string(name) : folder + "\\" + name;
}

bool CFilelistIndex::MakeSourcePath(const char* folder, std::string* key) {
  const std::size_t length = folder ? std::strlen(folder) : 0;
  OZV_ASSERT_MSG(length != 0, "pszDirectory[0] != 0");
  if (length == 0) return false;
  OZV_ASSERT_MSG(folder[length - 1] != '\\', "pszDirectory[uSourceLength - 1] != '\\\\'");
  OZV_ASSERT_MSG(folder[length - 1] != '/', "pszDirectory[uSourceLength - 1] != '/'");
  if (folder[length - 1] == '\\' || folder[length - 1] == '/') return false;
  std::string k;
  if (!file_qualify(folder, TYPE_FOLDER, k) || k.size() >= MAX_PATH) k = folder;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (k.size() > 12 && EndsWith(k, ".cab\\scenery")) {
    k.replace(k.size() - 12, 12, ".dat");
  } else if (k.size() > 12 && EndsWith(k, ".cab\\texture")) {
    k.replace(k.size() - 12, 12, "_T.dat");
  } else if (k.size() > 4 && EndsWith(k, ".cab")) {
    k.replace(k.size() - 4, 4, ".dat");
  } else {
    k += ".dat";
  }
  *key = std::move(k);
  return true;
}

std::size_t CFilelistIndex::Find(const std::string& key, bool* found) const {
  std::size_t low = 0, high = m_Entries.size();
  *found = false;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int c = std::strcmp(m_Entries[mid]->key.c_str(), key.c_str());
    if (c == 0) {
      *found = true;
      return mid;
    }
    // Larger keys first.
    if (c < 0) high = mid;
    else low = mid + 1;
  }
  return low;
}

const char* CFilelistIndex::GetPath(const char* folder) {
  CriticalSectionLock lock(&m_Lock);
  std::string key;
  if (!MakeSourcePath(folder, &key)) return nullptr;
  bool found = false;
  const std::size_t at = Find(key, &found);
  if (found) return m_Entries[at]->path.c_str();
  const std::uint32_t serial = ++m_uMasterSerial;
  auto entry = std::make_unique<CFileEntry>(CFileEntry{serial, BuildFilePath(m_Folder, serial), std::move(key)});
  const char* path = entry->path.c_str();
  m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  m_bModified = true;
  return path;
}

bool CFilelistIndex::Load() {
  const std::string path = IndexFilePath();
  if (file_exist(path.c_str(), 0) != ERR_NONE) return false;
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  if (!ReadWhole(path, &bytes, &why)) {
    if (why) OZV_REPORT(DEBUGR_LEVEL_ERROR, why);
    return false;
  }
  const std::uint64_t size = bytes.size();
  const unsigned char* b = bytes.data();
  const std::uint32_t count = LeLoad<std::uint32_t>(b + 32);
  const std::uint32_t master = LeLoad<std::uint32_t>(b + 28);
  const char* fault = nullptr;
  if (LeLoad<std::uint32_t>(b) != size) {
    fault = "File size of FilelistIndex.dat does not match the saved file size; will be rebuilt";
  } else if (LeLoad<std::uint32_t>(b + 4) != FILELIST_INDEX_VERSION) {
    return false;
  } else if (std::memcmp(b + 8, FILELIST_INDEX_ID, sizeof FILELIST_INDEX_ID) != 0) {
    fault = "FilelistIndex.dat magic number does not match; will be rebuilt.";
  } else if (master < count) {
    fault = "FilelistIndex.dat has a bad master serial number; will be rebuilt.";
  } else if (std::uint64_t{count} * FILELIST_INDEX_ENTRY_SIZE != size - FILELIST_INDEX_HEADER_SIZE) {
    fault = "FilelistIndex.dat list count does not match the data size";
  } else if (crc32_start(b + FILELIST_INDEX_HEADER_SIZE, static_cast<int>(size - FILELIST_INDEX_HEADER_SIZE)) !=
             LeLoad<std::uint32_t>(b + 24)) {
    fault = "FilelistIndex.dat CRC does not match the stored CRC.";
  }
  // Serials must be distinct and handed out already, or a new folder would
  // share a list file with an old one; keys must end inside their field.
  std::set<std::uint32_t> serials;
  for (std::uint32_t i = 0; !fault && i < count; ++i) {
    const unsigned char* e = b + FILELIST_INDEX_HEADER_SIZE + std::size_t{i} * FILELIST_INDEX_ENTRY_SIZE;
    const std::uint32_t serial = LeLoad<std::uint32_t>(e);
    if (serial == 0 || serial > master || !serials.insert(serial).second ||
        std::memchr(e + 4, 0, FILELIST_INDEX_KEY_SIZE) == nullptr || e[4] == 0)
      fault = "FilelistIndex.dat has a bad entry; will be rebuilt.";
  }
  if (fault) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, fault);
    return false;
  }
  m_uMasterSerial = master;
  m_Entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = b + FILELIST_INDEX_HEADER_SIZE + std::size_t{i} * FILELIST_INDEX_ENTRY_SIZE;
    std::string key(reinterpret_cast<const char*>(e + 4));
    bool found = false;
    const std::size_t at = Find(key, &found);
    if (found) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Duplicate filelist.dat path from binary");
      return false;
    }
    if (at != m_Entries.size()) OZV_REPORT(DEBUGR_LEVEL_ERROR, "Bad Index File, should be adding to the end always");
    const std::uint32_t serial = LeLoad<std::uint32_t>(e);
    m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_unique<CFileEntry>(CFileEntry{serial, BuildFilePath(m_Folder, serial), std::move(key)}));
  }
  return true;
}

void CFilelistIndex::LoadIndex() {
  CriticalSectionLock lock(&m_Lock);
  if (!Load()) PurgeIndexDirectory();
}

bool CFilelistIndex::PurgeIndexDirectory() {
  CriticalSectionLock lock(&m_Lock);
  if (!m_Entries.empty()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot purge the scenery index directory when indexes have already been loaded");
    return false;
  }
  m_uMasterSerial = 0;
  if (m_Folder.empty()) return true;
  FILE_SEARCH* search = nullptr;
  if (file_find_open(&search, m_Folder.c_str(), "*", FILELIST_FILE_TYPE) != 0) return true;
  std::vector<std::string> names;
  FILE_FIND_ENTRY entry{};
  while (file_find_next(search, &entry) == 0)
    if (entry.file_type != TYPE_FOLDER) names.push_back(m_Folder + "\\" + entry.file_name);
  file_find_close(&search);
  for (const std::string& name : names) {
    std::string full = name + ".dat";
    file_set_attributes(ATTR_NORMAL, full.c_str());
    file_delete(name.c_str(), FILELIST_FILE_TYPE);
  }
  return true;
}

void CFilelistIndex::SaveIndex() {
  CriticalSectionLock lock(&m_Lock);
  if (!m_bModified) return;
  std::vector<unsigned char> bytes(FILELIST_INDEX_HEADER_SIZE);
  std::uint32_t count = 0;
  for (const auto& e : m_Entries) {
    // A key cut to fit would name another folder after the next start.
    if (e->key.size() >= FILELIST_INDEX_KEY_SIZE) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Scenery folder key too long to keep: %s", e->key.c_str());
      continue;
    }
    const std::size_t at = bytes.size();
    bytes.resize(at + FILELIST_INDEX_ENTRY_SIZE);
    LeStore<std::uint32_t>(&bytes[at], e->serial);
    std::memcpy(&bytes[at + 4], e->key.data(), e->key.size());
    ++count;
  }
  unsigned char* h = bytes.data();
  LeStore<std::uint32_t>(h, static_cast<std::uint32_t>(bytes.size()));
  LeStore<std::uint32_t>(h + 4, FILELIST_INDEX_VERSION);
  std::memcpy(h + 8, FILELIST_INDEX_ID, sizeof FILELIST_INDEX_ID);
  LeStore<std::uint32_t>(h + 24, crc32_start(h + FILELIST_INDEX_HEADER_SIZE,
                                             static_cast<int>(bytes.size() - FILELIST_INDEX_HEADER_SIZE)));
  LeStore<std::uint32_t>(h + 28, m_uMasterSerial);
  LeStore<std::uint32_t>(h + 32, count);
  // Written whole beside the old file and renamed over it: a crash leaves
  // the old index or the new one, never a mix.
  const std::string real = plat::shell::path_real(IndexFilePath().c_str());
  if (real.empty() || !FileReplaceContents(real.c_str(), bytes.data(), bytes.size())) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Error in writing FilelistIndex.dat.");
    return;
  }
  m_bModified = false;
}

void CFilelistIndex::Teardown() {
  CriticalSectionLock lock(&m_Lock);
  m_Entries.clear();
  m_Entries.shrink_to_fit();
  m_Folder.clear();
  m_uMasterSerial = 0;
  m_bModified = false;
}

CFilelistIndex& filelist_index() {
  // Never destroyed: the lock outlives every late caller.
  static CFilelistIndex* s_index = new CFilelistIndex;
  return *s_index;
}

const char* filelist_index_get_path(const char* folder) { return filelist_index().GetPath(folder); }

void filelist_index_start() { filelist_index().Initialize(); }

void filelist_index_stop() {
  filelist_index().SaveIndex();
  filelist_index().Teardown();
}
