// MRCI blocks: any bytes decode without reading or writing outside the
// buffers, and a result is never more than the output size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/files/mrci.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 2) return 0;
  // The first two bytes choose the output size; the rest is the block.
  const int dstSize = data[0] | data[1] << 8;
  std::vector<std::uint8_t> src(data + 2, data + size);
  std::vector<std::uint8_t> dst(static_cast<std::size_t>(dstSize));
  for (auto decode : {mrci1_decompress, mrci2_decompress}) {
    // Both signatures, so every input reaches both decoders' bit streams.
    for (const char* sig : {"DS", "JM"}) {
      if (src.size() >= 2) {
        src[0] = static_cast<std::uint8_t>(sig[0]);
        src[1] = static_cast<std::uint8_t>(sig[1]);
      }
      int n = decode(src.data(), static_cast<int>(src.size()), dst.data(), dstSize);
      if (n < -1 || n > dstSize) __builtin_trap();
    }
  }
  return 0;
}
