// Positions and attitudes: the fixed-point earth position every subsystem
// exchanges, its floating-point companions, local metre offsets, and the
// small radian value classes CLatLonAlt and CPitchBankHeading.
#pragma once

#include <cstdint>

// Geodetic constants of the flattened-sphere model. They are used exactly as
// written; none is derived from another at run time, so results stay
// bit-identical with positions stored by earlier runs.
constexpr double METERS_PER_DEGREE_LAT = 111130.55555555556;  // 10001750 m / 90
constexpr double METERS_PER_DEGREE_LON = 111319.44444444444;  // 40075000 m / 360
constexpr double LAT_RADIUS_METERS = 6367311.808277457;
constexpr double LAT_RADIANS_PER_METER = 1.5705214855349278e-7;
constexpr double LON_RADIUS_METERS = 6378134.344407706;
constexpr double GREAT_CIRCLE_RADIUS_METERS = 6367390.12;
constexpr double GREAT_CIRCLE_RADIANS_PER_METER = 1.570502169890605e-7;
constexpr double FEET_PER_METER = 3.280839895013123;
constexpr int32_t MAX_LATITUDE_METERS = 10001750;

// The record layouts are shared with files and packets written with 4-byte
// packing (LATLONALTPBH is 36 bytes), so the 64-bit fields are only 4-byte
// aligned.
#pragma pack(push, 4)

// Latitude: metres north in 32.32 fixed point. Longitude: binary angle,
// 2^64 = 360 degrees, wrapping (+180 and -180 are the same value).
// Altitude: metres in 32.32. Only the upper 48 bits of each field count.
struct LATLONALT {
  int64_t lat;
  int64_t lon;
  int64_t alt;
};

struct LATLON {
  int64_t lat;
  int64_t lon;
};

// Unsigned binary angles, 2^32 = 2 pi.
struct PBH32 {
  uint32_t pitch;
  uint32_t bank;
  uint32_t heading;
};

struct LATLONALTPBH {
  LATLONALT lla;
  PBH32 pbh;
};

#pragma pack(pop)

static_assert(sizeof(LATLONALT) == 24);
static_assert(sizeof(LATLON) == 16);
static_assert(sizeof(PBH32) == 12);
static_assert(sizeof(LATLONALTPBH) == 36);

// Degrees, degrees, metres.
struct LLAF64 {
  double lat;
  double lon;
  double alt;
};

struct LLF64 {
  double lat;
  double lon;
};

struct LLAF32 {
  float lat;
  float lon;
  float alt;
};

// A local offset in metres: x east, y up, z north.
struct XYZF64 {
  double x;
  double y;
  double z;
};

struct XYZF32 {
  float x;
  float y;
  float z;
};

// x east, y north, metres.
struct XYF64 {
  double x;
  double y;
};

// Degrees.
struct PBHF32 {
  float pitch;
  float bank;
  float heading;
};

// Degrees or radians, as the operation says.
struct PBHF64 {
  double pitch;
  double bank;
  double heading;
};

// The low 16 bits of every fixed-point field are noise.
constexpr int64_t LLA48_MASK = static_cast<int64_t>(0xFFFFFFFFFFFF0000ull);

// Only the latitude can be out of range: its whole metres lie in
// [-10001750, 10001750].
bool IsLatLonAltValid(const LATLONALT* plla);
bool IsLatLonAltValid(const LATLON* pll);

// Into the fixed-point form.
void LLAF64_to_LATLONALT(const LLAF64* in, LATLONALT* plla);
void LLF64_to_LATLON(const LLF64* in, LATLON* pll);
void LLAFloattoLLA(const LLAF32* in, LATLONALT* plla);

// Out of the fixed-point form: out[0] latitude, out[1] longitude, radians.
void ll_to_anglf64(const LATLON* platlon, double out[2]);

// Local offsets.
void lla_to_xyzf64(const LATLONALT* plla, const LATLONALT* plla_ref, XYZF64* out);
void xyzf64_to_lla(const XYZF64* pxyz, const LATLONALT* plla_ref, LATLONALT* plla);
void lla_add_heading_distance(const LATLON* from, double heading, double distance, LATLON* to);
void meters48_to_lon48(const int64_t* pDeltaLonMeters, const int64_t* pCurLatMeters,
                       int64_t* pResult);
void xyf64FromLatLons(const LLF64* pllf64Reference, const LLF64* pllf64Location,
                      XYF64* pxyf64Delta);

// A position in radians (latitude within [-pi/2, pi/2], longitude within
// [-pi, pi]) and metres. A plain value: no virtual operations.
class CLatLonAlt {
 public:
  double m_dLat = 0.0;
  double m_dLon = 0.0;
  double m_dAlt = 0.0;

  void SetFromDegrees(const LLAF64* plla);
  void SetFromLATLONALT(const LATLONALT* plla);
  void LatAddMeters(double m);
  void LonAddMeters(double m);
  void AddMeters(const XYZF64* d);
  CLatLonAlt Subtract(const CLatLonAlt& other) const;
  double DistanceSquared(const CLatLonAlt& other) const;
  void NormalizeLatitude();
  void NormalizeLongitude();
};

static_assert(sizeof(CLatLonAlt) == 24);

// An attitude in radians: pitch within [-pi/2, pi/2], bank and heading
// within [-pi, pi]. A plain value: no virtual operations.
class CPitchBankHeading {
 public:
  float m_fPitch = 0.0f;
  float m_fBank = 0.0f;
  float m_fHeading = 0.0f;

  void SetPitch(float x);
  void SetBank(float x);
  void SetHeading(float x);
  // The degree form of SetHeading. A separate name, because an overload on
  // double would silently take any double radians for degrees.
  void SetHeadingDegrees(double degrees);
  void SetFromPBH32(const PBH32* ppbh);
  void SetFromDegrees(const PBHF32* ppbh);
  void SetFromDegreesF64(const PBHF64* ppbh);
  void SetFromRadiansF64(const PBHF64* ppbh);
  void AddPitchLimit(float x);
  void AddBank(float x);
  void AddHeading(float x);
  void NormalizePitch();
  static void Normalize180(float& angle);
};

static_assert(sizeof(CPitchBankHeading) == 12);
