#include "core/src/libraries/math/greatcircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 0.017453292519943295;
constexpr double kR = 6367390.12;

LATLONALT fixed(double latDeg, double lonDeg) {
  LLAF64 in = {latDeg, lonDeg, 0.0};
  LATLONALT out;
  LLAF64_to_LATLONALT(&in, &out);
  return out;
}

int64_t whole_meters(double m) { return std::llround(m) * 4294967296ll; }

double lon_degrees(int64_t lon) {
  return static_cast<double>(lon & LLA48_MASK) * 3.4061215800865545e-19 / kDeg;
}

TEST(GreatCircle, HeadingAndDistanceAlongTheEquator) {
  double h = -1, d = -1;
  great_circle_heading_distance(0, 0, 0, 1 * kDeg, &h, &d);
  EXPECT_EQ(h, kPi / 2);
  EXPECT_EQ(d, 12734780.24 * std::asin(std::sin(0.5 * kDeg)));
  EXPECT_NEAR(d, 111131.92, 0.01);
}

TEST(GreatCircle, HeadingStaysWithinOneTurn) {
  struct Case {
    double lat2, lon2, want;
  } cases[] = {
      {1 * kDeg, 0.0, 0.0},      // north is 0, never 2 pi
      {-1 * kDeg, 0.0, kPi},     // south
      {0.0, -1 * kDeg, 1.5 * kPi},
      {1 * kDeg, -1e-300, 0.0},  // a hair west of north rounds onto 0
  };
  for (const Case& c : cases) {
    double h;
    great_circle_heading_distance(0, 0, c.lat2, c.lon2, &h, nullptr);
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 2 * kPi);
    EXPECT_NEAR(h, c.want, 1e-12) << c.lat2 << " " << c.lon2;
  }
}

TEST(GreatCircle, AntipodalDistanceIsHalfTheCircumference) {
  double d;
  great_circle_heading_distance(0.3, 0.2, -0.3, 0.2 + kPi, nullptr, &d);
  EXPECT_FALSE(std::isnan(d));
  EXPECT_NEAR(d, kPi * kR, 1e-3);
}

TEST(GreatCircle, FixedPointLatitudeIsMetresOverTheGreatCircleRadius) {
  LATLONALT a = {};
  LATLONALT b = {static_cast<int64_t>(111132ll << 32), 0, 0};
  double h = -1, d = -1;
  great_circle_heading_distance_Meter(&a, &b, &h, &d);
  EXPECT_EQ(h, 0.0);
  EXPECT_NEAR(d, 111132.0, 1e-6);

  LATLONALT c = fixed(0, 1.0);
  great_circle_heading_distance_Meter(&a, &c, &h, &d);
  double hr, dr;
  great_circle_heading_distance(0, 0, 0, static_cast<double>(c.lon) * 3.4061215800865545e-19, &hr,
                                &dr);
  EXPECT_EQ(h, hr);
  EXPECT_EQ(d, dr);
}

TEST(GreatCircle, FixedPointNullLeavesTheOutputs) {
  LATLONALT a = {};
  double h = 7, d = 8;
  ReportCapture capture;
  great_circle_heading_distance_Meter(&a, nullptr, &h, &d);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(d, 8);
  EXPECT_TRUE(capture.contains("Unexpected NULL Pointer"));
}

TEST(GreatCircle, ProjectionGoesBackToTheSameHeadingAndDistance) {
  LLF64 from = {47.5, -122.3};
  LLF64 to;
  double lat = great_circle_project(&from, 30.0, 250000.0, &to);
  EXPECT_EQ(lat, to.lat);
  double h, d;
  great_circle_heading_distance(from.lat * kDeg, from.lon * kDeg, to.lat * kDeg, to.lon * kDeg, &h,
                                &d);
  EXPECT_NEAR(h / kDeg, 30.0, 1e-9);
  EXPECT_NEAR(d, 250000.0, 1e-6);
}

