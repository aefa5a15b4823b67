// What the window list, the view windows and the render step call in the
// rest of the camera and view code: the camera systems and their
// definitions, cut scenes, the view keys, the view mouse, the scene pass,
// each window's camera state in flights, the info pages, the EFIS and the
// message window. Each part fills its entries when it starts; while an
// entry is empty that part is not built, and the caller takes the absent
// path noted beside it.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct FlightFileInfo;
class CGenericMessageWindow;
class ICameraViewSystem;
class IG2D;

// The creation record of an on-screen text window: place and size in the
// message window's layout units, the number of text lines, the background
// colour (ARGB) and flags (0: neutral).
struct GENERIC_MESSAGE_WINDOW_PARAMS {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  std::int32_t lines;
  std::uint32_t background;
  std::uint32_t flags;
};

// The EFIS status record.
struct EFIS_STATUS {
  std::int32_t active;
  std::int32_t navAid;
  std::int32_t displayType;
  std::int32_t density;
  std::int32_t range;
  float altitude;
  std::int32_t plotIntercept;  // the last word
};

struct ViewServices {
  // ---- camera systems (empty: views have none) -------------------------------
  ICameraViewSystem* (*CameraViewSystemCreate)(AWIND* window) = nullptr;
  // View linking, once per frame before the windows draw.
  void (*CameraUpdateLinks)() = nullptr;
  // The camera definition system: created at simulation start (false: none
  // could be made), deleted at shutdown, its delayed instance cameras added
  // once per frame.
  bool (*CameraDefinitionSystemCreate)() = nullptr;
  void (*CameraDefinitionSystemDelete)() = nullptr;
  void (*AddDelayedInstanceCameras)() = nullptr;
  // Loads the definitions of a file for a source; the number loaded.
  int (*CameraDefinitionsLoad)(const char* path, int source) = nullptr;
  void (*CameraDefinitionsRemoveSource)(int source) = nullptr;
  void (*CameraDefinitionsLoadFlight)(FlightFileInfo* flight) = nullptr;
  void (*CameraAddBuiltInCockpit)() = nullptr;
  // A camera instance following an object under a title (a multiplayer
  // player's aircraft): its id, 0 when none was made; and its removal.
  int (*CameraInstanceAdd)(const char* title, DWORD objectId) = nullptr;
  bool (*CameraInstanceDelete)(int instanceId) = nullptr;
  // Whether the user's aircraft has a virtual cockpit (empty: it has none).
  bool (*UserHasVirtualCockpit)() = nullptr;
  void (*CameraChangeTimeSet)(double seconds) = nullptr;
  void (*CameraStartReset)() = nullptr;
  // A window's camera state in a flight: its "Window.<index + 1>" section
  // and its camera sections.
  void (*CameraStateRead)(AWIND* window, int windowIndex, FlightFileInfo* flight) = nullptr;
  void (*CameraStateWrite)(AWIND* window, int windowIndex, FlightFileInfo* flight) = nullptr;

  // ---- cut scenes and panels in views (empty: no cut scene runs) -------------
  bool (*CutSceneActive)() = nullptr;
  // window_cut_scene_start (flag, camera definition): starts a cut-scene
  // unless they are disabled or one runs, always broadcasts message 32 and
  // answers the main view. Empty: no cut-scene starts.
  AWIND* (*CutSceneStart)(int flag, const GUID* camera) = nullptr;
  bool (*CutSceneBlackFill)() = nullptr;
  // WindowCutScene::Change: the running cut scene shows another camera.
  void (*CutSceneChange)(const GUID* camera) = nullptr;
  // view_chase_target_set: a view on the traffic camera follows the object.
  void (*ViewChaseTargetSet)(std::uint32_t objectId) = nullptr;
  void (*CutSceneEnd)() = nullptr;
  void (*CutSceneFree)() = nullptr;
  // g_bCutScenesDisabled: the start-up switch that keeps cut-scenes from
  // starting (empty: they are allowed).
  bool (*CutScenesDisabled)() = nullptr;
  void (*WindowDefault3d)(AWIND* window, int flag) = nullptr;

  // ---- keys, view mouse and scene pass (empty: nothing is drawn) ------------
  void (*ViewsKeyHandler)(DWORD code, void* data) = nullptr;
  void (*CameraEventProcessor)(DWORD code, void* data) = nullptr;
  void (*ViewMouseFrameBegin)(AWIND* window) = nullptr;
  void (*ViewMouseFrameEnd)(AWIND* window) = nullptr;
  void (*ViewMouseInstall)(AWIND* window) = nullptr;
  void (*Generate3d)(AWIND* window) = nullptr;
  void (*AxisGenerate)(AWIND* window) = nullptr;
  void (*BorderGenerate)(AWIND* window) = nullptr;
  void (*ShadowCastersDraw)(AWIND* window) = nullptr;
  void (*AxisVerticesInit)() = nullptr;
  // The shadow-map clear and material of the back end.
  void (*ShadowMapClear)(AWIND* window) = nullptr;
  void* (*ShadowMapMaterial)() = nullptr;
  // The EFIS overlay's pre-scene step, before the user aircraft is drawn.
  void (*EfisOverlayPass)(AWIND* window) = nullptr;

  // ---- the other share: texts, info pages, EFIS, message window --------------
  void (*InfoTextsStart)() = nullptr;
  void (*InfoTextsStop)() = nullptr;
  // Page setters answer false when the page is past its maximum.
  int (*InfoPageGet)(int which) = nullptr;
  bool (*InfoPageSet)(int which, int page) = nullptr;
  // false: no EFIS; the status reads as zero.
  bool (*EfisStatusGet)(EFIS_STATUS* out) = nullptr;
  int (*EfisStatusSet)(const EFIS_STATUS* status) = nullptr;
  // The message window: shows a text; told of the simulation's end.
  int (*MessageWindowText)(const char* text, int kind, int ticks, int flag) = nullptr;
  void (*MessageWindowNotify)(int operation, void* data) = nullptr;
  bool (*MessageWindowExists)() = nullptr;
  void (*MessageWindowDelete)() = nullptr;
  // CGenericMessageWindow::Create (record, title): an on-screen text window,
  // or null (empty: none can be made); destroyed with its window.
  CGenericMessageWindow* (*GenericMessageWindowCreate)(const GENERIC_MESSAGE_WINDOW_PARAMS* params,
                                                       const char* title) = nullptr;
  void (*GenericMessageWindowDestroy)(CGenericMessageWindow* window) = nullptr;
  // CGenericMessageWindow::SetText: the window's whole text from now on.
  void (*GenericMessageWindowSetText)(CGenericMessageWindow* window, const char* text) = nullptr;
};
inline ViewServices g_ViewServices;

// The info pages.
constexpr int INFO_PAGE_FLIGHT = 0;
constexpr int INFO_PAGE_SLEW = 1;
