// Measurement units.
#include "core/src/api/units.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using UnitFn = double (*)(double);

// base = value x toBase, value = base x fromBase, unless the unit converts
// through its routine pair (offsets, logarithms, radio-frequency codes).
struct UnitDef {
  double toBase;
  double fromBase;
  UnitFn fromBaseFn;
  UnitFn toBaseFn;
};

constexpr UnitDef factor(double toBase) { return {toBase, 1.0 / toBase, nullptr, nullptr}; }
constexpr UnitDef routine(UnitFn fromBase, UnitFn toBase) { return {1.0, 1.0, fromBase, toBase}; }

// --- Routine pairs (base units: kelvin, part, radian per second, pascal,
// hertz, number) ---

double fahrenheit_from_base(double k) { return k * 1.8 - 459.67; }
double fahrenheit_to_base(double f) { return (f + 459.67) * 0.555555555555556; }
double celsius_from_base(double k) { return k - 273.15; }
double celsius_to_base(double c) { return c + 273.15; }
double celsius_qz7_oil_from_base(double k) { return (k - 273.15) * 117.028571428571; }
double celsius_qz7_oil_to_base(double v) { return v * 0.008544921875 + 273.15; }
double celsius_16k_from_base(double k) { return (k - 273.15) * 16384; }
double celsius_16k_to_base(double v) { return v / 16384 + 273.15; }
double celsius_256_from_base(double k) { return (k - 273.15) * 256; }
double celsius_256_to_base(double v) { return v / 256 + 273.15; }
double celsius_1_256_from_base(double k) { return (k - 273.15) / 256; }
double celsius_1_256_to_base(double v) { return v * 256 + 273.15; }
double bel_from_base(double x) { return std::log10(x); }
double bel_to_base(double v) { return std::pow(10.0, v); }
// The program's decibel is a tenth of a bel value, not ten times it.
double decibel_from_base(double x) { return std::log10(x) * 0.1; }
double decibel_to_base(double v) { return std::pow(10.0, 10 * v); }
double more_than_a_half_from_base(double x) { return x > 0.5 ? 1.0 : 0.0; }
double more_than_a_half_to_base(double v) { return v; }
double minutes_per_round_from_base(double x) { return x == 0 ? 0.0 : 1 / (x * 9.54929658551371); }
double minutes_per_round_to_base(double v) { return v == 0 ? 0.0 : (1 / v) * 0.10471975511966; }
double nice_minutes_per_round_from_base(double x) {
  double m = std::fabs(x * 9.549296585513721);
  return m < 0.001 ? 0.0 : 1 / m;
}
double nice_minutes_per_round_to_base(double v) {
  return v == 0 ? 0.0 : (1 / v) * 0.10471975511965977;
}
double boost_cmhg_from_base(double pa) { return (pa - 101325) * 0.000750063755419211; }
double boost_cmhg_to_base(double v) { return v * 1333.22 + 101325; }
double boost_inhg_from_base(double pa) { return (pa - 101325) * 0.000295300691109925; }
double boost_inhg_to_base(double v) { return v * 3386.3788 + 101325; }
double boost_psi_from_base(double pa) { return (pa - 101325) * 0.000145037680789469; }
double boost_psi_to_base(double v) { return v * 6894.76 + 101325; }

// Half away from zero. A value no integer holds (or NaN) codes as 0.
int64_t round_half_away(double x) {
  double r = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  if (!(std::fabs(r) < 9.2e18)) return 0;
  return static_cast<int64_t>(r);
}

// The lowest `digits` decimal digits of n, one per nibble, lowest digit in
// the lowest bits. A negative number codes its magnitude.
uint64_t bcd_encode(int64_t n, int digits) {
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t code = 0;
  for (int i = 0; i < digits; ++i) {
    code |= (m % 10) << (4 * i);
    m /= 10;
  }
  return code;
}

// The lowest `digits` nibbles read as decimal digits.
int64_t bcd_decode(uint64_t code, int digits) {
  int64_t n = 0;
  for (int i = digits - 1; i >= 0; --i) n = n * 10 + static_cast<int64_t>((code >> (4 * i)) & 0xF);
  return n;
}

uint64_t code_of(double v) { return static_cast<uint64_t>(round_half_away(v)); }

// 118.25 MHz is 0x01182500: the digits of the frequency in 100 Hz steps.
double bcd32_from_base(double hz) {
  return static_cast<double>(bcd_encode(round_half_away(hz / 100), 8));
}
double bcd32_to_base(double v) {
  return static_cast<double>(bcd_decode(code_of(v), 6) + 1000000) * 100;
}

// 118.25 MHz is 0x1825: the leading 1 and the last digit of 25 kHz
// channels are implied.
double bcd16_from_base(double hz) {
  double a = std::trunc(hz / 10000 - 10000);
  int64_t n = std::fabs(a) < 9.2e18 ? static_cast<int64_t>(a) : 0;
  return static_cast<double>(bcd_encode(n, 4));
}
double bcd16_to_base(double v) {
  uint64_t code = code_of(v);
  int64_t d0 = static_cast<int64_t>(code & 0xF);
  double tens = static_cast<double>(bcd_decode(code, 4) + 10000);
  if (d0 == 2 || d0 == 7) tens += 0.5;
  return tens * 10000;
}

