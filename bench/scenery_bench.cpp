// Scenery files: the file-list scan of a newer file (header, section table
// and subsection tables by positioned reads) against reading the same file
// whole, in the same run; and building a QMID request record per cell.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "core/src/api/files/memstream.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/qmidrequest.h"

namespace {

// 16 raster sections of 512 level-12 cells each, 1 KiB of data per cell.
std::vector<unsigned char> MakeFile() {
  constexpr std::uint32_t kSections = 16, kCells = 512, kData = 1024;
  std::vector<unsigned char> f(BGL_NEWGEN_HEADER_SIZE + kSections * BGL_SECTION_RECORD_SIZE);
  LeStore<std::uint32_t>(&f[0], BGL_MAGIC_NEWGEN_PLAIN);
  LeStore<std::uint32_t>(&f[BGL_NEWGEN_OFF_VERSION], BGL_VERSION_MIN);
  LeStore<std::uint32_t>(&f[BGL_NEWGEN_OFF_SECTION_COUNT], kSections);
  for (std::uint32_t s = 0; s < kSections; ++s) {
    const auto table = static_cast<std::uint32_t>(f.size());
    unsigned char* r = &f[BGL_NEWGEN_HEADER_SIZE + s * BGL_SECTION_RECORD_SIZE];
    LeStore<std::uint32_t>(r, 140 + s % 13);
    LeStore<std::uint32_t>(r + 4, BGL_INDEX_QMID);
    LeStore<std::uint32_t>(r + 8, kCells);
    LeStore<std::uint32_t>(r + 12, table);
    LeStore<std::uint32_t>(r + 16, kCells * BGL_SUBSECTION_SIZE_32);
    f.resize(f.size() + kCells * BGL_SUBSECTION_SIZE_32);
    for (std::uint32_t c = 0; c < kCells; ++c) {
      unsigned char* sub = &f[table + c * BGL_SUBSECTION_SIZE_32];
      LeStore<std::uint32_t>(sub, TPACKEDQMID<std::uint32_t>::FromLevelRowColumn(12, c / 32, c % 32));
      LeStore<std::uint32_t>(sub + 12, kData);
    }
  }
  f.resize(f.size() + kSections * kCells * kData);
  return f;
}

IStream* Over(std::vector<unsigned char>& f) {
  return MemStream_Create(static_cast<DWORD>(f.size()), FILE_ATTRIBUTE_READONLY, f.data(),
                          static_cast<DWORD>(f.size()), nullptr, 0);
}

void BM_HeaderScanVsWholeRead(benchmark::State& state) {
  std::vector<unsigned char> file = MakeFile();
  std::vector<unsigned char> whole(file.size());
  IStream* stream = Over(file);
  double scanSeconds = 0, readSeconds = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    BGL_FILE_INFO info;
    bgl_read_file_header(stream, "bench.bgl", &info);
    benchmark::DoNotOptimize(info);
    auto middle = std::chrono::steady_clock::now();
    file_read_at(stream, whole.data(), static_cast<std::uint32_t>(whole.size()), 0);
    benchmark::DoNotOptimize(whole.data());
    auto end = std::chrono::steady_clock::now();
    scanSeconds += std::chrono::duration<double>(middle - start).count();
    readSeconds += std::chrono::duration<double>(end - middle).count();
    ++rounds;
  }
  stream->Release();
  state.counters["scan_us"] = scanSeconds / static_cast<double>(rounds) * 1e6;
  state.counters["whole_read_over_scan"] = readSeconds / scanSeconds;
}
BENCHMARK(BM_HeaderScanVsWholeRead)->Unit(benchmark::kMicrosecond);

void Complete(FE_REQUEST* request) { fe_request_complete(request); }

void BM_QmidRequestBuild(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  std::vector<QMID> cells;
  // Cells around one place, as a loader asks for them, with repeats.
  for (std::uint32_t i = 0; i < count; ++i) cells.emplace_back(1000 + (i * 7) % 61, 700 + (i * 13) % 47, 11);
  for (auto _ : state) {
    DWORD id = 0;
    FE_REQUEST_QMID_RECORD* r = nullptr;
    build_qmid_request(1, cells.data(), count, 0, nullptr, &Complete, nullptr, &id, &r);
    fe_request_complete(r);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_QmidRequestBuild)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
