// The simulated-object base.
#include "core/src/sim1/common/modulesim.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/src/api/window/apimenu.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/droppableobjects.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/slewsystem.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/sound/soundtrigger_iface.h"

LATLONALTPBH g_UserPositionRecord{};

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kAnglePack = 683565275.4172766;         // (2^32 - 1) / 2 pi
constexpr double kLatitudePack = 417288146667.2714;      // metres per radian of latitude, x 2^16
constexpr double kLongitudePack = 44798133900177.02;     // 2^48 / 2 pi
constexpr double kMaxAltitudeFeet = 100000000.0;
constexpr double kFeetPerMeter = 3.280839895013123;
constexpr UINT kSlewMenuCommand = 4615;

const SimRateLimits kBaseRateLimits = {SIM_SPEED_MAX, 255};

const char* const kCategoryNames[SIM_CATEGORY_COUNT] = {
    "Airplane",     "Helicopter",    "Boat",  "Train",  "GroundVehicle", "Container", "Liquid",
    "ControlTower", "HotAirBalloon", "Blimp", "Animal", "SimpleObject",  "Viewer",    ""};

ModuleSim* g_pUserInputSim = nullptr;

// Finite values only: a NaN or an infinity would reach the integer packing
// and every reader of the position.
bool refuse_non_finite(double value, const char* what) {
  if (std::isfinite(value)) return false;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: refusing a non-finite %s", what);
  return true;
}

void set_angle(SimAngle& angle, double radians) {
  angle.radians = radians;
  angle.degrees = radians * kRadToDeg;
  angle.cosine = std::cos(radians);
  angle.sine = std::sin(radians);
}

// |radians| <= pi here, so the product fits a signed 32-bit angle.
std::uint32_t pack_angle(double radians) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(radians * kAnglePack));
}

// Rounded fixed point shifted into the upper 48 bits, unsigned so that a
// half turn lands in the top bit without overflow.
std::int64_t pack48(double value) {
  const std::int64_t rounded = std::llround(value);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(rounded) << 16);
}

// The packed forms as the position vector (longitude, altitude, latitude)
// and the attitude vector (pitch, heading, bank).
void unpack_position(const LATLONALT* position, const PBH32* attitude, XYZF64* pos, XYZF64* att) {
  if (position) {
    const double lonDegrees = static_cast<double>(position->lon & LLA48_MASK) * (360.0 / 18446744073709551616.0);
    const double latDegrees =
        static_cast<double>(position->lat & LLA48_MASK) * (90.0 / (10001750.0 * 4294967296.0));
    pos->x = lonDegrees / kRadToDeg;
    pos->z = latDegrees / kRadToDeg;
    pos->y = static_cast<double>(position->alt & LLA48_MASK) / 4294967296.0 * kFeetPerMeter;
  }
  if (attitude) {
    constexpr double kUnit = kTwoPi / 4294967296.0;
    att->x = static_cast<std::int32_t>(attitude->pitch) * kUnit;
    att->y = static_cast<std::int32_t>(attitude->heading) * kUnit;
    att->z = static_cast<std::int32_t>(attitude->bank) * kUnit;
  }
}

}  // namespace

// One step of 2 pi, then a full wrap when still outside [-pi, pi].
double wrap_pi(double a) {
  if (a > kPi)
    a -= kTwoPi;
  else if (a < -kPi)
    a += kTwoPi;
  if (a > kPi || a < -kPi) a = LimitAngleWithMod(a, 0);
  return a;
}


// --- categories ------------------------------------------------------------------

unsigned sim_category_index(const char* name) {
  for (unsigned i = 0; i < SIM_CATEGORY_COUNT; ++i) {
    char cut[SIM_CATEGORY_NAME_SIZE];
    string_copy_n(cut, name ? name : "", sizeof cut);
    if (string_compare_ignore_case(cut, kCategoryNames[i]) == 0) return i;
  }
  return SIM_CATEGORY_COUNT;
}

