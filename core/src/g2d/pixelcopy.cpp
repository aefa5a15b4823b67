#include "core/src/g2d/pixelcopy.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/texture.h"
#include "core/src/platform/tex/blockcodec.h"
#include "core/src/terrain/ptcimage_iface.h"

PTCImageCompression::PTCImageFactory1* g_pPTCImageFactory = nullptr;

namespace {

constexpr std::uint32_t kDxt1 = 0x31545844;
constexpr std::uint32_t kDxt3 = 0x33545844;
constexpr std::uint32_t kDxt5 = 0x35545844;
constexpr std::uint32_t kPtc = 0x00435450;

// The dispatcher's column of a code (1-based as the table is told), 0 none.
int Column(std::uint32_t code) {
  switch (code) {
    case 8: return 1;
    case 555: case 1555: return 2;
    case 565: return 3;
    case 88: case 444: case 4444: return 4;
    case 24: return 5;
    case 32: return 6;
    case kDxt1: return 7;
    case kDxt3: return 8;
    case kDxt5: return 9;
    case kPtc: return 10;
    default: return 0;
  }
}

// Bytes per pixel of the pixel columns (1-6), 0 for the block columns.
int PixelBytes(int column) {
  static constexpr int kBytes[11] = {0, 1, 2, 2, 2, 3, 4, 0, 0, 0, 0};
  return column >= 0 && column <= 10 ? kBytes[column] : 0;
}

bool IsBlock(int column) { return column >= 7 && column <= 9; }
int BlockBytes(int column) { return column == 7 ? 8 : 16; }

// A pixel as channel values with their widths; width 0 means the format has
// no such channel (it reads as 0).
struct Channels {
  std::uint32_t r, g, b, a;
  int rw, gw, bw, aw;
};

std::uint32_t Widen(std::uint32_t v, int from, int to) {
  if (from == 0) return 0;
  // One alpha bit stands for all or nothing.
  if (from == 1) return v ? (1u << to) - 1 : 0;
  return to >= from ? v << (to - from) : v >> (from - to);
}

Channels Read(int column, const std::uint8_t* p, const std::uint32_t* palette) {
  switch (column) {
    case 1: {
      const std::uint32_t e = palette ? palette[*p] : (0xFF000000u | *p * 0x010101u);
      return {e >> 16 & 0xFF, e >> 8 & 0xFF, e & 0xFF, e >> 24, 8, 8, 8, 8};
    }
    case 2: {
      const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
      return {v >> 10 & 31, v >> 5 & 31, v & 31, v >> 15, 5, 5, 5, 1};
    }
    case 3: {
      const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
      return {v >> 11 & 31, v >> 5 & 63, v & 31, 0, 5, 6, 5, 0};
    }
    case 4: {
      const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
      return {v >> 8 & 15, v >> 4 & 15, v & 15, v >> 12, 4, 4, 4, 4};
    }
    case 5: return {p[2], p[1], p[0], 0, 8, 8, 8, 0};
    default: return {p[2], p[1], p[0], p[3], 8, 8, 8, 8};
  }
}

void Write(int column, std::uint8_t* p, const Channels& c) {
  auto put16 = [p](std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
  };
  switch (column) {
    case 2:
      put16(Widen(c.a, c.aw, 1) << 15 | Widen(c.r, c.rw, 5) << 10 | Widen(c.g, c.gw, 5) << 5 | Widen(c.b, c.bw, 5));
      return;
    case 3: put16(Widen(c.r, c.rw, 5) << 11 | Widen(c.g, c.gw, 6) << 5 | Widen(c.b, c.bw, 5)); return;
    case 4:
      put16(Widen(c.a, c.aw, 4) << 12 | Widen(c.r, c.rw, 4) << 8 | Widen(c.g, c.gw, 4) << 4 | Widen(c.b, c.bw, 4));
      return;
    case 5:
      p[0] = static_cast<std::uint8_t>(Widen(c.b, c.bw, 8));
      p[1] = static_cast<std::uint8_t>(Widen(c.g, c.gw, 8));
      p[2] = static_cast<std::uint8_t>(Widen(c.r, c.rw, 8));
      return;
    case 6:
      p[0] = static_cast<std::uint8_t>(Widen(c.b, c.bw, 8));
      p[1] = static_cast<std::uint8_t>(Widen(c.g, c.gw, 8));
      p[2] = static_cast<std::uint8_t>(Widen(c.r, c.rw, 8));
      p[3] = static_cast<std::uint8_t>(Widen(c.a, c.aw, 8));
      return;
    default: return;
  }
}

std::uint8_t* At(const PIXEL_SURFACE& s, std::int64_t x, std::int64_t y, int bytes) {
  return static_cast<std::uint8_t*>(s.pixels) + y * s.pitch + x * bytes;
}

// The converters of the pixel columns share one loop.
void ConvertPixels(const PIXEL_SURFACE& dst, int dstColumn, const PIXEL_SURFACE& src, int srcColumn,
                   const std::uint32_t* palette) {
  const int db = PixelBytes(dstColumn), sb = PixelBytes(srcColumn);
  for (std::int32_t j = 0; j < src.rect.size_y; ++j) {
    const std::uint8_t* s = At(src, src.rect.x, std::int64_t{src.rect.y} + j, sb);
    std::uint8_t* d = At(dst, dst.rect.x, std::int64_t{dst.rect.y} + j, db);
    for (std::int32_t i = 0; i < src.rect.size_x; ++i, s += sb, d += db) {
      if (srcColumn == 1 && dstColumn == 1) {
        *d = *s;  // indices stay indices
        continue;
      }
      Write(dstColumn, d, Read(srcColumn, s, palette));
    }
  }
}

// DXT1 channel widening to 8 bits.
struct WideningTables {
  std::uint8_t five[32];
  std::uint8_t six[64];
};
const WideningTables& Widening() {
  static const WideningTables tables = [] {
    WideningTables t{};
    for (int i = 0; i < 32; ++i) t.five[i] = static_cast<std::uint8_t>(i * 255 / 31);
    for (int i = 0; i < 64; ++i) t.six[i] = static_cast<std::uint8_t>(i * 255 / 63);
    return t;
  }();
  return tables;
}

// The four colours of a DXT1 block as (r, g, b); `wide` widens the 5-6-5
// channels first and interpolates on 8-bit values.
void Dxt1Palette(const std::uint8_t* block, bool wide, std::uint32_t colours[4][3]) {
  const std::uint32_t c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
  auto split = [&](std::uint32_t c, std::uint32_t* out) {
    out[0] = c >> 11 & 31;
    out[1] = c >> 5 & 63;
    out[2] = c & 31;
    if (wide) {
      const WideningTables& t = Widening();
      out[0] = t.five[out[0]];
      out[1] = t.six[out[1]];
      out[2] = t.five[out[2]];
    }
  };
  split(c0, colours[0]);
  split(c1, colours[1]);
  for (int k = 0; k < 3; ++k) {
    if (c0 > c1) {
      colours[2][k] = (2 * colours[0][k] + colours[1][k] + 1) / 3;
      colours[3][k] = (colours[0][k] + 2 * colours[1][k] + 1) / 3;
    } else {
      colours[2][k] = (colours[0][k] + colours[1][k]) / 2;
      colours[3][k] = 0;
    }
  }
}

void CopyDXT1To(const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src, bool to24) {
  if (dst.rect.size_x != src.rect.size_x || dst.rect.size_y != src.rect.size_y) return;
  OZV_ASSERT_MSG(src.width % 4 == 0, "dxSrc % 4 == 0");
  OZV_ASSERT_MSG(src.rect.x % 4 == 0 && src.rect.size_x % 4 == 0, "rectSrc.x % 4 == 0 && rectSrc.size_x % 4 == 0");
  OZV_ASSERT_MSG(src.rect.y % 4 == 0 && src.rect.size_y % 4 == 0, "rectSrc.y % 4 == 0 && rectSrc.size_y % 4 == 0");
  OZV_ASSERT_MSG(dst.rect.x % 4 == 0 && dst.rect.size_x % 4 == 0, "rectDst.x % 4 == 0 && rectDst.size_x % 4 == 0");
  if (src.width < 4 || src.rect.size_x < 4) return;
  const int db = to24 ? 3 : 2;
  for (std::int32_t by = 0; by * 4 < src.rect.size_y; ++by) {
    for (std::int32_t bx = 0; bx * 4 < src.rect.size_x; ++bx) {
      const std::uint8_t* block = At(src, 0, std::int64_t{src.rect.y} + 4 * by, 0) +
                                  2 * (std::int64_t{src.rect.x} + 4 * bx);
      std::uint32_t colours[4][3];
      Dxt1Palette(block, to24, colours);
      const std::uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | std::uint32_t{block[7]} << 24;
      for (int py = 0; py < 4 && by * 4 + py < dst.rect.size_y; ++py) {
        for (int px = 0; px < 4 && bx * 4 + px < dst.rect.size_x; ++px) {
          const std::uint32_t* c = colours[indices >> (2 * (py * 4 + px)) & 3];
          std::uint8_t* d = At(dst, std::int64_t{dst.rect.x} + 4 * bx + px, std::int64_t{dst.rect.y} + 4 * by + py, db);
          if (to24) {
            d[0] = static_cast<std::uint8_t>(c[2]);
            d[1] = static_cast<std::uint8_t>(c[1]);
            d[2] = static_cast<std::uint8_t>(c[0]);
          } else {
            const std::uint32_t v = c[0] << 11 | c[1] << 5 | c[2];
            d[0] = static_cast<std::uint8_t>(v);
            d[1] = static_cast<std::uint8_t>(v >> 8);
          }
        }
      }
    }
  }
}

plat::tex::BlockFormat BlockOf(std::uint32_t blockFormat) {
  return blockFormat == 0 ? plat::tex::BlockFormat::Dxt1
                          : blockFormat == 1 ? plat::tex::BlockFormat::Dxt3 : plat::tex::BlockFormat::Dxt5;
}

void DecompressDXTn_Squish(const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src, std::uint32_t blockFormat,
                           std::uint32_t surfaceFormat) {
  if (src.width % 4 != 0 || src.height % 4 != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "DecompressDXTn_Squish: Invalid texture size");
    return;
  }
  if (dst.rect.size_x != src.rect.size_x || dst.rect.size_y != src.rect.size_y) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "DecompressDXTn_Squish: src/dst rect size mismatch");
    return;
  }
  if (blockFormat > 2 || (surfaceFormat != 3 && surfaceFormat != 4)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "DecompressDXTn_Squish: Invalid destination format");
    return;
  }
  const int blockBytes = blockFormat == 0 ? 8 : 16;
  const int db = surfaceFormat == 3 ? 4 : 2;
  const std::int32_t x0 = src.rect.x / 4 * 4, y0 = src.rect.y / 4 * 4;
  for (std::int32_t by = y0; by < src.rect.y + src.rect.size_y; by += 4) {
    for (std::int32_t bx = x0; bx < src.rect.x + src.rect.size_x; bx += 4) {
      const std::uint8_t* block = At(src, 0, by, 0) + std::int64_t{bx / 4} * blockBytes;
      std::uint8_t bgra[64];
      plat::tex::DecompressBlock(block, BlockOf(blockFormat), bgra);
      for (int k = 0; k < 16; ++k) {
        const std::int32_t sx = bx + k % 4, sy = by + k / 4;
        // Only the rectangle is written, not the rest of its blocks.
        if (sx < src.rect.x || sy < src.rect.y || sx >= src.rect.x + src.rect.size_x ||
            sy >= src.rect.y + src.rect.size_y)
          continue;
        std::uint8_t* d = At(dst, sx - src.rect.x + dst.rect.x, sy - src.rect.y + dst.rect.y, db);
        const std::uint8_t* p = bgra + k * 4;
        if (surfaceFormat == 3) {
          std::memcpy(d, p, 4);
        } else {
          const std::uint32_t v = (p[3] >> 7) << 15 | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3;
          d[0] = static_cast<std::uint8_t>(v);
          d[1] = static_cast<std::uint8_t>(v >> 8);
        }
      }
    }
  }
}

