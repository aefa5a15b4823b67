// The reporter's cost per report: an assertion that reaches the assertion
// reporter (its box text with the call stack, the box answered at once) and
// sites that the settings silence, which must stay under a microsecond.
// Every output is closed, so only the reporter's own work is measured.
#include <benchmark/benchmark.h>

#include <string>

#include "core/src/api/debugr.h"
#include "core/src/platform/win/msgbox.h"

OZV_DBG_OBJ(3);

namespace {

int answer_ignore(void*, const char*) { return plat::win::IDIGNORE; }

// Outputs closed, boxes answered with Ignore; `verbosity` as the settings
// give it (double-zero-terminated).
void set_up(const char* verbosity) {
  DEBUGR_OPTIONS o;
  o.outputDebugString = false;
  o.disableClipboardCopy = true;
  o.verbosityList = verbosity;
  debugr_init(&o);
  debugr_box_answer_set(&answer_ignore, nullptr);
}

__attribute__((noinline)) void failed_check(int value) { OZV_ASSERT(value == 0); }

// The first report opens the symbol engine: that is paid once per process,
// before the measured loop.
void BM_AssertionReport(benchmark::State& state) {
  set_up(nullptr);
  failed_check(1);
  for (auto _ : state) failed_check(1);
  debugr_box_answer_set(nullptr, nullptr);
}

// A file whose key in the settings is 0: its trace sites test the level word
// and do nothing more.
void BM_TraceSilencedBySettings(benchmark::State& state) {
  static const char kList[] = "\\debugr_bench=0\0\0";
  set_up(kList);
  s_dbgObj.level = 3 + DBG_OBJ_UNINITIALISED;
  for (auto _ : state) OZV_TRACE(3, "silenced %d\n", 1);
  debugr_box_answer_set(nullptr, nullptr);
}

// A detailed trace through a record at the trace level: the sink filters it
// before any formatting.
void BM_ReportBelowTheTraceLevel(benchmark::State& state) {
  set_up(nullptr);
  static DBG_OBJ record = {3 + DBG_OBJ_UNINITIALISED, "bench\\record.cpp", nullptr, nullptr};
  for (auto _ : state)
    benchmark::DoNotOptimize(debugr_report(&record, DEBUGR_LEVEL_DETAIL, "filtered %d\n", 1));
  debugr_box_answer_set(nullptr, nullptr);
}

// Every trace silenced by the "all" switch at 0.
void BM_TraceSilencedByTheAllSwitch(benchmark::State& state) {
  static const char kList[] = "all=0\0\0";
  set_up(kList);
  for (auto _ : state)
    benchmark::DoNotOptimize(debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "filtered %d\n", 1));
  debugr_box_answer_set(nullptr, nullptr);
}

}  // namespace

BENCHMARK(BM_AssertionReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceSilencedBySettings);
BENCHMARK(BM_ReportBelowTheTraceLevel);
BENCHMARK(BM_TraceSilencedByTheAllSwitch);

BENCHMARK_MAIN();
