// The animal's simulation step, constants, variables and key events.
#include "core/src/sim1/animal/animalsim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/units.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/simscheduler/simschedulegroup.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

constexpr int kPercentOver100 = 44;
constexpr int kFeetPerSecond = 81;
constexpr int kFeetPerSecondSquared = 150;

constexpr unsigned kCategoryIndex = 10;

// The aileron keys that have no token of their own.
constexpr std::uint32_t kKeyAileronLeft = 0x10095;
constexpr std::uint32_t kKeyAileronCenter = 0x10096;
constexpr std::uint32_t kKeyAileronRight = 0x10097;

constexpr double kMphToFeetPerSecond = 1.4666666666666666;
constexpr double kKnotsToFeetPerSecond = 1.6880556;
constexpr double kMaxTurnRate = 0.8726646259971648;  // 50 degrees per second
constexpr double kMaxTurnAcceleration = 0.3490658503988659;  // 20 degrees per second squared
constexpr float kStandingStiffness = 33.0f;
constexpr float kFootstepStiffness = 66.0f;
constexpr float kStride = 4.0f;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

float clamp_unit(double v) { return static_cast<float>(std::clamp(v, -1.0, 1.0)); }

bool fits_float(double v) { return std::isfinite(v) && std::fabs(v) <= 3.0e38; }

}  // namespace

// --- life --------------------------------------------------------------------------------

AnimalSim::AnimalSim(IZivAzotainer* container, const char* category, int isUser)
    : ModuleSim(container, category, isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
}

AnimalSim::~AnimalSim() {
  // Given back here, while the block is still known as ours: the base's
  // destructor would free it as a plain constants block.
  if (m_pConstants) {
    if (!g_pSimFixedDataCache)
      UnLoadConstantsCached();
    else if (!UnLoadConstants())
      report("UnLoadConstants()");
  }
  m_pAnimalFixedData = nullptr;
}

int AnimalSim::Load(const char* title) {
  if (ModuleSim::Load(title) != 0) {
    report("ModuleSim::Load(pszTitle) == 0");
    return -1;
  }
  m_pAnimalFixedData = static_cast<AnimalFixedData*>(m_pConstants);
  return 0;
}

CZivAzostants* AnimalSim::LoadConstantsFromDisk(const char*) {
  auto* data = new (std::nothrow) AnimalFixedData();
  if (!data) {
    report("Error creating pFixedData");
    return nullptr;
  }
  char path[260] = "";
  if (!GetCfgFilePath(path, sizeof path)) {
    report("error getting container strings");
    delete data;
    return nullptr;
  }
  double mph = 0.0, knots = 0.0;
  configuration_float_get_private("DesignSpecs", "max_speed_mph", &mph, path, TYPE_CONFIG);
  double speed = mph * kMphToFeetPerSecond;
  if (!(speed > 0.0)) {
    configuration_float_get_private("DesignSpecs", "max_speed_knots", &knots, path, TYPE_CONFIG);
    speed = knots * kKnotsToFeetPerSecond;
  }
  // NaN and values past a float's range are no speed either.
  if (speed < 0.0 || !fits_float(speed)) {
    report("invalid max speed");
    speed = 0.0;
  }
  data->m_fMaxSpeed = static_cast<float>(speed);
  data->m_SpeedControl.Load("DesignSpecs", path);
  return data;
}

int AnimalSim::UnLoadConstantsCached() {
  // Freed as the class it was made as.
  delete static_cast<AnimalFixedData*>(m_pConstants);
  m_pConstants = nullptr;
  m_pAnimalFixedData = nullptr;
  return 1;
}

void AnimalSim::SetAICallback(void* callback) { m_pPilotCallback = static_cast<ISimulateCallback*>(callback); }

// --- the step ----------------------------------------------------------------------------

void AnimalSim::Simulate(double dt) {
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  bool crashStep = true;
  if (m_bSlewActive) {
    SimulateSlew(dt);
  } else if (CanSimulate()) {
    m_dLastSimulatedTime = g_SimScheduler.GetSimTime().GetSeconds();
    if (!m_pAnimalFixedData) {
      report("Bad fixed data");
      crashStep = false;
    } else {
      m_World.Update(dt);
      if (!m_bUserInputEnabled && m_pPilotCallback) m_pPilotCallback->Simulate(dt);
      XYZF64 a{}, alpha{};
      CalculateAccelerations(dt, &a, &alpha);
      m_vBodyVelocity.x += a.x * dt;
      m_vBodyVelocity.y += a.y * dt;
      m_vBodyVelocity.z += a.z * dt;
      m_vBodyRotationVelocity.x += alpha.x * dt;
      m_vBodyRotationVelocity.y += alpha.y * dt;
      m_vBodyRotationVelocity.z += alpha.z * dt;
      if (!(g_nDebugFixPosition && IsUser()) && m_pBodyWorldTransform)
        m_pBodyWorldTransform->UpdatePosition(this, dt);
      ObjectCrashCheck();
    }
  }
  if (crashStep && m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dt));
  if (container) container->Release();
}

