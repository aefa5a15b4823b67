// One frame of a 3-D view's camera: the camera system computing its current
// camera (a cockpit camera, and a chase camera that lags behind a moving
// aircraft) into the eye, attitude and view matrix.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "tests/support/sim_double.h"

namespace {

class MovingAircraft final : public ozv_test::SimDouble {
 public:
  double lat = 0.5;
  int VarGet(int id, int, double* v, int) override {
    switch (id) {
      case SIMVAR_PLANE_LATITUDE: *v = lat; return 0;
      case SIMVAR_PLANE_LONGITUDE: *v = 1.0; return 0;
      case SIMVAR_PLANE_ALTITUDE: *v = 1000.0; return 0;
      case SIMVAR_PLANE_HEADING_DEGREES_TRUE: *v = 0.3; return 0;
      default: *v = 0.0; return -1;
    }
  }
};
MovingAircraft g_aircraft;
std::uint32_t g_frame = 0;

void camera_frame(benchmark::State& state, int origin, int track) {
  camera_definition_system_create();
  g_Sim1Services.UserSimGet = []() -> ISim* { return &g_aircraft; };
  // A flat-earth local vector in place of the terrain engine's.
  g_TerrainServices.LocalVector = [](const LLAF64* from, const LLAF64* to, float* e, float* u, float* n) {
    const double rad = 3.14159265358979323846 / 180.0;
    *n = static_cast<float>((to->lat - from->lat) * rad * LAT_RADIUS_METERS);
    *e = static_cast<float>(std::cos(from->lat * rad) * (to->lon - from->lon) * rad * LON_RADIUS_METERS);
    *u = static_cast<float>(to->alt - from->alt);
    return 0;
  };
  camera_time() = CAMERA_TIME{[] { return 1.0 / 60; }, [] { return 1.0 / 60; }, [] { return ++g_frame; },
                              [] { return false; }};
  CCameraDefinition* d = g_pCameraDefinitionSystem->Add("Bench", GUID{0xBE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
  d->SetOrigin(origin);
  d->SetTrack(track);
  d->zoomTable = g_pCameraDefinitionSystem->DefaultZoomTable();
  AWIND window{};
  window.offscreen.dim = IPOINT{1280, 720};
  auto* system = new CCameraViewSystem(&window);
  system->SelectCameraByGuid(d->guid);
  for (auto _ : state) {
    g_aircraft.lat += 1e-7;
    system->ComputeCameraView(&window, 0);
    benchmark::DoNotOptimize(system->viewMatrix);
  }
  system->Release();
  camera_definition_system_delete();
  camera_time() = CAMERA_TIME{};
  g_Sim1Services.UserSimGet = nullptr;
  g_TerrainServices.LocalVector = nullptr;
}

void BM_CameraFrameCockpit(benchmark::State& state) {
  camera_frame(state, CAMERA_ORIGIN_COCKPIT, CAMERA_TRACK_NONE);
}
BENCHMARK(BM_CameraFrameCockpit);

void BM_CameraFrameChase(benchmark::State& state) {
  camera_frame(state, CAMERA_ORIGIN_CENTER, CAMERA_TRACK_FLAT_CHASE);
}
BENCHMARK(BM_CameraFrameChase);

}  // namespace

BENCHMARK_MAIN();
