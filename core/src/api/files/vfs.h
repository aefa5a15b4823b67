// The virtual file system: a stack of file sources, each rooting a part of
// the namespace in some store, searched in order as one union. A path under
// a source's root is made relative to it and offered to every source in
// turn; the first that has the file answers. Paths are UTF-8 with '\'
// separators.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/file.h"

namespace VFS {

class FileSource;

// One directory entry, a value copied freely.
struct FileInfo {
  static constexpr int KIND_FOLDER = 0;
  static constexpr int KIND_FILE = 1;
  static constexpr int KIND_MISSING = 2;
  static constexpr int KIND_SPECIAL = 3;  // reparse point, offline, device or system item

  FileInfo() = default;
  FileInfo(FileSource* source, std::string path, int kind, ULONGLONG lastWrite = 0, ULONGLONG size = 0);

  bool IsDir() const { return m_kind == KIND_FOLDER; }
  // The name part: from the name offset to the end.
  std::string GetName() const { return m_path.substr(m_dwNameOffset); }
  void UpdateNameOffset();
  ULONGLONG Size() const { return (static_cast<ULONGLONG>(m_dwSizeHigh) << 32) | m_dwSizeLow; }

  // The entry of nothing: no source, empty path, missing.
  static const FileInfo& Missing();

  FileSource* m_pSource = nullptr;
  std::string m_path;  // relative to the source's root
  DWORD m_dwNameOffset = 0;
  int m_kind = KIND_MISSING;
  ULONGLONG m_ftLastWrite = 0;  // FILETIME, 0 when unknown
  DWORD m_dwSizeLow = 0;
  DWORD m_dwSizeHigh = 0;
};

using FileInfoList = std::vector<FileInfo>;

// Search modes of FindFiles.
constexpr int FIND_ALL = -1;
constexpr int FIND_FOLDERS = -2;

class FileSource {
 public:
  FileSource(std::string name, int value) : m_name(std::move(name)), m_value(value) {}
  virtual ~FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // CreateFileW's arguments; `noBuffer` is set when the stream needs no
  // read buffer in front of it.
  virtual IStream* CreateStream(const char* path, DWORD desiredAccess, DWORD shareMode,
                                SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                                HANDLE templateFile, bool* noBuffer) = 0;
  virtual FileInfo GetFileInfo(const char* path) = 0;
  // 0 when the size cannot be had.
  virtual ULONGLONG GetFileSize(const char* path) = 0;
  // Appends to `list`; true when the search ran.
  virtual bool FindFiles(const char* pattern, FileInfoList& list, int mode) = 0;
  // INVALID_FILE_ATTRIBUTES when missing.
  virtual DWORD FileAttributes(const char* path) = 0;

  // A folder source's root ("" for the file system's root); ":union:" for
  // the stack.
  const std::string& Name() const { return m_name; }
  int Value() const { return m_value; }

 protected:
  std::string m_name;
  int m_value;
};

// The union of the sources, searched first to last. It does not own them.
class FileSourceStack : public FileSource {
 public:
  FileSourceStack() : FileSource(":union:", 0) {}

  // True when the path lies under a source's root, with the rest of the
  // path (lower case, without the separator) in `relative`; otherwise the
  // full path.
  bool MakeRelative(const char* path, std::string& relative) const;
  // Appended at the end: the last added source is asked last.
  void AddSource(FileSource* source) { m_sources.push_back(source); }
  void RemoveSource(FileSource* source);
  FileSource* FirstSource() const { return m_sources.empty() ? nullptr : m_sources.front(); }
  int SourceCount() const { return static_cast<int>(m_sources.size()); }

  IStream* CreateStream(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                        DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile,
                        bool* noBuffer) override;
  FileInfo GetFileInfo(const char* path) override;
  ULONGLONG GetFileSize(const char* path) override;
  bool FindFiles(const char* pattern, FileInfoList& list, int mode) override;
  DWORD FileAttributes(const char* path) override;

 private:
  bool Relative(const char* path, std::string& relative) const;
  std::vector<FileSource*> m_sources;
};

// A folder of the real file system.
class FileSourceFS : public FileSource {
 public:
  // "\" (or "/") is the file system's root; anything else is made a full
  // path in lower case.
  FileSourceFS(const char* root, int value);

  IStream* CreateStream(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                        DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile,
                        bool* noBuffer) override;
  FileInfo GetFileInfo(const char* path) override;
  ULONGLONG GetFileSize(const char* path) override;
  bool FindFiles(const char* pattern, FileInfoList& list, int mode) override;
  DWORD FileAttributes(const char* path) override;

 private:
  // The program path of a relative path under the root; false for one that
  // climbs out of it.
  bool Join(const char* relative, std::string& out) const;
};

// A recursive walk of one folder: one folder's entries (in path order)
// before those of the folders found in it.
class FolderWalker {
 public:
  static constexpr DWORD REPORT_FOLDERS = 1;
  static constexpr DWORD REPORT_SPECIAL = 2;
  static constexpr DWORD SKIP_FILES = 4;
  static constexpr DWORD DESCEND = 8;

  FolderWalker(FileSource* source, const char* folder, DWORD flags);
  ~FolderWalker() = default;
  // Refills the results when they ran empty.
  void Next();

  FileSource* m_pSource;
  std::deque<FileInfo> m_results;  // the caller takes them from the front
  std::deque<FileInfo> m_toScan;
  DWORD m_dwFlags;

 private:
  void Scan(const FileInfo& folder);
};

// The program's one stack, empty until start-up fills it.
FileSourceStack& GetFileSourceStack();

// The file-system path of a virtual path (with the letter case on disk):
// true when the stack maps it; otherwise the path unchanged.
bool GetRealPath(const char* path, std::string& out);

}  // namespace VFS

// OS attributes of a path through the stack, INVALID_FILE_ATTRIBUTES when
// missing; paths beginning with two backslashes ask the file system.
DWORD file_get_attributes(const char* path);
// Makes file_path_resolve answer through the stack (done when the program
// starts; again by anybody who replaced the resolver).
void vfs_path_resolver_install();
// Opens through the stack for reading; null for paths beginning with two
// backslashes.
IStream* vfs_file_open(const char* path, SECURITY_ATTRIBUTES* security, DWORD flagsAndAttributes, bool* noBuffer);
// Shutdown: removes and deletes every source (in the order they were
// added), then empties and frees the art asset reload list.
void file_system_shutdown();
