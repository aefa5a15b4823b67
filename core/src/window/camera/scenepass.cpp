#include "core/src/window/camera/scenepass.h"

#include <algorithm>
#include <cmath>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g2d/colormap.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/camera/cameraviews.h"
#include "core/src/window/view_services.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/windmgr.h"
#include "core/src/window/windowmodule.h"

namespace {

constexpr int kChainDraw3dWindow = 13;
constexpr int kChainSceneDrawn = 11;
constexpr double kFixedToMeters = 1.0 / 4294967296.0;
constexpr std::int64_t kSkyFloor = -5000LL * 4294967296LL;
constexpr std::uint32_t kRenderState14 = 14;
constexpr std::uint32_t kAxisMaterialFlags = 41;

struct ScenePass {
  bool reflecting = false;
  bool identitySet = false;
  bool delayedAircraft = false;
  G2DTLVERTEX axis[5]{};
};
ScenePass s_scene;

constexpr std::uint16_t kAxisLines[8] = {0, 1, 1, 2, 2, 3, 3, 4};

// A named GPU marker for the life of the object.
class Marker {
 public:
  Marker(IG2D* device, const char* name)
      : m_handle(g_G2dServices.PerfEventBegin ? g_G2dServices.PerfEventBegin(device, name) : nullptr) {}
  ~Marker() {
    if (m_handle && g_G2dServices.PerfEventEnd) g_G2dServices.PerfEventEnd(m_handle);
  }
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;

 private:
  void* m_handle;
};

IG2D* device_of(AWIND* window) { return window->pAppDevice ? window->pAppDevice->GetIG2D() : nullptr; }

bool user_container_alive() { return g_ContainersServices.UserContainerGet && g_ContainersServices.UserContainerGet(); }

template <class T>
bool visual_get(int param, T* out) {
  return g_ContainersServices.UserVisualModelParamGet &&
         g_ContainersServices.UserVisualModelParamGet(param, out, static_cast<int>(sizeof(T)));
}
template <class T>
void visual_set(int param, const T& value) {
  if (g_ContainersServices.UserVisualModelParamSet)
    g_ContainersServices.UserVisualModelParamSet(param, &value, static_cast<int>(sizeof(T)));
}

void aircraft_prepare(IG2D* g2d) {
  if (g_ContainersServices.UserContainerPrepare) g_ContainersServices.UserContainerPrepare(g2d);
}
void aircraft_draw(IG2D* g2d) {
  if (g_ContainersServices.UserContainerDraw) g_ContainersServices.UserContainerDraw(g2d);
}

bool aircraft_visible(IG2D* g2d) {
  LATLONALT position{};
  std::uint32_t radius = 0;
  if (!visual_get(VISUAL_PARAM_POSITION, &position) || !visual_get(VISUAL_PARAM_RADIUS, &radius)) return false;
  return !g_G3dServices.Scale || g_G3dServices.Scale(g2d, &position, static_cast<float>(radius)) != 0;
}

float shadow_intensity(IG2D* g2d) {
  float base = 0.0f, max = 0.7f, overcast = 0.5f;
  if (g_G3dServices.ShadowIntensityValues) g_G3dServices.ShadowIntensityValues(&base, &max, &overcast);
  const float o = g_VisualFxServices.SunHeight ? g_VisualFxServices.SunHeight() : 1.0f;
  const float c = o >= 0.0f ? 1.0f : std::sqrt(std::max(std::fabs(o) - 0.05f, 0.0f) / 0.9f);
  float l = view_render_state().cloudFlag ? overcast : 1.0f;
  float u = 0.0f;
  if (g_G2dServices.DeviceScaleValue && g_G2dServices.DeviceScaleValue(g2d, &u) && u != 0.0f) {
    const float q = 2e-5f / u;
    if (q >= 0.0f && q <= 1.0f) l *= q;
  }
  return (max * c + base) * l;
}

void draw_sky(AWIND* window, IG2D* g2d, bool reflectionPass) {
  if (!g_VisualFxServices.SkyDraw) return;
  std::uintptr_t nearClip = 0;
  if (reflectionPass) {
    g2d->GetState(G2DSTATE_USENEARCLIP, &nearClip);
    g2d->SetState(G2DSTATE_USENEARCLIP, 0);
  }
  const std::int64_t altitude = g_EyePosition.lla.alt;
  g_EyePosition.lla.alt = std::max(altitude, kSkyFloor);
  g_VisualFxServices.SkyDraw(window);
  g_EyePosition.lla.alt = altitude;
  if (reflectionPass) g2d->SetState(G2DSTATE_USENEARCLIP, nearClip);
}

double ground_under_eye(AWIND* window) {
  auto* system = dynamic_cast<CCameraViewSystem*>(window->pCameraSystem);
  return system ? system->groundElevation : 0.0;
}

void draw_volume_shadows(AWIND* window, IG2D* g2d) {
  if (!g2d->IsVolumeShadowEnabled()) return;
  if (g_G3dServices.SetMatrix) g_G3dServices.SetMatrix(g2d, 2, nullptr);
  if (!s_scene.identitySet) {
    static const MATRIXF32 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    g2d->UploadTransform(4, &identity);
    s_scene.identitySet = true;
  }
  for (int type = 1; type <= 2; ++type) {
    if (!g_G3dServices.VolumeShadowNeedRender || !g_G3dServices.VolumeShadowNeedRender(type)) continue;
    Marker marker(g2d, type == 1 ? "ShadowVolumes_Type1" : "ShadowVolumes_Type2");
    if (g_G3dServices.VolumeShadowBegin) g_G3dServices.VolumeShadowBegin(window, type);
    if (g_G3dServices.VolumeShadowRender) g_G3dServices.VolumeShadowRender(g2d, type);
    if (g_G3dServices.VolumeShadowEnd) g_G3dServices.VolumeShadowEnd(window, type);
  }
}

}  // namespace

