#include "core/src/api/files/cabfile.h"

#include <cstdint>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/cab/dostime.h"
#include "core/src/platform/cab/fdi.h"
#include "core/src/platform/sys/sync.h"

OZV_DBG_OBJ(0);

namespace {

namespace cab = plat::cab;
namespace sys = plat::sys;

constexpr int TYPE_CAB = 52;
constexpr int OPEN_READ = 0;
constexpr DWORD kTrimAgeMs = 300000;
constexpr int kTrimCount = 1000;

// CFHEADER and CFFILE fields.
constexpr DWORD kHeaderBytes = 36;
constexpr DWORD kOffCbCabinet = 8;
constexpr DWORD kOffCoffFiles = 16;
constexpr DWORD kOffCFolders = 26;
constexpr DWORD kOffCFiles = 28;
constexpr DWORD kOffFlags = 30;
constexpr DWORD kOffCbCFHeader = 36;
constexpr WORD cfhdrRESERVE_PRESENT = 4;
constexpr DWORD kFolderBytes = 8;
constexpr DWORD kEntryBytes = 16;
constexpr DWORD kEntryCbFile = 0;
constexpr DWORD kEntryOffset = 4;
constexpr DWORD kEntryIFolder = 8;
constexpr DWORD kEntryDate = 10;
constexpr DWORD kEntryTime = 12;
constexpr DWORD kEntryAttribs = 14;
// The decompressor reads at most this much of a name; longer ones are
// refused when the directory is loaded.
constexpr DWORD kMaxEntryName = 255;


// Case folding is ASCII only: other bytes of UTF-8 names stay as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
void upper_in_place(char* s) {
  for (; *s; ++s) *s = upper(*s);
}
int compare_nocase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(upper(*a)), y = static_cast<unsigned char>(upper(*b));
    if (x != y || !x) return x < y ? -1 : x > y ? 1 : 0;
  }
}
bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies at most MAX_PATH - 1 bytes; false when the text was longer.
bool copy_path(char* out, const char* in) {
  std::size_t n = std::strlen(in);
  bool fits = n < MAX_PATH;
  if (!fits) n = MAX_PATH - 1;
  std::memcpy(out, in, n);
  out[n] = 0;
  return fits;
}

// Folder (with its final separator), name and extension (with its point).
void split_name(const char* path, char* dir, char* name, char* ext) {
  const char* lastSep = nullptr;
  for (const char* p = path; *p; ++p)
    if (is_separator(*p)) lastSep = p;
  const char* rest = lastSep ? lastSep + 1 : path;
  const char* dot = std::strrchr(rest, '.');
  auto put = [](char* out, const char* from, std::size_t n) {
    if (n >= MAX_PATH) n = MAX_PATH - 1;
    std::memcpy(out, from, n);
    out[n] = 0;
  };
  put(dir, path, static_cast<std::size_t>(rest - path));
  put(name, rest, dot ? static_cast<std::size_t>(dot - rest) : std::strlen(rest));
  put(ext, dot ? dot : rest + std::strlen(rest), dot ? std::strlen(dot) : 0);
}

