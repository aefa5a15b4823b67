// General materials from material property sets (see materialpropset.h).
#include "core/src/g2d/materialpropset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/generalmaterial.h"
#include "core/src/g2d/materialpropids.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"

namespace {

using namespace materialprop;

constexpr std::uint32_t kFallbackColour = 0x80808080;

// A step's message: the step's name, then the text.
void Message(const char* step, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Message(const char* step, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "%s: %s", step, text);
}

bool CheckArguments(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  OZV_ASSERT_MSG(material, "pMaterial != NULL");
  OZV_ASSERT_MSG(set, "pPropertySet != NULL");
  return material && set;
}

// Written as "inside" so that a NaN is refused like any value out of range.
bool Within(float value, float low, float high) { return value >= low && value <= high; }

// The reading rule: the set's own property, else the default its definition
// declares; a property of another type counts as unreadable.
template <class Take>
bool ReadProperty(ISimPropertySet* set, const _SIMID& id, const _SIMID& type, Take take) {
  SimProperty* property = nullptr;
  if (SUCCEEDED(set->FindProperty(&id, nullptr, &property)) && property)
    return SimProperty_IsType(property, &type) && take(property);
  SimProperty fallback;
  std::memset(&fallback, 0, sizeof fallback);
  if (FAILED(SimProperty_CreateDefault(&id, &fallback))) return false;
  const bool ok = SimProperty_IsType(&fallback, &type) && take(&fallback);
  SimProperty_Destroy(&fallback);
  return ok;
}

bool ReadBool(ISimPropertySet* set, const _SIMID& id, bool* value) {
  return ReadProperty(set, id, STID_BOOL, [value](const SimProperty* p) {
    LONG v = 0;
    if (FAILED(SimProperty_GetBool(p, &v))) return false;
    *value = v != 0;
    return true;
  });
}

bool ReadEnum(ISimPropertySet* set, const _SIMID& id, std::int32_t* value) {
  return ReadProperty(set, id, STID_ENUM, [value](const SimProperty* p) {
    LONG v = 0;
    if (FAILED(SimProperty_GetEnum(p, &v))) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
  });
}

bool ReadFloat(ISimPropertySet* set, const _SIMID& id, float* value) {
  return SUCCEEDED(SimPropertySet_GetFloat(set, &id, nullptr, SIMPROP_GET_DEFAULT, value));
}

// The colour type's bytes 0..3 are red, green, blue and alpha; the material
// takes alpha in the top byte, then red, green and blue.
bool ReadColour(ISimPropertySet* set, const _SIMID& id, std::uint32_t* argb) {
  return ReadProperty(set, id, STID_BYTE4, [argb](const SimProperty* p) {
    ULONG v = 0;
    if (FAILED(SimProperty_GetByte4(p, &v))) return false;
    const std::uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF, a = (v >> 24) & 0xFF;
    *argb = (a << 24) | (r << 16) | (g << 8) | b;
    return true;
  });
}

// A texture name that is absent or empty in the record counts as unreadable.
bool ReadText(ISimPropertySet* set, const _SIMID& id, std::string* value) {
  return ReadProperty(set, id, STID_TEXT, [value](const SimProperty* p) {
    char* text = nullptr;
    if (FAILED(SimProperty_GetText(p, &text)) || !text || !*text) return false;
    value->assign(text);
    return true;
  });
}

// A child set of a type (the first one), released when the holder goes.
class ChildSet {
 public:
  ChildSet(ISimPropertySet* set, const _SIMID& type) {
    if (FAILED(set->GetChild(&type, 0, &m_child))) m_child = nullptr;
  }
  ~ChildSet() {
    if (m_child) m_child->Release();
  }
  ChildSet(const ChildSet&) = delete;
  ChildSet& operator=(const ChildSet&) = delete;
  ISimPropertySet* get() const { return m_child; }
  explicit operator bool() const { return m_child != nullptr; }

