// Positions and attitudes: fixed-point conversions, local offsets and the
// radian value classes.
#include "core/src/api/latlonalt.h"

#include <cmath>

#include "core/src/api/debugr.h"

OZV_DBG_OBJ(0);

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 0.017453292519943295;

// Single-precision limits of the attitude class.
constexpr float kHalfPiF = 1.5707964f;
constexpr float kPiF = 3.1415927f;
constexpr float kThreeHalfPiF = 4.712389f;
constexpr float kTwoPiF = 6.2831855f;

// Fixed-point scales.
constexpr double kLatRadiansPerUnit = 3.6566552834932875e-17;  // 32.32 metres -> rad
constexpr double kLonRadiansPerUnit = 3.4061215800865545e-19;  // 2 pi / 2^64
constexpr double kLonDegreesPerUnit = 360.0 / 18446744073709551616.0;
constexpr double kLonUnitsPerDegree = 11930464.711111112;  // 2^32 / 360, times 65536 below
constexpr double kLonUnitsPerMeter = 107.17323258889581;   // 2^32 / (360 x 111319.444...)
constexpr double kFixedToMeters = 1.0 / 4294967296.0;
constexpr double kPbh32ToRadians = 1.4629180792671596e-9;

// Round to nearest, ties to even, as the processor's conversion does; a value
// the integer cannot hold (or NaN) becomes the processor's "integer
// indefinite", the most negative value. For a latitude that means an invalid
// position rather than one aliased back into range.
int64_t round_i64(double x) {
  double r = std::nearbyint(x);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(r);
}

int32_t round_i32(double x) {
  double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Shifts and sums wrap: a longitude passing 180 degrees comes out on the
// other side.
int64_t shl16(int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) << 16); }
int64_t wrap_add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t wrap_sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Whole metres in the upper word, a zero fraction.
int64_t lat_from_degrees(double lat) {
  uint32_t whole = static_cast<uint32_t>(round_i32(lat * METERS_PER_DEGREE_LAT));
  return static_cast<int64_t>(static_cast<uint64_t>(whole) << 32);
}
int64_t lon_from_degrees(double lon) {
  return shl16(round_i64(lon * kLonUnitsPerDegree * 65536.0));
}
int64_t alt_from_meters(double alt) { return shl16(round_i64(alt * 65536.0)); }

double lat_radians(int64_t lat) {
  return static_cast<double>(lat & LLA48_MASK) * kLatRadiansPerUnit;
}
double lon_radians(int64_t lon) {
  return static_cast<double>(lon & LLA48_MASK) * kLonRadiansPerUnit;
}

bool whole_meters_valid(int64_t lat) {
  int32_t whole = static_cast<int32_t>(lat >> 32);
  return whole >= -MAX_LATITUDE_METERS && whole <= MAX_LATITUDE_METERS;
}

}  // namespace

bool IsLatLonAltValid(const LATLONALT* plla) { return whole_meters_valid(plla->lat); }
bool IsLatLonAltValid(const LATLON* pll) { return whole_meters_valid(pll->lat); }

void LLAF64_to_LATLONALT(const LLAF64* in, LATLONALT* plla) {
  OZV_ASSERT(plla);
  OZV_ASSERT(in);
  if (!plla || !in) return;
  *plla = {};
  plla->lat = lat_from_degrees(in->lat);
  plla->lon = lon_from_degrees(in->lon);
  plla->alt = alt_from_meters(in->alt);
}

void LLF64_to_LATLON(const LLF64* in, LATLON* pll) {
  OZV_ASSERT(pll);
  OZV_ASSERT(in);
  if (!pll || !in) return;
  *pll = {};
  pll->lat = lat_from_degrees(in->lat);
  pll->lon = lon_from_degrees(in->lon);
}

void LLAFloattoLLA(const LLAF32* in, LATLONALT* plla) {
  OZV_ASSERT(plla);
  OZV_ASSERT(in);
  if (!plla || !in) return;
  LLAF64 wide = {in->lat, in->lon, in->alt};
  LLAF64_to_LATLONALT(&wide, plla);
}

