#include "core/src/g2d/g2dbasedevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/window/awind.h"
#include "tests/core/src/g2d/g2d_fixture.h"
#include "tests/support/display_device_double.h"

namespace g2d_test {
namespace {

TEST_F(G2DTest, ConstructionSetsTheDefaultsAndBuildsTheThreeMaterialsInOrder) {
  auto d = make_device();
  EXPECT_EQ(d->SkinMatrixCapacity(), 22u);
  for (std::uint32_t depth = 0; depth < 5; ++depth) {
    const ClearState& c = d->CurrentClearState();
    EXPECT_EQ(c.flags, 7u);
    EXPECT_FLOAT_EQ(c.r, 82.0f / 255);
    EXPECT_FLOAT_EQ(c.g, 135.0f / 255);
    EXPECT_FLOAT_EQ(c.b, 172.0f / 255);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    const ClearState same = c;
    d->PushClearStateOnBegin(&same);
  }
  EXPECT_FLOAT_EQ(d->GetShadowIntensity(), 0.645f);
  EXPECT_EQ(d->PickMasks()[0], 0xFFFFu);
  EXPECT_EQ(d->PickMasks()[1], 0x8000u);
  EXPECT_EQ(d->PickMasks()[2], 0u);
  EXPECT_EQ(d->FilterMin(), 1u);
  EXPECT_EQ(d->FilterMag(), 1u);
  EXPECT_EQ(d->FilterMip(), 0u);
  EXPECT_EQ(d->DirtyBits(), 0x400u);
  EXPECT_EQ(d->IsAvailable(), 1);
  EXPECT_EQ(d->CurrentShaderKind(), 39u);
  EXPECT_EQ(d->StateGeneration(), 1u);
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"texture halo.dds 1"}));
  ASSERT_EQ(s_materials.size(), 3u);
  for (auto& m : s_materials) EXPECT_EQ(m->kind, 41u);
  EXPECT_EQ(d->LightMaterial(), s_materials[0].get());
  EXPECT_EQ(s_materials[0]->calls, (std::vector<std::string>{"texture", "color 4278190080", "blend 2,2", "prelit",
                                                              "nozwrite", "bit4"}));
  EXPECT_EQ(s_materials[1]->calls,
            (std::vector<std::string>{"prelit", "noztest", "nozwrite", "color 4294967295"}));
  EXPECT_EQ(s_materials[2]->calls,
            (std::vector<std::string>{"prelit", "noztest", "nozwrite", "blend 5,6", "color 4294967295"}));
  // The constructor's own reference to the halo is given back.
  EXPECT_EQ(s_halo.refs, 0);
  // Only the full-stack report from the pushes above.
  EXPECT_EQ(reports.assertions(), 1);
}

TEST_F(G2DTest, EmptyShaderLayerSlotsAreReportedAndConstructionCompletes) {
  TScopedServices<G2dServices> none(g_G2dServices, {});
  auto d = make_device();
  EXPECT_TRUE(reports.contains("spLightTexture"));
  EXPECT_TRUE(reports.contains("m_spLightMaterial"));
  EXPECT_TRUE(reports.contains("m_spRectMaterialNoAlpha"));
  EXPECT_TRUE(reports.contains("m_spRectMaterialWithAlpha"));
  EXPECT_EQ(d->LightMaterial(), nullptr);
  EXPECT_EQ(g_G2D.liveDevices, 1u);
  EXPECT_EQ(g_G2D.head, d.get());
}

