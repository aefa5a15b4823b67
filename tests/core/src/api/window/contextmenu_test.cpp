#include "core/src/api/window/contextmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/text/resstring.h"
#include "core/src/api/window/menubar.h"
#include "core/src/include/tservicetable.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/api/window/window_fixture.h"
#include "tests/core/src/api/window/xui_menu_double.h"

namespace {

using namespace awin_test;
using namespace plat::win;

const RESOURCE_STRING kStrings[] = {
    {IDS_CONTEXT_UNDOCK, "Undock"},     {IDS_CONTEXT_DOCK, "Dock"},
    {IDS_CONTEXT_CLOSE, "Close"},       {IDS_CONTEXT_HIDE_MENU, "Hide menu"},
    {IDS_CONTEXT_MOUSE_AS_YOKE, "Yoke"}, {IDS_CONTEXT_OPACITY, "Opacity"},
    {IDS_CONTEXT_OPACITY_25, "25"},     {IDS_CONTEXT_OPACITY_50, "50"},
    {IDS_CONTEXT_OPACITY_75, "75"},     {IDS_CONTEXT_OPACITY_100, "100"},
    {IDS_CONTEXT_LINK_VIEWS, "Link"},   {IDS_MENU_WINDOW_TITLES, "Titles"},
    {IDS_MENU_AXIS_INDICATOR, "Axis"},  {IDS_MENU_AXIS_OFF, "Off"},
    {IDS_MENU_AXIS_4DOTS, "Dots"},      {IDS_MENU_AXIS_SMALLV, "Small"},
    {IDS_MENU_AXIS_LARGEV, "Large"},    {IDS_MENU_MAP_ORIENTATION, "Map"},
    {IDS_MENU_MAP_ORIENTATION_AC, "Aircraft"}, {IDS_MENU_MAP_ORIENTATION_NORTH, "North"},
    {IDS_MENU_MAP_ORIENTATION_NORTH_HI, "NorthHi"},
};
const RESOURCE_STRING_MODULE kModule = {kStrings, sizeof kStrings / sizeof kStrings[0]};

std::vector<AWIND*> g_list;
int list_get(AWIND** out, int capacity) {
  int n = 0;
  for (AWIND* w : g_list)
    if (n < capacity) out[n++] = w;
  return n;
}
int g_axis = 0;
int g_map = 0;

class ContextMenuTest : public WindowLayerTest {
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    resource_string_table_add(&kModule);
    menu_bar_reset_for_tests();
    xui.Install();
    hostWindow = CreateWindowExA(0, "AwinTestTop", "Host", WS_CHILD, 0, 0, W, H, main.hwnd, nullptr, nullptr,
                                 nullptr);
    root = xui.NewRoot(W, H);
    host = new CXuiMenuWindow(MENU_HOST_MAIN, nullptr, hostWindow, main.hwnd, root);
    XuiMainMenu_HostSet(host);
    g_list.clear();
    g_WindowServices.WindowListGet = &list_get;
    g_WindowServices.AxisIndicatorGet = [] { return g_axis; };
    g_WindowServices.MapOrientationGet = [] { return g_map; };
  }
  void TearDown() override {
    for (auto& w : windows) w->popup_menu = nullptr;
    if (XuiMainMenu_GetHostWindow()) XuiMenu_DestroyHostWindow(XuiMainMenu_GetHostWindow());
    menu_bar_reset_for_tests();
    resource_string_table_remove(&kModule);
    WindowLayerTest::TearDown();
  }
  HXUIOBJ menu_of(AWIND* w) { return static_cast<HXUIOBJ>(reinterpret_cast<std::uintptr_t>(w->popup_menu)); }
  xui_double::Item* item(AWIND* w, UINT id) {
    HXUIOBJ m = 0;
    int at = 0;
    return xui.Find(menu_of(w), id, &m, &at) ? xui.At(m, at) : nullptr;
  }
  HXUIOBJ sub(AWIND* w, const char* text) {
    const std::vector<std::string> texts = xui.Texts(menu_of(w));
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == text) return xui.At(menu_of(w), static_cast<int>(i))->sub;
    return 0;
  }

  xui_double::Xui xui;
  HWND hostWindow = nullptr;
  HXUIOBJ root = 0;
  CXuiMenuWindow* host = nullptr;
};

TEST_F(ContextMenuTest, DockedPanelInAWindowShowsUndockCloseOpacityAndHideMenu) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 10, 100, 100});
  w->type = WINDOW_TYPE_PANEL;
  w->opacity = 0.5f;
  simCreateContextMenu(w);
  ASSERT_NE(menu_of(w), 0u);
  EXPECT_EQ(xui.Texts(menu_of(w)), (std::vector<std::string>{"Undock", "Close", "Opacity", "-", "Hide menu"}));
  const HXUIOBJ opacity = sub(w, "Opacity");
  ASSERT_NE(opacity, 0u);
  EXPECT_EQ(xui.Texts(opacity), (std::vector<std::string>{"25", "50", "75", "100"}));
  std::vector<bool> checked;
  for (UINT id = IDM_CONTEXT_OPACITY_25; id <= IDM_CONTEXT_OPACITY_100; ++id) checked.push_back(item(w, id)->checked);
  EXPECT_EQ(checked, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(item(w, IDM_CONTEXT_DOCK)->checked);
  EXPECT_TRUE(item(w, IDM_CONTEXT_DOCK)->enabled);
  EXPECT_FALSE(item(w, IDM_CONTEXT_HIDE_MENU)->checked);
}

