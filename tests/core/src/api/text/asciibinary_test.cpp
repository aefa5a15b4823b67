#include "core/src/api/text/asciibinary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "core/src/api/config/config.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/com/com.h"
#include "core/src/shell/globalsettings_iface.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::program_path;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

constexpr double LAT48_PER_DEGREE = 7283052088.888889;
constexpr double LON48_PER_DEGREE = 11930464.711111112 * 65536.0;
const std::string DEG = "\xB0";

std::int64_t lat_field(double degrees) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::llround(degrees * LAT48_PER_DEGREE)) << 16);
}
std::int64_t lon_field(double degrees) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::llround(degrees * LON48_PER_DEGREE)) << 16);
}
std::int64_t meters32(double m) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::llround(m * 65536.0)) << 16);
}

// Display settings and units are module state: every test starts from the
// program's defaults and leaves them so.
class AsciiBinaryTest : public testing::Test {
 protected:
  void SetUp() override { load_settings("[Main]\nLatLonFormat=Minutes\nFractionalLatLonDigits=2\n"); }
  void TearDown() override {
    load_settings("[Main]\nLatLonFormat=Minutes\nFractionalLatLonDigits=2\n");
    config_deinit();
    configuration_main_file_set(nullptr);
    GlobalSettings.MEASURE = MEASURE_US;
  }
  void load_settings(const std::string& text) {
    config_deinit();
    t.write("main.cfg", text);
    const std::string path = program_path(t, "main.cfg");
    configuration_main_file_set(path.c_str());
    latlon_display_settings_load();
  }
  template <typename T>
  static std::string text(T value, int type) {
    char buf[128];
    return binary_to_ascii(&value, type, buf, sizeof buf);
  }
  TempFolder t;
};

struct FormatCase {
  int type;
  std::int64_t value;  // stored in the type's width
  std::string text;
};

std::string format_case(const FormatCase& c) {
  char buf[128];
  switch (c.type & 0xFFFF) {
    case NUMBER_TYPE_ALT_I32_256: {
      std::int32_t v = static_cast<std::int32_t>(c.value);
      return binary_to_ascii(&v, c.type, buf, sizeof buf);
    }
    case NUMBER_TYPE_PERCENT_SIGNED: {
      std::int16_t v = static_cast<std::int16_t>(c.value);
      return binary_to_ascii(&v, c.type, buf, sizeof buf);
    }
    case NUMBER_TYPE_LON: case NUMBER_TYPE_LAT: case NUMBER_TYPE_ALT_FEET: case NUMBER_TYPE_ALT_METERS:
    case NUMBER_TYPE_ALT_UNITS: case NUMBER_TYPE_ALT_WHOLE_FEET: case NUMBER_TYPE_ALT_UNITS_INT:
    case NUMBER_TYPE_LON_DMS: case NUMBER_TYPE_LAT_DMS:
      return binary_to_ascii(&c.value, c.type, buf, sizeof buf);
    default: {
      std::uint16_t v = static_cast<std::uint16_t>(c.value);
      return binary_to_ascii(&v, c.type, buf, sizeof buf);
    }
  }
}

}  // namespace

