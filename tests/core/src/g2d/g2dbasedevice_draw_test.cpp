#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/core/src/g2d/g2d_draw_device.h"

namespace g2d_test {
namespace {

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

constexpr MATRIXF32 kFlat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Three coloured vertices inside the view (x, y, z, colour), and the same
// three as transformed vertices.
const float kXyzc[3][4] = {{0, 0, 0.5f, 0}, {0.5f, 0, 0.5f, 0}, {0, 0.5f, 0.5f, 0}};
const G2DTLVERTEX kTl[3] = {};
const std::uint32_t kIndices[3] = {0, 1, 2};

class DrawCallTest : public DrawTest {
 protected:
  DrawDevicePtr make(bool software = false) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_VIEW_MATRIX, 0);
    d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&kFlat));
    d->SetSoftwareTransform(software);
    return d;
  }
  int draw(DrawDevice& d, std::uint32_t prim, std::uint32_t type, std::uint32_t count = 3, std::uint32_t flags = 0) {
    const void* v = type == G2DVT_TLVERTEX ? static_cast<const void*>(kTl) : static_cast<const void*>(kXyzc);
    return d.Draw(prim, type, v, count, kIndices, 3, flags);
  }
};

TEST_F(DrawCallTest, TypeCountAndListChecksReportAndOnlyAnEmptyDrawStops) {
  struct Case {
    std::uint32_t prim, type, count;
    bool nullList;
    const char* needle;
    bool drawn;
  } cases[] = {
      {G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, 3, false, nullptr, true},
      {0, G2DVT_TLVERTEX, 3, false, "prim_type == G2DPT_TRIANGLESTRIP || prim_type == G2DPT_TRIANGLELIST", true},
      {6, G2DVT_TLVERTEX, 3, false, "prim_type == G2DPT_TRIANGLESTRIP", true},
      {G2DPT_POINTLIST, G2DVT_VERTEX_MATRIX, 3, false, "vertex_type == G2DVT_LVERTEX || vertex_type == G2DVT_TLVERTEX",
       true},
      {G2DPT_LINELIST, G2DVT_TLVERTEX, 0, false, "vertex_count > 0", false},
      // A list that is not there cannot be read by anyone.
      {G2DPT_LINESTRIP, G2DVT_TLVERTEX, 3, true, "vertex_list != NULL", false},
  };
  for (const Case& c : cases) {
    auto d = make();
    shaders.draws.clear();
    reports.clear();
    g_G2D.stats = {};
    d->Draw(c.prim, c.type, c.nullList ? nullptr : kTl, c.count, kIndices, 3, 0);
    EXPECT_EQ(reports.assertions(), c.needle ? 1 : 0) << c.prim << " " << c.type;
    if (c.needle) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.needle), 1) << c.needle;
    }
    EXPECT_EQ(shaders.draws.size(), c.drawn ? 1u : 0u) << c.prim << " " << c.type;
    EXPECT_EQ(g_G2D.stats.calls[2], 1u);  // counted before the checks
  }
}

