#include "core/src/window/windowmodule.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <memory>
#include <string>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/window/efisflight.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windowsettings.h"
#include "tests/core/src/window/ini_keys.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

using namespace view_test;
using view_test::IniKeys;

std::filesystem::path system_path(std::string program) {
  for (char& c : program)
    if (c == '\\') c = '/';
  return program;
}

// ---- settings ----------------------------------------------------------------

TEST(WindowSettings, DefaultsClampsAndTheChangeTimeRules) {
  struct Case {
    const char* text;
    int shadowSize, shadowDepth, map;
    double changeTime;
    const char* changeTimeInFile;  // as the file holds it afterwards, parsed
    const char* report;
  } cases[] = {
      {"[MAIN]\n", 4096, 32, 2, 4.0, "4", nullptr},
      {"[DISPLAY]\nVCShadowMapSize=100\nVCShadowMapBitDepth=24\n", 1024, 16, 2, 4.0, "4", nullptr},
      {"[DISPLAY]\nVCShadowMapSize=9000\nVCShadowMapBitDepth=32\n", 4096, 32, 2, 4.0, "4", nullptr},
      {"[Display]\nChangeTime=-1\n", 4096, 32, 2, 999999.0, "-1", nullptr},
      {"[Display]\nChangeTime=2.5\n", 4096, 32, 2, 2.5, "2.5", nullptr},
      {"[Display]\nChangeTime=3.141592653589793\n", 4096, 32, 2, 4.0, "4", nullptr},
      {"[USERINTERFACE]\nMap_Orientation=7\n", 4096, 32, 2, 4.0, "4", "Bad value passed to MapOrientationSet"},
      {"[USERINTERFACE]\nMap_Orientation=0\n", 4096, 32, 0, 4.0, "4", nullptr},
  };
  for (const Case& c : cases) {
    ozv_test::ScopedSettingsFile settings(c.text);
    ozv_test::ReportCapture capture;
    window_settings_read();
    const WINDOW_SETTINGS& s = window_settings();
    EXPECT_EQ(s.vcShadowMapSize, c.shadowSize) << c.text;
    EXPECT_EQ(s.vcShadowMapBitDepth, c.shadowDepth) << c.text;
    EXPECT_EQ(s.mapOrientation, c.map) << c.text;
    EXPECT_EQ(s.changeTime, c.changeTime) << c.text;
    EXPECT_DOUBLE_EQ(s.viewCompression, 0.605);
    EXPECT_EQ(s.loadWindow, 1);
    EXPECT_EQ(s.axisIndicatorColor, 0xFFFF0000u);
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR) + capture.assertions(), c.report ? 1 : 0) << c.text;
    window_settings_write();
    config_flush(settings.path().c_str());
    const IniKeys file(system_path(settings.path()));
    EXPECT_EQ(std::atof(file.get("Display", "ChangeTime").c_str()), std::atof(c.changeTimeInFile)) << c.text;
    EXPECT_EQ(file.get("USERINTERFACE", "Map_Orientation"), std::to_string(c.map));
    EXPECT_EQ(file.get("STARTUP", "LoadWindow"), "1");
  }
  window_settings() = WINDOW_SETTINGS{};
}

TEST(FormatMessage, InsertsAreNumberedFromOne) {
  char text[64];
  EXPECT_EQ(format_message(text, sizeof text, "%2 before %1", "one", "two"), 14);
  EXPECT_STREQ(text, "two before one");
  EXPECT_EQ(format_message(nullptr, 10, "%1", "x"), 0);
}

// ---- flight state --------------------------------------------------------------

class FlightStateTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The configuration writer keeps off .FLT files; the text is a flight's.
    flight_file() = folder.program() + "\\state.txt";
    std::snprintf(info.path, sizeof info.path, "%s", flight_file().c_str());
    window_settings() = WINDOW_SETTINGS{};
    view_panel_state_set(0);
  }
  void TearDown() override {
    purge_reader(flight_file().c_str());
    ViewTest::TearDown();
  }
  void write_flight(const std::string& text) {
    purge_reader(flight_file().c_str());
    folder.write("state.txt", text);
  }
  IniKeys flight_keys() {
    config_flush(flight_file().c_str());
    return IniKeys(folder.path() / "state.txt");
  }
  void open_views(int n) {
    for (int i = 0; i < n; ++i) ASSERT_NE(open_view(), nullptr);
  }
  std::vector<AWIND*> views() {
    AWIND* list[MAX_WINDOWS];
    const int n = window_list_get(list, MAX_WINDOWS, WINDOW_LIST_VIEWS);
    return std::vector<AWIND*>(list, list + n);
  }

  ozv_test::TempFolder folder;
  FlightFileInfo info{};
};

