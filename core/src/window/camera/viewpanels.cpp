#include "core/src/window/camera/viewpanels.h"

#include <memory>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/panels/panels_services.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/camera/viewkeys.h"
#include "core/src/window/view_services.h"
#include "core/src/window/views.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windmgr.h"

const GUID GUID_CameraTraffic = {0x75A8357E, 0xAB58, 0x4294, {0x94, 0x16, 0x90, 0xC7, 0x3F, 0xAF, 0xDD, 0x90}};

namespace {

constexpr std::uint32_t kCutSceneStarted = 32;
constexpr std::uint32_t kCutSceneEnded = 33;
constexpr UINT kLetterBoxMessage = WM_USER + 124;
constexpr int kPanelsBit = 1;
constexpr int kHudBit = 2;

std::unique_ptr<WindowCutScene> s_cutScene;

CCameraViewSystem* system_of(AWIND* window) {
  return window ? dynamic_cast<CCameraViewSystem*>(window->pCameraSystem) : nullptr;
}

bool panel_table(PANEL_TABLE_INFO* out) {
  *out = PANEL_TABLE_INFO{nullptr, 0, -1, 0, nullptr, 0, 0};
  return g_PanelsServices.PanelTableGet && g_PanelsServices.PanelTableGet(out);
}

void panel_open(PANEL_WINDOW_INFO* p, AWIND* w) {
  if (g_PanelsServices.PanelWindowOpen) g_PanelsServices.PanelWindowOpen(p, w);
}
void panel_close(PANEL_WINDOW_INFO* p) {
  if (g_PanelsServices.PanelWindowClose) g_PanelsServices.PanelWindowClose(p);
}
bool open_main(int n) { return g_PanelsServices.PanelWindowOpenMain && g_PanelsServices.PanelWindowOpenMain(n); }
void open_and_note() {
  if (g_PanelsServices.PanelWindowOpenAndNote) g_PanelsServices.PanelWindowOpenAndNote();
}
bool any_main_open() { return g_PanelsServices.AnyMainPanelWindowOpen && g_PanelsServices.AnyMainPanelWindowOpen(); }
void flags_recompute() {
  if (g_PanelsServices.PanelsFlagsRecompute) g_PanelsServices.PanelsFlagsRecompute();
}

// Sets or clears full screen, updating the title when it changes.
void full_screen(AWIND* window, bool on) {
  const std::uint32_t before = window->window_flags;
  if (on)
    window->window_flags |= WF_FULLSCREEN;
  else
    window->window_flags &= ~WF_FULLSCREEN;
  if (before != window->window_flags) app_window_title_set(window);
}

bool show_panel(CCameraViewSystem* s) {
  CCameraView* v = s->GetCurrentCameraView();
  return v && v->definition && v->definition->showPanel;
}

bool unit_alphas(const PANEL_TABLE_INFO& t) {
  const float main = t.currentMainPanel ? t.currentMainPanel->alpha : 1.0f;
  return view_keys_state().panelAlpha == 1.0f && main == 1.0f;
}

void panels_walk(AWIND* window, const PANEL_TABLE_INFO& t) {
  const std::uint32_t bit = t.viewBit >= 0 && t.viewBit < 32 ? 1u << t.viewBit : 0u;
  for (int i = 0; i < t.count; ++i) {
    PANEL_WINDOW_INFO* p = &t.panels[i];
    if (p->kind == 3) continue;
    if (p->flags & PANEL_WINDOW_CHANGE_PENDING) {
      if (p->flags & PANEL_WINDOW_OPEN_BY_DEFAULT) {
        if (!p->window && g_PanelsServices.PanelWindowCreate) g_PanelsServices.PanelWindowCreate(p);
        OZV_ASSERT_MSG(p->window, "panel->pawind");
        if (p->window) {
          p->window->window_flags |= WF_UNDOCKED;
          panel_open(p, nullptr);
        }
      } else {
        panel_close(p);
      }
      p->flags &= ~PANEL_WINDOW_CHANGE_PENDING;
      continue;
    }
    if (p->kind != 0 && p->kind != 1 && p->kind != 4) continue;
    if (p->window && (p->window->window_flags & WF_UNDOCKED)) continue;
    if (p->window && (p->window->window_flags & WF_VISIBLE) && p->window->pAppDevice != window->pAppDevice) continue;
    if (p->ident >= 0 && p->ident <= 9) {
      panel_close(p);
    } else if (p->kind == 4) {
      if (g_PanelsServices.PanelWindowUpdateVc) g_PanelsServices.PanelWindowUpdateVc(p);
    } else if ((p->openMasks[0] | p->openMasks[1]) & bit || (p->flags & PANEL_WINDOW_OPEN_BY_DEFAULT)) {
      panel_open(p, window);
    } else if (!(p->keepMask & bit)) {
      panel_close(p);
    }
  }
}

AWIND* main_with_system(const char* noMain) {
  AWIND* main = window_get_main_view();
  if (!main) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, noMain);
    return nullptr;
  }
  if (!main->pCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Default window does not have a camera system");
    return nullptr;
  }
  return main;
}

