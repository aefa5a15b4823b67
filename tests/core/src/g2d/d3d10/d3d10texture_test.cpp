#include "core/src/g2d/d3d10/d3d10texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/d3d10/d3d10shaderbinder.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/platform/d3d/d3dcompiler.h"
#include "core/src/platform/tex/blockcodec.h"
#include "tests/core/src/g2d/d3d10/d3d10_test_device.h"
#include "tests/support/report_capture.h"

namespace g2d_test {
namespace {

using ozv_test::ExpectReports;

std::uint8_t E5(std::uint32_t v) { return static_cast<std::uint8_t>((v & 31) << 3 | (v & 31) >> 2); }
std::uint8_t E6(std::uint32_t v) { return static_cast<std::uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

// What the device level must hold for one image level: bytes red, green,
// blue, alpha for the pixel formats, the bytes themselves for the
// one-channel (monochrome) and the block formats.
std::vector<std::uint8_t> Reference(DWORD format, const std::uint8_t* p, DWORD w, DWORD h, const std::uint32_t* pal) {
  if (image_format_is_dxt(format)) return {p, p + texture_level_bytes(format, w, h)};
  if (format == IMG_8_BIT_GRAYSCALE) return {p, p + std::size_t(w) * h};
  std::vector<std::uint8_t> out;
  for (DWORD i = 0; i < w * h; ++i) {
    std::uint32_t v16 = 0;
    if (format == IMG_15_BIT || format == IMG_16_BIT || format == IMG_16_BIT_4444) v16 = p[i * 2] | p[i * 2 + 1] << 8;
    switch (format) {
      case IMG_32_BIT: out.insert(out.end(), {p[i * 4 + 2], p[i * 4 + 1], p[i * 4], p[i * 4 + 3]}); break;
      case IMG_15_BIT:
        out.insert(out.end(), {E5(v16 >> 10), E5(v16 >> 5), E5(v16), std::uint8_t(v16 & 0x8000 ? 255 : 0)});
        break;
      case IMG_16_BIT: out.insert(out.end(), {E5(v16 >> 11), E6(v16 >> 5), E5(v16), 255}); break;
      case IMG_16_BIT_4444:
        out.insert(out.end(), {std::uint8_t((v16 >> 8 & 15) * 17), std::uint8_t((v16 >> 4 & 15) * 17),
                               std::uint8_t((v16 & 15) * 17), std::uint8_t((v16 >> 12 & 15) * 17)});
        break;
      case IMG_8_BIT_INDEXED: {
        const std::uint32_t e = pal[p[i]];
        out.insert(out.end(), {std::uint8_t(e >> 16), std::uint8_t(e >> 8), std::uint8_t(e), std::uint8_t(e >> 24)});
        break;
      }
      default: ADD_FAILURE() << "no reference for format " << format;
    }
  }
  return out;
}

class D3D10TextureTest : public D3D10Test {
 protected:
  void SetUp() override {
    D3D10Test::SetUp();
    device = make_d3d_device(0);
    plat::d3d::d3d_test_hooks().recordTextureUpdates = true;
    plat::d3d::d3d_test_hooks().textureUpdates.clear();
    ClearCounters();
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (i * 0x9E3779B1u & 0xFFFFFF);
  }
  void TearDown() override {
    manager.FreeAllDeviceTextures(0);
    ClearCounters();
    ctx()->ClearState();
    device.reset();
    plat::d3d::d3d_test_hooks().recordTextureUpdates = false;
    plat::d3d::d3d_test_hooks().textureUpdates.clear();
    D3D10Test::TearDown();
  }
  static void ClearCounters() {
    for (DWORD* c : {g_uDeviceTextureActiveAlloc, g_uDeviceTextureActiveCount, g_uDeviceTextureActiveNeeded,
                     g_uDeviceTextureCreatedBytes, g_uDeviceTextureUploadedBytes, g_uDeviceTextureMaxCount,
                     g_uDeviceTextureMaxAlloc})
      std::fill(c, c + TEXTURE_ADAPTERS, 0u);
  }

  // A size x size texture holding levels 0 to `coarsest` (all faces for a
  // cube), every byte from a counter started at `seed`.
  D3D10Texture* Make(DWORD format, int size, DWORD coarsest, DWORD flags, std::uint8_t seed = 1) {
    auto* t = static_cast<D3D10Texture*>(manager.CreateTexture());
    const bool cube = (flags & TEXTURE_FLAG_CUBE) != 0;
    const std::uint64_t bytes = CbCalculateTextureSize(format, size, size, 1, coarsest, 0, cube, false);
    void* block = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &block, 1);
    auto* p = static_cast<std::uint8_t*>(block);
    for (std::uint64_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 8));
    IMAGE_EX image{};
    image.img.format = static_cast<std::uint16_t>(format);
    image.img.dim = IPOINT{size, size};
    image.img.pitch = static_cast<std::int32_t>(std::uint64_t(size) * g2d_bpp(format) / 8);
    image.img.len = static_cast<std::uint32_t>(bytes);
    image.img.image = block;
    image.depth = 1;
    const bool indexed = format == IMG_8_BIT_INDEXED;
    EXPECT_EQ(t->InitTexture(&image, indexed ? palette : nullptr, indexed ? 256 : 0, coarsest, 0, flags), 0);
    return t;
  }
  // The image bytes of one level of one face.
  static std::pair<const std::uint8_t*, DWORD> Level(D3D10Texture* t, DWORD level, DWORD face) {
    IMAGE_EX image{};
    EXPECT_EQ(t->LockMipMap(&image, level, 0, face), 0);
    t->Unlock(0);
    return {static_cast<const std::uint8_t*>(image.img.image), static_cast<DWORD>(image.img.dim.x)};
  }
  void Frame(D3D10Texture* t, DWORD mip) {
    t->DeviceRequest(device.get(), mip, false);
    manager.BeginFrame(device.get());
  }
  std::vector<std::uint8_t> Back(D3D10Texture* t, UINT level, UINT slice, bool decode = false) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(plat::d3d::ReadTexture2DSlice(ctx(), t->GetDeviceTexture(0), level, slice, decode, &bytes), S_OK);
    return bytes;
  }

