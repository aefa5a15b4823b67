#include "core/src/window/camera/viewmouse.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/units.h"
#include "core/src/g2d/g2dpick.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g2d/displaydevice.h"
#include "core/src/panels/panels_services.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/view_services.h"

namespace {

OZV_DBG_OBJ(0);

constexpr std::uint32_t kDeliverAll = 0x400;
constexpr std::uint32_t kPickOn = 0xFFFF;
constexpr int kTooltipText = 800;
constexpr int kGaugeText = 81;
constexpr int kTooltipHold = 13;
constexpr int kScriptRecords = 64;

// The table every view copies: one child rectangle over the whole view that
// takes every mouse message.
const MOUSERECT kViewRects[4] = {
    {MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, nullptr, nullptr},
    {MOUSE_RECT_CHILD, {0, 0, 0, 0}, -1, 0, kDeliverAll, 0, &VIEW_MOUSE_DATA::mouse_callback, nullptr},
    {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr, nullptr},
    {MOUSE_RECT_EOL, {0, 0, 0, 0}, 0, 0, 0, 0, nullptr, nullptr},
};

int s_tooltipCountdown = 0;

IG2D* device_of(AWIND* window) { return window && window->pAppDevice ? window->pAppDevice->GetIG2D() : nullptr; }

void post_event(std::uint32_t eventId, std::int32_t value) {
  application_post_command(eventId, static_cast<LPARAM>(value));
}

// The user records that follow a rectangle, in order.
const VIEW_MOUSE_USER_RECORD* record_after(const MOUSERECT* rect, int n) {
  const MOUSERECT* e = rect + 1;
  for (int i = 0; i < kScriptRecords && e->type == MOUSE_RECT_USER; ++i, ++e)
    if (i == n) return reinterpret_cast<const VIEW_MOUSE_USER_RECORD*>(e);
  return nullptr;
}

// The texts of the user records of one kind after a rectangle, joined; the
// first `skip` of them left out.
std::string texts_of(const MOUSERECT* rect, std::int32_t kind, int skip = 0) {
  std::string out;
  for (int i = 0;; ++i) {
    const VIEW_MOUSE_USER_RECORD* r = record_after(rect, i);
    if (!r) break;
    if (r->kind != kind) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    out.append(r->text, strnlen(r->text, VIEW_MOUSE_TEXT));
  }
  return out;
}

const VIEW_MOUSE_USER_RECORD* first_of(const MOUSERECT* rect, std::int32_t kind, int* count) {
  const VIEW_MOUSE_USER_RECORD* first = nullptr;
  int n = 0;
  for (int i = 0;; ++i) {
    const VIEW_MOUSE_USER_RECORD* r = record_after(rect, i);
    if (!r) break;
    if (r->kind != kind) continue;
    if (!first) first = r;
    ++n;
  }
  if (count) *count = n;
  return first;
}

bool starts_drag(std::uint32_t flags) {
  return flags & (MOUSE_LEFTSINGLE | MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN);
}

double frac(double v) { return v - std::floor(v); }

}  // namespace

VIEW_MOUSE_HOOKS& view_mouse_hooks() {
  static VIEW_MOUSE_HOOKS hooks{&mouse_state_get, &mouse_event_from_cursor, &mouse_rect_tooltip_set, &post_event,
                                &device_of};
  return hooks;
}

// ---- life ----------------------------------------------------------------------------

VIEW_MOUSE_DATA::VIEW_MOUSE_DATA() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::VIEW_MOUSE_DATA");
  messages.reserve(5);
  std::memcpy(rectangles, kViewRects, sizeof rectangles);
}

VIEW_MOUSE_DATA::~VIEW_MOUSE_DATA() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::~VIEW_MOUSE_DATA");
  uninstall();
}

bool VIEW_MOUSE_DATA::install(AWIND* target) {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::install");
  OZV_ASSERT_MSG(target, "window");
  if (!target) return false;
  const bool refresh = window == target;
  if (window && !refresh) uninstall();
  for (int i : {0, 1}) {
    rectangles[i].relative_box.size_x = target->ViewRect.size_x;
    rectangles[i].relative_box.size_y = target->ViewRect.size_y;
  }
  if (mouse_rects_install(target, rectangles, 0, 0, this, refresh ? TRUE : FALSE) != 0) return false;
  window = target;
  return true;
}

bool VIEW_MOUSE_DATA::uninstall() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::uninstall");
  if (!window) return true;
  const bool removed = mouse_rects_remove(window, rectangles) == 0;
  window = nullptr;
  return removed;
}

