// Image formats and the image records shared by the window layer's surfaces,
// the textures, the pixel converters and g2d_texture_create_ex. Header only:
// the window layer includes it without linking the graphics library.
#pragma once

#include <cstdint>

// Pixel formats, 16 bits in image records and 32 bits in a texture.
constexpr std::int32_t IMG_8_BIT_MONOCHROME = 0;
constexpr std::int32_t IMG_8_BIT_INDEXED = 1;
constexpr std::int32_t IMG_15_BIT = 2;       // 1-5-5-5
constexpr std::int32_t IMG_16_BIT = 3;       // 5-6-5
constexpr std::int32_t IMG_16_BIT_4444 = 4;
constexpr std::int32_t IMG_24_BIT = 5;
constexpr std::int32_t IMG_32_BIT = 6;
constexpr std::int32_t IMG_DXT1 = 7;
constexpr std::int32_t IMG_DXT3 = 8;
constexpr std::int32_t IMG_DXT5 = 9;
constexpr std::int32_t IMG_DUDV = 10;        // two 8-bit components
constexpr std::int32_t IMG_PTC = 11;
constexpr std::int32_t IMG_1_BIT_GRAYSCALE = 12;
constexpr std::int32_t IMG_8_BIT_GRAYSCALE = 13;
constexpr std::int32_t IMG_16_BIT_GRAYSCALE = 14;
constexpr std::int32_t IMG_FLOAT32_GRAYSCALE = 15;
constexpr std::int32_t IMG_FLOAT16_GRAYSCALE = 16;
constexpr std::int32_t IMG_64_BIT = 17;      // four 16-bit floats
constexpr std::int32_t IMG_MAX = 18;         // no image

inline bool image_format_is_dxt(std::uint32_t format) {
  return format == IMG_DXT1 || format == IMG_DXT3 || format == IMG_DXT5;
}

// Bytes of one level of a block-compressed format: whole 4 x 4 blocks, also
// below 4 x 4. Header only, so the front end's file reader sizes levels the
// way the textures do without linking them.
inline std::uint64_t image_dxt_level_bytes(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t blocks = std::uint64_t{(width + 3) / 4} * ((height + 3) / 4);
  return blocks * (format == IMG_DXT1 ? 8 : 16);
}

// No mip level.
constexpr std::uint32_t MIP_UNDEFINED = 0xFFFFFFFF;

struct IPOINT {
  std::int32_t x;
  std::int32_t y;
};

// Lock flags a texture lock writes into the record.
constexpr std::uint16_t IMAGE_LOCK_COLORKEY = 1;
constexpr std::uint16_t IMAGE_LOCK_ALPHA = 2;
constexpr std::uint16_t IMAGE_LOCK_CUBE = 4;
constexpr std::uint16_t IMAGE_LOCK_VOLUME = 8;

// One image: a window's off-screen surface, a locked surface or one level
// of a texture.
struct IMAGE {
  std::uint16_t format = 0;
  std::uint16_t flags = 0;           // lock flags
  IPOINT dim{};                      // pixels
  std::int32_t pitch = 0;            // bytes per row
  std::uint32_t* palette = nullptr;  // 256 entries, byte 3 alpha; may be null
  std::uint32_t len = 0;             // bytes of the pixel block
  void* image = nullptr;
};

struct IMAGE_EX {
  IMAGE img;
  std::int32_t depth = 1;  // volume slices; 1 for plain images
};
