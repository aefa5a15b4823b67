// A camera computed from any outside values: the aircraft's position and
// attitude (not-a-number and infinite values included), head-tracker samples,
// the definition's kind, offsets, chase values and zoom, and the ground and
// tower answers. The eye, the attitude and the view matrix stay numbers
// and in range.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/src/controls/controls_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/platform/input/headtracker.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tests/support/sim_double.h"

namespace {

class FuzzAircraft final : public ozv_test::SimDouble {
 public:
  double values[8] = {};
  int VarGet(int id, int, double* v, int) override {
    switch (id) {
      case SIMVAR_PLANE_LATITUDE: *v = values[0]; return 0;
      case SIMVAR_PLANE_LONGITUDE: *v = values[1]; return 0;
      case SIMVAR_PLANE_ALTITUDE: *v = values[2]; return 0;
      case SIMVAR_PLANE_PITCH_DEGREES: *v = values[3]; return 0;
      case SIMVAR_PLANE_BANK_DEGREES: *v = values[4]; return 0;
      case SIMVAR_PLANE_HEADING_DEGREES_TRUE: *v = values[5]; return 0;
      case SIMVAR_TOTAL_VELOCITY: *v = values[6]; return 0;
      default: *v = 0.0; return -1;
    }
  }
};

FuzzAircraft g_aircraft;
plat::input::HEADTRACKER_DATA g_sample;
double g_ground;
LLAF64 g_tower;
std::uint32_t g_frame;

bool finite_pbh(const CPitchBankHeading& p) {
  return std::fabs(p.m_fPitch) <= 1.5708f && std::fabs(p.m_fBank) <= 3.1416f && std::fabs(p.m_fHeading) <= 3.1416f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  FuzzReader in{data, size};
  camera_definition_system_create();
  g_Sim1Services.UserSimGet = []() -> ISim* { return &g_aircraft; };
  g_ControlsServices.HeadTrackerGetData = [](plat::input::HEADTRACKER_DATA* s) {
    *s = g_sample;
    return 0;
  };
  g_G3dServices.GroundElevationQuery = [](const LATLONALT*, unsigned, double* e) {
    *e = g_ground;
    return 1;
  };
  g_G3dServices.NearestControlTower = [](LLAF64* p, char name[11]) {
    *p = g_tower;
    name[0] = '\0';
    return 1;
  };
  camera_time() = CAMERA_TIME{[] { return 1.0 / 30; }, [] { return 1.0 / 30; }, [] { return ++g_frame; },
                              [] { return false; }};

  CCameraDefinition* d = g_pCameraDefinitionSystem->Add("Fuzz", GUID{0xF0, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
  d->zoomTable = g_pCameraDefinitionSystem->DefaultZoomTable();
  d->SetOrigin(1 + in.take<std::uint8_t>() % 7);
  d->SetTrack(1 + in.take<std::uint8_t>() % 8);
  d->SetSnapPbhAdjust(1 + in.take<std::uint8_t>() % 4);
  d->SetTargetCategory(1 + in.take<std::uint8_t>() % 5);
  d->xyzAdjust = in.take<std::uint8_t>() & 1;
  d->transition = in.take<std::uint8_t>() & 1;
  d->SetBiasXyz(in.take<float>(), in.take<float>(), in.take<float>());
  d->SetChaseDistance(in.take<float>());
  d->SetChaseAltitude(in.take<float>());
  d->SetFixedPosition(LLAF64{in.take<double>(), in.take<double>(), in.take<double>()});
  g_ground = in.take<double>();
  g_tower = LLAF64{in.take<double>(), in.take<double>(), in.take<double>()};

  AWIND window{};
  window.offscreen.dim = IPOINT{in.take<std::int16_t>(), in.take<std::int16_t>()};
  auto* system = new CCameraViewSystem(&window);
  system->SelectCameraByGuid(d->guid);
  system->SetZoom(in.take<float>());
  system->SetXYZMeters(in.take<float>(), in.take<float>(), in.take<float>());
  for (int frame = 0; frame < 4 && in.left; ++frame) {
    for (double& v : g_aircraft.values) v = in.take<double>();
    g_sample = plat::input::HEADTRACKER_DATA{};
    g_sample.status = in.take<std::uint16_t>();
    g_sample.frame = in.take<std::uint16_t>();
    g_sample.reserved = in.take<std::uint32_t>();
    for (float* f : {&g_sample.roll, &g_sample.pitch, &g_sample.yaw, &g_sample.x, &g_sample.y, &g_sample.z})
      *f = in.take<float>();
    system->ComputeCameraView(&window, 0);
    fuzz_check(std::isfinite(system->eye.m_dLat) && std::isfinite(system->eye.m_dLon));
    fuzz_check(std::fabs(system->eye.m_dLat) <= 1.5708 && std::fabs(system->eye.m_dLon) <= 3.1416);
    fuzz_check(finite_pbh(system->attitude));
    const float* m = &system->viewMatrix._11;
    for (int k = 0; k < 16; ++k) fuzz_check(!std::isnan(m[k]));
  }
  system->Release();
  camera_definition_system_delete();
  camera_time() = CAMERA_TIME{};
  return 0;
}