const char* sim_category_name(unsigned index) {
  return index < SIM_CATEGORY_COUNT ? kCategoryNames[index] : "";
}

int CSimCategoryId::SetCategory(const char* name) {
  const unsigned index = sim_category_index(name);
  if (index >= SIM_CATEGORY_COUNT) {
    m_szName[0] = '\0';
    return -1;
  }
  string_copy_n(m_szName, kCategoryNames[index], sizeof m_szName);
  m_uIndex = index;
  return 0;
}

// --- life ----------------------------------------------------------------------

ModuleSim::ModuleSim(IZivAzotainer* container, const char* category, int isUser)
    : m_pAcontain(container), m_bIsUser(isUser ? 1 : 0) {
  m_World.m_pSim = this;
  if (m_Category.SetCategory(category) != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid category");
  SetLongitudeRadians(0.0);
  SetLatitudeRadians(0.0);
  SetAltitudeFeet(0.0);
  SetPitchRadians(0.0);
  SetBankRadians(0.0);
  SetHeadingRadians(0.0);
  const float now = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
  m_fCreateTime = now;
  m_fEnableTime = now;
  m_pCrashSystem = new CrashSystem(this);
  m_RealismSettings.m_pOwner = this;
  if (m_bIsUser) m_RealismSettings.SetUserGenericRealismSettings(nullptr);
  std::int32_t radiusMetres = 0;
  if (m_pAcontain &&
      !m_pAcontain->GetVisualModelParam(VISUAL_MODEL_PARAM_RADIUS, &radiusMetres, sizeof radiusMetres))
    radiusMetres = 0;
  m_fSimulatedRadius = static_cast<float>(radiusMetres * kFeetPerMeter);
  m_pFreeze = new SimFreeze();
  m_pSimScheduleInfo = new CSimScheduleInfo();
}

ModuleSim::~ModuleSim() {
  SimVarsDebugWindowForget(this);
  delete m_pSlewSystem;
  m_pSlewSystem = nullptr;
  delete m_pBodyWorldTransform;
  m_pBodyWorldTransform = nullptr;
  delete m_pSystemManager;
  m_pSystemManager = nullptr;
  delete m_pCrashSystem;
  m_pCrashSystem = nullptr;
  delete m_pDroppableObjectSystem;
  m_pDroppableObjectSystem = nullptr;
  delete m_pSavedSlewState;
  m_pSavedSlewState = nullptr;
  delete m_pFreeze;
  m_pFreeze = nullptr;
  delete m_pEyepointData;
  m_pEyepointData = nullptr;
  delete m_pSimStateBlock;
  m_pSimStateBlock = nullptr;
  if (!clear_animation_list(&m_AttachedAnimations))
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "clear_animation_list(&m_AttachedAnimations)");
  if (g_pUserInputSim == this) g_pUserInputSim = nullptr;
  if (!m_bSimDisabled && m_pSimScheduleInfo && m_pSimScheduleInfo->RemoveFromSimGroup() != 0)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "m_pSimScheduleInfo->RemoveFromSimGroup() == 0x00000000");
  delete m_pSimScheduleInfo;
  m_pSimScheduleInfo = nullptr;
  if (m_pConstants && !UnLoadConstants()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Error unloaded SIM_FIXED_DATA");
  if (m_spReferencePointDataProvider) m_spReferencePointDataProvider->Release();
  m_spReferencePointDataProvider = nullptr;
}

