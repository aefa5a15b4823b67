// The engine's answers about one point or one cell: ground elevation and
// surface type, class values from the classification rasters, water from
// the composited texture, snow, season, region and terrain images.
#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/terrainengine.h"
#include "core/src/terrain/terrainimage_iface.h"
#include "core/src/terrain/terrainmodules_services.h"
#include "core/src/terrain/texturing/texturing_services.h"
#include "core/src/weather/weather_services.h"

namespace {

// Not available yet (IsInWater).
constexpr std::int32_t kNotAvailable = 0x40002;

void report_not_primary() {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
}

// The level-29 cell of a normalised point.
QMID cell_of(const QMIC& normalized) { return QMID(normalized.m_iU >> 1, normalized.m_iV >> 1, 29); }

// The current weather raster version of a cell, or null.
WeatherRasterVersion* weather_version(const QMID& cell) {
  return g_WeatherServices.WeatherRasterCurrentVersion ? g_WeatherServices.WeatherRasterCurrentVersion(&cell)
                                                       : nullptr;
}

// The precipitation kind of the lowest cloud layer at a point; false when
// the weather could not say (after its own report).
bool precipitation_at(const QMIC& point, int* kind) {
  if (!g_WeatherServices.WeatherGetPrecipConditionsAtLla) {
    OZV_ASSERT_MSG(false, "WeatherSystem::GetInstance()");
    return false;
  }
  const LATLONALT where = TerrainEngine::QmicToLatLonAlt(point);
  return g_WeatherServices.WeatherGetPrecipConditionsAtLla(&where, kind);
}

}  // namespace

LATLONALT TerrainEngine::QmicToLatLonAlt(const QMIC& point) {
  LATLONALT lla{};
  const double latMeters = (90.0 - point.m_iV * 3.3527612686157227e-7) * 111130.55555555556;
  lla.lat = static_cast<std::int64_t>(std::llround(latMeters * 65536.0)) << 16;
  // Western longitudes are negative here: through a 64-bit integer they wrap
  // into the unsigned angle instead of being cut off.
  const double lonUnits = (point.m_iU * 4.470348358154297e-7 - 180.0) * 11930464.711111112;
  const std::uint32_t lon32 = static_cast<std::uint32_t>(static_cast<std::int64_t>(lonUnits));
  lla.lon = static_cast<std::int64_t>(static_cast<std::uint64_t>(std::llround(lon32 * 65536.0)) << 16);
  return lla;
}

std::int32_t TerrainEngine::GetGroundElevation(const QMIC* point, std::int32_t kind, double* elevation,
                                               std::uint32_t* surfaceType, double* normal, std::int32_t* inShadow) {
  std::int32_t result = 0;
  if (elevation || normal) {
    if (m_pElevationQueries) {
      result = m_pElevationQueries->QueryElevation(point, kind, elevation, normal, inShadow);
    } else {
      // No elevation data anywhere: level ground at 0, facing up.
      if (elevation) *elevation = 0.0;
      if (normal) {
        normal[0] = 0.0;
        normal[1] = 1.0;
        normal[2] = 0.0;
      }
      if (inShadow) *inShadow = 0;
      result = 2;
    }
  }
  if (surfaceType) {
    if (result != 0)
      *surfaceType = result == 2 ? 254u : 255u;
    else
      result = DetermineSurfaceType(point, surfaceType);
  }
  return result;
}

std::uint32_t TerrainEngine::SurfaceTypeForLandClass(std::int32_t landClass) {
  // Land classes 0..145, as ranges of equal surface type: {last class, type}.
  struct Range {
    std::uint8_t last, type;
  };
  static constexpr Range kRanges[] = {
      {0, 2},     {1, 10},    {2, 6},     {6, 11},    {7, 3},     {8, 12},    {9, 3},     {10, 6},
      {11, 3},    {12, 9},    {13, 11},   {15, 255},  {17, 3},    {18, 255},  {29, 11},   {31, 1},
      {34, 11},   {38, 1},    {39, 255},  {41, 3},    {42, 6},    {43, 11},   {47, 3},    {48, 11},
      {49, 255},  {50, 12},   {53, 3},    {58, 11},   {59, 3},    {62, 11},   {64, 3},    {68, 255},
      {69, 12},   {71, 255},  {72, 11},   {75, 255},  {76, 1},    {77, 255},  {78, 11},   {88, 255},
      {91, 11},   {93, 1},    {94, 3},    {99, 255},  {100, 2},   {121, 10},  {122, 9},   {126, 2},
      {127, 254}, {128, 1},   {129, 12},  {130, 7},   {131, 12},  {132, 13},  {133, 14},  {135, 1},
      {136, 0},   {140, 12},  {141, 14},  {143, 9},   {145, 11},
  };
  if (landClass >= 0 && landClass < 146) {
    for (const Range& r : kRanges)
      if (landClass <= r.last) return r.type;
  }
  if (landClass >= 252 && landClass <= 254) return 254;
  return 255;
}

