#include "core/src/platform/sys/stack.h"

#include <cxxabi.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace plat::sys {
namespace {

struct Engine {
  std::recursive_mutex lock;
  Dwfl* dwfl = nullptr;
  std::string debugPath;  // kept alive for the callbacks
  char* debugPathPtr = nullptr;
  Dwfl_Callbacks callbacks{};
  DWORD options = SYMOPT_UNDNAME | SYMOPT_CASE_INSENSITIVE;
  DWORD lastError = 0;
};

Engine& engine() {
  // Never destroyed: reports can come while the process ends.
  static Engine* e = new Engine;
  return *e;
}

void note_error(Engine& e) {
  int err = dwfl_errno();
  e.lastError = static_cast<DWORD>(err ? err : -1);
}

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

Dwfl_Module* module_at(Engine& e, ULONGLONG address) {
  if (!e.dwfl) {
    e.lastError = static_cast<DWORD>(-1);
    return nullptr;
  }
  Dwfl_Module* m = dwfl_addrmodule(e.dwfl, static_cast<Dwarf_Addr>(address));
  if (!m) note_error(e);
  return m;
}

// Copies `text` into `out` (capacity `size`, zero included); returns the
// length stored.
ULONG copy_text(const char* text, char* out, ULONG size) {
  if (!out || size == 0) return 0;
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
  return static_cast<ULONG>(n);
}

}  // namespace

__attribute__((noinline)) WORD CaptureStackBackTrace(DWORD framesToSkip, DWORD framesToCapture,
                                                     void** backTrace, DWORD* hash) {
  if (hash) *hash = 0;
  if (!backTrace || framesToCapture == 0) return 0;
  constexpr int kMax = 256;
  void* frames[kMax];
  // The caller's frame is found by its return address: the unwinder's own
  // frames (and a sanitizer's interceptor) come before it.
  void* caller = __builtin_return_address(0);
  DWORD want = framesToSkip + framesToCapture + 4;
  int n = ::backtrace(frames, want > kMax ? kMax : static_cast<int>(want));
  int first = 1;
  for (int i = 0; i < n && i < 4; ++i)
    if (frames[i] == caller) {
      first = i;
      break;
    }
  DWORD stored = 0;
  DWORD sum = 0;
  for (int i = first + static_cast<int>(framesToSkip); i < n && stored < framesToCapture; ++i) {
    backTrace[stored++] = frames[i];
    sum += static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(frames[i]));
  }
  if (hash) *hash = sum;
  return static_cast<WORD>(stored);
}

DWORD GetExecutablePath(char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  ssize_t n = ::readlink("/proc/self/exe", buffer, size);
  if (n <= 0 || static_cast<DWORD>(n) >= size) {
    buffer[0] = 0;
    return 0;
  }
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

DWORD SymGetOptions() {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  return e.options;
}

DWORD SymSetOptions(DWORD options) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  e.options = options;
  return e.options;
}

BOOL SymInitialize(const char* searchPath, BOOL invadeProcess) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (e.dwfl) {
    e.lastError = static_cast<DWORD>(-1);
    return FALSE;  // already open, as the system says
  }
  // The standard places for separate debug files, then the caller's folders.
  e.debugPath = "-.debug:/usr/lib/debug";
  if (searchPath && *searchPath) {
    for (const char* p = searchPath; *p; ++p) e.debugPath += *p == ';' ? ':' : *p;
    // A search path that began with its separator adds nothing.
    if (e.debugPath.back() == ':') e.debugPath.pop_back();
  }
  e.debugPathPtr = e.debugPath.data();
  e.callbacks = {};
  e.callbacks.find_elf = dwfl_linux_proc_find_elf;
  e.callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
  e.callbacks.debuginfo_path = &e.debugPathPtr;
  e.dwfl = dwfl_begin(&e.callbacks);
  if (!e.dwfl) {
    note_error(e);
    return FALSE;
  }
  if (invadeProcess) {
    dwfl_report_begin(e.dwfl);
    int r = dwfl_linux_proc_report(e.dwfl, ::getpid());
    if (r != 0 || dwfl_report_end(e.dwfl, nullptr, nullptr) != 0) {
      note_error(e);
      dwfl_end(e.dwfl);
      e.dwfl = nullptr;
      return FALSE;
    }
  }
  return TRUE;
}

