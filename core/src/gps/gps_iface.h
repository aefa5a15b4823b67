// What the application shell needs of flight plans and the GPS at start-up
// and shutdown, and the GPS engine whose state the user's object reports as
// its GPS variables. Filled when they are built into the program; while an
// entry is null there is no GPS.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/platform/sys/wintypes.h"

// State flags of the GPS engine.
constexpr std::uint32_t GPS_FLAG_LEG_TIMES_VALID = 1u << 0;
constexpr std::uint32_t GPS_FLAG_ACTIVE_FLIGHT_PLAN = 1u << 1;
constexpr std::uint32_t GPS_FLAG_ACTIVE_WAYPOINT = 1u << 2;
constexpr std::uint32_t GPS_FLAG_ARRIVED = 1u << 3;
constexpr std::uint32_t GPS_FLAG_DIRECT_TO = 1u << 5;
constexpr std::uint32_t GPS_FLAG_WAYPOINT_LOCKED = 1u << 7;
constexpr std::uint32_t GPS_FLAG_APPROACH_LOADED = 1u << 8;
constexpr std::uint32_t GPS_FLAG_APPROACH_ACTIVE = 1u << 9;

// The navigation data that drives the HSI when GPS drives NAV 1.
constexpr std::uint32_t GPS_DATA_FLAG_VALID = 1u << 2;
struct GPS_DATA {
  std::uint32_t flags = 0;
  double crossTrackError = 0.0;  // metres, signed
  double bearing = 0.0;          // radians
  double groundSpeed = 0.0;      // metres per second
  double distance = 0.0;         // metres
  char ident[6] = "";
};

struct GPS_WAYPOINT {
  LLAF64 position{};
  char ident[16] = "";
};

// The one GPS engine. Its values, in the units the GPS variables report.
class CGPS_Engine {
 public:
  // Brings the times of the active leg and the legs after it up to date.
  virtual void ActiveLegUpdate() = 0;
  // The course to steer to the active waypoint, radians in [0, 2 pi).
  virtual double CourseToSteer() = 0;

  LLAF64 m_Position{};
  double m_dMagVar = 0.0;  // radians
  std::uint32_t m_uFlags = 0;
  double m_dGroundSpeed = 0.0;      // metres per second
  double m_dTrueHeading = 0.0;      // radians
  double m_dMagneticTrack = 0.0;    // radians
  double m_dTimeEnRoute = 0.0;      // seconds
  double m_dTimeOfArrival = 0.0;    // seconds
  double m_dWaypointDistance = 0.0;        // metres
  double m_dWaypointBearing = 0.0;         // radians, magnetic
  double m_dCrossTrack = 0.0;              // metres
  double m_dTrueRequiredHeading = 0.0;     // radians
  double m_dRequiredVerticalSpeed = 0.0;   // metres per second
  GPS_WAYPOINT m_NextWaypoint;
  GPS_WAYPOINT m_PrevWaypoint;
  std::uint8_t m_bPrevWaypointValid = 0;
  double m_dWaypointTimeEnRoute = 0.0;
  double m_dWaypointTimeOfArrival = 0.0;
  std::int32_t m_nActiveWaypoint = 0;
  std::int32_t m_nWaypointCount = 0;
  std::int32_t m_nApproachMode = 0;
  std::int32_t m_nApproachWaypointType = 0;
  std::uint8_t m_bApproachIsRunway = 0;
  std::int32_t m_nSegmentType = 0;
  char m_szApproachAirport[16] = "";  // the airport's ICAO identifier
  std::int32_t m_nApproachIndex = 0;
  char m_szApproachIdent[16] = "";
  std::int32_t m_nApproachType = 0;
  std::int32_t m_nTransitionIndex = 0;
  char m_szTransitionIdent[16] = "";
  std::uint8_t m_bMissedApproach = 0;
  double m_dTimeZoneDeviation = 0.0;  // seconds
  std::int32_t m_nApproachWaypointIndex = 0;
  std::int32_t m_nApproachWaypointCount = 0;
  double m_dTargetDistance = 0.0;  // metres
  GPS_DATA m_NavData;

 protected:
  ~CGPS_Engine() = default;
};

struct GpsServices {
  // gps_engine_init: the GPS engine and its chain callbacks.
  void (*GpsEngineInit)() = nullptr;
  // gps_engine_deinit.
  void (*GpsEngineDeinit)() = nullptr;
  // module_init_GPS: the GPS panel service.
  void (*ModuleInitGps)() = nullptr;
  // The point-of-interest system's handler, for chain 16.
  void (*PointOfInterestMessageHandler)(DWORD code, void* data) = nullptr;
  // The GPS engine, null before it exists.
  CGPS_Engine* (*GpsEngineGet)() = nullptr;
};
inline GpsServices g_GpsServices;
