#include "core/src/api/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Every name of the table with its id.
struct NameCase {
  const char* name;
  int id;
};
const NameCase kNames[] = {
    {"m", 0}, {"meters", 0}, {"meter", 0},
    {"cm", 1}, {"centimeters", 1}, {"centimeter", 1},
    {"kilometers", 2}, {"km", 2}, {"kilometer", 2},
    {"millimeters", 3}, {"millimeter", 3},
    {"mile", 4}, {"miles", 4},
    {"nautical mile", 5}, {"nmiles", 5}, {"nautical miles", 5}, {"nmile", 5},
    {"decinmile", 6}, {"decinmiles", 6}, {"decimiles", 6}, {"decimile", 6},
    {"foot", 7}, {"feet", 7}, {"ft", 7},
    {"inches", 8}, {"in", 8}, {"inch", 8},
    {"yard", 9}, {"yards", 9},
    {"meter scaler 256", 10}, {"meters scaler 256", 10},
    {"m2", 11}, {"square meter", 11}, {"sq m", 11}, {"square meters", 11},
    {"sq cm", 12}, {"square centimeter", 12}, {"square centimeters", 12}, {"cm2", 12},
    {"km2", 13}, {"sq km", 13}, {"square kilometers", 13}, {"square kilometer", 13},
    {"mm2", 14}, {"square millimeter", 14}, {"sq mm", 14}, {"square millimeters", 14},
    {"square miles", 15}, {"square mile", 15},
    {"ft2", 16}, {"sq ft", 16}, {"square foot", 16}, {"square feet", 16},
    {"in2", 17}, {"square inch", 17}, {"sq in", 17}, {"square inches", 17},
    {"square yard", 18}, {"square yards", 18}, {"yd2", 18}, {"sq yd", 18},
    {"meters cubed", 19}, {"m3", 19}, {"cubic meter", 19}, {"cubic meters", 19}, {"cu m", 19},
    {"meter cubed", 19},
    {"liter", 20}, {"liters", 20},
    {"gallons", 21}, {"gallon", 21},
    {"quarts", 22}, {"quart", 22},
    {"qz7 oil quantity", 23},
    {"cubic centimeters", 24}, {"cu cm", 24}, {"cm3", 24}, {"cubic centimeter", 24},
    {"km3", 25}, {"cubic kilometers", 25}, {"cubic kilometer", 25}, {"cu km", 25},
    {"mm3", 26}, {"cubic millimeters", 26}, {"cubic millimeter", 26}, {"cu mm", 26},
    {"cubic miles", 27}, {"cubic mile", 27},
    {"ft3", 28}, {"cu ft", 28}, {"cubic foot", 28}, {"cubic feet", 28},
    {"in3", 29}, {"cubic inches", 29}, {"cubic inch", 29}, {"cu in", 29},
    {"cu yd", 30}, {"cubic yards", 30}, {"yd3", 30}, {"cubic yard", 30},
    {"kelvin", 31},
    {"rankine", 32},
    {"fahrenheit", 33}, {"farenheit", 33},
    {"celsius", 34},
    {"GLOBALP->eng1.oil_tmp", 35}, {"celsius qz7 oil temp", 35},
    {"celsius qz7 egt", 36},
    {"celsius scaler 16k", 37},
    {"celsius scaler 256", 38},
    {"celsius scaler 1/256", 39},
    {"part", 40},
    {"halfs", 41}, {"half", 41},
    {"thirds", 42}, {"third", 42},
    {"percent", 43},
    {"percent over 100", 44},
    {"bel", 45}, {"bels", 45},
    {"decibel", 46}, {"decibels", 46},
    {"more_than_a_half", 47},
    {"times", 48},
    {"ratio", 49},
    {"number", 50}, {"numbers", 50},
    {"scaler", 51},
    {"percentage", 52},
    {"percent scaler 16k", 53},
    {"percent scaler 32k", 54},
    {"percent scaler 2pow23", 55},
    {"position", 56},
    {"position 32k", 57},
    {"position 16k", 58},
    {"position 128", 59},
    {"keyframe", 60}, {"keyframes", 60},
    {"per radian", 61},
    {"per degree", 62},
    {"radians", 63}, {"radian", 63},
    {"round", 64}, {"rounds", 64},
    {"degree", 65}, {"degrees", 65},
    {"grads", 66}, {"grad", 66},
    {"degrees angl16", 67}, {"degree angl16", 67}, {"angl16", 67},
    {"degrees angl32", 68}, {"degree angl32", 68}, {"angl32", 68},
    {"degree latitude", 69}, {"degrees latitude", 69},
    {"degree longitude", 70}, {"degrees longitude", 70},
    {"meter latitude", 71}, {"meters latitude", 71},
    {"radian per second", 72}, {"radians per second", 72},
    {"rpms", 73}, {"revolution per minute", 73}, {"rpm", 73}, {"revolutions per minute", 73},
    {"minute per round", 74}, {"minutes per round", 74},
    {"nice minutes per round", 75}, {"nice minute per round", 75},
    {"degrees per second", 76}, {"degree per second", 76},
    {"degrees per second ang16", 77}, {"degree per second ang16", 77},
    {"GLOBALP->delta_heading_rate", 77},
    {"rpm 1 over 16k", 78},
    {"meters per second", 79}, {"meter/second", 79}, {"meters/second", 79}, {"m/s", 79},
    {"meter per second", 79},
    {"meters per minute", 80}, {"meter per minute", 80},
    {"feet/second", 81}, {"feet per second", 81},
    {"ft/min", 82}, {"feet/minute", 82}, {"feet per minute", 82},
    {"kilometer/hour", 83}, {"kph", 83}, {"kilometers/hour", 83}, {"kilometers per hour", 83},
    {"kilometer per hour", 83},
    {"knots", 84}, {"knot", 84},
    {"mph", 85}, {"miles per hour", 85}, {"mile per hour", 85},
    {"GLOBALP->vertical_speed", 86},
    {"knot scaler 128", 87}, {"knots scaler 128", 87},
    {"meters per second scaler 256", 88}, {"meter per second scaler 256", 88},
    {"per second", 89},
    {"per minute", 90},
    {"per hour", 91},
    {"machs", 92}, {"mach", 92},
    {"mach 3d2 over 64k", 93},
    {"pascals", 94}, {"Pa", 94}, {"newtons per square meter", 94}, {"newton per square meter", 94},
    {"pascal", 94},
    {"kPa", 95}, {"kilopascal", 95},
    {"kilogram force per square centimeter", 96}, {"KgFSqCm", 96},
    {"millimeter of mercury", 97}, {"millimeters of mercury", 97}, {"mmHg", 97},
    {"cmHg", 98}, {"centimeter of mercury", 98}, {"centimeters of mercury", 98},
    {"inHg", 99}, {"inches of mercury", 99}, {"inch of mercury", 99},
    {"atmospheres", 100}, {"atmosphere", 100}, {"atm", 100},
    {"millimeters of water", 101}, {"millimeter of water", 101},
    {"psi", 102}, {"pound-force per square inch", 102},
    {"pound-force per square foot", 103}, {"psf", 103},
    {"bar", 104}, {"bars", 104},
    {"boost cmHg", 105},
    {"boost inHg", 106},
    {"boost psi", 107},
    {"inHg 64 over 64k", 108}, {"GLOBALP->eng1.manifold_pressure", 108},
    {"GLOBALP->eng1.oil_prs", 109}, {"psi qz7 oil pressure", 109},
    {"psf scaler 16k", 110},
    {"psi scaler 16k", 111},
    {"psi 4 over 16k", 112},
    {"millibars", 113}, {"mbar", 113}, {"mbars", 113}, {"hectopascal", 113}, {"hectopascals", 113},
    {"millibar", 113},
    {"millibar scaler 16", 114}, {"millibars scaler 16", 114},
    {"seconds", 115}, {"second", 115},
    {"minutes", 116}, {"minute", 116},
    {"hours", 117}, {"hour", 117},
    {"days", 118}, {"day", 118},
    {"hour over 10", 119}, {"hours over 10", 119},
    {"years", 120}, {"year", 120},
    {"Watt", 121}, {"Watts", 121},
    {"ft lb per second", 122},
    {"meter cubed per second", 123}, {"meters cubed per second", 123},
    {"gallon per hour", 124}, {"gallons per hour", 124}, {"gph", 124},
    {"liter per hour", 125}, {"pph", 125}, {"liters per hour", 125},
    {"kilogram per second", 126}, {"kilograms per second", 126},
    {"pounds per hour", 127}, {"pound per hour", 127},
    {"kg", 128}, {"kilograms", 128}, {"kilogram", 128},
    {"pound", 129}, {"pounds", 129}, {"lbs", 129},
    {"pounds scaler 256", 130}, {"pound scaler 256", 130},
    {"slugs", 131}, {"geepounds", 131}, {"slug", 131}, {"geepound", 131},
    {"slugs feet squared", 132}, {"slug feet squared", 132},
    {"kilogram meter squared", 133}, {"kilograms meter squared", 133},
    {"amperes", 134}, {"ampere", 134}, {"amps", 134}, {"amp", 134},
    {"qz7 charging amps", 135},
    {"volt", 136}, {"volts", 136},
    {"Hz", 137}, {"Hertz", 137},
    {"Kilohertz", 138}, {"KHz", 138},
    {"MHz", 139}, {"Megahertz", 139},
    {"Frequency BCD32", 140},
    {"Frequency BCD16", 141},
    {"Frequency ADF BCD32", 142},
    {"Enum", 143}, {"Boolean", 143}, {"Bool", 143},
    {"Bco16", 144},
    {"mask", 145},
    {"flags", 146},
    {"meters per second squared", 147}, {"meter per second squared", 147},
    {"GForce", 148}, {"G Force", 148},
    {"G Force 624 scaled", 149},
    {"foot per second squared", 150}, {"feet per second squared", 150},
    {"kilogram per cubic meter", 151}, {"kilograms per cubic meter", 151},
    {"Slugs per cubic foot", 152}, {"Slugs per cubic feet", 152}, {"Slug/ft3", 152},
    {"Slug per cubic foot", 152}, {"Slug per cubic feet", 152},
    {"newton meters", 153}, {"newton meter", 153}, {"Nm", 153},
    {"foot-pounds", 154}, {"ft-lbs", 154}, {"foot pounds", 154}, {"foot pound", 154},
    {"foot-pound", 154},
    {"lbf-feet", 155},
    {"kilogram meters", 156}, {"kilogram meter", 156}, {"kgf meters", 156}, {"kgf meter", 156},
    {"poundal feet", 157},
};

