// One catalogue entry of a container package: what the menus, the traffic
// and the containers read of entry N without building anything.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

// String-table fallbacks of the descriptive texts.
constexpr UINT IDS_UI_MANUFACTURER_DEFAULT = 478;
constexpr UINT IDS_UI_VARIATION_DEFAULT = 479;
constexpr UINT IDS_UI_TYPEROLE_DEFAULT = 480;
constexpr UINT IDS_UI_CREATEDBY_DEFAULT = 481;

struct AC_FILE_INFO {
  char title[128];
  char description[1024];
  char performance[1024];
  char folder[260];
  char airFile[260];
  std::int32_t reserved;
  char uiManufacturer[260];
  char uiType[260];
  char uiVariation[260];
  char textureFolder[260];
  char atcId[12];
  std::uint32_t atcIdEnable;
  std::uint32_t atcIdColor;
  char atcIdFont[41];
  char atcAirline[51];
  char uiTypeRole[260];
  char uiCreatedBy[260];
  char thumbnailPath[260];
  char hangarImagePath[260];
  char atcType[40];
  char atcModel[40];
  GUID visualModelGuid;
  float wingSpan;
  std::uint8_t engineCount;
  std::uint8_t engineType;
  std::uint32_t uiVisible;
};

// Fills `info` from entry `n` of the package; 1 when the entry has a title,
// else 0. With `category` (at least 64 bytes) the entry's category is
// found too (and stored in the package when it had to be derived).
int aircraft_file_info_load(const char* root, const char* folder, int n, char* category, AC_FILE_INFO* info);
