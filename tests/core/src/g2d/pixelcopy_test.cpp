#include "core/src/g2d/pixelcopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/src/g2d/colormap.h"
#include "core/src/platform/tex/blockcodec.h"
#include "core/src/scenery/bglstate_iface.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::ReportCapture;

constexpr std::uint32_t kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;

int BytesOf(std::uint32_t code) {
  switch (code) {
    case 8: return 1;
    case 24: return 3;
    case 32: return 4;
    default: return 2;
  }
}

// One pixel of `code` copied into one pixel of another code, through 4 x 4
// images whose first pixel holds it.
std::vector<std::uint8_t> CopyOne(std::uint32_t srcCode, std::vector<std::uint8_t> pixel, std::uint32_t dstCode,
                                  const std::uint32_t* palette = nullptr) {
  const int sb = BytesOf(srcCode), db = BytesOf(dstCode);
  std::vector<std::uint8_t> src(16 * sb, 0), dst(16 * db, 0xA5);
  std::memcpy(src.data(), pixel.data(), pixel.size());
  d3d_texture_copy(dst.data(), dst.size(), 4 * db, dstCode, 4, 4, src.data(), src.size(), 4 * sb, srcCode, 4, 4,
                   palette);
  return std::vector<std::uint8_t>(dst.begin(), dst.begin() + db);
}

TEST(PixelCopy, ConverterCellsFollowTheirFormulas) {
  const std::uint32_t palette[256] = {0x80102030, 0xFFFFFFFF};
  struct Case {
    std::uint32_t from;
    std::vector<std::uint8_t> pixel;
    std::uint32_t to;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {555, {0xFF, 0x7F}, 32, {0xF8, 0xF8, 0xF8, 0x00}},
      {555, {0x00, 0x80}, 32, {0x00, 0x00, 0x00, 0xFF}},
      {565, {0xFF, 0xFF}, 32, {0xF8, 0xFC, 0xF8, 0x00}},
      {565, {0xFF, 0xFF}, 555, {0xFF, 0x7F}},           // no alpha in 565
      {4444, {0x21, 0xF3}, 32, {0x10, 0x20, 0x30, 0xF0}},
      {4444, {0x21, 0xF3}, 555, {0x82, 0x98}},          // A1 1, R 6, G 4, B 2
      {24, {0x10, 0x20, 0x30}, 32, {0x10, 0x20, 0x30, 0x00}},
      {32, {0x18, 0x28, 0x38, 0x80}, 555, {0xA3, 0x9C}},  // A1 1, R 7, G 5, B 3
      {32, {0x18, 0x28, 0x38, 0x80}, 4444, {0x21, 0x83}},
      {32, {0x18, 0x28, 0x38, 0x80}, 24, {0x18, 0x28, 0x38}},
      {555, {0x00, 0x80}, 4444, {0x00, 0xF0}},          // one alpha bit: all of 4
      {555, {0x1F, 0x00}, 565, {0x1F, 0x00}},
      {8, {0}, 32, {0x30, 0x20, 0x10, 0x80}},           // the palette entry
      {8, {0}, 8, {0}},                                 // indices stay indices
      {1555, {0xFF, 0x7F}, 24, {0xF8, 0xF8, 0xF8}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CopyOne(c.from, c.pixel, c.to, palette), c.expected) << c.from << " -> " << c.to;
  // An index without a palette reads as grey.
  EXPECT_EQ(CopyOne(8, {0x40}, 32), (std::vector<std::uint8_t>{0x40, 0x40, 0x40, 0xFF}));
}

TEST(PixelCopy, EmptyCellsAndBadRectanglesCopyNothing) {
  std::vector<std::uint8_t> src(64, 1), dst(64, 0xA5);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ERRORBOX, "d3d_texture_copy: unknown format conversion from 555 to 8"}});
    d3d_texture_copy(dst.data(), 16, 4, 8, 4, 4, src.data(), 32, 8, 555, 4, 4, nullptr);
  }
  {
    ExpectReports expect({{DEBUGR_LEVEL_ERRORBOX, "unknown format conversion from 12345 to 32"}});
    d3d_texture_copy(dst.data(), 64, 16, 32, 4, 4, src.data(), 64, 16, 12345, 4, 4, nullptr);
  }
  struct Case {
    G2DRECT dst, src;
    std::uint64_t srcLength;
    const char* report;
  };
  const Case cases[] = {
      {{0, 0, 4, 4}, {1, 0, 4, 4}, 64, "source rectangle (1, 0, 4, 4) leaves"},
      {{0, 0, 2, 2}, {0, 0, 3, 2}, 64, "differ in size"},
      {{0, 0, 4, 4}, {0, 0, 4, 4}, 63, "source rectangle (0, 0, 4, 4) leaves its 4 x 4 image of 63 bytes"},
      {{-1, 0, 2, 2}, {0, 0, 2, 2}, 64, "destination rectangle (-1, 0, 2, 2)"},
  };
  for (const Case& c : cases) {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, c.report}});
    d3d_texture_copy_rect_callback({dst.data(), 64, 16, 32, 4, 4, c.dst}, {src.data(), c.srcLength, 16, 32, 4, 4, c.src},
                                   nullptr, 0, nullptr, 0);
  }
  for (std::uint8_t b : dst) EXPECT_EQ(b, 0xA5);
}

