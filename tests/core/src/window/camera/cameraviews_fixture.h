// Views with real camera systems over the test's own definition system, a
// user aircraft whose variables come from fields, injected time and frame
// numbers, and neighbours (ground, tower, terrain, containers) as doubles.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/support/sim_double.h"

namespace camview_test {

constexpr double kPi = 3.14159265358979323846;

// The user's aircraft: position and attitude in radians and metres.
class UserSim final : public ozv_test::SimDouble {
 public:
  double lat = 0.5, lon = 1.0, alt = 1000.0;
  double pitch = 0.0, bank = 0.0, heading = 0.3;
  double speed = 0.0;
  bool disabled = false;
  XYZF64 eyepoint{};

  int VarGet(int id, int, double* v, int) override {
    switch (id) {
      case SIMVAR_PLANE_LATITUDE: *v = lat; return 0;
      case SIMVAR_PLANE_LONGITUDE: *v = lon; return 0;
      case SIMVAR_PLANE_ALTITUDE: *v = alt; return 0;
      case SIMVAR_PLANE_PITCH_DEGREES: *v = pitch; return 0;
      case SIMVAR_PLANE_BANK_DEGREES: *v = bank; return 0;
      case SIMVAR_PLANE_HEADING_DEGREES_TRUE: *v = heading; return 0;
      case SIMVAR_TOTAL_VELOCITY: *v = speed; return 0;
      case SIMVAR_SIM_DISABLED: *v = disabled ? 1.0 : 0.0; return 0;
      default: *v = 0.0; return -1;
    }
  }
  int VarGet(int id, int, XYZF64* v) override {
    if (id != SIMVAR_EYEPOINT_POSITION) return -1;
    *v = eyepoint;
    return 0;
  }
  CLatLonAlt Position() const {
    CLatLonAlt p;
    p.m_dLat = lat;
    p.m_dLon = lon;
    p.m_dAlt = alt;
    return p;
  }
};

// Metres east, up and north of `to` as seen from `from`.
inline XYZF64 offset(const CLatLonAlt& from, const CLatLonAlt& to) {
  return XYZF64{std::cos(from.m_dLat) * (to.m_dLon - from.m_dLon) * LON_RADIUS_METERS, to.m_dAlt - from.m_dAlt,
                (to.m_dLat - from.m_dLat) * LAT_RADIUS_METERS};
}
inline double distance(const CLatLonAlt& a, const CLatLonAlt& b) {
  const XYZF64 d = offset(a, b);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
inline CLatLonAlt moved(CLatLonAlt p, double east, double up, double north) {
  const XYZF64 d{east, up, north};
  p.AddMeters(&d);
  return p;
}

struct Clock {
  double frame = 1.0 / 60;
  double step = 1.0 / 60;
  std::uint32_t counter = 100;
  bool faster = false;
};
inline Clock& test_clock() {
  static Clock c;
  return c;
}
inline UserSim*& user() {
  static UserSim* sim = nullptr;
  return sim;
}
// The world's answers: ground elevation (nothing when NaN), the nearest
// tower, the user object id.
struct World {
  double ground = std::nan("");
  int groundQueries = 0;
  bool tower = false;
  LLAF64 towerDegrees{};
};
inline World& world() {
  static World w;
  return w;
}

class CameraViewTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    defs = new CCameraDefinitionSystem;
    g_pCameraDefinitionSystem = defs;
    views->CameraViewSystemCreate = &camera_view_system_create;
    test_clock() = Clock{};
    world() = World{};
    user() = &sim;
    camera_globals() = CAMERA_GLOBALS{};
    camera_time() = CAMERA_TIME{[] { return test_clock().frame; }, [] { return test_clock().step; },
                                [] { return test_clock().counter; }, [] { return test_clock().faster; }};
    sim1->UserSimGet = []() -> ISim* { return user(); };
    g3d->GroundElevationQuery = [](const LATLONALT*, unsigned, double* e) {
      ++world().groundQueries;
      if (std::isnan(world().ground)) return 0;
      *e = world().ground;
      return 1;
    };
    g3d->NearestControlTower = [](LLAF64* p, char name[11]) {
      if (!world().tower) return 0;
      *p = world().towerDegrees;
      std::snprintf(name, 11, "KSEA");
      return 1;
    };
    terrain->LocalVector = [](const LLAF64* from, const LLAF64* to, float* e, float* u, float* n) {
      CLatLonAlt a, b;
      a.SetFromDegrees(from);
      b.SetFromDegrees(to);
      const XYZF64 d = offset(a, b);
      *e = static_cast<float>(d.x);
      *u = static_cast<float>(d.y);
      *n = static_cast<float>(d.z);
      return 0;
    };
    g_bExecPaused = 0;
  }
  void TearDown() override {
    view_window_close_all();
    for (CCameraViewSystem* s : loose) s->Release();
    loose.clear();
    g_pCameraDefinitionSystem = nullptr;
    delete defs;
    camera_time() = CAMERA_TIME{};
    camera_globals() = CAMERA_GLOBALS{};
    user() = nullptr;
    g_bExecPaused = 0;
    ViewTest::TearDown();
  }

  // A definition filled by `fill` and announced as its loader would.
  template <class Fill>
  CCameraDefinition* define(const char* title, std::uint32_t n, Fill fill) {
    CCameraDefinition* d = defs->Add(title, camera_test::guid(n));
    if (!d) return nullptr;
    d->SetCategory(CAMERA_CATEGORY_OUTSIDE);
    d->SetOrigin(CAMERA_ORIGIN_CENTER);
    d->SetTrack(CAMERA_TRACK_NONE);
    d->zoomTable = defs->DefaultZoomTable();
    fill(d);
    // An instance-based definition shows its instances only.
    if (!d->IsInstanceBased()) window_announce_camera(d, d->id, d->fixedPosition.get(), INVALID_OBJECT_ID);
    return d;
  }
  CCameraDefinition* define(const char* title, std::uint32_t n) {
    return define(title, n, [](CCameraDefinition*) {});
  }

  // A camera system on a window of its own, off the window list.
  CCameraViewSystem* loose_system(AWIND* window) {
    auto* s = new CCameraViewSystem(window);
    loose.push_back(s);
    return s;
  }
  CCameraViewSystem* system(AWIND* view) { return dynamic_cast<CCameraViewSystem*>(view->pCameraSystem); }
  // One frame: the counter moves on and the system computes its camera.
  void frame(CCameraViewSystem* s) {
    ++test_clock().counter;
    s->ComputeCameraView(s->window, 0);
  }

  UserSim sim;
  CCameraDefinitionSystem* defs = nullptr;
  std::vector<CCameraViewSystem*> loose;
  camera_test::ScopedCameraStrings cameraStrings;
  TScopedServices<Sim1Services> sim1{g_Sim1Services};
  TScopedServices<G3dServices> g3d{g_G3dServices};
  TScopedServices<TerrainServices> terrain{g_TerrainServices};
  TScopedServices<ContainersServices> containers{g_ContainersServices};
  TScopedServices<ControlsServices> controls{g_ControlsServices};
  TScopedServices<SceneryServices> scenery{g_SceneryServices};
  TScopedServices<VisualFxServices> visualfx{g_VisualFxServices};
  TScopedServices<WeatherServices> weather{g_WeatherServices};
  TScopedServices<G2dServices> g2d{g_G2dServices};
};

}  // namespace camview_test