TEST_F(AsciiBinaryTest, FormatsEachTypeAsItsTextForm) {
  const FormatCase cases[] = {
      {NUMBER_TYPE_ANGLE16, 0, "360.00"},
      {NUMBER_TYPE_ANGLE16, 16384, "090.00"},
      {NUMBER_TYPE_COM_FREQ, 0x1820, "118.200"},
      {NUMBER_TYPE_COM_FREQ, 0x1822, "118.225"},
      {NUMBER_TYPE_COM_FREQ, 0x1827, "118.275"},
      {NUMBER_TYPE_NAV_FREQ, 0x1095, "110.95"},
      {NUMBER_TYPE_TRANSPONDER, 0x1200, "1200"},
      {NUMBER_TYPE_TRANSPONDER, 0x0007, "0007"},
      {NUMBER_TYPE_UINT16_64THS, 96, "001.50"},
      {NUMBER_TYPE_UINT16_256THS, 384, "001.50"},
      {NUMBER_TYPE_ALT_METERS, 0, "+000000.00"},
      {NUMBER_TYPE_ALT_METERS, meters32(-12.5), "-000012.50"},
      {NUMBER_TYPE_ALT_FEET, meters32(304.8), "+001000.00"},
      {NUMBER_TYPE_ALT_UNITS, meters32(304.8), "+001000.00"},
      {NUMBER_TYPE_ALT_WHOLE_FEET, meters32(304.8), "+000001000"},
      {NUMBER_TYPE_ALT_UNITS_INT, meters32(304.8), "+001000"},
      {NUMBER_TYPE_ALT_I32_256, 78029, "+001000"},
      {NUMBER_TYPE_PERCENT_16383, 16383, "100.00"},
      {NUMBER_TYPE_PERCENT_16383, 65535, "100.00"},
      {NUMBER_TYPE_PERCENT_32767, 16384, "050.00"},
      {NUMBER_TYPE_PERCENT_SIGNED, 16383, "100.00"},
      {NUMBER_TYPE_LAT, lat_field(47.5), "N47" + DEG + " 30.00'"},
      {NUMBER_TYPE_LAT, lat_field(-33.25), "S33" + DEG + " 15.00'"},
      {NUMBER_TYPE_LON, lon_field(-122.25), "W122" + DEG + " 15.00'"},
      {NUMBER_TYPE_LON_DMS, lon_field(-122.25), "W122" + DEG + " 15' 0.00\""},
      {NUMBER_TYPE_LAT_DMS, lat_field(47.5), "N47" + DEG + " 30' 0.00\""},
      {NUMBER_TYPE_ALT_METERS | NUMBER_TYPE_STRIP_ZEROS, 0, "+.00"},
      {NUMBER_TYPE_ALT_FEET | NUMBER_TYPE_STRIP_ZEROS, meters32(37.6428), "+123.50"},
      {NUMBER_TYPE_UINT16_64THS | NUMBER_TYPE_STRIP_ZEROS, 32, ".50"},
      {NUMBER_TYPE_TRANSPONDER | NUMBER_TYPE_STRIP_ZEROS, 0, "0"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(format_case(c), c.text) << "type " << c.type;
}

TEST_F(AsciiBinaryTest, AltitudeTypesFollowTheMetricSetting) {
  GlobalSettings.MEASURE = MEASURE_METRIC_METERS;
  EXPECT_EQ(text(meters32(304.8), NUMBER_TYPE_ALT_UNITS), "+000304.80");
  EXPECT_EQ(text(meters32(304.8), NUMBER_TYPE_ALT_UNITS_INT), "+000305");
  EXPECT_EQ(text(std::int32_t{256 * 100}, NUMBER_TYPE_ALT_I32_256), "+000100");
  std::int64_t v = 0;
  EXPECT_EQ(ascii_to_binary("100", NUMBER_TYPE_ALT_UNITS_INT, &v), ATOB_OK);
  EXPECT_EQ(v, meters32(100));
  GlobalSettings.MEASURE = MEASURE_METRIC_FEET;  // metric, but altitudes in feet
  EXPECT_EQ(text(meters32(304.8), NUMBER_TYPE_ALT_UNITS_INT), "+001000");
}

TEST_F(AsciiBinaryTest, DoubleDegreeTypesFoldLongitudesByOneTurn) {
  EXPECT_EQ(text(-122.25, NUMBER_TYPE_LON_DEGREES), "W122" + DEG + " 15.00'");
  EXPECT_EQ(text(190.0, NUMBER_TYPE_LON_DEGREES), "W170" + DEG + " 0.00'");
  EXPECT_EQ(text(-190.0, NUMBER_TYPE_LON_DEGREES), "E170" + DEG + " 0.00'");
  EXPECT_EQ(text(600.0, NUMBER_TYPE_LON_DEGREES), "W240" + DEG + " 0.00'");
  EXPECT_EQ(text(-0.5, NUMBER_TYPE_LAT_DEGREES), "S0" + DEG + " 30.00'");
}

TEST_F(AsciiBinaryTest, MinutesThatRoundToSixtyCarryIntoTheDegree) {
  EXPECT_EQ(text(47.999999, NUMBER_TYPE_LAT_DEGREES), "N48" + DEG + " 0.00'");
  load_settings("[Main]\nLatLonFormat=Seconds\n");
  EXPECT_EQ(text(47.9999999, NUMBER_TYPE_LAT_DEGREES), "N48" + DEG + " 0' 0.00\"");
  EXPECT_EQ(text(47.4999999, NUMBER_TYPE_LAT_DEGREES), "N47" + DEG + " 30' 0.00\"");
}

TEST_F(AsciiBinaryTest, DisplaySettingsComeFromTheMainFile) {
  struct Case {
    const char* cfg;
    int format;
    int digits;
    std::string text;  // 47.5 degrees of latitude
  } cases[] = {
      {"[Main]\nLatLonFormat=degrees\n", 0, 2, "N47.50" + DEG},
      {"[Main]\nLatLonFormat=SECONDS\nFractionalLatLonDigits=0\n", 2, 1, "N47" + DEG + " 30' 0.0\""},
      {"[Main]\nLatLonFormat=Other\nFractionalLatLonDigits=9\n", 1, 6, "N47" + DEG + " 30.000000'"},
      {"[Main]\nLatLonFormat=Degrees\nFractionalLatLonDigits=-3\n", 0, 6, "N47.500000" + DEG},
      {"[Main]\nLatLonFormat=\nFractionalLatLonDigits=3\n", 0, 3, "N47.500" + DEG},  // empty keeps the format
  };
  for (const Case& c : cases) {
    load_settings(c.cfg);
    EXPECT_EQ(latlon_display_format_get(), c.format) << c.cfg;
    EXPECT_EQ(latlon_display_digits_get(), c.digits) << c.cfg;
    EXPECT_EQ(text(47.5, NUMBER_TYPE_LAT_DEGREES), c.text) << c.cfg;
  }
}

TEST_F(AsciiBinaryTest, HemisphereLettersComeFromString307) {
  static const RESOURCE_STRING kGerman[] = {{307, "N,S,O,W"}};
  static const RESOURCE_STRING_MODULE kGermanModule = {kGerman, 1};
  static const RESOURCE_STRING kShort[] = {{307, "A,B"}};
  static const RESOURCE_STRING_MODULE kShortModule = {kShort, 1};
  static const RESOURCE_STRING kEnglish[] = {{307, "N,S,E,W"}};
  static const RESOURCE_STRING_MODULE kEnglishModule = {kEnglish, 1};

  resource_string_table_add(&kGermanModule);
  latlon_display_settings_load();
  resource_string_table_remove(&kGermanModule);
  EXPECT_EQ(text(10.0, NUMBER_TYPE_LON_DEGREES), "O10" + DEG + " 0.00'");

  resource_string_table_add(&kShortModule);  // letters past its end stay
  latlon_display_settings_load();
  resource_string_table_remove(&kShortModule);
  EXPECT_EQ(text(-10.0, NUMBER_TYPE_LAT_DEGREES), "B10" + DEG + " 0.00'");
  EXPECT_EQ(text(10.0, NUMBER_TYPE_LON_DEGREES), "O10" + DEG + " 0.00'");

  resource_string_table_add(&kEnglishModule);
  latlon_display_settings_load();
  resource_string_table_remove(&kEnglishModule);
  EXPECT_EQ(text(10.0, NUMBER_TYPE_LON_DEGREES), "E10" + DEG + " 0.00'");
  EXPECT_EQ(text(10.0, NUMBER_TYPE_LAT_DEGREES), "N10" + DEG + " 0.00'");
}

TEST_F(AsciiBinaryTest, UnsupportedTypesAreAssertedAndGiveAnEmptyText) {
  ReportCapture reports;
  EXPECT_EQ(text(std::uint16_t{5}, NUMBER_TYPE_UINT16), "");
  EXPECT_EQ(text(std::uint16_t{5}, 7), "");
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "NUMBER_TYPE not supported"), 2);
}

