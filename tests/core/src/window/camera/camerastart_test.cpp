// The window module's start of the simulation makes the definition system,
// copies the program's camera file for the user and lists its cameras.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/src/api/chain/chain.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windowmodule.h"
#include "core/src/window/windowsettings.h"
#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/settings_file.h"

namespace {

namespace fs = std::filesystem;

class CameraStartTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) savedConfig = old;
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    file_shell_path_cache_clear();
    std::snprintf(savedApp, sizeof savedApp, "%s", szAppPath);
    fs::create_directories(home.path() / "app");
    fs::copy_file(fs::path(OZV_SOURCE_DIR) / "content" / "Cameras.cfg", home.path() / "app" / "Cameras.cfg");
    std::string app = (home.path() / "app").string() + "/";
    for (char& c : app)
      if (c == '/') c = '\\';
    std::snprintf(szAppPath, sizeof szAppPath, "%s", app.c_str());
  }
  void TearDown() override {
    std::snprintf(szAppPath, sizeof szAppPath, "%s", savedApp);
    if (savedConfig)
      setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    file_shell_path_cache_clear();
    window_settings() = WINDOW_SETTINGS{};  // the module read them from the test's settings file
    ViewTest::TearDown();
  }

  ozv_test::TempFolder home;
  camera_test::ScopedCameraStrings strings;
  std::optional<std::string> savedConfig;
  char savedApp[MAX_PATH] = {};
};

TEST_F(CameraStartTest, TheSimulationStartLoadsTheUsersCopyOfTheCameraFileIntoTheViewMenus) {
  TScopedServices<WindowServices> window{g_WindowServices};
  ozv_test::ScopedSettingsFile settings("[STARTUP]\nLoadWindow=1\n");
  window_services_install();
  g_WindowServices.ModuleInitWindow();
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SIM_START, nullptr);
  ASSERT_NE(g_pCameraDefinitionSystem, nullptr);
  EXPECT_EQ(g_pCameraDefinitionSystem->Count(), 5);
  char copy[MAX_PATH] = {};
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, copy, sizeof copy, nullptr, "Cameras.cfg"), 0);
  std::string real = copy;
  for (char& c : real)
    if (c == '\\') c = '/';
  EXPECT_TRUE(fs::exists(real));
  // Cockpit and Outside hold two cameras each: both popups show them as
  // submenus titled by the category.
  struct Expected {
    int category;
    const char* popup;
  } cases[] = {{CAMERA_CATEGORY_COCKPIT, "Cockpit"}, {CAMERA_CATEGORY_OUTSIDE, "Outside"}};
  for (const Expected& e : cases) {
    const CCameraMenuCategory* c = g_pCameraDefinitionSystem->Menus().FindCategory(e.category);
    ASSERT_EQ(c->entries.size(), 2u);
    EXPECT_EQ(camera_test::menu_item(c->newParent).text, e.popup);
    EXPECT_EQ(camera_test::menu_item(c->newParent).parent, CAMERA_MENU_NEW_VIEW);
    EXPECT_EQ(camera_test::menu_item(c->changeParent).parent, CAMERA_MENU_CHANGE_VIEW);
  }
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SIM_END, nullptr);
  g_WindowServices.ModuleDeinitWindow();
  EXPECT_EQ(g_pCameraDefinitionSystem, nullptr);
}

}  // namespace
