// Device textures of the Direct3D 11 back end (see d3d10texture.h).
#include "core/src/g2d/d3d10/d3d10texture.h"

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/d3d10/d3d10shaderbinder.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/g2d/swizzler.h"

namespace {

constexpr std::uint32_t kCubeFaces = 6;

std::uint32_t AdapterOf(IG2D* device) { return device ? device->GetDeviceIndex() : TEXTURE_ADAPTERS; }

template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

D3D10Texture::D3D10Texture(CTextureManager* manager) : CTexture(manager) {}

D3D10Texture::~D3D10Texture() {
  // The base destructor only reaches its own bookkeeping; the device
  // objects go here, while this class still exists.
  for (std::uint32_t a = 0; a < TEXTURE_ADAPTERS; ++a) ReleaseDeviceTexture(a);
  OZV_ASSERT_MSG(m_dwDeviceTextureCnt == 0, "m_dwDeviceTextureCnt == 0");
  m_dwFlags &= ~TEXTURE_FLAG_RECREATE;
  for (std::uint32_t a = 0; a < TEXTURE_ADAPTERS; ++a) DropDeviceObjects(a);
}

void D3D10Texture::DropDeviceObjects(std::uint32_t adapter) {
  ReleaseAndClear(m_spD3D10ShaderResourceView[adapter]);
  ReleaseAndClear(m_spD3D10Texture[adapter]);
  m_uDeviceStartMip[adapter] = 0;
}

int D3D10Texture::CreateDeviceTexture(IG2D* device, std::uint32_t mip, std::uint32_t reduction) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Device texture adapter %u out of range", a);
    return -1;
  }
  OZV_ASSERT_MSG(!m_spD3D10Texture[a], "!m_spD3D10Texture[uAdapter]");
  OZV_ASSERT_MSG(m_uCurrentMip[a] == MIP_UNDEFINED, "m_uCurrentMip[uAdapter] == MIP_UNDEFINED");
  OZV_ASSERT_MSG(mip != MIP_UNDEFINED, "uMip != MIP_UNDEFINED");
  OZV_ASSERT_MSG(mip >= m_uMaxLoadedMip, "uMip >= m_uMaxLoadedMip");
  OZV_ASSERT_MSG(m_cxLog2 >= mip, "m_cxLog2 >= uMip");
  OZV_ASSERT_MSG(m_cyLog2 >= mip, "m_cyLog2 >= uMip");
  OZV_ASSERT_MSG(mip >= reduction, "uMip >= uReduction");
  if (m_spD3D10Texture[a]) return 0;

  if (m_dwFlags & TEXTURE_FLAG_VOLUME) return 3;
  const DXGI_FORMAT format = IMGFormatToDXGIFormat(static_cast<std::int32_t>(m_dwFormat));
  if (format == DXGI_FORMAT_UNKNOWN) return 3;

  std::uint32_t width = 0, height = 0, depth = 0;
  ComputeDeviceSize(device, mip, &width, &height, &depth);
  OZV_ASSERT_MSG(width > 0, "cxAlloc > 0");
  OZV_ASSERT_MSG(height > 0, "cyAlloc > 0");
  OZV_ASSERT_MSG(depth == 1, "1 == czAlloc");
  if ((m_dwFlags & TEXTURE_FLAG_USEMIPMAP) && !(m_dwFlags & TEXTURE_FLAG_HASMIPMAP)) m_dwFlags &= ~TEXTURE_FLAG_USEMIPMAP;
  std::uint32_t start = 0;
  const std::uint32_t levels = ComputeDeviceNumMip(width, height, &start, nullptr);
  OZV_ASSERT_MSG(levels == 1 || (m_dwFlags & TEXTURE_FLAG_USEMIPMAP), "uNumMip == 1 || USEMIPMAP");

  auto* d3d = static_cast<ID3D11Device*>(device->GetD3DDevice());
  if (!d3d) {
    OZV_ASSERT_MSG(false, "pDevice");
    return -1;
  }
  const bool cube = (m_dwFlags & TEXTURE_FLAG_CUBE) != 0;
  const D3D11_TEXTURE2D_DESC desc{width,
                                  height,
                                  levels,
                                  cube ? kCubeFaces : 1u,
                                  format,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE,
                                  0,
                                  cube ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0u};
  HRESULT hr = d3d->CreateTexture2D(&desc, nullptr, &m_spD3D10Texture[a]);
  if (SUCCEEDED(hr) && m_spD3D10Texture[a]) {
    D3D11_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = format;
    view.ViewDimension = cube ? D3D11_SRV_DIMENSION_TEXTURECUBE : D3D11_SRV_DIMENSION_TEXTURE2D;
    view.Texture2D = {0, 0xFFFFFFFFu};
    hr = d3d->CreateShaderResourceView(m_spD3D10Texture[a], &view, &m_spD3D10ShaderResourceView[a]);
  }
  if (FAILED(hr) || !m_spD3D10Texture[a] || !m_spD3D10ShaderResourceView[a]) {
    DropDeviceObjects(a);
    return -1;
  }
  m_uDeviceStartMip[a] = start;
  const int base = CTexture::CreateDeviceTexture(device, mip, reduction);
  OZV_ASSERT_MSG(base == 0, "0 == CTexture::CreateDeviceTexture");
  return 0;
}

