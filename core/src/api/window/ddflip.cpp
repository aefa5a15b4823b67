#include "core/src/api/window/ddflip.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/shell/mainwindow_iface.h"

OZV_DBG_OBJ(0);

namespace gdi = plat::gdi;

namespace {

constexpr int PIXEL_FORMAT_COUNT = 17;
constexpr int pixel_size[PIXEL_FORMAT_COUNT] = {1, 1, 2, 2, 2, 3, 4, 0, 0, 0, 2, 0, 1, 2, 4, 2, 8};

struct XlatState {
  std::int16_t format = -1;  // the destination format the table was built for
  std::uint32_t entries[256] = {};
};
XlatState g_xlat;

std::uint8_t* row_of(const IMAGE* img, int y) { return static_cast<std::uint8_t*>(img->image) + y * img->pitch; }

void clear_rect(IMAGE* dst, int x, int y, int w, int h) {
  const int bytes = get_pixel_size(dst->format);
  for (int row = 0; row < h; ++row) std::memset(row_of(dst, y + row) + x * bytes, 0, static_cast<std::size_t>(w) * bytes);
}

}  // namespace

int get_pixel_size(int format) {
  if (format < 0 || format >= PIXEL_FORMAT_COUNT) {
    OZV_ASSERT_MSG(false, "pixel_size[format] != 0");
    return 0;
  }
  OZV_ASSERT(pixel_size[format] != 0);
  return pixel_size[format];
}

const std::uint32_t* get_window_xlat(const IMAGE* dst, AWIND* window) {
  OZV_ASSERT(window);
  if (!window || !dst) return nullptr;
  OZV_ASSERT(window->offscreen_num == NO_SHARED_BUFFER);
  OZV_ASSERT(window->offscreen.format == IMG_8_BIT_INDEXED);
  if (g_xlat.format == dst->format) return g_xlat.entries;
  OZV_TRACE(3, "BUILD WINDOW XLAT format:%d\n", dst->format);
  gdi::RGBQUAD palette[256] = {};
  if (HDC dc = app_window_getdc(window)) {
    gdi::GetDIBColorTable(dc, 0, 256, palette);
    app_window_releasedc(window, dc);
  }
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t r = palette[i].rgbRed, g = palette[i].rgbGreen, b = palette[i].rgbBlue;
    switch (dst->format) {
      case IMG_15_BIT:
        g_xlat.entries[i] = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        break;
      case IMG_16_BIT:
        g_xlat.entries[i] = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        break;
      case IMG_32_BIT:
        g_xlat.entries[i] = r << 16 | g << 8 | b;
        break;
      default:
        OZV_ASSERT_MSG(false, "Invalid pixel format");
        return nullptr;
    }
  }
  g_xlat.format = dst->format;
  return g_xlat.entries;
}

HDC app_window_getdc(AWIND* window) {
  if (!window) return nullptr;
  if (window->offscreen_num != NO_SHARED_BUFFER) {
    OZV_ASSERT_MSG(false, "cant call GetDC on shared surface");
    return nullptr;
  }
  HDC dc = app_window_memdc();
  if (!dc) return nullptr;
  gdi::SaveDC(dc);
  if (window->pWndData && window->pWndData->bmh) gdi::SelectObject(dc, window->pWndData->bmh);
  return dc;
}