  std::uint32_t palette[256];
  D3D10TextureManager manager;
  D3DDevicePtr device;
};

TEST_F(D3D10TextureTest, EveryLevelOfEveryFormatReadsBackAsItsReference) {
  struct Case {
    DWORD format;
    DWORD flags;
  };
  const Case cases[] = {
      {IMG_32_BIT, 0},        {IMG_15_BIT, 0},       {IMG_16_BIT, 0}, {IMG_16_BIT_4444, 0},
      {IMG_8_BIT_INDEXED, 0}, {IMG_8_BIT_GRAYSCALE, 0}, {IMG_DXT1, 0}, {IMG_DXT3, 0},
      {IMG_DXT5, 0},          {IMG_15_BIT, TEXTURE_FLAG_CUBE},    {IMG_DXT1, TEXTURE_FLAG_CUBE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " flags " << c.flags);
    D3D10Texture* t = Make(c.format, 16, 4, TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_USEMIPMAP | c.flags);
    Frame(t, 0);
    ASSERT_TRUE(t->IsOnDevice(0));
    const UINT faces = c.flags & TEXTURE_FLAG_CUBE ? 6 : 1;
    D3D11_TEXTURE2D_DESC desc;
    t->GetDeviceTexture(0)->GetDesc(&desc);
    EXPECT_EQ(desc.MipLevels, 5u);
    EXPECT_EQ(desc.ArraySize, faces);
    for (UINT face = 0; face < faces; ++face) {
      for (UINT level = 0; level < 5; ++level) {
        const auto [bits, w] = Level(t, level, face);
        EXPECT_EQ(Back(t, level, face), Reference(c.format, bits, w, w, palette)) << "face " << face << " level " << level;
        if (!image_format_is_dxt(c.format)) continue;
        // The driver's decoding of the blocks stays within 1 of libsquish.
        const auto decoded = Back(t, level, face, true);
        const auto kind = c.format == IMG_DXT1   ? plat::tex::BlockFormat::Dxt1
                          : c.format == IMG_DXT3 ? plat::tex::BlockFormat::Dxt3
                                                 : plat::tex::BlockFormat::Dxt5;
        for (DWORD y = 0; y < w; ++y) {
          for (DWORD x = 0; x < w; ++x) {
            std::uint8_t bgra[64];
            plat::tex::DecompressBlock(bits + ((y / 4) * std::max<DWORD>(w / 4, 1) + x / 4) * (c.format == IMG_DXT1 ? 8 : 16),
                                       kind, bgra);
            const std::uint8_t* s = &bgra[((y % 4) * 4 + x % 4) * 4];
            const std::uint8_t* g = &decoded[(y * w + x) * 4];
            const int expect[4] = {s[2], s[1], s[0], s[3]};
            for (int k = 0; k < 4; ++k) ASSERT_NEAR(g[k], expect[k], 1) << x << "," << y << " channel " << k;
          }
        }
      }
    }
    t->Release();
  }
}

