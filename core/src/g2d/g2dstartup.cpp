#include "core/src/g2d/g2dstartup.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "core/src/api/apiapp.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/g2d/d3d10/d3d10shadercombo.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/displaysettings.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/g2dmaterialcreate.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dtexture.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/g2d/generalmaterial.h"
#include "core/src/g2d/pixelcopy.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/terrain/ptcimage_iface.h"
#include "core/src/window/window_services.h"

OZV_DBG_OBJ(0);

G2DShadowSwitches g_G2dShadowSwitches;
std::chrono::milliseconds g_G2dUnitTestPause{2000};

const char* const g_G2dDebugMenuLabels[G2D_DEBUG_MENU_ITEMS] = {
    "G2D Debug Window",
    "G2D Performance Debug Window",
    "G2D ZBuffer Window",
    "G2D Graphs",
    "G2D Texture Window",
    "G2D PostProcess (Gen)",
    "G2D PostProcess (Day)",
    "G2D PostProcess (Night)",
    "G2D Adaptive Luminance (Day)",
    "G2D Adaptive Luminance (Night)",
    "G2D PostProcess SSAO",
    "G2D PBR Debug",
    "G2D IBL Debug",
    "G2D Shader Debug",
    "G2D LightScattering1",
    "G2D LightScattering2",
    "G2D LightScattering3",
    "G2D LightScattering4",
    "G2D Shadow Debug",
    "G2D Terrain Shader Debug",
    "G2D Cloud Debug",
    "G2D Wireframe Debug",
};

