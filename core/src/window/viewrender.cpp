#include "core/src/window/viewrender.h"

#include <algorithm>
#include <cmath>

#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/aui/aui_services.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/sound/soundlistener_iface.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/cameraviewsystem_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowmodule.h"

using namespace plat::win;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSimVarGForce = 692;
constexpr int kUnitGForce = 148;
constexpr std::uint32_t kCloudLayerType = 8;
constexpr std::uint32_t kSurfaceWater = 2;
constexpr int kParamRadius = 1;

struct RenderModule {
  VIEW_RENDER_STATE state;
  double (*clock)() = nullptr;
  std::uint32_t (*frameCounter)() = nullptr;
  double (*frameStep)() = nullptr;
};
RenderModule s_render;

double now_ms() {
  if (s_render.clock) return s_render.clock();
  return static_cast<double>(plat::sys::GetTickCount64());
}

IG2D* device_of(AWIND* window) { return window->pAppDevice ? window->pAppDevice->GetIG2D() : nullptr; }

void eye_to_lla(const CAMERA_EYE& eye, LATLONALT* out) {
  LLAF64 degrees{eye.lat * 180.0 / kPi, eye.lon * 180.0 / kPi, eye.alt};
  LLAF64_to_LATLONALT(&degrees, out);
}

CAMERA_EYE lla_to_eye(const LATLONALT& lla, const PBH32& pbh) {
  LATLON ll{lla.lat, lla.lon};
  double angles[2];
  ll_to_anglf64(&ll, angles);
  return CAMERA_EYE{angles[0], angles[1], static_cast<double>(lla.alt) / 4294967296.0, pbh};
}

// The eye becomes the global eye point and the camera view's eye; the view
// matrix goes to the device and the terrain view.
void place_eye(AWIND* window, const CAMERA_EYE& eye, const MATRIXF32& view) {
  eye_to_lla(eye, &g_EyePosition.lla);
  g_EyePosition.pbh = eye.pbh;
  window->pCameraSystem->SetViewEye(&eye);
  if (IG2D* g2d = device_of(window)) g2d->SetState(G2DSTATE_VIEW_MATRIX, reinterpret_cast<std::uintptr_t>(&view));
  if (window->pTerrainView) terrain_set_pov(window->pTerrainView, eye.lat, eye.lon, eye.alt, &view);
}

void clear_near_clip(AWIND* window) {
  if (IG2D* g2d = device_of(window)) g2d->SetState(G2DSTATE_USENEARCLIP, 0);
}

int pass_switch_exchange(int value) {
  return g_G3dServices.PassSwitchExchange ? g_G3dServices.PassSwitchExchange(value) : value;
}

bool user_cockpit_shadow_on() {
  int interior = 0, shadow = 0;
  if (!g_ContainersServices.UserCockpitShadowGet || !g_ContainersServices.UserCockpitShadowGet(&interior, &shadow))
    return false;
  if (!g_G3dServices.ShadowSwitchGet || g_G3dServices.ShadowSwitchGet() == 0) return false;
  if (!interior) return true;
  return shadow != 0 || window_settings().forceVCShadowMap != 0;
}

void shadow_frame_set(std::uint32_t frame) {
  if (g_ContainersServices.UserShadowFrameSet) g_ContainersServices.UserShadowFrameSet(frame);
}

bool target_lost(IG2D* g2d, void* target) { return target && g2d->ValidateRenderTarget(target) != 0; }

