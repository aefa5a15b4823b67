// The ground vehicle's simulation step, constants, variables and key events.
#include "core/src/sim1/groundvehicle/groundvehiclesim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/units.h"
#include "core/src/controls/eventids.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/simscheduler/simschedulegroup.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

// Native units (ids of the unit table).
constexpr int kFeet = 7;
constexpr int kPercent = 43;
constexpr int kPercentOver100 = 44;
constexpr int kNumber = 50;
constexpr int kRadians = 63;
constexpr int kRadiansPerSecond = 72;
constexpr int kFeetPerSecond = 81;
constexpr int kBool = 143;  // also Enum
constexpr int kGForce = 148;
constexpr int kFeetPerSecondSquared = 150;

constexpr unsigned kCategoryIndex = 4;

// Key events without a token of their own that start the engine.
constexpr int kEngineStartUnnamed = 0x1018C;

constexpr double kMphToFeetPerSecond = 1.4666666666666666;
constexpr double kKnotsToFeetPerSecond = 1.6880556;
constexpr double kTenKnots = 16.880556;
constexpr double kYawFadeSpan = 202.566672;
constexpr double kMaxYawRate = 1.5707964;
constexpr double kMaxWheelAngle = 0.3490658503988659;  // 20 degrees
constexpr double kBrakeLightThreshold = 0.1;
constexpr double kSurfaceHighFeet = 10000.0;
constexpr double kSurfaceLowFeet = -20.0;
constexpr int kSurfaceReportsMax = 99;
constexpr double kWaterRestFeet = 15.0;
constexpr int kGroundSoundEvent = 13;

int g_surfaceReports = 0;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

float clamp_steering(double s) { return static_cast<float>(std::clamp(s, -1.0, 1.0)); }

// A value the constants can hold: finite and within a float.
bool fits_float(double v) { return std::isfinite(v) && std::fabs(v) <= 3.0e38; }

}  // namespace

// --- brakes ------------------------------------------------------------------------------

void CBrakes::SetBrakePct(float* brake, GroundVehicleSim* vehicle, float value) {
  if (!brake || !vehicle) return;
  // NaN passes every comparison: it is refused like a negative input.
  if (value < 0.0f || std::isnan(value)) {
    report("invalid brake input");
    value = 0.0f;
  } else if (value > 1.0f) {
    value = 1.0f;
  }
  const bool wasOn = *brake > kBrakeLightThreshold;
  const bool on = value > kBrakeLightThreshold;
  if (wasOn != on) {
    if (CLightSystem* lights = vehicle->GetLightSystem())
      lights->SetLightState(LIGHT_KIND_BRAKE, on ? 1 : 0);
    else
      report("invalid light system");
  }
  *brake = value;
}

// --- life --------------------------------------------------------------------------------

GroundVehicleSim::GroundVehicleSim(IZivAzotainer* container, const char* category, int isUser)
    : ModuleSim(container, category, isUser) {
  m_vBodyVelocity = {};
}

GroundVehicleSim::~GroundVehicleSim() {
  if (m_pLightSystem) {
    m_pLightSystem->DeInitializeLightSystem();
    delete m_pLightSystem;
    m_pLightSystem = nullptr;
  }
  // Given back here, while the block is still known as ours: the base's
  // destructor would free it as a plain constants block.
  if (m_pConstants) {
    if (!g_pSimFixedDataCache)
      UnLoadConstantsCached();
    else if (!UnLoadConstants())
      report("UnLoadConstants()");
  }
  m_pFixedData = nullptr;
}

int GroundVehicleSim::Load(const char* title) {
  if (ModuleSim::Load(title) != 0) {
    report("error loading ground vehicle sim");
    return -1;
  }
  m_pFixedData = static_cast<GroundVehicleFixedData*>(m_pConstants);
  if (!m_pLightSystem) m_pLightSystem = new CLightSystem();
  return 0;
}