 private:
  ISimPropertySet* m_child = nullptr;
};

// The texture of a child set, created by name on the caller's search paths;
// null (after the step's message) when the name cannot be read or the
// texture not created. The caller owns the creation reference.
IG2DTexture* ChildTexture(const char* step, ISimPropertySet* child, const std::uint32_t* paths,
                          std::uint32_t pathCount, const char* unreadable, const char* uncreated) {
  std::string name;
  if (!ReadText(child, kFileName, &name)) {
    Message(step, "%s", unreadable);
    return nullptr;
  }
  OZV_ASSERT_MSG(paths, "pPaths != NULL");
  OZV_ASSERT_MSG(pathCount != 0, "uPathCount != 0");
  IG2DTexture* texture =
      g_G2dServices.CreateTexture ? g_G2dServices.CreateTexture(name.c_str(), kFallbackColour, paths, pathCount)
                                  : nullptr;
  if (!texture) Message(step, "%s", uncreated);
  return texture;
}

// Hands a created texture to a setter, which takes its own reference.
void Give(CG2DGeneralMaterial* material, void (CG2DGeneralMaterial::*set)(IG2DTexture*), IG2DTexture* texture) {
  (material->*set)(texture);
  texture->Release();
}

// The four texture steps shaped alike: an optional child set with a scale
// in -255..255 for one setter and a texture for another.
struct ScaledMap {
  const char* step;
  const _SIMID* childSet;
  const char* noScale;
  const char* scaleName;
  void (CG2DGeneralMaterial::*setScale)(float);
  const char* noTexture;
  const char* noCreate;
  void (CG2DGeneralMaterial::*setTexture)(IG2DTexture*);
};

bool ProcessScaledMap(const ScaledMap& map, CG2DGeneralMaterial* material, ISimPropertySet* set,
                      const std::uint32_t* paths, std::uint32_t pathCount) {
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, *map.childSet);
  if (!child) return true;
  float scale = 0;
  if (!ReadFloat(child.get(), kScale, &scale)) {
    Message(map.step, "%s", map.noScale);
    return false;
  }
  if (!Within(scale, -255.0f, 255.0f)) {
    Message(map.step, "%s (%f) out of range (%f - %f)", map.scaleName, scale, -255.0, 255.0);
    return false;
  }
  (material->*map.setScale)(scale);
  IG2DTexture* texture = ChildTexture(map.step, child.get(), paths, pathCount, map.noTexture, map.noCreate);
  if (!texture) return false;
  Give(material, map.setTexture, texture);
  return true;
}

// The material set's BOOLs that each drive one setter; skipped when absent
// from the set and its definitions. The setters cannot fail.
bool ProcessFlag(CG2DGeneralMaterial* material, ISimPropertySet* set, const _SIMID& id,
                 void (CG2DGeneralMaterial::*setter)(bool), bool negate = false) {
  if (!CheckArguments(material, set)) return false;
  bool value = false;
  if (!ReadBool(set, id, &value)) return true;
  (material->*setter)(negate ? !value : value);
  return true;
}

}  // namespace

bool ConvertSimPropToG2DBlend(std::int32_t value, std::uint32_t* blend) {
  if (value < 0 || value > 9) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Unknown blend enum: 0x%x", static_cast<unsigned>(value));
    return false;
  }
  *blend = static_cast<std::uint32_t>(value) + 1;
  return true;
}

bool ProcessDiffuseColor(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessDiffuseColor";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetDiffuseColor);
  if (!child) {
    Message(kStep, "Failed to find base texture for material!");
    return false;
  }
  std::uint32_t colour = 0;
  if (!ReadColour(child.get(), kColor, &colour)) {
    Message(kStep, "Failed to get diffuse fallback color!");
    return false;
  }
  material->SetDiffuseColor(colour);
  return true;
}

