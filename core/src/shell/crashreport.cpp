#include "core/src/shell/crashreport.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/debugr_internal.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/liveposition.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/resstring.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/registry/registry.h"
#include "core/src/platform/sys/childprocess.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/stack.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/sys/textconv.h"
#include "core/src/shell/shell_services.h"

namespace reg = plat::registry;
using plat::sys::WAIT_ABANDONED;
using plat::sys::WAIT_FAILED;
using plat::sys::WAIT_OBJECT_0;
using plat::sys::WAIT_TIMEOUT;

namespace {

constexpr int kPathChars = 260;
constexpr int kCommandBytes = 520;
constexpr DWORD kSystemReportWaitMs = 60000;
constexpr DWORD kAliveWaitMs = 2000000;
constexpr DWORD kMutexWaitMs = 20000;
// The user's default locale: the platform's text is UTF-8 in the C
// locale, reported as English (United States).
constexpr std::uint32_t kUserDefaultLocale = 0x0409;
constexpr char kDefaultHeadline[] = "A fatal error occurred.";
constexpr char kFormalAppName[] = "Rivode Davev Vizuraz";
// The copy that writes the report must end well after everything it waits
// for: the system report, the client's longest wait and its mutex.
constexpr DWORD kHelperWaitMs = kSystemReportWaitMs + CRASH_CLIENT_WAIT_LIMIT_MS + 2 * kMutexWaitMs + 60000;

struct FatalTextCache {
  char16_t text[DW_MAX_ERROR_CWC] = {};
  std::uint32_t count = 0;
};
FatalTextCache s_fatal;

// What the faulting thread hands to the copy that writes the report.
struct ReportRequest {
  DWORD code;
  EXCEPTION_POINTERS* pointers;
  DWORD processId;
  DWORD threadId;
};


// UTF-8 into a UTF-16 field of `chars` characters, always terminated.
void put_text16(BYTE* block, std::size_t offset, int chars, const char* text) {
  char16_t wide[DW_FILE_LIST_CHARS] = {};
  if (chars > DW_FILE_LIST_CHARS) chars = DW_FILE_LIST_CHARS;
  int n = plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, wide, chars);
  if (n == 0) {
    // Too long for the field: convert what fits.
    const int need = plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, nullptr, 0);
    if (need > 0) {
      std::u16string all(static_cast<std::size_t>(need), u'\0');
      plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, all.data(), need);
      std::memcpy(wide, all.data(), static_cast<std::size_t>(chars - 1) * sizeof(char16_t));
    }
    wide[chars - 1] = u'\0';
  }
  std::memcpy(block + offset, wide, static_cast<std::size_t>(chars) * sizeof(char16_t));
}

