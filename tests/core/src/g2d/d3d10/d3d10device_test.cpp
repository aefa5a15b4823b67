#include "core/src/g2d/d3d10/d3d10device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/clearagent.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/d3d10/d3d10perfevent.h"
#include "core/src/g2d/d3d10/d3d10rendertarget.h"
#include "core/src/g2d/d3d10/postprocessshaderlib.h"
#include "core/src/g2d/d3d10/swapchain_iface.h"
#include "core/src/g2d/g2dimage.h"
#include "core/src/g2d/g2dstartup.h"
#include "tests/core/src/g2d/d3d10/postprocess_fixture.h"
#include "tests/core/src/g2d/g2d_fixture.h"
#include "tests/support/d3d_device.h"
#include "tests/support/display_device_double.h"
#include "tests/support/null_shader_manager.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace g2d_test {
namespace {

using ozv_test::ExpectReports;

// A swap chain over a colour target of the device under test: clears land in
// the target, composites are counted and may fail.
class ChainDouble : public SwapChain {
 public:
  int Clear(std::uint32_t mask, const float rgba[4], float, std::uint32_t) override {
    ++clears;
    lastMask = mask;
    if ((mask & 1) && target) context->ClearRenderTargetView(target->rtv, rgba);
    return 0;
  }
  int Composite() override {
    ++composites;
    return compositeResult;
  }
  ozv_test::D3DTarget* target = nullptr;
  ID3D11DeviceContext* context = nullptr;
  int clears = 0, composites = 0, compositeResult = 0;
  std::uint32_t lastMask = 0;
};

class RepositoryDouble : public SwapChainRepository {
 public:
  SwapChain* GetSwapChain(HWND) override { return &chain; }
  SwapChain* GetCurrentSwapChain() override { return active ? &chain : nullptr; }
  int Activate(HWND, HWND, bool, const float*) override {
    active = true;
    return 0;
  }
  ChainDouble chain;
  bool active = true;
};

class DisplayDouble : public ozv_test::DisplayDeviceDouble {
 public:
  SwapChainRepository* GetSwapChainRepository() override { return &repository; }
  void TakeDeviceObjects(G2DD3D10Device* device) override { received = device; }
  RepositoryDouble repository;
  G2DD3D10Device* received = nullptr;
};

class D3D10DeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The base device makes its light and rectangle materials at construction.
    s_savedServices = g_G2dServices;
    g_G2dServices.CreateTexture = [](const char*, std::uint32_t, const std::uint32_t*, std::uint32_t) -> IG2DTexture* {
      return &s_texture;
    };
    g_G2dServices.CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* {
      s_materials.push_back(std::make_unique<RecordingMaterial>(kind));
      return s_materials.back().get();
    };
    s_settings = new ozv_test::ScopedSettingsFile("[GRAPHICS]\n");
    shared_program_folder();
    s_device = new G2DD3D10Device(nullptr, &s_shaders, 0);
    s_device->AddDisplay(&s_display);
    ASSERT_EQ(s_device->CreateDevice(), 0);
    ASSERT_EQ(s_device->InitDevice(), 1);
  }
  static void TearDownTestSuite() {
    s_device->FreeDevice(1);
    s_device = nullptr;
    delete s_settings;
    s_settings = nullptr;
    s_materials.clear();
    g_G2dServices = s_savedServices;
  }
  void SetUp() override {
    g_uNextRenderTargetHandle = 1;
    const ClearState none{0, 0, 0, 0, 0};
    dev().SetClearStateOnBegin(&none);
  }
  void TearDown() override {
    while (!dev().RenderTargetStack().empty()) dev().SetRenderTargetHandle(0);
    dev().DestroyAllRenderTargets();
    plat::d3d::d3d_test_hooks().maxSamples = 0;
    g2d_multisample_settings() = {};
    const ClearState none{0, 0, 0, 0, 0};
    dev().SetClearStateOnBegin(&none);
  }
  static G2DD3D10Device& dev() { return *s_device; }
  static ID3D11DeviceContext* ctx() { return s_device->Context(); }
  std::uint32_t create(int mips = 1, const char* name = "t", std::uint32_t flags = 0) {
    std::uint32_t h = 0;
    EXPECT_EQ(dev().CreateRenderTargetEx(64, 64, IMG_32_BIT, mips, name, flags, &h), 0);
    return h;
  }
  static std::vector<std::uint8_t> pixels(ID3D11Texture2D* texture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(plat::d3d::ReadTexture2D(ctx(), texture, 0, &bytes), S_OK);
    return bytes;
  }

  static inline G2dServices s_savedServices;
  static inline RecordingTexture s_texture;
  static inline std::vector<std::unique_ptr<RecordingMaterial>> s_materials;
  static inline ozv_test::ScopedSettingsFile* s_settings = nullptr;
  static inline ozv_test::NullShaderManager s_shaders;
  static inline DisplayDouble s_display;
  static inline G2DD3D10Device* s_device = nullptr;
};

