#include "core/src/api/window/windowplacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/window/childwindow.h"
#include "core/src/include/tservicetable.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;

constexpr char kChildClass[] = "PlacementChild";

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
};
std::vector<Seen> g_seen;
std::vector<AWIND*> g_list;

LRESULT recording_child(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_L_SET || message == WM_MOVE || message == WM_SIZE) g_seen.push_back(Seen{hwnd, message, wParam});
  return child_proc(hwnd, message, wParam, lParam);
}

int list_get(AWIND** out, int capacity) {
  int n = 0;
  for (AWIND* w : g_list)
    if (n < capacity) out[n++] = w;
  return n;
}

class WindowPlacementTest : public WindowLayerTest {
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &recording_child;
      wc.lpszClassName = kChildClass;
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_list.clear();
    g_seen.clear();
    g_WindowServices.WindowListGet = &list_get;
  }
  void TearDown() override {
    manager.devices.resize(1);
    WindowLayerTest::TearDown();
    for (HWND h : tops) DestroyWindow(h);
  }
  HWND top_window() {
    HWND h = CreateWindowExA(0, "AwinTestTop", "Device", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
    tops.push_back(h);
    return h;
  }
  // A window opened under `parent` whose messages are recorded; it is on
  // the window list.
  AWIND* open_under(HWND parent, const char* title, std::uint32_t flags = WF_VISIBLE,
                    XYWH pixel = XYWH{0, 0, 100, 80}) {
    AWIND* w = make_window(title, LAYER_PANELS, pixel, flags);
    APP_WINDOW_OPEN_PARAMS params{parent, kChildClass};
    EXPECT_EQ(app_window_open_ex(w, &params), 0);
    g_list.push_back(w);
    return w;
  }
  std::vector<HWND> tops;
  // Further display devices: adapters 1 and 2.
  RecordingDevice dev1{nullptr, 1, 640, 480, &g2d};
  RecordingDevice dev2{nullptr, 2, 640, 480, &g2d};
};

TEST_F(WindowPlacementTest, DockedWindowsReturnToTheirAdaptersDeviceWindowsAfterARebuild) {
  HWND d1 = top_window();
  HWND d2 = top_window();
  dev1.hwnd = d1;
  dev2.hwnd = d2;
  manager.devices.push_back(&dev1);
  manager.devices.push_back(&dev2);

  AWIND* onDevice = open_under(d1, "On device 1");
  onDevice->pAppDevice = &dev1;
  onDevice->unipix = XYWH{100, 200, 300, 400};
  AWIND* onMain = open_under(main.hwnd, "On the main window");
  onMain->pAppDevice = &device;
  AWIND* undocked = open_under(d1, "Undocked");
  undocked->window_flags |= WF_UNDOCKED;
  undocked->pAppDevice = &dev1;
  AWIND* noDevice = open_under(d1, "No device");
  AWIND* lost = open_under(d2, "On device 2");
  lost->pAppDevice = &dev2;
  for (AWIND* w : g_list) w->pWndData->saved_adapter = 7;

  window_docking_save();
  EXPECT_EQ(onDevice->pWndData->saved_adapter, 1);
  EXPECT_EQ(onDevice->pWndData->saved_unipix.size_y, 400);
  EXPECT_EQ(onMain->pWndData->saved_adapter, -1);
  EXPECT_EQ(undocked->pWndData->saved_adapter, -1);
  EXPECT_EQ(noDevice->pWndData->saved_adapter, -1);
  EXPECT_EQ(lost->pWndData->saved_adapter, 2);

  // The rebuild gives adapter 1 a new device window and adapter 2 none.
  HWND d1b = top_window();
  dev1.hwnd = d1b;
  manager.devices.pop_back();
  onDevice->unipix = XYWH{};
  SetParent(onDevice->pWndData->child, main.hwnd);
  g_seen.clear();

  window_docking_restore();
  EXPECT_EQ(GetParent(onDevice->pWndData->child), d1b);
  EXPECT_EQ(onDevice->unipix.x, 100);
  EXPECT_EQ(onDevice->unipix.size_y, 400);
  EXPECT_EQ(onDevice->pWndData->saved_adapter, -1);
  EXPECT_EQ(GetParent(lost->pWndData->child), d2);
  EXPECT_EQ(lost->pWndData->saved_adapter, -1);
  int sets = 0;
  for (const Seen& s : g_seen)
    if (s.message == WM_L_SET) {
      ++sets;
      EXPECT_EQ(s.hwnd, onDevice->pWndData->child);
    }
  EXPECT_EQ(sets, 1);
}

