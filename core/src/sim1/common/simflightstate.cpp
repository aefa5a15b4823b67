// The sections an object's base writes into a saved flight and reads back:
// [Sim.N], [SimVars.N] (or the old [Plane.N]), the radios', [Slew.N], the
// failed systems', [DroppableObjects.N] and [Freeze.N], through item tables
// over module-level staging values; [HoistConnection.N] for the slung
// object's connection point.
// Main thread only: the staging values are shared by all objects.
#include "core/src/sim1/common/simflightstate.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/util.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_services.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager_services.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kSectionSize = 100;
constexpr int kTitleSize = 128;
constexpr int kUnitBool = 143;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

// The staging values every table points at.
struct Staging {
  char title[kTitleSize];
  LATLONALT position;
  double pitch, bank, heading;
  double pVel, bVel, hVel, xVel, yVel, zVel;
  int onGround;
  double platformHeight;
  int slewActive;
  int freezeLocation, freezeAltitude, freezeAttitude;
  SYSTEM_FAILURE_STATE failure;
  int cableIndex;
  double cableLength;
};
Staging g_stage;

CONFIG_VAR_TYPE_DATA param(std::int32_t value) {
  CONFIG_VAR_TYPE_DATA d{};
  d.count = value;
  return d;
}

CONFIG_ITEM item(const char* key, const void* var, std::uint32_t type, std::int32_t parameter = 0) {
  return CONFIG_ITEM{key, config_item_var(var), CONFIG_BASE_ABSOLUTE, type, param(parameter), 0};
}

