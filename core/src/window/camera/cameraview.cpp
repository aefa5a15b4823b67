#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/platform/input/headtracker.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/windowmodule.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265f;
constexpr float kHalfPiF = 1.57079633f;
constexpr float kTwoPiF = 6.28318531f;
constexpr int kUnitMeters = 0;
constexpr int kUnitRadians = 63;
constexpr int kUnitMetersPerSecond = 79;
// The top-down map view looks just short of straight down.
constexpr float kMapPitch = 1.5707946f;
// The tower camera that keeps the user's offset from the tower.
constexpr GUID kTowerOffsetCamera = {0x56139905, 0x4394, 0x4718, {0xa3, 0x5e, 0x0d, 0xc5, 0xe9, 0x84, 0xd9, 0x49}};

struct MapStep {
  double zoom;
  double altitude;
};
constexpr MapStep kMapSteps[] = {{0.31, 33554431}, {0.5, 16777215}, {0.75, 8388607}, {1, 4194303}, {1.5, 2097151},
                                 {2, 1048575},     {3, 524287},     {4, 262143},     {6, 131071}, {8, 65535},
                                 {12, 32767},      {16, 16383},     {24, 8191},      {32, 4095},  {48, 2047},
                                 {64, 1023},       {96, 511},       {128, 255},      {192, 127},  {256, 63},
                                 {384, 31},        {512, 5.2}};

double default_frame_time() { return clock_global().GetRealFrameDeltaTime(); }
double default_sim_step() { return clock_global().GetFrameStep(); }
std::uint32_t default_frame_counter() {
  return g_ShellServices.FrameCounter ? g_ShellServices.FrameCounter() : 0;
}
bool default_faster() { return clock_global().GetFrequencyRatio() > 1.0; }

void wrap_pi(float& a) {
  if (!std::isfinite(a)) {
    a = 0.0f;
    return;
  }
  a = std::remainder(a, kTwoPiF);
}

CPitchBankHeading subtract_pbh(const CPitchBankHeading& a, const CPitchBankHeading& b) {
  CPitchBankHeading d;
  d.m_fPitch = a.m_fPitch - b.m_fPitch;
  d.m_fBank = a.m_fBank - b.m_fBank;
  d.m_fHeading = a.m_fHeading - b.m_fHeading;
  wrap_pi(d.m_fBank);
  wrap_pi(d.m_fHeading);
  d.NormalizePitch();
  return d;
}

// a + d x m, pitch normalised, bank and heading wrapped.
CPitchBankHeading add_scaled(const CPitchBankHeading& a, const CPitchBankHeading& d, float m) {
  CPitchBankHeading r;
  r.m_fPitch = a.m_fPitch + d.m_fPitch * m;
  r.m_fBank = a.m_fBank + d.m_fBank * m;
  r.m_fHeading = a.m_fHeading + d.m_fHeading * m;
  wrap_pi(r.m_fBank);
  wrap_pi(r.m_fHeading);
  r.NormalizePitch();
  return r;
}

void rotation_of(const CPitchBankHeading& pbh, MATRIXF32* m) {
  matrix_from_pbh(m, pbh.m_fPitch, pbh.m_fBank, pbh.m_fHeading);
}

CPitchBankHeading pbh_from_rotation(const MATRIXF32& m) {
  CPitchBankHeading r;
  r.m_fHeading = std::atan2(m._31, m._33);
  r.m_fPitch = std::atan2(-m._32, std::sqrt(m._33 * m._33 + m._31 * m._31));
  r.m_fBank = std::atan2(m._12, m._22);
  return r;
}

double sim_var(ISim* sim, int id, int unit) {
  double v = 0.0;
  if (sim->VarGet(id, unit, &v, 0) != 0 || !std::isfinite(v)) v = 0.0;
  return v;
}

// The pitch added with wrap-around, refused outside a quarter turn.
void add_pitch_wrap(CPitchBankHeading& pbh, float x) {
  if (!(x >= -kHalfPiF && x <= kHalfPiF)) {
    OZV_ASSERT_MSG(false, "fpitch passed to CPitchBankHeading::AddPitchWrap out of range");
    return;
  }
  pbh.m_fPitch += x;
  pbh.NormalizePitch();
}

