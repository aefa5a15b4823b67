#include "core/src/g2d/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::heap_image;
using ozv_test::ReportCapture;
using ozv_test::TestTexture;
using ozv_test::TestTextureManager;

TEST(TextureFormat, BitsAndAcceptedFormats) {
  struct Case {
    DWORD format;
    DWORD bits;
  };
  const Case bits[] = {{IMG_8_BIT_INDEXED, 8}, {IMG_15_BIT, 16}, {IMG_16_BIT_4444, 16}, {IMG_24_BIT, 24},
                       {IMG_32_BIT, 32},       {IMG_DXT1, 4},    {IMG_DXT5, 8},        {IMG_PTC, 0},
                       {IMG_64_BIT, 64}};
  for (const Case& c : bits) EXPECT_EQ(g2d_bpp(c.format), c.bits) << c.format;
  {
    ExpectReports expect({{DEBUGR_LEVEL_ERRORBOX, "Invalid image format (14) passed to g2d_bpp"},
                          {DEBUGR_LEVEL_ERRORBOX, "Invalid image format (99) passed to g2d_bpp"}});
    EXPECT_EQ(g2d_bpp(IMG_16_BIT_GRAYSCALE), 0u);
    EXPECT_EQ(g2d_bpp(99), 0u);
  }

  struct Valid {
    DWORD format;
    DWORD width, height;
    bool ok;
    const char* report;
  };
  const Valid valid[] = {
      {IMG_32_BIT, 4097, 64, false, "width 4097 is invalid"},
      {IMG_32_BIT, 96, 64, false, "width 96 is invalid"},
      {IMG_32_BIT, 64, 0, false, "height 0 is invalid"},
      {IMG_DXT1, 6, 8, false, "width 6 is invalid"},
      {IMG_DXT1, 2, 8, false, "DXTn texture 't' width/height 2,8 is invalid"},
      {IMG_DXT1, 8, 8, true, nullptr},
      {IMG_32_BIT, 4096, 1, true, nullptr},
      {IMG_8_BIT_MONOCHROME, 8, 8, false, "Invalid texture format: 0"},
  };
  for (const Valid& v : valid) {
    ReportCapture capture;
    EXPECT_EQ(_FValidTextureFormat("t", v.format, v.width, v.height), v.ok) << v.width;
    if (v.report) {
      EXPECT_TRUE(capture.contains(v.report)) << v.report;
    } else {
      EXPECT_EQ(capture.reports().size(), 0u);
    }
  }
}

TEST(TextureFormat, TwentyFourBitNameReportsOnceInARow) {
  ReportCapture capture;
  for (const char* name : {"a.bmp", "A.BMP", "b.bmp", "b.bmp", "a.bmp"})
    EXPECT_FALSE(_FValidTextureFormat(name, IMG_24_BIT, 8, 8));
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "\n24 bit textures are not supported\n"), 5);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, ": 24 bit textures are not supported"), 3);  // a, b, a
}