TEST_F(D3D10TextureTest, ACopyStartingAtALevelHoldsTheImageLevelsFromThereInFaceOrder) {
  D3D10Texture* t = Make(IMG_32_BIT, 16, 4, TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_USEMIPMAP | TEXTURE_FLAG_CUBE);
  auto& hooks = plat::d3d::d3d_test_hooks();
  hooks.textureUpdates.clear();
  Frame(t, 2);
  // Every level of face 0, then of face 1 ...: subresources 0 to 17 in turn.
  std::vector<UINT> order(18);
  for (UINT i = 0; i < 18; ++i) order[i] = i;
  EXPECT_EQ(hooks.textureUpdates, order);
  ASSERT_TRUE(t->IsOnDevice(0));
  D3D11_TEXTURE2D_DESC desc;
  t->GetDeviceTexture(0)->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.MipLevels, 3u);
  EXPECT_EQ(desc.ArraySize, 6u);
  EXPECT_EQ(desc.MiscFlags, D3D11_RESOURCE_MISC_TEXTURECUBE);
  D3D11_SHADER_RESOURCE_VIEW_DESC view;
  t->GetShaderResourceView(0)->GetDesc(&view);
  EXPECT_EQ(view.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
  EXPECT_EQ(view.TextureCube.MipLevels, 3u);
  for (UINT face = 0; face < 6; ++face)
    for (DWORD m = 2; m <= 4; ++m) {
      const auto [bits, w] = Level(t, m, face);
      EXPECT_EQ(Back(t, m - 2, face), Reference(IMG_32_BIT, bits, w, w, nullptr)) << face << " " << m;
    }
  t->Release();
}

TEST_F(D3D10TextureTest, MipmapsAskedForWithoutAChainGiveOneLevelForGood) {
  D3D10Texture* t = Make(IMG_32_BIT, 16, 0, TEXTURE_FLAG_USEMIPMAP);
  Frame(t, 0);
  ASSERT_TRUE(t->IsOnDevice(0));
  D3D11_TEXTURE2D_DESC desc;
  t->GetDeviceTexture(0)->GetDesc(&desc);
  EXPECT_EQ(desc.MipLevels, 1u);
  EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_USEMIPMAP, 0u);
  const auto [bits, w] = Level(t, 0, 0);
  EXPECT_EQ(Back(t, 0, 0), Reference(IMG_32_BIT, bits, w, w, nullptr));
  t->Release();
}

TEST_F(D3D10TextureTest, ChangedTexelsMakeTheNextLoadSendEveryLevelOfEveryFace) {
  D3D10Texture* t = Make(IMG_32_BIT, 8, 3, TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_USEMIPMAP | TEXTURE_FLAG_CUBE);
  auto& hooks = plat::d3d::d3d_test_hooks();
  hooks.textureUpdates.clear();
  Frame(t, 0);
  EXPECT_EQ(hooks.textureUpdates.size(), 24u);
  Frame(t, 0);
  EXPECT_EQ(hooks.textureUpdates.size(), 24u) << "an unchanged copy is not sent again";
  IMAGE_EX image{};
  ASSERT_EQ(t->LockMipMap(&image, 3, 0, 5), 0);
  std::memset(image.img.image, 0x5A, 4);
  t->Unlock(TEXTURE_UNLOCK_CHANGED);
  Frame(t, 0);
  EXPECT_EQ(hooks.textureUpdates.size(), 48u);
  EXPECT_EQ(Back(t, 3, 5), (std::vector<std::uint8_t>{0x5A, 0x5A, 0x5A, 0x5A}));
  t->Release();
}

