// Camera definitions read from the "CameraDefinition." sections of the
// global camera file, a flight or an aircraft's configuration.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/text/resstring.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/window/camera/cameradefsystem.h"

namespace {

OZV_DBG_OBJ(0);

constexpr char kSectionPrefix[] = "CameraDefinition.";
constexpr std::size_t kSectionPrefixChars = sizeof kSectionPrefix - 1;
constexpr int kSectionNamesStart = 20000;
constexpr UINT kMissingCategoryText = 297;
constexpr int kAlertOk = 0;

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

// One section of one file, read through the cached configuration reader.
struct SectionReader {
  const char* path;
  int folder;
  const char* section;

  bool has(const char* key) const { return configuration_key_exists_private(section, key, path, folder) != 0; }
  // False when absent; an empty value is present.
  bool text(const char* key, char* buffer, int size) const {
    buffer[0] = '\0';
    if (!has(key)) return false;
    configuration_string_get_private(section, key, buffer, size, path, folder);
    return true;
  }
  bool number(const char* key, double* value) const {
    if (!has(key)) return false;
    configuration_float_get_private(section, key, value, path, folder);
    return true;
  }
  bool integer(const char* key, int* value) const {
    if (!has(key)) return false;
    configuration_int_get_private(section, key, value, path, folder);
    return true;
  }
  // Any text but FALSE, NO and 0 is true.
  void flag(const char* key, BYTE* field) const {
    char value[64];
    if (!text(key, value, sizeof value)) return;
    *field = !(strcasecmp(value, "FALSE") == 0 || strcasecmp(value, "NO") == 0 || std::strcmp(value, "0") == 0);
  }
  // A word in no row gives the table's first row.
  bool keyword(const char* key, const CAMERA_KEYWORD* table, int* value) const {
    char word[128];
    if (!text(key, word, sizeof word)) return false;
    const int v = camera_keyword_value(table, word);
    *value = v < 0 ? table[0].value : v;
    return true;
  }
  void real(const char* key, CCameraDefinition* d, bool (CCameraDefinition::*set)(float)) const {
    double v = 0;
    if (number(key, &v)) (d->*set)(static_cast<float>(v));
  }
};

// The keys a section may hold; a name with `instanced` also matches itself
// followed by ".<number>".
struct VALID_KEY {
  const char* name;
  bool instanced;
};
constexpr VALID_KEY kValidKeys[] = {
    {"Title", false}, {"Guid", false}, {"Description", false}, {"Origin", false}, {"Track", false},
    {"TargetCategory", false}, {"ClipMode", false}, {"SnapPbhAdjust", false}, {"PanPbhAdjust", false},
    {"XyzAdjust", false}, {"ShowAxis", false}, {"AllowZoom", false}, {"InitialZoom", false}, {"MinZoom", false},
    {"SmoothZoomTime", false}, {"ShowWeather", false}, {"CycleHidden", false}, {"CycleHideRadius", false},
    {"ShowPanel", false}, {"MomentumEffect", false}, {"ShowLensFlare", false}, {"PanPbhReturn", false},
    {"SnapPbhReturn", false}, {"InstancedBased", false}, {"NoSortTitle", false}, {"Transition", false},
    {"PitchPanRate", false}, {"HeadingPanRate", false}, {"PanAcceleratorTime", false}, {"XYZRate", false},
    {"XYZAcceleratorTime", false}, {"ZoomPanScalar", false}, {"Category", false}, {"InitialXyz", false},
    {"InitialPbh", false}, {"ChaseDistance", false}, {"ChaseAltitude", false}, {"ChaseHeading", false},
    {"ChaseTime", false}, {"ChaseDistanceAdjustRate", false}, {"HotKeySelect", false},
    {"FixedLatitude", false}, {"FixedLongitude", false}, {"FixedAltitude", false}, {"InstanceLatitude", true},
    {"InstanceLongitude", true}, {"InstanceAltitude", true}, {"InstanceTitle", true}};

bool key_is_valid(const char* key, std::size_t length) {
  for (const VALID_KEY& k : kValidKeys) {
    const std::size_t n = std::strlen(k.name);
    if (length < n || strncasecmp(key, k.name, n) != 0) continue;
    if (length == n && (k.instanced ? std::strcmp(k.name, "InstanceTitle") != 0 : true)) return true;
    if (!k.instanced || key[n] != '.' || length == n + 1) continue;
    std::size_t i = n + 1;
    while (i < length && key[i] >= '0' && key[i] <= '9') ++i;
    if (i == length) return true;
  }
  return false;
}

// The language text with its first two "%s" replaced by the arguments; any
// other '%' stays as it is, so a text from the language file cannot read
// arguments that are not there.
std::string format_two(const char* text, const char* first, const char* second) {
  std::string out;
  int used = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && used < 2) {
      out += used++ == 0 ? first : second;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void missing_category_alert(const char* path, const char* section) {
  char text[256] = {};
  if (resource_string_get(kMissingCategoryText, text, sizeof text) <= 0) return;
  const std::string message = format_two(text, path, section);
  if (!message.empty()) VeVovoZuduv(message.c_str(), kAlertOk);
}

struct ENUM_KEY {
  const char* key;
  const CAMERA_KEYWORD* table;
  bool (CCameraDefinition::*set)(int);
  const char* message;  // null: only the setter's own report
};

void trace_definition(const CCameraDefinition* d) {
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nCamera:\n  Title         = %s", d->title.c_str());
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Description      = %s", d->description.c_str());
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Origin           = (%d), %s", d->origin,
            camera_keyword_name(g_CameraOriginKeywords, d->origin));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  SnapPbhAdjust    = (%d), %s", d->snapPbhAdjust,
            camera_keyword_name(g_CameraPbhAdjustKeywords, d->snapPbhAdjust));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  PanPbhAdjust     = (%d), %s", d->panPbhAdjust,
            camera_keyword_name(g_CameraPbhAdjustKeywords, d->panPbhAdjust));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Track            = (%d), %s", d->track,
            camera_keyword_name(g_CameraTrackKeywords, d->track));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Allow Zoom       = %d", d->allowZoom);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Show Axis        = (%d), %s", d->showAxis,
            camera_keyword_name(g_CameraShowAxisKeywords, d->showAxis));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Show Weather     = %d", d->showWeather);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Transition       = %d", d->transition);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Default Zoom     = %f", static_cast<double>(d->initialZoom));
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Pitch Pan Rate   = %f", d->pitchPanRate * kToDegrees);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\n  Heading Pan Rate = %f", d->headingPanRate * kToDegrees);
}

}  // namespace

