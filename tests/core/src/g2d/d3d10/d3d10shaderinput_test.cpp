#include "core/src/g2d/d3d10/d3d10shaderinput.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>

#include "core/src/g2d/d3d10/d3d10shader.h"
#include "core/src/g2d/d3d10/d3d10shaderbinder.h"
#include "core/src/g2d/d3d10state.h"
#include "tests/core/src/g2d/d3d10/d3d10_hlsl.h"
#include "tests/core/src/g2d/d3d10/d3d10_test_device.h"

namespace g2d_test {
namespace {

template <std::size_t N>
struct Bytes {
  unsigned char b[N];
};

ID3D11Device* dev() { return ozv_test::d3d_shared().device; }
ID3D11DeviceContext* ctx() { return ozv_test::d3d_shared().context; }

TEST(D3D10ConstantBufferTest, SizesRoundUpToWholeRows) {
  struct Case {
    std::uint32_t size, rounded;
  } const cases[] = {{sizeof(Bytes<124>), 128}, {sizeof(Bytes<128>), 128}, {sizeof(Bytes<132>), 144},
                     {sizeof(Bytes<1>), 16}};
  for (const Case& c : cases) {
    unsigned char data[160], shadow[160];
    D3D10ConstantBuffer cb("cb", c.size, data, shadow);
    EXPECT_EQ(cb.GetSize(), c.rounded) << c.size;
  }
  TD3D10ConstantBuffer<Bytes<124>> typed("cb");
  EXPECT_EQ(typed.GetSize(), 128u);
  EXPECT_EQ(typed.GetKind(), D3D10ShaderInput::KIND_CONSTANT_BUFFER);
  EXPECT_EQ(typed.GetSlot(), -1);
}

TEST(D3D10ConstantBufferTest, UnforcedUpdatesMapOnlyForChangesAndSurviveAFailedMap) {
  ozv_test::ReportCapture reports;
  auto& hooks = plat::d3d::d3d_test_hooks();
  TD3D10ConstantBuffer<Bytes<20>> cb("cbPerObject");
  ASSERT_EQ(cb.Initialize(dev()), 0);
  const std::uint32_t before = hooks.maps;
  cb.Data().b[3] = 9;
  EXPECT_EQ(cb.Update(ctx(), false), 0);
  EXPECT_EQ(cb.Update(ctx(), false), 0);
  EXPECT_EQ(hooks.maps, before + 1);
  EXPECT_EQ(cb.Update(ctx(), true), 0);
  EXPECT_EQ(hooks.maps, before + 2);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(plat::d3d::ReadBuffer(ctx(), cb.Buffer(), &bytes), S_OK);
  EXPECT_EQ(bytes.size(), 32u);
  EXPECT_EQ(bytes[3], 9);
  // A change whose map fails is still sent by the next unforced update.
  cb.Data().b[4] = 7;
  hooks.failNextMaps = 1;
  EXPECT_EQ(cb.Update(ctx(), false), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Constant buffer map operation failed"), 1);
  EXPECT_EQ(cb.Update(ctx(), false), 0);
  EXPECT_EQ(hooks.maps, before + 3);
  ASSERT_EQ(plat::d3d::ReadBuffer(ctx(), cb.Buffer(), &bytes), S_OK);
  EXPECT_EQ(bytes[4], 7);
  cb.Uninitialize();
  // Creation failure leaves the input uninitialised.
  hooks.failNextCreateBuffer = 1;
  EXPECT_EQ(cb.Initialize(dev()), -1);
  EXPECT_FALSE(cb.IsInitialized());
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Constant buffer creation failed"), 1);
  EXPECT_EQ(reports.assertions(), 2);
}

TEST(D3D10SamplerTest, DefaultsAndSettersFreezeOnceInitialized) {
  ozv_test::ReportCapture reports;
  D3D10Sampler s("samClamp");
  s.Default();
  const D3D11_SAMPLER_DESC& d = s.Desc();
  EXPECT_EQ(d.Filter, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT);
  EXPECT_EQ(d.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(d.AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(d.MaxAnisotropy, 16u);
  EXPECT_EQ(d.ComparisonFunc, D3D11_COMPARISON_NEVER);
  EXPECT_EQ(d.BorderColor[3], 1.0f);
  EXPECT_EQ(d.MaxLOD, FLT_MAX);
  s.SetAddressU(D3D11_TEXTURE_ADDRESS_WRAP);
  ASSERT_EQ(s.Initialize(dev()), 0);
  const D3D11_SAMPLER_DESC before = s.Desc();
  s.SetFilter(D3D11_FILTER_ANISOTROPIC);
  s.SetAddressU(D3D11_TEXTURE_ADDRESS_MIRROR);
  s.SetAddressV(D3D11_TEXTURE_ADDRESS_MIRROR);
  s.SetAddressW(D3D11_TEXTURE_ADDRESS_MIRROR);
  s.SetMipLodBias(2.0f);
  s.SetMaxAnisotropy(2);
  s.SetComparisonFunc(D3D11_COMPARISON_LESS);
  EXPECT_EQ(std::memcmp(&before, &s.Desc(), sizeof before), 0);
  EXPECT_EQ(reports.assertions(), 7);
  // Equal descriptions share one state object, as Direct3D's do.
  D3D10Sampler twin("other");
  twin.Default();
  twin.SetAddressU(D3D11_TEXTURE_ADDRESS_WRAP);
  ASSERT_EQ(twin.Initialize(dev()), 0);
  EXPECT_EQ(twin.State(), s.State());
  twin.Uninitialize();
  s.Uninitialize();
}

TEST(D3D10ResourceViewTest, TheParameterProbeMustAnswerSFalse) {
  ozv_test::ReportCapture reports;
  struct Case {
    UINT bind;
    DXGI_FORMAT view;
    int result;
    const char* report;
  } const cases[] = {
      {D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_R8G8B8A8_UNORM, 0, nullptr},
      {D3D11_BIND_RENDER_TARGET, DXGI_FORMAT_R8G8B8A8_UNORM, -1,
       "Parameters to CreateShaderResourceView in InitializeTex2D not valid"},
      {D3D11_BIND_SHADER_RESOURCE, DXGI_FORMAT_R16G16B16A16_FLOAT, -1,
       "Parameters to CreateShaderResourceView in InitializeTex2D not valid"},
  };
  for (const Case& c : cases) {
    const D3D11_TEXTURE2D_DESC td{8, 8, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, c.bind, 0, 0};
    ID3D11Texture2D* texture = nullptr;
    ASSERT_EQ(dev()->CreateTexture2D(&td, nullptr, &texture), S_OK);
    D3D10ResourceView view("txBase");
    EXPECT_EQ(view.InitializeTex2D(c.view, dev(), texture), c.result);
    EXPECT_EQ(view.IsInitialized(), c.result == 0);
    if (c.report) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1);
      reports.clear();
    }
    if (view.IsInitialized()) view.Uninitialize();
    texture->Release();
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST(D3D10StateTest, DefaultsReachGlAndDeactivateRestoresMaskAndReference) {
  // GL keeps the stencil reference within the bound target's stencil bits.
  ozv_test::D3DTarget target(dev(), ctx(), 8, 8);
  D3D10State state;
  ASSERT_EQ(state.Initialize(dev(), ctx()), 0);
  EXPECT_EQ(state.Flags(), 7u);
  state.SetStencilRef(5);
  state.SetSampleMask(0xF);
  ASSERT_EQ(state.Lock(), 0);
  state.Activate();
  auto gl = plat::d3d::gl_state_snapshot(ctx());
  EXPECT_TRUE(gl.cullEnabled);
  EXPECT_EQ(gl.cullFace, 0x0405u);   // back
  EXPECT_EQ(gl.frontFace, 0x0901u);  // counter-clockwise
  EXPECT_EQ(gl.polygonMode, 0x1B02u);
  EXPECT_TRUE(gl.depthTest);
  EXPECT_TRUE(gl.depthWrite);
  EXPECT_EQ(gl.depthFunc, 0x0201u);  // less
  EXPECT_FALSE(gl.depthClamp);
  EXPECT_TRUE(gl.scissorTest);
  EXPECT_FALSE(gl.stencilTest);
  EXPECT_FALSE(gl.blend0);
  EXPECT_EQ(gl.blendSrc0, 1u);  // one
  EXPECT_EQ(gl.blendDst0, 0u);  // zero
  EXPECT_EQ(gl.blendEq0, 0x8006u);
  EXPECT_TRUE(gl.colorMask0[0] && gl.colorMask0[1] && gl.colorMask0[2] && gl.colorMask0[3]);
  EXPECT_EQ(gl.blendColor[0], 1.0f);
  EXPECT_EQ(gl.stencilRef, 5u);
  EXPECT_EQ(gl.sampleMask, 0xFu);
  state.Deactivate();
  gl = plat::d3d::gl_state_snapshot(ctx());
  EXPECT_EQ(gl.stencilRef, 0u);
  EXPECT_EQ(gl.sampleMask, 0xFFFFFFFFu);
  EXPECT_FALSE(gl.scissorTest);  // the layer's own default, not the block's
  state.Unlock();
  state.Uninitialize();
  ctx()->ClearState();
}

TEST(D3D10StateTest, LockingAndManagementGuardEveryAttribute) {
  ozv_test::ReportCapture reports;
  D3D10State unmanaged;
  unmanaged.SetStencilEnable(1);
  unmanaged.SetStencilRef(3);
  unmanaged.SetCullMode(D3D11_CULL_NONE);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Attribute update is not allowed on unmanaged state"), 3);
  EXPECT_EQ(unmanaged.Desc().StencilEnable, 0);

  D3D10State state;
  state.Initialize(dev(), ctx());
  state.SetBlendEnable(8, true);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "State object mutator index is out of range: index = 8 length = 8"), 1);
  state.Activate();  // not locked: nothing happens
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "m_bLocked"), 1);
  ASSERT_EQ(state.Lock(), 0);
  EXPECT_EQ(state.Lock(), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "D3D10 state object already locked"), 1);
  state.SetStencilFunc(8);
  state.SetDepthFunc(D3D11_COMPARISON_ALWAYS);
  state.SetSrcBlend(0, D3D11_BLEND_SRC_ALPHA);
  state.SetStencilRef(5);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "State object is locked. Attribute update is not allowed"), 3);
  EXPECT_EQ(state.Desc().DepthFunc, D3D11_COMPARISON_LESS);
  EXPECT_EQ(state.Blend().RenderTarget[0].SrcBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(state.StencilRef(), 5u);
  state.Unlock();
  state.SetStencilEnable(1);
  state.SetStencilWriteMask(0x0F);
  state.SetStencilPassOp(3);
  EXPECT_EQ(state.Desc().StencilWriteMask, 0x0F);
  EXPECT_EQ(state.Desc().FrontFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE);
  // A colour factor for the alpha channel is refused by the device.
  state.SetSrcBlendAlpha(0, D3D11_BLEND_SRC_COLOR);
  EXPECT_EQ(state.Lock(), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Blend state creation failed"), 1);
  state.Unlock();
  state.Uninitialize();
  EXPECT_EQ(reports.assertions(), 10);
}

// A binder of the base's operations for the tests.
class TestBinder : public D3D10ShaderBinder {
 public:
  TestBinder() : D3D10ShaderBinder("TestShader - TestMaterial") {}
  bool createResources(D3D10UpdateAgent* agent, D3D10Shader* vs, D3D10Shader*, D3D10Shader* ps) override {
    return initialiseAndBindBuffer(agent, colour, usage, vs, ps);
  }
  bool prepareForRender(D3D10UpdateAgent* agent, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader* ps) override {
    return bindTexture2D(agent, ps, stage, texture);
  }
  void postRender(D3D10UpdateAgent*, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader* ps) override {
    unbindTexture(ps, texture);
  }
  ~TestBinder() override {
    if (colour.IsInitialized()) colour.Uninitialize();
  }
  TD3D10ConstantBuffer<Bytes<16>> colour{"cbColour"};
  D3D10ResourceView texture{"txBase"};
  bool usage[2] = {true, true};
  std::uint32_t stage = 0;
};

class D3D10BinderTest : public D3D10Test {
 protected:
  void SetUp() override {
    D3D10Test::SetUp();
    file = folder.Write("triangle.psh", kTriangleHlsl);
    folder.Write("common.hlsli", kCommonHlsli);
    ASSERT_EQ(vs.Initialize(file.c_str(), "VSMain", nullptr, dev(), ctx()), 0);
    ASSERT_EQ(ps.Initialize(file.c_str(), "PSMain", nullptr, dev(), ctx()), 0);
    device = make_d3d_device();
    agent.pG2DDevice = device.get();
    const D3D11_TEXTURE2D_DESC td{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ASSERT_EQ(dev()->CreateTexture2D(&td, nullptr, &texture), S_OK);
    ASSERT_EQ(dev()->CreateShaderResourceView(texture, nullptr, &view), S_OK);
    s_view = view;
    views->RenderTargetView = [](G2DBaseDevice*, HRENDERTARGET handle) -> ID3D11ShaderResourceView* {
      if (handle != reinterpret_cast<HRENDERTARGET>(7)) return nullptr;
      s_view->AddRef();
      return s_view;
    };
  }
  void TearDown() override {
    vs._Uninitialize();
    ps._Uninitialize();
    view->Release();
    texture->Release();
    ctx()->ClearState();
    device.reset();
    D3D10Test::TearDown();
  }
  HlslFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string file;
  D3D10VtxShdr vs;
  D3D10PxlShdr ps;
  D3DDevicePtr device;
  D3D10UpdateAgent agent;
  ID3D11Texture2D* texture = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  static inline ID3D11ShaderResourceView* s_view = nullptr;
  TScopedServices<D3D10ViewServices> views{g_D3D10ViewServices, {}};
};

TEST_F(D3D10BinderTest, BuffersAreCheckedPerStageAndStagesBindTheirViews) {
  TestBinder binder;
  ASSERT_TRUE(binder.createResources(&agent, &vs, nullptr, &ps));
  EXPECT_FALSE(binder.usage[0]);  // the vertex program does not read cbColour
  EXPECT_TRUE(binder.usage[1]);
  EXPECT_EQ(binder.colour.GetSlot(), 0);

  device->SetRenderTargetStage(1, reinterpret_cast<HRENDERTARGET>(7));
  struct Case {
    std::uint32_t stage;
    bool agent;
    bool bound;
    const char* report;
  } const cases[] = {{1, true, true, nullptr},
                     {0, true, false, nullptr},  // an empty stage has no view
                     {9, true, false, "Invalid texture stage index"},
                     {1, false, false, "Uninitialized update agent"}};
  for (const Case& c : cases) {
    ozv_test::ReportCapture local;
    binder.stage = c.stage;
    EXPECT_EQ(binder.prepareForRender(c.agent ? &agent : nullptr, nullptr, &vs, nullptr, &ps), c.bound) << c.stage;
    EXPECT_EQ(binder.texture.IsInitialized(), c.bound);
    if (c.bound) {
      EXPECT_EQ(binder.texture.GetSlot(), 2);
      EXPECT_EQ(binder.texture.View(), view);
    }
    EXPECT_EQ(local.assertions(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_EQ(local.count(DEBUGR_LEVEL_ASSERT, c.report), 1);
    }
    binder.postRender(&agent, nullptr, &vs, nullptr, &ps);
    EXPECT_FALSE(binder.texture.IsInitialized());
  }
}

}  // namespace
}  // namespace g2d_test
