#include "core/src/platform/shell/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/src/platform/sys/volume.h"

namespace plat::shell {
namespace {

// A folder modified this close to the moment it was listed may change again
// within the same timestamp tick (FAT and network mounts tick in seconds), so
// its listing is not trusted until it has been quiet this long.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;
// Plenty for the folders a run touches; past it the cache starts over.
constexpr std::size_t kMaxFolders = 4096;

bool is_sep(char c) { return c == '\\' || c == '/'; }

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string folded(const std::string& s) {
  std::string f(s);
  for (char& c : f) c = fold(c);
  return f;
}

std::int64_t ns_of(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One folder's names, grouped by their folded spelling.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t mtime = 0;
  bool racy = true;
  std::unordered_map<std::string, std::vector<std::string>> names;
};

struct Cache {
  std::mutex lock;
  std::unordered_map<std::string, Listing> folders;
};

// Kept for the whole run: it must outlive every static that resolves paths
// while the process ends.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

bool scan(const char* dir, Listing& l) {
  DIR* d = opendir(dir);
  if (!d) return false;
  l.names.clear();
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string n(e->d_name);
    l.names[folded(n)].push_back(std::move(n));
  }
  closedir(d);
  // Several spellings of one name: the choice must not depend on the order
  // the system lists them in.
  for (auto& [k, v] : l.names) std::sort(v.begin(), v.end());
  return true;
}

void append(std::string& path, const std::string& name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

// The real spelling of `name` inside the folder `dir` ("" is the current
// folder): the exact spelling when present, else the first that folds alike.
bool find_name(const std::string& dir, const std::string& name, std::string& real) {
  const char* d = dir.empty() ? "." : dir.c_str();
  struct stat st;
  // A name spelt as on disk needs no listing: folders above the content,
  // written to all the time, would otherwise be listed again on every look.
  std::string exact = dir;
  append(exact, name);
  if (lstat(exact.c_str(), &st) == 0) {
    real = name;
    return true;
  }
  if (stat(d, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  Cache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  auto it = c.folders.find(dir);
  const bool fresh = it != c.folders.end() && !it->second.racy && it->second.dev == st.st_dev &&
                     it->second.ino == st.st_ino && it->second.mtime == ns_of(st.st_mtim);
  if (!fresh) {
    if (it == c.folders.end()) {
      if (c.folders.size() >= kMaxFolders) c.folders.clear();
      it = c.folders.emplace(dir, Listing{}).first;
    }
    Listing& l = it->second;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (!scan(d, l)) {
      c.folders.erase(it);
      return false;
    }
    l.dev = st.st_dev;
    l.ino = st.st_ino;
    l.mtime = ns_of(st.st_mtim);
    l.racy = ns_of(now) - l.mtime < kRacyNanoseconds;
  }
  auto n = it->second.names.find(folded(name));
  if (n == it->second.names.end()) return false;
  const std::vector<std::string>& spellings = n->second;
  real = std::find(spellings.begin(), spellings.end(), name) != spellings.end() ? name : spellings.front();
  return true;
}

}  // namespace

bool path_resolve(const char* programPath, ResolvedPath& out) {
  out = ResolvedPath{};
  if (!programPath || !*programPath) return false;
  const std::size_t n = std::strlen(programPath);
  if (n >= PATH_MAX) return false;
  const char c0 = fold(programPath[0]);
  // A drive letter names a folder only through the letter table.
  if (c0 >= 'A' && c0 <= 'Z' && programPath[1] == ':') {
    const std::string folder = plat::sys::DriveLetterFolder(c0);
    if (folder.empty()) return false;
    std::string mapped = folder;
    std::replace(mapped.begin(), mapped.end(), '/', '\\');
    if (mapped.empty() || mapped[0] != '\\') return false;
    mapped += programPath + 2;
    return path_resolve(mapped.c_str(), out);
  }

  std::string program(programPath, n);
  std::replace(program.begin(), program.end(), '/', '\\');
  const bool rooted = is_sep(programPath[0]);

  // Names that survive "." and "..", with their place in the input.
  struct Name {
    std::size_t off, len;
  };
  std::vector<Name> names;
  for (std::size_t i = 0; i < n;) {
    while (i < n && is_sep(programPath[i])) ++i;
    std::size_t j = i;
    while (j < n && !is_sep(programPath[j])) ++j;
    if (j == i) break;
    const std::size_t len = j - i;
    const char* s = programPath + i;
    if (len == 1 && s[0] == '.') {
      // nothing
    } else if (len == 2 && s[0] == '.' && s[1] == '.') {
      const bool canPop = !names.empty() &&
                          !(names.back().len == 2 && programPath[names.back().off] == '.' &&
                            programPath[names.back().off + 1] == '.');
      if (canPop) {
        names.pop_back();
      } else if (!rooted) {
        names.push_back({i, len});  // above the current folder: kept
      }
    } else {
      names.push_back({i, len});
    }
    i = j;
  }

  // Most paths are spelt as on disk: one stat settles them.
  std::string exact = rooted ? "/" : "";
  for (const Name& nm : names) append(exact, std::string(programPath + nm.off, nm.len));
  if (exact.empty()) exact.assign(1, '.');  // not = ".": GCC 12 -O3 warns falsely (-Wrestrict)
  if (exact.size() >= PATH_MAX) return false;
  struct stat st;
  if (stat(exact.c_str(), &st) == 0) {
    out.real = std::move(exact);
    out.program = std::move(program);
    out.exists = true;
    return true;
  }

  std::string real = rooted ? "/" : "";
  bool found = true;
  for (const Name& nm : names) {
    std::string name(programPath + nm.off, nm.len);
    if (name == "..") {
      append(real, name);
      continue;
    }
    std::string spelt;
    if (found && find_name(real, name, spelt)) {
      if (spelt.size() == name.size()) program.replace(nm.off, nm.len, spelt);
      name = std::move(spelt);
    } else {
      found = false;
    }
    append(real, name);
  }
  if (real.empty()) real.assign(1, '.');
  if (real.size() >= PATH_MAX) return false;
  out.real = std::move(real);
  out.program = std::move(program);
  out.exists = found;
  return true;
}

std::string path_real(const char* programPath) {
  ResolvedPath r;
  path_resolve(programPath, r);
  return r.real;
}

std::FILE* path_fopen(const char* programPath, const char* mode) {
  ResolvedPath r;
  if (!mode || !path_resolve(programPath, r)) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(r.real.c_str(), mode);
}

DWORD path_attributes(const char* programPath) {
  ResolvedPath r;
  if (!path_resolve(programPath, r)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(r.real.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!S_ISREG(st.st_mode)) {
    a |= FILE_ATTRIBUTE_SYSTEM;
  }
  const std::size_t slash = r.real.find_last_of('/');
  const std::string last = slash == std::string::npos ? r.real : r.real.substr(slash + 1);
  if (last.size() > 1 && last[0] == '.' && last != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (access(r.real.c_str(), W_OK) != 0 && errno != ENOENT) a |= FILE_ATTRIBUTE_READONLY;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL path_create_directory(const char* programPath, bool userWide) {
  ResolvedPath r;
  if (!path_resolve(programPath, r)) {
    errno = EINVAL;
    return FALSE;
  }
  return mkdir(r.real.c_str(), userWide ? 0777 : 0700) == 0 ? TRUE : FALSE;
}

BOOL path_remove_directory(const char* programPath) {
  ResolvedPath r;
  if (!path_resolve(programPath, r) || !r.exists) {
    errno = ENOENT;
    return FALSE;
  }
  return rmdir(r.real.c_str()) == 0 ? TRUE : FALSE;
}

bool path_disk_free(const char* programPath, std::uint64_t* bytes) {
  ResolvedPath r;
  if (!bytes || !path_resolve(programPath, r)) return false;
  // A path that does not exist yet is asked about through its nearest
  // existing folder.
  std::string p = r.real;
  struct statvfs v;
  while (statvfs(p.c_str(), &v) != 0) {
    if (p == "/" || p == ".") return false;
    const std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) {
      p.assign(1, '.');
    } else if (slash == 0) {
      p.assign(1, '/');
    } else {
      p.resize(slash);
    }
  }
  *bytes = static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
  return true;
}

bool current_directory(std::string& programPath) {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) return false;
  return program_path_from_real(buf.data(), programPath);
}

bool program_path_from_real(const std::string& real, std::string& programPath) {
  if (real.find('\\') != std::string::npos) return false;
  programPath = real;
  std::replace(programPath.begin(), programPath.end(), '/', '\\');
  return true;
}

void path_cache_clear() {
  Cache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  c.folders.clear();
}

}  // namespace plat::shell