// 350 kHz is 0x03500000: five digits in 100 Hz steps, above 12 spare bits.
double adf_bcd32_from_base(double hz) {
  return static_cast<double>(bcd_encode(round_half_away(hz / 100), 5) << 12);
}
double adf_bcd32_to_base(double v) {
  return static_cast<double>(bcd_decode(code_of(v) >> 12, 5)) * 100;
}

double bco16_from_base(double x) { return static_cast<double>(bcd_encode(round_half_away(x), 4)); }
double bco16_to_base(double v) { return static_cast<double>(bcd_decode(code_of(v), 4)); }

// In id order. Some factors carry the program's own approximations (a day
// of 216000 s, a pound of 0.4535934 kg, a g of 9.8): kept as they are.
constexpr UnitDef kUnits[UNITS_COUNT] = {
    factor(1.0),  // 0
    factor(0.01),  // 1
    factor(1000.0),  // 2
    factor(0.001),  // 3
    factor(1609.344),  // 4
    factor(1852.0),  // 5
    factor(185.2),  // 6
    factor(0.3048),  // 7
    factor(0.0254),  // 8
    factor(0.9144),  // 9
    factor(0.00390625),  // 10
    factor(1.0),  // 11
    factor(0.0001),  // 12
    factor(1000000.0),  // 13
    factor(1e-06),  // 14
    factor(2589988.110336),  // 15
    factor(0.09290304),  // 16
    factor(0.00064516),  // 17
    factor(0.83612736),  // 18
    factor(1.0),  // 19
    factor(0.001),  // 20
    factor(0.003785411784),  // 21
    factor(0.000946352946),  // 22
    factor(2.31050250801111e-07),  // 23
    factor(1e-06),  // 24
    factor(1000000000.0),  // 25
    factor(1e-09),  // 26
    factor(4168181825.44058),  // 27
    factor(0.028316846592),  // 28
    factor(1.6387064e-05),  // 29
    factor(0.764554857984),  // 30
    factor(1.0),  // 31
    factor(0.555555555555556),  // 32
    routine(fahrenheit_from_base, fahrenheit_to_base),  // 33
    routine(celsius_from_base, celsius_to_base),  // 34
    routine(celsius_qz7_oil_from_base, celsius_qz7_oil_to_base),  // 35
    factor(0.18627025462963),  // 36
    routine(celsius_16k_from_base, celsius_16k_to_base),  // 37
    routine(celsius_256_from_base, celsius_256_to_base),  // 38
    routine(celsius_1_256_from_base, celsius_1_256_to_base),  // 39
    factor(1.0),  // 40
    factor(0.5),  // 41
    factor(0.333333333333333),  // 42
    factor(0.01),  // 43
    factor(1.0),  // 44
    routine(bel_from_base, bel_to_base),  // 45
    routine(decibel_from_base, decibel_to_base),  // 46
    routine(more_than_a_half_from_base, more_than_a_half_to_base),  // 47
    factor(1.0),  // 48
    factor(1.0),  // 49
    factor(1.0),  // 50
    factor(1.0),  // 51
    factor(0.01),  // 52
    factor(6.103515625e-05),  // 53
    factor(3.05185094759972e-05),  // 54
    factor(1.19209289550781e-07),  // 55
    factor(1.0),  // 56
    factor(3.05185094759972e-05),  // 57
    factor(6.103515625e-05),  // 58
    factor(0.0078125),  // 59
    factor(0.005),  // 60
    factor(1.0),  // 61
    factor(57.2957795130823),  // 62
    factor(1.0),  // 63
    factor(6.28318530717959),  // 64
    factor(0.0174532925199433),  // 65
    factor(0.015707963267949),  // 66
    factor(9.58737992428526e-05),  // 67
    factor(1.46291807926716e-09),  // 68
    factor(0.0174532925199433),  // 69
    factor(0.0174532925199433),  // 70
    factor(1.57052148553493e-07),  // 71
    factor(1.0),  // 72
    factor(0.10471975511966),  // 73
    routine(minutes_per_round_from_base, minutes_per_round_to_base),  // 74
    routine(nice_minutes_per_round_from_base, nice_minutes_per_round_to_base),  // 75
    factor(0.0174532925199433),  // 76
    factor(9.58737992428526e-05),  // 77
    factor(6.39158661619019e-06),  // 78
    factor(1.0),  // 79
    factor(0.0166666666666667),  // 80
    factor(0.3048),  // 81
    factor(0.00508),  // 82
    factor(0.277777777777778),  // 83
    factor(0.514444444444444),  // 84
    factor(0.44704),  // 85
    factor(0.00390625),  // 86
    factor(0.00401909722222222),  // 87
    factor(0.00390625),  // 88
    factor(1.0),  // 89
    factor(0.0166666666666667),  // 90
    factor(0.000277777777777778),  // 91
    factor(1.0),  // 92
    factor(4.8828125e-05),  // 93
    factor(1.0),  // 94
    factor(1000.0),  // 95
    factor(98066.5),  // 96
    factor(133.322),  // 97
    factor(1333.22),  // 98
    factor(3386.3788),  // 99
    factor(101325.0),  // 100
    factor(9.80665),  // 101
    factor(6894.76),  // 102
    factor(47.8802777777778),  // 103
    factor(100000.0),  // 104
    routine(boost_cmhg_from_base, boost_cmhg_to_base),  // 105
    routine(boost_inhg_from_base, boost_inhg_to_base),  // 106
    routine(boost_psi_from_base, boost_psi_to_base),  // 107
    factor(3.307010546875),  // 108
    factor(23.1452514648437),  // 109
    factor(0.00292238023546007),  // 110
    factor(0.42082275390625),  // 111
    factor(1.683291015625),  // 112
    factor(100.0),  // 113
    factor(6.25),  // 114
    factor(1.0),  // 115
    factor(60.0),  // 116
    factor(3600.0),  // 117
    factor(216000.0),  // 118
    factor(360.0),  // 119
    factor(1.0),  // 120
    factor(1.0),  // 121
    factor(1.35582189923532),  // 122
    factor(1.0),  // 123
    factor(1.05138888888889e-06),  // 124
    factor(0.001),  // 125
    factor(1.0),  // 126
    factor(0.000125998166666667),  // 127
    factor(1.0),  // 128
    factor(0.4535934),  // 129
    factor(0.00177184921875),  // 130
    factor(14.593903),  // 131
    factor(1.0),  // 132
    factor(0.7377415),  // 133
    factor(1.0),  // 134
    factor(0.000762951094834821),  // 135
    factor(1.0),  // 136
    factor(1.0),  // 137
    factor(1000.0),  // 138
    factor(1000000.0),  // 139
    routine(bcd32_from_base, bcd32_to_base),  // 140
    routine(bcd16_from_base, bcd16_to_base),  // 141
    routine(adf_bcd32_from_base, adf_bcd32_to_base),  // 142
    factor(1.0),  // 143
    routine(bco16_from_base, bco16_to_base),  // 144
    factor(1.0),  // 145
    factor(1.0),  // 146
    factor(1.0),  // 147
    factor(9.8),  // 148
    factor(0.0157051282051282),  // 149
    factor(0.3048),  // 150
    factor(1.0),  // 151
    factor(515.378820610732),  // 152
    factor(1.0),  // 153
    factor(1.3558179),  // 154
    factor(1.3558179),  // 155
    factor(9.81),  // 156
    factor(0.0421),  // 157
};

