#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/window/awind.h"
#include "tests/core/src/g2d/g2d_draw_device.h"

namespace g2d_test {
namespace {

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
MATRIXF32 projection_of(DrawDevice& d) {
  MATRIXF32 p;
  d.GetState(G2DSTATE_PROJECTION_MATRIX, &p);
  return p;
}
const float* at(const MATRIXF32& m) { return &m._11; }

TEST_F(DrawTest, PerspectiveProjectionMatchesTheReferenceAndItsLimits) {
  struct Case {
    float n, f;
    bool noFarClip;
    float q;
  } cases[] = {
      {1, 1000, false, 1000.0f / 999.0f},
      {2.5f, 50000, false, 50000.0f / 49997.5f},
      {4, 5000, true, 1},       // no far clip: an infinite far plane
      {10, 10.005f, false, 1},  // far within 0.01 of near
      {10, 5, false, 1},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    if (c.noFarClip) d->SetState(G2DSTATE_NOFARCLIP, 1);
    d->SetClip(c.n, c.f);
    d->UpdateProjectionMatrix(nullptr);
    const MATRIXF32 p = projection_of(*d);
    EXPECT_FLOAT_EQ(p._33, c.q) << c.n << " " << c.f;
    EXPECT_FLOAT_EQ(p._43, -c.q * c.n) << c.n << " " << c.f;
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);
    if (!c.noFarClip && c.q != 1) {
      // The row-vector matrix is the reference's column-vector one transposed.
      const glm::mat4 ref = glm::perspectiveLH_ZO(glm::radians(90.0f), 1.0f, c.n, c.f);
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(at(p)[r * 4 + k], ref[r][k], 1e-5) << r << k;
    }
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(DrawTest, ZBiasStepsAndTheObjectDistanceScaleTheDepthOffset) {
  struct Case {
    std::uint32_t bias;
    float override;
    float distance;  // metres
    float n;
    float step;
    float scale;
  } cases[] = {
      {0, 0, 0, 1, 0, 1},       {4, 0, 0, 1, 1, 1},          {8, 0, 0, 1, 2, 1},
      {9, 0, 0, 1, 3, 1},       {10, 0, 0, 1, 3.5f, 1},      {11, 0, 0, 1, 4, 1},
      {13, 0, 0, 1, 4.5f, 1},   {9, 2.5f, 0, 1, 2.5f, 1},    {4, 0, 20000, 1, 1, 0.5f},
      {4, 0, 9999, 1, 1, 1},    {4, 0, 20000, 30000, 1, 1},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_NOFARCLIP, 1);
    g_world.objectDistance = static_cast<std::uint32_t>(c.distance * 256);
    d->SetZBias(c.bias);
    d->SetZBiasOverride(c.override);
    d->SetClip(c.n, 5000);
    d->UpdateProjectionMatrix(nullptr);
    // With q = 1 the offset lands in _33: 1 - 5 d m / (n 65535).
    const float expected = 1.0f + 1.0f / c.n * 5.0f * -c.step * c.scale / 65535.0f;
    EXPECT_FLOAT_EQ(projection_of(*d)._33, expected) << c.bias << " " << c.override << " " << c.distance;
  }
}

TEST_F(DrawTest, DepthRangeFollowsTheModeAndItsEnable) {
  struct Case {
    std::uint32_t mode, enable;
    float zmin, zmax;
  } cases[] = {
      {0, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 0.1f}, {2, 0, 0, 1}, {2, 1, 0.1f, 1},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_ZRANGE_ENABLE, 1);
    d->SetState(G2DSTATE_ZRANGE, 2);  // a range other than the answer's
    d->SetState(G2DSTATE_ZRANGE_ENABLE, c.enable);
    d->SetState(G2DSTATE_ZRANGE, c.mode);
    EXPECT_FLOAT_EQ(d->DepthMin(), c.zmin) << c.mode << c.enable;
    EXPECT_FLOAT_EQ(d->DepthMax(), c.zmax) << c.mode << c.enable;
    // An unknown mode keeps the range it had.
    d->SetState(G2DSTATE_ZRANGE, 7);
    EXPECT_FLOAT_EQ(d->DepthMin(), c.zmin);
    EXPECT_FLOAT_EQ(d->DepthMax(), c.zmax);
  }
}

TEST_F(DrawTest, ShadowProjectionAndTheWindowOffset) {
  struct Case {
    std::uint32_t mode, windowFlags;
    bool offset;
  } cases[] = {{1, 0, false}, {1, 0x4, true}, {0, 0x4, true}, {0, 0x2, false}};
  const double offset[3] = {0.25, -0.5, 0};
  const float range = 100, radius = 50;
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_SHADOW_RANGE, ptr(&range));
    d->SetState(G2DSTATE_SHADOW_RADIUS, ptr(&radius));
    d->SetState(G2DSTATE_PROJECTION_OFFSET, ptr(offset));
    d->SetProjectionMode(c.mode);
    AWIND w{};
    w.window_flags = c.windowFlags;
    d->UpdateProjectionMatrix(&w);
    const MATRIXF32 p = projection_of(*d);
    if (c.mode == 1) {
      const float r = 1.0f / (110.0f - 0.0001f);
      EXPECT_FLOAT_EQ(p._11, 0.04f);
      EXPECT_FLOAT_EQ(p._22, 0.04f);
      EXPECT_FLOAT_EQ(p._33, r);
      EXPECT_FLOAT_EQ(p._43, -0.0001f * r);
      EXPECT_EQ(p._44, 1.0f);
      EXPECT_EQ(p._34, 0.0f);
    }
    EXPECT_EQ(p._31, c.offset ? -0.5f : 0.0f);
    EXPECT_EQ(p._32, c.offset ? 1.0f : 0.0f);
  }
}

