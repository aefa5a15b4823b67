#include "core/src/api/files/filestream.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/files/vfs.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/textconv.h"

OZV_DBG_OBJ(0);

namespace {

// The system's text of an open failure, as its message table gives it.
constexpr DWORD kErrorTextChars = 132;

}  // namespace

bool file_system_path_w(const char* programPath, std::u16string& out) {
  plat::shell::ResolvedPath r;
  if (!plat::shell::path_resolve(programPath, r)) return false;
  const int n = plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, r.real.c_str(), -1, nullptr, 0);
  if (n <= 0) return false;
  out.assign(static_cast<std::size_t>(n), u'\0');
  plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, r.real.c_str(), -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n - 1));
  return true;
}

int FileStream::ModeOfAccess(DWORD desiredAccess) {
  if ((desiredAccess & (GENERIC_READ | GENERIC_WRITE)) == (GENERIC_READ | GENERIC_WRITE)) return MODE_READ_WRITE;
  return (desiredAccess & GENERIC_WRITE) ? MODE_WRITE : MODE_READ;
}

FileStream::FileStream(HANDLE file, const char* name, int mode) : m_hFile(file), m_iMode(mode) {
  OZV_ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  if (name) {
    const std::size_t n = std::strlen(name);
    OZV_ASSERT(n < sizeof m_szFileName);
    const std::size_t keep = n < sizeof m_szFileName ? n : sizeof m_szFileName - 1;
    std::memcpy(m_szFileName, name, keep);
    m_szFileName[keep] = '\0';
  }
}

FileStream::~FileStream() {
  OZV_ASSERT(m_iRef == 0);
  if (m_hFile && m_hFile != INVALID_HANDLE_VALUE && !plat::sys::CloseHandle(m_hFile)) {
    // Written data goes to disk as a whole at the close; when that fails
    // the file keeps its old contents, and the user must hear of it.
    char text[kErrorTextChars];
    plat::sys::SystemErrorText(plat::sys::GetLastError(), text, sizeof text);
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Could not save '%s': %s", m_szFileName, text);
  }
}

FileStream* file_stream_create(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                               DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (!path) return nullptr;
  std::string real;
  VFS::GetRealPath(path, real);
  std::u16string wide;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (file_system_path_w(real.c_str(), wide)) {
    h = plat::sys::CreateFileW(wide.c_str(), desiredAccess, shareMode, security, creationDisposition,
                               flagsAndAttributes, templateFile);
  } else {
    plat::sys::SetLastError(ERROR_PATH_NOT_FOUND);
  }
  if (h == INVALID_HANDLE_VALUE) {
    if (creationDisposition != OPEN_EXISTING) {
      char text[kErrorTextChars];
      plat::sys::SystemErrorText(plat::sys::GetLastError(), text, sizeof text);
      OZV_REPORT_F(DEBUGR_LEVEL_ERRORBOX, "%s", text);
    }
    return nullptr;
  }
  FileStream* s = new FileStream(h, path, FileStream::ModeOfAccess(desiredAccess));
  if (!s) plat::sys::CloseHandle(h);
  return s;
}

FileStream* file_stream_from_handle(HANDLE file, const char* name, DWORD desiredAccess) {
  if (file == INVALID_HANDLE_VALUE || !file) return nullptr;
  FileStream* s = new FileStream(file, name, FileStream::ModeOfAccess(desiredAccess));
  if (!s) plat::sys::CloseHandle(file);
  return s;
}

HRESULT FileStream::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IStreamEx) {
    *object = static_cast<IStreamEx*>(this);
  } else if (riid == IID_IStream || riid == IID_ISequentialStream || riid == IID_IUnknown) {
    *object = static_cast<IStream*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG FileStream::AddRef() { return static_cast<ULONG>(plat::sys::InterlockedIncrement(&m_iRef)); }

ULONG FileStream::Release() {
  const LONG r = plat::sys::InterlockedDecrement(&m_iRef);
  if (r == 0) delete this;
  return static_cast<ULONG>(r);
}

HRESULT FileStream::Read(void* buffer, ULONG count, ULONG* read) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "FileStream::Read: %s %d bytes\n", m_szFileName, static_cast<int>(count));
  DWORD n = 0;
  const BOOL ok = plat::sys::ReadFile(m_hFile, buffer, count, &n, nullptr);
  if (read) *read = n;
  return ok ? S_OK : E_FAIL;
}

HRESULT FileStream::Write(const void* data, ULONG count, ULONG* written) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "FileStream::Write: %s %d bytes\n", m_szFileName, static_cast<int>(count));
  DWORD n = 0;
  const BOOL ok = plat::sys::WriteFile(m_hFile, data, count, &n, nullptr);
  if (written) *written = n;
  return ok ? S_OK : E_FAIL;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  OZV_ASSERT(move.HighPart == 0 || move.HighPart == -1);
  // A 32-bit distance, but the position the file really has: files past
  // 4 GiB are measured right instead of wrapping.
  LONG high = static_cast<LONG>(move.LowPart) < 0 ? -1 : 0;
  const DWORD low = plat::sys::SetFilePointer(m_hFile, static_cast<LONG>(move.LowPart), &high, origin);
  if (low == INVALID_SET_FILE_POINTER && plat::sys::GetLastError() != 0) return E_FAIL;
  if (newPosition) {
    newPosition->LowPart = low;
    newPosition->HighPart = static_cast<DWORD>(high);
  }
  return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER newSize) {
  LONG high = 0;
  const DWORD low = plat::sys::SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && plat::sys::GetLastError() != 0) return E_FAIL;
  LONG sizeHigh = static_cast<LONG>(newSize.HighPart);
  plat::sys::SetFilePointer(m_hFile, static_cast<LONG>(newSize.LowPart), &sizeHigh, FILE_BEGIN);
  const BOOL ok = plat::sys::SetEndOfFile(m_hFile);
  plat::sys::SetFilePointer(m_hFile, static_cast<LONG>(low), &high, FILE_BEGIN);
  // A size that could not be set is a failure, not a success.
  return ok ? S_OK : E_FAIL;
}

