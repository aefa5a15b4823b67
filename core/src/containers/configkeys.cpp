#include "core/src/containers/configkeys.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"

const ITEM_LOOKUP_ROW ITEM_LOOKUP[ITEM_COUNT] = {
    {"aircraft", TYPE_CONFIG, nullptr},      {nullptr, TYPE_FOLDER, nullptr},
    {"Title", TYPE_NONE, nullptr},           {"Sim", TYPE_AIR, nullptr},
    {"Model", TYPE_FOLDER, "model"},         {"Model", TYPE_CONFIG, "model"},
    {"Panel", TYPE_FOLDER, "panel"},         {"Panel", TYPE_CONFIG, "panel"},
    {"Sound", TYPE_FOLDER, "sound"},         {"Sound", TYPE_CONFIG, "sound"},
    {"Texture", TYPE_FOLDER, "texture"},     {"Texture", TYPE_CONFIG, "texture"},
    {"Checklists", TYPE_CONFIG, nullptr},    {"KB_Checklists", TYPE_TXT, nullptr},
    {"KB_Reference", TYPE_TXT, nullptr},     {"KB_Notes", TYPE_TXT, nullptr},
    {"aircraft", TYPE_CONFIG, nullptr},      {"atc_id", TYPE_NONE, nullptr},
    {"atc_id_enable", TYPE_NONE, nullptr},   {"atc_id_color", TYPE_NONE, nullptr},
    {"atc_id_font", TYPE_NONE, nullptr},     {"atc_type", TYPE_NONE, nullptr},
    {"atc_model", TYPE_NONE, nullptr},       {"atc_airline", TYPE_NONE, nullptr},
    {"atc_flight_number", TYPE_NONE, nullptr}, {"atc_heavy", TYPE_NONE, nullptr},
    {"atc_parking_types", TYPE_NONE, nullptr}, {"atc_parking_codes", TYPE_NONE, nullptr},
    {"prop_anim_ratio", TYPE_NONE, nullptr}, {"ui_manufacturer", TYPE_NONE, nullptr},
    {"ui_type", TYPE_NONE, nullptr},         {"ui_variation", TYPE_NONE, nullptr},
    {"visual_damage", TYPE_NONE, nullptr},   {"state", TYPE_CONFIG, nullptr},
    {"SoundAI", TYPE_FOLDER, "soundAI"},     {"SoundAI", TYPE_CONFIG, "soundAI"},
    {"ui_typerole", TYPE_NONE, nullptr},     {"ui_createdby", TYPE_NONE, nullptr},
    {"ui_thumbnailfile", TYPE_NONE, nullptr}, {"ui_hangarfile", TYPE_NONE, nullptr},
    {"ui_visible", TYPE_NONE, nullptr},      {"visual_model_guid", TYPE_NONE, nullptr},
    {"ui_info", TYPE_NONE, nullptr},
};

OZV_DBG_OBJ(0);