void ll_to_anglf64(const LATLON* platlon, double out[2]) {
  OZV_ASSERT(platlon && out);
  if (!platlon || !out) return;
  out[0] = lat_radians(platlon->lat);
  out[1] = lon_radians(platlon->lon);
}

void lla_to_xyzf64(const LATLONALT* plla, const LATLONALT* plla_ref, XYZF64* out) {
  OZV_ASSERT(plla && plla_ref && out);
  if (!out) return;
  if (!plla || !plla_ref) {
    *out = {};
    return;
  }
  OZV_ASSERT(IsLatLonAltValid(plla));
  OZV_ASSERT(IsLatLonAltValid(plla_ref));
  // Differences wrap before the noise bits go, so a longitude difference
  // across 180 degrees is the short way round.
  int64_t dLat = wrap_sub(plla->lat, plla_ref->lat) & LLA48_MASK;
  int64_t dLon = wrap_sub(plla->lon, plla_ref->lon) & LLA48_MASK;
  int64_t dAlt = wrap_sub(plla->alt, plla_ref->alt) & LLA48_MASK;
  double cosRef = std::cos(lat_radians(plla_ref->lat));
  out->x = cosRef * METERS_PER_DEGREE_LON * (static_cast<double>(dLon) * kLonDegreesPerUnit);
  out->y = static_cast<double>(dAlt) * kFixedToMeters;
  out->z = static_cast<double>(dLat) * kFixedToMeters;
}

void xyzf64_to_lla(const XYZF64* pxyz, const LATLONALT* plla_ref, LATLONALT* plla) {
  OZV_ASSERT(pxyz);
  OZV_ASSERT(plla_ref);
  OZV_ASSERT(plla);
  if (!plla || !plla_ref) return;
  if (!IsLatLonAltValid(plla_ref)) {
    OZV_ASSERT(IsLatLonAltValid(plla_ref));
    *plla = *plla_ref;
    return;
  }
  if (!pxyz) {
    *plla = *plla_ref;
    return;
  }
  double x = pxyz->x, y = pxyz->y, z = pxyz->z;
  // Written as "not inside" so that a NaN offset is refused as well.
  if (!(std::fabs(x) <= 40075000.0) || !(std::fabs(y) <= 10001750.0) ||
      !(std::fabs(z) <= 10001750.0)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "lat=%015.8f, lon=%015.8f, alt=%015.8f\n", x, y, z);
    OZV_ASSERT_MSG(false, "Insane relative position passed to xyzf64_to_lla");
    *plla = *plla_ref;
    return;
  }
  LATLONALT r = {plla_ref->lat & LLA48_MASK, plla_ref->lon & LLA48_MASK,
                 plla_ref->alt & LLA48_MASK};
  double cosRef = std::cos(lat_radians(r.lat));
  r.lat = wrap_add(r.lat, shl16(round_i64(z * 65536.0)));
  r.lon = wrap_add(r.lon, shl16(round_i64(kLonUnitsPerMeter / cosRef * x * 65536.0)));
  r.alt = wrap_add(r.alt, shl16(round_i64(y * 65536.0)));
  if (!IsLatLonAltValid(&r)) {
    OZV_ASSERT(IsLatLonAltValid(&r));
    *plla = *plla_ref;
    return;
  }
  *plla = r;
}

void lla_add_heading_distance(const LATLON* from, double heading, double distance, LATLON* to) {
  OZV_ASSERT(from && to);
  if (!from || !to) return;
  // This one reads the latitude with its noise bits as they are.
  double cosLat = std::cos(static_cast<double>(from->lat) * kLatRadiansPerUnit);
  int64_t lat = wrap_add(from->lat, shl16(round_i64(std::cos(heading) * distance * 65536.0)));
  int64_t lon = wrap_add(
      from->lon,
      shl16(round_i64(kLonUnitsPerMeter / cosLat * std::sin(heading) * distance * 65536.0)));
  to->lat = lat;
  to->lon = lon;
}