// The tables, built once: their rows hold the staging values' addresses.
struct Tables {
  CONFIG_ITEM sim[2];
  CONFIG_ITEM plane[2];
  CONFIG_ITEM simVars[15];
  CONFIG_ITEM planeVars[7];
  CONFIG_ITEM slew[2];
  CONFIG_ITEM freeze[4];
  CONFIG_ITEM failure[5];
  CONFIG_ITEM failureTimes[3];
  CONFIG_ITEM hoist[3];
};
const Tables& tables() {
  static const Tables t = [] {
    Staging& s = g_stage;
    Tables r{};
    r.sim[0] = item("Sim", s.title, CONFIG_ITEM_TYPE_STRING, kTitleSize);
    r.plane[0] = item("Aircraft", s.title, CONFIG_ITEM_TYPE_STRING, kTitleSize);
    const CONFIG_ITEM position[6] = {
        item("Latitude", &s.position.lat, CONFIG_ITEM_TYPE_NUMBER, NUMBER_TYPE_LAT_DMS),
        item("Longitude", &s.position.lon, CONFIG_ITEM_TYPE_NUMBER, NUMBER_TYPE_LON_DMS),
        item("Altitude", &s.position.alt, CONFIG_ITEM_TYPE_NUMBER, NUMBER_TYPE_ALT_FEET),
        item("Pitch", &s.pitch, CONFIG_ITEM_TYPE_DOUBLE),
        item("Bank", &s.bank, CONFIG_ITEM_TYPE_DOUBLE),
        item("Heading", &s.heading, CONFIG_ITEM_TYPE_DOUBLE)};
    for (int i = 0; i < 6; ++i) r.simVars[i] = r.planeVars[i] = position[i];
    r.simVars[6] = item("PVelBodyAxis", &s.pVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[7] = item("BVelBodyAxis", &s.bVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[8] = item("HVelBodyAxis", &s.hVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[9] = item("XVelBodyAxis", &s.xVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[10] = item("YVelBodyAxis", &s.yVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[11] = item("ZVelBodyAxis", &s.zVel, CONFIG_ITEM_TYPE_DOUBLE);
    r.simVars[12] = item("SimOnGround", &s.onGround, CONFIG_ITEM_TYPE_BOOL32);
    r.simVars[13] = item("OnPlatformHeight", &s.platformHeight, CONFIG_ITEM_TYPE_DOUBLE);
    r.slew[0] = item("Active", &s.slewActive, CONFIG_ITEM_TYPE_BOOL32);
    r.freeze[0] = item("Location", &s.freezeLocation, CONFIG_ITEM_TYPE_BOOL32);
    r.freeze[1] = item("Altitude", &s.freezeAltitude, CONFIG_ITEM_TYPE_BOOL32);
    r.freeze[2] = item("Attitude", &s.freezeAttitude, CONFIG_ITEM_TYPE_BOOL32);
    SYSTEM_FAILURE_STATE& f = s.failure;
    r.failure[0] = item("ID", f.id, CONFIG_ITEM_TYPE_BLOB, sizeof f.id);
    r.failure[1] = item("SubIndex", &f.subIndex, CONFIG_ITEM_TYPE_INT32);
    r.failure[2] = item("Health", &f.health, CONFIG_ITEM_TYPE_FLOAT);
    r.failure[3] = item("Armed", &f.armed, CONFIG_ITEM_TYPE_BOOL32);
    r.failureTimes[0] = item("ArmedFailureFromTime", &f.armedFromTime, CONFIG_ITEM_TYPE_INT32);
    r.failureTimes[1] = item("ArmedFailureToTime", &f.armedToTime, CONFIG_ITEM_TYPE_INT32);
    r.hoist[0] = item("CableIndex", &s.cableIndex, CONFIG_ITEM_TYPE_INT32);
    r.hoist[1] = item("CableLength", &s.cableLength, CONFIG_ITEM_TYPE_DOUBLE);
    return r;
  }();
  return t;
}

// The readers fill their rows' statuses: each read works on a copy.
template <std::size_t N>
int read_table(const char* base, const CONFIG_ITEM (&rows)[N], FlightFileInfo* flight, int index) {
  CONFIG_ITEM copy[N];
  std::memcpy(copy, rows, sizeof copy);
  return flight_items_read_single(base, copy, nullptr, flight, index);
}

// An angle in degrees from a flight file, in radians within [-pi, pi].
double angle_from_file(double degrees) {
  double a = degrees * kDegToRad;
  if (a > kPi)
    a -= kTwoPi;
  else if (a < -kPi)
    a += kTwoPi;
  if (a > kPi || a < -kPi) a = LimitAngleWithMod(a, 0);
  return a;
}

bool terrain_off_or_viewer() {
  int terrain = 1;
  configuration_int_get("TERRAIN", "ENABLE", &terrain);
  return terrain == 0 || (g_ShellServices.ModelViewerMode && g_ShellServices.ModelViewerMode());
}

// Droppable object sets: "ObjectSet.<j>" = "<type>, <count>", through the
// object's variables, which the droppable-object system answers.
constexpr int kUnitNumber = 50;

// The reader splits at commas and trims blanks, taking a backslashed
// character as it stands: a title is written so that it reads back whole.
void escape_list_item(const char* text, char* out, std::size_t size) {
  const std::size_t length = std::strlen(text);
  std::size_t w = 0;
  for (std::size_t i = 0; i < length && w + 3 < size; ++i) {
    const char c = text[i];
    const bool blankAtEnd = (c == ' ' || c == '\t') && (i == 0 || i + 1 == length);
    if (c == ',' || c == '\\' || blankAtEnd) out[w++] = '\\';
    out[w++] = c;
  }
  out[w] = '\0';
}

void droppable_objects_save(ModuleSim* sim, int index) {
  const auto write = g_FlightServices.Write;
  if (!write) return;
  char section[kSectionSize];
  std::snprintf(section, sizeof section, "DroppableObjects.%d", index);
  int written = 0;
  for (int i = 1;; ++i) {
    char type[kTitleSize] = "";
    if (sim->VarGet(SIMVAR_DROPPABLE_OBJECTS_TYPE, type, sizeof type, i) != 0 || !type[0]) return;
    double count = 0.0;
    if (sim->VarGet(SIMVAR_DROPPABLE_OBJECTS_COUNT, kUnitNumber, &count, i) != 0) count = 0.0;
    char escaped[2 * kTitleSize];
    escape_list_item(type, escaped, sizeof escaped);
    char text[kTitleSize];
    const int n = std::snprintf(text, sizeof text, "%s, %d", escaped, static_cast<int>(count));
    if (n < 0 || n >= static_cast<int>(sizeof text)) {
      // A title too long for its key loses only its own set: the keys stay
      // numbered without a gap, so the sets after it are read back.
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: droppable set \"%s\" is too long to save", type);
      continue;
    }
    char key[32];
    std::snprintf(key, sizeof key, "ObjectSet.%d", written++);
    CONFIG_VAR_TYPE_DATA size{};
    size.count = kTitleSize;
    write(section, key, text, CONFIG_ITEM_TYPE_STRING, size);
  }
}

void droppable_objects_load(ModuleSim* sim, FlightFileInfo* flight, int index) {
  for (int j = 0;; ++j) {
    char key[32];
    std::snprintf(key, sizeof key, "ObjectSet.%d", j);
    char text[kTitleSize] = "";
    CONFIG_ITEM row[2] = {item(key, text, CONFIG_ITEM_TYPE_STRING, kTitleSize), {}};
    if (flight_items_read_single("DroppableObjects", row, nullptr, flight, index) != 0 || !row[0].status || !text[0])
      return;
    SUBSTRING parts[2] = {};
    parse_substrings_delimiter(text, parts, 2, ',');
    if (!parts[0].string || parts[0].length <= 0) return;
    if (parts[0].length >= kTitleSize) report("szSubstring[0].leng < TITLE_NAME_MAX");
    char name[kTitleSize];
    string_copy_n(name, parts[0].string, parts[0].length + 1 < kTitleSize ? parts[0].length + 1 : kTitleSize);
    int count = 0;
    if (parts[1].string && parts[1].length > 0) count = std::atoi(parts[1].string);
    if (count < 1) count = 0;
    sim->VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, name, count);
  }
}

// Failed or armed systems: "SystemFailure<k>.N", k counting the systems
// written, through the object's system manager.
void failures_save(ModuleSim* sim, int index) {
  const SystemManagerServices& m = g_SystemManagerServices;
  SystemManager* manager = sim->GetSystemManager();
  if (!manager || !m.SystemCount || !m.SystemStateGet) return;
  const Tables& t = tables();
  SYSTEM_FAILURE_STATE& f = g_stage.failure;
  const int count = m.SystemCount(manager);
  int k = 0;
  for (int i = 0; i < count; ++i) {
    SYSTEM_FAILURE_STATE state{};
    if (!m.SystemStateGet(manager, i, &state)) break;
    if (!(state.health < 1.0f) && !state.armed) continue;
    f = state;
    char base[32];
    std::snprintf(base, sizeof base, "SystemFailure%d", k++);
    flight_items_write_single(base, t.failure, nullptr, index);
    flight_items_write_single(base, t.failureTimes, nullptr, index);
  }
}

void failures_flight_load(ModuleSim* sim, FlightFileInfo* flight, int index) {
  const SystemManagerServices& m = g_SystemManagerServices;
  SystemManager* manager = sim->GetSystemManager();
  if (!manager || !m.SystemCount || !m.SystemFind || !m.SystemHealthSet || !m.SystemArmedTimesSet) return;
  const Tables& t = tables();
  SYSTEM_FAILURE_STATE& f = g_stage.failure;
  const int count = m.SystemCount(manager);
  for (int k = 0; k < count; ++k) {
    char base[32];
    std::snprintf(base, sizeof base, "SystemFailure%d", k);
    // A key the section lacks reads as an intact, unarmed system.
    f = SYSTEM_FAILURE_STATE{};
    f.health = 1.0f;
    if (read_table(base, t.failure, flight, index) != 0) continue;
    if (!std::isfinite(f.health)) {
      report("System health in the flight file is not a number; the entry is skipped");
      continue;
    }
    void* system = m.SystemFind(manager, f.id, f.subIndex);
    if (!system) {
      if (f.health != 1.0f || f.armed) report("Invalid System in Flight File");
      continue;
    }
    m.SystemHealthSet(system, f.health, f.armed ? 1 : 0);
    read_table(base, t.failureTimes, flight, index);
    const int from = f.armedFromTime;
    // An empty window (or one a hand-edited file turned round) still holds
    // its start.
    const int to = f.armedToTime > from ? f.armedToTime : (from < INT_MAX ? from + 1 : from);
    m.SystemArmedTimesSet(system, from, to, GetRandomNumber(from, to));
  }
}

bool position_is_zero(const LATLONALT& p) {
  return (p.lat & LLA48_MASK) == 0 && (p.lon & LLA48_MASK) == 0 && (p.alt & LLA48_MASK) == 0;
}

void sim_vars_load(ModuleSim* sim, FlightFileInfo* flight, int index) {
  if (!sim) {
    report("bad pSim");
    return;
  }
  const Tables& t = tables();
  Staging& s = g_stage;
  // Keys a file leaves out read as zero, never as the previous object's.
  s.platformHeight = kNoArtificialElevation;
  s.position = {};
  s.pitch = s.bank = s.heading = 0.0;
  s.pVel = s.bVel = s.hVel = s.xVel = s.yVel = s.zVel = 0.0;
  s.onGround = 0;
  if (read_table("SimVars", t.simVars, flight, index) != 0) {
    report("error reading simvars from flt");
    return;
  }
  if (position_is_zero(s.position)) {
    read_table("Plane", t.planeVars, flight, index);
    s.pVel = s.bVel = s.hVel = s.xVel = s.yVel = s.zVel = 0.0;
  }
  const double latDegrees = static_cast<double>(s.position.lat & LLA48_MASK) * (90.0 / (10001750.0 * 4294967296.0));
  const double lonDegrees = static_cast<double>(s.position.lon & LLA48_MASK) * (360.0 / 18446744073709551616.0);
  sim->SetLatitudeRadians(latDegrees * (kPi / 180.0));
  sim->SetLongitudeRadians(lonDegrees * (kPi / 180.0));
  sim->SetAltitudeFeet(static_cast<double>(s.position.alt & LLA48_MASK) / 4294967296.0 * FEET_PER_METER);
  sim->m_bOnGround = s.onGround ? 1 : 0;
  sim->m_bShouldSetOnGround = s.onGround ? 1 : 0;
  if (s.platformHeight > -9999999998.0) sim->m_World.m_Surface.SetArtificialSurface(2, s.platformHeight);
  sim->SetPitchRadians(angle_from_file(s.pitch));
  sim->SetBankRadians(angle_from_file(s.bank));
  sim->SetHeadingRadians(angle_from_file(s.heading));
  if (BodyWorldTransform* transform = sim->GetBodyWorldTransform()) transform->Init(sim);
  sim->m_vBodyVelocity = {s.xVel, s.yVel, s.zVel};
  sim->m_vBodyRotationVelocity = {s.pVel, s.hVel, s.bVel};
  if (BodyWorldTransform* transform = sim->GetBodyWorldTransform())
    transform->rotate_vector_body_axis_to_world_axis(&sim->m_vWorldVelocity, &sim->m_vBodyVelocity);
  const XYZF64& w = sim->m_vWorldVelocity;
  sim->m_dGroundVelocity = std::sqrt(w.x * w.x + w.z * w.z);
  sim->UpdateSurfaceRelativeVelocity();
}

}  // namespace

int flight_items_read_single(const char* base, CONFIG_ITEM* items, void* object, FlightFileInfo* flight, int index) {
  const auto read = g_FlightServices.ItemsRead;
  if (!read || !items) return -1;
  char section[kSectionSize];
  std::snprintf(section, sizeof section, "%s.%d", base ? base : "", index);
  int result = read(section, items, object, flight);
  // Flight files of older versions name the user's sections without ".0".
  if (index == 0 && result != 0) result = read(base ? base : "", items, object, flight);
  return result == 0 ? 0 : -1;
}

int flight_items_write_single(const char* base, const CONFIG_ITEM* items, void*, int index) {
  if (!items) return -1;
  const auto write = g_FlightServices.Write;
  if (!write) return 0;
  char section[kSectionSize];
  std::snprintf(section, sizeof section, "%s.%d", base ? base : "", index);
  for (const CONFIG_ITEM* i = items; i->keyword; ++i)
    write(section, i->keyword, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i->var)), i->type,
          i->var_type_data);
  return 0;
}

