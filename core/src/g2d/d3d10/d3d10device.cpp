#include "core/src/g2d/d3d10/d3d10device.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/clearagent.h"
#include "core/src/g2d/d3d10/d3d10buffer.h"
#include "core/src/g2d/d3d10/d3d10perfevent.h"
#include "core/src/g2d/d3d10/d3d10rendertarget.h"
#include "core/src/g2d/d3d10/d3d10shadermanager.h"
#include "core/src/g2d/d3d10/d3d10texture.h"
#include "core/src/g2d/d3d10/postprocessshaderlib.h"
#include "core/src/g2d/d3d10/swapchain_iface.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/g2dstartup.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/window/awind.h"

OZV_DBG_OBJ(0);

namespace {

// Window flag of windows the device draws itself (the window layer's
// WF_VISIBLE bit) and the kind of 3-D views.
constexpr std::uint32_t kDeviceRenderedWindow = 0x80000000u;

std::uint32_t handle_of(HRENDERTARGET target) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target));
}

HRENDERTARGET target_of(std::uint32_t handle) {
  return reinterpret_cast<HRENDERTARGET>(static_cast<std::uintptr_t>(handle));
}

template <class T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

HWND window_hwnd(AWIND* window) { return window->pWndData ? window->pWndData->child : nullptr; }

// One Direct3D occlusion query on the device's context.
class G2DD3D10OcclusionQuery : public IG2DOcclusionQuery {
 public:
  G2DD3D10OcclusionQuery(ID3D11DeviceContext* context, ID3D11Query* query) : m_pContext(context), m_spQuery(query) {
    OZV_ASSERT_MSG(m_pContext, "m_pContext");
  }
  ~G2DD3D10OcclusionQuery() override { release(m_spQuery); }
  bool Start() override {
    OZV_ASSERT_MSG(m_spQuery, "m_spQuery");
    if (m_spQuery) m_pContext->Begin(m_spQuery);
    return true;
  }
  bool Stop() override {
    OZV_ASSERT_MSG(m_spQuery, "m_spQuery");
    if (m_spQuery) m_pContext->End(m_spQuery);
    return true;
  }
  bool GetPixelsRendered(bool* busy, std::uint32_t* samples) override {
    OZV_ASSERT_MSG(m_spQuery, "m_spQuery");
    *busy = false;
    *samples = 0;
    if (!m_spQuery) return false;
    const HRESULT hr = m_pContext->GetData(m_spQuery, nullptr, 0, 0);
    if (hr == S_FALSE) {
      *busy = true;
      return true;
    }
    if (FAILED(hr)) return false;
    std::uint64_t count = 0;
    if (FAILED(m_pContext->GetData(m_spQuery, &count, sizeof count, D3D11_ASYNC_GETDATA_DONOTFLUSH))) return false;
    *samples = static_cast<std::uint32_t>(count);
    return true;
  }
  void Flush() override {
    OZV_ASSERT_MSG(m_spQuery, "m_spQuery");
    if (m_spQuery) m_pContext->GetData(m_spQuery, nullptr, 0, 0);
  }

 private:
  ID3D11DeviceContext* m_pContext;
  ID3D11Query* m_spQuery;
};

}  // namespace

G2DD3D10Device::G2DD3D10Device(void* adapter, G2DBaseShaderManager* shaderManager, std::uint32_t adapterNumber)
    : G2DBaseDevice(shaderManager, adapterNumber), m_spAdapter(adapter) {
  if (!shaderManager) {
    m_ownShaderManager = std::make_unique<G2DD3D10ShaderManager>(this);
    m_pShaderManager = m_ownShaderManager.get();
  }
  m_dwPerfLevel = 49;
  ComputeMultiSample();
}