int GroundVehicleSim::Init() {
  const int result = ModuleSim::Init();
  if (m_pLightSystem) m_pLightSystem->InitializeLightSystem(m_pFixedData ? m_pFixedData->m_pLights : nullptr);
  return result;
}

CZivAzostants* GroundVehicleSim::LoadConstantsFromDisk(const char*) {
  auto* data = new (std::nothrow) GroundVehicleFixedData();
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
  double radius = 1.0;
  configuration_float_get_private("contact_points", "wheel_radius", &radius, path, TYPE_CONFIG);
  // NaN and values past a float's range are as unusable as a radius of 0.
  if (!(radius > 0.0) || !fits_float(radius)) {
    report("invalid wheel radius");
    radius = 1.0;
  }
  data->m_fWheelRadius = static_cast<float>(radius);

  double mph = 0.0, knots = 0.0;
  configuration_float_get_private("DesignSpecs", "max_speed_mph", &mph, path, TYPE_CONFIG);
  double speed = mph * kMphToFeetPerSecond;
  if (!(speed > 0.0)) {
    configuration_float_get_private("DesignSpecs", "max_speed_knots", &knots, path, TYPE_CONFIG);
    speed = knots * kKnotsToFeetPerSecond;
  }
  if (speed < 0.0 || !fits_float(speed)) {
    report("invalid max speed");
    speed = 0.0;
  }
  data->m_fMaxSpeed = static_cast<float>(speed);

  data->m_SpeedControl.Load("DesignSpecs", path);
  static const float kNoOffset[3] = {0.0f, 0.0f, 0.0f};
  load_light(&data->m_pLights, kNoOffset, path, g_GroundVehicleLightKinds);
  return data;
}

int GroundVehicleSim::UnLoadConstantsCached() {
  auto* data = static_cast<GroundVehicleFixedData*>(m_pConstants);
  if (data) {
    free_lights(data->m_pLights);
    data->m_pLights = nullptr;
  }
  // Freed as the class it was made as.
  delete data;
  m_pConstants = nullptr;
  m_pFixedData = nullptr;
  return 1;
}

void GroundVehicleSim::SetAICallback(void* callback) { m_pPilotCallback = static_cast<ISimulateCallback*>(callback); }

// --- the step ----------------------------------------------------------------------------

void GroundVehicleSim::Simulate(double dt) {
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  bool crashStep = true;
  if (m_bSlewActive) {
    SimulateSlew(dt);
  } else if (CanSimulate()) {
    m_dLastSimulatedTime = g_SimScheduler.GetSimTime().GetSeconds();
    if (!m_pFixedData) {
      report("Bad fixed data");
      crashStep = false;
    } else {
      m_World.Update(dt);
      if (!m_nParkingBrake) {
        float b = m_fBrake - m_fBrake * static_cast<float>(dt);
        if (b < 0.01f) b = 0.0f;
        SetBrakePct(b);
      }
      if (!m_bUserInputEnabled && m_pPilotCallback) m_pPilotCallback->Simulate(dt);
      XYZF64 a{}, alpha{};
      CalculateAccelerations(&a, &alpha);
      m_vLinearAcceleration = a;
      m_vBodyVelocity.x += a.x * dt;
      m_vBodyVelocity.y += a.y * dt;
      m_vBodyVelocity.z += a.z * dt;
      m_vOwnRates.x += alpha.x * dt;
      m_vOwnRates.y += alpha.y * dt;
      m_vOwnRates.z += alpha.z * dt;
      m_vBodyRotationVelocity = m_vOwnRates;
      if (!(g_nDebugFixPosition && IsUser()) && m_pBodyWorldTransform)
        m_pBodyWorldTransform->UpdatePosition(this, dt);
      if (m_pLightSystem) {
        OBJID id = 0;
        GetContainerId(&id);
        m_pLightSystem->UpdateLights(static_cast<float>(dt), id);
      }
      ObjectCrashCheck();
      m_fWheelRate = static_cast<float>(m_vBodyVelocity.z / m_pFixedData->m_fWheelRadius);
      m_fWheelAngle = static_cast<float>(AddAngle2PI(m_fWheelAngle, m_fWheelRate * dt));
      m_fSimulatedTime += static_cast<float>(dt);
    }
  }
  if (crashStep && m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dt));
  if (container) container->Release();
}

