#include "core/src/g2d/d3d10/d3d10textureloader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/src/include/lebytes.h"
#include "tests/support/d3d_device.h"

namespace g2d_test {
namespace {

// A DDS file: 32-bit BGRA or DXT1/3/5, `levels` levels, a cube when asked.
std::vector<std::uint8_t> dds(std::uint32_t size, std::uint32_t levels, bool cube, std::uint32_t fourcc = 0,
                              std::uint32_t colour = 0xFF336699) {
  std::vector<std::uint8_t> f(128, 0);
  auto put = [&](std::size_t at, std::uint32_t v) { LeStore<std::uint32_t>(f.data() + at, v); };
  put(0, 0x20534444u);
  put(4, 124);
  put(8, 0x1007 | 0x20000);
  put(12, size);
  put(16, size);
  put(28, levels);
  put(76, 32);
  if (fourcc) {
    put(80, 0x4);
    put(84, fourcc);
  } else {
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
  }
  put(108, 0x401008);
  if (cube) put(112, 0x200 | 0xFC00);
  for (int face = 0; face < (cube ? 6 : 1); ++face) {
    for (std::uint32_t m = 0; m < levels; ++m) {
      const std::uint32_t s = std::max(1u, size >> m);
      const std::size_t bytes = fourcc ? ((s + 3) / 4) * ((s + 3) / 4) * (fourcc == 0x31545844u ? 8 : 16) : s * s * 4;
      const std::size_t at = f.size();
      f.resize(at + bytes);
      if (!fourcc)
        for (std::size_t i = 0; i < bytes; i += 4) LeStore<std::uint32_t>(f.data() + at + i, colour);
    }
  }
  return f;
}

// A BMP file of w x h pixels, bottom-up unless `topDown`.
std::vector<std::uint8_t> bmp(std::int32_t w, std::int32_t h, std::uint16_t bits, bool topDown = false) {
  const std::uint32_t stride = ((bits * w + 31) / 32) * 4;
  std::vector<std::uint8_t> f(54 + stride * h, 0);
  f[0] = 'B';
  f[1] = 'M';
  LeStore<std::uint32_t>(f.data() + 10, 54);
  LeStore<std::uint32_t>(f.data() + 14, 40);
  LeStore<std::int32_t>(f.data() + 18, w);
  LeStore<std::int32_t>(f.data() + 22, topDown ? -h : h);
  LeStore<std::uint16_t>(f.data() + 26, 1);
  LeStore<std::uint16_t>(f.data() + 28, bits);
  // The first row in the file is blue (B, G, R order), the others red.
  for (std::int32_t x = 0; x < w; ++x) f[54 + x * (bits / 8)] = 0xFF;
  for (std::int32_t y = 1; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) f[54 + y * stride + x * (bits / 8) + 2] = 0xFF;
  return f;
}

TEST(TextureFileTest, DdsFilesGiveTheirLevelsAndFaces) {
  struct Case {
    std::vector<std::uint8_t> file;
    std::uint32_t levels, faces;
    DXGI_FORMAT format;
  } const cases[] = {
      {dds(16, 5, false), 5, 1, DXGI_FORMAT_B8G8R8A8_UNORM},
      {dds(16, 5, true), 5, 6, DXGI_FORMAT_B8G8R8A8_UNORM},
      {dds(8, 1, false, 0x31545844u), 1, 1, DXGI_FORMAT_BC1_UNORM},
      {dds(8, 4, false, 0x33545844u), 4, 1, DXGI_FORMAT_BC2_UNORM},
      {dds(8, 2, true, 0x35545844u), 2, 6, DXGI_FORMAT_BC3_UNORM},
  };
  for (const Case& c : cases) {
    TextureFileImage image;
    const char* why = nullptr;
    ASSERT_TRUE(d3d10_parse_dds(c.file.data(), c.file.size(), &image, &why)) << why;
    EXPECT_EQ(image.levels, c.levels);
    EXPECT_EQ(image.faces, c.faces);
    EXPECT_EQ(image.format, c.format);
    EXPECT_EQ(image.subresources.size(), std::size_t{c.levels} * c.faces);
  }
}

TEST(TextureFileTest, DamagedDdsFilesAreRefused) {
  struct Case {
    std::size_t at;
    std::uint32_t value;
  } const cases[] = {{0, 0x11111111}, {4, 100},       {12, 0},        {16, 1u << 20}, {28, 6},
                     {80, 0x4},       {112, 0x200},   {112, 0x200000}, {88, 24}};
  const std::vector<std::uint8_t> good = dds(16, 5, false);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    LeStore<std::uint32_t>(bad.data() + c.at, c.value);
    TextureFileImage image;
    const char* why = nullptr;
    EXPECT_FALSE(d3d10_parse_dds(bad.data(), bad.size(), &image, &why)) << c.at;
    EXPECT_NE(why, nullptr);
  }
  TextureFileImage image;
  EXPECT_FALSE(d3d10_parse_dds(good.data(), good.size() - 1, &image, nullptr));
  EXPECT_FALSE(d3d10_parse_dds(good.data(), 127, &image, nullptr));
}

TEST(TextureFileTest, BitmapsAreReadTopRowFirstAsRgba) {
  struct Case {
    std::vector<std::uint8_t> file;
    bool topDown;
  } const cases[] = {{bmp(3, 2, 24), false}, {bmp(3, 2, 32), false}, {bmp(5, 3, 24, true), true}};
  for (const Case& c : cases) {
    TextureFileImage image;
    const char* why = nullptr;
    ASSERT_TRUE(d3d10_parse_bmp(c.file.data(), c.file.size(), &image, &why)) << why;
    const std::uint8_t* top = image.subresources[0].data;
    // The file's first row is blue: the top row of a top-down file, the
    // bottom row of a bottom-up one.
    EXPECT_EQ(top[2], c.topDown ? 0xFF : 0x00);
    EXPECT_EQ(top[0], c.topDown ? 0x00 : 0xFF);
    EXPECT_EQ(top[3], c.file[28] == 32 ? 0x00 : 0xFF);
  }
  const std::vector<std::uint8_t> good = bmp(3, 2, 24);
  std::vector<std::uint8_t> bad = good;
  LeStore<std::uint16_t>(bad.data() + 28, 8);
  TextureFileImage image;
  EXPECT_FALSE(d3d10_parse_bmp(bad.data(), bad.size(), &image, nullptr));
  EXPECT_FALSE(d3d10_parse_bmp(good.data(), good.size() - 1, &image, nullptr));
  bad = good;
  LeStore<std::int32_t>(bad.data() + 18, 0x7FFFFFFF);
  EXPECT_FALSE(d3d10_parse_bmp(bad.data(), bad.size(), &image, nullptr));
}

TEST(TextureFileTest, ACubeFileBecomesACubeView) {
  const std::vector<std::uint8_t> file = dds(8, 4, true);
  ID3D11ShaderResourceView* view = nullptr;
  ASSERT_EQ(d3d10_create_texture_from_memory(ozv_test::d3d_shared().device, file.data(), file.size(), &view), S_OK);
  D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
  view->GetDesc(&desc);
  EXPECT_EQ(desc.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(plat::d3d::ReadTexture2DSlice(ozv_test::d3d_shared().context, view->Texture(), 3, 5, true, &bytes), S_OK);
  ASSERT_EQ(bytes.size(), 4u);
  // The face's smallest level holds the file's texel, B, G, R, A.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x99, 0x66, 0x33, 0xFF}));
  view->Release();
}

}  // namespace
}  // namespace g2d_test
