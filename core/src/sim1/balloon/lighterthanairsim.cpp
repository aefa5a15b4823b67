#include "core/src/sim1/balloon/lighterthanairsim.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/crashsystem.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager.h"

namespace {

constexpr int kPercentOver100 = 44;
constexpr int kNumber = 50;
constexpr int kGForce = 148;
constexpr int kSoundSurface = 13;
constexpr double kEnvelopeRate = 0.25;  // per second
constexpr double kGroundSpring = 32.0;
constexpr double kGroundDamping = 3.0;
constexpr std::uint32_t KEY_ELEVATOR_DOWN = 0x10093;
constexpr std::uint32_t KEY_ELEVATOR_UP = 0x10094;

// Lift in units of gravity by envelope density over ambient density.
const InterpTable<3> kBuoyancy = {3, {{0.8, 1.1}, {1.0, 0.9}, {1.1, 0.8}}};

const double kAirspeedHoldPid[7] = {2.4, 0.00084, 0.0, 4.0, 50.0, 0.0, 50.0};

bool g_blimpReported = false;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float surface_clamp(double v) { return clamp(static_cast<float>(v), -1.0f, 1.0f); }

// The first n characters of a name equal a word, without case.
bool starts_as(const char* name, const char* word, std::size_t n) {
  char cut[16] = {};
  string_copy_n(cut, name, static_cast<int>(n + 1 < sizeof cut ? n + 1 : sizeof cut));
  return string_compare_ignore_case(cut, word) == 0;
}

// Axis values are signed 16384ths.
double axis(DWORD data) { return static_cast<std::int32_t>(data) / 16384.0; }

}  // namespace

LighterThanAirSim::LighterThanAirSim(IZivAzotainer* container, const char* typeName, int isUser)
    : ModuleSim(container, typeName, isUser) {
  const char* name = typeName ? typeName : "";
  if (starts_as(name, "HotAirBalloon", 13))
    m_nType = LTA_TYPE_HOT_AIR_BALLOON;
  else if (starts_as(name, "Blimp", 5))
    m_nType = LTA_TYPE_BLIMP;
  m_dEnvelopeDensity = g_WorldConstants.StandardSeaLevelDensity;
  m_vBodyVelocity = {};
}

LighterThanAirSim::~LighterThanAirSim() {
  delete m_pRadioSystem;
  m_pRadioSystem = nullptr;
}

int LighterThanAirSim::Load(const char* title) {
  if (!LoadConstants(title, &m_pConstants)) {
    report("failure to load constants");
    return -1;
  }
  if (!m_pConstants) report("m_pConstants");
  auto* transform = new EulerBodyWorldTransform();
  transform->Init(this);
  transform->UpdateTransform();
  delete m_pBodyWorldTransform;
  m_pBodyWorldTransform = transform;
  m_pSimScheduleInfo->SetSim(this);
  if (m_bIsUser) {
    delete m_pSimStateBlock;
    m_pSimStateBlock = new SIM_STATE_BLOCK{};
    LoadPrevSimState();
    SetUserInputSim(this);
    if (m_pSimScheduleInfo->AddToSimGroup("LTASimGroup", DEFAULT_MIN_SIM_RATE, DEFAULT_MAX_SIM_RATE) != 0)
      report("m_pSimScheduleInfo->AddToSimGroup(\"LTASimGroup\") == 0");
    InitDebugMenus();
  } else if (m_pSimScheduleInfo->AddToSimGroup("DefaultSimObjectGroup", DEFAULT_MIN_SIM_RATE,
                                               DEFAULT_MAX_SIM_RATE) != 0) {
    // Other balloons would never be stepped outside a group.
    report("m_pSimScheduleInfo->AddToSimGroup(\"DefaultSimObjectGroup\") == 0");
  }
  if (!m_pSystemManager) m_pSystemManager = new SystemManager(this);
  return 0;
}

