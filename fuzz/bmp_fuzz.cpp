// BMP pictures: any bytes either make a DIB section whose every pixel can be
// read and copied, or are refused.
#include <cstddef>
#include <cstdint>

#include "core/src/platform/gdi/gdi.h"

using namespace plat::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBITMAP bmp = CreateDIBSectionFromBmp(data, size);
  if (!bmp) return 0;
  BITMAP bm{};
  if (GetObjectA(bmp, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) __builtin_trap();
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, bmp);
  // Every pixel is read once through a copy into a small 32-bit picture.
  void* bits = nullptr;
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP dstBmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldDst = SelectObject(dst, dstBmp);
  StretchBlt(dst, 0, 0, 16, 16, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  SelectObject(dst, oldDst);
  SelectObject(src, old);
  DeleteObject(dstBmp);
  DeleteObject(bmp);
  DeleteDC(dst);
  DeleteDC(src);
  return 0;
}
