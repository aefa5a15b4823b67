// General materials described by a material property set instead of a model
// file's record: one step per property group reads its properties by id
// (an absent property takes the default its definition declares), checks
// ranges and enumerations and calls the material's setters. A step that
// fails reports why and stops the whole material.
#pragma once

#include <cstdint>

class CG2DGeneralMaterial;
struct ISimPropertySet;

// Runs every step in order; false (with a report) at the first that fails.
// The material keeps what the earlier steps set; the caller discards it.
bool InitializeMaterialFromPropertySet(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                                       std::uint32_t pathCount);

// A blend-factor enumeration (0..9) as a G2D blend value (1..10); false for
// anything else.
bool ConvertSimPropToG2DBlend(std::int32_t value, std::uint32_t* blend);

// The steps, in processing order. Each answers true when done or skipped.
bool ProcessDiffuseColor(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessDiffuseMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                       std::uint32_t pathCount);
bool ProcessBaseSpecular(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessSpecularMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                        std::uint32_t pathCount);
bool ProcessDetailMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                      std::uint32_t pathCount);
bool ProcessBumpMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                    std::uint32_t pathCount);
bool ProcessEnvironmentMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                           std::uint32_t pathCount);
bool ProcessDiffuseBlend(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessFresnel(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                    std::uint32_t pathCount);
bool ProcessEmissiveMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                        std::uint32_t pathCount);
bool ProcessPrecipitationEffects(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessAlphaTestZWrite(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessFinalAlphaBlend(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessBloom(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessAmbientLightScale(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessSourceBlend(ISimPropertySet* set, std::uint32_t* blend);
bool ProcessDestinationBlend(ISimPropertySet* set, std::uint32_t* blend);
bool ProcessBlendModes(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessAssumeVerticalNormal(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessZWriteAlpha(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessNoZWrite(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessVolumeShadow(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessNoShadow(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessNoBaseMaterialSpecular(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessPrelit(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessSkinned(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessDoubleSided(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessBlendConstant(CG2DGeneralMaterial* material, ISimPropertySet* set);
bool ProcessTextureAddressMode(CG2DGeneralMaterial* material, ISimPropertySet* set);
