// Cabinet decompression in the shape of the system's FDI calls: a context
// made with the caller's allocation and file callbacks, and FDICopy, which
// walks a cabinet and asks the caller through notifications where each file
// goes. The cabinet and every output are reached only through the caller's
// callbacks, so cabinets can live in any stream the program has.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::cab {

struct FDI_CONTEXT;
using HFDI = FDI_CONTEXT*;

// Error record filled by FDICreate and FDICopy.
enum FDIERROR : int {
  FDIERROR_NONE = 0,
  FDIERROR_CABINET_NOT_FOUND = 1,
  FDIERROR_NOT_A_CABINET = 2,
  FDIERROR_UNKNOWN_CABINET_VERSION = 3,
  FDIERROR_CORRUPT_CABINET = 4,
  FDIERROR_ALLOC_FAIL = 5,
  FDIERROR_BAD_COMPR_TYPE = 6,
  FDIERROR_MDI_FAIL = 7,
  FDIERROR_TARGET_FILE = 8,
  FDIERROR_RESERVE_MISMATCH = 9,
  FDIERROR_WRONG_CABINET = 10,
  FDIERROR_USER_ABORT = 11,
};

struct ERF {
  int erfOper;  // an FDIERROR
  int erfType;  // the decompressor's own error number
  BOOL fError;
};

constexpr int cpu80386 = 1;

// Open flags the callbacks receive (the C runtime's values).
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_BINARY = 0x8000;
constexpr int _O_CREAT = 0x0100;

using PFNALLOC = void* (*)(ULONG cb);
using PFNFREE = void (*)(void* pv);
// Returns a handle, or -1.
using PFNOPEN = INT_PTR (*)(char* pszFile, int oflag, int pmode);
using PFNREAD = UINT (*)(INT_PTR hf, void* pv, UINT cb);
using PFNWRITE = UINT (*)(INT_PTR hf, void* pv, UINT cb);
using PFNCLOSE = int (*)(INT_PTR hf);
// seektype: 0 from the start, 1 from the current position, 2 from the end.
// Returns the new position, or -1.
using PFNSEEK = LONG (*)(INT_PTR hf, LONG dist, int seektype);

enum FDINOTIFICATIONTYPE : int {
  fdintCABINET_INFO = 0,
  fdintPARTIAL_FILE = 1,
  fdintCOPY_FILE = 2,
  fdintCLOSE_FILE_INFO = 3,
  fdintNEXT_CABINET = 4,
  fdintENUMERATE = 5,
};

struct FDINOTIFICATION {
  LONG cb;          // COPY_FILE: the file's size
  char* psz1;       // COPY_FILE, CLOSE_FILE_INFO: the file's name
  char* psz2;
  char* psz3;       // CABINET_INFO: the cabinet's path
  void* pv;         // FDICopy's user data
  INT_PTR hf;       // CLOSE_FILE_INFO: the handle COPY_FILE returned
  USHORT date;      // DOS date and time of the file
  USHORT time;
  USHORT attribs;
  USHORT setID;
  USHORT iCabinet;
  USHORT iFolder;
  FDIERROR fdie;
};

// COPY_FILE: a handle to write the file to, 0 to skip it, -1 to abort.
// CLOSE_FILE_INFO: TRUE to go on (the handle is the caller's to close),
// FALSE to abort. Others: 0 to go on, -1 to abort.
using PFNFDINOTIFY = INT_PTR (*)(FDINOTIFICATIONTYPE fdint, FDINOTIFICATION* pfdin);
using PFNFDIDECRYPT = int (*)(void* pfdid);

HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread,
               PFNWRITE pfnwrite, PFNCLOSE pfnclose, PFNSEEK pfnseek, int cpuType, ERF* perf);

// Opens the cabinet pszCabPath + pszCabinet through the open callback (once
// for its directory, once more for its data) and offers every file to the
// notification callback in directory order. When a file fails after
// COPY_FILE handed out a handle, that handle is closed through the close
// callback before FALSE is returned. Not re-entrant on one context.
BOOL FDICopy(HFDI hfdi, char* pszCabinet, char* pszCabPath, int flags, PFNFDINOTIFY pfnfdin,
             PFNFDIDECRYPT pfnfdid, void* pvUser);

BOOL FDIDestroy(HFDI hfdi);

}  // namespace plat::cab
