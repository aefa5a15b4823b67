// The terrain's C entry points: they own the one engine, check their
// arguments, report misuse and forward to the engine.
#include "core/src/terrain/terrain.h"

#include <cmath>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "core/src/terrain/legacytmfio/legacytmfio_services.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/terrain/terrainengine.h"
#include "core/src/terrain/terrainmodules_services.h"
#include "core/src/terrain/terrainview.h"

ITerrainEngine* terrain_create_instance() {
  TerrainEngine* engine = new (std::nothrow) TerrainEngine();
  if (!engine) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed to create terrain engine");
    return nullptr;
  }
  if (!engine->Init()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain engine failed to initialize");
    delete engine;
    // The water controller an initialisation that failed later made would
    // otherwise live on with no engine.
    if (g_pWaterController && g_TerrainModulesServices.WaterControllerDelete)
      g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
    return nullptr;
  }
  return engine;
}

void terrain_delete_instance() {
  if (g_pWaterController) {
    if (g_TerrainModulesServices.WaterControllerDelete) g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
  }
  ITerrainEngine* pTerrainInstance = g_pTerrainEngine;
  OZV_ASSERT(pTerrainInstance != 0);
  delete pTerrainInstance;
  g_pTerrainEngine = nullptr;
  if (g_TerrainDataServices.VectorDBRelease) g_TerrainDataServices.VectorDBRelease();
}

ITerrainEngine* terrain_get_engine_impl() {
  OZV_ASSERT(g_pTerrainEngine != NULL);
  return g_pTerrainEngine;
}

std::int32_t terrain_query_work_remaining_impl() {
  OZV_ASSERT(g_pTerrainEngine);
  return g_pTerrainEngine ? static_cast<std::int32_t>(g_pTerrainEngine->QueryWorkRemaining()) : 0;
}

void terrain_set_pov_impl(TerrainView* pTerrainView, double lat, double lon, double alt, const MATRIXF32* matrix) {
  OZV_ASSERT(pTerrainView != 0);
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (!pTerrainView || !g_pTerrainEngine) return;
  pTerrainView->SetPOV(lat, lon, alt, matrix);
  pTerrainView->ComputeVisibility();
}

std::int32_t terrain_waterlayer_draw(TerrainView* pTerrainView, std::int32_t pass) {
  OZV_ASSERT(pTerrainView != 0);
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (!pTerrainView || !g_pTerrainEngine) return -1;
  if (!g_pWaterController) {
    OZV_ASSERT(g_pWaterController);
    return -1;
  }
  if (pTerrainView->m_bPovValid && pTerrainView->m_bRender)
    if (CTerrainRenderer* renderer = pTerrainView->GetRenderer()) renderer->RenderWaterLayer(pass);
  return 0;
}

std::int32_t terrain_draw(TerrainView* pTerrainView) {
  OZV_ASSERT(pTerrainView != 0);
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (!pTerrainView || !g_pTerrainEngine) return -1;
  pTerrainView->Render();
  return 0;
}

std::int32_t LatLonToQmic(double dLatInDeg, double dLonInDeg, QMIC* out) {
  OZV_ASSERT((dLatInDeg >= -90.0) && (dLatInDeg <= 90.0));
  OZV_ASSERT((dLonInDeg >= -360.0) && (dLonInDeg <= 360.0));
  if (!(dLatInDeg >= -90.0 && dLatInDeg <= 90.0)) return -1;
  // A longitude that is no number cannot be wrapped or converted.
  if (!std::isfinite(dLonInDeg)) return -1;
  if (std::fabs(dLonInDeg) > 180.0) {
    const double c = std::fmod(dLonInDeg + 180.0, 360.0);
    dLonInDeg = c < 0.0 ? c + 180.0 : c - 180.0;
  }
  *out = QMIC::FromLatLonDeg(dLatInDeg, dLonInDeg);
  return 0;
}

std::int32_t terrain_get_ground_elevation_impl(double latDeg, double lonDeg, std::int32_t kind,
                                               std::uint32_t* surfaceType, double* elevation, double* normal,
                                               std::int32_t* inShadow) {
  if (!g_pTerrainEngine) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_ground_elevation(): no terrain instance");
    return -1;
  }
  if (!elevation) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_ground_elevation(): invalid output pointer");
    return -1;
  }
  QMIC point;
  if (LatLonToQmic(latDeg, lonDeg, &point) != 0) return -1;
  return g_pTerrainEngine->GetGroundElevation(&point, kind, elevation, surfaceType, normal, inShadow);
}