TEST(GreatCircle, ProjectionWestOfTheDateLineKeepsTheSignOfFmod) {
  LLF64 from = {0.0, -179.0};
  LLF64 to;
  great_circle_project(&from, 270.0, 2 * kDeg / 1.570502169890605e-7, &to);
  EXPECT_NEAR(to.lon, -181.0, 1e-9);
  EXPECT_NEAR(to.lat, 0.0, 1e-12);
}

TEST(GreatCircle, InterpolatedPointsAreEvenlySpacedInFixedPoint) {
  LATLONALT a = fixed(0, 0), b = fixed(0, 90);
  LATLON out[3];
  great_circle_interpolate(&a, &b, 3, 0.25, out);
  const double want[3] = {22.5, 45.0, 67.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].lat, 0);
    EXPECT_NEAR(lon_degrees(out[i].lon), want[i], 1e-9);
    EXPECT_EQ(out[i].lon & 0xFFFF, 0);
  }
}

TEST(GreatCircle, InterpolatedLatitudeUsesTheLatitudeRadius) {
  LATLONALT a = fixed(0, 10), b = fixed(60, 10);
  LATLON out[1];
  great_circle_interpolate(&a, &b, 1, 0.5, out);
  // Latitude 30 degrees in metres at 6367311.808 m per radian.
  double metres = static_cast<double>(out[0].lat) / 4294967296.0;
  double wantMetres = 6667833.0 * 1.5705214855349278e-7 / 2 * 6367311.808277457;
  EXPECT_NEAR(metres, wantMetres, 0.01);
  EXPECT_NEAR(lon_degrees(out[0].lon), 10.0, 1e-9);
}

TEST(GreatCircle, InterpolationAcrossTheDateLineWraps) {
  LATLONALT a = fixed(0, 170), b = fixed(0, -170);
  LATLON out[1];
  great_circle_interpolate(&a, &b, 1, 0.5, out);
  EXPECT_NEAR(std::fabs(lon_degrees(out[0].lon)), 180.0, 1e-9);
}

TEST(GreatCircle, InterpolationBetweenCoincidentPointsCopiesTheStart) {
  LATLONALT a = fixed(12, 34);
  a.lat |= 0x1234;
  LATLON out[2];
  great_circle_interpolate(&a, &a, 2, 0.5, out);
  for (const LATLON& p : out) {
    EXPECT_EQ(p.lat, a.lat);
    EXPECT_EQ(p.lon, a.lon);
  }
}

TEST(GreatCircle, InterpolationBetweenAntipodesStaysFinite) {
  LATLONALT a = fixed(0, 0), b = fixed(0, 180);
  LATLON out[4];
  great_circle_interpolate(&a, &b, 4, 0.25, out);
  for (const LATLON& p : out) EXPECT_LT(std::abs(static_cast<int32_t>(p.lat >> 32)), 2);
  EXPECT_NEAR(std::fabs(lon_degrees(out[1].lon)), 90.0, 0.01);
}

TEST(GreatCircle, InterpolationChecksItsArguments) {
  LATLONALT a = fixed(0, 0), b = fixed(0, 90);
  LATLON out[1] = {{5, 6}};
  ReportCapture capture;
  great_circle_interpolate(&a, nullptr, 1, 0.5, out);
  EXPECT_EQ(out[0].lat, 5);
  EXPECT_TRUE(capture.contains("Unexpected NULL Pointer"));
  great_circle_interpolate(&a, &b, 1, 1.5, out);
  EXPECT_TRUE(capture.contains("dSpacing <= 1.0"));
  EXPECT_NEAR(lon_degrees(out[0].lon), 135.0, 1e-9);  // extrapolated
}

