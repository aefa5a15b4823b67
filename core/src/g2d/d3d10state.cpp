#include "core/src/g2d/d3d10state.h"

#include <cstring>

#include "core/src/api/debugr.h"

D3D10State::D3D10State() {
  std::memset(&m_rasterizer, 0, sizeof m_rasterizer);
  std::memset(&m_depthStencil, 0, sizeof m_depthStencil);
  std::memset(&m_blend, 0, sizeof m_blend);
  std::memset(m_layouts, 0, sizeof m_layouts);
}

D3D10State::~D3D10State() {
  if (m_bLocked && m_bInitialized) Unlock();
  if (m_bInitialized) Uninitialize();
  ReleaseObjects();
}

void D3D10State::ReleaseObjects() {
  if (m_pRasterizerState) m_pRasterizerState->Release();
  if (m_pDepthStencilState) m_pDepthStencilState->Release();
  if (m_pBlendState) m_pBlendState->Release();
  if (m_pInputLayout) m_pInputLayout->Release();
  m_pRasterizerState = nullptr;
  m_pDepthStencilState = nullptr;
  m_pBlendState = nullptr;
  m_pInputLayout = nullptr;
}

int D3D10State::Initialize(ID3D11Device* device, ID3D11DeviceContext* context) {
  OZV_ASSERT(!m_bLocked);
  OZV_ASSERT(!(m_uLayouts || (m_uFlags & ST_INPUT_LAYOUT)) || (m_uLayouts && (m_uFlags & ST_INPUT_LAYOUT)));
  m_uFlags = ST_RASTERIZER | ST_DEPTH_STENCIL | ST_BLEND;
  m_pDevice = device;
  m_pContext = context;
  m_uLayouts = 0;
  std::memset(&m_rasterizer, 0, sizeof m_rasterizer);
  std::memset(&m_depthStencil, 0, sizeof m_depthStencil);
  std::memset(&m_blend, 0, sizeof m_blend);
  if (m_uFlags & ST_INPUT_LAYOUT) std::memset(m_layouts, 0, sizeof m_layouts);
  m_bInitialized = true;
  Default();
  return 0;
}

void D3D10State::Default() {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(!m_bLocked);
  if (m_uFlags & ST_RASTERIZER) {
    m_rasterizer = D3D11_RASTERIZER_DESC{D3D11_FILL_SOLID, D3D11_CULL_BACK, 1, 0, 0.0f, 0.0f, 1, 1, 0, 0};
  }
  if (m_uFlags & ST_DEPTH_STENCIL) {
    m_depthStencil.DepthEnable = 1;
    m_depthStencil.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    m_depthStencil.DepthFunc = D3D11_COMPARISON_LESS;
    m_depthStencil.StencilEnable = 0;
    m_depthStencil.StencilReadMask = 0xFF;
    m_depthStencil.StencilWriteMask = 0xFF;
    m_depthStencil.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                D3D11_COMPARISON_ALWAYS};
    m_depthStencil.BackFace = m_depthStencil.FrontFace;
    m_uStencilRef = 0;
  }
  if (m_uFlags & ST_BLEND) {
    m_blend.AlphaToCoverageEnable = 0;
    m_blend.IndependentBlendEnable = 0;
    for (auto& t : m_blend.RenderTarget) {
      t = {0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
           D3D11_BLEND_OP_ADD, 0x0F};
    }
    for (float& f : m_blendFactor) f = 1.0f;
    m_uSampleMask = 0xFFFFFFFFu;
  }
  if (m_uFlags & ST_INPUT_LAYOUT) {
    for (std::uint32_t i = 0; i < 32; ++i) {
      m_layouts[i] = i < m_uLayouts ? D3D11_INPUT_ELEMENT_DESC{"initialized", 0, DXGI_FORMAT_R32_FLOAT, 0, 0,
                                                               D3D11_INPUT_PER_VERTEX_DATA, 0}
                                    : D3D11_INPUT_ELEMENT_DESC{"invalid", 0xFFFFFFFFu, DXGI_FORMAT_UNKNOWN,
                                                               0xFFFFFFFFu, 0xFFFFFFFFu, D3D11_INPUT_PER_VERTEX_DATA,
                                                               0xFFFFFFFFu};
    }
  }
}

bool D3D10State::SetCheck(std::uint32_t group) {
  if (!(m_uFlags & group)) {
    OZV_ASSERT_MSG(false, "Attribute update is not allowed on unmanaged state");
    return false;
  }
  if (m_bLocked) {
    OZV_ASSERT_MSG(false, "State object is locked. Attribute update is not allowed");
    return false;
  }
  return true;
}

bool D3D10State::SetCheckIndex(std::uint32_t index) {
  if (!SetCheck(ST_BLEND)) return false;
  if (index > 7) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "State object mutator index is out of range: index = %u length = %u", index, 8u);
    return false;
  }
  return true;
}

