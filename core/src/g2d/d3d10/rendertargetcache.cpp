#include "core/src/g2d/d3d10/rendertargetcache.h"

#include <algorithm>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/shell/shell_services.h"

namespace {

constexpr int kCollectorChain = 5;  // the 6 Hz chain
// Targets idle for more frames than this are freed.
constexpr std::uint32_t kIdleFrames = 6;

std::uint32_t g_nextTargetId = 1;

std::uint32_t frame_now() { return g_ShellServices.FrameCounter ? g_ShellServices.FrameCounter() : 0; }

bool same(const D3D11_RENDER_TARGET_VIEW_DESC& a, const D3D11_RENDER_TARGET_VIEW_DESC& b) {
  return a.Format == b.Format && a.ViewDimension == b.ViewDimension && a.MipSlice == b.MipSlice;
}
bool same(const D3D11_DEPTH_STENCIL_VIEW_DESC& a, const D3D11_DEPTH_STENCIL_VIEW_DESC& b) {
  return a.Format == b.Format && a.ViewDimension == b.ViewDimension && a.Flags == b.Flags && a.MipSlice == b.MipSlice;
}

}  // namespace

// ---- keys ------------------------------------------------------------------

RenderTargetKey::RenderTargetKey(UINT width, UINT height, DXGI_FORMAT format, UINT mipLevels, bool multiSampled,
                                 bool unorderedAccess)
    : m_packed(std::uint64_t(width & 0xFFFFu) | std::uint64_t(height & 0xFFFFu) << 16 |
               std::uint64_t(format & 0xFFu) << 32 | std::uint64_t(mipLevels & 0xFu) << 40 |
               std::uint64_t(multiSampled) << 44 | std::uint64_t(unorderedAccess) << 45),
      m_width(width),
      m_height(height),
      m_format(format),
      m_mipLevels(mipLevels),
      m_multiSampled(multiSampled),
      m_unorderedAccess(unorderedAccess) {}

bool RenderTargetKey::Validate() const {
  OZV_ASSERT(m_width != 0);
  OZV_ASSERT(m_height != 0);
  OZV_ASSERT(m_format != 0);
  // A value wider than its field would share its packed key with another
  // kind of texture.
  const bool fits = m_width <= 0xFFFFu && m_height <= 0xFFFFu && m_format <= 0xFFu && m_mipLevels <= 0xFu;
  OZV_ASSERT_MSG(fits, "Render target key value does not fit its field");
  return m_width != 0 && m_height != 0 && m_format != 0 && fits;
}

// ---- targets ---------------------------------------------------------------

RenderTarget::RenderTarget(const RenderTargetKey& key, ID3D11Device* pDevice)
    : m_uId(g_nextTargetId++), m_key(key), m_pDevice(pDevice) {}

RenderTarget::~RenderTarget() {
  ReleaseView();
  if (m_pTexture) m_pTexture->Release();
}

void RenderTarget::ReleaseView() {
  if (m_pView) m_pView->Release();
  m_pView = nullptr;
}

int RenderTarget::Create(const RenderTargetKey& key, ID3D11Device* pDevice, UINT sampleCount, UINT sampleQuality,
                         TSmartPtr<RenderTarget>* out) {
  OZV_ASSERT_MSG(pDevice, "pDevice");
  if (!pDevice || !out || !key.Validate()) return -1;
  *out = new RenderTarget(key, pDevice);
  return (*out)->Initialize(sampleCount, sampleQuality, key.IsUnorderedAccess());
}

bool RenderTarget::IsDepthFormat(UINT format) {
  switch (format) {
    case DXGI_FORMAT_D32_FLOAT_S8X24_UINT:
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS:
    case DXGI_FORMAT_D16_UNORM: return true;
    default: return false;
  }
}

D3D11_TEXTURE2D_DESC RenderTarget::TextureDesc(const RenderTargetKey& key, UINT sampleCount, UINT sampleQuality,
                                               bool unorderedAccess) {
  D3D11_TEXTURE2D_DESC d{};
  d.Width = key.GetWidth();
  d.Height = key.GetHeight();
  d.MipLevels = key.GetMipLevels();
  d.ArraySize = 1;
  d.Format = key.GetFormat();
  d.SampleDesc = key.IsMultiSampled() ? DXGI_SAMPLE_DESC{sampleCount, sampleQuality} : DXGI_SAMPLE_DESC{1, 0};
  d.Usage = D3D11_USAGE_DEFAULT;
  d.BindFlags = D3D11_BIND_SHADER_RESOURCE |
                (IsDepthFormat(key.GetFormat()) ? D3D11_BIND_DEPTH_STENCIL : D3D11_BIND_RENDER_TARGET) |
                (unorderedAccess ? D3D11_BIND_UNORDERED_ACCESS : 0u);
  d.CPUAccessFlags = 0;
  d.MiscFlags = key.GetMipLevels() != 1 ? D3D11_RESOURCE_MISC_GENERATE_MIPS : 0u;
  return d;
}

