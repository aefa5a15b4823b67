// ascii_to_binary: user text into the binary form of a NUMBER_TYPE. The
// source is first filtered into a canonical copy (signs, hemisphere letters
// and marks checked and normalised), which the per-type parse then reads.
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/shell/globalsettings_iface.h"

namespace {

constexpr char DEGREE_MARK = static_cast<char>(0xB0);
constexpr double LON48_PER_DEGREE = 11930464.711111112 * 65536.0;
constexpr double LAT48_PER_DEGREE = 7283052088.888889;
constexpr double ANGLE16_PER_DEGREE = 182.04444444444445;
constexpr double METERS_PER_FOOT = 0.3048;
constexpr double TWO_POW_31 = 2147483648.0;
constexpr double TWO_POW_47 = 140737488355328.0;
// Beyond this a double no longer converts to a 64-bit integer.
constexpr double INT64_LIMIT = 9223372036854774784.0;

enum CharClass {
  CC_DIGIT,
  CC_SEPARATOR,
  CC_POINT,
  CC_PLUS,
  CC_MINUS,
  CC_NORTH,
  CC_SOUTH,
  CC_EAST,
  CC_WEST,
  CC_DEGREE,
  CC_MINUTE,
  CC_SECOND,
  CC_END,
  CC_INVALID,
};

// The class of the character at p and its length in bytes: the degree sign
// comes as the byte 0xB0 or as its UTF-8 form C2 B0.
CharClass classify(const char* p, int* length) {
  *length = 1;
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c >= '0' && c <= '9') return CC_DIGIT;
  switch (c) {
    case 0: return CC_END;
    case ' ':
    case '\t': return CC_SEPARATOR;
    case '.': return CC_POINT;
    case '+': return CC_PLUS;
    case '-': return CC_MINUS;
    case 'N':
    case 'n': return CC_NORTH;
    case 'S':
    case 's': return CC_SOUTH;
    case 'E':
    case 'e': return CC_EAST;
    case 'W':
    case 'w': return CC_WEST;
    case '*':
    case 0xB0: return CC_DEGREE;
    case '\'': return CC_MINUTE;
    case '"': return CC_SECOND;
    case 0xC2:
      if (static_cast<unsigned char>(p[1]) == 0xB0) {
        *length = 2;
        return CC_DEGREE;
      }
      return CC_INVALID;
    default: return CC_INVALID;
  }
}

// 64-bit fields often sit in records packed to 4 bytes: write them bytewise.
void store_i64(void* var, std::int64_t value) { std::memcpy(var, &value, sizeof value); }

bool metric_altitudes() { return GlobalSettings.MEASURE == MEASURE_METRIC_METERS; }

// A run of digits with at most one point, as atof reads it; an empty run
// or a lone point is 0. Too many digits give an infinity of the sign.
double parse_unsigned(const char* begin, const char* end) {
  if (begin == end) return 0.0;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    for (const char* p = begin; p < end && *p != '.'; ++p)
      if (*p != '0') return HUGE_VAL;
    return 0.0;
  }
  if (ec != std::errc()) return 0.0;
  (void)ptr;
  return value;
}

template <typename Range, typename T>
int check_range(const void* range, T value) {
  if (!range) return ATOB_OK;
  const Range* r = static_cast<const Range*>(range);
  if (value < r->minimum) return ATOB_BELOW_RANGE;
  if (value > r->maximum) return ATOB_ABOVE_RANGE;
  return ATOB_OK;
}

// 32.32 values compare without their low 16 bits.
int check_range48(const void* range, std::int64_t value) {
  if (!range) return ATOB_OK;
  const NUMBER_RANGE_I64* r = static_cast<const NUMBER_RANGE_I64*>(range);
  if ((value & LLA48_MASK) < (r->minimum & LLA48_MASK)) return ATOB_BELOW_RANGE;
  if ((value & LLA48_MASK) > (r->maximum & LLA48_MASK)) return ATOB_ABOVE_RANGE;
  return ATOB_OK;
}