int D3D10Texture::LoadDeviceTexture(IG2D* device) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS) return CTexture::LoadDeviceTexture(device);
  OZV_ASSERT_MSG(m_spD3D10Texture[a] && m_spD3D10ShaderResourceView[a],
                 "m_spD3D10Texture[uAdapter] && m_spD3D10ShaderResourceView[uAdapter]");
  if (m_spD3D10Texture[a]) {
    std::uint32_t width = 0, height = 0, depth = 0, start = 0, end = 0;
    ComputeDeviceSize(device, m_uCurrentMip[a], &width, &height, &depth);
    const std::uint32_t levels = ComputeDeviceNumMip(width, height, &start, &end);
    OZV_ASSERT_MSG(levels == end - start + 1, "uNumMip == uEndMip - uStartMip + 1");
    OZV_ASSERT_MSG(width > 0 && height > 0 && depth == 1, "cxAlloc > 0 && cyAlloc > 0 && 1 == czAlloc");
    // The copy keeps the levels it was made with, even if the texture's
    // flags changed since.
    D3D11_TEXTURE2D_DESC desc;
    m_spD3D10Texture[a]->GetDesc(&desc);
    const std::uint32_t faces = (m_dwFlags & TEXTURE_FLAG_CUBE) ? kCubeFaces : 1;
    for (std::uint32_t face = 0; face < faces && face < desc.ArraySize; ++face) {
      if (m_dwFlags & TEXTURE_FLAG_HASMIPMAP) {
        // A copy at the coarsest level has one level: start == end.
        for (std::uint32_t m = start; m <= end && m - start < desc.MipLevels; ++m) LoadMipMap(device, m, desc.MipLevels, face);
      } else {
        LoadMipMap(device, 0, desc.MipLevels, face);
      }
    }
  }
  return CTexture::LoadDeviceTexture(device);
}

void D3D10Texture::LoadMipMap(IG2D* device, std::uint32_t mip, std::uint32_t numMip, std::uint32_t face) {
  const std::uint32_t a = AdapterOf(device);
  if (a >= TEXTURE_ADAPTERS || !m_spD3D10Texture[a]) return;
  IMAGE_EX image{};
  if (LockMipMap(&image, mip, 0, face) != 0) return;
  auto* context = static_cast<ID3D11DeviceContext*>(device->GetD3DContext());
  OZV_ASSERT_MSG(context, "pContext");
  if (image.img.image && context) {
    Swizzler swizzler;
    void* data = nullptr;
    std::uint32_t rowPitch = 0;
    const SWIZZLE_RECT rect{0, 0, image.img.dim.x, image.img.dim.y};
    if (swizzler.SwizzlePixRect(image.img, rect, m_pPalette, &data, &rowPitch) == S_OK && data) {
      const std::uint32_t start = m_uDeviceStartMip[a];
      const std::uint32_t level = (m_dwFlags & TEXTURE_FLAG_HASMIPMAP) && mip >= start ? mip - start : 0;
      context->UpdateSubresource(m_spD3D10Texture[a], level + numMip * face, nullptr, data, rowPitch, 0);
    }
  }
  OZV_ASSERT_MSG(m_dwFlags & TEXTURE_FLAG_LOCKED, "m_dwFlags & TEXTURE_FLAG_LOCKED");
  m_dwFlags &= ~TEXTURE_FLAG_LOCKED;
}

