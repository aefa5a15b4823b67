// Level-30 positions and altitudes in the local frame that a terrain view
// builds its meshes in: earth-centred metres relative to a local origin on
// the ellipsoid, or a flat plane of level-30 units for diagnostics.
#pragma once

#include <cstdint>

#include "core/src/libraries/qmid/qmid.h"

class IGeoid;

enum : std::uint32_t {
  WORLD_FLAT = 0,
  WORLD_ROUND = 1,
};

class CoordinateConverter {
 public:
  // The origins a view keeps: geometry being loaded, built and waiting,
  // and drawn. Only the first is computed; the view copies it onward.
  static constexpr std::uint32_t ORIGIN_LOADING = 0;
  static constexpr std::uint32_t ORIGIN_PENDING = 1;
  static constexpr std::uint32_t ORIGIN_DRAWN = 2;
  static constexpr std::uint32_t NUM_ORIGINS = 3;

  // The geoid is not owned and must outlive the converter.
  explicit CoordinateConverter(const IGeoid* pGeoid);

  // WORLD_FLAT or WORLD_ROUND; 2 is refused and not stored.
  void SetDefaultWorldType(std::uint32_t type);
  std::uint32_t GetWorldType() const { return worldType; }

  // Origin 0 at a level-30 position on the ellipsoid (altitude 0).
  void SetLocalOrigin(const QMIC& qmic);

  // Origin 0, 1 or 2; any other index is reported and origin 2 answers.
  QMIC& GetLocalOriginQMIC(std::uint32_t index);
  // Earth-centred x, y, z in metres.
  double* GetLocalOriginXYZ(std::uint32_t index);

  // A position and altitude in the frame of origin 0; the surface normal
  // too when `normal` is not null. Round: metres; flat: level-30 units
  // east and south, altitude in metres, normal straight up.
  void QMICAltToWorld(const QMIC& qmic, double altitude, double point[3], double normal[3]) const;

  // Latitude into [-90, 90] across the poles and longitude into
  // [-180, 180), in degrees. Values that are not finite are reported and
  // left as they are.
  static void NormalizeLatLon(double& dLat, double& dLon);

 private:
  static std::uint32_t CheckIndex(std::uint32_t index);

  const IGeoid* m_pGeoid;
  std::uint32_t worldType = WORLD_ROUND;
  QMIC m_localOriginQmic[NUM_ORIGINS] = {};
  double m_localOriginXyz[NUM_ORIGINS][3] = {};
};
