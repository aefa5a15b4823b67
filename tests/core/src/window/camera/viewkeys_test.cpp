#include "core/src/window/camera/viewkeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/src/api/chain/chain.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/view_services.h"
#include "core/src/window/window_services.h"
#include "core/src/window/views.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowmodule.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;
using ozv_test::ExpectReports;

class ViewKeysTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    view_keys_state() = VIEW_KEYS_STATE{};
    savedSettings = window_settings();
    camera_view_directions_default();
  }
  void TearDown() override {
    window_settings() = savedSettings;
    view_keys_state() = VIEW_KEYS_STATE{};
    CameraViewTest::TearDown();
  }
  // One event on the key-press chain, as the active view receives it.
  static void press(std::uint32_t id, std::uint64_t data = 0) {
    CONTROLS_ACTION_RECORD e{id, 0, 0, data, nullptr, nullptr, nullptr};
    views_key_handler(id, &e);
  }
  AWIND* active_view() {
    AWIND* v = open_view();
    window_set_active(v);
    return v;
  }

  WINDOW_SETTINGS savedSettings;
  TScopedServices<WindowServices> windowServices{g_WindowServices};
};

TEST_F(ViewKeysTest, DisplaySwitchesStepAndClampAsTheirKeysSay) {
  active_view();
  WINDOW_SETTINGS& s = window_settings();
  VIEW_KEYS_STATE& k = view_keys_state();
  struct Case {
    const char* name;
    std::function<void()> before;
    std::uint32_t event;
    std::uint64_t data;
    int presses;
    std::function<double()> read;
    double expected;
    const char* report;
  } cases[] = {
      {"axis cycle from 3", [&] { s.axisIndicator = 3; }, KEY_VIEW_AXIS_INDICATOR_CYCLE, 0, 2,
       [&] { return s.axisIndicator; }, 1, nullptr},
      {"axis cycle from junk", [&] { s.axisIndicator = 9; }, KEY_VIEW_AXIS_INDICATOR_CYCLE, 0, 1,
       [&] { return s.axisIndicator; }, 0, "Axis Indication is in an unknown state"},
      {"axis set out of range", [&] { s.axisIndicator = 2; }, KEY_AXIS_IND_SET, 4, 1,
       [&] { return s.axisIndicator; }, 2, "Back sub code"},
      {"map cycle 0 -> 2", [&] { s.mapOrientation = 0; }, KEY_VIEW_MAP_ORIENTATION_CYCLE, 0, 1,
       [&] { return s.mapOrientation; }, 2, nullptr},
      {"map cycle 0 -> 2 -> 1", [&] { s.mapOrientation = 0; }, KEY_VIEW_MAP_ORIENTATION_CYCLE, 0, 2,
       [&] { return s.mapOrientation; }, 1, nullptr},
      {"map cycle back to 0", [&] { s.mapOrientation = 0; }, KEY_VIEW_MAP_ORIENTATION_CYCLE, 0, 3,
       [&] { return s.mapOrientation; }, 0, nullptr},
      {"map set out of range", [&] { s.mapOrientation = 1; }, 0x10264, 3, 1, [&] { return s.mapOrientation; }, 1,
       "Bad value passed to MapOrientationSet"},
      {"panel alpha 510", [] {}, KEY_VIEW_PANEL_ALPHA_SET, 510, 1, [&] { return k.panelAlpha; }, 1.0, nullptr},
      {"panel alpha 51", [] {}, KEY_VIEW_PANEL_ALPHA_SET, 51, 1, [&] { return k.panelAlpha; }, 0.2, nullptr},
      {"panel alpha down", [&] { k.panelAlpha = 0.02f; }, KEY_VIEW_PANEL_ALPHA_DEC, 0, 1,
       [&] { return k.panelAlpha; }, 0.0, nullptr},
      {"see self toggle", [&] { s.seeSelf = 1; }, KEY_SEE_OWN_AC_TOGGLE, 0, 1, [&] { return s.seeSelf; }, 0, nullptr},
      {"see self set", [&] { s.seeSelf = 0; }, KEY_SEE_OWN_AC_SET, 7, 1, [&] { return s.seeSelf; }, 1, nullptr},
      {"linking toggle", [] { camera_globals().viewLinking = false; }, KEY_VIEW_LINKING_TOGGLE, 0, 1,
       [] { return camera_globals().viewLinking ? 1 : 0; }, 1, nullptr},
      {"draw index next", [&] { k.debugSingleDraw = -1, k.debugSingleDrawCount = 2; }, 66888, 0, 2,
       [&] { return k.debugSingleDraw; }, 1, nullptr},
      {"draw index wraps off", [&] { k.debugSingleDraw = 1, k.debugSingleDrawCount = 2; }, 66888, 0, 1,
       [&] { return k.debugSingleDraw; }, -1, nullptr},
      {"draw index back from 0", [&] { k.debugSingleDraw = 0; }, 66889, 0, 1, [&] { return k.debugSingleDraw; }, -1,
       nullptr},
      {"draw index back stays off", [&] { k.debugSingleDraw = -1; }, 66889, 0, 1,
       [&] { return k.debugSingleDraw; }, -1, nullptr},
      {"draw index cancel", [&] { k.debugSingleDraw = 1; }, 66890, 0, 1, [&] { return k.debugSingleDraw; }, -1,
       nullptr},
      {"obsolete key", [&] { s.axisIndicator = 1; }, KEY_VIEW_TYPE, 0, 1, [&] { return s.axisIndicator; }, 1,
       "Obsolete view key (KEY_VIEW_TYPE)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    {
      ExpectReports expect(c.report ? std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, c.report}}
                                    : std::vector<ozv_test::ExpectedReport>{});
      for (int i = 0; i < c.presses; ++i) press(c.event, c.data);
    }
    EXPECT_NEAR(c.read(), c.expected, 1e-6);
  }
}

