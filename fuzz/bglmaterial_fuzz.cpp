// Model material records with their texture lists, as model files give
// them: any flags, indices, floats and names, with the PBR switch either way.
// The material is built, hashed and copied; names stay within their field and
// every texture taken is given back.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dmaterialcreate.h"
#include "fuzz/fuzz_quiet.h"

namespace {

std::atomic<int> g_live{0};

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

IG2DTexture* Create(const char* name, std::uint32_t, const char* const*, std::uint32_t) {
  if (std::strlen(name) > 64) __builtin_trap();
  return name[0] == 'x' ? nullptr : new CountedTexture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  g_G2dServices.CreateTexture = &Create;
  if (size < sizeof(G2DMATERIAL) + 1) return 0;
  G2DMATERIAL record;
  std::memcpy(&record, data, sizeof record);
  data += sizeof record;
  size -= sizeof record;
  g_bAircraftLightsOn = data[0] & 1;
  g_bEnablePBR = (data[0] & 2) != 0;
  ++data;
  --size;
  // The rest is the texture list; a partial last entry is dropped.
  std::vector<BGL_TEXTURE_ENTRY> list(size / sizeof(BGL_TEXTURE_ENTRY));
  if (!list.empty()) std::memcpy(list.data(), data, list.size() * sizeof(BGL_TEXTURE_ENTRY));
  static const char* const kPaths[] = {"a", "b"};
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromBglMaterial(nullptr, &record, list.empty() ? nullptr : list.data(),
                                                              static_cast<std::uint32_t>(list.size()), kPaths, 2);
  if (!m) __builtin_trap();
  // Only a PBR material holds a combined map, and only with the switch on.
  if (m->GetPBRCombinedTexture() && !g_bEnablePBR) __builtin_trap();
  m->GetHash();
  CG2DGeneralMaterial* copy = nullptr;
  if (m->Duplicate(&copy) == S_OK) {
    // The copy takes its presence bits from the textures it is given.
    if (copy->GetDiffuseTexture() != m->GetDiffuseTexture() || copy->GetBumpTexture() != m->GetBumpTexture())
      __builtin_trap();
    copy->GetHash();
    copy->Release();
  }
  m->Release();
  if (g_live.load() != 0) __builtin_trap();
  return 0;
}
