// The QMID loader: one 64-cell request over 200 newer files of 2,000
// subsections each, read through the file-handle cache. Reported: time per
// request and files opened per request (after the first request none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/src/api/text/apistr.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/activelist.h"
#include "core/src/scenery/frontend/filehandlecache.h"
#include "core/src/scenery/frontend/qmidloader.h"
#include "tests/core/src/scenery/frontend/qmid_file_builder.h"
#include "tests/core/temp_folder.h"

namespace {

constexpr int kFiles = 200;
constexpr int kSubsections = 2000;
constexpr int kCells = 64;

std::uint64_t Key(int u, int v) { return TPACKEDQMID<std::uint64_t>::FromQmid(QMID(u, v, 9)); }

void BM_QmidRequestOverCachedFiles(benchmark::State& state) {
  ozv_test::TempFolder root;
  ozv_test::QmidFileLayout layout;
  for (int i = 0; i < kSubsections; ++i) {
    layout.subs.push_back({Key(i % 512, i / 512), 1, static_cast<std::uint32_t>(4 * (i % 16)), 4});
  }
  std::sort(layout.subs.begin(), layout.subs.end(),
            [](const ozv_test::QmidSub& a, const ozv_test::QmidSub& b) { return a.key < b.key; });
  layout.data.assign(64, 7);
  const std::vector<unsigned char> bytes = ozv_test::qmid_file(layout);
  std::vector<FILE_LIST_ENTRY> entries(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bgl";
    std::ofstream(root.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    entries[i].file_id = static_cast<std::uint32_t>(i + 1);
    string_copy_n(entries[i].path, (root.program() + "\\" + name).c_str(), sizeof entries[i].path);
    entries[i].file_size = static_cast<std::uint32_t>(bytes.size());
  }
  std::vector<std::uint64_t> keys;
  for (int i = 0; i < kCells; ++i) keys.push_back(Key(8 * i, 1));
  std::sort(keys.begin(), keys.end());
  // The default capacity (150) is below the 200 files: every request would
  // open files again. The panel's largest value keeps them all.
  FileHandleCache cache(FILE_HANDLE_CACHE_CAPACITY_MAX);
  std::int64_t requests = 0;
  std::uint32_t missesAfterFirst = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    FE_REQUEST_QMID_RECORD r{};
    r.type = FE_REQUEST_QMID_DATA;
    r.data_type = layout.type;
    r.keys = keys.data();
    r.cell_count = kCells;
    QMID_LOADER loader(&r);
    loader.BeginWalk();
    const std::uint32_t before = cache.Stats().misses;
    for (const FILE_LIST_ENTRY& e : entries) {
      IStream* s = cache.Open(e);
      if (!s) continue;
      loader.process_file({s, e.file_size, BGL_MAGIC_NEWGEN_PLAIN, layout.stamp, 1, 1, e.file_id, 0});
      s->Release();
    }
    benchmark::DoNotOptimize(loader.DataItems().size());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (requests > 0) missesAfterFirst += cache.Stats().misses - before;
    ++requests;
  }
  state.counters["ms_per_request"] = requests > 0 ? 1000.0 * seconds / static_cast<double>(requests) : 0.0;
  state.counters["opens_per_request_after_first"] =
      requests > 1 ? static_cast<double>(missesAfterFirst) / static_cast<double>(requests - 1) : 0.0;
}
BENCHMARK(BM_QmidRequestOverCachedFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
