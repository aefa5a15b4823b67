#include <algorithm>
#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/camera/cameraviews.h"

namespace {

constexpr float kPiF = 3.14159265f;
constexpr float kTwoPiF = 6.28318531f;

std::uint32_t user_object_id() {
  if (g_ContainersServices.UserContainerIdGet) return g_ContainersServices.UserContainerIdGet();
  return g_Sim1Services.UserObjectIdGet ? g_Sim1Services.UserObjectIdGet() : 0;
}

// Metres east (cos latitude x longitude), up and north of the origin.
XYZF64 metre_form(const CLatLonAlt& p) {
  return XYZF64{std::cos(p.m_dLat) * p.m_dLon * LON_RADIUS_METERS, p.m_dAlt, p.m_dLat * LAT_RADIUS_METERS};
}

bool sim_disabled(void* simulation) {
  ISim* sim = static_cast<ISim*>(simulation);
  double v = 0.0;
  return sim && sim->VarGet(SIMVAR_SIM_DISABLED, UNITS_NUMBER, &v, 0) == 0 && v != 0.0;
}

}  // namespace

CCameraChase::CCameraChase(CCameraView* owner)
    : view(owner), distance(owner->definition->chaseDistance), altitude(owner->definition->chaseAltitude) {
  const int category = owner->definition->targetCategory;
  if (category != CAMERA_TARGET_USER && category != CAMERA_TARGET_CONTAINER) return;
  std::uint32_t radius = static_cast<std::uint32_t>(std::max(0.0f, distance / 4.0f));
  if (g_ContainersServices.ContainerVisualModelParamGet &&
      g_ContainersServices.ContainerVisualModelParamGet(owner->GetTargetId(), VISUAL_PARAM_RADIUS, &radius,
                                                        sizeof radius)) {
    distance = 4.0f * static_cast<float>(radius);
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not get the container for this object");
  }
}

bool CCameraChase::DistanceBoundsCheck(float meters) {
  if (meters < 0.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance is < minimum distance (%f).", 0.0);
    return false;
  }
  if (meters > 3000.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase distance is > maximum distance (%f).", 3000.0);
    return false;
  }
  return meters == meters;
}

bool CCameraChase::AltitudeBoundsCheck(float meters) {
  if (meters < -1000.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase Altitude is < minimum Altitude (%f).", -1000.0);
    return false;
  }
  if (meters > 3000.0f) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "New chase Altitude is > maximum Altitude (%f).", 3000.0);
    return false;
  }
  return meters == meters;
}

bool CCameraChase::SetAltitudeInMeters(float meters) {
  if (!AltitudeBoundsCheck(meters)) return false;
  altitude = meters;
  return true;
}

void CCameraChase::Update() {
  CAMERA_GLOBALS& g = camera_globals();
  if (view->GetTargetId() == user_object_id() && g.userChaseParameter != lastUserParameter) {
    lastUserParameter = g.userChaseParameter;
    distance = 4.0f * g.userChaseParameter;
  }
  const float d = distance < 0.01f ? distance : distance - 0.01f;
  if (altitude > d) altitude = d;
  if (altitude < -d) altitude = -d;
  if (distance != cachedDistance || altitude != cachedAltitude) {
    cachedDistance = distance;
    cachedAltitude = altitude;
    const float square = distance * distance - altitude * altitude;
    horizontalDistance = square > 0.0f ? std::sqrt(square) : 0.0f;
  }

  double dt = camera_sim_step();
  if (sim_disabled(view->simulation) || g_bExecPaused || camera_faster_than_real_time()) dt = camera_frame_time();
  if (!std::isfinite(dt)) dt = 0.0;

  const int track = view->definition->track;
  float t = std::fmod(kPiF - view->viewDirection.m_fHeading, kTwoPiF);
  float h;
  if (track == CAMERA_TRACK_FIXED_CHASE || track == CAMERA_TRACK_FIXED_CHASE_LOCKED) {
    h = t;
    if (!(h >= -kTwoPiF && h <= kTwoPiF)) {
      OZV_ASSERT_MSG(false, "fPBH.heading passed to CPitchBankHeading::SetHeading out of range");
      h = 0.0f;
    }
  } else {
    h = view->attitude.m_fHeading + t;
    if (!(t >= -kTwoPiF && t <= kTwoPiF)) {
      OZV_ASSERT_MSG(false, "fHeading passed to CPitchBankHeading::AddHeading out of range");
      h = view->attitude.m_fHeading;
    }
  }
  h = std::remainder(h, kTwoPiF);
  const XYZF64 desired{std::sin(h) * horizontalDistance, altitude, std::cos(h) * horizontalDistance};
  const CLatLonAlt p = view->eye;

  const int requested = g_ShellServices.LoadingRequestedStateGet ? g_ShellServices.LoadingRequestedStateGet() : 12;
  const bool momentum = !view->selected && !view->transitionRunning() &&
                        (track == CAMERA_TRACK_FLAT_CHASE || track == CAMERA_TRACK_FIXED_CHASE) && requested > 10;
  if (!momentum) {
    chasePosition = p;
    chasePosition.LatAddMeters(desired.z);
    chasePosition.LonAddMeters(desired.x);
    chasePosition.m_dAlt += desired.y;
    view->eye = chasePosition;
    return;
  }
  const XYZF64 e{std::cos(p.m_dLat) * std::remainder(chasePosition.m_dLon - p.m_dLon, 2 * 3.14159265358979323846) *
                     LON_RADIUS_METERS,
                 chasePosition.m_dAlt - p.m_dAlt, (chasePosition.m_dLat - p.m_dLat) * LAT_RADIUS_METERS};
  velocity.x -= (e.x - desired.x) * (0.4 * dt);
  velocity.y -= (e.y - desired.y) * (0.4 * dt);
  velocity.z -= (e.z - desired.z) * (0.4 * dt);
  chasePosition = p;
  chasePosition.AddMeters(&desired);
  chasePosition.AddMeters(&dynamicOffset);

  const XYZF64 current = metre_form(p);
  if (lastTarget.x != 0.0 || lastTarget.y != 0.0 || lastTarget.z != 0.0)
    lastTarget = XYZF64{lastTarget.x - current.x, lastTarget.y - current.y, lastTarget.z - current.z};
  displacementRing[ringPosition] = lastTarget;
  timeRing[ringPosition] = dt;
  XYZF64 s = displacementRing[0];
  double total = timeRing[0];
  if (++ringPosition == 60) ringPosition = 0;
  for (int i = 1; i < 60; ++i) {
    s.x += displacementRing[i].x;
    s.y += displacementRing[i].y;
    s.z += displacementRing[i].z;
    samplesUsed = i;
    total += timeRing[i];
    if (total >= 0.1) {
      if (ringPosition >= i) ringPosition = 0;
      break;
    }
  }
  const double k = total / samplesUsed;
  velocity.x += s.x * k;
  velocity.y += s.y * k;
  velocity.z += s.z * k;
  lastTarget = current;
  velocity.x -= velocity.x * (0.35 * dt);
  velocity.y -= velocity.y * (0.35 * dt);
  velocity.z -= velocity.z * (0.35 * dt);
  dynamicOffset.x += velocity.x * dt;
  dynamicOffset.y += velocity.y * dt;
  dynamicOffset.z += velocity.z * dt;
  view->eye = chasePosition;
}
