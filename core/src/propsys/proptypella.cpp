// The position value type LLA: latitude, longitude and altitude in the
// fixed-point LATLONALT form, written as degrees, minutes and seconds and
// feet.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/src/api/latlonalt.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/propsys/proptypeclasses.h"
#include "core/src/propsys/simpropstr.h"

using namespace proptype_text;

namespace {

constexpr double kTwo32 = 4294967296.0;
constexpr double kTwo64 = 18446744073709551616.0;
// Latitude metres per degree (10,001,750 m = 90 degrees).
constexpr double kLatMetresPerDegree = 10001750.0 / 90.0;
constexpr double kFeetPerMetre = 3.280839895013123;
// Ids of the lat/lon display settings: the hemisphere letters are the 1st,
// 3rd, 5th and 7th characters of this string.
constexpr UINT kHemisphereLettersString = 307;
// The display setting FractionalLatLonDigits, at its default.
constexpr int kSecondsDecimals = 2;
// The degree sign in the narrow code page (UTF-8).
constexpr char kDegreeSign[] = "\xC2\xB0";

std::int64_t Masked(std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFFFFF0000ull); }
double LatDegrees(std::int64_t v) { return static_cast<double>(Masked(v)) / kTwo32 / kLatMetresPerDegree; }
double LonDegrees(std::int64_t v) { return static_cast<double>(Masked(v)) * 360.0 / kTwo64; }

void Letters(char letters[4]) {
  letters[0] = 'N';
  letters[1] = 'S';
  letters[2] = 'E';
  letters[3] = 'W';
  char text[10] = {};
  const int n = resource_string_get(kHemisphereLettersString, text, sizeof text);
  for (int i = 0; i < 4; ++i)
    if (2 * i < n && text[2 * i]) letters[i] = text[2 * i];
}

// "N47° 30' 12.34\"": seconds that would print as 60 carry.
std::string AngleText(double degrees, char positive, char negative) {
  const char letter = degrees >= 0 ? positive : negative;
  double a = std::fabs(degrees);
  if (!std::isfinite(a)) a = 0;
  int whole = static_cast<int>(a);
  double minutesF = (a - whole) * 60.0;
  int minutes = static_cast<int>(minutesF);
  double seconds = (minutesF - minutes) * 60.0;
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%1.*f", kSecondsDecimals, seconds);
  if (text_to_double(secondsText) >= 60.0) {
    seconds = 0;
    if (++minutes == 60) {
      minutes = 0;
      ++whole;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%c%d%s %d%c %1.*f%c", letter, whole, kDegreeSign, minutes, '\'', kSecondsDecimals,
                seconds, '"');
  return text;
}

// The lat/lon text reader: a sign or hemisphere letter, degrees ended by
// '*' or the degree sign, minutes by an apostrophe, seconds by a quote;
// blanks ignored. False when the text is not such an angle.
bool ReadAngle(const char* text, bool latitude, double* degrees) {
  std::string t;
  for (const char* p = text; *p; ++p) {
    if (IsBlank(*p)) continue;
    if (static_cast<unsigned char>(*p) == 0xC2 && static_cast<unsigned char>(p[1]) == 0xB0) {
      t += '*';
      ++p;
    } else if (static_cast<unsigned char>(*p) == 0xB0) {
      t += '*';
    } else {
      t += *p;
    }
  }
  double sign = 1;
  std::size_t i = 0;
  auto hemisphere = [&](char c) -> int {
    c = static_cast<char>(c & ~0x20);
    if (latitude) return c == 'N' ? 1 : c == 'S' ? -1 : 0;
    return c == 'E' ? 1 : c == 'W' ? -1 : 0;
  };
  if (i < t.size() && hemisphere(t[i])) sign = hemisphere(t[i++]);
  else if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
  double parts[3] = {0, 0, 0};
  const char marks[3] = {'*', '\'', '"'};
  int read = 0;
  for (int k = 0; k < 3 && i < t.size(); ++k) {
    const char* start = t.c_str() + i;
    if (*start == '-' || *start == '+') return false;
    const char* end = nullptr;
    parts[k] = ParseReal(start, &end);
    if (end == start || !std::isfinite(parts[k])) return false;
    i += static_cast<std::size_t>(end - start);
    ++read;
    if (i < t.size() && t[i] == marks[k]) ++i;
    else if (i < t.size()) return false;
  }
  // A trailing hemisphere letter is accepted too.
  if (i < t.size() && hemisphere(t[i]) && i + 1 == t.size()) {
    sign = hemisphere(t[i]);
    ++i;
  }
  if (read == 0 || i != t.size()) return false;
  *degrees = sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0);
  return true;
}

