#include "core/src/api/latlonalt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int64_t meters(int64_t whole) { return static_cast<int64_t>(static_cast<uint64_t>(whole) << 32); }
int32_t whole_meters(int64_t lat) { return static_cast<int32_t>(lat >> 32); }

LATLONALT from_degrees(double lat, double lon, double alt) {
  LLAF64 in = {lat, lon, alt};
  LATLONALT out;
  LLAF64_to_LATLONALT(&in, &out);
  return out;
}

// --- Into the fixed-point form ---

TEST(LatLonAlt, DegreesConvertToFixedPointFields) {
  struct Case {
    double lat, lon, alt;
    uint64_t wantLat, wantLon, wantAlt;
  } cases[] = {
      {45.0, 0.0, 0.0, 5000875ull << 32, 0, 0},
      {90.0, 0.0, 0.0, 10001750ull << 32, 0, 0},
      {-90.0, 0.0, 0.0, static_cast<uint64_t>(meters(-10001750)), 0, 0},
      {0.0, -122.5, 0.0, 0, 0xa8e38e38e38e0000ull, 0},
      {0.0, 180.0, 0.0, 0, 0x8000000000000000ull, 0},
      {0.0, -180.0, 0.0, 0, 0x8000000000000000ull, 0},
      {0.0, 90.0, 0.0, 0, 0x4000000000000000ull, 0},
      {0.0, 360.0, 0.0, 0, 0, 0},  // a full turn wraps to Greenwich
      {0.0, 0.0, 100.25, 0, 0, 0x6440000000ull},
      {0.0, 0.0, -1.0, 0, 0, 0xFFFFFFFF00000000ull},
  };
  for (const Case& c : cases) {
    LATLONALT p = from_degrees(c.lat, c.lon, c.alt);
    EXPECT_EQ(static_cast<uint64_t>(p.lat), c.wantLat) << c.lat;
    EXPECT_EQ(static_cast<uint64_t>(p.lon), c.wantLon) << c.lon;
    EXPECT_EQ(static_cast<uint64_t>(p.alt), c.wantAlt) << c.alt;
  }
}

TEST(LatLonAlt, ConversionsLeaveTheLowSixteenBitsZero) {
  const double values[] = {12.345678901, -77.7777777, 0.000001, 179.99999999};
  for (double v : values) {
    LATLONALT p = from_degrees(v / 2, v, v * 1000);
    EXPECT_EQ(p.lat & 0xFFFFFFFF, 0) << v;  // latitude keeps whole metres only
    EXPECT_EQ(p.lon & 0xFFFF, 0) << v;
    EXPECT_EQ(p.alt & 0xFFFF, 0) << v;
  }
}

TEST(LatLonAlt, LatitudeRoundingPastTheMaximumIsInvalid) {
  LATLONALT p = from_degrees(90.000009, 0, 0);  // rounds to 10001751 m
  EXPECT_EQ(whole_meters(p.lat), 10001751);
  EXPECT_FALSE(IsLatLonAltValid(&p));
}

TEST(LatLonAlt, HugeOrNaNLatitudeNeverAliasesIntoRange) {
  // 2^32 m + 5 m must not come out as 5 m.
  const double lats[] = {(4294967296.0 + 5.0) / 111130.55555555556, 1e300, -1e300, kNaN, kInf};
  for (double lat : lats) {
    LATLONALT p = from_degrees(lat, 0, 0);
    EXPECT_FALSE(IsLatLonAltValid(&p)) << lat;
  }
}

TEST(LatLonAlt, ValidityLooksOnlyAtWholeMetresOfLatitude) {
  struct Case {
    int64_t lat;
    bool valid;
  } cases[] = {
      {meters(10001750), true},
      {meters(10001750) | 0xFFFFFFFF, true},
      {meters(10001751), false},
      {meters(-10001750), true},
      {meters(-10001751), false},
      {meters(-10001751) | 0xFFFFFFFF, false},
      {INT64_MIN, false},
  };
  for (const Case& c : cases) {
    LATLONALT p = {c.lat, INT64_MIN, INT64_MAX};
    EXPECT_EQ(IsLatLonAltValid(&p), c.valid) << std::hex << c.lat;
    LATLON ll = {c.lat, 0};
    EXPECT_EQ(IsLatLonAltValid(&ll), c.valid);
  }
}