bool cut_scene_running() { return s_cutScene != nullptr; }

}  // namespace

// ---- panels in the main view -----------------------------------------------------------

void window_default_3d(AWIND* window, int open) {
  if (!window) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Function called with NULL AWIND");
    return;
  }
  CCameraViewSystem* s = system_of(window);
  if (!s) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "AWIND does not have a camera system.");
    return;
  }
  if (window != window_get_main_view()) return;
  PANEL_TABLE_INFO t;
  panel_table(&t);
  const bool shows = show_panel(s);
  const bool allowed = s->panelsAllowed != 0;
  const int state = view_panel_state_get();
  if (!(shows && allowed && (state & kPanelsBit) && unit_alphas(t))) full_screen(window, true);
  const std::uint32_t noUpdate = window->window_flags & WF_NOUPDATE;
  window->window_flags |= WF_NOUPDATE;
  if (open) {
    if (shows && allowed) {
      if (g_PanelsServices.ChangePanelState) g_PanelsServices.ChangePanelState(window, state, 0);
    } else {
      panels_walk(window, t);
    }
    flags_recompute();
  }
  window->window_flags = (window->window_flags & ~WF_NOUPDATE) | noUpdate;
  const bool opaque = (t.configFlags & PANEL_CONFIG_OPAQUE) && !(t.configFlags & PANEL_CONFIG_NOT_OPAQUE);
  full_screen(window, !(shows && allowed && opaque && unit_alphas(t)));
}

void panel_hud_next_previous(AWIND* window, bool forward) {
  if (!window) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Function called with NULL AWIND");
    return;
  }
  CCameraViewSystem* s = system_of(window);
  if (!s || window != window_get_main_view() || !show_panel(s)) return;
  PANEL_TABLE_INFO t;
  panel_table(&t);
  const bool hud = (t.configFlags & PANEL_CONFIG_HUD) != 0;
  const int current = t.currentMainPanel ? t.currentMain : -1;
  int state = view_panel_state_get();
  if (forward) {
    if (state == 0) {
      state = 1;
    } else if (state == 1) {
      if (current >= 0 && current == t.mainCount - 1) {
        open_main(0);
        state = hud ? 2 : 0;
      } else if (current < 0 || !open_main(current + 1)) {
        state = hud ? 2 : 0;
      }
    } else {
      state = 0;
    }
  } else {
    if (state == 0) {
      state = hud ? 2 : 1;
    } else if (state == 1) {
      if (current == 0) {
        open_main(t.mainCount - 1);
        state = 0;
      } else if (current < 0 || !open_main(current - 1)) {
        state = 0;
      }
    } else {
      state = 1;
    }
  }
  view_panel_state_set(state);
  window_default_3d(window, 1);
  if (view_panel_state_get() & kPanelsBit) open_and_note();
}