int RenderTarget::Initialize(UINT sampleCount, UINT sampleQuality, bool unorderedAccess) {
  const D3D11_TEXTURE2D_DESC d = TextureDesc(m_key, sampleCount, sampleQuality, unorderedAccess);
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = nullptr;
  if (FAILED(m_pDevice->CreateTexture2D(&d, nullptr, &m_pTexture)) || !m_pTexture) {
    m_pTexture = nullptr;
    OZV_ASSERT_MSG(false, "Render target allocation failed");
    return -1;
  }
  return 0;
}

int RenderTarget::CreateRTView(const D3D11_RENDER_TARGET_VIEW_DESC& desc) {
  if (m_viewKind == VIEW_RENDER_TARGET && same(m_rtvDesc, desc)) return 0;
  m_rtvDesc = desc;
  ReleaseView();
  ID3D11RenderTargetView* view = nullptr;
  if (!m_pTexture || FAILED(m_pDevice->CreateRenderTargetView(m_pTexture, &m_rtvDesc, &view)) || !view) {
    m_viewKind = VIEW_NONE;
    m_rtvDesc = {};
    OZV_ASSERT_MSG(false, "Render target view creation failed");
    return -1;
  }
  m_pView = view;
  m_viewKind = VIEW_RENDER_TARGET;
  return 0;
}

int RenderTarget::CreateRTView(DXGI_FORMAT format) {
  return CreateRTView(D3D11_RENDER_TARGET_VIEW_DESC{format, D3D11_RTV_DIMENSION_TEXTURE2D, 0});
}

int RenderTarget::CreateDSView(const D3D11_DEPTH_STENCIL_VIEW_DESC& desc) {
  if (m_viewKind == VIEW_DEPTH_STENCIL && same(m_dsvDesc, desc)) return 0;
  m_dsvDesc = desc;
  ReleaseView();
  ID3D11DepthStencilView* view = nullptr;
  if (!m_pTexture || FAILED(m_pDevice->CreateDepthStencilView(m_pTexture, &m_dsvDesc, &view)) || !view) {
    m_viewKind = VIEW_NONE;
    m_dsvDesc = {};
    OZV_ASSERT_MSG(false, "Depth stencil view creation failed");
    return -1;
  }
  m_pView = view;
  m_viewKind = VIEW_DEPTH_STENCIL;
  return 0;
}

int RenderTarget::CreateDSView() {
  return CreateDSView(D3D11_DEPTH_STENCIL_VIEW_DESC{DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, 0});
}

int RenderTarget::CreateDSViewMS() {
  return CreateDSView(
      D3D11_DEPTH_STENCIL_VIEW_DESC{DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_DSV_DIMENSION_TEXTURE2DMS, 0, 0});
}

ID3D11RenderTargetView* RenderTarget::GetRTView() const {
  return m_viewKind == VIEW_RENDER_TARGET ? static_cast<ID3D11RenderTargetView*>(m_pView) : nullptr;
}
ID3D11DepthStencilView* RenderTarget::GetDSView() const {
  return m_viewKind == VIEW_DEPTH_STENCIL ? static_cast<ID3D11DepthStencilView*>(m_pView) : nullptr;
}

// ---- the cache -------------------------------------------------------------

std::vector<RenderTargetCache*> RenderTargetCache::m_vecInstance;
std::uint64_t RenderTargetCache::m_uCollectIndex = 0;

RenderTargetCache::RenderTargetCache(RenderTargetCacheOwner* pOwner) : m_pOwner(pOwner) {
  if (m_vecInstance.empty()) chain_insert(kCollectorChain, &RenderTargetCache::GarbageCollectorCB);
  m_vecInstance.push_back(this);
  m_observers.reserve(2);
}

RenderTargetCache::~RenderTargetCache() {
  const auto iter = std::find(m_vecInstance.begin(), m_vecInstance.end(), this);
  OZV_ASSERT(iter != m_vecInstance.end());
  if (iter != m_vecInstance.end()) m_vecInstance.erase(iter);
  if (m_vecInstance.empty()) chain_delete(kCollectorChain, &RenderTargetCache::GarbageCollectorCB);
  OZV_ASSERT(m_observers.empty());
  Flush();
  m_retired.clear();
}

int RenderTargetCache::Create(RenderTargetCacheOwner* pOwner, TSmartPtr<RenderTargetCache>* out) {
  if (!out) return -1;
  *out = new RenderTargetCache(pOwner);
  return 0;
}