TEST_F(D3D10TextureTest, CopiesThatCannotOrCouldNotBeMadeLeaveNothingBehind) {
  d3d10_format_reports_reset();
  struct Case {
    const char* what;
    DWORD format;
    DWORD extraFlags;
    std::uint32_t failures;
    int result;
    std::vector<ozv_test::ExpectedReport> reports;
  };
  const Case cases[] = {
      {"volume", IMG_32_BIT, TEXTURE_FLAG_VOLUME, 0, 3, {}},
      {"no device format", IMG_DUDV, 0, 0, 3, {{DEBUGR_LEVEL_ASSERT, "Unsupported image format"}}},
      {"device lost", IMG_32_BIT, 0, 1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3D10Texture* t = Make(c.format, 8, 0, 0);
    t->m_dwFlags |= c.extraFlags;
    plat::d3d::d3d_test_hooks().failNextCreateTexture = c.failures;
    {
      ExpectReports expect(c.reports);
      EXPECT_EQ(t->CreateDeviceTexture(device.get(), 0, 0), c.result);
    }
    EXPECT_FALSE(t->IsOnDevice(0));
    EXPECT_EQ(t->GetDeviceTexture(0), nullptr);
    EXPECT_EQ(t->GetShaderResourceView(0), nullptr);
    EXPECT_EQ(g_uDeviceTextureActiveCount[0], 0u);
    EXPECT_EQ(t->m_uCurrentMip[0], MIP_UNDEFINED);
    t->m_dwFlags &= ~c.extraFlags;
    t->Release();
  }
  plat::d3d::d3d_test_hooks().failNextCreateTexture = 0;
}

TEST_F(D3D10TextureTest, NoCopyIsSharedOrTakenOverAndViewsPastTheLastAdapterAreRefused) {
  D3D10Texture* t = Make(IMG_32_BIT, 8, 0, 0);
  D3D10Texture* u = Make(IMG_32_BIT, 8, 0, 0);
  EXPECT_FALSE(t->MatchDeviceTexture(device.get(), u));
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "D3D10 texture should never be taken over"},
                          {DEBUGR_LEVEL_ASSERT, "nAdapter < LENGTHOF(m_spD3D10ShaderResourceView)"},
                          {DEBUGR_LEVEL_ASSERT, "adapter 4 out of range"}});
    EXPECT_NE(t->TakeOverDeviceTexture(device.get(), u, 0, 0), 0);
    EXPECT_EQ(t->GetShaderResourceView(4), nullptr);
    t->ReleaseDeviceTexture(4);
  }
  EXPECT_EQ(t->GetDeviceBitsPerTexel(0), 32u);
  t->Release();
  u->Release();
}

// Samples level 2 of the view with a point filter, one texel per pixel.
const char kSampleLevel[] = R"(
Texture2D tex : register(t0);
SamplerState samp : register(s0);
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VSMain(uint id : SV_VertexID) {
  VSOut o;
  float2 p = float2((id << 1) & 2, id & 2);
  o.uv = p;
  o.pos = float4(p.x * 2 - 1, 1 - p.y * 2, 0.5, 1);
  return o;
}
float4 PSMain(VSOut i) : SV_Target { return tex.SampleLevel(samp, i.uv, 2); }
)";

template <class T>
T* Compiled(const char* entry, const char* target) {
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  EXPECT_EQ(D3DCompile2(kSampleLevel, sizeof kSampleLevel, "sample.hlsl", nullptr, nullptr, entry, target, 0, 0, 0,
                        nullptr, 0, &code, &errors),
            S_OK);
  if (errors) errors->Release();
  T* shader = nullptr;
  if (!code) return nullptr;
  ID3D11Device* d = ozv_test::d3d_shared().device;
  if constexpr (std::is_same_v<T, ID3D11VertexShader>)
    d->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &shader);
  else
    d->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &shader);
  code->Release();
  return shader;
}