namespace {

constexpr std::size_t kPath = 260;
constexpr int kValueSize = 256;

bool is_state_item(int item) { return item == 17 || item == 18 || (item >= 23 && item <= 27); }

void copy_out(char* out, std::size_t size, const std::string& text) {
  if (!out || size == 0) return;
  const std::size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The file layer's join; empty when it cannot be made.
std::string join(const std::string& left, const std::string& right) {
  char buffer[kPath];
  if (file_path_make(buffer, nullptr, left.c_str(), right.c_str(), sizeof buffer) != 0) return {};
  return buffer;
}

// A file (or folder) the file system or a cabinet knows.
bool exists(const std::string& path) { return !path.empty() && file_get_attributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string cfg_of(const std::string& base) {
  std::string out;
  if (base.empty() || !file_qualify(base.c_str(), TYPE_CONFIG, out)) return {};
  return out;
}

// The value of `key` in `section` of a configuration file with the shared
// value treatment ('@key', %name% from [Strings], doubled quotes); false
// when the file has no such key.
bool read_value(const std::string& cfgFile, const char* section, const char* key, std::string& out) {
  if (cfgFile.empty() || configuration_key_exists_private(section, key, cfgFile.c_str(), TYPE_CONFIG) != 1)
    return false;
  char value[kValueSize] = {};
  configuration_string_get_private(section, key, value, sizeof value, cfgFile.c_str(), TYPE_CONFIG);
  out = value;
  return true;
}

std::string entry_section(int n) {
  char section[16];
  std::snprintf(section, sizeof section, "%s.%d", "Varnel", n);
  return section;
}

bool safe_relative(const char* folder) {
  if (!folder || !*folder || path_is_absolute(folder) || folder[0] == '\\' || folder[0] == '/') return false;
  const std::string f = folder;
  std::size_t start = 0;
  while (start <= f.size()) {
    std::size_t end = f.find_first_of("\\/", start);
    if (end == std::string::npos) end = f.size();
    if (f.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

struct NameCache {
  std::string folder;
  const char* answer = nullptr;
};
NameCache s_nameCache;

struct StateCache {
  std::string folder;
  std::string path;
};
StateCache s_stateCache;

}  // namespace

void config_keys_cache_clear() {
  s_nameCache = {};
  s_stateCache = {};
}

const char* container_cfg_name_get(const char* folder) {
  if (!folder) return nullptr;
  if (s_nameCache.answer && s_nameCache.folder == folder) return s_nameCache.answer;
  const char* answer = nullptr;
  for (const char* name : {"Sim", "aircraft"}) {
    const std::string cfg = cfg_of(join(folder, name));
    if (exists(cfg)) {
      answer = name;
      break;
    }
  }
  s_nameCache.folder = std::string(folder).substr(0, kPath - 1);
  s_nameCache.answer = answer;
  return answer;
}

void container_state_file_path_get(char* out, std::size_t outSize, const char* folder) {
  copy_out(out, outSize, "");
  // The package folder nests inside the user's folder: an absolute path or
  // ".." would lead elsewhere.
  if (!safe_relative(folder)) return;
  if (s_stateCache.folder != folder) {
    char path[kPath];
    if (file_shell_path_make(SHELL_FOLDER_APPDATA, path, sizeof path, folder, "state") != 0) return;
    s_stateCache.folder = folder;
    s_stateCache.path = path;
  }
  copy_out(out, outSize, s_stateCache.path);
}

void config_key_get(const char* root, const char* folder, int n, int item, int keyIndex, char* out,
                    std::size_t outSize) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "%s...", folder ? folder : "");
  copy_out(out, outSize, "");
  if (item < 0 || item >= ITEM_COUNT) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "item out of range\n");
    return;
  }
  if (!folder) return;
  if (item == ITEM_FOLDER) return copy_out(out, outSize, folder);
  const char* base = container_cfg_name_get(folder);
  if (!base) return;
  const std::string cfgBase = join(folder, base);
  if (item == ITEM_CONFIG_FILE) return copy_out(out, outSize, cfgBase);
  if (item == ITEM_STATE_FILE) {
    char state[kPath];
    container_state_file_path_get(state, sizeof state, folder);
    return copy_out(out, outSize, state);
  }
  const std::string section = (item == ITEM_ATC_TYPE || item == ITEM_ATC_MODEL) ? "General" : entry_section(n);
  if (item == ITEM_SECTION) return copy_out(out, outSize, section);

  const ITEM_LOOKUP_ROW& row = ITEM_LOOKUP[item];
  std::string key = row.key;
  if (keyIndex != 0) {
    char indexed[16];
    std::snprintf(indexed, sizeof indexed, "%s.%d", row.key, keyIndex);
    key = indexed;
  }
  const std::string cfgFile = cfg_of(cfgBase);
  std::string value;
  read_value(cfgFile, section.c_str(), key.c_str(), value);
  if (keyIndex != 0 && value.empty()) return;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "[%s] %s=%s...", section.c_str(), key.c_str(), value.c_str());
  if (is_state_item(item)) {
    char state[kPath];
    container_state_file_path_get(state, sizeof state, folder);
    std::string own;
    if (state[0] && read_value(cfg_of(state), section.c_str(), row.key, own)) value = own;
  }

