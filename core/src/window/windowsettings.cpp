#include "core/src/window/windowsettings.h"

#include <algorithm>
#include <cmath>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

WINDOW_SETTINGS s_settings;

int read_int(const char* section, const char* key, int value) {
  configuration_int_get(section, key, &value);
  return value;
}

double read_real(const char* section, const char* key, double value) {
  configuration_float_get_private(section, key, &value, nullptr, 0);
  return value;
}

std::uint32_t read_colour(const char* section, const char* key, std::uint32_t value) {
  CONFIG_VAR_TYPE_DATA none{};
  config_read(section, key, &value, CONFIG_ITEM_TYPE_HEX32, none, nullptr, 0);
  return value;
}

void read_change_time() {
  const WINDOW_SETTINGS defaults;
  double value = kPi;
  const bool present = configuration_key_exists_private("Display", "ChangeTime", nullptr, 0) != 0;
  if (present) value = read_real("Display", "ChangeTime", kPi);
  // Missing, or the marker value pi: the current value is written back.
  if (!present || value == kPi || static_cast<float>(value) == static_cast<float>(kPi) || !std::isfinite(value)) {
    s_settings.changeTime = defaults.changeTime;
    configuration_float_set("Display", "ChangeTime", s_settings.changeTime);
    return;
  }
  s_settings.changeTime = value < 0 ? CHANGE_TIME_NEVER : value;
}

}  // namespace

WINDOW_SETTINGS& window_settings() { return s_settings; }

void window_settings_read() {
  WINDOW_SETTINGS& s = s_settings;
  s = WINDOW_SETTINGS{};
  s.hideInfoText = read_int("MAIN", "HideInfoText", s.hideInfoText) != 0;
  const int orientation = read_int("USERINTERFACE", "Map_Orientation", s.mapOrientation);
  if (orientation >= 0 && orientation <= 2)
    s.mapOrientation = orientation;
  else
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Bad value passed to MapOrientationSet");
  s.seeSelf = read_int("GRAPHICS", "See_Self", s.seeSelf) != 0;
  s.textScroll = read_int("GRAPHICS", "Text_Scroll", s.textScroll) != 0;
  s.loadWindow = read_int("STARTUP", "LoadWindow", s.loadWindow) != 0;
  s.comRate = read_int("MISC", "Com_Rate", s.comRate);
  s.forceVCShadowMap = read_int("DISPLAY", "ForceVCShadowMap", s.forceVCShadowMap);
  s.vcShadowMapSize =
      std::clamp(read_int("DISPLAY", "VCShadowMapSize", s.vcShadowMapSize), VC_SHADOW_MAP_SIZE_MIN, VC_SHADOW_MAP_SIZE_MAX);
  s.vcShadowMapBitDepth = read_int("DISPLAY", "VCShadowMapBitDepth", s.vcShadowMapBitDepth) == 32 ? 32 : 16;
  s.axisIndicatorColor = read_colour("DISPLAY", "AxisIndicatorColor", s.axisIndicatorColor);
  s.mapCrossHairColor = read_colour("DISPLAY", "MapCrossHairColor", s.mapCrossHairColor);
  s.wideViewAspect = read_int("DISPLAY", "WideViewAspect", s.wideViewAspect);
  const double compression = read_real("MAIN", "ViewCompression", s.viewCompression);
  if (std::isfinite(compression)) s.viewCompression = compression;
  read_change_time();
}

void window_settings_write() {
  const WINDOW_SETTINGS& s = s_settings;
  configuration_int_set("USERINTERFACE", "Map_Orientation", s.mapOrientation);
  configuration_int_set("GRAPHICS", "See_Self", s.seeSelf);
  configuration_int_set("GRAPHICS", "Text_Scroll", s.textScroll);
  configuration_int_set("MISC", "Com_Rate", s.comRate);
  configuration_int_set("STARTUP", "LoadWindow", s.loadWindow);
  CONFIG_VAR_TYPE_DATA none{};
  config_write("DISPLAY", "WideViewAspect", &s.wideViewAspect, CONFIG_ITEM_TYPE_INT32, none, nullptr, 0);
}
