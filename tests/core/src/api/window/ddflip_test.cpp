#include "core/src/api/window/ddflip.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/window/cursorload.h"
#include "core/src/platform/win/cursor.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;

// An image over a vector of pixels.
template <typename T>
struct Pixels {
  Pixels(int w, int h, std::int16_t format, T fill = 0) : data(static_cast<size_t>(w) * h, fill) {
    img = IMAGE{.format = static_cast<std::uint16_t>(format), .dim = IPOINT{w, h},
                .pitch = static_cast<std::int32_t>(w * sizeof(T)),
                .len = static_cast<std::uint32_t>(w * h * sizeof(T)), .image = data.data()};
  }
  T& at(int x, int y) { return data[static_cast<size_t>(y) * img.dim.x + x]; }
  std::vector<T> data;
  IMAGE img;
};

TEST(DDFlipTest, NegativeDestinationLeftMovesTheSourceAndShrinksTheWidth) {
  AWIND window{};
  Pixels<std::uint16_t> src(40, 4, IMG_15_BIT);
  for (int x = 0; x < 40; ++x) src.at(x, 0) = static_cast<std::uint16_t>(0x8000 | x);
  Pixels<std::uint16_t> dst(40, 4, IMG_15_BIT, 0x1234);
  RECT d{-10, 0, 20, 1}, s{0, 0, 30, 1};
  DDFlipWindowBlt(&window, &dst.img, &d, &src.img, &s);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dst.at(x, 0), 0x8000 | (x + 10)) << x;
  EXPECT_EQ(dst.at(20, 0), 0x1234);
}

TEST(DDFlipTest, ClippedOrMismatchedRectanglesCopyNothing) {
  AWIND window{};
  Pixels<std::uint16_t> src(8, 8, IMG_15_BIT, 0xFFFF);
  Pixels<std::uint16_t> dst(8, 8, IMG_15_BIT, 0x1111);
  struct Case {
    RECT d, s;
  } cases[] = {
      {{0, 0, 4, 4}, {0, 0, 5, 4}},      // sizes differ
      {{8, 0, 12, 4}, {0, 0, 4, 4}},     // right of the destination
      {{0, 0, 4, 4}, {-4, -4, 0, 0}},    // above and left of the source
      {{-4, 0, 0, 4}, {0, 0, 4, 4}},     // left of the destination
      {{2, 2, 6, 6}, {100, 0, 104, 4}},  // outside the source
  };
  for (const Case& c : cases) DDFlipWindowBlt(&window, &dst.img, &c.d, &src.img, &c.s);
  for (std::uint16_t p : dst.data) EXPECT_EQ(p, 0x1111);
}

// An 8-bit DIB section with the window layer's 3-3-2 palette.
HBITMAP palette_bitmap() {
  namespace gdi = plat::gdi;
  struct {
    gdi::BITMAPINFOHEADER h;
    gdi::RGBQUAD c[256];
  } bmi{};
  bmi.h = gdi::BITMAPINFOHEADER{sizeof(gdi::BITMAPINFOHEADER), 4, -1, 1, 8, gdi::BI_RGB, 0, 0, 0, 256, 0};
  for (int i = 0; i < 256; ++i)
    bmi.c[i] = gdi::RGBQUAD{static_cast<BYTE>((i & 3) * 255 / 3), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                            static_cast<BYTE>(((i >> 5) & 7) * 255 / 7), 0};
  void* bits = nullptr;
  return gdi::CreateDIBSection(nullptr, reinterpret_cast<gdi::BITMAPINFO*>(&bmi), gdi::DIB_RGB_COLORS, &bits,
                               nullptr, 0);
}

TEST(DDFlipTest, ColourKeyedIndexedBlitKeepsTheDestinationUnderTheKey) {
  AWIND window{};
  API_WINDOW_DATA data{};
  data.bmh = palette_bitmap();
  window.pWndData = &data;
  window.window_flags = WF_NONRECTANGULAR;
  window.offscreen.format = IMG_8_BIT_INDEXED;
  Pixels<std::uint8_t> src(4, 1, IMG_8_BIT_INDEXED);
  src.data = {0, 0xFF, 0, 0xE0};  // top-left index 0 is the key
  src.img.image = src.data.data();
  Pixels<std::uint32_t> dst(4, 1, IMG_32_BIT, 0xABCDEF);
  RECT r{0, 0, 4, 1};
  DDFlipWindowBlt(&window, &dst.img, &r, &src.img, &r);
  EXPECT_EQ(dst.data, (std::vector<std::uint32_t>{0xABCDEF, 0xFFFFFF, 0xABCDEF, 0xFF0000}));
  // An undocked window is never keyed.
  window.window_flags |= WF_UNDOCKED;
  DDFlipWindowBlt(&window, &dst.img, &r, &src.img, &r);
  EXPECT_EQ(dst.data[0], 0u);
  // 16-bit destinations take the low word of the 5-6-5 translation.
  Pixels<std::uint16_t> dst16(4, 1, IMG_16_BIT, 0x1111);
  DDFlipWindowBlt(&window, &dst16.img, &r, &src.img, &r);
  EXPECT_EQ(dst16.data, (std::vector<std::uint16_t>{0, 0xFFFF, 0, 0xF800}));
  plat::gdi::DeleteObject(data.bmh);
}

