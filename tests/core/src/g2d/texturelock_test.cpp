#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/texture.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/tex/blockcodec.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::heap_image;
using ozv_test::ReportCapture;
using ozv_test::TestTexture;
using ozv_test::TestTextureManager;

class TextureLockTest : public ::testing::Test {
 protected:
  TestTextureManager manager;
  TestTexture* Created(DWORD format, DWORD w, DWORD h, DWORD depth, DWORD createFlags) {
    auto* t = static_cast<TestTexture*>(manager.CreateTexture());
    EXPECT_EQ(t->CreateTexture(format, w, h, depth, createFlags), 0);
    return t;
  }
};

TEST_F(TextureLockTest, LevelsFacesAndSlicesAreAddressed) {
  struct Case {
    const char* what;
    DWORD format, w, h, depth, createFlags, level, index;
    std::uint64_t offset;
    int dimX, dimY, pitch;
    std::uint32_t len;
    int depthOut;
  };
  const Case cases[] = {
      {"level 2 of 64x64", IMG_32_BIT, 64, 64, 1, TEXTURE_CREATE_MIPMAP, 2, 0, 16384 + 4096, 16, 16, 64, 1024, 1},
      {"face 3 of a cube", IMG_16_BIT, 32, 32, 1, TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_CUBE, 0, 3, 3 * 2730, 32,
       32, 64, 2048, 1},
      {"index 6 is face 0", IMG_16_BIT, 32, 32, 1, TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_CUBE, 1, 6, 2048, 16, 16,
       32, 512, 1},
      {"slice 2 of level 1", IMG_32_BIT, 8, 8, 8, TEXTURE_CREATE_MIPMAP | TEXTURE_CREATE_VOLUME, 1, 2,
       256 * 8 + 2 * 64, 4, 4, 16, 256, 4},
      {"small compressed level", IMG_DXT1, 16, 16, 1, TEXTURE_CREATE_MIPMAP, 2, 0, 128 + 32, 4, 4, 2, 8, 1},
  };
  for (const Case& c : cases) {
    TestTexture* t = Created(c.format, c.w, c.h, c.depth, c.createFlags);
    IMAGE_EX image;
    ASSERT_EQ(t->LockMipMap(&image, c.level, 0, c.index), 0) << c.what;
    EXPECT_EQ(static_cast<std::uint8_t*>(image.img.image) - t->GetBits(), static_cast<std::ptrdiff_t>(c.offset))
        << c.what;
    EXPECT_EQ(image.img.dim.x, c.dimX) << c.what;
    EXPECT_EQ(image.img.dim.y, c.dimY) << c.what;
    EXPECT_EQ(image.img.pitch, c.pitch) << c.what;
    EXPECT_EQ(image.img.len, c.len) << c.what;
    EXPECT_EQ(image.depth, c.depthOut) << c.what;
    // A volume level's length counts all its slices from the one chosen.
    if (!(c.createFlags & TEXTURE_CREATE_VOLUME)) {
      EXPECT_LE(c.offset + c.len, t->GetLength()) << c.what;
    }
    EXPECT_TRUE(t->GetFlags() & TEXTURE_FLAG_LOCKED);
    t->Unlock(0);
    t->Release();
  }
}

TEST_F(TextureLockTest, BeyondTheBlockIsRefusedAndUnlocked) {
  TestTexture* t = Created(IMG_32_BIT, 16, 16, 1, TEXTURE_CREATE_MIPMAP);  // levels 0-4
  IMAGE_EX image;
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "LockMipMap: level 5"}});
    EXPECT_EQ(t->LockMipMap(&image, 5, 0, 0), -1);
  }
  EXPECT_FALSE(t->GetFlags() & TEXTURE_FLAG_LOCKED);
  t->Release();

  // A volume slice past the level's slices (not its rows) gives level 0.
  t = Created(IMG_32_BIT, 16, 16, 2, TEXTURE_CREATE_VOLUME);
  ASSERT_EQ(t->LockMipMap(&image, 0, 0, 2), 0);
  EXPECT_EQ(image.img.image, t->GetBits());
  EXPECT_EQ(image.img.len, t->GetLength());
  t->Unlock(0);
  t->Release();
}

TEST_F(TextureLockTest, LockDescribesTheTextureAndUnlockMarksOnlyDeviceCopies) {
  TestTexture* t = Created(IMG_32_BIT, 8, 8, 1, TEXTURE_CREATE_ALPHA | TEXTURE_CREATE_CUBE);
  IMAGE_EX image;
  ASSERT_EQ(t->Lock(&image, 0), 0);
  EXPECT_EQ(image.img.flags, IMAGE_LOCK_ALPHA | IMAGE_LOCK_CUBE);
  EXPECT_EQ(image.img.format, IMG_32_BIT);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "0 == (m_dwFlags & TEXTURE_FLAG_LOCKED)"}});
    IMAGE_EX again;
    t->Lock(&again, 0);
  }
  t->Unlock(TEXTURE_UNLOCK_CHANGED);
  for (DWORD a = 0; a < TEXTURE_ADAPTERS; ++a) EXPECT_EQ(t->m_dwDeviceFlags[a], 0u);
  t->PretendOnDevice(2);
  t->Lock(&image, 0);
  t->Unlock(TEXTURE_UNLOCK_CHANGED);
  for (DWORD a = 0; a < TEXTURE_ADAPTERS; ++a)
    EXPECT_EQ(t->m_dwDeviceFlags[a], a == 2 ? TEXTURE_DEVICE_DIRTY : 0u) << a;
  t->ReleaseDeviceTexture(2);
  t->Release();
}