std::uint32_t user_object_id() {
  if (g_ContainersServices.UserContainerIdGet) return g_ContainersServices.UserContainerIdGet();
  return g_Sim1Services.UserObjectIdGet ? g_Sim1Services.UserObjectIdGet() : 0;
}

bool loading_past_10() {
  const int requested = g_ShellServices.LoadingRequestedStateGet ? g_ShellServices.LoadingRequestedStateGet() : 12;
  return requested > 10;
}

PBH32 to_pbh32(const CPitchBankHeading& pbh) {
  const auto angle = [](float radians) {
    double turns = static_cast<double>(radians) / (2.0 * kPi);
    if (!std::isfinite(turns)) turns = 0.0;
    turns -= std::floor(turns);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(turns * 4294967296.0) & 0xFFFFFFFFu);
  };
  return PBH32{angle(pbh.m_fPitch), angle(pbh.m_fBank), angle(pbh.m_fHeading)};
}

bool finite_position(const CLatLonAlt& p) {
  return std::isfinite(p.m_dLat) && std::isfinite(p.m_dLon) && std::isfinite(p.m_dAlt);
}
bool finite_attitude(const CPitchBankHeading& a) {
  return std::isfinite(a.m_fPitch) && std::isfinite(a.m_fBank) && std::isfinite(a.m_fHeading);
}

}  // namespace

LATLONALT camera_latlonalt(const CLatLonAlt& p) {
  // The degree conversion keeps whole metres of latitude only; eye points
  // and eye velocities need the fraction too.
  const auto fixed = [](double v) {
    if (!std::isfinite(v) || std::fabs(v) > 9.0e18) return std::int64_t{0};
    return static_cast<std::int64_t>(std::llround(v));
  };
  double turns = p.m_dLon / (2.0 * kPi);
  if (!std::isfinite(turns)) turns = 0.0;
  turns -= std::floor(turns);
  LATLONALT out{};
  out.lat = fixed(p.m_dLat * LAT_RADIUS_METERS * 4294967296.0);
  out.lon = static_cast<std::int64_t>(static_cast<std::uint64_t>(std::ldexp(turns, 64) >= 18446744073709551615.0
                                                                     ? 0.0
                                                                     : std::ldexp(turns, 64)));
  out.alt = fixed(p.m_dAlt * 4294967296.0);
  return out;
}

CAMERA_TIME& camera_time() {
  static CAMERA_TIME time;
  return time;
}
double camera_frame_time() {
  return camera_time().frameTime ? camera_time().frameTime() : default_frame_time();
}
double camera_sim_step() { return camera_time().simStep ? camera_time().simStep() : default_sim_step(); }
bool camera_faster_than_real_time() {
  return camera_time().fasterThanRealTime ? camera_time().fasterThanRealTime() : default_faster();
}
double camera_real_time() {
  return camera_time().realTime ? camera_time().realTime() : clock_global().GetRealFrameAppElapsedTime();
}
std::uint32_t camera_frame_counter() {
  return camera_time().frameCounter ? camera_time().frameCounter() : default_frame_counter();
}

CAMERA_GLOBALS& camera_globals() {
  static CAMERA_GLOBALS globals;
  return globals;
}

void AddNewCameraToList(CCameraView* camera) {
  OZV_ASSERT_MSG(camera, "pCamera");
  if (camera) camera_globals().views.push_back(camera);
}

void DeleteCameraFromList(CCameraView* camera) {
  auto& v = camera_globals().views;
  auto it = std::find(v.begin(), v.end(), camera);
  if (it != v.end()) v.erase(it);
}

double zoom_to_map_altitude(double zoom) {
  if (!(zoom > kMapSteps[0].zoom)) return kMapSteps[0].altitude;
  constexpr std::size_t n = sizeof kMapSteps / sizeof kMapSteps[0];
  if (zoom > kMapSteps[n - 1].zoom) return kMapSteps[n - 1].altitude;
  for (std::size_t i = 1; i < n; ++i) {
    if (zoom <= kMapSteps[i].zoom) {
      const MapStep& a = kMapSteps[i - 1];
      const MapStep& b = kMapSteps[i];
      return a.altitude + (zoom - a.zoom) / (b.zoom - a.zoom) * (b.altitude - a.altitude);
    }
  }
  return kMapSteps[n - 1].altitude;
}

// ---- CCameraView ----------------------------------------------------------------

CCameraView::CCameraView() : targetId(user_object_id()) { AddNewCameraToList(this); }

