// A view's cameras restored from any flight text: the window section's
// CurrentCamera, instance titles and Linked key, numbered camera sections
// (GUID texts empty, short or malformed; number lists of any length) and the
// older view keys. Every camera's zoom, eye offset, direction and chase
// values stay numbers.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraflight.h"
#include "core/src/window/camera/cameraviews.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/support/sim_double.h"

namespace {

class FuzzAircraft final : public ozv_test::SimDouble {
 public:
  int VarGet(int, int, double* v, int) override {
    *v = 0.1;
    return 0;
  }
};
FuzzAircraft g_aircraft;

int read_items(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  return config_table_read(section, items, base, flight->path, 0);
}

void define(const char* title, const GUID& guid, int track, bool instances) {
  CCameraDefinition* d = g_pCameraDefinitionSystem->Add(title, guid);
  if (!d) return;
  d->zoomTable = g_pCameraDefinitionSystem->DefaultZoomTable();
  d->SetCategory(CAMERA_CATEGORY_OUTSIDE);
  d->SetOrigin(CAMERA_ORIGIN_CENTER);
  d->SetTrack(track);
  if (instances) d->MakeInstanceBased();
}

bool finite_view(const CCameraView* v) {
  bool ok = std::isfinite(v->zoom) && std::isfinite(v->zoomTarget);
  for (float f : v->eyepointOffset) ok = ok && std::isfinite(f);
  const CPitchBankHeading& d = v->viewDirection;
  ok = ok && std::isfinite(d.m_fPitch) && std::isfinite(d.m_fBank) && std::isfinite(d.m_fHeading);
  if (v->chase) ok = ok && std::isfinite(v->chase->distance) && std::isfinite(v->chase->altitude);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("cameraflight_fuzz", ".FLT", data, size);
  purge_reader(path.c_str());
  g_FlightServices.ItemsRead = &read_items;
  g_Sim1Services.UserSimGet = []() -> ISim* { return &g_aircraft; };
  camera_definition_system_create();
  camera_view_directions_default();
  define("Cockpit", GUID_CameraCockpit, CAMERA_TRACK_NONE, false);
  define("Spot", GUID_CameraSpot, CAMERA_TRACK_FLAT_CHASE, false);
  define("Map", GUID_CameraMap, CAMERA_TRACK_NONE, false);
  define("Tower", GUID_CameraTower, CAMERA_TRACK_NONE, true);
  define("Custom", GUID{0xF0, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, CAMERA_TRACK_NONE, false);

  FlightFileInfo flight{};
  std::snprintf(flight.path, sizeof flight.path, "%s", path.c_str());
  AWIND window{};
  auto* system = new CCameraViewSystem(&window);
  for (int index : {0, 1}) {
    CCameraLoadSave record;
    record.LoadCameras(system, index, &flight);
    for (const auto& list : system->lists.lists)
      for (const CCameraView* v : list->views) fuzz_check(finite_view(v));
  }
  system->Release();
  camera_definition_system_delete();
  camera_globals() = CAMERA_GLOBALS{};
  ::unlink(path.c_str());
  return 0;
}