// round(x) shifted left by 16, wrapping as the angle does; false when x
// does not round into 48 bits.
bool Fixed48(double x, bool wrap, std::int64_t* out) {
  if (!std::isfinite(x)) return false;
  double r = std::nearbyint(x);
  const double limit = 140737488355328.0;  // 2^47
  if (wrap) {
    r = std::fmod(r, 2 * limit);
    if (r >= limit) r -= 2 * limit;
    if (r < -limit) r += 2 * limit;
  } else if (r >= limit || r < -limit) {
    return false;
  }
  *out = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(r)) << 16);
  return true;
}

}  // namespace

int CTypeLLA::Compare(const void* a, const void* b) {
  LATLONALT x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  const double dx[3] = {static_cast<double>(Masked(x.lat)), static_cast<double>(Masked(x.lon)),
                        static_cast<double>(Masked(x.alt))};
  const double dy[3] = {static_cast<double>(Masked(y.lat)), static_cast<double>(Masked(y.lon)),
                        static_cast<double>(Masked(y.alt))};
  for (int i = 0; i < 3; ++i) {
    if (dx[i] > dy[i]) return 1;
    if (dx[i] < dy[i]) return -1;
  }
  return 0;
}

HRESULT CTypeLLA::Validate(const void* value, const void*, const void*) {
  if (!value) return SIMERR_INVALID_VALUE;
  LATLONALT v;
  std::memcpy(&v, value, sizeof v);
  // The equator is a latitude like any other.
  const double lat = LatDegrees(v.lat), lon = LonDegrees(v.lon);
  if (lat < -90.0 || lat > 90.0 || lon < -180.0 || lon > 180.0) return SIMERR_INVALID_VALUE;
  return S_OK;
}

HRESULT CTypeLLA::FromText(const _SIMID*, const char* text, void* value) {
  if (!value || !text || !*text) return E_INVALIDARG;
  char buffer[512];
  if (std::strlen(text) >= sizeof buffer) return E_FAIL;
  std::memcpy(buffer, text, std::strlen(text) + 1);
  SUBSTRING fields[3];
  parse_substrings(buffer, fields, 3);
  LATLONALT v;
  std::memcpy(&v, value, sizeof v);
  std::string field[3];
  for (int i = 0; i < 3; ++i)
    if (fields[i].string && fields[i].length > 0) field[i].assign(fields[i].string, static_cast<std::size_t>(fields[i].length));
  // The altitude is checked before anything changes.
  std::int64_t alt = v.alt;
  if (!field[2].empty()) {
    const char* end = nullptr;
    const double feet = ParseReal(field[2].c_str(), &end);
    if (end != field[2].c_str() && !Fixed48(feet * 0.3048 * 65536.0, false, &alt)) return E_INVALIDARG;
    if (end == field[2].c_str()) alt = Masked(0);
  }
  double degrees = 0;
  std::int64_t fixed = 0;
  if (!field[0].empty() && ReadAngle(field[0].c_str(), true, &degrees) &&
      Fixed48(degrees * kLatMetresPerDegree * 65536.0, false, &fixed))
    v.lat = fixed;
  if (!field[1].empty() && ReadAngle(field[1].c_str(), false, &degrees) &&
      Fixed48(degrees * (kTwo64 / 360.0) / 65536.0, true, &fixed))
    v.lon = fixed;
  if (!field[2].empty()) v.alt = alt;
  std::memcpy(value, &v, sizeof v);
  return S_OK;
}

HRESULT CTypeLLA::ToText(const _SIMID*, const void* value, char** text) {
  *text = nullptr;
  if (!value) return E_POINTER;
  LATLONALT v;
  std::memcpy(&v, value, sizeof v);
  char letters[4];
  Letters(letters);
  const std::string lat = AngleText(static_cast<double>(v.lat) / kTwo32 / kLatMetresPerDegree, letters[0], letters[1]);
  const std::string lon = AngleText(static_cast<double>(v.lon) * 360.0 / kTwo64, letters[2], letters[3]);
  return FormatText(text, "%s,%s,%+010.2f", lat.c_str(), lon.c_str(), static_cast<double>(v.alt) / kTwo32 * kFeetPerMetre);
}