namespace {

// The menu id that asks the menu code for the next free callback id.
constexpr std::uint16_t kNextCallbackId = 0x7F00;
constexpr std::uint32_t kLegacyShader = G2DSHADER_GENERAL_LEGACY;

// The window each menu item opens, in menu order; the shadow item opens
// this module's own window.
constexpr int kItemWindows[G2D_DEBUG_MENU_ITEMS] = {
    DEBUG_WINDOW_G2D,
    DEBUG_WINDOW_PERFORMANCE,
    DEBUG_WINDOW_ZBUFFER,
    DEBUG_WINDOW_GRAPHS,
    DEBUG_WINDOW_TEXTURE,
    DEBUG_WINDOW_POST_GENERAL,
    DEBUG_WINDOW_POST_HDR_DAY,
    DEBUG_WINDOW_POST_HDR_NIGHT,
    DEBUG_WINDOW_ADAPTIVE_LUMINANCE_DAY,
    DEBUG_WINDOW_ADAPTIVE_LUMINANCE_NIGHT,
    DEBUG_WINDOW_POST_SSAO,
    DEBUG_WINDOW_PBR,
    DEBUG_WINDOW_IBL,
    DEBUG_WINDOW_SHADER,
    DEBUG_WINDOW_LIGHT_SCATTERING1,
    DEBUG_WINDOW_LIGHT_SCATTERING2,
    DEBUG_WINDOW_LIGHT_SCATTERING3,
    DEBUG_WINDOW_LIGHT_SCATTERING4,
    -1,
    DEBUG_WINDOW_TERRAIN_SHADER,
    DEBUG_WINDOW_CLOUD,
    DEBUG_WINDOW_WIREFRAME,
};

void shadow_window_open() {
  if (!g_ShellServices.ParamEditCreate) return;
  IParamEdit* edit = g_ShellServices.ParamEditCreate("G2D Debug Shadows Window", 1);
  if (!edit) return;
  const DWORD separator = PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY;
  G2DShadowSwitches& s = g_G2dShadowSwitches;
  edit->AddParam(separator, "", nullptr, 0, 0, 0, 0, 0, nullptr);
  edit->AddParam(PARAM_KIND_BITS32, "Debug Enable Volume Shadows", &s.volumeShadows, 1, 0, 1, 0, 1, nullptr);
  edit->AddParam(PARAM_KIND_BITS32, "Debug Enable Shadow Mapping", &s.shadowMapping, 1, 0, 1, 0, 1, nullptr);
  edit->AddParam(PARAM_KIND_BITS32, "Debug Enable Flat Shadows", &s.flatShadows, 1, 0, 1, 0, 1, nullptr);
  edit->AddParam(PARAM_KIND_BITS32, "Debug Enable Cloud Shadow Maps", &s.cloudShadowMaps, 1, 0, 1, 0, 1, nullptr);
  edit->AddParam(separator, "", nullptr, 0, 0, 0, 0, 0, nullptr);
  edit->AddParam(PARAM_KIND_BITS32, "Allow Scenery Item Shadows", &s.sceneryItemShadows, 1, 0, 1, 0, 1, nullptr);
  edit->AddParam(separator, "", nullptr, 0, 0, 0, 0, 0, nullptr);
}

template <int K>
void open_item() {
  if (kItemWindows[K] < 0) {
    shadow_window_open();
    return;
  }
  if (auto open = g_G2dServices.DebugWindowOpen[kItemWindows[K]]) open();
}

template <std::size_t... K>
constexpr auto make_item_callbacks(std::index_sequence<K...>) {
  return std::array<MENU_CALLBACK, sizeof...(K)>{&open_item<static_cast<int>(K)>...};
}
constexpr auto kItemCallbacks = make_item_callbacks(std::make_index_sequence<G2D_DEBUG_MENU_ITEMS>());

void debug_menu_append() {
  for (int i = 0; i < G2D_DEBUG_MENU_ITEMS; ++i) {
    MENU_ITEM_DEF item = {IDM_DEBUG2, kNextCallbackId, 0,       0, nullptr, g_G2dDebugMenuLabels[i], nullptr,
                          kItemCallbacks[i]};
    menu_append_common(&item);
  }
}

// A [GRAPHICS] integer as atoi reads it; a missing key leaves the value.
void read_graphics_int(const char* key, std::int32_t* value) {
  CONFIG_READER* reader = get_config_object(nullptr, 0);
  if (!reader) return;
  char text[1024];
  if (reader->get_string("GRAPHICS", key, text, sizeof text) > 0) *value = std::atoi(text);
}

void take_manager_down(DisplayDeviceManager* manager) {
  manager->Shutdown();
  display_devices_services_clear();
  if (g_pDisplayDeviceManager == manager) g_pDisplayDeviceManager = nullptr;
  delete manager;
  if (g_DialogsServices.XuiUninitVisuals) g_DialogsServices.XuiUninitVisuals();
}

// Four bytes in memory order, least significant first: -1, 0 or 1.
int compare_bytes(std::uint32_t a, std::uint32_t b) {
  for (int i = 0; i < 4; ++i) {
    const unsigned x = (a >> (8 * i)) & 0xFF, y = (b >> (8 * i)) & 0xFF;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int compare_ordered(std::uint32_t a, std::uint32_t b) { return a == b ? 0 : (a < b ? -1 : 1); }

// The layer callback of the self-test: one triangle on the window.
void unittest_draw_window(AWIND* window, std::int32_t*) {
  DisplayDevice* device = window ? window->pAppDevice : nullptr;
  OZV_ASSERT_MSG(device, "pDevice");
  IG2D* renderer = device ? device->GetIG2D() : nullptr;
  OZV_ASSERT_MSG(renderer, "pRenderer");
  if (!renderer) return;
  window->ViewRect.size_x = window->pixel.size_x;
  window->ViewRect.size_y = window->pixel.size_y;
  // Left-handed look-at from (0, 0, -10) to the origin, up +y.
  MATRIXF32 view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
  const MATRIXF32 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  renderer->SetState(G2DSTATE_VIEW_MATRIX, reinterpret_cast<std::uintptr_t>(&view));
  renderer->SetState(G2DSTATE_WORLD_MATRIX, reinterpret_cast<std::uintptr_t>(&identity));
  const int began = renderer->Begin(window);
  OZV_ASSERT_MSG(began == 0, "0x00000000 == pRenderer->Begin(pWindow)");
  if (began != 0) return;
  auto* material = new CG2DGeneralMaterial(kLegacyShader);
  OZV_ASSERT_MSG(material, "spMaterial");
  material->SetPrelit(true);
  const G2DTLVERTEX triangle[3] = {
      {0, 1, 0, 1, 0xFFFF0000u, 0, 0, 0},
      {1, -1, 0, 1, 0xFF00FF00u, 0, 0, 0},
      {-1, -1, 0, 1, 0xFF0000FFu, 0, 0, 0},
  };
  renderer->Draw(material, G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, triangle, 3, static_cast<const std::uint16_t*>(nullptr), 0, 0);
  const int ended = renderer->End();
  OZV_ASSERT_MSG(ended == 0, "0x00000000 == pRenderer->End()");
  material->Release();
}

const UNITTEST_EXPORT kSelfTests[] = {{"_UNITTEST_G2D@0", &UNITTEST_G2D}};

}  // namespace

G2DMultisampleSettings& g2d_multisample_settings() {
  static G2DMultisampleSettings settings;
  return settings;
}

void g2d_init() {
  // The skinned controls' code page and the PTC factory's own module have no
  // counterpart here; what they feed is reached through their slots below.
  G2DMultisampleSettings& ms = g2d_multisample_settings();
  if (ms.pending) {
    read_graphics_int("MultiSamplesPerPixel", &ms.count);
    read_graphics_int("MultiSampleQuality", &ms.quality);
    ms.pending = false;
  }
  g2d_readDPUPBufferSize();

  if (!g_G2dServices.DisplayDeviceManagerCreate) {
    OZV_TRACE(3, "g2d_init: no graphics back end\n");
    return;
  }
  DisplayDeviceManager* manager = nullptr;
  if (!g_G2dServices.BackEndAvailable || g_G2dServices.BackEndAvailable()) {
    if (g_pDisplayDeviceManager) {
      OZV_ASSERT_MSG(false, "!m_pInstance");
    } else {
      manager = g_G2dServices.DisplayDeviceManagerCreate();
      g_pDisplayDeviceManager = manager;
    }
  }
  if (manager) {
    display_devices_services_fill();
    manager->Initialize();
    const int built = manager->BuildDevices();
    if (built != 0) {
      display_fatal_error(built);
      take_manager_down(manager);
      manager = nullptr;
    }
  }
  if (!manager) {
    application_exit(1);
    return;
  }
  g2d_init_texture_manager();
  g2d_texture_read_settings();
  if (!g_pPTCImageFactory && g_ImageCodecServices.CreatePTCImageFactory)
    g_pPTCImageFactory = g_ImageCodecServices.CreatePTCImageFactory();
  InitDXTColourTables();
  if (g_G2dServices.FontsPreload) g_G2dServices.FontsPreload();
  debug_menu_append();
}

void g2d_deinit() {
  if (g_G2dServices.DrawObjectFactoryDelete) g_G2dServices.DrawObjectFactoryDelete();
  if (g_G2dServices.FontsFree) g_G2dServices.FontsFree();
  delete g_pPTCImageFactory;
  g_pPTCImageFactory = nullptr;
  g2d_deinit_texture_manager();
  if (g_G2dServices.DebugGraphsClear) g_G2dServices.DebugGraphsClear();
}

IG2DTexture* g2d_CreateTexture(const char* name, std::uint32_t fallbackRGBA, const std::uint32_t* paths,
                               std::uint32_t pathCount) {
  auto* texture = new CG2DTexture;
  OZV_ASSERT_MSG(name != nullptr, "pszTextureName != NULL");
  OZV_ASSERT_MSG(paths != nullptr, "pPaths != NULL");
  OZV_ASSERT_MSG(pathCount != 0, "uPathCount != 0");
  if (!texture) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to create new CG2DTexture!");
    return nullptr;
  }
  texture->SetFallbackRGBA(fallbackRGBA);
  if (!texture->SetTextureName(name)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to set texture name!");
    texture->Release();
    return nullptr;
  }
  if (!texture->SetTextureSearchPaths(paths, pathCount)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to set texture search paths!");
    texture->Release();
    return nullptr;
  }
  return texture;
}

IG2DTexture* g2d_CreateTextureFromHandle(CAssociation* handle) {
  if (!handle) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid texture handle");
    return nullptr;
  }
  g2d_texture_addref(handle);
  return new G2DTextureHandleWrapper(handle);
}

