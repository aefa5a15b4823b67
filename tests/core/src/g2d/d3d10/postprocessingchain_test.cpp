#include "core/src/g2d/d3d10/postprocessingchain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/g2d/d3d10/d3d10perfevent.h"
#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"

namespace g2d_test {
namespace {

// What the doubles did, in order: "<name>:<operation>".
std::vector<std::string> g_log;
// Results the doubles give, by name.
int g_initResult[2] = {0, 0};
int g_execResult[2] = {0, 0};

const char* const kNames[2] = {"SSAOPostProcessor", "HighDynamicRangeLighting"};

template <int K>
class ModuleDouble : public PostProcessingModule {
 public:
  static PostProcessingModule* Create() { return new ModuleDouble; }
  ~ModuleDouble() override { g_log.push_back(std::string(kNames[K]) + ":delete"); }
  int Initialize() override {
    g_log.push_back(std::string(kNames[K]) + ":init");
    attachedOnInit = GetRenderTargetCache() != nullptr && GetStreamBlock() != nullptr && GetContext() != nullptr;
    return g_initResult[K];
  }
  void Uninitialize() override { g_log.push_back(std::string(kNames[K]) + ":uninit"); }
  int Execute() override {
    g_log.push_back(std::string(kNames[K]) + ":execute");
    return g_execResult[K];
  }
  PostProcessingModuleCreator GetCreator() const override { return &Create; }
  std::string& GetName(std::string& name) const override { return name = kNames[K]; }
  bool attachedOnInit = false;
};
using SSAODouble = ModuleDouble<0>;
using HDRDouble = ModuleDouble<1>;

// A module class registered under no name.
class LoneModule : public PostProcessingModule {
 public:
  static PostProcessingModule* Create() { return new LoneModule; }
  int Initialize() override { return 0; }
  void Uninitialize() override {}
  int Execute() override { return 0; }
  PostProcessingModuleCreator GetCreator() const override { return &Create; }
  std::string& GetName(std::string& name) const override { return name = "Lone"; }
};

class OwnerDouble : public RenderTargetCacheOwner {
 public:
  ID3D11Device* GetRenderTargetDevice() const override { return ozv_test::d3d_shared().device; }
  UINT GetMultiSampleCount() const override { return 1; }
  UINT GetMultiSampleQuality() const override { return 0; }
};

class PostProcessingChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_initResult[0] = g_initResult[1] = 0;
    g_execResult[0] = g_execResult[1] = 0;
    m_saved[0] = PostProcessingModule::Registrar::ReplaceForTests(kNames[0], &SSAODouble::Create);
    m_saved[1] = PostProcessingModule::Registrar::ReplaceForTests(kNames[1], &HDRDouble::Create);
    RenderTargetCache::Create(&owner, &cache);
  }
  void TearDown() override {
    PostProcessingModule::Registrar::ReplaceForTests(kNames[0], m_saved[0]);
    PostProcessingModule::Registrar::ReplaceForTests(kNames[1], m_saved[1]);
    ozv_test::d3d_shared().context->ClearState();
  }
  int init(PostProcessingChain& chain) {
    return chain.Initialize(nullptr, ozv_test::d3d_shared().device, ozv_test::d3d_shared().context, cache, nullptr);
  }
  // Locks a colour and a depth target into the first two streams.
  void fill_streams(PostProcessingChain& chain) {
    RenderTarget* colour = nullptr;
    RenderTarget* depth = nullptr;
    cache->Lock(RenderTargetKey(16, 16, DXGI_FORMAT_R16G16B16A16_FLOAT), &colour);
    cache->Lock(RenderTargetKey(16, 16, DXGI_FORMAT_D24_UNORM_S8_UINT), &depth);
    chain.GetStreamBlock().GetStream(PPSB::STREAM_COLOR).SetRenderTarget(colour);
    chain.GetStreamBlock().GetStream(PPSB::STREAM_DEPTH).SetRenderTarget(depth);
  }

  OwnerDouble owner;
  TSmartPtr<RenderTargetCache> cache;
  PostProcessingModuleCreator m_saved[2] = {nullptr, nullptr};
};