HRESULT FileStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  return stream_copy_to(this, target, count, read, written);
}

HRESULT FileStream::Commit(DWORD) { return S_OK; }
HRESULT FileStream::Revert() { return E_NOTIMPL; }
HRESULT FileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT FileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT FileStream::Stat(STATSTG* statistics, DWORD statFlags) {
  if (!statistics) return STG_E_INVALIDPOINTER;
  std::memset(statistics, 0, sizeof *statistics);
  statistics->type = STGTY_STREAM;
  DWORD high = 0;
  const DWORD low = plat::sys::GetFileSize(m_hFile, &high);
  const DWORD sizeError = plat::sys::GetLastError();
  statistics->cbSize.LowPart = low;
  statistics->cbSize.HighPart = high;
  const BOOL timesOk = plat::sys::GetFileTime(m_hFile, &statistics->ctime, &statistics->atime, &statistics->mtime);
  statistics->grfMode = m_iMode == MODE_READ_WRITE ? STGM_READWRITE : m_iMode == MODE_WRITE ? STGM_WRITE : STGM_READ;
  if (!(statFlags & STATFLAG_NONAME)) {
    const int n = plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, m_szFileName, -1, nullptr, 0);
    auto* name = static_cast<LPOLESTR>(plat::com::CoTaskMemAlloc(sizeof(OLECHAR) * static_cast<std::size_t>(n > 0 ? n : 1)));
    if (name) {
      name[0] = 0;
      if (n > 0) plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, m_szFileName, -1, name, n);
    }
    statistics->pwcsName = name;
  }
  if (!timesOk) return E_FAIL;
  if (low == INVALID_FILE_SIZE && sizeError != 0) return E_FAIL;
  return S_OK;
}

HRESULT FileStream::Clone(IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  DWORD access = 0, share = 0;
  switch (m_iMode) {
    case MODE_READ:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      break;
    case MODE_WRITE:
      access = GENERIC_WRITE;
      share = FILE_SHARE_WRITE;
      break;
    case MODE_READ_WRITE:
      access = GENERIC_READ | GENERIC_WRITE;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      OZV_ASSERT_MSG(false, "Unknown mode");
      return STG_E_UNKNOWN;
  }
  FileStream* clone = file_stream_create(m_szFileName, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                         nullptr);
  if (!clone) return E_FAIL;
  *stream = clone;
  return S_OK;
}

namespace {

HRESULT async_result(BOOL queued) {
  if (queued) return S_OK;
  const DWORD error = plat::sys::GetLastError();
  OZV_ASSERT(error != 0);
  return HRESULT_FROM_WIN32(error);
}

}  // namespace

HRESULT FileStream::ReadEx(void* buffer, DWORD count, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "FileStream::ReadEx: %s %d bytes\n", m_szFileName, static_cast<int>(count));
  return async_result(plat::sys::ReadFileEx(m_hFile, buffer, count, overlapped, routine));
}

HRESULT FileStream::WriteEx(const void* buffer, DWORD count, OVERLAPPED* overlapped,
                            LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "FileStream::WriteEx: %s %d bytes\n", m_szFileName, static_cast<int>(count));
  return async_result(plat::sys::WriteFileEx(m_hFile, buffer, count, overlapped, routine));
}

HRESULT FileStream::MemoryMap(void** data, DWORD* size) {
  OZV_ASSERT(m_hFile != INVALID_HANDLE_VALUE);
  OZV_ASSERT(data != NULL);
  if (!data) return STG_E_INVALIDPOINTER;
  DWORD high = 0;
  const DWORD low = plat::sys::GetFileSize(m_hFile, &high);
  // The size output has 32 bits: a larger file is not mapped rather than
  // mapped with a wrong size.
  if (high != 0 || (low == INVALID_FILE_SIZE && plat::sys::GetLastError() != 0)) return E_FAIL;
  DWORD protect = 0, access = 0;
  if (m_iMode == MODE_READ) {
    protect = PAGE_READONLY;
    access = FILE_MAP_READ;
  } else if (m_iMode == MODE_READ_WRITE) {
    protect = PAGE_READWRITE;
    access = FILE_MAP_WRITE;
  } else {
    return E_FAIL;
  }
  HANDLE mapping = plat::sys::CreateFileMappingW(m_hFile, nullptr, protect, 0, 0, nullptr);
  if (!mapping) return E_FAIL;
  void* view = plat::sys::MapViewOfFile(mapping, access, 0, 0, 0);
  plat::sys::CloseHandle(mapping);
  if (size) *size = low;
  if (!view) return E_FAIL;
  *data = view;
  AddRef();
  return S_OK;
}

HRESULT FileStream::UnmapMemory(void* data) {
  if (!plat::sys::UnmapViewOfFile(data)) return E_FAIL;
  Release();
  return S_OK;
}