G2DD3D10Device::~G2DD3D10Device() {
  OZV_ASSERT_MSG(m_vecActiveRenderTargets.empty(), "m_vecActiveRenderTargets.IsEmpty()");
  for (RenderTargetStackEntry& e : m_vecActiveRenderTargets) {
    release(e.m_spPrevRTView);
    release(e.m_spPrevDSView);
  }
  m_vecActiveRenderTargets.clear();
  // Targets left by a device never released go with it.
  for (auto& [handle, target] : m_mapRenderTargets) delete target;
  m_mapRenderTargets.clear();
  release(m_spClearAgent);
  release(m_spPostProcessShaderLib);
  m_spRenderTargetCache = nullptr;
  // The manager's objects belong to the Direct3D device: they go first.
  m_ownShaderManager.reset();
  m_pShaderManager = nullptr;
  release(m_spContext);
  release(m_spD3DDevice);
}

// ---- creation ---------------------------------------------------------------

int G2DD3D10Device::CreateDevice() {
  OZV_ASSERT_MSG(!m_spContext && !m_spD3DDevice, "!m_spContext && !m_spD3DDevice");
  const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
  D3D_FEATURE_LEVEL achieved{};
  const HRESULT hr =
      D3D11CreateDevice(m_spAdapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr,
                        m_uCreateDeviceFlags | D3D11_CREATE_DEVICE_SINGLETHREADED, &level, 1, D3D11_SDK_VERSION,
                        &m_spD3DDevice, &achieved, &m_spContext);
  if (FAILED(hr)) {
    if (hr == E_FAIL) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                   "D3D10 device creation failed for adapter %u.\n\nIF THIS IS A DEBUG OR HYBRID BUILD THE DX SDK "
                   "IS REQUIRED. INSTALLING IT MAY PREVENT THIS ERROR!",
                   m_uDeviceIndex);
      return -1;
    }
    if (hr == DXGI_ERROR_SDK_COMPONENT_MISSING) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                   "D3D11 device creation failed for adapter %u.\n\nIF THIS IS A DEBUG OR HYBRID BUILD ON WINDOWS 10 "
                   "THEN INSTALL THE OPTIONAL GRAPHICS TOOLS. \nSee the graphics-tools notes in README.md.",
                   m_uDeviceIndex);
      return -1;
    }
    return 3;
  }
  if (const int err = RenderTargetCache::Create(this, &m_spRenderTargetCache); err != 0) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Render target cache creation failed for output %u", m_uDeviceIndex);
    return err;
  }
  if (const int err = CreatePostProcessShaderLib(m_spD3DDevice, m_spContext, &m_spPostProcessShaderLib); err != 0) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Post process shader library creation failed for adapter %u", m_uDeviceIndex);
    return err;
  }
  if (const int err = ClearAgent::Create(this, &m_spClearAgent); err != 0) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Clear agent creation failed for output %u", m_uDeviceIndex);
    return err;
  }
  HandOverToDisplays();
  return 0;
}

int G2DD3D10Device::InitDevice() {
  if (m_pShaderManager && !m_pShaderManager->LoadAll(this)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shader manager init failed");
    return 0;
  }
  G2DBaseDevice::SetDeviceFlags(m_uDeviceFlags);
  return 1;
}

void G2DD3D10Device::HandOverToDisplays() {
  for (D3D10DisplayDevice* display : m_displayDevices) {
    if (display) display->TakeDeviceObjects(this);
  }
}

void G2DD3D10Device::ReleaseDeviceResources() {
  G2DBaseDevice::ReleaseDeviceResources();
  DestroyAllRenderTargets();
  release(m_spClearAgent);
  release(m_spPostProcessShaderLib);
  m_spRenderTargetCache = nullptr;
  if (m_spContext) {
    m_spContext->ClearState();
    m_spContext->Flush();
  }
  release(m_spContext);
  release(m_spD3DDevice);
}

void G2DD3D10Device::DestroyAllRenderTargets() {
  while (!m_mapRenderTargets.empty()) {
    if (DestroyRenderTargetHandle(m_mapRenderTargets.begin()->first) != 0) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to clear render targets during device cleanup");
      return;
    }
  }
}

// ---- multisampling ----------------------------------------------------------

void G2DD3D10Device::SetDeviceFlags(std::uint64_t flags) {
  G2DBaseDevice::SetDeviceFlags(flags);
  ComputeMultiSample();
}

