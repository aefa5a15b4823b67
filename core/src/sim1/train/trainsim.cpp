#include "core/src/sim1/train/trainsim.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/units.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/dialogs/legacydialogs_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/libraries/math/greatcircle.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/crashsystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/visualfx/visualfx_services.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kFeetPerMeter = 3.280839895013123;
constexpr double kMaxYawRate = 0.10471975511965978;  // 6 degrees per second
constexpr double kPointReachedFeet = 10.0;
constexpr double kNoPoint = -99.0;
constexpr int kBool = 143;
constexpr int kSoundSurface = 13;
constexpr int kSoundHorn = 22;
constexpr int kMarkerAxes = 3;
constexpr std::uint32_t kMarkerFlags = 28;
constexpr int kSteamAnimationId = 0;
constexpr char kSteamEffect[] = "fx_BldStm_med";
constexpr char kEndOfTrack[] =
    "You have reached the end of the test track.  Thanks for playing.  Reset Flight (Ctrl+;) to play again";

const PID_GAINS kSteeringGains = {0.1f, 0.0f, 0.4f, 0.0f, 20.0f};

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

double signed_square(double x) { return x * std::fabs(x); }


// (-pi, pi].
double wrap_half_open(double a) {
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}

std::uint32_t angle32(double radians) {
  const double turns = radians / (2.0 * kPi);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround((turns - std::floor(turns)) * 4294967296.0)));
}

}  // namespace

TrainSim::TrainSim(IZivAzotainer* container, int isUser) : ModuleSim(container, "Train", isUser) {
  m_pBodyWorldTransform =
      new SmallPitchBankBodyWorldTransform(static_cast<float>(m_Heading.sine), static_cast<float>(m_Heading.cosine));
  m_SteeringPid.gains = &kSteeringGains;
}

int TrainSim::Load(const char* title) {
  if (!LoadConstants(title, &m_pConstants)) {
    report("failure to load constants");
    return -1;
  }
  if (m_bIsUser) {
    delete m_pSimStateBlock;
    m_pSimStateBlock = new SIM_STATE_BLOCK{};
    LoadPrevSimState();
    SetUserInputSim(this);
    InitDebugMenus();
  }
  if (!m_pSystemManager) m_pSystemManager = new SystemManager(this);
  m_fMaxSpeed = 54.0f;
  m_fAccelerationFactor = 0.09f;
  // A train that joined no group would never be stepped: it joins the
  // default group, as the object base does.
  m_pSimScheduleInfo->SetSim(this);
  if (m_pSimScheduleInfo->AddToSimGroup("DefaultSimObjectGroup", DEFAULT_MIN_SIM_RATE, DEFAULT_MAX_SIM_RATE) != 0)
    report("m_pSimScheduleInfo->AddToSimGroup(\"DefaultSimObjectGroup\") == 0");
  return 0;
}

int TrainSim::Init() {
  delete m_pSimStateBlock;
  m_pSimStateBlock = nullptr;
  m_vRotationRate = {};
  m_vAngularAcceleration = {};
  m_vLinearAcceleration = {};
  m_vWorldVelocity = {};
  m_dGroundVelocity = 0.0;
  m_SteeringPid = PID_STATE{&kSteeringGains, 0.0, 0.0};
  m_TrackInfo = TrainTrackInfo{};
  m_World.Init(this);
  if (m_pSystemManager) m_pSystemManager->Init();
  return 0;
}

int TrainSim::LoadSimState(FlightFileInfo* flight, int) {
  TESTLoadTestTrack(flight && flight->path[0] ? flight->path : nullptr);
  const TrainTrackPoint& first = m_TrackInfo.points[0];
  SetLongitudeRadians(first.position.x);
  SetLatitudeRadians(first.position.z);
  SetAltitudeFeet(first.position.y);
  return 1;
}