void Copy32ToDXTn_Squish(const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src, std::uint32_t blockFormat, int period,
                         G2D_COPY_CALLBACK callback, std::uintptr_t user) {
  const bool aligned = dst.width % 4 == 0 && dst.height % 4 == 0 && dst.rect.x % 4 == 0 && dst.rect.y % 4 == 0 &&
                       dst.rect.size_x % 4 == 0 && dst.rect.size_y % 4 == 0;
  if (!aligned || dst.rect.size_x != src.rect.size_x || dst.rect.size_y != src.rect.size_y) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Copy32ToDXTn_Squish: Invalid texture size or rectangle");
    return;
  }
  if (blockFormat > 2) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Copy32ToDXTn_Squish: Invalid destination format");
    return;
  }
  const int blockBytes = blockFormat == 0 ? 8 : 16;
  const int every = period >= 16 ? period / 16 : 0;
  int count = 0;
  std::uint8_t* row = static_cast<std::uint8_t*>(dst.pixels) + std::int64_t{dst.pitch} * dst.rect.y +
                      std::int64_t{dst.rect.x} * PixelFormatToBPP(blockFormat) / 8;
  for (std::int32_t by = 0; by < src.rect.size_y; by += 4, row += std::int64_t{dst.pitch} * 4) {
    for (std::int32_t bx = 0; bx < src.rect.size_x; bx += 4) {
      std::uint8_t bgra[64];
      for (int k = 0; k < 16; ++k)
        std::memcpy(bgra + k * 4, At(src, std::int64_t{src.rect.x} + bx + k % 4, std::int64_t{src.rect.y} + by + k / 4, 4), 4);
      plat::tex::CompressBlockRangeFit(bgra, BlockOf(blockFormat), row + std::int64_t{bx / 4} * blockBytes);
      if (callback && every && ++count == every) {
        if (!callback(user)) return;
        count = 0;
      }
    }
  }
}

