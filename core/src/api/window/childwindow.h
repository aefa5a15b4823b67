// The object that serves each child window of an application window: its
// size limits, its client area and off-screen surface (its own DIB section
// or the shared view buffer), its rectangle in pixels and unipix, painting,
// updating on screen after a frame, and drawing into its display device
// during composition. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/window/appwindow.h"
#include "core/src/platform/win/winuser.h"

struct MOUSE_MSG;

// Private messages of the child windows' mouse handling.
constexpr UINT WM_L_MOUSEHELP = WM_USER + 106;
constexpr UINT WM_L_CONTEXT = WM_USER + 120;
// A popup menu of the window closed; the window passes it on to its child
// shadow window, which then ends.
constexpr UINT WM_L_CONTEXTENDED = WM_USER + 125;

// Set to 2 by button presses (the menu layer tells mouse from keyboard use).
inline int g_nLastInputWasMouseButton = 0;
// The menu-help value of the last popup menu, broadcast on WM_L_MOUSEHELP.
inline int g_nMenuHelpPending = 0;
// Set while mouse input is suspended (replays, the loading screen, the
// controls); the child windows then give the mouse rectangles nothing.
inline LONG g_bMouseSuspended = 0;

// Fills the slots through which the window layer, the composition pass and
// start-up reach the mouse rectangles and the child shadow window.
void child_window_mouse_links_install();

// A popup menu deferred while its window was locked; freed by its handler.
struct CHILD_POPUP_POST {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::int32_t x;
  std::int32_t y;
  std::int32_t source;
  std::int32_t help;
};

class ChildWindow {
 public:
  ChildWindow(HWND hWnd, AWIND* window, API_WINDOW_DATA* data);
  virtual ~ChildWindow();
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;

  void UpdateMinMaxInfo();
  void ComputeNewClient();
  void ComputePixelFromUni(HWND hwndDevice);
  void ComputeUniFromPixel();
  void InitWindowBuffer();
  void FreeWindowBuffer();
  // 1 when painted, 0 when skipped.
  int WindowPaint(HDC dc);
  void WindowUpdate();
  void UpdateWindowFromBitmap(HDC dc);
  void DrawWindow();
  void DrawChildWindows();

  // The mouse: messages, hit test, cursor and the popup menu. `pt` is the
  // point in this window's client coordinates (for WM_NCHITTEST, the
  // non-client messages and the wheel, the screen point of lParam converted).
  LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
  // 1 when a cursor was set.
  BOOL OnSetCursor(WPARAM wParam, LPARAM lParam);
  // Posts WM_L_CONTEXT with the record to the message's window.
  static void PostPopupMenu(HWND hwnd, const MOUSE_MSG* msg, int source, int help);
  // WM_L_CONTEXT: shows and frees the record.
  void HandlePostedPopupMenu(CHILD_POPUP_POST* posted);
  void DisplayPopupMenu(const MOUSE_MSG* msg, int source, int help);
  // Placement by the alignment bits on the window's device, and inside a
  // 3-D view whose size changed (windowplacement.cpp).
  void Align();
  void FitToParent(AWIND* parent);

  // The child window class's procedure and its handlers (in the shell:
  // childwndproc.cpp, childdock.cpp, childcmd.cpp).
  static LRESULT ChildWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
  LRESULT On_L_Update(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
  LRESULT On_L_D3DCreate(WPARAM wParam, LPARAM lParam);
  LRESULT On_L_Resize(WPARAM wParam, LPARAM lParam);
  LRESULT On_L_Set(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT On_L_DockProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnSize(WPARAM wParam, LPARAM lParam);
  LRESULT OnMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNcMouse(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnClientMouse(UINT message, WPARAM wParam, LPARAM lParam);

  // A docked window that needs a display device it does not have asks
  // for a device refresh at the end of its WM_L_SET handling.
  static bool ms_bCallRefreshDeviceList;

  HWND m_hWnd;
  AWIND* m_pAWind;
  API_WINDOW_DATA* m_pWndData;
  MINMAXINFO m_MinMaxInfo;
  void* m_pProcData;  // the child window procedure's
  bool m_bFitting;
  bool m_bBackBufferValid;
  bool m_bMessageFlag;
  char* m_pszTitle;
  // Nesting of On_L_Set, and of its re-parenting (the moves that causes
  // are ignored).
  std::int32_t m_nSetDepth = 0;
  std::int32_t m_nReparentDepth = 0;
  // The next paint only validates.
  bool m_bSkipPaint = false;
};

// The surface format code of a DIB section (1, 2, 3, 5, 6; 0 unknown).
int GetBitmapFormat(HBITMAP bitmap);

// On callback chain 25 while a 3-D view exists: draws the child windows of a
// WF_DEFAULT_3D window after the view is rendered.
void child_windows_draw_cb(std::uint32_t code, void* window);

// The shared off-screen buffer `number` (VIEW_BUFFER), or null.
const IMAGE* child_window_shared_buffer(std::uint32_t number);
// Shutdown: frees the table of shared off-screen buffers.
void child_window_buffer_table_free();
