#include "core/src/window/camera/scenepass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/windowmodule.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;

std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}

class SceneG2D final : public awin_test::RecordingG2D {
 public:
  bool volumeShadows = true;
  struct DrawCall {
    std::uint32_t prim, vertices, indices;
    float x0, y0;
  };
  std::vector<DrawCall> draws;
  struct Fill {
    std::uint32_t x, y;
    std::int32_t w, h;
  };
  std::vector<Fill> fills;
  int IsVolumeShadowEnabled() override { return volumeShadows; }
  int Draw(IG2DMaterial*, std::uint32_t prim, std::uint32_t, const void* vertices, std::uint32_t count,
           const std::uint16_t*, std::uint32_t indexCount, std::uint32_t) override {
    const auto* v = static_cast<const G2DTLVERTEX*>(vertices);
    draws.push_back(DrawCall{prim, count, indexCount, v[0].x, v[0].y});
    return 0;
  }
  int FillRect(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t) override {
    fills.push_back(Fill{x, y, w, h});
    return 0;
  }
};

class Material final : public IG2DMaterial {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override {
    ++released;
    return 0;
  }
  std::uint32_t GetShader() override { return 0; }
  const G2DMATERIAL* GetMaterialRecord() override { return nullptr; }
  int PrepareToRender(IG2D*) override { return 1; }
  IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t) override { return nullptr; }
  std::uint64_t GetChangeStamp() override { return 0; }
  void SetDiffuseTexture(IG2DTexture*) override {}
  void SetDiffuseColor(std::uint32_t) override {}
  int SetBlendModes(std::uint32_t, std::uint32_t) override { return 1; }
  void SetPrelit(bool on) override { prelit = on; }
  void SetNoZWrite(bool on) override { noZWrite = on; }
  void SetNoZTest(bool) override {}
  void SetRenderFlagBit4(bool) override {}
  bool prelit = false, noZWrite = false;
  int released = 0;
};
Material g_material;

std::uint32_t g_flags = 0;
int g_container = 0;
void on_chain13(DWORD, void*) { log().push_back("chain 13"); }
void on_chain11(DWORD, void*) { log().push_back("chain 11"); }

class ScenePassTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    log().clear();
    g_flags = 0;
    saved = device.g2d;
    device.g2d = &scene;
    containers->UserContainerGet = [] { return reinterpret_cast<CAircraftContainer*>(&g_container); };
    containers->UserVisualModelParamGet = [](int param, void* data, int) {
      if (param == VISUAL_PARAM_FLAGS) *static_cast<std::uint32_t*>(data) = g_flags;
      if (param == VISUAL_PARAM_RADIUS) *static_cast<std::uint32_t*>(data) = 10;
      if (param == VISUAL_PARAM_POSITION) *static_cast<LATLONALT*>(data) = LATLONALT{};
      return true;
    };
    containers->UserVisualModelParamSet = [](int param, const void* data, int) {
      if (param == VISUAL_PARAM_FLAGS) log().push_back("flags " + std::to_string(*static_cast<const std::uint32_t*>(data)));
      return true;
    };
    containers->UserContainerPrepare = [](IG2D*) {};
    containers->UserContainerDraw = [](IG2D*) { log().push_back("aircraft"); };
    visualfx->SkyDraw = [](AWIND*) { log().push_back("sky"); };
    visualfx->LensFlareDraw = [](AWIND*) { log().push_back("lens flare"); };
    g3d->SceneDraw = [](AWIND*) {
      log().push_back("scene");
      return 42.0f;
    };
    g3d->VolumeShadowNeedRender = [](int) { return 1; };
    g3d->VolumeShadowRender = [](IG2D*, int type) { log().push_back("volume shadows " + std::to_string(type)); };
    g2d->PerfEventBegin = [](IG2D*, const char* name) -> void* {
      log().push_back(std::string("[") + name);
      return &g_container;
    };
    g2d->PerfEventEnd = [](void*) { log().push_back("]"); };
    g2d->CreateGeneralMaterial = [](std::uint32_t) -> IG2DMaterial* { return &g_material; };
    chain_insert(13, &on_chain13);
    chain_insert(11, &on_chain11);
    view = open_view(100, 40);
    define("Camera", 1);
  }
  void TearDown() override {
    chain_delete(13, &on_chain13);
    chain_delete(11, &on_chain11);
    device.g2d = saved;
    CameraViewTest::TearDown();
  }
  std::vector<std::string> without_markers() {
    std::vector<std::string> out;
    for (const std::string& s : log())
      if (s[0] != '[' && s != "]" && s.rfind("flags", 0) != 0) out.push_back(s);
    return out;
  }

  SceneG2D scene;
  awin_test::RecordingG2D* saved = nullptr;
  AWIND* view = nullptr;
};

