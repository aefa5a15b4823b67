#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/panels/panels_services.h"
#include "core/src/platform/win/message.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraflight.h"
#include "core/src/window/camera/viewpanels.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/camera/viewkeys.h"
#include "core/src/window/view_services.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/views.h"
#include "core/src/window/window_services.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowmodule.h"

namespace {

OZV_DBG_OBJ(0);

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr float kQuarterPiF = 0.785398163f;
constexpr int kUnitMeters = 0;
constexpr std::uint32_t kCameraChangeCode = 353;
constexpr int kChainWindowState = 42;
constexpr std::uint32_t kWindowDefault3dCommand = 0x20029;
constexpr unsigned kGroundQueryFlags = 0x10009;

const GUID* const kViewModeGuids[] = {&GUID_CameraCockpit, &GUID_CameraVirtualCockpit, &GUID_CameraTower,
                                      &GUID_CameraSpot, &GUID_CameraMap};

CCameraViewSystem* system_of(AWIND* window) {
  return window ? dynamic_cast<CCameraViewSystem*>(window->pCameraSystem) : nullptr;
}

CCameraDefinition* definition_of(CCameraView* view) { return view ? view->definition : nullptr; }

PBHF32 degrees_of(const CPitchBankHeading& pbh) {
  return PBHF32{static_cast<float>(pbh.m_fPitch * kRadToDeg), static_cast<float>(pbh.m_fBank * kRadToDeg),
                static_cast<float>(pbh.m_fHeading * kRadToDeg)};
}

LATLONALT to_latlonalt(const CLatLonAlt& p) { return camera_latlonalt(p); }

std::int64_t angle32(float radians) {
  double turns = static_cast<double>(radians) / (2.0 * kPi);
  if (!std::isfinite(turns)) turns = 0.0;
  turns -= std::floor(turns);
  return static_cast<std::int64_t>(turns * 4294967296.0) & 0xFFFFFFFF;
}

PBH32 to_pbh32(const CPitchBankHeading& pbh) {
  return PBH32{static_cast<std::uint32_t>(angle32(pbh.m_fPitch)), static_cast<std::uint32_t>(angle32(pbh.m_fBank)),
               static_cast<std::uint32_t>(angle32(pbh.m_fHeading))};
}

MATRIXF32 view_matrix_of(const CPitchBankHeading& pbh) {
  MATRIXF32 rotation, view;
  matrix_from_pbh(&rotation, pbh.m_fPitch, pbh.m_fBank, pbh.m_fHeading);
  matrix_transpose(&view, &rotation);
  return view;
}

CAMERA_EYE eye_of(const CLatLonAlt& p, const CPitchBankHeading& pbh) {
  return CAMERA_EYE{p.m_dLat, p.m_dLon, p.m_dAlt, to_pbh32(pbh)};
}

// Divides the first two columns' rotation rows by the zoom scaling of a
// window, undoing what ApplyZoomToMatrix put in.
void unscale(MATRIXF32* m, const AWIND* w, float zoom, bool orthogonal) {
  const double width = w->offscreen.dim.x;
  const double height = w->offscreen.dim.y;
  // A minimised main window has no surface: the copy stays as it is.
  if (width <= 0 || height <= 0) return;
  double b = orthogonal ? 1.0 : zoom * 3.3125;
  double l = b;
  const double a = width / height;
  const int setting = window_settings().wideViewAspect;
  bool wide;
  if (setting == 0 && w->pixel.size_y != 0)
    wide = static_cast<double>(w->pixel.size_x) / w->pixel.size_y > 2.75;
  else
    wide = setting != 2;
  if ((wide && width > height) || (!wide && height > width))
    b = b / a;
  else
    l = a * b;
  if (b == 0.0 || l == 0.0 || !std::isfinite(b) || !std::isfinite(l)) return;
  m->_11 = static_cast<float>(m->_11 / b);
  m->_21 = static_cast<float>(m->_21 / b);
  m->_31 = static_cast<float>(m->_31 / b);
  m->_12 = static_cast<float>(m->_12 / l);
  m->_22 = static_cast<float>(m->_22 / l);
  m->_32 = static_cast<float>(m->_32 / l);
}

}  // namespace

// ---- construction -----------------------------------------------------------------

CCameraViewSystem::CCameraViewSystem(AWIND* target) : window(target) {
  OZV_ASSERT_MSG(target, "pTargetAwind passed to CCameraViewSystem constructor is NULL");
  lists.owner = this;
  if (CCameraDefinitionSystem* defs = g_pCameraDefinitionSystem) {
    for (int i = 0; i < defs->Count(); ++i) AddCameraDefinition(defs->At(i));
  }
  mouse = std::make_unique<VIEW_MOUSE_DATA>();
  if (target) mouse->install(target);
  constructing = 0;
  if (target && target == window_get_active()) changeTime = static_cast<float>(camera_globals().changeTime);
}

