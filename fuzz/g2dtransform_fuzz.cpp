// The processor transform and its draw with any vertices (not-a-number and
// infinite values included), counts and indices, and the fog and clip
// values from any visibility, altitude and zoom. Every drawn index lies
// below the vertex count, depths stay in [0, 1) and the distances are
// numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/awind.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tests/support/bare_g2d_device.h"
#include "tests/support/null_shader_manager.h"

namespace {

class CheckingShaders : public ozv_test::NullShaderManager {
 public:
  template <class Index>
  void check(std::uint32_t type, const void* v, std::uint32_t n, const Index* i, std::uint32_t c) {
    if (type != G2DVT_TLVERTEX) return;
    for (std::uint32_t k = 0; i && k < c; ++k) fuzz_check(i[k] < n);
    const auto* t = static_cast<const G2DTLVERTEX*>(v);
    for (std::uint32_t k = 0; k < n; ++k) fuzz_check(t[k].z >= 0.0f && t[k].z < 1.0f);
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint32_t* i, std::uint32_t c, std::uint32_t) override {
    check(type, v, n, i, c);
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint16_t* i, std::uint32_t c, std::uint32_t) override {
    check(type, v, n, i, c);
  }
};

class FuzzDevice : public BareG2DDevice {
 public:
  explicit FuzzDevice(G2DBaseShaderManager* m) : BareG2DDevice(m) { m_bSoftwareTransform = 1; }
};

// The world the fog and clip values read.
struct Inputs {
  float visibility, zoom, offset[2];
  double altitude, elevation;
  std::uint32_t kind;
  bool known;
} g_in;

using Reader = FuzzReader;

constexpr std::uint32_t kTypes[] = {G2DVT_XYZC,    G2DVT_XYZUV,   G2DVT_VERTEX,      G2DVT_XYZCUV, G2DVT_VERTEXC,
                                    G2DVT_LVERTEX, G2DVT_VERTEX_BUMP, G2DVT_TLVERTEX};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static CheckingShaders* shaders = new CheckingShaders;
  static FuzzDevice* device = [] {
    g_G2dServices.CameraValues = [](AWIND*, G2DCAMERAVALUES* v) {
      *v = {g_in.kind, g_in.altitude, g_in.zoom, {}, {g_in.offset[0], g_in.offset[1]}};
      return true;
    };
    g_G2dServices.WindowVisibility = [](AWIND*, float* v) {
      *v = g_in.visibility;
      return true;
    };
    g_TerrainServices.GetSurfaceInfo = [](const LATLONALT*, double* e, std::uint32_t) {
      *e = g_in.elevation;
      return g_in.known ? 1 : 0;
    };
    return new FuzzDevice(shaders);
  }();
  Reader r{data, size};
  const std::uint8_t mode = r.take<std::uint8_t>();

  // Fog, clip distances and the projection made from them.
  g_in = {r.take<float>(), r.take<float>(), {r.take<float>(), r.take<float>()}, r.take<double>(), r.take<double>(),
          r.take<std::uint8_t>() % 5u, (mode & 1) != 0};
  static AWIND window{};
  device->SetTargetAWind(&window);
  device->ComputeFogParameters();
  device->ComputeClipDistances((mode & 2) ? &window : nullptr);
  device->UpdateProjectionMatrix(&window);
  fuzz_check(device->GetFogDensity() >= 0.0f && !std::isnan(device->FogFar()));
  fuzz_check(!std::isnan(device->NearDistance()) && !std::isnan(device->FarDistance()));

  // Vertices of any layout from the rest, with indices before them.
  const std::uint32_t type = kTypes[(mode >> 2) % 8];
  const std::uint32_t prim = r.take<std::uint8_t>() % 7u;
  const std::uint32_t indexCount = r.take<std::uint8_t>();
  const bool wide = mode & 0x20;
  std::vector<std::uint32_t> indices32(indexCount);
  std::vector<std::uint16_t> indices16(indexCount);
  for (std::uint32_t k = 0; k < indexCount; ++k) {
    indices16[k] = r.take<std::uint8_t>();
    indices32[k] = indices16[k];
  }
  const std::uint32_t stride = G2DBaseDevice::SizeFVF(type);
  const std::uint32_t count = static_cast<std::uint32_t>(r.left / stride);
  std::vector<float> vertices((static_cast<std::size_t>(count) * stride + 3) / 4 + 1);
  std::memcpy(vertices.data(), r.p, static_cast<std::size_t>(count) * stride);
  device->SetState(G2DSTATE_FOG, (mode >> 6) & 1);
  const bool noIndices = mode & 0x80;
  if (wide)
    device->DrawTransform(prim, type, vertices.data(), count, noIndices ? nullptr : indices32.data(), indexCount, 0);
  else
    device->DrawTransform(prim, type, vertices.data(), count, noIndices ? nullptr : indices16.data(), indexCount, 0);
  if (count) {
    std::vector<G2DTLVERTEX> out(count);
    std::vector<ClipCodeRecord> codes(count);
    std::uint32_t andCodes = 0, orCodes = 0;
    device->Transform(type, vertices.data(), out.data(), codes.data(), count, &andCodes, &orCodes);
    fuzz_check(orCodes <= 0x3F && (andCodes & ~orCodes) == 0);
  }
  return 0;
}