void DDFlipWindowBlt(AWIND* window, IMAGE* dst, const RECT* dstRect, const IMAGE* src, const RECT* srcRect) {
  if (g_pMainWindow) OZV_ASSERT(!g_pMainWindow->UserSizeMove());
  OZV_ASSERT(window && dst && dstRect && src && srcRect);
  if (!window || !dst || !dstRect || !src || !srcRect) return;
  OZV_ASSERT(src->format == IMG_8_BIT_INDEXED || src->format == IMG_15_BIT);
  OZV_ASSERT(dst->format == IMG_16_BIT || dst->format == IMG_15_BIT || dst->format == IMG_32_BIT);

  int w = dstRect->right - dstRect->left;
  int h = dstRect->bottom - dstRect->top;
  if (w != srcRect->right - srcRect->left || h != srcRect->bottom - srcRect->top) return;
  int dx = dstRect->left, dy = dstRect->top, sx = srcRect->left, sy = srcRect->top;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  if (dx + w > dst->dim.x) w = dst->dim.x - dx;
  if (dy + h > dst->dim.y) h = dst->dim.y - dy;
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (sx + w > src->dim.x) w = src->dim.x - sx;
  if (sy + h > src->dim.y) h = src->dim.y - sy;
  if (w <= 0 || h <= 0 || !dst->image || !src->image) {
    OZV_TRACE(4, "DDFlipWindowBlt: CLIPPED: %d,%d - %d,%d\n", dx, dy, dx + w, dy + h);
    return;
  }
  OZV_TRACE(4, "DDFlipWindowBlt: %d,%d - %d,%d\n", dx, dy, dx + w, dy + h);

  const bool keyed = (window->window_flags & WF_NONRECTANGULAR) && !(window->window_flags & WF_UNDOCKED);

  if (src->format == IMG_8_BIT_INDEXED) {
    if (dst->format != IMG_15_BIT && dst->format != IMG_16_BIT && dst->format != IMG_32_BIT) return;
    const std::uint32_t* xlat = get_window_xlat(dst, window);
    if (!xlat) return;
    const std::uint8_t key = *static_cast<const std::uint8_t*>(src->image);
    for (int row = 0; row < h; ++row) {
      const std::uint8_t* s = row_of(src, sy + row) + sx;
      if (dst->format == IMG_32_BIT) {
        auto* d = reinterpret_cast<std::uint32_t*>(row_of(dst, dy + row)) + dx;
        for (int i = 0; i < w; ++i)
          if (!keyed || s[i] != key) d[i] = xlat[s[i]];
      } else {
        auto* d = reinterpret_cast<std::uint16_t*>(row_of(dst, dy + row)) + dx;
        for (int i = 0; i < w; ++i)
          if (!keyed || s[i] != key) d[i] = static_cast<std::uint16_t>(xlat[s[i]]);
      }
    }
    return;
  }

  if (src->format != IMG_15_BIT) return;
  switch (dst->format) {
    case IMG_15_BIT:
      if (keyed) {
        OZV_ASSERT_MSG(false, "TransBlt1515 is not supported");
        clear_rect(dst, dx, dy, w, h);
        return;
      }
      for (int row = 0; row < h; ++row)
        std::memcpy(row_of(dst, dy + row) + dx * 2, row_of(src, sy + row) + sx * 2, static_cast<std::size_t>(w) * 2);
      return;
    case IMG_16_BIT:
      OZV_ASSERT_MSG(false, keyed ? "TransBlt1516 is not supported" : "Blt1516 is not supported");
      clear_rect(dst, dx, dy, w, h);
      return;
    case IMG_32_BIT:
      if (!keyed) {
        OZV_ASSERT_MSG(false, "Blt1532 is not supported");
        clear_rect(dst, dx, dy, w, h);
        return;
      }
      // TransBlt1532: only pixels marked opaque (bit 15) are written.
      for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(row_of(src, sy + row)) + sx;
        auto* d = reinterpret_cast<std::uint32_t*>(row_of(dst, dy + row)) + dx;
        for (int i = 0; i < w; ++i) {
          const std::uint32_t p = s[i];
          if (!(p & 0x8000)) continue;
          d[i] = ((p >> 10) & 0x1F) << 19 | ((p >> 5) & 0x1F) << 11 | (p & 0x1F) << 3;
        }
      }
      return;
    default:
      return;
  }
}

int DDFlipColorKeyTest(const IMAGE* image, int x, int y) {
  if (!image || !image->image) return 0;
  if (x < 0 || y < 0 || x >= image->dim.x || y >= image->dim.y) return 0;
  const std::uint8_t* row = static_cast<const std::uint8_t*>(image->image) + y * image->pitch;
  switch (image->format) {
    case 0:
    case IMG_8_BIT_INDEXED:
      return row[x] != *static_cast<const std::uint8_t*>(image->image) ? 1 : 0;
    case IMG_15_BIT: {
      std::uint16_t p;
      std::memcpy(&p, row + x * 2, 2);
      return (p & 0x8000) ? 1 : 0;
    }
    case IMG_16_BIT:
    case IMG_24_BIT:
      return 1;
    case 4: {
      std::uint16_t p;
      std::memcpy(&p, row + x * 2, 2);
      return p > 4095 ? 1 : 0;
    }
    case IMG_32_BIT:
      return row[x * 4 + 3] != 0 ? 1 : 0;
    default:
      OZV_ASSERT(0);
      return 0;
  }
}
