// binary_to_ascii, the angle texts and the lat/lon display settings.
#include "core/src/api/text/asciibinary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/shell/globalsettings_iface.h"

namespace {

constexpr char DEGREE_SIGN = static_cast<char>(0xB0);
constexpr UINT IDS_HEMISPHERE_LETTERS = 307;
// 2^32 / 360 and its 32.32 companion 2^48 / 360.
constexpr double LON_UNITS_PER_DEGREE = 11930464.711111112;
constexpr double LON48_PER_DEGREE = LON_UNITS_PER_DEGREE * 65536.0;
// 111130.555... m per degree of latitude, in units of 2^-16 m.
constexpr double LAT48_PER_DEGREE = 7283052088.888889;
constexpr double TWO_POW_32 = 4294967296.0;

// Read by every formatting call, written once at start-up.
struct DisplaySettings {
  char letters[4] = {'N', 'S', 'E', 'W'};
  int format = 1;
  int digits = 2;
  double scale = 100.0;
  double fullMinute = 6000.0;
};
DisplaySettings s_display;

// Entry d of each table; entry 0 stays for completeness (d is at least 1).
constexpr const char* kDegreeFormats[7] = {"%2.0f%c", "%2.1f%c", "%2.2f%c", "%2.3f%c",
                                           "%2.4f%c", "%2.5f%c", "%2.6f%c"};
constexpr const char* kMinuteFormats[7] = {"%d%c %2.0f%c", "%d%c %2.1f%c", "%d%c %2.2f%c", "%d%c %2.3f%c",
                                           "%d%c %2.4f%c", "%d%c %2.5f%c", "%d%c %2.6f%c"};
constexpr const char* kSecondFormats[7] = {"%d%c %d%c %1.0f%c", "%d%c %d%c %1.1f%c", "%d%c %d%c %1.2f%c",
                                           "%d%c %d%c %1.3f%c", "%d%c %d%c %1.4f%c", "%d%c %d%c %1.5f%c",
                                           "%d%c %d%c %1.6f%c"};

bool metric_altitudes() { return GlobalSettings.MEASURE == MEASURE_METRIC_METERS; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void format_into(char* out, int size, const char* format, ...) {
  if (size <= 0) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, static_cast<size_t>(size), format, args);
  va_end(args);
}
#pragma GCC diagnostic pop

// 64-bit fields often sit in records packed to 4 bytes: read them bytewise.
std::int64_t load_i64(const void* var) {
  std::int64_t v;
  std::memcpy(&v, var, sizeof v);
  return v;
}

// 32.32 metres.
double meters_of(const void* var) { return static_cast<double>(load_i64(var)) / TWO_POW_32; }

void bcd_digits(char* out, unsigned value, int count) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < count; ++i) out[i] = kHex[(value >> (4 * (count - 1 - i))) & 0xF];
}

// Radio frequency: "1", two digits, ".", two digits and for COM the third
// decimal that the 25 kHz channels imply.
void format_frequency(char* out, int size, std::uint16_t bcd, bool com) {
  char text[8];
  text[0] = '1';
  bcd_digits(text + 1, bcd >> 8, 2);
  text[3] = '.';
  bcd_digits(text + 4, bcd & 0xFF, 2);
  int length = 6;
  if (com) {
    const unsigned last = bcd & 0xF;
    text[length++] = (last == 2 || last == 7) ? '5' : '0';
  }
  text[length] = 0;
  string_copy_n(out, text, size);
}

// After an optional sign every leading zero goes; one character stays.
void strip_leading_zeros(char* text) {
  char* body = text;
  if (*body == '+' || *body == '-') ++body;
  char* first = body;
  while (*first == '0' && first[1] != 0) ++first;
  if (first != body) std::memmove(body, first, std::strlen(first) + 1);
}

double percent_of(float value) { return value > 100.0f ? 100.0 : static_cast<double>(value); }

}  // namespace