void TrainSim::TESTLoadTestTrack(const char* flightPath) {
  TrainTrackInfo& t = m_TrackInfo;
  t.count = 0;
  if (!flightPath) return;
  for (int i = 0; i < TRAIN_TRACK_POINTS_MAX; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s.%d", "Point", i);
    double v[4] = {kNoPoint, kNoPoint, 0.0, 0.0};
    configuration_float_array_get_private("TestTrack", key, v, 4, flightPath, TYPE_FLIGHT);
    if (v[0] == kNoPoint || v[1] == kNoPoint) break;
    // A point no position can be made of ends the track before it.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || !std::isfinite(v[3]) ||
        std::fabs(v[0]) > 90.0 || std::fabs(v[1]) > 180.0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "[TestTrack] %s is no valid position: the track ends before it", key);
      break;
    }
    TrainTrackPoint& p = t.points[t.count];
    p.position = {v[1] * kDegToRad, v[2], v[0] * kDegToRad};
    p.attitude = {0.0, wrap_half_open(v[3] * kDegToRad), 0.0};
    ++t.count;
  }
  for (int j = 0; j < t.count; ++j) {
    TrainTrackPoint& p = t.points[j];
    // The last point has no following one: it keeps the heading it was given.
    if (j + 1 < t.count) {
      const TrainTrackPoint& n = t.points[j + 1];
      double course = 0.0;
      great_circle_heading_distance(n.position.z, n.position.x, p.position.z, p.position.x, &course, nullptr);
      p.attitude.y = course;
    }
    LLAF64 lla{p.position.z / kDegToRad, p.position.x / kDegToRad, p.position.y / kFeetPerMeter};
    LATLONALT packed{};
    LLAF64_to_LATLONALT(&lla, &packed);
    const float lengths[3] = {1.0f, 10.0f, 10.0f};
    void* marker = g_VisualFxServices.MarkerAdd
                       ? g_VisualFxServices.MarkerAdd(kMarkerAxes, kMarkerFlags, lengths, &packed, angle32(p.attitude.y))
                       : nullptr;
    if (!marker) report("pAnimationElement");
  }
}

void TrainSim::Simulate(double dt) {
  IZivAzotainer* container = m_pAcontain;
  if (container) container->AddRef();
  if (m_bSlewActive) {
    SimulateSlew(dt);
  } else if (CanSimulate()) {
    m_World.Update(dt);
    UpdateTrackInfo();
    CalculateAccelerations(dt);
    m_vBodyVelocity.x += m_vLinearAcceleration.x * dt;
    m_vBodyVelocity.y += m_vLinearAcceleration.y * dt;
    m_vBodyVelocity.z += m_vLinearAcceleration.z * dt;
    IntegrateAngleRate(&m_vRotationRate.x, &m_vAngularAcceleration.x, dt);
    m_vBodyRotationVelocity = m_vRotationRate;
    if (!(g_nDebugFixPosition && m_bIsUser) && m_pBodyWorldTransform) m_pBodyWorldTransform->UpdatePosition(this, dt);
    ObjectCrashCheck();
    DoAnimations();
    m_fSimulatedTime += static_cast<float>(dt);
  }
  if (m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dt));
  if (container) container->Release();
}

void TrainSim::UpdateTrackInfo() {
  TrainTrackInfo& t = m_TrackInfo;
  const double lat = m_Latitude.radians;
  const double lon = m_Longitude.radians;
  if (t.index < t.count - 1) {
    t.pPrevPoint = &t.points[t.index];
    t.pNextPoint = &t.points[t.index + 1];
    const XYZF64& prev = t.pPrevPoint->position;
    const XYZF64& next = t.pNextPoint->position;
    great_circle_heading_distance(prev.z, prev.x, next.z, next.x, &t.segmentCourse, &t.segmentLength);
    great_circle_heading_distance(lat, lon, next.z, next.x, &t.courseToNext, &t.distanceToNext);
    great_circle_heading_distance(prev.z, prev.x, lat, lon, &t.courseFromPrev, &t.distanceFromPrev);
    t.segmentLength *= kFeetPerMeter;
    t.distanceToNext *= kFeetPerMeter;
    t.distanceFromPrev *= kFeetPerMeter;
    const double off = wrap_half_open(t.courseToNext - m_Heading.radians);
    if (std::fabs(off) > kHalfPi || t.distanceToNext < kPointReachedFeet) ++t.index;
  } else if (t.count > 0 && t.index == t.count - 1 && t.pNextPoint) {
    t.courseToNext = m_Heading.radians;
    t.segmentCourse = m_Heading.radians;
    t.courseFromPrev = wrap_half_open(m_Heading.radians + kPi);
    t.pNextPoint = nullptr;
    if (m_bIsUser && !g_bAlertsSuppressed) VeVovoZuduv(kEndOfTrack, ALERT_KIND_INFORM);
  }
}

void TrainSim::CalculateAccelerations(double dt) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const XYZF64& v = m_vBodyVelocity;
  const XYZF64& w = m_vRotationRate;
  const double cp = m_Pitch.cosine, sp = m_Pitch.sine;
  const double cb = m_Bank.cosine, sb = m_Bank.sine;
  XYZF64& a = m_vLinearAcceleration;
  XYZF64& alpha = m_vAngularAcceleration;
  const TrainTrackInfo& t = m_TrackInfo;

  a.z = m_fAccelerationFactor * (signed_square(m_fMaxSpeed * m_fThrottle) - signed_square(v.z)) +
        static_cast<float>(g * sp);
  const double crossTrack = wrap_pi(t.courseToNext - t.segmentCourse) * t.distanceToNext;
  a.x = PIDControllerUpdate(crossTrack, &m_SteeringPid, dt) - g * cp * sb;
  a.y = -g * cp * cb;
  const double staticCg = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
  const double h = m_dAltitudeAboveGround - staticCg;
  if (h < 0.0) {
    a.y += -42.0 * h - 2.5 * m_vWorldVelocity.y;
    m_bOnGround = 1;
    int surface = m_World.m_Surface.GetSurfaceType();
    TriggerSound(kSoundSurface, &surface);
  } else {
    m_bOnGround = 0;
  }
  // A step of no length turns nothing (the rates would divide by zero).
  if (dt > 0.0) {
    double r = wrap_pi(t.segmentCourse - m_Heading.radians) / dt;
    if (r > kMaxYawRate) r = kMaxYawRate;
    if (r < -kMaxYawRate) r = -kMaxYawRate;
    alpha.y = (r - w.y) / dt;
  } else {
    alpha.y = 0.0;
  }
  alpha.x = -m_Pitch.radians - 0.1 * w.x;
  alpha.z = 0.004 * w.y * v.z - 0.75 * m_Bank.radians - 0.1 * w.z;
}

