// The device base: construction, the device list, the frame protocol, the
// target window, the viewport and the clear-state stack.
#include "core/src/g2d/g2dbasedevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/window/awind.h"

OZV_DBG_OBJ(0);

namespace {

constexpr MATRIXF32 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr std::uint32_t kDefaultDay = 32768;
constexpr std::uint32_t kDefaultNight = 4096;
constexpr std::uint32_t kShaderGeneral = 41;

void release(IG2DMaterial*& m) {
  if (m) m->Release();
  m = nullptr;
}

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f)); }

}  // namespace

G2DThresholds g2d_thresholds_from(int day, int night) {
  G2DThresholds t{kDefaultDay, kDefaultNight};
  if (day >= 1 && day <= 65535) t.day = static_cast<std::uint32_t>(day);
  if (night >= 1 && night <= 65535) t.night = static_cast<std::uint32_t>(night);
  if (t.day <= t.night) t = {kDefaultDay, kDefaultNight};
  return t;
}

G2DThresholds g2d_thresholds_read() {
  int day = static_cast<int>(kDefaultDay);
  int night = static_cast<int>(kDefaultNight);
  configuration_int_get("GRAPHICS", "DAY_THRESHOLD", &day);
  configuration_int_get("GRAPHICS", "NIGHT_THRESHOLD", &night);
  return g2d_thresholds_from(day, night);
}

G2DBaseDevice::G2DBaseDevice(G2DBaseShaderManager* shaderManager, std::uint32_t deviceIndex)
    : m_uDeviceIndex(deviceIndex), m_pShaderManager(shaderManager) {
  m_uSkinMatrices = 22;
  void* block = nullptr;
  memory_alloc(MEMORY_KIND_DEFAULT, sizeof(MATRIXF32) * m_uSkinMatrices, &block, 0);
  m_pSkinMatrices = static_cast<MATRIXF32*>(block);
  if (!m_pSkinMatrices) m_uSkinMatrices = 0;
  for (ClearState& c : m_clear) c = {7, 82.0f / 255.0f, 135.0f / 255.0f, 172.0f / 255.0f, 1.0f};

  m_pDeviceLinkNext = g_G2D.head;
  if (g_G2D.head) g_G2D.head->m_pDeviceLinkPrevious = this;
  g_G2D.head = this;

  m_matWorld = m_matView = m_matProj = m_matShadowProj = m_matShadowView = kIdentity;
  m_matViewNorm = m_matProjAdj = m_matWorldView = m_matViewNormInv = m_matWVP = kIdentity;
  for (MATRIXF32& b : m_bones) b = kIdentity;
  for (std::uint32_t i = 0; i < m_uSkinMatrices; ++i) m_pSkinMatrices[i] = kIdentity;
  m_uDirty = 0x400;

  g_G2D.thresholds = g2d_thresholds_read();
  ++g_G2D.liveDevices;

  static const std::uint32_t kNoPath[] = {0};
  IG2DTexture* halo = g_G2dServices.CreateTexture ? g_G2dServices.CreateTexture("halo.dds", 0xFF000000, kNoPath, 1)
                                                  : nullptr;
  OZV_ASSERT_MSG(halo, "spLightTexture");

  auto general = [] { return g_G2dServices.CreateGeneralMaterial ? g_G2dServices.CreateGeneralMaterial(kShaderGeneral) : nullptr; };
  m_spLightMaterial = general();
  OZV_ASSERT_MSG(m_spLightMaterial, "m_spLightMaterial");
  if (IG2DMaterial* m = m_spLightMaterial) {
    m->SetDiffuseTexture(halo);
    m->SetDiffuseColor(0xFF000000);
    m->SetBlendModes(2, 2);
    m->SetPrelit(true);
    m->SetNoZWrite(true);
    m->SetRenderFlagBit4(true);
  }
  m_spRectMaterialNoAlpha = general();
  OZV_ASSERT_MSG(m_spRectMaterialNoAlpha, "m_spRectMaterialNoAlpha");
  if (IG2DMaterial* m = m_spRectMaterialNoAlpha) {
    m->SetPrelit(true);
    m->SetNoZTest(true);
    m->SetNoZWrite(true);
    m->SetDiffuseColor(0xFFFFFFFF);
  }
  m_spRectMaterialWithAlpha = general();
  OZV_ASSERT_MSG(m_spRectMaterialWithAlpha, "m_spRectMaterialWithAlpha");
  if (IG2DMaterial* m = m_spRectMaterialWithAlpha) {
    m->SetPrelit(true);
    m->SetNoZTest(true);
    m->SetNoZWrite(true);
    m->SetBlendModes(5, 6);
    m->SetDiffuseColor(0xFFFFFFFF);
  }
  if (halo) halo->Release();
}