TEST_F(AsciiBinaryTest, FormattingIsBoundedByTheBufferAndEachThreadHasItsOwnScratch) {
  char small[5];
  std::int64_t alt = meters32(-12.5);
  EXPECT_STREQ(binary_to_ascii(&alt, NUMBER_TYPE_ALT_METERS, small, sizeof small), "-000");
  const double huge = 1.0e300;
  char buf[32];
  binary_to_ascii(&huge, NUMBER_TYPE_LAT_DEGREES, buf, sizeof buf);
  EXPECT_EQ(std::strlen(buf), sizeof buf - 1);

  std::uint16_t freq = 0x1820;
  const char* mine = binary_to_ascii(&freq, NUMBER_TYPE_COM_FREQ, nullptr, 0);
  std::thread other([] {
    std::uint16_t v = 0x1200;
    EXPECT_STREQ(binary_to_ascii(&v, NUMBER_TYPE_TRANSPONDER, nullptr, 0), "1200");
  });
  other.join();
  EXPECT_STREQ(mine, "118.200");
}

namespace {

struct ParseCase {
  int type;
  const char* text;
  int status;
  std::int64_t value;  // expected when the status is 0
};

std::int64_t parse_case(const ParseCase& c, int* status) {
  switch (c.type) {
    case NUMBER_TYPE_ALT_I32_256: {
      std::int32_t v = 0x5A5A5A5A;
      *status = ascii_to_binary(c.text, c.type, &v);
      return v;
    }
    case NUMBER_TYPE_PERCENT_SIGNED: {
      std::int16_t v = 0x5A5A;
      *status = ascii_to_binary(c.text, c.type, &v);
      return v;
    }
    case NUMBER_TYPE_LON: case NUMBER_TYPE_LAT: case NUMBER_TYPE_ALT_FEET: case NUMBER_TYPE_ALT_METERS:
    case NUMBER_TYPE_ALT_UNITS: case NUMBER_TYPE_ALT_WHOLE_FEET: case NUMBER_TYPE_ALT_UNITS_INT:
    case NUMBER_TYPE_LON_DMS: case NUMBER_TYPE_LAT_DMS: {
      std::int64_t v = 0x5A5A5A5A;
      *status = ascii_to_binary(c.text, c.type, &v);
      return v;
    }
    default: {
      std::uint16_t v = 0x5A5A;
      *status = ascii_to_binary(c.text, c.type, &v);
      return v;
    }
  }
}

}  // namespace

