// The opcode loop over 10,000 records that are stepped over or only move
// the run (NOOP, SPNT and RESLIST skipped in query mode, JUMP to the next
// record, CALL_32 of a RETURN): records per second; goal 50 million.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bglinterp.h"

namespace {

constexpr int kRecords = 10000;

std::vector<std::uint8_t> skip_and_flow_list() {
  std::vector<std::uint8_t> list;
  auto w16 = [&](std::uint16_t v) {
    list.resize(list.size() + 2);
    LeStore<std::uint16_t>(&list[list.size() - 2], v);
  };
  std::vector<std::size_t> calls;
  for (int i = 0; i < kRecords; ++i) {
    switch (i % 5) {
      case 0: w16(BGLOP_NOOP); break;
      case 1: w16(BGLOP_SPNT); w16(0); w16(0); w16(0); break;
      case 2: w16(BGLOP_JUMP); w16(4); break;
      case 3: w16(BGLOP_RESLIST); w16(0); w16(1); w16(0); w16(0); w16(0); break;
      case 4: calls.push_back(list.size()); w16(BGLOP_CALL_32); w16(0); w16(0); break;
    }
  }
  w16(BGLOP_EOF);
  // Every CALL runs the RETURN after the end.
  const std::size_t ret = list.size();
  w16(BGLOP_RETURN);
  for (std::size_t at : calls) LeStore<std::int32_t>(&list[at + 2], static_cast<std::int32_t>(ret - at));
  return list;
}

void BM_DisplayListSkipAndFlow(benchmark::State& state) {
  std::vector<std::uint8_t> list = skip_and_flow_list();
  g_nBglMode = BGL_MODE_QUERY;
  // Every CALL's RETURN is one more record run.
  const std::int64_t records = kRecords + kRecords / 5;
  for (auto _ : state) {
    bgl_run_list(list.data(), list.size(), nullptr);
    benchmark::ClobberMemory();
  }
  g_nBglMode = BGL_MODE_DRAW;
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_DisplayListSkipAndFlow);

}  // namespace

BENCHMARK_MAIN();