void G2DD3D10Device::ComputeMultiSample() {
  if (!m_spD3DDevice) return;
  if (!(m_uDeviceFlags & 0x100)) {
    m_uMultiSampleCount = 1;
    m_uMultiSampleQuality = 0;
  } else {
    const G2DMultisampleSettings& settings = g2d_multisample_settings();
    UINT count = static_cast<UINT>(std::max(1, settings.count));
    UINT quality = static_cast<UINT>(std::max(0, settings.quality));
    ChooseMultiSample(DXGI_FORMAT_R16G16B16A16_FLOAT, &count, &quality);
    ChooseMultiSample(DXGI_FORMAT_R24G8_TYPELESS, &count, &quality);
    m_uMultiSampleCount = count;
    m_uMultiSampleQuality = quality;
  }
  if (m_spRenderTargetCache) m_spRenderTargetCache->Flush();
}

void G2DD3D10Device::ChooseMultiSample(DXGI_FORMAT format, UINT* count, UINT* quality) {
  UINT levels = 0;
  if (SUCCEEDED(m_spD3DDevice->CheckMultisampleQualityLevels(format, *count, &levels)) && levels > 0) {
    *quality = std::min(*quality, levels - 1);
    OZV_TRACE(3, "Multisample Info: Samples=%u Quality=%u\n", *count, *quality);
    return;
  }
  levels = 0;
  if (SUCCEEDED(m_spD3DDevice->CheckMultisampleQualityLevels(format, 8, &levels)) && levels > 0) {
    *count = 8;
    *quality = std::min(levels - 1, 32u);
    OZV_TRACE(3, "Multisample Fallback Info: Samples=%u Quality=%u\n", *count, *quality);
    return;
  }
  *count = 1;
  *quality = 0;
}

// ---- scenes and passes ------------------------------------------------------

int G2DD3D10Device::BeginScene() {
  while (!g_perfEventStack.empty()) D3D10PerfEvent::manuallyEndEvent(m_spContext);
  D3D10PerfEvent::manuallyStartEvent(m_spContext, "Scene");
  return G2DBaseDevice::BeginScene();
}

HRESULT G2DD3D10Device::EndScene() {
  // Targets hand their textures back: the cache holds them for one scene.
  for (auto& [handle, target] : m_mapRenderTargets) target->Unlock();
  if (!m_bInScene) {
    OZV_ASSERT_MSG(false, "m_bInScene");
    return -1;
  }
  m_bInScene = 0;
  D3D10PerfEvent::manuallyEndEvent(m_spContext);
  return 0;
}

int G2DD3D10Device::Begin(AWIND* window) {
  OZV_ASSERT_MSG(IsInScene(), "IsInScene()");
  OZV_ASSERT_MSG(!m_bHasBegun, "!m_bHasBegun");
  m_bHasBegun = true;
  D3D10PerfEvent::manuallyStartEvent(m_spContext, "RenderPass");
  if (G2DBaseDevice::Begin(window) != 0) return -1;
  OZV_ASSERT_MSG(m_activeSwapChainsRepositories.empty(), "m_activeSwapChainsRepositories.size() == 0");

  if (!m_vecActiveRenderTargets.empty()) {
    RenderTargetStackEntry& entry = m_vecActiveRenderTargets.back();
    OZV_ASSERT_MSG(entry.m_uHandle, "entry.m_uHandle");
    OZV_ASSERT_MSG(!entry.m_spPrevRTView, "!entry.m_spPrevRTView");
    OZV_ASSERT_MSG(!entry.m_spPrevDSView, "!entry.m_spPrevDSView");
    G2DD3D10RenderTarget* target = FindTarget(entry.m_uHandle);
    if (!target) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target handle");
      return -1;
    }
    // Views a previous pass left in the entry are released first, never lost.
    release(entry.m_spPrevRTView);
    release(entry.m_spPrevDSView);
    m_spContext->OMGetRenderTargets(1, &entry.m_spPrevRTView, &entry.m_spPrevDSView);
    if (!target->LockAndActivate()) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Could not activate render target");
      return -1;
    }
  } else if (!window) {
    if (!m_pTargetDisplay) return -1;
    const HWND hwnd = m_pTargetDisplay->GetDeviceWindow();
    SwapChainRepository* repository = m_pTargetDisplay->GetSwapChainRepository();
    if (repository && repository->GetSwapChain(hwnd)) {
      const int err = repository->Activate(hwnd, hwnd, false, nullptr);
      OZV_ASSERT_MSG(err == 0, "err == ERR_NONE");
      m_activeSwapChainsRepositories.push_back(repository);
    }
  } else {
    if (!(window->window_flags & kDeviceRenderedWindow)) return -1;
    const HWND hwnd = window_hwnd(window);
    OZV_ASSERT_MSG(hwnd, "hWnd");
    // The window record keeps no render scale: passes render at full size,
    // through the compositor for 3-D views only.
    const bool compositing = window->type == WINDOW_KIND_3D_VIEW;
    D3D10DisplayDevice* display = d3d10_display_device(window->pAppDevice);
    OZV_ASSERT_MSG(display, "display");
    if (!display) return -1;
    SwapChainRepository* repository = display->GetSwapChainRepository();
    if (!repository) return -1;
    if (const int err = repository->Activate(hwnd, nullptr, compositing, nullptr); err != 0) return err;
    if (repository->GetCurrentSwapChain()) m_activeSwapChainsRepositories.push_back(repository);
    if (ClearWithState(window) != 0) return -1;
  }

  if (g_D3D10DeviceSwitches.reloadShaders) {
    for (D3D10DisplayDevice* display : m_displayDevices) {
      if (display) display->ReloadShaders();
    }
    if (m_pShaderManager) {
      m_pShaderManager->Unload();
      m_pShaderManager->LoadAll(this);
    }
    g_D3D10DeviceSwitches.reloadShaders = false;
  }
  return 0;
}

