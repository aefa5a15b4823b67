#include "core/src/api/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/report_capture.h"

namespace {

// A counter that only moves when the test moves it.
struct FakeCounter {
  LONGLONG now = 1000;
  LONGLONG frequency = 2560000;  // 10000 counts per tick

  CLOCK_COUNTER_SOURCE source() {
    return {[](void* c) { return static_cast<FakeCounter*>(c)->now; },
            [](void* c) { return static_cast<FakeCounter*>(c)->frequency; }, this};
  }
  void advance_seconds(double s) { now += static_cast<LONGLONG>(s * static_cast<double>(frequency)); }
  void advance_ticks(int ticks) { now += ticks * (frequency / 256); }
};

TEST(Clock, RatioTwoAdvancesTheTicksBy512PerRealSecond) {
  FakeCounter counter;
  counter.frequency = 10000000;
  Clock clock(counter.source());
  clock.SetAdjustSimFrequencyRatio(2.0);
  counter.advance_seconds(1.0);
  clock.Update();
  EXPECT_EQ(clock.GetTicks(), 512);
}

TEST(Clock, TicksStayExactOverManyOddSteps) {
  FakeCounter counter;
  counter.frequency = 3579545;  // no whole number of counts per tick
  Clock clock(counter.source());
  for (int i = 0; i < 100000; ++i) {
    counter.now += 7919;
    clock.Update();
  }
  const long double seconds = 100000.0L * 7919 / counter.frequency;
  EXPECT_EQ(clock.GetTicks(), static_cast<int>(seconds * 256));
}

TEST(Clock, ChangingTheRatioKeepsTheTimeContinuous) {
  const double ratios[] = {2.0, 0.5, 1.7, 1.0, 64.0, 0.01};
  FakeCounter counter;
  counter.frequency = 10000000;
  Clock clock(counter.source());
  for (double ratio : ratios) {
    counter.now += 3333337;
    const double before = clock.GetElapsedSeconds();
    clock.SetAdjustSimFrequencyRatio(ratio);
    const double after = clock.GetElapsedSeconds();
    // Within one remainder unit of the new ratio, never earlier.
    const double unit = (1.0 / 256.0) / std::floor(10000000.0 / ratio);
    EXPECT_GE(after, before) << ratio;
    EXPECT_LE(after - before, unit * 1.001 + 1e-12) << ratio;
  }
}

TEST(Clock, CounterStepsOfFourSecondsOrMoreAreDropped) {
  const struct {
    double seconds;
    bool counted;
  } cases[] = {{5.0, false}, {4.0, false}, {3.99, true}, {-1.0, false}};
  for (const auto& c : cases) {
    FakeCounter counter;
    Clock clock(counter.source());
    counter.advance_seconds(c.seconds);
    clock.Update();
    EXPECT_EQ(clock.GetTicks() != 0, c.counted) << c.seconds;
    // The interval is dropped, not the next one.
    const int before = clock.GetTicks();
    counter.advance_seconds(1.0);
    clock.Update();
    EXPECT_EQ(clock.GetTicks() - before, 256) << c.seconds;
  }
}

TEST(Clock, RealTimeFrameStepIsCappedJustBelowOneSecond) {
  FakeCounter counter;
  Clock clock(counter.source());
  clock.AdvanceFrameTime();
  counter.advance_seconds(1.5);
  EXPECT_EQ(clock.AdvanceFrameTime(), 0.99609375);
  EXPECT_DOUBLE_EQ(clock.GetRealFrameDeltaTime(), 1.5);
  EXPECT_EQ(clock.GetSimTicks(), 255);
  EXPECT_EQ(clock.GetRequestedSimTicks(), 384);  // the new ticks, not clamped
  EXPECT_DOUBLE_EQ(clock.GetFrameTime(), clock.GetRealFrameAppElapsedTime());
}

TEST(Clock, TickModeStepsInWholeTicksAtMost255) {
  FakeCounter counter;
  Clock clock(counter.source());
  clock.SetTickMode(true);
  clock.AdvanceFrameTime();
  counter.advance_ticks(300);
  EXPECT_EQ(clock.AdvanceFrameTime(), 255.0 / 256.0);
  EXPECT_EQ(clock.GetSimTicks(), 255);
  EXPECT_EQ(clock.GetRequestedSimTicks(), 255);
  counter.advance_ticks(3);
  EXPECT_EQ(clock.AdvanceFrameTime(), 3.0 / 256.0);
  EXPECT_EQ(clock.GetSimTicks(), 258);
  EXPECT_EQ(clock.GetSimTime(), 258.0 / 256.0);
}

TEST(Clock, FixedStepCarriesTicksBeyond255ToLaterFrames) {
  FakeCounter counter;
  Clock clock(counter.source());
  clock.SetFixedStepMode(true);
  clock.SetTime(0);
  counter.advance_ticks(300);
  EXPECT_EQ(clock.AdvanceFrameTime(), 255.0 / 256.0);
  EXPECT_EQ(clock.AdvanceFrameTime(), 45.0 / 256.0);
  EXPECT_EQ(clock.AdvanceFrameTime(), 0.0);
  EXPECT_EQ(clock.GetSimTicks(), 300);
}

TEST(Clock, FixedStepHoldKeepsSimulationTimeAndDropsTheTicks) {
  FakeCounter counter;
  Clock clock(counter.source());
  clock.SetFixedStepMode(true);
  clock.SetTime(1000);
  clock.SetHold(true);
  counter.advance_ticks(100);
  clock.AdvanceFrameTime();
  EXPECT_EQ(clock.GetSimTicks(), 1000);
  EXPECT_EQ(clock.GetRequestedSimTicks(), 1000);
  EXPECT_EQ(clock.GetSimTime(), 1000.0 / 256.0);
  clock.SetHold(false);
  counter.advance_ticks(10);
  EXPECT_EQ(clock.AdvanceFrameTime(), 10.0 / 256.0);
  EXPECT_EQ(clock.GetSimTicks(), 1010);
}

TEST(Clock, SetTimeAndSyncTimeRebaseTheFrameReference) {
  FakeCounter counter;
  Clock clock(counter.source());
  clock.AdvanceFrameTime();
  counter.advance_seconds(3.0);
  clock.SetTime(512);
  EXPECT_EQ(clock.GetSimTime(), 2.0);
  counter.advance_ticks(8);
  EXPECT_EQ(clock.AdvanceFrameTime(), 8.0 / 256.0);
  EXPECT_EQ(clock.GetSimTime(), 2.0 + 8.0 / 256.0);

  counter.advance_seconds(2.0);
  clock.SyncTime(77);
  EXPECT_EQ(clock.GetRequestedSimTicks(), 77);
  EXPECT_EQ(clock.GetSimTicks(), 520);  // left alone
  counter.advance_ticks(4);
  EXPECT_EQ(clock.AdvanceFrameTime(), 4.0 / 256.0);
}

TEST(Clock, RatiosThatCannotBeUsedAreRefused) {
  ozv_test::ReportCapture capture;
  FakeCounter counter;
  Clock clock(counter.source());
  const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e12};
  for (double ratio : bad) clock.SetAdjustSimFrequencyRatio(ratio);
  EXPECT_EQ(clock.GetFrequencyRatio(), 1.0);
  EXPECT_EQ(capture.assertions(), 4);
  counter.advance_seconds(1.0);
  clock.Update();
  EXPECT_EQ(clock.GetTicks(), 256);
}