int ModuleSim::SaveModuleSimState(FlightFileInfo* flight, int index) {
  if (IsUser()) {
    index = 0;
  } else if (index == 0) {
    report("Only the user should be saved as 0");
  }
  const Tables& t = tables();
  Staging& s = g_stage;
  std::memset(s.title, 0, sizeof s.title);
  if (m_pAcontain) m_pAcontain->GetCfgString(CONTAINER_TITLE, s.title, sizeof s.title, 0);
  flight_items_write_single("Sim", t.sim, nullptr, index);

  s.position = *GetLatLonAlt();
  s.pitch = m_Pitch.radians * kRadToDeg;
  s.bank = m_Bank.radians * kRadToDeg;
  s.heading = m_Heading.radians * kRadToDeg;
  s.pVel = m_vBodyRotationVelocity.x;
  s.hVel = m_vBodyRotationVelocity.y;
  s.bVel = m_vBodyRotationVelocity.z;
  s.xVel = m_vBodyVelocity.x;
  s.yVel = m_vBodyVelocity.y;
  s.zVel = m_vBodyVelocity.z;
  s.onGround = m_bOnGround || m_bShouldSetOnGround ? 1 : 0;
  s.platformHeight = m_bOnGround && m_World.m_Surface.IsOnPlatform() ? m_World.m_Surface.GetSurfaceAltitude()
                                                                      : kNoArtificialElevation;
  flight_items_write_single("SimVars", t.simVars, nullptr, index);
  if (g_RadioServices.FlightSave) g_RadioServices.FlightSave(this, index);

  double slewing = 0.0;
  if (VarGet(SIMVAR_IS_SLEW_ACTIVE, kUnitBool, &slewing, 0) != 0) slewing = 0.0;
  s.slewActive = slewing != 0.0;
  flight_items_write_single("Slew", t.slew, nullptr, index);
  failures_save(this, index);
  droppable_objects_save(this, index);

  if (m_pFreeze) {
    s.freezeLocation = m_pFreeze->latlon != 0;
    s.freezeAltitude = m_pFreeze->altitude != 0;
    s.freezeAttitude = m_pFreeze->attitude != 0;
    flight_items_write_single("Freeze", t.freeze, nullptr, index);
  }
  SaveSimState(flight, index);
  return 1;
}