std::int32_t TerrainEngine::DetermineSurfaceType(const QMIC* point, std::uint32_t* surfaceType) {
  if (!surfaceType || !point) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::DetermineSurfaceType: bad params");
    return -1;
  }
  CLASS_VALUES values;
  if (GetClassValuesForLocation(point, true, &values) == 0) {
    *surfaceType = 254;
    return 2;
  }
  // Whatever the query gave, the values may be the defaults.
  *surfaceType = SurfaceTypeForLandClass(values.landClass);
  if (*surfaceType == 2) return 0;
  bool water = false;
  if (IsInWater(point, &water) != 0) return 2;
  if (water) *surfaceType = 2;
  return 0;
}

std::int32_t TerrainEngine::IsInWater(const QMIC* point, bool* water) {
  if (!water || !point) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::IsInWater: bad params");
    return -1;
  }
  const QMIC p = point->Normalized();
  const QMID cell = cell_of(p);
  CompositeTextureVersion* version = nullptr;
  const std::int32_t found = g_TerrainTexturingServices.CompositeTextureCurrentVersion
                                 ? g_TerrainTexturingServices.CompositeTextureCurrentVersion(&cell, &version)
                                 : -1;
  if (found != 2 || !version) {
    if (version) version->Release();
    return -1;
  }
  std::int32_t cu = 0, cv = 0, level = 0;
  version->GetKey(&cu, &cv, &level);
  std::int32_t result = -1;
  if (level >= 0 && level <= 30) {
    const int s = 30 - level;
    const std::int64_t x0 = std::int64_t{cu} << s, x1 = (std::int64_t{cu} + 1) << s;
    const std::int64_t y0 = std::int64_t{cv} << s, y1 = (std::int64_t{cv} + 1) << s;
    const float width = static_cast<float>(version->GetWidth());
    const float height = static_cast<float>(version->GetHeight());
    const auto px = static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(p.m_iU - x0) * (width - 1.0f) / static_cast<float>(x1 - x0)));
    const auto py = static_cast<std::int32_t>(
        std::nearbyint(static_cast<float>(p.m_iV - y0) * (height - 1.0f) / static_cast<float>(y1 - y0)));
    std::uint8_t pixel[4] = {};
    const std::int32_t read = version->ReadPixel(px, py, pixel);
    if (read == 2) {
      *water = pixel[3] != 255;
      result = 0;
    } else if (read == 3) {
      result = kNotAvailable;
    }
  }
  version->Release();
  return result;
}

bool TerrainEngine::IsSnowing(const QMIC* point) {
  report_not_primary();
  int kind = 0;
  return point && precipitation_at(*point, &kind) && kind == 2;
}

// Primary thread: condition 0 dry, 1 wet, 3 snow; 2 when neither the class
// data nor the weather could answer.
std::int32_t TerrainEngine::GetSurfaceConditions(const QMIC* point, std::int32_t* condition) {
  if (!condition || !point) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetSurfaceConditions: bad params");
    return -1;
  }
  std::int32_t season = 3;
  if (GetSeasonForLocation(point, &season) != 0) {
    *condition = 0;
    return 2;
  }
  report_not_primary();
  if (season == 1) {
    *condition = 3;
    return 0;
  }
  int precipitation = 0;
  if (!precipitation_at(*point, &precipitation)) {
    *condition = 0;
    return 2;
  }
  *condition = precipitation == 2 ? 3 : precipitation == 1 ? 1 : 0;
  return 0;
}

std::int32_t TerrainEngine::GetSeasonForLocation(const QMIC* point, std::int32_t* season) {
  if (!season || !point) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetSeasonForLocation: bad params");
    return -1;
  }
  CLASS_VALUES values;
  GetClassValuesForLocation(point, true, &values);
  *season = values.season;
  return 0;
}

std::int32_t TerrainEngine::GetRegionForLocation(const QMIC* point, std::uint32_t* region) {
  if (!region) {
    OZV_ASSERT_MSG(false, "puRegion != NULL");
    return -1;
  }
  CLASS_VALUES values;
  const std::int32_t result = GetClassValuesForLocation(point, false, &values);
  if (result == 2) {
    *region = static_cast<std::uint32_t>(values.region);
  } else {
    // Pending and aborted queries are no failures: the data comes later.
    if (result != 0 && result != 3) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to query for region!");
    *region = 0xFFFFFFFFu;
  }
  return result;
}