void shadow_pass(AWIND* window, IG2D* g2d) {
  const double start = now_ms();
  if (target_lost(g2d, window->hShadowMap)) {
    g2d->DestroyRenderTarget(window->hShadowMap);
    window->hShadowMap = nullptr;
  }
  if (!window->hShadowMap) {
    const WINDOW_SETTINGS& s = window_settings();
    const int format = s.vcShadowMapBitDepth == 32 ? SHADOW_MAP_FORMAT_32 : SHADOW_MAP_FORMAT_16;
    void* target = nullptr;
    int size = s.vcShadowMapSize;
    if (g2d->CreateRenderTarget(size, size, format, "ShadowMapRT", &target) != 0 || !target) {
      target = nullptr;
      size = SHADOW_MAP_RETRY_SIZE;
      if (g2d->CreateRenderTarget(size, size, SHADOW_MAP_FORMAT_32, "ShadowMapRT", &target) != 0 || !target)
        return;
    }
    window->hShadowMap = target;
    window->shadow_map_size = static_cast<std::uint32_t>(size);
  }
  window->shadow_pass = 1;
  if (g2d->SetRenderTarget(window->hShadowMap, 1) != 0) {
    g2d->DestroyRenderTarget(window->hShadowMap);
    window->hShadowMap = nullptr;
    window->shadow_pass = 0;
    shadow_frame_set(0);
    return;
  }
  shadow_frame_set(++window->shadow_frame_count);
  g2d->Begin(window);
  if (g_ViewServices.ShadowMapClear) g_ViewServices.ShadowMapClear(window);
  IG2DMaterial* saved = g2d->GetOverrideMaterial();
  g2d->SetOverrideMaterial(g_ViewServices.ShadowMapMaterial
                               ? static_cast<IG2DMaterial*>(g_ViewServices.ShadowMapMaterial())
                               : nullptr);
  g2d->SetRenderPass(1);

  TerrainView* terrain = window->pTerrainView;
  window->pTerrainView = nullptr;
  view_camera_apply(window);
  window->pTerrainView = terrain;
  const int passSwitch = pass_switch_exchange(0);
  if (g_ViewServices.ShadowCastersDraw) g_ViewServices.ShadowCastersDraw(window);
  pass_switch_exchange(passSwitch);

  CAMERA_EYE eye;
  window->pCameraSystem->GetEye(&eye);
  LATLONALT lla;
  eye_to_lla(eye, &lla);
  XYZF64 offset{};
  lla_to_xyzf64(&lla, &g_EyePosition.lla, &offset);
  const float point[3] = {static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z)};
  g2d->SetShadowFromView(point);
  g2d->End();
  g2d->SetRenderTarget(nullptr, 0);
  g2d->SetOverrideMaterial(saved);
  g2d->SetRenderPass(0);
  clear_near_clip(window);
  window->shadow_pass = 0;
  s_render.state.shadowMs = now_ms() - start;
}