CCameraViewSystem::~CCameraViewSystem() {
  CAMERA_GLOBALS& g = camera_globals();
  if (g.lastLinkedWindow == window) g.lastLinkedWindow = nullptr;
}

void CCameraViewSystem::AddCameraDefinition(CCameraDefinition* definition) {
  if (!definition) return;
  if (definition->instances) {
    for (const CCameraInstance& i : *definition->instances)
      lists.AddCamera(this, definition, i.id, i.position.get(),
                      i.objectId == INVALID_OBJECT_ID ? 0 : static_cast<std::uint32_t>(i.objectId));
    return;
  }
  lists.AddCamera(this, definition, definition->id, definition->fixedPosition.get(), 0);
}

void CCameraViewSystem::AddCamera(CCameraDefinition* definition, int id, const CLatLonAlt* position,
                                  std::uint32_t objectId) {
  if (!definition) return;
  lists.AddCamera(this, definition, id, position, objectId == INVALID_OBJECT_ID ? 0 : objectId);
}

void CCameraViewSystem::RemoveCamera(int id) {
  lists.RemoveCamera(id);
  if (id == currentId) currentId = 0;
}

bool CCameraViewSystem::refuseWhileRendering(const char* message) {
  if (!rendering) return false;
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, message);
  return true;
}

// ---- queries ----------------------------------------------------------------------

int CCameraViewSystem::IsCockpitView() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d && d->origin == CAMERA_ORIGIN_COCKPIT;
}

int CCameraViewSystem::IsCockpitViewStraight() {
  CCameraView* v = lists.Current();
  return v && v->definition->origin == CAMERA_ORIGIN_COCKPIT && v->viewDirection.m_fHeading == 0.0f;
}

int CCameraViewSystem::IsVirtualCockpitView() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d && d->origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT;
}

bool CCameraViewSystem::IsOrthogonalView() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d && d->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL;
}

int CCameraViewSystem::GetShowWeather() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d ? d->showWeather : 0;
}

int CCameraViewSystem::GetClipMode() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d ? d->clipMode : 0;
}

void CCameraViewSystem::GetEyeLatLonAlt(LATLONALT* out) {
  CCameraView* v = lists.Current();
  *out = to_latlonalt(v ? v->eye : eye);
}

void CCameraViewSystem::GetEyeLatLonAltDegrees(LLAF64* out) {
  CCameraView* v = lists.Current();
  const CLatLonAlt& p = v ? v->eye : eye;
  *out = LLAF64{p.m_dLat * kRadToDeg, p.m_dLon * kRadToDeg, p.m_dAlt};
}

void CCameraViewSystem::GetTargetLatLonAltDegrees(LLAF64* out) {
  CCameraView* v = lists.Current();
  const CLatLonAlt p = v ? v->target : CLatLonAlt{};
  *out = LLAF64{p.m_dLat * kRadToDeg, p.m_dLon * kRadToDeg, p.m_dAlt};
}

void CCameraViewSystem::GetPitchBankHeadingDegrees(PBHF32* out) { *out = degrees_of(attitude); }

void CCameraViewSystem::GetViewDirectionDegrees(PBHF32* out) {
  CCameraView* v = lists.Current();
  *out = v ? degrees_of(v->viewDirection) : PBHF32{};
}

void CCameraViewSystem::GetXYZMeters(XYZF32* out) {
  CCameraView* v = lists.Current();
  *out = v ? XYZF32{v->eyepointOffset[0], v->eyepointOffset[1], v->eyepointOffset[2]} : XYZF32{};
}

float CCameraViewSystem::GetChaseDistanceInMeters() {
  CCameraView* v = lists.Current();
  return v ? v->GetChaseDistanceInMeters() : 0.0f;
}

float CCameraViewSystem::GetChaseAltitudeInMeters() {
  CCameraView* v = lists.Current();
  return v ? v->GetChaseAltitudeInMeters() : 0.0f;
}

std::uint32_t CCameraViewSystem::GetTargetId() {
  CCameraView* v = lists.Current();
  return v ? v->GetTargetId() : 0;
}

float CCameraViewSystem::GetZoom() {
  CCameraView* v = lists.Current();
  return v ? v->zoom : 1.0f;
}

int CCameraViewSystem::GetShowLensFlare() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d && !biasMatrix ? d->showLensFlare : 0;
}