void CCameraView::Init(CCameraViewSystem* system, CCameraDefinition* def, int id, const CLatLonAlt* position,
                       std::uint32_t objectId) {
  OZV_ASSERT_MSG(def, "pCameraDefinition");
  if (!def) return;
  def->AddRef();
  if (definition) definition->Release();
  definition = def;
  owner = system;
  cameraId = id;
  targetId = objectId;
  SetZoom(def->initialZoom, 0);
  if (position) {
    if (def->targetCategory == CAMERA_TARGET_FIXED) {
      target = *position;
    } else {
      eye = *position;
      eyeReference = *position;
      OZV_ASSERT_MSG(position->m_dAlt != 0.0, "Need tower altitude");
    }
  }
  if (def->track >= CAMERA_TRACK_FLAT_CHASE && def->track <= CAMERA_TRACK_FIXED_CHASE_LOCKED && !chase) {
    chase = new CCameraChase(this);
    float h = kPiF - def->chaseHeading;
    wrap_pi(h);
    viewDirection.m_fHeading = h;
  }
}

void CCameraView::Release() {
  DeleteCameraFromList(this);
  delete chase;
  chase = nullptr;
  if (definition) definition->Release();
  definition = nullptr;
  delete this;
}

std::uint32_t CCameraView::GetTargetId() const { return targetId ? targetId : user_object_id(); }

void CCameraView::SetZoom(float value, int smooth) {
  if (!definition) return;
  const CZoomTable* table = definition->zoomTable;
  const float first = table ? table->First() : 1.0f;
  const float last = table ? table->Last() : 1.0f;
  const float lower = definition->minZoom > first ? definition->minZoom : first;
  if (!std::isfinite(value)) value = zoomTarget;
  value = std::clamp(value, lower, std::max(lower, last));
  zoomTarget = value;
  if (!smooth) zoom = value;
  if (owner) owner->ResetChangeTime(this);
}

float CCameraView::GetChaseDistanceInMeters() {
  if (!chase) {
    OZV_ASSERT_MSG(false, "Called when camera has no chase system");
    return 0.0f;
  }
  return chase->distance;
}

float CCameraView::GetChaseAltitudeInMeters() {
  if (!chase) {
    OZV_ASSERT_MSG(false, "CCameraView::GetChaseAltitudeInMeters called when camera has no chase system");
    return 0.0f;
  }
  return chase->altitude;
}

void CCameraView::SmoothZoomStep(double dt) {
  const float t = definition->smoothZoomTime;
  if (t != 0.0f) {
    const bool rising = zoomTarget > zoom;
    zoom += static_cast<float>(dt * (zoomTarget - zoom) / (t / 5.0));
    if ((rising && zoom > 0.9999f * zoomTarget) || (!rising && zoom < 1.0001f * zoomTarget) || !std::isfinite(zoom))
      zoom = zoomTarget;
  } else {
    zoom = zoomTarget;
  }
  if (owner) owner->ResetChangeTime(this);
}

void CCameraView::ApplyHeadTracking() {
  if (!loading_past_10()) return;
  const bool swivel = definition->snapPbhAdjust == CAMERA_PBH_SWIVEL || definition->panPbhAdjust == CAMERA_PBH_SWIVEL;
  if (!swivel && !definition->xyzAdjust) return;
  if (!g_ControlsServices.HeadTrackerGetData) return;
  plat::input::HEADTRACKER_DATA s{};
  if (g_ControlsServices.HeadTrackerGetData(&s) != 0 || s.status != 0) return;
  if (s.frame == headSignature) {
    if (stalledSamples > 30) return;
    ++stalledSamples;
  } else {
    headSignature = s.frame;
    stalledSamples = 0;
  }
  if (definition->xyzAdjust && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) {
    eyepointOffset[0] = -s.x / 32766.0f;
    eyepointOffset[1] = s.y / 32766.0f;
    eyepointOffset[2] = -s.z / 32766.0f;
  }
  if (swivel) {
    viewDirection.SetPitch(s.pitch / 16383.0f * kHalfPiF);
    viewDirection.SetHeading(-s.yaw / 16383.0f * kPiF);
    viewDirection.SetBank(s.roll / 16383.0f * kPiF);
    if (chase)
      chase->altitude = viewDirection.m_fPitch * 2.0f * chase->distance / kPiF + definition->chaseAltitude;
  }
}