std::int32_t TerrainEngine::GetClassValuesForLocation(const QMIC* point, ClassificationRaster* raster, bool weather,
                                                      WeatherRasterVersion* weatherVersion, CLASS_VALUES* out) {
  if (!raster || !out || !point) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassValuesForLocation: bad params");
    return 1;
  }
  std::int32_t result = raster->GetStatus();
  if (result != ClassificationRaster::STATUS_READY) return result;
  std::int32_t value = 0, directory = 0;
  if (raster->GetSample(ClassificationRaster::LAYER_LAND_CLASS, *point, &value, &directory)) {
    out->landClass = value;
    out->landClassDirectory = directory;
  } else {
    result = 1;
  }
  if (raster->GetSample(ClassificationRaster::LAYER_WATER_CLASS, *point, &value, &directory)) {
    out->waterClass = value;
    out->waterClassDirectory = directory;
  } else {
    result = 1;
  }
  if (raster->GetSample(ClassificationRaster::LAYER_REGION, *point, &value, nullptr))
    out->region = value;
  else
    result = 1;
  const bool season = raster->GetSample(ClassificationRaster::LAYER_SEASON, *point, &value, nullptr);
  if (season)
    out->season = value;
  else
    result = 1;
  if (weather && season && out->season != 1) {
    if (weatherVersion) {
      std::int32_t snow = 0, other = 0;
      if (weatherVersion->GetSample(*point, &snow, &other) && snow != 0) out->season = 1;
    } else if (is_primary_thread() && IsSnowing(point)) {
      // Only the primary thread may ask the weather system itself.
      out->season = 1;
    }
  }
  return result;
}

std::int32_t TerrainEngine::GetClassValuesForLocation(const QMIC* point, bool weather, CLASS_VALUES* out) {
  if (!point || !out) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassValuesForLocation: bad params");
    return 1;
  }
  const QMIC p = point->Normalized();
  const QMID cell = cell_of(p);
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
  if (!raster) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassValuesForLocation: request failed");
    return 1;
  }
  WeatherRasterVersion* version = weather ? weather_version(cell) : nullptr;
  const std::int32_t result = GetClassValuesForLocation(&p, raster, weather, version, out);
  if (version) version->Release();
  return result;
}

std::int32_t TerrainEngine::GetClassCornerValuesForBlock(const QMID* cell, ClassificationRaster* raster, bool weather,
                                                         WeatherRasterVersion* weatherVersion,
                                                         BLOCK_CORNER_VALUES* out) {
  if (!out || !cell) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassCornerValuesForBlock: bad params");
    return 1;
  }
  out->cell = *cell;
  std::int32_t result = 2;
  if (!raster) return result;
  result = raster->GetStatus();
  if (result != ClassificationRaster::STATUS_READY) return result;
  for (int corner = 0; corner < 4; ++corner) {
    const QMIC point = cell->GetCornerQmic(corner);
    const std::int32_t r =
        GetClassValuesForLocation(&point, raster, weather, weatherVersion, &out->corners[corner]);
    if (r != ClassificationRaster::STATUS_READY) result = r;
  }
  return result;
}

std::int32_t TerrainEngine::GetClassCornerValuesForBlock(const QMID* cell, bool weather, BLOCK_CORNER_VALUES* out) {
  if (!out || !cell) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassCornerValuesForBlock: bad params");
    return 1;
  }
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(*cell);
  if (!raster) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetClassCornerValuesForBlock: request failed");
    return 1;
  }
  WeatherRasterVersion* version = weather ? weather_version(*cell) : nullptr;
  const std::int32_t result = GetClassCornerValuesForBlock(cell, raster, weather, version, out);
  if (version) version->Release();
  return result;
}

std::int32_t TerrainEngine::RequestTerrainImage(const QMID* cell, std::uint32_t kind, ITerrainImage** image) {
  if (!image || !cell) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::RequestTerrainImage: bad params");
    return -1;
  }
  ITerrainImage* found = g_TerrainModulesServices.TerrainImageManagerRequest
                             ? g_TerrainModulesServices.TerrainImageManagerRequest(cell, kind)
                             : nullptr;
  ITerrainImage* old = *image;
  *image = found;
  if (old) old->Release();
  if (!found) return -1;
  switch (found->GetImageStatus()) {
    case ITerrainImage::Status_Pending:
      return ERR_PENDING;
    case ITerrainImage::Status_Ready:
      return 0;
    default:
      return -1;
  }
}
