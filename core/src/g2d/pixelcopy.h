// Copying rectangles between images of the same or of different pixel
// formats: a table of converters between 8-bit palette, 15-, 16-, 4444-,
// 24- and 32-bit pixels, DXT1 decoders of our own, DXT compression and
// decompression over the block codec, and PTC streams through the image
// codecs. Formats are named by their legacy codes (IMGFormatToFormatCode,
// plus 1555 and 4444). Reentrant: the converters touch only their arguments
// and read-only tables.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"

namespace PTCImageCompression {
class PTCImageFactory1;
}

struct G2DRECT {
  std::int32_t x;
  std::int32_t y;
  std::int32_t size_x;
  std::int32_t size_y;
};

// Asked with the user value during long compressions; false stops them.
using G2D_COPY_CALLBACK = bool (*)(std::uintptr_t user);

// One side of a copy: pixels, byte length, pitch (for block formats the
// bytes of one block row divided by 4), format code, size and rectangle.
struct PIXEL_SURFACE {
  void* pixels;
  std::uint64_t length;
  std::int32_t pitch;
  std::uint32_t code;
  std::int32_t width;
  std::int32_t height;
  G2DRECT rect;
};

// The dispatcher. A rectangle outside its image, rectangles of different
// sizes, or a byte span past either block are refused with a report; a pair
// of codes without a converter reports and copies nothing.
void d3d_texture_copy_rect_callback(const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src,
                                    const std::uint32_t* palette, int period, G2D_COPY_CALLBACK callback,
                                    std::uintptr_t user);
// Whole images: rectangles (0, 0, width, height) on both sides.
void d3d_texture_copy(void* dstPixels, std::uint64_t dstLength, std::int32_t dstPitch, std::uint32_t dstCode,
                      std::int32_t dstWidth, std::int32_t dstHeight, const void* srcPixels, std::uint64_t srcLength,
                      std::int32_t srcPitch, std::uint32_t srcCode, std::int32_t srcWidth, std::int32_t srcHeight,
                      const std::uint32_t* palette);

// From image records: 0, or -1 for a missing record.
int g2d_texture_copy(IMAGE* dst, const IMAGE* src);
int g2d_texture_copy_rect(IMAGE* dst, const G2DRECT* dstRect, const IMAGE* src, const G2DRECT* srcRect);
int g2d_texture_copy_rect_callback(IMAGE* dst, const G2DRECT* dstRect, const IMAGE* src, const G2DRECT* srcRect,
                                   int period, G2D_COPY_CALLBACK callback, std::uintptr_t user);

// The DXT1 decoders' channel-widening tables (built once; start-up calls it
// so that no conversion builds them on the way).
void InitDXTColourTables();
// Surface formats of the block codec: 0 DXT1, 1 DXT3, 2 DXT5, 3 32-bit,
// 4 15-bit; 0 (reported) for others.
std::uint32_t PixelFormatToBPP(std::uint32_t surfaceFormat);

// The process-wide PTC image factory that graphics start-up creates; null
// (reported) while there is none.
PTCImageCompression::PTCImageFactory1* g2d_get_ptc_image_factory();
extern PTCImageCompression::PTCImageFactory1* g_pPTCImageFactory;