int RenderTargetCache::Lock(const RenderTargetKey& key, RenderTarget** ppTarget) {
  OZV_ASSERT(ppTarget);
  if (!ppTarget) return -1;
  for (auto it = m_mapKey.lower_bound(key); it != m_mapKey.end() && it->first == key; ++it) {
    if (!it->second->IsLocked()) {
      it->second->m_bLocked = true;
      *ppTarget = it->second.Get();
      return 0;
    }
  }
  return Allocate(key, ppTarget);
}

int RenderTargetCache::Allocate(const RenderTargetKey& key, RenderTarget** ppTarget) {
  OZV_ASSERT(ppTarget);
  if (!ppTarget) return -1;
  *ppTarget = nullptr;
  ID3D11Device* device = m_pOwner ? m_pOwner->GetRenderTargetDevice() : nullptr;
  const UINT count = m_pOwner ? m_pOwner->GetMultiSampleCount() : 1;
  const UINT quality = m_pOwner ? m_pOwner->GetMultiSampleQuality() : 0;
  TSmartPtr<RenderTarget> target;
  const int err = RenderTarget::Create(key, device, count, quality, &target);
  if (err != 0) return err;
  *ppTarget = target.Get();
  target->m_bLocked = true;
  m_mapKey.emplace(key, target);  // after any equal keys
  m_mapHandle.emplace(target->GetId(), target);
  OZV_ASSERT(m_mapHandle.size() == m_mapKey.size());
  return 0;
}

int RenderTargetCache::Unlock(RenderTarget* pTarget) {
  OZV_ASSERT(pTarget);
  if (!pTarget) return -1;
  return Unlock(pTarget->GetId());
}

int RenderTargetCache::Unlock(UINT id) {
  RenderTarget* pTarget = nullptr;
  const auto it = m_mapHandle.find(id);
  if (it != m_mapHandle.end()) {
    pTarget = it->second.Get();
  } else {
    // A locked target a flush retired: its user may still give it back.
    for (const TSmartPtr<RenderTarget>& r : m_retired)
      if (r->GetId() == id) pTarget = r.Get();
  }
  if (!pTarget) {
    OZV_ASSERT_MSG(false, "Invalid render target passed to Unlock()");
    return -1;
  }
  OZV_ASSERT(pTarget && pTarget->IsLocked());
  pTarget->m_bLocked = false;
  pTarget->m_lastUnlockFrame = frame_now();
  return 0;
}

void RenderTargetCache::Flush() {
  for (RenderTargetCacheObserver* o : m_observers) o->OnFlush();
  // Users hold locked targets by raw pointer: those are retired, not freed,
  // and go at the next collection, which runs outside drawing.
  for (auto& entry : m_mapKey)
    if (entry.second->IsLocked()) m_retired.push_back(entry.second);
  m_mapHandle.clear();
  for (auto iter = m_mapKey.begin(); iter != m_mapKey.end(); ++iter)
    if (!iter->second->IsLocked()) OZV_ASSERT(1 == iter->second.GetRefCount());
  m_mapKey.clear();
}

void RenderTargetCache::GarbageCollect() {
  m_retired.clear();
  const std::uint32_t now = frame_now();
  for (auto it = m_mapKey.begin(); it != m_mapKey.end();) {
    RenderTarget* t = it->second.Get();
    if (t->IsLocked() || now - t->GetLastUnlockFrame() <= kIdleFrames) {
      ++it;
      continue;
    }
    if (m_mapHandle.erase(t->GetId()) != 1) OZV_ASSERT_MSG(false, "Garbage collection operation failed");
    it = m_mapKey.erase(it);
    OZV_ASSERT(m_mapHandle.size() == m_mapKey.size());
  }
}

void RenderTargetCache::GarbageCollectorCB(DWORD, void*) {
  if (m_uCollectIndex >= m_vecInstance.size()) m_uCollectIndex = 0;
  if (m_vecInstance.empty()) return;
  RenderTargetCache* pCache = m_vecInstance[static_cast<std::size_t>(m_uCollectIndex++)];
  OZV_ASSERT(pCache);
  if (pCache) pCache->GarbageCollect();
}

void RenderTargetCache::addObserver(RenderTargetCacheObserver* pObs) {
  OZV_ASSERT(pObs);
  if (!pObs) return;
  const bool known = hasObserver(pObs);
  OZV_ASSERT(!known);
  if (!known) m_observers.push_back(pObs);
}

bool RenderTargetCache::hasObserver(RenderTargetCacheObserver* pObs) const {
  OZV_ASSERT(pObs);
  return std::find(m_observers.begin(), m_observers.end(), pObs) != m_observers.end();
}

void RenderTargetCache::removeObserver(RenderTargetCacheObserver* pObs) {
  OZV_ASSERT(pObs);
  const auto fIt = std::find(m_observers.begin(), m_observers.end(), pObs);
  OZV_ASSERT(fIt != m_observers.end());
  if (fIt != m_observers.end()) m_observers.erase(fIt);
}
