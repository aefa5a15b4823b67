#include "core/src/platform/registry/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/src/platform/shell/profile.h"
#include "core/src/platform/sys/file.h"

namespace plat::registry {

struct RegKey {
  HKEY root;
  std::string path;  // folded
};

namespace {

// File form, one record a line, every text as hexadecimal bytes so that no
// name or value needs escaping:
//   K <path>
//   V <name> <type> <data>
// A value line belongs to the key line above it.
struct RegistryState {
  std::mutex lock;  // one change at a time within the process
  std::string folder;
};
RegistryState& state() {
  static RegistryState s;
  return s;
}

bool is_root(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

std::string fold(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
  }
  return out;
}

// "a\\b\" -> "a\b": empty components dropped.
std::string normalise_path(const char* subKey) {
  std::string out;
  if (!subKey) return out;
  std::string part;
  for (const char* p = subKey;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (!part.empty()) {
        if (!out.empty()) out += '\\';
        out += part;
        part.clear();
      }
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return fold(out);
}

void make_folders(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
  }
}

// The registry's folder under the user's configuration folder (or the one
// tests set), made when `create` is set; empty when no home is known.
std::string folder(bool create) {
  std::string path = state().folder;
  if (path.empty() && !plat::shell::profile_user_config_path("registry", create, path)) return {};
  if (create) make_folders(path);
  return path;
}

std::string hive_file(HKEY root, bool create) {
  const std::string dir = folder(create);
  if (dir.empty()) return {};
  return dir + (root == HKEY_LOCAL_MACHINE ? "/machine.reg" : "/user.reg");
}


RegHive load(HKEY root) {
  RegHive hive;
  const std::string file = hive_file(root, false);
  std::FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "rb");
  if (!f) return hive;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  registry_hive_parse(text.data(), text.size(), &hive);
  return hive;
}

bool save(HKEY root, const RegHive& hive) {
  const std::string file = hive_file(root, true);
  if (file.empty()) return false;
  const std::string text = registry_hive_format(hive);
  return plat::sys::FileReplaceContents(file.c_str(), text.data(), text.size()) != FALSE;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void put_hex(std::string& out, const void* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* p = static_cast<const BYTE*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
}

// One hexadecimal field at `p` up to a blank or the line end.
bool take_hex(const char*& p, const char* end, std::vector<BYTE>* out) {
  out->clear();
  while (p < end && *p != ' ' && *p != '\n') {
    if (end - p < 2) return false;
    const int hi = hex_digit(p[0]);
    const int lo = hex_digit(p[1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<BYTE>(hi * 16 + lo));
    if (out->size() > REG_VALUE_MAX) return false;
    p += 2;
  }
  return true;
}

RegKey* open_key(HKEY root, const std::string& path) {
  auto* key = new RegKey{root, path};
  return key;
}

// Resolves a key handle and a sub-key into its root and folded path.
bool resolve(HKEY key, const char* subKey, HKEY* root, std::string* path) {
  if (!key) return false;
  const std::string sub = normalise_path(subKey);
  if (is_root(key)) {
    *root = key;
    *path = sub;
    return true;
  }
  *root = key->root;
  *path = key->path;
  if (!sub.empty()) *path += (path->empty() ? "" : "\\") + sub;
  return true;
}

}  // namespace

bool registry_hive_parse(const char* text, std::size_t size, RegHive* hive) {
  if (!hive) return false;
  if (!text) return size == 0;
  const char* p = text;
  const char* end = text + size;
  std::string current;
  bool haveKey = false;
  std::vector<BYTE> field;
  while (p < end) {
    if (*p == '\n') {
      ++p;
      continue;
    }
    const char kind = *p++;
    if (p >= end || *p++ != ' ') return false;
    if (kind == 'K') {
      if (!take_hex(p, end, &field)) return false;
      current = fold(std::string(field.begin(), field.end()));
      hive->keys[current];
      haveKey = true;
    } else if (kind == 'V') {
      if (!haveKey || !take_hex(p, end, &field) || p >= end || *p++ != ' ') return false;
      RegValue value;
      value.name.assign(field.begin(), field.end());
      DWORD type = 0;
      int digits = 0;
      while (p < end && *p >= '0' && *p <= '9' && digits < 10) {
        type = type * 10 + static_cast<DWORD>(*p++ - '0');
        ++digits;
      }
      if (digits == 0 || p >= end || *p++ != ' ') return false;
      if (!take_hex(p, end, &field)) return false;
      value.type = type;
      value.data = field;
      hive->keys[current][fold(value.name)] = std::move(value);
    } else {
      return false;
    }
    if (p < end && *p != '\n') return false;
  }
  return true;
}

std::string registry_hive_format(const RegHive& hive) {
  std::string out;
  for (const auto& [path, values] : hive.keys) {
    out += "K ";
    put_hex(out, path.data(), path.size());
    out += '\n';
    for (const auto& [folded, value] : values) {
      out += "V ";
      put_hex(out, value.name.data(), value.name.size());
      out += ' ';
      out += std::to_string(value.type);
      out += ' ';
      put_hex(out, value.data.data(), value.data.size());
      out += '\n';
    }
  }
  return out;
}

void registry_folder_set(const char* realFolder) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().folder = realFolder ? realFolder : "";
}

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  std::lock_guard<std::mutex> guard(state().lock);
  HKEY root = nullptr;
  std::string path;
  if (!resolve(key, subKey, &root, &path)) return ERROR_INVALID_HANDLE;
  if (!path.empty()) {
    const RegHive hive = load(root);
    if (hive.keys.find(path) == hive.keys.end()) return ERROR_FILE_NOT_FOUND;
  }
  *out = open_key(root, path);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, const SECURITY_ATTRIBUTES*,
                        HKEY* out, DWORD* disposition) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  std::lock_guard<std::mutex> guard(state().lock);
  HKEY root = nullptr;
  std::string path;
  if (!resolve(key, subKey, &root, &path)) return ERROR_INVALID_HANDLE;
  RegHive hive = load(root);
  bool created = false;
  if (!path.empty() && hive.keys.find(path) == hive.keys.end()) {
    hive.keys[path];
    if (!save(root, hive)) return ERROR_ACCESS_DENIED;
    created = true;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *out = open_key(root, path);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(state().lock);
  HKEY root = nullptr;
  std::string path;
  if (!resolve(key, nullptr, &root, &path)) return ERROR_INVALID_HANDLE;
  const RegHive hive = load(root);
  const auto k = hive.keys.find(path);
  if (k == hive.keys.end()) return ERROR_FILE_NOT_FOUND;
  const auto v = k->second.find(fold(name ? name : ""));
  if (v == k->second.end()) return ERROR_FILE_NOT_FOUND;
  const RegValue& value = v->second;
  if (type) *type = value.type;
  const auto needed = static_cast<DWORD>(value.data.size());
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, value.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if ((!data && size) || size > REG_VALUE_MAX) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(state().lock);
  HKEY root = nullptr;
  std::string path;
  if (!resolve(key, nullptr, &root, &path)) return ERROR_INVALID_HANDLE;
  RegHive hive = load(root);
  RegValue value;
  value.name = name ? name : "";
  value.type = type;
  if (size) value.data.assign(data, data + size);
  auto& values = hive.keys[path];
  const std::string folded = fold(value.name);
  // Settings written back as they were read (a shutdown writes all of
  // them) cost no rewrite and no flush to disk.
  const auto found = values.find(folded);
  if (found != values.end() && found->second.name == value.name && found->second.type == value.type &&
      found->second.data == value.data)
    return ERROR_SUCCESS;
  values[folded] = std::move(value);
  return save(root, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteValueA(HKEY key, const char* name) {
  std::lock_guard<std::mutex> guard(state().lock);
  HKEY root = nullptr;
  std::string path;
  if (!resolve(key, nullptr, &root, &path)) return ERROR_INVALID_HANDLE;
  RegHive hive = load(root);
  const auto k = hive.keys.find(path);
  if (k == hive.keys.end() || k->second.erase(fold(name ? name : "")) == 0) return ERROR_FILE_NOT_FOUND;
  return save(root, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegCloseKey(HKEY key) {
  if (!key) return ERROR_INVALID_HANDLE;
  if (!is_root(key)) delete key;
  return ERROR_SUCCESS;
}

}  // namespace plat::registry
