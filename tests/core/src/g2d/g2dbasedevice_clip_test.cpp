#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/core/src/g2d/g2d_fixture.h"

namespace g2d_test {
namespace {

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Clip space equals the input: w = 1, near at z = 0, far at z = 1.
constexpr MATRIXF32 kFlat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct In {
  float x, y, z;
  std::uint32_t diffuse = 0xFFFFFFFF;
};
struct Out {
  float x, y, z;
  std::uint32_t diffuse = 0xFFFFFFFF;
};
struct Drawn {
  std::uint32_t prim;
  std::uint32_t count;
  std::vector<Out> v;  // empty: only the count is checked
  std::vector<std::uint32_t> indices;
};

std::vector<In> points(int inside) {
  std::vector<In> v(inside, In{0.25f, 0.25f, 0.5f});
  v.push_back({-3, 0, 0.5f});
  return v;
}

std::vector<In> inside_triangles_then_one_cut(int n) {
  std::vector<In> v;
  for (int i = 0; i < n; ++i) v.insert(v.end(), {{0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}});
  v.insert(v.end(), {{-3, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}});
  return v;
}

class ClipTest : public G2DTest {
 protected:
  DevicePtr make(std::int32_t left, std::int32_t size) {
    auto d = make_device();
    const G2DVIEWPORT vp{left, 0, size, size, 0, 1};
    d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
    d->SetState(G2DSTATE_VIEW_MATRIX, 0);
    d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&kFlat));
    d->SetState(G2DSTATE_FOG, 0);
    return d;
  }
  static std::vector<std::uint32_t> words(const std::vector<In>& in) {
    std::vector<std::uint32_t> w;
    for (const In& v : in) {
      std::uint32_t f[3];
      std::memcpy(f, &v.x, sizeof f);
      w.insert(w.end(), {f[0], f[1], f[2], v.diffuse});
    }
    return w;
  }
};

