// What the rest of the program calls in the weather. The weather module fills
// the table at its start-up and empties it at shutdown; while an entry is
// empty that part is not built or not started, and each caller takes the
// absent path its own code defines.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/weather/weatherdata.h"

struct AWIND;
struct QMIC;
class QMID;

// One version of a cell's weather raster (a 33 x 33 grid), counted.
class WeatherRasterVersion {
 public:
  virtual LONG AddRef() = 0;
  virtual LONG Release() = 0;
  // The samples at a level-30 point; the first is the snow flag. False,
  // after its report, outside the raster.
  virtual bool GetSample(const QMIC& point, std::int32_t* first, std::int32_t* second) = 0;

 protected:
  virtual ~WeatherRasterVersion() = default;
};

// The weather raster producer (a pipeline producer of per-cell weather
// rasters) as the terrain engine holds it.
class IWeatherRasterProducer {
 public:
  virtual void CancelAllRequests() = 0;
  virtual void Release() = 0;

 protected:
  ~IWeatherRasterProducer() = default;
};

struct WeatherServices {
  // Sorts the clouds of a window for their alpha drawing (empty: no clouds).
  void (*CloudsSortForAlpha)(AWIND* window) = nullptr;
  // Weather_RefreshVisuals: re-seeds the sky after a weather change.
  void (*WeatherRefreshVisuals)() = nullptr;
  // What the application shell needs of the weather at start-up and
  // shutdown. Filled when the weather is built into the program; while an entry
  // is null there is no weather system.
  // weather_init: reads and writes back [Weather], starts the system.
  void (*WeatherInit)() = nullptr;
  // TManagedSingleton<SkyCacheSetManager>::Destroy.
  void (*SkyCacheSetManagerDestroy)() = nullptr;
  // Weather_conditions_at_lla_fixed_point (position, 1) as the views read it:
  // the types of the cloud layers there into `types` (at most `capacity`);
  // the number of layers, or -1 when there is no observation or no layer
  // list. Empty: no weather, -1.
  int (*CloudLayerTypesAt)(const void* lla, int flag, int* types, int capacity) = nullptr;
  // Weather_GetWthdataAtLla (position, request flags, record): non-zero on
  // success, -1 for an invalid parameter. Empty: the objects keep the
  // standard atmosphere.
  int (*WeatherGetWthdataAtLla)(const LATLONALT* position, unsigned flags, WeatherData* record) = nullptr;
  // CreateWeatherRasterProducer: a producer or null. Empty: none.
  IWeatherRasterProducer* (*CreateWeatherRasterProducer)() = nullptr;
  // Weather_GetPrecipConditionsAtLla (position, out precipitation kind of
  // the lowest cloud layer: 0 none, 1, 2 snow): false, after the weather
  // system's own report, without a weather system or observation.
  bool (*WeatherGetPrecipConditionsAtLla)(const LATLONALT* position, int* lowestLayerPrecipitation) = nullptr;
  // The current version of the weather raster of a cell, as a reference the
  // caller releases; null when the cell has none (yet). Any thread. Empty:
  // no weather rasters.
  WeatherRasterVersion* (*WeatherRasterCurrentVersion)(const QMID* cell) = nullptr;
  // Weather_conditions_at_lla_fixed_point (position, request) as the display
  // lists read it: the observation's three surface values (the first value,
  // a direction in degrees, a level of 1 to 5); false when there is no
  // observation. Empty: no weather.
  bool (*SurfaceValuesAt)(const LATLONALT* position, int request, float* value, float* direction,
                          int* level) = nullptr;
};
inline WeatherServices g_WeatherServices;