TEST(LatLonAlt, LatLonAndFloatFormsMatchTheFullConversion) {
  LLF64 ll = {-33.9, 151.2};
  LATLON out;
  LLF64_to_LATLON(&ll, &out);
  LATLONALT full = from_degrees(-33.9, 151.2, 0);
  EXPECT_EQ(out.lat, full.lat);
  EXPECT_EQ(out.lon, full.lon);

  LLAF32 f = {47.25f, -122.5f, 130.5f};
  LATLONALT viaFloat;
  LLAFloattoLLA(&f, &viaFloat);
  LATLONALT viaDouble = from_degrees(47.25, -122.5, 130.5);
  EXPECT_EQ(viaFloat.lat, viaDouble.lat);
  EXPECT_EQ(viaFloat.lon, viaDouble.lon);
  EXPECT_EQ(viaFloat.alt, viaDouble.alt);
}

TEST(LatLonAlt, NullDestinationIsReportedAndNothingIsWritten) {
  ReportCapture capture;
  LLAF64 in = {1, 2, 3};
  LLAF64_to_LATLONALT(&in, nullptr);
  LLF64 ll = {1, 2};
  LLF64_to_LATLON(&ll, nullptr);
  EXPECT_EQ(capture.assertions(), 2);
}

// --- Out of the fixed-point form ---

TEST(LatLonAlt, RadiansIgnoreTheLowSixteenBits) {
  LATLON a = {meters(5000875), INT64_MIN};
  LATLON b = {meters(5000875) | 0xFFFF, INT64_MIN | 0xFFFF};
  double ra[2], rb[2];
  ll_to_anglf64(&a, ra);
  ll_to_anglf64(&b, rb);
  EXPECT_EQ(ra[0], rb[0]);
  EXPECT_EQ(ra[1], rb[1]);
  EXPECT_DOUBLE_EQ(ra[0], 45.0 * kDeg);
  EXPECT_EQ(ra[1], -kPi);
}

TEST(LatLonAlt, ClassTakesRadiansAndMetresFromFixedPoint) {
  LATLONALT p = from_degrees(45.0, -90.0, 100.25);
  p.alt |= 0xFFFF;
  CLatLonAlt c;
  c.SetFromLATLONALT(&p);
  EXPECT_DOUBLE_EQ(c.m_dLat, 45.0 * kDeg);
  EXPECT_DOUBLE_EQ(c.m_dLon, -90.0 * kDeg);
  EXPECT_EQ(c.m_dAlt, 100.25);
}

// --- Local offsets ---

TEST(LatLonAlt, OffsetAcrossTheDateLineIsTheShortWayRound) {
  LATLONALT east = from_degrees(0, -179.9, 0);
  LATLONALT west = from_degrees(0, 179.9, 0);
  XYZF64 d;
  lla_to_xyzf64(&east, &west, &d);
  EXPECT_DOUBLE_EQ(d.x, 22263.888888963556);  // 0.2 degrees at the equator
  lla_to_xyzf64(&west, &east, &d);
  EXPECT_DOUBLE_EQ(d.x, -22263.888888963556);
}

TEST(LatLonAlt, OffsetScalesEastByTheReferenceLatitude) {
  LATLONALT pos = from_degrees(0, -179.9, 0);
  LATLONALT ref = from_degrees(45, 179.9, 0);
  XYZF64 d;
  lla_to_xyzf64(&pos, &ref, &d);
  EXPECT_DOUBLE_EQ(d.x, 15742.94680896996);
}