// round(x) shifted left 16 in two's complement (the shift may carry into
// the sign, as a wrapping binary angle does).
std::int64_t shifted48(double x) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::llround(x)) << 16);
}

}  // namespace

CAsciiToBinary::~CAsciiToBinary() {
  if (m_pszFiltered) memory_free_ptr(m_pszFiltered);
}

int CAsciiToBinary::ReserveFiltered(std::uint32_t size) {
  if (m_pszFiltered && m_cbFiltered >= size) return ATOB_OK;
  if (m_pszFiltered) memory_free_ptr(m_pszFiltered);
  m_cbFiltered = 0;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, size, &block, 0) != 0 || !block) return ATOB_NO_MEMORY;
  m_pszFiltered = static_cast<char*>(block);
  m_cbFiltered = size;
  m_pszFiltered[0] = 0;
  return ATOB_OK;
}

int CAsciiToBinary::Init(const char* text, int type, void* var, const void* range) {
  m_pcszSource = text;
  m_type = type & ~NUMBER_TYPE_STRIP_ZEROS;
  m_pOutputVariable = var;
  m_pRange = range;
  m_bLonLetters = m_type == NUMBER_TYPE_LON || m_type == NUMBER_TYPE_LON_DMS || m_type == NUMBER_TYPE_LON_DEGREES;
  m_bLatLetters = m_type == NUMBER_TYPE_LAT || m_type == NUMBER_TYPE_LAT_DMS || m_type == NUMBER_TYPE_LAT_DEGREES;
  if (!text) return m_status = ATOB_NULL_INPUT;
  if (!var) return m_status = ATOB_NULL_OUTPUT;
  const std::size_t length = std::strlen(text);
  if (length >= MEMORY_MAX_REQUEST) return m_status = ATOB_NO_MEMORY;
  m_cchSource = static_cast<std::uint32_t>(length + 1);
  return m_status = ReserveFiltered(m_cchSource);
}

int CAsciiToBinary::Filter() {
  const bool letters = m_bLatLetters || m_bLonLetters;
  char* out = m_pszFiltered;
  std::uint32_t n = 0;
  bool point = false, sign = false, degree = false, minute = false, second = false;
  bool skipSeparators = false;
  const char* p = m_pcszSource;
  auto fail = [&](int status) {
    out[n] = 0;
    return status;
  };
  for (;;) {
    int length = 1;
    const CharClass cls = classify(p, &length);
    p += length;
    switch (cls) {
      case CC_END:
        out[n] = 0;
        return ATOB_OK;
      case CC_DIGIT:
        out[n++] = p[-1];
        skipSeparators = false;
        break;
      case CC_POINT:
        if (point) return fail(ATOB_MALFORMED);
        point = true;
        out[n++] = '.';
        skipSeparators = false;
        break;
      case CC_PLUS:
      case CC_MINUS:
      case CC_NORTH:
      case CC_SOUTH:
      case CC_EAST:
      case CC_WEST: {
        char ch = 0;
        switch (cls) {
          case CC_PLUS: ch = '+'; break;
          case CC_MINUS: ch = '-'; break;
          case CC_NORTH: ch = m_bLatLetters ? 'N' : 0; break;
          case CC_SOUTH: ch = m_bLatLetters ? 'S' : 0; break;
          case CC_EAST: ch = m_bLonLetters ? 'E' : 0; break;
          default: ch = m_bLonLetters ? 'W' : 0; break;
        }
        if (!ch) return fail(ATOB_INVALID_CHAR);
        if (n != 0 || sign) return fail(ATOB_MALFORMED);
        sign = true;
        out[n++] = ch;
        skipSeparators = true;
        break;
      }
      case CC_DEGREE:
      case CC_MINUTE:
      case CC_SECOND: {
        if (!letters) return fail(ATOB_INVALID_CHAR);
        bool& seen = cls == CC_DEGREE ? degree : cls == CC_MINUTE ? minute : second;
        if (seen) return fail(ATOB_MALFORMED);
        seen = true;
        out[n++] = cls == CC_DEGREE ? DEGREE_MARK : cls == CC_MINUTE ? '\'' : '"';
        skipSeparators = true;
        break;
      }
      case CC_SEPARATOR:
        if (skipSeparators) break;
        skipSeparators = true;
        if (!letters || n == 0) break;
        // Between numbers a blank stands for the next mark not yet given.
        if (!degree) {
          degree = true;
          out[n++] = DEGREE_MARK;
        } else if (!minute) {
          minute = true;
          out[n++] = '\'';
        } else if (!second) {
          second = true;
          out[n++] = '"';
        } else {
          return fail(ATOB_MALFORMED);
        }
        break;
      default:
        return fail(ATOB_INVALID_CHAR);
    }
  }
}