TEST_F(ScenePassTest, TheMainPassDrawsItsPiecesInOrder) {
  struct Case {
    std::uint32_t drawFlags;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"sky", "chain 13", "scene", "chain 11", "volume shadows 1", "volume shadows 2", "aircraft", "lens flare"}},
      {2, {"sky", "chain 13", "aircraft", "scene", "chain 11", "volume shadows 1", "volume shadows 2", "lens flare"}},
  };
  for (const Case& c : cases) {
    log().clear();
    g_flags = c.drawFlags;
    generate_3d(view);
    EXPECT_EQ(without_markers(), c.order) << c.drawFlags;
    EXPECT_EQ(view->nearest_distance, 42.0f);
  }
  EXPECT_EQ(log().front(), "[RenderNormal");
  EXPECT_EQ(log().back(), "]");
}

TEST_F(ScenePassTest, AReflectionPassDrawsMoreAsItsTerrainCountRises) {
  struct Case {
    std::uint32_t terrainCount;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"aircraft"}},
      {1, {"sky", "aircraft"}},
      {2, {"sky", "chain 13", "aircraft", "scene", "chain 11"}},
  };
  g_flags = 5;
  for (const Case& c : cases) {
    log().clear();
    view->bDoReflectionRender = 1;
    view->reflection_pass = 1;
    view->reflection_terrain_count = c.terrainCount;
    generate_3d(view);
    EXPECT_EQ(without_markers(), c.order) << c.terrainCount;
    // The aircraft is drawn with draw flags 2 and gets its own back.
    EXPECT_NE(std::find(log().begin(), log().end(), "flags 2"), log().end());
    std::string last;
    for (const std::string& entry : log())
      if (entry.rfind("flags", 0) == 0) last = entry;
    EXPECT_EQ(last, "flags 5");
  }
  EXPECT_EQ(log().front(), "[RenderReflection");
}

TEST_F(ScenePassTest, TheTopDownViewHidesTheAircraftFrom8192MetresUp) {
  CCameraDefinition* map = define("Map", 2, [](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_ORTHOGONAL); });
  ASSERT_TRUE(view->pCameraSystem->SelectCameraByGuid(map->guid));
  struct Case {
    double altitude;
    bool drawn;
  } cases[] = {{8191.9, true}, {8192.0, false}, {30000.0, false}};
  for (const Case& c : cases) {
    log().clear();
    g_EyePosition.lla.alt = static_cast<std::int64_t>(c.altitude * 4294967296.0);
    generate_3d(view);
    const auto calls = without_markers();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "aircraft"), c.drawn ? 1 : 0) << c.altitude;
  }
  g_EyePosition = LATLONALTPBH{};
}

TEST_F(ScenePassTest, NothingIsDrawnWithoutALiveUserContainer) {
  containers->UserContainerGet = [] { return static_cast<CAircraftContainer*>(nullptr); };
  generate_3d(view);
  EXPECT_TRUE(log().empty());
}

