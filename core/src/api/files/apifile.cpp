#include "core/src/api/files/apifile.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filebgl.h"
#include "core/src/api/files/filecache.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filestream.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/files/memstream.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/win/msgbox.h"

OZV_DBG_OBJ(0);

namespace {

// Warnings that are written whatever the trace switches say.
DBG_OBJ s_forcedObj = {DBG_OBJ_FORCE + DEBUGR_LEVEL_TRACE + DBG_OBJ_UNINITIALISED, nullptr, nullptr, nullptr};

constexpr int TYPE_BIN = 18;
constexpr DWORD kReadBuffer = MEMSTREAM_WINDOW_BUFFER;

struct OpenKind {
  bool read;        // the file cache, the virtual file system and cabinets
  bool wrap;        // a 4096-byte read buffer in front
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
};

// Appends go straight to the end of the file; FILE_APPEND_DATA asks the
// file layer for exactly that instead of a whole-file replacement.
constexpr OpenKind kKinds[8] = {
    {true, true, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0},
    {true, true, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS},
    {true, true, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN},
    {false, false, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0},
    {false, false, GENERIC_WRITE, 0, OPEN_EXISTING, 0},
    {false, false, GENERIC_WRITE | FILE_APPEND_DATA, 0, OPEN_ALWAYS, 0},
    {true, false, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0},
    {false, true, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_FLAG_SEQUENTIAL_SCAN},
};

bool ends_with_nocase(const std::string& s, const char* tail) {
  const std::size_t t = std::strlen(tail);
  if (s.size() < t) return false;
  for (std::size_t i = 0; i < t; ++i) {
    char a = s[s.size() - t + i], b = tail[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// The real path of a virtual-file-system entry for `name` with its type's
// extension, or "" when the system has none.
std::string vfs_lookup(const char* name, int type) {
  std::string candidate(name);
  const char* ext = get_file_extension(type);
  if (*ext && !ends_with_nocase(candidate, ext)) candidate += ext;
  std::string real;
  return VFS::GetRealPath(candidate.c_str(), real) ? real : std::string();
}

// Step 1 of opening: the virtual file system, else the qualified name.
bool resolve_name(const char* name, int type, std::string& path) {
  std::string found;
  if (name[0] != '\\' && !path_is_absolute(name)) {
    found = vfs_lookup(name, type);
  } else {
    std::string app = file_app_dir_string();
    if (!app.empty() && app.back() == '\\') app.pop_back();
    const std::string text(name);
    if (!app.empty() && text.size() > app.size() + 1 && text[app.size()] == '\\' &&
        ends_with_nocase(text.substr(0, app.size()), app.c_str()))
      found = vfs_lookup(name + app.size() + 1, type);
  }
  if (!found.empty()) {
    path = found;
    return true;
  }
  return file_qualify(name, type, path);
}

bool on_disk_or_vfs(const std::string& path) { return file_get_attributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool in_cabinet(const std::string& path) { return CabFile::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

ULONGLONG seek(IStream* s, LONGLONG distance, DWORD origin, HRESULT* hr = nullptr) {
  LARGE_INTEGER move;
  move.QuadPart = distance;
  ULARGE_INTEGER at{};
  const HRESULT r = s->Seek(move, origin, &at);
  if (hr) *hr = r;
  return at.QuadPart;
}

// 64-bit size of a stream; its position is kept.
bool measure(IStream* s, ULONGLONG* size) {
  HRESULT hr;
  const ULONGLONG here = seek(s, 0, STREAM_SEEK_CUR, &hr);
  if (FAILED(hr)) return false;
  *size = seek(s, 0, STREAM_SEEK_END, &hr);
  const bool ok = SUCCEEDED(hr);
  seek(s, static_cast<LONGLONG>(here), STREAM_SEEK_SET, &hr);
  return ok && SUCCEEDED(hr);
}

bool real_path_w(const std::string& programPath, std::u16string& wide) {
  std::string real;
  VFS::GetRealPath(programPath.c_str(), real);
  return file_system_path_w(real.c_str(), wide);
}

DWORD attr_flags_of(DWORD a) {
  DWORD f = 0;
  if (a & FILE_ATTRIBUTE_NORMAL) f |= ATTR_NORMAL;
  if (a & FILE_ATTRIBUTE_ARCHIVE) f |= ATTR_ARCHIVE;
  if (a & FILE_ATTRIBUTE_READONLY) f |= ATTR_READONLY;
  if (a & FILE_ATTRIBUTE_HIDDEN) f |= ATTR_HIDDEN;
  if (a & FILE_ATTRIBUTE_DIRECTORY) f |= ATTR_FOLDER;
  return f;
}

DWORD os_attributes_of(DWORD f) {
  DWORD a = 0;
  if (f & ATTR_NORMAL) a |= FILE_ATTRIBUTE_NORMAL;
  if (f & ATTR_ARCHIVE) a |= FILE_ATTRIBUTE_ARCHIVE;
  if (f & ATTR_READONLY) a |= FILE_ATTRIBUTE_READONLY;
  if (f & ATTR_HIDDEN) a |= FILE_ATTRIBUTE_HIDDEN;
  if (f & ATTR_FOLDER) a |= FILE_ATTRIBUTE_DIRECTORY;
  return a;
}

struct MappedView {
  const void* view;
  MappedView* prev;
  MappedView* next;
  std::string mappedName;
  std::string sourceFile;
  DWORD size;
  int line;
};

struct MapRegistry {
  MapRegistry() { plat::sys::InitializeCriticalSection(&lock); }
  plat::sys::CRITICAL_SECTION lock;
  MappedView* first = nullptr;
  int count = 0;
  ULONGLONG bytes = 0;
};

MapRegistry& maps() {
  static MapRegistry* r = new MapRegistry;
  return *r;
}

int s_housekeepingCalls = 0;

// Adapters for the cabinet reader's services.
int cab_qualify(char* buffer, int size, const char* name, int type) {
  std::string out;
  if (!buffer || size <= 0 || !file_qualify(name, type, out) || out.size() >= static_cast<std::size_t>(size))
    return -1;
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return 0;
}

int cab_open(IStream** out, const char* name, int type, int kind, void* security) {
  return file_open(out, name, type, kind, static_cast<SECURITY_ATTRIBUTES*>(security));
}

struct ServicesInstaller {
  ServicesInstaller() { file_api_services_install(); }
} s_servicesInstaller;

}  // namespace

bool file_qualify(const char* name, int type, std::string& out) {
  if (!name) return false;
  char buffer[MAX_PATH];
  if (file_path_qualify(buffer, sizeof buffer, name, type) != 0) return false;
  // A leading backslash is the file system's root on this platform, which
  // qualifying must not turn into a path below the current folder.
  if (name[0] == '\\' && name[1] != '\\' && buffer[0] != '\\') {
    if (std::strlen(buffer) + 1 >= sizeof buffer) return false;
    out = std::string("\\") + buffer;
  } else {
    out = buffer;
  }
  return true;
}

void file_api_services_install() {
  static const CAB_FILE_SERVICES services{file_get_attributes, cab_qualify, clock_milliseconds_get, cab_open,
                                          MemStream_Create};
  cab_file_services_set(&services);
}

int file_open(IStream** out, const char* name, int type, int kind, SECURITY_ATTRIBUTES* security) {
  if (!out || !name) return -1;
  std::string path;
  if (!resolve_name(name, type, path)) return -1;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "file_open: %s %08X, %d, %d\n", path.c_str(), plat::sys::GetCurrentThreadId(), type,
            kind);
  const bool known = kind >= 0 && kind <= 7;
  const OpenKind* k = known ? &kKinds[kind] : nullptr;
  const bool readKind = known && k->read;
  if (type == TYPE_BGL && readKind && FileCacheGet(path.c_str(), out)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "got file from cache: %s\n", path.c_str());
    return 0;
  }
  *out = nullptr;
  IStream* stream = nullptr;
  bool noBuffer = false;
  bool fromCabinet = false;
  if (readKind) stream = vfs_file_open(path.c_str(), security, k->flags, &noBuffer);
  if (!stream && known) {
    noBuffer = false;
    stream = file_stream_create(path.c_str(), k->access, k->share, security, k->disposition, k->flags, nullptr);
    if (stream && kind == OPEN_APPEND) seek(stream, 0, STREAM_SEEK_END);
  }
  if (!stream && readKind && type != TYPE_CAB) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Couldn't open file: %s *** trying a .CAB file\n", path.c_str());
    stream = CabFile::OpenFile(path.c_str());
    fromCabinet = stream != nullptr;
  }
  if (!stream) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Couldn't open file: %s\n", path.c_str());
    return -1;
  }
  IStream* decompressed = nullptr;
  if (type == TYPE_BGL && kind != OPEN_READ_UNBUFFERED) decompressed = file_decompress_bgl(stream, path.c_str());
  if (decompressed) {
    if (!on_disk_or_vfs(path)) {
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "found BGLZIPed file in CAB '%s'\n", path.c_str());
    }
    stream->Release();
    stream = decompressed;
    FileCacheAdd(path.c_str(), stream);
  } else if (fromCabinet) {
    if (type == TYPE_BGL) FileCacheAdd(path.c_str(), stream);
  } else if (known && k->wrap && !noBuffer) {
    IStream* wrapper = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, kReadBuffer, stream, 0);
    if (wrapper) {
      stream->Release();
      stream = wrapper;
    }
  }
  ULONGLONG size = 0;
  if (measure(stream, &size) && size == 0)
    ::debugr_report(&s_forcedObj, DEBUGR_LEVEL_TRACE, "WARNING: zero length file: %s\n", path.c_str());
  *out = stream;
  return 0;
}

