// The view events of the key-press chain: window, camera-selection, panel
// and display switches handled by the active view's camera system, and the
// camera-moving events it passes on to its current camera.
#include "core/src/window/camera/viewkeys.h"
#include "core/src/window/camera/viewpanels.h"

#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/view_services.h"
#include "core/src/window/views.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowmodule.h"

namespace {

OZV_DBG_OBJ(0);

// Ids without a token.
constexpr std::uint32_t KEY_FULL_WINDOW_TOGGLE = 0x10011;
constexpr std::uint32_t KEY_VIEW1_MODE_SET = 0x1009B;
constexpr std::uint32_t KEY_VIEW2_MODE_SET = 0x100AE;
constexpr std::uint32_t KEY_MAP_ORIENTATION_SET = 0x10264;
constexpr std::uint32_t KEY_WINDOW_TITLES_SET = 0x10265;
constexpr std::uint32_t KEY_TEXT_SCROLL_SET = 0x10266;
constexpr std::uint32_t KEY_VIEW_SNAP_PANEL_RESET = 0x1036E;
constexpr std::uint32_t KEY_DEBUG_SINGLE_DIP_NEXT = 0x10548;
constexpr std::uint32_t KEY_DEBUG_SINGLE_DIP_PREV = 0x10549;
constexpr std::uint32_t KEY_DEBUG_SINGLE_DIP_CANCEL = 0x1054A;
constexpr std::uint32_t kSelectPanelAlpha = 37;
constexpr std::uint32_t kWindowDefault3dCommand = 0x20029;

// The events that move the current camera.
constexpr std::uint32_t kForwarded[] = {
    65550, 65655, 65656, 65670, 65671, 65672, 65673, 65674, 65675, 65676, 65677, 65678, 65679, 65680, 65681,
    65682, 65693, 65701, 65711, 65712, 65713, 65718, 65719, 65734, 65735, 65754, 65755, 65762, 65763, 65764,
    65784, 65854, 65855, 65856, 65857, 65873, 65874, 65875, 66137, 66138, 66139, 66140, 66141, 66142, 66143,
    66144, 66145, 66147, 66151, 66152, 66166, 66182, 66183, 66184, 66185, 66186, 66187, 66415, 66416, 66417,
    66503, 66504, 66505, 66524, 66525, 66526, 66527, 66528, 66529, 66530, 66699, 66700};

bool forwarded(std::uint32_t id) { return std::find(std::begin(kForwarded), std::end(kForwarded), id) != std::end(kForwarded); }

bool cut_scene_active() { return g_ViewServices.CutSceneActive && g_ViewServices.CutSceneActive(); }

void obsolete(const char* name) {
  OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Obsolete view key (%s).  Remove this key from key assignments.", name);
}

// Next readout page, 0 after the last; the info text flips on 0.
void readouts_next(int which) {
  if (!g_ViewServices.InfoPageGet || !g_ViewServices.InfoPageSet) return;
  int page = g_ViewServices.InfoPageGet(which) + 1;
  if (!g_ViewServices.InfoPageSet(which, page)) {
    page = 0;
    g_ViewServices.InfoPageSet(which, 0);
  }
  if (page == 0) window_settings().hideInfoText = !window_settings().hideInfoText;
}

void select_state_set(std::uint32_t state) {
  if (g_ControlsServices.SelectStateSet) g_ControlsServices.SelectStateSet(state);
}

}  // namespace

VIEW_KEYS_STATE& view_keys_state() {
  static VIEW_KEYS_STATE state;
  return state;
}

int MapOrientationSet(std::uint32_t value) {
  if (value > 2) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad value passed to MapOrientationSet");
    return 0;
  }
  window_settings().mapOrientation = static_cast<int>(value);
  return 1;
}

int AxisIndicatorSet(std::uint32_t value) {
  if (value > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Back sub code passed with AxisIndicatorSet.");
    return 0;
  }
  window_settings().axisIndicator = static_cast<int>(value);
  return 1;
}

int panel_alpha_set(float alpha) {
  if (!(alpha >= 0.0f)) alpha = 0.0f;  // NaN too
  alpha = std::min(alpha, 1.0f);
  VIEW_KEYS_STATE& s = view_keys_state();
  if (alpha == s.panelAlpha) return 0;
  s.panelAlpha = alpha;
  AWIND* main = window_get_main_view();
  if (main && g_ViewServices.WindowDefault3d) g_ViewServices.WindowDefault3d(main, 0);
  return 1;
}

