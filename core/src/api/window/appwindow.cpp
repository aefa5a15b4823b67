#include "core/src/api/window/appwindow.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/appwindow_links.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/aui/uimanager_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/atom.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;
namespace gdi = plat::gdi;

// The memory DC shared by every bitmap operation of the window layer.
HDC g_hdcMem = nullptr;

namespace {

struct AppWindowState {
  int viewCount = 0;  // open 3-D view windows
  ATOM atom = 0;
};
AppWindowState g_appWindow;

constexpr int INSTALLATION_GROW = 32;
constexpr int INSTALLATION_ENTRY_SIZE = 24;

bool main_window_fullscreen() { return g_pMainWindow && g_pMainWindow->IsFullScreen(); }

unsigned hex_of(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

API_WINDOW_DATA* window_data_create() {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(API_WINDOW_DATA), &block, 1);
  auto* data = static_cast<API_WINDOW_DATA*>(block);
  data->update_region = gdi::CreateRectRgn(0, 0, 0, 0);
  data->covered_region = gdi::CreateRectRgn(0, 0, 0, 0);
  data->installations = table_init(INSTALLATION_GROW, INSTALLATION_ENTRY_SIZE);
  return data;
}

void window_data_free(AWIND* window) {
  API_WINDOW_DATA* data = window->pWndData;
  if (!data) return;
  if (data->update_region) gdi::DeleteObject(data->update_region);
  if (data->covered_region) gdi::DeleteObject(data->covered_region);
  table_free(&data->installations);
  memory_free_ptr(data);
  window->pWndData = nullptr;
}

void report_create_failure(AWIND* window) {
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Window \"%s\" could not be created (error %u)",
               window->title ? window->title : "", APP_WINDOW_ERROR_CREATE);
  if (g_AppWindowServices.AppErrorCallback)
    g_AppWindowServices.AppErrorCallback(APP_WINDOW_ERROR_CREATE, "", "", 0, 101);
}

std::int32_t narrow32(long long v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

BOOL assign_device_window_cb(HWND hwnd, LPARAM) {
  if (window_class_is(hwnd, APP_WINDOW_CLASS)) AssignWindowToADevice(hwnd);
  return TRUE;
}

BOOL assign_frame_window_cb(HWND hwnd, LPARAM) {
  if (!window_class_is(hwnd, FRAME_WINDOW_CLASS) || IsIconic(hwnd)) return TRUE;
  AWIND* window = app_window_from_hwnd(hwnd);
  if (!window || !(window->window_flags & WF_UNDOCKED)) return TRUE;
  AssignWindowToADevice(hwnd);
  AWIND* menu = g_AppWindowServices.XuiMenuWindowOfHost ? g_AppWindowServices.XuiMenuWindowOfHost(hwnd) : nullptr;
  if (menu && menu->pWndData && menu->pWndData->child) AssignWindowToADevice(menu->pWndData->child);
  return TRUE;
}

BOOL dialog_3d_children_cb(HWND hwnd, LPARAM find) {
  EnumChildWindows(hwnd, &FindDialog3DWindows, find);
  return TRUE;
}

}  // namespace

// ---- unipix ---------------------------------------------------------------

// 32-bit signed arithmetic as the unit is defined; products that leave the
// range wrap instead of being undefined.
std::int32_t unipix_scale(std::int32_t pixels, std::int32_t units) {
  if (units == 0) return 0;
  return narrow32(static_cast<long long>(narrow32(static_cast<long long>(pixels) * 65536)) / units);
}

std::int32_t unipix_from_pixel(std::int32_t p, std::int32_t d) {
  if (d == 0) return 0;
  const std::int32_t scaled = narrow32(static_cast<long long>(p) * 65536 + d / 2);
  if (d == -1 && scaled == INT32_MIN) return scaled;
  return scaled / d;
}

std::int32_t pixel_from_unipix(std::int32_t u, std::int32_t d) {
  return narrow32(static_cast<long long>(u) * d + 32768) >> 16;
}

// ---- open and close ---------------------------------------------------------