void reflection_pass(AWIND* window, IG2D* g2d) {
  const double start = now_ms();
  bool drawn = false;
  if (target_lost(g2d, window->hReflectionTarget)) {
    g2d->DestroyRenderTarget(window->hReflectionTarget);
    window->hReflectionTarget = nullptr;
  }
  if (!window->hReflectionTarget) {
    void* target = nullptr;
    if (g2d->CreateRenderTarget(REFLECTION_TARGET_SIZE, REFLECTION_TARGET_SIZE, REFLECTION_TARGET_FORMAT,
                                "ReflectionRT", &target) == 0 &&
        target)
      window->hReflectionTarget = target;
  }
  if (window->hReflectionTarget && g2d->SetRenderTarget(window->hReflectionTarget, 1) != 0) {
    g2d->DestroyRenderTarget(window->hReflectionTarget);
    window->hReflectionTarget = nullptr;
  }
  TerrainView* terrain = window->pTerrainView;
  if (window->hReflectionTarget) {
    LATLONALT user{};
    double elevation = 0.0;
    std::uint32_t surface = 0;
    bool found = false;
    if (g_ContainersServices.UserContainerPositionGet && g_ContainersServices.UserContainerPositionGet(&user) &&
        g_TerrainServices.GetGroundElevation) {
      LATLON ll{user.lat, user.lon};
      double angles[2];
      ll_to_anglf64(&ll, angles);
      found = terrain_get_ground_elevation(angles[0] * 180.0 / kPi, angles[1] * 180.0 / kPi, 0, &surface,
                                           &elevation, nullptr, nullptr) == 0;
    }
    if (window->fixed_water_plane && (!found || surface != kSurfaceWater))
      window->reflection_plane_altitude = window->fixed_water_altitude;
    else
      window->reflection_plane_altitude = found ? static_cast<float>(elevation) : 0.0f;

    window->reflection_pass = 1;
    if (window->reflection_terrain_count < 3) window->pTerrainView = nullptr;
    CAMERA_EYE saved;
    window->pCameraSystem->GetViewEye(&saved);
    g2d->Begin(window);
    view_camera_apply(window);
    const int passSwitch = pass_switch_exchange(0);
    if (g_ViewServices.Generate3d) g_ViewServices.Generate3d(window);
    pass_switch_exchange(passSwitch);
    window->pCameraSystem->SetViewEye(&saved);
    g2d->End();
    if (g2d->SetRenderTarget(nullptr, 0) != 0) OZV_ASSERT_MSG(false, "SetRenderTarget FAILED");
    drawn = true;
  }
  window->bDoReflectionRender = 0;
  window->reflection_pass = 0;
  window->pTerrainView = terrain;
  view_camera_apply(window);
  window->reflection_terrain_count = 0;
  if (drawn && g_VisualFxServices.EffectsReflectionDone) g_VisualFxServices.EffectsReflectionDone();
  s_render.state.reflectionMs = now_ms() - start;
}

void show_targets(AWIND* window, IG2D* g2d) {
  // Without a material kind for the targets (the scene pass brings it) they
  // are outlined where they would show.
  if (window->hReflectionTarget) g2d->DrawRectOutline(10, 10, 200, 200, 0xFFFFFFFF);
  if (window->hShadowMap) g2d->DrawRectOutline(220, 10, 200, 200, 0xFFFFFFFF);
}

bool passes_allowed(AWIND* window) {
  if (window->pWndData && window->pWndData->child && IsIconic(window->pWndData->child)) return false;
  bool blendOn = false;
  float blend = 0.0f;
  if (g_AuiServices.UIManagerExists && g_AuiServices.UIManagerExists() && g_AuiServices.UIManagerFlightScreen &&
      g_AuiServices.UIManagerFlightScreen(&blendOn, &blend))
    return blendOn && blend >= 0.5f;
  return true;
}

