#include "core/src/g2d/d3d10/rendertargetcache.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/shell_services.h"
#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"

namespace g2d_test {
namespace {

constexpr int kCollectorChain = 5;

std::uint32_t g_frame = 0;
std::uint32_t frame_counter() { return g_frame; }

// The device that owns a cache: the shared test device and a multisample
// choice of 4 (llvmpipe's most).
class OwnerDouble : public RenderTargetCacheOwner {
 public:
  ID3D11Device* GetRenderTargetDevice() const override { return ozv_test::d3d_shared().device; }
  UINT GetMultiSampleCount() const override { return 4; }
  UINT GetMultiSampleQuality() const override { return 0; }
};

class FlushCounter : public RenderTargetCacheObserver {
 public:
  void OnFlush() override { ++calls; }
  int calls = 0;
};

class RenderTargetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_frame = 100;
    shell->FrameCounter = &frame_counter;
    ASSERT_EQ(RenderTargetCache::Create(&owner, &cache), 0);
  }
  void TearDown() override {
    cache = nullptr;
    EXPECT_EQ(RenderTargetCache::GetInstanceCount(), 0u);
  }
  RenderTarget* lock(const RenderTargetKey& key) {
    RenderTarget* t = nullptr;
    EXPECT_EQ(cache->Lock(key, &t), 0);
    return t;
  }
  void collect() { chain_broadcast(kCollectorChain, 0, nullptr); }

  TScopedServices<ShellServices> shell{g_ShellServices};
  OwnerDouble owner;
  TSmartPtr<RenderTargetCache> cache;
  const RenderTargetKey colour{32, 16, DXGI_FORMAT_R8G8B8A8_UNORM};
};