int file_create(IStream** out, const char* name, int type, SECURITY_ATTRIBUTES* security) {
  if (!out) return -1;
  *out = nullptr;
  std::string path;
  if (!file_qualify(name, type, path)) return -1;
  FileStream* s = file_stream_create(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, security, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!s) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Couldn't create file: %s\n", path.c_str());
    const std::size_t slash = path.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!folder.empty() && !on_disk_or_vfs(folder) && in_cabinet(folder))
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to create a file in a CAB '%s'\n", folder.c_str());
    return -1;
  }
  *out = s;
  return 0;
}

HANDLE file_handle_open_utf8(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                             DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  std::u16string wide;
  if (!path || std::strlen(path) >= MAX_PATH || !file_system_path_w(path, wide)) {
    plat::sys::SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return plat::sys::CreateFileW(wide.c_str(), desiredAccess, shareMode, security, creationDisposition,
                                flagsAndAttributes, templateFile);
}

int file_exist(const char* name, int type) {
  std::string path;
  if (!file_qualify(name, type, path)) return -1;
  return (on_disk_or_vfs(path) || in_cabinet(path)) ? ERR_NONE : -1;
}

int file_attributes_get(DWORD* flags, int type, const char* path) {
  if (!flags) return -1;
  std::string p;
  if (!file_qualify(path, type, p)) return -1;
  DWORD a = file_get_attributes(p.c_str());
  // A folder was asked for and a file is there: no folder of that name, in
  // a cabinet either, since the file's own folder exists on disk.
  if (type == TYPE_FOLDER && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  if (a == INVALID_FILE_ATTRIBUTES) {
    a = CabFile::GetFileAttributes(p.c_str());
    if (type == TYPE_FOLDER && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY))
      a = INVALID_FILE_ATTRIBUTES;
  }
  if (a == INVALID_FILE_ATTRIBUTES) return -1;
  *flags = attr_flags_of(a);
  return 0;
}

int file_set_attributes(DWORD flags, const char* path) {
  std::string p;
  if (!file_qualify(path, 0, p)) return -1;
  if (!on_disk_or_vfs(p)) {
    if (in_cabinet(p)) ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to set attributes in a CAB '%s'\n", p.c_str());
    return -1;
  }
  std::u16string wide;
  if (!real_path_w(p, wide)) return -1;
  return plat::sys::SetFileAttributesW(wide.c_str(), os_attributes_of(flags)) ? 0 : -1;
}

int file_delete(const char* name, int type) {
  std::string path;
  if (!file_qualify(name, type, path)) return -1;
  if (!on_disk_or_vfs(path) && in_cabinet(path))
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to delete file in a CAB '%s'\n", path.c_str());
  std::u16string wide;
  if (!real_path_w(path, wide)) return -1;
  return plat::sys::DeleteFileW(wide.c_str()) ? 0 : -1;
}

int file_rename(const char* newName, int newType, const char* currentPath) {
  std::string target, current;
  if (!file_qualify(newName, newType, target) || !file_qualify(currentPath, 0, current)) return -1;
  if (!on_disk_or_vfs(current) && in_cabinet(current))
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to rename file in a CAB '%s'\n", current.c_str());
  std::u16string from, to;
  if (!real_path_w(current, from) || !real_path_w(target, to)) return -1;
  return plat::sys::MoveFileW(from.c_str(), to.c_str()) ? 0 : -1;
}

int file_replace(const char* name, const char*, const char* tempName, const char*) {
  std::string path, temp;
  if (!file_qualify(name, TYPE_BIN, path) || !file_qualify(tempName, TYPE_BIN, temp)) return -1;
  DWORD keep = ATTR_NORMAL;
  const bool existed = file_exist(path.c_str(), 0) == ERR_NONE;
  if (existed) {
    if (!on_disk_or_vfs(path)) {
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to set attributes in a CAB '%s'\n", path.c_str());
      return -1;
    }
    file_attributes_get(&keep, 0, path.c_str());
    file_set_attributes(ATTR_NORMAL, path.c_str());
  }
  // One rename over the old file: at every moment the name holds the old
  // file or the new one, and a failed rename leaves the old one.
  std::u16string from, to;
  const bool moved = real_path_w(temp, from) && real_path_w(path, to) &&
                     plat::sys::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!moved) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to rename temp file '%s' to original filename '%s'", temp.c_str(),
                 path.c_str());
    if (existed) file_set_attributes(keep, path.c_str());
    return -1;
  }
  file_set_attributes(keep, path.c_str());
  return 0;
}

