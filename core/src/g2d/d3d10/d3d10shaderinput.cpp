#include "core/src/g2d/d3d10/d3d10shaderinput.h"

#include <cfloat>

#include "core/src/api/debugr.h"

D3D10ShaderInput::~D3D10ShaderInput() { OZV_ASSERT(!m_bInitialized); }

// ---- constant buffer -------------------------------------------------------

int D3D10ConstantBuffer::Initialize(ID3D11Device* pDevice) {
  OZV_ASSERT(pDevice);
  OZV_ASSERT(!IsInitialized());
  if (!pDevice || IsInitialized()) return -1;
  std::memset(m_pData, 0, m_uSize);
  std::memset(m_pShadow, 0, m_uSize);
  const D3D11_BUFFER_DESC desc{GetSize(), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0,
                               0};
  if (FAILED(pDevice->CreateBuffer(&desc, nullptr, &m_pBuffer))) {
    OZV_ASSERT_MSG(false, "Constant buffer creation failed");
    m_pBuffer = nullptr;
    return -1;
  }
  m_bInitialized = true;
  return 0;
}

int D3D10ConstantBuffer::Update(ID3D11DeviceContext* pDeviceContext, bool force) {
  OZV_ASSERT(IsInitialized());
  OZV_ASSERT(pDeviceContext);
  if (!IsInitialized() || !pDeviceContext) return -1;
  if (!force && std::memcmp(m_pData, m_pShadow, m_uSize) == 0) return 0;
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (FAILED(pDeviceContext->Map(m_pBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData) {
    OZV_ASSERT_MSG(false, "Constant buffer map operation failed");
    return -1;
  }
  // The shadow copy moves only once the data is on its way: after a failed
  // map the next unforced update still sees the change and sends it.
  std::memcpy(m_pShadow, m_pData, m_uSize);
  std::memcpy(mapped.pData, m_pShadow, m_uSize);
  pDeviceContext->Unmap(m_pBuffer, 0);
  return 0;
}

void D3D10ConstantBuffer::Uninitialize() {
  OZV_ASSERT(IsInitialized());
  if (m_pBuffer) m_pBuffer->Release();
  m_pBuffer = nullptr;
  m_bInitialized = false;
}

// ---- resource view ---------------------------------------------------------

int D3D10ResourceView::Create(ID3D11Device* device, ID3D11Texture2D* texture,
                              const D3D11_SHADER_RESOURCE_VIEW_DESC& desc) {
  OZV_ASSERT(!IsInitialized());
  if (IsInitialized() || !device || !texture) return -1;
  if (device->CreateShaderResourceView(texture, &desc, nullptr) != S_FALSE) {
    OZV_ASSERT_MSG(false, "Parameters to CreateShaderResourceView in InitializeTex2D not valid");
    return -1;
  }
  if (FAILED(device->CreateShaderResourceView(texture, &desc, &m_pView))) {
    OZV_ASSERT_MSG(false, "Shader resource view creation failed");
    m_pView = nullptr;
    return -1;
  }
  m_bInitialized = true;
  return 0;
}

int D3D10ResourceView::InitializeTex2D(DXGI_FORMAT format, ID3D11Device* device, ID3D11Texture2D* texture) {
  D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
  desc.Format = format;
  desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  desc.Texture2D = {0, 1};
  return Create(device, texture, desc);
}

int D3D10ResourceView::InitializeTex2DMS(ID3D11Device* device, ID3D11Texture2D* texture) {
  D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
  desc.Format = DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
  desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
  return Create(device, texture, desc);
}

void D3D10ResourceView::initialiseFromResourceView(ID3D11ShaderResourceView* pV) {
  OZV_ASSERT(!IsInitialized());
  OZV_ASSERT(pV != NULL);
  if (!pV) return;
  pV->AddRef();
  if (m_pView) m_pView->Release();
  m_pView = pV;
  m_bInitialized = true;
}

void D3D10ResourceView::Uninitialize() {
  OZV_ASSERT(IsInitialized());
  if (m_pView) m_pView->Release();
  m_pView = nullptr;
  m_bInitialized = false;
}

// ---- sampler ---------------------------------------------------------------

void D3D10Sampler::Default() {
  OZV_ASSERT(!IsInitialized());
  m_desc.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
  m_desc.AddressU = m_desc.AddressV = m_desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  m_desc.MipLODBias = 0.0f;
  m_desc.MaxAnisotropy = 16;
  m_desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  m_desc.BorderColor[0] = m_desc.BorderColor[1] = m_desc.BorderColor[2] = 0.0f;
  m_desc.BorderColor[3] = 1.0f;
  m_desc.MinLOD = 0.0f;
  m_desc.MaxLOD = FLT_MAX;
}

bool D3D10Sampler::Changeable() {
  if (IsInitialized()) {
    OZV_ASSERT(false);
    return false;
  }
  return true;
}

void D3D10Sampler::SetFilter(D3D11_FILTER filter) {
  if (Changeable()) m_desc.Filter = filter;
}
void D3D10Sampler::SetAddressU(D3D11_TEXTURE_ADDRESS_MODE mode) {
  if (Changeable()) m_desc.AddressU = mode;
}
void D3D10Sampler::SetAddressV(D3D11_TEXTURE_ADDRESS_MODE mode) {
  if (Changeable()) m_desc.AddressV = mode;
}
void D3D10Sampler::SetAddressW(D3D11_TEXTURE_ADDRESS_MODE mode) {
  if (Changeable()) m_desc.AddressW = mode;
}
void D3D10Sampler::SetMipLodBias(float bias) {
  if (Changeable()) m_desc.MipLODBias = bias;
}
void D3D10Sampler::SetMaxAnisotropy(std::uint32_t anisotropy) {
  if (Changeable()) m_desc.MaxAnisotropy = anisotropy;
}
void D3D10Sampler::SetComparisonFunc(D3D11_COMPARISON_FUNC func) {
  if (Changeable()) m_desc.ComparisonFunc = func;
}

int D3D10Sampler::Initialize(ID3D11Device* device) {
  OZV_ASSERT(!IsInitialized());
  if (IsInitialized() || !device) return -1;
  if (FAILED(device->CreateSamplerState(&m_desc, &m_pState))) {
    OZV_ASSERT_MSG(false, "Sampler state creation failed");
    m_pState = nullptr;
    return -1;
  }
  m_bInitialized = true;
  return 0;
}

void D3D10Sampler::Uninitialize() {
  OZV_ASSERT(IsInitialized());
  if (m_pState) m_pState->Release();
  m_pState = nullptr;
  m_bInitialized = false;
}
