// New general materials (see g2dmaterialcreate.h).
#include "core/src/g2d/g2dmaterialcreate.h"

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/materialpropset.h"

namespace {
// Any of these uFlags2 bits asks for the PBR kind.
constexpr std::uint32_t kPbrBits = 0x01FF0000u;
}  // namespace

CG2DGeneralMaterial* g2d_CreateMaterial(std::uint32_t shaderKind) { return new CG2DGeneralMaterial(shaderKind); }

CG2DGeneralMaterial* g2d_CreateMaterialFromPropertySet(ISimPropertySet* set, const std::uint32_t* paths,
                                                       std::uint32_t pathCount) {
  if (!set) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid input!");
    return nullptr;
  }
  if (!paths || pathCount == 0)
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid texture paths, use g3d_GetDefaultTextureSearchPaths()");
  CG2DGeneralMaterial* material = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to create material!");
    return nullptr;
  }
  if (!InitializeMaterialFromPropertySet(material, set, paths, pathCount)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to initialize material from property set!");
    material->Release();
    return nullptr;
  }
  return material;
}

CG2DGeneralMaterial* g2d_CreateMaterialFromBglMaterial(IG2D* device, const G2DMATERIAL* record,
                                                       const BGL_TEXTURE_ENTRY* textures, std::uint32_t textureCount,
                                                       const std::uint32_t* paths, std::uint32_t pathCount) {
  if (!record) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pMaterial != NULL");
    return nullptr;
  }
  const std::uint32_t kind =
      (record->flags[1] & kPbrBits) && g_bEnablePBR ? G2DSHADER_GENERAL_PBR : G2DSHADER_GENERAL_LEGACY;
  CG2DGeneralMaterial* material = g2d_CreateMaterial(kind);
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to create new material!");
    return nullptr;
  }
  if (!material->InitializeFromBglMaterial(device, *record, textures, textureCount, paths, pathCount)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to initialize from _BGL_MATERIAL2!");
    material->Release();
    return nullptr;
  }
  return material;
}

void g2d_material_services_install() {
  g_G2dServices.CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* { return g2d_CreateMaterial(kind); };
}