void BinaryDegreesToAscii(char* out, int size, const double* degrees, int format) {
  if (!out || size <= 0) return;
  if (!degrees) {
    out[0] = 0;
    return;
  }
  if (format < 0 || format > 2) {
    OZV_ASSERT_MSG(false, "Bad global degree display format");
    format = 2;
  }
  const int d = s_display.digits;
  const double a = *degrees;
  // Whole degrees go through "%d": a value that an int cannot hold (or not a
  // number at all) is shown in plain degrees instead.
  if (!(std::fabs(a) < 1.0e9)) format = 0;
  switch (format) {
    case 0:
      format_into(out, size, kDegreeFormats[d], a, DEGREE_SIGN);
      break;
    case 1: {
      int whole = static_cast<int>(std::floor(a));
      double minutes = (a - whole) * 60.0;
      if (std::round(minutes * s_display.scale) == s_display.fullMinute) {
        ++whole;
        minutes = 0.0;
      }
      format_into(out, size, kMinuteFormats[d], whole, DEGREE_SIGN, minutes, '\'');
      break;
    }
    default: {
      int whole = static_cast<int>(std::floor(a));
      const double allMinutes = (a - whole) * 60.0;
      int minutes = static_cast<int>(std::floor(allMinutes));
      double seconds = (allMinutes - minutes) * 60.0;
      if (std::round(seconds * s_display.scale) == s_display.fullMinute) {
        seconds = 0.0;
        if (minutes == 59) {
          minutes = 0;
          ++whole;
        } else {
          ++minutes;
        }
      }
      format_into(out, size, kSecondFormats[d], whole, DEGREE_SIGN, minutes, '\'', seconds, '"');
      break;
    }
  }
}

void BinaryLatitudeToAscii(char* out, int size, const double* degrees, int format) {
  if (!out || size <= 0) return;
  if (!degrees || size < 2) {
    out[0] = 0;
    return;
  }
  double a = *degrees;
  out[0] = s_display.letters[0];
  if (a < 0) {
    out[0] = s_display.letters[1];
    a = -a;
  }
  BinaryDegreesToAscii(out + 1, size - 1, &a, format);
}

void BinaryLongitudeToAscii(char* out, int size, const double* degrees, int format) {
  if (!out || size <= 0) return;
  if (!degrees || size < 2) {
    out[0] = 0;
    return;
  }
  double a = *degrees;
  if (a > 180.0)
    a -= 360.0;
  else if (a < -180.0)
    a += 360.0;
  out[0] = s_display.letters[2];
  if (a < 0) {
    out[0] = s_display.letters[3];
    a = -a;
  } else if (a > 180.0) {
    out[0] = s_display.letters[3];
  }
  BinaryDegreesToAscii(out + 1, size - 1, &a, format);
}