  std::string result;
  if (!row.subDir) {
    if (value.empty()) return;
    result = row.fileType == TYPE_NONE ? value : join(folder, value);
  } else {
    const std::string sub = row.subDir;
    std::string dir = join(folder, sub);
    if (!value.empty()) dir += (value[0] == '.' ? "" : ".") + value;
    std::string baseName = join(dir, sub);
    const std::string cfg = cfg_of(baseName);
    std::string alias;
    if (exists(cfg) && read_value(cfg, "Varnel", "Alias", alias) && !alias.empty()) {
      // One level only: the root's folder first, then the alias as it stands.
      dir = join(root ? root : "", alias);
      baseName = join(dir, sub);
      if (!exists(cfg_of(baseName))) {
        dir = alias;
        baseName = join(dir, sub);
        if (!exists(cfg_of(baseName))) {
          OZV_TRACE(DEBUGR_LEVEL_TRACE, "item could not be found\n");
          return;
        }
      }
    }
    result = row.fileType == TYPE_CONFIG ? baseName : dir;
  }
  copy_out(out, outSize, result);
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "item: %s\n", out);
}

bool config_key_set(const char* root, const char* folder, int n, int item, const char* value) {
  (void)root;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "%s...", folder ? folder : "");
  if (item < 0 || item >= ITEM_COUNT) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "item out of range\n");
    return false;
  }
  const ITEM_LOOKUP_ROW& row = ITEM_LOOKUP[item];
  if (!row.key || !folder) return false;
  std::string file;
  if (is_state_item(item)) {
    char state[kPath];
    container_state_file_path_get(state, sizeof state, folder);
    file = state;
  } else {
    const char* base = container_cfg_name_get(folder);
    // Without a configuration file there is nothing to add the key to.
    if (base) file = join(folder, base);
  }
  const std::string cfg = file.empty() ? std::string() : cfg_of(file);
  const std::string section = entry_section(n);
  bool written = false;
  if (!cfg.empty()) {
    OZV_ASSERT_MSG(cfg.size() < 4 || string_compare_ignore_case(cfg.c_str() + cfg.size() - 4, ".flt") != 0,
                   "a container key written into a flight file");
    DWORD flags = 0;
    // A read-only file is the owner's wish: refused, never made writable.
    const bool readOnly = file_attributes_get(&flags, 0, cfg.c_str()) == 0 && (flags & ATTR_READONLY);
    if (!readOnly) {
      purge_reader(cfg.c_str());
      written = WriteProfileStringCFG(section.c_str(), row.key, value, cfg.c_str(), TYPE_CONFIG) == 0;
    }
  }
  if (!written) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Error writing to file");
    return false;
  }
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "[%s] %s=%s...", section.c_str(), row.key, value ? value : "");
  return true;
}

bool key_valid(const char* root, const char* folder, int n, int item) {
  if (item < 0 || item >= ITEM_COUNT) {
    OZV_ASSERT_MSG(false, "item < LENGTHOF(ITEM_LOOKUP)");
    return false;
  }
  char text[kValueSize];
  config_key_get(root, folder, n, item, 0, text, sizeof text);
  const ITEM_LOOKUP_ROW& row = ITEM_LOOKUP[item];
  std::string path;
  bool ok = false;
  if (text[0] && file_qualify(text, row.fileType == TYPE_FOLDER ? 0 : row.fileType, path)) {
    const DWORD a = file_get_attributes(path.c_str());
    ok = a != INVALID_FILE_ATTRIBUTES && (row.fileType != TYPE_FOLDER || (a & ATTR_FOLDER));
  }
  if (!ok) {
    static const char* const kNotFound[] = {nullptr, nullptr, nullptr, "%s - AIR_FILE    not found\n",
                                            "%s - MODEL_DIR   not found\n", nullptr,
                                            "%s - PANEL_DIR   not found\n", nullptr,
                                            "%s - SOUND_DIR   not found\n", nullptr,
                                            "%s - TEXTURE_DIR not found\n"};
    if (item <= 10 && kNotFound[item]) OZV_TRACE(DEBUGR_LEVEL_TRACE, kNotFound[item], folder ? folder : "");
  }
  return ok;
}