void gen3d_draw(AWIND* window) {
  ICameraViewSystem* camera = window->pCameraSystem;
  IG2D* g2d = device_of(window);
  const bool allowed = passes_allowed(window);
  SetupViewPort(window);
  if (window->ViewRect.size_x == 0 || window->ViewRect.size_y == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Trying to render a 0 sized 3D window");
    return;
  }
  const bool cutScene = g_ViewServices.CutSceneActive && g_ViewServices.CutSceneActive();
  if (cutScene && g_ViewServices.CutSceneBlackFill && g_ViewServices.CutSceneBlackFill()) {
    g2d->Begin(nullptr);
    window->pAppDevice->FillRect(nullptr, 0);
    g2d->End();
  }
  if (g_ViewServices.ViewMouseFrameBegin) g_ViewServices.ViewMouseFrameBegin(window);
  camera->ComputeCameraView(window, 0);
  camera->SetRendering(true);
  CAMERA_DEFINITION_INFO definition{};
  camera->GetCurrentDefinition(&definition);
  const bool orthogonal = definition.snapPbhAdjust == CAMERA_SNAP_ORTHOGONAL;

  shadow_frame_set(0);
  if (allowed && !orthogonal && g2d->IsShadowMappingEnabled() && user_cockpit_shadow_on()) shadow_pass(window, g2d);

  TerrainView* terrain = window->pTerrainView;
  if (!orthogonal && window->bDoReflectionRender) window->pTerrainView = nullptr;
  view_camera_apply(window);
  view_visibility_update(window);
  window->pTerrainView = terrain;

  if (allowed && !orthogonal && window->bDoReflectionRender) {
    reflection_pass(window, g2d);
  } else {
    window->bDoReflectionRender = 0;
    window->reflection_pass = 0;
  }

  if (allowed) {
    const double start = now_ms();
    const int began = g2d->Begin(window);
    g2d->SetUserFlag((window->window_flags & WF_UI_MODE) ? 2 : 0);
    if (began == 0) {
      if (orthogonal) g2d->SetState(G2DSTATE_NOFARCLIP, 1);
      if (g_ViewServices.Generate3d) g_ViewServices.Generate3d(window);
      if (!(window->window_flags & WF_NO_OVERLAYS) && g_ViewServices.AxisGenerate) g_ViewServices.AxisGenerate(window);
      if (orthogonal) {
        g2d->SetState(G2DSTATE_NOFARCLIP, 0);
      } else {
        const std::uint32_t tint = calc_sun_glare_and_g_effects(window);
        if (tint >> 24) {
          g2d->SetGlareColor(tint);
          s_render.state.tintGiven = true;
        } else if (s_render.state.tintGiven) {
          g2d->SetGlareColor(0);
          s_render.state.tintGiven = false;
        }
      }
      if (window->show_targets) show_targets(window, g2d);
    }
    s_render.state.mainMs = now_ms() - start;
    if (!cutScene) {
      chain_broadcast(25, 0, window);
      chain_broadcast(26, 0, window);
      chain_broadcast(27, 0, window);
    }
    if (!(window->window_flags & WF_NO_OVERLAYS) && g_ViewServices.BorderGenerate) g_ViewServices.BorderGenerate(window);
    g2d->End();
  }
  if (g_ViewServices.ViewMouseFrameEnd) g_ViewServices.ViewMouseFrameEnd(window);
  camera->SetRendering(false);
}

}  // namespace

VIEW_RENDER_STATE& view_render_state() { return s_render.state; }

void view_render_clock_set(double (*clock)()) { s_render.clock = clock; }

void view_render_frame_clock_set(std::uint32_t (*counter)(), double (*step)()) {
  s_render.frameCounter = counter;
  s_render.frameStep = step;
}

void views_render_frame(int present) {
  const bool continuous = g_ShellServices.MainWindowRendersContinuously &&
                          g_ShellServices.MainWindowRendersContinuously();
  const int requested = g_ShellServices.LoadingRequestedStateGet ? g_ShellServices.LoadingRequestedStateGet() : 12;
  if (!continuous && requested >= 11) return;
  if (g_ViewServices.CameraUpdateLinks) g_ViewServices.CameraUpdateLinks();
  chain_broadcast(CHAIN_RENDER_BEGIN, 0, nullptr);
  if (g_ViewServices.AddDelayedInstanceCameras) g_ViewServices.AddDelayedInstanceCameras();
  std::int32_t flag = present;
  app_window_enumerate_layers(&view_render_window, &flag);
  chain_broadcast(CHAIN_RENDER_END, 0, nullptr);
}

void view_render_window(AWIND* window, std::int32_t* present) {
  if (!window || !(window->window_flags & WF_VISIBLE)) return;
  if (window->service_function && app_window_lock(window) == 0) {
    chain_broadcast(CHAIN_WINDOW_DRAW_BEGIN, 0, window);
    window->service_function(SERVICE_DRAW, window, 0, nullptr);
    chain_broadcast(CHAIN_WINDOW_DRAW_END, 0, window);
    app_window_unlock(window);
  }
  if (present && *present) {
    chain_broadcast(CHAIN_WINDOW_PRESENT_BEGIN, 0, window);
    if (window->pWndData && window->pWndData->child && IsWindowVisible(window->pWndData->child))
      SendMessageA(window->pWndData->child, WM_USER + 102, 0, 0);
    chain_broadcast(CHAIN_WINDOW_PRESENT_END, 0, window);
  }
}