TEST_F(ViewKeysTest, TheLastViewStaysOpenAndNextViewShowsItAgain) {
  AWIND* v = active_view();
  press(KEY_CLOSE_VIEW);
  EXPECT_EQ(views_open(), 1);
  press(KEY_NEXT_VIEW);
  EXPECT_EQ(window_get_active(), v);
  press(KEY_NEW_VIEW);
  EXPECT_EQ(views_open(), 2);
}

TEST_F(ViewKeysTest, DuringACutSceneEveryViewEventIsIgnored) {
  active_view();
  views->CutSceneActive = [] { return true; };
  window_settings().axisIndicator = 0;
  for (std::uint32_t id : {KEY_NEW_MAP, KEY_NEW_VIEW, KEY_VIEW_AXIS_INDICATOR_CYCLE, KEY_VIEW_TYPE}) press(id);
  EXPECT_EQ(views_open(), 1);
  EXPECT_EQ(window_settings().axisIndicator, 0);
}

TEST_F(ViewKeysTest, FlightReadoutsWithOnePageFlipTheInfoTextEachPress) {
  active_view();
  static int page = 0;
  page = 0;
  views->InfoPageGet = [](int) { return page; };
  views->InfoPageSet = [](int, int p) {
    if (p > 0) return false;  // page maximum 0
    page = p;
    return true;
  };
  window_settings().hideInfoText = 0;
  press(KEY_READOUTS_FLIGHT);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(window_settings().hideInfoText, 1);
  press(KEY_READOUTS_FLIGHT);
  EXPECT_EQ(window_settings().hideInfoText, 0);
}

TEST_F(ViewKeysTest, AForwardedEventInAnExtendedCockpitMovesTheMainViewsCamera) {
  CCameraDefinition* d = define("Snappy", 77, [](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_ORDINAL); });
  AWIND* first = open_view();
  AWIND* second = open_view();
  AWIND* main = window_get_main_view();
  ASSERT_NE(main, nullptr);
  AWIND* other = main == first ? second : first;
  for (AWIND* v : {first, second}) ASSERT_TRUE(system(v)->SelectCameraByGuid(d->guid));
  other->window_exflags |= WF_EX_EXTENDED_COCKPIT;
  window_set_active(other);
  press(KEY_VIEW_REAR);
  const float rear = camera_globals().viewDirections[4].m_fHeading;
  EXPECT_FLOAT_EQ(system(main)->GetCurrentCameraView()->viewDirection.m_fHeading, rear);
  EXPECT_FLOAT_EQ(system(other)->GetCurrentCameraView()->viewDirection.m_fHeading, 0.0f);
  // Without the flag the window's own camera moves.
  other->window_exflags &= ~WF_EX_EXTENDED_COCKPIT;
  press(KEY_VIEW_REAR);
  EXPECT_FLOAT_EQ(system(other)->GetCurrentCameraView()->viewDirection.m_fHeading, rear);
}

TEST_F(ViewKeysTest, PanelAlphaSelectAndZoomOneHandPlusAndMinusOn) {
  CCameraDefinition* d = define("Zoomy", 78);
  AWIND* v = active_view();
  ASSERT_TRUE(system(v)->SelectCameraByGuid(d->guid));
  static std::uint32_t state = 0;
  controls->SelectStateSet = [](std::uint32_t s) { state = s; };
  struct Case {
    std::uint32_t event, expected;
  } cases[] = {{KEY_VIEW_PANEL_ALPHA_SELECT, 37}, {KEY_ZOOM_1X, 2}};
  for (const Case& c : cases) {
    state = 0;
    press(c.event);
    EXPECT_EQ(state, c.expected) << c.event;
  }
}

TEST_F(ViewKeysTest, TheInstalledHandlerTakesViewKeysFromTheKeyPressChain) {
  camera_views_install();
  ASSERT_NE(g_ViewServices.ViewsKeyHandler, nullptr);
  ASSERT_NE(g_ViewServices.CameraEventProcessor, nullptr);
  CCameraDefinition* d = define("Chained", 79, [](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_ORDINAL); });
  AWIND* v = active_view();
  ASSERT_TRUE(system(v)->SelectCameraByGuid(d->guid));
  chain_insert(9, g_ViewServices.ViewsKeyHandler);
  CONTROLS_ACTION_RECORD e{KEY_VIEW_RIGHT, 0, 0, 0, nullptr, nullptr, nullptr};
  chain_broadcast(9, KEY_VIEW_RIGHT, &e);
  chain_delete(9, g_ViewServices.ViewsKeyHandler);
  EXPECT_FLOAT_EQ(system(v)->GetCurrentCameraView()->viewDirection.m_fHeading,
                  camera_globals().viewDirections[2].m_fHeading);
}

TEST_F(ViewKeysTest, TheRefreshCommandWantsAMainViewWithACamera) {
  static int refreshed = 0;
  refreshed = 0;
  views->WindowDefault3d = [](AWIND*, int flag) { refreshed += flag; };
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Did not get a default 3D AWIND"}});
    camera_system_event_processor(0x20029, nullptr);
  }
  active_view();
  camera_system_event_processor(0x20028, nullptr);
  camera_system_event_processor(0x20029, nullptr);
  EXPECT_EQ(refreshed, 1);
}

}  // namespace