void generate_3d(AWIND* window) {
  if (!window || !user_container_alive()) return;
  IG2D* g2d = device_of(window);
  if (!g2d) return;
  const bool mirror = window->bDoReflectionRender != 0;
  Marker marker(g2d, mirror ? "RenderReflection" : "RenderNormal");
  OZV_ASSERT_MSG(!s_scene.reflecting, "!g_bIsRenderingReflectionMap");
  if (mirror) s_scene.reflecting = true;
  if (g_G3dServices.PassWordSet) g_G3dServices.PassWordSet(0);
  g2d->SetShadowIntensity(shadow_intensity(g2d));

  const bool reflectionPass = window->reflection_pass != 0;
  const bool scene = !reflectionPass || window->reflection_terrain_count >= 2;
  if (!(reflectionPass && window->reflection_terrain_count == 0)) draw_sky(window, g2d, reflectionPass);
  if (scene) {
    if (g_G3dServices.FrameStartPoints) g_G3dServices.FrameStartPoints();
    chain_broadcast(kChainDraw3dWindow, 0, window);
  }

  s_scene.delayedAircraft = false;
  if (reflectionPass) {
    std::uint32_t flags = 0;
    visual_get(VISUAL_PARAM_FLAGS, &flags);
    visual_set(VISUAL_PARAM_FLAGS, std::uint32_t{2});
    aircraft_prepare(g2d);
    if (aircraft_visible(g2d)) aircraft_draw(g2d);
    visual_set(VISUAL_PARAM_FLAGS, flags);
  } else {
    std::uint32_t flags = 0;
    visual_get(VISUAL_PARAM_FLAGS, &flags);
    if (g_ViewServices.EfisOverlayPass) g_ViewServices.EfisOverlayPass(window);
    const bool topDown = window->pCameraSystem && window->pCameraSystem->IsOrthogonalView();
    const double above = static_cast<double>(g_EyePosition.lla.alt) * kFixedToMeters - ground_under_eye(window);
    if (!topDown || above < 8192.0) {
      aircraft_prepare(g2d);
      if (flags & 2)
        aircraft_draw(g2d);
      else
        s_scene.delayedAircraft = true;
    }
  }

  if (scene) {
    if (g_WeatherServices.CloudsSortForAlpha) g_WeatherServices.CloudsSortForAlpha(window);
    const float nearest = g_G3dServices.SceneDraw ? g_G3dServices.SceneDraw(window) : 1e10f;
    window->nearest_distance = nearest;
    chain_broadcast(kChainSceneDrawn, 0, window);
  }

  if (!reflectionPass) {
    draw_volume_shadows(window, g2d);
    if (s_scene.delayedAircraft) {
      Marker delayed(g2d, "DelayedAircraftRender");
      aircraft_draw(g2d);
    }
    if (g_VisualFxServices.LensFlareDraw) g_VisualFxServices.LensFlareDraw(window);
  }

  if (g_G3dServices.FrameStateReset) g_G3dServices.FrameStateReset();
  if (mirror) {
    OZV_ASSERT_MSG(s_scene.reflecting, "g_bIsRenderingReflectionMap");
    s_scene.reflecting = false;
  } else {
    OZV_ASSERT_MSG(!s_scene.reflecting, "!g_bIsRenderingReflectionMap");
  }
}

void shadow_map_pass(AWIND* window) {
  IG2D* g2d = window ? device_of(window) : nullptr;
  if (!g2d) return;
  std::uintptr_t saved = 0;
  g2d->GetState(kRenderState14, &saved);
  g2d->SetState(kRenderState14, 0);
  if (window->shadow_pass && user_container_alive()) {
    aircraft_prepare(g2d);
    if (aircraft_visible(g2d)) {
      Marker marker(g2d, "ShadowMapRender");
      aircraft_draw(g2d);
    }
  }
  if (g_G3dServices.FrameStateReset) g_G3dServices.FrameStateReset();
  g2d->SetState(kRenderState14, saved);
}

