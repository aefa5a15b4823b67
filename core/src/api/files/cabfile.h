// Cabinet files (.CAB) that stand in for folders: a path a\b\c.bgl may be
// served from the cabinet a\b.CAB, and a path naming a ".CAB" component
// reaches inside it. Each cabinet in use keeps its directory in memory;
// entries are extracted into memory streams. Cabinets are read-only.
#pragma once

#include <atomic>

#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/wintypes.h"

constexpr DWORD CAB_ATTRIBUTES_FILE = 0x81;    // read-only, normal
constexpr DWORD CAB_ATTRIBUTES_FOLDER = 0x11;  // read-only, folder
// The attribute bit that marks a UTF-8 entry name; such names are refused.
constexpr WORD _A_NAME_IS_UTF = 0x80;

// What this module needs from the file layer, which fills it at its
// start-up (null clears it). Until then no path leads into a cabinet.
struct CAB_FILE_SERVICES {
  // Attributes of a path, or 0xFFFFFFFF when missing.
  DWORD (*file_get_attributes)(const char* path);
  // 0, or -1 when the name cannot be qualified.
  int (*file_path_qualify)(char* buffer, int size, const char* name, int type);
  LONGLONG (*clock_milliseconds_get)();
  // 0 with a new stream, or -1.
  int (*file_open)(IStream** out, const char* name, int type, int kind, void* security);
  IStream* (*MemStream_Create)(DWORD size, DWORD flags, void* buffer, DWORD bufferSize,
                               IStream* parent, DWORD parentOffset);
};
void cab_file_services_set(const CAB_FILE_SERVICES* services);

struct CAB_SEARCH;

class CabFile {
 public:
  explicit CabFile(const char* cabinetPath);
  ~CabFile();
  CabFile(const CabFile&) = delete;
  CabFile& operator=(const CabFile&) = delete;

  // True when the cabinet has files.
  bool Load(const char* cabinetPath);
  // The entry of that name, with 0x81; an entry below a folder of that
  // name, with 0x11; else null with 0xFFFFFFFF.
  BYTE* FindFile(const char* name, DWORD* attributes);
  // A new memory stream with the contents of the entry that `path` names.
  static IStream* OpenFile(const char* path);
  // Extracts `innerName` into `output` (or into a new memory stream when
  // null); returns that stream at position 0, or null.
  IStream* OpenFile(const char* innerName, IStream* output);
  static DWORD GetFileAttributes(const char* path);
  HANDLE FindFirstFileW(const char* pattern, WIN32_FIND_DATAW* data);
  BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
  BOOL FindClose(HANDLE search);

  const char* Path() const { return m_szCabFile; }
  int FileCount() const { return m_cFiles; }
  const BYTE* Header() const { return m_pHeader; }

 private:
  friend struct CabFileList;
  friend void cab_file_trim(LONGLONG now);
  friend CabFile* cab_file_get(const char* path, char* innerName);
  BOOL FDICopy(struct CAB_EXTRACT_CONTEXT* context, BYTE* entry);
  IStream* Extract(const char* innerName, IStream* output);

  CabFile* m_pNext = nullptr;
  DWORD m_dwLastUse = 0;
  FILETIME m_ftLastWrite{};
  char m_szCabFile[MAX_PATH] = {};
  BYTE* m_pHeader = nullptr;
  int m_cFiles = 0;
  BYTE* m_pFirstFile = nullptr;
  std::atomic<BYTE*> m_pLastFound{nullptr};  // lookups run on any thread
};

void cab_file_init();
void cab_file_deinit();
void cab_file_trim(LONGLONG now);
// True when `path` leads into an existing cabinet; `cabinetPath` and
// `innerName` hold MAX_PATH bytes each. The size argument is not used.
bool cab_file_split_path(const char* path, char* cabinetPath, int size, char* innerName);
// The cabinet `path` leads into, loaded when needed (it stays listed even
// when it has no files), or null. `innerName` holds MAX_PATH bytes.
CabFile* cab_file_get(const char* path, char* innerName);

// Header block walkers. A header block holds everything of the cabinet up
// to its first folder's data; each entry's name is upper-cased and its
// attribs field holds the name's length.
BYTE* CabFileLoadHeader(const char* cabinetPath);
DWORD CabFileGetHeaderSize(const BYTE* header);
BYTE* CabFileGetFirstFile(BYTE* header);
BYTE* CabFileGetNextFile(BYTE* entry);
// The same checks on a cabinet that is already open as a stream.
BYTE* CabFileLoadHeaderFromStream(IStream* stream, const char* cabinetPath);