G2DBaseDevice::~G2DBaseDevice() {
  memory_free_ptr(m_pClipCodes);
  memory_free_ptr(m_pTransformed);
  m_uTransformCapacity = 0;
  release(m_spLastMaterial);
  release(m_spOverrideMaterial);
  release(m_spCurrentMaterial);
  release(m_spRectMaterialNoAlpha);
  release(m_spRectMaterialWithAlpha);
  release(m_spLightMaterial);
  for (TextureStage& s : m_stages)
    if (s.texture) s.texture->Release();
  void* block = m_pSkinMatrices;
  if (block) memory_free(&block);
  delete m_pPickObjectHolder;
  for (auto& entry : m_queries) delete entry.second.query;
}

void G2DBaseDevice::FreeDevice(int deleteFlag) {
  ReleaseDeviceResources();
  if (g_G2D.head == this) {
    g_G2D.head = m_pDeviceLinkNext;
    if (m_pDeviceLinkNext) m_pDeviceLinkNext->m_pDeviceLinkPrevious = nullptr;
  } else {
    OZV_ASSERT(m_pDeviceLinkPrevious);
    if (m_pDeviceLinkPrevious) m_pDeviceLinkPrevious->m_pDeviceLinkNext = m_pDeviceLinkNext;
    if (m_pDeviceLinkNext) m_pDeviceLinkNext->m_pDeviceLinkPrevious = m_pDeviceLinkPrevious;
  }
  m_pDeviceLinkNext = m_pDeviceLinkPrevious = nullptr;
  --g_G2D.liveDevices;
  if (deleteFlag & 0xFF) delete this;
}

void G2DBaseDevice::ReportNoShaderManager() {
  // Without a shader layer nothing can be drawn; say so once per device.
  if (m_bNoShaderManagerReported) return;
  m_bNoShaderManagerReported = true;
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No shader manager: drawing and shader reloads do nothing");
}

void G2DBaseDevice::ReleaseDeviceResources() {
  for (std::uint32_t i = 0; i < kMaxSimultaneousTextures; ++i) SetState(G2DSTATE_TEXTURE0 + i, 0);
  if (g_G2dServices.TextureManagerFreeDeviceTextures) g_G2dServices.TextureManagerFreeDeviceTextures(m_uDeviceIndex);
  if (m_pShaderManager) m_pShaderManager->Unload();
  OcclusionQueryDeinit();
}

void G2DBaseDevice::InvalidateDeviceResources() {
  ReleaseDeviceResources();
  m_uDirty |= 0x400;
}

void G2DBaseDevice::SetShaderManagerOption(std::uint32_t a, std::uint32_t b) {
  if (m_pShaderManager) m_pShaderManager->SetOption(a, b);
}

int G2DBaseDevice::EnsureShadersLoaded() {
  if (!m_pShaderManager) {
    ReportNoShaderManager();
    return 0;
  }
  m_pShaderManager->EnsureLoaded();
  if (int loaded = m_pShaderManager->IsLoaded()) return loaded;
  return m_pShaderManager->LoadAll(this);
}

void G2DBaseDevice::InvalidateDeviceTextures() { SetFogColor(0); }

void* G2DBaseDevice::GetInstanceRenderer() {
  OZV_ASSERT_MSG(false, "m_pInstance");
  return nullptr;
}

IG2DOcclusionQuery* G2DBaseDevice::CreateG2DOcclusionQuery() {
  OZV_ASSERT_MSG(false, "NOT IMPLEMENTED");
  return nullptr;
}

int G2DBaseDevice::BeginR2T(HRENDERTARGET) {
  OZV_ASSERT(FALSE);
  return static_cast<int>(G2D_FAILED);
}

int G2DBaseDevice::Clear(std::uint32_t, std::uint32_t, float, std::uint32_t) {
  OZV_ASSERT(FALSE);
  return static_cast<int>(G2D_FAILED);
}

HRESULT G2DBaseDevice::Texture(std::uint32_t, G2DTextureHandle*) {
  OZV_ASSERT(FALSE);
  return static_cast<HRESULT>(0x80004005);
}

AWIND* G2DBaseDevice::GetTargetAWind() {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  return m_pTargetWindow;
}

void G2DBaseDevice::SetTargetAWind(AWIND* window) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  m_pTargetWindow = window;
}

void G2DBaseDevice::SetCameraFlag(int flag) {
  std::uint32_t answer = 1;
  const bool camera = m_pTargetWindow && g_G2dServices.CameraFlagQuery &&
                      g_G2dServices.CameraFlagQuery(m_pTargetWindow, &answer);
  m_bCameraFlag = camera && answer == 0 ? static_cast<std::uint8_t>(flag) : 0;
}

// ---- frame protocol -----------------------------------------------------

