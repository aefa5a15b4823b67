// Pixel copies: a same-format 1024 x 1024 copy through the dispatcher
// against memcpy of the same bytes, and DXT5 compression of 32-bit pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "core/src/g2d/pixelcopy.h"
#include "core/src/g2d/swizzler.h"
#include "core/src/g2d/texturemanager.h"

namespace {

constexpr int kSide = 1024;

void BM_SameFormatCopyVsMemcpy(benchmark::State& state) {
  std::vector<std::uint8_t> src(kSide * kSide * 4), dst(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 31);
  double copy = 0, plain = 0;
  bool copyFirst = true;
  for (auto _ : state) {
    auto dispatch = [&] {
      const auto start = ozv_bench::Clock::now();
      d3d_texture_copy(dst.data(), dst.size(), kSide * 4, 32, kSide, kSide, src.data(), src.size(), kSide * 4, 32,
                       kSide, kSide, nullptr);
      benchmark::DoNotOptimize(dst.data());
      copy += ozv_bench::SecondsSince(start);
    };
    auto memcopy = [&] {
      const auto start = ozv_bench::Clock::now();
      std::memcpy(dst.data(), src.data(), src.size());
      benchmark::DoNotOptimize(dst.data());
      plain += ozv_bench::SecondsSince(start);
    };
    // Taking turns at going first, so neither gains from the order.
    if (copyFirst) {
      dispatch();
      memcopy();
    } else {
      memcopy();
      dispatch();
    }
    copyFirst = !copyFirst;
  }
  // Speed of the dispatcher as a fraction of memcpy's.
  state.counters["copy_over_memcpy"] = copy > 0 ? plain / copy : 0;
}
BENCHMARK(BM_SameFormatCopyVsMemcpy)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_CompressDxt5(benchmark::State& state) {
  constexpr int kSmall = 256;
  std::vector<std::uint8_t> src(kSmall * kSmall * 4), dst(kSmall * kSmall);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
  for (auto _ : state) {
    d3d_texture_copy(dst.data(), dst.size(), kSmall, 0x35545844, kSmall, kSmall, src.data(), src.size(), kSmall * 4, 32,
                     kSmall, kSmall, nullptr);
    benchmark::DoNotOptimize(dst.data());
  }
  state.counters["mpixel_s"] =
      benchmark::Counter(static_cast<double>(kSmall) * kSmall * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompressDxt5)->Unit(benchmark::kMillisecond);

// A 15-bit 1024 x 1024 upload through the wide path against the plain one.
void BM_Upload15BitWideVsPlain(benchmark::State& state) {
  std::vector<std::uint16_t> pixels(kSide * kSide);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
  IMAGE image;
  image.format = IMG_15_BIT;
  image.dim = IPOINT{kSide, kSide};
  image.pitch = kSide * 2;
  image.len = static_cast<std::uint32_t>(pixels.size() * 2);
  image.image = pixels.data();
  const bool saved = g_bTextureSSE2;
  double wide = 0, plain = 0;
  for (auto _ : state) {
    for (bool sse : {true, false}) {
      g_bTextureSSE2 = sse;
      Swizzler swizzler;
      void* data = nullptr;
      std::uint32_t pitch = 0;
      const auto start = ozv_bench::Clock::now();
      swizzler.SwizzlePixRect(image, {0, 0, kSide, kSide}, nullptr, &data, &pitch);
      benchmark::DoNotOptimize(data);
      (sse ? wide : plain) += ozv_bench::SecondsSince(start);
    }
  }
  g_bTextureSSE2 = saved;
  swizzler_cache_flush();
  state.counters["wide_over_plain"] = wide > 0 ? plain / wide : 0;
}
BENCHMARK(BM_Upload15BitWideVsPlain)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