int CAsciiToBinary::GetNumber(double* out) {
  if (!out) return ATOB_INTERNAL;
  const char* p = m_pszFiltered;
  double sign = 1.0;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    sign = -1.0;
    ++p;
  }
  *out = sign * parse_unsigned(p, p + std::strlen(p));
  return ATOB_OK;
}

int CAsciiToBinary::GetDegrees(double* out) {
  if (!out) return ATOB_INTERNAL;
  if (!m_bLatLetters && !m_bLonLetters) return ATOB_INTERNAL;
  const char* p = m_pszFiltered;
  double sign = 1.0;
  const char c = *p;
  if (c == '+' || (m_bLatLetters && c == 'N') || (m_bLonLetters && c == 'E')) {
    ++p;
  } else if (c == '-' || (m_bLatLetters && c == 'S') || (m_bLonLetters && c == 'W')) {
    sign = -1.0;
    ++p;
  } else if (!(c >= '0' && c <= '9')) {
    return ATOB_INVALID_CHAR;
  }

  double parts[3] = {0.0, 0.0, 0.0};
  bool given[3] = {false, false, false};
  for (;;) {
    const char* begin = p;
    while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
    const double value = parse_unsigned(begin, p);
    int slot;
    if (*p == DEGREE_MARK) {
      slot = 0;
    } else if (*p == '\'') {
      slot = 1;
    } else if (*p == '"') {
      slot = 2;
    } else if (*p == 0) {
      if (begin == p) break;
      slot = !given[0] ? 0 : !given[1] ? 1 : 2;
      if (slot == 2 && given[2]) return ATOB_MALFORMED;
      parts[slot] = value;
      given[slot] = true;
      break;
    } else {
      return ATOB_INVALID_CHAR;
    }
    if (given[slot]) return ATOB_MALFORMED;
    parts[slot] = value;
    given[slot] = true;
    ++p;
  }
  *out = sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0);
  return ATOB_OK;
}

int CAsciiToBinary::GetBcd(std::uint32_t* integer, std::uint32_t* fraction) {
  if (!integer || !fraction) return ATOB_INTERNAL;
  *integer = 0;
  *fraction = 0;
  const char* p = m_pszFiltered;
  int digits = 0;
  for (; *p && *p != '.'; ++p) {
    if (*p < '0' || *p > '9') return ATOB_INVALID_CHAR;
    if (++digits >= 5) return ATOB_TOO_LARGE;
    *integer = (*integer << 4) | static_cast<std::uint32_t>(*p - '0');
  }
  if (*p == '.') ++p;
  int shift = 28;
  for (digits = 0; *p; ++p) {
    if (*p < '0' || *p > '9') return ATOB_INVALID_CHAR;
    if (++digits > 5) return ATOB_TOO_LARGE;
    *fraction |= static_cast<std::uint32_t>(*p - '0') << shift;
    shift -= 4;
  }
  return ATOB_OK;
}

