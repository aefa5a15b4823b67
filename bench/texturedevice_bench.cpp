// The once-per-frame step of the device copies over 10,000 idle textures
// (none asked for this frame): time per step, goal at most 0.5 ms.
#include <benchmark/benchmark.h>

#include "core/src/g2d/texturemanager.h"
#include "tests/core/src/g2d/texture_doubles.h"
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

}  // namespace

BENCHMARK_MAIN();
