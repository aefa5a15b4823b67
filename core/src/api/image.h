// Plain in-memory images: a record with its pixel block, which the
// terrain, raster and drawing code fill. The caller owns both: free the
// pixels, then the record, with memory_free.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"

// Bytes per pixel of each format; 0 where images cannot be made of it.
extern const std::uint8_t pixel_size[IMG_MAX];

struct Image {
  std::int32_t format;  // one of IMG_...
  std::int32_t width;
  std::int32_t height;
  std::int32_t stride;  // bytes per row, a multiple of 4
  std::uint8_t* pixels;
  std::int32_t size;    // stride x height
};

// A new image of the size and format in *out; 0, or -1 (nothing made).
int image_create(Image** out, int width, int height, std::uint32_t format);
// A pixel block for a new size (the old pixels are dropped unless the size
// and row length stay). 0, or -1 with no pixels left.
int image_resize(Image* image, int width, int height);