TEST(LatLonAlt, OffsetNorthAndUpAreFixedPointDifferences) {
  LATLONALT ref = {meters(1000), 0, meters(50)};
  LATLONALT pos = {meters(1250) + (1ll << 31), 0, meters(40)};
  XYZF64 d;
  ReportCapture capture;
  lla_to_xyzf64(&pos, &ref, &d);
  EXPECT_EQ(d.z, 250.5);
  EXPECT_EQ(d.y, -10.0);
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(LatLonAlt, OffsetOfInvalidPositionsIsReportedAndStillComputed) {
  LATLONALT bad = {meters(10001751), 0, 0};
  LATLONALT ref = {meters(10001740), 0, 0};
  XYZF64 d;
  ReportCapture capture;
  lla_to_xyzf64(&bad, &ref, &d);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(d.z, 11.0);
}

TEST(LatLonAlt, PositionFromOffsetAddsRoundedFixedPointSteps) {
  LATLONALT ref = {0x1234, 0x5678, 0x9ABC};  // noise bits of the reference go
  XYZF64 d = {1000.0, 10.0, 500.0};
  LATLONALT out;
  ReportCapture capture;
  xyzf64_to_lla(&d, &ref, &out);
  EXPECT_EQ(out.lat, meters(500));
  EXPECT_EQ(out.lon, 460305528979456);  // round(107.17323258889581 x 1000 x 65536) << 16
  EXPECT_EQ(out.alt, meters(10));
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(LatLonAlt, PositionFromOffsetWrapsOverTheDateLine) {
  LATLONALT ref = from_degrees(0, 179.99, 0);
  XYZF64 d = {0.02 * 111319.44444444444, 0, 0};
  LATLONALT out;
  xyzf64_to_lla(&d, &ref, &out);
  double rad[2];
  LATLON ll = {out.lat, out.lon};
  ll_to_anglf64(&ll, rad);
  EXPECT_NEAR(rad[1] / kDeg, -179.99, 1e-9);
}

TEST(LatLonAlt, OffsetRoundTripsThroughPosition) {
  LATLONALT ref = from_degrees(51.5, -0.12, 35);
  XYZF64 d = {-12345.678, 321.5, 98765.4321};
  LATLONALT pos;
  xyzf64_to_lla(&d, &ref, &pos);
  XYZF64 back;
  lla_to_xyzf64(&pos, &ref, &back);
  EXPECT_NEAR(back.x, d.x, 1e-3);
  EXPECT_NEAR(back.y, d.y, 1e-4);
  EXPECT_NEAR(back.z, d.z, 1e-4);
}

TEST(LatLonAlt, InsaneOrNaNOffsetReturnsTheReference) {
  LATLONALT ref = {meters(100) | 0x1234, 77 << 16, meters(3)};
  const XYZF64 offsets[] = {
      {40075001.0, 0, 0}, {0, 10001751.0, 0}, {0, 0, -10001751.0}, {kNaN, 0, 0}, {0, 0, kInf},
  };
  for (const XYZF64& d : offsets) {
    ReportCapture capture;
    LATLONALT out = {1, 2, 3};
    xyzf64_to_lla(&d, &ref, &out);
    EXPECT_EQ(out.lat, ref.lat);
    EXPECT_EQ(out.lon, ref.lon);
    EXPECT_EQ(out.alt, ref.alt);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT,
                            "Insane relative position passed to xyzf64_to_lla"),
              1);
  }
}

TEST(LatLonAlt, OffsetPastThePoleReturnsTheUnclearedReference) {
  LATLONALT ref = {meters(10001000) | 0xABCD, 0x1111, 0x2222};
  XYZF64 d = {0, 0, 2000.0};
  LATLONALT out;
  ReportCapture capture;
  xyzf64_to_lla(&d, &ref, &out);
  EXPECT_EQ(out.lat, ref.lat);
  EXPECT_EQ(out.lon, ref.lon);
  EXPECT_EQ(out.alt, ref.alt);
  EXPECT_EQ(capture.assertions(), 1);
}

TEST(LatLonAlt, InvalidReferenceIsCopied) {
  LATLONALT ref = {meters(-10001800), 5, 6};
  XYZF64 d = {1, 1, 1};
  LATLONALT out;
  ReportCapture capture;
  xyzf64_to_lla(&d, &ref, &out);
  EXPECT_EQ(out.lat, ref.lat);
  EXPECT_EQ(out.lon, 5);
  EXPECT_EQ(capture.assertions(), 1);
}

TEST(LatLonAlt, HeadingDistanceStepsNorthAndEast) {
  LATLON from = {meters(100), 1ll << 40};
  LATLON to;
  lla_add_heading_distance(&from, 0.0, 1000.0, &to);
  EXPECT_EQ(to.lat, meters(1100));
  EXPECT_EQ(to.lon, from.lon);
  LATLON eq = {0, 0};
  lla_add_heading_distance(&eq, kPi / 2, 1000.0, &to);
  EXPECT_EQ(to.lat, 0);  // cos(pi/2) x 1000 rounds to nothing
  EXPECT_EQ(to.lon, 460305528979456);
}

