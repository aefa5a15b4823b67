#include "core/src/scenery/frontend/sceneryconfig.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/table.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/util.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/volume.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/pending_parts.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"

OZV_DBG_OBJ(0);

namespace {

constexpr int kNamesBuffer = 20000;
constexpr UINT kWarning = 2;
constexpr UINT kFatal = 8;

struct ConfigState {
  std::string new_path, path, old_path, master_path, status_path;
  std::vector<SCENERY_AREA> areas;
  std::vector<FLATTEN_RECORD> flattens;
  std::mutex devices_lock;  // labels are refreshed on the background thread
  std::vector<REMOTE_DEVICE> devices;
  std::string remote_device_text;
};

ConfigState& cfg() {
  static ConfigState s;
  return s;
}

const char* File() { return cfg().path.c_str(); }

std::string Join(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::string ReadString(const char* section, const char* key, int size) {
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  configuration_string_get_private(section, key, buffer.data(), size + 1, File(), TYPE_CONFIG);
  return buffer.data();
}

bool IsFolder(const std::string& path) {
  DWORD flags = 0;
  return file_attributes_get(&flags, 0, path.c_str()) == 0 && (flags & ATTR_FOLDER) != 0;
}

std::string SceneryFolder() { return fe_scenery_folder_name(); }

// Drops a trailing scenery sub-folder name; true when there was one.
bool StripScenerySubfolder(std::string* path) {
  while (path->size() > 1 && path->back() == '\\') path->pop_back();
  const std::string sub = SceneryFolder();
  if (sub.empty() || path->size() < sub.size()) return false;
  const std::size_t at = path->size() - sub.size();
  if (string_compare_ignore_case(path->c_str() + at, sub.c_str()) != 0) return false;
  if (at != 0 && (*path)[at - 1] != '\\') return false;
  path->resize(at);
  while (path->size() > 1 && path->back() == '\\') path->pop_back();
  return true;
}

std::string WithSceneryFolder(std::string path) {
  StripScenerySubfolder(&path);
  return Join(path, SceneryFolder().c_str());
}

void AreaFolderTryCabinet(std::string* path) {
  if (directory_exists(path->c_str())) return;
  const bool stripped = StripScenerySubfolder(path);
  const std::size_t n = path->size();
  if (!(n >= 4 && string_compare_ignore_case(path->c_str() + n - 4, ".cab") == 0)) *path += ".cab";
  if (stripped) *path = Join(*path, SceneryFolder().c_str());
}

// The last folder name of a path without any extension part.
std::string LastName(std::string path) {
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  const std::size_t slash = path.find_last_of("\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Qualified(const std::string& path) {
  std::string q;
  if (!file_qualify(path.c_str(), TYPE_FOLDER, q)) q = path;
  while (q.size() > 1 && q.back() == '\\') q.pop_back();
  return q;
}

void AddTextureSlot(const std::string& localFolder, int textureId) {
  if (textureId != 0 && textureId != 1) return;
  std::string parent = localFolder;
  const std::size_t slash = parent.find_last_of('\\');
  parent = slash == std::string::npos ? std::string() : parent.substr(0, slash);
  const std::string texture = Qualified(Join(parent, fe_texture_path_dir()));
  if (IsFolder(texture)) add_texture_directory(texture.c_str(), textureId);
}

void TakeTotals(SCENERY_AREA* area, const FILELIST_TOTALS& t) {
  area->file_list = t.list;
  area->content = t.content;
  area->bounds = t.bounds;
  area->cells = t.cells;
  std::memcpy(area->level_masks, t.level_masks, sizeof area->level_masks);
}

bool generate_scenery_and_texture_list(SCENERY_AREA* area, int textureId, bool* fatal) {
  const char* device = area->device[0] ? area->device : nullptr;
  FILELIST_TOTALS totals;
  if (area->kind == SCENERY_AREA_KIND_CACHE) {
    const int ok = generate_local_file_list(area->local, device, area->remote, TYPE_ALL, &totals, fatal);
    if (ok) TakeTotals(area, totals);
    return ok != 0;
  }
  if (!generate_local_file_list(area->local, device, area->remote, TYPE_BGL, &totals, fatal)) return false;
  TakeTotals(area, totals);
  std::string local = area->local, remote = area->remote;
  StripScenerySubfolder(&local);
  StripScenerySubfolder(&remote);
  const std::string localTexture = Qualified(Join(local, fe_texture_path_dir()));
  const std::string remoteTexture = Join(remote, fe_texture_path_dir());
  if (generate_local_file_list(localTexture.c_str(), device, remoteTexture.c_str(), TYPE_ALL, nullptr, fatal) &&
      (textureId == 0 || textureId == 1) && IsFolder(localTexture))
    add_texture_directory(localTexture.c_str(), textureId);
  return !*fatal;
}

// 1 to go on, 0 after a fatal report.
int add_scenery_area(SCENERY_AREA* area, int textureId, const char* section) {
  std::string local = area->local, remote = area->remote;
  const bool bracket = !remote.empty() && remote[0] == '[';
  const bool unc = remote.size() >= 2 && remote[0] == '\\' && remote[1] == '\\';
  const bool drive = remote.size() >= 2 && remote[1] == ':';
  if (!remote.empty() && !bracket && !unc && !drive) {
    fe_alert_ex(FE_STRING_BAD_REMOTE, remote.c_str(), section);
    return 1;
  }
  if (!local.empty()) {
    if (area->kind == SCENERY_AREA_KIND_AREA) local = WithSceneryFolder(local);
    AreaFolderTryCabinet(&local);
    if (!directory_exists(local.c_str())) {
      fe_alert_ex(FE_STRING_LOCAL_MISSING, local.c_str(), section);
      return 1;
    }
    local = Qualified(local);
  }
  std::string cacheName;
  if (bracket) {
    const std::size_t close = remote.find(']');
    if (close == std::string::npos) {
      fe_alert(FE_STRING_DEVICE_NO_BRACKET, section, kWarning);
      return 1;
    }
    if (close - 1 > 15) {
      fe_alert(FE_STRING_DEVICE_TOO_LONG, section, kWarning);
      return 1;
    }
    string_copy_n(area->device, remote.substr(1, close - 1).c_str(), sizeof area->device);
    std::string folder = remote.substr(close + 1);
    if (!folder.empty() && folder[0] == '\\') folder.erase(0, 1);
    cacheName = std::string(area->device) + "_" + LastName(folder);
    remote = Join(folder, SceneryFolder().c_str());
  } else if (unc || drive) {
    std::string before = remote;
    StripScenerySubfolder(&before);
    if (area->kind == SCENERY_AREA_KIND_AREA) remote = WithSceneryFolder(remote);
    AreaFolderTryCabinet(&remote);
    if (!directory_exists(remote.c_str())) {
      fe_alert(FE_STRING_REMOTE_MISSING, remote.c_str(), kWarning);
      return 1;
    }
    // The drive letter or the server name of the path as written.
    const std::string given = area->remote;
    std::string head;
    if (drive) {
      head = given.substr(0, 1);
    } else {
      const std::size_t end = given.find('\\', 2);
      head = given.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    }
    cacheName = head + "_" + LastName(before);
  }
  if (!remote.empty()) {
    string_copy_n(area->remote, remote.c_str(), sizeof area->remote);
    if (local.empty()) {
      std::string root = fe_scenery_cache_folder();
      if (root.size() == 1) root += ':';
      local = Join(Join(root, cacheName.c_str()), SceneryFolder().c_str());
    }
    string_copy_n(area->local, local.c_str(), sizeof area->local);
    bool fatal = false;
    const bool ok = generate_scenery_and_texture_list(area, textureId, &fatal);
    if (fatal) return 0;
    if (!ok) {
      fe_alert_ex(FE_STRING_REMOTE_MISSING, area->remote, section);
      return 1;
    }
  } else {
    string_copy_n(area->local, local.c_str(), sizeof area->local);
    bool fatal = false;
    FILELIST_TOTALS totals;
    const int ok = generate_local_file_list(area->local, nullptr, nullptr, TYPE_BGL, &totals, &fatal);
    if (fatal) return 0;
    if (ok) TakeTotals(area, totals);
    AddTextureSlot(area->local, textureId);
    if (!ok) return 1;
  }
  cfg().areas.push_back(*area);
  return 1;
}

bool ParseAngle(const char* text, int type, std::int64_t* out) {
  return text && *text && ascii_to_binary(text, type, out) == ATOB_OK;
}

std::uint32_t HashBytes(const unsigned char* bytes, std::size_t size) {
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < size; ++i) h = h * 3 + bytes[i];
  return h;
}

bool ReadAll(const std::string& path, int type, std::vector<unsigned char>* bytes) {
  IStream* stream = nullptr;
  if (file_open(&stream, path.c_str(), type, OPEN_READ, nullptr) != 0 || !stream) return false;
  STATSTG stat{};
  bool ok = stream->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart < 0x7FFFFFFFull;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    ok = bytes->empty() ||
         (stream->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &got) == S_OK && got == bytes->size());
  }
  stream->Release();
  return ok;
}