// Every plain factor to the base unit.
struct FactorCase {
  int id;
  double toBase;
};
const FactorCase kFactors[] = {
    {0, 1.0},
    {1, 0.01},
    {2, 1000.0},
    {3, 0.001},
    {4, 1609.344},
    {5, 1852.0},
    {6, 185.2},
    {7, 0.3048},
    {8, 0.0254},
    {9, 0.9144},
    {10, 0.00390625},
    {11, 1.0},
    {12, 0.0001},
    {13, 1000000.0},
    {14, 1e-06},
    {15, 2589988.110336},
    {16, 0.09290304},
    {17, 0.00064516},
    {18, 0.83612736},
    {19, 1.0},
    {20, 0.001},
    {21, 0.003785411784},
    {22, 0.000946352946},
    {23, 2.31050250801111e-07},
    {24, 1e-06},
    {25, 1000000000.0},
    {26, 1e-09},
    {27, 4168181825.44058},
    {28, 0.028316846592},
    {29, 1.6387064e-05},
    {30, 0.764554857984},
    {31, 1.0},
    {32, 0.555555555555556},
    {36, 0.18627025462963},
    {40, 1.0},
    {41, 0.5},
    {42, 0.333333333333333},
    {43, 0.01},
    {44, 1.0},
    {48, 1.0},
    {49, 1.0},
    {50, 1.0},
    {51, 1.0},
    {52, 0.01},
    {53, 6.103515625e-05},
    {54, 3.05185094759972e-05},
    {55, 1.19209289550781e-07},
    {56, 1.0},
    {57, 3.05185094759972e-05},
    {58, 6.103515625e-05},
    {59, 0.0078125},
    {60, 0.005},
    {61, 1.0},
    {62, 57.2957795130823},
    {63, 1.0},
    {64, 6.28318530717959},
    {65, 0.0174532925199433},
    {66, 0.015707963267949},
    {67, 9.58737992428526e-05},
    {68, 1.46291807926716e-09},
    {69, 0.0174532925199433},
    {70, 0.0174532925199433},
    {71, 1.57052148553493e-07},
    {72, 1.0},
    {73, 0.10471975511966},
    {76, 0.0174532925199433},
    {77, 9.58737992428526e-05},
    {78, 6.39158661619019e-06},
    {79, 1.0},
    {80, 0.0166666666666667},
    {81, 0.3048},
    {82, 0.00508},
    {83, 0.277777777777778},
    {84, 0.514444444444444},
    {85, 0.44704},
    {86, 0.00390625},
    {87, 0.00401909722222222},
    {88, 0.00390625},
    {89, 1.0},
    {90, 0.0166666666666667},
    {91, 0.000277777777777778},
    {92, 1.0},
    {93, 4.8828125e-05},
    {94, 1.0},
    {95, 1000.0},
    {96, 98066.5},
    {97, 133.322},
    {98, 1333.22},
    {99, 3386.3788},
    {100, 101325.0},
    {101, 9.80665},
    {102, 6894.76},
    {103, 47.8802777777778},
    {104, 100000.0},
    {108, 3.307010546875},
    {109, 23.1452514648437},
    {110, 0.00292238023546007},
    {111, 0.42082275390625},
    {112, 1.683291015625},
    {113, 100.0},
    {114, 6.25},
    {115, 1.0},
    {116, 60.0},
    {117, 3600.0},
    {118, 216000.0},
    {119, 360.0},
    {120, 1.0},
    {121, 1.0},
    {122, 1.35582189923532},
    {123, 1.0},
    {124, 1.05138888888889e-06},
    {125, 0.001},
    {126, 1.0},
    {127, 0.000125998166666667},
    {128, 1.0},
    {129, 0.4535934},
    {130, 0.00177184921875},
    {131, 14.593903},
    {132, 1.0},
    {133, 0.7377415},
    {134, 1.0},
    {135, 0.000762951094834821},
    {136, 1.0},
    {137, 1.0},
    {138, 1000.0},
    {139, 1000000.0},
    {143, 1.0},
    {145, 1.0},
    {146, 1.0},
    {147, 1.0},
    {148, 9.8},
    {149, 0.0157051282051282},
    {150, 0.3048},
    {151, 1.0},
    {152, 515.378820610732},
    {153, 1.0},
    {154, 1.3558179},
    {155, 1.3558179},
    {156, 9.81},
    {157, 0.0421},
};

