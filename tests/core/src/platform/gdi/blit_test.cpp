#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tests/core/src/platform/gdi/gdi_fixture.h"

namespace {

using namespace plat::gdi;
using ozv_test::Canvas;

TEST(GdiFill, FillRectCoversLeftAndTopButNotRightAndBottom) {
  Canvas c(8, 8, RGB(0, 0, 0));
  HBRUSH b = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  const RECT r{2, 2, 5, 5};
  EXPECT_TRUE(FillRect(c.dc, &r, b));
  EXPECT_EQ(c.At(2, 2), 0x123456u);
  EXPECT_EQ(c.At(4, 4), 0x123456u);
  EXPECT_EQ(c.At(5, 4), 0u);
  EXPECT_EQ(c.At(4, 5), 0u);
  EXPECT_EQ(c.At(1, 2), 0u);
  EXPECT_EQ(c.CountNot(0), 9);
  // GDI writes no alpha into 32-bit pixels.
  EXPECT_EQ(c.Raw(3, 3) >> 24, 0u);
  DeleteObject(b);
}

TEST(GdiFill, UpsideDownRectangleFillsNothingAndSystemColourBrushesWork) {
  Canvas c(4, 4, RGB(0, 0, 0));
  HBRUSH b = CreateSolidBrush(RGB(255, 255, 255));
  const RECT inverted{3, 3, 1, 1};
  FillRect(c.dc, &inverted, b);
  EXPECT_EQ(c.CountNot(0), 0);
  const RECT all{0, 0, 4, 4};
  EXPECT_TRUE(FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1))));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(c.At(0, 0), (static_cast<std::uint32_t>(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face));
  DeleteObject(b);
}

TEST(GdiFill, FrameRectDrawsOnePixelBorder) {
  Canvas c(6, 6, RGB(0, 0, 0));
  const RECT r{1, 1, 5, 5};
  FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(c.At(4, 4), 0xFFFFFFu);
  EXPECT_EQ(c.At(2, 2), 0u);
  EXPECT_EQ(c.At(5, 5), 0u);
  EXPECT_EQ(c.CountNot(0), 12);
}

TEST(GdiBlit, RasterOperationsCombinePatternSourceAndDestinationBits) {
  const std::uint32_t S = 0x00C3A50Fu, D = 0x005A3CF0u, P = 0x0000FF00u;
  struct Case {
    const char* name;
    DWORD rop;
    std::uint32_t expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"SRCPAINT", SRCPAINT, S | D},
      {"SRCAND", SRCAND, S & D},
      {"SRCINVERT", SRCINVERT, S ^ D},
      {"SRCERASE", SRCERASE, S & ~D},
      {"NOTSRCCOPY", NOTSRCCOPY, ~S},
      {"NOTSRCERASE", NOTSRCERASE, ~(S | D)},
      {"MERGECOPY", MERGECOPY, P & S},
      {"MERGEPAINT", MERGEPAINT, ~S | D},
      {"PATCOPY", PATCOPY, P},
      {"PATPAINT", PATPAINT, P | ~S | D},
      {"PATINVERT", PATINVERT, P ^ D},
      {"DSTINVERT", DSTINVERT, ~D},
      {"BLACKNESS", BLACKNESS, 0u},
      {"WHITENESS", WHITENESS, 0xFFFFFFFFu},
  };
  Canvas src(2, 2), dst(2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dst.dc, brush);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) {
      src.bits[i] = S;
      dst.bits[i] = D;
    }
    EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 1, 2, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.Raw(1, 0), c.expected);
    EXPECT_EQ(dst.Raw(1, 1), c.expected);
    EXPECT_EQ(dst.Raw(0, 0), D);
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(GdiBlit, ClipRegionLimitsDrawing) {
  Canvas c(10, 10, RGB(0, 0, 0));
  HRGN outer = CreateRectRgn(2, 2, 8, 8);
  HRGN hole = CreateRectRgn(4, 4, 6, 6);
  CombineRgn(outer, outer, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(c.dc, outer), COMPLEXREGION);
  DeleteObject(outer);  // the DC keeps its own copy
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 8);
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 10, 10, WHITENESS));
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(7, 7), 0xFFFFFFu);
  EXPECT_EQ(c.At(4, 4), 0u);
  EXPECT_EQ(c.At(8, 8), 0u);
  EXPECT_EQ(c.CountNot(0), 36 - 4);

  EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 3, 10), SIMPLEREGION);
  c.Fill(RGB(0, 0, 0));  // clipped too: only column 2 rows 2..7
  EXPECT_EQ(c.CountNot(0), 36 - 4 - 6);
  EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  DeleteObject(hole);
}

TEST(GdiBlit, StretchSamplesThePixelUnderEachCentre) {
  Canvas src(4, 1), dst(8, 2);
  for (int x = 0; x < 4; ++x) src.bits[x] = 0x10u * (x + 1);
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 2, src.dc, 0, 0, 4, 1, SRCCOPY));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(dst.At(x, 0), 0x10u * (x / 2 + 1)) << x;
    EXPECT_EQ(dst.At(x, 1), 0x10u * (x / 2 + 1)) << x;
  }
  // Shrinking by two takes the second pixel of each pair.
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 0x20u);
  EXPECT_EQ(dst.At(1, 0), 0x40u);
  EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, -2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
}