TEST_F(DrawTest, UpdateTransformClearsAndSetsTheDirtyBits) {
  static const MATRIXF32 scaled = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 4, 6, 1, 1};
  static const G2DVIEWPORT vp{10, 20, 201, 101, 0, 1};
  struct Case {
    std::uint32_t kind;
    std::uintptr_t arg;
    std::uint32_t after;
  } cases[] = {
      {G2DSTATE_WORLD_MATRIX, ptr(&scaled), 0x8},
      {G2DSTATE_VIEW_MATRIX, ptr(&scaled), 0x230},
      {G2DSTATE_PROJECTION_MATRIX, ptr(&scaled), 0x20},
      {G2DSTATE_VIEWPORT, ptr(&vp), 0},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->UpdateTransform();
    d->ClearDirtyBits();
    d->UpdateTransform();  // nothing to do without the derived-matrices bit
    EXPECT_EQ(d->DirtyBits(), 0u);
    const std::uint64_t generation = d->StateGeneration();
    d->SetState(c.kind, c.arg);
    d->UpdateTransform();
    EXPECT_EQ(d->DirtyBits(), c.after) << c.kind;
    EXPECT_GT(d->StateGeneration(), generation);
  }
  // The view's scales move into the adjusted projection; the viewport
  // transform maps clip x = w to the right pixel.
  auto d = make_draw_device();
  MATRIXF32 unit = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  unit._34 = 1;
  d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&unit));
  d->SetState(G2DSTATE_VIEW_MATRIX, ptr(&scaled));
  d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
  d->UpdateTransform();
  EXPECT_FLOAT_EQ(d->ViewNormalised()._11, 1.0f);
  EXPECT_FLOAT_EQ(d->ViewNormalised()._41, 2.0f);
  EXPECT_FLOAT_EQ(d->ViewNormalised()._42, 2.0f);
  EXPECT_FLOAT_EQ(d->ProjectionAdjusted()._11, 2.0f);
  EXPECT_FLOAT_EQ(d->ProjectionAdjusted()._22, 3.0f);
  G2DSCREENPOINT s{};
  // The view maps (1, 0, 4) to (6, 6, 5): clip (6, 6, 5, 5), outside three planes.
  EXPECT_EQ(d->TransformPoint(1, 0, 4, &s), G2DCLIP_RIGHT | G2DCLIP_TOP | G2DCLIP_FAR);
  EXPECT_FLOAT_EQ(s.x, 100.0f * (6.0f / 5.0f) + 110.0f);
  EXPECT_FLOAT_EQ(s.y, -50.0f * (6.0f / 5.0f) + 70.0f);
}

