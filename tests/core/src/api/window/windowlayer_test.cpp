#include "core/src/api/window/windowlayer.h"

#include <gtest/gtest.h>

#include "core/src/api/clock.h"
#include "core/src/include/tservicetable.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;
namespace gdi = plat::gdi;

class LayerTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (AWIND& w : windows) app_window_layer_remove(&w);
  }
  AWIND* add(int i, std::uint32_t layer, XYWH unipix = {}) {
    windows[i] = AWIND{};
    windows[i].layer = layer;
    windows[i].unipix = unipix;
    windows[i].window_flags = WF_VISIBLE;
    app_window_layer_insert(&windows[i]);
    return &windows[i];
  }
  std::vector<std::uint32_t> ids() {
    std::vector<std::uint32_t> out;
    for (int g = 0; g < app_window_layer_group_count(); ++g) out.push_back(app_window_layer_group_id(g));
    return out;
  }
  std::vector<AWIND*> order(std::uint32_t layer) {
    std::vector<AWIND*> out;
    for (int g = 0; g < app_window_layer_group_count(); ++g)
      if (app_window_layer_group_id(g) == layer)
        for (int i = 0; i < app_window_layer_window_count(g); ++i) out.push_back(app_window_layer_window(g, i));
    return out;
  }
  AWIND windows[8] = {};
};

TEST_F(LayerTableTest, GroupsStayInDescendingOrderAndNewWindowsGoInFront) {
  add(0, LAYER_XUI);
  add(1, LAYER_MESSAGES);
  add(2, LAYER_3D_VIEWS);
  add(3, LAYER_PANELS + 3);
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{0x6000, 0x5000, 0x4003, 0x2000}));
  add(4, LAYER_PANELS + 3);
  EXPECT_EQ(order(0x4003), (std::vector<AWIND*>{&windows[4], &windows[3]}));
  app_window_layer_insert(&windows[3]);  // already there: nothing changes
  EXPECT_EQ(order(0x4003), (std::vector<AWIND*>{&windows[4], &windows[3]}));
  app_window_layer_remove(&windows[4]);
  app_window_layer_remove(&windows[3]);
  EXPECT_EQ(ids(), (std::vector<std::uint32_t>{0x6000, 0x5000, 0x2000}));
  for (int i = 0; i < 3; ++i) app_window_layer_remove(&windows[i]);
  EXPECT_EQ(app_window_layer_group_count(), 0);
}

TEST_F(LayerTableTest, BringingToFrontPullsForwardAWindowItHidNowCovered) {
  // a (back) is completely covered by c; c comes to the front, a follows
  // directly in front of b, which does not hide it.
  AWIND* a = add(0, LAYER_PANELS, XYWH{100, 100, 200, 200});
  AWIND* b = add(1, LAYER_PANELS, XYWH{2000, 2000, 200, 200});
  AWIND* c = add(2, LAYER_PANELS, XYWH{90, 90, 220, 220});
  // front to back now: c, b, a
  ASSERT_EQ(app_window_bring_to_front(b), 0);  // b, c, a: a is hidden by c -> moves in front of c
  EXPECT_EQ(order(LAYER_PANELS), (std::vector<AWIND*>{b, a, c}));
  // Inset by 16: a window that leaves only its border visible counts as hidden.
  // d sticks out of c by 10 on each side, less than the inset.
  AWIND* d = add(3, LAYER_PANELS, XYWH{80, 80, 240, 240});
  EXPECT_EQ(app_window_bring_to_front(c), 0);  // c, d, b, a -> d and a come forward
  EXPECT_EQ(order(LAYER_PANELS), (std::vector<AWIND*>{d, a, c, b}));
  c->window_flags |= WF_DEFAULT_3D;
  EXPECT_EQ(app_window_bring_to_front(c), -1);
  AWIND stranger{};
  stranger.layer = LAYER_PANELS;
  EXPECT_EQ(app_window_bring_to_front(&stranger), -1);
}