IG2DTexture* g2d_CreateTextureFromRenderTargetHandle(IG2D*, std::uint32_t renderTarget) {
  if (renderTarget == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid texture handle");
    return nullptr;
  }
  return new G2DTextureHandleWrapper(renderTarget);
}

std::int32_t g2d_CompareTextures(IG2DTexture* texture1, IG2DTexture* texture2) {
  OZV_ASSERT_MSG(texture1 != nullptr, "pTexture1 != NULL");
  OZV_ASSERT_MSG(texture2 != nullptr, "pTexture2 != NULL");
  if (texture1 == texture2) return 0;
  if (!texture1 || !texture2) return texture1 ? 1 : -1;
  // Ordered comparisons throughout: a wrapping difference is no order.
  if (int c = compare_ordered(texture1->GetHash(), texture2->GetHash())) return c;
  if (int c = compare_bytes(texture1->GetFallbackRGBA(), texture2->GetFallbackRGBA())) return c;
  const std::uint32_t *paths1 = nullptr, *paths2 = nullptr;
  std::uint32_t count1 = 0, count2 = 0;
  texture1->GetTextureSearchPaths(&paths1, &count1);
  texture2->GetTextureSearchPaths(&paths2, &count2);
  if (count1 == count2 && count1 && paths1 && paths2) {
    const int c = std::memcmp(paths1, paths2, count1 * sizeof(std::uint32_t));
    if (c) return c < 0 ? -1 : 1;
  }
  const int c = string_compare_ignore_case(texture1->GetTextureName(), texture2->GetTextureName());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

std::uint32_t float_bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

int compare_float_bytes(float a, float b) { return compare_bytes(float_bits(a), float_bits(b)); }

// The general legacy kind first, then the others in ascending order.
int compare_kinds(std::uint32_t a, std::uint32_t b) {
  if (a == b) return 0;
  if (a == G2DSHADER_GENERAL_LEGACY) return -1;
  if (b == G2DSHADER_GENERAL_LEGACY) return 1;
  return a < b ? -1 : 1;
}

int compare_texture_slots(IG2DTexture* a, IG2DTexture* b) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  return g2d_CompareTextures(a, b);
}

