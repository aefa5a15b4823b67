#include "core/src/sim1/controltower/controltowersim.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/libraries/math/geodesy.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/slewsystem.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansToDegrees = 180.0 / kPi;
constexpr double kFeetToMetres = 0.3048;
constexpr float kTopSpeed = 20.0f;             // ft/s at speed command 1
constexpr float kStandHeight = 5.5f;           // feet of the contact point
constexpr float kBumpDistance = 4.0f;          // feet rolled between bumps
constexpr double kMaxYawAcceleration = 0.3490658503988659;  // 20 deg/s2
constexpr int kCfgPathSize = 260;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

// Event data is a signed axis value carried in a DWORD.
double axis_value(DWORD data) { return static_cast<double>(static_cast<std::int32_t>(data)) / 16384.0; }

float clamp_command(double v) { return static_cast<float>(std::clamp(v, -1.0, 1.0)); }

}  // namespace

ControlTowerSim::ControlTowerSim(IZivAzotainer* container, const char* category, int isUser)
    : ModuleSim(container, category, isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
}

ControlTowerSim::~ControlTowerSim() {
  if (m_pLightSystem) {
    m_pLightSystem->DeInitializeLightSystem();
    delete m_pLightSystem;
    m_pLightSystem = nullptr;
  }
  delete m_pRadioSystem;
  m_pRadioSystem = nullptr;
  // Here, not in the base's destructor, so that the lights of this kind's
  // block are freed with it.
  if (m_pConstants && !UnLoadConstants()) report("UnLoadConstants()");
  m_pFixedData = nullptr;
}

int ControlTowerSim::Load(const char* title) {
  const int result = ModuleSim::Load(title);
  m_pFixedData = static_cast<ControlTowerFixedData*>(m_pConstants);
  if (!m_pRadioSystem) m_pRadioSystem = new (std::nothrow) RadioSystem(this);
  if (!m_pLightSystem) m_pLightSystem = new (std::nothrow) CLightSystem();
  return result;
}

int ControlTowerSim::Init() {
  const int result = ModuleSim::Init();
  if (m_pRadioSystem) {
    m_pRadioSystem->Init();
    // The controller talks and listens from the start.
    if (!SlewEventProcess(this, KEY_AVIONICS_MASTER_SET, 1) &&
        !m_pRadioSystem->event_processor(KEY_AVIONICS_MASTER_SET, 1) && m_pSystemManager)
      m_pSystemManager->EventProcess(KEY_AVIONICS_MASTER_SET, 1, 0);
  }
  if (!m_pLightSystem)
    report("m_pLightSystem");
  else
    m_pLightSystem->InitializeLightSystem(m_pFixedData ? m_pFixedData->m_pLights : nullptr);
  SetLongitudeRadians(0.0);
  SetLatitudeRadians(0.0);
  SetAltitudeFeet(0.0);
  SetPitchRadians(0.0);
  SetBankRadians(0.0);
  SetHeadingRadians(0.0);
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  m_vBodyAcceleration = {};
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
  m_vBodyRotationAcceleration = {};
  m_bOnGround = 0;
  m_bShouldSetOnGround = 0;
  return result;
}

CZivAzostants* ControlTowerSim::LoadConstantsFromDisk(const char*) {
  auto* data = new (std::nothrow) ControlTowerFixedData();
  if (!data) {
    report("Error creating pFixedData");
    return nullptr;
  }
  char path[kCfgPathSize] = "";
  if (!GetCfgFilePath(path, sizeof path)) {
    report("error getting container strings");
    delete data;
    return nullptr;
  }
  load_light(&data->m_pLights, nullptr, path, g_ControlTowerLightKinds);
  return data;
}

int ControlTowerSim::UnLoadConstantsCached() {
  auto* data = static_cast<ControlTowerFixedData*>(m_pConstants);
  if (data) {
    free_lights(data->m_pLights);
    data->m_pLights = nullptr;
  }
  // Freed as its own class: the common block has no virtual destructor.
  delete data;
  m_pConstants = nullptr;
  m_pFixedData = nullptr;
  return 1;
}

void ControlTowerSim::InitializeOrientation() {
  if (m_bOriented) return;
  const LLAF64 where{GetLatitudeRadians() * kRadiansToDegrees, GetLongitudeRadians() * kRadiansToDegrees,
                     GetAltitudeFeet() * kFeetToMetres};
  const auto lookup = g_FacilitiesServices.AirportAtPointGet;
  FacilityAirport* airport = lookup ? lookup(nullptr, &where) : nullptr;
  if (!airport) {
    report("Did not find the airport at the location of the tower controller.");
  } else if (!airport->m_RunwayList) {
    report("The airport closest to the tower controller does not have a runway list.");
  } else {
    const FacilityRunway* longest = nullptr;
    for (int i = 0; i < airport->m_RunwayList->GetCount(); ++i) {
      const FacilityRunway& r = (*airport->m_RunwayList)[i];
      if (r.length > (longest ? longest->length : 0.0f)) longest = &r;
    }
    if (longest) {
      const double from[3] = {GetLatitudeRadians(), GetLongitudeRadians(), GetAltitudeFeet()};
      const double to[3] = {longest->position.lat / kRadiansToDegrees, longest->position.lon / kRadiansToDegrees,
                            GetAltitudeFeet()};
      XYZF64 unit{};
      double distance = 0.0;
      float_lla_vector_get(&unit, &distance, from, to);
      SetHeadingRadians(std::atan2(unit.x, unit.z));
    }
  }
  m_bOriented = 1;
}

