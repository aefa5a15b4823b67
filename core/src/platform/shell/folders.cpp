#include "core/src/platform/shell/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "core/src/platform/shell/paths.h"

namespace plat::shell {
namespace {

bool absolute(const char* p) { return p && p[0] == '/'; }

std::string home() {
  const char* h = std::getenv("HOME");
  if (absolute(h)) return h;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && absolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

// An XDG base directory: the variable when it holds an absolute path (the
// specification ignores relative ones), else its default below home.
std::string base_dir(const char* variable, const char* underHome) {
  const char* v = std::getenv(variable);
  if (absolute(v)) return v;
  const std::string h = home();
  return h.empty() ? std::string() : h + underHome;
}

// A user folder (documents, pictures, videos): the variable, then the
// user-dirs.dirs file that xdg-user-dirs keeps, then the usual name in home.
std::string user_dir(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (absolute(v)) return v;
  const std::string h = home();
  const std::string config = base_dir("XDG_CONFIG_HOME", "/.config");
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = std::string(variable) + "=\"";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value;
    bool escaped = false;
    for (std::size_t i = prefix.size(); i < line.size(); ++i) {
      const char c = line[i];
      if (escaped) {
        value += c;
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        break;
      } else {
        value += c;
      }
    }
    if (value.compare(0, 5, "$HOME") == 0) {
      if (h.empty()) break;
      value = h + value.substr(5);
    }
    if (absolute(value.c_str())) return value;
    break;
  }
  return h.empty() ? std::string() : h + fallback;
}

// Application data of every user: the first system data folder this user
// may write to, else the user's own data folder.
std::string common_data_dir() {
  const char* v = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = (v && *v) ? v : "/usr/local/share:/usr/share";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string d = dirs.substr(at, end - at);
    if (absolute(d.c_str()) && access(d.c_str(), W_OK | X_OK) == 0) return d;
    at = end + 1;
  }
  return base_dir("XDG_DATA_HOME", "/.local/share");
}

bool make_tree(const std::string& path, mode_t mode) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_tree(path.substr(0, slash), mode)) return false;
  return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

struct Descriptor {
  std::string text;
  bool userWide;
};

struct Descriptors {
  std::mutex lock;
  std::vector<std::unique_ptr<Descriptor>> list;
};

Descriptors& descriptors() {
  static Descriptors* d = new Descriptors;
  return *d;
}

}  // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path) {
  if (!path) return E_INVALIDARG;
  path[0] = '\0';
  const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
  std::string real;
  // XDG base folders are private to the user when made; user folders follow
  // the umask like any folder the user makes.
  mode_t mode = 0700;
  switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
      real = user_dir("XDG_DOCUMENTS_DIR", "/Documents");
      mode = 0777;
      break;
    case CSIDL_MYVIDEO:
      real = user_dir("XDG_VIDEOS_DIR", "/Videos");
      mode = 0777;
      break;
    case CSIDL_MYPICTURES:
      real = user_dir("XDG_PICTURES_DIR", "/Pictures");
      mode = 0777;
      break;
    case CSIDL_APPDATA:
      real = base_dir("XDG_CONFIG_HOME", "/.config");
      break;
    case CSIDL_LOCAL_APPDATA:
      real = base_dir("XDG_DATA_HOME", "/.local/share");
      break;
    case CSIDL_COMMON_APPDATA:
      real = common_data_dir();
      break;
    case CSIDL_INTERNET_CACHE:
      real = base_dir("XDG_CACHE_HOME", "/.cache");
      break;
    default:
      return E_INVALIDARG;
  }
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  if (real.empty()) return E_FAIL;
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    if (!create || !make_tree(real, mode)) return E_FAIL;
  } else if (!S_ISDIR(st.st_mode)) {
    return E_FAIL;
  }
  std::string program;
  if (!program_path_from_real(real, program) || program.size() >= static_cast<std::size_t>(MAX_PATH)) return E_FAIL;
  std::memcpy(path, program.c_str(), program.size() + 1);
  return S_OK;
}

const void* security_descriptor_from_text(const char* sddl) {
  if (!sddl || std::strncmp(sddl, "D:", 2) != 0) return nullptr;
  Descriptors& d = descriptors();
  std::lock_guard<std::mutex> g(d.lock);
  for (const auto& e : d.list)
    if (e->text == sddl) return e.get();
  // Full access for the built-in users group is access for every user.
  const bool userWide = std::strstr(sddl, "(A;OICI;FA;;;BU)") || std::strstr(sddl, "(A;;FA;;;BU)") ||
                        std::strstr(sddl, "(A;ID;FA;;;BU)");
  d.list.push_back(std::make_unique<Descriptor>(Descriptor{sddl, userWide}));
  return d.list.back().get();
}

bool security_descriptor_user_wide(const void* descriptor) {
  return descriptor && static_cast<const Descriptor*>(descriptor)->userWide;
}

std::string current_user_sid() {
  // The form Samba gives Unix users.
  return "S-1-22-1-" + std::to_string(getuid());
}

}  // namespace plat::shell
