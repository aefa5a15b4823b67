#include "core/src/platform/sys/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/platform/sys/thread.h"

namespace plat::sys {
namespace {

constexpr DWORD kFileMagic = 0x46696c65;     // "File"
constexpr DWORD kMappingMagic = 0x4d617070;  // "Mapp"
constexpr DWORD kFindMagic = 0x46696e64;     // "Find"
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;

thread_local DWORD t_lastError = 0;

bool fail(DWORD error) {
  t_lastError = error;
  return false;
}
bool fail_errno() { return fail(Win32ErrorFromErrno(errno)); }

// The magic comes first, where sync.cpp and thread_sys.cpp look for theirs.
struct FileObject {
  DWORD magic = kFileMagic;
  int fd = -1;
  DWORD access = 0;
  DWORD flags = 0;
  bool append = false;
  // Atomic writes: the handle works on `temp`, which replaces `target` at
  // close when something was written or the file was new or truncated.
  bool atomic = false;
  std::atomic<bool> commit{false};
  std::string target;
  std::string temp;
};

struct MappingObject {
  DWORD magic = kMappingMagic;
  int fd = -1;
  DWORD protect = 0;
  ULONGLONG size = 0;
};

struct FindObject {
  DWORD magic = kFindMagic;
  std::string folder;
  std::vector<std::string> names;
  std::size_t next = 0;
};

template <typename T>
T* object_of(HANDLE h, DWORD magic) {
  auto* o = static_cast<T*>(h);
  if (!o || h == INVALID_HANDLE_VALUE) return nullptr;
  return __atomic_load_n(&o->magic, __ATOMIC_RELAXED) == magic ? o : nullptr;
}

FileObject* file_of(HANDLE h) {
  FileObject* f = object_of<FileObject>(h, kFileMagic);
  if (!f) t_lastError = ERROR_INVALID_HANDLE;
  return f;
}

bool to_utf8(LPCWSTR text, std::string& out) {
  if (!text) return false;
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out.assign(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return true;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ENOENT means the folder when the folder itself is missing.
DWORD missing_error(const std::string& path) {
  struct stat st;
  const std::string folder = folder_of(path);
  return (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// No write permission for the user, or none for anybody (which the
// superuser's access check would not show).
bool read_only(const std::string& path, const struct stat& st) {
  if (!S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

DWORD attributes_of(const std::string& path, const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!S_ISREG(st.st_mode)) {
    a |= FILE_ATTRIBUTE_SYSTEM;
  }
  const std::string last = name_of(path);
  if (last.size() > 1 && last[0] == '.' && last != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (read_only(path, st)) a |= FILE_ATTRIBUTE_READONLY;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

bool write_all(int fd, const void* data, std::size_t count) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool copy_contents(const std::string& from, int to) {
  const int src = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (src < 0) return false;
  std::vector<char> buf(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(src, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!write_all(to, buf.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  const int e = errno;
  ::close(src);
  errno = e;
  return ok && ::lseek(to, 0, SEEK_SET) == 0;
}

// A fresh name beside the target, so the final rename stays on one volume.
// O_EXCL with the default mode lets the umask decide a new file's rights.
int create_temp(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const std::string base = folder_of(target) + "/." + name_of(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08x%04x.tmp", rd(), counter++ & 0xFFFF);
    temp = base + suffix;
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void sync_folder(const std::string& path) {
  const int d = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);
  ::close(d);
}

bool close_file(FileObject* f) {
  bool ok = true;
  if (f->atomic) {
    if (f->commit) {
      ok = ::fsync(f->fd) == 0 || fail_errno();
      ::close(f->fd);
      if (ok && ::rename(f->temp.c_str(), f->target.c_str()) != 0) ok = fail_errno();
      if (ok) {
        sync_folder(f->target);
      } else {
        ::unlink(f->temp.c_str());
      }
    } else {
      ::close(f->fd);
      ::unlink(f->temp.c_str());
    }
  } else if (f->fd >= 0) {
    ::close(f->fd);
  }
  __atomic_store_n(&f->magic, 0, __ATOMIC_RELAXED);
  delete f;
  return ok;
}

// Case-insensitive wildcard match of one name.
bool wild_match(const char* p, const char* s) {
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == '?' || (*p && fold(*p) == fold(*s))) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

bool name_matches(const std::string& pattern, const std::string& name) {
  if (wild_match(pattern.c_str(), name.c_str())) return true;
  // "name.*" also finds "name", as the original system's searches do.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return wild_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

bool fill_find_data(const FindObject& f, const std::string& name, WIN32_FIND_DATAW* data) {
  const std::string path = f.folder == "/" ? "/" + name : f.folder + "/" + name;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = attributes_of(path, st);
  data->ftCreationTime = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  data->ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  data->ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (!S_ISDIR(st.st_mode)) {
    const auto size = static_cast<ULONGLONG>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  // Longer names are left out by the caller; this one fits.
  MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, data->cFileName, MAX_PATH);
  return true;
}

// The next listed name that still exists, filled into `data`.
bool find_next(FindObject* f, WIN32_FIND_DATAW* data) {
  while (f->next < f->names.size()) {
    if (fill_find_data(*f, f->names[f->next++], data)) return true;
  }
  return false;
}

// Asynchronous reads and writes run on one I/O thread; each request keeps
// its own descriptor, so closing the handle meanwhile is safe.
struct IoRequest {
  int fd = -1;
  bool write = false;
  void* buffer = nullptr;
  DWORD count = 0;
  ULONGLONG offset = 0;
  OVERLAPPED* overlapped = nullptr;
  LPOVERLAPPED_COMPLETION_ROUTINE routine = nullptr;
  ApcQueueRef queue;
};

struct IoThread {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<IoRequest> requests;
  bool started = false;
};

// Kept for the whole run: the thread may still wait on it while the
// process ends.
IoThread& io() {
  static IoThread* t = new IoThread;
  return *t;
}

void io_run(IoRequest& r) {
  std::size_t done = 0;
  DWORD error = 0;
  auto* p = static_cast<char*>(r.buffer);
  while (done < r.count) {
    const ssize_t n = r.write ? ::pwrite(r.fd, p + done, r.count - done, static_cast<off_t>(r.offset + done))
                              : ::pread(r.fd, p + done, r.count - done, static_cast<off_t>(r.offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Win32ErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(r.fd);
  if (!error && !r.write && done == 0 && r.count > 0) error = ERROR_HANDLE_EOF;
  r.overlapped->Internal = error;
  r.overlapped->InternalHigh = done;
  ApcQueuePostCompletion(r.queue, r.routine, error, static_cast<DWORD>(done), r.overlapped);
}

void io_loop() {
  SetCurrentThreadName("FileIO");
  IoThread& t = io();
  for (;;) {
    IoRequest r;
    {
      std::unique_lock<std::mutex> g(t.lock);
      t.wake.wait(g, [&t] { return !t.requests.empty(); });
      r = std::move(t.requests.front());
      t.requests.pop_front();
    }
    io_run(r);
  }
}

BOOL queue_io(HANDLE file, bool write, void* buffer, DWORD count, OVERLAPPED* overlapped,
              LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!overlapped || !routine || (!buffer && count) || !(f->flags & FILE_FLAG_OVERLAPPED))
    return fail(ERROR_INVALID_PARAMETER);
  if (write ? !(f->access & (GENERIC_WRITE | FILE_APPEND_DATA)) : !(f->access & GENERIC_READ))
    return fail(ERROR_ACCESS_DENIED);
  IoRequest r;
  r.fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (r.fd < 0) return fail_errno();
  if (write) f->commit = true;
  r.write = write;
  r.buffer = buffer;
  r.count = count;
  r.offset = (static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
  r.overlapped = overlapped;
  r.routine = routine;
  r.queue = ApcQueueOfCurrentThread();
  overlapped->Internal = ERROR_IO_PENDING;
  overlapped->InternalHigh = 0;
  IoThread& t = io();
  {
    std::lock_guard<std::mutex> g(t.lock);
    t.requests.push_back(std::move(r));
    if (!t.started) {
      std::thread(io_loop).detach();
      t.started = true;
    }
  }
  t.wake.notify_one();
  return TRUE;
}

std::mutex& views_lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<const void*, std::size_t>& views() {
  static auto* v = new std::map<const void*, std::size_t>;
  return *v;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS:
    // Opening a folder as a file is refused as access on the system too.
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_OUTOFMEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EINTR: return ERROR_OPERATION_ABORTED;
    case EIO: return ERROR_IO_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD SystemErrorText(DWORD error, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  struct Text {
    DWORD error;
    const char* text;
  };
  static const Text kTexts[] = {
      {ERROR_SUCCESS, "The operation completed successfully."},
      {ERROR_FILE_NOT_FOUND, "The file does not exist."},
      {ERROR_PATH_NOT_FOUND, "The folder does not exist."},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
      {ERROR_ACCESS_DENIED, "Access is denied."},
      {ERROR_INVALID_HANDLE, "The handle is invalid."},
      {ERROR_OUTOFMEMORY, "Not enough memory."},
      {ERROR_GEN_FAILURE, "The operation failed."},
      {ERROR_SHARING_VIOLATION, "The file is in use."},
      {ERROR_HANDLE_EOF, "The end of the file was reached."},
      {ERROR_NOT_SUPPORTED, "The request is not supported."},
      {ERROR_FILE_EXISTS, "The file exists."},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
      {ERROR_DISK_FULL, "There is not enough space on the disk."},
      {ERROR_NEGATIVE_SEEK, "The position would lie before the start of the file."},
      {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
      {ERROR_ALREADY_EXISTS, "The file already exists."},
      {ERROR_FILENAME_EXCED_RANGE, "The file name is too long."},
      {ERROR_FILE_TOO_LARGE, "The file is too large."},
      {ERROR_OPERATION_ABORTED, "The operation was interrupted."},
      {ERROR_FILE_INVALID, "The file cannot be mapped."},
      {ERROR_IO_DEVICE, "The device reported an input/output error."},
  };
  char unknown[32];
  const char* text = nullptr;
  for (const Text& t : kTexts)
    if (t.error == error) text = t.text;
  if (!text) {
    std::snprintf(unknown, sizeof unknown, "System error %u.", error);
    text = unknown;
  }
  std::size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

FILETIME FileTimeFromUnix(LONGLONG seconds, LONG nanoseconds) {
  const ULONGLONG t = static_cast<ULONGLONG>(seconds * 10000000 + nanoseconds / 100) + FILETIME_UNIX_EPOCH;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out) {
  if (!time || !out) return fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG t = (static_cast<ULONGLONG>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
  if (t >= 0x8000000000000000ull) return fail(ERROR_INVALID_PARAMETER);
  const auto seconds = static_cast<time_t>(static_cast<LONGLONG>(t / 10000000) - FILETIME_UNIX_EPOCH_SECONDS);
  struct tm fields;
  if (!::gmtime_r(&seconds, &fields)) return fail(ERROR_INVALID_PARAMETER);
  out->wYear = static_cast<WORD>(fields.tm_year + 1900);
  out->wMonth = static_cast<WORD>(fields.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  out->wDay = static_cast<WORD>(fields.tm_mday);
  out->wHour = static_cast<WORD>(fields.tm_hour);
  out->wMinute = static_cast<WORD>(fields.tm_min);
  out->wSecond = static_cast<WORD>(fields.tm_sec);
  out->wMilliseconds = static_cast<WORD>((t / 10000) % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out) {
  if (!time || !out) return fail(ERROR_INVALID_PARAMETER);
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const unsigned y = time->wYear, m = time->wMonth, d = time->wDay;
  if (y < 1601 || y > 30827 || m < 1 || m > 12 || d < 1) return fail(ERROR_INVALID_PARAMETER);
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0) || time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 ||
      time->wMilliseconds > 999) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  // Days from 1970-01-01 of the proleptic Gregorian date, counted in
  // 400-year eras from 0000-03-01 so that leap days fall at an era's end.
  const long long shifted = static_cast<long long>(y) - (m <= 2);
  const long long era = shifted / 400;
  const unsigned yoe = static_cast<unsigned>(shifted - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097 + static_cast<long long>(doe) - 719468;
  const LONGLONG seconds = days * 86400 + time->wHour * 3600 + time->wMinute * 60 + time->wSecond +
                           FILETIME_UNIX_EPOCH_SECONDS;
  const ULONGLONG t = static_cast<ULONGLONG>(seconds) * 10000000ull + time->wMilliseconds * 10000ull;
  out->dwLowDateTime = static_cast<DWORD>(t);
  out->dwHighDateTime = static_cast<DWORD>(t >> 32);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* time, FILETIME* local) {
  if (!time || !local) return fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG t = (static_cast<ULONGLONG>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
  const auto seconds = static_cast<time_t>(static_cast<LONGLONG>(t / 10000000) - FILETIME_UNIX_EPOCH_SECONDS);
  struct tm fields;
  if (!::localtime_r(&seconds, &fields)) return fail(ERROR_INVALID_PARAMETER);
  const LONGLONG shifted = static_cast<LONGLONG>(t) + static_cast<LONGLONG>(fields.tm_gmtoff) * 10000000;
  if (shifted < 0) return fail(ERROR_INVALID_PARAMETER);
  local->dwLowDateTime = static_cast<DWORD>(shifted);
  local->dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(shifted) >> 32);
  return TRUE;
}

HANDLE CreateFileW(LPCWSTR realPath, DWORD desiredAccess, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
  std::string path;
  if (!to_utf8(realPath, path) || path.empty() || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (exists && disposition == CREATE_NEW) {
    fail(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
    fail(errno == ENOENT ? missing_error(path) : Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  const bool appendOnly = (desiredAccess & FILE_APPEND_DATA) && !(desiredAccess & GENERIC_READ);
  const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  const bool writes = (desiredAccess & GENERIC_WRITE) || truncates;

  auto* f = new FileObject;
  f->access = desiredAccess;
  f->flags = flagsAndAttributes;
  if (appendOnly && !truncates) {
    f->append = true;
    f->fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (exists ? 0 : O_CREAT), 0666);
  } else if (!writes) {
    // A read handle that creates its file makes it empty, which needs no
    // temporary: O_EXCL makes the new file appear whole.
    f->fd = exists ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
                   : ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } else {
    // Write through a link into the file it names.
    char resolved[4096];
    std::string target = path;
    if (exists && ::realpath(path.c_str(), resolved)) target = resolved;
    if (exists && read_only(target, st)) {
      delete f;
      fail(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    f->atomic = true;
    f->target = target;
    f->fd = create_temp(target, f->temp);
    if (f->fd >= 0) {
      const bool keep = exists && !truncates;
      bool ok = true;
      if (exists) ok = ::fchmod(f->fd, st.st_mode & 07777) == 0;
      if (ok && keep) ok = copy_contents(target, f->fd);
      if (!ok) {
        const int e = errno;
        ::close(f->fd);
        ::unlink(f->temp.c_str());
        f->fd = -1;
        errno = e;
      }
      f->commit = !keep;
    }
  }
  if (f->fd < 0) {
    const int e = errno;
    delete f;
    fail(e == ENOENT ? missing_error(path) : Win32ErrorFromErrno(e));
    return INVALID_HANDLE_VALUE;
  }
  if (f->append) f->commit = false;
  t_lastError = (exists && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS)) ? ERROR_ALREADY_EXISTS : 0;
  return f;
}

BOOL FileReplaceContents(const char* realPath, const void* data, SIZE_T size) {
  const int wide = realPath && (data || !size) ? MultiByteToWideChar(CP_UTF8, 0, realPath, -1, nullptr, 0) : 0;
  if (wide <= 0) {
    fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string path(static_cast<std::size_t>(wide), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, realPath, -1, path.data(), wide);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!WriteFile(h, p, chunk, &wrote, nullptr) || wrote != chunk) {
      const DWORD error = GetLastError();
      FileAbandonWrites(h);
      FileHandleClose(h);
      fail(error ? error : Win32ErrorFromErrno(EIO));
      return FALSE;
    }
    p += chunk;
    size -= chunk;
  }
  return FileHandleClose(h);
}

BOOL FileHandleClose(HANDLE handle) {
  if (FileObject* f = object_of<FileObject>(handle, kFileMagic)) return close_file(f) ? TRUE : FALSE;
  if (auto* m = object_of<MappingObject>(handle, kMappingMagic)) {
    ::close(m->fd);
    m->magic = 0;
    delete m;
    return TRUE;
  }
  return fail(ERROR_INVALID_HANDLE);
}

BOOL FileAbandonWrites(HANDLE file) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!f->atomic) return fail(ERROR_NOT_SUPPORTED);
  f->commit = false;
  return TRUE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped) {
  if (read) *read = 0;
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && count)) return fail(ERROR_INVALID_PARAMETER);
  if (!(f->access & GENERIC_READ)) return fail(ERROR_ACCESS_DENIED);
  auto* p = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = ::read(f->fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = done;
      return fail_errno();
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD count, DWORD* written, OVERLAPPED* overlapped) {
  if (written) *written = 0;
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (overlapped || (!data && count)) return fail(ERROR_INVALID_PARAMETER);
  if (!(f->access & (GENERIC_WRITE | FILE_APPEND_DATA))) return fail(ERROR_ACCESS_DENIED);
  if (f->atomic) f->commit = true;
  // One call per write: entries of an append-only log never interleave.
  const auto* p = static_cast<const char*>(data);
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = ::write(f->fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      return fail_errno();
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL ReadFileEx(HANDLE file, void* buffer, DWORD count, OVERLAPPED* overlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  return queue_io(file, false, buffer, count, overlapped, routine);
}

BOOL WriteFileEx(HANDLE file, const void* data, DWORD count, OVERLAPPED* overlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  return queue_io(file, true, const_cast<void*>(data), count, overlapped, routine);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  FileObject* f = file_of(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  const LONGLONG move = distanceHigh ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                             static_cast<DWORD>(distance))
                                     : static_cast<LONGLONG>(distance);
  LONGLONG base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(f->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat st;
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    fail(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    fail_errno();
    return INVALID_SET_FILE_POINTER;
  }
  const LONGLONG target = base + move;
  if (target < 0) {
    fail(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (!distanceHigh && target > 0xFFFFFFFFll) {
    fail(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    fail_errno();
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(target) >> 32);
  t_lastError = 0;
  return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE file) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!(f->access & GENERIC_WRITE)) return fail(ERROR_ACCESS_DENIED);
  const off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(f->fd, at) != 0) return fail_errno();
  f->commit = f->atomic;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  if (!size) return fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return fail_errno();
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
  t_lastError = 0;
  return static_cast<DWORD>(size.QuadPart);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return fail_errno();
  if (creation) {
    struct statx sx;
    if (::statx(f->fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
      *creation = FileTimeFromUnix(sx.stx_btime.tv_sec, static_cast<LONG>(sx.stx_btime.tv_nsec));
    } else {
      *creation = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    }
  }
  if (lastAccess) *lastAccess = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (lastWrite) *lastWrite = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* f = file_of(file);
  if (!f) return FALSE;
  return ::fsync(f->fd) == 0 ? TRUE : fail_errno();
}

HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  FileObject* f = file_of(file);
  if (!f) return nullptr;
  if (name || maximumSizeHigh || maximumSizeLow || (protect != PAGE_READONLY && protect != PAGE_READWRITE)) {
    fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DWORD needed = protect == PAGE_READWRITE ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
  if ((f->access & needed) != needed || f->append) {
    fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    fail_errno();
    return nullptr;
  }
  if (st.st_size == 0) {
    fail(ERROR_FILE_INVALID);
    return nullptr;
  }
  const int fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    fail_errno();
    return nullptr;
  }
  if (protect == PAGE_READWRITE) f->commit = f->atomic;
  auto* m = new MappingObject;
  m->fd = fd;
  m->protect = protect;
  m->size = static_cast<ULONGLONG>(st.st_size);
  return m;
}

void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto* m = object_of<MappingObject>(mapping, kMappingMagic);
  if (!m) {
    fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (offsetHigh || offsetLow || bytes > m->size) {
    fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool write = desiredAccess & FILE_MAP_WRITE;
  if (write && m->protect != PAGE_READWRITE) {
    fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::size_t length = bytes ? bytes : static_cast<std::size_t>(m->size);
  void* view = ::mmap(nullptr, length, write ? (PROT_READ | PROT_WRITE) : PROT_READ, MAP_SHARED, m->fd, 0);
  if (view == MAP_FAILED) {
    fail_errno();
    return nullptr;
  }
  std::lock_guard<std::mutex> g(views_lock());
  views()[view] = length;
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  std::size_t length = 0;
  {
    std::lock_guard<std::mutex> g(views_lock());
    auto it = views().find(view);
    if (it == views().end()) return fail(ERROR_INVALID_ADDRESS);
    length = it->second;
    views().erase(it);
  }
  return ::munmap(const_cast<void*>(view), length) == 0 ? TRUE : fail_errno();
}

DWORD GetFileAttributesW(LPCWSTR realPath) {
  std::string path;
  struct stat st;
  if (!to_utf8(realPath, path) || path.empty()) {
    fail(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (::stat(path.c_str(), &st) != 0) {
    fail(errno == ENOENT ? missing_error(path) : Win32ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes_of(path, st);
}

BOOL SetFileAttributesW(LPCWSTR realPath, DWORD attributes) {
  std::string path;
  struct stat st;
  if (!to_utf8(realPath, path) || path.empty()) return fail(ERROR_INVALID_PARAMETER);
  if (::stat(path.c_str(), &st) != 0) return fail(errno == ENOENT ? missing_error(path) : Win32ErrorFromErrno(errno));
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= static_cast<mode_t>(~0222);
  } else if (!(mode & S_IWUSR)) {
    mode |= S_IWUSR;
  }
  if (mode == (st.st_mode & 07777)) return TRUE;
  // The system refuses files the user does not own: such a bit stays.
  return ::chmod(path.c_str(), mode) == 0 ? TRUE : fail_errno();
}

BOOL DeleteFileW(LPCWSTR realPath) {
  std::string path;
  struct stat st;
  if (!to_utf8(realPath, path) || path.empty()) return fail(ERROR_INVALID_PARAMETER);
  if (::lstat(path.c_str(), &st) != 0) return fail(errno == ENOENT ? missing_error(path) : Win32ErrorFromErrno(errno));
  if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  if (S_ISREG(st.st_mode) && read_only(path, st)) return fail(ERROR_ACCESS_DENIED);
  return ::unlink(path.c_str()) == 0 ? TRUE : fail_errno();
}

BOOL MoveFileW(LPCWSTR realPath, LPCWSTR newRealPath) {
  std::string from, to;
  if (!to_utf8(realPath, from) || !to_utf8(newRealPath, to) || from.empty() || to.empty())
    return fail(ERROR_INVALID_PARAMETER);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno == EINVAL) {
    // A file system without the no-replace rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return fail(ERROR_ALREADY_EXISTS);
    if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  }
  if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  if (errno == EXDEV) return fail(ERROR_NOT_SAME_DEVICE);
  return fail(errno == ENOENT ? missing_error(from) : Win32ErrorFromErrno(errno));
}

BOOL MoveFileExW(LPCWSTR realPath, LPCWSTR newRealPath, DWORD flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFileW(realPath, newRealPath);
  std::string from, to;
  if (!to_utf8(realPath, from) || !to_utf8(newRealPath, to) || from.empty() || to.empty())
    return fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  if (::rename(from.c_str(), to.c_str()) == 0) {
    sync_folder(to);
    return TRUE;
  }
  if (errno == EXDEV) return fail(ERROR_NOT_SAME_DEVICE);
  return fail(errno == ENOENT ? missing_error(from) : Win32ErrorFromErrno(errno));
}

HANDLE FindFirstFileW(LPCWSTR realPattern, WIN32_FIND_DATAW* data) {
  std::string pattern;
  if (!data || !to_utf8(realPattern, pattern) || pattern.empty()) {
    fail(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::size_t slash = pattern.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
  const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto* f = new FindObject;
  f->folder = folder;
  while (dirent* e = ::readdir(d)) {
    // Names the program's 260-character records cannot hold are left out.
    if (std::strlen(e->d_name) < MAX_PATH && name_matches(name, e->d_name)) f->names.emplace_back(e->d_name);
  }
  ::closedir(d);
  // The listing order must not depend on the file system's.
  std::sort(f->names.begin(), f->names.end());
  if (!find_next(f, data)) {
    delete f;
    fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return f;
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
  auto* f = object_of<FindObject>(search, kFindMagic);
  if (!f) return fail(ERROR_INVALID_HANDLE);
  if (!data) return fail(ERROR_INVALID_PARAMETER);
  return find_next(f, data) ? TRUE : fail(ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE search) {
  auto* f = object_of<FindObject>(search, kFindMagic);
  if (!f) return fail(ERROR_INVALID_HANDLE);
  f->magic = 0;
  delete f;
  return TRUE;
}

}  // namespace plat::sys