struct UnitName {
  const char* name;
  int id;
};

constexpr UnitName kNames[] = {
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

constexpr int kIndexSlots = 1024;

constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool same_name(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (fold(*a) != fold(*b)) return false;
    if (*a == 0) return true;
  }
}

// Masking each character to five bits already folds ASCII letter case.
constexpr unsigned name_hash(const char* s) {
  unsigned h = 0;
  for (; *s; ++s) h = (h * 33 + (static_cast<unsigned char>(*s) & 0x1F)) & 0xFFFFFF;
  return h;
}

struct Slot {
  const char* name;
  int id;
};

constexpr std::array<Slot, kIndexSlots> build_index() {
  std::array<Slot, kIndexSlots> index{};
  for (const UnitName& n : kNames) {
    unsigned slot = name_hash(n.name) & (kIndexSlots - 1);
    while (index[slot].name) slot = (slot + 1) & (kIndexSlots - 1);
    index[slot] = {n.name, n.id};
  }
  return index;
}

constexpr std::array<Slot, kIndexSlots> kIndex = build_index();

static_assert(sizeof(kNames) / sizeof(kNames[0]) == 349);

}  // namespace

int units_lookup_by_name(const char* name) {
  if (!name || !*name) return -1;
  unsigned slot = name_hash(name) & (kIndexSlots - 1);
  // Fewer than half the slots are used, so an empty slot always ends the
  // probe.
  while (kIndex[slot].name) {
    if (same_name(kIndex[slot].name, name)) return kIndex[slot].id;
    slot = (slot + 1) & (kIndexSlots - 1);
  }
  return -1;
}

double units_convert(double value, int toUnit, int fromUnit) {
  if (toUnit < 0 || toUnit >= UNITS_COUNT || fromUnit < 0 || fromUnit >= UNITS_COUNT) return value;
  const UnitDef& from = kUnits[fromUnit];
  const UnitDef& to = kUnits[toUnit];
  double base = from.toBaseFn ? from.toBaseFn(value) : value * from.toBase;
  return to.fromBaseFn ? to.fromBaseFn(base) : base * to.fromBase;
}