// UTF-8 to UTF-16 with U+FFFD for bad bytes; cut at whole characters.
void utf8_to_utf16(const char* in, WCHAR* out, int capacity) {
  int n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(in);
  while (*s) {
    char32_t c = 0xFFFD;
    int len = 1;
    if (*s < 0x80) {
      c = *s;
    } else if ((*s & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80 && *s >= 0xC2) {
      c = (*s & 0x1Fu) << 6 | (s[1] & 0x3Fu);
      len = 2;
    } else if ((*s & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
      c = (*s & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
      len = 3;
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    } else if ((*s & 0xF8) == 0xF0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80 &&
               (s[3] & 0xC0) == 0x80) {
      c = (*s & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
      len = 4;
      if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
    }
    int units = c >= 0x10000 ? 2 : 1;
    if (n + units >= capacity) break;
    if (units == 2) {
      out[n++] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
      out[n++] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<WCHAR>(c);
    }
    s += len;
  }
  if (capacity > 0) out[n] = 0;
}

// Entry names are looked up as relative paths below the cabinet: anything
// that would step outside it or could never be named is refused.
bool entry_name_is_safe(const char* name, DWORD length) {
  if (length == 0 || length > kMaxEntryName || name[0] == '\\') return false;
  DWORD start = 0;
  for (DWORD i = 0; i <= length; ++i) {
    char c = i < length ? name[i] : '\\';
    if (i < length && (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == ':')) return false;
    if (c != '\\') continue;
    DWORD part = i - start;
    if (part == 0) return false;
    if (part == 1 && name[start] == '.') return false;
    if (part == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    start = i + 1;
  }
  return true;
}

// An entry's extraction allocates its whole size up front: the size must be
// one its folder's data blocks can really deliver, each block giving at most
// 32 KiB and taking at least its 8-byte header of the file.
bool entry_fits_folder(const BYTE* folder, const BYTE* entry, ULONGLONG fileSize) {
  const ULONGLONG start = LeLoad<DWORD>(folder);
  const ULONGLONG blocks = LeLoad<WORD>(folder + 4);
  if (start > fileSize || blocks * 8 > fileSize - start) return false;
  return ULONGLONG{LeLoad<DWORD>(entry + kEntryOffset)} + LeLoad<DWORD>(entry + kEntryCbFile) <= blocks * 32768;
}

struct CabState {
  sys::CRITICAL_SECTION lock;
  CabFile* list = nullptr;
  cab::HFDI hfdi = nullptr;  // g_hfdi
  cab::ERF erf{};
  // Only while the lock is held for an extraction.
  CabFile* current = nullptr;
  int openCount = 0;  // g_iOpenCount
  CAB_FILE_SERVICES services{};

  CabState() { sys::InitializeCriticalSection(&lock); }
};

CabState& state() {
  static CabState s;
  return s;
}

DWORD now_ms() {
  const CAB_FILE_SERVICES& s = state().services;
  return s.clock_milliseconds_get ? static_cast<DWORD>(s.clock_milliseconds_get()) : 0;
}

DWORD attributes_of(const char* path) {
  const CAB_FILE_SERVICES& s = state().services;
  return s.file_get_attributes ? s.file_get_attributes(path) : INVALID_FILE_ATTRIBUTES;
}

IStream* open_cabinet(const char* path) {
  const CAB_FILE_SERVICES& s = state().services;
  IStream* stream = nullptr;
  if (!s.file_open || s.file_open(&stream, path, TYPE_CAB, OPEN_READ, nullptr) != 0) return nullptr;
  return stream;
}

IStream* memstream_create(DWORD size, DWORD flags, void* buffer, DWORD bufferSize, IStream* parent) {
  const CAB_FILE_SERVICES& s = state().services;
  return s.MemStream_Create ? s.MemStream_Create(size, flags, buffer, bufferSize, parent, 0) : nullptr;
}

// Assertion-level reports forced through this module's trace record.
#define CAB_REPORT(...)                                                  \
  do {                                                                   \
    s_dbgObj.name = __FILE__;                                            \
    if (::debugr_report(&s_dbgObj, DEBUGR_LEVEL_ASSERT, __VA_ARGS__))    \
      ::debugr_break();                                                  \
  } while (0)

bool read_exact(IStream* stream, void* buffer, DWORD count) {
  auto* p = static_cast<BYTE*>(buffer);
  while (count > 0) {
    ULONG got = 0;
    if (FAILED(stream->Read(p, count, &got)) || got == 0 || got > count) return false;
    p += got;
    count -= got;
  }
  return true;
}

bool seek(IStream* stream, LONGLONG offset, DWORD origin, ULONGLONG* position = nullptr) {
  LARGE_INTEGER move;
  move.QuadPart = offset;
  ULARGE_INTEGER at{};
  if (FAILED(stream->Seek(move, origin, &at))) return false;
  if (position) *position = at.QuadPart;
  return true;
}

}  // namespace

// The extraction context handed through FDI as user data.
struct CAB_EXTRACT_CONTEXT {
  CabFile* pCabFile;
  const char* szFileToExtract;
  IStream* pStream;
  bool fExtracted;
  bool fHandedOut;  // COPY_FILE gave pStream to FDI
  int iEntry;       // the wanted entry's place in the directory
  int iSeen;        // COPY_FILE notifications so far
  DWORD cbFile;     // the wanted entry's size, as its directory says
};

struct CAB_SEARCH {
  CabFile* pCabFile;
  int iNext;
  BYTE* pNext;
  char szDir[MAX_PATH];
  char szName[MAX_PATH];
  char szExt[MAX_PATH];
};

// ---- FDI callbacks -------------------------------------------------------

namespace {

void* cab_alloc(ULONG cb) {
  void* p = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, cb, &p, 0);
  return p;
}

void cab_free(void* pv) { memory_free(&pv); }

INT_PTR cab_open(char* name, int oflag, int) {
  CabState& st = state();
  OZV_ASSERT((oflag & cab::_O_CREAT) == 0);
  OZV_ASSERT(st.openCount == 0 || st.openCount == 1);
  CabFile* c = st.current;
  if (!c || !c->Header()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unexpected NULL Pointer");
    return -1;
  }
  BYTE* header = const_cast<BYTE*>(c->Header());
  DWORD cbCabinet = LeLoad<DWORD>(header + kOffCbCabinet);
  DWORD headerSize = CabFileGetHeaderSize(header);
  IStream* stream;
  if (st.openCount == 0) {
    // The directory: the patched header from memory alone.
    stream = memstream_create(cbCabinet, 0, header, headerSize, nullptr);
  } else {
    // The data: the patched header in front of the file's own bytes.
    IStream* file = open_cabinet(c->Path());
    if (!file) return -1;
    stream = memstream_create(cbCabinet, FILE_FLAG_NO_BUFFERING, header, headerSize, file);
    file->Release();
  }
  if (!stream) return -1;
  ++st.openCount;
  OZV_TRACE(3, "cab_open: %s ==> %08X\n", name, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(stream)));
  return reinterpret_cast<INT_PTR>(stream);
}

UINT cab_read(INT_PTR hf, void* pv, UINT cb) {
  OZV_ASSERT(cb != 0);
  ULONG got = 0;
  reinterpret_cast<IStream*>(hf)->Read(pv, cb, &got);
  return got;
}

UINT cab_write(INT_PTR hf, void* pv, UINT cb) {
  ULONG written = 0;
  reinterpret_cast<IStream*>(hf)->Write(pv, cb, &written);
  return written;
}

int cab_close(INT_PTR hf) {
  OZV_TRACE(3, "cab_close: %d\n", static_cast<int>(hf));
  reinterpret_cast<IStream*>(hf)->Release();
  return 1;
}

LONG cab_seek(INT_PTR hf, LONG dist, int seektype) {
  // Sign-extended: the decompressor steps back relative to the position.
  LARGE_INTEGER move;
  move.QuadPart = dist;
  ULARGE_INTEGER position{};
  if (FAILED(reinterpret_cast<IStream*>(hf)->Seek(move, static_cast<DWORD>(seektype), &position))) return -1;
  return static_cast<LONG>(position.LowPart);
}

INT_PTR cab_extract(cab::FDINOTIFICATIONTYPE fdint, cab::FDINOTIFICATION* pfdin) {
  auto* context = static_cast<CAB_EXTRACT_CONTEXT*>(pfdin->pv);
  switch (fdint) {
    case cab::fdintCOPY_FILE: {
      if (context->iSeen++ != context->iEntry) return 0;
      OZV_ASSERT(compare_nocase(pfdin->psz1, context->szFileToExtract) == 0);
      // Never hand out another entry's contents, nor a size not checked.
      if (compare_nocase(pfdin->psz1, context->szFileToExtract) != 0 ||
          static_cast<DWORD>(pfdin->cb) != context->cbFile)
        return 0;
      if (!context->pStream)
        context->pStream = memstream_create(static_cast<DWORD>(pfdin->cb), 0, nullptr, 0, nullptr);
      context->fHandedOut = context->pStream != nullptr;
      return reinterpret_cast<INT_PTR>(context->pStream);
    }
    case cab::fdintCLOSE_FILE_INFO: {
      OZV_ASSERT(reinterpret_cast<IStream*>(pfdin->hf) == context->pStream);
      seek(context->pStream, 0, STREAM_SEEK_SET);
      context->fExtracted = true;
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// ---- header block --------------------------------------------------------

DWORD CabFileGetHeaderSize(const BYTE* header) {
  DWORD at = (LeLoad<WORD>(header + kOffFlags) & cfhdrRESERVE_PRESENT) ? 40 + LeLoad<WORD>(header + kOffCbCFHeader)
                                                               : kHeaderBytes;
  return LeLoad<DWORD>(header + at);
}

BYTE* CabFileGetFirstFile(BYTE* header) { return header + LeLoad<DWORD>(header + kOffCoffFiles); }

BYTE* CabFileGetNextFile(BYTE* entry) { return entry + kEntryBytes + LeLoad<WORD>(entry + kEntryAttribs) + 1; }

BYTE* CabFileLoadHeaderFromStream(IStream* stream, const char* cabinetPath) {
  if (!stream) return nullptr;
  const char* path = cabinetPath ? cabinetPath : "";
  ULONGLONG fileSize = 0;
  if (!seek(stream, 0, STREAM_SEEK_END, &fileSize)) return nullptr;
  BYTE head[kHeaderBytes];
  if (!seek(stream, 0, STREAM_SEEK_SET) || !read_exact(stream, head, sizeof head) ||
      std::memcmp(head, "MSCF", 4) != 0) {
    OZV_TRACE(3, "CabFileLoadHeader: %s is not a cabinet\n", path);
    return nullptr;
  }
  const WORD flags = LeLoad<WORD>(head + kOffFlags);
  const DWORD cFolders = LeLoad<WORD>(head + kOffCFolders);
  const DWORD cFiles = LeLoad<WORD>(head + kOffCFiles);
  const DWORD cbCabinet = LeLoad<DWORD>(head + kOffCbCabinet);
  const DWORD coffFiles = LeLoad<DWORD>(head + kOffCoffFiles);

  DWORD foldersAt = kHeaderBytes;
  if (flags == cfhdrRESERVE_PRESENT) {
    BYTE reserve[4];
    if (!read_exact(stream, reserve, sizeof reserve)) return nullptr;
    if (reserve[2] != 0 || reserve[3] != 0) {
      OZV_TRACE(3, "CabFileLoadHeader: %s has folder or data reserves\n", path);
      return nullptr;
    }
    foldersAt = 40 + LeLoad<WORD>(reserve);
    if (!seek(stream, foldersAt, STREAM_SEEK_SET)) return nullptr;
  } else if (flags != 0) {
    OZV_TRACE(3, "CabFileLoadHeader: %s has flags %04X\n", path, flags);
    return nullptr;
  }
  if (cFiles == 0 || cFolders == 0) return nullptr;
  OZV_ASSERT(cFiles == cFolders);

  BYTE folder[kFolderBytes];
  if (!read_exact(stream, folder, sizeof folder)) return nullptr;
  const DWORD headerSize = LeLoad<DWORD>(folder);
  DWORD previous = headerSize;
  for (DWORD i = 1; i < cFolders; ++i) {
    if (!read_exact(stream, folder, sizeof folder)) return nullptr;
    DWORD start = LeLoad<DWORD>(folder);
    OZV_ASSERT(start > previous);
    previous = start;
  }

  // Sizes from the file are checked before anything is allocated: the block
  // can hold no more than the folders and the longest entries allowed.
  const ULONGLONG foldersEnd = static_cast<ULONGLONG>(foldersAt) + ULONGLONG{cFolders} * kFolderBytes;
  const ULONGLONG largest = foldersEnd + ULONGLONG{cFiles} * (kEntryBytes + kMaxEntryName + 1);
  // The decompressor reads the entries straight after the folders, as the
  // format lays them out; a directory elsewhere would show it other files.
  if (headerSize < foldersEnd || headerSize > largest || headerSize > cbCabinet || headerSize > fileSize ||
      coffFiles != foldersEnd || coffFiles >= headerSize) {
    OZV_TRACE(3, "CabFileLoadHeader: %s has a header size of %u\n", path, headerSize);
    return nullptr;
  }

  void* memory = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, headerSize, &memory, 0);
  BYTE* block = static_cast<BYTE*>(memory);
  if (!block) return nullptr;
  if (!seek(stream, 0, STREAM_SEEK_SET) || !read_exact(stream, block, headerSize)) {
    memory_free_ptr(block);
    return nullptr;
  }
  // The block is walked by its own fields from here on: they must be the
  // ones just checked.
  if (std::memcmp(block, head, sizeof head) != 0) {
    memory_free_ptr(block);
    return nullptr;
  }
  OZV_ASSERT(headerSize == CabFileGetHeaderSize(block));

  DWORD at = coffFiles;
  for (DWORD i = 0; i < cFiles; ++i) {
    bool inside = ULONGLONG{at} + kEntryBytes < headerSize;
    const char* name = reinterpret_cast<const char*>(block + at + kEntryBytes);
    const void* end = inside ? std::memchr(name, 0, headerSize - at - kEntryBytes) : nullptr;
    OZV_ASSERT_MSG(inside && end, "cab file entry inside the header");
    if (!inside || !end) {
      memory_free_ptr(block);
      return nullptr;
    }
    BYTE* entry = block + at;
    DWORD length = static_cast<DWORD>(static_cast<const char*>(end) - name);
    OZV_ASSERT((LeLoad<WORD>(entry + kEntryAttribs) & _A_NAME_IS_UTF) == 0);
    if (!entry_name_is_safe(name, length) || LeLoad<WORD>(entry + kEntryIFolder) >= cFolders ||
        !entry_fits_folder(block + foldersAt + LeLoad<WORD>(entry + kEntryIFolder) * kFolderBytes, entry, fileSize)) {
      OZV_TRACE(3, "CabFileLoadHeader: %s has a bad entry\n", path);
      memory_free_ptr(block);
      return nullptr;
    }
    upper_in_place(reinterpret_cast<char*>(entry + kEntryBytes));
    LeStore(entry + kEntryAttribs, static_cast<WORD>(length));
    at += kEntryBytes + length + 1;
  }
  return block;
}

BYTE* CabFileLoadHeader(const char* cabinetPath) {
  IStream* stream = open_cabinet(cabinetPath);
  if (!stream) return nullptr;
  BYTE* block = CabFileLoadHeaderFromStream(stream, cabinetPath);
  stream->Release();
  return block;
}

// ---- the cabinet list ----------------------------------------------------

struct CabFileList {
  static void Link(CabFile* c) {
    sys::CriticalSectionLock lock(&state().lock);
    c->m_pNext = state().list;
    state().list = c;
  }
  static void Unlink(CabFile* c) {
    sys::CriticalSectionLock lock(&state().lock);
    for (CabFile** p = &state().list; *p; p = &(*p)->m_pNext) {
      if (*p == c) {
        *p = c->m_pNext;
        break;
      }
    }
    c->m_pNext = nullptr;
  }
};

void cab_file_services_set(const CAB_FILE_SERVICES* services) {
  sys::CriticalSectionLock lock(&state().lock);
  state().services = services ? *services : CAB_FILE_SERVICES{};
}

CabFile::CabFile(const char* cabinetPath) {
  OZV_TRACE(3, "CabFile::CTOR %s\n", cabinetPath);
  m_dwLastUse = now_ms();
  CabFileList::Link(this);
  Load(cabinetPath);
}

CabFile::~CabFile() {
  OZV_TRACE(3, "CabFile::DTOR %s\n", m_szCabFile);
  memory_free_ptr(m_pHeader);
  CabFileList::Unlink(this);
}

bool CabFile::Load(const char* cabinetPath) {
  memory_free_ptr(m_pHeader);
  m_cFiles = 0;
  m_pFirstFile = nullptr;
  m_pLastFound = nullptr;
  bool fits = copy_path(m_szCabFile, cabinetPath ? cabinetPath : "");
  OZV_ASSERT(fits);

  m_pHeader = CabFileLoadHeader(m_szCabFile);

  IStream* file = open_cabinet(m_szCabFile);
  OZV_ASSERT(file != NULL);
  if (file) {
    STATSTG stat{};
    HRESULT hr = file->Stat(&stat, STATFLAG_NONAME);
    OZV_ASSERT(SUCCEEDED(hr));
    if (SUCCEEDED(hr)) m_ftLastWrite = stat.mtime;
    file->Release();
  }

  if (m_pHeader && LeLoad<WORD>(m_pHeader + kOffCFiles) > 0) {
    m_cFiles = LeLoad<WORD>(m_pHeader + kOffCFiles);
    m_pFirstFile = CabFileGetFirstFile(m_pHeader);
    BYTE* entry = m_pFirstFile;
    for (int i = 0; i < m_cFiles; ++i, entry = CabFileGetNextFile(entry)) {
      const char* name = reinterpret_cast<const char*>(entry + kEntryBytes);
      char dir[MAX_PATH], base[MAX_PATH], ext[MAX_PATH];
      split_name(name, dir, base, ext);
      if (compare_nocase(ext, ".DLL") == 0 || compare_nocase(ext, ".MDL") == 0 ||
          compare_nocase(ext, ".GAU") == 0)
        CAB_REPORT("found invalid file in CAB\n\n    CAB: %s\n    FILE:%s\n", m_szCabFile, name);
    }
    return true;
  }
  CAB_REPORT("did not find any files in '%s'\n", m_szCabFile);
  return false;
}

BYTE* CabFile::FindFile(const char* name, DWORD* attributes) {
  OZV_TRACE(3, "CabFile::FindFile: %s %s\n", m_szCabFile, name);
  DWORD ignored;
  if (!attributes) attributes = &ignored;
  *attributes = INVALID_FILE_ATTRIBUTES;
  if (!name || !m_pFirstFile) return nullptr;
  char wanted[MAX_PATH];
  bool fits = copy_path(wanted, name);
  OZV_ASSERT(fits);
  upper_in_place(wanted);
  const DWORD length = static_cast<DWORD>(std::strlen(wanted));

  auto same = [&](const BYTE* entry) {
    return LeLoad<WORD>(entry + kEntryAttribs) == length && std::memcmp(entry + kEntryBytes, wanted, length) == 0;
  };
  if (BYTE* last = m_pLastFound.load(std::memory_order_relaxed); last && same(last)) {
    *attributes = CAB_ATTRIBUTES_FILE;
    return last;
  }
  BYTE* entry = m_pFirstFile;
  for (int i = 0; i < m_cFiles; ++i, entry = CabFileGetNextFile(entry)) {
    if (same(entry)) {
      *attributes = CAB_ATTRIBUTES_FILE;
      m_pLastFound.store(entry, std::memory_order_relaxed);
      return entry;
    }
    if (LeLoad<WORD>(entry + kEntryAttribs) > length && entry[kEntryBytes + length] == '\\' &&
        std::memcmp(entry + kEntryBytes, wanted, length) == 0) {
      *attributes = CAB_ATTRIBUTES_FOLDER;
      return entry;
    }
  }
  return nullptr;
}

BOOL CabFile::FDICopy(CAB_EXTRACT_CONTEXT* context, BYTE* entry) {
  OZV_ASSERT(entry != NULL);
  if (!entry || !m_pHeader) return FALSE;
  // The decompressor walks the whole directory and is asked about every
  // entry in turn; only the wanted one (by its place) is taken, so only its
  // folder is decompressed. The header block itself is never changed.
  context->iEntry = -1;
  context->iSeen = 0;
  BYTE* e = m_pFirstFile;
  for (int i = 0; i < m_cFiles; ++i, e = CabFileGetNextFile(e)) {
    if (e == entry) {
      context->iEntry = i;
      break;
    }
  }
  if (context->iEntry < 0) return FALSE;
  context->cbFile = LeLoad<DWORD>(entry + kEntryCbFile);
  sys::CriticalSectionLock lock(&state().lock);
  CabState& st = state();
  if (!st.hfdi) return FALSE;
  st.current = this;
  st.openCount = 0;
  char cabinet[] = "X";
  char path[] = "";
  BOOL result = cab::FDICopy(st.hfdi, cabinet, path, 0, cab_extract, nullptr, context);
  st.current = nullptr;
  return result;
}

IStream* CabFile::Extract(const char* innerName, IStream* output) {
  OZV_TRACE(3, "CabFile::OpenFile: %s %s\n", m_szCabFile, innerName);
  if (m_cFiles == 0) return nullptr;
  DWORD attributes;
  BYTE* entry = FindFile(innerName, &attributes);
  if (!entry || attributes != CAB_ATTRIBUTES_FILE) return nullptr;
  CAB_EXTRACT_CONTEXT context{this, innerName, output, false, false, -1, 0, 0};
  // The extra reference keeps the caller's stream alive should FDI close it.
  if (output) output->AddRef();
  FDICopy(&context, entry);
  if (context.fExtracted) {
    if (output) output->Release();
    return context.pStream;
  }
  // A stream FDI was handed has been closed by it already.
  if (output && !context.fHandedOut) output->Release();
  return nullptr;
}

IStream* CabFile::OpenFile(const char* path) {
  char inner[MAX_PATH];
  CabFile* c = cab_file_get(path, inner);
  if (!c) return nullptr;
  return c->Extract(inner, nullptr);
}

IStream* CabFile::OpenFile(const char* innerName, IStream* output) {
  return Extract(innerName ? innerName : "", output);
}

DWORD CabFile::GetFileAttributes(const char* path) {
  char inner[MAX_PATH];
  CabFile* c = cab_file_get(path, inner);
  if (!c) return INVALID_FILE_ATTRIBUTES;
  OZV_TRACE(3, "CabFile::GetFileAttributes: %s %s\n", c->m_szCabFile, inner);
  if (inner[0] == 0) return CAB_ATTRIBUTES_FOLDER;
  if (c->m_cFiles == 0) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes;
  c->FindFile(inner, &attributes);
  return attributes;
}

HANDLE CabFile::FindFirstFileW(const char* pattern, WIN32_FIND_DATAW* data) {
  OZV_TRACE(3, "CabFile::FindFirstFileW: %s %s\n", m_szCabFile, pattern);
  void* memory = nullptr;
  if (memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(CAB_SEARCH), &memory, 1) != 0 || !memory)
    return INVALID_HANDLE_VALUE;
  auto* search = static_cast<CAB_SEARCH*>(memory);
  split_name(pattern ? pattern : "", search->szDir, search->szName, search->szExt);
  if (std::strcmp(search->szName, "*") != 0 || search->szExt[0] != '.')
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid wild card for CAB file");
  search->pCabFile = this;
  search->iNext = 0;
  search->pNext = m_pFirstFile;
  if (!FindNextFileW(search, data)) {
    memory_free_ptr(search);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL CabFile::FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
  auto* search = static_cast<CAB_SEARCH*>(handle);
  OZV_ASSERT(search && search->pCabFile == this);
  OZV_ASSERT(m_cFiles > 0);
  if (!search || search->pCabFile != this || m_cFiles == 0 || !data) return FALSE;
  while (search->iNext < m_cFiles) {
    BYTE* entry = search->pNext;
    const char* name = reinterpret_cast<const char*>(entry + kEntryBytes);
    ++search->iNext;
    search->pNext = CabFileGetNextFile(entry);
    char dir[MAX_PATH], base[MAX_PATH], ext[MAX_PATH];
    split_name(name, dir, base, ext);
    if (compare_nocase(dir, search->szDir) != 0) continue;
    if (search->szExt[0] == 0 || search->szExt[1] != '*') {
      if (compare_nocase(ext, search->szExt) != 0) continue;
    }
    WCHAR shortName[14];
    std::memcpy(shortName, data->cAlternateFileName, sizeof shortName);
    std::memset(data, 0, sizeof *data);
    std::memcpy(data->cAlternateFileName, shortName, sizeof shortName);
    utf8_to_utf16(name, data->cFileName, MAX_PATH);
    data->dwFileAttributes = CAB_ATTRIBUTES_FILE;
    data->nFileSizeLow = LeLoad<DWORD>(entry + kEntryCbFile);
    FILETIME local{}, utc{};
    if (cab::DosDateTimeToFileTime(LeLoad<WORD>(entry + kEntryDate), LeLoad<WORD>(entry + kEntryTime), &local) &&
        cab::LocalFileTimeToFileTime(&local, &utc)) {
      data->ftCreationTime = utc;
      data->ftLastAccessTime = utc;
    }
    OZV_TRACE(3, "CabFile::FindNextFile: \"%s\"\n", name);
    return TRUE;
  }
  return FALSE;
}

BOOL CabFile::FindClose(HANDLE handle) {
  auto* search = static_cast<CAB_SEARCH*>(handle);
  OZV_ASSERT(search && search->pCabFile == this);
  OZV_TRACE(3, "CabFile::FindClose\n");
  memory_free_ptr(search);
  return TRUE;
}

// ---- module functions ----------------------------------------------------

bool cab_file_split_path(const char* path, char* cabinetPath, int, char* innerName) {
  cabinetPath[0] = 0;
  innerName[0] = 0;
  if (!path) return false;
  int lastDot = -1, lastSep = -1;
  int i = 0;
  for (; path[i]; ++i) {
    if (i >= MAX_PATH - 1) {
      OZV_TRACE(3, "cab_file_split_path: \"%s\" ==> FAILED\n", path);
      cabinetPath[0] = 0;
      return false;
    }
    const char ch = path[i];
    cabinetPath[i] = ch;
    if (is_separator(ch)) {
      lastSep = i;
    } else if (ch == '.') {
      lastDot = i;
      if (upper(path[i + 1]) == 'C' && upper(path[i + 2]) == 'A' && upper(path[i + 3]) == 'B') {
        if (i + 4 >= MAX_PATH) {
          OZV_TRACE(3, "cab_file_split_path: \"%s\" ==> FAILED\n", path);
          cabinetPath[0] = 0;
          return false;
        }
        std::memcpy(cabinetPath + i, ".CAB", 5);
        DWORD attributes = attributes_of(cabinetPath);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
          OZV_TRACE(3, "cab_file_split_path: \"%s\" DOES NOT EXIST\n", cabinetPath);
          cabinetPath[0] = 0;
          return false;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
          OZV_TRACE(3, "cab_file_split_path: \"%s\" is a directory\n", cabinetPath);
          continue;
        }
        if (path[i + 4] != 0) copy_path(innerName, path + i + 5);
        OZV_TRACE(3, "cab_file_split_path: \"%s\" ==> \"%s\" \"%s\"\n", path, cabinetPath, innerName);
        return true;
      }
    }
  }
  cabinetPath[i] = 0;

  DWORD own = attributes_of(path);
  OZV_ASSERT(own == INVALID_FILE_ATTRIBUTES);
  bool ok = false;
  if (lastDot <= lastSep) {
    if (i + 4 < MAX_PATH) {
      std::memcpy(cabinetPath + i, ".CAB", 5);
      ok = true;
    }
  } else if (lastSep > 0) {
    std::memcpy(cabinetPath + lastSep, ".CAB", 5);
    copy_path(innerName, path + lastSep + 1);
    ok = true;
  }
  // A folder that happens to end in .CAB is no cabinet.
  if (ok) {
    DWORD attributes = attributes_of(cabinetPath);
    ok = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  if (!ok) {
    OZV_TRACE(3, "cab_file_split_path: \"%s\" ==> FAILED\n", path);
    cabinetPath[0] = 0;
    innerName[0] = 0;
    return false;
  }
  OZV_TRACE(3, "cab_file_split_path: \"%s\" ==> \"%s\" \"%s\"\n", path, cabinetPath, innerName);
  return true;
}

CabFile* cab_file_get(const char* path, char* innerName) {
  char cabinet[MAX_PATH];
  if (!cab_file_split_path(path, cabinet, MAX_PATH, innerName)) return nullptr;
  char qualified[MAX_PATH];
  const CAB_FILE_SERVICES& s = state().services;
  if (!s.file_path_qualify || s.file_path_qualify(qualified, MAX_PATH, cabinet, 0) != 0) return nullptr;
  qualified[MAX_PATH - 1] = 0;
  sys::CriticalSectionLock lock(&state().lock);
  CabState& st = state();
  for (CabFile** p = &st.list; *p; p = &(*p)->m_pNext) {
    CabFile* c = *p;
    if (compare_nocase(c->m_szCabFile, qualified) == 0) {
      c->m_dwLastUse = now_ms();
      *p = c->m_pNext;
      c->m_pNext = st.list;
      st.list = c;
      return c;
    }
  }
  return new CabFile(qualified);
}

void cab_file_trim(LONGLONG now) {
  sys::CriticalSectionLock lock(&state().lock);
  const DWORD nowMs = static_cast<DWORD>(now);
  int index = 0;
  for (CabFile* c = state().list; c;) {
    CabFile* next = c->m_pNext;
    if (nowMs - c->m_dwLastUse > kTrimAgeMs || index >= kTrimCount) {
      OZV_TRACE(3, "CabFile::Release() %s\n", c->m_szCabFile);
      delete c;
    }
    ++index;
    c = next;
  }
}

void cab_file_init() {
  CabState& st = state();
  st.hfdi = cab::FDICreate(cab_alloc, cab_free, cab_open, cab_read, cab_write, cab_close, cab_seek,
                           cab::cpu80386, &st.erf);
  OZV_ASSERT(st.hfdi != NULL);
}

void cab_file_deinit() {
  sys::CriticalSectionLock lock(&state().lock);
  CabState& st = state();
  while (CabFile* c = st.list) {
    OZV_TRACE(3, "CabFile::Release() %s\n", c->Path());
    delete c;
  }
  if (st.hfdi) cab::FDIDestroy(st.hfdi);
  st.hfdi = nullptr;
}