const GUID* CCameraViewSystem::GetCameraGuid() {
  CCameraDefinition* d = definition_of(lists.Current());
  return d ? &d->guid : nullptr;
}

bool CCameraViewSystem::GetCurrentDefinition(CAMERA_DEFINITION_INFO* out) {
  CCameraDefinition* d = definition_of(lists.Current());
  if (!d) return false;
  *out = CAMERA_DEFINITION_INFO{d->category, d->origin, d->snapPbhAdjust, XYZF64{d->bias[0], d->bias[1], d->bias[2]}};
  return true;
}

void CCameraViewSystem::GetEye(CAMERA_EYE* out) { *out = eye_of(eye, attitude); }

void CCameraViewSystem::GetViewEye(CAMERA_EYE* out) {
  CCameraView* v = lists.Current();
  *out = v ? eye_of(v->eye, v->attitude) : eye_of(eye, attitude);
}

void CCameraViewSystem::SetViewEye(const CAMERA_EYE* in) {
  CCameraView* v = lists.Current();
  if (!v || !in) return;
  v->eye.m_dLat = in->lat;
  v->eye.m_dLon = in->lon;
  v->eye.m_dAlt = in->alt;
}

void CCameraViewSystem::GetEyeOffsets(XYZF64* viewOffset, XYZF64* referenceOffset) {
  CCameraView* v = lists.Current();
  *viewOffset = v ? XYZF64{v->eyepointOffset[0], v->eyepointOffset[1], v->eyepointOffset[2]} : XYZF64{};
  *referenceOffset = camera_globals().referenceEyeOffset;
}

// ---- setters ------------------------------------------------------------------------

void CCameraViewSystem::SetZoom(float zoom) {
  if (refuseWhileRendering("Cannot SetZoom while it is rendering")) return;
  if (CCameraView* v = lists.Current()) v->SetZoom(zoom, 0);
}

void CCameraViewSystem::SetZoomForGuid(const GUID& guid, float zoom) {
  if (CCameraView* v = lists.FindByGuid(guid))
    v->SetZoom(zoom, 0);
  else
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to find the camera to set");
}

void CCameraViewSystem::SetXYZMeters(float x, float y, float z) {
  if (refuseWhileRendering("Cannot SetXYZMeters while it is rendering")) return;
  if (CCameraView* v = lists.Current()) {
    v->eyepointOffset[0] = x;
    v->eyepointOffset[1] = y;
    v->eyepointOffset[2] = z;
  }
}

int CCameraViewSystem::SetEyeLatLonAltDegrees(const LLAF64* degrees) {
  if (refuseWhileRendering("Cannot SetEyeLatLonAltDegrees while it is rendering")) return 0;
  CCameraView* v = lists.Current();
  if (!v || !degrees) return 0;
  v->eye.SetFromDegrees(degrees);
  return 1;
}

int CCameraViewSystem::SetTargetLatLonAltDegrees(const LLAF64* degrees) {
  if (refuseWhileRendering("Cannot SetTargetLatLonAltDegrees while it is rendering")) return 0;
  CCameraView* v = lists.Current();
  if (!v || !degrees) return 0;
  if (v->definition->targetCategory != CAMERA_TARGET_FIXED) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Camera does NOT have a fixed target to set");
    return 0;
  }
  v->target.SetFromDegrees(degrees);
  return 1;
}

void CCameraViewSystem::SetPitchBankHeadingDegrees(const PBHF32* pbh) {
  if (refuseWhileRendering("Cannot SetPitchBankHeadingDegrees while it is rendering")) return;
  if (CCameraView* v = lists.Current(); v && pbh) v->viewDirection.SetFromDegrees(pbh);
}

void CCameraViewSystem::SetBiasPitchBankHeadingDegrees(const PBHF32* pbh) {
  if (refuseWhileRendering("Cannot SetPitchBankHeadingDegrees while it is rendering")) return;
  if (CCameraView* v = lists.Current(); v && pbh) v->viewDirection.SetFromDegrees(pbh);
}

bool CCameraViewSystem::SetChaseDistanceInMeters(float meters) {
  if (refuseWhileRendering("Cannot Chase Distance while it is rendering")) return false;
  CCameraView* v = lists.Current();
  if (!v || !v->chase) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No chase object to set.");
    return false;
  }
  if (!CCameraChase::DistanceBoundsCheck(meters)) return false;
  v->chase->distance = meters;
  return true;
}

