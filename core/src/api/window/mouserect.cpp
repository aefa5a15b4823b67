#include "core/src/api/window/mouserect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/table.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/cursorload.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/viewmodule_iface.h"

OZV_DBG_OBJ(0);

using namespace plat::win;

namespace {

namespace ctl = plat::win::ctl;

constexpr int kRepeatDelay = 10;
constexpr int kRepeatReload = 1;
constexpr int kWheelNotch = 120;
constexpr int kTooltipIdMax = 81;

// The state one mouse event, a drag capture or an auto-repeat keeps.
struct Held {
  MOUSERECT* entry = nullptr;
  AWIND* window = nullptr;
  MOUSE_EVENT_REC event{};
  MOUSE_WIN32_MSG msg{};
  std::uint32_t flag = 0;
  int delay = 0;
  int countdown = 0;
  void* context = nullptr;
};

struct MouseRects {
  Held capture;
  Held repeat;
  // Per event.
  AWIND* eventWindow = nullptr;
  AWIND* eventUnder = nullptr;
  MOUSERECT* eventEntry = nullptr;
  bool cursorChosen = false;
  std::int32_t cursor = CURSOR_NONE;
  MOUSERECT* tooltipEntry = nullptr;
  MOUSERECT* forcedTooltip = nullptr;
  std::uint32_t helpId = 0;
  bool raw = false;
  void* context = nullptr;
  MOUSE_WIN32_MSG eventMsg{};
  // Across events.
  std::int32_t storedCursor = CURSOR_NONE;
  bool suppressTooltip = false;
  bool (*swapQuery)() = nullptr;
};
MouseRects g_mouse;

bool buttons_swapped() {
  return g_mouse.swapQuery ? g_mouse.swapQuery() : GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

bool key_down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

std::int32_t clamp32(long long v) {
  return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

HWND child_hwnd(AWIND* window) { return window && window->pWndData ? window->pWndData->child : nullptr; }

bool in_rect(const RECT& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TABLE* installations(AWIND* window) { return window && window->pWndData ? &window->pWndData->installations : nullptr; }

MOUSE_INSTALLATION* installation_at(TABLE* t, std::int32_t i) {
  return static_cast<MOUSE_INSTALLATION*>(table_entry(t, i));
}

int installation_find(TABLE* t, const MOUSERECT* table) {
  for (std::int32_t i = 0; i < t->Count; ++i)
    if (installation_at(t, i)->table == table) return i;
  return -1;
}

// Whether `entry` lies in the table that starts at `table` (up to its
// terminator).
bool entry_in_table(const MOUSERECT* table, const MOUSERECT* entry) {
  if (!table || !entry || entry < table) return false;
  for (const MOUSERECT* e = table;; ++e) {
    if (e == entry) return true;
    if (e->type == MOUSE_RECT_EOL) return false;
  }
}

void event_fill(MOUSE_EVENT_REC* ev, MOUSE_WIN32_MSG* copy, MOUSERECT* entry, const MOUSE_MSG* msg, void* context) {
  *copy = MOUSE_WIN32_MSG{msg->hwnd, msg->message, msg->wParam, msg->lParam};
  const MOUSERECT_RUNTIME* rt = entry->runtime;
  ev->x = rt ? clamp32(static_cast<long long>(msg->x) - rt->abs.left) : msg->x;
  ev->y = rt ? clamp32(static_cast<long long>(msg->y) - rt->abs.top) : msg->y;
  ev->user_data = rt ? rt->user_data : context;
  ev->entry = entry;
  ev->client_x = msg->x;
  ev->client_y = msg->y;
  ev->msg = copy;
}

// Keeps a held event's message pointer on its own copy.
void held_set(Held* h, MOUSERECT* entry, AWIND* window, const MOUSE_EVENT_REC* ev, std::uint32_t flag) {
  h->entry = entry;
  h->window = window;
  h->event = *ev;
  if (ev->msg) h->msg = *ev->msg;
  h->event.msg = &h->msg;
  h->flag = flag;
}

void repeat_stop() { g_mouse.repeat = Held{}; }

void held_leave(Held* h) {
  MOUSERECT* entry = h->entry;
  if (entry && (entry->mouse_flags & MOUSE_LEAVE)) {
    MOUSE_EVENT_REC ev = h->event;
    MOUSE_WIN32_MSG msg = h->msg;
    ev.msg = &msg;
    MouseRectClickCheck(entry, MOUSE_LEAVE, 0, &ev, FALSE, MOUSE_SOURCE_MOVE);
  }
}

void capture_end() {
  Held h = g_mouse.capture;
  g_mouse.capture = Held{};
  held_leave(&h);
  HWND mine = child_hwnd(h.window);
  if (mine && GetCapture() == mine) ReleaseCapture();
}

void repeat_end() {
  Held h = g_mouse.repeat;
  repeat_stop();
  held_leave(&h);
}

// ---- tooltips ---------------------------------------------------------------

void tooltip_show(AWIND* window, MOUSERECT* entry) {
  API_WINDOW_DATA* data = window->pWndData;
  data->tooltip_entry = entry;
  if (!data->tooltip) return;
  char text[kTooltipIdMax] = "";
  ctl::TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = data->child;
  ti.uId = MOUSE_TOOLTIP_ID;
  if (entry) {
    RECT client{};
    GetClientRect(data->child, &client);
    ti.rect = RECT{0, 0, client.right, client.bottom};
    if (entry->runtime && entry->runtime->tooltip) {
      // The program's narrow code page is UTF-8 already.
      std::strncpy(text, entry->runtime->tooltip, sizeof text - 1);
    } else if (entry->help_id) {
      resource_string_get(entry->help_id, text, sizeof text);
    }
  }
  ti.lpszText = text;
  SendMessageA(data->tooltip, ctl::TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageA(data->tooltip, ctl::TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void mouse_tooltip_update(AWIND* window) {
  API_WINDOW_DATA* data = window ? window->pWndData : nullptr;
  if (!data || !data->tooltip) return;
  MOUSERECT* wanted = g_mouse.tooltipEntry;
  if (g_mouse.suppressTooltip) {
    g_mouse.suppressTooltip = false;
    wanted = nullptr;
  }
  if (application_cursor_auto_hidden() && g_pMainWindow && g_pMainWindow->IsFullScreen()) {
    if (data->tooltip_entry) tooltip_show(window, nullptr);
    return;
  }
  if (wanted == data->tooltip_entry) return;
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "Display %s\n",
            wanted && wanted->runtime && wanted->runtime->tooltip ? wanted->runtime->tooltip : "NOTHING");
  SendMessageA(data->tooltip, ctl::TTM_POP, 0, 0);
  tooltip_show(window, wanted);
}

HWND tooltip_create(AWIND* window) {
  ctl::tooltip_register_class();
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, ctl::TOOLTIPS_CLASSA, nullptr, WS_POPUP | ctl::TTS_ALWAYSTIP, 0, 0, 0,
                             0, nullptr, nullptr, nullptr, nullptr);
  if (!tip) return nullptr;
  ctl::TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = window->pWndData->child;
  ti.uId = MOUSE_TOOLTIP_ID;
  char empty[1] = "";
  ti.lpszText = empty;
  SendMessageA(tip, ctl::TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  return tip;
}

// ---- layout -----------------------------------------------------------------

struct Layout {
  AWIND* window;
  MOUSE_INSTALLATION* installation;
  void* user;
  bool refresh;
};

// Lays out the entries from `e` up to the end of their level; returns the
// entry that ended it (a terminator or an end-of-parent entry).
MOUSERECT* layout_level(const Layout& l, MOUSERECT* e, std::int32_t ox, std::int32_t oy) {
  for (; e->type != MOUSE_RECT_EOL && e->type != MOUSE_RECT_END_PARENT; ++e) {
    if (e->type == MOUSE_RECT_USER) continue;
    MOUSERECT_RUNTIME* rt = l.refresh ? e->runtime : nullptr;
    if (!rt) {
      void* block = nullptr;
      memory_alloc_new(MEMORY_KIND_DEFAULT, sizeof(MOUSERECT_RUNTIME), &block, 1);
      rt = static_cast<MOUSERECT_RUNTIME*>(block);
      if (!rt) return e;
      e->runtime = rt;
    }
    const long long left = static_cast<long long>(ox) + e->relative_box.x;
    const long long top = static_cast<long long>(oy) + e->relative_box.y;
    rt->abs = RECT{clamp32(left), clamp32(top), clamp32(left + e->relative_box.size_x + 1),
                   clamp32(top + e->relative_box.size_y + 1)};
    rt->origin_x = ox;
    rt->origin_y = oy;
    rt->user_data = l.user;
    RECT& b = l.installation->bound;
    b.left = std::min(b.left, rt->abs.left);
    b.top = std::min(b.top, rt->abs.top);
    b.right = std::max(b.right, rt->abs.right);
    b.bottom = std::max(b.bottom, rt->abs.bottom);
    if (l.window->pWndData->tooltip_entry == e) tooltip_show(l.window, e);
    if (e->type == MOUSE_RECT_PARENT) {
      e = layout_level(l, e + 1, rt->abs.left, rt->abs.top);
      // A parent whose children run to the terminator ends the table.
      if (e->type == MOUSE_RECT_EOL) return e;
    }
  }
  return e;
}

void layout(AWIND* window, MOUSE_INSTALLATION* inst, std::int32_t ox, std::int32_t oy, void* user, bool refresh) {
  const XYWH& px = window->pixel;
  inst->bound = RECT{px.size_x, px.size_y, 0, 0};
  layout_level(Layout{window, inst, user, refresh}, inst->table, ox, oy);
}

void runtimes_free(MOUSERECT* table) {
  for (MOUSERECT* e = table; e->type != MOUSE_RECT_EOL; ++e) {
    // A copy: the field sits at a 4-byte offset in the shared layout.
    MOUSERECT_RUNTIME* rt = e->runtime;
    if (!rt) continue;
    e->runtime = nullptr;
    if (rt->tooltip) memory_free_ptr(rt->tooltip);
    memory_free_ptr(rt);
  }
}

void installation_drop(AWIND* window, int index) {
  TABLE* t = installations(window);
  MOUSERECT* table = installation_at(t, index)->table;
  if (g_mouse.capture.window == window && entry_in_table(table, g_mouse.capture.entry)) capture_end();
  if (g_mouse.repeat.window == window && entry_in_table(table, g_mouse.repeat.entry)) repeat_end();
  API_WINDOW_DATA* data = window->pWndData;
  if (entry_in_table(table, static_cast<MOUSERECT*>(data->tooltip_entry))) tooltip_show(window, nullptr);
  if (entry_in_table(table, g_mouse.tooltipEntry)) g_mouse.tooltipEntry = nullptr;
  if (entry_in_table(table, g_mouse.eventEntry)) g_mouse.eventEntry = nullptr;
  runtimes_free(table);
  table_delete_entry(t, index);
}

// ---- delivery ---------------------------------------------------------------

bool event_id_in_range(std::uint32_t id) {
  return (id >= 0x10000 && id <= 0x1054A) || (id >= 0x11000 && id <= 0x1FFFF) || (id >= 0x1000 && id <= 0x1700);
}

AWIND* menu_target(AWIND* window) {
  if (window && (window->window_flags & WF_CHILD_3D) && g_WindowServices.WindowGetMainView) {
    if (AWIND* view = g_WindowServices.WindowGetMainView()) return view;
  }
  return window;
}

bool context_menu(const MOUSE_MSG* msg, std::uint32_t help) {
  AWIND* target = menu_target(g_mouse.eventWindow);
  ChildWindow* child = target && target->pWndData ? target->pWndData->child_object : nullptr;
  if (!child) return false;
  child->DisplayPopupMenu(msg, 0, static_cast<int>(help));
  return true;
}

BOOL deliver_times(MOUSERECT* entry, std::uint32_t flag, int times, MOUSE_EVENT_REC* ev) {
  BOOL taken = FALSE;
  for (int i = 0; i < times; ++i) taken = MouseRectClickCheck(entry, flag, 0, ev, FALSE, MOUSE_SOURCE_MOVE) || taken;
  return taken;
}

BOOL mouse_rect_dispatch(MOUSERECT* entry, MOUSE_MSG* msg) {
  MOUSE_EVENT_REC ev{};
  event_fill(&ev, &g_mouse.eventMsg, entry, msg, g_mouse.context);
  g_mouse.eventEntry = entry;
  const std::uint32_t flags = entry->mouse_flags;
  if (flags & MOUSE_RAW) {
    if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSEHWHEEL) return FALSE;
    g_mouse.raw = true;
    if (entry->mouse_function) entry->mouse_function(&ev, MOUSE_RAW);
    return TRUE;
  }
  switch (msg->message) {
    case WM_NCHITTEST:
      return flags != 0;
    case WM_MOUSEMOVE:
      if (entry == g_mouse.capture.entry) {
        const std::uint32_t drag = g_mouse.capture.flag;
        held_set(&g_mouse.capture, entry, g_mouse.capture.window, &ev, drag);
        if (entry->mouse_function) entry->mouse_function(&g_mouse.capture.event, drag);
        return TRUE;
      }
      return MouseRectClickCheck(entry, MOUSE_MOVE, 0, &ev, FALSE, MOUSE_SOURCE_MOVE);
    case WM_LBUTTONDOWN:
      return MouseRectClickCheck(entry, MOUSE_LEFTSINGLE, MOUSE_LEFTDRAG, &ev, TRUE, MOUSE_SOURCE_BUTTON);
    case WM_LBUTTONUP:
      return MouseRectClickCheck(entry, MOUSE_LEFTRELEASE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_LBUTTONDBLCLK:
      return MouseRectClickCheck(entry, MOUSE_LEFTDOUBLE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_RBUTTONDOWN: {
      if (MouseRectClickCheck(entry, MOUSE_RIGHTSINGLE, MOUSE_RIGHTDRAG, &ev, TRUE, MOUSE_SOURCE_BUTTON)) return TRUE;
      if (flags & (MOUSE_RIGHTDOUBLE | MOUSE_RIGHTDRAG)) return FALSE;
      return g_mouse.helpId && context_menu(msg, g_mouse.helpId);
    }
    case WM_NCRBUTTONDOWN:
      return g_mouse.helpId && context_menu(msg, g_mouse.helpId);
    case WM_RBUTTONUP:
      return MouseRectClickCheck(entry, MOUSE_RIGHTRELEASE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_RBUTTONDBLCLK:
      return MouseRectClickCheck(entry, MOUSE_RIGHTDOUBLE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_MBUTTONDOWN:
      return MouseRectClickCheck(entry, MOUSE_MIDDLESINGLE, MOUSE_MIDDLEDRAG, &ev, TRUE, MOUSE_SOURCE_BUTTON);
    case WM_MBUTTONUP:
      return MouseRectClickCheck(entry, MOUSE_MIDDLERELEASE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_MBUTTONDBLCLK:
      return MouseRectClickCheck(entry, MOUSE_MIDDLEDOUBLE, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(msg->wParam);
      std::uint32_t flag = 0;
      if (flags & (MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN))
        flag = delta > 0 ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN;
      else if (flags & MOUSE_LEFTSINGLE)
        flag = MOUSE_LEFTSINGLE;
      if (!flag) return FALSE;
      if (delta == 0) return TRUE;
      const int times = (std::abs(delta) + kWheelNotch - 1) / kWheelNotch;
      return deliver_times(entry, flag, times, &ev);
    }
    case WM_L_MOUSEKEY:
      return MouseRectClickCheck(entry, MOUSE_KEYBOARD, 0, &ev, FALSE, MOUSE_SOURCE_KEYBOARD);
    default:
      return FALSE;
  }
}

bool plus_minus(const MOUSERECT& e, std::int32_t kind) {
  return e.type == MOUSE_RECT_CHILD && e.cursor == kind;
}

// The wheel on a plus/minus pair: the index of the entry of the wanted
// direction, or -1 when the wheel does not reach one.
int wheel_pair_index(const MOUSERECT* table, int i, const MOUSE_MSG* msg) {
  const MOUSERECT& w = table[i];
  if (w.type != MOUSE_RECT_CHILD || (w.mouse_flags & MOUSE_WHEEL_NEXT) ||
      (w.cursor != CURSOR_UPARROW && w.cursor != CURSOR_DOWNARROW))
    return -1;
  std::int32_t want = GET_WHEEL_DELTA_WPARAM(msg->wParam) > 0 ? CURSOR_UPARROW : CURSOR_DOWNARROW;
  if (w.mouse_flags & MOUSE_WHEEL_FLIP) want = want == CURSOR_UPARROW ? CURSOR_DOWNARROW : CURSOR_UPARROW;
  if (w.cursor == want) return i;
  const bool next = plus_minus(table[i + 1], want);
  const bool prev = i > 0 && plus_minus(table[i - 1], want);
  if (next && !prev) return i + 1;
  if (prev && !next) return i - 1;
  if (!next) return -1;
  // Both neighbours qualify: count the alternating run before the entry; an
  // odd run means the entry closes a pair, so its partner is the next one.
  int run = 0;
  for (int j = i - 1; j >= 0; --j) {
    const MOUSERECT& e = table[j];
    if (e.type != MOUSE_RECT_CHILD || (e.cursor != CURSOR_UPARROW && e.cursor != CURSOR_DOWNARROW) ||
        e.cursor == table[j + 1].cursor)
      break;
    ++run;
  }
  return run % 2 ? i + 1 : i - 1;
}

}  // namespace

// ---- installation -------------------------------------------------------------

int mouse_rects_install(AWIND* window, MOUSERECT* table, std::int32_t x, std::int32_t y, void* user_data,
                        BOOL refresh) {
  TABLE* t = installations(window);
  if (!t || !table) return -1;
  const int at = installation_find(t, table);
  MOUSE_INSTALLATION* inst = nullptr;
  if (refresh) {
    if (at < 0) return -1;
    inst = installation_at(t, at);
    // The stored origin and user data sit in every top-level runtime record.
    for (const MOUSERECT* e = table; e->type != MOUSE_RECT_EOL; ++e) {
      if (e->type != MOUSE_RECT_USER && e->runtime) {
        x = e->runtime->origin_x;
        y = e->runtime->origin_y;
        user_data = e->runtime->user_data;
        break;
      }
    }
  } else {
    if (at >= 0) return -1;
    // Gauge tables carry no length: refuse one whose walk would run away
    // before anything reads its boxes.
    if (mouse_rects_table_check(table, MOUSE_RECTS_MAX_ENTRIES) < 0) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Mouse rectangle table refused: no end, unknown entry kind or bad nesting");
      return -1;
    }
    for (MOUSERECT* e = table; e->type != MOUSE_RECT_EOL; ++e) e->runtime = nullptr;
    if (!window->pWndData->tooltip) window->pWndData->tooltip = tooltip_create(window);
    inst = static_cast<MOUSE_INSTALLATION*>(table_create_entry(t));
    if (!inst) return -1;
    inst->table = table;
  }
  layout(window, inst, x, y, user_data, refresh != FALSE);
  mouse_rects_validate(table);
  return 0;
}

int mouse_rects_remove(AWIND* window, MOUSERECT* table) {
  TABLE* t = installations(window);
  if (!t || !table) return -1;
  const int at = installation_find(t, table);
  if (at < 0) return -1;
  installation_drop(window, at);
  g_mouse.suppressTooltip = true;
  API_WINDOW_DATA* data = window->pWndData;
  if (t->Count == 0 && data->tooltip) {
    DestroyWindow(data->tooltip);
    data->tooltip = nullptr;
    data->tooltip_entry = nullptr;
  }
  return 0;
}

int mouse_rect_tooltip_set(AWIND* window, MOUSERECT* entry, const char* text) {
  if (!window || !window->pWndData || !entry || !entry->runtime) return -1;
  MOUSERECT_RUNTIME* rt = entry->runtime;
  if (!text) {
    if (!rt->tooltip) return 0;
    memory_free_ptr(rt->tooltip);
    rt->tooltip = nullptr;
  } else {
    if (rt->tooltip && std::strncmp(rt->tooltip, text, MOUSE_TOOLTIP_MAX) == 0) return 0;
    if (!rt->tooltip) {
      void* block = nullptr;
      memory_alloc_new(MEMORY_KIND_DEFAULT, MOUSE_TOOLTIP_MAX + 1, &block, 1);
      if (!block) return -1;
      rt->tooltip = static_cast<char*>(block);
    }
    std::strncpy(rt->tooltip, text, MOUSE_TOOLTIP_MAX);
    rt->tooltip[MOUSE_TOOLTIP_MAX] = '\0';
  }
  if (window->pWndData->tooltip_entry == entry) tooltip_show(window, entry);
  return 1;
}

// ---- dispatch ---------------------------------------------------------------

BOOL MouseHitTest(MOUSE_INSTALLATION* installation, MOUSE_MSG* msg) {
  if (!installation || !msg || !in_rect(installation->bound, msg->x, msg->y)) return FALSE;
  MOUSERECT* table = installation->table;
  int candidate = -1;
  int depth = 0;
  int missedAt = -1;  // depth of the parent that missed; its children are skipped
  for (int i = 0; table[i].type != MOUSE_RECT_EOL; ++i) {
    MOUSERECT& e = table[i];
    if (e.type == MOUSE_RECT_END_PARENT) {
      --depth;
      if (missedAt == depth) missedAt = -1;
      continue;
    }
    if (e.type == MOUSE_RECT_USER) continue;
    const bool skipping = missedAt >= 0;
    const bool hit = !skipping && e.runtime && in_rect(e.runtime->abs, msg->x, msg->y);
    if (e.type == MOUSE_RECT_PARENT) {
      if (!skipping && !hit) missedAt = depth;
      ++depth;
    }
    if (!hit) continue;
    candidate = i;
    if (e.help_id || e.runtime->tooltip) g_mouse.tooltipEntry = &e;
    if (e.help_id) g_mouse.helpId = e.help_id;
  }
  if (candidate < 0) return FALSE;
  if (msg->message == WM_MOUSEWHEEL) {
    int w = candidate;
    if (table[w].mouse_flags & MOUSE_WHEEL_NEXT) {
      if (table[w + 1].type == MOUSE_RECT_EOL) return FALSE;
      w = w + 1;
    }
    const std::uint32_t f = table[w].mouse_flags;
    if ((f & MOUSE_LEFTSINGLE) && !(f & (MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN))) {
      w = wheel_pair_index(table, w, msg);
      if (w < 0) return FALSE;
    }
    candidate = w;
  }
  MOUSERECT* entry = &table[candidate];
  if (!g_mouse.cursorChosen) {
    g_mouse.cursor = entry->cursor;
    g_mouse.cursorChosen = true;
  }
  return mouse_rect_dispatch(entry, msg);
}

BOOL MouseRectClickCheck(MOUSERECT* entry, std::uint32_t wanted, std::uint32_t drag, MOUSE_EVENT_REC* event,
                         BOOL repeat, DWORD source) {
  if (!entry || !event) return FALSE;
  const std::uint32_t flags = entry->mouse_flags;
  if (drag && (flags & drag)) {
    held_set(&g_mouse.capture, entry, g_mouse.eventWindow, event, drag);
    g_mouse.capture.countdown = kRepeatReload;
    g_mouse.capture.context = g_mouse.context;
    if (HWND hwnd = child_hwnd(g_mouse.eventWindow)) SetCapture(hwnd);
    repeat_stop();
  }
  if (!(flags & wanted)) return FALSE;
  if (entry->event_id) {
    if (event_id_in_range(entry->event_id))
      SafeEventProcSource(entry->event_id, 0, source);
    else
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Event out of range. Why?");
  } else if (entry->mouse_function) {
    entry->mouse_function(event, wanted);
  }
  if (repeat && (flags & MOUSE_DOWN_REPEAT)) {
    held_set(&g_mouse.repeat, entry, g_mouse.eventWindow, event, wanted);
    g_mouse.repeat.delay = kRepeatDelay;
    g_mouse.repeat.countdown = kRepeatReload;
  }
  return TRUE;
}

BOOL mouse_window_event(AWIND* window, AWIND* under, MOUSE_MSG* msg, MOUSERECT* forced) {
  g_mouse.cursorChosen = false;
  g_mouse.cursor = CURSOR_NONE;
  g_mouse.tooltipEntry = g_mouse.forcedTooltip;
  g_mouse.helpId = 0;
  g_mouse.raw = false;
  g_mouse.eventWindow = window;
  g_mouse.eventUnder = under;
  if (!window || !window->pWndData || !msg) return FALSE;
  const bool hitTest = msg->message == WM_NCHITTEST;
  BOOL taken = FALSE;
  MOUSERECT* direct = nullptr;
  if (g_mouse.capture.entry && g_mouse.capture.window == window) {
    direct = g_mouse.capture.entry;
    g_mouse.context = g_mouse.capture.context;
  } else if (forced) {
    direct = forced;
  }
  if (direct) {
    mouse_rect_dispatch(direct, msg);
    if (!hitTest) {
      g_mouse.cursor = direct->cursor;
      g_mouse.cursorChosen = true;
    }
    taken = TRUE;
  } else {
    if (!hitTest && g_mouse.repeat.entry) {
      const MOUSERECT_RUNTIME* rt = g_mouse.repeat.entry->runtime;
      if (under && under == g_mouse.repeat.window && rt && in_rect(rt->abs, msg->x, msg->y)) {
        g_mouse.repeat.event.x = msg->x - rt->abs.left;
        g_mouse.repeat.event.y = msg->y - rt->abs.top;
        g_mouse.repeat.event.client_x = msg->x;
        g_mouse.repeat.event.client_y = msg->y;
      } else {
        repeat_stop();
      }
    }
    if (TABLE* t = installations(under)) {
      // Newest first: a later table lies over the earlier ones.
      for (std::int32_t i = t->Count - 1; i >= 0 && !taken; --i) taken = MouseHitTest(installation_at(t, i), msg);
    }
    if (!hitTest && taken && !g_mouse.raw && g_mouse.repeat.entry && g_mouse.repeat.window != under) repeat_stop();
  }
  if (!taken && !hitTest) {
    const UINT m = msg->message;
    AWIND* target = menu_target(window);
    const WPARAM buttons = mouse_buttons_state() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2);
    if ((m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) && (buttons == MK_LBUTTON || buttons == MK_RBUTTON) &&
        target && target->pWndData) {
      if ((target->window_flags & WF_UNDOCKED) && target->pWndData->frame)
        SetActiveWindow(target->pWndData->frame);
      else
        SafeEventProc(MOUSE_EVENT_ACTIVATE_WINDOW, reinterpret_cast<UINT_PTR>(target));
    }
    if (m == WM_RBUTTONDOWN || m == WM_NCRBUTTONDOWN) {
      ChildWindow* child = target && target->pWndData ? target->pWndData->child_object : nullptr;
      if (child) {
        child->DisplayPopupMenu(msg, 0, 0);
        taken = TRUE;
      }
    }
  }
  if (!hitTest && !g_mouse.raw) {
    if (g_mouse.cursor != g_mouse.storedCursor) {
      g_mouse.storedCursor = g_mouse.cursor;
      if (HWND hwnd = child_hwnd(window)) PostMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                                                       MAKELPARAM(static_cast<int>(HTCLIENT), WM_MOUSEMOVE));
    }
    if (!g_mouse.capture.entry) mouse_tooltip_update(window);
  }
  return taken;
}

DWORD mouse_event_from_cursor(MOUSE_MSG* msg, AWIND* window, AWIND* under, DWORD position, MOUSERECT* forced,
                              MOUSERECT* tooltip, void* context) {
  if (g_mouse.capture.entry) return MOUSE_EVENT_CAPTURED;
  MOUSE_MSG made{};
  if (!msg) {
    HWND hwnd = child_hwnd(under);
    if (!hwnd) return MOUSE_EVENT_NOT_TAKEN;
    POINT pt{};
    if (position == 0xFFFFFFFFu)
      GetCursorPos(&pt);
    else
      pt = POINT{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
    ScreenToClient(hwnd, &pt);
    made = MOUSE_MSG{hwnd, WM_MOUSEMOVE, mouse_buttons_state(), MAKELPARAM(pt.x, pt.y), pt.x, pt.y};
    msg = &made;
  }
  g_mouse.context = context;
  g_mouse.forcedTooltip = tooltip;
  const BOOL taken = mouse_window_event(window, under, msg, forced);
  g_mouse.forcedTooltip = nullptr;
  return taken ? 0 : MOUSE_EVENT_NOT_TAKEN;
}

// ---- capture, repeat and state ---------------------------------------------------

void mouse_buttons_poll(BOOL release_check) {
  const WPARAM buttons = mouse_buttons_state();
  if (g_mouse.capture.entry) {
    HWND holder = GetCapture();
    HWND mine = child_hwnd(g_mouse.capture.window);
    const bool lost = holder && holder != mine;
    const bool released = release_check && !(buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    if (lost || released) capture_end();
  }
  if (g_mouse.repeat.entry) {
    WPARAM need = 0;
    switch (g_mouse.repeat.flag) {
      case MOUSE_LEFTSINGLE: need = MK_LBUTTON; break;
      case MOUSE_MIDDLESINGLE: need = MK_MBUTTON; break;
      case MOUSE_RIGHTSINGLE: need = MK_RBUTTON; break;
      default: break;
    }
    if (!(buttons & need)) repeat_end();
  }
}

void mouse_tick() {
  mouse_buttons_poll(TRUE);
  if (g_mouse.repeat.entry) {
    Held& r = g_mouse.repeat;
    if (r.delay > 0) {
      --r.delay;
    } else if (--r.countdown < 0) {
      r.countdown = kRepeatReload;
      // Copies: the handler may remove the table and with it the repeat.
      MOUSERECT* entry = r.entry;
      MOUSE_EVENT_REC ev = r.event;
      MOUSE_WIN32_MSG m = r.msg;
      ev.msg = &m;
      AWIND* saved = g_mouse.eventWindow;
      g_mouse.eventWindow = r.window;
      MouseRectClickCheck(entry, r.flag, 0, &ev, FALSE, MOUSE_SOURCE_BUTTON);
      g_mouse.eventWindow = saved;
    }
  }
  if (g_mouse.capture.entry && (g_mouse.capture.entry->mouse_flags & MOUSE_MOVE_REPEAT)) {
    Held& c = g_mouse.capture;
    if (--c.countdown < 0) {
      c.countdown = kRepeatReload;
      MOUSERECT* entry = c.entry;
      MOUSE_EVENT_REC ev = c.event;
      MOUSE_WIN32_MSG m = c.msg;
      ev.msg = &m;
      if (entry->mouse_function) entry->mouse_function(&ev, c.flag);
    }
  }
  cursor_hide_countdown = 100;
}

bool mouse_repeat_active() { return g_mouse.capture.entry || g_mouse.repeat.entry; }

WPARAM mouse_buttons_state() {
  const bool swapped = buttons_swapped();
  WPARAM mk = 0;
  if (key_down(VK_LBUTTON)) mk |= swapped ? MK_RBUTTON : MK_LBUTTON;
  if (key_down(VK_RBUTTON)) mk |= swapped ? MK_LBUTTON : MK_RBUTTON;
  if (key_down(VK_MBUTTON)) mk |= MK_MBUTTON;
  if (key_down(VK_XBUTTON1)) mk |= MK_XBUTTON1;
  if (key_down(VK_XBUTTON2)) mk |= MK_XBUTTON2;
  if (key_down(VK_CONTROL)) mk |= MK_CONTROL;
  if (key_down(VK_SHIFT)) mk |= MK_SHIFT;
  return mk;
}

DWORD mouse_state_get(AWIND* window, POINT* point, std::uint32_t* flags) {
  if (window && !window->pWndData) return static_cast<DWORD>(-1);
  POINT screen{};
  GetCursorPos(&screen);
  const WPARAM mk = mouse_buttons_state();
  std::uint32_t f = 0;
  if (mk & MK_LBUTTON) f |= MOUSE_LEFTSINGLE;
  if (mk & MK_MBUTTON) f |= MOUSE_MIDDLESINGLE;
  if (mk & MK_RBUTTON) f |= MOUSE_RIGHTSINGLE;
  if (mk & MK_SHIFT) f |= MOUSE_STATE_SHIFT;
  if (mk & MK_CONTROL) f |= MOUSE_STATE_CONTROL;
  if (flags) *flags = f;
  POINT p = screen;
  DWORD result = 0;
  if (HWND hwnd = child_hwnd(window)) {
    ScreenToClient(hwnd, &p);
    HWND over = WindowFromPoint(screen);
    if (over != hwnd && !IsChild(hwnd, over)) result = MOUSE_STATE_OTHER_WINDOW;
  }
  if (point) *point = p;
  if (!result && application_cursor_auto_hidden()) result = MOUSE_STATE_CURSOR_HIDDEN;
  return result;
}

int mouse_cursor_set(AWIND* window, int hit_test) {
  WORD id = 0;
  switch (g_mouse.storedCursor) {
    case CURSOR_UPARROW:
    case CURSOR_RIGHTARROW: id = IDC_MOUSE_HAND_PLUS; break;
    case CURSOR_DOWNARROW:
    case CURSOR_LEFTARROW: id = IDC_MOUSE_HAND_MINUS; break;
    case CURSOR_HAND: id = g_mouse.capture.entry ? IDC_MOUSE_GRAB : IDC_MOUSE_HAND; break;
    case CURSOR_CROSSHAIR: id = IDC_MOUSE_HAND; break;
    case CURSOR_GRAB: id = IDC_MOUSE_GRAB; break;
    default: break;
  }
  if (!id) return cursor_set_for_hittest(window, hit_test);
  HINSTANCE instance = nullptr;
  application_handles_get(nullptr, &instance);
  HCURSOR cursor = cursor_load(instance, MAKEINTRESOURCEA(id));
  // A missing program cursor must not hide the pointer.
  if (!cursor) cursor = cursor_load(nullptr, IDC_HAND);
  SetCursor(cursor);
  return 1;
}

std::int32_t mouse_cursor_kind() { return g_mouse.storedCursor; }

void mouse_rects_window_closed(AWIND* window) {
  if (!window) return;
  if (g_mouse.capture.window == window) capture_end();
  if (g_mouse.repeat.window == window) repeat_stop();
  if (TABLE* t = installations(window)) {
    while (t->Count > 0) installation_drop(window, t->Count - 1);
    if (window->pWndData->tooltip) {
      DestroyWindow(window->pWndData->tooltip);
      window->pWndData->tooltip = nullptr;
    }
    window->pWndData->tooltip_entry = nullptr;
  }
  if (g_mouse.eventWindow == window) g_mouse.eventWindow = nullptr;
  if (g_mouse.eventUnder == window) g_mouse.eventUnder = nullptr;
}

void mouse_swap_query_set_for_test(bool (*swapped)()) { g_mouse.swapQuery = swapped; }

void mouse_rects_reset_for_test() {
  bool (*swap)() = g_mouse.swapQuery;
  g_mouse = MouseRects{};
  g_mouse.swapQuery = swap;
}
