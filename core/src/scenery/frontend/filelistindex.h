// The scenery index directory: each scenery folder's cached file list lives
// in one numbered file of the "SceneryIndexes" folder, and FilelistIndex.dat
// there keeps the folder-to-number mapping across runs. A missing or
// damaged mapping empties the folder so that every list is rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/platform/sys/sync.h"

constexpr UINT FE_STRING_INDEX_FOLDER_FAILED = 2955;
constexpr int FILELIST_FILE_TYPE = 54;  // the list files' type (.DAT)
constexpr std::uint32_t FILELIST_INDEX_VERSION = 2;
constexpr std::uint32_t FILELIST_INDEX_HEADER_SIZE = 36;
constexpr std::uint32_t FILELIST_INDEX_ENTRY_SIZE = 264;
constexpr std::uint32_t FILELIST_INDEX_KEY_SIZE = 260;
inline constexpr unsigned char FILELIST_INDEX_ID[16] = {0xB7, 0x06, 0x36, 0x0D, 0x7D, 0x4B, 0x35, 0x42,
                                                      0x96, 0xD7, 0x65, 0x38, 0xB2, 0xD2, 0x1D, 0x42};

class CFilelistIndex {
 public:
  CFilelistIndex();
  ~CFilelistIndex();
  CFilelistIndex(const CFilelistIndex&) = delete;
  CFilelistIndex& operator=(const CFilelistIndex&) = delete;

  // The folder below the all-users data folder; made when missing; then
  // the mapping is loaded.
  void Initialize();
  // The same over a given folder (empty: no folder, paths without one).
  void InitializeAt(const std::string& folder);
  // The cache path of a scenery folder's list ("<index folder>\Filelist"
  // and five digits, without the list type's extension); a new serial for
  // a folder not seen before. Stays valid until Teardown.
  const char* GetPath(const char* folder);
  // Writes the mapping when it changed, atomically.
  void SaveIndex();
  // Empties the index folder; refused once entries are loaded.
  bool PurgeIndexDirectory();
  void LoadIndex();
  void Teardown();

  // The key of a folder: qualified, lower-cased, with a cabinet's name or
  // a ".dat" ending. False (reported) for an empty name or one ending in a
  // separator.
  static bool MakeSourcePath(const char* folder, std::string* key);
  static std::string BuildFilePath(const std::string& folder, std::uint32_t serial);

  std::uint32_t GetMasterSerial() const { return m_uMasterSerial; }
  std::size_t GetCount() const { return m_Entries.size(); }
  const std::string& GetFolder() const { return m_Folder; }
  bool IsModified() const { return m_bModified; }

 private:
  struct CFileEntry {
    std::uint32_t serial;
    std::string path;
    std::string key;
  };
  // Where `key` is or would go in the descending order; found or not.
  std::size_t Find(const std::string& key, bool* found) const;
  bool Load();
  std::string IndexFilePath() const;

  bool m_bModified = false;
  plat::sys::CRITICAL_SECTION m_Lock;
  std::uint32_t m_uMasterSerial = 0;
  std::string m_Folder;
  std::vector<std::unique_ptr<CFileEntry>> m_Entries;
};

// The process's index: started and stopped with the front end.
CFilelistIndex& filelist_index();
const char* filelist_index_get_path(const char* folder);
void filelist_index_start();
void filelist_index_stop();