TEST_F(DrawCallTest, DrawsTakeTheTransformPickOrDirectRoute) {
  struct Case {
    const char* name;
    bool software, noFarClip;
    std::uint32_t pass, type, pickMask, shader, record;
    std::vector<std::string> log;
    std::vector<std::uint32_t> drawnTypes;
    std::uint32_t flags;  // of the first draw
    const char* report;
  } cases[] = {
      {"pick pass", false, false, 3, G2DVT_VERTEX, 0, 39, 0, {"pick 274 3 3 1"}, {}, 0, nullptr},
      {"transformed list direct", true, false, 0, G2DVT_TLVERTEX, 0, 39, 0, {}, {G2DVT_TLVERTEX}, 1, nullptr},
      {"software transform", true, false, 0, G2DVT_XYZC, 0, 39, 0, {}, {G2DVT_TLVERTEX}, 0x10000005, nullptr},
      {"no far clip", false, true, 0, G2DVT_XYZC, 0, 39, 0, {}, {G2DVT_TLVERTEX}, 0x10000005, nullptr},
      {"general material not prelit", true, false, 0, G2DVT_XYZC, 0, 41, 0, {}, {G2DVT_XYZC}, 1,
       "Material does not allow for prelit vertices"},
      {"general material prelit", true, false, 0, G2DVT_XYZC, 0, 41, 0x80000000, {}, {G2DVT_TLVERTEX}, 0x10000005,
       nullptr},
      {"picked world space", false, false, 0, G2DVT_VERTEX, 1, 39, 0, {"world 274 3"}, {G2DVT_VERTEX}, 1, nullptr},
      {"picked through the transform", false, false, 0, G2DVT_XYZC, 1, 39, 0, {"pick 452 3 3 268435461"},
       {G2DVT_XYZC}, 1, nullptr},
  };
  for (const Case& c : cases) {
    auto d = make(c.software);
    if (c.noFarClip) {
      d->SetState(G2DSTATE_NOFARCLIP, 1);  // rebuilds the projection: the flat one again
      d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&kFlat));
    }
    d->SetState(G2DSTATE_FOG, 0);
    d->SetRenderPass(c.pass);
    d->SetPickMasks(c.pickMask, c.pickMask, c.pickMask);
    d->SetShaderKind(c.shader);
    d->SetMaterialRecord(c.record, 0);
    shaders.draws.clear();
    reports.clear();
    const void* v = c.type == G2DVT_TLVERTEX ? static_cast<const void*>(kTl) : static_cast<const void*>(kXyzc);
    d->Draw(G2DPT_TRIANGLELIST, c.type, v, 3, kIndices, 3, 1);
    EXPECT_EQ(d->log, c.log) << c.name;
    std::vector<std::uint32_t> types;
    for (const DrawRecord& r : shaders.draws) types.push_back(r.vertexType);
    EXPECT_EQ(types, c.drawnTypes) << c.name;
    if (!shaders.draws.empty()) {
      EXPECT_EQ(shaders.draws[0].flags, c.flags) << c.name;
      if (c.drawnTypes[0] == c.type) {
        EXPECT_EQ(shaders.draws[0].vertices, v) << c.name;
      }
    }
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0) << c.name;
    if (c.report) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1);
    }
    EXPECT_EQ(d->GetRenderPass(), c.pass) << c.name;
  }
}

TEST_F(DrawCallTest, PickDrawTestsOnlyWhatTheGpuPathWouldDrawWithPickingOn) {
  struct Case {
    const char* name;
    bool software;
    std::uint32_t mask, type, count, enabled;
    std::vector<std::string> log;
    std::uint32_t counted;
  } cases[] = {
      {"world space", false, 1, G2DVT_VERTEX, 3, 1, {"pick 274 3 3 0", "world 274 3"}, 1},
      {"other types through the transform", false, 1, G2DVT_XYZC, 3, 1,
       {"pick 66 3 3 0", "pick 452 3 3 268435460"}, 1},
      {"software transform", true, 1, G2DVT_VERTEX, 3, 1, {"pick 274 3 3 0"}, 0},
      {"no picking", false, 0, G2DVT_VERTEX, 3, 1, {"pick 274 3 3 0"}, 0},
      {"transformed", false, 1, G2DVT_TLVERTEX, 3, 1, {"pick 452 3 3 0"}, 0},
      {"switched off", false, 1, G2DVT_VERTEX, 3, 0, {"pick 274 3 3 0"}, 0},
      {"empty", false, 1, G2DVT_VERTEX, 0, 1, {"pick 274 0 3 0"}, 0},
  };
  for (const Case& c : cases) {
    auto d = make(c.software);
    d->SetState(G2DSTATE_FOG, 0);
    d->SetPickMasks(c.mask, c.mask, c.mask);
    g_G2D.pickDrawEnabled = c.enabled;
    g_G2D.stats = {};
    shaders.draws.clear();
    reports.clear();
    const void* v = c.type == G2DVT_TLVERTEX ? static_cast<const void*>(kTl) : static_cast<const void*>(kXyzc);
    d->PickDraw(G2DPT_TRIANGLELIST, c.type, v, c.count, kIndices, 3, 0);
    EXPECT_EQ(d->log, c.log) << c.name;
    EXPECT_TRUE(shaders.draws.empty()) << c.name;
    EXPECT_EQ(g_G2D.stats.calls[3], c.counted) << c.name;
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "vertex_count > 0"), c.count ? 0 : 1) << c.name;
  }
}