void meters48_to_lon48(const int64_t* pDeltaLonMeters, const int64_t* pCurLatMeters,
                       int64_t* pResult) {
  OZV_ASSERT(pDeltaLonMeters && pCurLatMeters && pResult);
  if (!pDeltaLonMeters || !pCurLatMeters || !pResult) return;
  double delta = static_cast<double>(*pDeltaLonMeters & LLA48_MASK) * kFixedToMeters;
  double lat = static_cast<double>(*pCurLatMeters & LLA48_MASK) * kFixedToMeters /
               METERS_PER_DEGREE_LAT * kDegToRad;
  double degrees = delta / (std::cos(lat) * METERS_PER_DEGREE_LON);
  *pResult = shl16(round_i64(degrees * kLonUnitsPerDegree * 65536.0));
}

void xyf64FromLatLons(const LLF64* pllf64Reference, const LLF64* pllf64Location,
                      XYF64* pxyf64Delta) {
  OZV_ASSERT(pllf64Reference);
  OZV_ASSERT(pllf64Location);
  OZV_ASSERT(pxyf64Delta);
  if (!pllf64Reference || !pllf64Location || !pxyf64Delta) return;
  double dLon = pllf64Location->lon - pllf64Reference->lon;
  if (dLon < -180.0)
    dLon += 360.0;
  else if (dLon >= 180.0)
    dLon -= 360.0;
  pxyf64Delta->y = (pllf64Location->lat - pllf64Reference->lat) * METERS_PER_DEGREE_LAT;
  pxyf64Delta->x = std::cos(pllf64Location->lat * kDegToRad) * METERS_PER_DEGREE_LON * dLon;
}

// --- CLatLonAlt ---

void CLatLonAlt::SetFromDegrees(const LLAF64* plla) {
  OZV_ASSERT(plla);
  if (!plla) return;
  m_dLat = plla->lat * kDegToRad;
  m_dLon = plla->lon * kDegToRad;
  m_dAlt = plla->alt;
  NormalizeLatitude();
  NormalizeLongitude();
}

void CLatLonAlt::SetFromLATLONALT(const LATLONALT* plla) {
  OZV_ASSERT(plla);
  if (!plla) return;
  m_dLat = lat_radians(plla->lat);
  m_dLon = lon_radians(plla->lon);
  m_dAlt = static_cast<double>(plla->alt & LLA48_MASK) * kFixedToMeters;
  NormalizeLatitude();
  NormalizeLongitude();
}

void CLatLonAlt::LatAddMeters(double m) {
  OZV_ASSERT_MSG(m > -1000000.0 && m < 1000000.0,
                 "Big value passed to CLatLonAlt::LatAddMeters");
  // A big step still moves the position; a NaN one would destroy it.
  if (std::isnan(m)) return;
  m_dLat += m * LAT_RADIANS_PER_METER;
  NormalizeLatitude();
}

void CLatLonAlt::LonAddMeters(double m) {
  OZV_ASSERT_MSG(m > -1000000.0 && m < 1000000.0,
                 "Big value passed to CLatLonAlt::LonAddMeters");
  if (std::isnan(m)) return;
  m_dLon += m / (std::cos(m_dLat) * LON_RADIUS_METERS);
  NormalizeLongitude();
}

void CLatLonAlt::AddMeters(const XYZF64* d) {
  OZV_ASSERT(d);
  if (!d) return;
  LatAddMeters(d->z);
  LonAddMeters(d->x);
  m_dAlt += d->y;
}

CLatLonAlt CLatLonAlt::Subtract(const CLatLonAlt& other) const {
  CLatLonAlt d;
  d.m_dLat = m_dLat - other.m_dLat;
  d.m_dLon = m_dLon - other.m_dLon;
  d.m_dAlt = m_dAlt - other.m_dAlt;
  d.NormalizeLatitude();
  d.NormalizeLongitude();
  return d;
}

double CLatLonAlt::DistanceSquared(const CLatLonAlt& other) const {
  CLatLonAlt d = Subtract(other);
  if (m_dLat >= -kHalfPi && m_dLat <= kHalfPi) {
    double east = std::cos(m_dLat) * d.m_dLon * LON_RADIUS_METERS;
    double north = d.m_dLat * LAT_RADIUS_METERS;
    return d.m_dAlt * d.m_dAlt + east * east + north * north;
  }
  OZV_ASSERT_MSG(false, "Reference latitude must be in radians and is out-of-range ");
  return 0.0;
}

