#include "core/src/sim1/common/simworld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/api/util.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tvector.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/weather/weather_services.h"

CWorldConstants g_WorldConstants;
int g_bAlwaysFlatSurface = 0;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kMillibarsPerPsf = 0.47879512165226445;
constexpr float kMagVarInterval = 30.0f;
constexpr unsigned kFlagsEveryStep = 0x3F0009;
constexpr unsigned kFlagsPlain = 0x2F0009;
// The flags that bring in the registered moving platforms.
constexpr unsigned kFlagsPlatforms = 0x200000 | 0x8;
constexpr int kLoadingComplete = 11;
constexpr int kMaxContactPoints = 20;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

// The module's own spread of lookups: s = frac(s * 214013 + 2531011).
double next_fraction() {
  static double seed = 0.0;
  const double v = seed * 214013.0 + 2531011.0;
  seed = v - std::floor(v);
  return seed;
}

template <int N>
using Table = InterpTable<N>;

constexpr Table<6> kTemperature = {6, {{-2000, 525.726}, {0, 518.67}, {36000, 390.402}, {37000, 389.916},
                                       {80000, 389.916}, {100000, 418.734}}};
constexpr Table<16> kPressure = {16, {{-2000, 2258.31}, {0, 2116.2}, {5000, 1760.925}, {10000, 1455.565},
                                      {15000, 1194.696}, {20000, 973.302}, {25000, 786.37}, {30000, 629.722},
                                      {35000, 499.392}, {40000, 393.08}, {45000, 309.501}, {50000, 243.6},
                                      {60000, 151.001}, {70000, 93.67}, {80000, 58.13}, {100000, 23.091}}};
constexpr Table<16> kDensityAltitude = {
    16, {{3.2e-5, 100000}, {8.7e-5, 80000}, {1.4e-4, 70000}, {2.26e-4, 60000}, {3.64e-4, 50000},
         {4.63e-4, 45000}, {5.87e-4, 40000}, {7.1e-4, 36000}, {8.91e-4, 30000}, {0.001067, 25000},
         {0.001268, 20000}, {0.001497, 15000}, {0.001756, 10000}, {0.002049, 5000}, {0.002378, 0},
         {0.002494, -2000}}};

// Altitude by pressure: the pressure table turned round, increasing.
Table<16> pressure_altitude_table() {
  Table<16> t{};
  t.count = 16;
  for (int i = 0; i < 16; ++i) {
    t.xy[i][0] = kPressure.xy[15 - i][1];
    t.xy[i][1] = kPressure.xy[15 - i][0];
  }
  return t;
}
const Table<16> kPressureAltitude = pressure_altitude_table();

struct Listener {
  CollisionNotifyCallback callback;
  void* userData;
};
TVector<Listener>& listeners() {
  static TVector<Listener> list;
  return list;
}

const char* const kSurfaceTypeNames[] = {
    "CONCRETE",    "GRASS",  "WATER", "GRASS_BUMPY", "ASPHALT", "SHORT_GRASS", "LONG_GRASS", "HARD_TURF",
    "SNOW",        "ICE",    "URBAN", "FOREST",      "DIRT",    "CORAL",       "GRAVEL",     "OIL_TREATED",
    "STEEL_MATS",  "BITUMINUS", "BRICK", "MACADAM", "PLANKS", "SAND",         "SHALE",      "TARMAC",
    "WRIGHT_FLYER_TRACK", "INVALID"};
const char* const kSurfaceConditionNames[] = {"NORMAL", "WET", "ICY", "SNOW", "INVALID"};

double static_cg_height(ModuleSim* sim) { return sim->m_pConstants ? sim->m_pConstants->m_fStaticCgHeight : 0.0; }

}  // namespace

// --- world ------------------------------------------------------------------------------------

void World::Init(ModuleSim* sim) {
  m_pSim = sim;
  m_MagVar.Init(sim);
  m_Surface.Init(sim);
  m_Weather.Update(sim, 0.0);
}

void World::Update(double dt) {
  if (!m_pSim) {
    report("Invalid pSim in World class");
    return;
  }
  if (m_pSim->m_fSimulatedTime == 0.0f) dt = 0.0;
  m_MagVar.Update(m_pSim, dt);
  m_Surface.Update(m_pSim, dt);
  m_Weather.Update(m_pSim, dt);
  m_Collision.CheckWorldObjectCollision(&m_nCollisionResult, m_pSim, dt);
}

// --- magnetic variation ---------------------------------------------------------------------------

