// Bitmaps: device-dependent bitmaps, DIB sections, conversion to and from
// DIB formats, colour tables, single pixels and BMP files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/platform/gdi/gdi_internal.h"
#include "core/src/platform/shell/paths.h"

namespace plat::gdi {
namespace detail {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

bool masks_valid(const std::uint32_t masks[3], int bpp) {
  const std::uint32_t limit = bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u);
  std::uint32_t seen = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t m = masks[i];
    if (m == 0 || (m & ~limit) || (m & seen)) return false;
    // One run of set bits.
    const std::uint32_t low = m & (~m + 1u);
    if (((m + low) & m) != 0) return false;
    seen |= m;
  }
  return true;
}

// A view of caller memory laid out as `info` says, `lines` rows long. The
// header's own height gives the row order. False for a format the layer
// does not read or write.
bool surface_from_info(const BITMAPINFO* info, void* bits, int lines, Surface& out) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > kCoordLimit || h.biPlanes != 1)
    return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return false;
  out.width = h.biWidth;
  out.height = lines;
  out.bpp = bpp;
  const std::uint64_t stride = (static_cast<std::uint64_t>(h.biWidth) * static_cast<std::uint64_t>(bpp) + 31) / 32 * 4;
  if (stride > (std::uint64_t{1} << 30)) return false;
  const auto pitch = static_cast<std::ptrdiff_t>(stride);
  const bool topDown = h.biHeight < 0;
  auto* base = static_cast<std::uint8_t*>(bits);
  if (topDown || lines <= 0) {
    out.top = base;
    out.pitch = pitch;
  } else {
    out.top = base ? base + pitch * (lines - 1) : nullptr;
    out.pitch = -pitch;
  }
  if (bpp == 16) {
    out.masks[0] = 0x7C00;
    out.masks[1] = 0x03E0;
    out.masks[2] = 0x001F;
  }
  const auto* after = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    // The masks follow a 40-byte header; larger headers hold them inside.
    const std::uint8_t* m = h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const std::uint8_t*>(info) + 40;
    std::memcpy(out.masks, m, sizeof(out.masks));
    if (!masks_valid(out.masks, bpp)) return false;
  }
  out.palette.clear();
  if (bpp <= 8) {
    const std::uint32_t full = 1u << bpp;
    std::uint32_t used = h.biClrUsed ? h.biClrUsed : full;
    if (used > full) used = full;
    out.palette.assign(full, RGBQUAD{0, 0, 0, 0});
    std::memcpy(out.palette.data(), after, used * sizeof(RGBQUAD));
  }
  return true;
}

// Copies `count` pixels of row sy of `src` to row dy of `dst`.
void convert_row(const Surface& src, int sy, const Surface& dst, int dy, int count) {
  if (same_format(src, dst) && src.bpp >= 8) {
    std::memcpy(dst.row(dy), src.row(sy), static_cast<std::size_t>(count) * static_cast<std::size_t>(src.bpp / 8));
    return;
  }
  for (int x = 0; x < count; ++x) {
    const std::uint32_t rgb = raw_to_rgb(src, get_raw(src, x, sy), kBlack, kWhite);
    put_raw(dst, x, dy, rgb_to_raw(dst, rgb, kWhite));
  }
}

Bitmap* selected_dib(HDC dc) {
  Dc* d = dc_get(dc);
  if (!d) return nullptr;
  Bitmap* b = dc_bitmap(d);
  return b && b->dib && b->surf.bpp <= 8 ? b : nullptr;
}

HBITMAP add_bitmap(Bitmap* b) { return b ? static_cast<HBITMAP>(handle_add(b)) : nullptr; }

// ---- BMP files ----