TEST_F(FlightStateTest, WindowSectionsRoundTripThroughTheFlightFile) {
  open_views(2);
  AWIND* main = views()[0];
  AWIND* second = views()[1];
  second->unipix = XYWH{100, 200, 3000, 2000};
  second->requested_adapter = 1;
  second->frame = XYWH{5, 6, 640, 480};
  second->opacity = 0.5f;
  second->window_flags |= WF_FULLSCREEN;
  main->window_exflags |= WF_EX_EXTENDED_COCKPIT;
  view_panel_state_set(2);
  write_flight("");
  views_flight_save(&info);

  struct Expected {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"Panels", "Panel.On", "False"},
      {"Panels", "HUD.On", "True"},
      {"Options", "FullScreen", "False"},
      {"Window.1", "Active", "False"},
      {"Window.1", "ExtendedCockpit", "True"},
      {"Window.1", "Maximized", "False"},
      {"Window.2", "Active", "True"},
      {"Window.2", "Order", "0"},
      {"Window.2", "Maximized", "True"},
      {"Window.2", "Undocked", "False"},
      {"Window.2", "ScreenUniCoords", "100,200,3000,2000"},
      {"Window.2", "DisplayNum", "1"},
      {"Window.2", "UndocCoords", "5,6,640,480"},
      {"Window.2", "ExtendedCockpit", "False"},
  };
  const IniKeys saved = flight_keys();
  for (const Expected& e : expected) EXPECT_EQ(saved.get(e.section, e.key), e.value) << e.section << " " << e.key;
  EXPECT_EQ(std::atof(saved.get("Window.2", "Opacity").c_str()), 0.5);

  second->unipix = XYWH{0, 0, 10, 10};
  second->opacity = 1.0f;
  second->requested_adapter = 0;
  second->window_flags &= ~WF_FULLSCREEN;
  view_panel_state_set(0);
  purge_reader(flight_file().c_str());
  views_flight_load(&info);
  ASSERT_EQ(views().size(), 2u);
  EXPECT_EQ(second->unipix.x, 100);
  EXPECT_EQ(second->unipix.size_y, 2000);
  EXPECT_EQ(second->opacity, 0.5f);
  EXPECT_EQ(second->requested_adapter, 1);
  EXPECT_TRUE(second->window_flags & WF_FULLSCREEN);
  EXPECT_EQ(view_panel_state_get(), 2);
  // The main view is shown last, so it ends active whatever the sections say.
  EXPECT_EQ(window_get_active(), main);
  EXPECT_EQ(window_get_main_view(), main);
}

