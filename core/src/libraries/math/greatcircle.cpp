// Great-circle navigation.
#include "core/src/libraries/math/greatcircle.h"

#include <climits>
#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/libraries/math/vec3.h"

using dnmath::clamp_unit;
using dnmath::cross;
using dnmath::dot;
using dnmath::kDegToRad;
using dnmath::kPi;
using dnmath::kRadToDeg;
using dnmath::kTwoPi;
using dnmath::unit_from_latlon;

namespace {

constexpr double kEarthDiameter = 12734780.24;  // twice the great-circle radius
// Great-circle radians per fixed-point latitude unit: metres over the
// great-circle radius, not the metres-per-degree scale of positions.
constexpr double kGcLatRadiansPerUnit = 3.656610310754285e-17;
constexpr double kLonRadiansPerUnit = 3.4061215800865545e-19;  // 2 pi / 2^64
constexpr double kLatUnitsPerRadian = 417288146667.2714;       // 6367311.808... x 65536
constexpr double kLonUnitsPerRadian = 683565275.5764316;       // 2^32 / 2 pi
constexpr double kOneMeterOfArc = 1.570502169890605e-7;
constexpr double kDblEpsilon = 2.220446049250313e-16;
constexpr double kNudge = 2.220446049250313e-15;
constexpr double kNearlyAntipodal = 0.9999999999999991;
constexpr double kLat81 = 1.413716694115407;

int64_t round_i64(double x) {
  double r = std::nearbyint(x);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(r);
}
int64_t shl16(int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) << 16); }

// Haversine of the half angle between two points: sqrt of sin^2(dLat/2) +
// cos lat1 cos lat2 sin^2(dLon/2), never past 1.
double half_chord(double lat1, double lon1, double lat2, double lon2) {
  double sLat = std::sin((lat2 - lat1) / 2.0);
  double sLon = std::sin((lon2 - lon1) / 2.0);
  double a = sLat * sLat + std::cos(lat1) * std::cos(lat2) * sLon * sLon;
  return std::fmin(std::sqrt(a), 1.0);
}

double haversine_distance(double lat1, double lon1, double lat2, double lon2) {
  return kEarthDiameter * std::asin(half_chord(lat1, lon1, lat2, lon2));
}

// The point at angle a from p1 in the plane with unit normal n.
XYZF64 along_circle(const XYZF64& p1, const XYZF64& n, double a) {
  XYZF64 t = cross(n, p1);
  double c = std::cos(a), s = std::sin(a);
  return {p1.x * c + t.x * s, p1.y * c + t.y * s, p1.z * c + t.z * s};
}

}  // namespace

void great_circle_heading_distance(double lat1, double lon1, double lat2, double lon2,
                                   double* pHeading, double* pDistance) {
  if (pDistance) *pDistance = haversine_distance(lat1, lon1, lat2, lon2);
  if (pHeading) {
    double dLon = lon2 - lon1;
    double sHalf = std::sin(dLon / 2.0);
    double heading =
        std::atan2(std::sin(dLon) * std::cos(lat2),
                   std::sin(lat2 - lat1) + 2.0 * std::sin(lat1) * std::cos(lat2) * sHalf * sHalf);
    if (heading < 0.0) {
      heading += kTwoPi;
      // A hair west of north must not come out as a full turn.
      if (heading >= kTwoPi) heading = 0.0;
    }
    *pHeading = heading;
  }
}

void great_circle_heading_distance_Meter(const LATLONALT* p1, const LATLONALT* p2,
                                         double* pHeading, double* pDistance) {
  if (!p1 || !p2) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  great_circle_heading_distance(static_cast<double>(p1->lat & LLA48_MASK) * kGcLatRadiansPerUnit,
                                static_cast<double>(p1->lon & LLA48_MASK) * kLonRadiansPerUnit,
                                static_cast<double>(p2->lat & LLA48_MASK) * kGcLatRadiansPerUnit,
                                static_cast<double>(p2->lon & LLA48_MASK) * kLonRadiansPerUnit,
                                pHeading, pDistance);
}

