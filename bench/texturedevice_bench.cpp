// The once-per-frame step of the device copies over 10,000 idle textures
// (none asked for this frame): time per step, goal at most 0.5 ms.
// The upload of a 1024 x 1024 15-bit texture with its mip chain to a device
// texture on the GL device (llvmpipe where there is no GPU): image bytes per
// second.
#include <benchmark/benchmark.h>

#include "core/src/api/apimem.h"
#include "core/src/g2d/d3d10/d3d10texture.h"
#include "core/src/g2d/texturemanager.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/support/d3d_device.h"
#include "tests/support/null_g2d.h"

namespace {

void BM_BeginFrame_IdleTextures(benchmark::State& state) {
  ozv_test::TestTextureManager manager;
  for (int i = 0; i < 10000; ++i)
    if (CTexture* t = manager.CreateTexture()) t->CreateTexture(IMG_32_BIT, 4, 4, 1, 0);
  ozv_test::NullG2D device;
  for (auto _ : state) manager.BeginFrame(&device);
  state.counters["textures"] = manager.GetTextureCount();
}
BENCHMARK(BM_BeginFrame_IdleTextures)->Unit(benchmark::kMicrosecond);

class GlDevice : public ozv_test::NullG2D {
 public:
  void* GetD3DDevice() override { return ozv_test::d3d_shared().device; }
  void* GetD3DContext() override { return ozv_test::d3d_shared().context; }
};

void BM_Upload_15Bit1024WithMips(benchmark::State& state) {
  GlDevice device;
  if (!device.GetD3DDevice()) {
    state.SkipWithError("no GL device");
    return;
  }
  const bool sse2 = g_bTextureSSE2;
  g_bTextureSSE2 = __builtin_cpu_supports("sse2");  // as the manager's start-up finds it
  D3D10TextureManager manager;
  auto* t = static_cast<D3D10Texture*>(manager.CreateTexture());
  const std::uint64_t bytes = CbCalculateTextureSize(IMG_15_BIT, 1024, 1024, 1, 10, 0, false, false);
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &block, 1);
  auto* p = static_cast<std::uint8_t*>(block);
  for (std::uint64_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(i * 7 + (i >> 11));
  IMAGE_EX image{};
  image.img.format = IMG_15_BIT;
  image.img.dim = IPOINT{1024, 1024};
  image.img.pitch = 2048;
  image.img.len = static_cast<std::uint32_t>(bytes);
  image.img.image = block;
  image.depth = 1;
  t->InitTexture(&image, nullptr, 0, 10, 0, TEXTURE_FLAG_HASMIPMAP | TEXTURE_FLAG_USEMIPMAP);
  t->CreateDeviceTexture(&device, 0, 0);
  for (auto _ : state) {
    t->LoadDeviceTexture(&device);
    ozv_test::d3d_shared().context->Flush();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * static_cast<std::int64_t>(state.iterations()));
  state.counters["levels"] = 11;
  t->ReleaseDeviceTexture(0);
  t->Release();
  g_bTextureSSE2 = sse2;
}
BENCHMARK(BM_Upload_15Bit1024WithMips)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