void CopyPTCToWhatever(std::uint32_t ptcFormat, const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src) {
  PTCImageCompression::PTCImageFactory1* factory = g2d_get_ptc_image_factory();
  if (!factory) return;
  PTCImageCompression::PTCImage1* image = nullptr;
  if (factory->OpenImageFromMemory(src.pixels, static_cast<std::uint32_t>(std::min<std::uint64_t>(src.length, 0xFFFFFFFF)),
                                   &image) != 0 ||
      !image) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CopyPTCToWhatever: Unable to open PTC image stream");
    return;
  }
  std::uint32_t level = 0;
  while (image->GetMipWidth(level) > static_cast<std::uint32_t>(src.width) &&
         image->GetMipHeight(level) > static_cast<std::uint32_t>(src.height) && level < 32)
    ++level;
  PTCImageCompression::PTCPixelFormatInfo info{};
  if (image->GetMipWidth(level) != static_cast<std::uint32_t>(src.width) ||
      image->GetMipHeight(level) != static_cast<std::uint32_t>(src.height) || dst.rect.size_x != src.rect.size_x ||
      dst.rect.size_y != src.rect.size_y) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CopyPTCToWhatever: Unhandled source/destination image size mismatch");
  } else if (image->GetPixelFormatInfo(ptcFormat, &info) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CopyPTCToWhatever: Unsupported pixel format?");
  } else {
    void* out = static_cast<std::uint8_t*>(dst.pixels) + std::int64_t{dst.pitch} * dst.rect.y +
                std::int64_t{dst.rect.x} * info.bitsPerPixel / 8;
    const std::uint32_t pitch = static_cast<std::uint32_t>(dst.pitch);
    if (image->Decompress(level, level, static_cast<std::uint32_t>(src.rect.x), static_cast<std::uint32_t>(src.rect.y),
                          static_cast<std::uint32_t>(src.rect.size_x), static_cast<std::uint32_t>(src.rect.size_y),
                          ptcFormat, &out, &pitch) != 0)
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CopyPTCToWhatever: PTC image decompression failed");
  }
  image->Release();
}

