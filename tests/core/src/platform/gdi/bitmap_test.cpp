#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/src/platform/gdi/gdi_fixture.h"

namespace {

using namespace plat::gdi;
using ozv_test::Canvas;
using ozv_test::make_dib;

void fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST(GdiBitmap, DibSectionRowsFollowTheSignOfTheHeight) {
  for (const bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    void* bits = nullptr;
    HBITMAP bmp = make_dib(3, 4, 32, &bits, topDown);
    ASSERT_NE(bmp, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    fill(dc, RECT{2, 0, 3, 1}, RGB(1, 2, 3));  // top right pixel
    const auto* px = static_cast<const std::uint32_t*>(bits);
    const int row = topDown ? 0 : 3;
    EXPECT_EQ(px[row * 3 + 2], 0x010203u);
    int set = 0;
    for (int i = 0; i < 12; ++i) set += px[i] != 0;
    EXPECT_EQ(set, 1);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(1, 2, 3));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(bmp, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(ds.dsBmih.biHeight, topDown ? -4 : 4);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
}

TEST(GdiBitmap, TwentyFourBitRowsArePaddedToFourBytes) {
  void* bits = nullptr;
  HBITMAP bmp = make_dib(5, 2, 24, &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  fill(dc, RECT{0, 0, 5, 2}, RGB(0x11, 0x22, 0x33));
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidthBytes, 16);
  const auto* p = static_cast<const std::uint8_t*>(bits);
  EXPECT_EQ(p[16 + 4 * 3 + 0], 0x33);  // blue first
  EXPECT_EQ(p[16 + 4 * 3 + 2], 0x11);
  EXPECT_EQ(p[15], 0);  // padding untouched
  EXPECT_EQ(p[31], 0);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiBitmap, SixteenBitSectionsUseTheirMasks) {
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  DIBSECTION ds{};
  GetObjectA(bmp, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  fill(dc, RECT{0, 0, 1, 1}, RGB(255, 0, 0));
  fill(dc, RECT{1, 0, 2, 1}, RGB(0, 255, 0));
  const auto* px = static_cast<const std::uint16_t*>(bits);
  EXPECT_EQ(px[0], 0xF800);
  EXPECT_EQ(px[1], 0x07E0);
  SelectObject(dc, old);
  DeleteObject(bmp);
  // Overlapping masks are refused.
  info.masks[1] = 0xFFE0;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  DeleteDC(dc);
}

TEST(GdiBitmap, EightBitSectionsDrawPaletteIndicesAndShareTheirTable) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -1, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  info.colors[0] = RGBQUAD{0, 0, 0, 0};
  info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
  info.colors[2] = RGBQUAD{255, 0, 0, 0};  // blue
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  fill(dc, RECT{0, 0, 1, 1}, RGB(250, 0, 0));  // nearest: red
  fill(dc, RECT{1, 0, 2, 1}, RGB(0, 0, 255));
  const auto* p = static_cast<const std::uint8_t*>(bits);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  RGBQUAD table[4]{};
  EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), 4u);
  EXPECT_EQ(table[2].rgbBlue, 255);
  EXPECT_EQ(GetDIBColorTable(dc, 255, 4, table), 1u);
  const RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 2, 1, &green), 1u);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiBitmap, GetDIBitsCountsBottomUpScanLinesFromTheBottom) {
  Canvas c(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) c.bits[y * 2 + x] = static_cast<std::uint32_t>(0x10 * y + x);
  BITMAPINFO info{};
  EXPECT_EQ(GetDIBits(c.dc, c.bmp, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);  // no header size
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(c.dc, c.bmp, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 2);
  EXPECT_EQ(info.bmiHeader.biHeight, 3);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);

  // Scan lines 1..2 from the bottom: picture rows 1 and 0, bottom first.
  std::uint32_t out[4] = {};
  EXPECT_EQ(GetDIBits(c.dc, c.bmp, 1, 5, out, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out[0], 0x10u);
  EXPECT_EQ(out[2], 0x00u);
  EXPECT_EQ(out[3], 0x01u);

  // 24 bits, top-down, rows padded.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biHeight = -3;
  std::uint8_t rgb[8 * 3] = {};
  EXPECT_EQ(GetDIBits(c.dc, c.bmp, 0, 3, rgb, &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(rgb[8 * 2 + 3], 0x21);
  EXPECT_EQ(rgb[6], 0);  // padding

  // And the way back, with SetDIBits.
  std::uint32_t in[2] = {0xABCDEFu, 0x123456u};
  BITMAPINFO one{};
  one.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(SetDIBits(c.dc, c.bmp, 0, 1, in, &one, DIB_RGB_COLORS), 1);
  EXPECT_EQ(c.At(0, 2), 0xABCDEFu);  // bottom row
  EXPECT_EQ(c.At(1, 2), 0x123456u);
  one.bmiHeader.biWidth = 3;
  EXPECT_EQ(SetDIBits(c.dc, c.bmp, 0, 1, in, &one, DIB_RGB_COLORS), 0);
}

TEST(GdiBitmap, CompatibleBitmapOfAFreshMemoryDcIsMonochrome) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm{};
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  Canvas c(1, 1);
  HBITMAP color = CreateCompatibleBitmap(c.dc, 8, 8);
  GetObjectA(color, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(GetObjectA(color, sizeof(BITMAP) - 1, &bm), 0);
  DeleteObject(mono);
  DeleteObject(color);
  DeleteDC(dc);
}

TEST(GdiBitmap, ABitmapLivesInOneDcAtATimeAndCannotBeDeletedThere) {
  Canvas c(1, 1);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, c.bmp), nullptr);
  EXPECT_FALSE(DeleteObject(c.bmp));
  EXPECT_EQ(GetObjectType(c.bmp), OBJ_BITMAP);
  HGDIOBJ mine = SelectObject(c.dc, c.old);
  EXPECT_EQ(mine, c.bmp);
  EXPECT_NE(SelectObject(other, c.bmp), nullptr);
  SelectObject(other, c.old);
  c.old = SelectObject(c.dc, c.bmp);
  DeleteDC(other);
}

TEST(GdiBitmap, RestoreDcBringsBackObjectsAndColours) {
  Canvas c(2, 1, RGB(0, 0, 0));
  const int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SetTextColor(c.dc, RGB(1, 2, 3));
  HDC other = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP second = make_dib(1, 1, 32, &bits);
  SelectObject(c.dc, second);
  IntersectClipRect(c.dc, 0, 0, 0, 0);
  EXPECT_EQ(SaveDC(c.dc), 2);
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BITMAP), c.bmp);
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing saved any more
  // The second bitmap is free again.
  EXPECT_NE(SelectObject(other, second), nullptr);
  SelectObject(other, c.old);  // the shared first bitmap
  EXPECT_TRUE(DeleteObject(second));
  DeleteDC(other);
}