int app_window_open_ex(AWIND* window, const APP_WINDOW_OPEN_PARAMS* params) {
  OZV_ASSERT(window);
  if (!window) return -1;
  HWND hwndParent = nullptr;
  if (window->open_flags & (WOPEN_UNDOCKED_IN_PARENT | WOPEN_DOCKED_NO_FRAME)) {
    hwndParent = params ? params->parent : nullptr;
  } else {
    DisplayDeviceManager* manager = display_device_manager();
    const int count = manager ? manager->GetDeviceCount() : 0;
    if (window->requested_adapter > 0 && window->requested_adapter < count) {
      hwndParent = manager->GetDeviceWindow(window->requested_adapter);
    } else {
      window->requested_adapter = 0;
      hwndParent = main_window_hwnd();
    }
  }
  OZV_ASSERT(IsWindow(hwndParent));
  return app_window_open_internal(window, hwndParent, params);
}

int app_window_open_internal(AWIND* window, HWND hwndParent, const APP_WINDOW_OPEN_PARAMS* params) {
  OZV_ASSERT(window);
  if (!window) return -1;
  if (window->type == WINDOW_KIND_3D_VIEW) ++g_appWindow.viewCount;
  OZV_ASSERT(IsWindow(hwndParent));

  API_WINDOW_DATA* data = window_data_create();
  window->pWndData = data;

  if (window->open_flags & WOPEN_UNDOCKED_IN_PARENT)
    window->window_flags |= WF_UNDOCKED;
  else if (window->open_flags & WOPEN_DOCKED_NO_FRAME)
    window->window_flags &= ~WF_UNDOCKED;

  const char* className = params && params->class_name ? params->class_name : APP_WINDOW_CLASS;
  HWND child = CreateWindowExA(0, className, window->title, WS_CHILD, window->pixel.x, window->pixel.y,
                               window->pixel.size_x, window->pixel.size_y, hwndParent, nullptr, nullptr, window);
  if (child) data->child = child;  // the child procedure may have stored it already

  HWND frame = nullptr;
  bool failed = child == nullptr;
  if (!failed) {
    ShowWindow(child, (window->open_flags & WOPEN_SHOW) ? SW_SHOWNORMAL : SW_HIDE);
    UpdateWindow(child);
    if (window->open_flags & WOPEN_UNDOCKED_IN_PARENT) {
      OZV_ASSERT(main_window_hwnd() != hwndParent);
      frame = hwndParent;
    } else if (!(window->open_flags & WOPEN_DOCKED_NO_FRAME)) {
      frame = CreateWindowExA(WS_EX_TOOLWINDOW, FRAME_WINDOW_CLASS, window->title,
                              WS_POPUPWINDOW | WS_CLIPSIBLINGS | WS_DLGFRAME | WS_THICKFRAME, 0, 0, 0, 0,
                              main_window_hwnd(), nullptr, nullptr, window);
      if (frame) {
        ShowWindow(frame, SW_HIDE);
        UpdateWindow(frame);
      } else {
        failed = true;
      }
    }
  }
  if (failed) {
    report_create_failure(window);
    // A half-made window leaves nothing behind: the count of views and the
    // child are taken back with the data.
    if (child && IsWindow(child)) DestroyWindow(child);
    if (window->type == WINDOW_KIND_3D_VIEW) --g_appWindow.viewCount;
    window_data_free(window);
    return -1;
  }
  data->frame = frame;

  app_window_layer_insert(window);
  SendMessageA(data->child, WM_L_SET, 0, 0);
  return 0;
}

int app_window_close(AWIND* window) {
  OZV_ASSERT(window);
  if (!window) return -1;
  if (window->type == WINDOW_KIND_3D_VIEW) --g_appWindow.viewCount;
  if (g_AppWindowServices.MouseRectsWindowClosed) g_AppWindowServices.MouseRectsWindowClosed(window);
  app_window_layer_remove(window);
  if (API_WINDOW_DATA* data = window->pWndData) {
    HWND child = data->child;
    HWND frame = data->frame;
    if (child && IsWindow(child)) DestroyWindow(child);
    if (frame && IsWindow(frame)) DestroyWindow(frame);
    window_data_free(window);
  }
  DisplayDeviceManager* manager = display_device_manager();
  if (!app_window_app_exiting() && manager) {
    ReorderWindows();
    OZV_TRACE(3, "app_window_close: Calling DisplayDeviceManager::RefreshDevices()\n");
    manager->RefreshDevices();
  }
  return 0;
}