TEST_F(LayerTableTest, SendToBackMovesOnlyTheFrontWindow) {
  AWIND* a = add(0, LAYER_3D_VIEWS);
  AWIND* b = add(1, LAYER_3D_VIEWS);
  EXPECT_EQ(app_window_send_to_back(b), -1);  // neither default 3-D nor open flag 2
  a->open_flags = WOPEN_MAY_SEND_TO_BACK;
  b->open_flags = WOPEN_MAY_SEND_TO_BACK;
  EXPECT_EQ(app_window_send_to_back(a), 0);  // not the front one: order unchanged
  EXPECT_EQ(order(LAYER_3D_VIEWS), (std::vector<AWIND*>{b, a}));
  EXPECT_EQ(app_window_send_to_back(b), 0);
  EXPECT_EQ(order(LAYER_3D_VIEWS), (std::vector<AWIND*>{a, b}));
}

TEST_F(LayerTableTest, VisibleWindowsAreCountedFromTheFront) {
  AWIND* a = add(0, LAYER_3D_VIEWS);
  AWIND* b = add(1, LAYER_3D_VIEWS);
  AWIND* c = add(2, LAYER_3D_VIEWS);
  b->window_flags = 0;
  AWIND* got = nullptr;
  EXPECT_EQ(app_window_get_visible_in_layer(&got, LAYER_3D_VIEWS, 0), 0);
  EXPECT_EQ(got, c);
  EXPECT_EQ(app_window_get_visible_in_layer(&got, LAYER_3D_VIEWS, 1), 0);
  EXPECT_EQ(got, a);
  EXPECT_EQ(app_window_get_visible_in_layer(&got, LAYER_3D_VIEWS, 2), -1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(app_window_get_visible_in_layer(&got, LAYER_XUI, 0), -1);
}

// ---- composition -------------------------------------------------------------

std::vector<AWIND*> g_drawn;
std::vector<std::int32_t> g_args;
void fill_callback(AWIND* w, std::int32_t* arg) {
  g_drawn.push_back(w);
  g_args.push_back(arg ? *arg : -1);
  // What a window's service function does: draw its pixels on its device.
  if (w->pAppDevice)
    w->pAppDevice->Fill(w->pixel.x, w->pixel.y, w->pixel.size_x, w->pixel.size_y,
                        static_cast<std::uint32_t>(w->layer) << 8 | static_cast<std::uint32_t>(w->pixel.x));
}

class CompositionTest : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    g_drawn.clear();
    g_args.clear();
  }
  std::int32_t update = 1;
};

TEST_F(CompositionTest, WindowsAreDrawnLowestLayerFirstAndBackToFront) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600});
  AWIND* panelBack = open_window("PanelBack", LAYER_PANELS, XYWH{100, 100, 200, 200});
  AWIND* panelFront = open_window("PanelFront", LAYER_PANELS, XYWH{150, 150, 200, 200});
  AWIND* message = open_window("Message", LAYER_MESSAGES, XYWH{300, 300, 100, 100});
  AWIND* hidden = open_window("Hidden", LAYER_XUI, XYWH{0, 0, 800, 600}, 0);
  (void)hidden;
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(g_drawn, (std::vector<AWIND*>{view, panelBack, panelFront, message}));
  EXPECT_EQ(device.at(10, 10), (0x2000u << 8) | 0);
  EXPECT_EQ(device.at(175, 175), (0x4000u << 8) | 150);  // front panel over back panel
  EXPECT_EQ(device.at(320, 320), (0x5000u << 8) | 300);  // message window on top
  ASSERT_EQ(device.flipEnds.size(), 1u);
  EXPECT_EQ(device.flipEnds[0], WF_VISIBLE);
  EXPECT_EQ(g2d.begins, 1);
  EXPECT_EQ(g2d.ends, 1);
  EXPECT_EQ(g2d.sprites, 1);
  EXPECT_FALSE(g2d.inScene);
}

TEST_F(CompositionTest, PrePassAndUndockedWindowsComeBeforeDockedOnes) {
  TScopedServices<AppWindowServices> appWindow(g_AppWindowServices);
  AWIND* docked = open_window("Docked", LAYER_PANELS, XYWH{0, 0, 10, 10});
  AWIND* undocked = open_window("Undocked", LAYER_PANELS, XYWH{0, 0, 10, 10});
  undocked->window_flags |= WF_UNDOCKED;
  AWIND* pre = open_window("Pre", LAYER_MESSAGES, XYWH{0, 0, 10, 10});
  pre->open_flags |= WOPEN_PREPASS;
  static AWIND* menu = nullptr;
  AWIND menuWindow{};
  menu = &menuWindow;
  g_AppWindowServices.XuiMenuWindowOfHost = [](HWND) -> AWIND* { return menu; };
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(g_drawn, (std::vector<AWIND*>{pre, undocked, &menuWindow, docked}));
  // The menu host is drawn without updating itself, the menu with the caller's flag.
  EXPECT_EQ(g_args, (std::vector<std::int32_t>{1, 0, 1, 1}));
}