void MagVar::Init(ModuleSim* sim) {
  m_fCountdown = 0.0f;
  Update(sim, 0.0);
  m_fCountdown = static_cast<float>(kMagVarInterval * next_fraction());
}

void MagVar::Update(ModuleSim* sim, double dt) {
  m_fCountdown -= static_cast<float>(dt);
  if (m_fCountdown > 0.0f && dt != 0.0) return;
  const auto get = g_SceneryServices.MagVarCacheGet;
  const double degrees = get ? get(sim->GetLatitude().degrees, sim->GetLongitude().degrees, 0.0) : 0.0;
  m_MagVarRadians = static_cast<float>(degrees * (kPi / 180.0));
  if (!(m_MagVarRadians >= -kPi && m_MagVarRadians <= kPi)) {
    report("m_MagVarRadians >= -PI && m_MagVarRadians <= PI");
    // A variation outside a half turn (or none at all) is no variation.
    if (!std::isfinite(m_MagVarRadians)) m_MagVarRadians = 0.0f;
  }
  m_fCountdown = kMagVarInterval;
}

// --- surface ---------------------------------------------------------------------------------------

void SurfaceInformation::Init(ModuleSim* sim) {
  m_Info = SURFACE_INFO{};
  for (double& phase : m_adBumpPhase) phase = kHalfPi;
  m_vVelocityFeet = {};
  m_fCountdown = 0.0f;
  m_bValid = 0;
  m_bTypeChanged = 0;
  m_fWaveFactor = 0.0f;
  Update(sim, 0.0);
}

unsigned SurfaceInformation::GetUpdateFlags(ModuleSim* sim, double dt) {
  if (m_fCountdown > 0.0f && dt != 0.0) {
    m_fCountdown -= static_cast<float>(dt);
    return 0;
  }
  const double aboveGround = sim->m_dAltitudeAboveGround;
  if (sim->IsUser()) {
    if (sim->m_bOnGround) {
      m_fCountdown = 0.0f;
      return kFlagsEveryStep;
    }
    if (aboveGround < 7.0 * static_cg_height(sim)) {
      m_fCountdown = 0.0f;
      return kFlagsPlain;
    }
    double base = 2.0;
    if (aboveGround <= 250.0)
      base = 0.0;
    else if (aboveGround <= 500.0)
      base = 0.25;
    else if (aboveGround <= 1000.0)
      base = 0.5;
    else if (aboveGround <= 2000.0)
      base = 1.0;
    const double countdown = sim->m_bSlewActive ? 0.0 : base + 0.007 * sim->m_vWorldVelocity.y;
    m_fCountdown = static_cast<float>(std::clamp(countdown, 0.0, 2.0));
    return kFlagsPlain;
  }
  int low = 4000, high = 7000;
  if (aboveGround < 100.0) {
    const double normalY = m_Info.normal.y;
    const double speed = sim->m_dGroundVelocity;
    if (normalY < 0.95 || speed > 50.0) {
      low = high = 250;
    } else if (normalY < 0.98 || speed > 20.0) {
      low = high = 500;
    } else {
      low = 2000;
      high = 5000;
    }
  } else if (aboveGround < 300.0) {
    low = 2000;
    high = 5000;
  }
  m_fCountdown = static_cast<float>(GetRandomNumber(low, high) / 1000.0);
  return kFlagsPlain;
}

