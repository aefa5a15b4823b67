// The view keys as the program takes them: a key of the shipped mapping
// document goes through the keyboard map and the key-press chain to the
// active view's camera.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/src/api/chain/chain.h"
#include "core/src/include/tservicetable.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/view_services.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windmgr.h"
#include "tests/core/src/controls/controlsmap_fixture.h"
#include "tests/core/src/window/camera/camera_fixture.h"

namespace {

class ViewKeysMappingTest : public ozv_controls_test::MapFileTest {};

TEST_F(ViewKeysMappingTest, TheShippedViewModeKeyCyclesTheActiveViewsCameraCategory) {
  std::filesystem::copy_file(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "Standard.XML",
                             program() / "Standard.XML");
  g_ControlsServices.ControlsStartup();
  ASSERT_NE(g_ControlsServices.KeyMapDispatch, nullptr);

  camera_test::ScopedCameraStrings strings;
  TScopedServices<ViewServices> views{g_ViewServices};
  TScopedServices<WindowServices> windows{g_WindowServices};
  auto* defs = new CCameraDefinitionSystem;
  g_pCameraDefinitionSystem = defs;
  for (int category : {CAMERA_CATEGORY_COCKPIT, CAMERA_CATEGORY_OUTSIDE}) {
    CCameraDefinition* d = defs->Add(category ? "Outside" : "Cockpit", camera_test::guid(90 + category));
    ASSERT_NE(d, nullptr);
    d->SetCategory(category);
    d->SetOrigin(CAMERA_ORIGIN_CENTER);
    d->zoomTable = defs->DefaultZoomTable();
  }
  AWIND* view = nullptr;
  ASSERT_EQ(window_create(&view, "View", WINDOW_KIND_3D_VIEW), 0);
  window_set_active(view);
  camera_views_install();
  view->pCameraSystem = g_ViewServices.CameraViewSystemCreate(view);
  auto* system = dynamic_cast<CCameraViewSystem*>(view->pCameraSystem);
  ASSERT_NE(system, nullptr);
  chain_insert(9, g_ViewServices.ViewsKeyHandler);

  ASSERT_EQ(system->GetCurrentCameraView()->definition->category, CAMERA_CATEGORY_COCKPIT);
  // S is VIEW_MODE in the shipped document, SHIFT+S VIEW_MODE_REV.
  EXPECT_EQ(g_ControlsServices.KeyMapDispatch(WM_KEYDOWN, 'S', 0), 0);
  EXPECT_EQ(system->GetCurrentCameraView()->definition->category, CAMERA_CATEGORY_OUTSIDE);
  g_ControlsServices.KeyMapDispatch(WM_KEYUP, 'S', 0);
  g_ControlsServices.KeyMapDispatch(WM_KEYDOWN, 'S', 0);
  EXPECT_EQ(system->GetCurrentCameraView()->definition->category, CAMERA_CATEGORY_COCKPIT);

  chain_delete(9, g_ViewServices.ViewsKeyHandler);
  view->pCameraSystem->Release();
  view->pCameraSystem = nullptr;
  window_set_active(nullptr);
  window_destroy(&view);
  g_pCameraDefinitionSystem = nullptr;
  delete defs;
  g_ControlsServices.ControlsShutdown();
}

}  // namespace
