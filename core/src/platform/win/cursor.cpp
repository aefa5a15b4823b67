#include "core/src/platform/win/cursor.h"

#include <algorithm>
#include <mutex>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"

namespace plat::win {
namespace detail {
namespace {

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// One shared object per standard cursor; the handle is its address.
struct StandardCursor {
  WORD id;
};
const StandardCursor kCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32642}, {32643},
                                   {32644}, {32645}, {32646}, {32648}, {32649}, {32650}};

struct CursorState {
  std::mutex lock;
  HCURSOR current = reinterpret_cast<HCURSOR>(const_cast<StandardCursor*>(&kCursors[0]));
  int count = 0;
  bool clipped = false;
  RECT clip{};
};

CursorState& C() {
  static CursorState* c = new CursorState;  // outlives every static user
  return *c;
}

}  // namespace

// The standard id of a cursor handle, 0 for anything else.
WORD cursor_id(HCURSOR h) {
  for (const StandardCursor& c : kCursors)
    if (reinterpret_cast<HCURSOR>(const_cast<StandardCursor*>(&c)) == h) return c.id;
  return 0;
}

// What the display should show: the standard id (0 for none) and whether
// the cursor is visible.
void cursor_wanted(WORD* id, bool* visible) {
  CursorState& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  *id = cursor_id(c.current);
  *visible = c.current != nullptr && c.count >= 0;
}

}  // namespace detail

using namespace detail;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || !name || !IS_INTRESOURCE(name)) {
    sys::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  for (const StandardCursor& c : kCursors)
    if (c.id == id) return reinterpret_cast<HCURSOR>(const_cast<StandardCursor*>(&c));
  sys::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

BOOL DestroyCursor(HCURSOR cursor) { return cursor_id(cursor) ? TRUE : FALSE; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    CursorState& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    old = c.current;
    if (old == cursor) return old;
    c.current = cursor;
  }
  video_cursor_changed();
  return old;
}

HCURSOR GetCursor() {
  CursorState& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  return c.current;
}

int ShowCursor(BOOL show) {
  int n;
  {
    CursorState& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    n = c.count += show ? 1 : -1;
  }
  video_cursor_changed();
  return n;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = cursor_pos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  POINT p{x, y};
  {
    CursorState& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.clipped) {
      p.x = std::clamp<LONG>(p.x, c.clip.left, c.clip.right - 1);
      p.y = std::clamp<LONG>(p.y, c.clip.top, c.clip.bottom - 1);
    }
  }
  cursor_pos_set_tracked(p);
  video_warp(p);
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  CursorState& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) {
    c.clipped = false;
    return TRUE;
  }
  c.clipped = true;
  c.clip = *rect;
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  {
    CursorState& c = C();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.clipped) {
      *rect = c.clip;
      return TRUE;
    }
  }
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  *rect = RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  return TRUE;
}

}  // namespace plat::win
