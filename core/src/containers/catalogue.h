// The catalogue of installed container packages: the package roots walked
// in order, entries listed by category, titles found and cached. Main
// thread only.
#pragma once

#include "core/src/containers/acfileinfo.h"
#include "core/src/containers/containerfileinfo.h"
#include "core/src/include/tvector.h"
#include "core/src/sim1/common/modulesim.h"

constexpr int ACONTAIN_ROOT_COUNT = 6;
extern const char* const ACONTAIN_ROOTS[ACONTAIN_ROOT_COUNT];

// What the module reads of [Main] and of the program's mode.
struct ACONTAIN_SETTINGS {
  int panelRequiredForUser = 1;
  int allObjectsSelectable = 0;
  bool uiManagerMode = false;
};
ACONTAIN_SETTINGS& acontain_settings();
// [Main] PanelRequiredForUser and AllObjectsSelectable of the settings file.
void acontain_settings_read();
// The module's title cache.
CContainerFileInfoCache& acontain_file_info_cache();

struct CONTAINER_WORKER_ARGS {
  TVector<AC_FILE_INFO>* list = nullptr;      // add
  const char* category = nullptr;              // add
  bool imageCheck = false;                     // add
  const char* title = nullptr;                 // find
  TSmartPtr<CContainerFileInfo> spFileInfo;    // find
};

// Mode 0 adds the entries of every package folder, mode 1 finds a title;
// a worker answer of 0 ends the walk.
void for_each_container(int mode, CONTAINER_WORKER_ARGS* args, bool check);
bool container_valid(const char* root, const char* folder, int n, bool imageCheck);
bool acontain_container_array_build(TVector<AC_FILE_INFO>* list, const TVector<CSimCategoryId>& categories,
                                    bool imageCheck);
int user_category_list_get(TVector<CSimCategoryId>* categories);
void container_file_info_get(TSmartPtr<CContainerFileInfo>* out, const char* title, bool alert);
void container_key_get_by_title(const char* title, int item, char* out, int size);
