// A counted texture for the material fuzz targets: it deletes itself at its
// last release, and the live count lets a target check that every texture
// it was given went back.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/g2d/g2dmaterial_iface.h"

namespace fuzz_textures {

inline std::atomic<int> g_live{0};

class CountedTexture : public IG2DTexture {
 public:
  CountedTexture() { ++g_live; }
  virtual ~CountedTexture() { --g_live; }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override {
    const int left = --m_refs;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  bool SetTextureSearchPaths(const std::uint32_t*, std::uint32_t) override { return true; }
  bool SetTextureName(const char*) override { return true; }
  void SetFallbackRGBA(std::uint32_t) override {}
  bool PrepareToRender(IG2D*, std::uint32_t) override { return true; }
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t**, std::uint32_t*) override {}
  const char* GetTextureName() override { return ""; }
  std::uint32_t GetFallbackRGBA() override { return 0; }
  std::uint32_t GetHash() override { return 0; }

 private:
  int m_refs = 1;
};

}  // namespace fuzz_textures