TEST(TextureSize, ChainsCubesVolumesAndSmallCompressedLevels) {
  struct Case {
    DWORD format, width, height, depth, createFlags;
    std::uint64_t size;
    DWORD coarsest;
  };
  const Case cases[] = {
      // 256 x 64 x 4: 65536 + 16384 + ... + 4 x 1 x 4.
      {IMG_32_BIT, 256, 64, 1, TEXTURE_CREATE_MIPMAP, 87376, 6},
      // DXT1 stops at 4 x 4: levels 0-4.
      {IMG_DXT1, 256, 64, 1, TEXTURE_CREATE_MIPMAP, 8192 + 2048 + 512 + 128 + 32, 4},
      {IMG_16_BIT, 32, 32, 1, TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_CUBE, 2730 * 6, 5},
      // Depth 4 halves to 1: 8x8x4 + 4x4x2 + 2x2x1 + 1x1x1, 4 bytes each.
      {IMG_32_BIT, 8, 8, 4, TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_VOLUME, (256 + 32 + 4 + 1) * 4, 3},
      {IMG_32_BIT, 16, 16, 1, 0, 1024, 0},
  };
  for (const Case& c : cases) {
    TEXTURE_BUFFER_LAYOUT layout;
    ASSERT_EQ(ComputeTextureBufferSizeAndFlags(c.format, c.width, c.height, c.depth, c.createFlags, &layout), 0);
    EXPECT_EQ(layout.size, c.size) << c.format << " " << c.width;
    EXPECT_EQ(layout.coarsestMip, c.coarsest) << c.format << " " << c.width;
  }
  // Compressed levels below 4 x 4 are whole blocks, not 2 and 0 bytes.
  EXPECT_EQ(CbCalculateTextureSize(IMG_DXT1, 16, 16, 1, 4, 0, false, false), 128u + 32 + 8 + 8 + 8);
  EXPECT_EQ(texture_level_bytes(IMG_DXT5, 1, 1), 16u);
  EXPECT_EQ(CbCalculateTextureSize(IMG_32_BIT, 16, 16, 1, 0, 1, false, false), 0u);  // coarser than finer

  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Dynamic textures can not have mimaps, volumes or cubes"}});
  TEXTURE_BUFFER_LAYOUT layout;
  EXPECT_EQ(ComputeTextureBufferSizeAndFlags(IMG_32_BIT, 16, 16, 1, TEXTURE_CREATE_DYNAMIC | TEXTURE_CREATE_MIPMAP,
                                             &layout),
            -1);
}

TEST(TextureSize, MinMipLevelOfABlockStopsWhenNoChainFits) {
  IMAGE_EX image;
  image.img.dim = IPOINT{64, 64};
  image.img.pitch = 256;
  image.img.len = 16384 + 4096 + 1024;
  EXPECT_EQ(CalculateMinMipLevel(&image), 2u);
  image.img.len = 16384;
  EXPECT_EQ(CalculateMinMipLevel(&image), 0u);
  image.img.len = 16384 + 5;  // no chain sums to it
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "CalculateMinMipLevel"}});
  EXPECT_EQ(CalculateMinMipLevel(&image), MIP_UNDEFINED);
}

class TextureTest : public ::testing::Test {
 protected:
  TestTextureManager manager;
  TestTexture* Make() { return static_cast<TestTexture*>(manager.CreateTexture()); }
};

TEST_F(TextureTest, PaletteAlphaDecidesTheMode) {
  struct Case {
    std::vector<std::uint32_t> alphas;
    DWORD mode;
    DWORD key;
  };
  const Case cases[] = {
      {{0, 0, 0}, TEXTURE_FLAG_ALPHA_NONE, 0},
      {{255, 255}, TEXTURE_FLAG_ALPHA_NONE, 0},
      {{0, 255, 255}, TEXTURE_FLAG_ALPHA_COLORKEY, 1},
      {{0, 128, 255}, TEXTURE_FLAG_ALPHA_ALPHA, 0},
  };
  for (const Case& c : cases) {
    TestTexture* t = Make();
    std::vector<std::uint32_t> palette;
    for (std::uint32_t a : c.alphas) palette.push_back((a << 24) | 0x123456);
    IMAGE_EX image = heap_image(IMG_8_BIT_INDEXED, 8, 8, 64);
    ASSERT_EQ(t->InitTexture(&image, palette.data(), static_cast<DWORD>(palette.size()), 0, 0, 0), 0);
    EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_ALPHA_MASK, c.mode);
    EXPECT_EQ(t->GetColorkey(), c.key);
    EXPECT_TRUE(t->GetFlags() & TEXTURE_FLAG_PALETTE);
    if (c.alphas[0] == 0 && c.mode == TEXTURE_FLAG_ALPHA_NONE) {
      EXPECT_EQ(t->GetPalette()[1] >> 24, 255u);
    }
    t->Release();
  }
  // No palette: the shared one, followed through the device's colour key.
  TestTexture* t = Make();
  IMAGE_EX image = heap_image(IMG_8_BIT_INDEXED, 8, 8, 64);
  ASSERT_EQ(t->InitTexture(&image, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(t->GetFlags() & (TEXTURE_FLAG_DEFAULT_PALETTE | TEXTURE_FLAG_ALPHA_MASK),
            TEXTURE_FLAG_DEFAULT_PALETTE | TEXTURE_FLAG_ALPHA_NONE);
  t->Release();
  EXPECT_EQ(g_uTextureAlloc, 0u);
}

TEST_F(TextureTest, OversizedPaletteIsCut) {
  TestTexture* t = Make();
  std::vector<std::uint32_t> palette(300, 0xFF000000u);
  IMAGE_EX image = heap_image(IMG_8_BIT_INDEXED, 8, 8, 64);
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "palette of 300 entries cut to 256"}});
  EXPECT_EQ(t->InitTexture(&image, palette.data(), 300, 0, 0, 0), 0);
  t->Release();
}

