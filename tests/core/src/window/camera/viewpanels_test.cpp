#include "core/src/window/camera/viewpanels.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/controls/controls_iface.h"
#include "core/src/window/camera/viewkeys.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;

// The panel table and what the views asked of it.
struct PanelRecord {
  PANEL_WINDOW_INFO mainPanel{0, 0, 0, {0, 0}, 0, 1.0f, nullptr, nullptr};
  PANEL_TABLE_INFO table{&mainPanel, 1, 0, 3, &mainPanel, PANEL_CONFIG_HUD, 0};
  bool openMainWorks = true;
  std::vector<int> openedMain;
  std::vector<int> changedStates;
  int notes = 0;
};
PanelRecord& panel_record() {
  static PanelRecord r;
  return r;
}

class ViewPanelsTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    panel_record() = PanelRecord{};
    panel_record().table.panels = panel_record().table.currentMainPanel = &panel_record().mainPanel;
    panels->PanelTableGet = [](PANEL_TABLE_INFO* out) {
      *out = panel_record().table;
      return true;
    };
    panels->PanelWindowOpenMain = [](int n) {
      panel_record().openedMain.push_back(n);
      return panel_record().openMainWorks;
    };
    panels->ChangePanelState = [](AWIND*, int state, int) { panel_record().changedStates.push_back(state); };
    panels->PanelWindowOpenAndNote = [] { ++panel_record().notes; };
    view_panels_install();
    view_keys_state() = VIEW_KEYS_STATE{};
    cockpit = define("Panel cockpit", 60, [](CCameraDefinition* d) { d->showPanel = 1; });
    outside = define("No panels", 61);
    main = open_view();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(system(main)->SelectCameraByGuid(cockpit->guid));
    view_panel_state_set(1);
  }
  void TearDown() override {
    window_cut_scene_free();
    CameraViewTest::TearDown();
  }

  CCameraDefinition* cockpit = nullptr;
  CCameraDefinition* outside = nullptr;
  AWIND* main = nullptr;
};