TEST_F(FlightStateTest, LoadingKeepsAsManyViewsAsTheFlightHasSections) {
  struct Case {
    const char* name;
    int before;
    std::string flight;
    int after;
    int alerts;
  } cases[] = {
      {"no window section keeps the first view", 3, "[Options]\nFullScreen=False\n", 1, 0},
      {"only the first section closes the others", 3, "[Window.1]\nOrder=0\n", 1, 0},
      {"an extended cockpit in the second is not restored", 1,
       "[Window.1]\nOrder=0\n[Window.2]\nOrder=1\nExtendedCockpit=True\n", 1, 0},
      {"a second section opens a view", 1, "[Window.1]\nOrder=0\n[Window.2]\nOrder=1\n", 2, 0},
      {"no view at all gets one", 0, "", 1, 0},
  };
  std::string past32;
  for (int n = 1; n <= 34; ++n) past32 += "[Window." + std::to_string(n) + "]\nOrder=1\n";
  for (const Case& c : cases) {
    open_views(c.before);
    alerts().clear();
    write_flight(c.flight);
    views_flight_load(&info);
    EXPECT_EQ(static_cast<int>(views().size()), c.after) << c.name;
    EXPECT_NE(window_get_main_view(), nullptr) << c.name;
    EXPECT_EQ(static_cast<int>(alerts().size()), c.alerts) << c.name;
    view_window_close_all();
  }
  // Past the 32 views the restore ends at the section with no view.
  write_flight(past32);
  views_flight_load(&info);
  EXPECT_EQ(static_cast<int>(views().size()), MAX_VIEWS);
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(FlightStateTest, PanelsOpacityAndOrderReadAsTheFlightGivesThem) {
  struct Case {
    const char* section;
    int panelState;
    float opacity;
    const char* report;
  } cases[] = {
      {"[Panels]\nHUD.On=True\n[Window.1]\n", 2, 1.0f, nullptr},
      {"[Panels]\nPanel.On=True\nHUD.On=False\n[Window.1]\n", 1, 1.0f, nullptr},
      {"[Panels]\nPanel.On=True\nHUD.On=True\n[Window.1]\nOpacity=0.01\n", 3, 0.1f, nullptr},
      {"[Window.1]\nOpacity=5\n", 3, 1.0f, nullptr},  // no keys: the panels' default (3 here)
      {"[Window.1]\nOpacity=nan\n", 3, 1.0f, "Opacity is not a number"},
  };
  panels->PanelStateDefault = [] { return 3; };
  for (const Case& c : cases) {
    open_views(1);
    write_flight(std::string(c.section) + "Order=0\n");
    std::unique_ptr<ozv_test::ExpectReports> expect;
    if (c.report) expect = std::make_unique<ozv_test::ExpectReports>(
                      std::initializer_list<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ERROR, c.report}});
    views_flight_load(&info);
    expect.reset();
    EXPECT_EQ(view_panel_state_get(), c.panelState) << c.section;
    ASSERT_EQ(views().size(), 1u);
    EXPECT_FLOAT_EQ(views()[0]->opacity, c.opacity) << c.section;
    view_window_close_all();
  }

  // Order 0 ends in front of order 1 and 2.
  write_flight("[Window.1]\nOrder=2\n[Window.2]\nOrder=1\n[Window.3]\nOrder=0\nActive=True\n");
  open_views(1);
  views_flight_load(&info);
  ASSERT_EQ(views().size(), 3u);
  EXPECT_EQ(window_layer_order(views()[2]), 0);
  EXPECT_EQ(window_layer_order(views()[1]), 1);
}

// ---- EFIS ------------------------------------------------------------------

EFIS_STATUS g_efis;
EFIS_STATUS g_efisSet;
int g_efisSets = 0;

TEST_F(FlightStateTest, EfisSectionReappliesTheStatusWithItsLastWordAsFlagBit1) {
  ViewTest::views->EfisStatusGet = [](EFIS_STATUS* out) {
    *out = g_efis;
    return true;
  };
  ViewTest::views->EfisStatusSet = [](const EFIS_STATUS* status) {
    g_efisSet = *status;
    ++g_efisSets;
    return 1;
  };
  struct Case {
    const char* text;
    std::int32_t lastWordBefore;
    std::int32_t lastWordAfter;
    std::int32_t type;
  } cases[] = {
      {"", 5, 1, 0},
      {"", 0, 0, 0},
      {"[EFIS]\nFlags=3\nType=Hoops\n", 0, 1, 3},
      {"[EFIS]\nFlags=2\n", 0, 1, 0},
      {"[EFIS]\nFlags=0\n", 7, 0, 0},
  };
  for (const Case& c : cases) {
    g_efis = EFIS_STATUS{1, 1, 0, 0, 0, 100.0f, c.lastWordBefore};
    g_efisSets = 0;
    write_flight(c.text);
    EXPECT_EQ(efis_flight_load(&info), 1);
    EXPECT_EQ(g_efisSets, 1);
    EXPECT_EQ(g_efisSet.plotIntercept, c.lastWordAfter) << c.text;
    EXPECT_EQ(g_efisSet.displayType, c.type) << c.text;
  }

  g_efis = EFIS_STATUS{1, 2, 3, 2, 1, 0.1f, 9};
  write_flight("");
  efis_flight_save(&info);
  struct Key {
    const char* key;
    const char* value;
  } keys[] = {{"Active", "True"},  {"NavAid", "VOR 2"}, {"Type", "Hoops"}, {"Density", "Thick"},
              {"Range", "Medium"}, {"Altitude", "0.10000000149011611938"}, {"Flags", "2"}};
  const IniKeys saved = flight_keys();
  for (const Key& k : keys) EXPECT_EQ(saved.get("EFIS", k.key), k.value) << k.key;
}