// A 101-pixel viewport at 0 maps clip x to 50 x + 50 and clip y to 50 - 50 y
// in the transform and in the clipper alike; the bounds are 0 and 101.
TEST_F(ClipTest, PartlyOutsidePrimitivesAreCutAtTheViewVolumeAndDrawnInBatches) {
  struct Case {
    const char* name;
    std::uint32_t prim;
    std::vector<In> in;
    std::vector<Drawn> drawn;
    std::int32_t left = 0, size = 101;
    bool direct = false;  // straight into the clipper (a single vertex never reaches it otherwise)
    const char* report = nullptr;
  } cases[] = {
      {"one vertex behind the near plane: a two-triangle fan",
       G2DPT_TRIANGLELIST,
       {{0, 0, -0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4,
         // Channels 0 to 255 meet at t = 0.5 and round to 128.
         {{50, 37.5f, 0, 0x80808080}, {62.5f, 50, 0, 0x80808080}, {75, 50, 0.5f}, {50, 25, 0.5f}},
         {0, 1, 2, 0, 2, 3}}}},
      {"all behind is dropped, the next triangle is copied",
       G2DPT_TRIANGLELIST,
       {{0, 0, -1}, {0.5f, 0, -1}, {0, 0.5f, -1}, {0, 0, 0.5f}, {0.5f, 0, 0.5f}, {-3, 0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4, {{0, 41.6667f, 0.5f}, {50, 50, 0.5f}, {75, 50, 0.5f}, {0, 39.2857f, 0.5f}},
         {0, 1, 2, 0, 2, 3}}}},
      {"a corner cut makes vertices exactly on left and top",
       G2DPT_TRIANGLELIST,
       {{-3, 0, 0.5f}, {0, 3, 0.5f}, {0, 0, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4, {{0, 50, 0.5f}, {0, 0, 0.5f}, {50, 0, 0.5f}, {50, 50, 0.5f}}, {0, 1, 2, 0, 2, 3}}}},
      {"x exactly w is outside and made again at t = 1",
       G2DPT_TRIANGLELIST,
       {{1, 0, 0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4, {{101, 50, 0.5f}, {101, 50, 0.5f}, {50, 25, 0.5f}, {50, 75, 0.5f}}, {0, 1, 2, 0, 2, 3}}}},
      {"a line cut by the left plane ends one pixel inside",
       G2DPT_LINELIST,
       {{-2, 0, 0.5f}, {0.5f, 0, 0.5f}},
       {{G2DPT_LINELIST, 2, {{11, 50, 0.5f}, {85, 50, 0.5f}}, {0, 1}}},
       10},
      {"a triangle cut by the left plane ends on it",
       G2DPT_TRIANGLELIST,
       {{-2, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4, {{10, 60, 0.5f}, {10, 40, 0.5f}, {85, 25, 0.5f}, {85, 75, 0.5f}}, {0, 1, 2, 0, 2, 3}}},
       10},
      {"made depth stays below 1",
       G2DPT_TRIANGLELIST,
       {{0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0.5f, 2}},
       {{G2DPT_TRIANGLELIST, 4,
         {{50, 41.6667f, 0.99999f}, {50, 50, 0.5f}, {75, 50, 0.5f}, {66.6667f, 41.6667f, 0.99999f}},
         {0, 1, 2, 0, 2, 3}}}},
      {"an odd viewport halves to scale 400, centre 400, right 801",
       G2DPT_TRIANGLELIST,
       {{2, 0, 0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 4, {{801, 500, 0.5f}, {801, 300, 0.5f}, {400, 200, 0.5f}, {400, 600, 0.5f}}, {0, 1, 2, 0, 2, 3}}},
       0,
       801},
      {"odd strip triangles keep the first one's winding",
       G2DPT_TRIANGLESTRIP,
       {{0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-3, 0.5f, 0.5f}},
       {{G2DPT_TRIANGLELIST, 10,
         {{50, 50, 0.5f}, {75, 50, 0.5f}, {50, 25, 0.5f}, {75, 50, 0.5f}, {75, 25, 0.5f}, {50, 25, 0.5f},
          {0, 25, 0.5f}, {50, 25, 0.5f}, {75, 25, 0.5f}, {0, 25, 0.5f}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 8, 9}}}},
      {"a strip of two draws nothing", G2DPT_TRIANGLESTRIP, {{0, 0, 0.5f}, {-3, 0, 0.5f}}, {}, 0, 101, false,
       "Count > 2"},
      {"a line list of one draws nothing", G2DPT_LINELIST, {{-3, 0, 0.5f}}, {}, 0, 101, true},
      {"a line strip of one draws nothing", G2DPT_LINESTRIP, {{-3, 0, 0.5f}}, {}, 0, 101, true},
      {"129 visible points draw as 128 and 1",
       G2DPT_POINTLIST,
       points(129),
       {{G2DPT_POINTLIST, 128, {}, {}}, {G2DPT_POINTLIST, 1, {{62.5f, 37.5f, 0.5f}}, {}}}},
      {"output flushes before the 129th vertex",
       G2DPT_TRIANGLELIST,
       inside_triangles_then_one_cut(43),
       {{G2DPT_TRIANGLELIST, 126, {}, {}}, {G2DPT_TRIANGLELIST, 7, {}, {}}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> w = words(c.in);
    const auto n = static_cast<std::uint32_t>(c.in.size());
    std::vector<std::uint32_t> identity(n);
    for (std::uint32_t i = 0; i < n; ++i) identity[i] = i;
    const std::vector<std::uint16_t> narrow(identity.begin(), identity.end());
    // The same result with 32-bit, 16-bit and no indices.
    for (int width : {32, 16, 0}) {
      if (c.prim == G2DPT_POINTLIST && width) continue;  // points take no index list
      SCOPED_TRACE(std::string(c.name) + " indices " + std::to_string(width));
      auto d = make(c.left, c.size);
      shaders.draws.clear();
      reports.clear();
      const std::uint32_t* i32 = width == 32 ? identity.data() : nullptr;
      const std::uint16_t* i16 = width == 16 ? narrow.data() : nullptr;
      const std::uint32_t ic = width ? n : 0;
      if (c.direct) {
        std::vector<G2DTLVERTEX> tl(n);
        std::vector<ClipCodeRecord> codes(n);
        d->Transform(G2DVT_XYZC, w.data(), tl.data(), codes.data(), n, nullptr, nullptr);
        if (width == 16)
          d->DrawClip(c.prim, tl.data(), codes.data(), n, i16, ic);
        else
          d->DrawClip(c.prim, tl.data(), codes.data(), n, i32, ic);
      } else if (width == 16) {
        d->DrawTransform(c.prim, G2DVT_XYZC, w.data(), n, i16, ic, 0);
      } else {
        d->DrawTransform(c.prim, G2DVT_XYZC, w.data(), n, i32, ic, 0);
      }
      EXPECT_EQ(reports.assertions(), c.report ? 1 : 0);
      if (c.report) {
        EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1);
      }
      ASSERT_EQ(shaders.draws.size(), c.drawn.size());
      for (std::size_t k = 0; k < c.drawn.size(); ++k) {
        const Drawn& e = c.drawn[k];
        const DrawRecord& r = shaders.draws[k];
        EXPECT_EQ(r.primType, e.prim);
        EXPECT_EQ(r.vertexType, G2DVT_TLVERTEX);
        EXPECT_EQ(r.flags, 4u);
        ASSERT_EQ(r.vertexCount, e.count);
        if (!e.indices.empty()) {
          EXPECT_EQ(r.indices, e.indices);
        }
        if (e.prim == G2DPT_POINTLIST) {
          EXPECT_TRUE(r.indices.empty());
        }
        for (std::size_t j = 0; j < e.v.size(); ++j) {
          const G2DTLVERTEX& o = r.transformed[j];
          const Out& x = e.v[j];
          EXPECT_NEAR(o.x, x.x, 1e-3) << j;
          EXPECT_NEAR(o.y, x.y, 1e-3) << j;
          EXPECT_NEAR(o.z, x.z, 1e-6) << j;
          // Bounds and simple fractions come out exactly.
          if (std::floor(x.x * 2) == x.x * 2) {
            EXPECT_EQ(o.x, x.x) << j;
          }
          if (std::floor(x.y * 2) == x.y * 2) {
            EXPECT_EQ(o.y, x.y) << j;
          }
          EXPECT_EQ(o.diffuse, x.diffuse) << j;
          EXPECT_FLOAT_EQ(o.rhw, 1.0f) << j;
        }
      }
    }
  }
}

// Vertices and codes handed straight to the clipper.
struct Raw {
  std::vector<G2DTLVERTEX> v;
  std::vector<ClipCodeRecord> c;
  void add(float cx, float cy, float cz, std::uint32_t flags, std::uint32_t diffuse = 0xFFFFFFFF) {
    v.push_back({50 * cx + 50, 50 - 50 * cy, cz, 1, diffuse, 0xFF000000, 0, 0});
    c.push_back({flags, cx, cy, cz});
  }
};

Raw inside_triangles(int n) {
  Raw r;
  for (int i = 0; i < n; ++i) {
    r.add(0, 0, 0.5f, 0);
    r.add(0.5f, 0, 0.5f, 0);
    r.add(0, 0.5f, 0.5f, 0);
  }
  return r;
}

TEST_F(ClipTest, BadCallsAreReportedAndOnlySoundPrimitivesAreDrawn) {
  Raw nanColour;  // a vertex with no position makes channels out of range
  nanColour.add(0, 0, 0.5f, 0, 0);
  nanColour.add(NAN, 0, 0.5f, G2DCLIP_RIGHT, 0xFFFFFFFF);
  nanColour.add(0, 0.5f, 0.5f, 0, 0);
  const Raw four = inside_triangles(2);
  const std::vector<std::uint32_t> none;
  struct Case {
    const char* name;
    std::uint32_t prim;
    Raw raw;
    std::uint32_t vertexCount;
    std::vector<std::uint32_t> indices;
    bool indexed;
    std::vector<std::uint32_t> drawnCounts;
    std::vector<std::pair<const char*, int>> reports;
    int calls = 1;
  } cases[] = {
      {"unknown primitive type", 9, four, 6, none, false, {}, {{"cond:\t0\r", 1}}},
      {"indices with a point list are ignored", G2DPT_POINTLIST, four, 6, {0}, true, {6}, {{"pIndicies == NULL", 1}}},
      {"a list of 4 draws one triangle", G2DPT_TRIANGLELIST, four, 4, none, false, {3}, {{"!(uVertexCount % 3)", 1}}},
      {"an index list of 4 draws one triangle", G2DPT_TRIANGLELIST, four, 6, {0, 1, 2, 3}, true, {3},
       {{"!(uIndexCount % 3)", 1}}},
      {"an odd line list drops the last", G2DPT_LINELIST, four, 6, {0, 1, 2}, true, {2}, {{"!(uIndexCount % 2)", 1}}},
      {"an index past the vertices drops its triangle, reported once", G2DPT_TRIANGLELIST, four, 6,
       {0, 1, 2, 3, 9, 5}, true, {3, 3}, {{"Index at or beyond the vertex count 6", 1}}, 2},
      {"a colour out of range is reported once", G2DPT_TRIANGLELIST, nanColour, 3, none, false, {4, 4},
       {{"clipped color out of range!", 1}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = make(0, 101);
    shaders.draws.clear();
    reports.clear();
    for (int k = 0; k < c.calls; ++k)
      d->DrawClip(c.prim, c.raw.v.data(), c.raw.c.data(), c.vertexCount, c.indexed ? c.indices.data() : nullptr,
                  static_cast<std::uint32_t>(c.indices.size()));
    std::vector<std::uint32_t> counts;
    for (const DrawRecord& r : shaders.draws) counts.push_back(r.vertexCount);
    EXPECT_EQ(counts, c.drawnCounts);
    int expected = 0;
    for (const auto& [needle, n] : c.reports) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, needle), n) << needle;
      expected += n;
    }
    EXPECT_EQ(reports.assertions(), expected);
  }
}

