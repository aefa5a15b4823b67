#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "tests/core/src/g2d/g2d_fixture.h"
#include "tests/core/src/g2d/texture_fixture.h"
#include "tests/support/bare_g2d_device.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::TestTexture;

// A device whose back-end stage request is recorded.
class StageDevice : public BareG2DDevice {
 public:
  explicit StageDevice(std::uint32_t index) : BareG2DDevice(nullptr, index) {}
  std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;
  int TextureDeviceRequest(std::uint32_t stage, std::uint32_t mip) override {
    requests.push_back({stage, mip});
    return 0;
  }
  void MarkRenderTarget(std::uint32_t stage, HRENDERTARGET target) {
    m_stages[stage].isRenderTarget = 1;
    m_stages[stage].renderTarget = target;
    m_stages[stage].texture = nullptr;
  }
  using G2DBaseDevice::PrimeMaterialTextures;
};

class DeviceTextureSupport : public ozv_test::TextureManagerFixture {
 protected:
  void SetUp() override {
    TextureManagerFixture::SetUp();
    g2d->CreateTexture = [](const char*, std::uint32_t, const std::uint32_t*, std::uint32_t) -> IG2DTexture* {
      return &s_halo;
    };
    g2d->CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* {
      s_materials.push_back(std::make_unique<g2d_test::RecordingMaterial>(kind));
      return s_materials.back().get();
    };
    device.reset(new StageDevice(1));
  }
  void TearDown() override {
    device.reset();
    s_materials.clear();
    for (std::uint32_t a = 0; a < TEXTURE_ADAPTERS; ++a) g_pTextureManager->FreeAllDeviceTextures(a);
    TextureManagerFixture::TearDown();
  }
  // A created texture handle, its texture pretending a copy on `adapter`
  // unless that is 4.
  CAssociation* Handle(std::uint32_t adapter) {
    IMAGE_EX image;
    image.img.format = IMG_32_BIT;
    image.img.dim = IPOINT{16, 16};
    CAssociation* handle = g2d_texture_create_ex(&image, nullptr, 0, 0, TEXTURE_CREATE_MIPMAP);
    EXPECT_NE(handle, nullptr);
    if (adapter < TEXTURE_ADAPTERS) TextureOf(handle)->PretendOnDevice(adapter);
    return handle;
  }
  static TestTexture* TextureOf(CAssociation* handle) {
    CMaterial* material = handle->GetMaterial();
    auto* texture = static_cast<TestTexture*>(material->GetTexture());
    material->Release();
    texture->Release();
    return texture;
  }
  std::uint32_t Fallback() {
    std::uint32_t c = 0;
    device->GetState(G2DSTATE_FALLBACKCOLOR, &c);
    return c;
  }

  struct Free {
    void operator()(StageDevice* d) const { d->FreeDevice(1); }
  };
  std::unique_ptr<StageDevice, Free> device;
  static inline g2d_test::RecordingTexture s_halo;
  static inline std::vector<std::unique_ptr<g2d_test::RecordingMaterial>> s_materials;
};

TEST_F(DeviceTextureSupport, TextureUseBindsByNameAndOnlyStageZeroTakesTheFallbackColour) {
  frontEnd.files["a.bmp"] = {};
  std::uint32_t hint = 0;
  const std::uint32_t path = 0;
  EXPECT_EQ(device->TextureUse("a.bmp", &path, 1, 0x11223344, G2DSTATE_TEXTURE1, &hint), 0);
  EXPECT_NE(device->Stage(1).texture, nullptr);
  EXPECT_NE(Fallback(), 0x11223344u);
  EXPECT_NE(hint, 0u);
  EXPECT_EQ(device->TextureUse("a.bmp", &path, 1, 0x11223344, G2DSTATE_TEXTURE0, &hint), 0);
  EXPECT_EQ(Fallback(), 0x11223344u);
  EXPECT_EQ(device->Stage(0).texture, device->Stage(1).texture);
  fe_process_all_requests_impl(500, 0);
}