TEST_F(CompositionTest, AnEmptyDeviceIsPresentedOnlyInFullScreen) {
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_TRUE(device.flipEnds.empty());
  EXPECT_EQ(device.flipBegins, 0);
  main.fullScreen = true;
  device.dirty = true;
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(device.flipBegins, 1);
  EXPECT_EQ(device.flipEnds.size(), 1u);
  EXPECT_TRUE((device.mainRect == RECT{0, 0, W, H}));
  EXPECT_FALSE(device.dirty);
}

TEST_F(CompositionTest, NothingIsDrawnWhileTheMainWindowSwitchesOrIsMoved) {
  open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600});
  main.switching = true;
  app_window_enumerate_layers(&fill_callback, &update);
  main.switching = false;
  main.sizeMove = true;
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(g2d.begins, 0);
}

TEST_F(CompositionTest, ALostDeviceIsRefreshedOnceThenTheFrameIsAbandoned) {
  open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600});
  device.lost = true;
  manager.onRefresh = [this] { device.lost = false; };
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(manager.refreshes, 1);
  EXPECT_EQ(g_drawn.size(), 1u);

  manager.onRefresh = nullptr;
  device.lost = true;
  g_drawn.clear();
  device.flipEnds.clear();
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(manager.refreshes, 2);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_TRUE(device.flipEnds.empty());
  EXPECT_FALSE(g2d.inScene);  // every scene begun was ended again
  device.lost = false;
}

TEST_F(CompositionTest, AFailedSceneBeginAbandonsTheFrame) {
  open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600});
  g2d.beginResult = 1;
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(manager.refreshes, 0);
  EXPECT_TRUE(device.flipEnds.empty());
}

LONGLONG g_counterNow = 0;

TEST_F(CompositionTest, OnlyTheFrontWindowKeepsFadingIn) {
  AWIND* back = open_window("Back", LAYER_PANELS, XYWH{0, 0, 10, 10});
  AWIND* front = open_window("Front", LAYER_PANELS, XYWH{0, 0, 10, 10});
  CLOCK_COUNTER_SOURCE source{[](void*) { return g_counterNow; }, [](void*) -> LONGLONG { return 2560000; },
                              nullptr};
  g_counterNow = 0;
  clock_global_reset(&source);
  // The clock takes time in small steps (it drops long pauses).
  for (int i = 0; i < 100; ++i) {
    g_counterNow += 256000;
    clock_seconds_get();
  }
  const double now = clock_seconds_get();
  ASSERT_GT(now, 1.0);
  for (AWIND* w : {back, front}) {
    w->opacity = 0.5f;
    w->fade_in_start = now - 0.125;  // half of the quarter second
    w->fade_amount = 0.2f;
  }
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_NEAR(front->fade_amount, 0.25f, 1e-6);
  EXPECT_GT(front->fade_in_start, 0);
  EXPECT_EQ(back->fade_in_start, 0);
  EXPECT_GT(back->fade_out_start, 0);
  EXPECT_NEAR(back->fade_amount, 0.5f, 1e-6);  // fading out from full

  back->fade_out_start = now - 1.0;  // long past: the fade ends
  app_window_enumerate_layers(&fill_callback, &update);
  EXPECT_EQ(back->fade_amount, 0.0f);
  EXPECT_EQ(back->fade_out_start, 0);
  clock_global_reset(nullptr);
}

// ---- regions --------------------------------------------------------------------

