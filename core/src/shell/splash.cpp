#include "core/src/shell/splash.h"

#include <cstdio>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/thread_sys.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appversion.h"
#include "core/src/shell/mainwindowpos.h"

namespace gdi = plat::gdi;
namespace win = plat::win;

namespace {

constexpr RECT kVersionRect{584, 696, 584 + 128, 696 + 36};
constexpr COLORREF kVersionColour = 0x00C0C0C0;  // RGB(192, 192, 192)

// Written by the splash thread before it signals the event, read by the
// main thread after it.
struct SplashState {
  HWND window = nullptr;
  HANDLE thread = nullptr;
  HMONITOR monitor = nullptr;
  HBITMAP picture = nullptr;
  HDC memory = nullptr;
  HGDIOBJ replaced = nullptr;
};
SplashState s;

// The version text goes onto the picture itself: there is no static
// control class to carry it, and the pixels are the same.
void draw_version(HDC dc) {
  char text[64];
  std::snprintf(text, sizeof text, "%s v%s", APP_SHORT_NAME, app_version_text());
  RECT rect = kVersionRect;
  gdi::SetTextColor(dc, kVersionColour);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::DrawTextA(dc, text, -1, &rect, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
}

LRESULT splash_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      s.memory = gdi::CreateCompatibleDC(nullptr);
      OZV_ASSERT(s.picture);
      if (s.memory && s.picture) {
        s.replaced = gdi::SelectObject(s.memory, s.picture);
        draw_version(s.memory);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = win::BeginPaint(hwnd, &paint);
      if (dc && s.memory) {
        const RECT& r = paint.rcPaint;
        gdi::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, s.memory, r.left, r.top, gdi::SRCCOPY);
      }
      win::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    case WM_NCCALCSIZE:
      if (wParam) {
        // The whole window is client area.
        auto* calc = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        calc->rgrc[2] = calc->rgrc[0];
        return 0;
      }
      break;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATEANDEAT;
    case WM_CTLCOLORSTATIC:
      gdi::SetTextColor(reinterpret_cast<HDC>(wParam), kVersionColour);
      gdi::SetBkMode(reinterpret_cast<HDC>(wParam), gdi::TRANSPARENT);
      return reinterpret_cast<LRESULT>(gdi::GetStockObject(gdi::NULL_BRUSH));
    case WM_DISPLAYCHANGE:
      if (win::IsWindowVisible(hwnd)) {
        RECT rc;
        SplashGetDisplayRect(&rc);
        OZV_ASSERT(rc.right - rc.left == SPLASH_WIDTH);
        OZV_ASSERT(rc.bottom - rc.top == SPLASH_HEIGHT);
        win::SetWindowPos(hwnd, nullptr, rc.left, rc.top, 0, 0,
                          SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_DEFERERASE | SWP_SHOWWINDOW);
      }
      return 0;
    case WM_DESTROY:
      if (s.memory) {
        if (s.replaced) gdi::SelectObject(s.memory, s.replaced);
        gdi::DeleteDC(s.memory);
      }
      if (s.picture) gdi::DeleteObject(s.picture);
      s.memory = nullptr;
      s.replaced = nullptr;
      s.picture = nullptr;
      s.window = nullptr;
      win::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

DWORD SplashThreadProc(void* parameter) {
  HANDLE ready = static_cast<HANDLE>(parameter);
  OZV_ASSERT(ready);
  WNDCLASSA wc{};
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = splash_proc;
  wc.hCursor = win::LoadCursorA(nullptr, IDC_WAIT);
  wc.lpszClassName = SPLASH_CLASS;
  win::RegisterClassA(&wc);
  HWND hwnd = win::CreateWindowExA(WS_EX_NOACTIVATE, SPLASH_CLASS, "", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                   SPLASH_WIDTH, SPLASH_HEIGHT, win::GetDesktopWindow(), nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  s.window = hwnd;
  const LONG previous = win::SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
  OZV_ASSERT(previous != 0 || plat::sys::GetLastError() == 0);
  RECT rect;
  win::GetWindowRect(hwnd, &rect);
  s.monitor = win::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (!plat::sys::SetEvent(ready)) return 1;
  MSG msg;
  while (win::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
  }
  if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
  return 0;
}

}  // namespace

HWND splash_create() {
  char path[MAX_PATH];
  const int length = std::snprintf(path, sizeof path, "%s%s", szAppPath, SPLASH_PICTURE);
  if (length < 0 || length >= static_cast<int>(sizeof path)) return nullptr;
  s.picture = static_cast<HBITMAP>(
      gdi::LoadImageA(nullptr, path, gdi::IMAGE_BITMAP, 0, 0, gdi::LR_LOADFROMFILE | gdi::LR_CREATEDIBSECTION));
  if (!s.picture) return nullptr;
  HANDLE ready = plat::sys::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ready) {
    gdi::DeleteObject(s.picture);
    s.picture = nullptr;
    return nullptr;
  }
  DWORD threadId = 0;
  HANDLE thread = plat::sys::CreateThread(nullptr, 0, SplashThreadProc, ready, 0, &threadId);
  bool created = false;
  if (thread) {
    HANDLE handles[2] = {thread, ready};
    const DWORD result = win::MsgWaitForMultipleObjects(2, handles, FALSE, plat::sys::INFINITE, 0);
    if (result == plat::sys::WAIT_OBJECT_0 + 1) {
      s.thread = thread;
      created = true;
    } else if (result == plat::sys::WAIT_OBJECT_0) {
      plat::sys::CloseHandle(thread);
    } else {
      win::PostThreadMessageA(threadId, WM_QUIT, 0, 0);
      plat::sys::CloseHandle(thread);
    }
  }
  plat::sys::CloseHandle(ready);
  if (!created) {
    if (s.picture) gdi::DeleteObject(s.picture);
    s.picture = nullptr;
    return nullptr;
  }
  OZV_ASSERT(s.window);
  return s.window;
}

void splash_show(int show, const RECT* rect) {
  if (!show) {
    splash_destroy();
    return;
  }
  OZV_ASSERT(s.window);
  if (!s.window) return;
  if (rect) s.monitor = win::MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
  RECT rc;
  SplashGetDisplayRect(&rc);
  win::SetWindowPos(s.window, nullptr, rc.left, rc.top, 0, 0,
                    SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_DEFERERASE |
                        SWP_SHOWWINDOW);
}

void splash_destroy() {
  if (s.window) {
    win::PostMessageA(s.window, WM_CLOSE, 0, 0);
    OZV_ASSERT(s.thread);
    if (s.thread) {
      const DWORD wait = plat::sys::WaitForSingleObject(s.thread, plat::sys::INFINITE);
      OZV_ASSERT(wait == plat::sys::WAIT_OBJECT_0);
      plat::sys::CloseHandle(s.thread);
    }
    s.thread = nullptr;
    s.window = nullptr;
    s.monitor = nullptr;
  }
  win::UnregisterClassA(SPLASH_CLASS, nullptr);
}

void SplashGetDisplayRect(RECT* rect) {
  OZV_ASSERT(rect);
  if (!rect) return;
  OZV_ASSERT(s.window);
  OZV_ASSERT(s.monitor);
  *rect = RECT{0, 0, SPLASH_WIDTH, SPLASH_HEIGHT};
  CenterRectOnMonitor(s.monitor, rect);
}

HMONITOR splash_monitor() { return s.monitor; }
