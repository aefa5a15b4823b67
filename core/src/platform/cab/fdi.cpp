#include "core/src/platform/cab/fdi.h"

#include <mspack.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace plat::cab {

// libmspack is given this system, so its every open, read and allocation
// comes back to the caller's callbacks.
struct FDI_CONTEXT {
  mspack_system sys;
  PFNALLOC pfnalloc;
  PFNFREE pfnfree;
  PFNOPEN pfnopen;
  PFNREAD pfnread;
  PFNWRITE pfnwrite;
  PFNCLOSE pfnclose;
  PFNSEEK pfnseek;
  ERF* perf;
  mscab_decompressor* decompressor;
  // The output of the file being extracted; libmspack opens it by this name.
  INT_PTR output;
  bool outputOpen;
  bool writeFailed;
};

namespace {

// What libmspack holds as a file: a caller's handle.
struct FileHandle {
  mspack_file base;  // first: libmspack sees only this
  FDI_CONTEXT* context;
  INT_PTR hf;
  bool output;  // the file COPY_FILE handed out: closed by the caller
};

FileHandle* handle_of(mspack_file* file) { return reinterpret_cast<FileHandle*>(file); }

// The name the output is opened by; it never reaches the caller.
constexpr const char* kOutputName = "\x01output";

// libmspack hands its decoders a copy of the system it was given, so the
// `self` of a callback is not always ours: the context of the call in
// progress on this thread is found here instead.
thread_local FDI_CONTEXT* t_context = nullptr;

FDI_CONTEXT* context_of(mspack_system*) { return t_context; }

class CurrentContext {
 public:
  explicit CurrentContext(FDI_CONTEXT* c) : m_previous(t_context) { t_context = c; }
  ~CurrentContext() { t_context = m_previous; }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

 private:
  FDI_CONTEXT* m_previous;
};

mspack_file* sys_open(mspack_system* self, const char* filename, int mode) {
  FDI_CONTEXT* c = context_of(self);
  INT_PTR hf;
  bool output = false;
  if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kOutputName) == 0) {
    hf = c->output;
    output = true;
  } else if (mode == MSPACK_SYS_OPEN_READ) {
    // The callbacks take a writable name, as the system's do.
    char name[MAX_PATH];
    std::size_t n = std::strlen(filename);
    if (n >= sizeof name) return nullptr;
    std::memcpy(name, filename, n + 1);
    hf = c->pfnopen(name, _O_BINARY | _O_RDONLY, 0);
    if (hf == -1) return nullptr;
  } else {
    return nullptr;
  }
  void* p = c->pfnalloc(sizeof(FileHandle));
  if (!p) {
    if (!output) c->pfnclose(hf);
    return nullptr;
  }
  if (output) c->outputOpen = true;
  return &(new (p) FileHandle{{}, c, hf, output})->base;
}

void sys_close(mspack_file* f) {
  if (!f) return;
  FileHandle* file = handle_of(f);
  FDI_CONTEXT* c = file->context;
  if (!file->output) c->pfnclose(file->hf);
  c->pfnfree(file);
}

int sys_read(mspack_file* f, void* buffer, int bytes) {
  if (!f || bytes < 0) return -1;
  FileHandle* file = handle_of(f);
  if (bytes == 0) return 0;
  UINT n = file->context->pfnread(file->hf, buffer, static_cast<UINT>(bytes));
  if (n == static_cast<UINT>(-1)) return -1;
  return n > static_cast<UINT>(bytes) ? bytes : static_cast<int>(n);
}

int sys_write(mspack_file* f, void* buffer, int bytes) {
  if (!f || bytes < 0) return -1;
  FileHandle* file = handle_of(f);
  if (bytes == 0) return 0;
  UINT n = file->context->pfnwrite(file->hf, buffer, static_cast<UINT>(bytes));
  if (n != static_cast<UINT>(bytes)) {
    file->context->writeFailed = true;
    return -1;
  }
  return bytes;
}