int G2DD3D10Device::End() {
  OZV_ASSERT_MSG(m_bHasBegun, "m_bHasBegun");
  m_bHasBegun = false;
  SetTargetDisplay(nullptr);

  int result = 0;
  if (!m_vecActiveRenderTargets.empty()) {
    RenderTargetStackEntry& entry = m_vecActiveRenderTargets.back();
    G2DD3D10RenderTarget* target = FindTarget(entry.m_uHandle);
    if (!target) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target handle");
      result = -1;
    } else if (!target->Deactivate()) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Could not deactivate render target");
      result = -1;
    }
    // The views bound before the pass come back even after a failure.
    m_spContext->OMSetRenderTargets(1, &entry.m_spPrevRTView, entry.m_spPrevDSView);
    release(entry.m_spPrevRTView);
    release(entry.m_spPrevDSView);
  } else {
    // Every chain composites and the list empties even when one fails; the
    // first failure is the answer.
    for (SwapChainRepository* repository : m_activeSwapChainsRepositories) {
      SwapChain* chain = repository->GetCurrentSwapChain();
      if (!chain) continue;
      const int err = chain->Composite();
      if (err != 0 && result == 0) result = err;
    }
    m_activeSwapChainsRepositories.clear();
  }
  const int base = G2DBaseDevice::End();
  D3D10PerfEvent::manuallyEndEvent(m_spContext);
  return result != 0 ? result : base;
}

void G2DD3D10Device::SetTargetDisplay(D3D10DisplayDevice* display) {
  m_pTargetDisplay = display;
  m_pActiveDisplayDevice = display;
}

// ---- clears -------------------------------------------------------------------

int G2DD3D10Device::ClearDisplays(AWIND* window, std::uint32_t mask, const float rgba[4], float depth,
                                  std::uint32_t stencil) {
  if ((mask & 7) == 0) return 0;
  auto clear_display = [&](D3D10DisplayDevice* display, bool asserted) {
    SwapChainRepository* repository = display ? display->GetSwapChainRepository() : nullptr;
    if (asserted) OZV_ASSERT_MSG(repository, "pSwRep");
    SwapChain* chain = repository ? repository->GetCurrentSwapChain() : nullptr;
    if (asserted) OZV_ASSERT_MSG(chain, "pSwChain");
    if (chain) chain->Clear(mask & 7, rgba, depth, stencil);
  };
  if (window) {
    D3D10DisplayDevice* display = d3d10_display_device(window->pAppDevice);
    OZV_ASSERT_MSG(display, "pDisplay");
    if (display) clear_display(display, true);
    return 0;
  }
  for (D3D10DisplayDevice* display : m_displayDevices) clear_display(display, false);
  return 0;
}