void GroundVehicleSim::CalculateAccelerations(XYZF64* linear, XYZF64* angular) {
  XYZF64 a{}, alpha{};
  const GroundVehicleFixedData* f = m_pFixedData;
  if (!f) {
    report("Bad fixed data");
    if (linear) *linear = a;
    if (angular) *angular = alpha;
    return;
  }
  const double g = g_WorldConstants.GravitySeaLevel;
  const XYZF64& v = m_vBodyVelocity;
  const XYZF64& r = m_vOwnRates;
  const CSimpleSpeedControl& sc = f->m_SpeedControl;

  const double throttle = m_nEngineRunning ? (1.0 - m_fBrake) * m_fThrottle : 0.0;
  double e = f->m_fMaxSpeed * throttle - v.z;
  if (m_fBrake > 0.0f) {
    // Braking against the command's sense works three times as hard.
    const double k = e * v.z < 0.0 ? 3.0 : 1.0 / 3.0;
    e *= 1.0 + (k - 1.0) * m_fBrake;
  }
  a.z = e >= 0.0 ? std::min(sc.m_fAccelTimeConstant * e, sc.m_fAccelLimit * g)
                 : std::max(sc.m_fDecelTimeConstant * e, -sc.m_fDecelLimit * g);
  a.x = -0.5 * v.x;
  a.y = -static_cast<float>(g * m_Pitch.cosine * m_Bank.cosine);

  double h = m_dAltitudeAboveGround - f->m_fStaticCgHeight;
  if (h > kSurfaceHighFeet || h < kSurfaceLowFeet) {
    if (g_surfaceReports < kSurfaceReportsMax) {
      ++g_surfaceReports;
      char info[SIM_INFO_SIZE] = "";
      GetSimInfo("invalid boat and surface interaction", info, 0, SIM_INFO_SURFACE_TYPE | SIM_INFO_SURFACE_ELEVATION,
                 this);
      report(info);
    }
  }
  if (h < 0.0) {
    m_bOnGround = 1;
    if (h < kSurfaceLowFeet) {
      PlaceOnGround(0);
      h = m_dAltitudeAboveGround;
    }
    int surface = m_World.m_Surface.GetSurfaceType();
    if (surface == SURFACE_TYPE_WATER) {
      if (h < kWaterRestFeet) a = {};
    } else {
      double vy = 0.0;
      if (VarGet(SIMVAR_VELOCITY_WORLD_Y, kFeetPerSecond, &vy, 0) != 0) vy = 0.0;
      a.y -= 32.0 * h;
      a.y -= 3.0 * vy;
      TriggerSound(kGroundSoundEvent, &surface);
    }
  } else {
    m_bOnGround = 0;
  }

  // Full steering authority from 10 knots on; the yaw gain then fades out.
  const double s = std::fabs(v.z);
  double o = 1.0, m = 1.0;
  if (s < kTenKnots)
    o = std::clamp(s / kTenKnots, 0.0, 1.0);
  else
    m = std::clamp(1.0 - (s - kTenKnots) / kYawFadeSpan, 0.0, 1.0);
  double target = m_fSteering * kMaxYawRate;
  if (v.z < 0.0) target = -target;
  alpha.y = 4.0 * m * (target * o - r.y);

  const MatrixRow4* S = m_World.m_Surface.GetBodyToSurfaceMatrix();
  alpha.x = -0.6 * r.x;
  if (m_bOnGround) alpha.x += (std::sin(f->m_fStaticPitch) + S[2][0]) * 3.0;
  alpha.z = 0.0004 * r.y * v.z - 0.75 * m_Bank.radians - 0.5 * r.z;
  if (m_bOnGround) alpha.z += S[1][2] * 1.5;

  if (linear) *linear = a;
  if (angular) *angular = alpha;
}