int ModuleSim::Load(const char* title) {
  if (!LoadConstants(title, &m_pConstants)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LoadConstants(pszTitle, &m_pConstants)");
  OZV_ASSERT(m_pConstants);
  if (!m_pBodyWorldTransform)
    m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(static_cast<float>(m_Heading.sine),
                                                                 static_cast<float>(m_Heading.cosine));
  if (m_bIsUser) {
    delete m_pSimStateBlock;
    m_pSimStateBlock = new SIM_STATE_BLOCK{};
    LoadPrevSimState();
    SetUserInputSim(this);
    InitDebugMenus();
  }
  if (!m_pSystemManager) m_pSystemManager = new SystemManager(this);
  m_pSimScheduleInfo->SetSim(this);
  if (m_pSimScheduleInfo->AddToSimGroup("DefaultSimObjectGroup", DEFAULT_MIN_SIM_RATE, DEFAULT_MAX_SIM_RATE) != 0)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT,
               "m_pSimScheduleInfo->AddToSimGroup(\"DefaultSimObjectGroup\",DEFAULT_MIN_SIM_RATE, "
               "DEFAULT_MAX_SIM_RATE, 0) == 0x00000000");
  return 0;
}

int ModuleSim::Init() {
  // The block Load filled is the object's own: freed, not lost.
  delete m_pSimStateBlock;
  m_pSimStateBlock = nullptr;
  m_vWorldVelocity = {};
  m_dGroundVelocity = 0.0;
  m_World.Init(this);
  if (m_pSystemManager) m_pSystemManager->Init();
  return 0;
}

// --- ISim ------------------------------------------------------------------------

void ModuleSim::Simulate(double dDeltaSeconds) {
  if (m_bSlewActive) SimulateSlew(dDeltaSeconds);
}

int ModuleSim::VarSet(int id) {
  OZV_ASSERT(id >= 1 && id <= 866);
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "tbi");
  return -1;
}
int ModuleSim::EventProcess(int event, DWORD data, DWORD extra) { return ModuleEventProcess(event, data, extra); }
IVarGet* ModuleSim::GetVarGet() { return m_pVarGet; }
void ModuleSim::ResetDamageState() { OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NYI"); }

int ModuleSim::IsSimCategory(unsigned index) {
  if (index == m_Category.m_uIndex) return 1;
  if (index >= SIM_CATEGORY_COUNT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid category index");
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "GetCategoryManager()->IsCategoryValid(uCategoryIndex)");
  }
  return 0;
}

int ModuleSim::IsSimCategory(const char* name) {
  char cut[SIM_CATEGORY_NAME_SIZE];
  string_copy_n(cut, name ? name : "", sizeof cut);
  if (string_compare_ignore_case(m_Category.m_szName, cut) == 0) return 1;
  if (sim_category_index(name) >= SIM_CATEGORY_COUNT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid cateogry");
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "GetCategoryManager()->IsCategoryValid(pszCategory)");
  }
  return 0;
}

void ModuleSim::GetCategoryName(char* buffer, int size) {
  if (buffer && size > 0) string_copy_n(buffer, m_Category.m_szName, size);
}

int ModuleSim::GetNetMode() {
  if (!m_pAcontain) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "m_pAcontain");
    return 0;
  }
  return m_pAcontain->GetNetMode();
}

OBJID* ModuleSim::GetContainerId(OBJID* out) {
  if (!out) return out;
  if (m_pAcontain)
    m_pAcontain->GetContainerId(out);
  else
    *out = 0;
  return out;
}

