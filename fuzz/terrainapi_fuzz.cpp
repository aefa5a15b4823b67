// The terrain's C entry points and its settings with any numbers (not a
// number, infinities, huge values) and any settings records and dates:
// conversions either fail leaving their output alone or land on the grid,
// and the settings the engine keeps stay within their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/terrain.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/terrain/terrainengine.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tests/core/src/terrain/terrain_doubles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static terrain_test::TerrainWorld* world = new terrain_test::TerrainWorld;
  static TerrainEngine* engine = [] {
    auto* e = static_cast<TerrainEngine*>(terrain_create_instance());
    fuzz_check(e != nullptr);
    g_pTerrainEngine = e;
    e->PostCreationInit();
    e->CreateView(nullptr);
    return e;
  }();
  (void)world;
  FuzzReader r{data, size};
  for (int step = 0; step < 64 && r.left > 0; ++step) {
    switch (r.take<std::uint8_t>() % 6) {
      case 0: {
        const double lat = r.take<double>(), lon = r.take<double>();
        QMIC out{-1, -1};
        if (LatLonToQmic(lat, lon, &out) == 0) {
          fuzz_check(out.m_iU >= 0 && out.m_iU <= QmicPer360Lon_c);
          fuzz_check(out.m_iV >= 0 && out.m_iV <= QmicPer180Lat_c);
        } else {
          fuzz_check(out == (QMIC{-1, -1}));
        }
        break;
      }
      case 1: {
        double elevation = 0.0, normal[3];
        std::uint32_t surface = 0;
        std::int32_t shadow = 0;
        const double lat = r.take<double>(), lon = r.take<double>();
        terrain_get_ground_elevation_impl(lat, lon, r.take<std::int32_t>(), &surface, &elevation, normal, &shadow);
        break;
      }
      case 2: {
        std::int32_t out = 0;
        const double lat = r.take<double>(), lon = r.take<double>();
        terrain_get_surface_conditions(lat, lon, &out);
        terrain_get_season(lat, lon, &out);
        break;
      }
      case 3: {
        const TERRAIN_SETTINGS in = r.take<TERRAIN_SETTINGS>();
        terrain_set_settings(&in);
        TERRAIN_SETTINGS kept{};
        terrain_get_settings(&kept);
        fuzz_check(kept.meshComplexity <= 100);
        fuzz_check(kept.meshResolution >= 15 && kept.meshResolution <= 29);
        fuzz_check(std::isfinite(kept.lodRadius) && kept.lodRadius > 0.0 && kept.lodRadius <= 8.0);
        fuzz_check(engine->GetViewMaxLevel() < 30);
        fuzz_check(engine->GetAutogenDensityPercent() <= 100);
        break;
      }
      case 4: {
        QMID region(r.take<std::int32_t>(), r.take<std::int32_t>(), r.take<std::int32_t>());
        terrain_autogen_get_objects(reinterpret_cast<CSceneryRegion*>(&region), nullptr);
        terrain_autogen_purge_request(r.take<std::uint32_t>(), r.take<std::uint32_t>());
        break;
      }
      case 5: {
        TIME_INFO_FIELDS& t = terrain_test::sw().time;
        t.zuluYear = r.take<std::int32_t>();
        t.zuluMonth = r.take<std::int32_t>();
        t.zuluDayOfYear = r.take<std::int32_t>();
        t.zuluHour = r.take<std::int32_t>();
        t.zuluMinute = r.take<std::int32_t>();
        engine->UpdateTime(r.take<std::uint8_t>() & 1);
        terrain_test::log().clear();
        break;
      }
    }
  }
  terrain_test::log().clear();
  return 0;
}