constexpr int kMeter = 0, kFoot = 7, kKelvin = 31, kFahrenheit = 33, kCelsius = 34;
constexpr int kPart = 40, kBel = 45, kDecibel = 46, kMoreThanAHalf = 47;
constexpr int kRadPerSec = 72, kMinutesPerRound = 74, kNiceMinutesPerRound = 75;
constexpr int kPascal = 94, kBoostInHg = 106, kSecond = 115, kDay = 118, kYear = 120;
constexpr int kHertz = 137, kBcd32 = 140, kBcd16 = 141, kAdfBcd32 = 142, kNumber = 50;
constexpr int kBco16 = 144;

TEST(Units, EveryNameFindsItsUnit) {
  EXPECT_EQ(sizeof(kNames) / sizeof(kNames[0]), 349u);
  for (const NameCase& c : kNames) EXPECT_EQ(units_lookup_by_name(c.name), c.id) << c.name;
}

TEST(Units, LookupIgnoresCaseAndRefusesTheUnknown) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {
      {"FEET", 7},   {"Feet", 7}, {"feet", 7},      {"pa", 94},           {"KNOTS", 84},
      {"mhz", 139},  {"", -1},    {"feets", -1},    {"feet ", -1},        {"meters per", -1},
      {"GLOBALP->ENG1.OIL_TMP", 35}, {"g force", 148}, {"FREQUENCY bcd16", 141},
  };
  for (const Case& c : cases) EXPECT_EQ(units_lookup_by_name(c.name), c.id) << c.name;
  EXPECT_EQ(units_lookup_by_name(nullptr), -1);
}

