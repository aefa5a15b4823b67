// Files in the shape of the system's calls: handles opened with CreateFileW,
// synchronous and asynchronous reads and writes, file pointers, sizes and
// times, mappings, attributes, folder searches, and the calling thread's
// last error. Paths given here are real file-system paths in UTF-16 ('/'
// separated); program paths are resolved by the caller (plat::shell).
//
// Writes are atomic: a handle opened for writing works on a temporary copy
// beside its file, which CloseHandle flushes to disk and renames over the
// file, so readers see the old contents or the new ones whole. A file the
// user may not write is refused with ERROR_ACCESS_DENIED, never replaced.
// The one exception is FILE_APPEND_DATA without GENERIC_READ (with or
// without GENERIC_WRITE): append-only logs write straight to the file, each
// write at its end.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Desired access.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_APPEND_DATA = 0x00000004u;
// Share modes: accepted and not enforced (other programs are not held off).
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004u;
// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
// Flags: hints are accepted; FILE_FLAG_OVERLAPPED allows ReadFileEx/WriteFileEx.
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x00001000u;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040u;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400u;
// Move methods of SetFilePointer.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
// Mapping protections and view access.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
// Error numbers beyond wintypes.h.
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;
// Seconds from 1601-01-01, where FILETIMEs count from, to the Unix epoch.
constexpr LONGLONG FILETIME_UNIX_EPOCH_SECONDS = 11644473600ll;
// FILETIME of the Unix epoch, in 100 ns.
constexpr ULONGLONG FILETIME_UNIX_EPOCH = FILETIME_UNIX_EPOCH_SECONDS * 10000000ull;

// A calendar time as the system's time records hold it.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

namespace plat::sys {

// The calling thread's last error (a system error number).
DWORD GetLastError();
void SetLastError(DWORD error);
// The system error number for a C library error number: EACCES, EPERM,
// EROFS and EISDIR are ERROR_ACCESS_DENIED; an unknown one ERROR_GEN_FAILURE.
DWORD Win32ErrorFromErrno(int error);
// FormatMessage's system table for a system error number: the text without
// a line break, cut to `size` - 1 bytes; the characters written.
DWORD SystemErrorText(DWORD error, char* buffer, DWORD size);

FILETIME FileTimeFromUnix(LONGLONG seconds, LONG nanoseconds);
// UTC fields of a FILETIME; FALSE for a time before 1601 or past year 30827.
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
// The FILETIME of UTC fields (the day of the week is not read); FALSE, and
// the record untouched, for fields that name no real moment between 1601
// and 30827.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
// The same instant in the user's time zone.
BOOL FileTimeToLocalFileTime(const FILETIME* time, FILETIME* local);

HANDLE CreateFileW(LPCWSTR realPath, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Replaces the whole file at `realPath` (UTF-8) by `size` bytes in one
// atomic write, keeping an existing file's mode. A read-only target is
// refused with ERROR_ACCESS_DENIED. FALSE with the last error otherwise.
BOOL FileReplaceContents(const char* realPath, const void* data, SIZE_T size);

// For CloseHandle (sync.h): closes a file or mapping handle, committing an
// atomic write. FALSE (with the last error) when the commit failed, the
// file then keeps its old contents.
BOOL FileHandleClose(HANDLE handle);
// Drops what the handle wrote: at close the file keeps its old contents (a
// file the handle was to create is not made). Append-only handles have
// written already; FALSE for them.
BOOL FileAbandonWrites(HANDLE file);

// The overlapped record must be null: asynchronous work goes through the
// Ex forms.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* data, DWORD count, DWORD* written, OVERLAPPED* overlapped);
// Queue a read or write at the record's offset; the routine runs on the
// calling thread in its next alertable wait (apc.h). The file's pointer
// does not move. Needs a handle opened with FILE_FLAG_OVERLAPPED.
BOOL ReadFileEx(HANDLE file, void* buffer, DWORD count, OVERLAPPED* overlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE routine);
BOOL WriteFileEx(HANDLE file, const void* data, DWORD count, OVERLAPPED* overlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE routine);

// Without `distanceHigh` the distance is a signed 32-bit number and a new
// position of 4 GiB or more fails (ERROR_INVALID_PARAMETER).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// The creation time is the birth time where the file system keeps one, else
// the last change.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL FlushFileBuffers(HANDLE file);

// Whole-file mappings only (offsets and sizes 0). An empty file cannot be
// mapped (ERROR_FILE_INVALID). The view keeps the mapping alive after the
// mapping handle is closed.
HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES* security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(const void* view);

// FILE_ATTRIBUTE_* as plat::shell::path_attributes gives them.
DWORD GetFileAttributesW(LPCWSTR realPath);
// Only the read-only bit changes anything here: it takes the write
// permission away, or gives the owner's back.
BOOL SetFileAttributesW(LPCWSTR realPath, DWORD attributes);
// A read-only file is refused (ERROR_ACCESS_DENIED) as on the original system.
BOOL DeleteFileW(LPCWSTR realPath);
// Fails with ERROR_ALREADY_EXISTS when the new name exists.
BOOL MoveFileW(LPCWSTR realPath, LPCWSTR newRealPath);
// With MOVEFILE_REPLACE_EXISTING an existing file is replaced in one step
// (readers see the old file or the new one); a folder is never replaced.
BOOL MoveFileExW(LPCWSTR realPath, LPCWSTR newRealPath, DWORD flags);

// The pattern's last name may hold '*' and '?' (matched without ASCII case;
// a final ".*" also matches names without extension); "." and ".." are
// listed when the pattern matches them. INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when the
// folder is missing.
HANDLE FindFirstFileW(LPCWSTR realPattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

}  // namespace plat::sys