void LighterThanAirSim::Simulate(double dt) {
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  if (m_bSlewActive) {
    SimulateSlew(dt);
  } else if (CanSimulate()) {
    m_World.Update(dt);
    double ambient = m_World.m_Weather.m_dDensity;
    // Without air around there is no ratio to take: standard air stands in.
    if (!(ambient > 0.0) || !std::isfinite(ambient)) ambient = g_WorldConstants.StandardSeaLevelDensity;
    double target = ambient - (ambient - LTA_HOT_AIR_DENSITY) * m_fBurner;
    if (!(target > LTA_HOT_AIR_DENSITY)) target = LTA_HOT_AIR_DENSITY;
    m_dEnvelopeDensity += (target - m_dEnvelopeDensity) * kEnvelopeRate * dt;
    XYZF64 angular{};
    CalculateAccelerations(&m_vLinearAcceleration, &angular);
    m_vBodyVelocity.x += m_vLinearAcceleration.x * dt;
    m_vBodyVelocity.y += m_vLinearAcceleration.y * dt;
    m_vBodyVelocity.z += m_vLinearAcceleration.z * dt;
    IntegrateAngleRate(&m_vRotationVelocity.x, &angular.x, dt);
    m_vBodyRotationVelocity = m_vRotationVelocity;
    if (!(g_nDebugFixPosition && m_bIsUser) && m_pBodyWorldTransform) m_pBodyWorldTransform->UpdatePosition(this, dt);
    ObjectCrashCheck();
    m_fSimulatedTime += static_cast<float>(dt);
  }
  if (m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dt));
  if (container) container->Release();
}

void LighterThanAirSim::CalculateAccelerations(XYZF64* a, XYZF64* w) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const XYZF64& v = m_vBodyVelocity;
  const XYZF64& r = m_vRotationVelocity;
  const double theta = m_Pitch.radians, phi = m_Bank.radians;
  const double sp = m_Pitch.sine, cp = m_Pitch.cosine;
  const double sb = m_Bank.sine, cb = m_Bank.cosine;
  XYZF64 wind{};
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&wind, &m_World.m_Weather.m_vWind);
  const XYZF64 d = {wind.x - v.x, wind.y - v.y, wind.z - v.z};
  double ambient = m_World.m_Weather.m_dDensity;
  if (!(ambient > 0.0) || !std::isfinite(ambient)) ambient = g_WorldConstants.StandardSeaLevelDensity;

  switch (m_nType) {
    case LTA_TYPE_HOT_AIR_BALLOON: {
      const double lift = interp(&kBuoyancy, sizeof kBuoyancy, m_dEnvelopeDensity / ambient);
      a->z = d.z * 0.5 + static_cast<float>(g * sp);
      a->x = d.x * 0.5 - static_cast<float>(g * cp * sb);
      a->y = std::fabs(d.y) * d.y * 0.3 + g * lift - static_cast<float>(g * cp * cb);
      w->y = -0.6 * r.y;
      w->x = -0.9 * r.x - 0.75 * theta;
      w->z = -0.9 * r.z - 0.75 * phi;
      break;
    }
    case LTA_TYPE_BLIMP: {
      if (!g_blimpReported) {
        g_blimpReported = true;
        report("Blimps not currently supported");
      }
      const double s = d.z * std::fabs(d.z);
      a->z = m_fBurner * 10.0 - s * 0.01556 + g * sp;
      a->x = -0.5 * d.x + g * cp * sb;
      a->y = (0.02 - theta) * 0.012 * d.z * d.z - 0.05 * g * cp * cb - 0.5 * d.y;
      w->y = (std::fabs(d.z) < 0.5 ? 0.0 : m_fRudder * 0.0349066) - 0.6 * r.y;
      w->x = static_cast<float>((-m_fElevator * 0.3490659 - theta) * 0.001 * v.z) - 0.9 * r.x;
      w->z = -0.75 * phi;
      break;
    }
    default:
      report("invalid lighter than air type");
      report("invalid lighter than air type");
      break;
  }

  const double staticCg = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
  const double h = m_dAltitudeAboveGround - staticCg;
  if (h < 0.0) {
    m_bOnGround = 1;
    a->y -= kGroundSpring * h;
    a->y -= kGroundDamping * m_vWorldVelocity.y;
    const MatrixRow4* s = m_World.m_Surface.GetBodyToSurfaceMatrix();
    const double staticPitch = m_pConstants ? m_pConstants->m_fStaticPitch : 0.0;
    w->x += (std::sin(staticPitch) + s[2][0]) * 3.0;
    w->z += s[1][2] * 1.5;
    int surface = m_World.m_Surface.GetSurfaceType();
    TriggerSound(kSoundSurface, &surface);
  } else {
    m_bOnGround = 0;
  }
}