int G2DD3D10Device::ClearWithState(AWIND* window) {
  const ClearState& state = CurrentClearState();
  const float zero[4] = {0, 0, 0, 0};
  const float colour[4] = {state.r, state.g, state.b, state.a};
  return ClearDisplays(window, state.flags & 7, (state.flags & 1) ? colour : zero, 1.0f, 0);
}

int G2DD3D10Device::Clear(std::uint32_t mask, std::uint32_t argb, float depth, std::uint32_t stencil) {
  const float rgba[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                         static_cast<float>(argb >> 24) / 255.0f};
  return ClearDisplays(nullptr, mask, rgba, depth, stencil);
}

int G2DD3D10Device::ClearEx(std::uint32_t mask, const float rgba[4], float depth, std::uint32_t stencil) {
  const float zero[4] = {0, 0, 0, 0};
  return ClearDisplays(nullptr, mask, rgba ? rgba : zero, depth, stencil);
}

// ---- viewport and scissor -------------------------------------------------------

void G2DD3D10Device::SetState(std::uint32_t kind, std::uintptr_t arg) {
  if ((kind == G2DSTATE_VIEWPORT || kind == G2DSTATE_VIEWPORT_RECT) && arg) {
    if (!m_spContext) {
      OZV_ASSERT_MSG(false, "pContext");
    } else if (kind == G2DSTATE_VIEWPORT) {
      G2DVIEWPORT v;
      std::memcpy(&v, reinterpret_cast<const void*>(arg), sizeof v);
      const D3D11_VIEWPORT vp{static_cast<FLOAT>(v.x),     static_cast<FLOAT>(v.y), static_cast<FLOAT>(v.width),
                              static_cast<FLOAT>(v.height), v.minZ,                  v.maxZ};
      m_spContext->RSSetViewports(1, &vp);
      const D3D11_RECT r{v.x, v.y, v.x + v.width, v.y + v.height};
      m_spContext->RSSetScissorRects(1, &r);
    } else {
      std::int32_t r[4];
      std::memcpy(r, reinterpret_cast<const void*>(arg), sizeof r);
      const D3D11_RECT rect{r[0], r[1], r[2], r[3]};
      m_spContext->RSSetScissorRects(1, &rect);
    }
  }
  G2DBaseDevice::SetState(kind, arg);
}

void G2DD3D10Device::GetState(std::uint32_t kind, void* out) {
  if (kind == G2DSTATE_VIEWPORT || kind == G2DSTATE_VIEWPORT_RECT) {
    if (!m_spContext) {
      OZV_ASSERT_MSG(false, "pContext");
      return;
    }
    if (kind == G2DSTATE_VIEWPORT) {
      UINT n = 1;
      D3D11_VIEWPORT vp{};
      m_spContext->RSGetViewports(&n, &vp);
      const G2DVIEWPORT v{static_cast<std::int32_t>(vp.TopLeftX), static_cast<std::int32_t>(vp.TopLeftY),
                          static_cast<std::int32_t>(vp.Width), static_cast<std::int32_t>(vp.Height), vp.MinDepth,
                          vp.MaxDepth};
      std::memcpy(out, &v, sizeof v);
    } else {
      UINT n = 1;
      D3D11_RECT r{};
      m_spContext->RSGetScissorRects(&n, &r);
      const std::int32_t rect[4] = {r.left, r.top, r.right, r.bottom};
      std::memcpy(out, rect, sizeof rect);
    }
    return;
  }
  G2DBaseDevice::GetState(kind, out);
}

// ---- render-to-texture targets ----------------------------------------------------

HRESULT G2DD3D10Device::CreateRenderTargetEx(int width, int height, int format, std::uint32_t mipLevels,
                                             const char* name, std::uint32_t flags, std::uint32_t* handle) {
  if (!handle) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid parameter");
    return -1;
  }
  *handle = 0;
  G2DD3D10RenderTarget* target = G2DD3D10RenderTarget::Create(this, width, height, format, mipLevels, name, flags);
  if (!target) return -1;
  const std::uint32_t next = g_uNextRenderTargetHandle++;
  if (next == 0 || !m_mapRenderTargets.emplace(next, target).second) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to add new render target to map");
    delete target;
    return -1;
  }
  *handle = next;
  return 0;
}