TEST_F(WindowPlacementTest, ChildWindowsOfA3DViewFollowItsWindowAndItsLayout) {
  AWIND* child3d = open_under(main.hwnd, "Child 3-D", WF_VISIBLE | WF_CHILD_3D);
  AWIND* hidden3d = open_under(main.hwnd, "Hidden child 3-D", WF_CHILD_3D);
  AWIND* panel = open_under(main.hwnd, "Panel");
  HWND view = CreateWindowExA(0, "AwinTestTop", "View", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, main.hwnd, nullptr,
                              nullptr, nullptr);

  window_reparent_child_3d(view);
  EXPECT_EQ(GetParent(child3d->pWndData->child), view);
  EXPECT_EQ(GetParent(hidden3d->pWndData->child), view);
  EXPECT_EQ(GetParent(panel->pWndData->child), main.hwnd);

  g_seen.clear();
  window_relayout_child_3d();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].hwnd, child3d->pWndData->child);
  EXPECT_EQ(g_seen[0].message, WM_MOVE);
  EXPECT_EQ(g_seen[1].message, WM_SIZE);
  EXPECT_EQ(g_seen[1].wParam, SIZE_RESTORED);
  for (AWIND* w : {child3d, hidden3d}) SetParent(w->pWndData->child, main.hwnd);
  DestroyWindow(view);
}

TEST_F(WindowPlacementTest, AFullWindowListIsReported) {
  g_list.assign(MAX_WINDOWS, nullptr);
  ozv_test::ReportCapture reports;
  window_relayout_child_3d();
  EXPECT_EQ(reports.assertions(), 1);
}

std::uint32_t align_flags(std::uint32_t v, std::uint32_t h) { return (v << 25) | (h << 23); }

TEST_F(WindowPlacementTest, AlignPlacesByTheAlignmentBitsOnTheDevice) {
  const struct {
    std::uint32_t valign, halign;
    bool withDevice;
    int x, y;        // before
    int ex, ey;      // after
  } cases[] = {
      {0, 0, true, 30, 5, 30, 20},      // no alignment: only kept clear of the top strip
      {0, 0, true, -5, 50, 0, 50},
      {1, 1, true, 30, 50, 0, 0},
      {2, 2, true, 0, 0, 700, 520},     // 800 x 600 device, 100 x 80 window
      {3, 3, true, 0, 0, 350, 260},
      {3, 3, false, 9, 9, 0, 20},       // no device: an empty area
      {2, 2, false, 9, 9, 0, 20},
  };
  AWIND* w = open_under(main.hwnd, "Aligned");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.valign << "/" << c.halign << (c.withDevice ? " device" : " none"));
    w->window_flags = WF_VISIBLE | align_flags(c.valign, c.halign);
    w->pAppDevice = c.withDevice ? &device : nullptr;
    w->pixel = XYWH{c.x, c.y, 100, 80};
    w->pWndData->child_object->Align();
    EXPECT_EQ(w->pixel.x, c.ex);
    EXPECT_EQ(w->pixel.y, c.ey);
    EXPECT_EQ(w->pixel.size_x, 100);
  }
}

TEST_F(WindowPlacementTest, FitToParentScalesOrPlacesTheWindowInTheView) {
  const struct {
    std::uint32_t flags;
    XYWH unipix;
    IPOINT parent;
    IPOINT own;
    RECT expected;  // x, y, width, height
  } cases[] = {
      {WF_SCALE_WITH_PARENT, {4096, 3072, 2730, 2048}, {1600, 1200}, {10, 10}, {800, 600, 533, 400}},
      {WF_SNAP_SIZE, {0, 0, 8192, 6144}, {640, 480}, {10, 10}, {0, 0, 640, 480}},
      {0, {6000, 4000, 2192, 2144}, {1000, 700}, {200, 100}, {799, 599, 100, 80}},
      {0, {0, 0, 100, 100}, {1000, 700}, {200, 100}, {0, 0, 100, 80}},
      {0, {10, 10, 100, 100}, {1000, 700}, {200, 100}, {400, 300, 100, 80}},
  };
  AWIND* parent = open_under(main.hwnd, "View");
  for (const auto& c : cases) {
    AWIND* w = open_under(main.hwnd, "Child 3-D", WF_VISIBLE | WF_CHILD_3D | c.flags);
    w->unipix = c.unipix;
    w->offscreen.dim = c.own;
    parent->offscreen.dim = c.parent;
    w->pWndData->child_object->FitToParent(parent);
    RECT r{};
    GetWindowRect(w->pWndData->child, &r);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right - r.left, c.expected.right);
    EXPECT_EQ(r.bottom - r.top, c.expected.bottom);
    EXPECT_EQ(w->parent_size.x, c.parent.x);
    EXPECT_EQ(w->parent_size.y, c.parent.y);
    EXPECT_FALSE(w->pWndData->child_object->m_bFitting);
  }
}

TEST_F(WindowPlacementTest, FitToParentDoesNothingWhileAFitIsRunning) {
  AWIND* parent = open_under(main.hwnd, "View");
  parent->offscreen.dim = IPOINT{1600, 1200};
  AWIND* w = open_under(main.hwnd, "Child 3-D", WF_VISIBLE | WF_CHILD_3D | WF_SCALE_WITH_PARENT,
                        XYWH{5, 6, 100, 80});
  w->unipix = XYWH{4096, 3072, 2730, 2048};
  w->pWndData->child_object->m_bFitting = true;
  w->pWndData->child_object->FitToParent(parent);
  RECT r{};
  GetWindowRect(w->pWndData->child, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(w->parent_size.x, 0);
  w->pWndData->child_object->m_bFitting = false;
}

}  // namespace