TEST(LatLonAlt, EastMetresBecomeLongitudeUnits) {
  struct Case {
    int64_t lat, delta, want;
  } cases[] = {
      {0, meters(1000), 460305528979456},
      {28638124670189568, meters(1000), 920610974466048},  // 60 degrees north doubles it
      {0, meters(1000) | 0xFFFF, 460305528979456},
  };
  for (const Case& c : cases) {
    int64_t out = 0;
    meters48_to_lon48(&c.delta, &c.lat, &out);
    EXPECT_EQ(out, c.want);
  }
  ReportCapture capture;
  int64_t out = 42;
  meters48_to_lon48(nullptr, nullptr, &out);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(capture.assertions(), 1);  // one check for all three
}

TEST(LatLonAlt, FlatOffsetBetweenDegreePositions) {
  struct Case {
    double refLon, locLon, wantDLon;
  } cases[] = {
      {179.0, -179.0, 2.0},
      {-179.0, 179.0, -2.0},
      {-90.0, 90.0, -180.0},  // exactly 180 becomes -180
      {90.0, -90.0, -180.0},
      {10.0, 12.0, 2.0},
  };
  for (const Case& c : cases) {
    LLF64 ref = {9.5, c.refLon};
    LLF64 loc = {10.0, c.locLon};
    XYF64 d;
    xyf64FromLatLons(&ref, &loc, &d);
    // The cosine is of the location's latitude.
    EXPECT_EQ(d.x, std::cos(10.0 * 0.017453292519943295) * 111319.44444444444 * c.wantDLon)
        << c.refLon << " " << c.locLon;
    EXPECT_EQ(d.y, 55565.27777777778);
  }
}

// --- CLatLonAlt ---

TEST(CLatLonAlt, LatitudeOverThePoleFoldsAndTurnsLongitude) {
  struct Case {
    double lat, lon, wantLat, wantLon;
  } cases[] = {
      {100 * kDeg, 0.0, kPi - 100 * kDeg, -kPi},
      {100 * kDeg, 1.0, kPi - 100 * kDeg, 1.0 - kPi},
      {-100 * kDeg, -1.0, -kPi + 100 * kDeg, -1.0 + kPi},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CLatLonAlt p;
    p.m_dLat = c.lat;
    p.m_dLon = c.lon;
    p.NormalizeLatitude();
    EXPECT_EQ(p.m_dLat, c.wantLat);
    EXPECT_EQ(p.m_dLon, c.wantLon);
    EXPECT_NEAR(std::fabs(p.m_dLat), 80 * kDeg, 1e-15);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "this may happen at the poles."), 1);
  }
}

TEST(CLatLonAlt, LatitudeFarOutOfRangeIsClamped) {
  struct Case {
    double lat, want;
  } cases[] = {{5.0, kPi / 2}, {-5.0, -kPi / 2}, {kInf, kPi / 2}, {-kInf, -kPi / 2}};
  for (const Case& c : cases) {
    ReportCapture capture;
    CLatLonAlt p;
    p.m_dLat = c.lat;
    p.NormalizeLatitude();
    EXPECT_EQ(p.m_dLat, c.want) << c.lat;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "way out of range"), 1);
  }
}

TEST(CLatLonAlt, LongitudeWrapsOneTurnAtMost) {
  struct Case {
    double lon, want;
    int asserts;
  } cases[] = {
      {4.0, 4.0 - 2 * kPi, 0}, {-4.0, -4.0 + 2 * kPi, 0}, {kPi, kPi, 0},
      {-kPi, -kPi, 0},         {10.0, kPi, 1},            {-kInf, -kPi, 1},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CLatLonAlt p;
    p.m_dLon = c.lon;
    p.NormalizeLongitude();
    EXPECT_EQ(p.m_dLon, c.want) << c.lon;
    EXPECT_EQ(capture.assertions(), c.asserts);
  }
}

TEST(CLatLonAlt, SetFromDegreesNormalises) {
  LLAF64 in = {95.0, 10.0, 7.0};
  CLatLonAlt p;
  ReportCapture capture;
  p.SetFromDegrees(&in);
  EXPECT_EQ(p.m_dLat, kPi - 95.0 * 0.017453292519943295);
  EXPECT_EQ(p.m_dLon, 10.0 * 0.017453292519943295 - kPi);
  EXPECT_EQ(p.m_dAlt, 7.0);
}