int ModuleSim::LoadModuleSimState(FlightFileInfo* flight, OBJID containerId) {
  OBJID userId = 0;
  if (g_ContainersServices.UserContainerIdGet)
    userId = g_ContainersServices.UserContainerIdGet();
  else if (ModuleSim* user = UserSimGet())
    user->GetContainerId(&userId);
  const int index = containerId == userId ? 0 : static_cast<int>(containerId);
  const Tables& t = tables();
  Staging& s = g_stage;

  s.slewActive = 0;
  read_table("Slew", t.slew, flight, index);
  if (terrain_off_or_viewer()) s.slewActive = 1;
  EventProcess(static_cast<int>(s.slewActive ? KEY_SLEW_ON : KEY_SLEW_OFF), 0, 0);

  sim_vars_load(this, flight, index);
  LoadSimState(flight, index);
  if (g_RadioServices.FlightLoad) g_RadioServices.FlightLoad(this, flight, index);
  failures_flight_load(this, flight, index);
  droppable_objects_load(this, flight, index);

  if (m_pFreeze) {
    *m_pFreeze = SimFreeze{};
    s.freezeLocation = s.freezeAltitude = s.freezeAttitude = 0;
    if (read_table("Freeze", t.freeze, flight, index) == 0) {
      m_pFreeze->attitude = s.freezeAttitude != 0;
      m_pFreeze->latlon = s.freezeLocation != 0;
      m_pFreeze->altitude = s.freezeAltitude != 0;
    }
  }
  return 1;
}