char* binary_to_ascii(const void* var, int type, char* buf, int bufSize) {
  // Each thread has its own scratch text, so formatting on a worker never
  // overwrites what the primary thread is showing.
  thread_local char s_scratch[256];
  if (!buf) {
    buf = s_scratch;
    bufSize = static_cast<int>(sizeof s_scratch);
  }
  if (bufSize <= 0) return buf;
  buf[0] = 0;
  OZV_ASSERT(var);
  if (!var) return buf;

  const int code = type & ~NUMBER_TYPE_STRIP_ZEROS;
  const bool metric = metric_altitudes();
  switch (code) {
    case NUMBER_TYPE_ANGLE16: {
      float deg = static_cast<float>(*static_cast<const std::uint16_t*>(var) * 360.0 / 65536.0);
      if (deg < 0.01f) deg = 360.0f;
      format_into(buf, bufSize, "%06.2f", static_cast<double>(deg));
      break;
    }
    case NUMBER_TYPE_COM_FREQ:
      format_frequency(buf, bufSize, *static_cast<const std::uint16_t*>(var), true);
      break;
    case NUMBER_TYPE_NAV_FREQ:
      format_frequency(buf, bufSize, *static_cast<const std::uint16_t*>(var), false);
      break;
    case NUMBER_TYPE_UINT16_64THS:
      format_into(buf, bufSize, "%06.2f", *static_cast<const std::uint16_t*>(var) / 64.0);
      break;
    case NUMBER_TYPE_UINT16_256THS:
      format_into(buf, bufSize, "%06.2f", *static_cast<const std::uint16_t*>(var) / 256.0);
      break;
    case NUMBER_TYPE_LON:
    case NUMBER_TYPE_LON_DMS: {
      const double deg = static_cast<double>(load_i64(var) >> 16) / LON48_PER_DEGREE;
      BinaryLongitudeToAscii(buf, bufSize, &deg, code == NUMBER_TYPE_LON ? s_display.format : 2);
      break;
    }
    case NUMBER_TYPE_LAT:
    case NUMBER_TYPE_LAT_DMS: {
      const double deg = static_cast<double>(load_i64(var) >> 16) / LAT48_PER_DEGREE;
      BinaryLatitudeToAscii(buf, bufSize, &deg, code == NUMBER_TYPE_LAT ? s_display.format : 2);
      break;
    }
    case NUMBER_TYPE_LAT_DEGREES:
    case NUMBER_TYPE_LON_DEGREES: {
      double deg;
      std::memcpy(&deg, var, sizeof deg);
      if (code == NUMBER_TYPE_LAT_DEGREES)
        BinaryLatitudeToAscii(buf, bufSize, &deg, s_display.format);
      else
        BinaryLongitudeToAscii(buf, bufSize, &deg, s_display.format);
      break;
    }
    case NUMBER_TYPE_ALT_FEET:
      format_into(buf, bufSize, "%+010.2f", meters_of(var) * FEET_PER_METER);
      break;
    case NUMBER_TYPE_ALT_METERS:
      format_into(buf, bufSize, "%+010.2f", meters_of(var));
      break;
    case NUMBER_TYPE_ALT_UNITS:
      format_into(buf, bufSize, "%+010.2f", metric ? meters_of(var) : meters_of(var) * FEET_PER_METER);
      break;
    case NUMBER_TYPE_ALT_WHOLE_FEET:
      format_into(buf, bufSize, "%+010.0f", meters_of(var) * FEET_PER_METER);
      break;
    case NUMBER_TYPE_ALT_UNITS_INT: {
      const double value = metric ? meters_of(var) : meters_of(var) * FEET_PER_METER;
      format_into(buf, bufSize, "%+07lld", static_cast<long long>(std::llround(value)));
      break;
    }
    case NUMBER_TYPE_ALT_I32_256: {
      const double raw = *static_cast<const std::int32_t*>(var);
      const double value = metric ? raw / 256.0 : raw * FEET_PER_METER / 256.0;
      format_into(buf, bufSize, "%+07lld", static_cast<long long>(std::llround(value)));
      break;
    }
    case NUMBER_TYPE_TRANSPONDER:
      if (bufSize >= 5) {
        bcd_digits(buf, *static_cast<const std::uint16_t*>(var), 4);
        buf[4] = 0;
      }
      break;
    case NUMBER_TYPE_PERCENT_16383:
      format_into(buf, bufSize, "%06.2f",
                  percent_of(static_cast<float>(*static_cast<const std::uint16_t*>(var)) * 0.006103888f));
      break;
    case NUMBER_TYPE_PERCENT_32767:
      format_into(buf, bufSize, "%06.2f",
                  percent_of(static_cast<float>(*static_cast<const std::uint16_t*>(var)) * 0.003051851f));
      break;
    case NUMBER_TYPE_PERCENT_SIGNED:
      format_into(buf, bufSize, "%06.2f",
                  percent_of(static_cast<float>(*static_cast<const std::int16_t*>(var) + 16383) * 0.003051851f));
      break;
    default:
      // Type 0 has no text form either; no caller asks for one.
      OZV_ASSERT_MSG(false, "NUMBER_TYPE not supported");
      return buf;
  }
  if (type & NUMBER_TYPE_STRIP_ZEROS) strip_leading_zeros(buf);
  return buf;
}

void latlon_display_settings_load() {
  char letters[10] = {};
  const int length = resource_string_get(IDS_HEMISPHERE_LETTERS, letters, sizeof letters);
  // The letters sit at the odd positions (1st, 3rd, 5th, 7th) of the text.
  for (int i = 0; i < 4; ++i) {
    if (2 * i < length && letters[2 * i]) s_display.letters[i] = letters[2 * i];
  }

  char format[10] = {};
  configuration_string_get("Main", "LatLonFormat", format, sizeof format);
  if (format[0]) {
    if (string_compare_ignore_case(format, "Degrees") == 0)
      s_display.format = 0;
    else if (string_compare_ignore_case(format, "Seconds") == 0)
      s_display.format = 2;
    else
      s_display.format = 1;
  }

  int digits = s_display.digits;
  configuration_int_get("Main", "FractionalLatLonDigits", &digits);
  if (digits == 0) digits = 1;
  if (digits > 6 || digits < 0) digits = 6;
  s_display.digits = digits;
  s_display.scale = std::pow(10.0, digits);
  s_display.fullMinute = std::trunc(s_display.scale * 60.0);
}

int latlon_display_format_get() { return s_display.format; }
int latlon_display_digits_get() { return s_display.digits; }