// The bytes a side's rectangle reaches, in 64 bits: the end of its last
// row (pixel formats) or block row (block formats).
bool SideFits(const PIXEL_SURFACE& s, int column, const char* which) {
  const G2DRECT& r = s.rect;
  bool ok = r.x >= 0 && r.y >= 0 && r.size_x >= 0 && r.size_y >= 0 &&
            std::int64_t{r.x} + r.size_x <= s.width && std::int64_t{r.y} + r.size_y <= s.height && s.pixels;
  if (ok && column != 10 && r.size_x > 0 && r.size_y > 0) {
    std::int64_t end = 0;
    if (IsBlock(column)) {
      const std::int64_t rows = (std::int64_t{r.y} + r.size_y + 3) / 4;
      const std::int64_t rowBytes = (std::int64_t{r.x} + r.size_x + 3) / 4 * BlockBytes(column);
      ok = s.pitch > 0 && rowBytes <= std::int64_t{s.pitch} * 4;
      end = rows * s.pitch * 4;
    } else {
      const std::int64_t bytes = PixelBytes(column);
      ok = s.pitch > 0 && (std::int64_t{r.x} + r.size_x) * bytes <= s.pitch;
      end = (std::int64_t{r.y} + r.size_y - 1) * s.pitch + (std::int64_t{r.x} + r.size_x) * bytes;
    }
    ok = ok && static_cast<std::uint64_t>(end) <= s.length;
  }
  if (!ok)
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "d3d_texture_copy: %s rectangle (%d, %d, %d, %d) leaves its %d x %d image of %llu bytes",
                 which, r.x, r.y, r.size_x, r.size_y, s.width, s.height, static_cast<unsigned long long>(s.length));
  return ok;
}