bool CCameraView::OriginStep(const CLatLonAlt& aircraft, const CPitchBankHeading& aircraftPbh) {
  switch (definition->origin) {
    case CAMERA_ORIGIN_COCKPIT:
    case CAMERA_ORIGIN_VIRTUAL_COCKPIT:
    case CAMERA_ORIGIN_CENTER:
    case CAMERA_ORIGIN_PILOT:
      eye = aircraft;
      attitude = aircraftPbh;
      return true;
    case CAMERA_ORIGIN_TOWER: {
      LLAF64 where{};
      char name[11] = {};
      if (!g_G3dServices.NearestControlTower || g_G3dServices.NearestControlTower(&where, name) != 1) return false;
      // A tower somewhere that is not a number is no tower.
      if (!std::isfinite(where.lat) || !std::isfinite(where.lon) || !std::isfinite(where.alt)) return false;
      name[10] = '\0';
      CLatLonAlt tower;
      tower.SetFromDegrees(&where);
      if (definition->guid == kTowerOffsetCamera) {
        CLatLonAlt& offset = camera_globals().towerOffset;
        if (offset.m_dLat == 0.0 && offset.m_dLon == 0.0) offset = aircraft.Subtract(tower);
        tower.m_dLat += offset.m_dLat;
        tower.m_dLon += offset.m_dLon;
        tower.m_dAlt += offset.m_dAlt;
        tower.NormalizeLatitude();
        tower.NormalizeLongitude();
      }
      if (tower.m_dLat != eye.m_dLat || tower.m_dLon != eye.m_dLon || tower.m_dAlt != eye.m_dAlt) {
        eye = tower;
        if (owner) owner->ResetChangeTime(this);
        definition->subtitle = name;
        definition->hasSubtitle = true;
      }
      attitude = CPitchBankHeading{};
      return true;
    }
    case CAMERA_ORIGIN_FIXED:
      attitude = CPitchBankHeading{};
      return true;
    case CAMERA_ORIGIN_WORLD_OBJECT: {
      LATLONALTPBH placement{};
      if (definition->positionObject && g_SceneryServices.PositionObjectPlacementGet &&
          g_SceneryServices.PositionObjectPlacementGet(definition->positionObject, &placement)) {
        eye.SetFromLATLONALT(&placement.lla);
        attitude.SetFromPBH32(&placement.pbh);
      }
      return true;
    }
    default:
      OZV_ASSERT_MSG(false, "Unknown Camera origin");
      eye = aircraft;
      attitude = aircraftPbh;
      return true;
  }
}

void CCameraView::ApplyEyepointOffsets(const CPitchBankHeading&) {
  const int origin = definition->origin;
  XYZF64 base{};
  if (origin == CAMERA_ORIGIN_COCKPIT || origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT || origin == CAMERA_ORIGIN_PILOT)
    base = camera_globals().referenceEyeOffset;
  XYZF64 dynOffset{}, dynAngle{};
  ISim* sim = static_cast<ISim*>(simulation);
  if (definition->momentumEffect && sim) {
    if (sim->VarGet(SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET, kUnitMeters, &dynOffset) != 0) dynOffset = XYZF64{};
    if (sim->VarGet(SIMVAR_STRUCT_EYEPOINT_DYNAMIC_ANGLE, kUnitRadians, &dynAngle) != 0) dynAngle = XYZF64{};
  }
  XYZF64 bias{definition->bias[0], definition->bias[1], definition->bias[2]};
  const bool swivel = definition->snapPbhAdjust == CAMERA_PBH_SWIVEL || definition->panPbhAdjust == CAMERA_PBH_SWIVEL;
  if (swivel && definition->track == CAMERA_TRACK_TRACK) {
    MATRIXF32 m;
    matrix_from_pbh(&m, viewDirection.m_fPitch, -viewDirection.m_fBank, -viewDirection.m_fHeading);
    XYZF64 rotated{};
    vector_transform_xyz64(&rotated, &bias, &m);
    bias = rotated;
  }
  XYZF64 offset{base.x + eyepointOffset[0] + bias.x + dynOffset.x, base.y + eyepointOffset[1] + bias.y + dynOffset.y,
                base.z + eyepointOffset[2] + bias.z + dynOffset.z};
  if ((offset.x != 0.0 || offset.y != 0.0 || offset.z != 0.0) && std::isfinite(offset.x + offset.y + offset.z)) {
    MATRIXF32 m;
    rotation_of(attitude, &m);
    XYZF64 world{};
    vector_transform_xyz64(&world, &offset, &m);
    eye.AddMeters(&world);
  }
  CPitchBankHeading relative = viewDirection;
  add_pitch_wrap(relative, static_cast<float>(dynAngle.x));
  relative.AddBank(static_cast<float>(dynAngle.y));
  relative.AddHeading(static_cast<float>(dynAngle.z));
  relative = add_scaled(relative, definition->initialPbh, 1.0f);
  if (relative.m_fPitch == 0.0f && relative.m_fBank == 0.0f && relative.m_fHeading == 0.0f) return;
  MATRIXF32 r, a, p;
  rotation_of(relative, &r);
  rotation_of(attitude, &a);
  matrix_product_3x3(&p, &r, &a);
  attitude = pbh_from_rotation(p);
}