bool ProcessDiffuseMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                       std::uint32_t pathCount) {
  constexpr const char* kStep = "ProcessDiffuseMap";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetDiffuseMap);
  if (!child) {
    Message(kStep, "Failed to find base texture for material!");
    return false;
  }
  IG2DTexture* texture = ChildTexture(kStep, child.get(), paths, pathCount, "Failed to get diffuse texture!",
                                      "Failed to create diffuse texture!");
  if (!texture) return false;
  Give(material, &CG2DGeneralMaterial::SetDiffuseTexture, texture);
  return true;
}

bool ProcessBaseSpecular(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessBaseSpecular";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetBaseSpecular);
  if (!child) return true;
  std::uint32_t colour = 0;
  if (!ReadColour(child.get(), kColor, &colour)) {
    Message(kStep, "Failed to get specular color from property set!");
    return false;
  }
  float scale = 0;
  if (!ReadFloat(child.get(), kScale, &scale)) {
    Message(kStep, "Failed to get specular scale from property set!");
    return false;
  }
  if (!Within(scale, 0.0f, 255.0f)) {
    Message(kStep, "Specular scale (%f) out of range (%f - %f)", scale, 0.0, 255.0);
    return false;
  }
  material->SetBaseSpecular(scale);
  material->SetSpecularColor(colour);
  return true;
}

bool ProcessSpecularMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                        std::uint32_t pathCount) {
  static const ScaledMap kMap = {"ProcessSpecularMap",
                                 &kSetSpecularMap,
                                 "Failed to get specular map power scale!",
                                 "SpecularMapPowerScale",
                                 &CG2DGeneralMaterial::SetSpecularScale,
                                 "Failed to get specular map texture!",
                                 "Failed to create specular map texture!",
                                 &CG2DGeneralMaterial::SetSpecularTexture};
  return ProcessScaledMap(kMap, material, set, paths, pathCount);
}

bool ProcessDetailMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                      std::uint32_t pathCount) {
  static const ScaledMap kMap = {"ProcessDetailMap",
                                 &kSetDetailMap,
                                 "Failed to get detail map scale!",
                                 "DetailMapScale",
                                 &CG2DGeneralMaterial::SetDetailScale,
                                 "Failed to get detail map texture!",
                                 "Failed to create detail map texture!",
                                 &CG2DGeneralMaterial::SetDetailTexture};
  return ProcessScaledMap(kMap, material, set, paths, pathCount);
}

bool ProcessBumpMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                    std::uint32_t pathCount) {
  static const ScaledMap kMap = {"ProcessBumpMap",
                                 &kSetBumpMap,
                                 "Failed to get bump map scale!",
                                 "BumpMapScale",
                                 &CG2DGeneralMaterial::SetBumpScale,
                                 "Failed to get bump map texture!",
                                 "Failed to create bump map texture!",
                                 &CG2DGeneralMaterial::SetBumpTexture};
  return ProcessScaledMap(kMap, material, set, paths, pathCount);
}

bool ProcessEnvironmentMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                           std::uint32_t pathCount) {
  constexpr const char* kStep = "ProcessEnvironmentMap";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetEnvironmentMap);
  if (!child) return true;
  std::int32_t blend = 0;
  if (!ReadEnum(child.get(), kEnvironmentBlend, &blend)) {
    Message(kStep, "Failed to read environement blend from property set!");
    return false;
  }
  std::uint32_t mode = 0;
  if (blend == 1) {
    mode = 2;
  } else if (blend == 2) {
    mode = 3;
  } else {
    Message(kStep, "Invalid environment blend: 0x%x", static_cast<unsigned>(blend));
    return false;
  }
  float scale = 0;
  if (!ReadFloat(child.get(), kScale, &scale)) {
    Message(kStep, "Failed to get environment map scale!");
    return false;
  }
  if (!Within(scale, -255.0f, 255.0f)) {
    Message(kStep, "EnvironmentMapScale (%f) out of range (%f - %f)", scale, -255.0, 255.0);
    return false;
  }
  IG2DTexture* texture = ChildTexture(kStep, child.get(), paths, pathCount, "Failed to get environment map texture!",
                                      "Failed to allocate environment map texture!");
  if (!texture) return false;
  Give(material, &CG2DGeneralMaterial::SetEnvironmentTexture, texture);
  if (!material->SetEnvironmentBlendModeAndValue(mode, scale)) {
    Message(kStep, "Failed to set environment blend mode and value!");
    return false;
  }
  return true;
}