double great_circle_project(const LLF64* from, double headingDeg, double distance, LLF64* to) {
  OZV_ASSERT(from && to);
  if (!from || !to) return 0.0;
  double d = distance * GREAT_CIRCLE_RADIANS_PER_METER;
  double h = headingDeg * kDegToRad;
  double lat1 = from->lat * kDegToRad;
  double lon1 = from->lon * kDegToRad;
  double lat2 = std::asin(clamp_unit(std::sin(lat1) * std::cos(d) +
                                     std::cos(lat1) * std::sin(d) * std::cos(h)));
  double dLon = std::atan2(std::sin(h) * std::sin(d),
                           std::cos(lat1) * std::cos(d) - std::sin(lat1) * std::sin(d) * std::cos(h));
  // fmod keeps the sign of its first operand, so a result west of -180
  // degrees stays there.
  double lon2 = std::fmod(lon1 + dLon + kPi, kTwoPi) - kPi;
  to->lat = lat2 * kRadToDeg;
  to->lon = lon2 * kRadToDeg;
  return to->lat;
}

void great_circle_interpolate(const LATLONALT* p1, const LATLONALT* p2, int count,
                              double dSpacing, LATLON* out) {
  OZV_ASSERT(dSpacing <= 1.0);
  OZV_ASSERT(dSpacing >= 0.0);
  if (!p1 || !p2 || !out) {
    OZV_ASSERT_MSG(false, "Unexpected NULL Pointer");
    return;
  }
  double lat1 = static_cast<double>(static_cast<int32_t>(p1->lat >> 32)) * LAT_RADIANS_PER_METER;
  double lon1 = static_cast<double>(p1->lon & LLA48_MASK) * kLonRadiansPerUnit;
  double lat2 = static_cast<double>(static_cast<int32_t>(p2->lat >> 32)) * LAT_RADIANS_PER_METER;
  double lon2 = static_cast<double>(p2->lon & LLA48_MASK) * kLonRadiansPerUnit;
  XYZF64 u1 = unit_from_latlon(lat1, lon1);
  XYZF64 u2 = unit_from_latlon(lat2, lon2);
  double c = dot(u1, u2);
  if (c >= 1.0) {
    for (int i = 0; i < count; ++i) out[i] = {p1->lat, p1->lon};
    return;
  }
  if (c <= -1.0) c = -0.99999999;
  XYZF64 n = cross(u1, u2);
  dnmath::normalize_or_up(&n);
  double delta = std::acos(c);
  for (int i = 0; i < count; ++i) {
    double a = (i + 1) * dSpacing * delta;
    XYZF64 q = along_circle(u1, n, a);
    out[i].lat = shl16(round_i64(std::asin(clamp_unit(q.z)) * kLatUnitsPerRadian));
    out[i].lon = shl16(round_i64(std::atan2(q.y, q.x) * kLonUnitsPerRadian * 65536.0));
  }
}

double great_circle_cross_track_from_course(double lat1, double lon1, double course, double lat,
                                            double lon) {
  double s = std::sin(course) * (std::cos(lat) * std::cos(lon - lon1) * std::sin(lat1) -
                                 std::cos(lat1) * std::sin(lat)) +
             std::cos(course) * std::cos(lat) * std::sin(lon - lon1);
  return GREAT_CIRCLE_RADIUS_METERS * std::asin(clamp_unit(s));
}

double great_circle_cross_track_distance(double lat1, double lon1, double lat2, double lon2,
                                         double lat, double lon) {
  XYZF64 n = cross(unit_from_latlon(lat2, lon2), unit_from_latlon(lat1, lon1));
  double len = std::sqrt(dot(n, n));
  if (len == 0.0) return 0.0;
  return GREAT_CIRCLE_RADIUS_METERS * std::asin(clamp_unit(dot(n, unit_from_latlon(lat, lon)) / len));
}