bool CCameraViewSystem::SetChaseAltitudeInMeters(float meters) {
  if (refuseWhileRendering("Cannot Chase Altitude while it is rendering")) return false;
  CCameraView* v = lists.Current();
  if (!v || !v->chase) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No chase object to set.");
    return false;
  }
  return v->chase->SetAltitudeInMeters(meters);
}

int CCameraViewSystem::ContextMenuInit(std::uint32_t menu) {
  if (!g_pCameraDefinitionSystem) return 0;
  return g_pCameraDefinitionSystem->Menus().ContextMenuInit(window, this, menu);
}

void CCameraViewSystem::SetCheckMarks() {
  if (g_pCameraDefinitionSystem && lists.Current())
    g_pCameraDefinitionSystem->Menus().SetCheckMarks(lists.Current()->cameraId);
}

// ---- selection ----------------------------------------------------------------------

int CCameraViewSystem::SelectCameraByGuid(const GUID& guid) {
  if (refuseWhileRendering("Cannot change the camera while it is rendering")) return 0;
  if (!lists.SelectByGuid(guid)) return 0;
  CameraViewChanged();
  return 1;
}

int CCameraViewSystem::SelectCameraById(int id) {
  if (refuseWhileRendering("Cannot change the camera while it is rendering")) return 0;
  if (!lists.SelectById(id)) return 0;
  CameraViewChanged();
  return 1;
}

int CCameraViewSystem::SelectCameraByGuidAndTitle(const GUID& guid, const char* title, const char* secondary) {
  if (!title || !*title) return SelectCameraByGuid(guid);
  if (pending) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Window already has a pending delay load");
    return 0;
  }
  pending = std::make_unique<CDelayLoad>();
  pending->guid = guid;
  pending->title = title;
  if (secondary) pending->secondary = std::make_unique<std::string>(secondary);
  return 1;
}

bool CDelayLoad::AttemptToSelect(CCameraViewSystem* system) {
  OZV_ASSERT_MSG(system, "pCameraSystem");
  if (!system) return true;
  int id = 0;
  if (g_pCameraDefinitionSystem)
    id = g_pCameraDefinitionSystem->FindInstanceId(guid, title.c_str(), secondary ? secondary->c_str() : nullptr);
  if (id) {
    system->SelectCameraById(id);
    return true;
  }
  if (attemptsLeft > 1) {
    --attemptsLeft;
    return false;
  }
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "Did not find instance camera to load.  THIS IS INFORMATIONAL -- DO NOT BUG.");
  system->SelectCameraByGuid(guid);
  return true;
}

int CCameraViewSystem::SetViewMode(int mode) {
  OZV_TRACE(3, "\nSetViewMode");
  const bool allowed = mode >= 1 && mode <= 5 && (mode != 2 || camera_globals().userHasVirtualCockpit);
  if (!allowed) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Cannot find camera to match a VIEW_MODE");
    return 0;
  }
  const GUID& guid = *kViewModeGuids[mode - 1];
  const GUID* current = GetCameraGuid();
  if (current && *current == guid) return 0;
  if (!SelectCameraByGuid(guid)) return 0;
  CameraViewChanged();
  return 1;
}

void CCameraViewSystem::CockpitViewReset(const GUID& guid, bool reset) {
  if (!SelectCameraByGuid(guid)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Did not find camera to reset to!");
  } else if (reset) {
    CCameraView* v = lists.Current();
    if (v && v->definition->snapPbhAdjust != CAMERA_PBH_ORTHOGONAL) {
      v->viewDirection.m_fPitch = 0.0f;
      v->viewDirection.m_fBank = 0.0f;
    }
  }
  CameraViewChanged();
}