TEST_F(DrawCallTest, StatisticsFillTheHistogramBinsAndTheSwitchesGateEachFamily) {
  struct Case {
    std::uint32_t indices;
    int bin;
  } bins[] = {{999, 0}, {1000, 1}, {99999, 2}, {999999, 3}, {1000000, 4}};
  auto d = make();
  for (const Case& c : bins) {
    g_G2D.stats = {};
    d->DrawVB(G2DPT_TRIANGLELIST, G2DVT_VERTEX, nullptr, nullptr, 0, 7, 0, c.indices, 0);
    EXPECT_EQ(g_G2D.stats.histogram[c.bin], 1u) << c.indices;
    EXPECT_EQ(g_G2D.stats.calls[0], 1u);
    EXPECT_EQ(g_G2D.stats.calls[1], 1u);
    EXPECT_EQ(g_G2D.stats.vertices[1], 7u);
    EXPECT_EQ(g_G2D.stats.indices[0], c.indices);
  }
  // A switch at 0 returns at once: nothing counted, nothing drawn.
  std::uint32_t G2DProcess::*switches[] = {&G2DProcess::drawVBEnabled, &G2DProcess::drawEnabled};
  for (auto s : switches) {
    g_G2D = G2DProcess{};
    g_G2D.*s = 0;
    shaders.draws.clear();
    if (s == &G2DProcess::drawVBEnabled)
      d->DrawVB(G2DPT_TRIANGLELIST, G2DVT_VERTEX, nullptr, nullptr, 0, 7, 0, 3, 0);
    else
      draw(*d, G2DPT_TRIANGLELIST, G2DVT_TLVERTEX);
    EXPECT_EQ(g_G2D.stats.calls[0], 0u);
    EXPECT_TRUE(shaders.draws.empty());
  }
}

TEST_F(DrawCallTest, MaterialDrawsPrepareTheMaterialInUseAndLeaveNoCurrentMaterial) {
  struct Case {
    const char* name;
    bool override, shadow;
    std::uint32_t shader;
    const char* report;
  } cases[] = {
      {"plain", false, false, 41, nullptr},
      {"override", true, false, 41, nullptr},
      {"shadow pass with a shadow material", false, true, 46, nullptr},
      {"shadow pass with another material", false, true, 41, "G2DSHADER_SHADOW"},
  };
  for (const Case& c : cases) {
    auto d = make();
    RecordingMaterial m(c.shader), over(46);
    RecordingDeviceMaterial dm;
    m.deviceMaterial = &dm;
    over.deviceMaterial = &dm;
    if (c.override) d->SetOverrideMaterial(&over);
    services->ShadowFlag = c.shadow ? +[]() -> std::uint32_t { return 1; } : nullptr;
    reports.clear();
    const int left = d->Draw(&m, G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, kTl, 3, kIndices, 3, 0);
    RecordingMaterial& used = c.override ? over : m;
    EXPECT_EQ(used.calls, (std::vector<std::string>{"prepare"})) << c.name;
    EXPECT_EQ(dm.devices, (std::vector<IG2D*>{d.get()})) << c.name;
    EXPECT_EQ(d->CurrentMaterial(), nullptr);
    EXPECT_EQ(m.refs, 1) << c.name;
    EXPECT_EQ(left, 1) << c.name;
    EXPECT_EQ(shaders.draws.size(), 1u);
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0) << c.name;
    if (c.report) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1);
    }
    d->SetOverrideMaterial(nullptr);
    shaders.draws.clear();
  }
  auto d = make();
  reports.clear();
  EXPECT_EQ(d->Draw(nullptr, G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, kTl, 3, kIndices, 3, 0), 3);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "No material specified"), 1);
  EXPECT_TRUE(shaders.draws.empty());
}

