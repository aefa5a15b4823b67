#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/core/src/g2d/g2d_fixture.h"

namespace g2d_test {
namespace {

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

constexpr MATRIXF32 kIdentityM = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A world-space vertex: position, normal, texture coordinates.
struct WorldVertex {
  float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(WorldVertex) == 32);

// Around the eye's axis at depth z: the centre pick point meets it at
// u = 0.25, v = 0.5; `back` turns it away from the eye.
std::vector<WorldVertex> triangle(float z, bool back = false) {
  WorldVertex a{-1, -1, z, 0, 0, 1, 0, 0}, b{1, -1, z, 0, 0, 1, 1, 0}, c{0, 1, z, 0, 0, 1, 0, 1};
  return back ? std::vector<WorldVertex>{a, c, b} : std::vector<WorldVertex>{a, b, c};
}

class PickDevice : public TestDevice {
 public:
  using TestDevice::TestDevice;
  void BindTarget(HRENDERTARGET t) { BindStage(0, nullptr, t, true); }
  std::uint32_t GlareColor() const { return m_uGlareColor; }
};

class PickTest : public G2DTest {
 protected:
  using PickPtr = std::unique_ptr<PickDevice, Free>;
  // A 100-pixel viewport at (x, y) with identity transforms: the point at
  // its centre looks down +z from the origin.
  PickPtr make(std::int32_t x = 0, std::int32_t y = 0, std::uint32_t zbias = 0) {
    PickPtr d(new PickDevice(&shaders));
    d->SetZBias(zbias);
    const G2DVIEWPORT vp{x, y, 100, 100, 0, 1};
    d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
    d->SetState(G2DSTATE_VIEW_MATRIX, 0);
    d->SetState(G2DSTATE_WORLD_MATRIX, 0);
    d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&kIdentityM));
    return d;
  }
  static void draw(PickDevice& d, const std::vector<WorldVertex>& v) {
    d.PickDrawWorldSpace(G2DPT_TRIANGLELIST, G2DVT_VERTEX, v.data(), static_cast<std::uint32_t>(v.size()),
                         static_cast<const std::uint32_t*>(nullptr), 0);
  }
};