int file_copy(const char* destination, int destinationType, const char* source, int sourceType,
              SECURITY_ATTRIBUTES* security) {
  std::string target, from;
  if (!file_qualify(destination, destinationType, target) || !file_qualify(source, sourceType, from)) return -1;
  FileStream* out = file_stream_create(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, security, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!out) return -1;
  int result = -1;
  IStream* in = nullptr;
  if (!on_disk_or_vfs(from)) {
    char inner[MAX_PATH];
    CabFile* cabinet = cab_file_get(from.c_str(), inner);
    IStream* extracted = cabinet ? cabinet->OpenFile(inner, out) : nullptr;
    result = extracted ? 0 : -1;
  } else if (file_open(&in, from.c_str(), 0, OPEN_READ_SEQUENTIAL, nullptr) == 0) {
    ULONGLONG size = 0;
    ULARGE_INTEGER count;
    count.QuadPart = measure(in, &size) ? size : 0;
    const HRESULT hr = in->CopyTo(out, count, nullptr, nullptr);
    result = FAILED(hr) ? hr : 0;
  }
  // A copy that failed half-way must not replace what the destination held.
  if (result != 0) out->AbandonWrites();
  out->AddRef();
  const ULONG iRef = out->Release();
  OZV_ASSERT(iRef == 1);
  out->Release();
  if (in) in->Release();
  return result;
}

