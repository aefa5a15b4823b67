#include "core/src/containers/catalogue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/containers/configkeys.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/sim1/common/simcategory.h"

OZV_DBG_OBJ(0);

const char* const ACONTAIN_ROOTS[ACONTAIN_ROOT_COUNT] = {
    "SimObjects\\Airplanes", "SimObjects\\Rotorcraft", "SimObjects\\GroundVehicles",
    "SimObjects\\Boats",     "SimObjects\\Animals",    "SimObjects\\Misc"};

namespace {

constexpr UINT IDS_CONTAINER_NOT_FOUND = 2973;
constexpr UINT IDS_DUPLICATE_TITLE = 2980;

// A file named by an item relative to the package folder exists.
bool item_file_exists(const char* root, const char* folder, int n, int item) {
  char name[256];
  config_key_get(root, folder, n, item, 0, name, sizeof name);
  if (!name[0]) return false;
  char path[260];
  if (file_path_make(path, nullptr, folder, name, sizeof path) != 0) return false;
  return file_get_attributes(path) != INVALID_FILE_ATTRIBUTES;
}

void alert_text(UINT id, const char* first, const char* second) {
  char format[512];
  if (resource_string_get(id, format, sizeof format) <= 0) return;
  char message[1024];
  std::snprintf(message, sizeof message, format, first, second);
  VeVovoZuduv(message, 0);
}

int container_array_add(const char* root, const char* folder, CONTAINER_WORKER_ARGS* args, bool check) {
  for (int n = 0;; ++n) {
    AC_FILE_INFO info;
    char category[64] = {};
    if (!aircraft_file_info_load(root, folder, n, category, &info)) break;
    if (string_compare_ignore_case(category, args->category ? args->category : "") != 0) continue;
    if (check && !container_valid(root, folder, n, args->imageCheck)) continue;
    bool duplicate = false;
    for (int i = 0; i < args->list->GetCount() && !duplicate; ++i)
      duplicate = string_compare_ignore_case((*args->list)[i].title, info.title) == 0;
    if (duplicate) {
      const std::string title = std::string(info.title) + " ";
      const std::string where = std::string(folder) + " ";
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Duplicate title string: %s at %s", title.c_str(), where.c_str());
      alert_text(IDS_DUPLICATE_TITLE, title.c_str(), where.c_str());
      continue;
    }
    args->list->PushBack(info);
  }
  return 1;
}

int container_find(const char* root, const char* folder, CONTAINER_WORKER_ARGS* args) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "container_find(%s)...", folder);
  if (!container_cfg_name_get(folder)) return 1;
  for (int n = 0;; ++n) {
    char title[128];
    config_key_get(root, folder, n, ITEM_TITLE, 0, title, sizeof title);
    if (!title[0]) return 1;
    if (string_compare_ignore_case(title, args->title ? args->title : "") != 0) continue;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "found %d ", n);
    if (!key_valid(root, folder, n, ITEM_MODEL_DIR)) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "container find(): invalid container\n");
      return 1;
    }
    acontain_file_info_cache().LoadFileInfo(&args->spFileInfo, root, folder, n);
    OZV_ASSERT(args->spFileInfo.Get() != nullptr);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "found container (%s) ", folder);
    return 0;
  }
}

}  // namespace

ACONTAIN_SETTINGS& acontain_settings() {
  static ACONTAIN_SETTINGS settings;
  return settings;
}

void acontain_settings_read() {
  ACONTAIN_SETTINGS& s = acontain_settings();
  s.panelRequiredForUser = 1;
  s.allObjectsSelectable = 0;
  configuration_int_get("Main", "PanelRequiredForUser", &s.panelRequiredForUser);
  configuration_int_get("Main", "AllObjectsSelectable", &s.allObjectsSelectable);
}

CContainerFileInfoCache& acontain_file_info_cache() {
  static CContainerFileInfoCache cache;
  return cache;
}

void for_each_container(int mode, CONTAINER_WORKER_ARGS* args, bool check) {
  if (mode != 0 && mode != 1) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "invalid container function");
    return;
  }
  for (const char* root : ACONTAIN_ROOTS) {
    FILE_SEARCH* search = nullptr;
    if (file_find_open(&search, root, "*", TYPE_FOLDER) != 0 || !search) continue;
    FILE_FIND_ENTRY entry;
    bool go = true;
    while (go && file_find_next(search, &entry) == 0) {
      if (entry.file_type != TYPE_FOLDER) continue;
      char folder[260];
      if (file_path_make(folder, nullptr, root, entry.file_name, sizeof folder) != 0) continue;
      go = (mode == 0 ? container_array_add(root, folder, args, check) : container_find(root, folder, args)) != 0;
    }
    file_find_close(&search);
    if (!go) return;
  }
}

bool container_valid(const char* root, const char* folder, int n, bool imageCheck) {
  if (!key_valid(root, folder, n, ITEM_MODEL_DIR)) return false;
  if (imageCheck && !item_file_exists(root, folder, n, 38)) return false;
  if (acontain_settings().uiManagerMode && !item_file_exists(root, folder, n, 39)) return false;
  if (acontain_settings().panelRequiredForUser && !key_valid(root, folder, n, ITEM_PANEL_CFG)) return false;
  return true;
}

bool acontain_container_array_build(TVector<AC_FILE_INFO>* list, const TVector<CSimCategoryId>& categories,
                                    bool imageCheck) {
  if (!list) return false;
  for (int i = 0; i < categories.GetCount(); ++i) {
    if (GetSimCategoryManager()->GetCategoryIndex(categories[i].m_szName) >= SIM_CATEGORY_COUNT) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "invalid category");
      continue;
    }
    CONTAINER_WORKER_ARGS args;
    args.list = list;
    args.category = categories[i].m_szName;
    args.imageCheck = imageCheck;
    for_each_container(0, &args, true);
  }
  return list->GetCount() > 0;
}

int user_category_list_get(TVector<CSimCategoryId>* categories) {
  if (!categories) return 0;
  if (acontain_settings().allObjectsSelectable) {
    GetSimCategoryManager()->GetCategoryList(categories);
    return 0;
  }
  for (const char* name : {"Airplane", "Helicopter"}) {
    CSimCategoryId id;
    id.SetCategory(name);
    categories->PushBack(id);
  }
  return 0;
}

void container_file_info_get(TSmartPtr<CContainerFileInfo>* out, const char* title, bool alert) {
  if (!out) return;
  acontain_file_info_cache().FindFileInfo(out, title);
  if (out->Get()) return;
  CONTAINER_WORKER_ARGS args;
  args.title = title;
  for_each_container(1, &args, false);
  *out = args.spFileInfo;
  if (out->Get()) return;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Container not found: %s", title ? title : "");
  if (alert) alert_text(IDS_CONTAINER_NOT_FOUND, title ? title : "", "");
}

void container_key_get_by_title(const char* title, int item, char* out, int size) {
  TSmartPtr<CContainerFileInfo> info;
  container_file_info_get(&info, title, false);
  if (!info) return;
  config_key_get(info->GetRoot(), info->GetFolder(), static_cast<int>(info->GetIndex()), item, 0, out,
                 static_cast<std::size_t>(size));
}