int gen3d(std::uint32_t reason, AWIND* window, std::uintptr_t parameter, RECT* rect) {
  if (reason == 3 || (reason == 1 && (parameter & 0xFFFF) != 0)) {
    if (window && rect && rect->right - rect->left > 0 && rect->bottom - rect->top > 0 &&
        g_ViewServices.ViewMouseInstall)
      g_ViewServices.ViewMouseInstall(window);
    return 0;
  }
  if (reason != SERVICE_DRAW) return 0;
  if (!window) {
    OZV_ASSERT_MSG(false, "missing a window ptr");
    return 0;
  }
  if (!window->pCameraSystem) {
    OZV_ASSERT_MSG(false, "3D window is missing a camera system");
    return 0;
  }
  if (!window->pAppDevice) {
    OZV_ASSERT_MSG(false, "3D window is missing an AppDevice");
    return 0;
  }
  if (!window->pAppDevice->GetIG2D()) return 0;
  if (!(window->window_flags & WF_LOCKED)) {
    OZV_ASSERT_MSG(false, "bad call to gen3d, must call app_window_lock/unlock before and after.");
    return 0;
  }
  if (s_render.state.inGen3d) return 0;
  s_render.state.inGen3d = true;
  gen3d_draw(window);
  s_render.state.inGen3d = false;
  return 0;
}

void SetupViewPort(AWIND* window) {
  window->ViewPort = XYWH{0, 0, window->offscreen.dim.x, window->offscreen.dim.y};
  window->ViewRect = window->ViewPort;
  if (!(window->window_flags & (WF_FULLSCREEN | WF_UNDOCKED)) && window->frame_offset) {
    window->ViewPort.x += window->pixel.x;
    window->ViewPort.y += window->pixel.y;
    window->ViewRect.x += window->pixel.x;
    window->ViewRect.y += window->pixel.y;
  }
}

void view_camera_apply(AWIND* window) {
  ICameraViewSystem* camera = window->pCameraSystem;
  if (!camera) return;
  IG2D* g2d = device_of(window);
  MATRIXF32 view{};
  CAMERA_EYE eye{};
  if (window->reflection_pass) {
    float plane[4] = {};
    camera->ComputeMirror(window->reflection_plane_altitude, &eye, &view, plane);
    place_eye(window, eye, view);
    if (g2d) g2d->SetState(G2DSTATE_USENEARCLIP, reinterpret_cast<std::uintptr_t>(plane));
  } else if (window->shadow_pass) {
    LATLONALT user{};
    if (!g_ContainersServices.UserContainerPositionGet || !g_ContainersServices.UserContainerPositionGet(&user)) {
      clear_near_clip(window);
    } else {
      std::int32_t meters = 10;
      if (!g_ContainersServices.UserVisualModelParamGet ||
          !g_ContainersServices.UserVisualModelParamGet(kParamRadius, &meters, sizeof meters))
        meters = 10;
      float range = 0.0f, radius = 0.0f;
      camera->ComputeShadowLight(&user, static_cast<float>(meters), &view, &range, &radius);
      if (g2d) {
        g2d->SetState(G2DSTATE_SHADOW_RANGE, reinterpret_cast<std::uintptr_t>(&range));
        g2d->SetState(G2DSTATE_SHADOW_RADIUS, reinterpret_cast<std::uintptr_t>(&radius));
      }
      eye = lla_to_eye(user, PBH32{});
      place_eye(window, eye, view);
      clear_near_clip(window);
    }
  } else {
    camera->GetEye(&eye);
    camera->GetViewMatrix(&view);
    place_eye(window, eye, view);
    clear_near_clip(window);
  }
  SetEars(window);
}