TEST_F(TextureTest, AlphaDefaultsByFormatAndChain) {
  struct Case {
    DWORD format;
    DWORD createFlags;
    DWORD alpha;
  };
  const Case cases[] = {
      // Created textures always carry the alpha their create flags say.
      {IMG_32_BIT, TEXTURE_CREATE_MIPMAP, TEXTURE_FLAG_ALPHA_NONE},
      {IMG_32_BIT, TEXTURE_CREATE_ALPHA, TEXTURE_FLAG_ALPHA_ALPHA},
      {IMG_16_BIT, TEXTURE_CREATE_ALPHA, TEXTURE_FLAG_ALPHA_NONE},
      {IMG_16_BIT_4444, TEXTURE_CREATE_MIPMAP, TEXTURE_FLAG_ALPHA_NONE},  // create flags say none
      {IMG_DUDV, 0, TEXTURE_FLAG_ALPHA_NONE},
  };
  for (const Case& c : cases) {
    TestTexture* t = Make();
    ASSERT_EQ(t->CreateTexture(c.format, 16, 16, 1, c.createFlags), 0);
    EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_ALPHA_MASK, c.alpha) << c.format;
    EXPECT_STREQ(t->GetName(), "**CREATED TEXTURE**");
    t->Release();
  }
  // InitTexture with no alpha bits: 32-bit is alpha with a chain, none
  // without; a single-level alpha texture uses no mips on the device.
  for (bool chain : {true, false}) {
    TestTexture* t = Make();
    const std::uint32_t len = chain ? 1024 + 256 + 64 + 16 + 4 : 1024;
    IMAGE_EX image = heap_image(IMG_32_BIT, 16, 16, len);
    const DWORD flags = TEXTURE_FLAG_USEMIPMAP | (chain ? TEXTURE_FLAG_HASMIPMAP : 0);
    ASSERT_EQ(t->InitTexture(&image, nullptr, 0, chain ? 4 : 0, 0, flags), 0);
    EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_ALPHA_MASK, chain ? TEXTURE_FLAG_ALPHA_ALPHA : TEXTURE_FLAG_ALPHA_NONE);
    EXPECT_TRUE(t->GetFlags() & TEXTURE_FLAG_USEMIPMAP);
    t->Release();
  }
}

TEST_F(TextureTest, RefusedImagesLeaveTheTextureInvalid) {
  {
    TestTexture* t = Make();
    IMAGE_EX image = heap_image(IMG_24_BIT, 8, 8, 192);
    ReportCapture capture;
    EXPECT_EQ(t->InitTexture(&image, nullptr, 0, 0, 0, 0), -1);
    EXPECT_TRUE(t->GetStatus() & TEXTURE_STATUS_INVALID);
    EXPECT_FALSE(t->IsValid());
    t->Release();
  }
  {
    // Too short for its levels: refused, not read past.
    TestTexture* t = Make();
    IMAGE_EX image = heap_image(IMG_32_BIT, 16, 16, 1000);
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "hold less than its levels"}});
    EXPECT_EQ(t->InitTexture(&image, nullptr, 0, 0, 0, 0), -1);
    EXPECT_FALSE(t->IsValid());
    t->Release();
  }
  EXPECT_EQ(g_uTextureCount, 0u);
  EXPECT_EQ(g_uTextureAlloc, 0u);
}