int sys_seek(mspack_file* f, off_t offset, int mode) {
  if (!f || offset < INT32_MIN || offset > INT32_MAX) return 1;
  FileHandle* file = handle_of(f);
  int type = mode == MSPACK_SYS_SEEK_START ? 0 : mode == MSPACK_SYS_SEEK_CUR ? 1 : 2;
  LONG r = file->context->pfnseek(file->hf, static_cast<LONG>(offset), type);
  return r == -1 ? 1 : 0;
}

off_t sys_tell(mspack_file* f) {
  if (!f) return -1;
  FileHandle* file = handle_of(f);
  return file->context->pfnseek(file->hf, 0, 1);
}

void sys_message(mspack_file*, const char*, ...) {}

void* sys_alloc(mspack_system* self, size_t bytes) {
  if (bytes > 0xFFFFFFFFu) return nullptr;
  return context_of(self)->pfnalloc(static_cast<ULONG>(bytes));
}

void sys_free(void* ptr) {
  if (ptr && t_context) t_context->pfnfree(ptr);
}

void sys_copy(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

void set_error(ERF* perf, FDIERROR oper, int type) {
  if (!perf) return;
  perf->erfOper = oper;
  perf->erfType = type;
  perf->fError = oper != FDIERROR_NONE;
}

FDIERROR error_of(int mspackError) {
  switch (mspackError) {
    case MSPACK_ERR_OPEN: return FDIERROR_CABINET_NOT_FOUND;
    case MSPACK_ERR_SIGNATURE: return FDIERROR_NOT_A_CABINET;
    case MSPACK_ERR_NOMEMORY: return FDIERROR_ALLOC_FAIL;
    case MSPACK_ERR_DECRUNCH:
    case MSPACK_ERR_CHECKSUM:
    case MSPACK_ERR_DATAFORMAT:
    case MSPACK_ERR_READ:
    case MSPACK_ERR_SEEK: return FDIERROR_CORRUPT_CABINET;
    case MSPACK_ERR_WRITE: return FDIERROR_TARGET_FILE;
    default: return FDIERROR_CORRUPT_CABINET;
  }
}

USHORT dos_date(const mscabd_file* f) {
  return static_cast<USHORT>(((f->date_y - 1980) & 0x7F) << 9 | (f->date_m & 0x0F) << 5 | (f->date_d & 0x1F));
}
USHORT dos_time(const mscabd_file* f) {
  return static_cast<USHORT>((f->time_h & 0x1F) << 11 | (f->time_m & 0x3F) << 5 | ((f->time_s / 2) & 0x1F));
}

}  // namespace

HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread,
               PFNWRITE pfnwrite, PFNCLOSE pfnclose, PFNSEEK pfnseek, int, ERF* perf) {
  set_error(perf, FDIERROR_NONE, 0);
  if (!pfnalloc || !pfnfree || !pfnopen || !pfnread || !pfnwrite || !pfnclose || !pfnseek) {
    set_error(perf, FDIERROR_ALLOC_FAIL, MSPACK_ERR_ARGS);
    return nullptr;
  }
  void* p = pfnalloc(sizeof(FDI_CONTEXT));
  if (!p) {
    set_error(perf, FDIERROR_ALLOC_FAIL, MSPACK_ERR_NOMEMORY);
    return nullptr;
  }
  auto* c = new (p) FDI_CONTEXT{};
  CurrentContext current(c);
  c->sys = mspack_system{sys_open, sys_close, sys_read, sys_write, sys_seek, sys_tell,
                         sys_message, sys_alloc, sys_free, sys_copy, nullptr};
  c->pfnalloc = pfnalloc;
  c->pfnfree = pfnfree;
  c->pfnopen = pfnopen;
  c->pfnread = pfnread;
  c->pfnwrite = pfnwrite;
  c->pfnclose = pfnclose;
  c->pfnseek = pfnseek;
  c->perf = perf;
  c->decompressor = mspack_create_cab_decompressor(&c->sys);
  if (!c->decompressor) {
    pfnfree(c);
    set_error(perf, FDIERROR_ALLOC_FAIL, MSPACK_ERR_NOMEMORY);
    return nullptr;
  }
  return c;
}

