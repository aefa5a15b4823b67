// The aircraft label colour of the settings file: up to 15 bytes of text
// read as hexadecimal. Whatever the text, the parse either refuses it or
// gives a colour that writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/src/shell/settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char text[16];
  const size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
  std::memcpy(text, data, n);
  text[n] = '\0';
  std::uint32_t color = 0x5A5A5A5A;
  if (!label_color_parse(text, &color)) {
    if (color != 0x5A5A5A5A) std::abort();  // a refused text leaves the colour alone
    return 0;
  }
  char written[16];
  std::snprintf(written, sizeof written, "%08X", static_cast<unsigned>(color));
  std::uint32_t again = 0;
  if (!label_color_parse(written, &again) || again != color) std::abort();
  return 0;
}
