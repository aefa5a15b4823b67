// GPS variables: the engine's values, most passed through, some combined
// with the magnetic variation and wrapped.
#include "core/src/sim1/common/gpsvars.h"

#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr int kMeters = 0;
constexpr int kNumber = 50;
constexpr int kRadians = 63;
constexpr int kDegrees = 65;
constexpr int kMetersPerSecond = 79;
constexpr int kSeconds = 115;
constexpr int kBool = 143;

// Above 2 pi by remainder, below 0 by 2 pi added to the remainder.
double wrap_2pi(double a) {
  if (a > kTwoPi) return std::fmod(a, kTwoPi);
  if (a < 0.0) return std::fmod(a, kTwoPi) + kTwoPi;
  return a;
}

// The remainder by 2 pi brought into (-pi, pi].
double wrap_error(double a) {
  a = std::fmod(a, kTwoPi);
  if (a > kPi) a -= kTwoPi;
  if (a <= -kPi) a += kTwoPi;
  return a;
}

CGPS_Engine* engine_for(ModuleSim* sim) {
  if (!sim || !sim->IsUser()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "should we be calling GpsVarGet for non-user");
    return nullptr;
  }
  return g_GpsServices.GpsEngineGet ? g_GpsServices.GpsEngineGet() : nullptr;
}

double flag(const CGPS_Engine* e, int bit) { return (e->m_uFlags >> bit) & 1u; }

// The bounded copy; -1 when the text had to be cut.
int copy_text(char* text, int size, const char* from) {
  string_copy_n(text, from, size);
  return std::strlen(from) < static_cast<std::size_t>(size) ? 0 : -1;
}

}  // namespace