TEST_F(CompositionTest, MainWindowRegionIsWhereTheViewsShow) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600}, WF_VISIBLE | WF_TRANSPARENT);
  view->offscreen_num = VIEW_BUFFER;
  view->offscreen.dim = IPOINT{800, 600};
  AWIND* bottom = open_window("Bottom", LAYER_PANELS, XYWH{0, 500, 800, 100});
  bottom->offscreen.dim = IPOINT{800, 100};
  AWIND* side = open_window("Side", LAYER_PANELS, XYWH{700, 100, 100, 200});
  side->offscreen.dim = IPOINT{100, 200};
  CalcMainWndRgn();
  EXPECT_TRUE(device.dirty);
  // Opaque panels cut the bottom band and a notch on the right; the box
  // around what is left is the top 500 rows.
  EXPECT_TRUE((device.mainRect == RECT{0, 0, 800, 500}));
  EXPECT_EQ(region_rects(device.mainRgn), (std::vector<RECT>{{0, 0, 800, 600}}));

  // Without the full-screen view the region is the box alone.
  view->window_flags &= ~WF_VISIBLE;
  side->pixel = XYWH{0, 0, 800, 100};
  side->offscreen.dim = IPOINT{800, 100};
  CalcMainWndRgn();
  EXPECT_TRUE((device.mainRect == RECT{0, 100, 800, 500}));
  EXPECT_EQ(region_rects(device.mainRgn), (std::vector<RECT>{{0, 100, 800, 500}}));
}

TEST_F(CompositionTest, CoveredRegionsAreTheOpaqueWindowsInFrontInBands) {
  AWIND* back = open_window("Back", LAYER_PANELS, XYWH{0, 0, 400, 400});
  AWIND* middle = open_window("Middle", LAYER_PANELS, XYWH{100, 100, 200, 100});
  AWIND* front = open_window("Front", LAYER_MESSAGES, XYWH{250, 150, 200, 100});
  AWIND* glass = open_window("Glass", LAYER_XUI, XYWH{0, 0, 800, 600}, WF_VISIBLE | WF_TRANSPARENT);
  ReorderWindows();
  EXPECT_TRUE(region_rects(glass->pWndData->covered_region).empty());
  EXPECT_EQ(region_rects(front->pWndData->covered_region), std::vector<RECT>{});
  EXPECT_EQ(region_rects(middle->pWndData->covered_region), (std::vector<RECT>{{250, 150, 450, 250}}));
  EXPECT_EQ(region_rects(back->pWndData->covered_region),
            (std::vector<RECT>{{100, 100, 300, 150}, {100, 150, 450, 200}, {250, 200, 450, 250}}));
  // The HWND z-order follows the layers: the front-most window is on top.
  EXPECT_EQ(GetWindow(main.hwnd, GW_CHILD), glass->pWndData->child);
  EXPECT_EQ(GetWindow(glass->pWndData->child, GW_HWNDNEXT), front->pWndData->child);
  EXPECT_EQ(GetWindow(main.hwnd, GW_CHILD) ? GetWindow(GetWindow(main.hwnd, GW_CHILD), GW_HWNDLAST) : nullptr,
            back->pWndData->child);
}

TEST_F(CompositionTest, PartialUpdateRegionIsThePartOverTheViewsNotCovered) {
  AWIND* view = open_window("View", LAYER_3D_VIEWS, XYWH{0, 0, 800, 600});
  view->offscreen_num = VIEW_BUFFER;
  view->offscreen.dim = IPOINT{800, 600};
  AWIND* panel = open_window("Panel", LAYER_PANELS, XYWH{500, 400, 300, 200});
  panel->offscreen.dim = IPOINT{300, 200};
  AWIND* front = open_window("Front", LAYER_MESSAGES, XYWH{600, 450, 100, 50});
  front->offscreen.dim = IPOINT{100, 50};
  ReorderWindows();
  CalcMainWndRgn();
  device.dirty = true;
  app_window_rect_add_screen(panel);
  // Dirty: the whole window less what lies in front of it (window coordinates).
  EXPECT_EQ(region_rects(panel->pWndData->update_region),
            (std::vector<RECT>{{0, 0, 300, 50}, {0, 50, 100, 100}, {200, 50, 300, 100}, {0, 100, 300, 200}}));
  device.dirty = false;
  gdi::SetRectRgn(panel->pWndData->update_region, 0, 0, 0, 0);
  app_window_rect_add_screen(panel);
  EXPECT_EQ(region_rects(panel->pWndData->update_region),
            (std::vector<RECT>{{0, 0, 300, 50}, {0, 50, 100, 100}, {200, 50, 300, 100}, {0, 100, 300, 200}}));
  panel->pAppDevice = nullptr;
  app_window_rect_add_screen(panel);  // no adapter: unchanged
  EXPECT_EQ(region_rects(panel->pWndData->update_region).size(), 4u);
  panel->pAppDevice = &device;
}

}  // namespace
