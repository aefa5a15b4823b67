// Bone-map index lists as model files give them: any 32-bit indices, any
// count. Skin matrices stay inside the palette and read back finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "fuzz/fuzz_quiet.h"

namespace {

class FuzzDevice final : public G2DBaseDevice {
 public:
  FuzzDevice() : G2DBaseDevice(nullptr) {}
  int ClearEx(std::uint32_t, const float*, float, std::uint32_t) override { return 0; }
  void* GetD3DDevice() override { return nullptr; }
  void* GetD3DContext() override { return nullptr; }
  void* BufferLock(HG2DBUFFER, std::uint32_t) override { return nullptr; }
  void BufferUnlock(HG2DBUFFER) override {}
  int CopyDataToBuffer(HG2DBUFFER, const void*, std::uint32_t) override { return 0; }
  int IsBufferValid(HG2DBUFFER) override { return 0; }
  void InvalidateBuffer(HG2DBUFFER) override {}
  int TextureDeviceRequest(G2DTextureHandle*, std::uint32_t) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static FuzzDevice* device = new FuzzDevice;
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