void D3D10Texture::ReleaseDeviceTexture(std::uint32_t adapter) {
  if (adapter >= TEXTURE_ADAPTERS) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "ReleaseDeviceTexture: adapter %u out of range", adapter);
    return;
  }
  CTexture::ReleaseDeviceTexture(adapter);
  DropDeviceObjects(adapter);
}

std::uint32_t D3D10Texture::GetDeviceBitsPerTexel(std::uint32_t) {
  return NumBitsPerTexelFromDGIFormat(IMGFormatToDXGIFormat(static_cast<std::int32_t>(m_dwFormat)));
}

bool D3D10Texture::IsOnDevice(std::uint32_t adapter) {
  return adapter < TEXTURE_ADAPTERS && m_spD3D10Texture[adapter] != nullptr;
}

bool D3D10Texture::MatchDeviceTexture(IG2D*, CTexture*) { return false; }

int D3D10Texture::TakeOverDeviceTexture(IG2D*, CTexture*, std::uint32_t, std::uint32_t) {
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "D3D10 texture should never be taken over");
  return -1;
}

void D3D10Texture::AdjustDeviceSize(IG2D*, std::uint32_t*, std::uint32_t*) {}

ID3D11ShaderResourceView* D3D10Texture::GetShaderResourceView(std::uint32_t adapter) {
  if (adapter >= TEXTURE_ADAPTERS) {
    OZV_ASSERT_MSG(false, "nAdapter < LENGTHOF(m_spD3D10ShaderResourceView)");
    return nullptr;
  }
  return m_spD3D10ShaderResourceView[adapter];
}

// ---------------------------------------------------------------------------

D3D10TextureManager::D3D10TextureManager() { g_D3D10ViewServices.TextureView = &d3d10_texture_view; }

D3D10TextureManager::~D3D10TextureManager() {
  if (g_D3D10ViewServices.TextureView == &d3d10_texture_view) g_D3D10ViewServices.TextureView = nullptr;
  FreeAllTextures();
}

CTexture* D3D10TextureManager::CreateTexture() {
  auto* texture = new D3D10Texture(this);
  if (!texture) return nullptr;
  AddTexture(texture);
  return texture;
}

void D3D10TextureManager::DestroyTexture(CTexture* texture) { delete texture; }

CTextureManager* d3d10_texture_manager_create() { return new D3D10TextureManager; }

int d3d10_texture_device_request(G2DBaseDevice* device, std::uint32_t stage, std::uint32_t mip) {
  if (!device) return -1;
  if (stage >= kMaxSimultaneousTextures) {
    OZV_ASSERT_MSG(false, "uTexture < kMaxSimultaneousTextures");
    return -1;
  }
  const TextureStage& s = device->Stage(stage);
  if (s.isRenderTarget || !s.texture) return 0;
  CMaterial* material = static_cast<CAssociation*>(s.texture)->GetMaterial();
  if (!material) return 0;
  CTexture* texture = material->GetTexture();
  material->Release();
  if (!texture) return 0;
  texture->DeviceRequest(device, mip, device->TextureLoadNow());
  texture->Release();
  return 0;
}

ID3D11ShaderResourceView* d3d10_texture_view(G2DBaseDevice* device, G2DTextureHandle* handle, bool cube) {
  if (!device || !handle) return nullptr;
  const std::uint32_t adapter = device->GetDeviceIndex();
  if (adapter >= TEXTURE_ADAPTERS) {
    OZV_ASSERT_MSG(false, "nAdapter < LENGTHOF(m_spD3D10ShaderResourceView)");
    return nullptr;
  }
  CMaterial* material = static_cast<CAssociation*>(handle)->GetMaterial();
  if (!material) return nullptr;
  CTexture* texture = material->GetTexture();
  material->Release();
  if (!texture) return nullptr;
  texture->DeviceRequest(device, 0, device->TextureLoadNow());
  ID3D11ShaderResourceView* view = nullptr;
  // A view of the other shape would meet a sampler of the wrong kind.
  auto* own = dynamic_cast<D3D10Texture*>(texture);
  if (own && ((texture->GetFlags() & TEXTURE_FLAG_CUBE) != 0) == cube) view = own->GetShaderResourceView(adapter);
  if (view) view->AddRef();
  texture->Release();
  return view;
}