TEST_F(DeviceTextureSupport, TextureUseBeforeStartUpAndAfterShutdownFails) {
  const char* kWhy = "err == ERR_NONE && \"determine why textureuse failed\"";
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "g2d_texture_use called after application shutdown"},
                          {DEBUGR_LEVEL_ASSERT, kWhy}});
    g_bBlockTextureCreate = true;
    EXPECT_EQ(device->TextureUse("a.bmp", nullptr, 0, 0, G2DSTATE_TEXTURE0, nullptr), -1);
    g_bBlockTextureCreate = false;
  }
  CTextureManager* manager = g_pTextureManager;
  g_pTextureManager = nullptr;
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "g2d_texture_use called before module_init"},
                          {DEBUGR_LEVEL_ASSERT, kWhy}});
    EXPECT_EQ(device->TextureUse("a.bmp", nullptr, 0, 0, G2DSTATE_TEXTURE0, nullptr), -1);
  }
  g_pTextureManager = manager;
  EXPECT_EQ(Fallback(), 0u);
}

TEST_F(DeviceTextureSupport, ReadinessAndPrimingFollowTheCopyOnTheDevicesAdapter) {
  struct Case {
    const char* what;
    std::uint32_t copyOn;
    int ready, primed;
  };
  const Case cases[] = {
      {"copy on this adapter", 1, 1, 0},
      {"copy on another adapter", 2, 0, 0},
      {"no copy anywhere", 4, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAssociation* handle = Handle(c.copyOn);
    EXPECT_EQ(device->IsTextureReady(handle), c.ready);
    EXPECT_EQ(device->PrimeTexture(handle, 3), c.primed);
    if (c.primed == 0) {
      EXPECT_EQ(TextureOf(handle)->m_uMaxRequestedMip[1], 3u);
    }
    TextureOf(handle)->ReleaseDeviceTexture(c.copyOn < TEXTURE_ADAPTERS ? c.copyOn : 0);
    g2d_texture_free(handle, 0);
  }
  EXPECT_EQ(device->IsTextureReady(nullptr), 0);
  EXPECT_EQ(device->PrimeTexture(nullptr, 0), -1);
}

TEST_F(DeviceTextureSupport, StagesArePrimedByWhatTheyHold) {
  CAssociation* ready = Handle(1);
  CAssociation* absent = Handle(4);
  device->SetState(G2DSTATE_TEXTURE0 + 1, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(ready)));
  device->SetState(G2DSTATE_TEXTURE0 + 2, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(absent)));
  device->MarkRenderTarget(3, reinterpret_cast<HRENDERTARGET>(0x40));
  device->MarkRenderTarget(4, nullptr);
  struct Case {
    std::uint32_t stage;
    bool answer;
    bool requested;
  };
  const Case cases[] = {{G2DSTATE_TEXTURE0, false, false}, {G2DSTATE_TEXTURE0 + 1, true, true},
                        {G2DSTATE_TEXTURE0 + 2, false, true}, {G2DSTATE_TEXTURE0 + 3, true, true},
                        {G2DSTATE_TEXTURE0 + 4, false, true}};
  for (const Case& c : cases) {
    device->requests.clear();
    EXPECT_EQ(device->PrimeDeviceTexture(c.stage), c.answer) << c.stage;
    EXPECT_EQ(device->requests.size(), c.requested ? 1u : 0u) << c.stage;
  }
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "uTextureStage >= G2DSTATE_TEXTURE0"}});
    EXPECT_FALSE(device->PrimeDeviceTexture(G2DSTATE_TEXTURE0 - 1));
  }

  // The material record: every used stage is primed, also after one fails.
  G2DMATERIAL record{};
  record.flags[0] = 0x400000 | 0x02 | 0x10 | 0x04 | 0x20;
  const std::int32_t stages[7] = {G2DSTATE_TEXTURE0, G2DSTATE_TEXTURE0 + 1, G2DSTATE_TEXTURE0 + 3, 0, 0,
                                  G2DSTATE_TEXTURE0 + 3, 0};
  std::copy(stages, stages + 7, record.stages);
  device->requests.clear();
  EXPECT_FALSE(device->PrimeMaterialTextures(&record));
  EXPECT_EQ(device->requests.size(), 3u);
  record.flags[0] &= ~0x02u;
  EXPECT_TRUE(device->PrimeMaterialTextures(&record));
  // The seventh stage is the material's own choice.
  g2d->MaterialEmissiveTextured = [](const G2DMATERIAL*) { return 1; };
  record.stages[6] = G2DSTATE_TEXTURE0 + 2;
  EXPECT_FALSE(device->PrimeMaterialTextures(&record));
  device->SetState(G2DSTATE_TEXTURE0 + 1, 0);
  device->SetState(G2DSTATE_TEXTURE0 + 2, 0);
  TextureOf(ready)->ReleaseDeviceTexture(1);
  g2d_texture_free(ready, 0);
  g2d_texture_free(absent, 0);
}

}  // namespace