TEST_F(D3D10TextureTest, AShaderSamplingALevelSeesThatLevelAndTransparentBlackOfDxt1) {
  ID3D11VertexShader* vs = Compiled<ID3D11VertexShader>("VSMain", "vs_5_0");
  ID3D11PixelShader* ps = Compiled<ID3D11PixelShader>("PSMain", "ps_5_0");
  ASSERT_TRUE(vs && ps);
  const D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                              D3D11_TEXTURE_ADDRESS_CLAMP, 0, 1, D3D11_COMPARISON_NEVER, {0, 0, 0, 0}, 0, 1000};
  ID3D11SamplerState* sampler = nullptr;
  ASSERT_EQ(dev()->CreateSamplerState(&sd, &sampler), S_OK);
  for (DWORD format : {IMG_32_BIT, IMG_DXT1}) {
    SCOPED_TRACE(format);
    D3D10Texture* t = Make(format, 64, 6, TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_USEMIPMAP);
    // Level 2 of the DXT1 image: block (0, 0) three-colour with every
    // index 3, transparent black.
    const auto [bits, w] = Level(t, 2, 0);
    if (format == IMG_DXT1) {
      const std::uint8_t transparent[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      std::memcpy(const_cast<std::uint8_t*>(bits), transparent, 8);
    }
    Frame(t, 0);
    ASSERT_TRUE(t->IsOnDevice(0));
    ozv_test::D3DTarget target(dev(), ctx(), 16, 16);
    const float clear[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ctx()->ClearRenderTargetView(target.rtv, clear);
    ctx()->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    ctx()->VSSetShader(vs, nullptr, 0);
    ctx()->PSSetShader(ps, nullptr, 0);
    ID3D11ShaderResourceView* view = t->GetShaderResourceView(0);
    ctx()->PSSetShaderResources(0, 1, &view);
    ctx()->PSSetSamplers(0, 1, &sampler);
    ctx()->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ctx()->Draw(3, 0);
    std::vector<std::uint8_t> pixels;
    ASSERT_EQ(plat::d3d::ReadTexture2D(ctx(), target.color, 0, &pixels), S_OK);
    const std::vector<std::uint8_t> level = format == IMG_DXT1 ? Back(t, 2, 0, true) : Reference(format, bits, w, w, nullptr);
    EXPECT_EQ(pixels, level);
    if (format == IMG_DXT1) {
      EXPECT_EQ(pixels[3], 0);
    }
    ctx()->ClearState();
    t->Release();
  }
  sampler->Release();
  vs->Release();
  ps->Release();
}

TEST_F(D3D10TextureTest, BindersAndStagesReachATexturesCopyThroughItsHandle) {
  CMaterialManager materials;
  g_pMaterialManager = &materials;
  g_pTextureManager = &manager;
  EXPECT_EQ(g_D3D10ViewServices.TextureView, &d3d10_texture_view);
  IMAGE_EX image{};
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{16, 16};
  CAssociation* handle = g2d_texture_create_ex(&image, nullptr, 0, 0, 0);
  ASSERT_NE(handle, nullptr);
  CMaterial* material = handle->GetMaterial();
  auto* texture = static_cast<D3D10Texture*>(material->GetTexture());
  material->Release();

  // Asked for, but made only at the next frame step unless loads are immediate.
  EXPECT_EQ(d3d10_texture_view(device.get(), handle, false), nullptr);
  device->SetState(G2DSTATE_TEXTURE_LOAD_NOW, 1);
  ID3D11ShaderResourceView* view = d3d10_texture_view(device.get(), handle, false);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, texture->GetShaderResourceView(0));
  view->Release();
  EXPECT_EQ(d3d10_texture_view(device.get(), handle, true), nullptr) << "no cube view of a plain texture";

  // A stage's request reaches the texture it holds.
  texture->ReleaseDeviceTexture(0);
  device->SetState(G2DSTATE_TEXTURE0, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(handle)));
  EXPECT_EQ(d3d10_texture_device_request(device.get(), 0, 0), 0);
  EXPECT_TRUE(texture->IsOnDevice(0));
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "uTexture < kMaxSimultaneousTextures"}});
    EXPECT_EQ(d3d10_texture_device_request(device.get(), 9, 0), -1);
  }
  device->SetState(G2DSTATE_TEXTURE0, 0);
  device->SetState(G2DSTATE_TEXTURE_LOAD_NOW, 0);
  texture->Release();
  g2d_texture_free(handle, 0);
  g_pTextureManager = nullptr;
  g_pMaterialManager = nullptr;
}

}  // namespace
}  // namespace g2d_test