TEST_F(PickTest, EachPointKeepsTheNearestTriangleWithWhatWasDrawn) {
  struct Tri {
    float z;
    bool back;
    std::uint64_t target;
  };
  struct Case {
    const char* name;
    std::vector<Tri> tris;
    bool hit;
    float distance = 0;
    std::uint64_t target = 0;
    bool enable = true;
    std::uint32_t zbias = 0;
    bool ortho = false;
    bool renderTarget = false;
  } cases[] = {
      {"a point added with mask 0 and never enabled gets nothing", {{5, false, 1}}, false, 0, 0, false},
      {"a front face is hit", {{5, false, 1}}, true, 5, 1},
      {"a back face is hit", {{5, true, 1}}, true, 5, 1},
      {"the nearer drawn second wins", {{7, false, 1}, {5, false, 2}}, true, 5, 2},
      {"the nearer drawn first stays", {{5, false, 1}, {7, false, 2}}, true, 5, 1},
      {"an equal distance keeps the first", {{5, false, 1}, {5, true, 2}}, true, 5, 1},
      {"z-bias 65535 takes 1 off the distance", {{5, false, 0}}, true, 4, 0, true, 65535},
      {"a distance of exactly 0 after the bias is not a hit", {{1, false, 1}}, false, 0, 0, true, 65535},
      {"orthographic projection picks nothing", {{5, false, 1}}, false, 0, 0, true, 0, true},
      {"a render target at stage 0 is recorded instead of a texture", {{5, false, 1}}, true, 5, 1, true, 0, false,
       true},
  };
  RecordingHandle texture;
  int renderTarget = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = make(0, 0, c.zbias);
    if (c.renderTarget)
      d->BindTarget(&renderTarget);
    else
      d->SetState(G2DSTATE_TEXTURE0, ptr(&texture));
    d->SetProjectionMode(c.ortho ? 1 : 0);
    ASSERT_EQ(d->PickAdd(0, 50, 50), 0);
    if (c.enable) {
      EXPECT_EQ(d->PickEnable(0, 0xFFFF), 0);
    }
    d->PickBegin();
    for (const Tri& t : c.tris) {
      d->SetPickTarget(t.target);
      draw(*d, triangle(t.z, t.back));
    }
    d->PickEnd();
    PickResult r{};
    ASSERT_EQ(d->PickGetData(0, &r), c.hit ? 0 : -1);
    if (!c.hit) continue;
    EXPECT_FLOAT_EQ(r.distance, c.distance);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.category, 0x8000u | (c.target ? 4u : 0u));
    EXPECT_EQ(r.texture, c.renderTarget ? 0u : ptr(&texture));
    EXPECT_EQ(r.renderTarget, c.renderTarget ? ptr(&renderTarget) : 0u);
    EXPECT_FLOAT_EQ(r.u, 0.25f);
    EXPECT_FLOAT_EQ(r.v, 0.5f);
    EXPECT_EQ(r.reserved[0], -1);
    EXPECT_EQ(r.reserved[1], -1);
    d->SetState(G2DSTATE_TEXTURE0, 0);
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(PickTest, ResultsLiveFromOnePassToTheNextAdd) {
  auto d = make(100, 50);
  EXPECT_EQ(d->PickEnable(0, 0xFFFF), -1);  // no list yet
  EXPECT_EQ(d->PickAdd(0xFFFF, 10, 20), 0);
  EXPECT_EQ(d->PickAdd(0xFFFF, 90, 90), 1);
  EXPECT_EQ(d->GetPickMask(), 0x8000u);
  d->PickBegin();
  EXPECT_EQ(d->PickAdd(0xFFFF, 1, 1), -1);
  // The point at (110, 70) on the screen is (10, 20) in the viewport:
  // ray (-0.8, 0.6, 1) from the eye meets z = 5 at (-4, 3).
  std::vector<WorldVertex> far = {{-5, 2, 5, 0, 0, 1, 0, 0}, {-3, 2, 5, 0, 0, 1, 1, 0}, {-4, 4, 5, 0, 0, 1, 0, 1}};
  draw(*d, far);
  d->PickEnd();
  PickResult r{};
  ASSERT_EQ(d->PickGetData(0, &r), 0);
  EXPECT_FLOAT_EQ(r.x, 10);
  EXPECT_FLOAT_EQ(r.y, 20);
  EXPECT_NEAR(r.distance, std::sqrt(0.64f + 0.36f + 1) * 5, 1e-4);
  EXPECT_EQ(d->PickGetData(0, nullptr), 0);
  EXPECT_EQ(d->PickGetData(1, &r), -1);  // no hit
  EXPECT_EQ(d->PickGetData(2, &r), -1);  // no such point
  EXPECT_EQ(d->PickAdd(0, 1, 1), 0);     // empties the list first
  EXPECT_EQ(d->PickGetData(0, &r), -1);
  EXPECT_EQ(d->PickGetData(1, &r), -1);
  EXPECT_EQ(d->PickEnable(1, 1), -1);
  // A triangle edge-on to the ray (determinant 0) is no hit.
  auto e = make();
  e->PickAdd(0xFFFF, 50, 50);
  e->PickBegin();
  draw(*e, {{0, 0, 4, 0, 0, 1, 0, 0}, {0, 2, 4, 0, 0, 1, 1, 0}, {0, 1, 6, 0, 0, 1, 0, 1}});
  e->PickEnd();
  EXPECT_EQ(e->PickGetData(0, nullptr), -1);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(PickTest, SkinnedTrianglesAreTestedInTheSpaceOfTheirOneBone) {
  // Bone 3 moves the part 2 further away; bone 4 flattens its depth.
  MATRIXF32 away = kIdentityM;
  away._43 = 2;
  MATRIXF32 flat = kIdentityM;
  flat._33 = 0;
  struct Case {
    const char* name;
    std::uint8_t bones[3];
    bool hit;
    float distance;
  } cases[] = {
      {"all on bone 3: moved with it", {3, 3, 3}, true, 7},
      {"bones 3, 3 and 4: the world and view only", {3, 3, 4}, true, 5},
      {"a bone past the palette: the world and view only", {9, 9, 9}, true, 5},
      {"a bone without an inverse skips the triangle", {4, 4, 4}, false, 0},
  };
  const std::uint32_t map[5] = {0, 1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = make();
    d->SetBoneMatrix(3, &away);
    d->SetBoneMatrix(4, &flat);
    d->SetBoneMap(map, 5);
    d->PickAdd(0xFFFF, 50, 50);
    d->PickBegin();
    const std::vector<WorldVertex> v = triangle(5);
    std::vector<SkinBlendRecord> blend(3);
    for (int i = 0; i < 3; ++i) blend[i] = {{1, c.bones[i], 0, 0}, {0, 255, 0, 0}};
    const std::uint16_t indices[3] = {0, 1, 2};
    d->PickDrawSkinned(G2DPT_TRIANGLELIST, v.data(), 3, indices, 3, blend.data());
    d->PickEnd();
    PickResult r{};
    ASSERT_EQ(d->PickGetData(0, &r), c.hit ? 0 : -1);
    if (c.hit) {
      EXPECT_FLOAT_EQ(r.distance, c.distance);
    }
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(PickTest, GlareColoursCompositeOverTheFirst) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> colours;
    bool set;
    std::uint32_t result;
  } cases[] = {
      {"white then black, both half covering", {0x80FFFFFF, 0x80000000}, true, 0xBF545454},
      {"a first colour of alpha 0 leaves nothing to draw", {0x00FFFFFF}, true, 0x00FFFFFF},
      {"two of alpha 0 keep the colour", {0x00102030, 0x00FFFFFF}, true, 0x00102030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = make();
    for (std::uint32_t colour : c.colours) d->SetGlareColor(colour);
    EXPECT_EQ(d->GlareColor(), c.result);
  }
}

TEST_F(PickTest, DistanceAndCoordinatesMatchTheReferenceRayTriangleTest) {
  std::mt19937 rng(160);
  std::uniform_real_distribution<float> around(-4, 4), depth(1, 8), pixel(30, 70);
  auto d = make();
  int hits = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    const float px = pixel(rng), py = pixel(rng);
    std::vector<WorldVertex> v(3);
    const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) v[i] = {around(rng), around(rng), depth(rng), 0, 0, 1, uv[i][0], uv[i][1]};
    ASSERT_EQ(d->PickAdd(0xFFFF, px, py), 0);
    d->PickBegin();
    draw(*d, v);
    d->PickEnd();
    PickResult r{};
    const bool hit = d->PickGetData(0, &r) == 0;

    const glm::vec3 dir = glm::normalize(glm::vec3(px * 2 / 100 - 1, -(py * 2 / 100 - 1), 1));
    glm::vec2 bary;
    float distance = 0;
    const bool expected = glm::intersectRayTriangle(glm::vec3(0), dir, glm::vec3(v[0].x, v[0].y, v[0].z),
                                                    glm::vec3(v[1].x, v[1].y, v[1].z),
                                                    glm::vec3(v[2].x, v[2].y, v[2].z), bary, distance) &&
                          distance > 0;
    ASSERT_EQ(hit, expected) << "trial " << trial;
    if (!hit) continue;
    ++hits;
    EXPECT_NEAR(r.distance, distance, 1e-5 * std::fmax(1.0f, distance)) << trial;
    EXPECT_NEAR(r.u, bary.x, 1e-5) << trial;
    EXPECT_NEAR(r.v, bary.y, 1e-5) << trial;
  }
  EXPECT_GT(hits, 100);
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace
}  // namespace g2d_test
