// The settings file's reader and writer, and the realism record.
#include "core/src/shell/settingsfile.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/processorutil.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/atc/atcoptions_iface.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/dialogs/settingsgroups_iface.h"
#include "core/src/shell/envvars.h"
#include "core/src/shell/globalsettings_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sound/soundsettings_iface.h"
#include "core/src/window/windowlist_iface.h"

namespace {

// A change of the cockpit detail flags asks the main window to rebuild the
// user's cockpit.
constexpr UINT COMMAND_COCKPIT_DETAIL_CHANGED = 0x20023;
constexpr int LABEL_COLOR_TEXT_SIZE = 16;
constexpr std::uint32_t LABEL_COLOR_DEFAULT = 0xFFFF0000;
constexpr std::uint32_t LABEL_DELAY_MIN = 100;

struct SettingsState {
  SOUND_SETTINGS sound = {3, 1};
  // Values other modules read at start, kept to be written back.
  PROCESSOR_MASK_SETTINGS processorMask;
  int reportLoadErrors = 0;
  bool reportLoadErrorsPresent = false;
};
SettingsState& state() {
  static SettingsState s;
  return s;
}

#define REALISM_ITEM(key, type) \
  {#key, offsetof(REALISM_VARS, key), CONFIG_BASE_STRUCTURE, type, {nullptr}, 0}

// [REALISM] in the order of its entries.
CONFIG_ITEM* realism_items() {
  static CONFIG_ITEM items[] = {
      REALISM_ITEM(PFactor, CONFIG_ITEM_TYPE_DOUBLE),
      REALISM_ITEM(Torque, CONFIG_ITEM_TYPE_DOUBLE),
      REALISM_ITEM(GyroEffect, CONFIG_ITEM_TYPE_DOUBLE),
      REALISM_ITEM(CrashTolerance, CONFIG_ITEM_TYPE_DOUBLE),
      REALISM_ITEM(General, CONFIG_ITEM_TYPE_DOUBLE),
      REALISM_ITEM(UnlimitedFuel, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(AllowEngineDamage, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(TrueAirspeed, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(AutoCoord, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(RealMixture, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(StressDamage, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(GEffect, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(ManualLights, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(GyroDrift, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(CrashWithDyn, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(CrashDetection, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(AutoTrim, CONFIG_ITEM_TYPE_BOOL32),
      REALISM_ITEM(RandomFlightFailure, CONFIG_ITEM_TYPE_BOOL32),
      {nullptr, 0, 0, 0, {nullptr}, 0},
  };
  return items;
}

constexpr char REALISM_SECTION[] = "REALISM";

// Integer keys of the given width: a missing key keeps the current value.
void read_i32(const char* section, const char* key, std::int32_t* value) {
  int v = *value;
  configuration_int_get(section, key, &v);
  *value = v;
}
void read_i16(const char* section, const char* key, std::int16_t* value) {
  int v = *value;
  configuration_int_get(section, key, &v);
  *value = static_cast<std::int16_t>(v);
}
void read_bool(const char* section, const char* key, std::int32_t* value) {
  int v = *value;
  configuration_int_get(section, key, &v);
  *value = v != 0 ? 1 : 0;
}
void read_bit(const char* section, const char* key, std::uint32_t* flags, std::uint32_t bit) {
  int v = (*flags & bit) ? 1 : 0;
  configuration_int_get(section, key, &v);
  if (v)
    *flags |= bit;
  else
    *flags &= ~bit;
}
void read_text(const char* section, const char* key, char* buffer, int size) {
  configuration_string_get(section, key, buffer, size);
}

// ---- the display group ---------------------------------------------------

void display_group_read(DISPLAY_GROUP* g) {
  read_i32("GRAPHICS", "AIRCRAFT_REFLECTIONS", &g->aircraftReflections);
  read_i32("GRAPHICS", "COCKPIT_HIGH_LOD", &g->cockpitHighLod);
  read_i32("GRAPHICS", "LANDING_LIGHTS", &g->landingLights);
  read_i32("GRAPHICS", "AIRCRAFT_SHADOWS", &g->aircraftShadows);
  read_i32("PANELS", "QUICKTIPS", &g->quickTips);
  read_i32("GRAPHICS", "AC_SELF_SHADOW", &g->acSelfShadow);
  read_i32("PANELS", "PANEL_OPACITY", &g->panelOpacity);
  read_i32("PANELS", "INDEX_TEST", &g->indexTest);
}

void display_group_write(const DISPLAY_GROUP& g) {
  configuration_int_set("GRAPHICS", "AIRCRAFT_REFLECTIONS", g.aircraftReflections);
  configuration_int_set("GRAPHICS", "COCKPIT_HIGH_LOD", g.cockpitHighLod);
  configuration_int_set("GRAPHICS", "LANDING_LIGHTS", g.landingLights);
  configuration_int_set("GRAPHICS", "AIRCRAFT_SHADOWS", g.aircraftShadows);
  configuration_int_set("PANELS", "QUICKTIPS", g.quickTips);
  configuration_int_set("GRAPHICS", "AC_SELF_SHADOW", g.acSelfShadow);
  configuration_int_set("PANELS", "PANEL_OPACITY", g.panelOpacity);
  configuration_int_set("PANELS", "INDEX_TEST", g.indexTest);
}

void display_group_apply(const DISPLAY_GROUP& g) {
  USER_DISPLAY_SETTINGS& d = g_DisplaySettings;
  d.group = g;
  const std::uint32_t cockpit = g.cockpitHighLod ? 0xC000 : 0x4000;
  std::uint32_t current = 0;
  if (g_ContainersServices.UserVisualModelParamGet && g_ContainersServices.UserVisualModelParamSet &&
      g_ContainersServices.UserVisualModelParamGet(VISUAL_MODEL_PARAM_COCKPIT_DETAIL, &current, sizeof current) &&
      current != cockpit &&
      g_ContainersServices.UserVisualModelParamSet(VISUAL_MODEL_PARAM_COCKPIT_DETAIL, &cockpit, sizeof cockpit))
    application_post_command(COMMAND_COCKPIT_DETAIL_CHANGED, 0);
  d.reflectionLevel = g.aircraftReflections ? 2 : 1;
  d.aircraftShadows = static_cast<std::int16_t>(g.aircraftShadows);
  d.landingLights = static_cast<std::uint8_t>(g.landingLights);
  d.acSelfShadow = g.acSelfShadow != 0;
  d.quickTips = d.quickTipsWorking = g.quickTips;
  float opacity = static_cast<float>(g.panelOpacity) / 100.0f;
  if (opacity < 0.0f) opacity = 0.0f;
  if (opacity > 1.0f) opacity = 1.0f;
  if (opacity != d.panelOpacity) {
    d.panelOpacity = opacity;
    if (g_WindowServices.PanelOpacitySet) g_WindowServices.PanelOpacitySet(opacity);
  }
  d.displayPresetIndex = g.indexTest;
}

void settings_groups_read(int performanceClass) {
  DISPLAY_GROUP display = g_DisplaySettings.group;
  if (performanceClass >= 1 && performanceClass <= 5 && g_pSettingsGroups)
    g_pSettingsGroups->Preset(SETTINGS_GROUP_DISPLAY, performanceClass, &display, sizeof display);
  display_group_read(&display);
  display_group_apply(display);
  if (!g_pSettingsGroups) return;
  for (int group : {SETTINGS_GROUP_TRAFFIC, SETTINGS_GROUP_TERRAIN, SETTINGS_GROUP_WEATHER})
    g_pSettingsGroups->GroupLoad(group, performanceClass);
}

// ---- single keys ---------------------------------------------------------

void single_keys_read() {
  USER_SETTINGS& u = g_UserSettings;
  read_i32("INTERNATIONAL", "ASLAT", &u.aslat);
  read_i32("INTERNATIONAL", "ASLON", &u.aslon);
  std::int16_t measure = static_cast<std::int16_t>(GlobalSettings.MEASURE);
  read_i16("INTERNATIONAL", "MEASURE", &measure);
  GlobalSettings.MEASURE = static_cast<std::uint16_t>(measure);
  read_i16("CONTROLS", "KBDAIL", &u.kbdAil);
  read_i16("CONTROLS", "KBDELEV", &u.kbdElev);
  read_i16("CONTROLS", "KBDRUD", &u.kbdRud);
  // These come back on whenever the file lacks them.
  u.panelMasking = 1;
  u.panelStretching = 1;
  read_i32("PANELS", "PANEL_MASKING", &u.panelMasking);
  read_i32("PANELS", "PANEL_STRETCHING", &u.panelStretching);
  std::int32_t units = u.tooltipUnits;
  read_i32("PANELS", "UNITS_OF_MEASURE", &units);
  tooltip_units_getset(&units);
  read_i32("USERINTERFACE", "PAUSE_ON_LOST_FOCUS", &u.pauseOnLostFocus);
  read_text("USERINTERFACE", "SITUATION", u.situation, sizeof u.situation);
  read_i32("USERINTERFACE", "PROMPT_ON_EXIT", &u.promptOnExit);
  read_i32("SOUND", "SOUND", &u.sound);
  u.showOpeningScreen = 1;
  read_i32("STARTUP", "SHOW_OPENING_SCREEN", &u.showOpeningScreen);
  read_text("STARTUP", "STARTUP_DEMO", u.startupDemo, sizeof u.startupDemo);
  read_i32("STARTUP", "DEMO", &u.demo);
  read_i16("SIM", "SYSCLOCK", &u.sysClock);
  u.sysClockDate = 1;
  u.sysClockTime = 1;
  read_i16("GRAPHICS", "TEXTURE_QUALITY", &u.textureQuality);
  read_i16("GRAPHICS", "IMAGE_QUALITY", &u.imageQuality);
}

void sound_read() {
  SettingsState& s = state();
  if (g_SoundServices.SoundSettingsGet) g_SoundServices.SoundSettingsGet(&s.sound);
  // The file's SOUND_QUALITY is never read back: start-up always asks for
  // the best quality.
  s.sound.quality = 3;
  read_i32("SOUND", "SOUND_LOD", &g_UserSettings.soundLod);
  s.sound.lod = g_UserSettings.soundLod;
  if (g_SoundServices.SoundSettingsSet) g_SoundServices.SoundSettingsSet(&s.sound);
}

void atc_read() {
  ATC_SERVER_OPTIONS* m_pInstance = g_pAtcServerOptions;
  OZV_ASSERT(m_pInstance);
  if (!m_pInstance) return;
  read_i32("ATC", "AutoOpenAirTrafficWindow", &m_pInstance->AutoOpenAirTrafficWindow);
  read_i32("ATC", "UsePilotVoice", &m_pInstance->UsePilotVoice);
  std::int32_t voice = m_pInstance->pPilotVoice ? m_pInstance->pPilotVoice->GetPilotVoice()
                                                  : m_pInstance->PilotVoice;
  read_i32("ATC", "PilotVoice", &voice);
  m_pInstance->PilotVoice = voice;
  if (m_pInstance->pPilotVoice) m_pInstance->pPilotVoice->SetPilotVoice(voice);
}

void labels_read() {
  LABEL_SETTINGS settings = g_LabelSettings;
  read_bool("AContain", "ShowLabels", &settings.showLabels);
  read_bool("AContain", "ShowUserLabel", &settings.showUserLabel);
  read_bit("AContain", "ShowLabelManufacturer", &settings.partFlags, LABEL_MANUFACTURER);
  read_bit("AContain", "ShowLabelModel", &settings.partFlags, LABEL_MODEL);
  read_bit("AContain", "ShowLabelTailNumber", &settings.partFlags, LABEL_TAIL_NUMBER);
  read_bit("AContain", "ShowLabelDistance", &settings.partFlags, LABEL_DISTANCE);
  read_bit("AContain", "ShowLabelAltitude", &settings.partFlags, LABEL_ALTITUDE);
  read_bit("AContain", "ShowLabelAirspeed", &settings.partFlags, LABEL_AIRSPEED);
  read_bit("AContain", "ShowLabelHeading", &settings.partFlags, LABEL_HEADING);
  read_bit("AContain", "ShowLabelAirline", &settings.partFlags, LABEL_AIRLINE);
  read_bit("AContain", "ShowLabelAirlineAndFlightNumber", &settings.partFlags, LABEL_AIRLINE_AND_FLIGHT_NUMBER);
  read_bit("AContain", "ShowLabelFlightPlan", &settings.partFlags, LABEL_FLIGHT_PLAN);
  read_bit("AContain", "ShowLabelContainerId", &settings.partFlags, LABEL_CONTAINER_ID);
  std::int32_t delay = static_cast<std::int32_t>(settings.labelDelay);
  read_i32("AContain", "LabelDelay", &delay);
  settings.labelDelay = static_cast<std::uint32_t>(delay);
  char sz[LABEL_COLOR_TEXT_SIZE] = "";
  if (configuration_string_get("AContain", "LabelColor", sz, sizeof sz) > 0)
    OZV_ASSERT_MSG(label_color_parse(sz, &settings.uLabelColor), "LabelColor is not a hexadecimal colour");
  if (settings.labelDelay < LABEL_DELAY_MIN) settings.labelDelay = LABEL_DELAY_MIN;
  if (settings.uLabelColor == 0) settings.uLabelColor = LABEL_COLOR_DEFAULT;
  g_LabelSettings = settings;
}

void labels_write() {
  const LABEL_SETTINGS& s = g_LabelSettings;
  auto bit = [&](std::uint32_t b) { return (s.partFlags & b) ? 1 : 0; };
  configuration_int_set("AContain", "ShowLabels", s.showLabels);
  configuration_int_set("AContain", "ShowUserLabel", s.showUserLabel);
  configuration_int_set("AContain", "ShowLabelManufacturer", bit(LABEL_MANUFACTURER));
  configuration_int_set("AContain", "ShowLabelModel", bit(LABEL_MODEL));
  configuration_int_set("AContain", "ShowLabelTailNumber", bit(LABEL_TAIL_NUMBER));
  configuration_int_set("AContain", "ShowLabelDistance", bit(LABEL_DISTANCE));
  configuration_int_set("AContain", "ShowLabelAltitude", bit(LABEL_ALTITUDE));
  configuration_int_set("AContain", "ShowLabelAirline", bit(LABEL_AIRLINE));
  configuration_int_set("AContain", "ShowLabelAirlineAndFlightNumber", bit(LABEL_AIRLINE_AND_FLIGHT_NUMBER));
  configuration_int_set("AContain", "ShowLabelFlightPlan", bit(LABEL_FLIGHT_PLAN));
  configuration_int_set("AContain", "ShowLabelContainerId", bit(LABEL_CONTAINER_ID));
  configuration_int_set("AContain", "ShowLabelAirspeed", bit(LABEL_AIRSPEED));
  configuration_int_set("AContain", "ShowLabelHeading", bit(LABEL_HEADING));
  configuration_int_set("AContain", "LabelDelay", static_cast<int>(s.labelDelay));
  char text[LABEL_COLOR_TEXT_SIZE];
  const int n = std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(s.uLabelColor));
  OZV_ASSERT_MSG(n > 0 && n < static_cast<int>(sizeof text), "LabelColor does not format");
  if (n > 0 && n < static_cast<int>(sizeof text)) configuration_string_set("AContain", "LabelColor", text);
}

void atc_write() {
  ATC_SERVER_OPTIONS* server = g_pAtcServerOptions;
  if (!server) return;
  configuration_int_set("ATC", "AutoOpenAirTrafficWindow", server->AutoOpenAirTrafficWindow);
  configuration_int_set("ATC", "UsePilotVoice", server->UsePilotVoice);
  configuration_int_set("ATC", "PilotVoice",
                        server->pPilotVoice ? server->pPilotVoice->GetPilotVoice() : server->PilotVoice);
}

}  // namespace

bool label_color_parse(const char* text, std::uint32_t* color) {
  // strtoul in place of a %X scan: an overflowing text is refused instead
  // of being undefined, and a sign is no part of a colour.
  if (!text || !color) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-' || *p == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(p, &end, 16);
  if (end == p || errno == ERANGE || value > 0xFFFFFFFFul) return false;
  *color = static_cast<std::uint32_t>(value);
  return true;
}

void SetGlobalRealism(const REALISM_VARS* pRealism) {
  OZV_ASSERT(pRealism);
  if (pRealism && pRealism != &g_GlobalRealism) g_GlobalRealism = *pRealism;
  if (ISim* sim = UserSimGet())
    sim->VarSet(SIMVAR_STRUCT_REALISM_VARS, &g_GlobalRealism, 0);
}

void realism_read() {
  REALISM_VARS realism = REALISM_DEFAULTS;
  // A file without AutoCoord means auto-coordination off.
  realism.AutoCoord = 0;
  config_table_read(REALISM_SECTION, realism_items(), &realism, nullptr, 0);
  SetGlobalRealism(&realism);
}

void realism_write() {
  for (const CONFIG_ITEM* item = realism_items(); item->keyword; ++item)
    config_write(REALISM_SECTION, item->keyword, reinterpret_cast<const char*>(&g_GlobalRealism) + item->var,
                 item->type, item->var_type_data, nullptr, 0);
}

void realism_chain_message_handler(DWORD code, void* /*data*/) {
  if (code != CHAIN_MESSAGE_REALISM_AUTOCOORD) return;
  if (configuration_key_exists_private(REALISM_SECTION, "AutoCoord", nullptr, 0)) return;
  g_GlobalRealism.AutoCoord = 0;
  SetGlobalRealism(&g_GlobalRealism);
}

void realism_toggle_auto_coordination() {
  g_GlobalRealism.AutoCoord = g_GlobalRealism.AutoCoord ? 0 : 1;
  SetGlobalRealism(&g_GlobalRealism);
}

int ini_read() {
  const int performanceClass = g_ShellServices.PerformanceBucketGet ? g_ShellServices.PerformanceBucketGet(1) : 0;
  if (g_pSettingsGroups) g_pSettingsGroups->HardwareLoad(performanceClass);
  settings_groups_read(performanceClass);
  single_keys_read();
  sound_read();
  atc_read();
  labels_read();
  g_DisplaySettings.quickTipsWorking = g_DisplaySettings.quickTips;

  SettingsState& s = state();
  processor_mask_settings_read(&s.processorMask);
  s.reportLoadErrorsPresent = configuration_key_exists_private("DEBUG", "ReportLoadErrors", nullptr, 0) != 0;
  if (s.reportLoadErrorsPresent) configuration_int_get("DEBUG", "ReportLoadErrors", &s.reportLoadErrors);

  realism_read();
  SetGlobalRealism(&g_GlobalRealism);
  return 0;
}

int ini_write() {
  if (g_pSettingsGroups) g_pSettingsGroups->HardwareSave();
  display_group_write(g_DisplaySettings.group);
  if (g_pSettingsGroups) {
    for (int group : {SETTINGS_GROUP_TRAFFIC, SETTINGS_GROUP_TERRAIN, SETTINGS_GROUP_WEATHER})
      g_pSettingsGroups->GroupSave(group);
  }
  labels_write();
  atc_write();
  const USER_SETTINGS& u = g_UserSettings;
  configuration_int_set("CONTROLS", "KBDAIL", u.kbdAil);
  configuration_int_set("CONTROLS", "KBDELEV", u.kbdElev);
  configuration_int_set("CONTROLS", "KBDRUD", u.kbdRud);
  configuration_int_set("GRAPHICS", "TEXTURE_QUALITY", u.textureQuality);
  configuration_int_set("GRAPHICS", "IMAGE_QUALITY", u.imageQuality);
  configuration_int_set("INTERNATIONAL", "ASLAT", u.aslat);
  configuration_int_set("INTERNATIONAL", "ASLON", u.aslon);
  configuration_int_set("INTERNATIONAL", "MEASURE", static_cast<std::int16_t>(GlobalSettings.MEASURE));
  configuration_int_set("PANELS", "PANEL_MASKING", u.panelMasking);
  configuration_int_set("PANELS", "PANEL_STRETCHING", u.panelStretching);
  configuration_int_set("PANELS", "UNITS_OF_MEASURE", tooltip_units_getset(nullptr));
  realism_write();
  configuration_int_set("SIM", "SYSCLOCK", u.sysClock);
  SettingsState& s = state();
  configuration_int_set("SOUND", "SOUND", u.sound);
  configuration_int_set("SOUND", "SOUND_QUALITY", s.sound.quality);
  configuration_int_set("SOUND", "SOUND_LOD", u.soundLod);
  configuration_int_set("STARTUP", "DEMO", u.demo);
  configuration_int_set("STARTUP", "SHOW_OPENING_SCREEN", u.showOpeningScreen);
  configuration_string_set("STARTUP", "STARTUP_DEMO", u.startupDemo);
  configuration_int_set("USERINTERFACE", "PAUSE_ON_LOST_FOCUS", u.pauseOnLostFocus);
  configuration_int_set("USERINTERFACE", "PROMPT_ON_EXIT", u.promptOnExit);
  configuration_string_set("USERINTERFACE", "SITUATION", u.situation);
  if (s.reportLoadErrorsPresent) configuration_int_set("DEBUG", "ReportLoadErrors", s.reportLoadErrors);
  configuration_int_set("JobScheduler", "AffinityMask", static_cast<int>(s.processorMask.affinityMask));
  configuration_int_set("JobScheduler", "DisableHyperthreads", static_cast<int>(s.processorMask.disableHyperthreads));
  return 0;
}
