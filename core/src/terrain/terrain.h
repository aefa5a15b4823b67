// The terrain's C entry points as the terrain module defines them; the rest
// of the program reaches them through g_TerrainServices
// (terrain_services.h), which terrain_services_install fills.
#pragma once

#include <cstdint>

#include "core/src/terrain/iterrainengine.h"

struct MATRIXF32;
struct LLAF64;
class CSceneryRegion;

// A constructed and initialised engine, or null (after its report); the
// caller stores it in g_pTerrainEngine.
ITerrainEngine* terrain_create_instance();
// Deletes the water controller, the engine and the vector database.
void terrain_delete_instance();
ITerrainEngine* terrain_get_engine_impl();
std::int32_t terrain_query_work_remaining_impl();
void terrain_set_pov_impl(TerrainView* view, double lat, double lon, double alt, const MATRIXF32* matrix);
std::int32_t terrain_waterlayer_draw(TerrainView* view, std::int32_t pass);
std::int32_t terrain_draw(TerrainView* view);
// Degrees to a level-30 point: 0, or -1 (output untouched) for a latitude
// outside [-90, 90] or a longitude that is no finite number. Longitudes
// beyond 180 degrees either way are wrapped.
std::int32_t LatLonToQmic(double dLatInDeg, double dLonInDeg, QMIC* out);
std::int32_t terrain_get_ground_elevation_impl(double latDeg, double lonDeg, std::int32_t kind,
                                               std::uint32_t* surfaceType, double* elevation, double* normal,
                                               std::int32_t* inShadow);
std::int32_t terrain_get_surface_conditions(double latDeg, double lonDeg, std::int32_t* condition);
std::int32_t terrain_get_season(double latDeg, double lonDeg, std::int32_t* season);
std::int32_t terrain_add_flattening_polygon(VectorDataBag* bag, std::int32_t ignored, std::uint32_t count,
                                            const LATLONALT* points);
void terrain_set_settings(const TERRAIN_SETTINGS* settings);
void terrain_get_settings(TERRAIN_SETTINGS* settings);
std::uint32_t terrain_autogen_get_objects(CSceneryRegion* region, void* userData);
void terrain_autogen_purge_request(std::uint32_t id, std::uint32_t flag);
// East, up and north metres from an eye to a target (degrees, metres): 0, or
// -1 without an engine or with a null argument.
int terrain_local_vector(const LLAF64* eye, const LLAF64* target, float* east, float* up, float* north);

// Fills and empties g_TerrainServices.
void terrain_services_install();
void terrain_services_remove();