BOOL SymCleanup() {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (!e.dwfl) return FALSE;
  dwfl_end(e.dwfl);
  e.dwfl = nullptr;
  return TRUE;
}

namespace {

struct ModuleWalk {
  PROCESS_MODULE_CALLBACK callback;
  void* context;
  bool stopped = false;
};

int each_phdr(dl_phdr_info* info, size_t, void* data) {
  auto* w = static_cast<ModuleWalk*>(data);
  std::string path = info->dlpi_name ? info->dlpi_name : "";
  if (path.empty()) {
    // Only the executable comes without a name.
    char exe[4096];
    if (GetExecutablePath(exe, sizeof exe) == 0) return 0;
    path = exe;
  }
  if (path.empty() || path[0] != '/') return 0;  // linux-vdso and the like
  if (!w->callback(path.c_str(), static_cast<ULONGLONG>(info->dlpi_addr), w->context)) {
    w->stopped = true;
    return 1;
  }
  return 0;
}

}  // namespace

BOOL EnumerateProcessModules(PROCESS_MODULE_CALLBACK callback, void* context) {
  if (!callback) return FALSE;
  ModuleWalk w{callback, context};
  dl_iterate_phdr(&each_phdr, &w);
  return TRUE;
}

namespace {

int load_counts(dl_phdr_info* info, size_t size, void* data) {
  // The counts are the same in every entry: the first one is enough.
  if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs)
    *static_cast<ULONGLONG*>(data) = static_cast<ULONGLONG>(info->dlpi_adds) + info->dlpi_subs;
  return 1;
}

}  // namespace

ULONGLONG ModuleLoadGeneration() {
  ULONGLONG generation = 0;
  dl_iterate_phdr(&load_counts, &generation);
  return generation;
}

BOOL SymLoadModule(const char* path, ULONGLONG base) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (!e.dwfl || !path) {
    e.lastError = static_cast<DWORD>(-1);
    return FALSE;
  }
  dwfl_report_begin_add(e.dwfl);
  Dwfl_Module* m = dwfl_report_elf(e.dwfl, base_name(path), path, -1, static_cast<GElf_Addr>(base), false);
  if (!m) note_error(e);
  dwfl_report_end(e.dwfl, nullptr, nullptr);
  return m ? TRUE : FALSE;
}

BOOL SymFromAddr(ULONGLONG address, ULONGLONG* displacement, SYMBOL_INFO* symbol) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (!symbol) return FALSE;
  Dwfl_Module* m = module_at(e, address);
  if (!m) return FALSE;
  GElf_Off offset = 0;
  GElf_Sym sym{};
  const char* name = dwfl_module_addrinfo(m, static_cast<GElf_Addr>(address), &offset, &sym,
                                          nullptr, nullptr, nullptr);
  if (!name || !*name) {
    note_error(e);
    return FALSE;
  }
  char* demangled = nullptr;
  if ((e.options & SYMOPT_UNDNAME) && name[0] == '_' && name[1] == 'Z') {
    int status = 0;
    demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0) demangled = nullptr;
  }
  symbol->Address = address - offset;
  symbol->Size = static_cast<ULONG>(sym.st_size);
  symbol->NameLen = copy_text(demangled ? demangled : name, symbol->Name, symbol->MaxNameLen);
  std::free(demangled);
  if (displacement) *displacement = offset;
  return TRUE;
}