TEST_F(PostProcessingChainTest, ModulesRunInOrderAndAreRemovedInReverse) {
  {
    PostProcessingChain chain;
    ASSERT_EQ(init(chain), 0);
    EXPECT_EQ(chain.Execute(), 0);
    EXPECT_TRUE(g_dPostProcessingChainMs >= 0.0);
    auto* hdr = static_cast<HDRDouble*>(chain.FindModule(kNames[1]));
    ASSERT_NE(hdr, nullptr);
    EXPECT_TRUE(hdr->attachedOnInit);
    chain.Uninitialize();
    EXPECT_EQ(hdr->GetRenderTargetCache(), nullptr);
  }
  const std::vector<std::string> expected = {
      "SSAOPostProcessor:init",      "HighDynamicRangeLighting:init",   "SSAOPostProcessor:execute",
      "HighDynamicRangeLighting:execute", "SSAOPostProcessor:uninit", "HighDynamicRangeLighting:uninit",
      "HighDynamicRangeLighting:delete",  "SSAOPostProcessor:delete"};
  EXPECT_EQ(g_log, expected);
  EXPECT_TRUE(g_perfEventStack.empty());
}

TEST_F(PostProcessingChainTest, ModulesThatFailToInitializeAreDropped) {
  struct Case {
    int ssao, hdr;
    int result;
    std::size_t left;
    bool ssaoFound, hdrFound;
    int reports;
  } const cases[] = {
      {0, 0, 0, 2, true, true, 0},
      {-1, 0, 0, 1, false, true, 1},
      {0, 5, 0, 1, true, false, 1},
      {-1, -1, -1, 0, false, false, 2},
  };
  for (const Case& c : cases) {
    g_initResult[0] = c.ssao;
    g_initResult[1] = c.hdr;
    PostProcessingChain chain;
    ozv_test::ReportCapture capture;
    EXPECT_EQ(init(chain), c.result);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "failed to initialize"), c.reports);
    EXPECT_EQ(chain.GetModuleCount(), c.left);
    EXPECT_EQ(chain.IsInitialized(), c.left > 0);
    EXPECT_EQ(chain.FindModule(kNames[0]) != nullptr, c.ssaoFound);
    EXPECT_EQ(chain.FindModule(kNames[1]) != nullptr, c.hdrFound);
    if (c.left == 0) {
      // Nothing runs and the streams stay as they were.
      fill_streams(chain);
      g_log.clear();
      EXPECT_EQ(chain.Execute(), 0);
      EXPECT_TRUE(g_log.empty());
      EXPECT_NE(chain.GetStreamBlock().GetStream(PPSB::STREAM_COLOR).GetRenderTarget(), nullptr);
      EXPECT_TRUE(chain.GetStreamBlock().GetStream(PPSB::STREAM_COLOR).GetRenderTarget()->IsLocked());
    } else {
      chain.Uninitialize();
    }
  }
}

TEST_F(PostProcessingChainTest, AddingNothingAndRemovingAnAbsentClassAnswerFalse) {
  PostProcessingChain chain;
  EXPECT_FALSE(chain.AddModule(nullptr));
  EXPECT_FALSE(chain.RemoveModule(&LoneModule::Create));
  EXPECT_FALSE(chain.RemoveModule(nullptr));
  EXPECT_EQ(chain.GetModuleCount(), 2u);
  EXPECT_TRUE(chain.AddModule(&LoneModule::Create));
  EXPECT_EQ(chain.FindModule("Lone"), nullptr);  // not registered
  EXPECT_EQ(chain.FindModule("NoSuchModule"), nullptr);
  EXPECT_TRUE(chain.RemoveModule(&LoneModule::Create));
  EXPECT_EQ(chain.GetModuleCount(), 2u);
}

TEST_F(PostProcessingChainTest, ModulesAddedToAnInitializedChainAreInitialized) {
  PostProcessingChain chain;
  ASSERT_TRUE(chain.RemoveModule(&SSAODouble::Create));
  ASSERT_EQ(init(chain), 0);
  g_log.clear();
  EXPECT_TRUE(chain.AddModule(&SSAODouble::Create));
  EXPECT_EQ(g_log, std::vector<std::string>{"SSAOPostProcessor:init"});
  EXPECT_TRUE(chain.RemoveModule(&SSAODouble::Create));
  EXPECT_EQ(g_log, (std::vector<std::string>{"SSAOPostProcessor:init", "SSAOPostProcessor:uninit",
                                             "SSAOPostProcessor:delete"}));
  chain.Uninitialize();
}