bool ProcessDiffuseBlend(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessDiffuseBlend";
  if (!CheckArguments(material, set)) return false;
  std::int32_t value = 0;
  if (!ReadEnum(set, kDiffuseBlend, &value)) return true;
  if (value == 0) {
    material->SetBlendDiffuseByBaseAlpha(true);
  } else if (value == 1) {
    material->SetBlendDiffuseByInverseSpecularMapAlpha(true);
  } else {
    Message(kStep, "Unknown enum for diffuse blend: 0x%x", static_cast<unsigned>(value));
    return false;
  }
  return true;
}

bool ProcessFresnel(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                    std::uint32_t pathCount) {
  constexpr const char* kStep = "ProcessFresnel";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetFresnel);
  if (!child) return true;
  bool diffuse = false, environment = false, specular = false;
  // Each counts as false when it cannot be read.
  ReadBool(child.get(), kFresnelDiffuse, &diffuse);
  ReadBool(child.get(), kFresnelEnvironment, &environment);
  ReadBool(child.get(), kFresnelSpecular, &specular);
  if (!diffuse && !environment && !specular) {
    Message(kStep, "Fresnel specified but doesn't affect any textures!");
    return true;
  }
  if (diffuse && !material->GetDiffuseTexture()) {
    Message(kStep, "Fresnel is set to affect diffuse, but there is no diffuse map!");
    return false;
  }
  if (specular && !material->GetSpecularTexture()) {
    Message(kStep, "Fresnel is set to affect specular and there's no specular map!");
    return false;
  }
  if (environment && !material->GetEnvironmentTexture() && !material->Bit(0, 6)) {
    Message(kStep, "Fresnel is set to affect environment and there's no active environment map!");
    return false;
  }
  IG2DTexture* texture = ChildTexture(kStep, child.get(), paths, pathCount, "Failed to get fresnel texture!",
                                      "Failed to create fresnel texture!");
  if (!texture) return false;
  Give(material, &CG2DGeneralMaterial::SetFresnelTexture, texture);
  return true;
}

bool ProcessEmissiveMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                        std::uint32_t pathCount) {
  constexpr const char* kStep = "ProcessEmissiveMap";
  if (!CheckArguments(material, set)) return false;
  ChildSet child(set, kSetEmissiveMap);
  if (!child) return true;
  std::int32_t value = 0;
  if (!ReadEnum(child.get(), kEmissiveMode, &value)) {
    Message(kStep, "Failed to get emissive blend mode from property set!");
    return false;
  }
  if (value < 0 || value > 2) {
    Message(kStep, "Unknown emissive enumeration: 0x%x", static_cast<unsigned>(value));
    return false;
  }
  if (!material->SetEmissiveMode(static_cast<std::uint32_t>(value) + 1)) {
    Message(kStep, "Failed to set emissive mode on material!");
    return false;
  }
  IG2DTexture* texture = ChildTexture(kStep, child.get(), paths, pathCount, "Failed to get emissive map texture!",
                                      "Failed to create emissive map texture!");
  if (!texture) return false;
  Give(material, &CG2DGeneralMaterial::SetEmissiveTexture, texture);
  return true;
}