TEST(CLatLonAlt, MetreStepsUseTheirRadii) {
  CLatLonAlt p;
  p.m_dLat = 60 * kDeg;
  p.LatAddMeters(1000.0);
  EXPECT_EQ(p.m_dLat, 60 * kDeg + 1000.0 * 1.5705214855349278e-7);
  double lat = p.m_dLat;
  p.LonAddMeters(500.0);
  EXPECT_EQ(p.m_dLon, 500.0 / (std::cos(lat) * 6378134.344407706));
}

TEST(CLatLonAlt, AddMetersMovesEastAtTheNewLatitude) {
  CLatLonAlt p;
  p.m_dLat = 0.5;
  XYZF64 d = {2000.0, 3.0, 50000.0};
  p.AddMeters(&d);
  double lat = 0.5 + 50000.0 * 1.5705214855349278e-7;
  EXPECT_EQ(p.m_dLat, lat);
  EXPECT_EQ(p.m_dLon, 2000.0 / (std::cos(lat) * 6378134.344407706));
  EXPECT_EQ(p.m_dAlt, 3.0);
}

TEST(CLatLonAlt, BigStepIsReportedButApplied) {
  CLatLonAlt p;
  ReportCapture capture;
  p.LatAddMeters(999999.0);
  EXPECT_EQ(capture.assertions(), 0);
  p.m_dLat = 0;
  p.LatAddMeters(1000000.0);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Big value passed to CLatLonAlt::LatAddMeters"),
            1);
  EXPECT_EQ(p.m_dLat, 1000000.0 * 1.5705214855349278e-7);
  p.LonAddMeters(-1000000.0);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "Big value passed to CLatLonAlt::LonAddMeters"),
            1);
  EXPECT_NE(p.m_dLon, 0.0);
}

TEST(CLatLonAlt, NaNStepIsReportedAndIgnored) {
  CLatLonAlt p;
  p.m_dLat = 0.25;
  p.m_dLon = -0.5;
  ReportCapture capture;
  p.LatAddMeters(kNaN);
  p.LonAddMeters(kNaN);
  EXPECT_EQ(p.m_dLat, 0.25);
  EXPECT_EQ(p.m_dLon, -0.5);
  EXPECT_EQ(capture.assertions(), 2);
}

TEST(CLatLonAlt, SubtractWrapsLongitude) {
  CLatLonAlt a, b;
  a.m_dLon = 3.0;
  b.m_dLon = -3.0;
  a.m_dAlt = 10.0;
  CLatLonAlt d = a.Subtract(b);
  EXPECT_EQ(d.m_dLon, 6.0 - 2 * kPi);
  EXPECT_EQ(d.m_dAlt, 10.0);
}

TEST(CLatLonAlt, DistanceSquaredUsesBothRadii) {
  CLatLonAlt a, b;
  a.m_dLat = 0.1;
  a.m_dLon = 0.2;
  a.m_dAlt = 30.0;
  b.m_dLat = 0.1001;
  b.m_dLon = 0.1998;
  b.m_dAlt = 20.0;
  double dLat = 0.1 - 0.1001, dLon = 0.2 - 0.1998;
  double east = std::cos(0.1) * dLon * 6378134.344407706;
  double north = dLat * 6367311.808277457;
  EXPECT_EQ(a.DistanceSquared(b), 10.0 * 10.0 + east * east + north * north);
}

TEST(CLatLonAlt, DistanceSquaredFromOutOfRangeLatitudeIsZero) {
  CLatLonAlt a, b;
  a.m_dLat = 2.0;
  ReportCapture capture;
  EXPECT_EQ(a.DistanceSquared(b), 0.0);
  EXPECT_TRUE(capture.contains("Reference latitude must be in radians and is out-of-range \r\n"));
}

// --- CPitchBankHeading ---

