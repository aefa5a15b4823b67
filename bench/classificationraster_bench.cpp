// The classification rasters: one sample of a ready raster, and the
// engine's class query at a position (find the cell's raster, sample its
// four layers). Goals: under 100 ns and under 1 us, no allocation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/alloc_counter.h"
#include "core/src/api/debugr.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "core/src/terrain/terrainengine.h"
#include "tools/terrainfixture/terrainfixture.h"

namespace {

// A ready raster of a cell with a mask and a directory map on its land
// classes, as the real ones have.
TSmartPtr<ClassificationRaster> ready_raster(const QMID& cell) {
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
  const auto u = static_cast<std::uint32_t>(cell.GetAdjU()), v = static_cast<std::uint32_t>(cell.GetAdjV());
  for (std::uint32_t type = 3; type <= 6; ++type) {
    terrain_fixture::HandDelivery delivery;
    delivery.key = {type, u, v, 7, type == 6 ? 1u : 0u};
    delivery.quad = new RasterDB::RasterQuad(delivery.key);
    std::uint8_t* pixels = delivery.quad->SetImage(IMG_8_BIT_INDEXED, 257, 257, 257, 257 * 257, 8);
    for (int i = 0; i < 257 * 257; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    if (type == 3) {
      std::uint8_t* mask = delivery.quad->SetMask(257, 257, 257, 257 * 257);
      for (int i = 0; i < 257 * 257; ++i) mask[i] = 0xFF;
      std::uint16_t* map = delivery.quad->SetDirectoryMap(257, 257);
      for (int i = 0; i < 257 * 257; ++i) map[i] = static_cast<std::uint16_t>(i);
    }
    raster->OnCompletion(&delivery);
  }
  return raster;
}

struct Setup {
  Setup() {
    // The engine asks the configuration for its settings; there is none.
    DEBUGR_OPTIONS quiet;
    quiet.outputDebugString = false;
    quiet.enableAsserts = false;
    debugr_init(&quiet);
    ClassificationRaster::Init(&quads);
  }
  ~Setup() {
    ClassificationRaster::FlushCache();
    ClassificationRaster::Deinit();
  }
  terrain_fixture::SilentRasterQuads quads;
};

// Level-30 points spread over the cell, so the samples do not all hit one
// cache line.
QMIC point_in(const QMID& cell, std::uint32_t i) {
  return QMIC{(cell.GetAdjU() << 23) + static_cast<std::int32_t>((i * 2654435761u) & 0x7FFFFF),
              (cell.GetAdjV() << 23) + static_cast<std::int32_t>((i * 40503u * 2654435761u) & 0x7FFFFF)};
}

void BM_ClassificationRasterSample(benchmark::State& state) {
  Setup setup;
  const QMID cell(40, 20, 7);
  TSmartPtr<ClassificationRaster> raster = ready_raster(cell);
  if (raster->GetStatus() != ClassificationRaster::STATUS_READY) {
    state.SkipWithError("the raster is not ready");
    return;
  }
  std::uint32_t i = 0;
  std::int32_t value = 0, directory = 0;
  bench::TimePerCall(state, "sample", [&] {
    raster->GetSample(i & 3, point_in(cell, i), &value, &directory);
    ++i;
    benchmark::DoNotOptimize(value);
  });
}

void BM_ClassQueryAtAPosition(benchmark::State& state) {
  Setup setup;
  // The engine registers its scenery-reset callbacks; nothing else of it
  // runs here.
  TScopedServices<SceneryServices> scenery(g_SceneryServices);
  scenery->FeResetStartCallbackAdd = [](std::int32_t, void (*)(void*), void*) { return true; };
  scenery->FeResetCompleteCallbackAdd = [](std::int32_t, void (*)(void*), void*) { return true; };
  scenery->FeResetStartCallbackRemove = [](void (*)(void*)) { return true; };
  scenery->FeResetCompleteCallbackRemove = [](void (*)(void*)) { return true; };
  const QMID cell(40, 20, 7);
  TSmartPtr<ClassificationRaster> raster = ready_raster(cell);
  auto engine = std::make_unique<TerrainEngine>();
  std::uint32_t i = 0;
  CLASS_VALUES values;
  bench::TimePerCall(state, "query", [&] {
    const QMIC at = point_in(cell, i++);
    engine->GetClassValuesForLocation(&at, false, &values);
    benchmark::DoNotOptimize(values);
  });
}

}  // namespace

BENCHMARK(BM_ClassificationRasterSample);
BENCHMARK(BM_ClassQueryAtAPosition);

BENCHMARK_MAIN();
