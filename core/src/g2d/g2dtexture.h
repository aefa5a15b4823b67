// The texture objects materials hold: CG2DTexture describes a texture by
// name, search paths and fallback colour and binds it through the device's
// TextureUse, which loads it on first use; G2DTextureHandleWrapper wraps a
// texture handle or a render-target handle that already exists and binds it
// by setting the stage state. Counts are atomic; everything else runs on the
// main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/include/tmemorypool.h"

class CAssociation;

class CG2DTexture final : public IG2DTexture {
  OZV_MEMORY_POOL(CG2DTexture, 256, 21);

 public:
  static constexpr std::uint32_t kMaxPaths = 16;
  static constexpr std::uint32_t kDefaultFallback = 0xFFFF8080u;

  CG2DTexture();
  virtual ~CG2DTexture();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  bool SetTextureSearchPaths(const std::uint32_t* paths, std::uint32_t count) override;
  bool SetTextureName(const char* name) override;
  void SetFallbackRGBA(std::uint32_t rgba) override;
  bool PrepareToRender(IG2D* device, std::uint32_t stage) override;
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t** paths, std::uint32_t* count) override;
  const char* GetTextureName() override { return m_name.c_str(); }
  std::uint32_t GetFallbackRGBA() override { return m_uFallbackRGBA; }
  std::uint32_t GetHash() override;

  std::uint32_t HandleHint() const { return m_uHandleHint; }

 private:
  std::atomic<std::int32_t> m_RefCount{1};
  std::string m_name;
  std::uint32_t m_uPathCount = 0;
  std::uint32_t m_pPathEntries[kMaxPaths] = {};
  std::uint32_t m_uHandleHint = 0;
  std::uint32_t m_uFallbackRGBA = kDefaultFallback;
  std::uint32_t m_uHash = 0;
  bool m_bHashValid = false;
};

// Live CG2DTexture objects and the total length of their names.
extern std::atomic<std::int32_t> g_cG2DTextures;
extern std::atomic<std::int64_t> g_cbG2DTextureNames;

class G2DTextureHandleWrapper final : public IG2DTexture {
  OZV_MEMORY_POOL(G2DTextureHandleWrapper, 32, 21);

 public:
  // Takes over one reference the creator holds on the handle.
  explicit G2DTextureHandleWrapper(CAssociation* texture);
  // Holds no reference on the render target.
  explicit G2DTextureHandleWrapper(std::uint32_t renderTarget);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  bool SetTextureSearchPaths(const std::uint32_t* paths, std::uint32_t count) override;
  bool SetTextureName(const char* name) override;
  void SetFallbackRGBA(std::uint32_t rgba) override;
  bool PrepareToRender(IG2D* device, std::uint32_t stage) override;
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t** paths, std::uint32_t* count) override;
  const char* GetTextureName() override;
  std::uint32_t GetFallbackRGBA() override;
  std::uint32_t GetHash() override;

 private:
  ~G2DTextureHandleWrapper();

  std::atomic<std::int32_t> m_RefCount{1};
  CAssociation* m_hTexture = nullptr;
  std::uint32_t m_hRenderTarget = 0;
  std::uint32_t m_bIsRenderTarget = 0;
};