// --- key events --------------------------------------------------------------------------

int GroundVehicleSim::EventProcess(int event, DWORD data, DWORD extra) {
  // Axis values are signed 16384ths; the sums are taken in double so that
  // the 32-bit extremes cannot overflow.
  const double v = static_cast<std::int32_t>(data);
  // Reverse down to a quarter; set values held to the same range.
  static constexpr ThrottleKeyRules kThrottle = {0.05, 0.01, -0.25, 1.0, true};
  if (ThrottleKeyApply(static_cast<std::uint32_t>(event), data, kThrottle, &m_fThrottle)) return 1;
  switch (static_cast<std::uint32_t>(event)) {
    case KEY_ALL_LIGHTS_TOGGLE:
      if (m_pLightSystem) m_pLightSystem->ToggleKindOneLights();
      return 1;
    case KEY_BRAKES:
      m_nParkingBrake = 0;
      SetBrakePct(m_fBrake + 0.2f);
      return 1;
    case KEY_PARKING_BRAKES:
      m_nParkingBrake = !m_nParkingBrake;
      if (m_nParkingBrake) SetBrakePct(1.0f);
      return 1;
    case KEY_AXIS_LEFT_BRAKE_SET:
    case KEY_AXIS_RIGHT_BRAKE_SET:
      SetBrakePct(static_cast<float>((v + 16384.0) / 32768.0));
      return 1;
    case KEY_RUDDER_LEFT:
      m_fSteering = clamp_steering(m_fSteering - 0.05);
      return 1;
    case KEY_RUDDER_RIGHT:
      m_fSteering = clamp_steering(m_fSteering + 0.05);
      return 1;
    case KEY_RUDDER_CENTER:
      m_fSteering = 0.0f;
      return 1;
    case KEY_RUDDER_SET:
    case KEY_AXIS_RUDDER_SET:
      m_fSteering = clamp_steering(-v / 16384.0);
      return 1;
    case KEY_CENTER_AILER_RUDDER:
      m_fAileron = 0.0f;
      m_fSteering = 0.0f;
      return 1;
    case KEY_ENGINE_AUTO_START:
    case KEY_MAGNETO_SET:
    case kEngineStartUnnamed:
      m_nEngineRunning = 1;
      return 1;
    case KEY_ENGINE_AUTO_SHUTDOWN:
      m_nEngineRunning = 0;
      return 1;
    default:
      return ModuleEventProcess(event, data, extra);
  }
}

// --- variables ---------------------------------------------------------------------------