HRESULT ModuleSim::QueryService(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ModuleSim::QueryInterfaceByGuid(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

const SimRateLimits* ModuleSim::GetSimRateLimits() { return &kBaseRateLimits; }

void ModuleSim::GetReferenceDatum(float* pvecRefDatum) {
  if (!pvecRefDatum) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pvecRefDatum");
    return;
  }
  pvecRefDatum[0] = pvecRefDatum[1] = pvecRefDatum[2] = 0.0f;
}

void ModuleSim::OnAddToSimGroup(TSmartPtr<ISimScheduleGroup>) {}
void ModuleSim::OnLeavingSimGroup(TSmartPtr<ISimScheduleGroup>) {}

int ModuleSim::IsAI() {
  if (m_bIsUser) return 0;
  return GetNetMode() == 1 ? 0 : 1;
}

// --- setters -------------------------------------------------------------------

void ModuleSim::UserPositionCopy() {
  if (m_bIsUser) g_UserPositionRecord = m_Packed;
}

void ModuleSim::SetPitchRadians(double p) {
  if (refuse_non_finite(p, "pitch")) return;
  if (p > kHalfPi)
    p = kPi - p;
  else if (p < -kHalfPi)
    p = -kPi - p;
  if (p > kHalfPi || p < -kHalfPi) {
    // Far outside: wrap into one turn, then fold as above.
    p = LimitAngleWithMod(p, 0);
    if (p > kHalfPi)
      p = kPi - p;
    else if (p < -kHalfPi)
      p = -kPi - p;
  }
  set_angle(m_Pitch, p);
  m_Packed.pbh.pitch = pack_angle(p);
  UserPositionCopy();
}

void ModuleSim::SetBankRadians(double b) {
  if (refuse_non_finite(b, "bank")) return;
  b = wrap_pi(b);
  set_angle(m_Bank, b);
  m_Packed.pbh.bank = pack_angle(b);
  UserPositionCopy();
}

void ModuleSim::SetHeadingRadians(double h) {
  if (refuse_non_finite(h, "heading")) return;
  h = wrap_pi(h);
  set_angle(m_Heading, h);
  m_Packed.pbh.heading = pack_angle(h);
  UserPositionCopy();
}

void ModuleSim::SetLatitudeRadians(double lat) {
  if (refuse_non_finite(lat, "latitude")) return;
  if (std::fabs(lat) > kPi) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Sim1: trying to set latitude to value out of bounds");
    lat = lat > 0.0 ? kPi : -kPi;
  }
  bool crossedPole = false;
  if (lat > kHalfPi) {
    lat = kPi - lat;
    crossedPole = true;
  } else if (lat < -kHalfPi) {
    lat = -kPi - lat;
    crossedPole = true;
  }
  set_angle(m_Latitude, lat);
  m_Packed.lla.lat = pack48(lat * kLatitudePack);
  UserPositionCopy();
  if (crossedPole) {
    double lon = m_Longitude.radians + kPi;
    if (lon > kPi) lon -= kTwoPi;
    SetLongitudeRadians(lon);
    double heading = m_Heading.radians + kPi;
    if (heading > kPi) heading -= kTwoPi;
    SetHeadingRadians(heading);
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  }
}

void ModuleSim::SetLongitudeRadians(double lon) {
  if (refuse_non_finite(lon, "longitude")) return;
  if (lon > kPi)
    lon -= kTwoPi;
  else if (lon < -kPi)
    lon += kTwoPi;
  if (std::fabs(lon) > kPi) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "fabs(LongitudeRadians) <= PI");
    lon = LimitAngleWithMod(lon, 0);
  }
  set_angle(m_Longitude, lon);
  m_Packed.lla.lon = pack48(lon * kLongitudePack);
  UserPositionCopy();
}

void ModuleSim::SetAltitudeFeet(double alt) {
  if (refuse_non_finite(alt, "altitude")) return;
  if (alt >= kMaxAltitudeFeet) alt = kMaxAltitudeFeet;
  if (alt <= -kMaxAltitudeFeet) alt = -kMaxAltitudeFeet;
  m_dAltitudeFeet = alt;
  m_Packed.lla.alt = pack48(alt * 0.3048 * 65536.0);
  UserPositionCopy();
  m_dAltitudeAboveGround = alt - m_World.m_Surface.GetSurfaceAltitude();
}