int SameCodeBytes(std::uint32_t code) {
  switch (code) {
    case 8: return 1;
    case 24: return 3;
    case 32: return 4;
    case 444: case 555: case 565: case 1555: case 4444: return 2;
    default: return 0;
  }
}

}  // namespace

void InitDXTColourTables() { (void)Widening(); }

std::uint32_t PixelFormatToBPP(std::uint32_t surfaceFormat) {
  switch (surfaceFormat) {
    case 0: return 4;
    case 1: case 2: return 8;
    case 3: return 32;
    case 4: return 16;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "unknown surface format!");
      return 0;
  }
}

PTCImageCompression::PTCImageFactory1* g2d_get_ptc_image_factory() {
  OZV_ASSERT_MSG(g_pPTCImageFactory != nullptr, "g_pPTCImageFactory != NULL");
  return g_pPTCImageFactory;
}

void d3d_texture_copy_rect_callback(const PIXEL_SURFACE& dst, const PIXEL_SURFACE& src,
                                    const std::uint32_t* palette, int period, G2D_COPY_CALLBACK callback,
                                    std::uintptr_t user) {
  const int dc = Column(dst.code), sc = Column(src.code);
  if (dst.rect.size_x != src.rect.size_x || dst.rect.size_y != src.rect.size_y) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "d3d_texture_copy: rectDst and rectSrc differ in size");
    return;
  }
  // Unknown codes are told below; sizes are checked where the code is known.
  if ((dc && !SideFits(dst, dc, "destination")) || (sc && !SideFits(src, sc, "source"))) return;
  if (src.rect.size_x == 0 || src.rect.size_y == 0) return;
  if (dst.code == src.code) {
    if (dst.pitch == src.pitch && dst.width == src.width && dst.height == src.height && src.rect.x == 0 &&
        src.rect.y == 0 && src.rect.size_x == src.width && src.rect.size_y == src.height && dst.rect.x == 0 &&
        dst.rect.y == 0 && SameCodeBytes(src.code)) {
      const std::uint64_t bytes = std::uint64_t(std::int64_t{src.pitch} * src.height);
      if (bytes <= src.length && bytes <= dst.length) std::memmove(dst.pixels, src.pixels, bytes);
      return;
    }
    if (const int bytes = SameCodeBytes(src.code)) {
      for (std::int32_t j = 0; j < src.rect.size_y; ++j)
        std::memmove(At(dst, dst.rect.x, std::int64_t{dst.rect.y} + j, bytes),
                     At(src, src.rect.x, std::int64_t{src.rect.y} + j, bytes),
                     static_cast<std::size_t>(src.rect.size_x) * bytes);
      return;
    }
  }
  if (dc >= 1 && dc <= 6 && sc >= 1 && sc <= 6 && !(dc == 1 && sc != 1)) {
    ConvertPixels(dst, dc, src, sc, palette);
    return;
  }
  if (dc >= 2 && dc <= 6 && sc >= 7 && sc <= 9) {
    const std::uint32_t block = static_cast<std::uint32_t>(sc - 7);
    if (dc == 2) return DecompressDXTn_Squish(dst, src, block, 4);
    if (dc == 6) return DecompressDXTn_Squish(dst, src, block, 3);
    if (sc == 7 && dc == 3) return CopyDXT1To(dst, src, false);
    if (sc == 7 && dc == 5) return CopyDXT1To(dst, src, true);
  }
  if (dc >= 7 && dc <= 9 && sc == 6) return Copy32ToDXTn_Squish(dst, src, static_cast<std::uint32_t>(dc - 7), period, callback, user);
  if (sc == 10 && dc >= 2 && dc <= 6) {
    static constexpr std::uint32_t kPtcFormat[7] = {0, 0, 4, 3, 6, 1, 2};
    return CopyPTCToWhatever(kPtcFormat[dc], dst, src);
  }
  OZV_REPORT_F(DEBUGR_LEVEL_ERRORBOX, "d3d_texture_copy: unknown format conversion from %d to %d",
               static_cast<int>(src.code), static_cast<int>(dst.code));
}