int G2DBaseDevice::BeginScene() {
  if (g_G2D.shaderReloadStamp > m_uShaderReloadSeen) {
    m_uShaderReloadSeen = g_G2D.shaderReloadStamp;
    if (m_pShaderManager) {
      m_pShaderManager->Unload();
      m_pShaderManager->LoadAll(this);
    } else {
      ReportNoShaderManager();
    }
    for (D3D10DisplayDevice* d : m_displayDevices) d->ReloadShaders();
  }
  if (m_bInScene) {
    OZV_ASSERT(!m_bInScene);
    return static_cast<int>(G2D_REFUSED);
  }
  m_bInScene = 1;
  if (m_pShaderManager) {
    std::uint32_t& calls = m_pShaderManager->DrawCallCount();
    if (calls) g_G2D.previousSceneDrawCalls = calls;
    calls = 0;
  }
  G2DFrameStats& s = g_G2D.stats;
  if (s.frame != g_G2D.frameNumber) {
    s = {};
    s.frame = g_G2D.frameNumber;
    s.scenes = 1;
  } else {
    ++s.scenes;
  }
  if (m_uDeviceIndex < MAX_DEVICES && g_G2D.textureRequest[m_uDeviceIndex]) {
    __atomic_store_n(&g_G2D.textureRequest[m_uDeviceIndex], 0, __ATOMIC_RELEASE);
    if (g_G2dServices.TextureManagerBeginFrame) g_G2dServices.TextureManagerBeginFrame(this);
  }
  for (std::uint32_t i = 0; i < 7; ++i) {
    m_aux[i].enabled = 0;
    OZV_ASSERT(m_dwPerfLevel >= EffectPerfLevel_MaxShader11);
    m_aux[i].enabled = i + 1 < GetMaxVertexStreams();
  }
  return 0;
}

HRESULT G2DBaseDevice::EndScene() {
  if (!m_bInScene) {
    OZV_ASSERT(m_bInScene);
    return G2D_REFUSED;
  }
  m_bInScene = 0;
  return 0;
}

int G2DBaseDevice::Begin(AWIND* window) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  SetTargetAWind(window);
  SetViewport(window);
  PickBegin();
  UpdateFog(window);

  G2DLIGHTVALUES lv{};
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  if (g_G2dServices.GetLightValues) g_G2dServices.GetLightValues(&lv);
  if (g_G2D.trace) {
    const float* d = lv.lightSource;
    OZV_TRACE(3, "light_source = (%f,%f,%f) %f\n", d[0], d[1], d[2], std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    OZV_TRACE(3, "     ambient = (%f,%f,%f)\n", lv.ambient[0], lv.ambient[1], lv.ambient[2]);
    OZV_TRACE(3, "     diffuse = (%f,%f,%f)\n", lv.diffuse[0], lv.diffuse[1], lv.diffuse[2]);
  }
  SetState(G2DSTATE_AMBIENT, 0xFF000000u | channel(lv.ambient[0]) << 16 | channel(lv.ambient[1]) << 8 |
                                 channel(lv.ambient[2]));
  G2DLIGHT sun{};
  sun.type = 3;
  for (int i = 0; i < 3; ++i) {
    sun.diffuse[i] = sun.specular[i] = lv.diffuse[i];
    sun.direction[i] = lv.lightSource[i];
  }
  SetState(G2DSTATE_LIGHT0, reinterpret_cast<std::uintptr_t>(&sun));
  SetState(G2DSTATE_WORLD_MATRIX, reinterpret_cast<std::uintptr_t>(&kIdentity));
  ComputeClipDistances(window);
  UpdateProjectionMatrix(window);

  for (int i = 0; i < 3; ++i) {
    m_sunDirection[i] = -lv.sunDirection[i];
    m_moonDirection[i] = -lv.moonDirection[i];
  }
  const float b = std::fmin(1.0f, std::fmax(0.0f, -lv.sunDirection[1]));
  m_uSunColor = 0xFF000000u;
  for (int i = 0; i < 3; ++i)
    m_uSunColor |= static_cast<std::uint32_t>(channel(std::fmin(1.0f, lv.diffuse[i] * b + lv.ambient[i])))
                   << (16 - 8 * i);

  for (AuxStream& a : m_aux) a.buffer = nullptr;
  const std::uint32_t mode = g_G2dServices.CameraViewMode ? g_G2dServices.CameraViewMode() : 0;
  if ((mode & 0x19) == 1) {
    SetState(G2DSTATE_ZRANGE_ENABLE, 1);
    m_uZRangeMode = 2;
  } else {
    SetState(G2DSTATE_ZRANGE_ENABLE, 0);
    m_uZRangeMode = 0;
  }
  return 0;
}