void ModuleSim::SetPosition(const XYZF64* position, const XYZF64* attitude) {
  if (position) {
    SetLongitudeRadians(position->x);
    SetLatitudeRadians(position->z);
    SetAltitudeFeet(position->y);
  }
  if (attitude) {
    const double pitch = std::isfinite(attitude->x) ? wrap_pi(attitude->x) : attitude->x;
    const double heading = std::isfinite(attitude->y) ? wrap_pi(attitude->y) : attitude->y;
    const double bank = std::isfinite(attitude->z) ? wrap_pi(attitude->z) : attitude->z;
    SetPitchRadians(pitch);
    SetBankRadians(bank);
    SetHeadingRadians(heading);
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  }
  m_World.Update(0.0);
}

void ModuleSim::SetPositionPacked(const LATLONALT* position, const PBH32* attitude) {
  XYZF64 pos{};
  XYZF64 att{};
  unpack_position(position, attitude, &pos, &att);
  SetPosition(position ? &pos : nullptr, attitude ? &att : nullptr);
}

void ModuleSim::SetPositionEx(const XYZF64* position, const XYZF64* attitude, int onGround, int placeAttitude) {
  if (!position && !attitude && onGround) {
    for (int i = 9; i > 0; --i) m_afGroundTimes[i] = m_afGroundTimes[i - 1];
    m_afGroundTimes[0] = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
  }
  SetPosition(position, attitude);
  if (onGround) PlaceOnGround(placeAttitude);
}

void ModuleSim::SetPositionAttitudePacked(const LATLONALT* position, const PBH32* attitude, int onGround,
                                          int placeAttitude) {
  XYZF64 pos{};
  XYZF64 att{};
  unpack_position(position, attitude, &pos, &att);
  SetPositionEx(position ? &pos : nullptr, attitude ? &att : nullptr, onGround, placeAttitude);
}

// --- ground and motion -----------------------------------------------------------

int ModuleSim::PlaceOnGround(int withAttitude) {
  m_World.Update(0.0);
  m_bOnGround = 1;
  if (!m_World.m_Surface.IsSurfaceInfoValid()) {
    m_bShouldSetOnGround = 1;
    return 0;
  }
  const double cgHeight = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
  SetAltitudeFeet(m_World.m_Surface.GetSurfaceAltitude() + cgHeight);
  if (withAttitude) {
    SetPitchRadians(m_pConstants ? m_pConstants->m_fStaticPitch : 0.0);
    SetBankRadians(0.0);
    MatchSurfaceMotion(0);
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  }
  m_bShouldSetOnGround = 0;
  return 1;
}

void ModuleSim::MatchSurfaceMotion(int updateWorldFirst) {
  if (updateWorldFirst) m_World.Update(0.0);
  m_vWorldVelocity = *m_World.m_Surface.GetSurfaceVelocity();
  m_dGroundVelocity = std::sqrt(m_vWorldVelocity.x * m_vWorldVelocity.x + m_vWorldVelocity.z * m_vWorldVelocity.z);
  if (!m_pBodyWorldTransform) return;
  m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&m_vBodyVelocity, &m_vWorldVelocity);
  const XYZF64& rot = *m_World.m_Surface.GetSurfaceFurtherVector();
  if (rot.x == 0.0 && rot.y == 0.0 && rot.z == 0.0)
    m_vBodyRotationVelocity = {};
  else
    m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&m_vBodyRotationVelocity, &rot);
}

void ModuleSim::ZeroTranslationalVelocity() {
  m_vBodyVelocity.x = 0.0;
  m_vBodyVelocity.y = 0.0;
  m_vWorldVelocity = {};
  m_vBodyVelocity.z = 0.0;
  m_dGroundVelocity = 0.0;
  MatchSurfaceMotion(1);
}

void ModuleSim::UpdateSurfaceRelativeVelocity() {
  if (!m_pBodyWorldTransform) return;
  XYZF64 surfaceBody{};
  m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&surfaceBody, m_World.m_Surface.GetSurfaceVelocity());
  const XYZF64 relative = {m_vBodyVelocity.x - surfaceBody.x, m_vBodyVelocity.y - surfaceBody.y,
                           m_vBodyVelocity.z - surfaceBody.z};
  local_rotate_vector_body_axis_to_world_axis(&m_vSurfaceRelativeVelocity, &relative, m_World.m_Surface.m_matBodyToSurface);
  m_dSurfaceRelativeGroundSpeed = std::sqrt(m_vSurfaceRelativeVelocity.x * m_vSurfaceRelativeVelocity.x +
                                            m_vSurfaceRelativeVelocity.z * m_vSurfaceRelativeVelocity.z);
}