BOOL VIEW_MOUSE_DATA::mouse_callback(MOUSE_EVENT_REC* event, std::uint32_t flags) {
  if (flags == kDeliverAll && event && event->user_data)
    static_cast<VIEW_MOUSE_DATA*>(event->user_data)->process_mouse_msg(event);
  return 0;
}

void VIEW_MOUSE_DATA::process_mouse_msg(MOUSE_EVENT_REC* event) {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::process_mouse_msg");
  if (!window || !event) return;
  mouse_msg m{event->client_x, event->client_y, {}, 1, -1};
  if (event->msg)
    m.raw = MOUSE_MSG{event->msg->hwnd, event->msg->message, event->msg->wParam, event->msg->lParam,
                      event->client_x, event->client_y};
  messages.push_back(m);
}

// ---- the frame --------------------------------------------------------------------------

void VIEW_MOUSE_DATA::frame_begin() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::frame_begin");
  OZV_ASSERT_MSG(window && window->pCameraSystem, "mwindow && mwindow->pCameraSystem");
  if (!window || !window->pCameraSystem) return;
  if (messages.empty()) {
    POINT p{};
    std::uint32_t flags = 0;
    // A still mouse still gets its tool tip: the frame takes its position.
    if (view_mouse_hooks().poll(window, &p, &flags) == 0) messages.push_back(mouse_msg{p.x, p.y, {}, 0, -1});
  }
  if (window->pCameraSystem->IsVirtualCockpitView() && !messages.empty()) {
    IG2D* g2d = view_mouse_hooks().device(window);
    for (std::size_t i = 0; i < messages.size(); ++i) {
      mouse_msg& m = messages[i];
      bool shared = false;
      for (std::size_t j = 0; j < i && !shared; ++j)
        if (messages[j].x == m.x && messages[j].y == m.y) {
          m.pickId = messages[j].pickId;
          shared = true;
        }
      if (!shared && g2d) m.pickId = g2d->PickAdd(0, static_cast<float>(m.x), static_cast<float>(m.y));
    }
  }
  hitTestActive = 0;
}

void VIEW_MOUSE_DATA::hit_test_begin() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::hit_test_begin");
  if (messages.empty()) return;
  if (!window || !window->pCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL window or NULL CameraSystem");
    return;
  }
  IG2D* g2d = view_mouse_hooks().device(window);
  for (const mouse_msg& m : messages)
    if (m.pickId >= 0 && (!g2d || g2d->PickEnable(m.pickId, kPickOn) != 0))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "PickEnable FAILED");
  hitTestActive = 1;
}

void VIEW_MOUSE_DATA::hit_test_end() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::hit_test_end");
  if (!hitTestActive) return;
  if (!window || !window->pCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL window or NULL CameraSystem");
    return;
  }
  IG2D* g2d = view_mouse_hooks().device(window);
  for (const mouse_msg& m : messages)
    if (m.pickId >= 0 && (!g2d || g2d->PickEnable(m.pickId, 0) != 0))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "PickEnable FAILED");
}

void VIEW_MOUSE_DATA::frame_end() {
  OZV_TRACE(3, "\nVIEW_MOUSE_DATA::frame_end");
  OZV_ASSERT_MSG(window, "mwindow");
  if (!window) {
    messages.clear();
    return;
  }
  IG2D* g2d = view_mouse_hooks().device(window);
  // A handler may post or queue more: walk a copy of the frame's messages.
  const std::vector<mouse_msg> frame = messages;
  for (mouse_msg m : frame) {
    MOUSERECT* picked = nullptr;
    AWIND* panel = nullptr;
    PickResult result{};
    // The device's pick result: its category is the flags, its pick target the
    // panel id or the model's mouse rectangle.
    if (m.pickId >= 0 && g2d && g2d->PickGetData(m.pickId, &result) == 0) {
      if (result.category & VIEW_PICK_PANEL) {
        XYWH size{};
        if (g_PanelsServices.VcPanelFind &&
            g_PanelsServices.VcPanelFind(result.renderTarget, static_cast<std::uint32_t>(result.target), &panel,
                                         &size) &&
            panel) {
          m.x = static_cast<std::int32_t>(size.size_x * frac(result.u));
          m.y = static_cast<std::int32_t>(size.size_y * frac(result.v));
        } else {
          panel = nullptr;
        }
      }
      if (result.category & VIEW_PICK_MOUSE_RECT)
        picked = reinterpret_cast<MOUSERECT*>(static_cast<std::uintptr_t>(result.target));
    }
    tooltip_update(picked);
    if (picked && picked != lastPicked) {
      // Model rectangles name their built-in handler by number.
      switch (reinterpret_cast<std::uintptr_t>(picked->mouse_function)) {
        case 1: picked->mouse_function = &mouserect_function_language; break;
        case 2: picked->mouse_function = &mouserect_function_drag; break;
        case 3: picked->mouse_function = &mouserect_function_drag_steps; break;
        default: break;
      }
    }
    lastPicked = picked;
    MOUSE_MSG raw = m.raw;
    raw.x = m.x;
    raw.y = m.y;
    const DWORD position = static_cast<DWORD>((m.x & 0xFFFF) | (static_cast<std::uint32_t>(m.y) << 16));
    view_mouse_hooks().dispatch(m.source ? &raw : nullptr, window, panel ? panel : window, position, picked,
                                &rectangles[1], this);
  }
  messages.clear();
}

