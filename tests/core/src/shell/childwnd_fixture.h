// Child windows served by the real child window procedure, on a recording
// display device whose window is a stand-in main window (W x H pixels), with
// floating frames of the frame class. The stand-in main window records the
// messages the child windows hand to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/floatwindow.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/childwndproc.h"
#include "tests/core/src/api/window/window_fixture.h"
#include "tests/support/headless_video.h"

namespace childwnd_test {

inline constexpr char CHILD_CLASS[] = "OzvChildWndTest";

// The main window as the child windows see it; records what reaches its
// message switch.
class RecordingMain : public awin_test::FakeMainWindow {
 public:
  struct Seen {
    HWND hwnd;
    UINT message;
  };
  std::vector<UINT> messages;
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM, bool* handled) override {
    messages.push_back(message);
    *handled = true;
    return 0;
  }
};

// Registers the classes the fixture needs that are not registered yet and
// returns their names, for TearDown to unregister.
inline std::vector<const char*> register_child_classes() {
  using namespace plat::win;
  const struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {{CHILD_CLASS, &ChildWindow::ChildWindowProc},
                 {FRAME_WINDOW_CLASS, &FloatWindowProc},
                 {"OzvChildWndTop", &awin_test::plain_proc}};
  std::vector<const char*> made;
  for (const auto& c : classes) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    if (GetClassInfoExA(nullptr, c.name, &info)) continue;
    WNDCLASSA wc{};
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    if (RegisterClassA(&wc)) made.push_back(c.name);
  }
  return made;
}

class ChildWndTest : public ::testing::Test {
  // window_procedures_link fills the window layer's links; they go back with
  // the test.
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};

 protected:
  static constexpr int W = 800, H = 600;

  void SetUp() override {
    ozv_test::use_headless_video();
    m_classes = register_child_classes();
    main.hwnd = plat::win::CreateWindowExA(0, "OzvChildWndTop", "Main", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr,
                                           nullptr, nullptr, nullptr);
    ASSERT_NE(main.hwnd, nullptr);
    device.hwnd = main.hwnd;
    g_pMainWindow = &main;
    g2d.displays.push_back(&device);
    manager.devices.push_back(&device);
    manager.graphics.push_back(&g2d);
    g_pDisplayDeviceManager = &manager;
    window_procedures_link();
  }
  void TearDown() override {
    for (auto& w : windows)
      if (w->pWndData) app_window_close(w.get());
    g_pDisplayDeviceManager = nullptr;
    g_pMainWindow = nullptr;
    plat::win::DestroyWindow(main.hwnd);
    for (auto& w : windows) std::free(w->title);
    for (const char* name : m_classes) plat::win::UnregisterClassA(name, nullptr);
  }

  // Opens a window record through the window layer with the real child
  // window procedure. `open` 0 gives it a floating frame.
  AWIND* open(const char* title, XYWH pixel, std::uint32_t flags = WF_VISIBLE | WF_PIXEL_SIZE,
              std::uint32_t openFlags = 0, std::int32_t type = 2) {
    windows.push_back(std::make_unique<AWIND>());
    AWIND* w = windows.back().get();
    *w = AWIND{};
    w->title = strdup(title);
    w->type = type;
    w->layer = 0x4000;
    w->pixel = pixel;
    w->saved_pixel = pixel;
    w->window_flags = flags;
    w->open_flags = openFlags;
    w->opacity = 1.0f;
    APP_WINDOW_OPEN_PARAMS params{main.hwnd, CHILD_CLASS};
    EXPECT_EQ(app_window_open_ex(w, &params), 0);
    return w;
  }
  static HWND child(AWIND* w) { return w->pWndData->child; }
  static ChildWindow* object(AWIND* w) { return w->pWndData->child_object; }
  static LRESULT send(AWIND* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return plat::win::SendMessageA(child(w), message, wParam, lParam);
  }
  static RECT window_rect(HWND hwnd) {
    RECT rc{};
    plat::win::GetWindowRect(hwnd, &rc);
    return rc;
  }

  RecordingMain main;
  awin_test::RecordingG2D g2d;
  awin_test::RecordingDevice device{nullptr, 0, W, H, &g2d};
  awin_test::RecordingManager manager;
  std::vector<std::unique_ptr<AWIND>> windows;
  std::vector<const char*> m_classes;
};

}  // namespace childwnd_test