bool ProcessPrecipitationEffects(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessPrecipitationEffects";
  if (!CheckArguments(material, set)) return false;
  bool use = false, useOffset = false;
  float offset = 0;
  if (!ReadBool(set, kUsePrecipitation, &use)) {
    Message(kStep, "Failed to read UsePrecipitationEffect!");
    return false;
  }
  if (!ReadBool(set, kUsePrecipitationOffset, &useOffset)) {
    Message(kStep, "Failed to get UsePrecipitationEffectOffset!");
    return false;
  }
  if (!ReadFloat(set, kPrecipitationOffset, &offset)) {
    Message(kStep, "Failed to read precipitation effect offset!");
    return false;
  }
  if (!Within(offset, 0.0f, 1.0f)) {
    Message(kStep, "Precipitation offset (%f) out of bounds (%f - %f)!", offset, 0.0, 1.0);
    return false;
  }
  material->SetPrecipitationFlag(use);
  if (!material->SetEnablePrecipitationOffsetAndValue(useOffset, offset)) {
    Message(kStep, "Failed to set precipitation offset!");
    return false;
  }
  return true;
}

bool ProcessAlphaTestZWrite(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessAlphaTestZWrite";
  if (!CheckArguments(material, set)) return false;
  bool on = false;
  if (!ReadBool(set, kAlphaTestZWrite, &on)) {
    Message(kStep, "Failed to get AlphaTestZWrite state!");
    return false;
  }
  std::int32_t compare = 0;
  if (!ReadEnum(set, kAlphaTestFunction, &compare)) {
    Message(kStep, "Failed to get compare function for alpha test z-write!");
    return false;
  }
  if (compare < 0 || compare > 7) {
    Message(kStep, "Invalid compare enum in property set: 0x%x", static_cast<unsigned>(compare));
    return false;
  }
  if (compare == 0) Message(kStep, "Material is set to ZWriteAlpha with a 'NEVER' condition, it will never draw!");
  // Comparison numbering from 1: NEVER, LESS, EQUAL, LESS_EQUAL, GREATER,
  // NOT_EQUAL, GREATER_EQUAL, ALWAYS.
  const std::uint32_t mode = static_cast<std::uint32_t>(compare) + 1;
  float threshold = 0;
  if (!ReadFloat(set, kAlphaTestThreshold, &threshold)) {
    Message(kStep, "Failed to get alpha test threshold from property set!");
    return false;
  }
  if (!Within(threshold, 0.0f, 1.0f)) {
    Message(kStep, "Alpha test threshold (%f) out of range (%f - %f)", threshold, 0.0, 1.0);
    return false;
  }
  if (mode == 5 && threshold == 1.0f)
    Message(kStep, "AlphaTestZWrite set to GREATER with %f threshold.  It will never draw!", threshold);
  if (mode == 2 && threshold == 0.0f)
    Message(kStep, "AlphaTestZWrite set to LESS with %f threshold.  It will never draw!", threshold);
  material->SetAlphaTestZWrite(on);
  if (!material->SetAlphaTestModeAndThreshold(mode, threshold)) {
    Message(kStep, "Failed to set alpha test mode and threshold!");
    return false;
  }
  return true;
}

bool ProcessFinalAlphaBlend(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessFinalAlphaBlend";
  if (!CheckArguments(material, set)) return false;
  float value = 0;
  if (!ReadFloat(set, kFinalAlphaBlend, &value)) return true;
  if (!Within(value, 0.0f, 1.0f)) {
    Message(kStep, "Final alpha blend (%f) out of range (%f - %f)", value, 0.0, 1.0);
    return false;
  }
  if (value == 1.0f) return true;
  if (!material->SetFinalAlphaBlendModeAndValue(true, value)) {
    Message(kStep, "Failed to set final alpha blend and value!");
    return false;
  }
  return true;
}