TEST(GdiBitmap, ObjectsDeletedWhileSelectedStayUsableUntilReleased) {
  Canvas c(2, 2, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(c.dc, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(c.At(0, 0), 0x00FF00u);
  Canvas other(1, 1);
  EXPECT_EQ(SelectObject(other.dc, brush), nullptr);
  SelectObject(c.dc, oldBrush);  // frees the brush
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(GdiBitmap, ObjectRecordsRoundTrip) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(brush, 0, nullptr), static_cast<int>(sizeof lb));
  GetObjectA(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

// ---- BMP files ----

std::vector<std::uint8_t> bmp_file(int width, int height, int bpp, const std::vector<std::uint32_t>& palette,
                                   const std::vector<std::uint8_t>& pixels) {
  const std::uint32_t offBits = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
  std::vector<std::uint8_t> f(offBits + pixels.size());
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    f[at] = static_cast<std::uint8_t>(v);
    f[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, offBits);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, static_cast<std::uint32_t>(bpp));
  put32(46, static_cast<std::uint32_t>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) put32(54 + i * 4, palette[i]);
  std::memcpy(f.data() + offBits, pixels.data(), pixels.size());
  return f;
}

TEST(GdiBitmap, BmpFilesBecomeDibSectionsOfTheirFormat) {
  // 24-bit, 2 x 2, bottom-up: bottom row blue, white; top row red, green.
  const auto file24 = bmp_file(2, 2, 24, {},
                               {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
  HBITMAP b24 = CreateDIBSectionFromBmp(file24.data(), file24.size());
  ASSERT_NE(b24, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b24);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  SelectObject(dc, old);

  // 4-bit with a two-colour table: indices are kept in an 8-bit section.
  const auto file4 = bmp_file(3, 1, 4, {0x000000, 0x00FF00}, {0x10, 0x10, 0, 0});
  HBITMAP b4 = CreateDIBSectionFromBmp(file4.data(), file4.size());
  ASSERT_NE(b4, nullptr);
  DIBSECTION ds{};
  GetObjectA(b4, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
  const auto* idx = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[1], 0);
  EXPECT_EQ(idx[2], 1);
  old = SelectObject(dc, b4);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteObject(b24);
  DeleteObject(b4);
  DeleteDC(dc);
}

TEST(GdiBitmap, DamagedBmpFilesAreRefused) {
  const auto good = bmp_file(2, 2, 24, {}, std::vector<std::uint8_t>(16, 0));
  struct Damage {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    std::size_t keep;
  } cases[] = {
      {"not BM", 0, 'X', 0},
      {"truncated pixels", 0, 'B', good.size() - 1},
      {"bad header size", 14, 41, 0},
      {"zero width", 18, 0, 0},
      {"huge width", 21, 0x7F, 0},
      {"odd depth", 28, 7, 0},
      {"run-length", 30, 1, 0},
      {"pixels past the end", 11, 0x40, 0},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    auto f = good;
    f[d.at] = d.value;
    if (d.keep) f.resize(d.keep);
    EXPECT_EQ(CreateDIBSectionFromBmp(f.data(), f.size()), nullptr);
  }
  EXPECT_EQ(CreateDIBSectionFromBmp(nullptr, 10), nullptr);
  EXPECT_EQ(CreateDIBSectionFromBmp(good.data(), 20), nullptr);
}

TEST(GdiBitmap, LoadImageReadsABmpFileByProgramPath) {
  const auto dir = std::filesystem::temp_directory_path() / "ozv_gdi_loadimage";
  std::filesystem::create_directories(dir);
  const auto path = dir / "Splash.bmp";
  const auto file = bmp_file(1, 1, 24, {}, {1, 2, 3, 0});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  // Names match without regard to case, and '\' separates them.
  std::string programPath = (dir / "SPLASH.BMP").string();
  for (char& ch : programPath)
    if (ch == '/') ch = '\\';
  HANDLE h = LoadImageA(nullptr, programPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetObjectType(h), OBJ_BITMAP);
  DeleteObject(h);
  EXPECT_EQ(LoadImageA(nullptr, programPath.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, (programPath + "x").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(GdiBitmap, SurfaceDcDrawsThroughItsOriginAndVisibleRegion) {
  std::vector<std::uint32_t> pixels(8 * 4, 0);
  HDC dc = CreateSurfaceDC(pixels.data(), 8, 4, 8 * 4);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(SetSurfaceDCOrigin(dc, 4, 1));
  HRGN visible = CreateRectRgn(0, 0, 2, 2);
  EXPECT_TRUE(SetSurfaceDCVisibleRegion(dc, visible));
  DeleteObject(visible);
  EXPECT_TRUE(PatBlt(dc, -10, -10, 100, 100, WHITENESS));
  int set = 0;
  for (std::uint32_t p : pixels) set += p != 0;
  EXPECT_EQ(set, 4);
  EXPECT_NE(pixels[1 * 8 + 4], 0u);
  EXPECT_NE(pixels[2 * 8 + 5], 0u);
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 2);
  // A surface DC holds no bitmap of its own.
  void* bits = nullptr;
  HBITMAP bmp = make_dib(1, 1, 32, &bits);
  EXPECT_EQ(SelectObject(dc, bmp), nullptr);
  EXPECT_EQ(CreateSurfaceDC(pixels.data(), 8, 4, 8), nullptr);  // pitch too small
  DeleteObject(bmp);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(pixels[0], 0u);
}

}  // namespace