int G2DBaseDevice::End() {
  AWIND* window = GetTargetAWind();
  if (m_bGlareSet && window && window->pixel.size_x > 0 && window->pixel.size_y > 0 && (m_uGlareColor >> 24)) {
    const XYWH saved = window->ViewRect;
    window->ViewRect = {0, 0, window->pixel.size_x, window->pixel.size_y};
    SetViewport(window);
    FillRect(0, 0, window->pixel.size_x, window->pixel.size_y, m_uGlareColor);
    window->ViewRect = saved;
    OZV_TRACE(3, "glare: drawing rectangle gamma (%d,%d,%d,%d)\n", 0, 0, window->pixel.size_x, window->pixel.size_y);
  }
  m_bGlareSet = 0;
  PickEnd();
  SetTargetAWind(nullptr);
  for (std::uint32_t i = 0; i < kMaxSimultaneousTextures; ++i) SetState(G2DSTATE_TEXTURE0 + i, 0);
  return 0;
}

int G2DBaseDevice::SetViewport(AWIND* window) {
  G2DVIEWPORT vp{};
  if (window) {
    OZV_ASSERT(window->ViewRect.size_x > 0);
    OZV_ASSERT(window->ViewRect.size_y > 0);
    vp = {window->ViewRect.x, window->ViewRect.y, window->ViewRect.size_x, window->ViewRect.size_y, 0, 0};
  } else if (!m_displayDevices.empty()) {
    RECT r{};
    m_displayDevices.front()->GetDeviceClientRect(&r);
    vp.width = r.right - r.left;
    vp.height = r.bottom - r.top;
  }
  vp.minZ = 0.0f;
  vp.maxZ = 1.0f;
  SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  return 0;
}

// ---- clear-state stack --------------------------------------------------

std::uint32_t G2DBaseDevice::SetClearDepthOnBegin(int flag) {
  ClearState& c = m_clear[m_uClearDepth];
  c.flags = flag ? c.flags | 2u : c.flags & ~2u;
  return m_uClearDepth;
}

std::uint32_t G2DBaseDevice::SetClearStencilOnBegin(int flag) {
  ClearState& c = m_clear[m_uClearDepth];
  c.flags = flag ? c.flags | 4u : c.flags & ~4u;
  return m_uClearDepth;
}

void G2DBaseDevice::SetClearColorOnBegin(int flag, const float rgba[4]) {
  ClearState& c = m_clear[m_uClearDepth];
  if (!flag) {
    c.flags &= ~1u;
    return;
  }
  c.flags |= 1u;
  if (rgba) {
    c.r = rgba[0];
    c.g = rgba[1];
    c.b = rgba[2];
    c.a = rgba[3];
  }
}

int G2DBaseDevice::GetClearColorOnBegin(float rgba[4]) {
  const ClearState& c = m_clear[m_uClearDepth];
  if (!(c.flags & 1u)) return 0;
  if (rgba) {
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = c.a;
  }
  return 1;
}

void G2DBaseDevice::PushClearStateOnBegin(const ClearState* state) {
  if (!state) {
    OZV_ASSERT_MSG(false, "No state provided");
    return;
  }
  if (m_uClearDepth >= 4) {
    OZV_ASSERT_MSG(false, "Clear state stack is full");
    return;
  }
  m_clear[++m_uClearDepth] = *state;
}

std::uint32_t G2DBaseDevice::PopClearStateOnBegin() {
  if (m_uClearDepth == 0) {
    OZV_ASSERT_MSG(false, "Cannot pop initial clear state");
    return 0;
  }
  return --m_uClearDepth;
}

void G2DBaseDevice::SetClearStateOnBegin(const ClearState* state) {
  if (!state) {
    OZV_ASSERT_MSG(false, "No state provided");
    return;
  }
  m_clear[m_uClearDepth] = *state;
}

// ---- operations of later work: the absent answers ------------------------

#define G2D_NO_DRAW                               \
  {                                               \
    if (!m_pShaderManager) ReportNoShaderManager(); \
    return static_cast<int>(G2D_FAILED);          \
  }
int G2DBaseDevice::DrawTextSimple(std::uint32_t, std::int32_t, std::int32_t, const char*, std::int32_t, RECT*,
                                  const RECT*, std::uint32_t, std::uint32_t) G2D_NO_DRAW
int G2DBaseDevice::DrawTextFace(const char*, std::int32_t, std::int32_t, const char*, std::uint32_t) G2D_NO_DRAW
int G2DBaseDevice::DrawTextW(std::int32_t, std::int32_t, const wchar_t*, std::uint32_t) G2D_NO_DRAW
int G2DBaseDevice::DrawTextWithFont(void*, std::int32_t, std::int32_t, const char*, std::uint32_t) G2D_NO_DRAW
#undef G2D_NO_DRAW
