// Pixel memory: bitmaps, reading and writing pixels of every depth, colour
// conversion and the ternary raster operations.
#include <cstdlib>
#include <cstring>

#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi::detail {

Bitmap::~Bitmap() {
  if (ownsMemory) std::free(memory);
}

Bitmap* bitmap_new(int width, int height, int bpp, bool topDown, bool dib, int rowAlign) {
  if (width <= 0 || height <= 0 || width > kCoordLimit || height > kCoordLimit) return nullptr;
  if (bpp != 1 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bpp);
  const std::uint64_t alignBits = static_cast<std::uint64_t>(rowAlign) * 8u;
  const std::uint64_t stride = (rowBits + alignBits - 1) / alignBits * static_cast<std::uint64_t>(rowAlign);
  const std::uint64_t total = stride * static_cast<std::uint64_t>(height);
  // One bitmap never takes more than 1 GiB.
  if (total == 0 || total > (std::uint64_t{1} << 30)) return nullptr;
  auto* mem = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(total), 1));
  if (!mem) return nullptr;
  auto* b = new Bitmap;
  b->memory = mem;
  b->size = static_cast<std::size_t>(total);
  b->dib = dib;
  b->surf.width = width;
  b->surf.height = height;
  b->surf.bpp = bpp;
  const auto pitch = static_cast<std::ptrdiff_t>(stride);
  if (topDown) {
    b->surf.top = mem;
    b->surf.pitch = pitch;
  } else {
    b->surf.top = mem + pitch * (height - 1);
    b->surf.pitch = -pitch;
  }
  if (bpp == 16) {
    b->surf.masks[0] = 0x7C00;
    b->surf.masks[1] = 0x03E0;
    b->surf.masks[2] = 0x001F;
  }
  b->header.biSize = sizeof(BITMAPINFOHEADER);
  b->header.biWidth = width;
  b->header.biHeight = topDown ? -height : height;
  b->header.biPlanes = 1;
  b->header.biBitCount = static_cast<WORD>(bpp);
  b->header.biCompression = BI_RGB;
  b->header.biSizeImage = static_cast<DWORD>(total);
  return b;
}

std::uint32_t get_raw(const Surface& s, int x, int y) {
  const std::uint8_t* r = s.row(y);
  switch (s.bpp) {
    case 32: {
      std::uint32_t v;
      std::memcpy(&v, r + x * 4, 4);
      return v;
    }
    case 24: {
      const std::uint8_t* p = r + x * 3;
      return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, r + x * 2, 2);
      return v;
    }
    case 8: return r[x];
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1u;
  }
  return 0;
}

void put_raw(const Surface& s, int x, int y, std::uint32_t raw) {
  std::uint8_t* r = s.row(y);
  switch (s.bpp) {
    case 32: std::memcpy(r + x * 4, &raw, 4); break;
    case 24: {
      std::uint8_t* p = r + x * 3;
      p[0] = static_cast<std::uint8_t>(raw);
      p[1] = static_cast<std::uint8_t>(raw >> 8);
      p[2] = static_cast<std::uint8_t>(raw >> 16);
      break;
    }
    case 16: {
      const auto v = static_cast<std::uint16_t>(raw);
      std::memcpy(r + x * 2, &v, 2);
      break;
    }
    case 8: r[x] = static_cast<std::uint8_t>(raw); break;
    case 1: {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
      if (raw & 1u) r[x >> 3] |= bit;
      else r[x >> 3] &= static_cast<std::uint8_t>(~bit);
      break;
    }
  }
}