TEST_F(TextureTest, SetTextureWrapsTheCallersBlockAndFindsItsChain) {
  std::vector<std::uint8_t> pixels(1024 + 256 + 64, 7);
  IMAGE_EX image;
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{16, 16};
  image.img.pitch = 64;
  image.img.len = static_cast<std::uint32_t>(pixels.size());
  image.img.image = pixels.data();
  TestTexture* t = Make();
  EXPECT_EQ(t->SetTexture(&image, TEXTURE_CREATE_COLORKEY), 0);
  ASSERT_TRUE(t->IsValid());
  EXPECT_EQ(t->m_uMinLoadedMip, 2u);
  EXPECT_EQ(t->GetFlags() & (TEXTURE_FLAG_DONT_FREE | TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_ALPHA_MASK),
            TEXTURE_FLAG_DONT_FREE | TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_ALPHA_COLORKEY);
  EXPECT_STREQ(t->GetName(), "**EXTERNALLY CREATED TEXTURE**");
  t->SetName(nullptr);
  EXPECT_EQ(t->GetName(), nullptr);
  t->Release();  // the caller's block stays
  EXPECT_EQ(pixels[0], 7);
}

TEST_F(TextureTest, LastReleaseRemovesEveryOccurrence) {
  TestTexture* t = Make();
  manager.m_vecTextures.PushBack(t);
  TestTexture* other = Make();
  t->AddRef();
  EXPECT_EQ(t->Release(), 1u);
  EXPECT_EQ(manager.GetTextureCount(), 3);
  EXPECT_EQ(t->Release(), 0u);
  ASSERT_EQ(manager.GetTextureCount(), 1);
  EXPECT_EQ(manager.GetTexture(0), other);
  other->Release();
}

TEST(TextureManagerTeardown, ThreeTexturesHeldOnceLeaveNothing) {
  {
    TestTextureManager manager;
    for (DWORD format : {IMG_32_BIT, IMG_16_BIT, IMG_DXT1})
      ASSERT_EQ(manager.CreateTexture()->CreateTexture(format, 16, 16, 1, TEXTURE_CREATE_MIPMAP), 0);
    EXPECT_EQ(g_uTextureCount, 3u);
    EXPECT_GT(g_uTextureAlloc, 0u);
  }
  EXPECT_EQ(g_uTextureCount, 0u);
  EXPECT_EQ(g_uTextureAlloc, 0u);

  // A texture still held twice reports and goes anyway.
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "cRef == 0"}});
  {
    TestTextureManager manager;
    manager.CreateTexture()->AddRef();
  }
}

TEST(TextureManagerCreate, ImagesWithoutPixelsAreAllocatedAndFailuresGiveNoTexture) {
  TestTextureManager manager;
  IMAGE_EX empty;
  empty.img.format = IMG_32_BIT;
  empty.img.dim = IPOINT{8, 8};
  CTexture* texture = nullptr;
  ASSERT_EQ(manager.CreateTextureFromImage(&empty, 0, 0, &texture), 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetBits()[0], 0x55);
  texture->Release();

  // SetTexture answers 0 even when it refuses: the texture's state counts.
  std::vector<std::uint8_t> pixels(64);
  IMAGE_EX bad;
  bad.img.format = IMG_32_BIT;
  bad.img.dim = IPOINT{3, 4};
  bad.img.len = 48;
  bad.img.image = pixels.data();
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "width 3 is invalid"}});
  EXPECT_EQ(manager.CreateTextureFromImage(&bad, 0, 0, &texture), -1);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(manager.GetTextureCount(), 0);
}

TEST(TextureHelpers, ModulateColourScalesColourNotAlpha) {
  EXPECT_EQ(modulate_color(0x80FF8040, 0x8000), 0x807F4020u);
  EXPECT_EQ(modulate_color(0xFFFFFFFF, 0x10000), 0xFFFFFFFFu);
  EXPECT_EQ(modulate_color(0x12345678, 0), 0x12000000u);
  EXPECT_EQ(IMGFormatToFormatCode(IMG_DXT3), 0x33545844u);
  EXPECT_EQ(IMGFormatToFormatCode(IMG_15_BIT), 555u);
  EXPECT_EQ(IMGFormatToFormatCode(IMG_64_BIT), 0u);
}

}  // namespace