int ModuleSim::CanSimulate() {
  if (m_bSimDisabled || g_bExecPaused || m_bSlewActive) return 0;
  if (m_pCrashSystem && m_pCrashSystem->m_nCrashSequence != 0) return 0;
  if (m_bIsUser) return 1;
  return g_SimScheduler.m_bInReplay ? 0 : 1;
}

// --- container services ------------------------------------------------------------

HRESULT ModuleSim::TriggerSound(int index, void* data) {
  if (!m_pAcontain) return E_FAIL;
  ISimSound* sound = m_pAcontain->GetSoundSet();
  if (!sound) return E_FAIL;
  SoundTriggerSystem* triggers = sound->GetTriggerSystem();
  if (!triggers) return E_FAIL;
  return triggers->ProcessEvent(index, data);
}

IUnknown* ModuleSim::GetReferencePointDataProvider() {
  if (!m_spReferencePointDataProvider && m_pAcontain) {
    void* object = nullptr;
    if (SUCCEEDED(m_pAcontain->QueryService(SID_VisualModel, IID_IReferencePointDataProvider, &object)) && object) {
      // The reference the service handed out is the one kept.
      m_spReferencePointDataProvider = static_cast<IUnknown*>(object);
    }
  }
  return m_spReferencePointDataProvider;
}

int ModuleSim::GetCfgFilePath(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!m_pAcontain) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad Container ptr");
    return 0;
  }
  return m_pAcontain->GetCfgString(CONTAINER_CFG_PATH, buffer, size, 0) && buffer[0] != '\0' ? 1 : 0;
}

void ModuleSim::ReloadSim() {
  char title[SIM_TITLE_SIZE] = "";
  if (m_pConstants) string_copy_n(title, m_pConstants->m_szTitle, sizeof title);
  char path[260] = "";
  if (!m_pAcontain || !m_pAcontain->GetCfgString(CONTAINER_CFG_PATH, path, sizeof path, 0) || path[0] == '\0') {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed to get valid cfg path");
  } else {
    // The next read of the .cfg comes from the file on disk.
    config_flush(path);
  }
  OBJID id = 0;
  GetContainerId(&id);
  if (g_ContainersServices.AircraftCreateUserObjId) g_ContainersServices.AircraftCreateUserObjId(title, id);
}

// --- events -----------------------------------------------------------------------

int ModuleSim::ModuleEventProcess(int event, DWORD data, DWORD) {
  SimFreeze* freeze = m_pFreeze;
  switch (event) {
    case KEY_ID_MIN:  // the null event
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid key event");
      return 1;
    case KEY_RELOAD_USER_AIRCRAFT:
      ReloadSim();
      return 1;
    case KEY_RELEASE_DROPPABLE_OBJECTS:
      // Released by the droppable-object system, which the object makes on
      // first use; without it there is nothing to release.
      if (m_pDroppableObjectSystem) {
        const int count = static_cast<int>(data);
        m_pDroppableObjectSystem->DropObjects(1, count < 1 ? 1 : count);
      }
      return 1;
    case KEY_FREEZE_ATTITUDE_TOGGLE:
      if (freeze) freeze->attitude = !freeze->attitude;
      return 1;
    case KEY_FREEZE_ATTITUDE_SET:
      if (freeze) freeze->attitude = data != 0;
      return 1;
    case KEY_FREEZE_LATITUDE_LONGITUDE_TOGGLE:
    case KEY_FREEZE_LATITUDE_LONGITUE_TOGGLE:
      if (freeze) freeze->latlon = !freeze->latlon;
      return 1;
    case KEY_FREEZE_LATITUDE_LONGITUDE_SET:
    case KEY_FREEZE_LATITUDE_LONGITUE_SET:
      if (freeze) freeze->latlon = data != 0;
      return 1;
    case KEY_FREEZE_ALTITUDE_TOGGLE:
      if (freeze) freeze->altitude = !freeze->altitude;
      return 1;
    case KEY_FREEZE_ALTITUDE_SET:
      if (freeze) freeze->altitude = data != 0;
      return 1;
    default:
      // Offered in turn to the slew system, the radios and the system
      // manager; an object without them handles nothing more.
      if (SlewEventProcess(this, event, data)) return 1;
      if (m_pRadioSystem && m_pRadioSystem->event_processor(static_cast<DWORD>(event), data)) return 1;
      return m_pSystemManager ? m_pSystemManager->EventProcess(event, data, 0) : 0;
  }
}