TEST_F(ContextMenuTest, UndockedWindowShowsCheckedDockAndNoOpacity) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 10, 100, 100});
  w->window_flags |= WF_UNDOCKED;
  XuiMainMenu_Show(false);
  simCreateContextMenu(w);
  EXPECT_EQ(xui.Texts(menu_of(w)), (std::vector<std::string>{"Dock", "Close", "-", "Hide menu"}));
  EXPECT_TRUE(item(w, IDM_CONTEXT_DOCK)->checked);
  EXPECT_TRUE(item(w, IDM_CONTEXT_HIDE_MENU)->checked);
}

TEST_F(ContextMenuTest, FullScreenDropsDockAndGraysNothingElse) {
  main.fullScreen = true;
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 10, 100, 100});
  w->window_flags |= WF_NO_CLOSE | WF_TRANSPARENT;
  simCreateContextMenu(w);
  // Neither Dock nor Close: no separator either.
  EXPECT_EQ(xui.Texts(menu_of(w)), (std::vector<std::string>{"Hide menu"}));
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 200, 200});
  view->type = WINDOW_TYPE_VIEW;
  g_list = {view};
  simCreateContextMenu(view);
  EXPECT_EQ(item(view, IDM_CONTEXT_DOCK), nullptr);
}

TEST_F(ContextMenuTest, ViewMenuCarriesTheViewItemsAndGraysCloseOfTheOnlyView) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 200, 200});
  view->type = WINDOW_TYPE_VIEW;
  g_list = {view};
  g_axis = 2;
  g_map = 0;
  simCreateContextMenu(view);
  EXPECT_EQ(xui.Texts(menu_of(view)), (std::vector<std::string>{"-", "Undock", "Close", "Opacity", "-", "Titles",
                                                                 "Axis", "Map", "-", "Hide menu", "-", "Yoke"}));
  EXPECT_FALSE(item(view, IDM_CONTEXT_CLOSE)->enabled);
  EXPECT_EQ(xui.Texts(sub(view, "Axis")), (std::vector<std::string>{"Off", "-", "Dots", "Small", "Large"}));
  EXPECT_TRUE(item(view, IDM_AXIS_SMALLV)->checked);
  EXPECT_FALSE(item(view, IDM_AXIS_OFF)->checked);
  EXPECT_EQ(xui.Texts(sub(view, "Map")), (std::vector<std::string>{"Aircraft", "North", "NorthHi"}));
  EXPECT_TRUE(item(view, IDM_MAP_ORIENTATION_NORTH)->checked);
  EXPECT_FALSE(item(view, IDM_CONTEXT_MOUSE_AS_YOKE)->checked);

  // A second view: Close is enabled; the menu of the last opening is replaced.
  AWIND* other = open_window("Other", LAYER_3D_VIEWS, XYWH{0, 0, 100, 100});
  other->type = WINDOW_TYPE_VIEW;
  g_list = {view, other};
  const HXUIOBJ first = menu_of(view);
  simCreateContextMenu(view);
  EXPECT_NE(menu_of(view), first);
  EXPECT_TRUE(item(view, IDM_CONTEXT_CLOSE)->enabled);
}

TEST_F(ContextMenuTest, ChosenItemReachesTheWindowAsACommand) {
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 10, 100, 100});
  simCreateContextMenu(w);
  ASSERT_EQ(xui_menu_track_popup(w, menu_of(w), 5, 5), 1);
  HXUIOBJ m = 0;
  int at = 0;
  ASSERT_TRUE(xui.Find(menu_of(w), IDM_CONTEXT_CLOSE, &m, &at));
  XUIMessageMenuItemClick click = {xui.At(m, at)->control, IDM_CONTEXT_CLOSE, {0, 0}};
  xui.Popup(XM_MENU_ITEM_CLICK, &click, sizeof click);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, w->pWndData->child, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), IDM_CONTEXT_CLOSE);
  // The popup opens and closes: its callback record is freed.
  XUIMessageMenuEvent open = {1};
  xui.Popup(XM_MENU_EVENT, &open, sizeof open);
  XUIMessageMenuEvent close = {2};
  xui.Popup(XM_MENU_EVENT, &close, sizeof close);
}

TEST_F(ContextMenuTest, NullWindowAndMissingTextsAreReported) {
  ozv_test::ReportCapture reports;
  simCreateContextMenu(nullptr);
  EXPECT_TRUE(reports.contains("Can't create a context menu for a null AWIND!"));
  resource_string_table_remove(&kModule);
  AWIND* w = open_window("Panel", LAYER_PANELS, XYWH{10, 10, 100, 100});
  simCreateContextMenu(w);
  EXPECT_TRUE(reports.contains("resource_string_get(IDS_CONTEXT_CLOSE, szMenuStr, sizeof(szMenuStr))"));
  resource_string_table_add(&kModule);
}

}  // namespace
