// Any bytes as an .air file: every record id the bytes name is read into a
// small buffer (lengths past the end, 0xFFFFFFFF); each record read is then
// taken as a 1-D and a 2-D table, and the bytes as a configuration text to
// unescape, which never grows.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/include/lebytes.h"
#include "core/src/sim1/common/simutil.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("airrecord_fuzz", ".air", data, size);

  unsigned char buffer[256];
  for (size_t at = 0; at + 4 <= size && at < 64; at += 4) {
    const auto id = LeLoad<std::uint32_t>(data + at);
    std::memset(buffer, 0xA5, sizeof buffer);
    const std::uint32_t want = static_cast<std::uint32_t>(data[at] % sizeof buffer);
    if (air_record_read(path.c_str(), id, buffer, want) == 1) {
      (void)interp(buffer, want, 0.5);
      (void)interp2D(buffer, want, 0.5, -0.5);
    }
    // Bytes past the asked size are never written.
    for (size_t k = want; k < sizeof buffer; ++k) fuzz_check(buffer[k] == 0xA5);
  }

  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  char* out = unescape_cfg_text(text.c_str());
  fuzz_check(out && std::strlen(out) <= text.size());
  memory_free_ptr(out);
  ::unlink(path.c_str());
  return 0;
}
