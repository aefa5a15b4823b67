// Call stacks and symbol lookup in the shape of the system's debug-help
// calls, over the unwinder and the DWARF reader (elfutils). Names come out
// demangled and with their source file and line where the build kept debug
// information. Calls are serialised inside.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// Return addresses of the calling thread's stack, innermost first: entry 0
// is in the caller's own frame once `framesToSkip` frames are left out.
// Returns the count stored; `hash` (optional) gets a sum that tells stacks
// apart.
WORD CaptureStackBackTrace(DWORD framesToSkip, DWORD framesToCapture, void** backTrace, DWORD* hash);

// The executable's real path; the length stored, 0 when unknown or cut.
DWORD GetExecutablePath(char* buffer, DWORD size);

constexpr DWORD SYMOPT_CASE_INSENSITIVE = 0x00000001;
constexpr DWORD SYMOPT_UNDNAME = 0x00000002;
constexpr DWORD SYMOPT_DEFERRED_LOADS = 0x00000004;
constexpr DWORD SYMOPT_NO_CPP = 0x00000008;
constexpr DWORD SYMOPT_LOAD_LINES = 0x00000010;

// Starts as UNDNAME | CASE_INSENSITIVE.
DWORD SymGetOptions();
DWORD SymSetOptions(DWORD options);

// Opens the symbol engine on this process. `searchPath` lists extra folders
// (';' separated) for separate debug files. With `invadeProcess` every
// loaded module is added; otherwise none, see SymLoadModule.
BOOL SymInitialize(const char* searchPath, BOOL invadeProcess);
BOOL SymCleanup();

using PROCESS_MODULE_CALLBACK = BOOL (*)(const char* path, ULONGLONG base, void* context);
// Every module mapped into the process (the executable first); stops when
// the callback returns FALSE.
BOOL EnumerateProcessModules(PROCESS_MODULE_CALLBACK callback, void* context);
// Adds one module at the load bias `base` (as EnumerateProcessModules gives).
BOOL SymLoadModule(const char* path, ULONGLONG base);
// A count that changes whenever a module is loaded into or unloaded from the
// process: what was learnt about addresses holds while it stays the same.
ULONGLONG ModuleLoadGeneration();

// Unlike the system's record the name lives in the caller's buffer.
struct SYMBOL_INFO {
  ULONGLONG Address;  // start of the symbol
  ULONG Size;
  ULONG NameLen;      // characters stored in Name
  ULONG MaxNameLen;   // capacity of Name, the final zero included
  char* Name;
};
BOOL SymFromAddr(ULONGLONG address, ULONGLONG* displacement, SYMBOL_INFO* symbol);

struct IMAGEHLP_LINE {
  const char* FileName;  // valid until SymCleanup
  DWORD LineNumber;
  ULONGLONG Address;
};
BOOL SymGetLineFromAddr(ULONGLONG address, DWORD* displacement, IMAGEHLP_LINE* line);

// The name of the module holding `address`, without folder or extension.
BOOL SymGetModuleName(ULONGLONG address, char* buffer, DWORD size);

struct SYM_MODULE_INFO {
  ULONGLONG BaseOfImage;
  ULONGLONG ImageSize;
  DWORD NumSyms;
  const char* SymType;  // "DWARF", "ELF" or "NONE"
  const char* ModuleName;
  const char* ImageName;
  const char* LoadedImageName;  // the file the symbols came from
};
using SYM_MODULE_CALLBACK = BOOL (*)(const SYM_MODULE_INFO* module, void* context);
BOOL SymEnumerateModules(SYM_MODULE_CALLBACK callback, void* context);
using SYM_SYMBOL_CALLBACK = BOOL (*)(const char* name, ULONGLONG address, ULONG size, void* context);
BOOL SymEnumerateSymbols(ULONGLONG baseOfImage, SYM_SYMBOL_CALLBACK callback, void* context);

// The engine's last error and its text.
DWORD SymGetLastError();
const char* SymErrorText(DWORD error);

}  // namespace plat::sys
