#include "core/src/shell/envvars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "core/src/api/units.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/globalsettings_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

TIME_INFO_FIELDS g_time{};
int g_timeOfDay = TIME_OF_DAY_DAY;
int g_dusk = 0;
TIME_OF_DAY_DATE g_askedDate{};

class EnvVarsTest : public ::testing::Test {
  TScopedServices<VisualFxServices> m_visualFxServices{g_VisualFxServices, {}};

 protected:
  void SetUp() override {
    g_time = {};
    g_VisualFxServices.TimeInfoFieldsGet = [](TIME_INFO_FIELDS* out) {
      *out = g_time;
      return true;
    };
    g_VisualFxServices.TimeOfDayFromDateAndTime = [](const TIME_OF_DAY_DATE* date, int* dusk) {
      g_askedDate = *date;
      *dusk = g_dusk;
      return g_timeOfDay;
    };
    m_rate = {g_SimScheduler.m_nSimSpeed, g_SimScheduler.m_nSimSpeedLimit};
    m_units = g_UserSettings.tooltipUnits;
    m_measure = GlobalSettings.MEASURE;
  }
  void TearDown() override {
    g_SimScheduler.m_nSimSpeed = m_rate.first;
    g_SimScheduler.m_nSimSpeedLimit = m_rate.second;
    g_UserSettings.tooltipUnits = m_units;
    GlobalSettings.MEASURE = m_measure;
  }
  static double get(int id, int unit) {
    double v = -12345;
    EXPECT_EQ(environment_var_get(id, unit, &v), 0);
    return v;
  }

 private:
  std::pair<std::int32_t, std::int32_t> m_rate{};
  int m_units = 0;
  std::uint16_t m_measure = 0;
};

// Days since 1 January of year 1 by the civil-calendar algorithm, kept apart
// from the code under test.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

TEST_F(EnvVarsTest, NamesAreFoundWithoutCaseButExactly) {
  const char* names[] = {"ABSOLUTE TIME",     "ZULU TIME",          "ZULU DAY OF WEEK",  "ZULU DAY OF MONTH",
                         "ZULU MONTH OF YEAR", "ZULU DAY OF YEAR",  "ZULU YEAR",         "LOCAL TIME",
                         "LOCAL DAY OF WEEK", "LOCAL DAY OF MONTH", "LOCAL MONTH OF YEAR", "LOCAL DAY OF YEAR",
                         "LOCAL YEAR",        "TIME ZONE OFFSET",   "TIME OF DAY",       "TOOLTIP UNITS",
                         "SIMULATION RATE",   "UNITS OF MEASURE"};
  for (int id = 1; id <= ENVIRONMENT_VAR_COUNT; ++id) EXPECT_EQ(environment_var_lookup(names[id - 1]), id);
  EXPECT_EQ(environment_var_lookup("zulu time"), ENV_ZULU_TIME);
  EXPECT_EQ(environment_var_lookup("ZULU TIME "), 0);
  EXPECT_EQ(environment_var_lookup("ZULU"), 0);
  EXPECT_EQ(environment_var_lookup(""), 0);
  EXPECT_EQ(environment_var_lookup(nullptr), 0);
}