void CCameraViewSystem::CameraViewChanged() {
  CAMERA_GLOBALS& g = camera_globals();
  CCameraView* view = lists.Current();
  if (!g.propagating) {
    std::vector<AWIND*> toChange;
    AWIND* main = window_get_main_view();
    const bool linked = g.viewLinking && g.lastLinkedWindow && g.lastLinkedWindow != window;
    if (main) {
      if (linked) {
        toChange.push_back(g.lastLinkedWindow);
      } else if (window->window_exflags & WF_EX_EXTENDED_COCKPIT) {
        toChange.push_back(main);
      } else if (window == main && (main->window_flags & WF_FULLSCREEN)) {
        WINDOW_SNAPSHOT views;
        window_snapshot(&views, WINDOW_LIST_VIEWS);
        for (int i = 0; i < views.count; ++i) {
          if (!(views.windows[i]->window_exflags & WF_EX_EXTENDED_COCKPIT)) continue;
          OZV_ASSERT_MSG(views.windows[i] != window, "wind_list[index] != m_pAwind");
          if (views.windows[i] != window) toChange.push_back(views.windows[i]);
        }
      }
    }
    if (linked && view) g.linkedDefinition = view->definition;
    g.propagating = true;
    for (AWIND* w : toChange) {
      OZV_ASSERT_MSG(w != window, "windowsToChange[index] != m_pAwind");
      CCameraViewSystem* s = system_of(w);
      if (w != window && s && view && s->lists.SelectById(view->cameraId)) s->CameraViewChanged();
    }
    CCameraViewSystem* mainSystem = system_of(main);
    CCameraView* mainView = mainSystem ? mainSystem->lists.Current() : nullptr;
    for (AWIND* w : toChange) {
      CCameraViewSystem* s = system_of(w);
      if (!s || !mainView || !(w->window_exflags & WF_EX_EXTENDED_COCKPIT)) continue;
      const PBHF32 direction = degrees_of(mainView->viewDirection);
      s->SetBiasPitchBankHeadingDegrees(&direction);
      s->SetXYZMeters(mainView->eyepointOffset[0], mainView->eyepointOffset[1], mainView->eyepointOffset[2]);
      s->SetZoom(mainView->zoom);
    }
    g.propagating = false;
  }
  if (const int menuId = window->view_id) menu_replace_text(static_cast<UINT>(menuId), "");
  if (window->title) memory_free_ptr(window->title);
  if (!constructing && window == window_get_active()) changeTime = static_cast<float>(g.changeTime);
  if (window == window_get_main_view() && g_ViewServices.WindowDefault3d) g_ViewServices.WindowDefault3d(window, 1);
  for (int& mark : g.cameraChanged) mark = 1;
  SetCheckMarks();
  chain_broadcast(CHAIN_MESSAGE, kCameraChangeCode, window);
  chain_broadcast(kChainWindowState, 3, window);
}

// ---- per frame ------------------------------------------------------------------------

void CCameraViewSystem::ComputeCameraView(AWIND* target, int) {
  OZV_ASSERT_MSG(target == window, "pTargetAwind == m_pAwind");
  CAMERA_GLOBALS& g = camera_globals();
  if (pending && pending->AttemptToSelect(this)) pending.reset();
  biasMatrix = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    cameraComputed = reflectionComputed = shadowComputed = 0;
    CCameraView* view = lists.Current();
    if (view && !g.userHasVirtualCockpit && view->definition->origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT) {
      lists.current = 0;
      if (lists.lists[0]->views.empty()) lists.NextPreviousCategory(true);
      view = lists.Current();
    }
    if (view) {
      SetGenModel(view);
      if (view->cameraId != currentId) {
        view->selected = 1;
        previousId = currentId;
        currentId = view->cameraId;
        previousTransition = transition;
        transition = view->definition->transition;
      }
      if (window->window_exflags & WF_EX_EXTENDED_COCKPIT) {
        AWIND* main = window_get_main_view();
        CCameraViewSystem* ms = system_of(main);
        CCameraView* mv = ms ? ms->lists.Current() : nullptr;
        if (ms && ms != this && ms->cameraComputed && mv) {
          viewMatrix = ms->viewMatrix;
          SetEyePosition(ms->eye);
          attitude = ms->attitude;
          unscale(&viewMatrix, main, mv->zoom, mv->definition->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL);
          view->SetZoom(mv->zoom, 0);
          view->ApplyZoomToMatrix(&viewMatrix);
          cameraComputed = 1;
        } else {
          // Drawn before the main view this frame: nothing to show yet.
          viewMatrix = MATRIXF32{};
          viewMatrix._44 = 1.0f;
        }
        return;
      }
      if (g.viewLinking && g.linkedDefinition == view->definition && window != g.lastLinkedWindow) {
        view->viewDirection.m_fPitch += g.linkedDelta.m_fPitch;
        view->viewDirection.m_fBank += g.linkedDelta.m_fBank;
        view->viewDirection.m_fHeading += g.linkedDelta.m_fHeading;
        view->viewDirection.NormalizePitch();
      }
      if (view->ComputeCameraView(0)) return;
    }
    lists.current = 0;
    if (lists.lists[0]->views.empty()) lists.NextPreviousCategory(true);
  }
}

void CCameraViewSystem::SetEyePosition(const CLatLonAlt& newEye) {
  const LATLONALT from = to_latlonalt(eye);
  const LATLONALT to = to_latlonalt(newEye);
  XYZF64 offset{};
  lla_to_xyzf64(&to, &from, &offset);
  const double dt = camera_sim_step();
  if (dt > 0.0) offset = XYZF64{offset.x / dt, offset.y / dt, offset.z / dt};
  eyeVelocity = offset;
  eye = newEye;
}