void ModuleSim::SetSlewModeActive(int on) {
  if (g_FlightServices.ScenarioLoaded && g_FlightServices.ScenarioLoaded()) return;
  on = on ? 1 : 0;
  if (!m_pSlewSystem || on == m_bSlewActive) return;
  if (on) {
    if (m_bSlewProhibited) return;
    m_bSlewActive = 1;
    if (g_pUserInputSim == this) {
      if (g_ControlsServices.ControlsMapSetSlew) g_ControlsServices.ControlsMapSetSlew(1);
      if (g_ControlsServices.JoystickModeSet) g_ControlsServices.JoystickModeSet(1);
    }
    if (m_bIsUser) menu_attribute_set(kSlewMenuCommand, MENU_FLAG_CHECKED);
    if (!m_pSavedSlewState) m_pSavedSlewState = new XYZF64();
    *m_pSavedSlewState = m_vBodyVelocity;
    return;
  }
  if (m_bSlewProhibited) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "!IsSlewProhibited()");
  m_bSlewActive = 0;
  if (g_pUserInputSim == this) {
    if (g_ControlsServices.ControlsMapSetSlew) g_ControlsServices.ControlsMapSetSlew(0);
    if (g_ControlsServices.JoystickModeSet) g_ControlsServices.JoystickModeSet(0);
  }
  if (m_bIsUser) menu_attribute_set(kSlewMenuCommand, 0);
  if (m_pSavedSlewState) {
    m_vBodyVelocity = *m_pSavedSlewState;
    delete m_pSavedSlewState;
    m_pSavedSlewState = nullptr;
  }
}

// --- the user's object -------------------------------------------------------------

void SetUserInputSim(ModuleSim* sim) {
  if (sim && sim->IsUser() && g_pUserInputSim == sim) {
    sim->m_bUserInputEnabled = !sim->m_bUserInputEnabled;
    return;
  }
  if (g_pUserInputSim) g_pUserInputSim->m_bUserInputEnabled = 0;
  g_pUserInputSim = sim;
  if (sim) sim->m_bUserInputEnabled = 1;
}

ModuleSim* ModuleSim::GetUserInputSim() { return g_pUserInputSim; }

ModuleSim* ModuleSim::UserSimGet() {
  ISimWorldObject* user = g_SceneryServices.WorldUserObjectGet ? g_SceneryServices.WorldUserObjectGet() : nullptr;
  if (!user || !user->IsObjectType(SIM_WORLD_OBJECT_TYPE_CONTAINER)) return nullptr;
  return static_cast<IZivAzotainer*>(user)->GetSim();
}

ModuleSim* ModuleSim::UserContainerSimGetById(OBJID id) {
  IZivAzotainer* container =
      g_ContainersServices.ContainerByIdGet ? g_ContainersServices.ContainerByIdGet(id) : nullptr;
  return container ? container->GetSim() : nullptr;
}
