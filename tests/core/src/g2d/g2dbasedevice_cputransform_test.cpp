#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/core/src/g2d/g2d_draw_device.h"

namespace g2d_test {
namespace {

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Clip space equals the input (w = 1), or w = z.
constexpr MATRIXF32 kFlat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr MATRIXF32 kDepthW = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};

// A vertex list of any layout, written field by field.
struct Vertices {
  std::vector<std::uint32_t> words;
  Vertices& f(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    words.push_back(u);
    return *this;
  }
  Vertices& c(std::uint32_t v) {
    words.push_back(v);
    return *this;
  }
  Vertices& xyz(float x, float y, float z) { return f(x).f(y).f(z); }
};

class CpuTransformTest : public DrawTest {
 protected:
  DrawDevicePtr make(const MATRIXF32& projection) {
    auto d = make_draw_device();
    d->SetState(G2DSTATE_VIEW_MATRIX, 0);
    d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&projection));
    d->SetState(G2DSTATE_FOG, 0);
    return d;
  }
};

TEST_F(CpuTransformTest, VerticesAreLitColouredAndTexturedByTheirLayout) {
  G2DLIGHT a{}, b{}, point{}, off{};
  a.type = b.type = off.type = 3;
  point.type = 1;
  const float da[3] = {0.5f, 0.25f, 1}, db[3] = {1, 1, 0.2f};
  std::memcpy(a.diffuse, da, sizeof da);
  std::memcpy(b.diffuse, db, sizeof db);
  a.direction[1] = -1;
  b.direction[1] = -0.6f, b.direction[2] = -0.8f;
  point.diffuse[0] = point.diffuse[1] = point.diffuse[2] = 5;
  off.diffuse[0] = 5;
  G2DFFMATERIAL material{};
  const float md[4] = {0.8f, 1, 0.5f, 0.5f}, ma[4] = {1, 0.5f, 0, 0};
  std::memcpy(material.diffuse, md, sizeof md);
  std::memcpy(material.ambient, ma, sizeof ma);

  struct Case {
    const char* name;
    std::uint32_t type;
    Vertices v;
    std::uint32_t diffuse, specular;
    float u, v2;
  } cases[] = {
      // r 0.4 + 0.48 + ambient 0.251 clamps to 255; g 0.976 -> 249; b 0.56 -> 143; a 0.5 -> 128.
      {"lit", G2DVT_VERTEX, Vertices().xyz(0.5f, 0, 0.5f).xyz(0, 2, 0).f(0.25f).f(0.75f), 0x80FFF98F, 0xFF000000,
       0.25f, 0.75f},
      {"lit with colour", G2DVT_VERTEXC, Vertices().xyz(0.5f, 0, 0.5f).xyz(0, 1, 0).c(0x11223344).f(1).f(2),
       0x11223344, 0xFF000000, 1, 2},
      // Unit lighting material: r 1.1 -> 255, g 0.85 -> 217, b 1.12 -> 255.
      {"bump, first pair", G2DVT_VERTEX_BUMP,
       Vertices().xyz(0.5f, 0, 0.5f).xyz(0, 1, 0).f(0.1f).f(0.2f).f(7).f(7).f(7).f(7), 0xFFFFD9FF, 0xFF000000, 0.1f,
       0.2f},
      {"unlit defaults", G2DVT_XYZUV, Vertices().xyz(0.5f, 0, 0.5f).f(3).f(4), 0xFFFFFFFF, 0xFF000000, 3, 4},
      {"prelit", G2DVT_LVERTEX, Vertices().xyz(0.5f, 0, 0.5f).c(0x01020304).c(0x05060708).f(5).f(6), 0x01020304,
       0x05060708, 5, 6},
      {"no texture", G2DVT_XYZC, Vertices().xyz(0.5f, 0, 0.5f).c(0x0A0B0C0D), 0x0A0B0C0D, 0xFF000000, 0, 0},
  };
  for (Case& c : cases) {
    auto d = make(kFlat);
    d->SetState(G2DSTATE_AMBIENT, 0xFF404040);
    d->SetState(G2DSTATE_LIGHT0, ptr(&a));
    d->SetState(G2DSTATE_LIGHT0 + 1, ptr(&point));
    d->SetState(G2DSTATE_LIGHT0 + 2, ptr(&off));
    d->SetState(G2DSTATE_LIGHT0 + 2, 0);
    d->SetState(G2DSTATE_LIGHT0 + 3, ptr(&b));
    d->SetState(G2DSTATE_MATERIAL, ptr(&material));
    G2DTLVERTEX out{};
    ClipCodeRecord code{};
    std::uint32_t andCodes = 7, orCodes = 7;
    EXPECT_EQ(d->Transform(c.type, c.v.words.data(), &out, &code, 1, &andCodes, &orCodes), 0) << c.name;
    EXPECT_EQ(out.diffuse, c.diffuse) << c.name;
    EXPECT_EQ(out.specular, c.specular) << c.name;
    EXPECT_EQ(out.u, c.u) << c.name;
    EXPECT_EQ(out.v, c.v2) << c.name;
    EXPECT_FLOAT_EQ(out.x, 75.0f);
    EXPECT_FLOAT_EQ(out.y, 50.0f);
    EXPECT_FLOAT_EQ(out.z, 0.5f);
    EXPECT_EQ(out.rhw, 1.0f);
    EXPECT_EQ(andCodes, 0u);
    EXPECT_EQ(orCodes, 0u);
    EXPECT_EQ(code.cx, 0.5f);
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(CpuTransformTest, AVertexTransformsAlikeAloneAndWithinAList) {
  // Lists are lit four vertices at a time; each must come out as it does alone.
  G2DLIGHT l{};
  l.type = 3;
  l.diffuse[0] = 0.9f, l.diffuse[1] = 0.3f, l.diffuse[2] = 0.6f;
  l.direction[0] = 0.6f, l.direction[1] = -0.8f;
  auto d = make(kDepthW);
  d->SetState(G2DSTATE_LIGHT0, ptr(&l));
  d->SetState(G2DSTATE_AMBIENT, 0xFF203040);
  d->SetState(G2DSTATE_FOG, 1);
  d->SetFog(2, 9);
  Vertices v;
  for (int i = 0; i < 7; ++i)
    v.xyz(0.3f * i - 1, 0.1f * i, 1.5f * i).xyz(i - 3.0f, i % 3 ? 1.0f : -2.0f, 0.5f * i).f(0.1f * i).f(1);
  std::vector<G2DTLVERTEX> all(7);
  std::vector<ClipCodeRecord> codes(7);
  d->Transform(G2DVT_VERTEX, v.words.data(), all.data(), codes.data(), 7, nullptr, nullptr);
  for (std::uint32_t i = 0; i < 7; ++i) {
    G2DTLVERTEX one{};
    ClipCodeRecord code{};
    d->Transform(G2DVT_VERTEX, v.words.data() + 8 * i, &one, &code, 1, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&one, &all[i], sizeof one), 0) << i;
    EXPECT_EQ(std::memcmp(&code, &codes[i], sizeof code), 0) << i;
  }
}

TEST_F(CpuTransformTest, FogAlphaFollowsTheClipDepth) {
  struct Case {
    float w;
    std::uint32_t alpha;
    bool used;
  } cases[] = {{100, 255, false}, {500, 159, true}, {999.9f, 1, true}, {1000, 1, true}, {5000, 1, true}};
  for (const Case& c : cases) {
    auto d = make(kDepthW);
    d->SetState(G2DSTATE_FOG, 1);
    d->SetFog(200, 1000);
    const Vertices v = Vertices().xyz(0, 0, c.w).c(0x12345678);
    G2DTLVERTEX out{};
    d->Transform(G2DVT_XYZC, v.words.data(), &out, nullptr, 1, nullptr, nullptr);
    EXPECT_EQ(out.specular, c.alpha << 24) << c.w;
    EXPECT_EQ(d->FogUsed(), c.used) << c.w;
    EXPECT_EQ(out.z, 0.99999f);  // z / w = 1, held below 1
  }
}

TEST_F(CpuTransformTest, ClipCodesAreCombinedOverTheList) {
  struct Case {
    std::vector<float> xs;
    std::uint32_t andCodes, orCodes;
  } cases[] = {
      {{-2, -3}, G2DCLIP_LEFT, G2DCLIP_LEFT},
      {{-2, 0.5f}, 0, G2DCLIP_LEFT},
      {{-2, 1}, 0, G2DCLIP_LEFT | G2DCLIP_RIGHT},
      {{0, 0.25f, -0.5f}, 0, 0},
  };
  for (const Case& c : cases) {
    auto d = make(kFlat);
    Vertices v;
    for (float x : c.xs) v.xyz(x, 0, 0.5f).c(0);
    std::vector<G2DTLVERTEX> out(c.xs.size());
    std::vector<ClipCodeRecord> codes(c.xs.size());
    std::uint32_t andCodes = 0, orCodes = 0;
    d->Transform(G2DVT_XYZC, v.words.data(), out.data(), codes.data(), static_cast<std::uint32_t>(c.xs.size()),
                 &andCodes, &orCodes);
    EXPECT_EQ(andCodes, c.andCodes);
    EXPECT_EQ(orCodes, c.orCodes);
    EXPECT_EQ(codes[0].flags, c.xs[0] < -1 ? G2DCLIP_LEFT : 0u);
  }
}

TEST_F(CpuTransformTest, MissingInputCountOutputOrTypeIsReported) {
  const Vertices v = Vertices().xyz(0, 0, 0).c(0);
  G2DTLVERTEX out{};
  struct Case {
    std::uint32_t type;
    const void* in;
    G2DTLVERTEX* out;
    std::uint32_t count;
    const char* needle;
  } cases[] = {
      {G2DVT_XYZC, nullptr, &out, 1, "plv"},
      {G2DVT_XYZC, v.words.data(), &out, 0, "nVertex"},
      {G2DVT_XYZC, v.words.data(), nullptr, 1, "ptlv"},
      {0x7, v.words.data(), &out, 1, "bad FVF"},
  };
  for (const Case& c : cases) {
    auto d = make(kFlat);
    reports.clear();
    std::uint32_t andCodes = 5;
    EXPECT_NE(d->Transform(c.type, c.in, c.out, nullptr, c.count, &andCodes, nullptr), 0) << c.needle;
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.needle), 1) << c.needle;
    EXPECT_EQ(andCodes, 0u);
  }
}

