#include "core/src/api/files/filepath.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/shell/paths.h"

OZV_DBG_OBJ(0);

namespace {

constexpr std::size_t kPathMax = 260;
// The standard library's full-path buffer.
constexpr std::size_t kFullPathMax = 520;

std::atomic<FILE_PATH_RESOLVER> g_resolver{nullptr};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool has_drive(const char* p) { return is_letter(p[0]) && p[1] == ':'; }
bool is_unc(const char* p) { return p[0] == '\\' && p[1] == '\\'; }

bool ends_with_nocase(const char* s, std::size_t n, const char* tail, std::size_t t) {
  if (n < t) return false;
  for (std::size_t i = 0; i < t; ++i)
    if (upper(s[n - t + i]) != upper(tail[i])) return false;
  return true;
}

// Copies a whole text or nothing (an empty buffer) and says which.
bool copy_out(char* buffer, std::uint32_t size, const std::string& text) {
  if (!buffer || size == 0) return false;
  if (text.size() >= size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}


void drop_trailing_backslash(std::string& s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
}

// Drive, folder and name joined with single backslashes, one trailing
// backslash taken off after the drive and after the folder.
bool join_parts(const std::string& drive, const std::string& folder, const std::string& name, std::string& out) {
  std::string text = drive;
  if (text.size() == 1) text += ':';
  drop_trailing_backslash(text);
  if (!folder.empty()) {
    if (folder[0] != '\\' && !text.empty()) text += '\\';
    text += folder;
    drop_trailing_backslash(text);
  }
  if (!name.empty()) {
    if (name[0] != '\\' && !text.empty()) text += '\\';
    text += name;
  }
  if (text.size() >= kPathMax) return false;
  out = std::move(text);
  return true;
}

// The full path the standard library would give: relative paths are taken
// from the current directory.
bool full_path(const std::string& path, std::string& out) {
  if (path_is_absolute(path.c_str()) || (!path.empty() && path[0] == '\\'))
    return path_canonicalize(path, out, kFullPathMax);
  std::string cwd;
  if (!plat::shell::current_directory(cwd)) return false;
  return path_canonicalize(cwd + "\\" + path, out, kFullPathMax);
}

bool split_part(char* out, std::uint32_t size, const char* from, std::size_t n) {
  if (!out) return true;
  if (size == 0 || n >= size) {
    if (size) out[0] = '\0';
    return false;
  }
  std::memcpy(out, from, n);
  out[n] = '\0';
  return true;
}

}  // namespace

bool path_is_absolute(const char* name) { return name && name[0] && (name[1] == ':' || is_unc(name)); }

bool path_canonicalize(std::string_view in, std::string& out, std::size_t limit) {
  std::string prefix;
  std::size_t i = 0;
  bool rooted = false;
  bool unc = false;
  if (in.size() >= 2 && in[0] == '\\' && in[1] == '\\') {
    // The server and share names are the root: ".." never climbs past them.
    std::size_t end = in.find('\\', 2);
    if (end != std::string_view::npos) end = in.find('\\', end + 1);
    if (end == std::string_view::npos) end = in.size();
    prefix.assign(in.substr(0, end));
    i = end;
    rooted = unc = true;
  } else if (in.size() >= 2 && is_letter(in[0]) && in[1] == ':') {
    prefix.assign(in.substr(0, 2));
    i = 2;
    if (i < in.size() && in[i] == '\\') {
      prefix += '\\';
      ++i;
      rooted = true;
    }
  } else if (!in.empty() && in[0] == '\\') {
    prefix = "\\";
    i = 1;
    rooted = true;
  }
  std::vector<std::string_view> names;
  bool trailing = false;
  if (unc && i < in.size()) ++i;  // the separator after the share
  while (i < in.size()) {
    std::size_t end = in.find('\\', i);
    const bool last = end == std::string_view::npos;
    if (last) end = in.size();
    const std::string_view name = in.substr(i, end - i);
    if (!last && end + 1 == in.size()) trailing = true;
    if (name == ".") {
      // dropped
    } else if (name == "..") {
      if (!names.empty() && names.back() != "..") {
        names.pop_back();
      } else if (!rooted) {
        // Above the current folder: only the caller knows what is there.
        names.push_back(name);
      }
    } else {
      names.push_back(name);
    }
    i = last ? in.size() : end + 1;
  }
  std::string result = prefix;
  if (unc && !names.empty()) result += '\\';
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k) result += '\\';
    result.append(names[k]);
  }
  if (trailing && !names.empty()) result += '\\';
  if (result.size() + 1 > limit) return false;
  out = std::move(result);
  return true;
}

