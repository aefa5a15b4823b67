#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filestream.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/platform/sys/textconv.h"

// Folder searches of the file API: the virtual file system, else the file
// system, else the cabinet the folder leads into.

namespace VFS {

struct VFS_FIND_DATA {
  FileInfoList listing;
  std::size_t next = 0;
  std::string folder;
  std::string name;
  std::string extension;
};

}  // namespace VFS

struct FILE_SEARCH {
  static constexpr DWORD WAITING = 1;
  static constexpr DWORD CABINET = 2;
  static constexpr DWORD VFS = 4;

  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  int type = 0;
  DWORD flags = 0;
  CabFile* cabinet = nullptr;
};

namespace {

constexpr std::size_t kPathMax = 260;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Folder (without the last separator), name and extension (with its point).
void split(const std::string& path, std::string& folder, std::string& name, std::string& extension) {
  const std::size_t slash = path.find_last_of('\\');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.find_last_of('.');
  extension = dot == std::string::npos ? std::string() : last.substr(dot);
  name = dot == std::string::npos ? last : last.substr(0, dot);
}

std::string utf8_of(const WCHAR* text) {
  char buf[kPathMax * 3];
  const int n = plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
  return n > 0 ? std::string(buf) : std::string();
}

// The system's search: the folder resolved, the last name kept as a pattern.
HANDLE os_find_first(const std::string& pattern, WIN32_FIND_DATAW* data) {
  const std::size_t slash = pattern.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? "\\" : pattern.substr(0, slash);
  const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::u16string wide;
  if (!file_system_path_w(folder.c_str(), wide)) return INVALID_HANDLE_VALUE;
  if (wide.empty() || wide.back() != u'/') wide.push_back(u'/');
  WCHAR last[kPathMax];
  if (plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, name.c_str(), -1, last, kPathMax) <= 0)
    return INVALID_HANDLE_VALUE;
  wide += last;
  return plat::sys::FindFirstFileW(wide.c_str(), data);
}

void fill_times(const FILETIME& utc, FILE_FIND_ENTRY* entry) {
  SYSTEMTIME st{};
  FILETIME local{};
  if (plat::sys::FileTimeToSystemTime(&utc, &st)) {
    const WORD v[6] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    std::memcpy(entry->utc_time, v, sizeof v);
  }
  if (plat::sys::FileTimeToLocalFileTime(&utc, &local) && plat::sys::FileTimeToSystemTime(&local, &st)) {
    const WORD v[6] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    std::memcpy(entry->local_time, v, sizeof v);
  }
}

bool fetch_next(FILE_SEARCH* s) {
  if (s->flags & FILE_SEARCH::VFS) return VFS::VFSFindNextFile(s->handle, &s->data);
  if (s->flags & FILE_SEARCH::CABINET) return s->cabinet->FindNextFileW(s->handle, &s->data) != FALSE;
  return plat::sys::FindNextFileW(s->handle, &s->data) != FALSE;
}

}  // namespace

namespace VFS {

HANDLE VFSFindFirstFile(const char* pattern, WIN32_FIND_DATAW* data, int type) {
  FileSourceStack& stack = GetFileSourceStack();
  std::string relative;
  if (!pattern || !data || !stack.MakeRelative(pattern, relative)) return INVALID_HANDLE_VALUE;
  auto* record = new VFS_FIND_DATA;
  split(relative, record->folder, record->name, record->extension);
  if (!stack.FindFiles(pattern, record->listing, type == -2 ? FIND_FOLDERS : FIND_ALL) ||
      !VFSFindNextFile(record, data)) {
    delete record;
    return INVALID_HANDLE_VALUE;
  }
  return record;
}

bool VFSFindNextFile(HANDLE search, WIN32_FIND_DATAW* data) {
  auto* pData = static_cast<VFS_FIND_DATA*>(search);
  OZV_ASSERT(pData);
  if (!pData || search == INVALID_HANDLE_VALUE || !data) return false;
  while (pData->next < pData->listing.size()) {
    const FileInfo& e = pData->listing[pData->next++];
    std::string folder, name, extension;
    split(e.m_path, folder, name, extension);
    if (!same_nocase(folder, pData->folder)) continue;
    if (pData->extension != ".*" && !same_nocase(extension, pData->extension)) continue;
    std::memset(data, 0, sizeof *data);
    plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, e.GetName().c_str(), -1, data->cFileName, MAX_PATH);
    data->cFileName[MAX_PATH - 1] = 0;
    // Content of the virtual file system is read-only to the program.
    data->dwFileAttributes = e.m_kind == FileInfo::KIND_FOLDER ? 0x91u : e.m_kind == FileInfo::KIND_FILE ? 0x81u : 0u;
    data->ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(e.m_ftLastWrite);
    data->ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(e.m_ftLastWrite >> 32);
    data->nFileSizeLow = e.m_dwSizeLow;
    data->nFileSizeHigh = e.m_dwSizeHigh;
    return true;
  }
  return false;
}

}  // namespace VFS