// --- variables -------------------------------------------------------------------

int LighterThanAirSim::VarGet(int id, int units, double* value, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (!value) return -1;
  int native = -1;
  double v = 0.0;
  switch (id) {
    case SIMVAR_AILERON_POSITION: v = m_fAileron, native = kPercentOver100; break;
    case SIMVAR_RUDDER_POSITION: v = m_fRudder, native = kPercentOver100; break;
    case SIMVAR_ELEVATOR_POSITION: v = m_fElevator, native = kPercentOver100; break;
    case SIMVAR_GENERAL_ENG_THROTTLE_LEVER_POSITION: v = m_fBurner, native = kPercentOver100; break;
    case SIMVAR_G_FORCE:
      v = m_vLinearAcceleration.y / g_WorldConstants.GravitySeaLevel + 1.0;
      native = units == kGForce ? kGForce : kNumber;
      break;
    default: {
      const int result = ModuleVarGet(id, &native, &v, index);
      if (result != 0) return result;
    }
  }
  if (native >= 0 && units != native) v = units_convert(v, units, native);
  if (std::isnan(v)) {
    report("Invalid Varget return");
    *value = 0.0;
    return 2;
  }
  *value = v;
  return 0;
}

int LighterThanAirSim::VarGet(int id, void* record, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (id == SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS) {
    if (!record) return -1;
    auto* out = static_cast<double*>(record);
    for (int i = 0; i < 7; ++i) out[i] = kAirspeedHoldPid[i];
    return 0;
  }
  return ModuleVarGet(id, record, index);
}

// --- events ------------------------------------------------------------------------

int LighterThanAirSim::EventProcess(int event, DWORD data, DWORD extra) {
  const auto e = static_cast<std::uint32_t>(event);
  // Read signed: -1 is just below zero, not a burner of a quarter million;
  // a set value above full heats past full.
  static constexpr ThrottleKeyRules kBurner = {0.05, 0.01, 0.0, 1.0, false};
  if (ThrottleKeyApply(e, data, kBurner, &m_fBurner)) return 1;
  switch (e) {
    case KEY_ELEV_DOWN:
    case KEY_ELEVATOR_DOWN: m_fElevator = surface_clamp(m_fElevator - 0.05); return 1;
    case KEY_ELEV_UP:
    case KEY_ELEVATOR_UP: m_fElevator = surface_clamp(m_fElevator + 0.05); return 1;
    case KEY_AXIS_ELEVATOR_SET: m_fElevator = surface_clamp(-axis(data)); return 1;
    case KEY_AXIS_AILERONS_SET: m_fAileron = surface_clamp(-axis(data)); return 1;
    case KEY_RUDDER_LEFT: m_fRudder = surface_clamp(m_fRudder - 0.05); return 1;
    case KEY_RUDDER_RIGHT: m_fRudder = surface_clamp(m_fRudder + 0.05); return 1;
    case KEY_RUDDER_CENTER: m_fRudder = 0.0f; return 1;
    case KEY_RUDDER_SET:
    case KEY_AXIS_RUDDER_SET: m_fRudder = surface_clamp(-axis(data)); return 1;
    case KEY_CENTER_AILER_RUDDER:
      m_fAileron = 0.0f;
      m_fRudder = 0.0f;
      return 1;
    default:
      return ModuleEventProcess(event, data, extra);
  }
}

// --- creation ------------------------------------------------------------------------

ModuleSim* LighterThanAirSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  return new LighterThanAirSim(container, row ? row->name : "", isUser);
}

void lighter_than_air_sim_register() {
  g_SimCategoryManager.SetCreator(sim_category_index("HotAirBalloon"), &LighterThanAirSimCreate);
  g_SimCategoryManager.SetCreator(sim_category_index("Blimp"), &LighterThanAirSimCreate);
}