void VIEW_MOUSE_DATA::tooltip_update(MOUSERECT* picked) {
  if (picked == lastPicked && --s_tooltipCountdown >= 0) return;
  std::string text;
  if (picked) {
    text = texts_of(picked, VIEW_MOUSE_RECORD_TOOLTIP);
    if (text.size() > kTooltipText) text.resize(kTooltipText);
    if (text.empty() && picked->help_id) {
      // One help id per rectangle here: the units setting has no other to choose.
      const std::uint32_t id =
          g_PanelsServices.HelpIdStringId ? g_PanelsServices.HelpIdStringId(picked->help_id) : 0;
      char buffer[kTooltipText + 1] = {};
      if (id && resource_string_get(id, buffer, sizeof buffer) > 0) text = buffer;
    }
    if (!text.empty() && UserSimGet()) {
      char formatted[kGaugeText] = {};
      if (g_PanelsServices.GaugeTextFormat && g_PanelsServices.GaugeTextFormat(formatted, kGaugeText, text.c_str()))
        text = formatted;
      else if (text.size() >= kGaugeText)
        text.resize(kGaugeText - 1);
    }
  }
  view_mouse_hooks().tooltip(window, &rectangles[1], text.c_str());
  s_tooltipCountdown = kTooltipHold;
}

// ---- the model rectangles' handlers ---------------------------------------------------

BOOL VIEW_MOUSE_DATA::mouserect_function_language(MOUSE_EVENT_REC* event, std::uint32_t flags) {
  if (!event || !event->entry) return 1;
  int count = 0;
  first_of(event->entry, VIEW_MOUSE_RECORD_DATA, &count);
  if (count == 0) return 1;
  const std::string script = texts_of(event->entry, VIEW_MOUSE_RECORD_DATA);
  if (UserSimGet() && g_PanelsServices.GaugeScriptRun)
    g_PanelsServices.GaugeScriptRun(script.c_str(), event->client_x, event->client_y, flags);
  return 1;
}

BOOL VIEW_MOUSE_DATA::mouserect_function_drag(MOUSE_EVENT_REC* event, std::uint32_t flags) {
  auto* self = event ? static_cast<VIEW_MOUSE_DATA*>(event->user_data) : nullptr;
  if (self && event->entry) self->drag_apply(event, flags);
  return 1;
}

BOOL VIEW_MOUSE_DATA::mouserect_function_drag_steps(MOUSE_EVENT_REC* event, std::uint32_t flags) {
  auto* self = event ? static_cast<VIEW_MOUSE_DATA*>(event->user_data) : nullptr;
  if (self && event->entry) self->drag_steps_apply(event, flags);
  return 1;
}

void VIEW_MOUSE_DATA::drag_apply(const MOUSE_EVENT_REC* event, std::uint32_t flags) {
  const MOUSERECT* rect = event->entry;
  if (starts_drag(flags)) {
    dragOwner = nullptr;
    int count = 0;
    const VIEW_MOUSE_USER_RECORD* record = first_of(rect, VIEW_MOUSE_RECORD_DATA, &count);
    if (count < 2) return;
    OZV_ASSERT_MSG(record != nullptr, "capt_user_mouserect != NULL");
    const std::string text = texts_of(rect, VIEW_MOUSE_RECORD_DATA, 1);
    const std::size_t hash = text.find('#');
    if (hash == std::string::npos) return;
    const std::string variable = text.substr(0, hash);
    const std::string unit = text.substr(hash + 1);
    int id = 0, index = 0;
    if (!simvar_lookup_name(variable.c_str(), &id, &index)) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%s is not known SIMVAR", variable.c_str());
      return;
    }
    const int units = units_lookup_by_name(unit.c_str());
    if (units < 0) return;
    ISim* sim = UserSimGet();
    double value = 0.0;
    if (!sim || sim->VarGet(id, units, &value, index) != 0 || !std::isfinite(value)) return;
    VIEW_MOUSE_DRAG_NUMBERS n{};
    std::memcpy(&n, record->text, sizeof n);
    dragRecord = record;
    dragValue = value * n.scale + n.offset;
    dragOwner = rect;
    dragStart = POINT{event->client_x, event->client_y};
  }
  if (dragOwner != rect) {
    dragOwner = nullptr;
    return;
  }
  VIEW_MOUSE_DRAG_NUMBERS n{};
  std::memcpy(&n, dragRecord->text, sizeof n);
  double x;
  if (flags & (MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN)) {
    x = (static_cast<double>(n.xFactor) + n.yFactor) * ((flags & MOUSE_WHEEL_UP) ? -5.0 : 5.0) + dragValue;
  } else {
    if (!(flags & (MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG)))
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Unexpected mouse flags 0x%x in a drag", flags);
    // A minimised window has no size: the drag has no step to take then.
    const std::int32_t width = window ? window->ViewRect.size_x : 0;
    const std::int32_t height = window ? window->ViewRect.size_y : 0;
    if (width <= 0 || height <= 0) return;
    x = (static_cast<double>(event->client_x) - dragStart.x) * n.xFactor * 640.0 / width + dragValue +
        (static_cast<double>(event->client_y) - dragStart.y) * n.yFactor * 480.0 / height;
  }
  if (!std::isfinite(x)) return;
  const double low = n.minimum, high = std::max(n.minimum, n.maximum);
  const double clamped = std::fmin(std::fmax(std::trunc(x), low), high);
  view_mouse_hooks().post(n.eventId, static_cast<std::int32_t>(clamped));
}