std::int32_t terrain_get_surface_conditions(double latDeg, double lonDeg, std::int32_t* condition) {
  if (!g_pTerrainEngine) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_surface_conditions(): no terrain instance");
    return -1;
  }
  if (!condition) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_surface_conditions(): invalid output pointer");
    return -1;
  }
  QMIC point;
  if (LatLonToQmic(latDeg, lonDeg, &point) != 0) return -1;
  return g_pTerrainEngine->GetSurfaceConditions(&point, condition);
}

std::int32_t terrain_get_season(double latDeg, double lonDeg, std::int32_t* season) {
  if (!g_pTerrainEngine) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_season(): no terrain instance");
    return -1;
  }
  if (!season) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "terrain_get_season(): invalid output pointer");
    return -1;
  }
  QMIC point;
  if (LatLonToQmic(latDeg, lonDeg, &point) != 0) return -1;
  return g_pTerrainEngine->GetSeasonForLocation(&point, season);
}

std::int32_t terrain_add_flattening_polygon(VectorDataBag* bag, std::int32_t /*ignored*/, std::uint32_t count,
                                            const LATLONALT* points) {
  // The bag's reference for the call is the caller's own: the engine takes
  // one of its own when it keeps the bag.
  if (!g_pTerrainEngine) return -1;
  return g_pTerrainEngine->EnqueueFlatteningPolygon(bag, 5, count, points);
}

void terrain_set_settings(const TERRAIN_SETTINGS* pTerrainSettings) {
  OZV_ASSERT(NULL != g_pTerrainEngine);
  OZV_ASSERT(NULL != pTerrainSettings);
  if (g_pTerrainEngine && pTerrainSettings) g_pTerrainEngine->SetSettings(pTerrainSettings, 0);
}

void terrain_get_settings(TERRAIN_SETTINGS* pTerrainSettings) {
  OZV_ASSERT(NULL != g_pTerrainEngine);
  OZV_ASSERT(NULL != pTerrainSettings);
  if (g_pTerrainEngine && pTerrainSettings) g_pTerrainEngine->GetSettings(pTerrainSettings);
}

std::uint32_t terrain_autogen_get_objects(CSceneryRegion* region, void* userData) {
  if (!region) {
    OZV_ASSERT(FALSE);
    return 0;
  }
  if (!g_pTerrainEngine) return 0;
  // The region's record begins with its cell.
  const QMID* cell = reinterpret_cast<const QMID*>(region);
  return g_pTerrainEngine->GetAutogenObjects(cell, g_WorldServices.RegionAutogenObjCallBack, userData);
}

void terrain_autogen_purge_request(std::uint32_t id, std::uint32_t flag) {
  if (id == 0) {
    OZV_ASSERT(FALSE);
    return;
  }
  if (g_pTerrainEngine) g_pTerrainEngine->PurgeAutogenRequest(id, flag);
}

// The camera views' local vector from an eye to a target: the engine's
// relative rotation of the two points.
int terrain_local_vector(const LLAF64* eye, const LLAF64* target, float* east, float* up, float* north) {
  if (!g_pTerrainEngine || !eye || !target || !east || !up || !north) return -1;
  const double a[3] = {eye->lat, eye->lon, eye->alt};
  const double b[3] = {target->lat, target->lon, target->alt};
  float v[3] = {};
  const std::int32_t err = g_pTerrainEngine->ComputeRelativeRotation(a, b, v);
  if (err != 0) return err;
  *east = v[0];
  *up = v[1];
  *north = v[2];
  return 0;
}

void terrain_services_install() {
  TerrainServices& s = g_TerrainServices;
  s.CreateInstance = &terrain_create_instance;
  s.DeleteInstance = &terrain_delete_instance;
  s.GetEngine = &terrain_get_engine_impl;
  s.QueryWorkRemaining = &terrain_query_work_remaining_impl;
  s.SetPov = &terrain_set_pov_impl;
  s.WaterlayerDraw = &terrain_waterlayer_draw;
  s.Draw = &terrain_draw;
  s.LatLonToQmic = &LatLonToQmic;
  s.GetGroundElevation = &terrain_get_ground_elevation_impl;
  s.GetSurfaceConditions = &terrain_get_surface_conditions;
  s.GetSeason = &terrain_get_season;
  s.AddFlatteningPolygon = &terrain_add_flattening_polygon;
  s.SetSettings = &terrain_set_settings;
  s.GetSettings = &terrain_get_settings;
  s.AutogenGetObjects = &terrain_autogen_get_objects;
  s.AutogenPurgeRequest = &terrain_autogen_purge_request;
  s.LocalVector = &terrain_local_vector;
  classificationraster_services_install();
}

void terrain_services_remove() {
  g_TerrainServices = {};
  classificationraster_services_remove();
}
