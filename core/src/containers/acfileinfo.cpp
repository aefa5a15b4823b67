#include "core/src/containers/acfileinfo.h"

#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/containers/configkeys.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simutil.h"

namespace {

constexpr int kMaxCategoryName = 64;

template <std::size_t N>
void item(const char* root, const char* folder, int n, int which, char (&out)[N]) {
  config_key_get(root, folder, n, which, 0, out, N);
}

template <std::size_t N>
void item_or_text(const char* root, const char* folder, int n, int which, UINT fallback, char (&out)[N]) {
  item(root, folder, n, which, out);
  if (!out[0]) resource_string_get(fallback, out, static_cast<int>(N));
}

template <std::size_t N>
void copy(char (&out)[N], const char* text) {
  std::strncpy(out, text, N - 1);
  out[N - 1] = '\0';
}

// A file named by an item, relative to the package folder; empty when the
// key is missing.
template <std::size_t N>
void folder_file(const char* root, const char* folder, int n, int which, char (&out)[N]) {
  char name[256];
  item(root, folder, n, which, name);
  out[0] = '\0';
  if (name[0] && file_path_make(out, nullptr, folder, name, N) != 0) out[0] = '\0';
}

// Description and performance: the shared value treatment, then the
// two-character escapes, cut to 1022 characters.
void long_text(const std::string& cfg, const char* section, const char* key, char (&out)[1024]) {
  out[0] = '\0';
  char raw[1024] = {};
  configuration_string_get_private(section, key, raw, sizeof raw, cfg.c_str(), TYPE_CONFIG);
  char* text = unescape_cfg_text(raw);
  if (!text) return;
  const std::size_t n = std::strlen(text) < 1022 ? std::strlen(text) : 1022;
  std::memcpy(out, text, n);
  out[n] = '\0';
  memory_free_ptr(text);
}

}  // namespace

int aircraft_file_info_load(const char* root, const char* folder, int n, char* category, AC_FILE_INFO* info) {
  if (!info || !folder) return 0;
  std::memset(info, 0, sizeof *info);
  item(root, folder, n, ITEM_TITLE, info->title);
  if (!info->title[0]) return 0;
  copy(info->folder, folder);
  item(root, folder, n, ITEM_SIM, info->airFile);
  item_or_text(root, folder, n, 29, IDS_UI_MANUFACTURER_DEFAULT, info->uiManufacturer);
  item(root, folder, n, ITEM_ATC_TYPE, info->atcType);
  item(root, folder, n, ITEM_ATC_MODEL, info->atcModel);
  item(root, folder, n, 30, info->uiType);
  if (!info->uiType[0]) copy(info->uiType, info->title);
  item_or_text(root, folder, n, 31, IDS_UI_VARIATION_DEFAULT, info->uiVariation);
  item_or_text(root, folder, n, 36, IDS_UI_TYPEROLE_DEFAULT, info->uiTypeRole);
  item_or_text(root, folder, n, 37, IDS_UI_CREATEDBY_DEFAULT, info->uiCreatedBy);
  folder_file(root, folder, n, 38, info->thumbnailPath);
  folder_file(root, folder, n, 39, info->hangarImagePath);
  item(root, folder, n, ITEM_TEXTURE_DIR, info->textureFolder);

  char cfgBase[260];
  char section[16];
  item(root, folder, n, ITEM_CONFIG_FILE, cfgBase);
  item(root, folder, n, ITEM_SECTION, section);
  std::string cfg;
  if (cfgBase[0]) file_qualify(cfgBase, TYPE_CONFIG, cfg);
  long_text(cfg, section, "description", info->description);
  long_text(cfg, "General", "performance", info->performance);
  if (category) {
    category[0] = '\0';
    std::string air;
    if (info->airFile[0]) file_qualify(info->airFile, TYPE_AIR, air);
    if (!GetSimCategoryManager()->GetObjectCategoryFromDisk(cfg.c_str(), air.c_str(), category, kMaxCategoryName))
      OZV_ASSERT_MSG(false, "GetObjectCategoryFromDisk");
  }

  info->reserved = 0;
  char atcId[9];
  item(root, folder, n, ITEM_ATC_ID, atcId);
  copy(info->atcId, atcId);
  char text[256];
  config_key_get(root, folder, n, ITEM_ATC_ID_ENABLE, 0, text, sizeof text);
  info->atcIdEnable = text[0] == '0' ? 0 : 1;  // missing reads as "1"
  config_key_get(root, folder, n, 19, 0, text, sizeof text);
  long long color = 0;
  text_scan_integer(text, 0, &color);
  info->atcIdColor = static_cast<std::uint32_t>(color);
  item(root, folder, n, 20, info->atcIdFont);
  item(root, folder, n, ITEM_ATC_AIRLINE, info->atcAirline);
  config_key_get(root, folder, n, 40, 0, text, sizeof text);
  info->uiVisible = text[0] == 'F' ? 0 : 1;  // only a capital F hides; missing reads as "TRUE"
  char guid[39];
  item(root, folder, n, 41, guid);
  if (guid[0]) Util_Set_Guid_From_String(guid, &info->visualModelGuid);

  info->wingSpan = 10.0f;
  CONFIG_READER* reader = cfg.empty() ? nullptr : get_config_object(cfg.c_str(), TYPE_CONFIG);
  if (reader && reader->has_key("airplane_geometry", "wing_span")) {
    reader->get_string("airplane_geometry", "wing_span", text, sizeof text);
    info->wingSpan = static_cast<float>(text_to_double(text));
  }
  if (reader && reader->get_string("GeneralEngineData", "engine_type", text, sizeof text) > 0)
    info->engineType = static_cast<std::uint8_t>(text_to_int(text));
  if (reader) {
    int count = 0;
    for (; count < 4; ++count) {
      char key[16];
      std::snprintf(key, sizeof key, "Engine.%d", count);
      char value[256] = {};
      configuration_string_get_private("GeneralEngineData", key, value, sizeof value, cfg.c_str(), TYPE_CONFIG);
      if (!value[0]) break;
    }
    info->engineCount = static_cast<std::uint8_t>(count);
  }
  return 1;
}