HRESULT G2DD3D10Device::CreateRenderTarget(int width, int height, int format, const char* name,
                                           HRENDERTARGET* target) {
  if (!target) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid parameter");
    return -1;
  }
  std::uint32_t handle = 0;
  const HRESULT hr = CreateRenderTargetEx(width, height, format, 1, name, 0, &handle);
  *target = target_of(handle);
  return hr;
}

HRESULT G2DD3D10Device::DestroyRenderTargetHandle(std::uint32_t handle) {
  for (const RenderTargetStackEntry& e : m_vecActiveRenderTargets) {
    if (e.m_uHandle == handle) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Destroying an active render target!");
      break;
    }
  }
  const auto it = m_mapRenderTargets.find(handle);
  if (it == m_mapRenderTargets.end()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target handle");
    return -1;
  }
  G2DD3D10RenderTarget* target = it->second;
  m_mapRenderTargets.erase(it);
  delete target;
  return 0;
}

HRESULT G2DD3D10Device::DestroyRenderTarget(HRENDERTARGET target) {
  return DestroyRenderTargetHandle(handle_of(target));
}

HRESULT G2DD3D10Device::SetRenderTargetHandle(std::uint32_t handle) {
  if (handle != 0) {
    if (const HRESULT hr = IsValidRenderTarget(handle); hr != 0) return hr;
    m_vecActiveRenderTargets.push_back(RenderTargetStackEntry{handle, nullptr, nullptr});
    return 0;
  }
  if (m_vecActiveRenderTargets.empty()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No render targets are active!");
    return -1;
  }
  RenderTargetStackEntry& top = m_vecActiveRenderTargets.back();
  OZV_ASSERT_MSG(!top.m_spPrevRTView, "!entry.m_spPrevRTView");
  OZV_ASSERT_MSG(!top.m_spPrevDSView, "!entry.m_spPrevDSView");
  release(top.m_spPrevRTView);
  release(top.m_spPrevDSView);
  m_vecActiveRenderTargets.pop_back();
  return 0;
}

HRESULT G2DD3D10Device::SetRenderTarget(HRENDERTARGET target, int) { return SetRenderTargetHandle(handle_of(target)); }

HRESULT G2DD3D10Device::IsValidRenderTarget(std::uint32_t handle) const {
  return m_mapRenderTargets.count(handle) ? 0 : G2D_ERR_INVALID_RENDER_TARGET;
}

HRESULT G2DD3D10Device::ValidateRenderTarget(HRENDERTARGET target) { return IsValidRenderTarget(handle_of(target)); }

HRESULT G2DD3D10Device::SaveRenderTargetToFile(HRENDERTARGET target, const char*) {
  G2DD3D10RenderTarget* t = FindTarget(handle_of(target));
  if (!t || !t->LockedColor()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No device texture available");
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to save texture to file");
  }
  return -1;
}

HRESULT G2DD3D10Device::SaveRenderTargetToFileInMemory(HRENDERTARGET target, void**, std::uint32_t*) {
  return SaveRenderTargetToFile(target, nullptr);
}

std::uint32_t G2DD3D10Device::FindRenderTargetByName(const char* name) const {
  if (!name) return 0;
  for (const auto& [handle, target] : m_mapRenderTargets) {
    if (target->GetName() == name) return handle;
  }
  return 0;
}

HRENDERTARGET G2DD3D10Device::FindRenderTarget(const char* name) { return target_of(FindRenderTargetByName(name)); }

G2DD3D10RenderTarget* G2DD3D10Device::FindTarget(std::uint32_t handle) const {
  const auto it = m_mapRenderTargets.find(handle);
  return it == m_mapRenderTargets.end() ? nullptr : it->second;
}

std::uint32_t G2DD3D10Device::GetRenderTargetFlags(HRENDERTARGET target) {
  G2DD3D10RenderTarget* t = FindTarget(handle_of(target));
  return t ? t->GetFlags() : 0;
}