int SurfaceInformation::Update(ModuleSim* sim, double dt) {
  const auto query = [sim](SURFACE_INFO* info, unsigned flags) {
    const auto get = g_G3dServices.GetSurfaceInfo;
    return get ? get(sim->GetLatLonAlt(), info, flags) : 0;
  };
  if (m_nArtificialKind == 1) {
    m_bValid = 1;
  } else if (m_nArtificialKind == 2) {
    m_bValid = 1;
    SURFACE_INFO real;
    const int found = query(&real, kFlagsEveryStep);
    const bool platformBelow =
        found && real.onPlatform && std::fabs(real.altitude * FEET_PER_METER - m_Info.altitude) <= 2.0;
    if (platformBelow || sim->m_dSurfaceRelativeGroundSpeed > 3.0) {
      SetArtificialSurface(1, kNoArtificialElevation);
      if (IsSurfaceInfoArtificial()) report("!IsSurfaceInfoArtificial()");
      return Update(sim, 0.0);
    }
  } else {
    const unsigned flags = GetUpdateFlags(sim, m_bValid ? dt : 0.0);
    const int oldType = m_Info.type;
    const int oldCondition = m_Info.condition;
    const double oldAltitude = m_Info.altitude;
    const int wasOnPlatform = m_Info.onPlatform;
    if (flags != 0) {
      if ((flags & SURFACE_GET_TYPE) == 0) report("( UpdateFlag & SURFACE_GET_TYPE ) != 0");
      m_bValid = query(&m_Info, flags);
      // An object never stands on its own host (a vehicle on its carrier's
      // deck): the query goes again without the moving platforms.
      const auto owns = g_ContainersServices.PlatformHostOwns;
      if (m_bValid && m_Info.onPlatform && m_Info.platform && sim->m_pAcontain && owns &&
          owns(sim->m_pAcontain, m_Info.platform))
        m_bValid = query(&m_Info, flags & ~kFlagsPlatforms);
      if (!m_bValid) return 0;
      m_Info.altitude *= FEET_PER_METER;
      if (!(flags & SURFACE_GET_TYPE)) m_Info.type = oldType;
      if (!(flags & SURFACE_GET_CONDITION)) m_Info.condition = oldCondition;
      for (int i = 9; i > 0; --i) {
        m_afAltitudeHistory[i][0] = m_afAltitudeHistory[i - 1][0];
        m_afAltitudeHistory[i][1] = m_afAltitudeHistory[i - 1][1];
      }
      m_afAltitudeHistory[0][0] = static_cast<float>(m_Info.altitude);
      m_afAltitudeHistory[0][1] = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
    }
    m_bTypeChanged = oldType != m_Info.type;
    if (sim->m_bOnGround && std::fabs(m_Info.altitude - oldAltitude) > 1.0 && m_Info.normal.y > 0.98 &&
        !wasOnPlatform && !m_Info.onPlatform && !m_bTypeChanged && !m_bPlacing) {
      m_bPlacing = 1;
      sim->PlaceOnGround(0);
      m_bPlacing = 0;
    }
  }
  CalculateBodyToSurfaceMatrix(sim, dt);
  sim->UpdateSurfaceRelativeVelocity();
  sim->m_dAltitudeAboveGround = sim->GetAltitudeFeet() - m_Info.altitude;
  return m_bValid;
}

int SurfaceInformation::SetArtificialSurface(int kind, double altitudeFeet) {
  if (altitudeFeet == kNoArtificialElevation || kind == 0) {
    m_nArtificialKind = 0;
    m_fCountdown = 0.0f;
    return 0;
  }
  m_Info.altitude = altitudeFeet;
  m_Info.type = 0;
  m_Info.condition = 0;
  m_Info.normal = {0.0, 1.0, 0.0};
  m_Info.velocity = {};
  m_Info.further = {};
  m_Info.onPlatform = kind == 2 ? 1 : 0;
  m_nArtificialKind = kind;
  return kind == 2 ? 1 : 0;
}

const XYZF64* SurfaceInformation::GetSurfacePoint(int index) {
  return index >= 0 && index < SURFACE_POINT_COUNT ? &m_Info.points[index] : nullptr;
}

const XYZF64* SurfaceInformation::GetSurfaceVelocity() {
  m_vVelocityFeet = {m_Info.velocity.x * FEET_PER_METER, m_Info.velocity.y * FEET_PER_METER,
                     m_Info.velocity.z * FEET_PER_METER};
  return &m_vVelocityFeet;
}

const char* SurfaceInformation::GetSurfaceTypeName() {
  const int t = m_Info.type;
  return kSurfaceTypeNames[t >= 0 && t < SURFACE_TYPE_INVALID ? t : SURFACE_TYPE_INVALID];
}

const char* SurfaceInformation::GetSurfaceConditionName() {
  const int c = m_Info.condition;
  return kSurfaceConditionNames[c >= 0 && c < 4 ? c : 4];
}