Bitmap* bitmap_from_bmp(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const std::uint64_t offBits = LeLoad<std::uint32_t>(data + 10);
  const std::uint32_t hsize = LeLoad<std::uint32_t>(data + 14);
  std::int64_t width, height;
  int bpp;
  std::uint32_t compression = BI_RGB, clrUsed = 0;
  std::size_t entrySize = 4;
  if (hsize == 12) {
    width = LeLoad<std::uint16_t>(data + 18);
    height = static_cast<std::int16_t>(LeLoad<std::uint16_t>(data + 20));
    if (LeLoad<std::uint16_t>(data + 22) != 1) return nullptr;
    bpp = LeLoad<std::uint16_t>(data + 24);
    entrySize = 3;
  } else if (hsize == 40 || hsize == 52 || hsize == 56 || hsize == 108 || hsize == 124) {
    if (size < 14 + static_cast<std::uint64_t>(hsize)) return nullptr;
    width = static_cast<std::int32_t>(LeLoad<std::uint32_t>(data + 18));
    height = static_cast<std::int32_t>(LeLoad<std::uint32_t>(data + 22));
    if (LeLoad<std::uint16_t>(data + 26) != 1) return nullptr;
    bpp = LeLoad<std::uint16_t>(data + 28);
    compression = LeLoad<std::uint32_t>(data + 30);
    clrUsed = LeLoad<std::uint32_t>(data + 46);
  } else {
    return nullptr;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  std::uint32_t masks[3] = {0, 0, 0};
  if (compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
    const std::uint64_t at = 14 + 40;
    if (hsize < 40 || size < at + 12) return nullptr;
    for (int i = 0; i < 3; ++i) masks[i] = LeLoad<std::uint32_t>(data + at + 4 * i);
    if (!masks_valid(masks, bpp)) return nullptr;
  } else if (compression != BI_RGB) {
    return nullptr;  // run-length and embedded pictures are not read
  }
  // Colour table (after the header and, for a 40-byte header, the masks).
  std::vector<RGBQUAD> palette;
  if (bpp <= 8) {
    const std::uint32_t full = 1u << bpp;
    std::uint32_t n = clrUsed ? clrUsed : full;
    if (n > full) return nullptr;
    std::uint64_t at = 14 + static_cast<std::uint64_t>(hsize);
    if (at + static_cast<std::uint64_t>(n) * entrySize > size) return nullptr;
    palette.assign(full, RGBQUAD{0, 0, 0, 0});
    for (std::uint32_t i = 0; i < n; ++i, at += entrySize) {
      palette[i] = RGBQUAD{data[at], data[at + 1], data[at + 2], 0};
    }
  }
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bpp) + 31) / 32 * 4;
  if (offBits > size || stride * static_cast<std::uint64_t>(height) > size - offBits) return nullptr;

  const int outBpp = bpp == 4 ? 8 : bpp;
  Bitmap* b = bitmap_new(static_cast<int>(width), static_cast<int>(height), outBpp, topDown, true, 4);
  if (!b) return nullptr;
  if (outBpp == 16 || outBpp == 32) {
    if (compression == BI_BITFIELDS) {
      std::memcpy(b->surf.masks, masks, sizeof masks);
      b->header.biCompression = BI_BITFIELDS;
    }
  }
  if (outBpp <= 8) {
    b->surf.palette = palette;
    if (bpp == 4) b->surf.palette.resize(256, RGBQUAD{0, 0, 0, 0});
    b->header.biClrUsed = static_cast<DWORD>(b->surf.palette.size());
  }
  // The file's rows are in the order its height says, as the section's are.
  const std::uint8_t* pixels = data + offBits;
  const auto outPitch = b->surf.pitch < 0 ? -b->surf.pitch : b->surf.pitch;
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* in = pixels + stride * static_cast<std::uint64_t>(r);
    std::uint8_t* out = b->memory + outPitch * r;
    if (bpp == 4) {
      for (std::int64_t x = 0; x < width; ++x) {
        out[x] = static_cast<std::uint8_t>((x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4));
      }
    } else {
      std::memcpy(out, in, static_cast<std::size_t>(stride));
    }
  }
  return b;
}

}  // namespace
}  // namespace detail

