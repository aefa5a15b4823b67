// A named render-to-texture target of the Direct3D device, addressed by
// handle. It owns no textures: while a pass renders into it, it locks a
// colour and a depth texture of the device's render-target cache and binds
// them; the device hands them back at the end of the scene.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/g2d/d3d10/rendertargetcache.h"
#include "core/src/include/tsmartptr.h"

class G2DD3D10Device;

// Flag bit 0: mips are generated after each pass; bit 11: the creator's 0x80.
constexpr std::uint32_t RTT_FLAG_MIPS = 0x1;
constexpr std::uint32_t RTT_FLAG_CREATOR_80 = 0x800;

class G2DD3D10RenderTarget {
 public:
  // Null after "Unsupported IMG format" for an image format without a
  // device format.
  static G2DD3D10RenderTarget* Create(G2DD3D10Device* device, int width, int height, int imageFormat,
                                      std::uint32_t mipLevels, const char* name, std::uint32_t creatorFlags);
  ~G2DD3D10RenderTarget();
  G2DD3D10RenderTarget(const G2DD3D10RenderTarget&) = delete;
  G2DD3D10RenderTarget& operator=(const G2DD3D10RenderTarget&) = delete;

  bool LockAndActivate();
  bool Deactivate();
  void Unlock();
  ID3D11ShaderResourceView* GetShaderResourceView();

  const std::string& GetName() const { return m_name; }
  std::uint32_t GetFlags() const { return m_uFlags; }
  bool IsLocked() const { return m_spLockedColorRT != nullptr; }
  RenderTarget* LockedColor() const { return m_spLockedColorRT; }
  RenderTarget* LockedDepth() const { return m_spLockedDepthStencilRT; }
  const RenderTargetKey& ColorRequest() const { return m_colorRequest; }

 private:
  G2DD3D10RenderTarget() = default;

  G2DD3D10Device* m_pDevice = nullptr;
  RenderTargetKey m_colorRequest;
  RenderTargetKey m_depthRequest;
  TSmartPtr<RenderTarget> m_spLockedColorRT;
  TSmartPtr<RenderTarget> m_spLockedDepthStencilRT;
  ID3D11ShaderResourceView* m_spSRV = nullptr;
  std::string m_name;
  std::uint32_t m_uFlags = 0;
};