void SurfaceInformation::CalculateSurfaceBumps(ModuleSim* sim, double dt, XYZF64* bumps) {
  *bumps = {};
  if (!sim->IsUser() || !sim->m_bOnGround || dt <= 0.0 || g_bAlwaysFlatSurface) return;
  double rate = 0.0, vertical = 0.0, tilt = 0.0;
  switch (m_Info.type) {
    case SURFACE_TYPE_GRASS: case SURFACE_TYPE_SHORT_GRASS: case SURFACE_TYPE_DIRT: case SURFACE_TYPE_CORAL:
    case SURFACE_TYPE_STEEL_MATS: case SURFACE_TYPE_BRICK: case SURFACE_TYPE_MACADAM: case SURFACE_TYPE_PLANKS:
    case SURFACE_TYPE_SAND: case SURFACE_TYPE_SHALE:
      rate = 0.12566370614359174;
      vertical = 0.1;
      tilt = 0.0017453292519943296;
      break;
    case SURFACE_TYPE_GRASS_BUMPY: case SURFACE_TYPE_LONG_GRASS: case SURFACE_TYPE_HARD_TURF:
    case SURFACE_TYPE_URBAN: case SURFACE_TYPE_FOREST: case SURFACE_TYPE_GRAVEL:
      rate = 0.15707963267948966;
      vertical = 0.15;
      tilt = 0.0017453292519943296;
      break;
    case SURFACE_TYPE_WATER: {
      const double w = m_fWaveFactor;
      vertical = 0.5;
      tilt = (1.0 - 0.8 * std::min(w, 1.0)) * 0.008726646259971648;
      m_adBumpPhase[0] = std::fmod(m_adBumpPhase[0] + dt * kHalfPi, kTwoPi);
      m_adBumpPhase[1] = std::fmod(m_adBumpPhase[1] + dt * kHalfPi, kTwoPi);
      if (w >= 1.0)
        m_adBumpPhase[2] = 0.0;
      else if (w >= 0.7)
        m_adBumpPhase[2] = (1.0 - w) * kHalfPi / 0.3;
      else
        m_adBumpPhase[2] = std::fmod(m_adBumpPhase[2] + dt * kHalfPi, kTwoPi);
      break;
    }
    default:
      return;
  }
  if (rate != 0.0) {
    const double k = rate * dt;
    m_adBumpPhase[2] = std::fmod(m_adBumpPhase[2] + k * sim->m_dSurfaceRelativeGroundSpeed, kTwoPi);
    m_adBumpPhase[0] = std::fmod(m_adBumpPhase[0] + k * sim->m_vWorldVelocity.z, kTwoPi);
    m_adBumpPhase[1] = std::fmod(m_adBumpPhase[1] + k * sim->m_vWorldVelocity.x, kTwoPi);
  }
  bumps->z = std::cos(m_adBumpPhase[2]) * vertical;
  bumps->x = std::cos(m_adBumpPhase[0]) * tilt;
  bumps->y = std::cos(m_adBumpPhase[1]) * tilt;
}

void SurfaceInformation::CalculateBodyToSurfaceMatrix(ModuleSim* sim, double dt) {
  double slopeZ = 0.0, slopeX = 0.0;
  if (sim->GetAltitudeFeet() - m_Info.altitude < 100.0) {
    const XYZF64& n = m_Info.normal;
    if (n.y > 1e-7) {
      slopeZ = std::atan(n.z / n.y);
      slopeX = std::atan(n.x / n.y);
      if (sim->IsUser()) {
        XYZF64 bumps;
        CalculateSurfaceBumps(sim, dt, &bumps);
        slopeZ += bumps.x;
        slopeX += bumps.y;
        m_Info.altitude += bumps.z;
      }
    } else if (n.y < 0.0) {
      report("How did we get an inverted normal");
    } else {
      slopeZ = n.z >= 0.0 ? kHalfPi : -kHalfPi;
      slopeX = n.x >= 0.0 ? -kHalfPi : kHalfPi;
    }
  }
  const double h = sim->GetHeadingRadians();
  const double p = sim->GetPitchRadians() - (std::cos(h) * slopeZ + std::sin(h) * slopeX);
  const double b = sim->GetBankRadians() - (std::sin(h) * slopeZ - std::cos(h) * slopeX);
  const double sp = std::sin(p), cp = std::cos(p), sb = std::sin(b), cb = std::cos(b);
  float (&m)[3][4] = m_matBodyToSurface;
  m[0][0] = static_cast<float>(cp);
  m[0][1] = static_cast<float>(sb * sp);
  m[0][2] = static_cast<float>(cb * sp);
  m[1][0] = 0.0f;
  m[1][1] = static_cast<float>(cb);
  m[1][2] = static_cast<float>(-sb);
  m[2][0] = static_cast<float>(-sp);
  m[2][1] = static_cast<float>(sb * cp);
  m[2][2] = static_cast<float>(cb * cp);
}

// --- weather ------------------------------------------------------------------------------------------