bool Exists(const std::string& path) { return file_exist(path.c_str(), 0) == ERR_NONE; }

bool Copy(const std::string& to, const std::string& from) {
  SECURITY_ATTRIBUTES security{};
  security_attributes_make(&security, 0);
  return file_copy(to.c_str(), 0, from.c_str(), 0, &security) == 0;
}

// The drive letters named in the settings ([Drives] X=real folder).
void ReadDriveLetters() {
  if (!is_primary_thread()) return;
  const char* settings = configuration_main_file_get();
  if (!settings || file_exist(settings, TYPE_CONFIG) != ERR_NONE) return;
  plat::sys::DriveLetterClearAll();
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char key[2] = {c, '\0'};
    char folder[MAX_PATH] = "";
    if (configuration_string_get("Drives", key, folder, sizeof folder) > 0) plat::sys::DriveLetterSet(c, folder);
  }
}

}  // namespace

void make_scenery_config_paths(const char* dataFolder, const char* appFolder) {
  ConfigState& s = cfg();
  char data[MAX_PATH] = "";
  if (!dataFolder) {
    file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, data, sizeof data, nullptr, nullptr);
    dataFolder = data;
  }
  const std::string app = appFolder ? appFolder : szAppPath;
  s.new_path = Join(dataFolder, "NewScenery.CFG");
  s.path = Join(dataFolder, "Scenery.CFG");
  s.old_path = Join(dataFolder, "OldScenery.CFG");
  s.master_path = Join(app, "Scenery.CFG");
  s.status_path = Join(dataFolder, "SceneryStatus.BIN");
}