TEST(Units, EveryFactorConvertsBothWays) {
  for (const FactorCase& c : kFactors) {
    // Metre's factors are 1, and the table does not check bases.
    EXPECT_EQ(units_convert(1.0, kMeter, c.id), c.toBase) << c.id;
    EXPECT_EQ(units_convert(1.0, c.id, kMeter), 1.0 / c.toBase) << c.id;
  }
}

TEST(Units, ConversionsThroughTheBase) {
  struct Case {
    double value;
    int to, from;
    double want;
  } cases[] = {
      {1.0, kFoot, kMeter, 3.280839895013123},
      {300.0, kCelsius, kKelvin, 300.0 - 273.15},
      {1.0, kSecond, kDay, 216000.0},
      {1.0, kSecond, kYear, 1.0},
      {1.0, 79, 84, 0.514444444444444},  // knots to m/s
      {100.0, kBel, kPart, 2.0},
      {100.0, kDecibel, kPart, 0.2},  // a tenth of the bel value
      {0.6, kMoreThanAHalf, kPart, 1.0},
      {0.5, kMoreThanAHalf, kPart, 0.0},
      {0.0, kMinutesPerRound, kRadPerSec, 0.0},
      {5.0, kRadPerSec, kMinutesPerRound, (1 / 5.0) * 0.10471975511966},
      {0.0001, kNiceMinutesPerRound, kRadPerSec, 0.0},
      {-2.0, kNiceMinutesPerRound, kRadPerSec, 1 / std::fabs(-2.0 * 9.549296585513721)},
      {101325.0, kBoostInHg, kPascal, 0.0},
      {1.0, kPascal, kBoostInHg, 3386.3788 + 101325},
  };
  for (const Case& c : cases)
    EXPECT_EQ(units_convert(c.value, c.to, c.from), c.want) << c.from << " -> " << c.to;
}

