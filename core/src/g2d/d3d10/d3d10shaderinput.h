// What a shader reads, by the name its program declares: a constant buffer,
// a shader-resource view or a sampler. An input gets its register slot when
// a shader validates it, and must be uninitialised (its Direct3D object
// released) before it is destroyed. Inputs belong to one binder each.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/platform/d3d/d3d11.h"

class D3D10ShaderInput {
 public:
  enum : std::int32_t { KIND_CONSTANT_BUFFER = 0, KIND_RESOURCE_VIEW = 1, KIND_SAMPLER = 2 };

  D3D10ShaderInput(std::int32_t kind, const char* name) : m_nKind(kind), m_name(name ? name : "") {}
  // Bytes the shader must declare for this input; 0 for views and samplers.
  virtual std::uint32_t GetSize() const { return 0; }
  virtual ~D3D10ShaderInput();
  D3D10ShaderInput(const D3D10ShaderInput&) = delete;
  D3D10ShaderInput& operator=(const D3D10ShaderInput&) = delete;

  std::int32_t GetKind() const { return m_nKind; }
  const char* GetName() const { return m_name.c_str(); }
  std::int32_t GetSlot() const { return m_nSlot; }
  void SetSlot(std::int32_t slot) { m_nSlot = slot; }
  bool IsInitialized() const { return m_bInitialized; }

 protected:
  std::int32_t m_nKind;
  std::string m_name;
  std::int32_t m_nSlot = -1;
  bool m_bInitialized = false;
};

class D3D10ConstantBuffer : public D3D10ShaderInput {
 public:
  D3D10ConstantBuffer(const char* name, std::uint32_t size, void* data, void* shadow)
      : D3D10ShaderInput(KIND_CONSTANT_BUFFER, name), m_uSize(size), m_pData(data), m_pShadow(shadow) {}
  // The size rounded up to whole 16-byte rows.
  std::uint32_t GetSize() const override { return (m_uSize + 15u) & ~15u; }

  int Initialize(ID3D11Device* pDevice);
  // Uploads the data copy; without force an unchanged copy is not sent.
  int Update(ID3D11DeviceContext* pDeviceContext, bool force);
  void Uninitialize();
  ID3D11Buffer* Buffer() const { return m_pBuffer; }

 protected:
  std::uint32_t m_uSize;
  void* m_pData;
  void* m_pShadow;
  ID3D11Buffer* m_pBuffer = nullptr;
};

// The typed form every binder fills: data and shadow copies of T.
template <class T>
class TD3D10ConstantBuffer : public D3D10ConstantBuffer {
 public:
  explicit TD3D10ConstantBuffer(const char* name)
      : D3D10ConstantBuffer(name, sizeof(T), &m_data, &m_shadow) {
    std::memset(static_cast<void*>(&m_data), 0, sizeof(T));
    std::memset(static_cast<void*>(&m_shadow), 0, sizeof(T));
  }
  T& Data() { return m_data; }

 private:
  T m_data;
  T m_shadow;
};

class D3D10ResourceView : public D3D10ShaderInput {
 public:
  explicit D3D10ResourceView(const char* name) : D3D10ShaderInput(KIND_RESOURCE_VIEW, name) {}
  int InitializeTex2D(DXGI_FORMAT format, ID3D11Device* device, ID3D11Texture2D* texture);
  int InitializeTex2DMS(ID3D11Device* device, ID3D11Texture2D* texture);
  // Adopts a texture's view for one draw (one reference of its own).
  void initialiseFromResourceView(ID3D11ShaderResourceView* pV);
  void Uninitialize();
  ID3D11ShaderResourceView* View() const { return m_pView; }

 private:
  int Create(ID3D11Device* device, ID3D11Texture2D* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
  ID3D11ShaderResourceView* m_pView = nullptr;
};

class D3D10Sampler : public D3D10ShaderInput {
 public:
  explicit D3D10Sampler(const char* name) : D3D10ShaderInput(KIND_SAMPLER, name) {}
  void Default();
  void SetFilter(D3D11_FILTER filter);
  void SetAddressU(D3D11_TEXTURE_ADDRESS_MODE mode);
  void SetAddressV(D3D11_TEXTURE_ADDRESS_MODE mode);
  void SetAddressW(D3D11_TEXTURE_ADDRESS_MODE mode);
  void SetMipLodBias(float bias);
  void SetMaxAnisotropy(std::uint32_t anisotropy);
  void SetComparisonFunc(D3D11_COMPARISON_FUNC func);
  int Initialize(ID3D11Device* device);
  void Uninitialize();
  const D3D11_SAMPLER_DESC& Desc() const { return m_desc; }
  ID3D11SamplerState* State() const { return m_pState; }

 private:
  bool Changeable();
  D3D11_SAMPLER_DESC m_desc{};
  ID3D11SamplerState* m_pState = nullptr;
};
