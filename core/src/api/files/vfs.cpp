#include "core/src/api/files/vfs.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/artassetreload.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filestream.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/textconv.h"

OZV_DBG_OBJ(0);

namespace VFS {
namespace {

constexpr std::size_t kPathMax = 260;
// Listings grow in steps of this many entries.
constexpr std::size_t kListStep = 128;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void lower_in_place(std::string& s) {
  for (char& c : s) c = lower(c);
}

// _stricmp: both sides folded to lower case.
int compare_nocase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = static_cast<unsigned char>(lower(a[i])) - static_cast<unsigned char>(lower(b[i]));
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool path_less(const FileInfo& a, const FileInfo& b) { return compare_nocase(a.m_path, b.m_path) < 0; }

// GetFullPathName: a rooted path in canonical form, a relative one taken
// from the current folder. False when the result would not fit.
bool full_path(const char* path, std::string& out) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  if (!text.empty() && text[0] != '\\' && !path_is_absolute(text.c_str())) {
    std::string cwd;
    if (!plat::shell::current_directory(cwd)) return false;
    text = cwd + "\\" + text;
  }
  return path_canonicalize(text, out, kPathMax);
}

bool is_relative(const std::string& path) { return path.empty() || (path[0] != '\\' && !path_is_absolute(path.c_str())); }

DWORD system_attributes(const std::string& programPath) {
  std::u16string wide;
  if (!file_system_path_w(programPath.c_str(), wide)) return INVALID_FILE_ATTRIBUTES;
  return plat::sys::GetFileAttributesW(wide.c_str());
}

int kind_of(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileInfo::KIND_MISSING;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileInfo::KIND_FOLDER;
  if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_DEVICE |
                    FILE_ATTRIBUTE_SYSTEM))
    return FileInfo::KIND_SPECIAL;
  return FileInfo::KIND_FILE;
}

std::string utf8_of(const WCHAR* text) {
  char buf[kPathMax * 3];
  const int n = plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
  return n > 0 ? std::string(buf) : std::string();
}

// The extension of a path's last name, with its point ("" when none).
std::string extension_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void append_entry(FileInfoList& list, FileInfo entry) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() + kListStep);
  list.push_back(std::move(entry));
}

// Sorted `earlier` and one source's `later`: each path once; a file of an
// earlier source hides the same path later, and a folder anywhere wins over
// a file.
FileInfoList merge(FileInfoList earlier, FileInfoList later) {
  std::stable_sort(later.begin(), later.end(), path_less);
  FileInfoList out;
  out.reserve(earlier.size() + later.size());
  std::size_t i = 0, j = 0;
  while (i < earlier.size() && j < later.size()) {
    const int c = compare_nocase(earlier[i].m_path, later[j].m_path);
    if (c < 0) {
      out.push_back(std::move(earlier[i++]));
    } else if (c > 0) {
      out.push_back(std::move(later[j++]));
    } else {
      const bool takeLater = later[j].IsDir() && !earlier[i].IsDir();
      out.push_back(std::move(takeLater ? later[j] : earlier[i]));
      ++i;
      ++j;
    }
  }
  for (; i < earlier.size(); ++i) out.push_back(std::move(earlier[i]));
  for (; j < later.size(); ++j) out.push_back(std::move(later[j]));
  return out;
}

}  // namespace

FileInfo::FileInfo(FileSource* source, std::string path, int kind, ULONGLONG lastWrite, ULONGLONG size)
    : m_pSource(source),
      m_path(std::move(path)),
      m_kind(kind),
      m_ftLastWrite(lastWrite),
      m_dwSizeLow(static_cast<DWORD>(size)),
      m_dwSizeHigh(static_cast<DWORD>(size >> 32)) {
  UpdateNameOffset();
}

void FileInfo::UpdateNameOffset() {
  const std::size_t slash = m_path.find_last_of('\\');
  m_dwNameOffset = slash == std::string::npos ? 0 : static_cast<DWORD>(slash + 1);
}

const FileInfo& FileInfo::Missing() {
  static const FileInfo missing;
  return missing;
}

// ---- The stack --------------------------------------------------------

