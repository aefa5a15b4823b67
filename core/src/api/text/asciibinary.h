// Text forms of typed values: binary_to_ascii shows a value of a NUMBER_TYPE
// as text, ascii_to_binary parses user text back (with optional range
// limits and detailed status codes), and the GUID text forms.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"

// NUMBER_TYPE codes. Callers and configuration items store them, so the
// values never change.
constexpr int NUMBER_TYPE_UINT16 = 0;
constexpr int NUMBER_TYPE_ANGLE16 = 14;        // 65536 = 360 degrees
constexpr int NUMBER_TYPE_COM_FREQ = 18;       // BCD after the leading 1
constexpr int NUMBER_TYPE_UINT16_64THS = 19;
constexpr int NUMBER_TYPE_LON = 20;            // LATLONALT lon field
constexpr int NUMBER_TYPE_LAT = 21;            // LATLONALT lat field
constexpr int NUMBER_TYPE_ALT_FEET = 22;       // 32.32 metres shown in feet
constexpr int NUMBER_TYPE_ALT_METERS = 23;     // 32.32 metres
constexpr int NUMBER_TYPE_TRANSPONDER = 25;    // BCD of four octal digits
constexpr int NUMBER_TYPE_NAV_FREQ = 50;
constexpr int NUMBER_TYPE_ALT_I32_256 = 58;    // signed metres x 256
constexpr int NUMBER_TYPE_ALT_UNITS = 61;      // 32.32 metres in the user's units
constexpr int NUMBER_TYPE_ALT_WHOLE_FEET = 78;
constexpr int NUMBER_TYPE_ALT_UNITS_INT = 80;
constexpr int NUMBER_TYPE_PERCENT_16383 = 83;
constexpr int NUMBER_TYPE_PERCENT_32767 = 84;
constexpr int NUMBER_TYPE_PERCENT_SIGNED = 90;
constexpr int NUMBER_TYPE_UINT16_256THS = 91;
constexpr int NUMBER_TYPE_LON_DMS = 92;
constexpr int NUMBER_TYPE_LAT_DMS = 93;
constexpr int NUMBER_TYPE_LAT_DEGREES = 94;    // double, degrees
constexpr int NUMBER_TYPE_LON_DEGREES = 95;    // double, degrees

// Added to a code: binary_to_ascii drops the leading zeros of its text.
constexpr int NUMBER_TYPE_STRIP_ZEROS = 0x10000;

// ascii_to_binary statuses. The value is stored only on success, except
// where a status says otherwise.
constexpr int ATOB_OK = 0;
constexpr int ATOB_NULL_OUTPUT = 2;
constexpr int ATOB_NO_RANGE = 3;           // range given for a type without one; stored
constexpr int ATOB_INVALID_CHAR = 4;
constexpr int ATOB_BELOW_RANGE = 5;
constexpr int ATOB_ABOVE_RANGE = 6;
constexpr int ATOB_MALFORMED = 8;
constexpr int ATOB_TOO_LARGE = 11;
constexpr int ATOB_TOO_SMALL = 12;
constexpr int ATOB_NEGATIVE = 14;
constexpr int ATOB_BAD_OCTAL_DIGIT = 15;
constexpr int ATOB_NULL_INPUT = 17;
constexpr int ATOB_NO_MEMORY = 18;
constexpr int ATOB_INTERNAL = 19;

// Range records {minimum, maximum} in the stored type. The 48-bit types
// (21, 93, 22, 23, 61, 78, 80) take two 32.32 values, compared with their
// low 16 bits ignored.
struct NUMBER_RANGE_U16 { std::uint16_t minimum, maximum; };
struct NUMBER_RANGE_I16 { std::int16_t minimum, maximum; };
struct NUMBER_RANGE_I32 { std::int32_t minimum, maximum; };
struct NUMBER_RANGE_F64 { double minimum, maximum; };
struct NUMBER_RANGE_I64 { std::int64_t minimum, maximum; };

// Formats `var` as `type` says into `buf` (at most `bufSize` bytes with the
// terminator), or, with a null `buf`, into a 256-byte buffer of the calling
// thread that the thread's next such call overwrites. Returns the text.
char* binary_to_ascii(const void* var, int type, char* buf, int bufSize);

// Parses `text` as `type` into `var`; returns an ATOB_ status.
int ascii_to_binary(const char* text, int type, void* var);
// Type 80 (altitude in feet, or metres with metric units) with a range of
// two 32.32 values.
int ascii_to_binary_ranged(const char* text, void* var, const NUMBER_RANGE_I64* range);

// Angles in degrees into `out` (`size` bytes with the terminator). The
// format is 0 (degrees), 1 (degrees and minutes) or 2 (degrees, minutes and
// seconds). BinaryDegreesToAscii takes a non-negative angle, its sign being
// the caller's hemisphere letter; the other two write that letter first.
// The degree sign is the single byte 0xB0.
void BinaryDegreesToAscii(char* out, int size, const double* degrees, int format);
void BinaryLatitudeToAscii(char* out, int size, const double* degrees, int format);
void BinaryLongitudeToAscii(char* out, int size, const double* degrees, int format);

// Hemisphere letters, lat/lon format and fractional digits from the
// language table and [Main] of the main configuration file. Primary
// thread, at start-up, before any formatting.
void latlon_display_settings_load();
// The lat/lon format in use (0, 1 or 2) and the fractional digits (1..6).
int latlon_display_format_get();
int latlon_display_digits_get();

// One conversion of ascii_to_binary; callers with a range of another type
// use it directly.
class CAsciiToBinary {
 public:
  CAsciiToBinary() = default;
  ~CAsciiToBinary();
  CAsciiToBinary(const CAsciiToBinary&) = delete;
  CAsciiToBinary& operator=(const CAsciiToBinary&) = delete;

  // Keeps the arguments (the type without NUMBER_TYPE_STRIP_ZEROS) and
  // reserves the filtered copy; returns the status.
  int Init(const char* text, int type, void* var, const void* range);
  // The type's parse; returns the status.
  int Convert();
  int Status() const { return m_status; }

 private:
  int ReserveFiltered(std::uint32_t size);
  int Filter();
  int GetNumber(double* out);
  int GetDegrees(double* out);
  int GetBcd(std::uint32_t* integer, std::uint32_t* fraction);
  int GetBcdFrequency(int low, int high, int maxFractionDigits);
  int GetFeet();
  int GetMeters();
  int StoreMeters48(double meters);
  int StoreU16(double value);
  int ConvertAngleLon();
  int ConvertAngleLat();

  const char* m_pcszSource = nullptr;
  int m_type = 0;
  std::uint32_t m_cchSource = 0;  // length + 1
  char* m_pszFiltered = nullptr;
  std::uint32_t m_cbFiltered = 0;
  void* m_pOutputVariable = nullptr;
  const void* m_pRange = nullptr;
  bool m_bLatLetters = false;
  bool m_bLonLetters = false;
  int m_status = 0;
};

// GUID text forms. The GUID text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// (braces optional), or up to four comma-separated hexadecimal 32-bit words.
// `out` is cleared first. Returns out.
GUID* String_To_GUID128(GUID* out, const char* text);
// Only the 36-character form or the same in braces; `out` is unchanged on
// any failure.
void Util_Set_Guid_From_String(const char* text, GUID* out);
// The braced upper-case form and its terminator into `out` (more than 38
// bytes); 1, or 0 on failure.
int Util_Get_Formatted_String_From_Guid(char* out, unsigned cchMax, const GUID* guid);