void VIEW_MOUSE_DATA::drag_steps_apply(const MOUSE_EVENT_REC* event, std::uint32_t flags) {
  const MOUSERECT* rect = event->entry;
  if (starts_drag(flags)) {
    dragOwner = nullptr;
    const VIEW_MOUSE_USER_RECORD* record = first_of(rect, VIEW_MOUSE_RECORD_DATA, nullptr);
    if (!record) return;
    dragRecord = record;
    dragOwner = rect;
    dragStart = POINT{event->client_x, event->client_y};
    dragSteps = 0;
  }
  if (dragOwner != rect) {
    dragOwner = nullptr;
    return;
  }
  VIEW_MOUSE_DRAG_STEPS n{};
  std::memcpy(&n, dragRecord->text, sizeof n);
  if (flags & (MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN)) {
    int direction = n.yDivisor > 0 ? 1 : n.yDivisor < 0 ? -1 : n.xDivisor > 0 ? 1 : n.xDivisor < 0 ? -1 : 0;
    if (flags & MOUSE_WHEEL_UP) direction = -direction;
    if (direction > 0) view_mouse_hooks().post(n.upEvent, n.upValue);
    if (direction < 0) view_mouse_hooks().post(n.downEvent, n.downValue);
    return;
  }
  if (!(flags & (MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG))) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Unexpected mouse flags 0x%x in a drag", flags);
    return;
  }
  const std::int64_t width = window ? window->ViewRect.size_x : 0;
  const std::int64_t height = window ? window->ViewRect.size_y : 0;
  std::int64_t target = 0;
  // A minimised window has no size: that axis takes no step.
  if (n.xDivisor != 0 && width > 0)
    target += (static_cast<std::int64_t>(event->client_x) - dragStart.x) * 640 / n.xDivisor / width;
  if (n.yDivisor != 0 && height > 0)
    target += (static_cast<std::int64_t>(event->client_y) - dragStart.y) * 480 / n.yDivisor / height;
  // One message never posts more than a screen's worth of steps.
  target = std::max<std::int64_t>(-4096, std::min<std::int64_t>(4096, target));
  while (dragSteps != target) {
    if (dragSteps < target) {
      view_mouse_hooks().post(n.upEvent, n.upValue);
      ++dragSteps;
    } else {
      view_mouse_hooks().post(n.downEvent, n.downValue);
      --dragSteps;
    }
  }
}

// ---- the view services -------------------------------------------------------------------

namespace {

VIEW_MOUSE_DATA* mouse_of(AWIND* window) {
  auto* system = window ? dynamic_cast<CCameraViewSystem*>(window->pCameraSystem) : nullptr;
  return system ? system->mouse.get() : nullptr;
}

}  // namespace

void view_mouse_install() {
  g_ViewServices.ViewMouseFrameBegin = [](AWIND* w) {
    if (VIEW_MOUSE_DATA* m = mouse_of(w)) m->frame_begin();
  };
  g_ViewServices.ViewMouseFrameEnd = [](AWIND* w) {
    if (VIEW_MOUSE_DATA* m = mouse_of(w)) m->frame_end();
  };
  g_ViewServices.ViewMouseInstall = [](AWIND* w) {
    if (VIEW_MOUSE_DATA* m = mouse_of(w)) m->install(w);
  };
}