TEST(RenderTargetKeyTest, PacksItsFieldsIntoOneOrderedValue) {
  struct Case {
    RenderTargetKey key;
    std::uint64_t packed;
  } const cases[] = {
      {{1, 1, DXGI_FORMAT_R32_FLOAT}, 0x0000'0129'0001'0001ull},
      {{0xFFFF, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 0}, 0x0000'001C'0002'FFFFull},
      {{640, 480, DXGI_FORMAT_R16G16B16A16_FLOAT, 1, true}, 0x0000'110A'01E0'0280ull},
      {{8, 8, DXGI_FORMAT_R32_FLOAT, 1, false, true}, 0x0000'2129'0008'0008ull},
      {{8, 8, DXGI_FORMAT_R32_FLOAT, 15, true, true}, 0x0000'3F29'0008'0008ull},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key.GetPacked(), c.packed) << std::hex << c.packed;
  EXPECT_TRUE(cases[1].key < cases[0].key);  // the format decides before the size
  EXPECT_FALSE(RenderTargetKey(8, 8, DXGI_FORMAT_R32_FLOAT, 1, true) ==
               RenderTargetKey(8, 8, DXGI_FORMAT_R32_FLOAT, 1, false));
}

TEST(RenderTargetKeyTest, ValidationRefusesEmptyAndOversizedValues) {
  struct Case {
    RenderTargetKey key;
    const char* report;
  } const cases[] = {
      {{0, 4, DXGI_FORMAT_R32_FLOAT}, "m_width != 0"},
      {{4, 0, DXGI_FORMAT_R32_FLOAT}, "m_height != 0"},
      {{4, 4, DXGI_FORMAT_UNKNOWN}, "m_format != 0"},
      {{0x10000, 4, DXGI_FORMAT_R32_FLOAT}, "does not fit its field"},
      {{4, 4, DXGI_FORMAT_R32_FLOAT, 16}, "does not fit its field"},
  };
  for (const Case& c : cases) {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, c.report}});
    EXPECT_FALSE(c.key.Validate()) << c.report;
  }
  EXPECT_TRUE(RenderTargetKey(4, 4, DXGI_FORMAT_R32_FLOAT, 0).Validate());
}

TEST(RenderTargetTest, DepthFormatsAreExactlyTheSeven) {
  const UINT depth[] = {20, 39, 40, 44, 45, 46, 55};
  for (UINT f = 0; f <= DXGI_FORMAT_LAST_LISTED; ++f) {
    const bool expected = std::find(std::begin(depth), std::end(depth), f) != std::end(depth);
    EXPECT_EQ(RenderTarget::IsDepthFormat(f), expected) << f;
  }
}

TEST(RenderTargetTest, TextureDescriptionFollowsTheKey) {
  struct Case {
    RenderTargetKey key;
    UINT bind, misc, samples;
  } const cases[] = {
      {{16, 8, DXGI_FORMAT_R8G8B8A8_UNORM}, 0x28, 0, 1},
      {{16, 8, DXGI_FORMAT_D24_UNORM_S8_UINT}, 0x48, 0, 1},
      {{16, 8, DXGI_FORMAT_R32_FLOAT, 1, false, true}, 0xA8, 0, 1},
      {{16, 8, DXGI_FORMAT_R32_TYPELESS, 1, false, true}, 0xC8, 0, 1},
      {{16, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 0}, 0x28, D3D11_RESOURCE_MISC_GENERATE_MIPS, 1},
      {{16, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 3}, 0x28, D3D11_RESOURCE_MISC_GENERATE_MIPS, 1},
      {{16, 8, DXGI_FORMAT_R16G16B16A16_FLOAT, 1, true}, 0x28, 0, 4},
  };
  for (const Case& c : cases) {
    const D3D11_TEXTURE2D_DESC d = RenderTarget::TextureDesc(c.key, 4, 0, c.key.IsUnorderedAccess());
    EXPECT_EQ(d.BindFlags, c.bind) << c.key.GetPacked();
    EXPECT_EQ(d.MiscFlags, c.misc) << c.key.GetPacked();
    EXPECT_EQ(d.SampleDesc.Count, c.samples) << c.key.GetPacked();
    EXPECT_EQ(d.Width, 16u);
    EXPECT_EQ(d.Height, 8u);
    EXPECT_EQ(d.MipLevels, c.key.GetMipLevels());
    EXPECT_EQ(d.ArraySize, 1u);
    EXPECT_EQ(d.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_EQ(d.CPUAccessFlags, 0u);
  }
}

TEST_F(RenderTargetCacheTest, TwoLocksGiveTwoTargetsAndTheFirstInsertedComesBack) {
  RenderTarget* a = lock(colour);
  RenderTarget* b = lock(colour);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->IsLocked() && b->IsLocked());
  EXPECT_EQ(cache->Unlock(b), 0);
  EXPECT_EQ(cache->Unlock(a), 0);
  EXPECT_EQ(lock(colour), a);
  EXPECT_EQ(lock(colour), b);
  EXPECT_EQ(cache->GetTargetCount(), 2u);
  D3D11_TEXTURE2D_DESC d;
  a->GetTexture()->GetDesc(&d);
  EXPECT_EQ(d.Width, 32u);
  EXPECT_EQ(d.Height, 16u);
}

TEST_F(RenderTargetCacheTest, KeysDifferingInOneBitAreDifferentTargets) {
  const RenderTargetKey keys[] = {
      {8, 8, DXGI_FORMAT_R32_FLOAT},
      {8, 8, DXGI_FORMAT_R32_FLOAT, 1, true},
      {8, 8, DXGI_FORMAT_R32_FLOAT, 1, false, true},
  };
  std::vector<RenderTarget*> targets;
  for (const RenderTargetKey& k : keys) {
    targets.push_back(lock(k));
    cache->Unlock(targets.back());
  }
  EXPECT_EQ(cache->GetTargetCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lock(keys[i]), targets[i]) << i;
  D3D11_TEXTURE2D_DESC d;
  targets[1]->GetTexture()->GetDesc(&d);
  EXPECT_EQ(d.SampleDesc.Count, 4u);
}

TEST_F(RenderTargetCacheTest, IdleTargetsAreFreedAfterSevenFramesAndLockedOnesNever) {
  RenderTarget* idle = lock(colour);
  RenderTarget* held = lock(colour);
  ASSERT_NE(held, nullptr);
  cache->Unlock(idle);
  EXPECT_EQ(idle->GetLastUnlockFrame(), 100u);
  struct Step {
    std::uint32_t frame;
    std::size_t left;
  } const steps[] = {{100, 2}, {106, 2}, {107, 1}, {5000, 1}};
  for (const Step& s : steps) {
    g_frame = s.frame;
    collect();
    EXPECT_EQ(cache->GetTargetCount(), s.left) << s.frame;
  }
  EXPECT_TRUE(held->IsLocked());
  EXPECT_EQ(lock(colour) == held, false);  // the freed one is made anew
}

TEST_F(RenderTargetCacheTest, TheFrameStampWrapsInUnsignedArithmetic) {
  g_frame = 0xFFFFFFFEu;
  cache->Unlock(lock(colour));
  g_frame = 4;  // six frames later
  collect();
  EXPECT_EQ(cache->GetTargetCount(), 1u);
  g_frame = 5;
  collect();
  EXPECT_EQ(cache->GetTargetCount(), 0u);
}

TEST_F(RenderTargetCacheTest, TwoCachesAreCollectedInTurn) {
  OwnerDouble second;
  TSmartPtr<RenderTargetCache> other;
  ASSERT_EQ(RenderTargetCache::Create(&second, &other), 0);
  cache->Unlock(lock(colour));
  RenderTarget* t = nullptr;
  other->Lock(colour, &t);
  other->Unlock(t);
  g_frame += 7;
  collect();
  collect();
  EXPECT_EQ(cache->GetTargetCount() + other->GetTargetCount(), 0u);
  cache->Unlock(lock(colour));
  other->Lock(colour, &t);
  other->Unlock(t);
  g_frame += 7;
  collect();
  EXPECT_EQ(cache->GetTargetCount() + other->GetTargetCount(), 1u);
  collect();
  EXPECT_EQ(cache->GetTargetCount() + other->GetTargetCount(), 0u);
  other = nullptr;
  EXPECT_EQ(RenderTargetCache::GetInstanceCount(), 1u);
}

TEST_F(RenderTargetCacheTest, LastCacheLeavesTheCollectorChain) {
  ASSERT_NE(chain_list_get(kCollectorChain), nullptr);
  const auto live = [] {
    const CHAIN_LIST* l = chain_list_get(kCollectorChain);
    int n = 0;
    for (int i = 0; l && i < l->count; ++i) n += (l->entries[i].flags & CHAIN_ENTRY_DELETED) ? 0 : 1;
    return n;
  };
  const int before = live();
  cache = nullptr;
  EXPECT_EQ(live(), before - 1);
}

TEST_F(RenderTargetCacheTest, ViewsAreKeptOneAtATime) {
  RenderTarget* t = lock(RenderTargetKey(8, 8, DXGI_FORMAT_R24G8_TYPELESS));
  RenderTarget* c = lock(colour);
  ASSERT_NE(t, nullptr);
  const D3D11_DEPTH_STENCIL_VIEW_DESC dsv{DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, 0};
  EXPECT_EQ(t->CreateDSView(dsv), 0);
  ID3D11DepthStencilView* first = t->GetDSView();
  EXPECT_EQ(t->CreateDSView(), 0);
  EXPECT_EQ(t->GetDSView(), first);  // an equal description makes no new view
  EXPECT_EQ(c->CreateRTView(DXGI_FORMAT_R8G8B8A8_UNORM), 0);
  ID3D11RenderTargetView* rtv = c->GetRTView();
  EXPECT_EQ(c->CreateRTView(DXGI_FORMAT_R8G8B8A8_UNORM), 0);
  EXPECT_EQ(c->GetRTView(), rtv);
  EXPECT_EQ(c->GetViewKind(), RenderTarget::VIEW_RENDER_TARGET);
  {
    // A depth view on a colour texture fails and leaves no view.
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Depth stencil view creation failed"}});
    EXPECT_EQ(c->CreateDSView(), -1);
  }
  EXPECT_EQ(c->GetViewKind(), RenderTarget::VIEW_NONE);
  EXPECT_EQ(c->GetRTView(), nullptr);
}

TEST_F(RenderTargetCacheTest, DepthViewReplacesARenderTargetView) {
  RenderTarget* t = lock(RenderTargetKey(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM));
  ASSERT_EQ(t->CreateRTView(DXGI_FORMAT_R8G8B8A8_UNORM), 0);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Depth stencil view creation failed"}});
  EXPECT_EQ(t->CreateDSView(), -1);
  EXPECT_EQ(t->GetViewKind(), RenderTarget::VIEW_NONE);
  RenderTarget* d = lock(RenderTargetKey(8, 8, DXGI_FORMAT_D24_UNORM_S8_UINT));
  EXPECT_EQ(d->CreateDSView(), 0);
  EXPECT_EQ(d->GetViewKind(), RenderTarget::VIEW_DEPTH_STENCIL);
}

TEST_F(RenderTargetCacheTest, FailuresAreReportedAndLeaveNothingBehind) {
  struct Case {
    RenderTargetKey key;
    const char* report;
  } const cases[] = {
      // A format the device cannot make.
      {{8, 8, DXGI_FORMAT_R32G32B32_TYPELESS}, "Render target allocation failed"},
      {{0, 8, DXGI_FORMAT_R32_FLOAT}, "m_width != 0"},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    RenderTarget* t = reinterpret_cast<RenderTarget*>(1);
    EXPECT_EQ(cache->Lock(c.key, &t), -1);
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(capture.contains(c.report)) << c.report;
  }
  EXPECT_EQ(cache->GetTargetCount(), 0u);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Invalid render target passed to Unlock()"}});
  EXPECT_EQ(cache->Unlock(123456u), -1);
}

TEST_F(RenderTargetCacheTest, FlushTellsObserversFreesIdleTargetsAndRetiresLockedOnes) {
  FlushCounter a, b;
  cache->addObserver(&a);
  cache->addObserver(&b);
  EXPECT_TRUE(cache->hasObserver(&a));
  cache->Flush();
  EXPECT_EQ(a.calls + b.calls, 2);

  cache->Unlock(lock(colour));
  RenderTarget* held = lock(colour);
  cache->Flush();
  EXPECT_EQ(cache->GetTargetCount(), 0u);
  EXPECT_EQ(cache->GetRetiredCount(), 1u);
  // The retired target is still whole for the user who holds it.
  D3D11_TEXTURE2D_DESC d;
  held->GetTexture()->GetDesc(&d);
  EXPECT_EQ(d.Width, 32u);
  EXPECT_EQ(cache->Unlock(held), 0);
  EXPECT_NE(lock(colour), held);
  collect();
  EXPECT_EQ(cache->GetRetiredCount(), 0u);
  cache->removeObserver(&a);
  cache->removeObserver(&b);
  EXPECT_FALSE(cache->hasObserver(&a));
}

TEST_F(RenderTargetCacheTest, ObserverMisuseIsReported) {
  FlushCounter a;
  cache->addObserver(&a);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "!known"}});
    cache->addObserver(&a);
  }
  cache->removeObserver(&a);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "fIt != m_observers.end()"}});
  cache->removeObserver(&a);
}

}  // namespace
}  // namespace g2d_test