TEST_F(AsciiBinaryTest, ParsesEachTypeOrGivesItsStatus) {
  const ParseCase cases[] = {
      {NUMBER_TYPE_COM_FREQ, "118.25", ATOB_OK, 0x1825},
      {NUMBER_TYPE_COM_FREQ, "18.25", ATOB_OK, 0x1825},
      {NUMBER_TYPE_COM_FREQ, "118.31", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_COM_FREQ, "118.30", ATOB_OK, 0x1830},
      {NUMBER_TYPE_COM_FREQ, "118.275", ATOB_OK, 0x1827},
      {NUMBER_TYPE_COM_FREQ, "118.2751", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_COM_FREQ, "137.00", ATOB_ABOVE_RANGE, 0},
      {NUMBER_TYPE_COM_FREQ, "100.00", ATOB_BELOW_RANGE, 0},
      {NUMBER_TYPE_COM_FREQ, "17.00", ATOB_BELOW_RANGE, 0},
      {NUMBER_TYPE_COM_FREQ, "11800", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_COM_FREQ, "118.123456", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_COM_FREQ, "-118.25", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_NAV_FREQ, "108.05", ATOB_OK, 0x0805},
      {NUMBER_TYPE_NAV_FREQ, "117.95", ATOB_OK, 0x1795},
      {NUMBER_TYPE_NAV_FREQ, "108.03", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_NAV_FREQ, "108.055", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_NAV_FREQ, "118.00", ATOB_ABOVE_RANGE, 0},
      {NUMBER_TYPE_TRANSPONDER, "7778", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_TRANSPONDER, "1280", ATOB_BAD_OCTAL_DIGIT, 0},
      {NUMBER_TYPE_TRANSPONDER, "1200", ATOB_OK, 0x1200},
      {NUMBER_TYPE_TRANSPONDER, "7", ATOB_OK, 0x0007},
      {NUMBER_TYPE_TRANSPONDER, "-1", ATOB_TOO_SMALL, 0},
      {NUMBER_TYPE_UINT16, "65535", ATOB_OK, 65535},
      {NUMBER_TYPE_UINT16, "65536", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_UINT16, "-1", ATOB_NEGATIVE, 0},
      {NUMBER_TYPE_UINT16, " 1 2 ", ATOB_OK, 12},
      {NUMBER_TYPE_UINT16, "99999999999999999999999999999999999999999", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_UINT16, "12a", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_UINT16, "1.2.3", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_UINT16, "1-2", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_UINT16, "+-2", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_UINT16, "N12", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_UINT16, "12*", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_ANGLE16, "90", ATOB_OK, 16384},
      {NUMBER_TYPE_ANGLE16, "360", ATOB_OK, 0},
      {NUMBER_TYPE_ANGLE16, "-1", ATOB_TOO_SMALL, 0},
      {NUMBER_TYPE_ANGLE16, "360.5", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_UINT16_64THS, "1.5", ATOB_OK, 96},
      {NUMBER_TYPE_UINT16_64THS, "0.2", ATOB_TOO_SMALL, 0},
      {NUMBER_TYPE_UINT16_64THS, "513", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_UINT16_256THS, "1.5", ATOB_OK, 384},
      {NUMBER_TYPE_UINT16_256THS, "256", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_PERCENT_16383, "100", ATOB_OK, 16383},
      {NUMBER_TYPE_PERCENT_16383, "100.5", ATOB_ABOVE_RANGE, 0},
      {NUMBER_TYPE_PERCENT_32767, "-1", ATOB_BELOW_RANGE, 0},
      {NUMBER_TYPE_PERCENT_32767, "50", ATOB_OK, 16383},
      {NUMBER_TYPE_PERCENT_SIGNED, "0", ATOB_OK, -16384},
      {NUMBER_TYPE_PERCENT_SIGNED, "100", ATOB_OK, 16383},
      {NUMBER_TYPE_ALT_I32_256, "1000", ATOB_OK, 78028},
      {NUMBER_TYPE_ALT_I32_256, "-1000", ATOB_OK, -78028},
      {NUMBER_TYPE_ALT_I32_256, "30000000", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_ALT_I32_256, "-30000000", ATOB_TOO_SMALL, 0},
      {NUMBER_TYPE_ALT_METERS, "100", ATOB_OK, meters32(100)},
      {NUMBER_TYPE_ALT_METERS, "-12.5", ATOB_OK, meters32(-12.5)},
      {NUMBER_TYPE_ALT_METERS, "2147483648", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_ALT_METERS, "-2147483649", ATOB_TOO_SMALL, 0},
      {NUMBER_TYPE_ALT_FEET, "1000", ATOB_OK, meters32(304.8)},
      {NUMBER_TYPE_ALT_FEET, "2147483648", ATOB_ABOVE_RANGE, 0},
      {NUMBER_TYPE_ALT_FEET, "-2147483649", ATOB_BELOW_RANGE, 0},
      {NUMBER_TYPE_ALT_WHOLE_FEET, "1000", ATOB_OK, meters32(304.8)},
      {NUMBER_TYPE_ALT_UNITS, "1000", ATOB_OK, meters32(304.8)},
      {NUMBER_TYPE_ALT_UNITS_INT, "1000", ATOB_OK, meters32(304.8)},
      {NUMBER_TYPE_LAT, "47 30", ATOB_OK, lat_field(47.5)},
      {NUMBER_TYPE_LAT, "N47* 30'", ATOB_OK, lat_field(47.5)},
      {NUMBER_TYPE_LAT, "n47\xC2\xB0 30'", ATOB_OK, lat_field(47.5)},
      {NUMBER_TYPE_LAT, "s47\xB0 30", ATOB_OK, lat_field(-47.5)},
      {NUMBER_TYPE_LAT, "47 30 15 10", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_LAT, "-N47", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_LAT, "E47", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_LAT, "47**", ATOB_MALFORMED, 0},
      {NUMBER_TYPE_LAT, "47\xC2", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_LAT, "", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_LAT, "1e30", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_LAT, "99999999999", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_LON, "N47 30", ATOB_INVALID_CHAR, 0},
      {NUMBER_TYPE_LON, "W122 15", ATOB_OK, lon_field(-122.25)},
      {NUMBER_TYPE_LON, "180", ATOB_OK, std::numeric_limits<std::int64_t>::min()},
      {NUMBER_TYPE_LON, "99999999999", ATOB_TOO_LARGE, 0},
      {NUMBER_TYPE_LON_DMS, "w122 15 0", ATOB_OK, lon_field(-122.25)},
  };
  for (const ParseCase& c : cases) {
    int status = -1;
    const std::int64_t value = parse_case(c, &status);
    EXPECT_EQ(status, c.status) << "type " << c.type << " text '" << c.text << "'";
    if (status == ATOB_OK) {
      EXPECT_EQ(value, c.value) << "type " << c.type << " text '" << c.text << "'";
    }
  }
}