TEST_F(EnvVarsTest, DayOfWeekAndAbsoluteTimeFollowTheCalendar) {
  struct Case {
    int year, month, day, dayOfYear;
    int weekday;  // 0 Sunday
  };
  const Case cases[] = {
      {2024, 1, 1, 1, 1},    {2023, 12, 31, 365, 0}, {2000, 2, 29, 60, 2},
      {1999, 12, 31, 365, 5}, {1, 1, 1, 1, 1},       {2100, 3, 1, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    g_time = {};
    g_time.zuluYear = g_time.localYear = c.year;
    g_time.zuluMonth = g_time.localMonth = c.month;
    g_time.zuluDayOfMonth = g_time.localDayOfMonth = c.day;
    g_time.zuluDayOfYear = g_time.localDayOfYear = c.dayOfYear;
    g_time.zuluHour = 6;
    g_time.zuluMinute = 30;
    g_time.zuluSeconds = 15.5f;
    EXPECT_EQ(get(ENV_ZULU_DAY_OF_WEEK, UNITS_NUMBER), c.weekday);
    EXPECT_EQ(get(ENV_LOCAL_DAY_OF_WEEK, UNITS_NUMBER), c.weekday);
    const double want = static_cast<double>(days_from_civil(c.year, c.month, c.day)) * 86400.0 + 6 * 3600 + 30 * 60 +
                        15.5;
    EXPECT_EQ(get(ENV_ABSOLUTE_TIME, UNITS_SECONDS), want);
    EXPECT_EQ(get(ENV_ZULU_DAY_OF_YEAR, UNITS_NUMBER), c.dayOfYear);
    EXPECT_EQ(get(ENV_LOCAL_DAY_OF_YEAR, UNITS_NUMBER), c.dayOfYear - 1);
    EXPECT_EQ(get(ENV_ZULU_YEAR, UNITS_NUMBER), c.year);
    EXPECT_EQ(get(ENV_ZULU_MONTH_OF_YEAR, UNITS_NUMBER), c.month);
    EXPECT_EQ(get(ENV_LOCAL_DAY_OF_MONTH, UNITS_NUMBER), c.day);
  }
}

TEST_F(EnvVarsTest, TimesConvertToTheRequestedUnit) {
  g_time.zuluHour = 13;
  g_time.zuluMinute = 30;
  g_time.localHour = 8;
  g_time.timeZoneOffsetMinutes = -330;
  const int hours = units_lookup_by_name("hours");
  ASSERT_GE(hours, 0);
  EXPECT_EQ(get(ENV_ZULU_TIME, UNITS_SECONDS), 48600.0);
  EXPECT_DOUBLE_EQ(get(ENV_ZULU_TIME, hours), 13.5);
  EXPECT_EQ(get(ENV_LOCAL_TIME, UNITS_SECONDS), 28800.0);
  EXPECT_EQ(get(ENV_TIME_ZONE_OFFSET, UNITS_SECONDS), -19800.0);
}

TEST_F(EnvVarsTest, IdsOutsideTheTableWriteNothing) {
  for (int id : {0, 19, -1}) {
    double v = 7;
    EXPECT_EQ(environment_var_get(id, UNITS_NUMBER, &v), -1);
    EXPECT_EQ(v, 7);
  }
  EXPECT_EQ(environment_var_get(ENV_ZULU_YEAR, UNITS_NUMBER, nullptr), 0);
}

TEST_F(EnvVarsTest, SimulationRateIsTheSmallerOfRateAndLimit) {
  g_SimScheduler.m_nSimSpeed = 64;
  g_SimScheduler.m_nSimSpeedLimit = SIM_SPEED_MAX;
  EXPECT_EQ(get(ENV_SIMULATION_RATE, UNITS_NUMBER), 0.25);
  g_SimScheduler.m_nSimSpeed = 4096;
  g_SimScheduler.m_nSimSpeedLimit = 1024;
  EXPECT_EQ(get(ENV_SIMULATION_RATE, UNITS_NUMBER), 4.0);
}

TEST_F(EnvVarsTest, TimeOfDayMapsTheSkyAnswer) {
  struct Case {
    int answer, dusk, want;
  };
  const Case cases[] = {{TIME_OF_DAY_DAY, 0, 1}, {TIME_OF_DAY_NIGHT, 0, 3}, {TIME_OF_DAY_DAWN_DUSK, 1, 2},
                        {TIME_OF_DAY_DAWN_DUSK, 0, 0}, {TIME_OF_DAY_UNKNOWN, 0, 0}};
  g_time.localYear = 2024;
  g_time.localMonth = 6;
  g_time.localDayOfMonth = 21;
  g_time.localHour = 20;
  g_time.localMinute = 59;
  g_time.localSeconds = 59.9f;
  for (const Case& c : cases) {
    g_timeOfDay = c.answer;
    g_dusk = c.dusk;
    EXPECT_EQ(get(ENV_TIME_OF_DAY, UNITS_ENUM), c.want);
  }
  // Whole seconds, truncated.
  EXPECT_EQ(g_askedDate.second, 59);
  EXPECT_EQ(g_askedDate.day, 21);
  g_VisualFxServices.TimeOfDayFromDateAndTime = nullptr;
  EXPECT_EQ(get(ENV_TIME_OF_DAY, UNITS_ENUM), 0);
}

TEST_F(EnvVarsTest, UnitsComeFromTheSettings) {
  GlobalSettings.MEASURE = MEASURE_METRIC_METERS;
  EXPECT_EQ(get(ENV_UNITS_OF_MEASURE, UNITS_ENUM), 2);
  g_UserSettings.tooltipUnits = TOOLTIP_UNITS_TYPE_US;
  EXPECT_EQ(get(ENV_TOOLTIP_UNITS, UNITS_ENUM), 2);
  ReportCapture reports;
  g_UserSettings.tooltipUnits = 5;
  EXPECT_EQ(get(ENV_TOOLTIP_UNITS, UNITS_ENUM), 5);
  EXPECT_EQ(reports.assertions(), 1);
}

TEST_F(EnvVarsTest, NoSimulationTimeReadsAsZero) {
  g_VisualFxServices.TimeInfoFieldsGet = nullptr;
  EXPECT_EQ(get(ENV_ZULU_TIME, UNITS_SECONDS), 0.0);
  EXPECT_EQ(get(ENV_ZULU_YEAR, UNITS_NUMBER), 0.0);
}

}  // namespace