TEST(Clock, ASourceWithoutFrequencyStandsStill) {
  FakeCounter counter;
  counter.frequency = 0;
  Clock clock(counter.source());
  counter.now += 12345;
  EXPECT_EQ(clock.GetElapsedSeconds(), 0.0);
  // Once the frequency can be read the clock runs.
  counter.frequency = 2560000;
  clock.Update();
  counter.advance_seconds(1.0);
  clock.Update();
  EXPECT_EQ(clock.GetTicks(), 256);
}

TEST(Clock, MillisecondsAreTheSecondsTimesAThousandTruncated) {
  FakeCounter counter;
  CLOCK_COUNTER_SOURCE source = counter.source();
  clock_global_reset(&source);
  // 1 tick + 9999 counts: 1/256 s + 9999/2560000 s = 7.81211 ms.
  counter.now += 19999;
  const double seconds = clock_seconds_get();
  // Within the remainder unit a ratio setting adds.
  EXPECT_NEAR(seconds, 19999.0 / 2560000.0, 1e-8);
  EXPECT_EQ(clock_milliseconds_get(), static_cast<LONGLONG>(seconds * 1000.0));
  EXPECT_EQ(clock_milliseconds_get(), 7);
  clock_global_reset(nullptr);
}

TEST(Clock, GlobalClockRunsForward) {
  const double a = clock_seconds_get();
  const double b = clock_seconds_get();
  EXPECT_GE(b, a);
}

}  // namespace