TEST_F(DrawTest, PointsOnTheUserNearPlaneMapToDepthZero) {
  auto d = make_draw_device();
  d->SetState(G2DSTATE_VIEW_MATRIX, 0);
  d->SetClip(1, 1000);
  d->UpdateProjectionMatrix(nullptr);
  const float plane[4] = {0, 0.2f, 1, -10};  // 0.2 y + z = 10
  d->SetState(G2DSTATE_USENEARCLIP, ptr(plane));
  d->UpdateTransform();
  const float on[][3] = {{1, 5, 9}, {-2, -5, 11}, {0, 0, 10}};
  for (const auto& p : on) {
    G2DSCREENPOINT s{};
    EXPECT_EQ(d->TransformPoint(p[0], p[1], p[2], &s) & ~(G2DCLIP_NEAR), 0u);
    EXPECT_NEAR(s.z, 0.0f, 1e-5) << p[2];
  }
  G2DSCREENPOINT beyond{};
  EXPECT_EQ(d->TransformPoint(0, 0, 100, &beyond), 0u);
  EXPECT_GT(beyond.z, 0.0f);
  G2DSCREENPOINT before{};
  EXPECT_EQ(d->TransformPoint(0, 0, 5, &before), G2DCLIP_NEAR);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(DrawTest, ClipDistancesFollowTheCameraKindAndTheGround) {
  struct Case {
    bool camera;
    std::uint32_t kind;
    double altitude;
    float zoom;
    bool ground;
    double elevation;
    float offset[2];
    float near, far;
    float height;
  } cases[] = {
      // No camera: the fog's far distance, held to 5000 at least.
      {false, 0, 0, 1, false, 0, {0, 0}, 1, 1e10f, 0},
      {true, 1, 1000, 1, true, 0, {0, 0}, 1, 128747.52f, 1000},
      {true, 1, 10000, 1, true, 0, {0, 0}, 1, 356998.3f, 10000},
      {true, 3, 1000, 1, true, 900, {0, 0}, 2, 20000, 100},
      {true, 3, 1000, 1, false, 0, {0, 0}, 2, 128747.52f, 1000},
      {true, 2, 1000, 1, true, 990, {3, 4}, 2.5f, 128747.52f, 5},
      {true, 4, 1000, 1, true, 0, {0, 0}, 5, 128747.52f, 1000},
      {true, 4, 1000, 0.1f, false, 0, {0, 0}, 1, 128747.52f, 1000},
      {true, 4, 1000, 2, false, 0, {0, 0}, 8, 128747.52f, 1000},
      // Below sea level the horizon is that of sea level.
      {true, 1, -500, 1, false, 0, {0, 0}, 1, 128747.52f, -500},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    g_world = World{};
    g_world.camera = c.camera;
    g_world.values = {c.kind, c.altitude, c.zoom, {}, {c.offset[0], c.offset[1]}};
    g_world.elevationKnown = c.ground;
    g_world.elevation = c.elevation;
    AWIND w{};
    d->ComputeClipDistances(&w);
    EXPECT_FLOAT_EQ(d->NearDistance(), c.near) << c.kind << " " << c.altitude;
    EXPECT_NEAR(d->FarDistance(), c.far, c.far * 1e-6) << c.kind << " " << c.altitude;
    if (c.camera) {
      EXPECT_FLOAT_EQ(g_G2D.nearCalcAltitude, c.height);
      ASSERT_EQ(g_world.told.size(), 2u);
      EXPECT_EQ(g_world.told[0], d->NearDistance());
      EXPECT_EQ(g_world.told[1], d->FarDistance());
    } else {
      EXPECT_TRUE(g_world.told.empty());
    }
  }
  // The fog's far distance is held to 5000, and the override wins over all.
  auto d = make_draw_device();
  d->SetFogFar(3000);
  d->ComputeClipDistances(nullptr);
  EXPECT_EQ(d->FarDistance(), 5000.0f);
  g_G2D.clipOverride = true;
  g_G2D.clipOverrideNear = 0.5f;
  g_G2D.clipOverrideFar = 300;
  g_world.camera = true;
  g_world.told.clear();
  AWIND w{};
  d->ComputeClipDistances(&w);
  EXPECT_EQ(d->NearDistance(), 0.5f);
  EXPECT_EQ(d->FarDistance(), 300.0f);
  EXPECT_EQ(g_world.told, (std::vector<float>{0.5f, 300}));
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(DrawTest, FogBandsStartFactorAndDensity) {
  const float ln256 = std::log(256.0f);
  auto density = [](double factor, double v) { return static_cast<float>(std::fmax(factor / v - 0.00003, 0.0)); };
  struct Case {
    bool window, visibilityKnown;
    float visibility;
    bool camera;
    double altitude;
    float start, end, density;
  } cases[] = {
      {false, true, 10000, false, 0, 0, 0, 0},
      {true, false, 10000, false, 0, 0, 0, 0},
      {true, true, 1e10f, false, 0, 0, 0, 0},
      {true, true, NAN, false, 0, 0, 0, 0},
      {true, true, 10000, false, 0, 625, 10000, density(2.71828, 10000)},
      {true, true, 10000, true, 10000, 625, 10000, density(2.71828, 10000)},
      {true, true, 10000, true, 20000, 625, 10000,
       density(2.71828 + (20000.0 - 15240) / 15240 * (1.9 - 2.71828), 10000)},
      {true, true, 10000, true, -500, 625, 10000, density(2.71828, 10000)},
      {true, true, 10000, true, 30480 + 3017520 * 0.5, 5000, 10000,
       density(1.0 + (1539240.0 - 304800) / (3048000 - 304800) * (0.25 - 1.0), 10000)},
      {true, true, 1000, true, 4e7, 875, 1000, density(0.1, 1000)},
      // A density of 0 keeps fog far at the no-fog distance.
      {true, true, 1e9f, false, 0, 62500000, 1e9f, 0},
      {true, true, 0, false, 0, 0, 0, 0},
      {true, true, -50, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    g_world = World{};
    g_world.visibilityKnown = c.visibilityKnown;
    g_world.visibility = c.visibility;
    g_world.camera = c.camera;
    g_world.values.altitude = c.altitude;
    AWIND w{};
    d->SetTargetAWind(c.window ? &w : nullptr);
    d->ComputeFogParameters();
    const bool fog = c.end != 0 || c.visibility == 0 || c.visibility < 0;
    EXPECT_FLOAT_EQ(d->GetFogDensity(), c.density) << c.visibility << " " << c.altitude;
    EXPECT_FLOAT_EQ(d->FogDensityScaled(), 0.7f * c.density);
    EXPECT_EQ(d->FogEnd(), c.end);
    if (fog) {
      EXPECT_FLOAT_EQ(d->FogStart(), c.start) << c.visibility << " " << c.altitude;
      EXPECT_FLOAT_EQ(d->FogAlphaScale(), c.start == c.end ? 0.0f : 255.0f / (c.end - c.start));
    }
    const float far = c.density > 0 ? std::fmax(c.end, ln256 / c.density) : 1e10f;
    EXPECT_FLOAT_EQ(d->FogFar(), far) << c.visibility << " " << c.altitude;
  }
  // The debug window's density wins while switched on; not positive: 1e-8.
  auto d = make_draw_device();
  AWIND w{};
  d->SetTargetAWind(&w);
  g_world.visibilityKnown = true;
  g_world.visibility = 10000;
  g_G2D.fogDensityOverride = true;
  g_G2D.fogDensityOverrideValue = -1;
  d->ComputeFogParameters();
  EXPECT_FLOAT_EQ(d->GetFogDensity(), 1e-8f);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(DrawTest, FogAlphaOfADepth) {
  struct Case {
    float depth;
    std::uint32_t specular;
    bool used;
  } cases[] = {
      {100, 0xFF000000, false},    {1000, 0x01000000, true},      {999.9f, 0x01000000, true},
      {500, 0x9F000000, true},     {200.1f, 0xFF000000, true},   {200, 0xFF000000, true},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->SetFog(200, 1000);  // 255 / 800 per metre
    EXPECT_EQ(d->ComputeFogAlpha(c.depth), c.specular) << c.depth;
    EXPECT_EQ(d->FogUsed(), c.used) << c.depth;
  }
}

TEST_F(DrawTest, TransformPointAnswersClipCodesAndTheScreenPoint) {
  // Identity matrices: clip = (x, y, z, 1) when the projection's w is 1.
  static const MATRIXF32 flat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const MATRIXF32 persp = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  struct Case {
    const MATRIXF32* projection;
    float x, y, z;
    std::uint32_t code;
  } cases[] = {
      {&persp, 0, 0, 0, 16},          {&persp, 0, 0, -1, 16},     {&flat, 1, 0, 0.5f, G2DCLIP_RIGHT},
      {&flat, 0.5f, 0, 0.5f, 0},      {&flat, -1.5f, 0, 0, G2DCLIP_LEFT},
      {&flat, 0, 1, 0, G2DCLIP_TOP}, {&flat, 0, -2, -1, G2DCLIP_BOTTOM | G2DCLIP_NEAR},
      {&flat, 0, 0, 1, G2DCLIP_FAR},
  };
  for (const Case& c : cases) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_VIEW_MATRIX, 0);  // identity, unit scales
    d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(c.projection));
    d->UpdateTransform();
    G2DSCREENPOINT s{-7, -7, -7, -7, -7};
    EXPECT_EQ(d->TransformPoint(c.x, c.y, c.z, &s), c.code) << c.x << " " << c.y << " " << c.z;
    if (c.code == 16) {
      EXPECT_EQ(s.x, -7.0f);  // nothing written behind the eye
    } else {
      EXPECT_FLOAT_EQ(s.x, 50 * c.x + 50);
      EXPECT_FLOAT_EQ(s.y, -50 * c.y + 50);
      EXPECT_FLOAT_EQ(s.w, 1.0f);
    }
  }
  // With stale derived matrices the call is reported.
  auto d = make_draw_device();
  d->SetState(G2DSTATE_WORLD_MATRIX, ptr(&flat));
  reports.clear();
  d->TransformPoint(0, 0, 0, nullptr);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "!(m_uDirty & LOCAL_MATRIX_DIRTY)"), 1);
}

}  // namespace
}  // namespace g2d_test