using namespace detail;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  Lock lock(gdi_mutex());
  if (width == 0 || height == 0) return static_cast<HBITMAP>(default_bitmap());
  Bitmap* b = bitmap_new(width, height, static_cast<int>(bitsPerPixel), true, false, 2);
  if (b && bits) std::memcpy(b->memory, bits, b->size);
  return add_bitmap(b);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(default_bitmap());
  // A memory DC that still holds its first (monochrome) bitmap makes
  // monochrome bitmaps, as on the original system.
  const int bpp = dc_bitmap(d)->surf.bpp == 1 ? 1 : 32;
  return add_bitmap(bitmap_new(width, height, bpp, true, false, bpp == 1 ? 2 : 4));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  if (bits) *bits = nullptr;
  (void)dc;
  if (!info || usage != DIB_RGB_COLORS || section || offset) return nullptr;
  Lock lock(gdi_mutex());
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biHeight == 0 || h.biHeight < -kCoordLimit || h.biHeight > kCoordLimit) return nullptr;
  Surface want;
  if (!surface_from_info(info, nullptr, 0, want)) return nullptr;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  Bitmap* b = bitmap_new(h.biWidth, height, want.bpp, h.biHeight < 0, true, 4);
  if (!b) return nullptr;
  std::memcpy(b->surf.masks, want.masks, sizeof want.masks);
  b->surf.palette = want.palette;
  b->header.biCompression = h.biCompression;
  b->header.biClrUsed = h.biClrUsed;
  b->header.biXPelsPerMeter = h.biXPelsPerMeter;
  b->header.biYPelsPerMeter = h.biYPelsPerMeter;
  if (bits) *bits = b->memory;
  return add_bitmap(b);
}