int app_window_attach_dialog(HWND hwndDialog, AWIND* window) {
  if (!window) return -1;
  API_WINDOW_DATA* data = window_data_create();
  data->child = hwndDialog;
  window->pWndData = data;
  SendMessageA(hwndDialog, WM_L_SET, 0, reinterpret_cast<LPARAM>(window));
  return 0;
}

int app_window_dialog_close(AWIND* window) {
  if (!window || !window->pWndData) return -1;
  API_WINDOW_DATA* windata = window->pWndData;
  SendMessageA(windata->child, WM_L_CLOSE, 0, reinterpret_cast<LPARAM>(window));
  OZV_ASSERT(windata->bmh == NULL);
  window_data_free(window);
  return 0;
}

int app_window_title_set(AWIND* window) {
  if (!window || !window->pWndData) return -1;
  if (app_window_app_exiting() || !display_device_manager()) return 0;
  SendMessageA(window->pWndData->child, WM_L_SET, 0, 0);
  SetWindowTextA(window->pWndData->child, window->title);
  return 0;
}

// ---- drawing lock -----------------------------------------------------------

int app_window_device_select(AWIND* window) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  if (!window || !window->pAppDevice) return -1;
  if (D3D10DisplayDevice* device = d3d10_display_device(window->pAppDevice)) device->MakeCurrent();
  return 0;
}

int app_window_lock(AWIND* window) {
  OZV_ASSERT(window);
  if (!window) return -1;
  if (window->window_flags & WF_LOCKED) {
    OZV_ASSERT_MSG(false, "Nested call to app_window_lock\n");
    return -1;
  }
  if (window->window_flags & WF_NOUPDATE) {
    OZV_TRACE(3, "app_window_lock: QUICK EXIT WF_NOUPDATE is set, FAILING\n");
    return -1;
  }
  if (!window->pAppDevice) {
    OZV_TRACE(3, "app_window_lock: No AppDevice.\n");
    return -1;
  }
  if (window->pAppDevice->IsDeviceLost()) {
    OZV_TRACE(3, "app_window_lock: DeviceLost.\n");
    return -1;
  }
  if (app_window_device_select(window) != 0) return -1;
  if (main_window_fullscreen() && g_pMainWindow->GetMDAMode() == MDA_DIALOG)
    window->pAppDevice->FillRect(nullptr, 0xFF000000u);
  window->window_flags |= WF_LOCKED;
  return 0;
}

int app_window_unlock(AWIND* window) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  if (!window) return -1;
  if (!(window->window_flags & WF_LOCKED)) {
    OZV_ASSERT_MSG(false, "app_window_unlock: NOT LOCKED!");
    return -1;
  }
  window->window_flags &= ~WF_LOCKED;
  return 0;
}

HDC app_window_memdc() {
  if (!g_hdcMem) g_hdcMem = gdi::CreateCompatibleDC(nullptr);
  return g_hdcMem;
}

int app_window_releasedc(AWIND* window, HDC hdc) {
  if (!window || !hdc) return -1;
  if (window->offscreen_num != NO_SHARED_BUFFER) {
    OZV_ASSERT_MSG(false, "cant call GetDC on shared surface");
    return -1;
  }
  OZV_ASSERT(hdc == g_hdcMem);
  gdi::RestoreDC(g_hdcMem, -1);
  return 0;
}

// ---- the window property ----------------------------------------------------

ATOM app_window_atom_get() {
  ATOM& s_atomAwind = g_appWindow.atom;
  if (!s_atomAwind) {
    s_atomAwind = GlobalAddAtomA(AWIND_ATOM_NAME);
    OZV_ASSERT(s_atomAwind != 0);
  }
  return s_atomAwind;
}

AWIND* app_window_from_hwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<AWIND*>(GetPropA(hwnd, MAKEINTATOM(app_window_atom_get())));
}

void app_window_atom_set(HWND hwnd, AWIND* window) {
  if (window)
    SetPropA(hwnd, MAKEINTATOM(app_window_atom_get()), window);
  else
    RemovePropA(hwnd, MAKEINTATOM(app_window_atom_get()));
}

