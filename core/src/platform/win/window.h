// Window classes, windows and their relations, geometry, painting
// bookkeeping, properties, focus, activation and mouse capture.
//
// A window belongs to the thread that created it: its procedure runs there
// (messages sent from other threads wait for that thread's next message
// wait), and only that thread may destroy it. A top-level window is shown
// through an SDL window made by the main thread; child windows exist only
// here. What differs from the system: a window's update region is kept as
// one rectangle (the bounding box of what was invalidated), child windows
// created later go below their older siblings (as the system does), and
// windows still open when their thread ends are destroyed then, except on
// the main thread, whose windows go with the process.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// Classes. A name is compared without case; RegisterClass fails with
// ERROR_CLASS_ALREADY_EXISTS for a name in use, and UnregisterClass with
// ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);

// Creation sends, in order: WM_GETMINMAXINFO (top-level windows),
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE; a window made
// with WS_VISIBLE is then shown (WM_SHOWWINDOW, WM_WINDOWPOSCHANGING/
// CHANGED). FALSE from WM_NCCREATE or -1 from WM_CREATE fails the creation
// (the window gets its WM_DESTROY/WM_NCDESTROY as far as it was made).
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Owned windows first, then WM_DESTROY to the window, to its children
// (each ends with its WM_NCDESTROY) and WM_NCDESTROY to the window last.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Words and text.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND hwnd);

// Relations.
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT command);
HWND GetTopWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetLastActivePopup(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);

// Geometry.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP info);
BOOL BringWindowToTop(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);

// Painting bookkeeping. The device context of BeginPaint comes from the
// drawing layer's provider; without one it is null and the paint is only
// validated.
struct PaintDcProvider {
  void* context;
  HDC (*acquire)(void* context, HWND hwnd, const RECT* paint);
  void (*release)(void* context, HWND hwnd, HDC dc);
  // Fills the client area's `paint` part with the class background; TRUE
  // when it erased.
  BOOL (*erase)(void* context, HWND hwnd, HDC dc, HBRUSH brush, const RECT* paint);
};
void SetPaintDcProvider(const PaintDcProvider* provider);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Properties, stored under global atoms (a name is added to the atom
// table; SetProp with MAKEINTATOM of that atom reaches the same property).
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND hwnd, LPCSTR name);
HANDLE RemovePropA(HWND hwnd, LPCSTR name);

// Activation, focus and capture (one set for the whole process).
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Device notifications: registered windows get WM_DEVICECHANGE with
// DBT_DEVICEARRIVAL and DBT_DEVICEREMOVECOMPLETE; every top-level window
// gets DBT_DEVNODES_CHANGED.
HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

}  // namespace plat::win