TEST_F(D3D10DeviceTest, CreationHandsItsObjectsToTheDisplaysAndAnswersItsConstants) {
  EXPECT_EQ(s_display.received, &dev());
  EXPECT_NE(dev().GetD3DDevice(), nullptr);
  EXPECT_NE(dev().GetRenderTargetCache(), nullptr);
  EXPECT_NE(dev().GetPostProcessShaderLib(), nullptr);
  EXPECT_EQ(dev().GetPerfLevel(), 49u);
  EXPECT_EQ(dev().GetBackEndFlag(), 1);
  EXPECT_EQ(dev().GetMaxSkinMatrices(), 22u);
  EXPECT_EQ(dev().GetMaxVertexStreams(), 16u);
  EXPECT_EQ(dev().IsVolumeShadowEnabled(), 1);
  EXPECT_EQ(dev().IsVolumeLightEnabled(), 1);
  EXPECT_EQ(dev().IsShadowMappingEnabled(), 0);  // the display settings' flag is off
}

TEST_F(D3D10DeviceTest, RenderTargetHandlesCountUpAndAreNeverReused) {
  {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Invalid parameter"}});
    EXPECT_EQ(dev().CreateRenderTargetEx(8, 8, IMG_32_BIT, 1, "x", 0, nullptr), -1);
  }
  const std::uint32_t a = create(1, "a");
  const std::uint32_t b = create(1, "b");
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(dev().DestroyRenderTargetHandle(a), 0);
  EXPECT_EQ(create(1, "c"), 3u);
  EXPECT_EQ(dev().IsValidRenderTarget(a), G2D_ERR_INVALID_RENDER_TARGET);
  EXPECT_EQ(dev().IsValidRenderTarget(b), 0);
  EXPECT_EQ(dev().FindRenderTargetByName("b"), b);
  EXPECT_EQ(dev().FindRenderTargetByName("none"), 0u);
  {
    d3d10_format_reports_reset();
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Invalid image format"}, {DEBUGR_LEVEL_ASSERT, "Unsupported IMG format"}});
    std::uint32_t h = 77;
    EXPECT_EQ(dev().CreateRenderTargetEx(8, 8, 9999, 1, "bad", 0, &h), -1);
    EXPECT_EQ(h, 0u);
  }
  {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Invalid render target handle"}});
    EXPECT_EQ(dev().DestroyRenderTargetHandle(a), -1);
  }
}

TEST_F(D3D10DeviceTest, TheStackRefusesUnknownHandlesAndAnEmptyPop) {
  const std::uint32_t h = create();
  EXPECT_EQ(dev().SetRenderTargetHandle(h + 10), G2D_ERR_INVALID_RENDER_TARGET);
  EXPECT_TRUE(dev().RenderTargetStack().empty());
  EXPECT_EQ(dev().SetRenderTargetHandle(h), 0);
  EXPECT_EQ(dev().SetRenderTargetHandle(0), 0);
  {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "No render targets are active!"}});
    EXPECT_EQ(dev().SetRenderTargetHandle(0), -1);
  }
  EXPECT_EQ(dev().SetRenderTargetHandle(h), 0);
  {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Destroying an active render target!"}});
    EXPECT_EQ(dev().DestroyRenderTargetHandle(h), 0);
  }
  EXPECT_EQ(dev().RenderTargetCount(), 0u);
}