const char* scenery_config_path() { return cfg().path.c_str(); }

bool directory_exists(const char* path) {
  if (!path || !*path) return false;
  std::string q;
  if (!file_qualify(path, TYPE_FOLDER, q)) return false;
  while (q.size() > 1 && q.back() == '\\') q.pop_back();
  DWORD flags = 0;
  if (file_attributes_get(&flags, 0, q.c_str()) == 0 && (flags & ATTR_FOLDER)) return true;
  return CabFile::GetFileAttributes(q.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CheckForNewOrChangedConfigFile(std::uint64_t* configTime) {
  ConfigState& s = cfg();
  bool changed = false;
  if (configTime) *configTime = 0;
  bool hash = true;
  if (Exists(s.new_path)) {
    if (Exists(s.old_path)) {
      file_set_attributes(ATTR_NORMAL, s.old_path.c_str());
      file_delete(s.old_path.c_str(), 0);
    }
    if (Exists(s.path) && !Copy(s.old_path, s.path)) {
      // Without a backup the replacement waits; the current file is hashed.
    } else if (Copy(s.path, s.new_path)) {
      changed = true;
      file_delete(s.new_path.c_str(), 0);
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to copy NewScenery.cfg to Scenery.cfg");
      fe_alert(FE_STRING_CONFIG_COPY_FAILED, s.path.c_str(), kWarning);
      hash = false;
    }
  } else {
    const std::uint64_t master = Exists(s.master_path) ? GetFileChangeTime(s.master_path.c_str(), 0) : 1;
    const std::uint64_t user = Exists(s.path) ? GetFileChangeTime(s.path.c_str(), 0) : 0;
    if (master > user) {
      if (Copy(s.path, s.master_path)) {
        changed = true;
      } else {
        OZV_REPORT(DEBUGR_LEVEL_ERROR,
                   "Unable to copy Master Scenery.cfg from application directory to user Profile \\ Scenery.cfg");
        fe_alert(FE_STRING_CONFIG_COPY_FAILED, s.path.c_str(), kWarning);
        hash = false;
      }
    }
  }
  if (hash) {
    std::vector<unsigned char> text;
    if (!Exists(s.path)) application_fatal_error(FE_STRING_CONFIG_OPEN_FAILED, s.path.c_str());
    if (!ReadAll(s.path, 0, &text)) application_fatal_error(FE_STRING_CONFIG_READ_FAILED, s.path.c_str());
    const std::uint32_t h = HashBytes(text.data(), text.size());
    if (Exists(s.status_path)) {
      std::vector<unsigned char> stored;
      if (!ReadAll(s.status_path, 0, &stored)) application_fatal_error(FE_STRING_CONFIG_READ_FAILED, s.status_path.c_str());
      if (configTime) *configTime = GetFileChangeTime(s.status_path.c_str(), 0);
      if (stored.size() < 4 || LeLoad<std::uint32_t>(stored.data()) != h) changed = true;
    } else {
      changed = true;
    }
    if (changed) {
      unsigned char bytes[4];
      LeStore<std::uint32_t>(bytes, h);
      std::string q;
      const std::string real = file_qualify(s.status_path.c_str(), 0, q) ? plat::shell::path_real(q.c_str()) : "";
      if (real.empty() || !plat::sys::FileReplaceContents(real.c_str(), bytes, sizeof bytes))
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot open or create SceneryStatus.Bin");
      else if (configTime)
        *configTime = GetFileChangeTime(s.status_path.c_str(), 0);
    }
  }
  if (!Exists(s.path)) {
    fe_alert(FE_STRING_CONFIG_MISSING, s.path.c_str(), kFatal);
    return changed;
  }
  if (changed) config_flush(s.path.c_str());
  return changed;
}

void build_remote_device_list() {
  ConfigState& s = cfg();
  std::vector<REMOTE_DEVICE> devices;
  ReadDriveLetters();
  for (char c = 'A'; c <= 'Z'; ++c) {
    char root[4] = {c, ':', '\\', '\0'};
    if (plat::sys::GetDriveTypeA(root) == plat::sys::DRIVE_CDROM) {
      REMOTE_DEVICE d{};
      string_copy_n(d.root, root, sizeof d.root);
      devices.push_back(d);
    }
  }
  // The configuration is read on the main thread only; a rebuild asked for
  // by a copy on the background thread takes the text read last.
  if (is_primary_thread()) {
    const std::string read = Exists(s.path) ? ReadString("General", "Remote_Device", 256) : std::string();
    std::lock_guard<std::mutex> g(s.devices_lock);
    s.remote_device_text = read;
  }
  std::string text;
  {
    std::lock_guard<std::mutex> g(s.devices_lock);
    text = s.remote_device_text;
  }
  std::string piece;
  auto flush = [&] {
    if (piece.empty()) return;
    if (piece.size() >= 2 && piece[0] == '\\' && piece[1] == '\\' && piece.back() != '\\') piece += '\\';
    REMOTE_DEVICE d{};
    string_copy_n(d.root, piece.c_str(), sizeof d.root);
    devices.push_back(d);
    piece.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';')
      flush();
    else if (c != ' ')
      piece += c;
  }
  flush();
  {
    std::lock_guard<std::mutex> g(s.devices_lock);
    s.devices = std::move(devices);
  }
  remote_device_read_labels();
}

void remote_device_read_labels() {
  ConfigState& s = cfg();
  std::vector<REMOTE_DEVICE> devices;
  {
    std::lock_guard<std::mutex> g(s.devices_lock);
    devices = s.devices;
  }
  for (REMOTE_DEVICE& d : devices)
    if (!plat::sys::GetVolumeInformationA(d.root, d.label, sizeof d.label)) d.label[0] = '\0';
  std::lock_guard<std::mutex> g(s.devices_lock);
  if (s.devices.size() == devices.size()) s.devices = std::move(devices);
}

std::uint32_t remote_device_find_by_label(const char* label, char* root, std::uint32_t rootSize) {
  if (!label || !*label) return 0xFFFFFFFFu;
  ConfigState& s = cfg();
  std::lock_guard<std::mutex> g(s.devices_lock);
  for (std::size_t i = 0; i < s.devices.size(); ++i)
    if (s.devices[i].label[0] && string_compare_ignore_case(s.devices[i].label, label) == 0) {
      if (root && rootSize) string_copy_n(root, s.devices[i].root, static_cast<int>(rootSize));
      return static_cast<std::uint32_t>(i);
    }
  return 0xFFFFFFFFu;
}

void area_exclusion(const SCENERY_AREA& area, const char* section) {
  std::string text = ReadString(section, "Exclude", 255);
  if (text.empty()) return;
  SUBSTRING pieces[8] = {};
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  parse_substrings(buffer.data(), pieces, 8);
  int given = 0;
  for (const SUBSTRING& p : pieces)
    if (p.string && p.length > 0) ++given;
  if (given < 4 || !pieces[3].string || pieces[3].length == 0) {
    fe_alert(FE_STRING_EXCLUDE_PIECES, section, kWarning);
    return;
  }
  std::int64_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string piece(pieces[i].string, static_cast<std::size_t>(pieces[i].length));
    if (!ParseAngle(piece.c_str(), i % 2 == 0 ? NUMBER_TYPE_LAT : NUMBER_TYPE_LON, &values[i])) {
      fe_alert_ex(FE_STRING_EXCLUDE_BAD_PIECE + static_cast<UINT>(i), piece.c_str(), section);
      return;
    }
  }
  std::uint32_t categories = 0;
  for (int i = 4; i < 8; ++i) {
    if (!pieces[i].string || pieces[i].length == 0) continue;
    std::string word;
    for (int k = 0; k < pieces[i].length; ++k)
      if (pieces[i].string[k] != ' ') word += pieces[i].string[k];
    if (word.empty()) continue;
    if (string_compare_ignore_case(word.c_str(), "all") == 0) {
      categories = 7;
      break;
    }
    if (string_compare_ignore_case(word.c_str(), "objects") == 0) {
      categories |= 1;
    } else if (string_compare_ignore_case(word.c_str(), "vors") == 0) {
      categories |= 2;
    } else if (string_compare_ignore_case(word.c_str(), "ndbs") == 0) {
      categories |= 4;
    } else {
      fe_alert_ex(FE_STRING_EXCLUDE_CATEGORY, word.c_str(), section);
      return;
    }
  }
  if (categories == 0) categories = 7;
  ExclusionAddOldExclusion(static_cast<std::int32_t>(values[0] >> 32), static_cast<std::int32_t>(values[2] >> 32),
                           static_cast<std::uint32_t>(static_cast<std::uint64_t>(values[3]) >> 32),
                           static_cast<std::uint32_t>(static_cast<std::uint64_t>(values[1]) >> 32), categories,
                           area.layer);
}