TEST(CPitchBankHeading, PitchTakesNoseDownFromTheTopQuarterAndClamps) {
  struct Case {
    float in;
    float want;
    const char* message;
  } cases[] = {
      {6.1086524f, static_cast<float>(-10 * kDeg), nullptr},
      {static_cast<float>(100 * kDeg), 1.5707964f, "SetPitch > +90"},
      {static_cast<float>(-100 * kDeg), -1.5707964f, "SetPitch < -90"},
      {4.712389f, -1.5707964f, "SetPitch < -90"},
      {1.5707964f, 1.5707964f, nullptr},
      {0.25f, 0.25f, nullptr},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CPitchBankHeading a;
    a.SetPitch(c.in);
    EXPECT_NEAR(a.m_fPitch, c.want, 1e-6) << c.in;
    EXPECT_EQ(capture.assertions(), c.message ? 1 : 0) << c.in;
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message));
    }
  }
}

TEST(CPitchBankHeading, BankAndHeadingOutsideATurnBecomeZero) {
  struct Case {
    float in;
    float want;
    bool reported;
  } cases[] = {
      {7.0f, 0.0f, true},
      {-7.0f, 0.0f, true},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
      {4.0f, 4.0f - 6.2831855f, false},
      {-4.0f, -4.0f + 6.2831855f, false},
      {3.1415927f, 3.1415927f, false},
      {6.2831855f, 0.0f, false},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CPitchBankHeading a;
    a.SetBank(c.in);
    a.SetHeading(c.in);
    EXPECT_EQ(a.m_fBank, c.want) << c.in;
    EXPECT_EQ(a.m_fHeading, c.want) << c.in;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT,
                            "fbank passed to CPitchBankHeading::SetBank out of range"),
              c.reported ? 1 : 0);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT,
                            "fPBH.heading passed to CPitchBankHeading::SetHeading out of range"),
              c.reported ? 1 : 0);
  }
}

TEST(CPitchBankHeading, HeadingInDegrees) {
  CPitchBankHeading a;
  a.SetHeadingDegrees(270.0);
  EXPECT_NEAR(a.m_fHeading, -kPi / 2, 1e-6);
}

TEST(CPitchBankHeading, FromBinaryAngles) {
  struct Case {
    PBH32 in;
    double wantPitch, wantBank, wantHeading;
    int asserts;
  } cases[] = {
      {{0xF8E38E39u, 0x40000000u, 0x80000000u}, -10 * kDeg, 90 * kDeg, kPi, 0},
      {{0xC0000000u, 0, 0xC0000000u}, -1.5707964, 0, -90 * kDeg, 1},
      {{0x10000000u, 0xF0000000u, 0}, 22.5 * kDeg, -22.5 * kDeg, 0, 0},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CPitchBankHeading a;
    a.SetFromPBH32(&c.in);
    EXPECT_NEAR(a.m_fPitch, c.wantPitch, 1e-6);
    EXPECT_NEAR(a.m_fBank, c.wantBank, 1e-6);
    EXPECT_NEAR(a.m_fHeading, c.wantHeading, 1e-6);
    EXPECT_EQ(capture.assertions(), c.asserts);
  }
  // 270 degrees lands just below the float limit after the subtraction.
  ReportCapture capture;
  CPitchBankHeading a;
  PBH32 down = {0xC0000000u, 0, 0};
  a.SetFromPBH32(&down);
  EXPECT_EQ(a.m_fPitch, -1.5707964f);
  EXPECT_TRUE(capture.contains("fpitch passed to CPitchBankHeading::SetPitch < -90"));
}

TEST(CPitchBankHeading, FromDegreesAndRadians) {
  CPitchBankHeading a;
  PBHF32 f = {-10.0f, 30.0f, 270.0f};
  a.SetFromDegrees(&f);
  EXPECT_NEAR(a.m_fPitch, -10 * kDeg, 1e-6);
  EXPECT_NEAR(a.m_fBank, 30 * kDeg, 1e-6);
  EXPECT_NEAR(a.m_fHeading, -90 * kDeg, 1e-6);
  PBHF64 d = {5.0, -45.0, 180.0};
  a.SetFromDegreesF64(&d);
  EXPECT_NEAR(a.m_fPitch, 5 * kDeg, 1e-6);
  EXPECT_NEAR(a.m_fBank, -45 * kDeg, 1e-6);
  EXPECT_NEAR(a.m_fHeading, kPi, 1e-6);
}