int CAsciiToBinary::GetBcdFrequency(int low, int high, int maxFractionDigits) {
  std::uint32_t integer = 0, fraction = 0;
  const int status = GetBcd(&integer, &fraction);
  if (status != ATOB_OK) return status;
  const std::uint32_t lo = static_cast<std::uint32_t>(low), hi = static_cast<std::uint32_t>(high);
  if (integer > hi + 0x100) return ATOB_ABOVE_RANGE;
  if (integer < lo) return ATOB_BELOW_RANGE;
  if (integer > hi && integer < lo + 0x100) return ATOB_BELOW_RANGE;
  if (integer > hi) {
    // The full form: only the channels of the band's spacing.
    const std::uint32_t second = (fraction >> 24) & 0xF;
    if (maxFractionDigits == 2) {
      if ((fraction & 0x00FFFFFF) != 0 || (second != 0 && second != 5)) return ATOB_MALFORMED;
    } else {
      const std::uint32_t pair = (fraction >> 20) & 0xFF;
      if ((fraction & 0x000FFFFF) != 0) return ATOB_MALFORMED;
      if (pair != 0x00 && pair != 0x20 && pair != 0x25 && pair != 0x50 && pair != 0x70 && pair != 0x75)
        return ATOB_MALFORMED;
    }
  }
  // The leading 1 falls off: 118.25 and 18.25 give the same value.
  const std::uint16_t value = static_cast<std::uint16_t>((integer << 8) | (fraction >> 24));
  const int range = check_range<NUMBER_RANGE_U16>(m_pRange, value);
  if (range != ATOB_OK) return range;
  *static_cast<std::uint16_t*>(m_pOutputVariable) = value;
  return ATOB_OK;
}

int CAsciiToBinary::StoreMeters48(double meters) {
  const std::int64_t value = shifted48(meters * 65536.0);
  const int range = check_range48(m_pRange, value);
  if (range != ATOB_OK) return range;
  store_i64(m_pOutputVariable, value);
  return ATOB_OK;
}

int CAsciiToBinary::GetFeet() {
  double feet = 0.0;
  const int status = GetNumber(&feet);
  if (status != ATOB_OK) return status;
  if (feet < -TWO_POW_31) return ATOB_BELOW_RANGE;
  if (feet > TWO_POW_31 - 1.0) return ATOB_ABOVE_RANGE;
  return StoreMeters48(feet * METERS_PER_FOOT);
}

int CAsciiToBinary::GetMeters() {
  double meters = 0.0;
  const int status = GetNumber(&meters);
  if (status != ATOB_OK) return status;
  if (meters < -TWO_POW_31) return ATOB_TOO_SMALL;
  if (meters > TWO_POW_31 - 1.0) return ATOB_TOO_LARGE;
  return StoreMeters48(meters);
}

int CAsciiToBinary::StoreU16(double value) {
  const std::uint16_t stored = static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::trunc(value)));
  const int range = check_range<NUMBER_RANGE_U16>(m_pRange, stored);
  if (range != ATOB_OK) return range;
  *static_cast<std::uint16_t*>(m_pOutputVariable) = stored;
  return ATOB_OK;
}

int CAsciiToBinary::ConvertAngleLon() {
  double degrees = 0.0;
  const int status = GetDegrees(&degrees);
  if (status != ATOB_OK) return status;
  const double units = std::round(degrees * LON48_PER_DEGREE);
  if (units >= INT64_LIMIT) return ATOB_TOO_LARGE;
  if (units <= -INT64_LIMIT) return ATOB_TOO_SMALL;
  store_i64(m_pOutputVariable, shifted48(units));
  if (m_pRange) {
    OZV_ASSERT_MSG(false, "Number Type does not support range checking");
    return ATOB_NO_RANGE;
  }
  return ATOB_OK;
}

int CAsciiToBinary::ConvertAngleLat() {
  double degrees = 0.0;
  const int status = GetDegrees(&degrees);
  if (status != ATOB_OK) return status;
  const double d = degrees * LAT48_PER_DEGREE;
  if (d < -TWO_POW_47) return ATOB_TOO_SMALL;
  if (d > TWO_POW_47 - 1.0) return ATOB_TOO_LARGE;
  const std::int64_t value = shifted48(d);
  const int range = check_range48(m_pRange, value);
  if (range != ATOB_OK) return range;
  store_i64(m_pOutputVariable, value);
  return ATOB_OK;
}

