// Test doubles for the view windows: a camera system that records what the
// render step asks of it, a terrain engine that exists, a recording alert,
// a flight file read and written through the configuration items, and a
// fixture over the window layer's doubles (main window, device manager,
// recording graphics device) that opens views on device 0.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/panels/panels_services.h"
#include "core/src/shell/shell_services.h"
#include "core/src/terrain/terrain_services.h"
#include "tests/support/terrain_engine_double.h"
#include "core/src/window/cameraviewsystem_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/views.h"
#include "core/src/window/windmgr.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace view_test {

class CameraDouble final : public ICameraViewSystem {
 public:
  CAMERA_DEFINITION_INFO definition{CAMERA_CATEGORY_COCKPIT, CAMERA_ORIGIN_COCKPIT, 0, {}};
  CAMERA_EYE eye{0, 0, 1000, {}};
  bool orthogonal = false;
  int virtualCockpit = 0;
  bool rendering = false;
  int computes = 0;
  bool* released = nullptr;
  XYZF64 velocity{};

  void Release() override {
    if (released) *released = true;
    delete this;
  }
  int IsCockpitView() override { return 0; }
  int IsCockpitViewStraight() override { return 0; }
  int IsVirtualCockpitView() override { return virtualCockpit; }
  bool IsOrthogonalView() override { return orthogonal; }
  int GetShowWeather() override { return 0; }
  void GetEyeLatLonAlt(LATLONALT* out) override { *out = LATLONALT{}; }
  void GetEyeLatLonAltDegrees(LLAF64* out) override { *out = LLAF64{}; }
  void GetTargetLatLonAltDegrees(LLAF64* out) override { *out = LLAF64{}; }
  double GetEyeAltitude() override { return eye.alt; }
  int GetClipMode() override { return 0; }
  void GetPitchBankHeadingDegrees(PBHF32* out) override { *out = PBHF32{}; }
  void GetViewDirectionDegrees(PBHF32* out) override { *out = PBHF32{}; }
  void GetXYZMeters(XYZF32* out) override { *out = XYZF32{}; }
  float GetChaseDistanceInMeters() override { return 0; }
  float GetChaseAltitudeInMeters() override { return 0; }
  std::uint32_t GetTargetId() override { return 0; }
  float GetZoom() override { return 1; }
  int GetShowLensFlare() override { return 0; }
  const GUID* GetCameraGuid() override { return nullptr; }
  void GetViewMatrix(MATRIXF32* m) override { *m = MATRIXF32{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
  const XYZF64* GetEyeVelocity() override { return &velocity; }
  int SelectCameraByGuid(const GUID&) override { return 1; }
  int SetEyeLatLonAltDegrees(const LLAF64*) override { return 0; }
  int SetTargetLatLonAltDegrees(const LLAF64*) override { return 0; }
  void SetPitchBankHeadingDegrees(const PBHF32*) override {}
  void SetBiasPitchBankHeadingDegrees(const PBHF32*) override {}
  void SetXYZMeters(float, float, float) override {}
  bool SetChaseDistanceInMeters(float) override { return false; }
  bool SetChaseAltitudeInMeters(float) override { return false; }
  void SetZoom(float) override {}
  int HitTestBegin(int, int) override { return 0; }
  int HitTestEnd() override { return 0; }
  int ContextMenuInit(std::uint32_t) override { return 0; }
  void SetParameters(std::uint32_t, std::uint32_t) override {}
  void GetParameters(std::uint32_t*, std::uint32_t*) override {}

  void ComputeCameraView(AWIND*, int) override { ++computes; }
  void SetRendering(bool on) override { rendering = on; }
  bool GetCurrentDefinition(CAMERA_DEFINITION_INFO* out) override {
    *out = definition;
    return true;
  }
  void GetEye(CAMERA_EYE* out) override { *out = eye; }
  void GetViewEye(CAMERA_EYE* out) override { *out = eye; }
  void SetViewEye(const CAMERA_EYE*) override {}
  void GetEyeOffsets(XYZF64* a, XYZF64* b) override { *a = *b = XYZF64{}; }
  void ComputeMirror(float, CAMERA_EYE* out, MATRIXF32* m, float plane[4]) override {
    *out = eye;
    GetViewMatrix(m);
    plane[0] = plane[1] = plane[2] = plane[3] = 0;
  }
  void ComputeShadowLight(const LATLONALT*, float, MATRIXF32* m, float* range, float* radius) override {
    GetViewMatrix(m);
    *range = *radius = 1;
  }
  void SetCheckMarks() override {}
  int SelectCameraById(int) override { return 1; }
  int CurrentCameraId() override { return 0; }
  void SimObjectLoad() override {}
  void AddCamera(CCameraDefinition*, int, const CLatLonAlt*, std::uint32_t) override {}
  void RemoveCamera(int) override {}
};

using TerrainEngineDouble = ozv_test::TerrainEngineDouble;

inline std::vector<std::string>& alerts() {
  static std::vector<std::string> texts;
  return texts;
}

// The flight module's readers and writers over one configuration file.
inline std::string& flight_file() {
  static std::string path;
  return path;
}
inline int flight_read(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  return config_table_read(section, items, base, flight ? flight->path : flight_file().c_str(), 0);
}
inline int flight_write_double(const char* section, const char* key, const void* value, std::uint32_t type,
                               CONFIG_VAR_TYPE_DATA parameter) {
  return config_write(section, key, value, type, parameter, flight_file().c_str(), 0);
}

// The texts the views show, as a string module of the test's own.
class ScopedViewStrings {
 public:
  ScopedViewStrings() { resource_string_table_add(&kModule); }
  ~ScopedViewStrings() { resource_string_table_remove(&kModule); }

 private:
  static constexpr RESOURCE_STRING kTexts[] = {{IDS_TOO_MANY_VIEWS, "Too many views"}};
  static constexpr RESOURCE_STRING_MODULE kModule{kTexts, 1};
};

class ViewTest : public awin_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    g_pTerrainEngine = &terrain;
    alerts().clear();
    dialogs->VeVovoZuduv = [](const char* text, int) {
      alerts().push_back(text);
      return 1;
    };
    views->CameraViewSystemCreate = [](AWIND*) -> ICameraViewSystem* { return new CameraDouble; };
    flight->ItemsRead = &flight_read;
    flight->Write = &flight_write_double;
    menu_create(menu_definition_full());
  }
  void TearDown() override {
    view_window_close_all();
    menu_destroy();
    menu_reset_for_tests();
    g_pTerrainEngine = nullptr;
    WindowLayerTest::TearDown();
  }

  // A view on device 0 with a pixel size.
  AWIND* open_view(int width = 400, int height = 300) {
    AWIND* view = view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1);
    if (view) {
      view->pAppDevice = &device;
      view->offscreen.dim = IPOINT{width, height};
    }
    return view;
  }
  int views_open() {
    AWIND* list[MAX_WINDOWS];
    return window_list_get(list, MAX_WINDOWS, WINDOW_LIST_VIEWS);
  }
  CameraDouble* camera(AWIND* view) { return static_cast<CameraDouble*>(view->pCameraSystem); }

  TerrainEngineDouble terrain;
  ScopedViewStrings strings;
  TScopedServices<ViewServices> views{g_ViewServices};
  TScopedServices<DialogsServices> dialogs{g_DialogsServices};
  TScopedServices<PanelsServices> panels{g_PanelsServices};
  TScopedServices<FlightServices> flight{g_FlightServices};
  TScopedServices<ShellServices> shell{g_ShellServices};
};

}  // namespace view_test