void area_flaten(const char* section) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    const char key[] = {'F', 'l', 'a', 't', 't', 'e', 'n', '.', digit, '\0'};
    std::string text = ReadString(section, key, 255);
    if (text.empty()) continue;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // One spare piece: a tenth piece means too many.
    SUBSTRING pieces[10] = {};
    parse_substrings(buffer.data(), pieces, 10);
    int given = 0;
    for (const SUBSTRING& p : pieces)
      if (p.string && p.length > 0) ++given;
    if (given != 9 || !pieces[8].string || pieces[8].length == 0) {
      fe_alert(FE_STRING_FLATTEN_PIECES, section, kWarning);
      continue;
    }
    auto piece = [&](int i) { return std::string(pieces[i].string, static_cast<std::size_t>(pieces[i].length)); };
    std::int64_t altitude = 0;
    if (ascii_to_binary(piece(0).c_str(), NUMBER_TYPE_ALT_METERS, &altitude) != ATOB_OK) {
      fe_alert(FE_STRING_FLATTEN_ALTITUDE, section, kWarning);
      continue;
    }
    const std::int64_t metres = altitude >> 32;
    if (metres < -458 || metres > 9144) {
      fe_alert(FE_STRING_FLATTEN_ALTITUDE_RANGE, section, kWarning);
      altitude = static_cast<std::int64_t>(static_cast<std::uint64_t>(metres < 0 ? -457 : 9144) << 32);
    }
    std::int32_t lats[4];
    std::uint32_t lons[4];
    bool bad = false;
    for (int c = 0; c < 4 && !bad; ++c) {
      std::int64_t lat = 0, lon = 0;
      const char number[2] = {static_cast<char>('2' + 2 * c), '\0'};
      const char numberLon[2] = {static_cast<char>('3' + 2 * c), '\0'};
      if (!ParseAngle(piece(1 + 2 * c).c_str(), NUMBER_TYPE_LAT, &lat)) {
        fe_alert_ex(FE_STRING_FLATTEN_LATITUDE, number, section);
        bad = true;
      } else if (!ParseAngle(piece(2 + 2 * c).c_str(), NUMBER_TYPE_LON, &lon)) {
        fe_alert_ex(FE_STRING_FLATTEN_LONGITUDE, numberLon, section);
        bad = true;
      }
      lats[c] = static_cast<std::int32_t>(lat >> 32);
      lons[c] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(lon) >> 32);
    }
    if (bad) continue;
    std::int32_t north = -10001750, south = 10001750;
    std::uint32_t east = 0, west = 0xFFFFFFFFu;
    for (int c = 0; c < 4; ++c) {
      north = std::max(north, lats[c]);
      south = std::min(south, lats[c]);
      east = std::max(east, lons[c]);
      west = std::min(west, lons[c]);
    }
    // A polygon across the zero meridian keeps its short extent.
    if (east - west > 0x8000000u) std::swap(east, west);
    if (static_cast<std::int64_t>(north) - south > 1112416 || east - west > 119423951u) {
      fe_alert(FE_STRING_FLATTEN_TOO_LARGE, section, kWarning);
      continue;
    }
    FLATTEN_RECORD r{};
    const std::int64_t whole = altitude >> 32;
    const std::uint32_t fraction = static_cast<std::uint32_t>(altitude);
    r.altitude = static_cast<std::int32_t>(whole * 65536 + (fraction >> 16));
    r.north = north;
    r.south = south;
    r.east = east;
    r.west = west;
    for (int c = 0; c < 4; ++c) {
      const double angle = std::trunc(lats[c] * 8.998425275576774e-06 * 11930464.711111112);
      r.corners[2 * c] = static_cast<std::uint32_t>(static_cast<std::int64_t>(angle));
      r.corners[2 * c + 1] = lons[c];
    }
    cfg().flattens.push_back(r);
  }
}