void vfs_find_data_delete(HANDLE search) {
  if (search && search != INVALID_HANDLE_VALUE) delete static_cast<VFS::VFS_FIND_DATA*>(search);
}

int file_find_open(FILE_SEARCH** out, const char* folder, const char* pattern, int type) {
  if (!out) return -1;
  *out = nullptr;
  std::string text = folder ? folder : "";
  // Without a folder the pattern stays relative rather than naming the root.
  if (!text.empty() && text.back() != '\\') text += '\\';
  text += pattern ? pattern : "*";
  text += type == TYPE_ALL ? ".*" : get_file_extension(type);
  OZV_ASSERT(text.size() < kPathMax);
  if (text.size() >= kPathMax) return -1;
  for (char& c : text) c = lower(c);
  auto* s = new FILE_SEARCH;
  s->type = type;
  s->handle = VFS::VFSFindFirstFile(text.c_str(), &s->data, type);
  if (s->handle != INVALID_HANDLE_VALUE) {
    s->flags = FILE_SEARCH::VFS;
  } else if ((s->handle = os_find_first(text, &s->data)) != INVALID_HANDLE_VALUE) {
    s->flags = 0;
  } else {
    char inner[MAX_PATH];
    s->cabinet = cab_file_get(text.c_str(), inner);
    if (s->cabinet) s->handle = s->cabinet->FindFirstFileW(inner, &s->data);
    if (!s->cabinet || s->handle == INVALID_HANDLE_VALUE) {
      delete s;
      return -1;
    }
    s->flags = FILE_SEARCH::CABINET;
  }
  s->flags |= FILE_SEARCH::WAITING;
  *out = s;
  return 0;
}

int file_find_next(FILE_SEARCH* s, FILE_FIND_ENTRY* entry) {
  if (!s || !entry) return -1;
  bool delivered = false;
  while (!delivered) {
    if (!(s->flags & FILE_SEARCH::WAITING)) return -1;
    s->flags &= ~FILE_SEARCH::WAITING;
    const std::string name = utf8_of(s->data.cFileName);
    if (s->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name != "." && name != "..") {
        std::strncpy(entry->file_name, name.c_str(), MAX_PATH - 1);
        entry->file_name[MAX_PATH - 1] = '\0';
        entry->file_type = TYPE_FOLDER;
        entry->size_low = entry->size_high = 0;
        delivered = true;
      }
    } else {
      const std::size_t dot = name.find_last_of('.');
      const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
      std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
      std::strncpy(entry->file_name, base.c_str(), MAX_PATH - 1);
      entry->file_name[MAX_PATH - 1] = '\0';
      int type = 0;
      if (!ext.empty()) file_type_register_extension(ext.data(), &type);
      entry->file_type = type;
      entry->size_low = s->data.nFileSizeLow;
      entry->size_high = s->data.nFileSizeHigh;
      entry->writable = (s->data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0 : 1;
      delivered = true;
    }
    if (delivered) fill_times(s->data.ftLastWriteTime, entry);
    if (fetch_next(s)) s->flags |= FILE_SEARCH::WAITING;
  }
  return 0;
}

int file_find_close(FILE_SEARCH** search) {
  if (!search || !*search) return 0;
  FILE_SEARCH* s = *search;
  if (s->handle != INVALID_HANDLE_VALUE) {
    if (s->flags & FILE_SEARCH::VFS) {
      vfs_find_data_delete(s->handle);
    } else if (s->flags & FILE_SEARCH::CABINET) {
      s->cabinet->FindClose(s->handle);
    } else {
      plat::sys::FindClose(s->handle);
    }
  }
  delete s;
  *search = nullptr;
  return 0;
}