double cross_track_compute(const LATLONALT* p0, const LATLONALT* p1, const LATLONALT* pt) {
  OZV_ASSERT(p0);
  OZV_ASSERT(p1);
  OZV_ASSERT(pt);
  if (!p0 || !p1 || !pt) return 0.0;
  // Longitudes relative to p0's, differences wrapping before the noise bits
  // go, so the course may cross the date line.
  auto unit = [p0](const LATLONALT* p) {
    int64_t dLon = static_cast<int64_t>(static_cast<uint64_t>(p->lon) -
                                        static_cast<uint64_t>(p0->lon)) & LLA48_MASK;
    return unit_from_latlon(static_cast<double>(p->lat & LLA48_MASK) * kGcLatRadiansPerUnit,
                            static_cast<double>(dLon) * kLonRadiansPerUnit);
  };
  XYZF64 n = cross(unit(p0), unit(p1));
  if (!(dnmath::normalize_or_east(&n) > 0.0)) return 0.0;
  return GREAT_CIRCLE_RADIUS_METERS * dot(n, unit(pt));
}

double great_circle_distance_difference(const LLF64* ref, const LLF64* a, int reverse,
                                        const LLF64* b) {
  OZV_ASSERT(ref && a && b);
  if (!ref || !a || !b) return 0.0;
  double lat0 = ref->lat * kDegToRad, lon0 = ref->lon * kDegToRad;
  double da = haversine_distance(lat0, lon0, a->lat * kDegToRad, a->lon * kDegToRad);
  double db = haversine_distance(lat0, lon0, b->lat * kDegToRad, b->lon * kDegToRad);
  return reverse ? db - da : da - db;
}

bool great_circle_intersection(double lat1, double lon1, double crs1, double lat2, double lon2,
                               double crs2, double* pLat, double* pLon) {
  OZV_ASSERT(pLat && pLon);
  if (!pLat || !pLon) return false;
  double cosLat1 = std::cos(lat1), cosLat2 = std::cos(lat2);
  if (cosLat1 == 0.0 || cosLat2 == 0.0) return false;
  double d12 = 2.0 * std::asin(half_chord(lat1, lon1, lat2, lon2));
  if (d12 < kOneMeterOfArc) {
    *pLat = lat1;
    *pLon = lon1;
    return true;
  }
  double sinD12 = std::sin(d12), cosD12 = std::cos(d12);
  double A = std::acos(clamp_unit((std::sin(lat2) - cosD12 * std::sin(lat1)) / (sinD12 * cosLat1)));
  double B = std::acos(clamp_unit((std::sin(lat1) - cosD12 * std::sin(lat2)) / (sinD12 * cosLat2)));
  double crs12, crs21;
  if (std::sin(lon2 - lon1) > 0.0) {
    crs12 = A;
    crs21 = kTwoPi - B;
  } else {
    crs12 = kTwoPi - A;
    crs21 = B;
  }
  double ang1 = crs1 - crs12;
  double ang2 = crs21 - crs2;
  double sinAng1 = std::sin(ang1), sinAng2 = std::sin(ang2);
  if (sinAng1 * sinAng2 < 1e-31) return false;
  double cosAng1 = std::cos(ang1), cosAng2 = std::cos(ang2);
  double cos3 = sinAng1 * sinAng2 * cosD12 - cosAng1 * cosAng2;
  double sin3sq = 1.0 - cos3 * cos3;
  // The two courses lie on one great circle: no single crossing.
  if (!(sin3sq > 0.0)) return false;
  double sin3 = std::sqrt(sin3sq);
  // A crossing a quarter circle away can come out a rounding past 1.
  double sinD13 = std::fmin(std::fabs(sinAng2) * sinD12 / sin3, 1.0);
  // The arc to the crossing that lies along crs1 (not its antipode): by the
  // cosine rule cos ang2 = -cos ang1 cos ang3 + sin ang1 sin ang3 cos d13,
  // so cos d13 has the sign of cos ang2 + cos ang1 cos ang3 (the sines
  // being taken positive).
  double cosD13 = std::copysign(std::sqrt(1.0 - sinD13 * sinD13), cosAng2 + cosAng1 * cos3);
  double lat3 = std::asin(clamp_unit(std::cos(crs1) * sinD13 * cosLat1 + cosD13 * std::sin(lat1)));
  double cosLat3 = std::cos(lat3);
  // At a pole every longitude is the crossing; keep point 1's.
  double dLon = cosLat3 == 0.0 ? 0.0 : std::asin(clamp_unit(std::sin(crs1) * sinD13 / cosLat3));
  *pLat = lat3;
  *pLon = std::fmod(dLon + lon1 + kPi, kTwoPi) - kPi;
  return true;
}