int GpsVarGet(ModuleSim* sim, int id, double* value, int* units) {
  CGPS_Engine* e = engine_for(sim);
  if (!e) return -1;
  if (!value || !units) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "0");
    return -1;
  }
  auto answer = [&](double v, int u) {
    *value = v;
    *units = u;
    return 0;
  };
  auto leg_times = [&] {
    if (!(e->m_uFlags & GPS_FLAG_LEG_TIMES_VALID)) e->ActiveLegUpdate();
  };
  switch (id) {
    case SIMVAR_GPS_POSITION_LAT: return answer(e->m_Position.lat, kDegrees);
    case SIMVAR_GPS_POSITION_LON: return answer(e->m_Position.lon, kDegrees);
    case SIMVAR_GPS_POSITION_ALT: return answer(e->m_Position.alt, kMeters);
    case SIMVAR_GPS_MAGVAR: return answer(e->m_dMagVar, kRadians);
    case SIMVAR_GPS_IS_ACTIVE_FLIGHT_PLAN: return answer(flag(e, 1), kBool);
    case SIMVAR_GPS_IS_ACTIVE_WAY_POINT: return answer(flag(e, 2), kBool);
    case SIMVAR_GPS_IS_ARRIVED: return answer(flag(e, 3), kBool);
    case SIMVAR_GPS_IS_DIRECTTO_FLIGHTPLAN: return answer(flag(e, 5), kBool);
    case SIMVAR_GPS_GROUND_SPEED: return answer(e->m_dGroundSpeed, kMetersPerSecond);
    case SIMVAR_GPS_GROUND_TRUE_HEADING: return answer(e->m_dTrueHeading, kRadians);
    case SIMVAR_GPS_GROUND_MAGNETIC_TRACK: return answer(e->m_dMagneticTrack, kRadians);
    case SIMVAR_GPS_GROUND_TRUE_TRACK: return answer(wrap_2pi(e->m_dMagneticTrack + e->m_dMagVar), kRadians);
    case SIMVAR_GPS_ETE:
      leg_times();
      return answer(std::trunc(e->m_dTimeEnRoute), kSeconds);
    case SIMVAR_GPS_ETA:
      leg_times();
      return answer(std::trunc(e->m_dTimeOfArrival), kSeconds);
    case SIMVAR_GPS_WP_DISTANCE:
      return answer(e->m_uFlags & GPS_FLAG_ACTIVE_WAYPOINT ? e->m_dWaypointDistance : 0.0, kMeters);
    case SIMVAR_GPS_WP_BEARING: return answer(e->m_dWaypointBearing, kRadians);
    case SIMVAR_GPS_WP_TRUE_BEARING: return answer(wrap_2pi(e->m_dWaypointBearing + e->m_dMagVar), kRadians);
    case SIMVAR_GPS_WP_CROSS_TRK: return answer(e->m_dCrossTrack, kMeters);
    case SIMVAR_GPS_WP_DESIRED_TRACK: return answer(wrap_2pi(e->m_dTrueRequiredHeading - e->m_dMagVar), kRadians);
    case SIMVAR_GPS_WP_TRUE_REQ_HDG: return answer(e->m_dTrueRequiredHeading, kRadians);
    case SIMVAR_GPS_WP_VERTICAL_SPEED: return answer(e->m_dRequiredVerticalSpeed, kMetersPerSecond);
    case SIMVAR_GPS_WP_TRACK_ANGLE_ERROR:
      return answer(wrap_error(e->m_dTrueRequiredHeading - e->m_dMagVar - e->m_dMagneticTrack), kRadians);
    case SIMVAR_GPS_WP_NEXT_LAT: return answer(e->m_NextWaypoint.position.lat, kDegrees);
    case SIMVAR_GPS_WP_NEXT_LON: return answer(e->m_NextWaypoint.position.lon, kDegrees);
    case SIMVAR_GPS_WP_NEXT_ALT: return answer(e->m_NextWaypoint.position.alt, kMeters);
    case SIMVAR_GPS_WP_PREV_VALID: return answer(e->m_bPrevWaypointValid, kBool);
    case SIMVAR_GPS_WP_PREV_LAT: return answer(e->m_PrevWaypoint.position.lat, kDegrees);
    case SIMVAR_GPS_WP_PREV_LON: return answer(e->m_PrevWaypoint.position.lon, kDegrees);
    case SIMVAR_GPS_WP_PREV_ALT: return answer(e->m_PrevWaypoint.position.alt, kMeters);
    case SIMVAR_GPS_WP_ETE: return answer(std::trunc(e->m_dWaypointTimeEnRoute), kSeconds);
    case SIMVAR_GPS_WP_ETA: return answer(std::trunc(e->m_dWaypointTimeOfArrival), kSeconds);
    case SIMVAR_GPS_COURSE_TO_STEER: return answer(e->CourseToSteer(), kRadians);
    case SIMVAR_GPS_FLIGHT_PLAN_WP_INDEX: return answer(e->m_nActiveWaypoint, kNumber);
    case SIMVAR_GPS_FLIGHT_PLAN_WP_COUNT: return answer(e->m_nWaypointCount, kNumber);
    case SIMVAR_GPS_IS_ACTIVE_WP_LOCKED: return answer(flag(e, 7), kBool);
    case SIMVAR_GPS_IS_APPROACH_LOADED: return answer(flag(e, 8), kBool);
    case SIMVAR_GPS_IS_APPROACH_ACTIVE: return answer(flag(e, 9), kBool);
    case SIMVAR_GPS_APPROACH_MODE: return answer(e->m_nApproachMode, kBool);
    case SIMVAR_GPS_APPROACH_WP_TYPE: return answer(e->m_nApproachWaypointType, kBool);
    case SIMVAR_GPS_APPROACH_IS_WP_RUNWAY: return answer(e->m_bApproachIsRunway, kBool);
    case SIMVAR_GPS_APPROACH_SEGMENT_TYPE: return answer(e->m_nSegmentType, kBool);
    case SIMVAR_GPS_APPROACH_APPROACH_INDEX: return answer(e->m_nApproachIndex, kNumber);
    case SIMVAR_GPS_APPROACH_APPROACH_TYPE: return answer(e->m_nApproachType, kBool);
    case SIMVAR_GPS_APPROACH_TRANSITION_INDEX: return answer(e->m_nTransitionIndex, kNumber);
    case SIMVAR_GPS_APPROACH_IS_FINAL: return answer(e->m_nTransitionIndex < 0 ? 1 : 0, kBool);
    case SIMVAR_GPS_APPROACH_IS_MISSED: return answer(e->m_bMissedApproach, kBool);
    case SIMVAR_GPS_APPROACH_TIMEZONE_DEVIATION: return answer(e->m_dTimeZoneDeviation, kSeconds);
    case SIMVAR_GPS_APPROACH_WP_INDEX: return answer(e->m_nApproachWaypointIndex, kNumber);
    case SIMVAR_GPS_APPROACH_WP_COUNT: return answer(e->m_nApproachWaypointCount, kNumber);
    // The target altitude reads the same engine value as the distance.
    case SIMVAR_GPS_TARGET_DISTANCE:
    case SIMVAR_GPS_TARGET_ALTITUDE: return answer(e->m_dTargetDistance, kMeters);
    default: return -1;
  }
}

int GpsVarGet(ModuleSim* sim, int id, char* text, int size) {
  CGPS_Engine* e = engine_for(sim);
  if (!e) return -1;
  if (!text || size <= 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "0");
    return -1;
  }
  switch (id) {
    case SIMVAR_GPS_WP_NEXT_ID: return copy_text(text, size, e->m_NextWaypoint.ident);
    case SIMVAR_GPS_WP_PREV_ID: return copy_text(text, size, e->m_PrevWaypoint.ident);
    case SIMVAR_GPS_APPROACH_AIRPORT_ID: {
      // The ident of an ICAO identifier: at most five characters, and only
      // into a buffer that holds more.
      if (size <= 5) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "GetIdent return string must be > 5");
        return 0;
      }
      char ident[6] = "";
      string_copy_n(ident, e->m_szApproachAirport, sizeof ident);
      string_copy_n(text, ident, size);
      return 0;
    }
    case SIMVAR_GPS_APPROACH_APPROACH_ID: return copy_text(text, size, e->m_szApproachIdent);
    case SIMVAR_GPS_APPROACH_TRANSITION_ID: return copy_text(text, size, e->m_szTransitionIdent);
    default: return -1;
  }
}