AWIND* ask_view_window_for_panel(std::uint32_t flags) {
  AWIND* main = window_get_main_view();
  if (!main || !main->pCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Default window does not have a camera system");
    return nullptr;
  }
  if (cut_scene_running() && !(flags & ASK_VIEW_IN_CUT_SCENE)) return nullptr;
  int state = view_panel_state_get();
  if (!(flags & ASK_VIEW_IN_CUT_SCENE)) {
    if (flags & ASK_VIEW_ADD_HUD)
      state |= kHudBit;
    else if (flags & ASK_VIEW_PANELS_ONLY)
      state = kPanelsBit;
    else
      state |= kPanelsBit;
    view_panel_state_set(state);
  }
  if (flags & ASK_VIEW_PANELS_ONLY) {
    PANEL_TABLE_INFO t;
    panel_table(&t);
    if (!(t.configFlags & PANEL_CONFIG_NOT_OPAQUE) && unit_alphas(t) && (main->window_flags & WF_FULLSCREEN))
      full_screen(main, false);
  }
  return main;
}

void notify_panel_close() {
  AWIND* main = main_with_system("Did not get a Default window");
  if (!main) return;
  if (main->pCameraSystem->IsCockpitViewStraight()) {
    PANEL_TABLE_INFO t;
    panel_table(&t);
    int state = view_panel_state_get();
    if (!(t.configFlags & PANEL_CONFIG_KEEP_PANELS)) state &= ~kPanelsBit;
    if (!(t.configFlags & PANEL_CONFIG_KEEP_HUD)) state &= ~kHudBit;
    view_panel_state_set(state);
  }
  window_default_3d(main, 0);
}

void view_panels_toggle() {
  AWIND* main = window_get_main_view();
  if (!main || cut_scene_running()) return;
  if (any_main_open()) {
    view_panel_state_set(view_panel_state_get() & ~kPanelsBit);
    window_default_3d(main, 1);
    return;
  }
  view_panel_state_set(kPanelsBit);
  PANEL_TABLE_INFO t;
  if (!any_main_open() && panel_table(&t) && t.currentMainPanel) open_and_note();
}

void view_set_direction_and_panels(int direction, int hud) {
  AWIND* main = window_get_main_view();
  if (!main || cut_scene_running()) return;
  view_panel_state_set(hud ? (view_panel_state_get() | kHudBit) : kPanelsBit);
  CCameraViewSystem* s = system_of(main);
  if (direction >= 0 && direction < 24 && s && s->GetCurrentCameraView())
    s->GetCurrentCameraView()->SetViewDirection(direction);
}

void view_apply_panel_default_view() {
  AWIND* main = window_get_main_view();
  XYWH rect{};
  if (!main || !g_PanelsServices.DefaultViewRectGet || !g_PanelsServices.DefaultViewRectGet(&rect)) return;
  if (rect.size_x == 0 || rect.size_y == 0) return;
  main->unipix = XYWH{0, 0, 8192, 6144};
  app_window_title_set(main);
}

// ---- the window cut scene ---------------------------------------------------------------

WindowCutScene* window_cut_scene() { return s_cutScene.get(); }

void WindowCutScene::TakeOver(AWIND* main) {
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i) {
    AWIND* w = views.windows[i];
    if (w == main) continue;
    OZV_ASSERT_MSG(!(w->window_flags & WF_DEFAULT_3D), "!TESTFLAG(pWindow->window_flags, WF_DEFAULT_3D)");
    w->window_flags &= ~WF_VISIBLE;
    app_window_title_set(w);
  }
  view_panel_state_set(0);
  main->unipix = XYWH{0, 0, 8192, 6144};
  if (blackFill) {
    main->unipix.y = 768;
    main->unipix.size_y = 4608;
    if (main->pWndData && plat::win::IsWindow(main->pWndData->child))
      plat::win::SendMessageA(main->pWndData->child, kLetterBoxMessage, 0, 0);
  }
  window_default_3d(main, 1);
  if (blackFill) main->window_flags &= ~WF_FULLSCREEN;
  window_set_active(main);
  main->pCameraSystem->SetCheckMarks();
  app_window_title_set(main);
}

void WindowCutScene::Start(const GUID* camera) {
  AWIND* main = window_get_main_view();
  savedActive = window_get_active();
  if (!main) return;
  savedCameraSystem = main->pCameraSystem;
  // The view's own mouse rests while the cut scene's takes the messages.
  if (CCameraViewSystem* own = system_of(main))
    if (own->mouse) own->mouse->uninstall();
  savedPanelState = view_panel_state_get();
  main->pCameraSystem = camera_view_system_create(main);
  if (camera) main->pCameraSystem->SelectCameraByGuid(*camera);
  savedFlags = main->window_flags;
  savedUniBox = main->unipix;
  TakeOver(main);
}