// A key that applies only under a condition: materials that differ in the
// condition are ordered by it, so the order stays the same both ways.
template <class Key>
int compare_conditional(bool on1, bool on2, Key key) {
  if (on1 != on2) return on1 ? 1 : -1;
  return on1 ? key() : 0;
}

}  // namespace

std::int32_t g2d_CompareMaterials(CG2DGeneralMaterial* m1, CG2DGeneralMaterial* m2) {
  OZV_ASSERT_MSG(m1 != nullptr, "pMaterial1 != NULL");
  OZV_ASSERT_MSG(m2 != nullptr, "pMaterial2 != NULL");
  if (m1 == m2) return 0;
  if (!m1 || !m2) return m1 ? 1 : -1;
  if (int c = compare_kinds(m1->GetShader(), m2->GetShader())) return c;
  if (int c = compare_ordered(m1->GetHash(), m2->GetHash())) return c;
  IG2DTexture* const t1[] = {m1->GetDiffuseTexture(),  m1->GetBumpTexture(),     m1->GetDetailTexture(),
                             m1->GetEmissiveTexture(), m1->GetEnvironmentTexture(), m1->GetFresnelTexture(),
                             m1->GetSpecularTexture()};
  IG2DTexture* const t2[] = {m2->GetDiffuseTexture(),  m2->GetBumpTexture(),     m2->GetDetailTexture(),
                             m2->GetEmissiveTexture(), m2->GetEnvironmentTexture(), m2->GetFresnelTexture(),
                             m2->GetSpecularTexture()};
  for (int i = 0; i < 7; ++i)
    if (int c = compare_texture_slots(t1[i], t2[i])) return c;
  std::uint32_t f1[2] = {}, f2[2] = {};
  m1->GetFlags32(&f1[0], &f1[1]);
  m2->GetFlags32(&f2[0], &f2[1]);
  if (int c = compare_ordered(f1[0], f2[0])) return c;
  if (int c = compare_ordered(f1[1], f2[1])) return c;
  std::uint32_t s1 = 0, d1 = 0, s2 = 0, d2 = 0;
  m1->GetBlendModes(&s1, &d1);
  m2->GetBlendModes(&s2, &d2);
  if (int c = compare_bytes(s1, s2)) return c;
  if (int c = compare_bytes(d1, d2)) return c;
  const G2DMATERIAL& r1 = *m1->GetMaterialRecord();
  const G2DMATERIAL& r2 = *m2->GetMaterialRecord();
  if (int c = compare_bytes(m1->GetDiffuseColor(), m2->GetDiffuseColor())) return c;
  if (int c = compare_bytes(m1->GetSpecularColor(), m2->GetSpecularColor())) return c;

  const auto floats = [](float a, float b) { return [a, b] { return compare_float_bytes(a, b); }; };
  if (int c = compare_conditional(m1->Bit(0, 0), m2->Bit(0, 0), floats(r1.power, r2.power))) return c;
  if (int c = compare_conditional(t1[2] != nullptr, t2[2] != nullptr, floats(r1.detailScale, r2.detailScale)))
    return c;
  if (int c = compare_conditional(t1[1] != nullptr, t2[1] != nullptr, floats(r1.bumpScale, r2.bumpScale))) return c;
  std::uint32_t em1 = 0, em2 = 0;
  float ev1 = 0, ev2 = 0;
  m1->GetEnvironmentBlendModeAndValue(&em1, &ev1);
  m2->GetEnvironmentBlendModeAndValue(&em2, &ev2);
  if (int c = compare_conditional(em1 != 1, em2 != 1, floats(ev1, ev2))) return c;
  bool p1 = false, p2 = false;
  float po1 = 0, po2 = 0;
  m1->GetEnablePrecipitationOffsetAndValue(&p1, &po1);
  m2->GetEnablePrecipitationOffsetAndValue(&p2, &po2);
  if (int c = compare_conditional(p1, p2, floats(po1, po2))) return c;
  if (int c = compare_conditional(t1[6] != nullptr, t2[6] != nullptr, floats(r1.specularScale, r2.specularScale)))
    return c;
  const auto bloomFloor = [](CG2DGeneralMaterial* m) { return (m->Bit(0, 27) || m->Bit(0, 28)) && !m->Bit(0, 25); };
  if (int c = compare_conditional(bloomFloor(m1), bloomFloor(m2),
                                  floats(r1.specularBloomFloor, r2.specularBloomFloor)))
    return c;
  if (int c = compare_float_bytes(m1->GetAmbientLightScale(), m2->GetAmbientLightScale())) return c;
  std::uint32_t am1 = 0, am2 = 0;
  float at1 = 0, at2 = 0;
  m1->GetAlphaTestModeAndThreshold(&am1, &at1);
  m2->GetAlphaTestModeAndThreshold(&am2, &at2);
  if (int c = compare_conditional(m1->Bit(0, 22), m2->Bit(0, 22), [&] {
        if (int k = compare_bytes(am1, am2)) return k;
        return compare_float_bytes(at1, at2);
      }))
    return c;
  bool fa1 = false, fa2 = false;
  float fv1 = 0, fv2 = 0;
  m1->GetFinalAlphaBlendModeAndValue(&fa1, &fv1);
  m2->GetFinalAlphaBlendModeAndValue(&fa2, &fv2);
  return compare_conditional(fa1, fa2, floats(fv1, fv2));
}

