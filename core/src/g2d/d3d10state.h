// A block of rasterizer, depth-stencil and blend state: described attribute
// by attribute, then locked into immutable Direct3D state objects and
// activated as a whole. Only managed groups may change, and a locked block
// keeps its description until it is unlocked. Render thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/d3d/d3d11.h"

class D3D10State {
 public:
  enum : std::uint32_t { ST_RASTERIZER = 1, ST_DEPTH_STENCIL = 2, ST_BLEND = 4, ST_INPUT_LAYOUT = 8 };

  D3D10State();
  ~D3D10State();
  D3D10State(const D3D10State&) = delete;
  D3D10State& operator=(const D3D10State&) = delete;

  int Initialize(ID3D11Device* device, ID3D11DeviceContext* context);
  void Default();
  int Lock();
  void Unlock();
  bool IsLocked() const { return m_bLocked; }
  bool IsInitialized() const { return m_bInitialized; }
  void Activate();
  void Deactivate();
  void Uninitialize();

  // Rasterizer.
  void SetFillMode(D3D11_FILL_MODE mode);
  void SetCullMode(D3D11_CULL_MODE mode);
  void SetFrontCounterClockwise(bool ccw);
  // Depth and stencil.
  void SetDepthEnable(bool enable);
  void SetDepthWriteMask(D3D11_DEPTH_WRITE_MASK mask);
  void SetDepthFunc(D3D11_COMPARISON_FUNC func);
  void SetStencilEnable(std::uint32_t enable);
  void SetStencilWriteMask(std::uint8_t mask);
  void SetStencilFailOp(std::uint32_t op);
  void SetStencilDepthFailOp(std::uint32_t op);
  void SetStencilPassOp(std::uint32_t op);
  void SetStencilFunc(std::uint32_t func);
  // The reference is not part of the description, so a locked block takes it.
  void SetStencilRef(std::uint32_t ref);
  // Blend, per render target 0..7.
  void SetBlendEnable(std::uint32_t index, bool enable);
  void SetSrcBlend(std::uint32_t index, D3D11_BLEND blend);
  void SetDestBlend(std::uint32_t index, D3D11_BLEND blend);
  void SetBlendOp(std::uint32_t index, D3D11_BLEND_OP op);
  void SetSrcBlendAlpha(std::uint32_t index, D3D11_BLEND blend);
  void SetDestBlendAlpha(std::uint32_t index, D3D11_BLEND blend);
  void SetBlendOpAlpha(std::uint32_t index, D3D11_BLEND_OP op);
  void SetRenderTargetWriteMask(std::uint32_t index, std::uint8_t mask);
  void SetBlendFactor(const float factor[4]);
  void SetSampleMask(std::uint32_t mask);

  std::uint32_t Flags() const { return m_uFlags; }
  const D3D11_RASTERIZER_DESC& Rasterizer() const { return m_rasterizer; }
  const D3D11_DEPTH_STENCIL_DESC& Desc() const { return m_depthStencil; }
  const D3D11_BLEND_DESC& Blend() const { return m_blend; }
  const D3D11_INPUT_ELEMENT_DESC& Layout(std::uint32_t i) const { return m_layouts[i]; }
  std::uint32_t StencilRef() const { return m_uStencilRef; }
  const float* BlendFactor() const { return m_blendFactor; }
  std::uint32_t SampleMask() const { return m_uSampleMask; }

 private:
  bool SetCheck(std::uint32_t group);
  bool SetCheckIndex(std::uint32_t index);
  void ReleaseObjects();

  std::uint32_t m_uFlags = 0;
  bool m_bLocked = false;
  bool m_bInitialized = false;
  ID3D11Device* m_pDevice = nullptr;
  ID3D11DeviceContext* m_pContext = nullptr;
  std::uint32_t m_uLayouts = 0;
  D3D11_RASTERIZER_DESC m_rasterizer;
  D3D11_DEPTH_STENCIL_DESC m_depthStencil;
  D3D11_BLEND_DESC m_blend;
  D3D11_INPUT_ELEMENT_DESC m_layouts[32];
  std::uint32_t m_uStencilRef = 0;
  float m_blendFactor[4] = {};
  std::uint32_t m_uSampleMask = 0;
  ID3D11RasterizerState* m_pRasterizerState = nullptr;
  ID3D11DepthStencilState* m_pDepthStencilState = nullptr;
  ID3D11BlendState* m_pBlendState = nullptr;
  ID3D11InputLayout* m_pInputLayout = nullptr;
};