bool ProcessBloom(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessBloom";
  if (!CheckArguments(material, set)) return false;
  std::int32_t value = 0;
  if (!ReadEnum(set, kBloomMode, &value)) {
    Message(kStep, "Failed to get bloom mode!");
    return false;
  }
  if (value < 0 || value > 2) {
    Message(kStep, "Unknown bloom enum: 0x%x", static_cast<unsigned>(value));
    return false;
  }
  bool emissiveBloom = false, noSpecularBloom = false;
  if (!ReadBool(set, kEmissiveBloom, &emissiveBloom)) {
    Message(kStep, "Failed to process emissive bloom!");
    return false;
  }
  if (!ReadBool(set, kNoSpecularBloom, &noSpecularBloom)) {
    Message(kStep, "Failed to get no specular bloom!");
    return false;
  }
  float floor = 0;
  if (!ReadFloat(set, kSpecularBloomFloor, &floor)) {
    Message(kStep, "Failed to get specular bloom floor!");
    return false;
  }
  if (!Within(floor, 0.0f, 1.0f)) {
    Message(kStep, "Value for specular bloom floor (%f) out of range (%f - %f)!", floor, 0.0, 1.0);
    return false;
  }
  if (!material->SetBloomMode(static_cast<std::uint32_t>(value) + 1)) {
    Message(kStep, "Failed to set bloom mode!");
    return false;
  }
  material->SetEmissiveBloom(emissiveBloom);
  material->SetNoSpecularBloom(noSpecularBloom);
  material->SetSpecularBloomFloor(floor);
  return true;
}

bool ProcessAmbientLightScale(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessAmbientLightScale";
  if (!CheckArguments(material, set)) return false;
  float value = 0;
  if (!ReadFloat(set, kAmbientLightScale, &value)) return true;
  if (!Within(value, -255.0f, 255.0f)) {
    Message(kStep, "Ambient light scale (%f) out of range (%f - %f)", value, -255.0, 255.0);
    return false;
  }
  if (value == 1.0f) return true;
  material->SetAmbientLightScale(value);
  return true;
}

namespace {
bool ProcessBlend(const char* step, ISimPropertySet* set, const _SIMID& childSet, const char* missing,
                  std::uint32_t* blend) {
  OZV_ASSERT_MSG(set, "pPropertySet != NULL");
  if (!set || !blend) return false;
  ChildSet child(set, childSet);
  if (!child) {
    Message(step, "%s", missing);
    return false;
  }
  std::int32_t value = 0;
  if (!ReadEnum(child.get(), kBlendFactor, &value)) {
    Message(step, "Failed to get blend mode from property set!");
    return false;
  }
  if (!ConvertSimPropToG2DBlend(value, blend)) {
    Message(step, "Failed to map blend from propety set to internal constant!");
    return false;
  }
  return true;
}
}  // namespace

bool ProcessSourceBlend(ISimPropertySet* set, std::uint32_t* blend) {
  return ProcessBlend("ProcessSourceBlend", set, kSetSourceBlend, "No source blend specified!", blend);
}

bool ProcessDestinationBlend(ISimPropertySet* set, std::uint32_t* blend) {
  return ProcessBlend("ProcessDestinationBlend", set, kSetDestinationBlend, "No destination blend specified!", blend);
}

bool ProcessBlendModes(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessBlendModes";
  if (!CheckArguments(material, set)) return false;
  std::uint32_t source = 0, destination = 0;
  if (!ProcessSourceBlend(set, &source)) {
    Message(kStep, "Failed to process source blend!");
    return false;
  }
  if (!ProcessDestinationBlend(set, &destination)) {
    Message(kStep, "Failed to process destination blend!");
    return false;
  }
  if (!material->SetBlendModes(source, destination)) {
    Message(kStep, "Failed to set blend modes on material!");
    return false;
  }
  return true;
}

bool ProcessAssumeVerticalNormal(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kAssumeVerticalNormal, &CG2DGeneralMaterial::SetAssumeVerticalNormal);
}

bool ProcessZWriteAlpha(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kZWriteAlpha, &CG2DGeneralMaterial::SetZWriteAlpha);
}

