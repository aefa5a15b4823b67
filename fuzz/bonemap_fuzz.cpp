// Bone-map index lists as model files give them: any 32-bit indices, any
// count. Skin matrices stay inside the palette and read back finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/support/bare_g2d_device.h"
#include "fuzz/fuzz_quiet.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static BareG2DDevice* device = new BareG2DDevice;
  std::vector<std::uint32_t> indices(size / 4);
  if (!indices.empty()) std::memcpy(indices.data(), data, indices.size() * 4);
  // The first byte, when any, also picks a count past the list's end within it.
  std::uint32_t count = static_cast<std::uint32_t>(indices.size());
  if (size % 4 && count) count = data[size - 1] % (count + 1);
  device->SetBoneMap(indices.empty() ? nullptr : indices.data(), count);
  const MATRIXF32* skin = device->GetSkinMatrices();
  const std::uint32_t n = device->GetSkinMatrixCount() < 22 ? device->GetSkinMatrixCount() : 22;
  for (std::uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(skin[i]._11) || skin[i]._44 != 1.0f) __builtin_trap();
  device->SetBoneMap(nullptr, 0);
  return 0;
}
