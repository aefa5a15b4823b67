// The main view's share of the screen with the panel windows and the HUD,
// the window cut scene that takes the main view over with a camera of its
// own, and the traffic view. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/window/awind.h"

struct AWIND;
class ICameraViewSystem;

// The traffic camera's definition.
extern const GUID GUID_CameraTraffic;

// The entry of the view services: which panel windows show with the main
// view's camera and whether the view is full screen.
void window_default_3d(AWIND* window, int open);
void panel_hud_next_previous(AWIND* window, bool forward);

// What the panel code calls. Flags of ask_view_window_for_panel.
constexpr std::uint32_t ASK_VIEW_PANELS_ONLY = 0x1;
constexpr std::uint32_t ASK_VIEW_ADD_HUD = 0x2;
constexpr std::uint32_t ASK_VIEW_IN_CUT_SCENE = 0x4;
AWIND* ask_view_window_for_panel(std::uint32_t flags);
void notify_panel_close();
void view_panels_toggle();
void view_set_direction_and_panels(int direction, int hud);
void view_apply_panel_default_view();

// The window cut scene: at most one. What it changed on the main view is
// kept to be put back at its end.
struct WindowCutScene {
  XYWH savedUniBox{};
  std::int32_t blackFill = 0;
  AWIND* savedActive = nullptr;
  std::int32_t savedPanelState = 0;
  std::uint32_t savedFlags = 0;
  ICameraViewSystem* savedCameraSystem = nullptr;

  void Start(const GUID* camera);
  void Change(const GUID* camera);
  void End();

 private:
  void TakeOver(AWIND* main);
};

// window_cut_scene_create (black fill, camera or null): the main view.
AWIND* window_cut_scene_create(int blackFill, const GUID* camera);
void window_cut_scene_free();
WindowCutScene* window_cut_scene();

void view_chase_target_set(std::uint32_t objectId);

// Fills the view services' panel, cut-scene and traffic-view entries.
void view_panels_install();