int CAsciiToBinary::Convert() {
  OZV_ASSERT(m_pcszSource);
  OZV_ASSERT(m_pszFiltered);
  OZV_ASSERT(m_pOutputVariable);
  if (!m_pcszSource || !m_pszFiltered || !m_pOutputVariable) return m_status = ATOB_INTERNAL;

  switch (m_type) {
    case NUMBER_TYPE_UINT16: case NUMBER_TYPE_ANGLE16: case NUMBER_TYPE_COM_FREQ: case NUMBER_TYPE_UINT16_64THS:
    case NUMBER_TYPE_LON: case NUMBER_TYPE_LAT: case NUMBER_TYPE_ALT_FEET: case NUMBER_TYPE_ALT_METERS:
    case NUMBER_TYPE_TRANSPONDER: case NUMBER_TYPE_NAV_FREQ: case NUMBER_TYPE_ALT_I32_256:
    case NUMBER_TYPE_ALT_UNITS: case NUMBER_TYPE_ALT_WHOLE_FEET: case NUMBER_TYPE_ALT_UNITS_INT:
    case NUMBER_TYPE_PERCENT_16383: case NUMBER_TYPE_PERCENT_32767: case NUMBER_TYPE_PERCENT_SIGNED:
    case NUMBER_TYPE_UINT16_256THS: case NUMBER_TYPE_LON_DMS: case NUMBER_TYPE_LAT_DMS:
    case NUMBER_TYPE_LAT_DEGREES: case NUMBER_TYPE_LON_DEGREES:
      break;
    default:
      // Nothing is stored, so the caller must not take this for success.
      OZV_ASSERT_MSG(false, "NUMBER_TYPE not supported");
      return m_status = ATOB_INTERNAL;
  }

  m_status = Filter();
  if (m_status != ATOB_OK) return m_status;

  const bool metric = metric_altitudes();
  double v = 0.0;
  switch (m_type) {
    case NUMBER_TYPE_UINT16:
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0) m_status = ATOB_NEGATIVE;
      else if (v >= 65536.0) m_status = ATOB_TOO_LARGE;
      else m_status = StoreU16(v);
      break;
    case NUMBER_TYPE_ANGLE16:
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0) {
        m_status = ATOB_TOO_SMALL;
      } else if (v > 360.0) {
        m_status = ATOB_TOO_LARGE;
      } else {
        // 360 degrees wraps to 0, as the binary angle does.
        *static_cast<std::uint16_t*>(m_pOutputVariable) =
            static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::trunc(v * ANGLE16_PER_DEGREE)));
        m_status = m_pRange ? ATOB_NO_RANGE : ATOB_OK;
      }
      break;
    case NUMBER_TYPE_COM_FREQ:
      m_status = GetBcdFrequency(0x18, 0x36, 3);
      break;
    case NUMBER_TYPE_NAV_FREQ:
      m_status = GetBcdFrequency(0x08, 0x17, 2);
      break;
    case NUMBER_TYPE_UINT16_64THS:
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0.25) m_status = ATOB_TOO_SMALL;
      else if (v > 512.0) m_status = ATOB_TOO_LARGE;
      else m_status = StoreU16(v * 64.0);
      break;
    case NUMBER_TYPE_UINT16_256THS:
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0) m_status = ATOB_TOO_SMALL;
      else if (v >= 256.0) m_status = ATOB_TOO_LARGE;
      else m_status = StoreU16(v * 256.0);
      break;
    case NUMBER_TYPE_LON:
    case NUMBER_TYPE_LON_DMS:
      m_status = ConvertAngleLon();
      break;
    case NUMBER_TYPE_LAT:
    case NUMBER_TYPE_LAT_DMS:
      m_status = ConvertAngleLat();
      break;
    case NUMBER_TYPE_LAT_DEGREES:
    case NUMBER_TYPE_LON_DEGREES:
      if ((m_status = GetDegrees(&v)) != ATOB_OK) break;
      if ((m_status = check_range<NUMBER_RANGE_F64>(m_pRange, v)) != ATOB_OK) break;
      std::memcpy(m_pOutputVariable, &v, sizeof v);
      break;
    case NUMBER_TYPE_ALT_FEET:
    case NUMBER_TYPE_ALT_WHOLE_FEET:
      m_status = GetFeet();
      break;
    case NUMBER_TYPE_ALT_METERS:
      m_status = GetMeters();
      break;
    case NUMBER_TYPE_ALT_UNITS:
    case NUMBER_TYPE_ALT_UNITS_INT:
      m_status = metric ? GetMeters() : GetFeet();
      break;
    case NUMBER_TYPE_ALT_I32_256: {
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      const double scaled = (metric ? v : v * METERS_PER_FOOT) * 256.0;
      if (scaled < -TWO_POW_31) {
        m_status = ATOB_TOO_SMALL;
      } else if (scaled > TWO_POW_31 - 1.0) {
        m_status = ATOB_TOO_LARGE;
      } else {
        const std::int32_t value = static_cast<std::int32_t>(std::trunc(scaled));
        if ((m_status = check_range<NUMBER_RANGE_I32>(m_pRange, value)) == ATOB_OK)
          *static_cast<std::int32_t*>(m_pOutputVariable) = value;
      }
      break;
    }
    case NUMBER_TYPE_TRANSPONDER: {
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0) {
        m_status = ATOB_TOO_SMALL;
      } else if (v > 7777.0) {
        m_status = ATOB_TOO_LARGE;
      } else {
        int number = static_cast<int>(v);
        std::uint32_t packed = 0;
        for (int shift = 0; shift < 16; shift += 4, number /= 10) {
          const int digit = number % 10;
          if (digit > 7) {
            m_status = ATOB_BAD_OCTAL_DIGIT;
            break;
          }
          packed |= static_cast<std::uint32_t>(digit) << shift;
        }
        if (m_status == ATOB_OK) m_status = StoreU16(packed);
      }
      break;
    }
    case NUMBER_TYPE_PERCENT_16383:
    case NUMBER_TYPE_PERCENT_32767:
    case NUMBER_TYPE_PERCENT_SIGNED: {
      if ((m_status = GetNumber(&v)) != ATOB_OK) break;
      if (v < 0) {
        m_status = ATOB_BELOW_RANGE;
      } else if (v > 100.0) {
        m_status = ATOB_ABOVE_RANGE;
      } else if (m_type == NUMBER_TYPE_PERCENT_16383) {
        m_status = StoreU16(v * 163.83);
      } else if (m_type == NUMBER_TYPE_PERCENT_32767) {
        m_status = StoreU16(v * 327.67);
      } else {
        const std::int16_t value = static_cast<std::int16_t>(static_cast<int>(std::trunc(v * 327.67)) - 16384);
        if ((m_status = check_range<NUMBER_RANGE_I16>(m_pRange, value)) == ATOB_OK)
          *static_cast<std::int16_t*>(m_pOutputVariable) = value;
      }
      break;
    }
    default:
      break;
  }
  return m_status;
}

int ascii_to_binary(const char* pszBuf, int type, void* pVar) {
  OZV_ASSERT(pszBuf);
  OZV_ASSERT(pVar);
  CAsciiToBinary conversion;
  int status = conversion.Init(pszBuf, type, pVar, nullptr);
  if (status == ATOB_OK) status = conversion.Convert();
  return status;
}

int ascii_to_binary_ranged(const char* buf, void* var, const NUMBER_RANGE_I64* range) {
  OZV_ASSERT(buf);
  OZV_ASSERT(var);
  CAsciiToBinary conversion;
  int status = conversion.Init(buf, NUMBER_TYPE_ALT_UNITS_INT, var, range);
  if (status == ATOB_OK) status = conversion.Convert();
  return status;
}