TEST(CPitchBankHeading, RangeChecksApplyToTheNarrowedFloat) {
  // Above 2 pi as a double, but it narrows onto the float limit.
  PBHF64 r = {0.0, 6.2831856, -6.2831856};
  ReportCapture capture;
  CPitchBankHeading a;
  a.SetFromRadiansF64(&r);
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_EQ(a.m_fBank, 0.0f);
  EXPECT_EQ(a.m_fHeading, 0.0f);
}

TEST(CPitchBankHeading, AddsCheckTheIncrementAndWrap) {
  ReportCapture capture;
  CPitchBankHeading a;
  a.m_fBank = 3.0f;
  a.AddBank(7.0f);
  EXPECT_EQ(a.m_fBank, 3.0f);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "fBank passed to CPitchBankHeading::AddBank"), 1);
  a.AddBank(3.0f);
  EXPECT_EQ(a.m_fBank, 6.0f - 6.2831855f);

  a.m_fHeading = -3.0f;
  a.AddHeading(-3.0f);
  EXPECT_EQ(a.m_fHeading, -6.0f + 6.2831855f);
  a.AddHeading(-8.0f);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "fHeading passed to CPitchBankHeading::AddHeading"),
            1);

  a.m_fPitch = 1.5f;
  a.AddPitchLimit(0.2f);
  EXPECT_EQ(a.m_fPitch, 1.5707964f);
  a.AddPitchLimit(-2.0f);
  EXPECT_EQ(a.m_fPitch, 1.5707964f);
  EXPECT_EQ(capture.assertions(), 3);
}

TEST(CPitchBankHeading, Normalize180WrapsOnceThenClamps) {
  struct Case {
    float in, want;
    int asserts;
  } cases[] = {
      {4.0f, 4.0f - 6.2831855f, 0},
      {-4.0f, -4.0f + 6.2831855f, 0},
      {10.0f, 3.1415927f, 1},
      {-10.0f, -3.1415927f, 1},
      {3.1415927f, 3.1415927f, 0},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    float v = c.in;
    CPitchBankHeading::Normalize180(v);
    EXPECT_EQ(v, c.want);
    EXPECT_EQ(capture.assertions(), c.asserts);
  }
}

TEST(CPitchBankHeading, PitchOverTheVerticalFlipsBankAndHeading) {
  struct Case {
    float pitch, wantPitch;
  } cases[] = {
      {static_cast<float>(100 * kDeg), 3.1415927f - static_cast<float>(100 * kDeg)},
      {static_cast<float>(-100 * kDeg), static_cast<float>(100 * kDeg) - 3.1415927f},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    CPitchBankHeading a;
    a.m_fPitch = c.pitch;
    a.m_fBank = 0.5f;
    a.m_fHeading = -0.5f;
    a.NormalizePitch();
    EXPECT_EQ(a.m_fPitch, c.wantPitch);
    EXPECT_NEAR(std::fabs(a.m_fPitch), 80 * kDeg, 1e-6);
    EXPECT_EQ(a.m_fBank, 0.5f + 3.1415927f - 6.2831855f);
    EXPECT_EQ(a.m_fHeading, -0.5f + 3.1415927f);
    EXPECT_EQ(capture.assertions(), 0);
  }
}

TEST(CPitchBankHeading, PitchBeyondAHalfTurnIsReportedWithoutFlipping) {
  ReportCapture capture;
  CPitchBankHeading a;
  a.m_fPitch = -4.0f;
  a.m_fBank = 0.5f;
  a.NormalizePitch();
  EXPECT_EQ(a.m_fPitch, -1.5707964f);
  EXPECT_TRUE(capture.contains("Trying to normalize m_fPitch and it is way out of range"));
  a.m_fPitch = 4.0f;
  a.NormalizePitch();
  EXPECT_EQ(a.m_fPitch, 4.0f - 3.1415927f);
  EXPECT_TRUE(capture.contains("Trying to normalize and it is way out of range"));
  EXPECT_EQ(a.m_fBank, 0.5f);
  EXPECT_EQ(capture.assertions(), 2);
}

TEST(CPitchBankHeading, PitchWithinAQuarterTurnIsLeftAlone) {
  CPitchBankHeading a;
  a.m_fPitch = -1.5707964f;
  a.m_fBank = 0.5f;
  a.NormalizePitch();
  EXPECT_EQ(a.m_fPitch, -1.5707964f);
  EXPECT_EQ(a.m_fBank, 0.5f);
}

}  // namespace
