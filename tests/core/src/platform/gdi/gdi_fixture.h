// A memory DC over a 32-bit top-down DIB section whose pixels the tests read
// straight from memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/src/platform/gdi/gdi.h"

namespace ozv_test {

using namespace plat::gdi;

inline HBITMAP make_dib(int width, int height, int bpp, void** bits, bool topDown = true) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = width;
  info.h.biHeight = topDown ? -height : height;
  info.h.biPlanes = 1;
  info.h.biBitCount = static_cast<WORD>(bpp);
  info.h.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 0, 0)) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    bmp = make_dib(width, height, 32, reinterpret_cast<void**>(&bits));
    old = SelectObject(dc, bmp);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    const RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // 0x00RRGGBB of a pixel, read from memory.
  std::uint32_t At(int x, int y) const { return bits[y * w + x] & 0xFFFFFF; }
  std::uint32_t Raw(int x, int y) const { return bits[y * w + x]; }
  // Pixels that differ from `background`.
  int CountNot(std::uint32_t background) const {
    int n = 0;
    for (int i = 0; i < w * h; ++i) n += (bits[i] & 0xFFFFFF) != background;
    return n;
  }

  int w, h;
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  std::uint32_t* bits = nullptr;
};

}  // namespace ozv_test