bool ProcessNoZWrite(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kNoZWrite, &CG2DGeneralMaterial::SetNoZWrite);
}

bool ProcessVolumeShadow(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kVolumeShadow, &CG2DGeneralMaterial::SetVolumeShadow);
}

bool ProcessNoShadow(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kNoShadow, &CG2DGeneralMaterial::SetNoShadow);
}

bool ProcessNoBaseMaterialSpecular(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kNoBaseMaterialSpecular,
                     &CG2DGeneralMaterial::SetBaseMaterialSpecular, true);
}

bool ProcessPrelit(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kPrelit, &CG2DGeneralMaterial::SetPrelit);
}

bool ProcessSkinned(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kSkinned, &CG2DGeneralMaterial::SetSkinned);
}

bool ProcessDoubleSided(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kDoubleSided, &CG2DGeneralMaterial::SetDoubleSided);
}

bool ProcessBlendConstant(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  return ProcessFlag(material, set, kBlendConstant, &CG2DGeneralMaterial::SetBlendConstant);
}

bool ProcessTextureAddressMode(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  constexpr const char* kStep = "ProcessTextureAddressMode";
  if (!CheckArguments(material, set)) return false;
  std::int32_t value = 0;
  if (!ReadEnum(set, kTextureAddressMode, &value)) return true;
  std::uint32_t mode = 0;
  if (value == 0) {
    mode = 3;  // clamp
  } else if (value == 1) {
    mode = 2;
  } else {
    Message(kStep, "Invalid texture address mode! 0x%x", static_cast<unsigned>(value));
    return false;
  }
  if (!material->SetTextureAddressMode(mode)) {
    Message(kStep, "Failed to set texture address mode on material!");
    return false;
  }
  return true;
}

bool InitializeMaterialFromPropertySet(CG2DGeneralMaterial* material, ISimPropertySet* set, const std::uint32_t* paths,
                                       std::uint32_t pathCount) {
  if (!CheckArguments(material, set)) return false;
  using Plain = bool (*)(CG2DGeneralMaterial*, ISimPropertySet*);
  using Textured = bool (*)(CG2DGeneralMaterial*, ISimPropertySet*, const std::uint32_t*, std::uint32_t);
  struct Step {
    Plain plain;
    Textured textured;
  };
  static const Step kSteps[] = {
      {&ProcessDiffuseColor, nullptr},        {nullptr, &ProcessDiffuseMap},
      {&ProcessBaseSpecular, nullptr},        {nullptr, &ProcessSpecularMap},
      {nullptr, &ProcessDetailMap},           {nullptr, &ProcessBumpMap},
      {nullptr, &ProcessEnvironmentMap},      {&ProcessDiffuseBlend, nullptr},
      {nullptr, &ProcessFresnel},             {nullptr, &ProcessEmissiveMap},
      {&ProcessPrecipitationEffects, nullptr}, {&ProcessAlphaTestZWrite, nullptr},
      {&ProcessFinalAlphaBlend, nullptr},     {&ProcessBloom, nullptr},
      {&ProcessAmbientLightScale, nullptr},   {&ProcessBlendModes, nullptr},
      {&ProcessAssumeVerticalNormal, nullptr}, {&ProcessZWriteAlpha, nullptr},
      {&ProcessNoZWrite, nullptr},            {&ProcessVolumeShadow, nullptr},
      {&ProcessNoShadow, nullptr},            {&ProcessNoBaseMaterialSpecular, nullptr},
      {&ProcessPrelit, nullptr},              {&ProcessSkinned, nullptr},
      {&ProcessDoubleSided, nullptr},         {&ProcessBlendConstant, nullptr},
      {&ProcessTextureAddressMode, nullptr},
  };
  for (const Step& s : kSteps) {
    const bool ok = s.plain ? s.plain(material, set) : s.textured(material, set, paths, pathCount);
    if (!ok) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to process material from property set!");
      return false;
    }
  }
  return true;
}
