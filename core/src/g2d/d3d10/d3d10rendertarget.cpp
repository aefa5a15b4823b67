#include "core/src/g2d/d3d10/d3d10rendertarget.h"

#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10device.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"

G2DD3D10RenderTarget* G2DD3D10RenderTarget::Create(G2DD3D10Device* device, int width, int height, int imageFormat,
                                                   std::uint32_t mipLevels, const char* name,
                                                   std::uint32_t creatorFlags) {
  const DXGI_FORMAT format = IMGFormatToDXGIFormat(imageFormat);
  if (format == DXGI_FORMAT_UNKNOWN) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported IMG format");
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
    // The keys hold 16-bit sizes; a wider value would alias another target.
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid render target size");
    return nullptr;
  }
  auto* target = new G2DD3D10RenderTarget;
  target->m_pDevice = device;
  target->m_colorRequest = RenderTargetKey(static_cast<UINT>(width), static_cast<UINT>(height), format, mipLevels);
  target->m_depthRequest =
      RenderTargetKey(static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_R24G8_TYPELESS, 1);
  target->m_name = name ? name : "";
  if (mipLevels != 1) target->m_uFlags |= RTT_FLAG_MIPS;
  if (creatorFlags & 0x80) target->m_uFlags |= RTT_FLAG_CREATOR_80;
  return target;
}

G2DD3D10RenderTarget::~G2DD3D10RenderTarget() {
  Unlock();
  if (m_spSRV) m_spSRV->Release();
}

bool G2DD3D10RenderTarget::LockAndActivate() {
  RenderTargetCache* cache = m_pDevice->GetRenderTargetCache();
  if (!cache) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No render target cache?");
    return false;
  }
  // A second pass in the same scene keeps the pair it locked: locking again
  // would hold a further pair until the scene ends.
  if (!m_spLockedColorRT) {
    RenderTarget* colour = nullptr;
    if (cache->Lock(m_colorRequest, &colour) != 0 || !colour) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to lock requested color render target");
      return false;
    }
    RenderTarget* depth = nullptr;
    if (cache->Lock(m_depthRequest, &depth) != 0 || !depth) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to lock requested depth render target");
      cache->Unlock(colour);
      return false;
    }
    m_spLockedColorRT = colour;
    m_spLockedDepthStencilRT = depth;
  }
  RenderTarget* colour = m_spLockedColorRT;
  RenderTarget* depth = m_spLockedDepthStencilRT;
  if (!colour->GetRTView()) {
    const D3D11_RENDER_TARGET_VIEW_DESC desc{DXGI_FORMAT_UNKNOWN, D3D11_RTV_DIMENSION_TEXTURE2D, 0};
    if (colour->CreateRTView(desc) != 0) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to create render target view");
      return false;
    }
    if (!colour->GetRTView()) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to create color render target view");
      return false;
    }
  }
  if (!depth->GetDSView()) {
    if (depth->CreateDSView() != 0) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to create depth render target view");
      return false;
    }
    if (!depth->GetDSView()) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid depth stencil view");
      return false;
    }
  }
  G2DVIEWPORT vp{0, 0, static_cast<std::int32_t>(m_colorRequest.GetWidth()),
                 static_cast<std::int32_t>(m_colorRequest.GetHeight()), 0.0f, 1.0f};
  m_pDevice->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  ID3D11DeviceContext* context = m_pDevice->Context();
  if (!context) {
    OZV_ASSERT_MSG(false, "pContext");
    return false;
  }
  ID3D11RenderTargetView* rtv = colour->GetRTView();
  ID3D11DepthStencilView* dsv = depth->GetDSView();
  context->OMSetRenderTargets(1, &rtv, dsv);
  const ClearState& clear = m_pDevice->CurrentClearState();
  if (clear.flags & 1) {
    const FLOAT rgba[4] = {clear.r, clear.g, clear.b, clear.a};
    context->ClearRenderTargetView(rtv, rgba);
  }
  if (clear.flags & 6) {
    UINT flags = 0;
    if (clear.flags & 2) flags |= D3D11_CLEAR_DEPTH;
    if (clear.flags & 4) flags |= D3D11_CLEAR_STENCIL;
    context->ClearDepthStencilView(dsv, flags, 1.0f, 0);
  }
  return true;
}

bool G2DD3D10RenderTarget::Deactivate() {
  OZV_ASSERT_MSG(m_spLockedColorRT && m_spLockedDepthStencilRT, "!!m_spLockedColorRT && !!m_spLockedDepthStencilRT");
  ID3D11DeviceContext* context = m_pDevice->Context();
  if (!context) {
    OZV_ASSERT_MSG(false, "pContext");
    return true;
  }
  if ((m_uFlags & RTT_FLAG_MIPS) && m_spLockedColorRT) {
    if (ID3D11ShaderResourceView* srv = GetShaderResourceView()) context->GenerateMips(srv);
  }
  context->OMSetRenderTargets(0, nullptr, nullptr);
  return true;
}

void G2DD3D10RenderTarget::Unlock() {
  if (m_spSRV) {
    m_spSRV->Release();
    m_spSRV = nullptr;
  }
  if (!m_spLockedColorRT && !m_spLockedDepthStencilRT) return;
  RenderTargetCache* cache = m_pDevice->GetRenderTargetCache();
  if (!cache) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No render target cache?");
    return;
  }
  if (m_spLockedColorRT) {
    const int hr = cache->Unlock(m_spLockedColorRT);
    OZV_ASSERT_MSG(hr == 0, "0x00000000 == pRTC->Unlock(m_spLockedColorRT)");
    m_spLockedColorRT = nullptr;
  }
  if (m_spLockedDepthStencilRT) {
    const int hr = cache->Unlock(m_spLockedDepthStencilRT);
    OZV_ASSERT_MSG(hr == 0, "0x00000000 == pRTC->Unlock(m_spLockedDepthStencilRT)");
    m_spLockedDepthStencilRT = nullptr;
  }
}

ID3D11ShaderResourceView* G2DD3D10RenderTarget::GetShaderResourceView() {
  if (!m_spLockedColorRT) return nullptr;
  if (m_spSRV) return m_spSRV;
  ID3D11Device* device = m_pDevice->D3DDevice();
  if (!device) {
    OZV_ASSERT_MSG(false, "pD3D11Device");
    return nullptr;
  }
  ID3D11Texture2D* texture = m_spLockedColorRT->GetTexture();
  if (!texture) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to get texture from render target");
    return nullptr;
  }
  if (FAILED(device->CreateShaderResourceView(texture, nullptr, &m_spSRV)) || !m_spSRV) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to create shader resource view for render target");
    m_spSRV = nullptr;
  }
  return m_spSRV;
}