void TrainSim::DoAnimations() {
  if (m_vBodyVelocity.z > 1.0) {
    if (find_animation(&m_AttachedAnimations, kSteamAnimationId) >= 0) return;
    const auto load = g_VisualFxServices.LoadLibraryEffect;
    if (!load) {
      // Tried again each step; said once a run.
      static bool told = false;
      if (!told) report("failure to load library effect");
      told = true;
      return;
    }
    OBJID id = 0;
    GetContainerId(&id);
    static const double offsetMetres[3] = {0.0, 6.0 / kFeetPerMeter, 5.0 / kFeetPerMeter};
    const EFFECT_LAUNCH_DESC desc = {static_cast<std::uint32_t>(id), 0, nullptr, offsetMetres,
                                     EFFECT_ATTACH_AT_OFFSET, 0.0f};
    void* effect = nullptr;
    if (load(kSteamEffect, &desc, &effect, 1) == -1 || !effect) return;
    ANIMATION_NODE* node = nullptr;
    const double key[3] = {0.0, 6.0, 5.0};
    if (!setup_animation(&node, key) || !node) {
      if (g_VisualFxServices.RemoveAnimation) g_VisualFxServices.RemoveAnimation(effect);
      return;
    }
    node->id = kSteamAnimationId;
    node->effect = effect;
    add_animation_to_list(&m_AttachedAnimations, node);
    return;
  }
  const int found = find_animation(&m_AttachedAnimations, kSteamAnimationId);
  if (found < 0) return;
  if (!remove_animation_from_list(&m_AttachedAnimations, found)) report("faiure removing animation");
}

// --- variables -------------------------------------------------------------------

int TrainSim::VarGet(int id, int units, double* value, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  if (!value) return -1;
  int native = -1;
  double v = 0.0;
  int result = 0;
  if (id == SIMVAR_IS_SLEW_ACTIVE) {
    native = kBool;
  } else {
    result = ModuleVarGet(id, &native, &v, index);
    if (result != 0) return result;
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

int TrainSim::VarGet(int id, void* record, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  return ModuleSim::VarGet(id, record, index);
}

int TrainSim::VarGet(int id, int units, XYZF64* value) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  return ModuleSim::VarGet(id, units, value);
}

int TrainSim::VarGet(int id, char* text, int size, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  return ModuleSim::VarGet(id, text, size, index);
}

int TrainSim::VarSet(int id, const void* record, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  return ModuleSim::VarSet(id, record, index) != 0 ? -1 : 0;
}

int TrainSim::VarSet(int id, int units, double value, int index) {
  if (id == SIMVAR_NONE) {
    report("SIMVAR_NONE is an invalid simvar token");
    return -1;
  }
  return ModuleSim::VarSet(id, units, value, index) != 0 ? -1 : 0;
}

// --- events ---------------------------------------------------------------------------

int TrainSim::EventProcess(int event, DWORD data, DWORD extra) {
  // Set values are signed; the train's throttle stays within [0, 1].
  static constexpr ThrottleKeyRules kThrottle = {0.05, 0.01, 0.0, 1.0, true};
  if (ThrottleKeyApply(static_cast<std::uint32_t>(event), data, kThrottle, &m_fThrottle)) return 1;
  if (static_cast<std::uint32_t>(event) == KEY_HORN_TRIGGER) {
    TriggerSound(kSoundHorn, nullptr);
    return 1;
  }
  return ModuleEventProcess(event, data, extra);
}

void TrainSim::ResetDamageState() { report("NYI"); }
void TrainSim::SetAICallback(void*) { report("NYI"); }

// --- creation --------------------------------------------------------------------------

ModuleSim* TrainSimCreate(IZivAzotainer* container, const SimCategoryRow*, int isUser) {
  return new TrainSim(container, isUser);
}

void train_sim_register() {
  g_SimCategoryManager.SetCreator(sim_category_index("Train"), &TrainSimCreate);
}