void CCameraViewSystem::ResetChangeTime(CCameraView* view) {
  if (constructing || window != window_get_active()) return;
  if (view && view != lists.Current()) return;
  changeTime = static_cast<float>(camera_globals().changeTime);
}

double CCameraViewSystem::GetGroundElevation(const CLatLonAlt& at, std::uint32_t nextFrame) {
  const std::uint32_t frame = camera_frame_counter();
  if (frame < nextFrame) return groundElevation;
  if (camera_globals().allowBelowGround) return -500.0;
  if (!g_G3dServices.GroundElevationQuery) return groundElevation;
  const LATLONALT position = to_latlonalt(at);
  double elevation = 0.0;
  if (g_G3dServices.GroundElevationQuery(&position, kGroundQueryFlags, &elevation) && std::isfinite(elevation)) {
    groundElevation = elevation;
    groundFrame = frame;
  }
  return groundElevation;
}

void CCameraViewSystem::SetGenModel(CCameraView* view) {
  // Without the containers there is no visual model to mark.
  if (!g_ContainersServices.UserContainerGet) return;
  if (!g_ContainersServices.UserContainerGet()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad user container ptr");
    return;
  }
  std::uint32_t flags = 0;
  if (g_ContainersServices.UserVisualModelParamGet)
    g_ContainersServices.UserVisualModelParamGet(VISUAL_PARAM_FLAGS, &flags, sizeof flags);
  flags &= ~0x3Bu;
  bool allowed = true;
  switch (view->definition->origin) {
    case CAMERA_ORIGIN_COCKPIT: {
      const int state = view_panel_state_get();
      if (state <= 2) {
        const float h = view->viewDirection.m_fHeading;
        const float p = view->viewDirection.m_fPitch;
        OZV_TRACE(3, "\nHeading:  %f", static_cast<double>(h));
        if (std::fabs(h) < kQuarterPiF && std::fabs(p) < kQuarterPiF) {
          flags |= 0x11;
          allowed = state != 0;
        } else {
          flags |= 0x21;
          allowed = false;
        }
      }
      break;
    }
    case CAMERA_ORIGIN_VIRTUAL_COCKPIT:
      flags |= 0x01;
      break;
    default:
      if (window_settings().seeSelf) flags |= 0x02;
      break;
  }
  camera_globals().userVisualFlags = flags;
  if (g_ContainersServices.UserVisualModelParamSet)
    g_ContainersServices.UserVisualModelParamSet(VISUAL_PARAM_FLAGS, &flags, sizeof flags);
  if (static_cast<std::uint8_t>(allowed) != panelsAllowed) {
    panelsAllowed = allowed;
    if (window == window_get_main_view())
      if (HWND main = main_window_hwnd()) plat::win::PostMessageA(main, WM_COMMAND, kWindowDefault3dCommand, 0);
  }
}

const MATRIXF32& CCameraViewSystem::GetReflectionView(float plane, CLatLonAlt* eyeOut, CPitchBankHeading* pbhOut,
                                                      float clip[4]) {
  CLatLonAlt mirrored = eye;
  mirrored.m_dAlt = 2.0 * plane - eye.m_dAlt;
  if (eyeOut) *eyeOut = mirrored;
  CPitchBankHeading pbh = attitude;
  if (clip) {
    clip[0] = 0.0f;
    clip[1] = -1.0f;
    clip[2] = 0.0f;
    clip[3] = static_cast<float>(eye.m_dAlt - plane);
  }
  if (!reflectionComputed) {
    MATRIXF32 rotation;
    matrix_from_pbh(&rotation, attitude.m_fPitch, attitude.m_fBank, attitude.m_fHeading);
    if (biasMatrix) {
      MATRIXF32 combined;
      matrix_product_3x3(&combined, biasMatrix, &rotation);
      rotation = combined;
    }
    const float p = std::atan2(-rotation._32, std::sqrt(rotation._33 * rotation._33 + rotation._31 * rotation._31));
    const float b = std::atan2(rotation._12, rotation._22);
    const float h = std::atan2(rotation._31, rotation._33);
    const PBH32 angles{static_cast<std::uint32_t>(angle32(-p)), static_cast<std::uint32_t>(angle32(-b)),
                       static_cast<std::uint32_t>(angle32(h))};
    MATRIXF32 mirroredRotation;
    matrix_from_pbh32(&mirroredRotation, &angles);
    matrix_transpose(&reflectionMatrix, &mirroredRotation);
    if (!biasMatrix)
      if (CCameraView* v = lists.Current()) v->ApplyZoomToMatrix(&reflectionMatrix);
    reflectionComputed = 1;
  }
  pbh.m_fPitch = -pbh.m_fPitch;
  if (pbhOut) *pbhOut = pbh;
  return reflectionMatrix;
}