int flight_read_sim_title(FlightFileInfo* flight, char* title, int size) {
  const Tables& t = tables();
  Staging& s = g_stage;
  std::memset(s.title, 0, sizeof s.title);
  if (read_table("Sim", t.sim, flight, 0) != 0 || !s.title[0]) {
    // Flight files of older versions name the aircraft in [Plane].
    CONFIG_ITEM copy[2];
    std::memcpy(copy, t.plane, sizeof copy);
    const auto read = g_FlightServices.ItemsRead;
    if (!read || read("Plane", copy, nullptr, flight) != 0 || !s.title[0]) return 0;
  }
  string_copy_n(title, s.title, size);
  return 1;
}

int hoist_connection_flight_save(int index, int cableIndex, double cableLength) {
  Staging& s = g_stage;
  s.cableIndex = cableIndex;
  s.cableLength = cableLength;
  return flight_items_write_single("HoistConnection", tables().hoist, nullptr, index);
}

int hoist_connection_flight_load(FlightFileInfo* flight, int index, int* cableIndex, double* cableLength) {
  Staging& s = g_stage;
  s.cableIndex = 0;
  s.cableLength = 0.0;
  const int result = read_table("HoistConnection", tables().hoist, flight, index);
  if (cableIndex) *cableIndex = s.cableIndex;
  if (cableLength) *cableLength = s.cableLength;
  return result;
}