int Real_GenerateFileName(char* buffer, std::uint32_t size, const char* name, int type) {
  if (!buffer || size == 0 || !name) return -1;
  const std::size_t limit = size < kPathMax ? size : kPathMax;
  const char* ext = get_file_extension(type);
  const std::size_t n = std::strlen(name), e = std::strlen(ext);
  const bool hasExt = n > e && ends_with_nocase(name, n, ext, e);
  if (n + 1 > limit) {
    OZV_ASSERT_MSG(false, "Failed to generate file name");
    return -1;
  }
  if (!hasExt && n + e + 1 > limit) {
    OZV_ASSERT_MSG(false, "Failed to append extension to filename");
    return -1;
  }
  std::memcpy(buffer, name, n);
  if (hasExt) {
    buffer[n] = '\0';
  } else {
    std::memcpy(buffer + n, ext, e + 1);
  }
  if (buffer[0] && std::strstr(buffer + 1, "\\\\"))
    ::debugr_report(&s_dbgObj, DEBUGR_LEVEL_ASSERT, "Invalid file name: '%s'\n", buffer);
  return 0;
}

int file_path_qualify(char* buffer, std::uint32_t size, const char* name, int type) {
  char generated[kPathMax];
  const char* text = name;
  if (type != 0) {
    if (!name || Real_GenerateFileName(generated, sizeof generated, name, type) != 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to generate file name:\n(%s)\nType: (%d)", name ? name : "(null)",
                   type);
      return -1;
    }
    text = generated;
  } else if (!name) {
    return -1;
  }
  if (!buffer || size < kPathMax) {
    OZV_ASSERT_MSG(false, "Output buffer too small for canonicalization!");
    return -1;
  }
  std::string canonical;
  if (!path_canonicalize(text, canonical, kPathMax)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to canonicalize into output buffer!\n(%s)", text);
    return -1;
  }
  const char* out = canonical.c_str();
  if (out[0] == '\\' && out[1] != '\\') ++out;
  std::memcpy(buffer, out, std::strlen(out) + 1);
  return 0;
}

int file_path_split(const char* path, char* drive, std::uint32_t driveSize, char* folder, std::uint32_t folderSize,
                    char* name, std::uint32_t nameSize, int* type) {
  if (!path) return -1;
  const std::size_t n = std::strlen(path);
  std::size_t rest = 0;
  if (is_unc(path)) {
    rest = 2;
    while (rest < n && path[rest] != '\\' && path[rest] != '/') ++rest;
  } else if (has_drive(path)) {
    rest = 2;
  }
  std::size_t nameAt = rest;
  for (std::size_t i = rest; i < n; ++i)
    if (path[i] == '\\' || path[i] == '/') nameAt = i + 1;
  std::size_t extAt = n;
  for (std::size_t i = n; i > nameAt; --i) {
    if (path[i - 1] == '.') {
      extAt = i - 1;
      break;
    }
  }
  bool ok = split_part(drive, driveSize, path, rest);
  ok = split_part(folder, folderSize, path + rest, nameAt - rest) && ok;
  ok = split_part(name, nameSize, path + nameAt, extAt - nameAt) && ok;
  if (!ok) return -1;
  if (type && extAt < n) {
    std::string ext(path + extAt, n - extAt);
    file_type_register_extension(ext.data(), type);
  }
  return 0;
}

int file_path_make(char* buffer, const char* drive, const char* folder, const char* name, std::uint32_t size) {
  if (!buffer || size == 0) return -1;
  const std::string nameText = resource_text_arg(name);
  std::string result;
  if (path_is_absolute(nameText.c_str())) {
    char resolved[kPathMax];
    result = file_path_resolve(resolved, nameText.c_str(), sizeof resolved) ? resolved : nameText;
  } else if (!join_parts(drive ? drive : "", resource_text_arg(folder), nameText, result)) {
    return -1;
  }
  return copy_out(buffer, size, result) ? 0 : -1;
}

