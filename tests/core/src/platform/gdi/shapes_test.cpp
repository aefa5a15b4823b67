#include <gtest/gtest.h>

#include "tests/core/src/platform/gdi/gdi_fixture.h"

namespace {

using namespace plat::gdi;
using ozv_test::Canvas;

constexpr std::uint32_t kRed = 0xFF0000, kBlack = 0x000000, kWhite = 0xFFFFFF;

// Black one-pixel pen and white brush on a red canvas.
struct Figure : Canvas {
  Figure(int w, int h) : Canvas(w, h) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
  }
};

TEST(GdiShapes, RectangleOutlinesItsEdgePixelsAndFillsInside) {
  Figure f(8, 8);
  EXPECT_TRUE(Rectangle(f.dc, 1, 1, 6, 5));
  EXPECT_EQ(f.At(1, 1), kBlack);
  EXPECT_EQ(f.At(5, 4), kBlack);  // right - 1, bottom - 1
  EXPECT_EQ(f.At(3, 1), kBlack);
  EXPECT_EQ(f.At(2, 2), kWhite);
  EXPECT_EQ(f.At(4, 3), kWhite);
  EXPECT_EQ(f.At(6, 4), kRed);
  EXPECT_EQ(f.At(5, 5), kRed);
  EXPECT_EQ(f.CountNot(kRed), 5 * 4);
}

TEST(GdiShapes, RectangleWithoutPenIsOnePixelSmaller) {
  Figure f(8, 8);
  SelectObject(f.dc, GetStockObject(NULL_PEN));
  Rectangle(f.dc, 1, 1, 6, 5);
  EXPECT_EQ(f.At(1, 1), kWhite);
  EXPECT_EQ(f.At(4, 3), kWhite);
  EXPECT_EQ(f.At(5, 3), kRed);
  EXPECT_EQ(f.CountNot(kRed), 4 * 3);
}

TEST(GdiShapes, EllipseFillsItsCentreOutlinesItsEdgeAndLeavesTheCorners) {
  Figure f(12, 12);
  EXPECT_TRUE(Ellipse(f.dc, 0, 0, 11, 11));
  EXPECT_EQ(f.At(5, 5), kWhite);
  EXPECT_EQ(f.At(5, 0), kBlack);
  EXPECT_EQ(f.At(0, 5), kBlack);
  EXPECT_EQ(f.At(10, 5), kBlack);
  EXPECT_EQ(f.At(5, 10), kBlack);
  EXPECT_EQ(f.At(0, 0), kRed);
  EXPECT_EQ(f.At(10, 10), kRed);
  EXPECT_EQ(f.At(11, 5), kRed);
  // Symmetric about the centre.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(f.At(x, y), f.At(10 - x, 10 - y)) << x << "," << y;
}

TEST(GdiShapes, PolygonFillsInsideAndOutlinesThroughItsVertices) {
  Figure f(12, 12);
  const POINT square[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  EXPECT_TRUE(Polygon(f.dc, square, 4));
  EXPECT_EQ(f.At(1, 1), kBlack);
  EXPECT_EQ(f.At(9, 9), kBlack);  // the outline includes the far edges
  EXPECT_EQ(f.At(9, 5), kBlack);
  EXPECT_EQ(f.At(5, 5), kWhite);
  EXPECT_EQ(f.At(10, 5), kRed);
  EXPECT_EQ(f.CountNot(kRed), 9 * 9);
  EXPECT_FALSE(Polygon(f.dc, square, 1));
  EXPECT_FALSE(Polygon(f.dc, nullptr, 4));

  // A triangle's fill stays inside its edges.
  Figure t(12, 12);
  SelectObject(t.dc, GetStockObject(NULL_PEN));
  const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  Polygon(t.dc, tri, 3);
  EXPECT_EQ(t.At(1, 1), kWhite);
  EXPECT_EQ(t.At(8, 0), kWhite);
  EXPECT_EQ(t.At(8, 8), kRed);
  EXPECT_EQ(t.At(5, 5), kRed);
}

TEST(GdiShapes, LineToLeavesOutItsEndPointAndMovesThePosition) {
  Figure f(8, 3);
  MoveToEx(f.dc, 1, 1, nullptr);
  EXPECT_TRUE(LineTo(f.dc, 6, 1));
  EXPECT_EQ(f.At(1, 1), kBlack);
  EXPECT_EQ(f.At(5, 1), kBlack);
  EXPECT_EQ(f.At(6, 1), kRed);
  EXPECT_EQ(f.CountNot(kRed), 5);
  POINT p{};
  GetCurrentPositionEx(f.dc, &p);
  EXPECT_EQ(p.x, 6);
  // A diagonal at 45 degrees.
  Figure d(5, 5);
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 4, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.At(i, i), kBlack);
  EXPECT_EQ(d.CountNot(kRed), 4);
}

TEST(GdiShapes, DottedPenLeavesGapsThatOpaqueModePaints) {
  for (const int mode : {TRANSPARENT, OPAQUE}) {
    SCOPED_TRACE(mode);
    Figure f(13, 1);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(f.dc, dot);
    SetBkMode(f.dc, mode);
    SetBkColor(f.dc, RGB(0, 0, 255));
    MoveToEx(f.dc, 0, 0, nullptr);
    LineTo(f.dc, 12, 0);
    for (int x = 0; x < 12; ++x) {
      const bool on = (x / 3) % 2 == 0;
      EXPECT_EQ(f.At(x, 0), on ? kBlack : (mode == OPAQUE ? 0x0000FFu : kRed)) << x;
    }
    SelectObject(f.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
  }
}

TEST(GdiShapes, WidePenCoversItsWidthAcrossTheLine) {
  Figure f(20, 9);
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(f.dc, wide);
  MoveToEx(f.dc, 5, 4, nullptr);
  LineTo(f.dc, 15, 4);
  for (int y = 3; y <= 5; ++y) EXPECT_EQ(f.At(10, y), kBlack) << y;
  EXPECT_EQ(f.At(10, 2), kRed);
  EXPECT_EQ(f.At(10, 6), kRed);
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(GdiShapes, ShapesStayInsideTheClip) {
  Figure f(10, 10);
  IntersectClipRect(f.dc, 0, 0, 5, 10);
  Ellipse(f.dc, 0, 0, 10, 10);
  const POINT tri[] = {{0, 0}, {9, 0}, {9, 9}};
  Polygon(f.dc, tri, 3);
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) EXPECT_EQ(f.At(x, y), kRed);
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(f.bmp), 0, 0, 1, 1));
}

}  // namespace