void ControlTowerSim::CalculateAccelerations(double dt, XYZF64* a, XYZF64* alpha) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const SimAngle& pitch = GetPitch();
  const SimAngle& bank = GetBank();
  const XYZF64& v = m_vBodyVelocity;
  const XYZF64& r = m_vBodyRotationVelocity;
  if (m_bFrozen) {
    *a = {};
    m_bOnGround = 0;
  } else {
    a->z = static_cast<float>(g * pitch.sine) + (kTopSpeed * m_fSpeedCommand - v.z) * 0.5;
    a->x = -0.5 * v.x - static_cast<float>(g * pitch.cosine * bank.sine);
    a->y = -static_cast<float>(g * pitch.cosine * bank.cosine);
    const double h = m_dAltitudeAboveGround - kStandHeight;
    if (h < 0.0) {
      m_bOnGround = 1;
      float target = 33.0f;
      if (std::fabs(v.z) >= 0.0001) {
        m_fBumpDistance += static_cast<float>(std::fabs(v.z) * dt);
        if (m_fBumpDistance > kBumpDistance) {
          m_fBumpDistance -= kBumpDistance;
          target = 66.0f;
        }
      }
      m_fGroundStiffness += static_cast<float>((target - m_fGroundStiffness) * 6.0 * dt);
      if (m_World.m_Surface.GetSurfaceType() == SURFACE_TYPE_WATER) {
        if (h < 15.0) *a = {};
      } else {
        a->y -= m_fGroundStiffness * h;
        a->y -= 3.0 * m_vWorldVelocity.y;
      }
    } else {
      m_bOnGround = 0;
    }
  }
  if (m_bFrozen) {
    *alpha = {};
    return;
  }
  const double e = wrap_pi(m_fTurnCommand - r.y);
  alpha->y = std::clamp(20.0 * e, -kMaxYawAcceleration, kMaxYawAcceleration);
  alpha->x = -0.75 * pitch.radians - 0.5 * r.x;
  alpha->z = -0.75 * bank.radians - 0.5 * r.z;
}

void ControlTowerSim::Simulate(double dt) {
  if (!m_bOriented) InitializeOrientation();
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  if (m_bSlewActive) {
    // A held station cannot stay in slew mode.
    if (m_bFrozen)
      SetSlewModeActive(0);
    else
      SimulateSlew(dt);
  } else if (CanSimulate()) {
    m_fSimulatedTime = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
    m_World.Update(dt);
    XYZF64 a{};
    XYZF64 alpha{};
    CalculateAccelerations(dt, &a, &alpha);
    m_vBodyAcceleration = a;
    m_vBodyRotationAcceleration = alpha;
    m_vBodyVelocity.x += a.x * dt;
    m_vBodyVelocity.y += a.y * dt;
    m_vBodyVelocity.z += a.z * dt;
    m_vBodyRotationVelocity.x += alpha.x * dt;
    m_vBodyRotationVelocity.y += alpha.y * dt;
    m_vBodyRotationVelocity.z += alpha.z * dt;
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->UpdatePosition(this, dt);
    if (m_pLightSystem) {
      OBJID id = 0;
      GetContainerId(&id);
      m_pLightSystem->UpdateLights(static_cast<float>(dt), id);
    }
  }
  if (container) container->Release();
}

int ControlTowerSim::EventProcess(int event, DWORD data, DWORD extra) {
  const double step = kPi / 180.0;
  switch (event) {
    case KEY_ALL_LIGHTS_TOGGLE:
      if (m_pLightSystem) m_pLightSystem->ToggleKindOneLights();
      return 1;
    case KEY_ELEV_DOWN:
    case KEY_ELEVATOR_DOWN:
      m_fSpeedCommand = clamp_command(m_fSpeedCommand + 0.2);
      return 1;
    case KEY_ELEV_UP:
    case KEY_ELEVATOR_UP:
      m_fSpeedCommand = clamp_command(m_fSpeedCommand - 0.2);
      return 1;
    case KEY_AXIS_ELEVATOR_SET:
      m_fSpeedCommand = clamp_command(axis_value(data));
      return 1;
    case KEY_AILERONS_LEFT:
    case KEY_AILERON_LEFT:
      m_fTurnCommand = static_cast<float>(wrap_pi(m_fTurnCommand - step));
      return 1;
    case KEY_AILERONS_RIGHT:
    case KEY_AILERON_RIGHT:
      m_fTurnCommand = static_cast<float>(wrap_pi(m_fTurnCommand + step));
      return 1;
    case KEY_CENTER_AILER_RUDDER:
    case KEY_AILERON_CENTER:
      m_fTurnCommand = 0.0f;
      return 1;
    case KEY_AXIS_AILERONS_SET:
      m_fTurnCommand = clamp_command(-axis_value(data));
      return 1;
    case KEY_PARKING_BRAKES:
      m_bFrozen = m_bFrozen ? 0 : 1;
      if (m_bFrozen) {
        m_vBodyVelocity = {};
        m_vBodyRotationVelocity = {};
      }
      return 1;
    default:
      return ModuleEventProcess(event, data, extra);
  }
}

ModuleSim* ControlTowerSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  return new ControlTowerSim(container, row ? row->name : "ControlTower", isUser);
}

void controltower_install() {
  g_SimCategoryManager.SetCreator(sim_category_index("ControlTower"), &ControlTowerSimCreate);
}