bool path_exists(const char* path) {
  return file_get_attributes(path) != INVALID_FILE_ATTRIBUTES || CabFile::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// The list grows by "|" and an entry while it fits in the field.
void list_append(char* list, const char* path) {
  const std::size_t used = std::strlen(list);
  const std::size_t add = std::strlen(path) + (used ? 1 : 0);
  if (used + add >= static_cast<std::size_t>(DW_FILE_LIST_CHARS)) {
    OZV_ASSERT_MSG(false, "Crash report file list too long");
    return;
  }
  if (used) std::strcat(list, "|");
  std::strcat(list, path);
}

// fdr_write: the live position record, created afresh and written whole.
bool fdr_write(const char* path) {
  file_set_attributes(ATTR_NORMAL, path);
  return live_position_write(path);
}

struct ClientObjects {
  int alive;
  int done;
  int mutex;
  int client;
};

bool client_running(void* c) {
  return plat::sys::ProcessWait(static_cast<ClientObjects*>(c)->client, 0, nullptr) == WAIT_TIMEOUT;
}
DWORD wait_alive(void* c, DWORD ms) { return plat::sys::CrossEventWait(static_cast<ClientObjects*>(c)->alive, ms); }
DWORD wait_done(void* c, DWORD ms) { return plat::sys::CrossEventWait(static_cast<ClientObjects*>(c)->done, ms); }
DWORD wait_mutex(void* c, DWORD ms) { return plat::sys::CrossMutexWait(static_cast<ClientObjects*>(c)->mutex, ms); }
void release_mutex(void* c) { plat::sys::CrossMutexRelease(static_cast<ClientObjects*>(c)->mutex); }
void set_done(void* c) { plat::sys::CrossEventSet(static_cast<ClientObjects*>(c)->done); }
std::uint64_t now_ms(void*) { return plat::sys::GetTickCount64(); }

// Runs in the copy of the program: steps that need the heap, files and
// other processes. Returns the filter's verdict.
int write_report(void* context) {
  const ReportRequest& request = *static_cast<ReportRequest*>(context);
  int verdict = EXCEPTION_EXECUTE_HANDLER;

  const int memory = plat::sys::SharedMemoryCreate(DW_BLOCK_SIZE);
  if (memory < 0) return verdict;
  auto* block = static_cast<BYTE*>(plat::sys::SharedMemoryMap(memory, DW_BLOCK_SIZE));
  ClientObjects objects{-1, -1, -1, -1};
  int process = -1;
  auto release = [&] {
    plat::sys::CrossHandleClose(objects.alive);
    plat::sys::CrossHandleClose(objects.done);
    plat::sys::CrossHandleClose(objects.mutex);
    plat::sys::CrossHandleClose(process);
    plat::sys::SharedMemoryUnmap(block, DW_BLOCK_SIZE);
    plat::sys::CrossHandleClose(memory);
  };
  if (!block) {
    plat::sys::CrossHandleClose(memory);
    return verdict;
  }
  std::memset(block, 0, DW_BLOCK_SIZE);

  objects.alive = plat::sys::CrossEventCreate();
  objects.done = plat::sys::CrossEventCreate();
  objects.mutex = plat::sys::CrossMutexCreate();
  process = plat::sys::ProcessHandleOpen(request.processId);
  if (objects.alive < 0 || objects.done < 0 || objects.mutex < 0 || process < 0) {
    release();
    return verdict;
  }

  // Fixed fields of the shared block, each checked against its size.
  LeWriter fields(block, DW_BLOCK_SIZE);
  fields.WriteAt<std::uint32_t>(dw_offset::kProcessId, request.processId);
  fields.WriteAt<std::uint32_t>(dw_offset::kThreadId, request.threadId);
  fields.WriteAt<std::uint32_t>(dw_offset::kVersion, DW_INTERFACE_VERSION);
  fields.WriteAt<std::uint64_t>(dw_offset::kDoneEvent, static_cast<std::uint64_t>(objects.done));
  fields.WriteAt<std::uint64_t>(dw_offset::kAliveEvent, static_cast<std::uint64_t>(objects.alive));
  fields.WriteAt<std::uint64_t>(dw_offset::kMutex, static_cast<std::uint64_t>(objects.mutex));
  fields.WriteAt<std::uint64_t>(dw_offset::kProcess, static_cast<std::uint64_t>(process));
  fields.WriteAt<std::uint32_t>(dw_offset::kSize, DW_BLOCK_SIZE);
  fields.WriteAt<std::uint64_t>(dw_offset::kExceptionPointers, reinterpret_cast<std::uintptr_t>(request.pointers));
  const void* address = request.pointers && request.pointers->ExceptionRecord
                            ? request.pointers->ExceptionRecord->ExceptionAddress
                            : nullptr;
  fields.WriteAt<std::uint64_t>(dw_offset::kFaultAddress, reinterpret_cast<std::uintptr_t>(address));
  fields.WriteAt<std::uint32_t>(dw_offset::kOption3, 3);
  fields.WriteAt<std::uint32_t>(dw_offset::kOption2, 2);
  fields.WriteAt<std::uint32_t>(dw_offset::kOption9, 9);
  fields.WriteAt<std::uint32_t>(dw_offset::kLocale, kUserDefaultLocale);
  std::snprintf(reinterpret_cast<char*>(block + dw_offset::kRegistryKey), kPathChars, "%s", szPIDRegKey);

  auto* headline = reinterpret_cast<char16_t*>(block + dw_offset::kHeadline);
  const std::uint32_t count = application__fatalerrortext_get(nullptr);
  if (count >= 1 && count <= static_cast<std::uint32_t>(DW_MAX_ERROR_CWC)) {
    char16_t text[DW_MAX_ERROR_CWC] = {};
    application__fatalerrortext_get(text);
    std::memcpy(headline, text, count * sizeof(char16_t));
  } else {
    OZV_ASSERT_MSG(false, "Fatal error text does not fit the report");
  }
  if (headline[0] == u'\0') put_text16(block, dw_offset::kHeadline, DW_MAX_ERROR_CWC, kDefaultHeadline);

  fields.WriteAt<std::uint32_t>(dw_offset::kReserved, 0);
  put_text16(block, dw_offset::kAppName, DW_APP_NAME_CHARS, kFormalAppName);
  char module[kPathChars] = "";
  plat::sys::GetExecutablePath(module, sizeof module);
  put_text16(block, dw_offset::kModulePath, kPathChars, module);

  char appDir[kPathChars] = "";
  char appData[kPathChars] = "";
  file_app_dir(appDir, kPathChars);
  file_shell_path_make(SHELL_FOLDER_APPDATA, appData, kPathChars, nullptr, nullptr);

  char clientPath[kPathChars] = "";
  bool haveClient = false;
  reg::HKEY key = nullptr;
  if (reg::RegOpenKeyExA(reg::HKEY_LOCAL_MACHINE, DW_INSTALLED_KEY, 0, reg::KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = kPathChars - 1;
    DWORD type = 0;
    const LONG read = reg::RegQueryValueExA(key, DW_INSTALLED_VALUE, nullptr, &type,
                                            reinterpret_cast<BYTE*>(clientPath), &size);
    reg::RegCloseKey(key);
    if (read != ERROR_SUCCESS) {
      release();
      return verdict;
    }
    clientPath[size < kPathChars ? size : kPathChars - 1] = '\0';
    haveClient = true;
  }

  char list[DW_FILE_LIST_CHARS] = "";
  const char* settings = configuration_main_file_get();
  char settingsCopy[kPathChars + 4] = "";
  std::snprintf(settingsCopy, sizeof settingsCopy, "%s.txt", settings ? settings : "");
  if (settings && *settings) file_copy(settingsCopy, TYPE_NONE, settings, TYPE_NONE, nullptr);
  list_append(list, settingsCopy);

  char command[kCommandBytes];
  char path[kPathChars];
  if (std::snprintf(command, sizeof command, "dxdiag.exe /t %s\\dxdiag.txt", appData) >= kCommandBytes) {
    OZV_ASSERT_MSG(false, "System report command line too long");
  }
  int tool = -1;
  if (plat::sys::ProcessStart(command, FALSE, &tool)) {
    if (plat::sys::ProcessWait(tool, kSystemReportWaitMs, nullptr) == WAIT_OBJECT_0) {
      char qualified[kPathChars];
      if (crash_report_path_join(path, appData, "dxdiag") &&
          file_path_qualify(qualified, kPathChars, path, TYPE_TXT) == 0 && path_exists(qualified) &&
          crash_report_path_join(path, appData, "dxdiag.txt")) {
        list_append(list, path);
      }
    }
  }

  char source[kPathChars];
  if (crash_report_path_join(source, appDir, "scenery.cfg") && crash_report_path_join(path, appData, "scenery.cfg")) {
    file_copy(path, TYPE_NONE, source, TYPE_NONE, nullptr);
    list_append(list, path);
  }

  if (crash_report_path_join(path, appData, "fdr.dat") && fdr_write(path)) list_append(list, path);

  if (crash_report_path_join(path, appData, "DLL.xml")) {
    char qualified[kPathChars];
    if (file_path_qualify(qualified, kPathChars, path, TYPE_NONE) == 0 && path_exists(qualified)) {
      list_append(list, path);
    }
  }

  put_text16(block, dw_offset::kFileList, DW_FILE_LIST_CHARS, list);

  if (haveClient) {
    if (std::snprintf(command, sizeof command, "%s -x -s %u", clientPath, static_cast<unsigned>(memory)) >=
        kCommandBytes) {
      OZV_ASSERT_MSG(false, "Error-reporting command line too long");
    }
    if (plat::sys::ProcessStart(command, TRUE, &objects.client)) {
      const CRASH_CLIENT_WAIT wait = {&objects, &client_running, &wait_alive, &wait_done,
                                      &wait_mutex, &release_mutex, &set_done, &now_ms};
      crash_report_wait_for_client(wait);
      const auto result = LeLoad<std::uint32_t>(block + dw_offset::kResult);
      if (result & DW_RESULT_HANDLED) verdict = EXCEPTION_CONTINUE_SEARCH;
    }
  }
  release();
  return verdict;
}

LONG outer_filter_slot(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0;
  return OuterExceptionFilter(code, pointers);
}

}  // namespace

int OuterExceptionFilter(DWORD code, EXCEPTION_POINTERS* pointers) {
  if (code == EXCEPTION_BREAKPOINT || code == EXCEPTION_SINGLE_STEP) return EXCEPTION_EXECUTE_HANDLER;
  if (debugr_detail::state().exitOnAssert) return EXCEPTION_EXECUTE_HANDLER;
  // Only async-signal-safe work here: the rest runs in a copy of the
  // program, whose heap and files are its own to use even when the fault
  // struck inside the allocator.
  ReportRequest request{code, pointers, plat::sys::GetCurrentProcessIdValue(), plat::sys::GetCurrentThreadId()};
  const int verdict = plat::sys::RunInChildProcess(&write_report, &request, kHelperWaitMs);
  return verdict == EXCEPTION_CONTINUE_SEARCH ? EXCEPTION_CONTINUE_SEARCH : EXCEPTION_EXECUTE_HANDLER;
}

std::uint32_t application__fatalerrortext_get(char16_t* buffer) {
  if (s_fatal.text[0] == u'\0') {
    char text[DW_MAX_ERROR_CWC] = "";
    const int n = resource_string_get(IDS_FATAL_ERROR_TEXT, text, sizeof text);
    // The language table's text counts only when it fits whole; a module's
    // own text is cut to fit.
    const char* language = language_string_ptr_get(IDS_FATAL_ERROR_TEXT);
    const bool cutFromLanguage = language && std::strlen(language) >= sizeof text &&
                                 std::strncmp(language, text, static_cast<std::size_t>(n)) == 0;
    if (n <= 0 || text[0] == '\0' || cutFromLanguage) {
      OZV_ASSERT_MSG(false, "cchText != 0 && *szText != 0");
      return s_fatal.count;
    }
    const int count =
        plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, s_fatal.text, DW_MAX_ERROR_CWC);
    if (count <= 0) {
      s_fatal.text[0] = u'\0';
      return s_fatal.count;
    }
    s_fatal.count = static_cast<std::uint32_t>(count);
  }
  if (buffer) std::memcpy(buffer, s_fatal.text, s_fatal.count * sizeof(char16_t));
  return s_fatal.count;
}