TEST(PixelCopy, SameCodeIsOneBlockOrRowByRow) {
  std::vector<std::uint8_t> src(8 * 4 * 2), dst(8 * 4 * 2, 0);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i);
  d3d_texture_copy(dst.data(), dst.size(), 16, 565, 8, 4, src.data(), src.size(), 16, 565, 8, 4, nullptr);
  EXPECT_EQ(dst, src);
  // A 2 x 2 part to (5, 1): only those rows and columns.
  std::vector<std::uint8_t> part(dst.size(), 0);
  d3d_texture_copy_rect_callback({part.data(), part.size(), 16, 565, 8, 4, {5, 1, 2, 2}},
                                 {src.data(), src.size(), 16, 565, 8, 4, {1, 2, 2, 2}}, nullptr, 0, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 5 && x < 7 && y >= 1 && y < 3;
      const int from = ((y - 1 + 2) * 8 + (x - 5 + 1)) * 2;
      EXPECT_EQ(part[(y * 8 + x) * 2], inside ? src[from] : 0) << x << "," << y;
    }
}

// A DXT1 block: colours c0 and c1 (5-6-5) and indices.
std::vector<std::uint8_t> Block(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
  return {static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8), static_cast<std::uint8_t>(c1),
          static_cast<std::uint8_t>(c1 >> 8), static_cast<std::uint8_t>(indices),
          static_cast<std::uint8_t>(indices >> 8), static_cast<std::uint8_t>(indices >> 16),
          static_cast<std::uint8_t>(indices >> 24)};
}

TEST(PixelCopy, OwnDxt1DecodersAndTheBlockCodecAgree) {
  InitDXTColourTables();
  struct Case {
    std::uint16_t c0, c1;
  };
  // Four-colour, three-colour and equal endpoints (three-colour, colour 3 black).
  const Case cases[] = {{0xF800, 0x001F}, {0x001F, 0xF800}, {0x7BEF, 0x7BEF}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> block = Block(c.c0, c.c1, 0xE4E4E4E4);  // indices 0,1,2,3 per row
    std::vector<std::uint8_t> rgb(4 * 4 * 3), wide(4 * 4 * 4), narrow(4 * 4 * 2);
    d3d_texture_copy(rgb.data(), rgb.size(), 12, 24, 4, 4, block.data(), 8, 2, kDxt1, 4, 4, nullptr);
    d3d_texture_copy(wide.data(), wide.size(), 16, 32, 4, 4, block.data(), 8, 2, kDxt1, 4, 4, nullptr);
    d3d_texture_copy(narrow.data(), narrow.size(), 8, 565, 4, 4, block.data(), 8, 2, kDxt1, 4, 4, nullptr);
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rgb[i * 3 + k], wide[i * 4 + k], 2) << c.c0 << " pixel " << i << " channel " << k;
    if (c.c0 == c.c1) {
      // Colour 2 is the colour itself, colour 3 black.
      EXPECT_EQ(narrow[2 * 2] | narrow[2 * 2 + 1] << 8, 0x7BEF);
      EXPECT_EQ(narrow[3 * 2] | narrow[3 * 2 + 1] << 8, 0);
      EXPECT_EQ(wide[3 * 4 + 3], 0);  // transparent black from the codec
    }
  }
  // Block sizes and formats the converters refuse.
  // 6 x 4 images with pitches that hold their two blocks a row.
  std::vector<std::uint8_t> big(1024);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "DecompressDXTn_Squish: Invalid texture size"}});
    d3d_texture_copy(big.data(), 512, 24, 32, 6, 4, big.data() + 512, 512, 4, kDxt1, 6, 4, nullptr);
  }
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Copy32ToDXTn_Squish: Invalid texture size or rectangle"}});
    d3d_texture_copy(big.data(), 512, 8, kDxt5, 6, 4, big.data() + 512, 512, 24, 32, 6, 4, nullptr);
  }
  EXPECT_EQ(PixelFormatToBPP(2), 8u);
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "unknown surface format!"}});
  EXPECT_EQ(PixelFormatToBPP(9), 0u);
}