TEST_F(ClipTest, EmittedAreaIsTheTrianglesPartInsideTheViewport) {
  namespace bg = boost::geometry;
  using P = bg::model::d2::point_xy<double>;
  using Poly = bg::model::polygon<P>;
  constexpr int kSize = 201;
  const bg::model::box<P> viewport(P(0, 0), P(kSize, kSize));
  std::mt19937 rng(74);
  std::uniform_real_distribution<float> wDist(0.5f, 3.0f), xy(-2.5f, 2.5f), depth(0.05f, 0.95f);
  int cut = 0;
  for (int trial = 0; trial < 400; ++trial) {
    auto d = make(0, kSize);
    shaders.draws.clear();
    G2DTLVERTEX tl[3];
    ClipCodeRecord codes[3];
    Poly projected;
    for (int i = 0; i < 3; ++i) {
      const float w = wDist(rng), cx = xy(rng) * w, cy = xy(rng) * w, cz = depth(rng) * w;
      std::uint32_t code = 0;
      if (cx < -w) code |= G2DCLIP_LEFT;
      if (cx >= w) code |= G2DCLIP_RIGHT;
      if (cy >= w) code |= G2DCLIP_TOP;
      if (cy < -w) code |= G2DCLIP_BOTTOM;
      // The transform maps with (size - 1) / 2, the clipper with size / 2.
      const float half = (kSize - 1) * 0.5f;
      tl[i] = {half * cx / w + half, half - half * cy / w, cz / w, 1 / w, 0xFFFFFFFF, 0xFF000000, 0, 0};
      codes[i] = {code, cx, cy, cz};
      const double h = kSize / 2;
      bg::append(projected.outer(), P(h * cx / w + h, h - h * cy / w));
    }
    bg::append(projected.outer(), projected.outer().front());
    bg::correct(projected);
    std::vector<Poly> inside;
    bg::intersection(viewport, projected, inside);
    double expected = 0, perimeter = 0;
    for (const Poly& p : inside) {
      expected += bg::area(p);
      perimeter += bg::perimeter(p);
    }
    const std::uint32_t orCodes = codes[0].flags | codes[1].flags | codes[2].flags;
    if (orCodes && !(codes[0].flags & codes[1].flags & codes[2].flags)) ++cut;
    d->DrawClip(G2DPT_TRIANGLELIST, tl, codes, 3, static_cast<const std::uint32_t*>(nullptr), 0);
    double emitted = 0;
    for (const DrawRecord& r : shaders.draws) {
      for (std::size_t k = 0; k + 2 < r.indices.size(); k += 3) {
        const G2DTLVERTEX &a = r.transformed[r.indices[k]], &b = r.transformed[r.indices[k + 1]],
                          &c = r.transformed[r.indices[k + 2]];
        emitted += std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y)) / 2;
        EXPECT_GE(std::min({a.x, b.x, c.x}), 0.0f);
        EXPECT_LE(std::max({a.x, b.x, c.x}), float(kSize));
      }
    }
    EXPECT_NEAR(emitted, expected, 0.5 * perimeter + 1e-3) << "trial " << trial;
  }
  EXPECT_GT(cut, 100);  // most trials went through the planes
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace
}  // namespace g2d_test