TEST(DDFlipTest, KeyedFifteenToThirtyTwoWritesOnlyOpaquePixels) {
  AWIND window{};
  window.window_flags = WF_NONRECTANGULAR;
  Pixels<std::uint16_t> src(3, 1, IMG_15_BIT);
  src.data = {0x7FFF, 0xFFFF, 0x8000 | (1 << 10) | (2 << 5) | 3};
  src.img.image = src.data.data();
  Pixels<std::uint32_t> dst(3, 1, IMG_32_BIT, 0x55);
  RECT r{0, 0, 3, 1};
  DDFlipWindowBlt(&window, &dst.img, &r, &src.img, &r);
  EXPECT_EQ(dst.data, (std::vector<std::uint32_t>{0x55, 0x00F8F8F8, 0x00081018}));
}

TEST(DDFlipTest, UnsupportedPairsAreReportedAndClearTheDestination) {
  struct Case {
    std::uint32_t flags;
    std::int16_t dstFormat;
    int bytes;
  } cases[] = {{WF_NONRECTANGULAR, IMG_15_BIT, 2}, {0, IMG_16_BIT, 2}, {WF_NONRECTANGULAR, IMG_16_BIT, 2},
               {0, IMG_32_BIT, 4}};
  for (const Case& c : cases) {
    AWIND window{};
    window.window_flags = c.flags;
    Pixels<std::uint16_t> src(2, 2, IMG_15_BIT, 0xFFFF);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(3) * 2 * c.bytes, 0x77);
    IMAGE dst{.format = static_cast<std::uint16_t>(c.dstFormat), .dim = IPOINT{3, 2}, .pitch = 3 * c.bytes,
              .len = static_cast<std::uint32_t>(bytes.size()), .image = bytes.data()};
    RECT s{0, 0, 2, 2}, d{1, 0, 3, 2};
    ozv_test::ReportCapture capture;
    DDFlipWindowBlt(&window, &dst, &d, &src.img, &s);
    EXPECT_EQ(capture.assertions(), 1) << c.dstFormat;
    for (int y = 0; y < 2; ++y)
      for (int b = 0; b < 3 * c.bytes; ++b)
        EXPECT_EQ(bytes[static_cast<size_t>(y) * 3 * c.bytes + b], b < c.bytes ? 0x77 : 0) << c.dstFormat;
  }
}

TEST(DDFlipTest, ColourKeyTestFollowsTheFormat) {
  std::uint8_t indexed[2] = {5, 6};
  std::uint16_t words[2] = {0x0FFF, 0x8000};
  std::uint16_t argb[2] = {4095, 4096};
  std::uint32_t xrgb[2] = {0x00FFFFFF, 0x01000000};
  struct Case {
    std::int16_t format;
    void* pixels;
    int x;
    int expected;
  } cases[] = {{IMG_8_BIT_INDEXED, indexed, 0, 0}, {IMG_8_BIT_INDEXED, indexed, 1, 1}, {0, indexed, 1, 1},
               {IMG_15_BIT, words, 0, 0},          {IMG_15_BIT, words, 1, 1},         {IMG_16_BIT, words, 0, 1},
               {4, argb, 0, 0},                    {4, argb, 1, 1},                   {IMG_32_BIT, xrgb, 0, 0},
               {IMG_32_BIT, xrgb, 1, 1},           {IMG_32_BIT, xrgb, 2, 0},          {IMG_32_BIT, xrgb, -1, 0}};
  for (const Case& c : cases) {
    IMAGE img{.format = static_cast<std::uint16_t>(c.format), .dim = IPOINT{2, 1}, .pitch = 8, .len = 8, .image = c.pixels};
    EXPECT_EQ(DDFlipColorKeyTest(&img, c.x, 0), c.expected) << c.format << " x " << c.x;
  }
  EXPECT_EQ(DDFlipColorKeyTest(nullptr, 0, 0), 0);
  IMAGE odd{.format = 9, .dim = IPOINT{2, 1}, .pitch = 8, .len = 8, .image = xrgb};
  ozv_test::ReportCapture capture;
  EXPECT_EQ(DDFlipColorKeyTest(&odd, 0, 0), 0);
  EXPECT_EQ(capture.assertions(), 1);
}

TEST(DDFlipTest, PixelSizesFollowTheTable) {
  const int expected[] = {1, 1, 2, 2, 2, 3, 4, 0, 0, 0, 2, 0, 1, 2, 4, 2, 8};
  ozv_test::ReportCapture capture;
  for (int f = 0; f < 17; ++f) EXPECT_EQ(get_pixel_size(f), expected[f]) << f;
  EXPECT_EQ(capture.assertions(), 4);  // 7, 8, 9 and 11 are not allowed
  EXPECT_EQ(get_pixel_size(17), 0);
  EXPECT_EQ(get_pixel_size(-1), 0);
}

TEST(CursorTest, FullScreenActiveGivesTheCachedCopies) {
  FakeMainWindow main;
  g_pMainWindow = &main;
  HCURSOR arrow = plat::win::LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = plat::win::LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_EQ(cursor_load(nullptr, IDC_WAIT), wait);
  main.fullScreen = true;
  EXPECT_EQ(cursor_load(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(cursor_load(nullptr, IDC_WAIT), arrow);  // every other id: the arrow copy
  EXPECT_EQ(cursor_load(nullptr, IDC_SIZENWSE), plat::win::LoadCursorA(nullptr, IDC_SIZENWSE));
  EXPECT_EQ(cursor_set_for_hittest(nullptr, 13), 1);
  EXPECT_EQ(plat::win::GetCursor(), plat::win::LoadCursorA(nullptr, IDC_SIZENWSE));
  main.active = false;
  EXPECT_EQ(cursor_load(nullptr, IDC_WAIT), wait);
  EXPECT_EQ(cursor_set_for_hittest(nullptr, 13), 0);
  g_pMainWindow = nullptr;
}

}  // namespace
