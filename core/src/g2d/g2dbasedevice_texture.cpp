// The device's texture support: whether a texture is on the device, binding
// a texture by name, and making the textures of a stage or of the current
// material ready before a draw. The copies themselves are the device-copy
// code's (texturedevicecopy.cpp). Main thread only.
#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/texturemanager.h"

namespace {

// The texture behind a handle, with a reference, after the material's
// retry of a failed or invalid texture; null when there is none.
CTexture* TextureOf(G2DTextureHandle* handle) {
  if (!handle) return nullptr;
  CMaterial* material = static_cast<CAssociation*>(handle)->GetMaterial();
  if (!material) return nullptr;
  CTexture* texture = material->GetTexture();
  material->Release();
  return texture;
}

void ReportTextureUseFailed() { OZV_ASSERT_MSG(false, "err == ERR_NONE && \"determine why textureuse failed\""); }

}  // namespace

int G2DBaseDevice::IsTextureReady(G2DTextureHandle* handle) {
  if (!g_pTextureManager || !handle) return 0;
  CTexture* texture = TextureOf(handle);
  if (!texture) return 0;
  const bool ready = texture->IsOnDevice(m_uDeviceIndex);
  texture->Release();
  return ready ? 1 : 0;
}

int G2DBaseDevice::TextureUse(const char* name, const std::uint32_t* paths, std::uint32_t pathCount,
                              std::uint32_t fallbackRGBA, std::uint32_t stage, std::uint32_t* handleHint) {
  if (g_bBlockTextureCreate || !g_pTextureManager || !g_pMaterialManager) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, g_bBlockTextureCreate ? "g2d_texture_use called after application shutdown"
                                                          : "g2d_texture_use called before module_init");
    ReportTextureUseFailed();
    return -1;
  }
  if (g_pMaterialManager->UseMaterial(paths, pathCount, name, stage, this, handleHint, 0) != 0) {
    ReportTextureUseFailed();
    return -1;
  }
  if (stage == G2DSTATE_TEXTURE0) SetState(G2DSTATE_FALLBACKCOLOR, fallbackRGBA);
  return 0;
}

int G2DBaseDevice::PrimeTexture(G2DTextureHandle* handle, std::uint32_t mip) {
  if (!g_pTextureManager || !handle) return -1;
  CTexture* texture = g2d_texture_get_ctexture(static_cast<CAssociation*>(handle));
  if (!texture) return -1;
  int result = -1;
  if (texture->m_pTextureManager && !(texture->GetStatus() & TEXTURE_STATUS_INVALID) && texture->GetBits()) {
    texture->DeviceRequest(this, mip, false);
    result = 0;
  }
  texture->Release();
  return result;
}

bool G2DBaseDevice::PrimeDeviceTexture(std::uint32_t stage) {
  if (stage < G2DSTATE_TEXTURE0 || stage - G2DSTATE_TEXTURE0 >= kMaxSimultaneousTextures) {
    OZV_ASSERT_MSG(stage >= G2DSTATE_TEXTURE0, "uTextureStage >= G2DSTATE_TEXTURE0");
    if (stage >= G2DSTATE_TEXTURE0) OZV_ASSERT_MSG(false, "uTexture < kMaxSimultaneousTextures");
    return false;
  }
  const std::uint32_t i = stage - G2DSTATE_TEXTURE0;
  const TextureStage& s = m_stages[i];
  if (!s.isRenderTarget && !s.texture) return false;
  TextureDeviceRequest(i, UComputeMip(i));
  if (s.isRenderTarget) return s.renderTarget != nullptr;
  return IsTextureReady(s.texture) != 0;
}

bool G2DBaseDevice::PrimeMaterialTextures(const G2DMATERIAL* material) {
  if (!material) return true;
  const std::uint32_t flags = material->flags[0];
  const bool used[7] = {(flags & 0x02) != 0,
                        (flags & 0x10) != 0,
                        (flags & 0x04) != 0,
                        (flags & 0x08) != 0,
                        (flags & 0x700) != 0,
                        (flags & 0x20) != 0,
                        g_G2dServices.MaterialEmissiveTextured && g_G2dServices.MaterialEmissiveTextured(material)};
  // Every used stage is asked for, also after one is not ready.
  bool ready = true;
  for (int k = 0; k < 7; ++k)
    if (used[k] && !PrimeDeviceTexture(static_cast<std::uint32_t>(material->stages[k]))) ready = false;
  return ready;
}