bool FileSourceStack::MakeRelative(const char* path, std::string& relative) const {
  relative.clear();
  std::string full;
  if (!path || !full_path(path, full)) {
    if (path) relative = path;
    return false;
  }
  lower_in_place(full);
  if (is_relative(full)) {
    relative = full;
    return false;
  }
  for (FileSource* source : m_sources) {
    std::string root = source->Name();
    lower_in_place(root);
    // The root must be a whole leading part of the path: a root that only
    // occurs inside it, or ends in the middle of a name, is not the file's.
    if (root.empty()) {
      relative = full.size() > 1 ? full.substr(1) : std::string();
      return true;
    }
    if (full.compare(0, root.size(), root) != 0) continue;
    if (full.size() == root.size()) return true;
    if (full[root.size()] != '\\') continue;
    relative = full.substr(root.size() + 1);
    return true;
  }
  relative = full;
  return false;
}

bool FileSourceStack::Relative(const char* path, std::string& relative) const {
  if (!MakeRelative(path, relative)) return false;
  lower_in_place(relative);
  return true;
}

void FileSourceStack::RemoveSource(FileSource* source) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

IStream* FileSourceStack::CreateStream(const char* path, DWORD desiredAccess, DWORD shareMode,
                                       SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                                       DWORD flagsAndAttributes, HANDLE templateFile, bool* noBuffer) {
  std::string relative;
  if (!Relative(path, relative)) return nullptr;
  for (FileSource* source : m_sources) {
    IStream* s = source->CreateStream(relative.c_str(), desiredAccess, shareMode, security, creationDisposition,
                                      flagsAndAttributes, templateFile, noBuffer);
    if (s) return s;
  }
  return nullptr;
}

FileInfo FileSourceStack::GetFileInfo(const char* path) {
  std::string relative;
  if (!Relative(path, relative)) return FileInfo::Missing();
  for (FileSource* source : m_sources) {
    FileInfo info = source->GetFileInfo(relative.c_str());
    if (info.m_kind != FileInfo::KIND_MISSING) return info;
  }
  return FileInfo::Missing();
}

ULONGLONG FileSourceStack::GetFileSize(const char* path) {
  for (FileSource* source : m_sources) {
    const ULONGLONG size = source->GetFileSize(path);
    if (size) return size;
  }
  return 0;
}

DWORD FileSourceStack::FileAttributes(const char* path) {
  std::string relative;
  if (!Relative(path, relative)) return path ? system_attributes(path) : INVALID_FILE_ATTRIBUTES;
  for (FileSource* source : m_sources) {
    const DWORD a = source->FileAttributes(relative.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) return a;
  }
  return INVALID_FILE_ATTRIBUTES;
}

bool FileSourceStack::FindFiles(const char* pattern, FileInfoList& list, int mode) {
  if (m_sources.empty()) return false;
  std::string relative;
  if (!Relative(pattern, relative)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Path: %s\n", pattern ? pattern : "");
    return false;
  }
  if (m_sources.size() == 1) return m_sources[0]->FindFiles(relative.c_str(), list, mode);
  FileInfoList merged;
  bool ran = false;
  for (FileSource* source : m_sources) {
    FileInfoList found;
    if (!source->FindFiles(relative.c_str(), found, mode)) continue;
    merged = merge(std::move(merged), std::move(found));
    ran = true;
  }
  list.reserve(list.size() + merged.size());
  for (FileInfo& e : merged) list.push_back(std::move(e));
  return ran;
}

// ---- Folder source ----------------------------------------------------

FileSourceFS::FileSourceFS(const char* root, int value) : FileSource(std::string(), value) {
  std::string r = root ? root : "";
  if (r == "\\" || r == "/") return;
  std::string full;
  if (full_path(r.c_str(), full)) r = full;
  while (r.size() > 1 && r.back() == '\\') r.pop_back();
  lower_in_place(r);
  m_name = r;
}

bool FileSourceFS::Join(const char* relative, std::string& out) const {
  std::string rel(relative ? relative : "");
  std::replace(rel.begin(), rel.end(), '/', '\\');
  std::string canonical;
  if (!path_canonicalize(rel, canonical, kPathMax)) return false;
  // Outside input must not reach past the root.
  if (canonical == ".." || starts_with(canonical, "..\\")) return false;
  if (m_name.empty() && !canonical.empty() && canonical[0] != '\\') {
    out = "\\" + canonical;
    return true;
  }
  path_join(out, m_name, canonical);
  if (out.empty()) out = "\\";
  return out.size() < kPathMax;
}