void views_key_handler(DWORD, void* data) {
  auto* event = static_cast<CONTROLS_ACTION_RECORD*>(data);
  AWIND* active = window_get_active();
  if (!event || !active || !active->pCameraSystem) return;
  if (auto* system = dynamic_cast<CCameraViewSystem*>(active->pCameraSystem)) system->KeypressProcess(event);
}

void camera_system_event_processor(DWORD command, void*) {
  if (command != kWindowDefault3dCommand) return;
  AWIND* main = window_get_main_view();
  if (!main || !main->pCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not get a default 3D AWIND or the default AWIND does not have a camera");
    return;
  }
  if (g_ViewServices.WindowDefault3d) g_ViewServices.WindowDefault3d(main, 1);
}

void CCameraViewSystem::KeypressProcess(CONTROLS_ACTION_RECORD* event) {
  const std::uint32_t id = event->event_code;
  const std::uint32_t value = static_cast<std::uint32_t>(event->data);
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nView Key:  %d, %08X, %s (%d, %08X),", static_cast<int>(id - 0x10000), id,
            controls_get_event_name(id) ? controls_get_event_name(id) : "", static_cast<int>(value), value);
  if (cut_scene_active()) return;

  if (forwarded(id)) {
    AWIND* main = window_get_main_view();
    if ((window->window_exflags & WF_EX_EXTENDED_COCKPIT) && main && main != window) {
      if (auto* other = dynamic_cast<CCameraViewSystem*>(main->pCameraSystem)) other->KeypressProcess(event);
      return;
    }
    KeyRunNote();
    if (CCameraView* view = lists.Current()) view->KeypressProcess(event);
    return;
  }
  if (id >= KEY_VIEW_CAMERA_SELECT_1 && id <= KEY_VIEW_CAMERA_SELECT_0) {
    if (g_pCameraDefinitionSystem)
      g_pCameraDefinitionSystem->GetHotKeyAssociation(this, static_cast<int>(id - KEY_VIEW_CAMERA_SELECT_1) + 1);
    return;
  }

  VIEW_KEYS_STATE& keys = view_keys_state();
  WINDOW_SETTINGS& settings = window_settings();
  switch (id) {
    case KEY_FULL_WINDOW_TOGGLE: obsolete("KEY_FULL_WINDOW_TOGGLE"); break;
    case KEY_VIEW_TYPE: obsolete("KEY_VIEW_TYPE"); break;
    case KEY_VIEW_TYPE_REV: obsolete("KEY_VIEW_TYPE_REV"); break;
    case KEY_KEY_CHASE_VIEW_NEXT: obsolete("KEY_CHASE_VIEW_NEXT"); break;
    case KEY_KEY_CHASE_VIEW_PREV: obsolete("KEY_CHASE_VIEW_PREV"); break;
    case KEY_CHASE_VIEW_TOGGLE: obsolete("KEY_CHASE_VIEW_TOGGLE"); break;
    case KEY_VIEW_MODE:
    case KEY_VIEW_MODE_REV:
      lists.NextPreviousCategory(id == KEY_VIEW_MODE);
      CameraViewChanged();
      break;
    case KEY_VIEW_WINDOW_TO_FRONT: app_window_bring_to_front(window); break;
    case KEY_VIEW1_MODE_SET:
    case KEY_VIEW2_MODE_SET: SetViewMode(static_cast<int>(value)); break;
    case KEY_AXIS_IND_SET: AxisIndicatorSet(value); break;
    case KEY_READOUTS_SLEW: readouts_next(INFO_PAGE_SLEW); break;
    case KEY_READOUTS_FLIGHT: readouts_next(INFO_PAGE_FLIGHT); break;
    case KEY_CLOSE_VIEW: view_window_close_internal(window, 0); break;
    case KEY_NEW_VIEW: view_window_open(3, 8192, 0, 0); break;
    case KEY_NEW_MAP: view_window_open_with_camera(GUID_CameraMap); break;
    case KEY_NEXT_VIEW:
    case KEY_PREV_VIEW: {
      AWIND* next = nullptr;
      const int rc = id == KEY_NEXT_VIEW ? window_next_view(&next, window_get_active())
                                         : window_prev_view(&next, window_get_active());
      if (rc == 0 && next) view_window_show(next);
      break;
    }
    case KEY_SEE_OWN_AC_TOGGLE: settings.seeSelf = !settings.seeSelf; break;
    case KEY_SEE_OWN_AC_ON: settings.seeSelf = 1; break;
    case KEY_SEE_OWN_AC_OFF: settings.seeSelf = 0; break;
    case KEY_SEE_OWN_AC_SET: settings.seeSelf = value != 0; break;
    case KEY_MAP_ORIENTATION_SET: MapOrientationSet(value); break;
    case KEY_WINDOW_TITLES_SET: window_titles_set(static_cast<int>(value)); break;
    case KEY_TEXT_SCROLL_SET: settings.textScroll = value != 0; break;
    case KEY_NEXT_SUB_VIEW:
    case KEY_PREV_SUB_VIEW: {
      CCameraList* list = lists.current >= 0 && lists.current < static_cast<int>(lists.lists.size())
                              ? lists.lists[static_cast<std::size_t>(lists.current)].get()
                              : nullptr;
      if (list && list->NextPrevious(id == KEY_NEXT_SUB_VIEW)) CameraViewChanged();
      break;
    }
    case KEY_VIEW_PREVIOUS_TOGGLE:
      if (previousId != 0) SelectCameraById(previousId);
      break;
    case KEY_VIEW_CAMERA_SELECT_START: {
      const CAMERA_GLOBALS& g = camera_globals();
      const int instance = g_pCameraDefinitionSystem
                               ? g_pCameraDefinitionSystem->FindInstanceId(g.startCamera, g.startTitle.c_str(),
                                                                           g.startSecondary.c_str())
                               : 0;
      if (instance) {
        SelectCameraById(instance);
      } else {
        lists.current = 0;
        if (lists.lists[0]->views.empty()) lists.NextPreviousCategory(true);
      }
      break;
    }
    case KEY_PANEL_HUD_NEXT:
    case KEY_PANEL_HUD_PREVIOUS:
      panel_hud_next_previous(window, id == KEY_PANEL_HUD_NEXT);
      break;
    case KEY_SNAP_TO_PANEL:
      if (SelectCameraByGuid(GUID_CameraCockpit))
        CameraViewChanged();
      else
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not find camera to reset to!");
      break;
    case KEY_VIEW_SNAP_PANEL_RESET:
    case KEY_VIEW_COCKPIT_FORWARD: CockpitViewReset(GUID_CameraCockpit, true); break;
    case KEY_VIEW_VIRTUAL_COCKPIT_FORWARD: CockpitViewReset(GUID_CameraVirtualCockpit, true); break;
    case KEY_VIEW_PANEL_ALPHA_SET: panel_alpha_set(static_cast<float>(value) / 255.0f); break;
    case KEY_VIEW_PANEL_ALPHA_SELECT: select_state_set(kSelectPanelAlpha); break;
    case KEY_VIEW_PANEL_ALPHA_INC: panel_alpha_set(keys.panelAlpha + 0.04f); break;
    case KEY_VIEW_PANEL_ALPHA_DEC: panel_alpha_set(keys.panelAlpha - 0.04f); break;
    case KEY_VIEW_LINKING_SET: camera_globals().viewLinking = value != 0; break;
    case KEY_VIEW_LINKING_TOGGLE: camera_globals().viewLinking = !camera_globals().viewLinking; break;
    case KEY_VIEW_WINDOW_TITLES_TOGGLE: window_titles_set(!window_titles_get()); break;
    case KEY_VIEW_AXIS_INDICATOR_CYCLE: {
      int& a = settings.axisIndicator;
      if (a < 0 || a > 3) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Axis Indication is in an unknown state");
        a = 0;
      } else {
        a = (a + 1) % 4;
      }
      break;
    }
    case KEY_VIEW_MAP_ORIENTATION_CYCLE: {
      static constexpr int kNext[3] = {2, 0, 1};
      int& m = settings.mapOrientation;
      if (m < 0 || m > 2) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Map Orientation is in an unknown state");
        m = 1;
      } else {
        m = kNext[m];
      }
      break;
    }
    case KEY_DEBUG_SINGLE_DIP_NEXT:
      if (++keys.debugSingleDraw >= keys.debugSingleDrawCount) keys.debugSingleDraw = -1;
      break;
    case KEY_DEBUG_SINGLE_DIP_PREV:
      if (keys.debugSingleDraw >= 0) --keys.debugSingleDraw;
      break;
    case KEY_DEBUG_SINGLE_DIP_CANCEL: keys.debugSingleDraw = -1; break;
    default: break;
  }
}