TEST(GdiBlit, PixelsOutsideTheSourceLeaveTheDestination) {
  Canvas src(2, 2, RGB(0, 0, 255)), dst(4, 4, RGB(0, 0, 0));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, -1, -1, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 0u);
  EXPECT_EQ(dst.At(1, 1), 0x0000FFu);
  EXPECT_EQ(dst.At(2, 2), 0x0000FFu);
  EXPECT_EQ(dst.At(3, 3), 0u);
  EXPECT_EQ(dst.CountNot(0), 4);
}

TEST(GdiBlit, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
  Canvas c(4, 1);
  for (int x = 0; x < 4; ++x) c.bits[x] = static_cast<std::uint32_t>(x + 1);
  EXPECT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.Raw(0, 0), 1u);
  EXPECT_EQ(c.Raw(1, 0), 1u);
  EXPECT_EQ(c.Raw(2, 0), 2u);
  EXPECT_EQ(c.Raw(3, 0), 3u);
}

TEST(GdiBlit, ConvertsBetweenDepths) {
  Canvas src(1, 1, RGB(255, 128, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  struct {
    const char* name;
    int bpp;
    std::uint32_t expected;
  } cases[] = {{"24", 24, 0xFF8000u}, {"16 (555)", 16, (31u << 10) | (16u << 5)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* bits = nullptr;
    HBITMAP bmp = ozv_test::make_dib(1, 1, c.bpp, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
    const auto* p = static_cast<const std::uint8_t*>(bits);
    const std::uint32_t v = c.bpp == 24 ? (p[0] | (p[1] << 8) | (p[2] << 16)) : (p[0] | (p[1] << 8));
    EXPECT_EQ(v, c.expected);
    // And back: 16 bits widen by repeating their high bits.
    Canvas back(1, 1, RGB(0, 0, 0));
    BitBlt(back.dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(back.At(0, 0), c.bpp == 24 ? 0xFF8000u : 0xFF8400u);
    SelectObject(dc, old);
    DeleteObject(bmp);
  }
  DeleteDC(dc);
}

TEST(GdiBlit, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  const std::uint8_t rows[2] = {0x80, 0x00};  // pixel 0 set, pixel 1 clear; rows padded to 16 bits
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, rows);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  Canvas c(2, 1, RGB(0, 0, 0));
  SetTextColor(c.dc, RGB(255, 0, 0));
  SetBkColor(c.dc, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(c.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.At(0, 0), 0x0000FFu);  // 1 -> background
  EXPECT_EQ(c.At(1, 0), 0xFF0000u);  // 0 -> text colour
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(GdiBlit, PatBltRefusesSourceOperationsAndNegativeSizesExtendBackwards) {
  Canvas c(4, 4, RGB(255, 255, 255));
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc, 3, 3, -2, -2, BLACKNESS));
  EXPECT_EQ(c.At(1, 1), 0u);
  EXPECT_EQ(c.At(2, 2), 0u);
  EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
  EXPECT_EQ(c.CountNot(0xFFFFFF), 4);
}

TEST(GdiBlit, AlphaBlendMixesByConstantAndPremultipliedAlpha) {
  Canvas white(1, 1, RGB(255, 255, 255)), dst(2, 1, RGB(0, 0, 0));
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, white.dc, 0, 0, 1, 1, half));
  EXPECT_NEAR(static_cast<int>(dst.At(0, 0) & 0xFF), 128, 1);
  EXPECT_EQ(dst.At(1, 0), 0u);

  Canvas src(1, 1);
  src.bits[0] = 0x80404040u;  // half-transparent grey, premultiplied
  Canvas under(1, 1, RGB(255, 255, 255));
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(under.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, perPixel));
  EXPECT_NEAR(static_cast<int>(under.At(0, 0) & 0xFF), 0x40 + 0x7F, 1);

  // The source must lie inside its bitmap, and per-pixel alpha needs 32 bits.
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, white.dc, 0, 0, 2, 1, half));
  void* bits = nullptr;
  HBITMAP rgb = ozv_test::make_dib(1, 1, 24, &bits);
  HDC rdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(rdc, rgb);
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, rdc, 0, 0, 1, 1, perPixel));
  EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, rdc, 0, 0, 1, 1, half));
  SelectObject(rdc, old);
  DeleteObject(rgb);
  DeleteDC(rdc);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
  Canvas src(2, 1), dst(4, 2, RGB(0, 0, 255));
  src.bits[0] = 0xFF00FFu;  // key
  src.bits[1] = 0x00FF00u;
  EXPECT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.At(0, 0), 0x0000FFu);
  EXPECT_EQ(dst.At(1, 1), 0x0000FFu);
  EXPECT_EQ(dst.At(2, 0), 0x00FF00u);
  EXPECT_EQ(dst.At(3, 1), 0x00FF00u);
}

TEST(GdiBlit, BadHandlesAreRefusedWithoutDrawing) {
  Canvas c(2, 2, RGB(0, 0, 0));
  HDC gone = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(gone));
  HDC forged = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0xDEADBEEF));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  const RECT r{0, 0, 2, 2};
  EXPECT_FALSE(BitBlt(gone, 0, 0, 1, 1, c.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, forged, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(brush), 0, 0, SRCCOPY));
  EXPECT_FALSE(FillRect(forged, &r, brush));
  EXPECT_FALSE(FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(c.bmp)));
  EXPECT_FALSE(DeleteDC(gone));
  EXPECT_EQ(SelectObject(c.dc, forged), nullptr);
  EXPECT_EQ(GetObjectType(gone), 0u);
  EXPECT_EQ(c.CountNot(0), 0);
  DeleteObject(brush);
}

}  // namespace
