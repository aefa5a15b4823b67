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
#include "fuzz/fuzz_textures.h"

namespace {

using fuzz_textures::CountedTexture;
using fuzz_textures::g_live;

IG2DTexture* Create(const char* name, std::uint32_t, const std::uint32_t*, std::uint32_t) {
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
  static const std::uint32_t kPaths[] = {1, 2};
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