void WindowCutScene::Change(const GUID* camera) {
  AWIND* main = window_get_main_view();
  if (!main || !main->pCameraSystem) return;
  if (camera) main->pCameraSystem->SelectCameraByGuid(*camera);
  TakeOver(main);
}

void WindowCutScene::End() {
  window_set_active(savedActive);
  AWIND* main = window_get_main_view();
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count; ++i) {
    AWIND* w = views.windows[i];
    if (w == main) continue;
    w->window_flags |= WF_VISIBLE;
    app_window_title_set(w);
  }
  if (!main) return;
  if (!savedCameraSystem) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Should not get here without m_pSavedCameraSystem holding a camera sysem");
    return;
  }
  if (main->pCameraSystem) main->pCameraSystem->Release();
  main->pCameraSystem = savedCameraSystem;
  savedCameraSystem = nullptr;
  if (CCameraViewSystem* own = system_of(main))
    if (own->mouse) own->mouse->install(main);
  main->unipix = savedUniBox;
  view_panel_state_set(savedPanelState);
  window_default_3d(main, 1);
  main->window_flags = savedFlags & ~WF_UI_MODE;
  app_window_title_set(main);
}

AWIND* window_cut_scene_create(int blackFill, const GUID* camera) {
  const bool disabled = g_ViewServices.CutScenesDisabled && g_ViewServices.CutScenesDisabled();
  if (!s_cutScene && !disabled && window_get_main_view()) {
    s_cutScene = std::make_unique<WindowCutScene>();
    s_cutScene->blackFill = blackFill != 0;
    s_cutScene->Start(camera);
  }
  chain_broadcast(CHAIN_MESSAGE, kCutSceneStarted, nullptr);
  return window_get_main_view();
}

void window_cut_scene_free() {
  if (s_cutScene) {
    // Taken off first: what End calls sees no cut scene running.
    std::unique_ptr<WindowCutScene> scene = std::move(s_cutScene);
    scene->End();
    if (scene->savedCameraSystem) scene->savedCameraSystem->Release();
  }
  chain_broadcast(CHAIN_MESSAGE, kCutSceneEnded, nullptr);
}

// ---- the traffic view -------------------------------------------------------------------

void view_chase_target_set(std::uint32_t objectId) {
  AWIND* found = nullptr;
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  for (int i = 0; i < views.count && !found; ++i) {
    const GUID* g = views.windows[i]->pCameraSystem ? views.windows[i]->pCameraSystem->GetCameraGuid() : nullptr;
    if (g && *g == GUID_CameraTraffic) found = views.windows[i];
  }
  if (!found) {
    found = view_window_open_with_camera(GUID_CameraTraffic);
    if (!found) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to window_open_by_guid in view_chase_target_set");
  }
  CCameraViewSystem* s = system_of(found);
  if (!s || !s->SelectCameraByGuid(GUID_CameraTraffic)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Could not find or open an AI traffic window.");
    return;
  }
  CCameraList* list = s->lists.current >= 0 && s->lists.current < static_cast<int>(s->lists.lists.size())
                          ? s->lists.lists[static_cast<std::size_t>(s->lists.current)].get()
                          : nullptr;
  if (CCameraView* v = list ? list->FindByTarget(objectId) : nullptr) {
    list->SelectById(v->cameraId);
    s->CameraViewChanged();
  }
}

// ---- the view services ------------------------------------------------------------------

void view_panels_install() {
  ViewServices& v = g_ViewServices;
  v.WindowDefault3d = &window_default_3d;
  v.CutSceneActive = [] { return s_cutScene != nullptr; };
  v.CutSceneStart = &window_cut_scene_create;
  v.CutSceneBlackFill = [] { return s_cutScene && s_cutScene->blackFill != 0; };
  v.CutSceneChange = [](const GUID* camera) {
    if (s_cutScene) s_cutScene->Change(camera);
  };
  v.CutSceneEnd = &window_cut_scene_free;
  v.CutSceneFree = &window_cut_scene_free;
  v.ViewChaseTargetSet = &view_chase_target_set;
  g_WindowServices.ViewPanelsToggle = &view_panels_toggle;
}