void SimStateSave(FlightFileInfo* flight) {
  const ContainersServices& c = g_ContainersServices;
  const std::uint32_t id = c.UserContainerIdGet ? c.UserContainerIdGet() : 0;
  IZivAzotainer* container = c.ContainerByIdGet ? c.ContainerByIdGet(id) : nullptr;
  if (!container) {
    report("bad pContainer");
    return;
  }
  ModuleSim* sim = container->GetSim();
  if (!sim) {
    report("bad pSim");
    return;
  }
  if (sim->SaveModuleSimState(flight, static_cast<int>(id)) == 0) report("CANNOT SAVE SIM STATE!");
}

// --- the user's object replaced ----------------------------------------------------------------

namespace {

SIM_STATE_BLOCK* g_pSimStatePtr = nullptr;

void release_snapshot() {
  delete g_pSimStatePtr;
  g_pSimStatePtr = nullptr;
}

}  // namespace

void ModuleSim::SavePrevSimState() {
  release_snapshot();
  SIM_STATE_BLOCK record{};
  GetCategoryName(record.category, sizeof record.category);
  record.longitude = m_Longitude.radians;
  record.altitude = m_dAltitudeFeet;
  record.latitude = m_Latitude.radians;
  record.pitch = m_Pitch.radians;
  record.heading = m_Heading.radians;
  record.bank = m_Bank.radians;
  record.bodyVelocity = m_vBodyVelocity;
  record.bodyRotationVelocity = m_vBodyRotationVelocity;
  record.onGround = m_bOnGround || m_bShouldSetOnGround ? 1 : 0;
  record.slewActive = m_bSlewActive;
  g_pSimStatePtr = new (std::nothrow) SIM_STATE_BLOCK(record);
  if (!g_pSimStatePtr) report("g_pSimStatePtr");
}

void ModuleSim::LoadPrevSimState() {
  if (!g_pSimStatePtr) return;
  if (!m_pSimStateBlock) m_pSimStateBlock = new SIM_STATE_BLOCK{};
  SIM_STATE_BLOCK& b = *m_pSimStateBlock;
  b = *g_pSimStatePtr;
  b.further = nullptr;
  SetLongitudeRadians(b.longitude);
  SetLatitudeRadians(b.latitude);
  SetAltitudeFeet(b.altitude);
  SetPitchRadians(b.pitch);
  SetBankRadians(b.bank);
  SetHeadingRadians(b.heading);
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  m_vBodyVelocity = b.bodyVelocity;
  m_vBodyRotationVelocity = b.bodyRotationVelocity;
  m_bOnGround = b.onGround;
  m_bShouldSetOnGround = b.onGround;
  if (terrain_off_or_viewer()) b.slewActive = 1;
  EventProcess(static_cast<int>(b.slewActive ? KEY_SLEW_ON : KEY_SLEW_OFF), 0, 0);
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  release_snapshot();
}

void sim_state_snapshot_release() { release_snapshot(); }

int sim_object_load(FlightFileInfo* flight) {
  char title[kTitleSize] = "";
  if (!flight_read_sim_title(flight, title, sizeof title)) return -1;
  const auto create = g_ContainersServices.AircraftCreateUserObjId;
  const auto id = g_ContainersServices.UserContainerIdGet;
  if (!create) {
    report("CANNOT LOAD AIRCRAFT!");
    return -1;
  }
  create(title, id ? id() : 0);
  return 0;
}

int sim_user_sim_situation_load(FlightFileInfo* flight) {
  if (sim_object_load(flight) != 0) {
    report("AIRCRAFT LOAD FAILURE");
    return 0;
  }
  const ContainersServices& c = g_ContainersServices;
  const std::uint32_t id = c.UserContainerIdGet ? c.UserContainerIdGet() : 0;
  IZivAzotainer* container = c.ContainerByIdGet ? c.ContainerByIdGet(id) : nullptr;
  if (!container) {
    report("bad pContainer");
    return 0;
  }
  ModuleSim* sim = container->GetSim();
  if (!sim) {
    report("bad pSim");
    return 0;
  }
  if (sim->LoadModuleSimState(flight, id) == 0) {
    report("CANNONT LOAD AIRCRAFT STATE!");
    return 0;
  }
  return 1;
}