BOOL FDICopy(HFDI hfdi, char* pszCabinet, char* pszCabPath, int, PFNFDINOTIFY pfnfdin,
             PFNFDIDECRYPT, void* pvUser) {
  if (!hfdi || !pfnfdin) return FALSE;
  FDI_CONTEXT* c = hfdi;
  CurrentContext current(c);
  set_error(c->perf, FDIERROR_NONE, 0);

  char name[MAX_PATH];
  const char* path = pszCabPath ? pszCabPath : "";
  const char* cabinet = pszCabinet ? pszCabinet : "";
  std::size_t pn = std::strlen(path), cn = std::strlen(cabinet);
  if (pn + cn >= sizeof name) {
    set_error(c->perf, FDIERROR_CABINET_NOT_FOUND, MSPACK_ERR_ARGS);
    return FALSE;
  }
  std::memcpy(name, path, pn);
  std::memcpy(name + pn, cabinet, cn + 1);

  mscab_decompressor* d = c->decompressor;
  mscabd_cabinet* cab = d->open(d, name);
  if (!cab) {
    // A directory that cannot even be read whole is no cabinet at all.
    int err = d->last_error(d);
    set_error(c->perf, err == MSPACK_ERR_READ ? FDIERROR_NOT_A_CABINET : error_of(err), err);
    return FALSE;
  }

  BOOL ok = TRUE;
  FDINOTIFICATION info{};
  info.pv = pvUser;
  info.psz1 = const_cast<char*>("");
  info.psz2 = const_cast<char*>("");
  info.psz3 = const_cast<char*>(path);
  info.setID = cab->set_id;
  info.iCabinet = cab->set_index;
  if (pfnfdin(fdintCABINET_INFO, &info) == -1) {
    set_error(c->perf, FDIERROR_USER_ABORT, 0);
    ok = FALSE;
  }

  // Folder numbers as the directory lists them.
  for (mscabd_file* f = cab->files; ok && f; f = f->next) {
    USHORT folder = 0;
    for (mscabd_folder* fol = cab->folders; fol && fol != f->folder; fol = fol->next) ++folder;

    FDINOTIFICATION n{};
    n.pv = pvUser;
    n.psz1 = f->filename;
    n.cb = static_cast<LONG>(f->length);
    n.date = dos_date(f);
    n.time = dos_time(f);
    n.attribs = static_cast<USHORT>(f->attribs);
    n.iFolder = folder;
    INT_PTR hf = pfnfdin(fdintCOPY_FILE, &n);
    if (hf == -1) {
      set_error(c->perf, FDIERROR_USER_ABORT, 0);
      ok = FALSE;
      break;
    }
    if (hf == 0) continue;

    c->output = hf;
    c->outputOpen = false;
    c->writeFailed = false;
    int err = d->extract(d, f, kOutputName);
    if (err != MSPACK_ERR_OK) {
      // As the system's does: a failed file's output is closed here.
      c->pfnclose(hf);
      set_error(c->perf, c->writeFailed ? FDIERROR_TARGET_FILE : error_of(err), err);
      ok = FALSE;
      break;
    }
    n.hf = hf;
    n.cb = 0;
    if (!pfnfdin(fdintCLOSE_FILE_INFO, &n)) {
      set_error(c->perf, FDIERROR_USER_ABORT, 0);
      ok = FALSE;
    }
  }
  d->close(d, cab);
  return ok;
}

BOOL FDIDestroy(HFDI hfdi) {
  if (!hfdi) return FALSE;
  CurrentContext current(hfdi);
  mspack_destroy_cab_decompressor(hfdi->decompressor);
  PFNFREE pfnfree = hfdi->pfnfree;
  hfdi->~FDI_CONTEXT();
  pfnfree(hfdi);
  return TRUE;
}

}  // namespace plat::cab
