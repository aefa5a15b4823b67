#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/src/platform/gdi/gdi.h"

namespace {

using namespace plat::gdi;

struct CombineCase {
  const char* name;
  RECT a;
  RECT b;
  int mode;
  int kind;
  RECT box;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

TEST(GdiRegion, CombineGivesTheSystemsResultsAndPixels) {
  const CombineCase cases[] = {
      {"and overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{10, 10}, {4, 5}}},
      {"and disjoint", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {}, {{9, 5}, {10, 5}}},
      {"or side by side", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10}, {{0, 0}, {19, 9}}, {{20, 0}, {0, 10}}},
      {"or overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{14, 0}, {0, 14}}},
      {"xor same", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}, {}, {{5, 5}}},
      {"xor overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}}},
      {"diff hole", {0, 0, 10, 10}, {2, 2, 8, 8}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{1, 1}, {8, 8}}, {{2, 2}, {7, 7}}},
      {"diff covered", {2, 2, 8, 8}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, {}, {{5, 5}}},
      {"diff one side", {0, 0, 10, 10}, {5, 0, 10, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}, {{4, 9}}, {{5, 0}}},
      {"copy", {1, 2, 3, 4}, {0, 0, 100, 100}, RGN_COPY, SIMPLEREGION, {1, 2, 3, 4}, {{1, 2}, {2, 3}}, {{3, 3}, {2, 4}}},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN a = CreateRectRgnIndirect(&c.a);
    HRGN b = CreateRectRgnIndirect(&c.b);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind);
    RECT box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.kind);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    for (const POINT& p : c.inside) EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    for (const POINT& p : c.outside) EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

TEST(GdiRegion, RectanglesExcludeTheirRightAndBottomEdges) {
  HRGN r = CreateRectRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_TRUE(PtInRegion(r, 9, 9));
  EXPECT_FALSE(PtInRegion(r, 10, 9));
  EXPECT_FALSE(PtInRegion(r, 9, 10));
  const RECT touching{10, 0, 20, 10};
  EXPECT_FALSE(RectInRegion(r, &touching));
  const RECT overlapping{9, 9, 20, 20};
  EXPECT_TRUE(RectInRegion(r, &overlapping));
  DeleteObject(r);
}

TEST(GdiRegion, SwappedCornersAreOrderedAndEmptyRectanglesAreNullRegions) {
  HRGN r = CreateRectRgn(10, 10, 0, 0);
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 10);
  EXPECT_TRUE(SetRectRgn(r, 5, 5, 5, 20));
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  EXPECT_EQ(box.right, 0);
  DeleteObject(r);
}

TEST(GdiRegion, DestinationMayBeASource) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(10, 0, 20, 10);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
  RECT box{};
  GetRgnBox(a, &box);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(CombineRgn(b, a, b, RGN_DIFF), SIMPLEREGION);
  GetRgnBox(b, &box);
  EXPECT_EQ(box.right, 10);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiRegion, OffsetMovesAndRefusesToLeaveTheCoordinateRange) {
  HRGN r = CreateRectRgn(0, 0, 10, 10);
  EXPECT_EQ(OffsetRgn(r, 5, -5), SIMPLEREGION);
  RECT box{};
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, -5);
  EXPECT_EQ(OffsetRgn(r, 0x7FFFFFF0, 0), ERROR);
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);  // unchanged
  DeleteObject(r);
}

TEST(GdiRegion, RegionDataListsBandsTopToBottom) {
  HRGN a = CreateRectRgn(0, 0, 10, 5);
  HRGN b = CreateRectRgn(0, 5, 5, 10);
  HRGN l = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(CombineRgn(l, a, b, RGN_OR), COMPLEXREGION);
  const DWORD need = GetRegionData(l, 0, nullptr);
  EXPECT_EQ(need, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  std::vector<std::uint8_t> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(l, need - 1, data), 0u);
  ASSERT_EQ(GetRegionData(l, need, data), need);
  EXPECT_EQ(data->rdh.dwSize, 32u);
  EXPECT_EQ(data->rdh.iType, RDH_RECTANGLES);
  ASSERT_EQ(data->rdh.nCount, 2u);
  EXPECT_EQ(data->rdh.rcBound.right, 10);
  const auto* rects = reinterpret_cast<const RECT*>(buf.data() + sizeof(RGNDATAHEADER));
  EXPECT_EQ(rects[0].top, 0);
  EXPECT_EQ(rects[0].right, 10);
  EXPECT_EQ(rects[1].top, 5);
  EXPECT_EQ(rects[1].right, 5);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(l);
}

TEST(GdiRegion, BadHandlesAreRefused) {
  HRGN good = CreateRectRgn(0, 0, 1, 1);
  HRGN gone = CreateRectRgn(0, 0, 1, 1);
  ASSERT_TRUE(DeleteObject(gone));
  HBRUSH notRegion = CreateSolidBrush(0);
  HRGN forged = reinterpret_cast<HRGN>(static_cast<std::uintptr_t>(0x1234567));
  RECT box{};
  EXPECT_EQ(CombineRgn(good, gone, good, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(good, good, reinterpret_cast<HRGN>(notRegion), RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(forged, good, good, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(good, good, good, 99), ERROR);
  EXPECT_EQ(GetRgnBox(gone, &box), ERROR);
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  EXPECT_FALSE(DeleteObject(gone));
  EXPECT_EQ(OffsetRgn(forged, 1, 1), ERROR);
  DeleteObject(notRegion);
  DeleteObject(good);
}

}  // namespace