TEST_F(TextureLockTest, ColourKeyChangesRecreateOnlyOnAModeChange) {
  auto* t = static_cast<TestTexture*>(manager.CreateTexture());
  const std::uint32_t palette[2] = {0x00000000, 0xFF00FF00};  // key from the palette
  IMAGE_EX image = heap_image(IMG_8_BIT_INDEXED, 8, 8, 64);
  ASSERT_EQ(t->InitTexture(&image, palette, 2, 0, 0, 0), 0);
  ASSERT_EQ(t->GetColorkey(), 1u);
  struct Step {
    DWORD key;
    DWORD expectKey;
    DWORD mode;
    bool recreate;
  };
  const Step steps[] = {
      {0, 1, TEXTURE_FLAG_ALPHA_COLORKEY, false},   // key from the palette stays
      {7, 1, TEXTURE_FLAG_ALPHA_COLORKEY, false},   // 1..25 are one value
      {40, 40, TEXTURE_FLAG_ALPHA_COLORKEY, false}, // same mode: no recreate
      {0, 0, TEXTURE_FLAG_ALPHA_NONE, true},
      {40, 40, TEXTURE_FLAG_ALPHA_COLORKEY, true},
  };
  for (const Step& s : steps) {
    t->m_dwFlags &= ~TEXTURE_FLAG_RECREATE;
    t->SetColorkey(s.key);
    EXPECT_EQ(t->GetColorkey(), s.expectKey) << s.key;
    EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_ALPHA_MASK, s.mode) << s.key;
    EXPECT_EQ((t->GetFlags() & TEXTURE_FLAG_RECREATE) != 0, s.recreate) << s.key;
  }
  t->Release();
}

// The 15-bit pixel the block decoder gives for (x, y) of a DXT1 level.
std::uint16_t Decoded15(const std::uint8_t* level, int width, int x, int y) {
  std::uint8_t bgra[64];
  plat::tex::DecompressBlock(level + (y / 4 * (width / 4) + x / 4) * 8, plat::tex::BlockFormat::Dxt1, bgra);
  const std::uint8_t* p = bgra + ((y % 4) * 4 + x % 4) * 4;
  return static_cast<std::uint16_t>((p[3] >> 7) << 15 | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3);
}

TEST_F(TextureLockTest, DecompressMakesA15BitChainRepeatingTheLastPixelInTinyLevels) {
  TestTexture* t = Created(IMG_DXT1, 16, 16, 1, TEXTURE_CREATE_MIPMAP);
  t->SetName("ground.dds");
  // Blocks of two colours with every index used.
  std::vector<std::uint8_t> old(t->GetBits(), t->GetBits() + t->GetLength());
  for (std::size_t b = 0; b + 8 <= old.size(); b += 8) {
    const std::uint8_t block[8] = {static_cast<std::uint8_t>(b), 0xF8, 0x1F, static_cast<std::uint8_t>(b / 8), 0xE4,
                                   0x1B, 0x93, 0x6C};
    std::memcpy(old.data() + b, block, 8);
  }
  std::memcpy(t->m_pbTextureBits, old.data(), old.size());
  ASSERT_EQ(t->Decompress(), 0);
  EXPECT_EQ(t->GetFormat(), static_cast<DWORD>(IMG_15_BIT));
  EXPECT_EQ(t->m_uMinLoadedMip, 4u);
  EXPECT_STREQ(t->GetName(), "ground.dds");
  IMAGE_EX image;
  std::size_t from = 0;
  std::uint16_t last = 0;
  for (DWORD level = 0; level <= 4; ++level) {
    ASSERT_EQ(t->LockMipMap(&image, level, 0, 0), 0);
    const auto* p = static_cast<const std::uint16_t*>(image.img.image);
    const int w = image.img.dim.x;
    for (int y = 0; y < image.img.dim.y; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(p[y * w + x], w > 2 ? Decoded15(old.data() + from, w, x, y) : last) << level << " " << x << "," << y;
    last = p[w * image.img.dim.y - 1];
    t->Unlock(0);
    from += texture_level_bytes(IMG_DXT1, static_cast<DWORD>(w), static_cast<DWORD>(w));
  }
  t->Release();
  EXPECT_EQ(g_uTextureAlloc, 0u);
}

TEST_F(TextureLockTest, DecompressLeavesOtherTexturesAlone) {
  TestTexture* t = Created(IMG_32_BIT, 8, 8, 1, 0);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "CTexture::Decompress: Unsupported texture format"}});
    EXPECT_EQ(t->Decompress(), 0);
  }
  EXPECT_EQ(t->GetFormat(), static_cast<DWORD>(IMG_32_BIT));
  t->Release();
  // A lock that asks for it gives the decompressed level 0.
  t = Created(IMG_DXT5, 8, 8, 1, 0);
  IMAGE_EX image;
  EXPECT_EQ(t->Lock(&image, TEXTURE_LOCK_DECOMPRESS), 0);
  EXPECT_EQ(image.img.format, IMG_15_BIT);
  t->Unlock(0);
  t->Release();
}

}  // namespace