HWND app_window_composite_hwnd_get(AWIND* window) {
  OZV_ASSERT(window);
  if (!window || !window->pWndData) return nullptr;
  HWND child = window->pWndData->child;
  if (window->title && std::strcmp(window->title, "Ani") == 0) return child;
  return GetAncestor(child, GA_ROOT);
}

HWND child_window_parent_set(HWND hwndChild, HWND hwndParent) {
  OZV_ASSERT(IsWindow(hwndChild));
  OZV_ASSERT(GetParent(hwndChild) != NULL && GetParent(hwndChild) != GetDesktopWindow());
  OZV_ASSERT(hwndParent != NULL && hwndParent != GetDesktopWindow());
  if (!IsWindow(hwndChild)) return nullptr;
  if (hwndParent && hwndParent != GetDesktopWindow()) return SetParent(hwndChild, hwndParent);
  return GetParent(hwndChild);
}

// ---- devices ----------------------------------------------------------------

int app_window_device_index(AWIND* window) {
  if (!window || !window->pWndData) return -1;
  if (!window->pAppDevice) {
    DisplayDeviceManager* manager = display_device_manager();
    DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(window->pWndData->child) : nullptr;
    if (!device) return -1;
    device->AddWindow(window->pWndData->child);
    window->pAppDevice = device;
  }
  return window->pAppDevice->GetDeviceIndex();
}

int app_window_unipix_from_pixels(AWIND* window, const POINT* pixel, POINT* unipix) {
  if (!window || !pixel || !unipix) return -1;
  AWIND* pAWind = window;
  const int adapter = app_window_device_index(window);
  DisplayDeviceManager* manager = display_device_manager();
  if (adapter < 0 || !manager) {
    OZV_ASSERT(!(pAWind->window_flags & WF_VISIBLE));
    return -1;
  }
  RECT rc{};
  manager->GetDeviceClientRect(adapter, &rc);
  const std::int32_t dx = unipix_scale(rc.right - rc.left, UNIPIX_DEVICE_WIDTH);
  const std::int32_t dy = unipix_scale(rc.bottom - rc.top, UNIPIX_DEVICE_HEIGHT);
  unipix->x = unipix_from_pixel(pixel->x, dx);
  unipix->y = unipix_from_pixel(pixel->y, dy);
  return 0;
}

BOOL AssignWindowToADevice(HWND hwnd, LPARAM) {
  AWIND* window = app_window_from_hwnd(hwnd);
  const char* title = window && window->title ? window->title : nullptr;
  OZV_TRACE(4, "AssignWindowToADevice: Processing window 0x%08x - \"%s\"\n", hex_of(hwnd),
            title ? title : "No Window Title");
  if (window) {
    window->pAppDevice = nullptr;
    if (window->offscreen_num != NO_SHARED_BUFFER) {
      if (window->window_flags & WF_VISIBLE) {
        OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x \"%s\" - Visible - considering\n", hex_of(hwnd),
                  title ? title : "No Title");
      } else if (window->window_flags & WF_NEEDSVALIDDEVICE) {
        OZV_TRACE(4,
                  "AssignWindowToADevice: Window 0x%08x \"%s\" - Not visible, but WF_NEEDSVALIDDEVICE set - "
                  "considering\n",
                  hex_of(hwnd), title ? title : "No Title");
      } else {
        OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x - Window \"%s\" - ignoring\n", hex_of(hwnd),
                  title ? title : "No Title");
        return TRUE;
      }
    } else {
      OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x \"%s\" - Panel - considering\n", hex_of(hwnd),
                title ? title : "No Title");
    }
  } else {
    OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x - No User Data - considering\n", hex_of(hwnd));
  }
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager ? manager->GetDeviceFromWindowPlacement(hwnd) : nullptr;
  if (device) {
    device->AddWindow(hwnd);
    if (window) window->pAppDevice = device;
    OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x - \"%s\" - assigning to device %d\n", hex_of(hwnd),
              title ? title : "No Window Title", device->GetDeviceIndex());
  } else {
    OZV_TRACE(4, "AssignWindowToADevice: Window 0x%08x - \"%s\" NOT ON SCREEN\n", hex_of(hwnd),
              title ? title : "No Window Title");
  }
  return TRUE;
}