std::uint32_t window_border_code(const AWIND* window, int views) {
  if (views > 1 && window && window->active) {
    const std::uint32_t light = g_G2dServices.LightLevel ? g_G2dServices.LightLevel() : 0;
    return light >= 0x8000 ? 0x691F : 0x6910;
  }
  return 0x6900;
}

void window_colour_border(AWIND* window) {
  if (!window || !window->pAppDevice) return;
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  OZV_ASSERT_MSG(views.count < MAX_WINDOWS, "allcount < MAX_WINDOWS");
  const std::uint32_t code = window_border_code(window, views.count);
  IG2D* g2d = device_of(window);
  Marker marker(g2d, "WindowColourBorder");
  const RECT rect{0, 0, window->offscreen.dim.x, window->offscreen.dim.y};
  window->pAppDevice->FillRect(&rect, colormap(code));
}

void axis_vertices_init() {
  const std::uint32_t colour = window_settings().axisIndicatorColor;
  for (G2DTLVERTEX& v : s_scene.axis) v = G2DTLVERTEX{0, 0, 0.1f, 1.0f, colour, 0xFFFFFFFF, 0, 0};
}

void axis_generate(AWIND* window, IG2D* device, CCameraView* view) {
  if (!window) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No AWind");
    return;
  }
  if (!device) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No Renderer");
    return;
  }
  if (!view || !view->definition) return;
  const CCameraDefinition* d = view->definition;
  const XYWH& vp = window->ViewPort;
  if (d->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL) {
    if (d->showAxis == CAMERA_AXIS_OFF) return;
    const std::int32_t m = std::min(vp.size_x / 32, vp.size_y / 32);
    const std::uint32_t colour = window_settings().mapCrossHairColor;
    device->FillRect(static_cast<std::uint32_t>(vp.size_x / 2), static_cast<std::uint32_t>(vp.size_y / 2 - m), 1,
                     2 * m, colour);
    device->FillRect(static_cast<std::uint32_t>(vp.size_x / 2 - m), static_cast<std::uint32_t>(vp.size_y / 2),
                     2 * m, 1, colour);
    return;
  }
  const int style = window_settings().axisIndicator;
  const bool shown =
      d->showAxis == CAMERA_AXIS_ON || (d->showAxis == CAMERA_AXIS_FRONT_ONLY && view->viewDirection.m_fHeading == 0.0f);
  if (style < 1 || style > 3 || !shown) return;
  IG2DMaterial* material =
      g_G2dServices.CreateGeneralMaterial ? g_G2dServices.CreateGeneralMaterial(kAxisMaterialFlags) : nullptr;
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "spMaterial");
    return;
  }
  material->SetNoZWrite(true);
  material->SetPrelit(true);
  material->SetRenderFlagBit4(true);
  const float cx = static_cast<float>(vp.x) + static_cast<float>(vp.size_x) / 2.0f;
  const float cy = static_cast<float>(vp.y) + static_cast<float>(vp.size_y) / 2.0f;
  const float w = static_cast<float>(vp.size_x);
  G2DTLVERTEX* v = s_scene.axis;
  if (style == 1) {
    const float dd = w / 128.0f;
    const float pts[4][2] = {{cx - dd, cy}, {cx + dd, cy}, {cx - dd, cy - dd}, {cx + dd, cy - dd}};
    for (int i = 0; i < 4; ++i) {
      v[i].x = pts[i][0];
      v[i].y = pts[i][1];
    }
    device->Draw(material, G2DPT_POINTLIST, G2DVT_TLVERTEX, v, 4, static_cast<const std::uint16_t*>(nullptr), 0, 0);
  } else {
    const float c = style == 2 ? w / 64.0f : w / 32.0f;
    const float pts[5][2] = {{cx - 2 * c, cy}, {cx - c, cy}, {cx, cy + c}, {cx + c, cy}, {cx + 2 * c, cy}};
    for (int i = 0; i < 5; ++i) {
      v[i].x = pts[i][0];
      v[i].y = pts[i][1];
    }
    device->Draw(material, G2DPT_LINELIST, G2DVT_TLVERTEX, v, 5, kAxisLines, 8, 0);
  }
  material->Release();
}

void scene_pass_install() {
  ViewServices& v = g_ViewServices;
  v.Generate3d = &generate_3d;
  v.ShadowCastersDraw = &shadow_map_pass;
  v.BorderGenerate = &window_colour_border;
  v.AxisVerticesInit = &axis_vertices_init;
  v.AxisGenerate = [](AWIND* window) {
    auto* system = window ? dynamic_cast<CCameraViewSystem*>(window->pCameraSystem) : nullptr;
    axis_generate(window, window ? device_of(window) : nullptr, system ? system->GetCurrentCameraView() : nullptr);
  };
}
