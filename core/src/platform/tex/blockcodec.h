// DXT (BC1-BC3) blocks to and from 4 x 4 pixels in the program's 32-bit
// layout (bytes blue, green, red, alpha), over libsquish.
#pragma once

#include <cstdint>

namespace plat::tex {

enum class BlockFormat { Dxt1, Dxt3, Dxt5 };

// 16 pixels, row by row, 64 bytes.
void DecompressBlock(const void* block, BlockFormat format, std::uint8_t bgra[64]);
// The fast range fit; 8 bytes (DXT1) or 16 written.
void CompressBlockRangeFit(const std::uint8_t bgra[64], BlockFormat format, void* block);

}  // namespace plat::tex
