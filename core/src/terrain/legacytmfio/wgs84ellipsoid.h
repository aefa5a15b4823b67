// The earth model of the terrain: the WGS-84 ellipsoid behind the geoid
// interface every terrain view is given.
#pragma once

#include <cmath>

class IGeoid {
 public:
  // Geodetic latitude and longitude (radians) and height (metres) to
  // earth-centred X, Y, Z in metres; the surface normal too when `normal`
  // is not null.
  virtual void GeodeticToCartesian(double lat, double lon, double height, double* xyz, double* normal) const = 0;

 protected:
  ~IGeoid() = default;
};

class WGS84Ellipsoid final : public IGeoid {
 public:
  static constexpr double kSemiMajorAxis = 6378137.0;
  static constexpr double kEccentricitySquared = 0.0066943799901413165;
  // 1 - e squared, as the polar term uses it.
  static constexpr double kPolarFactor = 0.9933056200098587;

  void GeodeticToCartesian(double lat, double lon, double height, double* xyz, double* normal) const override {
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    const double n = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sinLat * sinLat);
    xyz[0] = (n + height) * cosLat * std::cos(lon);
    xyz[1] = (n + height) * cosLat * std::sin(lon);
    xyz[2] = (n * kPolarFactor + height) * sinLat;
    if (normal) {
      normal[0] = cosLat * std::cos(lon);
      normal[1] = cosLat * std::sin(lon);
      normal[2] = sinLat;
    }
  }
};