void D3D10State::SetFillMode(D3D11_FILL_MODE mode) {
  if (SetCheck(ST_RASTERIZER)) m_rasterizer.FillMode = mode;
}
void D3D10State::SetCullMode(D3D11_CULL_MODE mode) {
  if (SetCheck(ST_RASTERIZER)) m_rasterizer.CullMode = mode;
}
void D3D10State::SetFrontCounterClockwise(bool ccw) {
  if (SetCheck(ST_RASTERIZER)) m_rasterizer.FrontCounterClockwise = ccw;
}
void D3D10State::SetDepthEnable(bool enable) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.DepthEnable = enable;
}
void D3D10State::SetDepthWriteMask(D3D11_DEPTH_WRITE_MASK mask) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.DepthWriteMask = mask;
}
void D3D10State::SetDepthFunc(D3D11_COMPARISON_FUNC func) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.DepthFunc = func;
}
void D3D10State::SetStencilEnable(std::uint32_t enable) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.StencilEnable = static_cast<INT>(enable);
}
void D3D10State::SetStencilWriteMask(std::uint8_t mask) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.StencilWriteMask = mask;
}
void D3D10State::SetStencilFailOp(std::uint32_t op) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.FrontFace.StencilFailOp = static_cast<D3D11_STENCIL_OP>(op);
}
void D3D10State::SetStencilDepthFailOp(std::uint32_t op) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.FrontFace.StencilDepthFailOp = static_cast<D3D11_STENCIL_OP>(op);
}
void D3D10State::SetStencilPassOp(std::uint32_t op) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.FrontFace.StencilPassOp = static_cast<D3D11_STENCIL_OP>(op);
}
void D3D10State::SetStencilFunc(std::uint32_t func) {
  if (SetCheck(ST_DEPTH_STENCIL)) m_depthStencil.FrontFace.StencilFunc = static_cast<D3D11_COMPARISON_FUNC>(func);
}
void D3D10State::SetStencilRef(std::uint32_t ref) {
  if (!(m_uFlags & ST_DEPTH_STENCIL)) {
    OZV_ASSERT_MSG(false, "Attribute update is not allowed on unmanaged state");
    return;
  }
  m_uStencilRef = ref;
}
void D3D10State::SetBlendEnable(std::uint32_t i, bool enable) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].BlendEnable = enable;
}
void D3D10State::SetSrcBlend(std::uint32_t i, D3D11_BLEND blend) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].SrcBlend = blend;
}
void D3D10State::SetDestBlend(std::uint32_t i, D3D11_BLEND blend) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].DestBlend = blend;
}
void D3D10State::SetBlendOp(std::uint32_t i, D3D11_BLEND_OP op) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].BlendOp = op;
}
void D3D10State::SetSrcBlendAlpha(std::uint32_t i, D3D11_BLEND blend) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].SrcBlendAlpha = blend;
}
void D3D10State::SetDestBlendAlpha(std::uint32_t i, D3D11_BLEND blend) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].DestBlendAlpha = blend;
}
void D3D10State::SetBlendOpAlpha(std::uint32_t i, D3D11_BLEND_OP op) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].BlendOpAlpha = op;
}
void D3D10State::SetRenderTargetWriteMask(std::uint32_t i, std::uint8_t mask) {
  if (SetCheckIndex(i)) m_blend.RenderTarget[i].RenderTargetWriteMask = mask;
}
void D3D10State::SetBlendFactor(const float factor[4]) {
  if (SetCheck(ST_BLEND) && factor) std::memcpy(m_blendFactor, factor, sizeof m_blendFactor);
}
void D3D10State::SetSampleMask(std::uint32_t mask) {
  if (SetCheck(ST_BLEND)) m_uSampleMask = mask;
}

int D3D10State::Lock() {
  OZV_ASSERT(m_bInitialized);
  if (m_bLocked) {
    OZV_ASSERT_MSG(!m_bLocked, "D3D10 state object already locked");
    return -1;
  }
  if (!m_pDevice) return -1;
  m_bLocked = true;
  // Failures leave the block locked with what was made; Unlock releases it.
  if ((m_uFlags & ST_RASTERIZER) && FAILED(m_pDevice->CreateRasterizerState(&m_rasterizer, &m_pRasterizerState))) {
    OZV_ASSERT_MSG(false, "Rasterizer state creation failed");
    return -1;
  }
  if ((m_uFlags & ST_DEPTH_STENCIL) &&
      FAILED(m_pDevice->CreateDepthStencilState(&m_depthStencil, &m_pDepthStencilState))) {
    OZV_ASSERT_MSG(false, "Depth stencil state creation failed");
    return -1;
  }
  if ((m_uFlags & ST_BLEND) && FAILED(m_pDevice->CreateBlendState(&m_blend, &m_pBlendState))) {
    OZV_ASSERT_MSG(false, "Blend state creation failed");
    return -1;
  }
  if (m_uFlags & ST_INPUT_LAYOUT) OZV_ASSERT_MSG(false, "Input state layout management is not implemented");
  return 0;
}

void D3D10State::Unlock() {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(m_bLocked);
  if (!m_bLocked) return;
  ReleaseObjects();
  m_bLocked = false;
}

void D3D10State::Activate() {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(m_bLocked);
  OZV_ASSERT(m_pContext);
  if (!m_bLocked || !m_pContext) return;
  if (m_uFlags & ST_RASTERIZER) m_pContext->RSSetState(m_pRasterizerState);
  if (m_uFlags & ST_DEPTH_STENCIL) m_pContext->OMSetDepthStencilState(m_pDepthStencilState, m_uStencilRef);
  if (m_uFlags & ST_BLEND) m_pContext->OMSetBlendState(m_pBlendState, m_blendFactor, m_uSampleMask);
  if (m_uFlags & ST_INPUT_LAYOUT) m_pContext->IASetInputLayout(m_pInputLayout);
}

void D3D10State::Deactivate() {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(m_pContext);
  if (!m_pContext) return;
  if (m_uFlags & ST_RASTERIZER) m_pContext->RSSetState(nullptr);
  if (m_uFlags & ST_DEPTH_STENCIL) m_pContext->OMSetDepthStencilState(nullptr, 0);
  if (m_uFlags & ST_BLEND) m_pContext->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  if (m_uFlags & ST_INPUT_LAYOUT) m_pContext->IASetInputLayout(nullptr);
}

void D3D10State::Uninitialize() {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(!m_bLocked);
  m_pDevice = nullptr;
  m_bInitialized = false;
}