void CCameraView::KeepAboveGround() {
  if (!owner) return;
  const std::uint32_t when = (selected || transitionRunning()) ? 0 : nextGroundCheck;
  const double ground = owner->GetGroundElevation(eye, when);
  if (!(eye.m_dAlt >= ground + 0.5)) {
    if (std::isfinite(ground)) eye.m_dAlt = ground + 0.5;
    nextGroundCheck = owner->groundFrame + 1;
    return;
  }
  // A very high eye is not checked again for a long time; the count stays
  // within 32 bits.
  const double frames = std::min(std::trunc(eye.m_dAlt - (ground + 0.5)), 1e8);
  nextGroundCheck = owner->groundFrame + static_cast<std::uint32_t>(static_cast<std::int64_t>(frames) / 20);
}

void CCameraView::TrackTarget() {
  KeepAboveGround();
  LLAF64 from{eye.m_dLat * 180.0 / kPi, eye.m_dLon * 180.0 / kPi, eye.m_dAlt};
  LLAF64 to{target.m_dLat * 180.0 / kPi, target.m_dLon * 180.0 / kPi, target.m_dAlt};
  float east = 0, up = 0, north = 0;
  const int err = g_TerrainServices.LocalVector ? g_TerrainServices.LocalVector(&from, &to, &east, &up, &north) : -1;
  if (err != 0) {
    OZV_ASSERT_MSG(false, "err == ERR_NONE");
    return;
  }
  CPitchBankHeading r;
  r.m_fPitch = -std::atan2(up, std::sqrt(east * east + north * north));
  r.m_fHeading = std::atan2(east, north);
  r.m_fBank = definition->track == CAMERA_TRACK_TRACK_BANK ? attitude.m_fBank : 0.0f;
  attitude = add_scaled(r, definition->initialPbh, 1.0f);
}

void CCameraView::StepFlyBy(const CPitchBankHeading& aircraft) {
  double c = definition->chaseDistance;
  if (ISim* sim = static_cast<ISim*>(simulation))
    c = std::max(c, definition->chaseTime * sim_var(sim, SIMVAR_TOTAL_VELOCITY, kUnitMetersPerSecond) * 0.5);
  const double north = (flyByPoint.m_dLat - eye.m_dLat) * LAT_RADIUS_METERS;
  const double east = std::cos(eye.m_dLat) * std::remainder(flyByPoint.m_dLon - eye.m_dLon, 2 * kPi) *
                      LON_RADIUS_METERS;
  if (north * north + east * east > 1.5 * c * c) {
    const double h = definition->chaseHeading + aircraft.m_fHeading;
    flyByPoint = eye;
    const XYZF64 step{std::sin(h) * c, definition->chaseAltitude, std::cos(h) * c};
    flyByPoint.AddMeters(&step);
  }
  target = eye;
  eye = flyByPoint;
}

void CCameraView::StepTransition(double dt) {
  const float u = transitionTime;
  if (u == 0.0f) return;
  const CLatLonAlt delta = transitionSource.Subtract(eye);
  // A previous camera withdrawn since it was shown slides the position only.
  CCameraView* previous = owner ? owner->lists.FindById(owner->previousId) : nullptr;
  transitionEye = eye;
  transitionOffset = true;
  eye.m_dLat += delta.m_dLat * u;
  eye.m_dLon += delta.m_dLon * u;
  eye.m_dAlt += delta.m_dAlt * u;
  eye.NormalizeLatitude();
  eye.NormalizeLongitude();
  if (previous && previous != this) attitude = add_scaled(attitude, subtract_pbh(previous->attitude, attitude), u);
  transitionTime = std::max(0.0f, static_cast<float>(u - dt));
}

