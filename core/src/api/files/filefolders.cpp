#include "core/src/api/files/filefolders.h"

#include <cstring>
#include <mutex>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/shell/folders.h"
#include "core/src/platform/shell/paths.h"

char szAppPath[MAX_PATH];

// Reports a failed condition under a text of its own.
#define FOLDERS_ASSERT_TEXT(cond, text)                                                                  \
  do {                                                                                                   \
    if (!(cond)) ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__, \
                                 (text));                                                                \
  } while (0)

namespace {

constexpr std::uint32_t kAppFolderNumber = 0x80000000u;
// Compiled shaders are a per-user cache, not data every user shares: kind 4
// with this sub-folder lies in the user's cache folder ($XDG_CACHE_HOME/ozv).
constexpr std::uint32_t kCacheFolderNumber = 0x80000001u;
const char kShaderCacheFolder[] = "Shaders10";
const char kCacheProgramFolder[] = "ozv";
constexpr std::size_t kPathMax = MAX_PATH;

const char kMakerFolder[] = "Rivode Davev";
const char kProductFolder[] = "Ozv";

// Shell folders as first computed. Start-up fills it on the main thread, but
// later callers may come from others, so it has a lock of its own.
struct ShellCache {
  std::mutex lock;
  TVectorMap<std::uint32_t, CSIDLPATH> s_mapCSIDLPaths;
};

ShellCache& shell_cache() {
  static ShellCache* c = new ShellCache;
  return *c;
}

const int kFolderOfKind[] = {plat::shell::CSIDL_PERSONAL,       plat::shell::CSIDL_MYVIDEO,
                             plat::shell::CSIDL_MYPICTURES,     plat::shell::CSIDL_APPDATA,
                             plat::shell::CSIDL_COMMON_APPDATA, plat::shell::CSIDL_LOCAL_APPDATA};


bool is_folder(const char* path) {
  const DWORD a = plat::shell::path_attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A part joined below a folder: one backslash between them, the folder's
// own trailing backslash taken off first.
bool join_below(std::string& folder, const std::string& part) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (!part.empty()) {
    if (part[0] != '\\' && !folder.empty()) folder += '\\';
    folder += part;
  }
  return folder.size() < kPathMax;
}

bool copy_out(char* buffer, std::uint32_t size, const std::string& text) {
  if (!buffer || size == 0 || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// The folder of a kind with its added parts; -1 when the system has none.
int shell_folder(int kind, std::uint32_t nFolder, std::string& path) {
  ShellCache& c = shell_cache();
  std::lock_guard<std::mutex> g(c.lock);
  if (const CSIDLPATH* cached = c.s_mapCSIDLPaths.Find(nFolder)) {
    path = cached->szFolderPath;
    return 0;
  }
  if (kind == SHELL_FOLDER_APPLICATION) {
    path = szAppPath;
  } else if (nFolder == kCacheFolderNumber) {
    char szPath[MAX_PATH];
    if (FAILED(plat::shell::SHGetFolderPathA(nullptr, plat::shell::CSIDL_INTERNET_CACHE | plat::shell::CSIDL_FLAG_CREATE,
                                             nullptr, 0, szPath)))
      return -1;
    path = szPath;
    if (!join_below(path, kCacheProgramFolder)) return -1;
  } else {
    char szPath[MAX_PATH];
    if (FAILED(plat::shell::SHGetFolderPathA(nullptr, static_cast<int>(nFolder) | plat::shell::CSIDL_FLAG_CREATE,
                                             nullptr, 0, szPath)))
      return -1;
    FOLDERS_ASSERT_TEXT(std::strstr(szPath, "LocalService") == NULL, "(strstr (szPath, \"LocalService\") == NULL)");
    path = szPath;
    if (kind <= SHELL_FOLDER_PICTURES) {
      char sub[256];
      if (resource_string_get(IDS_DOCUMENTS_SUBFOLDER, sub, sizeof sub) > 0) {
        if (!join_below(path, sub)) return -1;
      } else {
        OZV_ASSERT_MSG(false, "Failed to find the \"Dirizor Files\" string");
      }
    } else if (!join_below(path, kMakerFolder) || !join_below(path, kProductFolder)) {
      return -1;
    }
  }
  CSIDLPATH csidlAdd{};
  const bool copied = path.size() < sizeof csidlAdd.szFolderPath;
  FOLDERS_ASSERT_TEXT(copied,
                      "(((HRESULT)(StringCchCopyA(csidlAdd.szFolderPath, (sizeof(*__countof_helper(csidlAdd."
                      "szFolderPath)) + 0), szPath))) >= 0)");
  if (!copied) return -1;
  std::memcpy(csidlAdd.szFolderPath, path.c_str(), path.size() + 1);
  const bool added = c.s_mapCSIDLPaths.Add(nFolder, csidlAdd);
  FOLDERS_ASSERT_TEXT(added, "s_mapCSIDLPaths.Add(nFolder, csidlAdd)");
  return 0;
}

}  // namespace

int file_app_dir(char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return -1;
  if (!copy_out(buffer, size, szAppPath)) {
    ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                    "(((HRESULT)(StringCchCopyA(buf, uNumChars, szAppPath))) >= 0)");
    buffer[0] = '\0';
  }
  return 0;
}

const std::string& file_app_dir_string() {
  static const std::string* dir = [] {
    auto* s = new std::string(szAppPath);
    if (!s->empty() && s->back() == '\\') s->pop_back();
    return s;
  }();
  return *dir;
}

int file_app_disk_free_get(const char*, int, std::uint64_t* bytes) {
  if (!bytes) return -1;
  std::string root = szAppPath;
  if (root.size() >= 2 && root[0] == '\\' && root[1] == '\\') {
    // A network folder: its server part.
    const std::size_t end = root.find('\\', 2);
    root = (end == std::string::npos ? root : root.substr(0, end)) + "\\";
  }
  return plat::shell::path_disk_free(root.c_str(), bytes) ? 0 : -1;
}

int file_shell_path_make(int kind, char* buffer, std::uint32_t size, const char* subFolder, const char* name) {
  if (kind < SHELL_FOLDER_DOCUMENTS || kind > SHELL_FOLDER_APPLICATION) {
    FOLDERS_ASSERT_TEXT(false, "FALSE");
    kind = SHELL_FOLDER_APPLICATION;
  }
  const std::string sub = resource_text_arg(subFolder);
  const bool shaderCache =
      kind == SHELL_FOLDER_COMMON_APPDATA && string_compare_ignore_case(sub.c_str(), kShaderCacheFolder) == 0;
  const std::uint32_t nFolder = kind == SHELL_FOLDER_APPLICATION ? kAppFolderNumber
                                : shaderCache                    ? kCacheFolderNumber
                                                                 : static_cast<std::uint32_t>(kFolderOfKind[kind]);
  std::string szPath;
  if (shell_folder(kind, nFolder, szPath) != 0) return -1;

  if (!sub.empty() && !join_below(szPath, sub)) return -1;

  if (!is_folder(szPath.c_str())) {
    SECURITY_ATTRIBUTES sa;
    security_attributes_make(&sa, 0);
    char tree[MAX_PATH];
    std::memcpy(tree, szPath.c_str(), szPath.size() + 1);
    directory_create_tree(tree, &sa);
    FOLDERS_ASSERT_TEXT(is_folder(szPath.c_str()), "directory_exist(szPath) == ERR_NONE");
  }

  const std::string file = resource_text_arg(name);
  if (!file.empty()) {
    if (path_is_absolute(file.c_str())) {
      char resolved[MAX_PATH];
      szPath = file_path_resolve(resolved, file.c_str(), sizeof resolved) ? std::string(resolved) : file;
    } else if (!join_below(szPath, file)) {
      return -1;
    }
  }
  return copy_out(buffer, size, szPath) ? 0 : -1;
}

int directory_create_tree(char* path, const SECURITY_ATTRIBUTES* attributes) {
  if (!path || !*path) return 0;
  std::size_t n = std::strlen(path);
  if (n > 0 && path[n - 1] == '\\') path[--n] = '\0';
  if (n == 0) return 1;  // the root
  const DWORD a = plat::shell::path_attributes(path);
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  if (n >= kPathMax) return 0;
  int parentOk = 1;
  if (char* last = std::strrchr(path, '\\')) {
    if (last != path) {
      *last = '\0';
      parentOk = directory_create_tree(path, attributes);
      *last = '\\';
    }
  }
  const bool userWide = !attributes || !attributes->lpSecurityDescriptor ||
                        plat::shell::security_descriptor_user_wide(attributes->lpSecurityDescriptor);
  const BOOL made = plat::shell::path_create_directory(path, userWide);
  return parentOk && (made || is_folder(path)) ? 1 : 0;
}

void security_attributes_make(SECURITY_ATTRIBUTES* attributes, int mode) {
  if (!attributes) return;
  std::string text;
  if (mode == 0) {
    text = "D:AI(A;OICI;FA;;;BU)(A;ID;FA;;;SY)(A;ID;FA;;;BA)";
  } else if (mode == 1) {
    text = "D:AI(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;" + plat::shell::current_user_sid() + ")";
  } else {
    text = "D:AI(A;;FA;;;BU)(A;ID;FA;;;SY)(A;ID;FA;;;BA)";
  }
  attributes->nLength = sizeof(SECURITY_ATTRIBUTES);
  attributes->bInheritHandle = FALSE;
  attributes->lpSecurityDescriptor = const_cast<void*>(plat::shell::security_descriptor_from_text(text.c_str()));
}

void file_shell_path_cache_clear() {
  ShellCache& c = shell_cache();
  std::lock_guard<std::mutex> g(c.lock);
  c.s_mapCSIDLPaths.Clear();
}