void crash_report_wait_for_client(const CRASH_CLIENT_WAIT& w) {
  const std::uint64_t start = w.now(w.context);
  while (w.clientRunning(w.context)) {
    const std::uint64_t elapsed = w.now(w.context) - start;
    if (elapsed >= CRASH_CLIENT_WAIT_LIMIT_MS) {
      // A client that keeps saying it is alive is not waited for without
      // end: tell it the report is over, as for one that stopped answering.
      const DWORD r = w.waitMutex(w.context, kMutexWaitMs);
      if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
        w.setDone(w.context);
        w.releaseMutex(w.context);
      }
      return;
    }
    const std::uint64_t left = CRASH_CLIENT_WAIT_LIMIT_MS - elapsed;
    const DWORD aliveWait = left < kAliveWaitMs ? static_cast<DWORD>(left) : kAliveWaitMs;
    if (w.waitAlive(w.context, aliveWait) == WAIT_OBJECT_0) {
      if (w.waitDone(w.context, 1) == WAIT_OBJECT_0) return;
      continue;
    }
    const DWORD r = w.waitMutex(w.context, kMutexWaitMs);
    if (r == WAIT_TIMEOUT || r == WAIT_FAILED) return;
    if (r == WAIT_ABANDONED) {
      w.releaseMutex(w.context);
      return;
    }
    bool stop = false;
    if (w.waitAlive(w.context, 1) != WAIT_OBJECT_0) {
      w.setDone(w.context);
      stop = true;
    } else {
      stop = w.waitDone(w.context, 1) == WAIT_OBJECT_0;
    }
    w.releaseMutex(w.context);
    if (stop) return;
  }
}

bool crash_report_path_join(char* out, const char* folder, const char* name) {
  if (!out || !folder || !name) return false;
  int n;
  if (path_is_absolute(name)) {
    n = std::snprintf(out, kPathChars, "%s", name);
  } else {
    std::size_t len = std::strlen(folder);
    if (len > 0 && folder[len - 1] == '\\') --len;
    n = std::snprintf(out, kPathChars, "%.*s%s%s", static_cast<int>(len), folder, name[0] == '\\' ? "" : "\\", name);
  }
  return n >= 0 && n < kPathChars;
}

void crash_report_install() { g_ShellServices.OuterExceptionFilter = &outer_filter_slot; }

void crash_report_reset_for_tests() { s_fatal = FatalTextCache{}; }
