// The program's ways to a new general material: by shader kind, from a
// material property set, or from a model file's material record with its
// texture list. Each answers a counted material the caller releases, or
// null after its report.
#pragma once

#include <cstdint>

#include "core/src/g2d/generalmaterial.h"

struct ISimPropertySet;

// A general material of a shader kind (41 legacy, 47 PBR) from the pool.
CG2DGeneralMaterial* g2d_CreateMaterial(std::uint32_t shaderKind);
// A legacy general material filled from a material property set.
CG2DGeneralMaterial* g2d_CreateMaterialFromPropertySet(ISimPropertySet* set, const std::uint32_t* paths,
                                                       std::uint32_t pathCount);
// A general material from a model file's record; PBR when the record asks for
// it and the PBR switch is on. The device (may be null) resolves '$' names.
CG2DGeneralMaterial* g2d_CreateMaterialFromBglMaterial(IG2D* device, const G2DMATERIAL* record,
                                                       const BGL_TEXTURE_ENTRY* textures, std::uint32_t textureCount,
                                                       const std::uint32_t* paths, std::uint32_t pathCount);

// Fills the graphics table's material entry; the program's start-up calls it.
void g2d_material_services_install();