int file_path_normalize(const char* name, int type, int* length) {
  int dummy;
  if (!length) length = &dummy;
  *length = -1;
  char qualified[kPathMax];
  if (!name || file_path_qualify(qualified, sizeof qualified, name, type) != 0) return -1;
  char drive[kPathMax], folder[kPathMax], file[kPathMax];
  if (file_path_split(name, drive, sizeof drive, folder, sizeof folder, file, sizeof file, nullptr) != 0) return -1;
  if (drive[0]) {
    *length = static_cast<int>(std::strlen(qualified));
    return 0;
  }
  std::string joined;
  if (path_is_absolute(folder)) {
    char resolved[kPathMax];
    file_path_resolve(resolved, folder, sizeof resolved);
    joined = resolved;
  } else if (!join_parts("", folder, "a.x", joined)) {
    return -1;
  }
  std::string full;
  if (!full_path(joined, full)) return -1;
  char drive2[kFullPathMax], folder2[kFullPathMax];
  if (file_path_split(full.c_str(), drive2, sizeof drive2, folder2, sizeof folder2, nullptr, 0, nullptr) != 0)
    return -1;
  std::string rebuilt;
  if (!join_parts(drive2, folder2, file, rebuilt)) return -1;
  if (file_path_qualify(qualified, sizeof qualified, rebuilt.c_str(), type) != 0) return -1;
  *length = static_cast<int>(std::strlen(qualified));
  return 0;
}

int file_name_validate(char* name, int count, int replace) {
  if (!name || !*name) return -1;
  int result = 0;
  for (int i = 0; i < count && name[i]; ++i) {
    if (!std::strchr("\"*/:<>?\\|", name[i])) continue;
    if (replace) {
      name[i] = ' ';
    } else {
      result = -1;
    }
  }
  return result;
}

void path_join(std::string& out, const std::string& first, const std::string& second) {
  if (second.empty()) {
    out = first;
  } else if (second[0] == '\\' || first.empty()) {
    out = second;
  } else {
    out = first + "\\" + second;
  }
}

void path_join_strict(std::string& out, const std::string& first, const std::string& second) {
  if (!second.empty() && second[0] == '\\' && first != "\\") throw std::invalid_argument(second);
  if (second.empty()) {
    out = first;
  } else if (second[0] == '\\' || first.empty()) {
    out = second;
  } else if (first.back() == '\\') {
    out = first + second;
  } else {
    out = first + "\\" + second;
  }
}

void path_fix_case(std::string& out, const std::string& path) {
  std::string result(path);
  for (char& c : result)
    if (c == '/') c = '\\';
  std::size_t keep = 0;
  if (is_unc(result.c_str())) {
    // Server and share names stay as written.
    keep = 2;
    for (int part = 0; part < 2 && keep < result.size(); ++part) {
      while (keep < result.size() && result[keep] != '\\') ++keep;
      if (keep < result.size()) ++keep;
    }
  } else if (has_drive(result.c_str())) {
    // No drive letters on this file system: only the letter's case is fixed.
    result[0] = upper(result[0]);
    out = std::move(result);
    return;
  }
  plat::shell::ResolvedPath r;
  if (plat::shell::path_resolve(result.c_str(), r) && r.program.size() == result.size())
    result.replace(keep, std::string::npos, r.program, keep, std::string::npos);
  out = std::move(result);
}

bool name_less_natural(std::string_view a, std::string_view b) {
  // Texts are read as a run of tokens: a number (by value) sorts before any
  // other character, other characters compare by their upper-case form.
  // Compared token by token this is a strict weak order, so sorts can use it.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = is_digit(a[i]), db = is_digit(b[j]);
    if (da != db) return da;
    if (da) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && is_digit(a[ie])) ++ie;
      while (je < b.size() && is_digit(b[je])) ++je;
      // Leading zeros do not change a value; numbers of any length compare.
      while (i + 1 < ie && a[i] == '0') ++i;
      while (j + 1 < je && b[j] == '0') ++j;
      if (ie - i != je - j) return ie - i < je - j;
      const int c = a.substr(i, ie - i).compare(b.substr(j, je - j));
      if (c) return c < 0;
      i = ie;
      j = je;
    } else {
      const auto ca = static_cast<unsigned char>(upper(a[i])), cb = static_cast<unsigned char>(upper(b[j]));
      if (ca != cb) return ca < cb;
      ++i;
      ++j;
    }
  }
  return i == a.size() && j < b.size();
}

bool file_path_resolve(char* buffer, const char* path, std::uint32_t size) {
  if (!buffer || size == 0) return false;
  buffer[0] = '\0';
  if (!path) return false;
  if (is_unc(path)) return copy_out(buffer, size, path);
  std::string real;
  const FILE_PATH_RESOLVER resolver = g_resolver.load();
  const bool resolved = resolver && resolver(path, real);
  copy_out(buffer, size, resolved ? real : std::string(path));
  return resolved && buffer[0];
}

void file_path_resolver_set(FILE_PATH_RESOLVER resolver) { g_resolver.store(resolver); }