void view_visibility_update(AWIND* window) {
  ICameraViewSystem* camera = window->pCameraSystem;
  if (camera && camera->IsOrthogonalView()) {
    window->visibility_distance = 1e10f;
    window->visibility_limit = 0.0f;
    return;
  }
  CAMERA_EYE eye{};
  if (camera) camera->GetEye(&eye);
  const double h = std::trunc(eye.alt);
  const double r = GREAT_CIRCLE_RADIUS_METERS;
  const double horizon = std::max(std::sqrt(std::max(0.0, (h + r) * (h + r) - r * r)), HORIZON_MIN_METERS);
  window->visibility_distance = static_cast<float>(std::min(static_cast<double>(window->visibility_limit), horizon));
}

std::uint32_t calc_sun_glare_and_g_effects(AWIND* window) {
  ICameraViewSystem* camera = window ? window->pCameraSystem : nullptr;
  if (!camera) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "No camera system");
    return 0;
  }
  ISim* sim = g_Sim1Services.UserSimGet ? g_Sim1Services.UserSimGet() : nullptr;
  if (!sim) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Bad pSim");
    return 0;
  }
  VIEW_RENDER_STATE& s = s_render.state;
  CAMERA_DEFINITION_INFO definition{};
  const bool cockpit = camera->GetCurrentDefinition(&definition) && definition.category == CAMERA_CATEGORY_COCKPIT;
  float b = 0.0f, r = 0.0f;
  if (g_GlobalRealism.GEffect && cockpit) {
    const std::uint32_t frame = s_render.frameCounter      ? s_render.frameCounter()
                                : g_ShellServices.FrameCounter ? g_ShellServices.FrameCounter()
                                                               : 0;
    if (frame != s.lastGFrame && !g_bExecPaused) {
      s.lastGFrame = frame;
      double g = 0.0;
      sim->VarGet(kSimVarGForce, kUnitGForce, &g, 0);
      if (!std::isfinite(g)) g = 1.0;  // a broken reading must not black the pilot out
      g = std::clamp(g, -4.0, 6.0);
      const double dt = std::min(s_render.frameStep ? s_render.frameStep() : clock_global().GetFrameStep(), 0.1);
      s.blackout = std::clamp(static_cast<float>(s.blackout + (g - 4.0) * 0.25 * dt), -1.0f, 1.5f);
      s.redout = std::clamp(static_cast<float>(s.redout - (g + 2.0) * 0.35 * dt), -1.0f, 1.5f);
    }
    b = std::clamp(s.blackout, 0.0f, 1.0f);
    r = std::clamp(s.redout, 0.0f, 1.0f);
  }
  if (r > b) return static_cast<std::uint32_t>(255.0f * r) << 24 | 0x00FF0000u;
  return static_cast<std::uint32_t>(255.0f * b) << 24;
}

void SetEars(AWIND* window) {
  if (!window || window != window_get_active() || !window->pCameraSystem) return;
  CAMERA_DEFINITION_INFO definition{};
  if (!window->pCameraSystem->GetCurrentDefinition(&definition)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot get camera definition from the current camera.");
    return;
  }
  if (definition.origin == CAMERA_ORIGIN_COCKPIT || definition.origin == CAMERA_ORIGIN_VIRTUAL_COCKPIT) {
    g_SoundEars = SOUND_EARS{g_EyePosition.lla, g_EyePosition.pbh, 1};
    return;
  }
  if (definition.snapPbhAdjust != CAMERA_SNAP_ORTHOGONAL) {
    g_SoundEars = SOUND_EARS{g_EyePosition.lla, g_EyePosition.pbh, 0};
    return;
  }
  ISim* sim = g_Sim1Services.UserSimGet ? g_Sim1Services.UserSimGet() : nullptr;
  LATLONALTPBH* position = sim ? sim->GetLatLonAltPBH() : nullptr;
  if (!position) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to get the user's sim");
    return;
  }
  XYZF64 viewOffset{}, referenceOffset{};
  window->pCameraSystem->GetEyeOffsets(&viewOffset, &referenceOffset);
  const XYZF64 sum{referenceOffset.x + viewOffset.x + definition.initialOffset.x,
                   referenceOffset.y + viewOffset.y + definition.initialOffset.y,
                   referenceOffset.z + viewOffset.z + definition.initialOffset.z};
  MATRIXF32 rotation;
  matrix_from_pbh32(&rotation, &position->pbh);
  XYZF64 world{};
  vector_transform_xyz64(&world, &sum, &rotation);
  LATLONALT ears{};
  xyzf64_to_lla(&world, &position->lla, &ears);
  g_SoundEars = SOUND_EARS{ears, position->pbh, 1};
}

