#include "core/src/scenery/bgl/bglview.h"

#include <cmath>
#include <cstring>

#include "core/src/api/latlonalt.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/scenery/bgl/bglvars.h"

namespace {

constexpr int kPlaneOrder[6] = {5, 0, 2, 3, 4, 1};

// The device's lit vertex (format 450).
struct LVertex {
  float x, y, z;
  std::uint32_t diffuse, specular;
  float u, v;
};
static_assert(sizeof(LVertex) == 28);

const BglViewPlanes* device_planes(IG2D* device) {
  float* planes = nullptr;
  if (device) device->GetState(G2DSTATE_FRUSTUM_PLANES, &planes);
  return reinterpret_cast<const BglViewPlanes*>(planes);
}

}  // namespace

int bgl_sphere_test(const BglViewPlanes& planes, float x, float y, float z, float radius) {
  int result = BGL_VIEW_INSIDE;
  for (int i : kPlaneOrder) {
    const float* p = planes[i];
    const float e = p[0] * x + p[1] * y + p[2] * z + p[3];
    if (e > radius) return BGL_VIEW_OUTSIDE;
    if (result == BGL_VIEW_INSIDE && e > -radius) result = BGL_VIEW_PARTLY;
  }
  return result;
}

int bgl_box_test(const BglViewPlanes& planes, float x, float y, float z, float ex, float ey, float ez) {
  int result = BGL_VIEW_INSIDE;
  for (int i : kPlaneOrder) {
    const float* p = planes[i];
    const float m = p[0] * x + p[1] * y + p[2] * z + p[3];
    const float h = std::fabs(p[0] * ex) + std::fabs(p[1] * ey) + std::fabs(p[2] * ez);
    if (m > h) return BGL_VIEW_OUTSIDE;
    if (m > -h) result = BGL_VIEW_PARTLY;
  }
  return result;
}

int bgl_device_sphere_test(IG2D* device, float x, float y, float z, float radius) {
  const BglViewPlanes* planes = device_planes(device);
  return planes ? bgl_sphere_test(*planes, x, y, z, radius) : BGL_VIEW_PARTLY;
}

int bgl_device_box_test(IG2D* device, float x, float y, float z, float ex, float ey, float ez) {
  const BglViewPlanes* planes = device_planes(device);
  return planes ? bgl_box_test(*planes, x, y, z, ex, ey, ez) : BGL_VIEW_PARTLY;
}

int bgl_object_sphere_test(IG2D* device, float eyeX, float eyeY, float eyeZ, float radius) {
  if (std::fabs(eyeX) < radius && std::fabs(eyeY) < radius && std::fabs(eyeZ) < radius) return BGL_VIEW_INSIDE;
  return bgl_device_sphere_test(device, -eyeX, -eyeY, -eyeZ, radius);
}

int bgl_position_sphere_test(IG2D* device, const LATLONALT* position, float radius) {
  if (position) {
    LATLONALT reference{};
    bgl_reference_position(&reference);
    XYZF64 offset{};
    lla_to_xyzf64(position, &reference, &offset);
    return bgl_device_sphere_test(device, static_cast<float>(offset.x), static_cast<float>(offset.y),
                                  static_cast<float>(offset.z), radius);
  }
  float scale = 0.0f;
  float eye[3] = {};
  if (!g_G3dServices.BglObjectFrame || !g_G3dServices.BglObjectFrame(&scale, eye)) return BGL_VIEW_PARTLY;
  return bgl_device_sphere_test(device, -eye[0], -eye[1], -eye[2], radius);
}

void g3d_draw_wire_box(IG2D* device, float x, float y, float z, float ex, float ey, float ez, std::uint32_t colour) {
  if (!device) return;
  LVertex corners[8];
  const float sx[4] = {-1, -1, 1, 1};
  const float sy[4] = {-1, 1, 1, -1};
  for (int i = 0; i < 8; ++i) {
    const float sz = i < 4 ? -1.0f : 1.0f;
    corners[i] = LVertex{x + sx[i % 4] * ex, y + sy[i % 4] * ey, z + sz * ez, colour, 0xFF000000u, 0.0f, 0.0f};
  }
  static const std::uint16_t kEdges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  const std::uint32_t bias = device->GetZBias();
  if (bias != 16) device->SetZBias(16);
  device->Draw(G2DPT_LINELIST, G2DVT_LVERTEX, corners, 8, kEdges, 24, 0);
  if (bias != 16) device->SetZBias(bias);
}