BOOL SymGetLineFromAddr(ULONGLONG address, DWORD* displacement, IMAGEHLP_LINE* line) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (!line) return FALSE;
  Dwfl_Module* m = module_at(e, address);
  if (!m) return FALSE;
  Dwarf_Addr at = 0;
  int number = 0;
  const char* file = nullptr;
  if (Dwfl_Line* l = dwfl_module_getsrc(m, static_cast<Dwarf_Addr>(address)))
    file = dwfl_lineinfo(l, &at, &number, nullptr, nullptr, nullptr);
  if (!file) {
    // Without an address table (clang writes none) the unit holding the
    // address is found by walking the units.
    Dwarf_Addr bias = 0;
    Dwarf_Die* cu = nullptr;
    while ((cu = dwfl_module_nextcu(m, cu, &bias)) != nullptr) {
      if (dwarf_haspc(cu, address - bias) <= 0) continue;
      if (Dwarf_Line* l = dwarf_getsrc_die(cu, address - bias)) {
        file = dwarf_linesrc(l, nullptr, nullptr);
        dwarf_lineno(l, &number);
        dwarf_lineaddr(l, &at);
        at += bias;
      }
      break;
    }
  }
  if (!file) {
    note_error(e);
    return FALSE;
  }
  line->FileName = file;
  line->LineNumber = static_cast<DWORD>(number);
  line->Address = at;
  if (displacement) *displacement = static_cast<DWORD>(address - at);
  return TRUE;
}

BOOL SymGetModuleName(ULONGLONG address, char* buffer, DWORD size) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  Dwfl_Module* m = module_at(e, address);
  if (!m || !buffer || size == 0) return FALSE;
  const char* name = dwfl_module_info(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!name) return FALSE;
  std::string n = base_name(name);
  size_t dot = n.find('.');
  if (dot != std::string::npos && dot > 0) n.resize(dot);
  copy_text(n.c_str(), buffer, size);
  return TRUE;
}

namespace {

struct ModuleEnum {
  SYM_MODULE_CALLBACK callback;
  void* context;
};

int each_module(Dwfl_Module* m, void**, const char* name, Dwarf_Addr start, void* arg) {
  auto* w = static_cast<ModuleEnum*>(arg);
  Dwarf_Addr low = 0, high = 0;
  const char* mainFile = nullptr;
  const char* debugFile = nullptr;
  dwfl_module_info(m, nullptr, &low, &high, nullptr, nullptr, &mainFile, &debugFile);
  int count = dwfl_module_getsymtab(m);
  Dwarf_Addr bias = 0;
  const char* type = dwfl_module_getdwarf(m, &bias) ? "DWARF" : count > 0 ? "ELF" : "NONE";
  // getdwarf may have found the separate debug file.
  dwfl_module_info(m, nullptr, nullptr, nullptr, nullptr, nullptr, &mainFile, &debugFile);
  SYM_MODULE_INFO info{};
  info.BaseOfImage = start;
  info.ImageSize = high > low ? high - low : 0;
  info.NumSyms = count > 0 ? static_cast<DWORD>(count) : 0;
  info.SymType = type;
  info.ModuleName = name ? name : "";
  info.ImageName = mainFile ? mainFile : info.ModuleName;
  info.LoadedImageName = debugFile ? debugFile : info.ImageName;
  return w->callback(&info, w->context) ? DWARF_CB_OK : DWARF_CB_ABORT;
}

}  // namespace

BOOL SymEnumerateModules(SYM_MODULE_CALLBACK callback, void* context) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  if (!e.dwfl || !callback) return FALSE;
  ModuleEnum w{callback, context};
  dwfl_getmodules(e.dwfl, &each_module, &w, 0);
  return TRUE;
}

BOOL SymEnumerateSymbols(ULONGLONG baseOfImage, SYM_SYMBOL_CALLBACK callback, void* context) {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  Dwfl_Module* m = module_at(e, baseOfImage);
  if (!m || !callback) return FALSE;
  int count = dwfl_module_getsymtab(m);
  for (int i = 1; i < count; ++i) {
    GElf_Sym sym{};
    GElf_Addr addr = 0;
    const char* name = dwfl_module_getsym_info(m, i, &sym, &addr, nullptr, nullptr, nullptr);
    if (!name || !*name) continue;
    if (!callback(name, addr, static_cast<ULONG>(sym.st_size), context)) break;
  }
  return TRUE;
}

DWORD SymGetLastError() {
  Engine& e = engine();
  std::lock_guard<std::recursive_mutex> g(e.lock);
  return e.lastError;
}

const char* SymErrorText(DWORD error) {
  if (error == static_cast<DWORD>(-1)) return "symbol engine not ready";
  const char* t = dwfl_errmsg(static_cast<int>(error));
  return t ? t : "unknown error";
}

}  // namespace plat::sys
