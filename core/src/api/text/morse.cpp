// Morse text of navigation identifiers.
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/util.h"

namespace {

const char* const kLetters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                  ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                  "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
const char* const kDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                 ".....", "-....", "--...", "---..", "----."};

// Null for a character without a code.
const char* code_of(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  switch (c) {
    case '"': return ".-..-.";
    case '\'': return ".----.";
    case '(': return "-.--.";  // ITU: "(" and ")" differ
    case ')': return "-.--.-";
    case ',': return "--..--";
    case '-': return "-....-";
    case '.': return ".-.-.-";
    case '/': return "-..-.";
    case ':': return "---...";
    case '?': return "..--..";
    case ' ': return " ";
    case '\t':
      OZV_ASSERT_MSG(false, "who is using this?");
      return "   ";
    case '\n':
      OZV_ASSERT_MSG(false, "who is using this?");
      return "       ";
    default: return nullptr;
  }
}

}  // namespace

int ascii_to_morse(const char* ascii, char* buf, int size) {
  OZV_ASSERT(ascii);
  OZV_ASSERT(buf);
  if (!ascii || !buf || size <= 0) return -1;
  buf[0] = 0;
  int n = 0;
  const char* p = ascii;
  for (; *p; ++p) {
    const char* code = code_of(*p);
    if (!code) {
      OZV_ASSERT_MSG(false, "unknown character\n");
      break;
    }
    const int needed = (p != ascii ? 1 : 0) + static_cast<int>(std::strlen(code)) + 1;
    if (needed > size - n) {
      OZV_ASSERT_MSG(false, "buffer too small\n");
      break;
    }
    if (p != ascii) buf[n++] = ' ';
    std::memcpy(buf + n, code, std::strlen(code));
    n += static_cast<int>(std::strlen(code));
    buf[n] = 0;
  }
  if (*p) {
    OZV_ASSERT_MSG(false, "output buffer too small\n");
    return -1;
  }
  return 0;
}