bool g2d_DestroyRenderTarget(HRENDERTARGET renderTarget) {
  for (G2DBaseDevice* device = g_G2D.head; device; device = device->NextDevice()) {
    if (device->ValidateRenderTarget(renderTarget) != 0) continue;
    const HRESULT hr = device->DestroyRenderTarget(renderTarget);
    OZV_ASSERT_MSG(hr == 0, "0x00000000 == pDevice->DestroyRenderTarget(uHandle)");
    return true;
  }
  return false;
}

void g2d_DestroyOcclusionQuery(std::uint32_t query) {
  for (G2DBaseDevice* device = g_G2D.head; device; device = device->NextDevice())
    device->DestroyOcclusionQuery(query);
}

void g2d_WaitForDesktop() {}

int UNITTEST_G2D() {
  UnitTestManager* tests = GetUnitTestManager();
  if (!tests->IsStateReached("window_ready")) return 1;
  if (g_WindowServices.WindowListSetUiFlag) g_WindowServices.WindowListSetUiFlag(0);
  app_window_enumerate_layers(&unittest_draw_window, nullptr);
  std::this_thread::sleep_for(g_G2dUnitTestPause);
  return 0;
}

void g2d_services_install() {
  g_G2dServices.G2dInit = &g2d_init;
  g_G2dServices.G2dDeinit = &g2d_deinit;
  display_settings_services_fill();
  g2d_material_services_install();
  g_G2dServices.CreateTexture = &g2d_CreateTexture;
  unittest_module_register("g2d", kSelfTests, 1);
}