WeatherInformation::WeatherInformation() {
  const double temperature = StandardAtmTemperatureGet(0.0);
  const double pressure = StandardAtmPressureGet(0.0);
  m_WeatherData.degcTemperature = static_cast<float>(temperature / 1.8 - 273.15);
  m_WeatherData.ambientPressureMb = static_cast<float>(pressure * kMillibarsPerPsf);
  m_WeatherData.seaLevelPressureMb = static_cast<float>(pressure * kMillibarsPerPsf);
  m_dDensity = pressure / (temperature * g_WorldConstants.SpecificGasConstant);
}

bool WeatherInformation::ShouldWeatherUpdate(ModuleSim* sim, double dt) {
  if (m_fCountdown > 0.0f && dt > 0.0) {
    m_fCountdown -= static_cast<float>(dt);
    return false;
  }
  if (m_WeatherData.turbulence || sim->m_vWorldVelocity.y > 200.0 || sim->m_dGroundVelocity > 3000.0) {
    m_fCountdown = 0.0f;
    if (m_WeatherData.turbulence && !sim->IsUser()) {
      static bool told = false;
      if (!told) {
        told = true;
        report("There shouldn't be turbulence with AI aircraft");
      }
    }
  } else {
    m_fCountdown = sim->IsUser() ? 1.0f : static_cast<float>(1.0 + next_fraction());
  }
  return true;
}

void WeatherInformation::Update(ModuleSim* sim, double dt) {
  m_fElapsed += static_cast<float>(dt);
  if (!ShouldWeatherUpdate(sim, dt)) return;
  const auto get = g_WeatherServices.WeatherGetWthdataAtLla;
  WeatherData record = m_WeatherData;
  if (get && get(sim->GetLatLonAlt(), sim->IsUser() ? 125u : 61u, &record) > 0) {
    m_WeatherData = record;
    const double altitude = sim->GetAltitudeFeet();
    m_WeatherData.degcTemperature = static_cast<float>(StandardAtmTemperatureGet(altitude) / 1.8 - 273.15);
    m_WeatherData.ambientPressureMb = static_cast<float>(StandardAtmPressureGet(altitude) * kMillibarsPerPsf);
    m_WeatherData.seaLevelPressureMb = static_cast<float>(StandardAtmPressureGet(0.0) * kMillibarsPerPsf);
  }
  const XYZF64& w = m_WeatherData.windMetresPerSecond;
  if (m_fElapsed > 0.0f) {
    const double rate = (w.y * FEET_PER_METER - m_vWind.y) / m_fElapsed;
    m_fVerticalWindRate +=
        static_cast<float>((rate - m_fVerticalWindRate) * std::min(0.09 * m_fElapsed, 1.0));
  }
  m_fDirection = static_cast<float>(
      std::atan2(m_WeatherData.directionComponents[0], m_WeatherData.directionComponents[1]));
  m_vWind = {w.x * FEET_PER_METER, w.y * FEET_PER_METER, w.z * FEET_PER_METER};
  const double gas = g_WorldConstants.GetSpecificGasConstant();
  const double rankine = m_WeatherData.degcTemperature * 1.8 + 32.0 + 459.7;
  if (!(gas > 0.0)) report("g_WorldConstants.GetSpecificGasConstant() > 0");
  if (!(rankine > 0.0)) report("CELSIUS_TO_RANKINE(m_WeatherData.degcTemperature) > 0");
  if (gas > 0.0 && rankine > 0.0) m_dDensity = m_WeatherData.ambientPressureMb * 2.088576 / (rankine * gas);
  m_fElapsed = 0.0f;
}

// --- collisions --------------------------------------------------------------------------------------

