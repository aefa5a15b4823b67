// GUID text forms: the braced GUID text, the bare 36-character form, and the
// numeric form of up to four comma-separated hexadecimal words.
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/textconv.h"

namespace {

constexpr int GUID_TEXT_LENGTH = 38;  // with braces
constexpr int GUID_BODY_LENGTH = 36;

// The four 32-bit words of a GUID in memory order (little-endian words, so
// the first is Data1).
void guid_from_words(GUID* out, const std::uint32_t words[4]) {
  unsigned char bytes[16];
  for (int w = 0; w < 4; ++w) LeStore(bytes + 4 * w, words[w]);
  out->Data1 = LeLoad<std::uint32_t>(bytes);
  out->Data2 = LeLoad<std::uint16_t>(bytes + 4);
  out->Data3 = LeLoad<std::uint16_t>(bytes + 6);
  std::memcpy(out->Data4, bytes + 8, 8);
}

void parse_numeric(GUID* out, const char* text) {
  std::uint32_t words[4] = {0, 0, 0, 0};
  int word = 0;
  for (const char* p = text; *p && word < 4; ++p) {
    const char c = *p;
    if (c == ',') {
      ++word;
      continue;
    }
    if (c == 'h' || c == 'H') continue;
    std::uint32_t digit = 0;  // anything else counts as a zero digit
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    words[word] = (words[word] << 4) | digit;
  }
  guid_from_words(out, words);
}

// The braced text through the system's parser; false when it fails.
bool parse_text_form(GUID* out, const char* text) {
  const std::size_t length = std::strlen(text);
  const bool braced = text[0] == '{';
  char narrow[GUID_TEXT_LENGTH + 1];
  if (length > static_cast<std::size_t>(braced ? GUID_TEXT_LENGTH : GUID_TEXT_LENGTH - 2)) {
    OZV_ASSERT_MSG(false, "String_To_GUID128: StringCchPrintfW failed");
    return false;
  }
  if (braced) {
    std::memcpy(narrow, text, length + 1);
  } else {
    narrow[0] = '{';
    std::memcpy(narrow + 1, text, length);
    narrow[length + 1] = '}';
    narrow[length + 2] = 0;
  }
  WCHAR wide[GUID_TEXT_LENGTH + 1];
  if (plat::sys::MultiByteToWideChar(plat::sys::CP_UTF8, 0, narrow, -1, wide, GUID_TEXT_LENGTH + 1) == 0) {
    OZV_ASSERT_MSG(false, "String_To_GUID128: StringCchPrintfW failed");
    return false;
  }
  if (FAILED(plat::com::IIDFromString(wide, out))) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s: IIDFromString failed on GUID %s", "String_To_GUID128", text);
    return false;
  }
  return true;
}

bool string_to_guid(GUID* out, const char* text) {
  *out = GUID_NULL;
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == ',' || *p == 'h') break;
    if (*p == '-' || *p == '{' || *p == '}') return parse_text_form(out, text);
  }
  parse_numeric(out, text);
  return true;
}

}  // namespace

GUID* String_To_GUID128(GUID* out, const char* text) {
  if (!out) return out;
  string_to_guid(out, text);
  return out;
}

void Util_Set_Guid_From_String(const char* text, GUID* out) {
  if (!text) {
    OZV_ASSERT_MSG(false, "NULL source string");
    return;
  }
  const std::size_t length = std::strlen(text);
  const char* body = text;
  if (length == GUID_TEXT_LENGTH && text[0] == '{' && text[GUID_TEXT_LENGTH - 1] == '}') {
    body = text + 1;
  } else if (length != GUID_BODY_LENGTH) {
    OZV_ASSERT_MSG(false,
                   "Source string in bad format, must be XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX or "
                   "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
    return;
  }
  if (body[8] != '-' || body[13] != '-' || body[18] != '-' || body[23] != '-') {
    OZV_ASSERT_MSG(false, "Source string in bad format, must be XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
    return;
  }
  GUID parsed;
  if (!out || !string_to_guid(&parsed, text)) return;
  *out = parsed;
}

int Util_Get_Formatted_String_From_Guid(char* out, unsigned cchMax, const GUID* guid) {
  if (!out) {
    OZV_ASSERT_MSG(false, "NULL string ptr passed in.");
    return 0;
  }
  if (cchMax <= GUID_TEXT_LENGTH) {
    OZV_ASSERT_MSG(false, "String must take 38 chars and a NULL.");
    return 0;
  }
  WCHAR wide[GUID_TEXT_LENGTH + 1];
  if (!guid || plat::com::StringFromGUID2(*guid, wide, GUID_TEXT_LENGTH + 1) == 0 ||
      plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, wide, -1, out, cchMax > 64 ? 64 : static_cast<int>(cchMax), nullptr,
                                     nullptr) == 0) {
    OZV_ASSERT_MSG(false, "Error converting GUID to String");
    return 0;
  }
  return 1;
}