void process_scenery_config_file() {
  ConfigState& s = cfg();
  if (s.path.empty()) make_scenery_config_paths();
  filelist_scenery_changed_clear();
  std::uint64_t configTime = 0;
  const bool changed = CheckForNewOrChangedConfigFile(&configTime);
  build_remote_device_list();
  std::vector<char> names(kNamesBuffer, '\0');
  int length = 0;
  if (Exists(s.path))
    if (CONFIG_READER* reader = get_config_object(File(), TYPE_CONFIG))
      length = reader->get_section_names(names.data(), kNamesBuffer);
  if (length <= 8) {
    fe_alert(FE_STRING_NO_AREAS, File(), kFatal);
    return;
  }
  if (length > static_cast<int>(SCENERY_SECTION_NAMES_MAX)) {
    fe_alert(FE_STRING_NAMES_TOO_LONG, File(), kFatal);
    return;
  }
  directory_file_list_close_all();
  s.areas.clear();
  s.flattens.clear();
  char title[256] = "";
  resource_string_get(FE_STRING_CONFIG_PROGRESS, title, sizeof title);
  IAlertBox* progress = ReVirezCreateModeless(title[0] ? title : " ", length, 0);
  for (const char* name = names.data(); *name && name < names.data() + length; name += std::strlen(name) + 1) {
    std::uint32_t kind = 0;
    if (StartsWithNoCase(name, "area."))
      kind = SCENERY_AREA_KIND_AREA;
    else if (StartsWithNoCase(name, "cache."))
      kind = SCENERY_AREA_KIND_CACHE;
    if (progress) progress->SetProgressPos(static_cast<int>(name - names.data()));
    if (!kind) continue;
    OZV_TRACE(3, "\n%s", name);
    SCENERY_AREA area;
    area.kind = kind;
    if (configuration_key_exists_private(name, "Active", File(), TYPE_CONFIG) &&
        !config_bool_get(name, "Active", File(), TYPE_CONFIG))
      continue;
    string_copy_n(area.local, ReadString(name, "Local", 255).c_str(), sizeof area.local);
    string_copy_n(area.remote, ReadString(name, "Remote", 255).c_str(), sizeof area.remote);
    int layer = SCENERY_LAYER_DEFAULT;
    configuration_int_get_private(name, "Layer", &layer, File(), TYPE_CONFIG);
    area.layer = layer;
    int textureId = -1;
    configuration_int_get_private(name, "Texture_ID", &textureId, File(), TYPE_CONFIG);
    if (textureId > 1) {
      fe_alert(FE_STRING_TEXTURE_ID, name, kWarning);
      textureId = -1;
    }
    area_exclusion(area, name);
    area_flaten(name);
    const bool hasLocal = area.local[0] != '\0', hasRemote = area.remote[0] != '\0';
    if (kind == SCENERY_AREA_KIND_AREA && hasLocal && hasRemote) {
      fe_alert(FE_STRING_LOCAL_AND_REMOTE, name, kWarning);
      continue;
    }
    if (kind == SCENERY_AREA_KIND_CACHE && !(hasLocal && hasRemote)) {
      fe_alert(FE_STRING_CACHE_NEEDS_BOTH, name, kWarning);
      continue;
    }
    if (kind == SCENERY_AREA_KIND_AREA && !hasLocal && !hasRemote) {
      fe_alert(FE_STRING_NO_FOLDER_GIVEN, name, kWarning);
      continue;
    }
    if (config_bool_get(name, "Break", File(), TYPE_CONFIG) && plat::sys::IsDebuggerPresent()) plat::sys::DebugBreak();
    if (!add_scenery_area(&area, textureId, name)) {
      if (progress) progress->Destroy();
      return;
    }
  }
  if (s.areas.empty()) {
    if (progress) progress->Destroy();
    fe_alert(FE_STRING_NO_AREAS, File(), kFatal);
    return;
  }
  table_free(directory_enumerate_table());
  ExclusionLoadFromBglFiles();
  ExclusionCompleteInitialization();
  TimeZoneLoadFromBglFiles();
  if (progress) progress->Destroy();
  build_facility_indexes_if_stale(changed || filelist_scenery_changed(), configTime);
}

void release_scenery_config() {
  ConfigState& s = cfg();
  s.areas.clear();
  s.flattens.clear();
  std::lock_guard<std::mutex> g(s.devices_lock);
  s.devices.clear();
}

const std::vector<SCENERY_AREA>& scenery_areas() { return cfg().areas; }
const std::vector<FLATTEN_RECORD>& scenery_flattens() { return cfg().flattens; }
std::vector<REMOTE_DEVICE> scenery_remote_devices() {
  std::lock_guard<std::mutex> g(cfg().devices_lock);
  return cfg().devices;
}
