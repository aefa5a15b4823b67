// The application window layer: gives a window record of the view module a
// real child window on a display device (and a floating frame when it is
// undocked), its per-window data, its device, its drawing lock, the unipix
// unit and rendering into a memory bitmap. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/table.h"
#include "core/src/api/window/appwindow_services.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/window/awind.h"

class ChildWindow;
class DisplayDevice;

// Private window messages of the application windows.
constexpr UINT WM_L_UPDATE = WM_USER + 102;
constexpr UINT WM_L_SET = WM_USER + 103;
constexpr UINT WM_L_CLOSE = WM_USER + 116;
constexpr UINT WM_L_RESIZE = WM_USER + 121;
// Docking requests a floating frame passes on to its child.
constexpr UINT WM_L_DOCKITSELF = WM_USER + 117;
constexpr UINT WM_L_UNDOCKITSELF = WM_USER + 122;

// Window classes the layer creates or looks for.
inline constexpr char APP_WINDOW_CLASS[] = "DEVURIZO";
inline constexpr char FRAME_WINDOW_CLASS[] = "KYXFLOAT";
inline constexpr char DIALOG_3D_CLASS[] = "Ro98ZER3A";
inline constexpr char DEVICE_WINDOW_CLASS[] = "DAZDeviceWnd";
// The window's class is `name` (compared without case).
bool window_class_is(HWND hwnd, const char* name);
// The global atom under which every child and frame window carries its AWIND.
inline constexpr char AWIND_ATOM_NAME[] = "SimAWind";

// Every display device's client area in unipix, whatever its pixel size.
constexpr std::int32_t UNIPIX_DEVICE_WIDTH = 8192;
constexpr std::int32_t UNIPIX_DEVICE_HEIGHT = 6144;

// The error the application's error callback shows when a window cannot be
// created.
constexpr UINT APP_WINDOW_ERROR_CREATE = 45;

// Main window MDA modes.
constexpr int MDA_NONE = 0;
constexpr int MDA_MODELESS = 1;
constexpr int MDA_DIALOG = 2;

struct API_WINDOW_DATA {
  HWND child;
  HWND frame;
  HWND tooltip;
  ChildWindow* child_object;
  std::int32_t saved_adapter;
  XYWH saved_unipix;
  void* tooltip_entry;
  HBITMAP bmh;
  std::int32_t bitmap_adapter;
  HRGN update_region;
  HRGN covered_region;
  TABLE installations;  // mouse-rectangle tables: grow step 32, 24-byte entries
};
using PAPI_WINDOW_DATA = API_WINDOW_DATA*;

struct APP_WINDOW_OPEN_PARAMS {
  HWND parent;             // used with open flags 0 and 1
  const char* class_name;  // null: "DEVURIZO"
};

// The record that FindDialog3DWindows and FindDisplayDeviceWindows take.
struct APP_WINDOW_FIND {
  WNDENUMPROC callback;
  LPARAM data;
};

// ---- unipix ---------------------------------------------------------------
// Pixels per unipix in 16.16 for a device of `pixels` across `units` unipix.
std::int32_t unipix_scale(std::int32_t pixels, std::int32_t units);
// Rounds to the nearest unipix / pixel; `d` from unipix_scale.
std::int32_t unipix_from_pixel(std::int32_t p, std::int32_t d);
std::int32_t pixel_from_unipix(std::int32_t u, std::int32_t d);

// ---- the operations ------------------------------------------------------
int app_window_open_ex(AWIND* window, const APP_WINDOW_OPEN_PARAMS* params);
int app_window_open_internal(AWIND* window, HWND hwndParent, const APP_WINDOW_OPEN_PARAMS* params);
int app_window_close(AWIND* window);
int app_window_attach_dialog(HWND hwndDialog, AWIND* window);
int app_window_dialog_close(AWIND* window);
int app_window_title_set(AWIND* window);
int app_window_lock(AWIND* window);
int app_window_unlock(AWIND* window);
int app_window_releasedc(AWIND* window, HDC hdc);
ATOM app_window_atom_get();
AWIND* app_window_from_hwnd(HWND hwnd);
void app_window_atom_set(HWND hwnd, AWIND* window);
HWND app_window_composite_hwnd_get(AWIND* window);
HWND child_window_parent_set(HWND hwndChild, HWND hwndParent);
int app_window_device_index(AWIND* window);
int app_window_unipix_from_pixels(AWIND* window, const POINT* pixel, POINT* unipix);
BOOL AssignWindowToADevice(HWND hwnd, LPARAM unused = 0);
void app_window_assign_all_devices();
BOOL FindDialog3DWindows(HWND hwnd, LPARAM find);
BOOL FindDisplayDeviceWindows(HWND hwnd, LPARAM find);
BOOL app_window_close_frameless_cb(HWND hwnd, LPARAM unused = 0);
void UpdateWindowFromBackBuffer(AWIND* window, const RECT* rect);
BOOL app_window_render_to_bitmap(AWIND* window, int width, int height, void** bitmap, std::uint32_t* length);
BOOL app_window_render_thumbnail(AWIND* window, void** bitmap, std::uint32_t* length);

// The number of open 3-D view windows.
int app_window_view_count();
// The memory DC of all bitmap work (g_hdcMem), made on first use.
HDC app_window_memdc();
// Makes the window's device current for drawing; -1 without device.
int app_window_device_select(AWIND* window);
