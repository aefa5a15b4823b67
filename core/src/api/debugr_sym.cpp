// Symbol lookup for call stacks: function names with their source file and
// line, as the assertion box shows them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "core/src/api/debugr.h"
#include "core/src/api/debugr_internal.h"
#include "core/src/platform/sys/stack.h"

OZV_DBG_OBJ(0);

using namespace debugr_detail;

namespace {

enum class SymState { NotTried, Failed, Ready };

// Every lookup goes through this one lock; created on first use so that
// lookups work from any static's constructor or destructor.
std::recursive_mutex& sym_lock() {
  alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
  static std::recursive_mutex* m = new (storage) std::recursive_mutex;
  return *m;
}

SymState g_symState = SymState::NotTried;

std::string option_names(DWORD options) {
  static const struct {
    DWORD bit;
    const char* name;
  } kNames[] = {{plat::sys::SYMOPT_CASE_INSENSITIVE, "CASE_INSENSITIVE"},
                {plat::sys::SYMOPT_UNDNAME, "UNDNAME"},
                {plat::sys::SYMOPT_DEFERRED_LOADS, "DEFERRED_LOADS"},
                {plat::sys::SYMOPT_NO_CPP, "NO_CPP"}};
  std::string s;
  for (const auto& n : kNames)
    if (options & n.bit) {
      if (!s.empty()) s += " | ";
      s += n.name;
    }
  return s;
}

BOOL load_one_module(const char* path, ULONGLONG base, void*) {
  OZV_TRACE(3, "SymLoadModule: %s\n", path);
  if (!plat::sys::SymLoadModule(path, base))
    OZV_TRACE(3, "    SymLoadModule failed; error = %08X\n", plat::sys::SymGetLastError());
  return TRUE;
}

void start_engine() {
  State& st = state();
  DWORD previous = plat::sys::SymGetOptions();
  plat::sys::SymSetOptions(previous | plat::sys::SYMOPT_DEFERRED_LOADS | plat::sys::SYMOPT_LOAD_LINES);
  OZV_TRACE(3, "APIMEM: previous SymXXX options = %08x (%s)\n", previous, option_names(previous).c_str());

  std::string path = st.symbolSearchPath;
  if (path.size() + 1 + std::strlen(st.executableFolder) < static_cast<size_t>(SEARCH_PATH_CHARS)) {
    path += ';';
    path += st.executableFolder;
  }
  BOOL ok = plat::sys::SymInitialize(path.c_str(), TRUE);
  OZV_TRACE(3, "APIMEM: SymInitialize returned %s\n", ok ? "TRUE" : "FALSE");
  if (!ok) {
    OZV_TRACE(3, "SymInitialize failed error=%08X\n", plat::sys::SymGetLastError());
    ok = plat::sys::SymInitialize(".", FALSE);
    if (ok) {
      plat::sys::EnumerateProcessModules(&load_one_module, nullptr);
    } else {
      OZV_TRACE(3, "SymInitialize failed again error=%08X\n", plat::sys::SymGetLastError());
    }
  }
  g_symState = ok ? SymState::Ready : SymState::Failed;
}

BOOL trace_symbol(const char* name, ULONGLONG address, ULONG size, void*) {
  OZV_TRACE(3, "        %p-%p %s\n", reinterpret_cast<void*>(address),
            reinterpret_cast<void*>(address + size), name);
  return TRUE;
}

BOOL trace_module(const plat::sys::SYM_MODULE_INFO* m, void*) {
  OZV_TRACE(3, "    %p %s base=%p size=%llu symbols=%u type=%s module=%s image=%s loaded=%s\n",
            reinterpret_cast<void*>(m->BaseOfImage), m->ModuleName, reinterpret_cast<void*>(m->BaseOfImage),
            static_cast<unsigned long long>(m->ImageSize), m->NumSyms, m->SymType, m->ModuleName,
            m->ImageName, m->LoadedImageName);
  plat::sys::SymEnumerateSymbols(m->BaseOfImage, &trace_symbol, nullptr);
  return TRUE;
}

const char* after_last_separator(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

// The cache lives past the private heap (reports come until the process
// ends), so its blocks come from the C library.
template <class T>
struct CAllocator {
  using value_type = T;
  CAllocator() = default;
  template <class U>
  CAllocator(const CAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  bool operator==(const CAllocator&) const { return true; }
};

using CString = std::basic_string<char, std::char_traits<char>, CAllocator<char>>;

// What the engine said about one address; the texts are formatted from it
// for each caller's buffer.
struct Resolved {
  bool found = false;
  CString module;  // empty: not known
  CString name;    // whole
  ULONGLONG displacement = 0;
  bool hasLine = false;
  CString file;  // after its last separator
  int line = 0;
};

// Every address is looked up once: a call stack's frames come back at every
// report, and one lookup costs milliseconds.
constexpr std::size_t kCachedAddresses = 4096;
using Cache = std::unordered_map<ULONGLONG, Resolved, std::hash<ULONGLONG>, std::equal_to<ULONGLONG>,
                                 CAllocator<std::pair<const ULONGLONG, Resolved>>>;

Cache& cache() {
  alignas(Cache) static unsigned char storage[sizeof(Cache)];
  static Cache* c = new (storage) Cache;
  return *c;
}
ULONGLONG g_cacheGeneration = 0;

// The engine's answer for `at`; null when the engine cannot start. Called
// under the symbol lock.
const Resolved* resolve(ULONGLONG at) {
  Cache& known = cache();
  const ULONGLONG generation = plat::sys::ModuleLoadGeneration();
  if (generation != g_cacheGeneration) {
    // Modules came or went: addresses may name other code now.
    known.clear();
    g_cacheGeneration = generation;
  }
  if (auto it = known.find(at); it != known.end()) return &it->second;

  Resolved r;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (g_symState == SymState::NotTried) start_engine();
    if (g_symState != SymState::Ready) return nullptr;

    char module[256];
    r.module = plat::sys::SymGetModuleName(at, module, sizeof module) ? module : "";
    char name[4096];
    plat::sys::SYMBOL_INFO sym{};
    sym.Name = name;
    sym.MaxNameLen = sizeof name;
    ULONGLONG disp = 0;
    if (plat::sys::SymFromAddr(at, &disp, &sym)) {
      r.found = true;
      r.name = name;
      r.displacement = disp;
      plat::sys::IMAGEHLP_LINE line{};
      DWORD lineDisp = 0;
      if (plat::sys::SymGetLineFromAddr(at, &lineDisp, &line)) {
        r.hasLine = true;
        r.file = after_last_separator(line.FileName);
        r.line = static_cast<int>(line.LineNumber);
      }
      break;
    }

    DWORD error = plat::sys::SymGetLastError();
    OZV_TRACE(3, "IMAGEHLP: error 0x%08x (address 0x%08llx): %s", error, static_cast<unsigned long long>(at),
              plat::sys::SymErrorText(error));
    if (attempt == 0) {
      // Modules loaded since the engine started are only seen by a new one.
      plat::sys::SymCleanup();
      g_symState = SymState::NotTried;
      continue;
    }
    if (s_dbgObj.level != 0) {
      OZV_TRACE(3, "APIMEM: IMAGEHLP loaded the following modules...\n");
      plat::sys::SymEnumerateModules(&trace_module, nullptr);
    }
  }
  if (known.size() >= kCachedAddresses) known.clear();
  return &known.emplace(at, std::move(r)).first->second;
}

}  // namespace

bool FGetSymbolFromAddress(const void* address, char* buffer, int maxChars, unsigned long long* displacement,
                           bool withModule) {
  OZV_ASSERT(maxChars >= 0 && maxChars <= 4095);
  if (maxChars < 0 || maxChars > 4095 || !buffer) return false;
  std::lock_guard<std::recursive_mutex> guard(sym_lock());
  const Resolved* r = resolve(reinterpret_cast<ULONGLONG>(address));
  if (!r) return false;
  if (!r->found && !withModule) return false;

  const size_t room = static_cast<size_t>(maxChars) + 1;
  std::string out;
  if (withModule) {
    out = r->module.empty() ? "<unknown>" : r->module.c_str();
    out += '!';
  }
  char text[4096 + 64];
  if (!r->found) {
    std::snprintf(text, sizeof text, "%p", address);
  } else {
    // The engine gives at most the caller's count of name characters.
    const std::string name(r->name.c_str(), std::min(r->name.size(), static_cast<size_t>(maxChars)));
    if (displacement) {
      *displacement = r->displacement;
      if (r->hasLine)
        std::snprintf(text, sizeof text, "%s(%s;%d)", name.c_str(), r->file.c_str(), r->line);
      else
        std::snprintf(text, sizeof text, "%s", name.c_str());
    } else if (r->displacement) {
      const unsigned disp = static_cast<unsigned>(r->displacement);
      if (name.size() + 11 <= static_cast<size_t>(maxChars))
        std::snprintf(text, sizeof text, "%s+0x%x", name.c_str(), disp);
      else
        std::snprintf(text, sizeof text, "%.*s...+0x%x", maxChars > 14 ? maxChars - 14 : 0, name.c_str(), disp);
    } else {
      std::snprintf(text, sizeof text, "%s", name.c_str());
    }
  }
  out += text;
  std::snprintf(buffer, room, "%s", out.c_str());
  return true;
}

__attribute__((noinline)) bool GetFunctionNameOnCallStack(int depth, char* buffer, int length) {
  if (!buffer) {
    OZV_ASSERT_MSG(false, "Unexpected NULL");
    return false;
  }
  if (length < 16) {
    OZV_ASSERT_MSG(false, "String length too short");
    return false;
  }
  if (depth >= 62) {
    OZV_ASSERT_MSG(false, "Stack depth request too deep.");
    return false;
  }
  if (depth < 0) return false;
  void* frames[64];
  // Skip this function: entry 0 is our caller's frame.
  WORD n = plat::sys::CaptureStackBackTrace(1, static_cast<DWORD>(depth) + 2, frames, nullptr);
  if (depth >= n) return false;
  frame_name(frames[depth], buffer, length);
  return true;
}

void debugr_detail::frame_name(const void* returnAddress, char* buffer, int length) {
  // A return address follows its call; the call's own line is one byte back.
  const char* call = static_cast<const char*>(returnAddress) - 1;
  unsigned long long displacement = 0;
  if (!FGetSymbolFromAddress(call, buffer, length - 1, &displacement, false))
    std::snprintf(buffer, static_cast<size_t>(length), "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(returnAddress)));
}