IStream* FileSourceFS::CreateStream(const char* path, DWORD desiredAccess, DWORD shareMode,
                                    SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                                    DWORD flagsAndAttributes, HANDLE templateFile, bool* noBuffer) {
  if (noBuffer) *noBuffer = false;
  std::string joined;
  if (!Join(path, joined)) return nullptr;
  // Only an existing plain file: the stack never creates files.
  if (kind_of(system_attributes(joined)) != FileInfo::KIND_FILE) return nullptr;
  std::u16string wide;
  if (!file_system_path_w(joined.c_str(), wide)) return nullptr;
  HANDLE h = plat::sys::CreateFileW(wide.c_str(), desiredAccess, shareMode, security, creationDisposition,
                                    flagsAndAttributes, templateFile);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return file_stream_from_handle(h, path, desiredAccess);
}

FileInfo FileSourceFS::GetFileInfo(const char* path) {
  std::string joined;
  if (!Join(path, joined)) return FileInfo(this, path ? path : "", FileInfo::KIND_MISSING);
  return FileInfo(this, path, kind_of(system_attributes(joined)));
}

ULONGLONG FileSourceFS::GetFileSize(const char* path) {
  std::string joined;
  std::u16string wide;
  if (!Join(path, joined) || !file_system_path_w(joined.c_str(), wide)) return 0;
  HANDLE h = plat::sys::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  const BOOL ok = plat::sys::GetFileSizeEx(h, &size);
  plat::sys::CloseHandle(h);
  return ok ? static_cast<ULONGLONG>(size.QuadPart) : 0;
}

DWORD FileSourceFS::FileAttributes(const char* path) {
  std::string joined;
  if (!Join(path, joined)) return INVALID_FILE_ATTRIBUTES;
  return system_attributes(joined);
}

bool FileSourceFS::FindFiles(const char* patternText, FileInfoList& list, int mode) {
  std::string pattern(patternText ? patternText : "");
  std::replace(pattern.begin(), pattern.end(), '/', '\\');
  const std::string ext = extension_of(pattern);
  const bool realExt = !ext.empty() && !starts_with(ext, ".*");
  const std::size_t slash = pattern.find_last_of('\\');
  const std::string lastName = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::string folder, suffix;
  bool namedFolder = false;
  const std::size_t starDot = pattern.rfind("*.");
  const std::size_t star = pattern.rfind('*');
  if (starDot != std::string::npos) {
    const std::size_t sep = pattern.rfind('\\', starDot);
    folder = sep == std::string::npos ? std::string() : pattern.substr(0, sep);
    suffix = realExt ? "\\*" + ext : "\\*";
  } else if (star != std::string::npos) {
    // A pattern that starts with '*' lists the root itself.
    const std::size_t sep = star == 0 ? std::string::npos : pattern.rfind('\\', star);
    folder = sep == std::string::npos ? std::string() : pattern.substr(0, sep);
    suffix = "\\*";
  } else {
    folder = pattern;
    namedFolder = realExt && kind_of(FileAttributes(pattern.c_str())) == FileInfo::KIND_FOLDER;
    suffix = (!realExt || namedFolder) ? "\\*" : "";
  }
  const bool singleFile = !starts_with(lastName, "*") && starDot == std::string::npos && realExt && !namedFolder &&
                          !folder.empty();

  std::string searchFolder;
  std::u16string wide;
  if (!Join(folder.c_str(), searchFolder) || !file_system_path_w(searchFolder.c_str(), wide)) return false;
  for (char c : suffix) wide.push_back(c == '\\' ? u'/' : static_cast<char16_t>(c));
  if (wide.size() >= kPathMax * 2) return false;

  const std::size_t start = list.size();
  WIN32_FIND_DATAW data;
  HANDLE search = plat::sys::FindFirstFileW(wide.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return plat::sys::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string name = utf8_of(data.cFileName);
    if (name.empty() || name == "." || name == "..") continue;
    const int kind = kind_of(data.dwFileAttributes);
    if (mode == FIND_FOLDERS && kind != FileInfo::KIND_FOLDER) continue;
    std::string path;
    if (singleFile) {
      path = folder;
    } else if (!folder.empty() && name[0] != '\\') {
      path = folder + "\\" + name;
    } else {
      path = name;
    }
    const ULONGLONG lastWrite =
        (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    append_entry(list, FileInfo(this, std::move(path), kind, lastWrite, size));
  } while (plat::sys::FindNextFileW(search, &data));
  const DWORD error = plat::sys::GetLastError();
  plat::sys::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    list.resize(start);
    return false;
  }
  std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(), path_less);
  return true;
}