void d3d_texture_copy(void* dstPixels, std::uint64_t dstLength, std::int32_t dstPitch, std::uint32_t dstCode,
                      std::int32_t dstWidth, std::int32_t dstHeight, const void* srcPixels, std::uint64_t srcLength,
                      std::int32_t srcPitch, std::uint32_t srcCode, std::int32_t srcWidth, std::int32_t srcHeight,
                      const std::uint32_t* palette) {
  const PIXEL_SURFACE dst{dstPixels, dstLength, dstPitch, dstCode, dstWidth, dstHeight, {0, 0, dstWidth, dstHeight}};
  const PIXEL_SURFACE src{const_cast<void*>(srcPixels), srcLength, srcPitch, srcCode, srcWidth, srcHeight,
                          {0, 0, srcWidth, srcHeight}};
  d3d_texture_copy_rect_callback(dst, src, palette, 0, nullptr, 0);
}

namespace {

PIXEL_SURFACE SurfaceOf(const IMAGE* image, const G2DRECT* rect) {
  PIXEL_SURFACE s{image->image, image->len, image->pitch, IMGFormatToFormatCode(image->format), image->dim.x,
                  image->dim.y, {0, 0, image->dim.x, image->dim.y}};
  if (rect) s.rect = *rect;
  return s;
}

}  // namespace

int g2d_texture_copy_rect_callback(IMAGE* dst, const G2DRECT* dstRect, const IMAGE* src, const G2DRECT* srcRect,
                                   int period, G2D_COPY_CALLBACK callback, std::uintptr_t user) {
  if (!dst || !src) {
    OZV_ASSERT_MSG(false, "pDst && pSrc");
    return -1;
  }
  d3d_texture_copy_rect_callback(SurfaceOf(dst, dstRect), SurfaceOf(src, srcRect), src->palette, period, callback,
                                 user);
  return 0;
}

int g2d_texture_copy_rect(IMAGE* dst, const G2DRECT* dstRect, const IMAGE* src, const G2DRECT* srcRect) {
  return g2d_texture_copy_rect_callback(dst, dstRect, src, srcRect, 0, nullptr, 0);
}

int g2d_texture_copy(IMAGE* dst, const IMAGE* src) {
  if (dst && src) OZV_ASSERT_MSG(dst->dim.x == src->dim.x && dst->dim.y == src->dim.y, "same size");
  return g2d_texture_copy_rect_callback(dst, nullptr, src, nullptr, 0, nullptr, 0);
}