BOOL FindDialog3DWindows(HWND hwnd, LPARAM find) {
  const auto* rec = reinterpret_cast<const APP_WINDOW_FIND*>(find);
  if (window_class_is(hwnd, DIALOG_3D_CLASS) && !IsIconic(hwnd)) {
    OZV_TRACE(4, "FindDialog3DWindows: Found Dlg3D Window %0xi\n", hex_of(hwnd));
    if (rec && rec->callback) rec->callback(hwnd, rec->data);
  }
  return TRUE;
}

BOOL FindDisplayDeviceWindows(HWND hwnd, LPARAM find) {
  const auto* rec = reinterpret_cast<const APP_WINDOW_FIND*>(find);
  if (window_class_is(hwnd, DEVICE_WINDOW_CLASS)) {
    OZV_TRACE(4, "FindDisplayDeviceWindows: Found Device Window %0xi\n", hex_of(hwnd));
    if (rec && rec->callback) EnumChildWindows(hwnd, rec->callback, rec->data);
  }
  return TRUE;
}

void app_window_assign_all_devices() {
  HWND main = main_window_hwnd();
  if (!main || !IsWindow(main)) return;
  AssignWindowToADevice(main);
  EnumChildWindows(main, &assign_device_window_cb, 0);
  const DWORD thread = plat::sys::GetCurrentThreadId();
  EnumThreadWindows(thread, &assign_frame_window_cb, 0);
  APP_WINDOW_FIND find{&AssignWindowToADevice, 0};
  EnumThreadWindows(thread, &dialog_3d_children_cb, reinterpret_cast<LPARAM>(&find));
  EnumThreadWindows(thread, &FindDisplayDeviceWindows, reinterpret_cast<LPARAM>(&find));
}

void UIManagerImpl::fixupDisplayAdapterIndex() {
  app_window_assign_all_devices();
  if (!IsActive() || !IsWindowSetUp()) return;
  AWIND* window = GetWindow();
  if (!window) return;
  window->pAppDevice = nullptr;
  if (window->pWndData && window->pWndData->child) AssignWindowToADevice(window->pWndData->child);
  OZV_ASSERT_MSG(window->pAppDevice != NULL, "m_Window.pAppDevice!=NULL");
}

BOOL app_window_close_frameless_cb(HWND hwnd, LPARAM) {
  AWIND* window = app_window_from_hwnd(hwnd);
  if (window && (window->open_flags & WOPEN_DOCKED_NO_FRAME)) app_window_close(window);
  return TRUE;
}

// ---- presenting and rendering -----------------------------------------------

void UpdateWindowFromBackBuffer(AWIND* window, const RECT* rect) {
  if (!window || !window->pWndData || !window->pAppDevice) return;
  OZV_ASSERT(window->pAppDevice->IsUsingFallbackAdapter() == false);
  const bool origin0 = (window->window_flags & (WF_UNDOCKED | WF_FULLSCREEN)) != 0;
  const int ox = origin0 ? 0 : window->pixel.x;
  const int oy = origin0 ? 0 : window->pixel.y;
  RECT dst{0, 0, window->offscreen.dim.x, window->offscreen.dim.y};
  if (rect) {
    dst.left = std::max(dst.left, rect->left);
    dst.top = std::max(dst.top, rect->top);
    dst.right = std::min(dst.right, rect->right);
    dst.bottom = std::min(dst.bottom, rect->bottom);
    if (dst.right - dst.left < 1 || dst.bottom - dst.top < 1) return;
  }
  RECT src{dst.left + ox, dst.top + oy, dst.right + ox, dst.bottom + oy};
  HWND child = window->pWndData->child;
  HWND root = GetAncestor(child, GA_ROOT);
  if (!root) root = child;
  if (root != child) MapWindowPoints(child, root, reinterpret_cast<POINT*>(&dst), 2);
  if (main_window_fullscreen())
    window->pAppDevice->Present(nullptr, nullptr, root, 0);
  else
    window->pAppDevice->Present(&src, &dst, root, 0);
}