void CLatLonAlt::NormalizeLatitude() {
  bool folded = false;
  if (m_dLat < -kHalfPi) {
    OZV_ASSERT_MSG(false,
                   "Normalize dLat and it should not need normalization, this may happen at "
                   "the poles.");
    m_dLat = -kPi - m_dLat;
    // Folding cannot leave the value below -pi/2; a start beyond -3 pi/2
    // (or an infinite one) lands above +pi/2 instead.
    if (!(m_dLat >= -kHalfPi && m_dLat <= kHalfPi)) {
      OZV_ASSERT_MSG(false, "Trying to normalize dLat when it is way out of range");
      m_dLat = -kHalfPi;
    }
    folded = true;
  } else if (m_dLat > kHalfPi) {
    OZV_ASSERT_MSG(false,
                   "Normalize dLat and it should not need normalization, this may happen at "
                   "the poles.");
    m_dLat = kPi - m_dLat;
    if (!(m_dLat >= -kHalfPi && m_dLat <= kHalfPi)) {
      OZV_ASSERT_MSG(false, "Trying to normalize dLat when it is way out of range");
      m_dLat = kHalfPi;
    }
    folded = true;
  }
  // Crossing a pole lands on the opposite meridian.
  if (folded) m_dLon = m_dLon < 0.0 ? m_dLon + kPi : m_dLon - kPi;
}

void CLatLonAlt::NormalizeLongitude() {
  if (m_dLon < -kPi) {
    m_dLon += kTwoPi;
    if (m_dLon < -kPi) {
      OZV_ASSERT_MSG(false, "Trying to normalize dLon when it is way out of range");
      m_dLon = -kPi;
    }
  } else if (m_dLon > kPi) {
    m_dLon -= kTwoPi;
    if (m_dLon > kPi) {
      OZV_ASSERT_MSG(false, "Trying to normalize dLon when it is way out of range");
      m_dLon = kPi;
    }
  }
}

// --- CPitchBankHeading ---

void CPitchBankHeading::SetPitch(float x) {
  // Pitch is stored as an unsigned binary angle elsewhere: a nose-down pitch
  // arrives as 270..360 degrees.
  if (x >= kThreeHalfPiF && x <= kTwoPiF) x = x - kTwoPiF;
  if (std::isnan(x)) {
    OZV_ASSERT(!std::isnan(x));
    x = 0.0f;
  }
  if (x < -kHalfPiF) {
    OZV_ASSERT_MSG(false, "fpitch passed to CPitchBankHeading::SetPitch < -90");
    x = -kHalfPiF;
  } else if (x > kHalfPiF) {
    OZV_ASSERT_MSG(false, "fpitch passed to CPitchBankHeading::SetPitch > +90");
    x = kHalfPiF;
  }
  m_fPitch = x;
}

void CPitchBankHeading::SetBank(float x) {
  // Written as "not inside" so that NaN is refused too.
  if (!(x >= -kTwoPiF && x <= kTwoPiF)) {
    OZV_ASSERT_MSG(false, "fbank passed to CPitchBankHeading::SetBank out of range");
    x = 0.0f;
  }
  Normalize180(x);
  m_fBank = x;
}

void CPitchBankHeading::SetHeading(float x) {
  if (!(x >= -kTwoPiF && x <= kTwoPiF)) {
    OZV_ASSERT_MSG(false, "fPBH.heading passed to CPitchBankHeading::SetHeading out of range");
    x = 0.0f;
  }
  Normalize180(x);
  m_fHeading = x;
}

void CPitchBankHeading::SetHeadingDegrees(double degrees) {
  SetHeading(static_cast<float>(degrees * kDegToRad));
}

