// Clipping through the processor transform with any world, view and
// projection matrices, viewport, vertices, indices and primitive type. What
// the clipper draws names only vertices it made, lies within the viewport
// where it is finite and keeps depths in [0, 1).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tests/support/bare_g2d_device.h"
#include "tests/support/null_shader_manager.h"

namespace {

G2DVIEWPORT g_viewport;

class CheckingShaders : public ozv_test::NullShaderManager {
 public:
  template <class Index>
  void check(std::uint32_t type, const void* v, std::uint32_t n, const Index* i, std::uint32_t c,
             std::uint32_t flags) {
    if (type != G2DVT_TLVERTEX) return;
    for (std::uint32_t k = 0; i && k < c; ++k) fuzz_check(i[k] < n);
    const auto* t = static_cast<const G2DTLVERTEX*>(v);
    // Generous for the one-pixel difference of the two screen mappings.
    const float slack = 2.0f;
    const float left = static_cast<float>(g_viewport.x) - slack;
    const float right = static_cast<float>(g_viewport.x) + static_cast<float>(g_viewport.width) + slack;
    const float top = static_cast<float>(g_viewport.y) - slack;
    const float bottom = static_cast<float>(g_viewport.y) + static_cast<float>(g_viewport.height) + slack;
    for (std::uint32_t k = 0; k < n; ++k) {
      fuzz_check(t[k].z >= 0.0f && t[k].z < 1.0f);
      if (flags != 4) continue;  // only the clipper's batches
      // Copied vertices keep the transform's position, infinite when w is
      // next to 0; made ones are always clamped to the viewport.
      fuzz_check(!std::isfinite(t[k].x) || (t[k].x >= left && t[k].x <= right));
      fuzz_check(!std::isfinite(t[k].y) || (t[k].y >= top && t[k].y <= bottom));
    }
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint32_t* i, std::uint32_t c, std::uint32_t flags) override {
    check(type, v, n, i, c, flags);
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint16_t* i, std::uint32_t c, std::uint32_t flags) override {
    check(type, v, n, i, c, flags);
  }
};

class FuzzDevice : public BareG2DDevice {
 public:
  explicit FuzzDevice(G2DBaseShaderManager* m) : BareG2DDevice(m) { m_bSoftwareTransform = 1; }
};

struct Reader : FuzzReader {
  // A matrix element: small numbers mostly, any float when the byte says so.
  float element() {
    const std::uint8_t kind = take<std::uint8_t>();
    if (kind & 0x80) return take<float>();
    return static_cast<float>(static_cast<std::int8_t>(kind)) / 16.0f;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static CheckingShaders* shaders = new CheckingShaders;
  static FuzzDevice* device = new FuzzDevice(shaders);
  Reader r{data, size};
  const std::uint8_t mode = r.take<std::uint8_t>();
  g_viewport = {r.take<std::int16_t>(), r.take<std::int16_t>(), r.take<std::uint16_t>() % 4097,
                r.take<std::uint16_t>() % 4097, 0, 1};
  device->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&g_viewport));
  MATRIXF32 m[3];
  for (MATRIXF32& x : m) {
    float* f = &x._11;
    for (int i = 0; i < 16; ++i) f[i] = r.element();
  }
  // Affine world and view, as the drawing code gives them.
  for (int k = 0; k < 2; ++k) m[k]._14 = m[k]._24 = m[k]._34 = 0, m[k]._44 = 1;
  device->SetState(G2DSTATE_WORLD_MATRIX, reinterpret_cast<std::uintptr_t>(&m[0]));
  device->SetState(G2DSTATE_VIEW_MATRIX, reinterpret_cast<std::uintptr_t>(&m[1]));
  device->SetState(G2DSTATE_PROJECTION_MATRIX, reinterpret_cast<std::uintptr_t>(&m[2]));
  device->SetState(G2DSTATE_FOG, mode & 1);

  const std::uint32_t prim = r.take<std::uint8_t>() % 7u;
  const std::uint32_t indexCount = r.take<std::uint8_t>();
  std::vector<std::uint32_t> indices32(indexCount);
  std::vector<std::uint16_t> indices16(indexCount);
  for (std::uint32_t k = 0; k < indexCount; ++k) indices32[k] = indices16[k] = r.take<std::uint8_t>();
  // Vertices of positions and colours.
  const std::uint32_t count = static_cast<std::uint32_t>(r.left / 16);
  std::vector<std::uint32_t> vertices(static_cast<std::size_t>(count) * 4 + 1);
  std::memcpy(vertices.data(), r.p, static_cast<std::size_t>(count) * 16);
  const bool noIndices = mode & 2;
  if (mode & 4)
    device->DrawTransform(prim, G2DVT_XYZC, vertices.data(), count, noIndices ? nullptr : indices32.data(),
                          indexCount, 0);
  else
    device->DrawTransform(prim, G2DVT_XYZC, vertices.data(), count, noIndices ? nullptr : indices16.data(),
                          indexCount, 0);
  return 0;
}