TEST_F(DrawCallTest, BufferDrawsKeepTheLastMaterialAndItsStamp) {
  auto d = make();
  RecordingMaterial first(41), second(41);
  RecordingDeviceMaterial dm;
  first.deviceMaterial = &dm;
  first.stamp = 11;
  second.stamp = 22;
  d->DrawVB(&first, G2DPT_TRIANGLESTRIP, G2DVT_VERTEX, &first, &second, 1, 2, 3, 4, 0x10000000);
  ASSERT_EQ(shaders.draws.size(), 1u);
  const DrawRecord& r = shaders.draws[0];
  EXPECT_EQ(r.values[0], 1u);
  EXPECT_EQ(r.values[3], 4u);
  EXPECT_EQ(r.firstInstance, 0u);
  EXPECT_EQ(r.instanceCount, 1u);
  EXPECT_EQ(r.flags, 0x10000000u);
  EXPECT_TRUE(d->NoFogDraw());
  EXPECT_EQ(dm.devices.size(), 1u);
  EXPECT_EQ(d->LastDrawnMaterial(), &first);
  EXPECT_EQ(d->LastDrawnStamp(), 11u);
  EXPECT_EQ(first.refs, 2);  // the device keeps the last drawn material
  EXPECT_EQ(d->CurrentMaterial(), nullptr);
  first.stamp = 12;
  d->DrawVB(&first, G2DPT_TRIANGLESTRIP, G2DVT_VERTEX, nullptr, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(d->LastDrawnStamp(), 12u);
  EXPECT_EQ(first.refs, 2);
  d->DrawVB(&second, G2DPT_TRIANGLESTRIP, G2DVT_VERTEX, nullptr, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(d->LastDrawnMaterial(), &second);
  EXPECT_EQ(d->LastDrawnStamp(), 22u);
  EXPECT_EQ(first.refs, 1);
  EXPECT_EQ(second.refs, 2);
  // Instanced draws accept the matrix layout and pass the instance values.
  const std::uint32_t values[4] = {5, 6, 7, 8};
  shaders.draws.clear();
  reports.clear();
  d->DrawVBInstanced(&first, G2DPT_TRIANGLELIST, G2DVT_VERTEX_MATRIX, nullptr, nullptr, values, 3, 9);
  ASSERT_EQ(shaders.draws.size(), 1u);
  EXPECT_EQ(shaders.draws[0].firstInstance, 3u);
  EXPECT_EQ(shaders.draws[0].instanceCount, 9u);
  EXPECT_EQ(g_G2D.stats.vertices[1], 2u + 6u);
  EXPECT_EQ(first.refs, 1);
  EXPECT_EQ(reports.assertions(), 0);
  d.reset();  // the device's end releases the last drawn material
  EXPECT_EQ(second.refs, 1);
}

TEST_F(DrawCallTest, PrepareDrawUploadsPendingTransformsAndRefreshesTheLightingMaterial) {
  struct Case {
    std::uint32_t type, recordFlags1;
    std::vector<std::uint32_t> uploads;
    bool stored;
  } cases[] = {
      {G2DVT_VERTEX, 0, {2, 1, 0}, true},
      {G2DVT_XYZC, 0, {2, 1, 0}, false},
      {G2DVT_TLVERTEX, 0, {}, false},
      {G2DVT_TLVERTEX, 0x4000000, {0}, false},
  };
  G2DFFMATERIAL material{};
  const float md[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  std::memcpy(material.diffuse, md, sizeof md);
  material.power = 3;
  for (const Case& c : cases) {
    auto d = make();
    d->SetMaterialRecord(0, c.recordFlags1);
    d->SetState(G2DSTATE_MATERIAL, ptr(&material));
    d->SetState(G2DSTATE_WORLD_MATRIX, ptr(&kFlat));
    d->uploads.clear();
    EXPECT_EQ(d->PrepareDraw(G2DPT_TRIANGLELIST, c.type, 0x10000000, 1), 1);
    EXPECT_EQ(d->uploads, c.uploads) << c.type;
    EXPECT_TRUE(d->NoFogDraw());
    EXPECT_EQ(d->LightingMaterial().diffuse[0], c.stored ? 0.2f : 1.0f) << c.type;
    EXPECT_EQ(d->LightingSpecular(), c.stored);
    std::uint32_t fallback = 0;
    d->GetState(G2DSTATE_FALLBACKCOLOR, &fallback);
    EXPECT_EQ(fallback, c.stored ? 0xCC336699u : 0u) << c.type;
    d->uploads.clear();
    d->PrepareDraw(G2DPT_TRIANGLELIST, G2DVT_XYZC, 0, 1);  // nothing pending for a plain type now
    if (c.type != G2DVT_TLVERTEX) {
      EXPECT_TRUE(d->uploads.empty());
    }
    EXPECT_FALSE(d->NoFogDraw());
  }
}

TEST_F(DrawCallTest, ScreenRectanglesAndTheirOutline) {
  auto d = make();
  static const G2DVIEWPORT vp{5, 6, 101, 101, 0, 1};
  d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
  RecordingMaterial m(41);
  d->DrawRect(&m, 10, 20, 30, 40, 0x80112233, 0.1f, 0.2f, 0.3f, 0.4f);
  ASSERT_EQ(shaders.draws.size(), 1u);
  const DrawRecord& r = shaders.draws[0];
  EXPECT_EQ(r.primType, G2DPT_TRIANGLELIST);
  EXPECT_EQ(r.vertexType, G2DVT_TLVERTEX);
  EXPECT_EQ(r.indexWidth, 16);
  EXPECT_EQ(r.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(r.flags, 4u);
  const float expected[4][4] = {{15, 26, 0.1f, 0.2f}, {45, 26, 0.4f, 0.2f}, {45, 66, 0.4f, 0.6f}, {15, 66, 0.1f, 0.6f}};
  for (int i = 0; i < 4; ++i) {
    const G2DTLVERTEX& t = r.transformed[i];
    EXPECT_EQ(t.x, expected[i][0]);
    EXPECT_EQ(t.y, expected[i][1]);
    EXPECT_FLOAT_EQ(t.u, expected[i][2]);
    EXPECT_FLOAT_EQ(t.v, expected[i][3]);
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_EQ(t.rhw, 1.0f);
    EXPECT_EQ(t.diffuse, 0x80112233u);
    EXPECT_EQ(t.specular, 0xFF000000u);
  }
  EXPECT_EQ(reports.assertions(), 0);
  d->DrawRect(&m, 90, 0, 20, 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "((x + dx) <= m_Viewport.width)"), 1);
  EXPECT_EQ(shaders.draws.size(), 2u);  // still drawn

  struct Fill {
    std::uint32_t argb;
    IG2DMaterial* material;
  } fills[] = {{0x80FF0000, d->RectMaterialWithAlpha()}, {0xFFFF0000, d->RectMaterialNoAlpha()}};
  for (const Fill& f : fills) {
    auto* a = static_cast<RecordingMaterial*>(d->RectMaterialWithAlpha());
    auto* o = static_cast<RecordingMaterial*>(d->RectMaterialNoAlpha());
    a->calls.clear();
    o->calls.clear();
    d->FillRect(1, 2, 3, 4, f.argb);
    EXPECT_EQ(a->calls.size(), f.material == a ? 1u : 0u) << std::hex << f.argb;
    EXPECT_EQ(o->calls.size(), f.material == o ? 1u : 0u) << std::hex << f.argb;
  }
  d->fills.clear();
  d->DrawRectOutline(10, 20, 5, 3, 0xFF000000);
  EXPECT_EQ(d->fills, (std::vector<std::vector<float>>{{10, 20, 5, 1}, {10, 20, 1, 3}, {10, 22, 5, 1}, {14, 20, 1, 3}}));
}

TEST_F(DrawCallTest, TextAtAWorldPointIsDrawnOnlyInsideTheView) {
  auto d = make();
  static const G2DVIEWPORT vp{5, 6, 101, 101, 0, 1};
  d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
  EXPECT_EQ(d->DrawText3D(1, -2, 0, 0.5f, "x", 0xFFFFFFFF, 0x1), static_cast<int>(G2DCLIP_LEFT));
  EXPECT_TRUE(d->texts.empty());
  EXPECT_EQ(d->DrawText3D(1, 0.5f, 0.5f, 0.5f, "x", 0xFF00FF00, 0x1), 0);
  ASSERT_EQ(d->texts.size(), 1u);
  // Screen (80, 31) less the viewport origin.
  EXPECT_EQ(d->texts[0].x, 75);
  EXPECT_EQ(d->texts[0].y, 25);
  EXPECT_EQ(d->texts[0].count, -1);
  EXPECT_EQ(d->texts[0].argb, 0xFF00FF00u);
  EXPECT_EQ(d->texts[0].flags, 0x21u);
}

TEST_F(DrawCallTest, TheDefaultMaterialIsMadeOnceAndItsFailuresAnswerZero) {
  struct Case {
    int blend, prepare;
    int answer;
    std::size_t draws;
  } cases[] = {{1, 1, 1, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    g_G2D.defaultMaterial = nullptr;
    auto d = make();
    std::size_t made = s_materials.size();
    // The next material made is the default one; its answers are set as it is made.
    static int blend, prepare;
    blend = c.blend, prepare = c.prepare;
    services->CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* {
      s_materials.push_back(std::make_unique<RecordingMaterial>(kind));
      s_materials.back()->blendAnswer = blend;
      s_materials.back()->prepareAnswer = prepare;
      return s_materials.back().get();
    };
    shaders.draws.clear();
    EXPECT_EQ(d->DrawWithDefaultMaterial(G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, kTl, 3, kIndices, 3), c.answer);
    EXPECT_EQ(shaders.draws.size(), c.draws);
    ASSERT_EQ(s_materials.size(), made + 1);
    RecordingMaterial& m = *s_materials.back();
    EXPECT_EQ(m.kind, 41u);
    if (c.answer) {
      EXPECT_EQ(m.calls, (std::vector<std::string>{"prelit", "blend 5,6", "color 4294967295", "bit4", "prepare"}));
      EXPECT_EQ(shaders.draws[0].flags, 0u);
      d->DrawWithDefaultMaterial(G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, kTl, 3, kIndices, 3);
      EXPECT_EQ(s_materials.size(), made + 1);  // made once
    }
    if (!c.blend) {
      EXPECT_EQ(g_G2D.defaultMaterial, nullptr);
    }
  }
}

}  // namespace
}  // namespace g2d_test