int GroundVehicleSim::VarGet(int id, int units, double* value, int index) {
  if (!value) return -1;
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  const double g = g_WorldConstants.GravitySeaLevel;
  double v = 0.0;
  int native = -1;
  switch (id) {
    case SIMVAR_LIGHT_HEAD_ON:
      v = m_pLightSystem ? m_pLightSystem->IsLightOn(LIGHT_KIND_HEAD, index) : 0;
      native = kBool;
      break;
    case SIMVAR_LIGHT_BRAKE_ON:
      v = m_pLightSystem ? m_pLightSystem->IsLightOn(LIGHT_KIND_BRAKE, index) : 0;
      native = kBool;
      break;
    case SIMVAR_WHEEL_RPM:
    case SIMVAR_CENTER_WHEEL_RPM:
      v = m_fWheelRate;
      native = kRadiansPerSecond;
      break;
    case SIMVAR_WHEEL_ROTATION_ANGLE:
    case SIMVAR_CENTER_WHEEL_ROTATION_ANGLE:
      v = m_fWheelAngle;
      native = kRadians;
      break;
    case SIMVAR_ACCELERATION_BODY_Z:
      v = m_vLinearAcceleration.z;
      native = kFeetPerSecondSquared;
      break;
    case SIMVAR_AILERON_POSITION:
      v = m_fAileron;
      native = kPercentOver100;
      break;
    case SIMVAR_RUDDER_POSITION:
    case SIMVAR_GEAR_CENTER_STEER_ANGLE_PCT:
    case SIMVAR_GEAR_STEER_ANGLE_PCT:
      v = m_fSteering;
      native = kPercentOver100;
      break;
    case SIMVAR_ELEVATOR_POSITION:
      v = m_fElevator;
      native = kPercentOver100;
      break;
    case SIMVAR_BRAKE_INDICATOR:
      v = m_fBrake > kBrakeLightThreshold ? 3 : 0;
      native = kBool;
      break;
    case SIMVAR_BRAKE_PARKING_POSITION:
      v = m_nParkingBrake;
      native = kBool;
      break;
    case SIMVAR_BRAKE_PARKING_INDICATOR:
      v = m_nParkingBrake != 0;
      native = kBool;
      break;
    case SIMVAR_GEAR_CENTER_STEER_ANGLE:
    case SIMVAR_GEAR_STEER_ANGLE:
      v = m_fSteering * kMaxWheelAngle;
      native = kRadians;
      break;
    case SIMVAR_NUMBER_OF_ENGINES:
      v = 1;
      native = kNumber;
      break;
    case SIMVAR_ENGINE_TYPE:
    case SIMVAR_ENG_ON_FIRE:
      v = 0;
      native = kBool;
      break;
    case SIMVAR_ENG_COMBUSTION:
    case SIMVAR_GENERAL_ENG_COMBUSTION:
      v = m_nEngineRunning;
      native = kBool;
      break;
    case SIMVAR_GENERAL_ENG_THROTTLE_LEVER_POSITION:
      v = m_fThrottle;
      native = kPercentOver100;
      break;
    case SIMVAR_GENERAL_ENG_COMBUSTION_SOUND_PERCENT:
      v = m_nEngineRunning ? std::max(m_fThrottle, 0.1f) : 0.0f;
      native = kPercentOver100;
      break;
    case SIMVAR_GENERAL_ENG_DAMAGE_PERCENT:
      v = 0;
      native = kPercent;
      break;
    case SIMVAR_G_FORCE:
      v = m_vLinearAcceleration.y / g + 1.0;
      native = kGForce;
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

int GroundVehicleSim::VarGet(int id, void* record, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (record) {
    if (id == SIMVAR_STRUCT_ENGINE_POSITION) {
      const XYZF64 origin{};
      std::memcpy(record, &origin, sizeof origin);
      return 0;
    }
    if (id == SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS) {
      static const double kConstants[7] = {2.4, 0.00084, 0.0, 4.0, 50.0, 0.0, 50.0};
      std::memcpy(record, kConstants, sizeof kConstants);
      return 0;
    }
  }
  return ModuleSim::VarGet(id, record, index);
}

int GroundVehicleSim::VarSet(int id, int units, double value, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (id == SIMVAR_ENG_COMBUSTION || id == SIMVAR_GENERAL_ENG_COMBUSTION) {
    if (units != kBool) value = units_convert(value, kBool, units);
    // NaN is no answer to "running or not".
    if (std::isnan(value)) {
      report("invalid engine combustion value");
      return -1;
    }
    m_nEngineRunning = value != 0.0 ? 1 : 0;
    return 0;
  }
  return ModuleVarSet(id, units, value, index) == 0 ? 0 : -1;
}

// --- the category's creator ------------------------------------------------------------------

ModuleSim* GroundVehicleSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  // The pool's block goes back by itself when construction throws.
  return new GroundVehicleSim(container, row && row->name ? row->name : "GroundVehicle", isUser);
}

void groundvehicle_install() { g_SimCategoryManager.SetCreator(kCategoryIndex, &GroundVehicleSimCreate); }
void groundvehicle_remove() { g_SimCategoryManager.SetCreator(kCategoryIndex, nullptr); }
