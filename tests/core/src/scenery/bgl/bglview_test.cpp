#include "core/src/scenery/bgl/bglview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "core/src/api/latlonalt.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/bgl/bglvars.h"
#include "tests/core/src/scenery/bgl/bgl_list.h"
#include "tests/support/null_g2d.h"

namespace {

using bgl_test::ListWriter;

// The unit cube around the origin: a point is inside when each coordinate is
// within [-1, 1].
constexpr BglViewPlanes kCube = {{1, 0, 0, -1}, {-1, 0, 0, -1}, {0, 1, 0, -1},
                                 {0, -1, 0, -1}, {0, 0, 1, -1}, {0, 0, -1, -1}};

TEST(BglView, SpheresAndBoxesAgainstThePlanes) {
  struct Case {
    const char* what;
    float x, y, z, r;
    int sphere, box;
  };
  const Case cases[] = {
      {"well inside", 0, 0, 0, 0.5f, BGL_VIEW_INSIDE, BGL_VIEW_INSIDE},
      {"across a plane", 1, 0, 0, 0.5f, BGL_VIEW_PARTLY, BGL_VIEW_PARTLY},
      {"e equal to the radius is partly inside", 1.5f, 0, 0, 0.5f, BGL_VIEW_PARTLY, BGL_VIEW_PARTLY},
      {"beyond a plane", 3, 0, 0, 0.5f, BGL_VIEW_OUTSIDE, BGL_VIEW_OUTSIDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bgl_sphere_test(kCube, c.x, c.y, c.z, c.r), c.sphere);
    EXPECT_EQ(bgl_box_test(kCube, c.x, c.y, c.z, c.r, c.r, c.r), c.box);
  }
}

class PlaneDevice : public ozv_test::NullG2D {
 public:
  float planes[6][4] = {};
  std::uint32_t bias = 3;
  std::vector<std::uint32_t> biasSets;
  std::uint32_t drawnType = 0, drawnIndices = 0;
  void GetState(std::uint32_t kind, void* out) override {
    if (kind != G2DSTATE_FRUSTUM_PLANES) return;
    float* p = &planes[0][0];
    std::memcpy(out, &p, sizeof p);
  }
  std::uint32_t GetZBias() override { return bias; }
  std::uint32_t SetZBias(std::uint32_t b) override {
    biasSets.push_back(b);
    std::swap(bias, b);
    return b;
  }
  int Draw(std::uint32_t primType, std::uint32_t vertexType, const void*, std::uint32_t,
           const std::uint16_t*, std::uint32_t indexCount, std::uint32_t) override {
    drawnType = vertexType == G2DVT_LVERTEX ? primType : 0;
    drawnIndices = indexCount;
    return 1;
  }
};

TEST(BglView, ObjectSphereIsInsideWithTheEyeInItsCube) {
  PlaneDevice device;
  std::memcpy(device.planes, kCube, sizeof kCube);
  EXPECT_EQ(bgl_object_sphere_test(&device, 10, 0, 0, 20), BGL_VIEW_INSIDE);
  // Eye far away: the origin seen from it lies beyond the planes.
  EXPECT_EQ(bgl_object_sphere_test(&device, 10, 0, 0, 1), BGL_VIEW_OUTSIDE);
  EXPECT_EQ(bgl_device_box_test(nullptr, 0, 0, 0, 1, 1, 1), BGL_VIEW_PARTLY);
}

TEST(BglView, WireBoxRestoresTheDepthBias) {
  PlaneDevice device;
  g3d_draw_wire_box(&device, 0, 0, 0, 1, 2, 3, 0xFFFF0000u);
  EXPECT_EQ(device.drawnType, G2DPT_LINELIST);
  EXPECT_EQ(device.drawnIndices, 24u);
  EXPECT_EQ(device.biasSets, (std::vector<std::uint32_t>{16, 3}));
  EXPECT_EQ(device.bias, 3u);
}

bool object_frame(float* scale, float eye[3]) {
  *scale = 0.5f;
  eye[0] = eye[1] = eye[2] = 0.0f;
  return true;
}

bool eye_behind(float* scale, float eye[3]) {
  *scale = 1.0f;
  eye[0] = eye[1] = 0.0f;
  eye[2] = 150.0f;
  return true;
}

TEST(BglView, PositionSphereIsTakenFromTheReferenceOrTheEye) {
  // A box of 200 m either way around the reference.
  constexpr BglViewPlanes kBox = {{1, 0, 0, -200}, {-1, 0, 0, -200}, {0, 1, 0, -200},
                                  {0, -1, 0, -200}, {0, 0, 1, -200}, {0, 0, -1, -200}};
  PlaneDevice device;
  std::memcpy(device.planes, kBox, sizeof kBox);
  LATLONALT reference{};
  reference.lat = std::int64_t{1000} << 32;
  bgl_reference_position_set(reference);
  struct Case {
    const char* what;
    std::int64_t north;  // metres from the reference; -1: no position
    bool frame;
    int result;
  };
  const Case cases[] = {
      {"100 m north", 100, false, BGL_VIEW_INSIDE},
      {"300 m north", 300, false, BGL_VIEW_OUTSIDE},
      {"the object 150 m ahead of the eye", -1, true, BGL_VIEW_PARTLY},
      {"no object frame", -1, false, BGL_VIEW_PARTLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScopedServices<G3dServices> g3d(g_G3dServices);
    g3d->BglObjectFrame = c.frame ? eye_behind : nullptr;
    LATLONALT at = reference;
    at.lat += c.north << 32;
    EXPECT_EQ(bgl_position_sphere_test(&device, c.north < 0 ? nullptr : &at, 60.0f), c.result);
  }
  bgl_reference_position_set(LATLONALT{});
}

TEST(BglView, RejectJumpsWhenItsBoxIsOutside) {
  struct Case {
    std::int16_t x;
    int mark;  // 1: fell through, 2: jumped
  };
  const Case cases[] = {{0, 1}, {8, 2}, {3, 1}};  // x 3 x scale 0.5 = 1.5, half 0.5: touches the plane
  PlaneDevice device;
  std::memcpy(device.planes, kCube, sizeof kCube);
  TScopedServices<G3dServices> g3d(g_G3dServices);
  g3d->BglObjectFrame = object_frame;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ListWriter w;
    const auto reject = w.at();
    w.op(BGLOP_REJECT).w16(0).w16(static_cast<std::uint16_t>(c.x)).w16(0).w16(0).w16(1);
    w.op(BGLOP_SETWRD).w16(0).w16(1).eof();
    const auto jumped = w.at();
    w.op(BGLOP_SETWRD).w16(0).w16(2).eof();
    LeStore<std::int16_t>(&w.bytes()[reject + 2], static_cast<std::int16_t>(jumped - reject));
    std::vector<std::uint8_t> list = w.bytes();
    std::uint8_t block[2] = {};
    getvar_init();
    bgl_interpret_internal(list.data(), list.size(), block, sizeof block, &device);
    getvar_deinit();
    EXPECT_EQ(block[0], c.mark);
  }
}

}  // namespace