int CCameraDefinitionSystem::LoadCameraDefinitions(const char* path, int folder, int source) {
  CONFIG_READER* reader = path ? get_config_object(path, folder) : nullptr;
  if (!reader) return 0;
  // The list grows until every name fits: a long list of sections must not
  // cost the file its cameras.
  std::vector<char> names(kSectionNamesStart);
  int length = 0;
  for (;;) {
    length = reader->get_section_names(names.data(), static_cast<int>(names.size()));
    if (length < static_cast<int>(names.size())) break;
    names.resize(names.size() * 2);
  }
  // Sections are read one by one through the cache, which may drop this
  // reader; the names are copied first.
  std::vector<std::string> sections;
  for (const char* name = names.data(); length > 0 && *name; name += std::strlen(name) + 1)
    if (strncasecmp(name, kSectionPrefix, kSectionPrefixChars) == 0) sections.emplace_back(name);
  int created = 0;
  for (const std::string& section : sections)
    if (LoadCameraFromConfig(path, folder, section.c_str(), source) == 1) ++created;
  return created;
}

bool CCameraDefinitionSystem::ReadLLA(const char* section, const char* prefix, const char* suffix, const char* path,
                                      int folder, double out[3]) {
  const SectionReader r{path, folder, section};
  char key[32];
  char value[64];
  if (std::snprintf(key, sizeof key, "%sLatitude%s", prefix, suffix) >= static_cast<int>(sizeof key)) {
    report("Latitude StringCchPrintf error in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (!r.text(key, value, sizeof value)) return false;
  double lat = 0, lon = 0, alt = 0;
  if (ascii_to_binary(value, NUMBER_TYPE_LAT_DEGREES, &lat) != ATOB_OK) {
    report("Latitude ascii_to_binary error in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (std::snprintf(key, sizeof key, "%sLongitude%s", prefix, suffix) >= static_cast<int>(sizeof key)) {
    report("Longitude StringCchPrintf error in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (!r.text(key, value, sizeof value)) {
    report("Did not find Longitude after finding Latitude in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (ascii_to_binary(value, NUMBER_TYPE_LON_DEGREES, &lon) != ATOB_OK) {
    report("Longitude ascii_to_binary error in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (std::snprintf(key, sizeof key, "%sAltitude%s", prefix, suffix) >= static_cast<int>(sizeof key)) {
    report("Altitude StringCchPrintf error in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  if (!r.number(key, &alt)) {
    report("Did not find Altitude after finding Latitude & Longitude in CCameraDefinitionSystem::ReadLLA");
    return false;
  }
  out[0] = lat;
  out[1] = lon;
  out[2] = static_cast<float>(alt);
  return true;
}

void CCameraDefinitionSystem::ValidateSectionKeywords(const char* path, int folder, const char* section) {
  std::string qualified;
  if (!file_qualify(path, folder, qualified) || qualified.size() >= 260) return;
  std::vector<char> lines(16384);
  if (profile_read_section(section, lines.data(), static_cast<int>(lines.size()), qualified.c_str()) <= 0) return;
  for (const char* line = lines.data(); *line; line += std::strlen(line) + 1) {
    const char* equals = std::strchr(line, '=');
    const std::size_t length = equals ? static_cast<std::size_t>(equals - line) : std::strlen(line);
    if (key_is_valid(line, length)) continue;
    const std::string key(line, length);
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Camera configuration has invalid keyword (%s) in section (%s) in file (%s)",
                 key.c_str(), section, qualified.c_str());
    return;
  }
}

int CCameraDefinitionSystem::LoadCameraFromConfig(const char* path, int folder, const char* section, int source) {
  const SectionReader r{path, folder, section};
  char title[512], guidText[512];
  const bool haveTitle = r.text("Title", title, sizeof title) && title[0];
  const bool haveGuid = r.text("Guid", guidText, sizeof guidText) && std::strlen(guidText) >= 32;
  if (!haveTitle) report("Camera Definitions must have a name");
  if (!haveGuid) report("Camera Definitions must have a GUID and the GUID must be 32 hex digits in length");
  ValidateSectionKeywords(path, folder, section);
  if (!haveTitle || !haveGuid) return 0;

  plat::sys::CriticalSectionLock lock(&m_lock);
  GUID guid{};
  String_To_GUID128(&guid, guidText);
  CCameraDefinition* d = Add(title, guid);
  if (!d) return 0;
  d->SetSource(source);
  char description[512];
  if (r.text("Description", description, sizeof description)) d->description = description;

  int defaultCategory = CAMERA_CATEGORY_CUSTOM;
  if (source == CAMERA_SOURCE_FLIGHT || source == CAMERA_SOURCE_AIRCRAFT)
    defaultCategory = CAMERA_CATEGORY_AIRCRAFT;
  else if (source != CAMERA_SOURCE_GLOBAL && source != CAMERA_SOURCE_TEMPLATE)
    report("Unknown Camera Source");

  const ENUM_KEY enums[] = {
      {"Origin", g_CameraOriginKeywords, &CCameraDefinition::SetOrigin,
       "Bad config Origin Value; File = %s, Section = %s"},
      {"Track", g_CameraTrackKeywords, &CCameraDefinition::SetTrack, "Bad config Track Value; File = %s, Section = %s"},
      {"TargetCategory", g_CameraTargetKeywords, &CCameraDefinition::SetTargetCategory,
       "Bad config TargetCategory Value; File = %s, Section = %s"},
      {"ClipMode", g_CameraClipKeywords, &CCameraDefinition::SetClipMode,
       "Bad config ClipMode Value; File = %s, Section = %s"},
      {"SnapPbhAdjust", g_CameraPbhAdjustKeywords, &CCameraDefinition::SetSnapPbhAdjust,
       "Bad config SnapPbhAdjust Value; File = %s, Section = %s"},
      {"PanPbhAdjust", g_CameraPbhAdjustKeywords, &CCameraDefinition::SetPanPbhAdjust,
       "Bad config PanPbhAdjust Value; File = %s, Section = %s"},
  };
  for (const ENUM_KEY& k : enums) {
    int value = 0;
    if (!r.keyword(k.key, k.table, &value)) continue;
    // World-object cameras need an object, which only a template can give.
    const bool refused = k.set == &CCameraDefinition::SetOrigin && value == CAMERA_ORIGIN_WORLD_OBJECT;
    if (refused || !(d->*k.set)(value)) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, k.message, path, section);
  }
  if (d->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL || d->panPbhAdjust == CAMERA_PBH_ORTHOGONAL) {
    d->snapPbhAdjust = d->panPbhAdjust = CAMERA_PBH_ORTHOGONAL;
    d->initialPbh = CPitchBankHeading{};
  }
  r.flag("XyzAdjust", &d->xyzAdjust);
  int axis = 0;
  if (r.keyword("ShowAxis", g_CameraShowAxisKeywords, &axis)) d->SetShowAxis(axis);
  r.flag("AllowZoom", &d->allowZoom);
  r.real("InitialZoom", d, &CCameraDefinition::SetZoom);
  r.real("MinZoom", d, &CCameraDefinition::SetMinZoom);
  r.real("SmoothZoomTime", d, &CCameraDefinition::SetSmoothZoomTime);
  r.flag("ShowWeather", &d->showWeather);
  r.flag("CycleHidden", &d->cycleHidden);
  double radius = 0;
  if (r.number("CycleHideRadius", &radius)) d->SetCycleHideRadius(static_cast<float>(radius));
  r.flag("ShowPanel", &d->showPanel);
  r.flag("MomentumEffect", &d->momentumEffect);
  r.flag("ShowLensFlare", &d->showLensFlare);
  r.flag("PanPbhReturn", &d->panPbhReturn);
  r.flag("SnapPbhReturn", &d->snapPbhReturn);
  BYTE instanced = 0;
  r.flag("InstancedBased", &instanced);
  if (instanced) d->MakeInstanceBased();
  r.flag("NoSortTitle", &d->noSortTitle);
  r.flag("Transition", &d->transition);

  if (d->snapPbhAdjust == CAMERA_PBH_SWIVEL || d->panPbhAdjust == CAMERA_PBH_SWIVEL) {
    r.real("PitchPanRate", d, &CCameraDefinition::SetPitchPanRate);
    r.real("HeadingPanRate", d, &CCameraDefinition::SetHeadingPanRate);
    r.real("PanAcceleratorTime", d, &CCameraDefinition::SetPanAcceleratorTime);
    r.real("XYZRate", d, &CCameraDefinition::SetXyzRate);
    r.real("XYZAcceleratorTime", d, &CCameraDefinition::SetXyzAcceleratorTime);
    r.real("ZoomPanScalar", d, &CCameraDefinition::SetZoomPanScalar);
  }

  int category = defaultCategory;
  if (!r.keyword("Category", g_CameraCategoryKeywords, &category)) missing_category_alert(path, section);
  d->SetCategory(category);

  double three[3] = {};
  if (r.has("InitialXyz")) {
    configuration_float_array_get_private(section, "InitialXyz", three, 3, path, folder);
    d->SetBiasXyz(static_cast<float>(three[0]), static_cast<float>(three[1]), static_cast<float>(three[2]));
  }

  if (d->track < CAMERA_TRACK_NONE || d->track > CAMERA_TRACK_FIXED_CHASE_LOCKED) {
    report("Unsupported Track");
  } else if (d->track <= CAMERA_TRACK_TRACK_BANK) {
    if (r.has("InitialPbh")) {
      double pbh[3] = {};
      configuration_float_array_get_private(section, "InitialPbh", pbh, 3, path, folder);
      const PBHF32 degrees{static_cast<float>(pbh[0]), static_cast<float>(pbh[1]), static_cast<float>(pbh[2])};
      d->initialPbh.SetFromDegrees(&degrees);
    }
  } else {
    double v = 0;
    if (r.number("ChaseDistance", &v) && v >= 0 && v <= 3000) d->chaseDistance = static_cast<float>(v);
    if (r.number("ChaseAltitude", &v) && v >= -1000 && v <= 3000) d->chaseAltitude = static_cast<float>(v);
    r.real("ChaseHeading", d, &CCameraDefinition::SetChaseHeading);
    r.real("ChaseTime", d, &CCameraDefinition::SetChaseTime);
    r.real("ChaseDistanceAdjustRate", d, &CCameraDefinition::SetChaseDistanceRate);
  }

  int hotKey = -1;
  const bool haveHotKey = r.integer("HotKeySelect", &hotKey);
  if (d->origin == CAMERA_ORIGIN_COCKPIT) d->showPanel = 1;
  if (d->origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT) d->showPanel = 0;
  trace_definition(d);

  if (d->IsInstanceBased()) {
    for (int n = 0;; ++n) {
      char suffix[12];
      if (std::snprintf(suffix, sizeof suffix, ".%d", n) >= static_cast<int>(sizeof suffix)) {
        report("Suffix buffer too small");
        break;
      }
      double lla[3] = {};
      if (!ReadLLA(section, "Instance", suffix, path, folder, lla)) break;
      char titleKey[20];
      if (std::snprintf(titleKey, sizeof titleKey, "InstanceTitle.%d", n) >= static_cast<int>(sizeof titleKey)) {
        report("szTitleKeyWord buffer too small");
        break;
      }
      char instanceTitle[256];
      if (!r.text(titleKey, instanceTitle, sizeof instanceTitle)) {
        report("Missing Instance Title");
        continue;
      }
      if (!instanceTitle[0]) {
        report("Empty title passed to CCameraDefinition::AddInstance");
        continue;
      }
      CCameraInstanceDelay pending;
      pending.guid = d->guid;
      pending.title = instanceTitle;
      pending.id = NextId();
      pending.position = std::make_unique<LLAF64>(LLAF64{lla[0], lla[1], lla[2]});
      d->AddInstanceDelay(pending);
    }
  } else {
    if (d->origin == CAMERA_ORIGIN_FIXED || d->targetCategory == CAMERA_TARGET_FIXED) {
      double lla[3] = {};
      if (!ReadLLA(section, "Fixed", "", path, folder, lla)) {
        report("Did not get a FixedLat/Lon/Alt");
        m_definitions.pop_back();
        return 0;
      }
      d->SetFixedPosition(LLAF64{lla[0], lla[1], lla[2]});
    }
    window_announce_camera(d, d->id, d->fixedPosition.get(), INVALID_OBJECT_ID);
  }
  if (haveHotKey && hotKey >= 0) SetHotKeyAssociation(d, hotKey);
  return 1;
}
