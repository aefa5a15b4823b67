// Texture files: a 1024 x 1024 DXT5 DDS with its full mip chain, asked for
// at most 256 x 256 and two further levels, read through the staged reader
// on a stream that completes at once (time per texture, and the bytes read
// beyond the header and the wanted levels: goal 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/textureload.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/core/src/scenery/frontend/texture_files.h"

namespace {

std::uint64_t g_bytesRead = 0;

class CountingStream : public ozv_test::BytesStream {
 public:
  using BytesStream::BytesStream;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    ULONG n = 0;
    const HRESULT hr = BytesStream::Read(buffer, count, &n);
    g_bytesRead += n;
    if (read) *read = n;
    return hr;
  }
};

void TakePixels(FE_REQUEST* request) {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  if (r->image.img.image) memory_free(&r->image.img.image);
  fe_request_complete(r);
}

void BM_TextureLoad_WantedLevelsOfA1024Dxt5(benchmark::State& state) {
  static const bool started = [] {
    fe_requests_start();
    return true;
  }();
  (void)started;
  constexpr std::uint32_t kChain = 1048576 + 262144 + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 * 3;
  constexpr std::uint64_t kWanted = 128 + 65536 + 16384 + 4096;
  const auto file = std::make_shared<std::string>(ozv_test::dds_file(
      {.width = 1024, .height = 1024, .flags = DDSD_MIPMAPCOUNT, .mipCount = 11,
       .fourcc = texture_fourcc('D', 'X', 'T', '5'), .caps1 = DDSCAPS_MIPMAP, .dataBytes = kChain}));
  const std::uint32_t load[4] = {0, 256, 256, 2};
  g_bytesRead = 0;
  for (auto _ : state) {
    TextureLoadStreamStart(new CountingStream(file), ozv_test::texture_request(load, &TakePixels));
    fe_process_pending_callbacks();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes_beyond_wanted"] = static_cast<double>(g_bytesRead) / n - static_cast<double>(kWanted);
  state.counters["us_per_texture"] = benchmark::Counter(n * 1e-6, benchmark::Counter::kIsRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextureLoad_WantedLevelsOfA1024Dxt5);

}  // namespace

BENCHMARK_MAIN();
