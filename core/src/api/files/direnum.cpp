// The recursive folder search that fills the shared found-files table.
#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filestream.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/util.h"
#include "core/src/platform/sys/fileid.h"

namespace {

// Grown in large steps: a folder of thousands of scenery files would copy
// the table over and over in steps of a few dozen entries.
TABLE s_foundFiles = table_init(1024, sizeof(FOUND_FILE));

bool is_absolute(const char* name) {
  return (name[0] && name[1] == ':') || (name[0] == '\\' && name[1] == '\\');
}

// folder + "\" + name, or an absolute name resolved; false when it does
// not fit (the entry is then left out rather than cut short).
bool entry_path(char* out, const char* folder, const char* name) {
  if (is_absolute(name)) {
    file_path_resolve(out, name, MAX_PATH);  // the name as it stands when unresolved
    return true;
  }
  std::string path = folder;
  if (!path.empty() && path.back() == '\\') path.pop_back();
  path += '\\';
  path += name;
  if (path.size() >= MAX_PATH) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool identity_of(const char* folder, plat::sys::FILE_IDENTITY* identity) {
  std::u16string real;
  return file_system_path_w(folder, real) && plat::sys::GetFileIdentityW(real.c_str(), identity);
}

// Folders reached through links can lead back to one being searched; such
// a folder is not entered again.
bool on_path(const std::vector<plat::sys::FILE_IDENTITY>& path, const plat::sys::FILE_IDENTITY& id) {
  for (const plat::sys::FILE_IDENTITY& p : path)
    if (p.volume == id.volume && p.index == id.index) return true;
  return false;
}

void enumerate(const char* folder, const char* pattern, int fileType, int recurse, int includeFolders,
               std::vector<plat::sys::FILE_IDENTITY>& path) {
  FILE_SEARCH* search = nullptr;
  FILE_FIND_ENTRY entry;
  if (file_find_open(&search, folder, pattern, fileType) == 0) {
    while (file_find_next(search, &entry) == 0) {
      if (entry.file_type == TYPE_FOLDER && !includeFolders) continue;
      char full[MAX_PATH];
      if (!entry_path(full, folder, entry.file_name)) continue;
      auto* found = static_cast<FOUND_FILE*>(table_create_entry(&s_foundFiles));
      if (!found) break;
      string_copy_n(found->path, full, MAX_PATH);
      found->find = entry;
    }
    file_find_close(&search);
  }
  if (!recurse) return;

  if (file_find_open(&search, folder, "*", TYPE_FOLDER) != 0) return;
  std::vector<std::string> subfolders;
  while (file_find_next(search, &entry) == 0) {
    if (entry.file_type != TYPE_FOLDER || entry.file_name[0] == '.') continue;
    char full[MAX_PATH];
    if (entry_path(full, folder, entry.file_name)) subfolders.emplace_back(full);
  }
  file_find_close(&search);
  for (const std::string& sub : subfolders) {
    plat::sys::FILE_IDENTITY id{};
    const bool known = identity_of(sub.c_str(), &id);
    if (known && on_path(path, id)) continue;
    if (known) path.push_back(id);
    enumerate(sub.c_str(), pattern, fileType, 1, includeFolders, path);
    if (known) path.pop_back();
  }
}

}  // namespace

TABLE* directory_enumerate_table() { return &s_foundFiles; }

void directory_enumerate_recursive(const char* folder, const char* pattern, int fileType, int recurse,
                                   int includeFolders) {
  char buffer[MAX_PATH];
  if (folder && is_string_id(folder)) {
    buffer[0] = 0;
    resource_string_get(string_id_of(folder), buffer, sizeof buffer);
    folder = buffer;
  }
  if (!folder) return;
  std::vector<plat::sys::FILE_IDENTITY> path;
  plat::sys::FILE_IDENTITY id{};
  if (identity_of(folder, &id)) path.push_back(id);
  enumerate(folder, pattern, fileType, recurse, includeFolders, path);
}
