#include "core/src/scenery/frontend/startup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/apimem.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/text/resstring.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/scenery/fe.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/scenery/frontend/qmidloader.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/pending_parts.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "core/src/scenery/frontend/textureload.h"
#include "core/src/scenery/scenery_services.h"

namespace {

// The language text of an alert; without one the inserted text alone is
// shown, so an alert never comes up empty.
void AlertText(UINT stringId, char* format, int size) {
  if (resource_string_get(stringId, format, size) <= 0 || format[0] == '\0') string_copy_n(format, "%s", size);
}

constexpr int kChainUserEvents = 8;
constexpr DWORD kMessageModalBegins = 68;

char s_sceneryFolderName[260] = "";
char s_programDataFolder[256] = "";
char s_sceneryCacheFolder[256] = "";
std::uint32_t s_initialising = 0;

void CallbackProcessEntry(int wait) { callback_process(static_cast<std::uint32_t>(wait)); }
void ProcessAllEntry(DWORD ms, int flag) { fe_process_all_requests_impl(ms, flag); }
std::uint32_t AddTextureDirectoryEntry(const char* path, int slot) { return add_texture_directory(path, slot); }
bool ReleaseTextureDirectoryEntry(std::uint32_t id) { return fe_release_texture_directory(id); }

void ReadLabelsEntry(void*, void*) { remote_device_read_labels(); }

bool IsFolder(const char* path) {
  DWORD flags = 0;
  return file_attributes_get(&flags, 0, path) == 0 && (flags & ATTR_FOLDER) != 0;
}

// An answer with the end bit ends the program: at once during start-up, in
// order otherwise.
void EndOnAnswer(UINT result) {
  if (!(result & FE_ALERT_END_BIT)) return;
  if (s_initialising) plat::sys::ExitProcessNow(1);
  std::exit(1);
}

}  // namespace

const char* fe_scenery_folder_name() { return s_sceneryFolderName; }
bool fe_initialising() { return s_initialising != 0; }

void fe_load_folder_names() {
  resource_string_get(FE_STRING_SCENERY_FOLDER, s_sceneryFolderName, sizeof s_sceneryFolderName);
  char textureFolder[260] = "";
  resource_string_get(FE_STRING_TEXTURE_FOLDER, textureFolder, sizeof textureFolder);
  fe_set_texture_path_dir(textureFolder);
}
const char* fe_scenery_cache_folder() { return s_sceneryCacheFolder; }

void fe_alert_format(char* out, std::uint32_t size, const char* text, const char* insert, const char* insert2) {
  if (!out || size == 0) return;
  std::string result;
  const char* inserts[2] = {insert ? insert : "", insert2 ? insert2 : ""};
  const int wanted = insert2 ? 2 : 1;
  int used = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (used < wanted && p[0] == '%' && p[1] == 's') {
      result += inserts[used++];
      ++p;
    } else {
      result += *p;
    }
  }
  string_copy_n(out, result.c_str(), static_cast<int>(size));
}

UINT fe_alert(UINT stringId, const char* text, UINT alertType) {
  char format[512] = "";
  AlertText(stringId, format, sizeof format);
  char message[1024];
  fe_alert_format(message, sizeof message, format, text);
  const UINT result = static_cast<UINT>(VeVovoZuduv(message, static_cast<int>(alertType)));
  if ((alertType & FE_ALERT_END_BIT) && result == FE_ALERT_END_BIT) application_abort();
  EndOnAnswer(result);
  return result;
}

UINT fe_alert_ex(UINT stringId, const char* first, const char* second) {
  char format[512] = "";
  AlertText(stringId, format, sizeof format);
  char message[1024];
  fe_alert_format(message, sizeof message, format, first, second);
  const UINT result = static_cast<UINT>(VeVovoZuduv(message, 2));
  EndOnAnswer(result);
  return result;
}

void fe_alert_sync(UINT stringId, const char* text) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(FE_ALERT_RECORD), &block, 1);
  auto* record = static_cast<FE_ALERT_RECORD*>(block);
  record->type = 2;
  record->second = 1;
  record->close_after = 0;
  char format[513] = "";
  AlertText(stringId, format, sizeof format);
  fe_alert_format(record->text, sizeof record->text, format, text);
  application_post_command(FE_COMMAND_ALERT, reinterpret_cast<LPARAM>(record));
}

