#include "core/src/libraries/math/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct WrapCase {
  double (*fn)(double);
  const char* name;
  double in, want;
  const char* report;  // expected assertion text, or null
};

TEST(Angles, SingleAnglesWrapByTurnsAndRefuseRunaways) {
  const WrapCase cases[] = {
      {Angl_180, "Angl_180", 540.0, 180.0, nullptr},
      {Angl_180, "Angl_180", -180.0, -180.0, nullptr},
      {Angl_180, "Angl_180", -540.0, -180.0, nullptr},
      {Angl_180, "Angl_180", 190.0, -170.0, nullptr},
      {Angl_180, "Angl_180", 3601.0, 0.0, "Angl Inf 180"},
      {Angl_180, "Angl_180", kNaN, 0.0, "Angl Inf 180"},
      {Angl_360, "Angl_360", -30.0, 330.0, nullptr},
      {Angl_360, "Angl_360", 720.0, 360.0, nullptr},
      {Angl_360, "Angl_360", 0.0, 0.0, nullptr},
      {Angl_360, "Angl_360", 3600.0, 360.0, nullptr},
      {Angl_360, "Angl_360", -3601.0, 0.0, "Angl Inf 360"},
      {Angl_360, "Angl_360", kNaN, 0.0, "Angl Inf 360"},
      {Angl_PI, "Angl_PI", 7.0, 7.0 - kTwoPi, nullptr},
      {Angl_PI, "Angl_PI", -kPi, -kPi, nullptr},
      {Angl_PI, "Angl_PI", 62.9, 0.0, "Angl Inf PI"},
  };
  for (const WrapCase& c : cases) {
    ReportCapture capture;
    EXPECT_EQ(c.fn(c.in), c.want) << c.name << "(" << c.in << ")";
    if (c.report) {
      EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, c.report), 1) << c.name;
    } else {
      EXPECT_EQ(capture.assertions(), 0) << c.name;
    }
  }
}

TEST(Angles, LimitWithModFoldsIntoEitherRange) {
  struct Case {
    double x;
    int positive;
    double want;
  } cases[] = {
      {-kTwoPi, 1, kTwoPi},  // a negative whole turn lands on the top end
      {-kTwoPi, 0, 0.0},
      {kPi, 0, kPi},
      {-kPi, 0, kPi},  // the signed range is (-pi, pi]
      {0.0, 1, 0.0},
      {kPi / 2, 1, kPi / 2},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    EXPECT_EQ(LimitAngleWithMod(c.x, c.positive), c.want) << c.x << " " << c.positive;
    EXPECT_EQ(capture.assertions(), 0);
  }
  EXPECT_NEAR(LimitAngleWithMod(7.0, 1), 7.0 - kTwoPi, 1e-15);
  EXPECT_NEAR(LimitAngleWithMod(3 * kPi / 2, 0), -kPi / 2, 1e-15);
  EXPECT_NEAR(LimitAngleWithMod(-100.0, 1), -100.0 + 16 * kTwoPi, 1e-13);
  EXPECT_NEAR(LimitAngleWithMod(-100.0, 0), -100.0 + 16 * kTwoPi, 1e-13);
}

TEST(Angles, SumsWrapIntoTheirRanges) {
  struct Case {
    double (*fn)(double, double);
    const char* name;
    double a, b, want;
  } cases[] = {
      {AddAnglePI, "AddAnglePI", 3.0, 1.0, 4.0 - kTwoPi},
      {AddAnglePI, "AddAnglePI", -3.0, -1.0, -4.0 + kTwoPi},
      {AddAnglePI, "AddAnglePI", 1.0, 2.0, 3.0},
      {AddAngle2PI, "AddAngle2PI", 6.0, 1.0, 7.0 - kTwoPi},
      {AddAngle2PI, "AddAngle2PI", -1.0, 0.0, kTwoPi - 1.0},
      {AddAngle180, "AddAngle180", 170.0, 20.0, -170.0},
      {AddAngle180, "AddAngle180", -170.0, -20.0, 170.0},
      {AddAngle180, "AddAngle180", 180.0, 0.0, 180.0},
      {AddAngle360, "AddAngle360", 350.0, 20.0, 10.0},
      {AddAngle360, "AddAngle360", -10.0, 0.0, 350.0},
      {AddAngle360, "AddAngle360", 360.0, 0.0, 360.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.a, c.b), c.want) << c.name << " " << c.a << " " << c.b;
}

TEST(Angles, SumsFarOutsideFallBackToTheModulo) {
  EXPECT_NEAR(AddAnglePI(20.0, 0.0), 20.0 - 3 * kTwoPi, 1e-13);
  EXPECT_NEAR(AddAngle2PI(-20.0, 0.0), -20.0 + 4 * kTwoPi, 1e-13);
  EXPECT_NEAR(AddAngle180(1000.0, 0.0), 1000.0 - 3 * 360.0, 1e-11);
  EXPECT_NEAR(AddAngle360(-1000.0, 0.0), -1000.0 + 3 * 360.0, 1e-11);
}

TEST(Angles, InterpolateMapsAndExtrapolatesWithAReport) {
  ReportCapture capture;
  EXPECT_EQ(InterpolateValue(5.0, 0.0, 10.0, 100.0, 200.0), 150.0);
  EXPECT_EQ(InterpolateValue(2.0, 1.0, 3.0, 10.0, -10.0), 0.0);
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_EQ(InterpolateValue(15.0, 0.0, 10.0, 100.0, 200.0), 250.0);
  EXPECT_TRUE(capture.contains("cond:\tInput <= InputMax"));
  EXPECT_EQ(InterpolateValue(-5.0, 0.0, 10.0, 100.0, 200.0), 50.0);
  EXPECT_TRUE(capture.contains("cond:\tInput >= InputMin"));
}

TEST(Angles, InterpolateOverAnEmptyRangeGivesTheOutputStart) {
  EXPECT_EQ(InterpolateValue(3.0, 3.0, 3.0, 7.0, 9.0), 7.0);
}

}  // namespace
