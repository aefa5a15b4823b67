// UTF-8 iteration: any bytes are walked without reading past the string,
// every code point is a valid scalar value or a single byte, and the
// iterator and the counter agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/text/utf8string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  const UTF8String s(bytes.c_str(), UTF8String::SOURCE_UTF8);
  int steps = 0;
  for (UTF8String::Iterator it = s.Begin(); !it.AtEnd(); ++it) {
    const std::uint32_t cp = *it;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) __builtin_trap();
    if (++steps > static_cast<int>(bytes.size())) __builtin_trap();
  }
  if (steps != utf8_character_count(bytes.data(), bytes.data() + bytes.size())) __builtin_trap();
  // Latin-1 and UTF-16 sources always give text that decodes cleanly.
  const UTF8String latin(bytes.c_str(), UTF8String::SOURCE_ANSI);
  std::u16string wide(size / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const UTF8String fromWide(wide.data(), static_cast<int>(wide.size()));
  for (const UTF8String* t : {&latin, &fromWide}) {
    std::uint32_t at = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(t->GetData());
    while (at < t->GetLength()) {
      std::uint32_t length = 0;
      utf8_decode(p + at, t->GetLength() - at, &length);
      if (length == 1 && p[at] >= 0x80) __builtin_trap();
      at += length;
    }
  }
  return 0;
}