TEST_F(ScenePassTest, TheAxisIndicatorFollowsStyleShowAxisAndViewDirection) {
  auto* s = dynamic_cast<CCameraViewSystem*>(view->pCameraSystem);
  frame(s);
  CCameraView* v = s->GetCurrentCameraView();
  view->ViewPort = XYWH{0, 0, 100, 40};
  struct Case {
    int style;
    int showAxis;
    float heading;
    std::uint32_t prim;  // 0: nothing drawn
    std::uint32_t vertices;
  } cases[] = {
      {1, CAMERA_AXIS_ON, 1.0f, G2DPT_POINTLIST, 4},    {2, CAMERA_AXIS_ON, 0.0f, G2DPT_LINELIST, 5},
      {3, CAMERA_AXIS_FRONT_ONLY, 0.0f, G2DPT_LINELIST, 5}, {3, CAMERA_AXIS_FRONT_ONLY, 0.01f, 0, 0},
      {0, CAMERA_AXIS_ON, 0.0f, 0, 0},                  {2, CAMERA_AXIS_OFF, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    scene.draws.clear();
    window_settings().axisIndicator = c.style;
    v->definition->showAxis = c.showAxis;
    v->viewDirection.m_fHeading = c.heading;
    axis_generate(view, &scene, v);
    if (c.prim) {
      ASSERT_EQ(scene.draws.size(), 1u) << c.style;
      EXPECT_EQ(scene.draws[0].prim, c.prim);
      EXPECT_EQ(scene.draws[0].vertices, c.vertices);
      EXPECT_TRUE(g_material.prelit && g_material.noZWrite);
    } else {
      EXPECT_TRUE(scene.draws.empty()) << c.style << "/" << c.heading;
    }
  }
  window_settings().axisIndicator = 0;
}

TEST_F(ScenePassTest, TheTopDownCrosshairIsSizedByTheViewport) {
  CCameraDefinition* map = define("Map", 2, [](CCameraDefinition* d) {
    d->SetSnapPbhAdjust(CAMERA_PBH_ORTHOGONAL);
    d->SetShowAxis(CAMERA_AXIS_ON);
  });
  auto* s = dynamic_cast<CCameraViewSystem*>(view->pCameraSystem);
  ASSERT_TRUE(s->SelectCameraByGuid(map->guid));
  struct Case {
    int w, h, half;
  } cases[] = {{100, 40, 1}, {640, 480, 15}, {20, 20, 0}};
  for (const Case& c : cases) {
    scene.fills.clear();
    view->ViewPort = XYWH{0, 0, c.w, c.h};
    axis_generate(view, &scene, s->GetCurrentCameraView());
    ASSERT_EQ(scene.fills.size(), 2u);
    EXPECT_EQ(scene.fills[0].h, 2 * c.half) << c.w;
    EXPECT_EQ(scene.fills[0].y, static_cast<std::uint32_t>(c.h / 2 - c.half));
    EXPECT_EQ(scene.fills[1].w, 2 * c.half);
  }
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "No AWind"}, {DEBUGR_LEVEL_ASSERT, "No Renderer"}};
  axis_generate(nullptr, &scene, s->GetCurrentCameraView());
  axis_generate(view, nullptr, s->GetCurrentCameraView());
}

TEST_F(ScenePassTest, TheBorderColourCodeDependsOnViewsActivityAndLight) {
  static std::uint32_t light = 0;
  g2d->LightLevel = [] { return light; };
  struct Case {
    int views;
    int active;
    std::uint32_t light;
    std::uint32_t code;
  } cases[] = {{1, 1, 0x8000, 0x6900}, {2, 1, 0x8000, 0x691F}, {2, 1, 0x7FFF, 0x6910}, {2, 0, 0x8000, 0x6900}};
  for (const Case& c : cases) {
    light = c.light;
    view->active = c.active;
    EXPECT_EQ(window_border_code(view, c.views), c.code);
  }
  log().clear();
  window_colour_border(view);
  EXPECT_EQ(log(), (std::vector<std::string>{"[WindowColourBorder", "]"}));
}

}  // namespace
