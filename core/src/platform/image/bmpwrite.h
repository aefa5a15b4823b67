// 24-bit BMP files in memory, for screenshots.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::image {

// Encodes `width` x `height` RGB pixels (3 bytes each, rows top-down, no
// padding) as a 24-bit BMP file. False (and `out` empty) for an empty or
// too large image.
bool EncodeBmp24(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>* out);

}  // namespace plat::image
