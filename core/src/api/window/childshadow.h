// The child shadow window: an invisible, mouse-capturing pop-up that moves
// or sizes a child window while the left button is held. It follows the
// mouse, snaps the proposed rectangle to neighbouring windows and to the
// parent's edges, publishes it so that the composition pass draws an
// outline, and on release moves (and if need be re-parents) the child
// window. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"

class DisplayDevice;

inline constexpr char CHILD_SHADOW_WINDOW_CLASS[] = "VERAVEZAR";
inline constexpr char CHILD_SHADOW_WINDOW_TITLE[] = "Child Shadow";

// Modes: moving, or the sizing edge as a hit-test code (10 to 17).
constexpr int CHILD_SHADOW_MOVE = 2;
// Snapping distance and the part of a window kept inside its parent.
constexpr int CHILD_SHADOW_SNAP = 15;
// Presses this close to the client edge size the window.
constexpr int CHILD_SHADOW_EDGE = 4;
// Window flag of targets that stay wholly inside their parent.
constexpr std::uint32_t WF_KEEP_INSIDE = 0x00400000;
// Colour of the drag outline (ARGB).
constexpr std::uint32_t CHILD_SHADOW_OUTLINE_COLOR = 0xFFFFFFE1;

class ChildShadowWindow {
 public:
  // 1 when the shadow exists and follows the mouse; 0 when it could not be
  // made (the press is then handled as if no drag started).
  static int CreateChildShadowWindow(HWND hWndShadowFor, POINT grab, int mode);
  static LRESULT ChildShadowWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  int OnMouseMove(WPARAM flags, POINT point);
  void OnMouseButton();
  // Snaps `rect` (screen coordinates) and finds the destination parent and
  // its display device (null when none is known).
  void GetFinalPosition(RECT* rect, HWND* destination, DisplayDevice** device);

  MINMAXINFO m_MinMaxInfo{};
  LONG m_lRef = 1;
  HWND m_hWnd = nullptr;
  HWND m_hWndShadowFor = nullptr;
  HWND m_hWndDest = nullptr;
  RECT m_rcFinal{};
  POINT m_ptGrab{};
  RECT m_rcStart{};
  int m_nMode = CHILD_SHADOW_MOVE;
};

// The published drag state: the adapter index whose device draws the
// outline (-1: none) and the outline in its window's client coordinates.
int child_shadow_device_index();
RECT child_shadow_outline_rect();
// Draws the outline on `device` when it is the published one (the
// composition pass's outline slot).
void child_shadow_draw_outline(DisplayDevice* device);