TEST_F(G2DTest, FreeingTheMiddleThenTheHeadKeepsTheListLinked) {
  TestDevice* a = new TestDevice(&shaders);
  TestDevice* b = new TestDevice(&shaders);
  TestDevice* c = new TestDevice(&shaders);
  ASSERT_EQ(g_G2D.head, c);
  ASSERT_EQ(g_G2D.liveDevices, 3u);
  b->FreeDevice(1);
  EXPECT_EQ(g_G2D.liveDevices, 2u);
  EXPECT_EQ(c->NextDevice(), a);
  EXPECT_EQ(a->PreviousDevice(), c);
  c->FreeDevice(1);
  EXPECT_EQ(g_G2D.head, a);
  EXPECT_EQ(a->PreviousDevice(), nullptr);
  EXPECT_EQ(g_G2D.liveDevices, 1u);
  a->FreeDevice(1);
  EXPECT_EQ(g_G2D.head, nullptr);
  EXPECT_EQ(g_G2D.liveDevices, 0u);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST(G2DThresholds, OutOfRangeValuesFallBackPerKeyAndAnInvertedPairFallsBackWhole) {
  struct Case {
    int day, night;
    std::uint32_t wantDay, wantNight;
  } cases[] = {
      {32768, 4096, 32768, 4096}, {1000, 2000, 32768, 4096}, {0, 2000, 32768, 2000},
      {70000, 2000, 32768, 2000}, {40000, 0, 40000, 4096},   {40000, 70000, 40000, 4096},
      {65535, 1, 65535, 1},       {5, 5, 32768, 4096},
  };
  for (const Case& c : cases) {
    const G2DThresholds t = g2d_thresholds_from(c.day, c.night);
    EXPECT_EQ(t.day, c.wantDay) << c.day << "/" << c.night;
    EXPECT_EQ(t.night, c.wantNight) << c.day << "/" << c.night;
  }
}

TEST_F(G2DTest, ThresholdsAreReadFromTheGraphicsSection) {
  struct Case {
    const char* text;
    std::uint32_t day, night;
  } cases[] = {
      {"[GRAPHICS]\n", 32768, 4096},
      {"[GRAPHICS]\nDAY_THRESHOLD=1000\nNIGHT_THRESHOLD=2000\n", 32768, 4096},
      {"[GRAPHICS]\nDAY_THRESHOLD=70000\nNIGHT_THRESHOLD=2000\n", 32768, 2000},
      {"[GRAPHICS]\nDAY_THRESHOLD=40000\nNIGHT_THRESHOLD=0\n", 40000, 4096},
  };
  for (const Case& c : cases) {
    write_config(c.text);
    auto d = make_device();
    EXPECT_EQ(g_G2D.thresholds.day, c.day) << c.text;
    EXPECT_EQ(g_G2D.thresholds.night, c.night) << c.text;
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(G2DTest, ASecondBeginSceneIsRefusedAndEndSceneClosesOnce) {
  auto d = make_device();
  EXPECT_EQ(d->BeginScene(), 0);
  EXPECT_EQ(d->BeginScene(), static_cast<int>(0xFFFFFFFF));
  EXPECT_TRUE(d->IsInScene());
  EXPECT_TRUE(reports.contains("!m_bInScene"));
  EXPECT_EQ(d->EndScene(), 0u);
  EXPECT_EQ(d->EndScene(), 0xFFFFFFFFu);
  EXPECT_TRUE(reports.contains("m_bInScene"));
  EXPECT_EQ(reports.assertions(), 2);
}

TEST_F(G2DTest, BeginSceneKeepsStatisticsAndStreamsPerFrame) {
  auto d = make_device();
  g_G2D.frameNumber = 5;
  g_G2D.stats.calls[0] = 9;
  shaders.drawCalls = 12;
  d->maxStreams = 4;
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(g_G2D.stats.calls[0], 0u);
  EXPECT_EQ(g_G2D.stats.scenes, 1u);
  EXPECT_EQ(g_G2D.previousSceneDrawCalls, 12u);
  EXPECT_EQ(shaders.drawCalls, 0u);
  g_G2D.stats.calls[0] = 3;
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(g_G2D.stats.scenes, 2u);
  EXPECT_EQ(g_G2D.stats.calls[0], 3u);
  // Stream i is on when i + 1 is below the device's stream count.
  for (std::uint32_t i = 0; i < 7; ++i) EXPECT_EQ(d->Aux(i).enabled, i + 1 < 4 ? 1u : 0u) << i;
}

TEST_F(G2DTest, BeginFrameOfTheTextureManagerRunsOnlyWhenTheDeviceFlagIsSet) {
  static int frames;
  frames = 0;
  services->TextureManagerBeginFrame = [](IG2D*) { ++frames; };
  auto d = make_device(2);
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(frames, 0);
  g_G2D.textureRequest[2] = 1;
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(g_G2D.textureRequest[2], 0);
}

class ReloadingDisplay : public ozv_test::DisplayDeviceDouble {
 public:
  int reloads = 0;
  void GetDeviceClientRect(RECT* r) override { *r = RECT{0, 0, 640, 480}; }
  void ReloadShaders() override { ++reloads; }
};

TEST_F(G2DTest, ANewerReloadStampReloadsTheShadersAndEveryDisplayDeviceOnce) {
  auto d = make_device();
  ReloadingDisplay one, two;
  d->AddDisplayDevice(&one);
  d->AddDisplayDevice(&two);
  g_G2D.shaderReloadStamp = 7;
  d->BeginScene();
  d->EndScene();
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(shaders.unloads, 1);
  EXPECT_EQ(shaders.loads, 1);
  EXPECT_EQ(one.reloads, 1);
  EXPECT_EQ(two.reloads, 1);
}

TEST_F(G2DTest, WithoutAShaderManagerReloadsAndDrawsDoNothingReportedOnce) {
  DevicePtr d(new TestDevice(nullptr));
  g_G2D.shaderReloadStamp = 1;
  d->BeginScene();
  d->EndScene();
  EXPECT_EQ(d->DrawTextSimple(0, 0, 0, "x", -1, nullptr, nullptr, 0, 0), 3);
  EXPECT_EQ(d->EnsureShadersLoaded(), 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "No shader manager"), 1);
}

TEST_F(G2DTest, ViewportWithoutWindowFollowsTheFirstDisplayDeviceOrIsZero) {
  auto d = make_device();
  EXPECT_EQ(d->SetViewport(nullptr), 0);
  EXPECT_EQ(d->Viewport().x, 0);
  EXPECT_EQ(d->Viewport().width, 0);
  EXPECT_EQ(d->Viewport().height, 0);
  EXPECT_EQ(d->Viewport().minZ, 0.0f);
  EXPECT_EQ(d->Viewport().maxZ, 1.0f);
  ReloadingDisplay display;
  d->AddDisplayDevice(&display);
  d->SetViewport(nullptr);
  EXPECT_EQ(d->Viewport().width, 640);
  EXPECT_EQ(d->Viewport().height, 480);
  AWIND w{};
  w.ViewRect = {10, 20, 30, 40};
  d->SetViewport(&w);
  EXPECT_EQ(d->ViewportRect().right, 40);
  EXPECT_EQ(d->ViewportRect().bottom, 60);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(G2DTest, EndWithATransparentGlareDrawsNothingAndUnbindsEveryStage) {
  auto d = make_device();
  AWIND w{};
  w.pixel = {0, 0, 100, 100};
  w.ViewRect = {0, 0, 100, 100};
  RecordingHandle handles[9];
  d->Begin(&w);
  for (std::uint32_t i = 0; i < 9; ++i) d->SetState(G2DSTATE_TEXTURE0 + i, reinterpret_cast<std::uintptr_t>(&handles[i]));
  d->SetGlareColor(0x00FFFFFF);
  EXPECT_EQ(d->End(), 0);
  EXPECT_TRUE(shaders.draws.empty());
  EXPECT_EQ(d->GetTargetAWind(), nullptr);
  for (std::uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(d->Stage(i).texture, nullptr);
    EXPECT_EQ(handles[i].refs, 1u);
  }
  d->Begin(&w);
  d->SetGlareColor(0x80FFFFFF);
  d->End();
  ASSERT_EQ(shaders.draws.size(), 1u);
  EXPECT_EQ(shaders.draws[0].transformed[2].x, 100.0f);
  EXPECT_EQ(w.ViewRect.size_x, 100);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(G2DTest, OtherThreadsAreToldTheyAreNotThePrimaryThread) {
  auto d = make_device();
  std::thread([&] { d->SetTargetAWind(nullptr); }).join();
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "NOT PRIMARY THREAD!"), 1);
}

TEST_F(G2DTest, ClearStateStackRefusesAFifthPushAndAPopBelowTheStart) {
  auto d = make_device();
  const ClearState s{1, 0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < 4; ++i) d->PushClearStateOnBegin(&s);
  EXPECT_EQ(reports.assertions(), 0);
  d->PushClearStateOnBegin(&s);
  EXPECT_TRUE(reports.contains("Clear state stack is full"));
  EXPECT_EQ(d->ClearDepth(), 4u);
  for (std::uint32_t want = 3;; --want) {
    EXPECT_EQ(d->PopClearStateOnBegin(), want);
    if (want == 0) break;
  }
  d->PopClearStateOnBegin();
  EXPECT_TRUE(reports.contains("Cannot pop initial clear state"));
  d->PushClearStateOnBegin(nullptr);
  EXPECT_TRUE(reports.contains("No state provided"));
  EXPECT_EQ(reports.assertions(), 3);
}

TEST_F(G2DTest, ClearColourOffKeepsTheColourAndOnReplacesIt) {
  auto d = make_device();
  const float red[4] = {1, 0, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  d->SetClearColorOnBegin(0, red);
  float out[4] = {};
  EXPECT_EQ(d->GetClearColorOnBegin(out), 0);
  EXPECT_EQ(d->CurrentClearState().flags, 6u);
  EXPECT_FLOAT_EQ(d->CurrentClearState().r, 82.0f / 255);
  d->SetClearColorOnBegin(1, blue);
  EXPECT_EQ(d->GetClearColorOnBegin(out), 1);
  EXPECT_EQ(out[2], 1.0f);
  EXPECT_EQ(d->SetClearDepthOnBegin(0), 0u);
  EXPECT_EQ(d->GetClearDepthOnBegin(), 0);
  d->SetClearStencilOnBegin(1);
  EXPECT_EQ(d->GetClearStencilOnBegin(), 1);
}

TEST_F(G2DTest, DeviceFlagsChooseTheFilterKindsAndTheSamplerCode) {
  struct Case {
    std::uint64_t flags;
    std::uint32_t min, mag, mip, code;
  } cases[] = {
      {0, 1, 1, 0, 0x00},
      {0x10, 2, 2, 1, 0x14},
      {0x210, 2, 2, 2, 0x15},
      {0x200000010ull, 3, 2, 2, 0x55},
      {0x200000000ull, 1, 1, 0, 0x00},
  };
  auto d = make_device();
  for (const Case& c : cases) {
    d->SetDeviceFlags(c.flags);
    EXPECT_EQ(d->GetDeviceFlags(), c.flags);
    EXPECT_EQ(d->FilterMin(), c.min) << std::hex << c.flags;
    EXPECT_EQ(d->FilterMag(), c.mag) << std::hex << c.flags;
    EXPECT_EQ(d->FilterMip(), c.mip) << std::hex << c.flags;
    EXPECT_EQ(d->GetFilterCode(), c.code) << std::hex << c.flags;
  }
}

}  // namespace
}  // namespace g2d_test
