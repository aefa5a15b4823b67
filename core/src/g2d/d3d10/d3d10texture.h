// The texture of the Direct3D 11 back end: per adapter one device texture
// (six slices for a cube) and the view shaders read it through, made,
// filled level by level and face by face, and released when the
// device-copy code of CTexture asks. Main thread only: uploads go through
// the device's immediate context.
#pragma once

#include <cstdint>

#include "core/src/g2d/texture.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/platform/d3d/d3d11.h"

class D3D10Texture : public CTexture {
  OZV_MEMORY_POOL(D3D10Texture, 64, 21);

 public:
  explicit D3D10Texture(CTextureManager* manager);
  ~D3D10Texture() override;

  // 0 made, 3 never possible on a device (volumes, formats without a
  // device format), -1 refused by the device.
  int CreateDeviceTexture(IG2D* device, std::uint32_t mip, std::uint32_t reduction) override;
  // Uploads every level of every face of the adapter's copy whole.
  int LoadDeviceTexture(IG2D* device) override;
  void ReleaseDeviceTexture(std::uint32_t adapter) override;
  std::uint32_t GetDeviceBitsPerTexel(std::uint32_t adapter) override;
  bool IsOnDevice(std::uint32_t adapter) override;
  bool MatchDeviceTexture(IG2D* device, CTexture* texture) override;
  int TakeOverDeviceTexture(IG2D* device, CTexture* texture, std::uint32_t mip, std::uint32_t reduction) override;
  void AdjustDeviceSize(IG2D* device, std::uint32_t* width, std::uint32_t* height) override;

  // One image level of one face into device level (mip - start) + levels x face.
  void LoadMipMap(IG2D* device, std::uint32_t mip, std::uint32_t numMip, std::uint32_t face);
  ID3D11ShaderResourceView* GetShaderResourceView(std::uint32_t adapter);
  ID3D11Texture2D* GetDeviceTexture(std::uint32_t adapter) const {
    return adapter < TEXTURE_ADAPTERS ? m_spD3D10Texture[adapter] : nullptr;
  }

 private:
  void DropDeviceObjects(std::uint32_t adapter);

  ID3D11Texture2D* m_spD3D10Texture[TEXTURE_ADAPTERS] = {};
  ID3D11ShaderResourceView* m_spD3D10ShaderResourceView[TEXTURE_ADAPTERS] = {};
  // The image level the adapter's device level 0 holds.
  std::uint32_t m_uDeviceStartMip[TEXTURE_ADAPTERS] = {};
};

// The back end's texture manager: every texture is a D3D10Texture from
// its pool.
// While it lives, the shader binders reach texture views through it.
class D3D10TextureManager final : public CTextureManager {
 public:
  D3D10TextureManager();
  ~D3D10TextureManager() override;
  CTexture* CreateTexture() override;
  void DestroyTexture(CTexture* texture) override;
};

// The back end's manager, as the texture start-up makes it.
CTextureManager* d3d10_texture_manager_create();

class G2DBaseDevice;
// The back-end device's TextureDeviceRequest: the texture a stage (0..8)
// holds is asked for the level on the device, uploaded at once when the
// device loads textures immediately. 0, or -1 for a bad stage.
int d3d10_texture_device_request(G2DBaseDevice* device, std::uint32_t stage, std::uint32_t mip);
class G2DTextureHandle;
// The view of a handle's texture on the device's adapter with a reference
// for the caller, the texture asked for at level 0 first (made at once when
// the device loads textures immediately); null while it has no copy, or
// when a cube is asked of a plain texture or the other way round.
ID3D11ShaderResourceView* d3d10_texture_view(G2DBaseDevice* device, G2DTextureHandle* handle, bool cube);