void window_view_camera_set(AWIND* window, const LATLONALT* eye, const PBH32* attitude, float zoom) {
  if (!window) {
    OZV_ASSERT_MSG(false, "pWindow == NULL");
    return;
  }
  if (!eye) {
    OZV_ASSERT_MSG(false, "pLla == NULL");
    return;
  }
  if (!attitude) {
    OZV_ASSERT_MSG(false, "pPbh == NULL");
    return;
  }
  if (!window->pAppDevice) {
    OZV_ASSERT_MSG(false, "pWindow->pAppDevice == NULL");
    return;
  }
  IG2D* g2d = window->pAppDevice->GetIG2D();
  if (!g2d) {
    OZV_ASSERT_MSG(false, "pWindow->pAppDevice->GetIG2D() == NULL");
    return;
  }
  if (!window->pCameraSystem) {
    OZV_ASSERT_MSG(false, "pWindow->pCameraSystem == NULL");
    return;
  }
  const std::int32_t w = window->ViewRect.size_x;
  const std::int32_t h = window->ViewRect.size_y;
  // A view with no area has no aspect: nothing is drawn from it.
  if (w <= 0 || h <= 0) return;
  g2d->SetState(G2DSTATE_USENEARCLIP, 0);
  g_EyePosition.lla = *eye;
  g_EyePosition.pbh = *attitude;
  window->pCameraSystem->SetZoom(zoom);
  float f = 4.0f * zoom;
  float g;
  if (w <= h) {
    g = f * static_cast<float>(w) / static_cast<float>(h);
  } else {
    g = f;
    f = f * static_cast<float>(h) / static_cast<float>(w);
  }
  MATRIXF32 rotation, view;
  matrix_from_pbh32(&rotation, attitude);
  matrix_transpose(&view, &rotation);
  view._11 *= f;
  view._21 *= f;
  view._31 *= f;
  view._12 *= g;
  view._22 *= g;
  view._32 *= g;
  g2d->SetState(G2DSTATE_VIEW_MATRIX, reinterpret_cast<std::uintptr_t>(&view));
  OZV_ASSERT(g_pTerrainEngine != 0);
  if (window->pTerrainView) {
    const CAMERA_EYE e = lla_to_eye(*eye, *attitude);
    terrain_set_pov(window->pTerrainView, e.lat, e.lon, e.alt, &view);
  }
}

void views_message_handler(DWORD code, void* /*data*/) {
  switch (code) {
    case 39:
    case 40:
    case 130:
      s_render.state.blackout = -1.0f;
      s_render.state.redout = -1.0f;
      break;
    case 55:
      if (g_ViewServices.CutSceneEnd) g_ViewServices.CutSceneEnd();
      break;
    case 307: {
      if (!g_WeatherServices.CloudLayerTypesAt) break;
      int types[64];
      const int n = g_WeatherServices.CloudLayerTypesAt(&g_EyePosition.lla, 1, types, 64);
      if (n < 0) break;
      bool cloud = false;
      for (int i = 0; i < std::min(n, 64); ++i) cloud = cloud || static_cast<std::uint32_t>(types[i]) == kCloudLayerType;
      s_render.state.cloudFlag = cloud;
      break;
    }
    default:
      break;
  }
}