TEST_F(D3D10DeviceTest, FlagsRecordMipsAndTheCreatorBit) {
  struct Case {
    int mips;
    std::uint32_t creator, flags;
  } const cases[] = {{1, 0, 0}, {0, 0, RTT_FLAG_MIPS}, {4, 0, RTT_FLAG_MIPS}, {1, 0x80, RTT_FLAG_CREATOR_80}};
  for (const Case& c : cases) {
    const std::uint32_t h = create(c.mips, "f", c.creator);
    EXPECT_EQ(dev().GetRenderTargetFlags(reinterpret_cast<HRENDERTARGET>(static_cast<std::uintptr_t>(h))), c.flags);
  }
  EXPECT_EQ(dev().GetRenderTargetFlags(reinterpret_cast<HRENDERTARGET>(std::uintptr_t{999})), 0u);
}

TEST_F(D3D10DeviceTest, APassIntoATargetRestoresTheViewsBoundBefore) {
  ozv_test::D3DTarget before(dev().D3DDevice(), ctx(), 16, 16);
  plat::d3d::d3d_test_hooks().annotations.clear();
  const std::uint32_t h = create(0);
  const ClearState grey{1, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
  dev().SetClearStateOnBegin(&grey);
  ASSERT_EQ(dev().SetRenderTargetHandle(h), 0);
  ASSERT_EQ(dev().BeginScene(), 0);
  ASSERT_EQ(dev().Begin(nullptr), 0);
  G2DD3D10RenderTarget* target = dev().FindTarget(h);
  ASSERT_TRUE(target->IsLocked());
  RenderTarget* colour = target->LockedColor();
  ID3D11RenderTargetView* bound = nullptr;
  ctx()->OMGetRenderTargets(1, &bound, nullptr);
  EXPECT_EQ(bound, colour->GetRTView());
  if (bound) bound->Release();
  EXPECT_EQ(dev().End(), 0);
  ID3D11DepthStencilView* depth = nullptr;
  ctx()->OMGetRenderTargets(1, &bound, &depth);
  EXPECT_EQ(bound, before.rtv);
  EXPECT_EQ(depth, before.dsv);
  if (bound) bound->Release();
  if (depth) depth->Release();
  ASSERT_EQ(dev().RenderTargetStack().size(), 1u);  // stays until popped

  // The clear state reached the target; a second pass in the scene reuses the pair.
  const std::vector<std::uint8_t> px = pixels(dev().GetRTTTexture(h));
  ASSERT_GE(px.size(), 4u);
  EXPECT_NEAR(px[0], 128, 1);
  ASSERT_EQ(dev().Begin(nullptr), 0);
  EXPECT_EQ(target->LockedColor(), colour);
  EXPECT_EQ(dev().End(), 0);
  EXPECT_NE(dev().GetRTTShaderResourceView(h), nullptr);

  const std::size_t idle = dev().GetRenderTargetCache()->GetTargetCount();
  EXPECT_EQ(dev().EndScene(), 0);
  EXPECT_FALSE(target->IsLocked());
  EXPECT_EQ(dev().GetRenderTargetCache()->GetTargetCount(), idle);
  EXPECT_EQ(dev().SetRenderTargetHandle(0), 0);
  const std::vector<std::string> expected = {"+Scene", "+RenderPass", "-", "+RenderPass", "-", "-"};
  EXPECT_EQ(plat::d3d::d3d_test_hooks().annotations, expected);
}

TEST_F(D3D10DeviceTest, ClearsReachEveryDisplayAndAnEmptyStateClearsNothing) {
  ozv_test::D3DTarget target(dev().D3DDevice(), ctx(), 8, 8);
  ChainDouble& chain = s_display.repository.chain;
  chain = ChainDouble{};
  chain.target = &target;
  chain.context = ctx();
  EXPECT_EQ(dev().Clear(1, 0xFF808080u, 1.0f, 0), 0);
  const std::vector<std::uint8_t> px = pixels(target.color);
  ASSERT_GE(px.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(px[i], 128, 1);
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(dev().ClearWithState(nullptr), 0);
  EXPECT_EQ(dev().ClearEx(0, nullptr, 1.0f, 0), 0);
  EXPECT_EQ(chain.clears, 1);
  chain = ChainDouble{};
}

TEST_F(D3D10DeviceTest, BeginWithoutWindowNeedsATargetDisplay) {
  ASSERT_EQ(dev().BeginScene(), 0);
  EXPECT_EQ(dev().Begin(nullptr), -1);
  EXPECT_TRUE(dev().HasBegun());
  EXPECT_EQ(dev().End(), 0);
  EXPECT_EQ(dev().EndScene(), 0);
}

TEST_F(D3D10DeviceTest, EndCompositesEveryChainAndReturnsTheFirstFailure) {
  ChainDouble& chain = s_display.repository.chain;
  chain = ChainDouble{};
  chain.compositeResult = 7;
  ASSERT_EQ(dev().BeginScene(), 0);
  dev().SetTargetDisplay(&s_display);
  ASSERT_EQ(dev().Begin(nullptr), 0);
  EXPECT_EQ(dev().End(), 7);
  EXPECT_EQ(chain.composites, 1);
  // The list was emptied: the next pass begins cleanly.
  dev().SetTargetDisplay(&s_display);
  chain.compositeResult = 0;
  ASSERT_EQ(dev().Begin(nullptr), 0);
  EXPECT_EQ(dev().End(), 0);
  EXPECT_EQ(chain.composites, 2);
  EXPECT_EQ(dev().EndScene(), 0);
  chain = ChainDouble{};
}

TEST_F(D3D10DeviceTest, MultisampleChoiceFallsBackTo8ThenTo1) {
  struct Case {
    std::uint64_t flags;
    UINT count, quality, driverMost;
    UINT wantCount, wantQuality;
  } const cases[] = {
      {0x000, 4, 32, 0, 1, 0},   // bit 8 clear
      {0x100, 4, 32, 0, 4, 0},   // llvmpipe: 4 samples, one level
      {0x100, 16, 32, 8, 8, 0},  // 16 refused, 8 taken
      {0x100, 16, 32, 4, 1, 0},  // 16 and 8 refused
  };
  for (const Case& c : cases) {
    g2d_multisample_settings().count = static_cast<std::int32_t>(c.count);
    g2d_multisample_settings().quality = static_cast<std::int32_t>(c.quality);
    plat::d3d::d3d_test_hooks().maxSamples = c.driverMost;
    dev().SetDeviceFlags(c.flags);
    EXPECT_EQ(dev().GetMultiSampleCount(), c.wantCount) << c.count << " " << c.driverMost;
    EXPECT_EQ(dev().GetMultiSampleQuality(), c.wantQuality);
  }
  dev().SetDeviceFlags(0);
}

TEST_F(D3D10DeviceTest, ViewportStateSetsTheScissorToo) {
  const G2DVIEWPORT vp{2, 3, 40, 30, 0.25f, 0.75f};
  dev().SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  G2DVIEWPORT got{};
  dev().GetState(G2DSTATE_VIEWPORT, &got);
  EXPECT_EQ(got.x, 2);
  EXPECT_EQ(got.height, 30);
  EXPECT_FLOAT_EQ(got.maxZ, 0.75f);
  std::int32_t rect[4] = {};
  dev().GetState(G2DSTATE_VIEWPORT_RECT, rect);
  EXPECT_EQ(rect[2], 42);
  EXPECT_EQ(rect[3], 33);
  const std::int32_t scissor[4] = {1, 1, 5, 6};
  dev().SetState(G2DSTATE_VIEWPORT_RECT, reinterpret_cast<std::uintptr_t>(scissor));
  dev().GetState(G2DSTATE_VIEWPORT_RECT, rect);
  EXPECT_EQ(rect[3], 6);
}

TEST_F(D3D10DeviceTest, AnOcclusionQueryCountsTheSamplesOfAQuad) {
  const std::uint32_t h = create();
  const ClearState depth{2, 0, 0, 0, 0};
  dev().SetClearStateOnBegin(&depth);
  IG2DOcclusionQuery* query = dev().CreateG2DOcclusionQuery();
  ASSERT_NE(query, nullptr);
  ASSERT_EQ(dev().SetRenderTargetHandle(h), 0);
  ASSERT_EQ(dev().BeginScene(), 0);
  ASSERT_EQ(dev().Begin(nullptr), 0);
  EXPECT_TRUE(query->Start());
  // The library's quad programs turn one point into a quad over the viewport.
  PostProcessShaderLib* lib = dev().GetPostProcessShaderLib();
  D3D10Shader* stages[3] = {lib->Get(PP_QUAD_VS), lib->Get(PP_QUAD_GS), lib->Get(PP_QUAD_PS)};
  ctx()->IASetInputLayout(nullptr);
  ctx()->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  for (D3D10Shader* s : stages) s->_Activate();
  ctx()->Draw(1, 0);
  for (D3D10Shader* s : stages) s->_Deactivate();
  EXPECT_TRUE(query->Stop());
  bool busy = true;
  std::uint32_t samples = 0;
  for (int i = 0; i < 1000 && busy; ++i) ASSERT_TRUE(query->GetPixelsRendered(&busy, &samples));
  EXPECT_FALSE(busy);
  EXPECT_EQ(samples, 4096u);
  EXPECT_EQ(dev().End(), 0);
  EXPECT_EQ(dev().EndScene(), 0);
  delete query;
}

TEST_F(D3D10DeviceTest, TheClearAgentClearsWhatItsMaskNamesInsideTheScissorOnly) {
  ClearAgent* agent = dev().GetClearAgent();
  ASSERT_NE(agent, nullptr);
  ASSERT_TRUE(agent->IsInitialized());
  ozv_test::D3DTarget target(dev().D3DDevice(), ctx(), 16, 16);
  const float before[4] = {0.2f, 0.2f, 0.2f, 1.0f}, after[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (std::uint32_t mask = 1; mask <= 7; ++mask) {
    SCOPED_TRACE(mask);
    ctx()->ClearRenderTargetView(target.rtv, before);
    ctx()->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.25f, 3);
    const G2DVIEWPORT vp{0, 0, 16, 16, 0.0f, 1.0f};
    dev().SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
    const std::int32_t scissor[4] = {4, 4, 12, 12};
    dev().SetState(G2DSTATE_VIEWPORT_RECT, reinterpret_cast<std::uintptr_t>(scissor));
    ASSERT_EQ(agent->Clear(mask, after, 0.75f, 9), 0);
    const std::vector<std::uint8_t> colour = pixels(target.color);
    std::vector<std::uint8_t> depthBytes;
    ASSERT_EQ(plat::d3d::ReadTexture2D(ctx(), target.depth, 0, &depthBytes), S_OK);
    ASSERT_EQ(depthBytes.size(), 16u * 16 * 4);
    auto depth = [&](int x, int y) {
      float d;
      std::memcpy(&d, &depthBytes[(y * 16 + x) * 4], 4);
      return d;
    };
    const std::size_t inside = (8 * 16 + 8) * 4, outside = (1 * 16 + 1) * 4;
    EXPECT_EQ(colour[inside], (mask & 1) ? 255 : 51);
    EXPECT_EQ(colour[outside], 51);
    EXPECT_NEAR(depth(8, 8), (mask & 2) ? 0.75f : 0.25f, 1e-3);
    EXPECT_NEAR(depth(1, 1), 0.25f, 1e-3);
  }
  ctx()->ClearState();
}

}  // namespace
}  // namespace g2d_test