int g_calls = 0;
bool StopAfterFirst(std::uintptr_t) { return ++g_calls < 1; }

TEST(PixelCopy, CompressionCallsBackEveryPeriodAndStops) {
  // 32 x 4 pixels: eight DXT5 blocks.
  std::vector<std::uint8_t> src(32 * 4 * 4);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> dst(8 * 16, 0xA5);
  g_calls = 0;
  d3d_texture_copy_rect_callback({dst.data(), dst.size(), 32, kDxt5, 32, 4, {0, 0, 32, 4}},
                                 {src.data(), src.size(), 128, 32, 32, 4, {0, 0, 32, 4}}, nullptr, 64, &StopAfterFirst,
                                 7);
  EXPECT_EQ(g_calls, 1);
  for (int b = 0; b < 8; ++b) {
    bool untouched = true;
    for (int k = 0; k < 16; ++k) untouched = untouched && dst[b * 16 + k] == 0xA5;
    EXPECT_EQ(untouched, b >= 4) << b;
  }
  // Decoding gives the compressed block back within range-fit's error.
  std::vector<std::uint8_t> back(32 * 4 * 4);
  d3d_texture_copy(back.data(), back.size(), 128, 32, 32, 4, dst.data(), dst.size(), 32, kDxt5, 32, 4, nullptr);
  std::uint8_t direct[64];
  plat::tex::DecompressBlock(dst.data(), plat::tex::BlockFormat::Dxt5, direct);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(back.data() + k * 128, direct + k * 16, 16), 0);
  (void)kDxt3;
}

TEST(PixelCopy, PtcWithoutAFactoryCopiesNothing) {
  std::vector<std::uint8_t> src(64, 1), dst(64, 0xA5);
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "g_pPTCImageFactory != NULL"}});
  d3d_texture_copy(dst.data(), dst.size(), 16, 32, 4, 4, src.data(), src.size(), 0, 0x00435450, 4, 4, nullptr);
  for (std::uint8_t b : dst) EXPECT_EQ(b, 0xA5);
}

TEST(ColorMap, CodesKindsAndOverride) {
  struct Case {
    std::uint32_t code;
    std::uint32_t colour;
  };
  const Case cases[] = {{0x0000BFFF, 0xFFFF0000}, {0x0000B0FF, 0x00FF0000}, {0x0000F02A, 0xFF2DBD2D},
                        {0x0000F12A, 0xFF5AA55A}, {0x00006910, 0xFF828282}, {0x00006810, 0x80828282},
                        {0x3020E5AB, 0x55AB2030}};
  for (const Case& c : cases) EXPECT_EQ(colormap(c.code), c.colour) << std::hex << c.code;
  g_uColormapOverride = 27;
  EXPECT_EQ(colormap(0x0000BFFF), 0x4098C500u);
  g_uColormapOverride = 28;
  EXPECT_EQ(colormap(0x0000BFFF), 0x33C0C0C0u);
  g_uColormapOverride = 0;
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "color != 0x69A7"}});
  EXPECT_EQ(colormap(0x69A7), 0xFFF8F8FFu);
}

}  // namespace

namespace {

// A smooth gradient through DXT1 and DXT5 and back keeps a PSNR of at
// least 30 dB.
TEST(PixelCopy, CompressedGradientStaysClose) {
  constexpr int kSide = 64;
  std::vector<std::uint8_t> src(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = &src[(y * kSide + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = static_cast<std::uint8_t>((x + y) * 2);
      p[3] = 255;
    }
  for (std::uint32_t code : {kDxt1, kDxt5}) {
    const int pitch = code == kDxt1 ? kSide / 2 : kSide;
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(pitch) * kSide), back(src.size());
    d3d_texture_copy(blocks.data(), blocks.size(), pitch, code, kSide, kSide, src.data(), src.size(), kSide * 4, 32,
                     kSide, kSide, nullptr);
    d3d_texture_copy(back.data(), back.size(), kSide * 4, 32, kSide, kSide, blocks.data(), blocks.size(), pitch, code,
                     kSide, kSide, nullptr);
    double squared = 0;
    for (std::size_t i = 0; i < src.size(); ++i) {
      if (i % 4 == 3) continue;
      const double d = double(src[i]) - double(back[i]);
      squared += d * d;
    }
    const double mse = squared / (kSide * kSide * 3.0);
    const double psnr = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
    std::printf("%s gradient PSNR %.1f dB\n", code == kDxt1 ? "DXT1" : "DXT5", psnr);
    EXPECT_GE(psnr, 30.0);
  }
}

}  // namespace