namespace {

int mask_shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
int mask_bits(std::uint32_t mask) {
  int n = 0;
  mask >>= mask_shift(mask);
  while (mask & 1u) {
    mask >>= 1;
    ++n;
  }
  return n;
}

// A channel of `bits` bits widened to 8 by repeating its high bits.
std::uint32_t expand(std::uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
  std::uint32_t out = v << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFF;
}

std::uint32_t channel_from_raw(std::uint32_t raw, std::uint32_t mask) {
  return expand((raw & mask) >> mask_shift(mask), mask_bits(mask));
}
std::uint32_t channel_to_raw(std::uint32_t c8, std::uint32_t mask) {
  const int bits = mask_bits(mask);
  const std::uint32_t v = bits >= 8 ? (c8 << (bits - 8)) : (c8 >> (8 - bits));
  return (v << mask_shift(mask)) & mask;
}

std::uint32_t quad_rgb(const RGBQUAD& q) {
  return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

std::uint32_t nearest_entry(const std::vector<RGBQUAD>& pal, std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  std::uint32_t best = 0;
  int bestDist = 1 << 30;
  for (std::size_t i = 0; i < pal.size(); ++i) {
    const int dr = r - pal[i].rgbRed, dg = g - pal[i].rgbGreen, db = b - pal[i].rgbBlue;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

std::uint32_t raw_to_rgb(const Surface& s, std::uint32_t raw, std::uint32_t monoFg, std::uint32_t monoBg) {
  switch (s.bpp) {
    case 32:
      if (s.masks[0] == 0x00FF0000 && s.masks[1] == 0x0000FF00 && s.masks[2] == 0x000000FF)
        return raw & 0xFFFFFF;
      [[fallthrough]];
    case 16:
      return (channel_from_raw(raw, s.masks[0]) << 16) | (channel_from_raw(raw, s.masks[1]) << 8) |
             channel_from_raw(raw, s.masks[2]);
    case 24: return raw & 0xFFFFFF;
    case 8:
    case 1:
      if (s.palette.empty()) return raw ? monoBg : monoFg;
      return raw < s.palette.size() ? quad_rgb(s.palette[raw]) : 0;
  }
  return 0;
}

std::uint32_t rgb_to_raw(const Surface& s, std::uint32_t rgb, std::uint32_t monoBg) {
  rgb &= 0xFFFFFF;
  switch (s.bpp) {
    case 32:
      if (s.masks[0] == 0x00FF0000 && s.masks[1] == 0x0000FF00 && s.masks[2] == 0x000000FF) return rgb;
      [[fallthrough]];
    case 16:
      return channel_to_raw((rgb >> 16) & 0xFF, s.masks[0]) | channel_to_raw((rgb >> 8) & 0xFF, s.masks[1]) |
             channel_to_raw(rgb & 0xFF, s.masks[2]);
    case 24: return rgb;
    case 8:
    case 1:
      if (s.palette.empty()) return rgb == (monoBg & 0xFFFFFF) ? 1u : 0u;
      return nearest_entry(s.palette, rgb);
  }
  return 0;
}

bool same_format(const Surface& a, const Surface& b) {
  if (a.bpp != b.bpp) return false;
  if (a.bpp == 16 || a.bpp == 32)
    return a.masks[0] == b.masks[0] && a.masks[1] == b.masks[1] && a.masks[2] == b.masks[2];
  if (a.bpp == 24) return true;
  if (a.palette.size() != b.palette.size()) return false;
  for (std::size_t i = 0; i < a.palette.size(); ++i) {
    if (quad_rgb(a.palette[i]) != quad_rgb(b.palette[i])) return false;
  }
  return true;
}

pixman_format_code_t pixman_format_of(const Surface& s) {
  switch (s.bpp) {
    case 32:
      if (s.masks[0] == 0x00FF0000 && s.masks[1] == 0x0000FF00 && s.masks[2] == 0x000000FF) return PIXMAN_a8r8g8b8;
      break;
    case 24: return PIXMAN_r8g8b8;
    case 16:
      if (s.masks[0] == 0x7C00 && s.masks[1] == 0x03E0 && s.masks[2] == 0x001F) return PIXMAN_x1r5g5b5;
      if (s.masks[0] == 0xF800 && s.masks[1] == 0x07E0 && s.masks[2] == 0x001F) return PIXMAN_r5g6b5;
      break;
    default: break;
  }
  return static_cast<pixman_format_code_t>(0);
}

std::uint32_t rop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Bit (P<<2 | S<<1 | D) of the operation's index byte is the result for
  // that combination of input bits; OR the terms whose result is 1.
  const std::uint32_t index = (rop >> 16) & 0xFF;
  switch (index) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x33: return ~s;
    default: break;
  }
  std::uint32_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((index >> i) & 1u)) continue;
    const std::uint32_t tp = (i & 4) ? p : ~p;
    const std::uint32_t ts = (i & 2) ? s : ~s;
    const std::uint32_t td = (i & 1) ? d : ~d;
    out |= tp & ts & td;
  }
  return out;
}

}  // namespace plat::gdi::detail