ID3D11Texture2D* G2DD3D10Device::GetRTTTexture(std::uint32_t handle) {
  G2DD3D10RenderTarget* t = FindTarget(handle);
  if (!t) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target handle");
    return nullptr;
  }
  return t->LockedColor() ? t->LockedColor()->GetTexture() : nullptr;
}

ID3D11ShaderResourceView* G2DD3D10Device::GetRTTShaderResourceView(std::uint32_t handle) {
  G2DD3D10RenderTarget* t = FindTarget(handle);
  if (!t) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target handle");
    return nullptr;
  }
  return t->GetShaderResourceView();
}

// ---- the rest ---------------------------------------------------------------------

int G2DD3D10Device::IsShadowMappingEnabled() {
  const bool displayShadows = g_G2dServices.DisplayShadowsEnabled && g_G2dServices.DisplayShadowsEnabled();
  return g_G2dShadowSwitches.shadowMapping && displayShadows;
}

int G2DD3D10Device::IsVolumeShadowEnabled() { return g_G2dShadowSwitches.volumeShadows != 0; }

int G2DD3D10Device::IsVolumeLightEnabled() {
  return g_G2dShadowSwitches.volumeShadows && g_D3D10DeviceSwitches.volumeLight;
}

void* G2DD3D10Device::BufferLock(HG2DBUFFER buffer, std::uint32_t flags) {
  auto* b = static_cast<IGraphicsBuffer*>(buffer);
  void* out = nullptr;
  D3D10DeviceBufferLock(this, b, &out, 0, b ? b->GetSize() : 0, flags);
  return out;
}

void G2DD3D10Device::BufferUnlock(HG2DBUFFER buffer) {
  D3D10DeviceBufferUnlock(this, static_cast<IGraphicsBuffer*>(buffer));
}

int G2DD3D10Device::CopyDataToBuffer(HG2DBUFFER buffer, const void* data, std::uint32_t size) {
  return D3D10DeviceCopyDataToBuffer(this, static_cast<IGraphicsBuffer*>(buffer), data, size);
}

int G2DD3D10Device::IsBufferValid(HG2DBUFFER buffer) {
  return D3D10DeviceIsBufferValid(this, static_cast<IGraphicsBuffer*>(buffer));
}

void G2DD3D10Device::InvalidateBuffer(HG2DBUFFER buffer) {
  D3D10DeviceInvalidateBuffer(this, static_cast<IGraphicsBuffer*>(buffer));
}

void G2DD3D10Device::BuffersPreRender(std::uint32_t vertexType, ID3D11Buffer* vertexBuffer,
                                      ID3D11Buffer* indexBuffer, std::uint32_t vertexOffset,
                                      std::uint32_t indexOffset, bool index32) {
  D3D10DeviceBuffersPreRender(this, vertexType, vertexBuffer, indexBuffer, vertexOffset, indexOffset, index32);
}

void G2DD3D10Device::UpdateFog(AWIND* window) {
  ComputeFogParameters();
  float distance = 1e10f;
  const bool fog = window && g_G2dServices.WindowVisibility && g_G2dServices.WindowVisibility(window, &distance) &&
                   distance < 1e10f;
  SetState(G2DSTATE_FOG, fog ? 1 : 0);
}

int G2DD3D10Device::TextureDeviceRequest(std::uint32_t stage, std::uint32_t mip) {
  if (stage >= kMaxSimultaneousTextures) {
    OZV_ASSERT_MSG(false, "uTexture < kMaxSimultaneousTextures");
    return -1;
  }
  return d3d10_texture_device_request(this, stage, mip);
}

IG2DOcclusionQuery* G2DD3D10Device::CreateG2DOcclusionQuery() {
  if (!m_spD3DDevice || !m_spContext) return nullptr;
  const D3D11_QUERY_DESC desc{D3D11_QUERY_OCCLUSION, 0};
  ID3D11Query* query = nullptr;
  if (FAILED(m_spD3DDevice->CreateQuery(&desc, &query)) || !query) return nullptr;
  return new G2DD3D10OcclusionQuery(m_spContext, query);
}
