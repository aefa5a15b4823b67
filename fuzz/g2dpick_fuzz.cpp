// Picking of world-space and skinned triangles with any vertices, indices,
// blend records, bone matrices and pick points. Every recorded hit has a
// finite distance above 0 and lies inside the list.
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

namespace {

struct Reader : FuzzReader {
  float small() { return static_cast<float>(take<std::int8_t>()) / 8.0f; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static BareG2DDevice* device = new BareG2DDevice;
  Reader r{data, size};
  const std::uint8_t mode = r.take<std::uint8_t>();
  static const G2DVIEWPORT vp{0, 0, 64, 64, 0, 1};
  static const MATRIXF32 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  device->SetState(G2DSTATE_PROJECTION_MATRIX, reinterpret_cast<std::uintptr_t>(&identity));
  MATRIXF32 view = identity;
  view._41 = r.small(), view._42 = r.small(), view._43 = r.small();
  device->SetState(G2DSTATE_VIEW_MATRIX, reinterpret_cast<std::uintptr_t>(&view));
  device->SetZBias(r.take<std::uint16_t>());
  // Four bones of any affine matrix, in a palette of four.
  static const std::uint32_t map[4] = {0, 1, 2, 3};
  for (std::uint32_t b = 0; b < 4; ++b) {
    MATRIXF32 m = identity;
    float* f = &m._11;
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) f[i] = r.small();
    device->SetBoneMatrix(b, &m);
  }
  device->SetBoneMap(map, 4);

  const int points = 1 + r.take<std::uint8_t>() % 20;
  for (int i = 0; i < points; ++i) device->PickAdd(r.take<std::uint16_t>(), r.take<std::uint8_t>() % 64, r.take<std::uint8_t>() % 64);
  device->PickBegin();

  const std::uint32_t prim = r.take<std::uint8_t>() % 7u;
  const std::uint32_t indexCount = r.take<std::uint8_t>();
  std::vector<std::uint32_t> indices32(indexCount);
  std::vector<std::uint16_t> indices16(indexCount);
  for (std::uint32_t k = 0; k < indexCount; ++k) indices32[k] = indices16[k] = r.take<std::uint8_t>();
  // Each vertex: 32 bytes of world-space vertex and its 8-byte blend record.
  const std::uint32_t count = static_cast<std::uint32_t>(r.left / 40);
  std::vector<float> vertices(static_cast<std::size_t>(count) * 8 + 1);
  std::vector<SkinBlendRecord> blend(count + 1);
  for (std::uint32_t k = 0; k < count; ++k) {
    std::memcpy(&vertices[k * 8], r.p, 32);
    std::memcpy(&blend[k], r.p + 32, 8);
    r.p += 40, r.left -= 40;
  }
  const std::uint32_t* i32 = (mode & 2) ? nullptr : indices32.data();
  const std::uint16_t* i16 = (mode & 2) ? nullptr : indices16.data();
  switch ((mode >> 2) & 3) {
    case 0: device->PickDrawWorldSpace(prim, G2DVT_VERTEX, vertices.data(), count, i32, indexCount); break;
    case 1: device->PickDrawWorldSpace(prim, G2DVT_VERTEX, vertices.data(), count, i16, indexCount); break;
    case 2: device->PickDrawSkinned(prim, vertices.data(), count, i32, indexCount, blend.data()); break;
    default: device->PickDrawSkinned(prim, vertices.data(), count, i16, indexCount, blend.data()); break;
  }
  device->PickEnd();
  for (int i = 0; i < points; ++i) {
    PickResult result;
    if (device->PickGetData(i, &result) != 0) continue;
    fuzz_check(std::isfinite(result.distance) && result.distance > 0);
  }
  fuzz_check(device->PickGetData(points, nullptr) == -1);
  return 0;
}