int file_read_ex(IStream* pFile, void* pvBuf, DWORD count, OVERLAPPED* lpOverlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE completion) {
  OZV_ASSERT(pFile);
  OZV_ASSERT(pvBuf);
  OZV_ASSERT(lpOverlapped);
  OZV_ASSERT(completion);
  if (!pFile || !pvBuf || !lpOverlapped || !completion) return -1;
  void* ex = nullptr;
  if (SUCCEEDED(pFile->QueryInterface(IID_IStreamEx, &ex)) && ex) {
    const HRESULT hr = static_cast<IStreamEx*>(ex)->ReadEx(pvBuf, count, lpOverlapped, completion);
    static_cast<IStreamEx*>(ex)->Release();
    return FAILED(hr) ? -1 : 0;
  }
  seek(pFile, lpOverlapped->Offset, STREAM_SEEK_SET);
  ULONG read = 0;
  pFile->Read(pvBuf, count, &read);
  completion(0, read, lpOverlapped);
  return 0;
}

int file_position_get(IStream* file, DWORD* position) {
  if (!file || !position) return -1;
  *position = static_cast<DWORD>(seek(file, 0, STREAM_SEEK_CUR));
  return 0;
}

int file_size_get(IStream* file, DWORD* size) {
  if (!file || !size) return -1;
  HRESULT hr;
  const ULONGLONG here = seek(file, 0, STREAM_SEEK_CUR, &hr);
  const ULONGLONG end = seek(file, 0, STREAM_SEEK_END, &hr);
  const bool endOk = SUCCEEDED(hr);
  seek(file, static_cast<LONGLONG>(here), STREAM_SEEK_SET, &hr);
  // A size past 32 bits would be reported wrong: refused instead.
  if (!endOk || end > 0xFFFFFFFFull) return -1;
  *size = static_cast<DWORD>(end);
  return hr;
}