TEST(GreatCircle, CrossTrackSignsAgreeAndComputeIsOpposite) {
  // Course east along the equator; the point lies 0.1 degree north (left).
  double fromCourse = great_circle_cross_track_from_course(0, 0, kPi / 2, 0.1 * kDeg, 0.5 * kDeg);
  double distance = great_circle_cross_track_distance(0, 0, 0, 1 * kDeg, 0.1 * kDeg, 0.5 * kDeg);
  LATLONALT p0 = fixed(0, 0), p1 = fixed(0, 1);
  LATLONALT pt = {whole_meters(0.1 * kDeg * kR), fixed(0, 0.5).lon, 0};
  double compute = cross_track_compute(&p0, &p1, &pt);
  EXPECT_NEAR(fromCourse, -0.1 * kDeg * kR, 1e-6);
  EXPECT_NEAR(distance, -0.1 * kDeg * kR, 1e-6);
  EXPECT_NEAR(compute, std::sin(0.1 * kDeg) * kR, 0.5);
  EXPECT_GT(compute, 0.0);
}

TEST(GreatCircle, CrossTrackComputeAcrossTheDateLine) {
  LATLONALT p0 = fixed(0, 179.5), p1 = fixed(0, -179.5);
  LATLONALT pt = {whole_meters(-0.2 * kDeg * kR), fixed(0, 180).lon, 0};
  EXPECT_NEAR(cross_track_compute(&p0, &p1, &pt), std::sin(-0.2 * kDeg) * kR, 0.5);
}

TEST(GreatCircle, CrossTrackOfADegenerateCourseIsZero) {
  EXPECT_EQ(great_circle_cross_track_distance(0.2, 0.3, 0.2, 0.3, 0.4, 0.5), 0.0);
  LATLONALT p = fixed(10, 20), q = fixed(11, 21);
  EXPECT_EQ(cross_track_compute(&p, &p, &q), 0.0);
  ReportCapture capture;
  EXPECT_EQ(cross_track_compute(nullptr, &p, &q), 0.0);
  EXPECT_TRUE(capture.contains("cond:\tp0"));
}

TEST(GreatCircle, DistanceDifference) {
  LLF64 ref = {0, 0}, a = {0, 2}, b = {0, 1};
  double d = great_circle_distance_difference(&ref, &a, 0, &b);
  EXPECT_NEAR(d, 1 * kDeg * kR, 1e-6);
  EXPECT_EQ(great_circle_distance_difference(&ref, &a, 1, &b), -d);
}

TEST(GreatCircle, IntersectionOfTwoCourses) {
  struct Case {
    LLF64 p1;
    double crs1;
    LLF64 p2;
    double crs2;
    int ok;
    LLF64 want;
  } cases[] = {
      {{0, 0}, 45, {0, 1}, 315, 1, {0.4999809624985905, 0.49999999999999434}},
      {{0, 0}, 0, {0, 1}, 180, 0, {}},  // parallel meridians going apart
      // Off the equator the crossing must be the near one along crs1, not
      // its antipode (-39.57, -170).
      {{40, 0}, 90, {30, 10}, 0, 1, {39.568686955154966, 10.0}},
      {{12, 34}, 10, {12.000001, 34}, 200, 1, {12, 34}},  // under a metre: point 1
  };
  for (const Case& c : cases) {
    LLF64 out = {-1, -1};
    EXPECT_EQ(great_circle_intersection_deg(&c.p1, c.crs1, &c.p2, c.crs2, &out), c.ok);
    if (c.ok) {
      EXPECT_NEAR(out.lat, c.want.lat, 1e-9);
      EXPECT_NEAR(out.lon, c.want.lon, 1e-9);
    } else {
      EXPECT_EQ(out.lat, -1);
      EXPECT_EQ(out.lon, -1);
    }
  }
}

TEST(GreatCircle, IntersectionOfOneCircleIsRefused) {
  // Both courses run along the equator: the circles coincide.
  double lat, lon;
  EXPECT_FALSE(great_circle_intersection(0, 0, kPi / 2, 0, 0.1, kPi / 2, &lat, &lon));
  EXPECT_FALSE(great_circle_intersection(0, 0, kPi / 2, 0, 0.1, 3 * kPi / 2, &lat, &lon));
}

