// A test device that records the routes a draw takes (pick draws, clipping,
// world-space picking, uploads, rectangles and text) and reaches the clip,
// fog and transform values the base keeps; with the camera, visibility and
// terrain doubles its tests set.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/src/terrain/terrain_services.h"
#include "tests/core/src/g2d/g2d_fixture.h"

namespace g2d_test {

class DrawDevice : public TestDevice {
 public:
  using TestDevice::TestDevice;
  std::vector<std::string> log;
  std::vector<std::uint32_t> uploads;
  struct Text {
    std::int32_t x, y, count;
    std::uint32_t argb, flags;
  };
  std::vector<Text> texts;
  std::vector<std::vector<float>> fills;

  void SetSoftwareTransform(bool on) { m_bSoftwareTransform = on; }
  void SetClip(float n, float f) {
    m_fNear = n;
    m_fFar = f;
  }
  void SetFogFar(float f) { m_fFogFar = f; }
  void SetFog(float start, float end) {
    m_fFogStart = start;
    m_fFogEnd = end;
    m_fFogAlphaScale = start == end ? 0.0f : 255.0f / (end - start);
  }
  void SetPickMasks(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m_pickMask[0] = a, m_pickMask[1] = b, m_pickMask[2] = c;
  }
  void SetShaderKind(std::uint32_t k) { m_uShaderKind = k; }
  void SetMaterialRecord(std::uint32_t flags0, std::uint32_t flags1) {
    m_bMaterialState = true;
    m_materialState = {};
    m_materialState.flags[0] = flags0;
    m_materialState.flags[1] = flags1;
  }

  int PickDraw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint32_t* i,
               std::uint32_t c, std::uint32_t f) override {
    log.push_back("pick " + std::to_string(t) + " " + std::to_string(n) + " " + std::to_string(c) + " " +
                  std::to_string(f));
    return G2DBaseDevice::PickDraw(p, t, v, n, i, c, f);
  }
  int PickDraw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint16_t* i,
               std::uint32_t c, std::uint32_t f) override {
    log.push_back("pick16 " + std::to_string(t) + " " + std::to_string(n) + " " + std::to_string(c) + " " +
                  std::to_string(f));
    return G2DBaseDevice::PickDraw(p, t, v, n, i, c, f);
  }
  void PickDrawWorldSpace(std::uint32_t, std::uint32_t t, const void*, std::uint32_t n, const std::uint32_t*,
                          std::uint32_t) override {
    log.push_back("world " + std::to_string(t) + " " + std::to_string(n));
  }
  void PickDrawWorldSpace(std::uint32_t, std::uint32_t t, const void*, std::uint32_t n, const std::uint16_t*,
                          std::uint32_t) override {
    log.push_back("world16 " + std::to_string(t) + " " + std::to_string(n));
  }
  void DrawClip(std::uint32_t p, const G2DTLVERTEX*, const ClipCodeRecord*, std::uint32_t n, const std::uint32_t*,
                std::uint32_t c) override {
    log.push_back("clip " + std::to_string(p) + " " + std::to_string(n) + " " + std::to_string(c) + " fog " +
                  std::to_string(m_bFogEnable));
  }
  int UploadTransform(std::uint32_t kind, const MATRIXF32*) override {
    uploads.push_back(kind);
    return 0;
  }
  int FillRect(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) override {
    fills.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
    return G2DBaseDevice::FillRect(x, y, w, h, argb);
  }
  int DrawTextSimple(std::uint32_t, std::int32_t x, std::int32_t y, const char*, std::int32_t count, RECT*,
                     const RECT*, std::uint32_t argb, std::uint32_t flags) override {
    texts.push_back({x, y, count, argb, flags});
    return 0;
  }
};

// The camera, visibility and terrain answers of one test.
struct World {
  bool camera = false;
  G2DCAMERAVALUES values{};
  bool visibilityKnown = false;
  float visibility = 1e10f;
  bool elevationKnown = false;
  double elevation = 0;
  std::uint32_t objectDistance = 0;
  std::vector<float> told;  // near, far pairs the camera was told
};
inline World g_world;

class DrawTest : public G2DTest {
 protected:
  void SetUp() override {
    G2DTest::SetUp();
    g_world = World{};
    g_G2D.lightLimit = 8;
    services->CameraValues = [](AWIND*, G2DCAMERAVALUES* v) {
      if (g_world.camera) *v = g_world.values;
      return g_world.camera;
    };
    services->CameraNearFar = [](AWIND*, float n, float f) { g_world.told.insert(g_world.told.end(), {n, f}); };
    services->WindowVisibility = [](AWIND*, float* v) {
      *v = g_world.visibility;
      return g_world.visibilityKnown;
    };
    services->ObjectDistance = [] { return g_world.objectDistance; };
    terrain->GetSurfaceInfo = [](const LATLONALT*, double* e, std::uint32_t flags) {
      EXPECT_EQ(flags, 0x10009u);
      *e = g_world.elevation;
      return g_world.elevationKnown ? 1 : 0;
    };
  }

  struct FreeDraw {
    void operator()(DrawDevice* d) const { d->FreeDevice(1); }
  };
  using DrawDevicePtr = std::unique_ptr<DrawDevice, FreeDraw>;

  // A device with a 101 x 101 viewport at the origin (screen = 50 x + 50).
  DrawDevicePtr make_draw_device() {
    DrawDevicePtr d(new DrawDevice(&shaders));
    static const G2DVIEWPORT vp{0, 0, 101, 101, 0, 1};
    d->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
    return d;
  }

  TScopedServices<TerrainServices> terrain{g_TerrainServices, {}};
};

}  // namespace g2d_test