// ---- Folder walk ------------------------------------------------------

FolderWalker::FolderWalker(FileSource* source, const char* folder, DWORD flags) : m_pSource(source), m_dwFlags(flags) {
  if (!source) return;
  const FileInfo info = source->GetFileInfo(folder ? folder : "");
  if (!info.IsDir()) return;
  Scan(info);
  Next();
}

void FolderWalker::Scan(const FileInfo& info) {
  OZV_ASSERT(info.IsDir());
  FileInfoList found;
  m_pSource->FindFiles(info.m_path.c_str(), found, FIND_ALL);
  for (FileInfo& e : found) {
    switch (e.m_kind) {
      case FileInfo::KIND_FOLDER:
        if (m_dwFlags & REPORT_FOLDERS) m_results.push_back(e);
        if (m_dwFlags & DESCEND) m_toScan.push_back(e);
        break;
      case FileInfo::KIND_FILE:
        if (!(m_dwFlags & SKIP_FILES)) m_results.push_back(e);
        break;
      case FileInfo::KIND_SPECIAL:
        if (m_dwFlags & REPORT_SPECIAL) m_results.push_back(e);
        break;
      default:
        OZV_ASSERT_MSG(false, "missing entry in a folder listing");
        break;
    }
  }
}

void FolderWalker::Next() {
  while (m_results.empty() && !m_toScan.empty()) {
    const FileInfo nextDir = m_toScan.front();
    OZV_ASSERT(nextDir.IsDir());
    Scan(nextDir);
    m_toScan.pop_front();
  }
}

// ---- The program's stack ----------------------------------------------

FileSourceStack& GetFileSourceStack() {
  static FileSourceStack* stack = new FileSourceStack;
  return *stack;
}

bool GetRealPath(const char* path, std::string& out) {
  out = path ? path : "";
  if (!path) return false;
  if (path[0] == '\\' && path[1] == '\\') return false;
  const FileInfo info = GetFileSourceStack().GetFileInfo(path);
  if (info.m_kind == FileInfo::KIND_MISSING || !info.m_pSource) return false;
  std::string joined;
  path_join(joined, info.m_pSource->Name(), info.m_path);
  if (info.m_pSource->Name().empty() && (joined.empty() || joined[0] != '\\')) joined = "\\" + joined;
  path_fix_case(out, joined);
  return true;
}

namespace {

// The path operations of the file API resolve through the stack.
struct ResolverInstaller {
  ResolverInstaller() { vfs_path_resolver_install(); }
} s_resolverInstaller;

}  // namespace
}  // namespace VFS

void vfs_path_resolver_install() {
  file_path_resolver_set([](const char* path, std::string& real) { return VFS::GetRealPath(path, real); });
}

DWORD file_get_attributes(const char* path) {
  if (!path) return INVALID_FILE_ATTRIBUTES;
  if (path[0] == '\\' && path[1] == '\\') return VFS::system_attributes(path);
  // A leading backslash is the file system's root here, so it stays.
  return VFS::GetFileSourceStack().FileAttributes(path);
}

IStream* vfs_file_open(const char* path, SECURITY_ATTRIBUTES* security, DWORD flagsAndAttributes, bool* noBuffer) {
  if (noBuffer) *noBuffer = false;
  if (!path || (path[0] == '\\' && path[1] == '\\')) return nullptr;
  return VFS::GetFileSourceStack().CreateStream(path, GENERIC_READ, FILE_SHARE_READ, security, OPEN_EXISTING,
                                                flagsAndAttributes, nullptr, noBuffer);
}

void file_system_shutdown() {
  VFS::FileSourceStack& stack = VFS::GetFileSourceStack();
  while (VFS::FileSource* source = stack.FirstSource()) {
    stack.RemoveSource(source);
    delete source;
  }
  art_asset_reload_list_free();
}