TEST_F(AsciiBinaryTest, AnglesParseDegreesMinutesAndSeconds) {
  struct Case {
    int type;
    const char* text;
    double degrees;
  } cases[] = {
      {NUMBER_TYPE_LAT_DEGREES, "47 30.5", 47.0 + 30.5 / 60.0},
      {NUMBER_TYPE_LAT_DEGREES, "N47* 30.5'", 47.0 + 30.5 / 60.0},
      {NUMBER_TYPE_LAT_DEGREES, "S33 52 10.2", -(33.0 + 52.0 / 60.0 + 10.2 / 3600.0)},
      {NUMBER_TYPE_LAT_DEGREES, "30' 47", 47.5},
      {NUMBER_TYPE_LAT_DEGREES, "10\" 5", 5.0 + 10.0 / 3600.0},
      {NUMBER_TYPE_LON_DEGREES, "E8 15'", 8.25},
      {NUMBER_TYPE_LON_DEGREES, "-8.5", -8.5},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(ascii_to_binary(c.text, c.type, &v), ATOB_OK) << c.text;
    EXPECT_DOUBLE_EQ(v, c.degrees) << c.text;
  }
  double v = 0;
  EXPECT_NEAR((ascii_to_binary("S33 52 10.2", NUMBER_TYPE_LAT_DEGREES, &v), v), -33.8695, 1e-12);
}