struct Recorder : IGreatCircleSegmentSink {
  std::vector<std::pair<LLF64, LLF64>> legs;
  int stopAfter = -1;
  int Segment(const LLF64* start, const LLF64* end) override {
    legs.push_back({*start, *end});
    return static_cast<int>(legs.size()) != stopAfter;
  }
};

TEST(GreatCircle, TraceSplitsIntoEqualLegs) {
  LLF64 from = {10.0, 20.0};
  LLF64 to = {10.0 + 10000.0 / kR / kDeg, 20.0};  // 10 km north
  struct Case {
    double leg;
    int want;
  } cases[] = {{4000.0, 3}, {20000.0, 1}, {10000.0 / 6.5, 7}};
  for (const Case& c : cases) {
    Recorder r;
    EXPECT_EQ(great_circle_trace_line(&from, &to, c.leg, &r), c.want) << c.leg;
    ASSERT_EQ(static_cast<int>(r.legs.size()), c.want);
    EXPECT_EQ(r.legs.front().first.lat, from.lat);
    EXPECT_EQ(r.legs.back().second.lat, to.lat);
    EXPECT_EQ(r.legs.back().second.lon, to.lon);
    for (size_t i = 1; i < r.legs.size(); ++i) {
      EXPECT_EQ(r.legs[i].first.lat, r.legs[i - 1].second.lat);
      EXPECT_NEAR(r.legs[i].second.lat - r.legs[i].first.lat, (to.lat - from.lat) / c.want, 1e-9);
    }
  }
}

TEST(GreatCircle, TraceStopsWhenTheSinkSaysSo) {
  LLF64 from = {0, 0}, to = {0, 1};
  Recorder r;
  r.stopAfter = 2;
  EXPECT_EQ(great_circle_trace_line(&from, &to, 10000.0, &r), 0);
  EXPECT_EQ(r.legs.size(), 2u);
}

TEST(GreatCircle, TraceOfCoincidentPointsIsOneLeg) {
  LLF64 p = {45, 45};
  Recorder r;
  r.stopAfter = 1;
  EXPECT_EQ(great_circle_trace_line(&p, &p, 1000.0, &r), 0);  // the sink's own answer
  EXPECT_EQ(r.legs.size(), 1u);
}

TEST(GreatCircle, TraceBetweenAntipodesPicksAPlaneAndFinishes) {
  struct Case {
    LLF64 from, to;
  } cases[] = {
      {{0, 0}, {0, 180}},
      {{-85, 30}, {85, -150}},
  };
  for (const Case& c : cases) {
    Recorder r;
    int n = great_circle_trace_line(&c.from, &c.to, 1000000.0, &r);
    EXPECT_EQ(n, 21);  // half the circumference in legs of at most 1000 km
    for (const auto& leg : r.legs) {
      EXPECT_FALSE(std::isnan(leg.second.lat));
      EXPECT_FALSE(std::isnan(leg.second.lon));
    }
    EXPECT_EQ(r.legs.back().second.lon, c.to.lon);
  }
}

TEST(GreatCircle, TraceWithoutAPositiveLegIsOneReportedLeg) {
  LLF64 from = {0, 0}, to = {0, 1};
  Recorder r;
  ReportCapture capture;
  EXPECT_EQ(great_circle_trace_line(&from, &to, 0.0, &r), 1);
  EXPECT_EQ(r.legs.size(), 1u);
  EXPECT_TRUE(capture.contains("dLeg > 0"));
}

TEST(GreatCircle, TraceOfUnusableInputIsOneLeg) {
  LLF64 from = {0, 0}, to = {0, 1}, bad = {std::nan(""), 0};
  Recorder r;
  EXPECT_EQ(great_circle_trace_line(&from, &to, 1e-320, &r), 1);  // no angle in the leg
  EXPECT_EQ(great_circle_trace_line(&from, &bad, 1000.0, &r), 1);
  EXPECT_EQ(r.legs.size(), 2u);
}

}  // namespace
