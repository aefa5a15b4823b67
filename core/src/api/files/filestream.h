// FileStream: the IStreamEx over a file handle, with synchronous and
// asynchronous reads and writes and mapping of the whole file.
#pragma once

#include <string>

#include "core/src/api/files/streamex.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/platform/sys/file.h"

class FileStream final : public IStreamEx {
  OZV_MEMORY_POOL(FileStream, 1024, 21);

 public:
  // Access modes.
  static constexpr int MODE_READ = 0;
  static constexpr int MODE_WRITE = 1;
  static constexpr int MODE_READ_WRITE = 2;
  static int ModeOfAccess(DWORD desiredAccess);

  // Owns `file` from here on.
  FileStream(HANDLE file, const char* name, int mode);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* data, ULONG count, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
  HRESULT SetSize(ULARGE_INTEGER newSize) override;
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
  HRESULT Commit(DWORD commitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
  HRESULT Stat(STATSTG* statistics, DWORD statFlags) override;
  HRESULT Clone(IStream** stream) override;
  HRESULT ReadEx(void* buffer, DWORD count, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) override;
  HRESULT WriteEx(const void* buffer, DWORD count, OVERLAPPED* overlapped,
                  LPOVERLAPPED_COMPLETION_ROUTINE routine) override;
  HRESULT MemoryMap(void** data, DWORD* size) override;
  HRESULT UnmapMemory(void* data) override;

  const char* FileName() const { return m_szFileName; }
  // What was written is dropped at the close: the file keeps its old
  // contents. For writers that failed half-way.
  bool AbandonWrites() { return plat::sys::FileAbandonWrites(m_hFile) != FALSE; }

 private:
  LONG m_iRef = 1;
  HANDLE m_hFile;
  int m_iMode;
  char m_szFileName[MAX_PATH] = {};
};

// Opens `path` (a program path, resolved through the virtual file system
// first) with CreateFileW's arguments. Null when it cannot be opened; the
// system's text is reported unless only an existing file was wanted.
FileStream* file_stream_create(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                               DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Wraps a handle the caller opened; null for INVALID_HANDLE_VALUE.
FileStream* file_stream_from_handle(HANDLE file, const char* name, DWORD desiredAccess);

// The file-system path of a program path in the form the file calls take
// (UTF-16, '/' separated). False for a path the system cannot name.
bool file_system_path_w(const char* programPath, std::u16string& out);