TEST_F(AsciiBinaryTest, RangesRefuseValuesOutsideAndKeepTheOutput) {
  std::uint16_t u = 7;
  const NUMBER_RANGE_U16 r16{20, 30};
  CAsciiToBinary below;
  ASSERT_EQ(below.Init("10", NUMBER_TYPE_UINT16, &u, &r16), ATOB_OK);
  EXPECT_EQ(below.Convert(), ATOB_BELOW_RANGE);
  CAsciiToBinary above;
  above.Init("31", NUMBER_TYPE_UINT16, &u, &r16);
  EXPECT_EQ(above.Convert(), ATOB_ABOVE_RANGE);
  EXPECT_EQ(u, 7);
  CAsciiToBinary inside;
  inside.Init("25", NUMBER_TYPE_UINT16, &u, &r16);
  EXPECT_EQ(inside.Convert(), ATOB_OK);
  EXPECT_EQ(u, 25);

  double d = 1;
  const NUMBER_RANGE_F64 rd{-10, 10};
  CAsciiToBinary lat;
  lat.Init("N11", NUMBER_TYPE_LAT_DEGREES, &d, &rd);
  EXPECT_EQ(lat.Convert(), ATOB_ABOVE_RANGE);
  EXPECT_EQ(d, 1);

  // 48-bit types compare without the low 16 bits.
  std::int64_t alt = 3;
  const NUMBER_RANGE_I64 r48{meters32(0), meters32(100) | 0xFFFF};
  EXPECT_EQ(ascii_to_binary_ranged("329", &alt, &r48), ATOB_ABOVE_RANGE);
  EXPECT_EQ(ascii_to_binary_ranged("-1", &alt, &r48), ATOB_BELOW_RANGE);
  EXPECT_EQ(alt, 3);
  EXPECT_EQ(ascii_to_binary_ranged("100", &alt, &r48), ATOB_OK);
  EXPECT_EQ(alt, meters32(30.48));
}

TEST_F(AsciiBinaryTest, TypesWithoutARangeStoreAndSayTheRangeWasIgnored) {
  ReportCapture reports;
  std::uint16_t angle = 0;
  const NUMBER_RANGE_U16 r16{0, 1};
  CAsciiToBinary a;
  a.Init("90", NUMBER_TYPE_ANGLE16, &angle, &r16);
  EXPECT_EQ(a.Convert(), ATOB_NO_RANGE);
  EXPECT_EQ(angle, 16384);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT), 0);

  std::int64_t lon = 0;
  const NUMBER_RANGE_I64 r64{0, 1};
  CAsciiToBinary l;
  l.Init("E90", NUMBER_TYPE_LON, &lon, &r64);
  EXPECT_EQ(l.Convert(), ATOB_NO_RANGE);
  EXPECT_EQ(lon, lon_field(90));
  EXPECT_TRUE(reports.contains("Number Type does not support range checking"));
}