TEST_F(CpuTransformTest, DrawTransformDrawsClipsPicksOrDropsByTheCodes) {
  struct Case {
    const char* name;
    std::vector<float> xs;
    bool fog;
    std::uint32_t pass;
    std::vector<std::string> log;
    bool drawn;
    std::uint32_t flags;
  } cases[] = {
      {"all left", {-2, -3, -4}, false, 0, {}, false, 0},
      {"inside without fog", {0, 0.5f, -0.5f}, false, 0, {}, true, 0x1 | 0x4 | 0x10000000},
      {"inside in fog", {0, 0.5f, -0.5f}, true, 0, {}, true, 0x1 | 0x4},
      {"partly outside", {-2, 0.5f, -0.5f}, false, 0, {"clip 4 3 3 fog 0"}, false, 0},
      {"partly outside in fog", {-2, 0.5f, -0.5f}, true, 0, {"clip 4 3 3 fog 1"}, false, 0},
      {"pick pass", {0, 0.5f, -0.5f}, false, 3, {"pick 452 3 3 268435461"}, false, 0},
  };
  const std::uint32_t indices[3] = {0, 1, 2};
  for (const Case& c : cases) {
    auto d = make(kFlat);
    d->SetState(G2DSTATE_FOG, c.fog);
    d->SetFog(0, 0.25f);  // every vertex at w = 1 lies beyond the fog's end
    d->SetRenderPass(c.pass);
    Vertices v;
    for (float x : c.xs) v.xyz(x, 0, 0.5f).c(0xFF00FF00);
    shaders.draws.clear();
    d->DrawTransform(G2DPT_TRIANGLELIST, G2DVT_XYZC, v.words.data(), 3, indices, 3, 0x1);
    EXPECT_EQ(d->log, c.log) << c.name;
    ASSERT_EQ(shaders.draws.size(), c.drawn ? 1u : 0u) << c.name;
    if (c.drawn) {
      const DrawRecord& r = shaders.draws[0];
      EXPECT_EQ(r.vertexType, G2DVT_TLVERTEX) << c.name;
      EXPECT_EQ(r.flags, c.flags) << c.name;
      EXPECT_EQ(r.indices, (std::vector<std::uint32_t>{0, 1, 2}));
      EXPECT_EQ(r.transformed[1].x, 75.0f);
      EXPECT_EQ(r.transformed[1].diffuse, 0xFF00FF00u);
    }
    EXPECT_EQ(d->GetRenderPass(), c.pass);
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(CpuTransformTest, ScratchGrowsWithHeadroomAndRefusesWhatTheHeapCannotHold) {
  auto d = make(kFlat);
  Vertices v;
  for (int i = 0; i < 600; ++i) v.xyz(0, 0, 0.5f).c(0);
  d->DrawTransform(G2DPT_POINTLIST, G2DVT_XYZC, v.words.data(), 10, static_cast<const std::uint32_t*>(nullptr), 0, 0);
  EXPECT_EQ(d->TransformCapacity(), 522u);
  d->DrawTransform(G2DPT_POINTLIST, G2DVT_XYZC, v.words.data(), 522, static_cast<const std::uint32_t*>(nullptr), 0, 0);
  EXPECT_EQ(d->TransformCapacity(), 522u);
  d->DrawTransform(G2DPT_POINTLIST, G2DVT_XYZC, v.words.data(), 600, static_cast<const std::uint32_t*>(nullptr), 0, 0);
  EXPECT_EQ(d->TransformCapacity(), 1112u);
  shaders.draws.clear();
  // 2^27 vertices of 32 bytes make a 4 GiB buffer: refused before any vertex is read.
  d->DrawTransform(G2DPT_POINTLIST, G2DVT_XYZC, v.words.data(), 1u << 27, static_cast<const std::uint32_t*>(nullptr),
                   0, 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Failed to allocate space for VERTEXs"), 1);
  EXPECT_EQ(d->TransformCapacity(), 0u);
  EXPECT_TRUE(shaders.draws.empty());
}

TEST_F(CpuTransformTest, PrimitivesWithAnIndexPastTheVerticesAreDroppedReportedOnce) {
  struct Case {
    std::uint32_t prim;
    std::vector<std::uint32_t> indices;
    std::uint32_t drawnPrim;
    std::vector<std::uint32_t> drawn;
  } cases[] = {
      {G2DPT_TRIANGLELIST, {0, 1, 2, 1, 9, 3}, G2DPT_TRIANGLELIST, {0, 1, 2}},
      // A strip becomes a list; odd triangles keep their turn.
      {G2DPT_TRIANGLESTRIP, {0, 1, 2, 3, 7}, G2DPT_TRIANGLELIST, {0, 1, 2, 2, 1, 3}},
      {G2DPT_LINESTRIP, {0, 1, 8, 2, 3}, G2DPT_LINELIST, {0, 1, 2, 3}},
      {G2DPT_LINELIST, {0, 4, 2, 3}, G2DPT_LINELIST, {2, 3}},
      {G2DPT_POINTLIST, {0, 4, 2}, G2DPT_POINTLIST, {0, 2}},
  };
  for (const Case& c : cases) {
    for (int width : {16, 32}) {
      auto d = make(kFlat);
      Vertices v;
      for (int i = 0; i < 4; ++i) v.xyz(0, 0, 0.5f).c(0);
      shaders.draws.clear();
      reports.clear();
      for (int twice = 0; twice < 2; ++twice) {
        if (width == 32) {
          d->DrawTransform(c.prim, G2DVT_XYZC, v.words.data(), 4, c.indices.data(),
                           static_cast<std::uint32_t>(c.indices.size()), 0);
        } else {
          const std::vector<std::uint16_t> narrow(c.indices.begin(), c.indices.end());
          d->DrawTransform(c.prim, G2DVT_XYZC, v.words.data(), 4, narrow.data(),
                           static_cast<std::uint32_t>(narrow.size()), 0);
        }
      }
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Index at or beyond the vertex count 4"), 1);
      ASSERT_EQ(shaders.draws.size(), 2u);
      EXPECT_EQ(shaders.draws[0].primType, c.drawnPrim) << c.prim;
      EXPECT_EQ(shaders.draws[0].indexWidth, width);
      EXPECT_EQ(shaders.draws[0].indices, c.drawn) << c.prim << " " << width;
    }
  }
}

}  // namespace
}  // namespace g2d_test