TEST_F(PostProcessingChainTest, AFailingModuleStopsTheChainAndUnlocksAllFourStreams) {
  struct Case {
    int ssao, hdr;
    std::vector<std::string> ran;
  } const cases[] = {
      {0, 7, {"SSAOPostProcessor:execute", "HighDynamicRangeLighting:execute"}},
      {3, 0, {"SSAOPostProcessor:execute"}},
  };
  for (const Case& c : cases) {
    PostProcessingChain chain;
    ASSERT_EQ(init(chain), 0);
    fill_streams(chain);
    RenderTarget* extra[2] = {nullptr, nullptr};
    cache->Lock(RenderTargetKey(1, 1, DXGI_FORMAT_R32_FLOAT), &extra[0]);
    cache->Lock(RenderTargetKey(2, 2, DXGI_FORMAT_R11G11B10_FLOAT), &extra[1]);
    chain.GetStreamBlock().GetStream(PPSB::STREAM_LUMINANCE).SetRenderTarget(extra[0]);
    chain.GetStreamBlock().GetStream(PPSB::STREAM_BLOOM_PASS).SetRenderTarget(extra[1]);
    std::vector<RenderTarget*> targets;
    for (std::size_t i = 0; i < PPSB::STREAM_COUNT; ++i)
      targets.push_back(chain.GetStreamBlock().GetStream(i).GetRenderTarget());
    g_execResult[0] = c.ssao;
    g_execResult[1] = c.hdr;
    g_log.clear();
    EXPECT_EQ(chain.Execute(), c.ssao ? c.ssao : c.hdr);
    EXPECT_EQ(g_log, c.ran);
    for (std::size_t i = 0; i < PPSB::STREAM_COUNT; ++i) {
      EXPECT_EQ(chain.GetStreamBlock().GetStream(i).GetRenderTarget(), nullptr) << i;
      EXPECT_FALSE(targets[i]->IsLocked()) << i;
    }
    chain.Uninitialize();
  }
}

TEST_F(PostProcessingChainTest, ReleasingStreamsStopsAtAnUnlockError) {
  PostProcessingStreamBlock block;
  block.SetCache(cache);
  RenderTarget* colour = nullptr;
  cache->Lock(RenderTargetKey(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM), &colour);
  block.GetStream(PPSB::STREAM_COLOR).SetRenderTarget(colour);
  EXPECT_EQ(block.ReleaseStreams(), 0);
  EXPECT_FALSE(colour->IsLocked());
  EXPECT_EQ(block.GetStream(PPSB::STREAM_COLOR).GetRenderTarget(), nullptr);

  // A target of another cache is unknown to this one.
  OwnerDouble other;
  TSmartPtr<RenderTargetCache> otherCache;
  RenderTargetCache::Create(&other, &otherCache);
  RenderTarget* stranger = nullptr;
  otherCache->Lock(RenderTargetKey(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM), &stranger);
  block.GetStream(PPSB::STREAM_DEPTH).SetRenderTarget(stranger);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Invalid render target passed to Unlock()"}});
  EXPECT_EQ(block.ReleaseStreams(), -1);
  EXPECT_EQ(block.GetStream(PPSB::STREAM_DEPTH).GetRenderTarget(), stranger);
}

TEST_F(PostProcessingChainTest, TheRegistryTakesEachNameOnce) {
  const char* name = "RegistryTestModule";
  EXPECT_EQ(PostProcessingModule::Registrar::Find(name), nullptr);
  EXPECT_TRUE(PostProcessingModule::Registrar::Add(name, &LoneModule::Create));
  EXPECT_EQ(PostProcessingModule::Registrar::Find(name), &LoneModule::Create);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "can't add duplicate keys"}});
    EXPECT_FALSE(PostProcessingModule::Registrar::Add(name, &SSAODouble::Create));
  }
  EXPECT_EQ(PostProcessingModule::Registrar::Find(name), &LoneModule::Create);
  PostProcessingChain chain;
  EXPECT_TRUE(chain.AddModule(&LoneModule::Create));
  EXPECT_NE(chain.FindModule(name), nullptr);
  PostProcessingModule::Registrar::ReplaceForTests(name, nullptr);
  EXPECT_EQ(PostProcessingModule::Registrar::Find(name), nullptr);
}

TEST_F(PostProcessingChainTest, ViewportAndScissorCoverTheTarget) {
  PostProcessingChain chain;
  ASSERT_EQ(init(chain), 0);
  RenderTarget* target = nullptr;
  cache->Lock(RenderTargetKey(40, 24, DXGI_FORMAT_R8G8B8A8_UNORM), &target);
  PostProcessingModule* module = chain.FindModule(kNames[1]);
  module->SetViewPort(target);
  module->SetScissorRect(target);
  UINT count = 1;
  D3D11_VIEWPORT vp{};
  ozv_test::d3d_shared().context->RSGetViewports(&count, &vp);
  EXPECT_EQ(vp.Width, 40.0f);
  EXPECT_EQ(vp.Height, 24.0f);
  EXPECT_EQ(vp.MaxDepth, 1.0f);
  D3D11_RECT rect{};
  count = 1;
  ozv_test::d3d_shared().context->RSGetScissorRects(&count, &rect);
  EXPECT_EQ(rect.right, 40);
  EXPECT_EQ(rect.bottom, 24);
  chain.Uninitialize();
}

}  // namespace
}  // namespace g2d_test