int great_circle_intersection_deg(const LLF64* p1, double crs1Deg, const LLF64* p2,
                                  double crs2Deg, LLF64* out) {
  OZV_ASSERT(p1 && p2 && out);
  if (!p1 || !p2 || !out) return 0;
  double lat, lon;
  if (!great_circle_intersection(p1->lat * kDegToRad, p1->lon * kDegToRad, crs1Deg * kDegToRad,
                                 p2->lat * kDegToRad, p2->lon * kDegToRad, crs2Deg * kDegToRad,
                                 &lat, &lon))
    return 0;
  out->lat = lat * kRadToDeg;
  out->lon = lon * kRadToDeg;
  return 1;
}

int great_circle_trace_line(const LLF64* from, const LLF64* to, double dLeg,
                            IGreatCircleSegmentSink* sink) {
  OZV_ASSERT(from && to && sink);
  if (!from || !to || !sink) return 0;
  OZV_ASSERT(dLeg > 0);
  double legAngle = dLeg / GREAT_CIRCLE_RADIUS_METERS;
  double lat1 = from->lat * kDegToRad, lon1 = from->lon * kDegToRad;
  double lat2 = to->lat * kDegToRad, lon2 = to->lon * kDegToRad;
  auto h_of = [&] {
    double sLon = std::sin((lon2 - lon1) / 2.0);
    double sLat = std::sin((lat2 - lat1) / 2.0);
    return std::sqrt(sLon * sLon * std::cos(lat2) * std::cos(lat1) + sLat * sLat);
  };
  double h = h_of();
  if (h < kDblEpsilon) return sink->Segment(from, to);
  // Antipodal points span no single plane: move the destination a little
  // until they do. The step doubles each time: from an exact antipode a
  // fixed step of 10 epsilon needs tens of millions of passes (a second of
  // frame time) to get clear, a doubling one about 25, overshooting by less
  // than a metre.
  double nudge = kNudge;
  while (h > kNearlyAntipodal) {
    if (lat2 > kLat81)
      lat2 -= nudge;
    else if (lat2 < -kLat81)
      lat2 += nudge;
    else
      lon2 += nudge;
    nudge *= 2.0;
    h = h_of();
  }
  double total = 2.0 * std::asin(h);
  // NaN input or a leg too short to be an angle make one leg.
  double legs = legAngle > 0 ? std::ceil(total / legAngle) : 1.0;
  if (!(legs > 1.0)) return sink->Segment(from, to);
  int count = legs >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(legs);
  XYZF64 p1 = unit_from_latlon(lat1, lon1);
  XYZF64 n = cross(p1, unit_from_latlon(lat2, lon2));
  dnmath::normalize_or_up(&n);
  LLF64 prev = *from;
  for (int i = 1; i < count; ++i) {
    XYZF64 q = along_circle(p1, n, total * i / count);
    LLF64 next = {std::asin(clamp_unit(q.z)) * kRadToDeg, std::atan2(q.y, q.x) * kRadToDeg};
    if (!sink->Segment(&prev, &next)) return 0;
    prev = next;
  }
  sink->Segment(&prev, to);
  return count;
}