TEST_F(ViewPanelsTest, PanelsAndHudCycleThroughTheMainPanels) {
  struct Case {
    const char* name;
    bool forward;
    int state, current;
    bool hud, opens;
    int expectedState;
    std::vector<int> opened;
  } cases[] = {
      {"forward from the last main panel with a HUD", true, 1, 2, true, true, 2, {0}},
      {"forward from the last main panel without a HUD", true, 1, 2, false, true, 0, {0}},
      {"forward to the next main panel", true, 1, 0, true, true, 1, {1}},
      {"forward when the next will not open", true, 1, 0, true, false, 2, {1}},
      {"forward from nothing shown", true, 0, 0, true, true, 1, {}},
      {"forward from the HUD", true, 2, 0, true, true, 0, {}},
      {"backward from the first main panel", false, 1, 0, true, true, 0, {2}},
      {"backward to the previous main panel", false, 1, 2, true, true, 1, {1}},
      {"backward from nothing with a HUD", false, 0, 0, true, true, 2, {}},
      {"backward from nothing without a HUD", false, 0, 0, false, true, 1, {}},
      {"backward from the HUD", false, 3, 0, true, true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelRecord& r = panel_record();
    r.openedMain.clear();
    r.table.currentMain = c.current;
    r.table.configFlags = c.hud ? PANEL_CONFIG_HUD : 0;
    r.openMainWorks = c.opens;
    view_panel_state_set(c.state);
    panel_hud_next_previous(main, c.forward);
    EXPECT_EQ(view_panel_state_get(), c.expectedState);
    EXPECT_EQ(r.openedMain, c.opened);
  }
  // The keys step the active view's panels; a camera without panels does not.
  view_panel_state_set(0);
  CONTROLS_ACTION_RECORD e{KEY_PANEL_HUD_NEXT, 0, 0, 0, nullptr, nullptr, nullptr};
  system(main)->KeypressProcess(&e);
  EXPECT_EQ(view_panel_state_get(), 1);
  ASSERT_TRUE(system(main)->SelectCameraByGuid(outside->guid));
  e.event_code = KEY_PANEL_HUD_PREVIOUS;
  system(main)->KeypressProcess(&e);
  EXPECT_EQ(view_panel_state_get(), 1);
}

TEST_F(ViewPanelsTest, TheMainViewLeavesFullScreenOnlyForOpaqueFullAlphaPanels) {
  struct Case {
    const char* name;
    std::uint32_t config;
    float alpha, panelAlpha;
    bool panels;
    bool fullScreen;
  } cases[] = {
      {"opaque panels at full alpha", PANEL_CONFIG_OPAQUE, 1.0f, 1.0f, true, false},
      {"a panel alpha below 1", PANEL_CONFIG_OPAQUE, 0.5f, 1.0f, true, true},
      {"a main panel's alpha below 1", PANEL_CONFIG_OPAQUE, 1.0f, 0.9f, true, true},
      {"a panel layout that is not opaque", PANEL_CONFIG_OPAQUE | PANEL_CONFIG_NOT_OPAQUE, 1.0f, 1.0f, true, true},
      {"a camera without panels", PANEL_CONFIG_OPAQUE, 1.0f, 1.0f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel_record().table.configFlags = c.config;
    panel_record().mainPanel.alpha = c.panelAlpha;
    view_keys_state().panelAlpha = c.alpha;
    ASSERT_TRUE(system(main)->SelectCameraByGuid(c.panels ? cockpit->guid : outside->guid));
    main->window_flags |= WF_NOUPDATE;
    window_default_3d(main, 1);
    EXPECT_EQ((main->window_flags & WF_FULLSCREEN) != 0, c.fullScreen);
    EXPECT_TRUE(main->window_flags & WF_NOUPDATE);  // put back as it was
  }
  EXPECT_FALSE(panel_record().changedStates.empty());
  ozv_test::ExpectReports nullWindow{{DEBUGR_LEVEL_ASSERT, "Function called with NULL AWIND"}};
  window_default_3d(nullptr, 1);
}

TEST_F(ViewPanelsTest, OutsideACockpitThePanelWindowsFollowTheirViewMasks) {
  static std::vector<std::pair<int, bool>> calls;  // ident, opened
  calls.clear();
  panels->PanelWindowOpen = [](PANEL_WINDOW_INFO* p, AWIND*) { calls.emplace_back(p->ident, true); };
  panels->PanelWindowClose = [](PANEL_WINDOW_INFO* p) { calls.emplace_back(p->ident, false); };
  static AWIND created{};
  created = AWIND{};
  panels->PanelWindowCreate = [](PANEL_WINDOW_INFO* p) {
    p->window = &created;
    return true;
  };
  constexpr std::uint32_t kBit = 1u << 3;
  PANEL_WINDOW_INFO table[] = {
      {0, 0, 0, {kBit, 0}, 0, 1.0f, nullptr, nullptr},                                   // a main panel: closed
      {10, 1, PANEL_WINDOW_CHANGE_PENDING | PANEL_WINDOW_OPEN_BY_DEFAULT, {0, 0}, 0, 1.0f, nullptr, nullptr},
      {11, 1, PANEL_WINDOW_CHANGE_PENDING, {0, 0}, 0, 1.0f, nullptr, nullptr},           // closed
      {12, 1, 0, {0, kBit}, 0, 1.0f, nullptr, nullptr},                                  // opened by its mask
      {13, 1, 0, {0, 0}, kBit, 1.0f, nullptr, nullptr},                                  // kept: untouched
      {14, 1, 0, {0, 0}, 0, 1.0f, nullptr, nullptr},                                     // closed
      {15, 3, PANEL_WINDOW_CHANGE_PENDING, {kBit, 0}, 0, 1.0f, nullptr, nullptr},        // kind 3: untouched
      {16, 2, 0, {kBit, 0}, 0, 1.0f, nullptr, nullptr},                                  // kind 2: untouched
  };
  ASSERT_TRUE(system(main)->SelectCameraByGuid(outside->guid));
  panel_record().table = PANEL_TABLE_INFO{table, 8, -1, 1, nullptr, PANEL_CONFIG_OPAQUE, 3};
  calls.clear();
  window_default_3d(main, 1);
  const std::vector<std::pair<int, bool>> expected{{0, false}, {10, true}, {11, false}, {12, true}, {14, false}};
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(created.window_flags & WF_UNDOCKED);
  EXPECT_FALSE(table[1].flags & PANEL_WINDOW_CHANGE_PENDING);
  EXPECT_TRUE(table[6].flags & PANEL_WINDOW_CHANGE_PENDING);
  EXPECT_TRUE(main->window_flags & WF_FULLSCREEN);
}

TEST_F(ViewPanelsTest, ThePanelCodesEntriesSetThePanelState) {
  static bool anyOpen = false;
  panels->AnyMainPanelWindowOpen = [] { return anyOpen; };
  struct Case {
    const char* name;
    void (*call)();
    int before;
    bool open;
    int after;
  } cases[] = {
      {"asking for panels only", [] { ask_view_window_for_panel(ASK_VIEW_PANELS_ONLY); }, 2, false, 1},
      {"asking for the HUD adds it", [] { ask_view_window_for_panel(ASK_VIEW_ADD_HUD); }, 1, false, 3},
      {"asking plainly adds the panels", [] { ask_view_window_for_panel(0); }, 2, false, 3},
      {"asking in a cut scene leaves the state", [] { ask_view_window_for_panel(ASK_VIEW_IN_CUT_SCENE); }, 2, false, 2},
      {"toggling open panels off", [] { view_panels_toggle(); }, 3, true, 2},
      {"toggling closed panels on", [] { view_panels_toggle(); }, 2, false, 1},
      {"a direction with the HUD", [] { view_set_direction_and_panels(4, 1); }, 1, false, 3},
      {"a direction without it", [] { view_set_direction_and_panels(4, 0); }, 3, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anyOpen = c.open;
    view_panel_state_set(c.before);
    c.call();
    EXPECT_EQ(view_panel_state_get(), c.after);
  }
  EXPECT_EQ(panel_record().notes, 1);  // toggling on opened the current main panel
  // During a cut scene only the cut-scene flag asks successfully.
  window_cut_scene_create(0, nullptr);
  EXPECT_EQ(ask_view_window_for_panel(0), nullptr);
  EXPECT_EQ(ask_view_window_for_panel(ASK_VIEW_IN_CUT_SCENE), main);
}

TEST_F(ViewPanelsTest, ALetterBoxedCutSceneTakesTheMainViewAndGivesItBack) {
  AWIND* other = open_view();
  ASSERT_NE(other, nullptr);
  main->unipix = XYWH{10, 20, 3000, 2000};
  main->window_flags |= WF_TITLE;
  const std::uint32_t flags = main->window_flags;
  ICameraViewSystem* own = main->pCameraSystem;
  window_set_active(other);
  view_panel_state_set(3);

  EXPECT_EQ(window_cut_scene_create(1, &outside->guid), main);
  EXPECT_TRUE(g_ViewServices.CutSceneActive());
  EXPECT_TRUE(g_ViewServices.CutSceneBlackFill());
  const XYWH box = main->unipix;
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 768);
  EXPECT_EQ(box.size_x, 8192);
  EXPECT_EQ(box.size_y, 4608);
  EXPECT_NE(main->pCameraSystem, own);
  EXPECT_EQ(*main->pCameraSystem->GetCameraGuid(), outside->guid);
  EXPECT_FALSE(other->window_flags & WF_VISIBLE);
  EXPECT_FALSE(main->window_flags & WF_FULLSCREEN);
  EXPECT_EQ(window_get_active(), main);
  EXPECT_EQ(view_panel_state_get(), 0);
  // No new view and no second cut scene while one runs.
  EXPECT_EQ(view_menu_new_view(), nullptr);
  ICameraViewSystem* scene = main->pCameraSystem;
  EXPECT_EQ(window_cut_scene_create(0, nullptr), main);
  EXPECT_EQ(main->pCameraSystem, scene);

  g_ViewServices.CutSceneChange(&cockpit->guid);
  g_ViewServices.CutSceneChange(&outside->guid);
  main->unipix = XYWH{1, 2, 3, 4};
  window_cut_scene_free();
  EXPECT_FALSE(g_ViewServices.CutSceneActive());
  EXPECT_EQ(main->pCameraSystem, own);
  EXPECT_EQ(main->unipix.x, 10);
  EXPECT_EQ(main->unipix.size_y, 2000);
  EXPECT_EQ(main->window_flags, flags);
  EXPECT_EQ(window_get_active(), other);
  EXPECT_TRUE(other->window_flags & WF_VISIBLE);
  EXPECT_EQ(view_panel_state_get(), 3);
}

TEST_F(ViewPanelsTest, TheTrafficViewFindsOrOpensAViewAndFollowsTheObject) {
  CCameraDefinition* traffic = defs->Add("Traffic", GUID_CameraTraffic);
  ASSERT_NE(traffic, nullptr);
  traffic->SetCategory(CAMERA_CATEGORY_AIR_TRAFFIC);
  traffic->SetOrigin(CAMERA_ORIGIN_CENTER);
  traffic->zoomTable = defs->DefaultZoomTable();
  window_announce_camera(traffic, traffic->id, nullptr, INVALID_OBJECT_ID);
  // No view shows the traffic camera: one opens on it.
  view_chase_target_set(7);
  AWIND* list[MAX_WINDOWS];
  ASSERT_EQ(window_list_get(list, MAX_WINDOWS, WINDOW_LIST_VIEWS), 2);
  AWIND* view = list[1];
  EXPECT_EQ(*view->pCameraSystem->GetCameraGuid(), GUID_CameraTraffic);
  // The traffic cameras of two objects; the view found follows each in turn.
  view->pCameraSystem->AddCamera(traffic, 901, nullptr, 501);
  view->pCameraSystem->AddCamera(traffic, 902, nullptr, 502);
  for (std::uint32_t object : {502u, 501u}) {
    view_chase_target_set(object);
    EXPECT_EQ(window_list_get(list, MAX_WINDOWS, WINDOW_LIST_VIEWS), 2);
    EXPECT_EQ(view->pCameraSystem->GetTargetId(), object);
  }
}

TEST_F(ViewPanelsTest, WithoutATrafficCameraNoViewStaysOpen) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Unable to window_open_by_guid in view_chase_target_set"},
                                 {DEBUGR_LEVEL_ASSERT, "Could not find or open an AI traffic window."}};
  view_chase_target_set(7);
  EXPECT_EQ(views_open(), 1);
}

}  // namespace