void CPitchBankHeading::SetFromPBH32(const PBH32* ppbh) {
  OZV_ASSERT(ppbh);
  if (!ppbh) return;
  float p = static_cast<float>(static_cast<double>(ppbh->pitch) * kPbh32ToRadians);
  float b = static_cast<float>(static_cast<double>(ppbh->bank) * kPbh32ToRadians);
  float h = static_cast<float>(static_cast<double>(ppbh->heading) * kPbh32ToRadians);
  SetPitch(p);
  SetBank(b);
  SetHeading(h);
}

void CPitchBankHeading::SetFromDegrees(const PBHF32* ppbh) {
  OZV_ASSERT(ppbh);
  if (!ppbh) return;
  SetPitch(static_cast<float>(static_cast<double>(ppbh->pitch) * kDegToRad));
  SetBank(static_cast<float>(static_cast<double>(ppbh->bank) * kDegToRad));
  SetHeading(static_cast<float>(static_cast<double>(ppbh->heading) * kDegToRad));
}

void CPitchBankHeading::SetFromDegreesF64(const PBHF64* ppbh) {
  OZV_ASSERT(ppbh);
  if (!ppbh) return;
  SetPitch(static_cast<float>(ppbh->pitch * kDegToRad));
  SetBank(static_cast<float>(ppbh->bank * kDegToRad));
  SetHeading(static_cast<float>(ppbh->heading * kDegToRad));
}

void CPitchBankHeading::SetFromRadiansF64(const PBHF64* ppbh) {
  OZV_ASSERT(ppbh);
  if (!ppbh) return;
  SetPitch(static_cast<float>(ppbh->pitch));
  SetBank(static_cast<float>(ppbh->bank));
  SetHeading(static_cast<float>(ppbh->heading));
}

void CPitchBankHeading::AddPitchLimit(float x) {
  if (!(x >= -kHalfPiF && x <= kHalfPiF)) {
    OZV_ASSERT_MSG(false, "fpitch passed to CPitchBankHeading::AddPitchLimit out of range");
    return;
  }
  float p = m_fPitch + x;
  if (p < -kHalfPiF)
    p = -kHalfPiF;
  else if (p > kHalfPiF)
    p = kHalfPiF;
  m_fPitch = p;
}

void CPitchBankHeading::AddBank(float x) {
  if (!(std::fabs(x) <= kTwoPiF)) {
    OZV_ASSERT_MSG(false, "fBank passed to CPitchBankHeading::AddBank out of range");
    return;
  }
  m_fBank += x;
  Normalize180(m_fBank);
}

void CPitchBankHeading::AddHeading(float x) {
  if (!(std::fabs(x) <= kTwoPiF)) {
    OZV_ASSERT_MSG(false, "fHeading passed to CPitchBankHeading::AddHeading out of range");
    return;
  }
  m_fHeading += x;
  Normalize180(m_fHeading);
}

void CPitchBankHeading::Normalize180(float& angle) {
  if (angle < -kPiF) {
    angle += kTwoPiF;
    if (angle < -kPiF) {
      OZV_ASSERT_MSG(false, "Trying to normalize fAngle when it is way out of range");
      angle = -kPiF;
    }
  } else if (angle > kPiF) {
    angle -= kTwoPiF;
    if (angle > kPiF) {
      OZV_ASSERT_MSG(false, "Trying to normalize fAngle when it is way out of range");
      angle = kPiF;
    }
  }
}

void CPitchBankHeading::NormalizePitch() {
  if (m_fPitch < -kPiF) {
    OZV_ASSERT_MSG(false, "Trying to normalize m_fPitch and it is way out of range");
    m_fPitch = -kHalfPiF;
    return;
  }
  if (m_fPitch > kPiF) {
    OZV_ASSERT_MSG(false, "Trying to normalize and it is way out of range");
    m_fPitch = m_fPitch - kPiF;
    return;
  }
  if (m_fPitch < -kHalfPiF) {
    m_fPitch = -m_fPitch - kPiF;
  } else if (static_cast<double>(m_fPitch) > kHalfPi) {
    m_fPitch = kPiF - m_fPitch;
  } else {
    return;
  }
  // Over the vertical: the aircraft now faces the other way, upside down.
  m_fBank += kPiF;
  Normalize180(m_fBank);
  m_fHeading += kPiF;
  Normalize180(m_fHeading);
}