TEST_F(AsciiBinaryTest, NullArgumentsAndUnknownTypesAreRefused) {
  ReportCapture reports;
  std::uint16_t u = 9;
  EXPECT_EQ(ascii_to_binary(nullptr, NUMBER_TYPE_UINT16, &u), ATOB_NULL_INPUT);
  EXPECT_EQ(ascii_to_binary("1", NUMBER_TYPE_UINT16, nullptr), ATOB_NULL_OUTPUT);
  EXPECT_TRUE(reports.contains("cond:\tpszBuf"));
  EXPECT_TRUE(reports.contains("cond:\tpVar"));
  // Nothing is stored, so this must not read as success.
  EXPECT_EQ(ascii_to_binary("1", 7, &u), ATOB_INTERNAL);
  EXPECT_EQ(u, 9);
  EXPECT_TRUE(reports.contains("NUMBER_TYPE not supported"));
  // The leading-zero bit is ignored when parsing.
  EXPECT_EQ(ascii_to_binary("12", NUMBER_TYPE_UINT16 | NUMBER_TYPE_STRIP_ZEROS, &u), ATOB_OK);
  EXPECT_EQ(u, 12);
}

TEST_F(AsciiBinaryTest, FrequenciesAndTransponderCodesRoundTrip) {
  for (unsigned a = 0; a < 8; ++a)
    for (unsigned b = 0; b < 8; ++b)
      for (unsigned c = 0; c < 8; ++c)
        for (unsigned d = 0; d < 8; ++d) {
          const std::uint16_t code = static_cast<std::uint16_t>(a << 12 | b << 8 | c << 4 | d);
          std::uint16_t back = 0;
          ASSERT_EQ(ascii_to_binary(text(code, NUMBER_TYPE_TRANSPONDER).c_str(), NUMBER_TYPE_TRANSPONDER, &back), 0);
          ASSERT_EQ(back, code);
        }
  // Every 25 kHz COM channel and every 50 kHz NAV channel.
  const unsigned comEndings[] = {0x00, 0x02, 0x05, 0x07};
  for (unsigned mhz = 0x18; mhz <= 0x36; ++mhz) {
    if ((mhz & 0xF) > 9) continue;
    for (unsigned tens = 0; tens < 10; ++tens)
      for (unsigned end : comEndings) {
        const std::uint16_t f = static_cast<std::uint16_t>(mhz << 8 | tens << 4 | end);
        std::uint16_t back = 0;
        const std::string s = text(f, NUMBER_TYPE_COM_FREQ);
        ASSERT_EQ(ascii_to_binary(s.c_str(), NUMBER_TYPE_COM_FREQ, &back), 0) << s;
        ASSERT_EQ(back, f) << s;
      }
  }
  for (unsigned mhz = 0x08; mhz <= 0x17; ++mhz) {
    if ((mhz & 0xF) > 9) continue;
    for (unsigned tens = 0; tens < 10; ++tens)
      for (unsigned end : {0u, 5u}) {
        const std::uint16_t f = static_cast<std::uint16_t>(mhz << 8 | tens << 4 | end);
        std::uint16_t back = 0;
        const std::string s = text(f, NUMBER_TYPE_NAV_FREQ);
        ASSERT_EQ(ascii_to_binary(s.c_str(), NUMBER_TYPE_NAV_FREQ, &back), 0) << s;
        ASSERT_EQ(back, f) << s;
      }
  }
}

TEST_F(AsciiBinaryTest, PositionsRoundTripWithinTheDisplayedPrecision) {
  load_settings("[Main]\nLatLonFormat=Seconds\nFractionalLatLonDigits=6\n");
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0);
  for (int i = 0; i < 500; ++i) {
    const double la = lat(rng), lo = lon(rng);
    std::int64_t fieldLat = lat_field(la), fieldLon = lon_field(lo), backLat = 0, backLon = 0;
    ASSERT_EQ(ascii_to_binary(text(fieldLat, NUMBER_TYPE_LAT).c_str(), NUMBER_TYPE_LAT, &backLat), 0);
    ASSERT_EQ(ascii_to_binary(text(fieldLon, NUMBER_TYPE_LON).c_str(), NUMBER_TYPE_LON, &backLon), 0);
    // 1e-6 seconds of arc.
    EXPECT_NEAR(static_cast<double>(backLat - fieldLat) / 65536.0 / LAT48_PER_DEGREE, 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(backLon - fieldLon) / 65536.0 / LON48_PER_DEGREE, 0.0, 1e-9);
  }
}