bool fe_make_scenery_cache_folder(const char* dataFolder) {
  std::string folder = dataFolder ? dataFolder : "";
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  folder += "\\SceneryCache";
  string_copy_n(s_sceneryCacheFolder, folder.c_str(), sizeof s_sceneryCacheFolder);
  if (folder.size() >= sizeof s_sceneryCacheFolder) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot create Cache Scenery Directory");
    s_sceneryCacheFolder[0] = '\0';
    return false;
  }
  if (IsFolder(s_sceneryCacheFolder)) return true;
  // Qualified with the root kept: the data folder is a full path.
  std::string qualified;
  SECURITY_ATTRIBUTES security{};
  security_attributes_make(&security, 0);
  if (file_qualify(s_sceneryCacheFolder, 0, qualified) && qualified.size() < MAX_PATH) {
    char tree[MAX_PATH];
    string_copy_n(tree, qualified.c_str(), sizeof tree);
    if (directory_create_tree(tree, &security) == 1) return true;
  }
  fe_alert(FE_STRING_CACHE_FOLDER_FAILED, s_sceneryCacheFolder, 8);
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot create Cache Scenery Directory");
  return false;
}

void GenerateUserProfilePaths() {
  if (file_shell_path_make(4, s_programDataFolder, sizeof s_programDataFolder, nullptr, nullptr) != 0 ||
      s_programDataFolder[0] == '\0') {
    OZV_ASSERT_MSG(false, "Unable to get the APIFILE_APPDATA directory");
    return;
  }
  fe_make_scenery_cache_folder(s_programDataFolder);
}

std::uint64_t GetFileChangeTime(const char* path, int kind) {
  std::string qualified;
  if (!path || !file_qualify(path, kind, qualified) || file_exist(path, kind) != ERR_NONE) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Cannot open (%s)", path ? path : "(null)");
    return 0;
  }
  IStream* stream = nullptr;
  if (file_open(&stream, path, kind, OPEN_READ, nullptr) != 0 || !stream) return 0;
  STATSTG stat{};
  std::uint64_t result = 0;
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Error get file change time (%s)", path);
  } else {
    result = (std::uint64_t{stat.mtime.dwHighDateTime} << 32) | stat.mtime.dwLowDateTime;
  }
  stream->Release();
  return result;
}

void fe_media_handler(DWORD code, void*) {
  if (code == FE_EVENT_MEDIUM_INSERTED || code == FE_EVENT_MEDIUM_REMOVED)
    chain_insert_background_thread(&ReadLabelsEntry, nullptr, nullptr);
}

void fe_message_handler(DWORD code, void*) {
  if (code == kMessageModalBegins) filelist_forget_declined_volume();
}

void module_init_FE() {
  s_initialising = 1;
  fe_load_folder_names();
  GenerateUserProfilePaths();
  fe_register_pump(true);
  chain_insert(kChainUserEvents, &fe_media_handler);
  chain_insert(CHAIN_MESSAGE, &fe_message_handler);
  fe_requests_start();
  filelist_index_start();
  make_scenery_config_paths();
  fe_start_pending_parts();
  process_scenery_config_file();
  fe_texture_directories_ensure();
  g_FeProcessors.fileRead = &cache_file_read;
  g_FeProcessors.qmid = &qmid_load_process;
  g_FeProcessors.texture = &load_texture_process;
  g_SceneryServices.CallbackProcess = &CallbackProcessEntry;
  g_SceneryServices.FeProcessAllRequests = &ProcessAllEntry;
  g_SceneryServices.AddTextureDirectory = &AddTextureDirectoryEntry;
  g_SceneryServices.FeReleaseTextureDirectory = &ReleaseTextureDirectoryEntry;
  g_SceneryServices.FeResetStartCallbackAdd = &fe_reset_start_callback_add;
  g_SceneryServices.FeResetCompleteCallbackAdd = &fe_reset_complete_callback_add;
  g_SceneryServices.FeResetStartCallbackRemove = &fe_reset_start_callback_remove;
  g_SceneryServices.FeResetCompleteCallbackRemove = &fe_reset_complete_callback_remove;
  s_initialising = 0;
}

void module_deinit_FE() {
  g_SceneryServices.CallbackProcess = nullptr;
  g_SceneryServices.FeProcessAllRequests = nullptr;
  g_SceneryServices.AddTextureDirectory = nullptr;
  g_SceneryServices.FeReleaseTextureDirectory = nullptr;
  g_SceneryServices.FeResetStartCallbackAdd = nullptr;
  g_SceneryServices.FeResetCompleteCallbackAdd = nullptr;
  g_SceneryServices.FeResetStartCallbackRemove = nullptr;
  g_SceneryServices.FeResetCompleteCallbackRemove = nullptr;
  g_FeProcessors.fileRead = nullptr;
  g_FeProcessors.qmid = nullptr;
  g_FeProcessors.texture = nullptr;
  fe_register_pump(false);
  chain_delete(kChainUserEvents, &fe_media_handler);
  chain_delete(CHAIN_MESSAGE, &fe_message_handler);
  // Work still queued completes before the bookkeeping goes.
  fe_process_all_requests_impl(500, 0);
  fe_stop_pending_parts();
  cache_clean_on_exit();
  directory_file_list_close_all();
  release_scenery_config();
  // Saved before the lists it maps are forgotten.
  filelist_index_stop();
  fe_texture_directories_free();
  fe_requests_stop();
}