int CCameraView::ComputeCameraView(int skip) {
  if (!definition) return 0;
  const CLatLonAlt lastEye = eye;
  const CPitchBankHeading lastAttitude = attitude;
  if (!skip) {
    const double dt = camera_frame_time();
    ISim* sim = UserSimGet();
    simulation = sim;
    CLatLonAlt aircraft;
    CPitchBankHeading aircraftPbh;
    if (sim) {
      aircraft.m_dLat = sim_var(sim, SIMVAR_PLANE_LATITUDE, kUnitRadians);
      aircraft.m_dLon = sim_var(sim, SIMVAR_PLANE_LONGITUDE, kUnitRadians);
      aircraft.m_dAlt = sim_var(sim, SIMVAR_PLANE_ALTITUDE, kUnitMeters);
      aircraft.NormalizeLatitude();
      aircraft.NormalizeLongitude();
      aircraftPbh.SetPitch(static_cast<float>(sim_var(sim, SIMVAR_PLANE_PITCH_DEGREES, kUnitRadians)));
      aircraftPbh.SetBank(static_cast<float>(sim_var(sim, SIMVAR_PLANE_BANK_DEGREES, kUnitRadians)));
      aircraftPbh.SetHeading(static_cast<float>(sim_var(sim, SIMVAR_PLANE_HEADING_DEGREES_TRUE, kUnitRadians)));
      if (eyeRates.x != 0.0 || eyeRates.y != 0.0 || eyeRates.z != 0.0) {
        MATRIXF32 m;
        rotation_of(viewDirection, &m);
        XYZF64 r{};
        vector_transform_xyz64(&r, &eyeRates, &m);
        for (int i = 0; i < 3; ++i) {
          const double v = i == 0 ? r.x : i == 1 ? r.y : r.z;
          if (std::isfinite(v)) eyepointOffset[i] += static_cast<float>(dt * v);
        }
      }
    } else {
      OZV_ASSERT_MSG(false, "Did not get ptr to user's aircraft sim");
    }
    if (zoom != zoomTarget) SmoothZoomStep(dt);
    ApplyHeadTracking();
    if (selected && definition->transition && owner && owner->previousTransition) {
      transitionSource = owner->eye;
      transitionTime = 1.0f;
    } else if (transitionRunning() || transitionOffset) {
      // The last step of a slide moved the eye too: a camera whose origin
      // keeps the eye (Fixed) would otherwise stay where the slide stopped.
      eye = transitionEye;
    }
    transitionOffset = false;
    if (!OriginStep(aircraft, aircraftPbh)) return 0;
    eyeReference = eye;
    if (definition->beforeUpdate && owner) definition->beforeUpdate(owner->window, owner);

    if (definition->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL) {
      attitude.m_fPitch = kMapPitch;
      attitude.m_fBank = 0.0f;
      attitude.m_fHeading = aircraftPbh.m_fHeading;
      const double ground = owner ? owner->GetGroundElevation(eye, nextGroundCheck) : 0.0;
      if (owner) nextGroundCheck = owner->groundFrame + 5;
      const double map = zoom_to_map_altitude(zoom);
      eye.m_dAlt = ground + map;
      switch (window_settings().mapOrientation) {
        case 0: attitude.m_fHeading = 0.0f; break;
        case 1: break;
        case 2:
          if (map >= 5000.0) attitude.m_fHeading = 0.0f;
          break;
        default: OZV_ASSERT_MSG(false, "invalid map_orientation"); break;
      }
    } else {
      ApplyEyepointOffsets(aircraftPbh);
    }

    bool settled = false;
    switch (definition->targetCategory) {
      case CAMERA_TARGET_FIXED:
        // The stored target: the definition's fixed position, an instance's
        // position or one set through the interface.
        m_targetAttitude = CPitchBankHeading{};
        settled = true;
        break;
      case CAMERA_TARGET_ALL:
      case CAMERA_TARGET_USER:
      case CAMERA_TARGET_CONTAINER:
        if (GetTargetId() != user_object_id()) {
          LATLONALTPBH placement{};
          if (g_SceneryServices.WorldObjectPlacementGet &&
              g_SceneryServices.WorldObjectPlacementGet(GetTargetId(), &placement)) {
            target.SetFromLATLONALT(&placement.lla);
            m_targetAttitude.SetFromPBH32(&placement.pbh);
            settled = true;
          } else {
            OZV_ASSERT_MSG(false, "This object does not exist, but it's camera still does.");
          }
        }
        break;
      default:
        break;
    }
    if (!settled) {
      target = definition->origin == CAMERA_ORIGIN_PILOT ? eye : aircraft;
      m_targetAttitude = aircraftPbh;
    }

    if (definition->track == CAMERA_TRACK_FLY_BY) StepFlyBy(aircraftPbh);
    const bool track = definition->track >= CAMERA_TRACK_TRACK && definition->track <= CAMERA_TRACK_FIXED_CHASE_LOCKED;
    if (chase) {
      eye = target;
      attitude = m_targetAttitude;
      chase->Update();
    }
    const bool swivel = definition->snapPbhAdjust == CAMERA_PBH_SWIVEL || definition->panPbhAdjust == CAMERA_PBH_SWIVEL;
    if (firstFrame && definition->category == CAMERA_CATEGORY_TOWER && swivel) {
      TrackTarget();
      viewDirection = attitude;
    }
    const CPitchBankHeading pre = attitude;
    if (trackBlendTime == 4.0f || (track && !freePan))
      TrackTarget();
    else
      KeepAboveGround();
    if (transitionRunning()) StepTransition(dt);
    if (trackBlendTime != 0.0f) {
      if (trackBlendTime == 4.0f) blendDelta = subtract_pbh(pre, attitude);
      const float m = (freePan ? trackBlendTime : 4.0f - trackBlendTime) * 0.25f;
      attitude = add_scaled(pre, blendDelta, -m);
      trackBlendTime = std::max(0.0f, static_cast<float>(trackBlendTime - dt));
    }
    if (definition->afterUpdate && owner) definition->afterUpdate(owner->window, owner);
  }

  // A position or attitude from outside that is not a number (a fixed
  // position, an object, an offset) must not reach the eye point.
  if (!finite_position(eye) || !finite_attitude(attitude)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "The camera's eye is not a number: the last eye is kept");
    eye = finite_position(lastEye) ? lastEye : CLatLonAlt{};
    attitude = finite_attitude(lastAttitude) ? lastAttitude : CPitchBankHeading{};
  }
  g_EyePosition.lla = camera_latlonalt(eye);
  g_EyePosition.pbh = to_pbh32(attitude);
  MATRIXF32 rotation;
  rotation_of(attitude, &rotation);
  matrix_transpose(&viewMatrix, &rotation);
  if (owner) {
    owner->viewMatrix = viewMatrix;
    ApplyZoomToMatrix(&owner->viewMatrix);
    owner->cameraComputed = 1;
    owner->SetEyePosition(eye);
    owner->attitude = attitude;
  }
  selected = 0;
  firstFrame = 0;
  return 1;
}

void CCameraView::ApplyZoomToMatrix(MATRIXF32* m) {
  if (!m || !definition || !owner || !owner->window) return;
  const AWIND* w = owner->window;
  const double width = w->offscreen.dim.x;
  const double height = w->offscreen.dim.y;
  // A minimised window has no surface: its matrix stays unscaled.
  if (width <= 0 || height <= 0) return;
  const double s = definition->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL ? 1.0 : zoom * 3.3125;
  const int setting = window_settings().wideViewAspect;
  bool wide;
  if (setting == 0 && w->pixel.size_y != 0)
    wide = static_cast<double>(w->pixel.size_x) / w->pixel.size_y > 2.75;
  else
    wide = setting != 2;
  double xs, ys;
  if ((wide && height < width) || (!wide && height > width)) {
    xs = s / (width / height);
    ys = s;
  } else {
    xs = s;
    ys = s * width / height;
  }
  m->_11 *= static_cast<float>(xs);
  m->_21 *= static_cast<float>(xs);
  m->_31 *= static_cast<float>(xs);
  m->_12 *= static_cast<float>(ys);
  m->_22 *= static_cast<float>(ys);
  m->_32 *= static_cast<float>(ys);
}