TEST_F(AsciiBinaryTest, GuidTextFormsAreCheckedBeforeTheyAreStored) {
  ReportCapture reports;
  const GUID expected = {0xD3A57FC5, 0xDEFF, 0x4EC9, {0xB8, 0x4F, 0xDC, 0x9B, 0x29, 0x01, 0x8A, 0xB4}};
  GUID g = GUID_NULL;
  Util_Set_Guid_From_String("D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4", &g);
  EXPECT_EQ(g, expected);
  g = GUID_NULL;
  Util_Set_Guid_From_String("{d3a57fc5-deff-4ec9-b84f-dc9b29018ab4}", &g);
  EXPECT_EQ(g, expected);

  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"D3A57FC5DEFF4EC9B84FDC9B29018AB4", "or {XXXXXXXX"},
      {"D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4X", "or {XXXXXXXX"},
      {"(D3A57FC5-DEFF-4EC9-B84F-DC9B29018AB4)", "or {XXXXXXXX"},
      {"D3A57FC5-DEFF-4EC9B-84F-DC9B29018AB4", "must be XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX\r\n"},
      {"D3A57FC5-DEFF-4EC9-B84F-DC9B29018AZ4", "IIDFromString failed on GUID"},
      {nullptr, "NULL source string"},
  };
  for (const Bad& b : bad) {
    GUID keep = expected;
    Util_Set_Guid_From_String(b.text, &keep);
    EXPECT_EQ(keep, expected) << (b.text ? b.text : "null");
    EXPECT_TRUE(reports.contains(b.message)) << b.message;
  }
}

TEST_F(AsciiBinaryTest, GuidsParseFromTheNumericForm) {
  GUID g;
  String_To_GUID128(&g, "1,2,3,4");
  const GUID words = {1, 2, 0, {3, 0, 0, 0, 4, 0, 0, 0}};
  EXPECT_EQ(g, words);
  String_To_GUID128(&g, "\"h1A\",hFF");  // quotes count as zero digits
  const GUID quoted = {0x01A0, 0xFF, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(g, quoted);
  String_To_GUID128(&g, "12345678");
  EXPECT_EQ(g.Data1, 0x12345678u);
  String_To_GUID128(&g, "1,2,3,4,5");  // a fifth word is ignored
  EXPECT_EQ(g, words);
  String_To_GUID128(&g, "{00000001-0002-0003-0405-060708090A0B}");
  const GUID text = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(g, text);
  ReportCapture reports;
  String_To_GUID128(&g, "{00000001-0002-0003-0405-060708090A0B}}}}");
  EXPECT_EQ(g, GUID_NULL);
  EXPECT_TRUE(reports.contains("String_To_GUID128: StringCchPrintfW failed"));
}

TEST_F(AsciiBinaryTest, FormattedGuidsRoundTrip) {
  for (int i = 0; i < 50; ++i) {
    GUID g;
    ASSERT_EQ(plat::com::CoCreateGuid(&g), S_OK);
    char text[39];
    ASSERT_EQ(Util_Get_Formatted_String_From_Guid(text, sizeof text, &g), 1);
    EXPECT_EQ(std::strlen(text), 38u);
    for (const char* p = text; *p; ++p) EXPECT_FALSE(*p >= 'a' && *p <= 'f') << text;
    GUID back = GUID_NULL;
    Util_Set_Guid_From_String(text, &back);
    EXPECT_EQ(back, g);
  }
  ReportCapture reports;
  const GUID g = GUID_NULL;
  char small[38];
  EXPECT_EQ(Util_Get_Formatted_String_From_Guid(small, sizeof small, &g), 0);
  EXPECT_TRUE(reports.contains("String must take 38 chars and a NULL."));
  EXPECT_EQ(Util_Get_Formatted_String_From_Guid(nullptr, 39, &g), 0);
  EXPECT_TRUE(reports.contains("NULL string ptr passed in."));
}
