#include "core/src/g2d/swizzler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/texturemanager.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;

struct SseScope {
  explicit SseScope(bool on) : saved(g_bTextureSSE2) { g_bTextureSSE2 = on; }
  ~SseScope() {
    g_bTextureSSE2 = saved;
    swizzler_cache_flush();
  }
  bool saved;
};

IMAGE Image(std::uint16_t format, int width, int height, int pitch, void* pixels) {
  IMAGE image;
  image.format = format;
  image.dim = IPOINT{width, height};
  image.pitch = pitch;
  image.len = static_cast<std::uint32_t>(pitch * height);
  image.image = pixels;
  return image;
}

TEST(Swizzler, PassThroughFormatsKeepTheirPixelsAndBlockPitches) {
  SseScope sse(true);
  std::vector<std::uint8_t> pixels(4096);
  struct Case {
    std::uint16_t format;
    int width;
    std::uint32_t pitch;
  };
  const Case cases[] = {{IMG_DXT1, 16, 32}, {IMG_DXT1, 2, 8}, {IMG_DXT5, 16, 64}, {IMG_DXT3, 4, 16},
                        {IMG_8_BIT_GRAYSCALE, 16, 20}};
  for (const Case& c : cases) {
    Swizzler s;
    void* data = nullptr;
    std::uint32_t pitch = 0;
    ASSERT_EQ(s.SwizzlePixRect(Image(c.format, c.width, 4, 20, pixels.data()), {0, 0, c.width, 4}, nullptr, &data,
                               &pitch),
              S_OK);
    EXPECT_EQ(data, pixels.data());
    EXPECT_EQ(pitch, c.pitch) << c.format << " " << c.width;
    EXPECT_EQ(s.m_pHeapCacheResult, nullptr);
  }
}

std::vector<std::uint8_t> One(std::uint16_t format, std::vector<std::uint8_t> pixel, bool sse,
                              const std::uint32_t* palette = nullptr) {
  SseScope scope(sse);
  Swizzler s;
  void* data = nullptr;
  std::uint32_t pitch = 0;
  pixel.resize(16);
  EXPECT_EQ(s.SwizzlePixRect(Image(format, 1, 1, 16, pixel.data()), {0, 0, 1, 1}, palette, &data, &pitch), S_OK);
  const auto* p = static_cast<const std::uint8_t*>(data);
  return {p[0], p[1], p[2], p[3]};
}

TEST(Swizzler, PixelsBecomeRedGreenBlueAlphaBytes) {
  const std::uint32_t palette[256] = {0x80102030};
  struct Case {
    std::uint16_t format;
    std::vector<std::uint8_t> pixel;
    std::vector<std::uint8_t> rgba;
  };
  const Case cases[] = {
      {IMG_15_BIT, {0x00, 0x80}, {0, 0, 0, 255}},
      {IMG_15_BIT, {0xFF, 0x7F}, {255, 255, 255, 0}},
      {IMG_16_BIT, {0xFF, 0xFF}, {255, 255, 255, 255}},
      {IMG_16_BIT_4444, {0x21, 0xF3}, {0x33, 0x22, 0x11, 0xFF}},
      {IMG_32_BIT, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
      {IMG_8_BIT_INDEXED, {0}, {0x10, 0x20, 0x30, 0x80}},
  };
  for (const Case& c : cases)
    for (bool sse : {false, true}) EXPECT_EQ(One(c.format, c.pixel, sse, palette), c.rgba) << c.format << sse;
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "IMG_8_BIT_INDEXED == image.img.format ? !!pPalette : TRUE"}});
  EXPECT_EQ(One(IMG_8_BIT_INDEXED, {7}, false), (std::vector<std::uint8_t>{7, 7, 7, 255}));
}

TEST(Swizzler, WideAndScalarAgreeOnEvery15BitValue) {
  std::vector<std::uint16_t> all(65536);
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
  const IMAGE image = Image(IMG_15_BIT, 256, 256, 512, all.data());
  std::vector<std::uint8_t> results[2];
  for (bool sse : {false, true}) {
    SseScope scope(sse);
    Swizzler s;
    void* data = nullptr;
    std::uint32_t pitch = 0;
    ASSERT_EQ(s.SwizzlePixRect(image, {0, 0, 256, 256}, nullptr, &data, &pitch), S_OK);
    ASSERT_EQ(pitch, 1024u);
    const auto* p = static_cast<const std::uint8_t*>(data);
    results[sse].assign(p, p + 1024 * 256);
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST(Swizzler, WidePathWidensToGroupsOfEightAndReadsOnlyTheImage) {
  SseScope sse(true);
  // A 12-pixel-wide level in a buffer exactly its size: the group 8..15
  // must not read past pixel 11.
  std::vector<std::uint16_t> row(12);
  for (int i = 0; i < 12; ++i) row[i] = static_cast<std::uint16_t>(0x8000 | i);
  Swizzler s;
  void* data = nullptr;
  std::uint32_t pitch = 0;
  ASSERT_EQ(s.SwizzlePixRect(Image(IMG_15_BIT, 12, 1, 24, row.data()), {3, 0, 10, 1}, nullptr, &data, &pitch), S_OK);
  EXPECT_EQ(pitch, 64u);
  const auto* start = static_cast<const std::uint8_t*>(data) - 12;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 16, 0u);
  EXPECT_GT(static_cast<const void*>(start), s.m_pHeapCacheResult);
  for (int x = 0; x < 16; ++x) {
    const std::uint8_t blue = x < 12 ? static_cast<std::uint8_t>(x << 3 | x >> 2) : 0;
    EXPECT_EQ(start[x * 4 + 2], blue) << x;
    EXPECT_EQ(start[x * 4 + 3], x < 12 ? 0xFF : 0) << x;
  }
}

TEST(Swizzler, OtherFormatsAreRefused) {
  SseScope sse(false);
  std::vector<std::uint8_t> pixels(64);
  Swizzler s;
  void* data = nullptr;
  std::uint32_t pitch = 0;
  d3d10_format_reports_reset();
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Unsupported image format"}});
  EXPECT_EQ(s.SwizzlePixRect(Image(IMG_24_BIT, 4, 4, 12, pixels.data()), {0, 0, 4, 4}, nullptr, &data, &pitch), E_FAIL);
}

}  // namespace