void CCameraViewSystem::ComputeMirror(float planeAltitude, CAMERA_EYE* out, MATRIXF32* matrix, float clipPlane[4]) {
  CLatLonAlt e;
  CPitchBankHeading pbh;
  *matrix = GetReflectionView(planeAltitude, &e, &pbh, clipPlane);
  *out = eye_of(e, pbh);
}

void CCameraViewSystem::ComputeShadowLight(const LATLONALT* centre, float radius, MATRIXF32* matrix, float* range,
                                           float* shadowRadius) {
  double b = radius;
  XYZF64 l{0.0, -1.0, 0.0};
  XYZF64 sun{};
  if (g_VisualFxServices.LightDirection && g_VisualFxServices.LightDirection(&sun) &&
      (sun.x != 0.0 || sun.y != 0.0 || sun.z != 0.0) && std::isfinite(sun.x + sun.y + sun.z))
    l = sun;
  l = XYZF64{l.x * b, l.y * b, l.z * b};
  CPitchBankHeading light;
  light.m_fHeading = static_cast<float>(std::atan2(l.x, l.z));
  light.m_fPitch = static_cast<float>(-std::atan2(l.y, std::sqrt(l.x * l.x + l.z * l.z)));
  if (centre) {
    CLatLonAlt position;
    position.SetFromLATLONALT(centre);
    const XYZF64 back{-l.x, -l.y, -l.z};
    position.AddMeters(&back);
  }
  // No shadow-map manager with dynamic frusta yet: the extent is the size.
  const float size = static_cast<float>(2.0 * std::fabs(b));
  if (!shadowComputed) {
    shadowMatrix = view_matrix_of(light);
    shadowComputed = 1;
  }
  if (matrix) *matrix = shadowMatrix;
  if (range) *range = size;
  if (shadowRadius) *shadowRadius = size;
}

// ---- aircraft load and view linking ---------------------------------------------------

void CCameraViewSystem::SimObjectLoad() {
  CAMERA_GLOBALS& g = camera_globals();
  if (g_pCameraDefinitionSystem) g_pCameraDefinitionSystem->RemoveBySource(CAMERA_SOURCE_AIRCRAFT);
  ISim* sim = UserSimGet();
  g.referenceEyeOffset = XYZF64{};
  if (sim && sim->VarGet(SIMVAR_EYEPOINT_POSITION, kUnitMeters, &g.referenceEyeOffset) != 0)
    g.referenceEyeOffset = XYZF64{};
  g.visualModelRequired = false;
  if (sim) {
    char name[65] = {};
    sim->GetCategoryName(name, sizeof name);
    if (g_SimCategoryManager.IsCategoryValid(name))
      g.visualModelRequired = g_SimCategoryManager.IsUserVisualModelRequired(name) != 0;
    else
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid category");
  }
  PBHF64 directions[24] = {};
  if (g_PanelsServices.ReadPanelViewParams && g_PanelsServices.ReadPanelViewParams(directions, 24))
    for (int i = 0; i < 24; ++i) g.viewDirections[i].SetFromRadiansF64(&directions[i]);
  else
    camera_view_directions_default();
  if (g_ContainersServices.UserContainerGet) {
    if (g_ContainersServices.UserContainerGet()) {
      g.userHasVirtualCockpit =
          g_ContainersServices.UserContainerHasVirtualCockpit && g_ContainersServices.UserContainerHasVirtualCockpit();
      char path[260] = {};
      if (g.visualModelRequired) {
        if (g_ContainersServices.UserContainerConfigPath && g_ContainersServices.UserContainerConfigPath(path, 260) &&
            path[0]) {
          if (g_pCameraDefinitionSystem) {
            g_pCameraDefinitionSystem->LoadCameraDefinitions(path, 0, CAMERA_SOURCE_AIRCRAFT);
            g_pCameraDefinitionSystem->Menus().UpdateVirtualCockpitAvailability();
          }
        } else {
          OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Aircraft.cfg not found in object_load_process");
        }
      }
      std::uint32_t meters = 0;
      if (g_ContainersServices.UserVisualModelParamGet &&
          g_ContainersServices.UserVisualModelParamGet(VISUAL_PARAM_RADIUS, &meters, sizeof meters))
        g.userChaseParameter = static_cast<float>(meters);
    } else {
      OZV_ASSERT_MSG(false, "pContainer != NULL");
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad container ptr in object_load_process");
    }
  }
  for (CCameraView* v : g.views) {
    v->eyepointOffset[0] = v->eyepointOffset[1] = v->eyepointOffset[2] = 0.0f;
    if (!v->definition) continue;
    const GUID& guid = v->definition->guid;
    if ((guid == GUID_CameraCockpit || guid == GUID_CameraVirtualCockpit) &&
        v->definition->snapPbhAdjust != CAMERA_PBH_ORTHOGONAL)
      v->viewDirection = g.viewDirections[v->chase ? 4 : 0];
  }
}