namespace {

// Opens and measures a whole file for loading; reports as the loaders do.
IStream* open_whole(const char* name, ULONGLONG* size) {
  IStream* s = nullptr;
  if (file_open(&s, name, 0, OPEN_READ, nullptr) != 0 || !s) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to open file on disk: %s", name);
    return nullptr;
  }
  // One byte more must still fit the heap's 32-bit sizes.
  if (!measure(s, size) || *size >= MEMORY_MAX_REQUEST) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to get size of file: %s", name);
    s->Release();
    return nullptr;
  }
  return s;
}

bool read_all(IStream* s, BYTE* into, ULONGLONG size) {
  ULONGLONG done = 0;
  while (done < size) {
    ULONG n = 0;
    const HRESULT hr = s->Read(into + done, static_cast<ULONG>(size - done), &n);
    if (FAILED(hr) || n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

int file_load_raw_file(const char* pszFileName, void** ppData, DWORD* puDataSize) {
  OZV_ASSERT(pszFileName != NULL);
  OZV_ASSERT(ppData != NULL);
  OZV_ASSERT(puDataSize != NULL);
  if (!pszFileName || !ppData || !puDataSize) return -1;
  ULONGLONG size = 0;
  IStream* s = open_whole(pszFileName, &size);
  void* block = nullptr;
  if (s && memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(size + 1), &block, 0) == 0 &&
      block) {
    if (read_all(s, static_cast<BYTE*>(block), size)) {
      static_cast<BYTE*>(block)[size] = 0;
      s->Release();
      *ppData = block;
      *puDataSize = static_cast<DWORD>(size);
      return 0;
    }
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to read model from disk: %s", pszFileName);
    memory_free(&block);
  }
  if (s) s->Release();
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to load file: %s", pszFileName);
  return -1;
}

int file_load_raw_file_to_buffer(const char* name, Buffer& buffer) {
  if (!name) return -1;
  ULONGLONG size = 0;
  IStream* s = open_whole(name, &size);
  if (!s) {
    buffer.Free();
    return -1;
  }
  bool ok = true;
  if (size > 0) {
    ok = buffer.Alloc(size) && read_all(s, buffer.m_pData, size);
    if (ok) buffer.m_cbLength = size;
  }
  s->Release();
  if (!ok) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to load file: %s", name);
    buffer.Free();
    return -1;
  }
  return 0;
}

int file_write_resource(const char*, ...) { return -1; }

int file_memory_map(const char* name, void** view, DWORD* size) {
  if (!view) return -1;
  *view = nullptr;
  std::string path;
  if (!file_qualify(name, 0, path)) return -1;
  std::u16string wide;
  HANDLE h = real_path_w(path, wide) ? plat::sys::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                     : INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD a = file_get_attributes(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to memory map a directory '%s'\n", path.c_str());
    } else if (a == INVALID_FILE_ATTRIBUTES && in_cabinet(path)) {
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, "attempt to memory map a file in a CAB '%s'\n", path.c_str());
    }
    return -1;
  }
  DWORD high = 0;
  const DWORD low = plat::sys::GetFileSize(h, &high);
  // The size output has 32 bits.
  if (high != 0) {
    plat::sys::CloseHandle(h);
    return -1;
  }
  if (size) *size = low;
  HANDLE mapping = plat::sys::CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  plat::sys::CloseHandle(h);
  if (!mapping) return -1;
  *view = plat::sys::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  plat::sys::CloseHandle(mapping);
  return *view ? 0 : -1;
}

