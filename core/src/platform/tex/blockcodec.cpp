#include "core/src/platform/tex/blockcodec.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace plat::tex {

namespace {

int Flags(BlockFormat format) {
  switch (format) {
    case BlockFormat::Dxt1: return squish::kDxt1;
    case BlockFormat::Dxt3: return squish::kDxt3;
    case BlockFormat::Dxt5: return squish::kDxt5;
  }
  return squish::kDxt1;
}

// libsquish works on red, green, blue, alpha; the program on blue first.
void SwapRedBlue(std::uint8_t* pixels) {
  for (int i = 0; i < 16; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

}  // namespace

void DecompressBlock(const void* block, BlockFormat format, std::uint8_t bgra[64]) {
  squish::Decompress(bgra, block, Flags(format));
  SwapRedBlue(bgra);
}

void CompressBlockRangeFit(const std::uint8_t bgra[64], BlockFormat format, void* block) {
  std::uint8_t rgba[64];
  std::memcpy(rgba, bgra, sizeof rgba);
  SwapRedBlue(rgba);
  squish::Compress(rgba, block, Flags(format) | squish::kColourRangeFit);
}

}  // namespace plat::tex