void camera_update_links() {
  CAMERA_GLOBALS& g = camera_globals();
  AWIND* active = window_get_active();
  AWIND* w = nullptr;
  if (active && (active->window_exflags & WF_EX_EXTENDED_COCKPIT))
    w = window_get_main_view();
  else if (g.viewLinking)
    w = active;
  CCameraViewSystem* s = system_of(w);
  CCameraView* v = s ? s->lists.Current() : nullptr;
  if (!v) return;
  if (w != g.lastLinkedWindow) {
    g.lastLinkedWindow = w;
    g.linkedDefinition = v->definition;
    g.linkedDirection = v->viewDirection;
    g.linkedDelta = CPitchBankHeading{};
    return;
  }
  g.linkedDelta.m_fPitch = v->viewDirection.m_fPitch - g.linkedDirection.m_fPitch;
  g.linkedDelta.m_fBank = v->viewDirection.m_fBank - g.linkedDirection.m_fBank;
  g.linkedDelta.m_fHeading = v->viewDirection.m_fHeading - g.linkedDirection.m_fHeading;
  g.linkedDelta.NormalizePitch();
  g.linkedDirection = v->viewDirection;
  OZV_TRACE(3, "\nUpdateL: %f, %f, %f", g.linkedDelta.m_fPitch * kRadToDeg, g.linkedDelta.m_fBank * kRadToDeg,
            g.linkedDelta.m_fHeading * kRadToDeg);
}

// ---- joins --------------------------------------------------------------------------

ICameraViewSystem* camera_view_system_create(AWIND* window) {
  if (!window) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pTargetAwind passed to CCameraViewSystem constructor is NULL");
    return nullptr;
  }
  return new CCameraViewSystem(window);
}

void camera_views_install() {
  ViewServices& v = g_ViewServices;
  v.CameraViewSystemCreate = &camera_view_system_create;
  v.CameraUpdateLinks = &camera_update_links;
  v.UserHasVirtualCockpit = [] { return camera_globals().userHasVirtualCockpit; };
  v.CameraChangeTimeSet = [](double seconds) { camera_globals().changeTime = seconds; };
  v.ViewsKeyHandler = &views_key_handler;
  v.CameraEventProcessor = &camera_system_event_processor;
  v.CameraStateRead = &camera_state_read;
  v.CameraStateWrite = &camera_state_write;
  view_mouse_install();
  view_panels_install();
  g_WindowServices.PanelOpacitySet = [](float alpha) { panel_alpha_set(alpha); };
  g_WindowServices.CameraContextMenuAdd = [](AWIND* view, std::uint32_t menu) {
    if (view && view->pCameraSystem) view->pCameraSystem->ContextMenuInit(menu);
  };
  g_WindowServices.ViewsShareCamera = [](AWIND* a, AWIND* b) {
    CCameraViewSystem* sa = system_of(a);
    CCameraViewSystem* sb = system_of(b);
    CCameraView* va = sa ? sa->lists.Current() : nullptr;
    CCameraView* vb = sb ? sb->lists.Current() : nullptr;
    return va && vb && va->definition == vb->definition;
  };
  g_WindowServices.ViewsLinkedGet = [] { return camera_globals().viewLinking; };
  // What the graphics device asks of a window's camera.
  g_G2dServices.CameraZoom = [](AWIND* w, float* zoom) {
    if (!w || !w->pCameraSystem || !zoom) return false;
    *zoom = w->pCameraSystem->GetZoom();
    return true;
  };
  g_G2dServices.CameraViewMode = [] { return camera_globals().userVisualFlags; };
  g_WindowServices.ViewCameraDefinitionSet = [](AWIND* view, const char* text) {
    GUID guid{};
    if (text && std::strlen(text) >= 32) String_To_GUID128(&guid, text);
    if (!view || !view->pCameraSystem || guid == GUID{}) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad camera definition GUID");
      return;
    }
    view->pCameraSystem->SelectCameraByGuid(guid);
  };
}