void file_memory_map_register(const void* view, const char* mappedName, DWORD size, const char* sourceFile, int line) {
  if (!view) return;
  MapRegistry& r = maps();
  auto* record = new MappedView{view, nullptr, nullptr, mappedName ? mappedName : "", sourceFile ? sourceFile : "",
                                size, line};
  plat::sys::CriticalSectionLock lock(&r.lock);
  record->next = r.first;
  if (r.first) r.first->prev = record;
  r.first = record;
  ++r.count;
  r.bytes += size;
}

void file_memory_unmap(const void* view) {
  MapRegistry& r = maps();
  plat::sys::CriticalSectionLock lock(&r.lock);
  for (MappedView* m = r.first; m; m = m->next) {
    if (m->view != view) continue;
    (m->prev ? m->prev->next : r.first) = m->next;
    if (m->next) m->next->prev = m->prev;
    --r.count;
    r.bytes -= m->size;
    delete m;
    break;
  }
}

void file_memory_map_report_leaks() {
  MapRegistry& r = maps();
  plat::sys::CriticalSectionLock lock(&r.lock);
  while (MappedView* m = r.first) {
    r.first = m->next;
    // The whole address: views lie above 4 GiB here.
    ::debugr_report(&s_forcedObj, DEBUGR_LEVEL_TRACE, "MMap Leak of %d bytes at 0x%08llx (mapped %s) from %s:%d\n",
                    static_cast<int>(m->size), static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(m->view)),
                    m->mappedName.c_str(), m->sourceFile.c_str(), m->line);
    delete m;
  }
  r.count = 0;
  r.bytes = 0;
}

void application_fatal_error(UINT stringId, const char* extra) {
  char text[1024 + MAX_PATH * 2];
  text[0] = '\0';
  resource_string_get(stringId, text, 1024);
  std::string message = text;
  if (extra) message += std::string("\n") + extra;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%s\nGetLastError() returned %.8X\n", message.c_str(), plat::sys::GetLastError());
  plat::win::MessageBoxA(nullptr, message.c_str(), "Ozv", plat::win::MB_OK);
  plat::sys::ExitProcessNow(1);
}

void file_housekeeping_tick() {
  // Chain 6 runs every 8 seconds: about once a minute is enough here.
  if (++s_housekeepingCalls % 8 != 0) return;
  const LONGLONG now = clock_milliseconds_get();
  cab_file_trim(now);
  FileCacheTrim(static_cast<DWORD>(now));
}