void AnimalSim::CalculateAccelerations(double dt, XYZF64* linear, XYZF64* angular) {
  XYZF64 a{}, alpha{};
  const AnimalFixedData* f = m_pAnimalFixedData;
  if (!f) {
    report("Bad fixed data");
    if (linear) *linear = a;
    if (angular) *angular = alpha;
    return;
  }
  const double g = g_WorldConstants.GravitySeaLevel;
  const XYZF64& v = m_vBodyVelocity;
  const XYZF64& r = m_vBodyRotationVelocity;
  const CSimpleSpeedControl& sc = f->m_SpeedControl;
  const double st = m_Pitch.sine, ct = m_Pitch.cosine, sf = m_Bank.sine, cf = m_Bank.cosine;

  const double e = f->m_fMaxSpeed * static_cast<double>(m_fThrottle) - v.z;
  const double c = e >= 0.0 ? std::min(sc.m_fAccelTimeConstant * e, sc.m_fAccelLimit * g)
                            : std::max(sc.m_fDecelTimeConstant * e, -sc.m_fDecelLimit * g);
  a.z = c + static_cast<float>(g * st);
  a.x = -0.5 * v.x - static_cast<float>(g * ct * sf);
  a.y = -static_cast<float>(g * ct * cf);

  const double h = m_dAltitudeAboveGround - f->m_fStaticCgHeight;
  if (h < 0.0) {
    m_bOnGround = 1;
    float target = kStandingStiffness;
    const double speed = std::fabs(v.z);
    if (speed >= 0.0001) {
      m_fGaitDistance += static_cast<float>(speed * dt);
      if (m_fGaitDistance > kStride) {
        m_fGaitDistance -= kStride;
        target = kFootstepStiffness;
      }
    }
    // A long step would overshoot the target and grow without bound: the
    // blend never goes past the target.
    const double blend = std::min(12.0 * dt, 1.0);
    m_fGroundStiffness += static_cast<float>((target - m_fGroundStiffness) * blend);
    if (m_World.m_Surface.GetSurfaceType() == SURFACE_TYPE_WATER) {
      a = {};
    } else {
      double vy = 0.0;
      if (VarGet(SIMVAR_VELOCITY_WORLD_Y, kFeetPerSecond, &vy, 0) != 0) vy = 0.0;
      a.y -= m_fGroundStiffness * h;
      a.y -= 3.0 * vy;
    }
  } else {
    m_bOnGround = 0;
  }

  const double d = wrap_pi(m_fSteering * kMaxTurnRate - r.y);
  alpha.y = std::clamp(20.0 * d - r.y, -kMaxTurnAcceleration, kMaxTurnAcceleration);
  alpha.x = -0.75 * m_Pitch.radians - 0.5 * r.x;
  alpha.z = -0.75 * m_Bank.radians - 0.5 * r.z;

  m_vAcceleration = a;
  if (linear) *linear = a;
  if (angular) *angular = alpha;
}

// --- key events --------------------------------------------------------------------------

int AnimalSim::EventProcess(int event, DWORD data, DWORD extra) {
  // Axis values are signed 16384ths, scaled in double so that the 32-bit
  // extremes stay exact.
  const double v = static_cast<std::int32_t>(data);
  // Steps of a fifth and a tenth within [-1, 1]; set values as they come.
  static constexpr ThrottleKeyRules kThrottle = {0.2, 0.1, -1.0, 1.0, false};
  if (ThrottleKeyApply(static_cast<std::uint32_t>(event), data, kThrottle, &m_fThrottle)) return 1;
  switch (static_cast<std::uint32_t>(event)) {
    case KEY_AILERONS_LEFT:
    case KEY_RUDDER_LEFT:
    case kKeyAileronLeft:
      m_fSteering = clamp_unit(m_fSteering - 0.02);
      return 1;
    case KEY_AILERONS_RIGHT:
    case KEY_RUDDER_RIGHT:
    case kKeyAileronRight:
      m_fSteering = clamp_unit(m_fSteering + 0.02);
      return 1;
    case KEY_CENTER_AILER_RUDDER:
    case kKeyAileronCenter:
      m_fSteering = 0.0f;
      return 1;
    case KEY_AXIS_AILERONS_SET:
    case KEY_AXIS_RUDDER_SET:
      m_fSteering = clamp_unit(-v / 16384.0);
      return 1;
    default:
      return ModuleEventProcess(event, data, extra);
  }
}

// --- variables ---------------------------------------------------------------------------

int AnimalSim::VarGet(int id, int units, double* value, int index) {
  if (!value) return -1;
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  double v = 0.0;
  int native = -1;
  switch (id) {
    case SIMVAR_ACCELERATION_BODY_Z:
      v = m_vAcceleration.z;
      native = kFeetPerSecondSquared;
      break;
    case SIMVAR_AILERON_POSITION:
    case SIMVAR_RUDDER_POSITION:
      v = m_fSteering;
      native = kPercentOver100;
      break;
    case SIMVAR_GENERAL_ENG_THROTTLE_LEVER_POSITION:
      v = m_fThrottle;
      native = kPercentOver100;
      break;
    default: {
      const int result = ModuleVarGet(id, &native, &v, index);
      if (result != 0) return result;
      break;
    }
  }
  if (units != native) v = units_convert(v, units, native);
  if (std::isnan(v)) {
    report("Invalid Varget return");
    *value = 0.0;
    return 2;
  }
  *value = v;
  return 0;
}

int AnimalSim::VarGet(int id, void* record, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (record && id == SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS) {
    static const double kConstants[7] = {2.4, 0.00084, 0.0, 4.0, 50.0, 0.0, 50.0};
    std::memcpy(record, kConstants, sizeof kConstants);
    return 0;
  }
  return ModuleSim::VarGet(id, record, index);
}

// --- the category's creator ------------------------------------------------------------------

ModuleSim* AnimalSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  // The pool's block goes back by itself when construction throws.
  return new AnimalSim(container, row && row->name ? row->name : "Animal", isUser);
}

void animal_install() { g_SimCategoryManager.SetCreator(kCategoryIndex, &AnimalSimCreate); }
void animal_remove() { g_SimCategoryManager.SetCreator(kCategoryIndex, nullptr); }