void CollisionInformation::CheckWorldObjectCollision(int* result, ModuleSim* sim, double dt) {
  *result = 0;
  if (!sim) {
    report("Null pSim");
    return;
  }
  const bool detection = sim->m_RealismSettings.m_nCrashDetection != 0;
  const bool crashing = sim->m_pCrashSystem &&
                        (sim->m_pCrashSystem->m_nCrashFlag != 0 || sim->m_pCrashSystem->m_nCrashSequence != 0);
  const bool userOnly = !detection || crashing;
  if (!sim->IsUser() && userOnly) return;
  int count = kMaxContactPoints;
  void* points = nullptr;
  sim->GetCollisionPoints(&count, &points);
  if (count > kMaxContactPoints) {
    static bool told = false;
    if (!told) {
      told = true;
      report("Internal buffer too small for contact points!");
    }
    count = kMaxContactPoints;
  }
  if (count <= 0 || !points) return;
  IZivAzotainer* container = sim->GetContainer();
  if (!container) {
    report("pAContainer");
    return;
  }
  std::int32_t radiusMetres = 0;
  if (!container->GetVisualModelParam(VISUAL_MODEL_PARAM_RADIUS, &radiusMetres, sizeof radiusMetres)) radiusMetres = 0;
  const XYZF64 motion = {-dt * sim->m_vWorldVelocity.x * 0.3048, -dt * sim->m_vWorldVelocity.y * 0.3048,
                         -dt * sim->m_vWorldVelocity.z * 0.3048};
  const XYZF64 rotation = {-dt * sim->m_vWorldRotationVelocity.x, -dt * sim->m_vWorldRotationVelocity.y,
                           -dt * sim->m_vWorldRotationVelocity.z};
  const LATLONALTPBH* where = sim->GetLatLonAltPBH();
  IUnknown* hit = nullptr;
  int found = 0;
  if (sim->m_RealismSettings.m_nCrashWithOthers && g_SceneryServices.CrashCheckWorldObjects)
    found = g_SceneryServices.CrashCheckWorldObjects(where, radiusMetres, points, count, &motion, &rotation, &hit);
  if (!found && g_SceneryServices.CheckCrashQz9 && g_nMainLoadingState >= kLoadingComplete)
    found = g_SceneryServices.CheckCrashQz9(where, radiusMetres, points, count, &motion, &rotation, &hit);
  if (found) {
    TVector<Listener>& list = listeners();
    for (int i = 0; i < list.GetCount(); ++i) found = list[i].callback(list[i].userData, sim, hit, found);
  }
  if (hit) hit->Release();
  *result = userOnly ? 0 : found;
}

void RegisterCollisionListener(CollisionNotifyCallback callback, void* userData) {
  listeners().PushBack({callback, userData});
}

void UnregisterCollisionListener(CollisionNotifyCallback callback, void* userData) {
  TVector<Listener>& list = listeners();
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list[i].callback == callback && list[i].userData == userData) {
      list.Remove(i);
      return;
    }
  }
}

// --- standard atmosphere -------------------------------------------------------------------------------

double StandardAtmTemperatureGet(double altitudeFeet) { return interp(&kTemperature, sizeof kTemperature, altitudeFeet); }

double StandardAtmPressureGet(double altitudeFeet) { return interp(&kPressure, sizeof kPressure, altitudeFeet); }

double StandardAtmAltitudeFromPressureGet(double pressure) {
  return interp(&kPressureAltitude, sizeof kPressureAltitude, pressure);
}

float StandardAtmAltitudeFromDensityGet(double density) {
  return static_cast<float>(interp(&kDensityAltitude, sizeof kDensityAltitude, density));
}

double StandardAtmDensityRatioGet(double altitudeFeet) {
  const double temperatureRatio = StandardAtmTemperatureGet(altitudeFeet) / g_WorldConstants.StandardSeaLevelTemperature;
  if (!(temperatureRatio > 0.0)) {
    report("TemperatureRatio should be > 0");
    return 1.0;
  }
  return StandardAtmPressureGet(altitudeFeet) / g_WorldConstants.StandardSeaLevelPressure / temperatureRatio;
}

// --- world constants -------------------------------------------------------------------------------------

void CWorldConstants::Init() {
  const struct {
    const char* key;
    double* value;
  } keys[] = {{"SpecificGasConstant", &SpecificGasConstant},
              {"SpecificHeatRatio", &SpecificHeatRatio},
              {"StandardSeaLevelDensity", &StandardSeaLevelDensity},
              {"StandardSeaLevelTemperature", &StandardSeaLevelTemperature},
              {"StandardSeaLevelPressure", &StandardSeaLevelPressure},
              {"GravitySeaLevel", &GravitySeaLevel},
              {"PolarRadius", &PolarRadius},
              {"EquatorialRadius", &EquatorialRadius}};
  for (const auto& k : keys) {
    char text[64] = "";
    if (configuration_string_get("Sim", k.key, text, sizeof text) <= 0) continue;
    double value = 0.0;
    const char* end = text_scan_double(text, &value);
    // Unreadable, infinite, NaN or not positive: the default stays.
    if (end == text || !std::isfinite(value) || value <= 0.0) continue;
    *k.value = value;
  }
}

void world_constants_read() {
  g_WorldConstants.Init();
  g_EarthRadii.PolarRadius = g_WorldConstants.PolarRadius;
  g_EarthRadii.EquatorialRadius = g_WorldConstants.EquatorialRadius;
  int flat = 0;
  if (configuration_int_get("SIM", "always_flat_surface", &flat) == 0) g_bAlwaysFlatSurface = flat;
}