namespace {

// Shared by GetDIBits and SetDIBits: the rows of the bitmap that buffer
// rows 0 .. lines-1 stand for.
bool dib_rows(const Bitmap* b, const BITMAPINFOHEADER& h, UINT start, UINT lines, int* first, int* count) {
  if (h.biWidth != b->surf.width) return false;
  const auto H = static_cast<std::uint32_t>(b->surf.height);
  if (start >= H) {
    *count = 0;
    return true;
  }
  const std::uint32_t n = lines > H - start ? H - start : lines;
  *count = static_cast<int>(n);
  *first = static_cast<int>(start);
  return true;
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  Lock lock(gdi_mutex());
  Bitmap* b = handle_get_as<Bitmap>(bitmap, Kind::Bitmap);
  if (!dc_get(dc) || !b || !info || usage != DIB_RGB_COLORS ||
      info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
    return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits && h.biBitCount == 0) {
    h.biWidth = b->surf.width;
    h.biHeight = b->surf.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->surf.bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>((static_cast<std::uint64_t>(b->surf.width) * b->surf.bpp + 31) / 32 * 4 *
                                       static_cast<std::uint64_t>(b->surf.height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  // 1 and 8 bits are given only in the bitmap's own depth, with its table.
  if (h.biBitCount <= 8) {
    if (h.biBitCount != b->surf.bpp) return 0;
    const std::size_t n = std::size_t{1} << h.biBitCount;
    for (std::size_t i = 0; i < n; ++i) {
      RGBQUAD q{0, 0, 0, 0};
      if (i < b->surf.palette.size()) q = b->surf.palette[i];
      else if (b->surf.palette.empty() && i == 1) q = RGBQUAD{255, 255, 255, 0};
      std::memcpy(reinterpret_cast<std::uint8_t*>(info->bmiColors) + i * sizeof(RGBQUAD), &q, sizeof q);
    }
    h.biClrUsed = 0;
  }
  Surface out;
  int first = 0, count = 0;
  if (!dib_rows(b, h, start, lines, &first, &count)) return 0;
  if (!surface_from_info(info, bits, count, out)) return 0;
  h.biSizeImage = static_cast<DWORD>((static_cast<std::uint64_t>(out.width) * out.bpp + 31) / 32 * 4 *
                                     static_cast<std::uint64_t>(h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight));
  if (!bits) return count > 0 ? count : 1;
  const bool topDown = h.biHeight < 0;
  const int H = b->surf.height;
  for (int i = 0; i < count; ++i) {
    // Bottom-up requests count scan lines from the bottom of the bitmap.
    const int srcRow = topDown ? first + i : H - 1 - (first + i);
    convert_row(b->surf, srcRow, out, topDown ? i : count - 1 - i, b->surf.width);
  }
  return count;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  Lock lock(gdi_mutex());
  Bitmap* b = handle_get_as<Bitmap>(bitmap, Kind::Bitmap);
  if ((dc && !dc_get(dc)) || !b || !info || !bits || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  Surface in;
  int first = 0, count = 0;
  if (!dib_rows(b, h, start, lines, &first, &count)) return 0;
  if (!surface_from_info(info, const_cast<void*>(bits), count, in)) return 0;
  const bool topDown = h.biHeight < 0;
  const int H = b->surf.height;
  for (int i = 0; i < count; ++i) {
    const int dstRow = topDown ? first + i : H - 1 - (first + i);
    convert_row(in, topDown ? i : count - 1 - i, b->surf, dstRow, b->surf.width);
  }
  return count;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  Lock lock(gdi_mutex());
  Bitmap* b = selected_dib(dc);
  if (!b || !colors || start >= b->surf.palette.size()) return 0;
  const auto n = static_cast<UINT>(std::min<std::size_t>(count, b->surf.palette.size() - start));
  std::memcpy(colors, b->surf.palette.data() + start, n * sizeof(RGBQUAD));
  return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  Lock lock(gdi_mutex());
  Bitmap* b = selected_dib(dc);
  if (!b || !colors || start >= b->surf.palette.size()) return 0;
  const auto n = static_cast<UINT>(std::min<std::size_t>(count, b->surf.palette.size() - start));
  std::memcpy(b->surf.palette.data() + start, colors, n * sizeof(RGBQUAD));
  return n;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return CLR_INVALID;
  RegionValue clip;
  dc_clip(d, &clip.r);
  if (!pixman_region32_contains_point(&clip.r, x, y, nullptr)) return CLR_INVALID;
  const Surface& s = dc_bitmap(d)->surf;
  const std::uint32_t raw = get_raw(s, x + d->origin.x, y + d->origin.y);
  return colorref_from_rgb(raw_to_rgb(s, raw, kBlack, kWhite));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return CLR_INVALID;
  RegionValue clip;
  dc_clip(d, &clip.r);
  if (!pixman_region32_contains_point(&clip.r, x, y, nullptr)) return CLR_INVALID;
  const Surface& s = dc_bitmap(d)->surf;
  const std::uint32_t raw = dc_color_raw(d, color);
  put_raw(s, x + d->origin.x, y + d->origin.y, raw);
  return colorref_from_rgb(raw_to_rgb(s, raw, kBlack, kWhite));
}

HBITMAP CreateDIBSectionFromBmp(const void* data, std::size_t size) {
  Lock lock(gdi_mutex());
  return add_bitmap(bitmap_from_bmp(static_cast<const std::uint8_t*>(data), size));
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT load) {
  if (!name || type != IMAGE_BITMAP || !(load & LR_LOADFROMFILE)) return nullptr;
  std::FILE* f = plat::shell::path_fopen(name, "rb");
  if (!f) return nullptr;
  std::vector<std::uint8_t> bytes;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long len = ok ? std::ftell(f) : -1;
  // Pictures larger than 256 MiB are not pictures this program draws.
  ok = ok && len > 0 && len <= (256L << 20) && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(len));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) return nullptr;
  return CreateDIBSectionFromBmp(bytes.data(), bytes.size());
}

}  // namespace plat::gdi