BOOL app_window_render_to_bitmap(AWIND* window, int width, int height, void** bitmap, std::uint32_t* length) {
  if (bitmap) *bitmap = nullptr;
  if (length) *length = 0;
  if (!window || !bitmap || !length) return FALSE;
  if (app_window_app_exiting() || !g_pMainWindow) return FALSE;
  if (g_pMainWindow->IsFullScreen() && g_pMainWindow->GetMDAMode() != MDA_NONE) return FALSE;
  if (!(window->window_flags & WF_VISIBLE)) {
    OZV_TRACE(3, "app_window_render_to_bitmap: window is not visible.\n");
    return FALSE;
  }
  if (!window->service_function) {
    OZV_TRACE(3, "app_window_render_to_bitmap: window is not serviceable.\n");
    return FALSE;
  }
  if (app_window_lock(window) != 0) {
    OZV_TRACE(3, "app_window_render_to_bitmap: failed to lock window.\n");
    return FALSE;
  }
  BOOL result = FALSE;
  IG2D* pIG2D = window->pAppDevice->GetIG2D();
  HRENDERTARGET hRenderTarget = nullptr;
  if (!pIG2D) {
    // locked, so there is a device; a device without graphics draws nothing
  } else if (pIG2D->CreateRenderTarget(width, height, G2D_RT_FORMAT_32, "WindowRT", &hRenderTarget) != 0) {
    OZV_ASSERT_MSG(false, "Error creating render target");
  } else {
    if (pIG2D->SetRenderTarget(hRenderTarget, 1) != 0) {
      OZV_ASSERT_MSG(false, "Error setting render target");
    } else {
      if (pIG2D->BeginScene() != 0) {
        OZV_ASSERT_MSG(false, "Error beginning scene for rendering");
      } else {
        const std::uint32_t saved = window->window_flags & (WF_UI | WF_OFFSCREEN_RENDER);
        window->window_flags = (window->window_flags & ~WF_UI) | WF_OFFSCREEN_RENDER;
        app_window_chain_broadcast(APP_WINDOW_CHAIN_RENDER_BEGIN, 0, window);
        window->service_function(SERVICE_DRAW, window, 0, nullptr);
        app_window_chain_broadcast(APP_WINDOW_CHAIN_RENDER_END, 0, window);
        window->window_flags = (window->window_flags & ~(WF_UI | WF_OFFSCREEN_RENDER)) | saved;
        if (pIG2D->SaveRenderTargetToFileInMemory(hRenderTarget, bitmap, length) != 0) {
          OZV_ASSERT_MSG(false, "Error saving scene to memory bitmap file");
          *bitmap = nullptr;
          *length = 0;
        } else {
          result = TRUE;
        }
        OZV_ASSERT(pIG2D->EndScene() == 0x00000000);
      }
      OZV_ASSERT(pIG2D->SetRenderTarget(0, 0) == 0x00000000);
    }
    OZV_ASSERT(pIG2D->DestroyRenderTarget(hRenderTarget) == 0x00000000);
  }
  app_window_unlock(window);
  return result;
}

BOOL app_window_render_thumbnail(AWIND* window, void** bitmap, std::uint32_t* length) {
  if (bitmap) *bitmap = nullptr;
  if (length) *length = 0;
  if (!window) return FALSE;
  const int sx = window->ViewRect.size_x;
  const int sy = window->ViewRect.size_y;
  if (sx <= 0 || sy <= 0) return FALSE;
  const double aspect = static_cast<double>(sx) / sy;
  const double wide = 4.0 / 3.0;
  int width = 400;
  int height = 300;
  if (aspect > wide)
    height = static_cast<int>(400.0 / sx * sy);
  else if (aspect < wide)
    width = static_cast<int>(300.0 / sy * sx);
  return app_window_render_to_bitmap(window, width, height, bitmap, length);
}

int app_window_view_count() { return g_appWindow.viewCount; }

bool window_class_is(HWND hwnd, const char* name) {
  char cls[64];
  if (GetClassNameA(hwnd, cls, sizeof cls) <= 0) return false;
  return string_compare_ignore_case(cls, name) == 0;
}