// ---- the module ----------------------------------------------------------------

TEST_F(FlightStateTest, TheModuleFillsTheShellsWindowEntriesAndAnswersFlightMessages) {
  TScopedServices<WindowServices> window{g_WindowServices};
  ozv_test::ScopedSettingsFile settings("[STARTUP]\nLoadWindow=1\n");
  window_services_install();
  g_ViewServices.CameraDefinitionSystemCreate = nullptr;  // the camera tests start it
  g_WindowServices.ModuleInitWindow();
  for (bool filled : {g_WindowServices.WindowListGet != nullptr, g_WindowServices.WindowShow != nullptr,
                      g_WindowServices.ViewWindowCloseInternal != nullptr,
                      g_WindowServices.ActiveWindowGet != nullptr, g_WindowServices.WindowGetMainView != nullptr,
                      g_WindowServices.WindowsRender != nullptr})
    EXPECT_TRUE(filled);
  open_views(2);
  AWIND* list[MAX_WINDOWS];
  EXPECT_EQ(g_WindowServices.WindowListGet(list, MAX_WINDOWS), 2);
  EXPECT_EQ(g_WindowServices.WindowGetMainView(), list[0]);
  EXPECT_EQ(g_WindowServices.WindowMenuId(list[1]), static_cast<std::uint32_t>(VIEW_ID_FIRST + 1));

  // A save (38) and a load (36, 37) carry the info options and the views.
  window_settings().axisIndicator = 2;
  window_titles_set(1);
  write_flight("");
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_FLIGHT_SAVE, &info);
  EXPECT_EQ(flight_keys().get("Options", "AxisIndicator"), "Small V");
  window_settings().axisIndicator = 0;
  window_titles_set(0);
  view_window_close_internal(views()[1], 0);
  purge_reader(flight_file().c_str());
  {
    // The views' cameras are restored only with a user aircraft.
    ozv_test::ExpectReports noAircraft{{DEBUGR_LEVEL_ASSERT, "Did not get ptr to user's aircraft sim"}};
    chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_FLIGHT_LOAD_EARLY, &info);
    chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_FLIGHT_LOAD, &info);
  }
  EXPECT_EQ(g_WindowServices.AxisIndicatorGet(), 2);
  EXPECT_TRUE(g_WindowServices.WindowTitlesShownGet());
  EXPECT_EQ(views().size(), 2u);
  EXPECT_TRUE(views()[1]->window_flags & WF_TITLE);
  window_titles_set(0);

  // The simulation's start and end add and remove the world listener.
  static int listeners = 0;
  TScopedServices<SceneryServices> scenery{g_SceneryServices};
  scenery->WorldAddObjectListener = [](IWorldCallback*) { ++listeners; };
  scenery->WorldRemoveObjectListener = [](IWorldCallback*) { --listeners; };
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SIM_START, nullptr);
  EXPECT_EQ(listeners, 1);
  chain_broadcast(CHAIN_MESSAGE, WINDOW_MSG_SIM_END, nullptr);
  EXPECT_EQ(listeners, 0);

  g_WindowServices.ModuleDeinitWindow();
  EXPECT_EQ(g_WindowServices.WindowListGet, nullptr);
  EXPECT_NE(g_WindowServices.ViewWindowCloseAll, nullptr);
  config_flush(settings.path().c_str());
  const IniKeys file(system_path(settings.path()));
  EXPECT_EQ(file.get("GRAPHICS", "See_Self"), "1");
  EXPECT_EQ(file.get("MISC", "Com_Rate"), "7");
}

}  // namespace