TEST(Units, TemperaturesWithOffsets) {
  EXPECT_NEAR(units_convert(0.0, kFahrenheit, kCelsius), 32.0, 1e-12);
  EXPECT_NEAR(units_convert(212.0, kCelsius, kFahrenheit), 100.0, 1e-12);
  EXPECT_NEAR(units_convert(26.85, kKelvin, kCelsius), 300.0, 1e-12);
  EXPECT_NEAR(units_convert(100.0, kCelsius, 38), 100.0 / 256, 1e-12);
  EXPECT_NEAR(units_convert(1.0, 39, kCelsius), 1.0 / 256, 1e-12);
}

TEST(Units, UnknownIdsLeaveTheValue) {
  const int bad[] = {-1, 158, 200};
  for (int id : bad) {
    EXPECT_EQ(units_convert(12.5, 5, id), 12.5);
    EXPECT_EQ(units_convert(12.5, id, 5), 12.5);
  }
}

TEST(Units, RadioFrequencyCodes) {
  struct Case {
    int unit;
    double hz;
    double code;
  } cases[] = {
      {kBcd16, 118250000.0, 0x1825},
      {kBcd16, 118275000.0, 0x1827},
      {kBcd16, 136975000.0, 0x3697},
      {kBcd32, 118250000.0, 0x01182500},
      {kBcd32, 121500000.0, 0x01215000},
      {kAdfBcd32, 350000.0, 0x03500000},
      {kAdfBcd32, 1750500.0, 0x17505000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(units_convert(c.hz, c.unit, kHertz), c.code) << c.hz;
    EXPECT_EQ(units_convert(c.code, kHertz, c.unit), c.hz) << c.hz;
  }
  // The 25 kHz channels: a last digit of 2 or 7 stands for 25 or 75.
  EXPECT_EQ(units_convert(0x1822, kHertz, kBcd16), 118225000.0);
}

TEST(Units, BcdNumbers) {
  EXPECT_EQ(units_convert(7700.0, kBco16, kNumber), 0x7700);
  EXPECT_EQ(units_convert(1234.4, kBco16, kNumber), 0x1234);
  EXPECT_EQ(units_convert(0x1234, kNumber, kBco16), 1234.0);
  EXPECT_EQ(units_convert(12345.0, kBco16, kNumber), 0x2345);  // four digits only
}

TEST(Units, UnusableFrequencyValuesCodeAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(units_convert(nan, kBcd32, kHertz), 0.0);
  EXPECT_EQ(units_convert(1e300, kBco16, kNumber), 0.0);
  EXPECT_EQ(units_convert(nan, kHertz, kAdfBcd32), 0.0);
}

}  // namespace
