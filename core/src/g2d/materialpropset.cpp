// General materials from material property sets (see materialpropset.h).
#include "core/src/g2d/materialpropset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/generalmaterial.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"

namespace {

// Child sets.
constexpr _SIMID kSetDiffuseColor = {0x7EF42C74, 0x5333, 0x46B7, {0x90, 0x36, 0x0B, 0xE7, 0x8F, 0x43, 0xFD, 0x29}};
constexpr _SIMID kSetDiffuseMap = {0x5D71F301, 0x6B12, 0x4B8B, {0xBD, 0xE5, 0x6D, 0x7C, 0xCC, 0xD8, 0x5E, 0xC1}};
constexpr _SIMID kSetBaseSpecular = {0x1581D0CB, 0x4423, 0x43A2, {0x84, 0x6B, 0xDB, 0x9A, 0x4C, 0x11, 0x33, 0x90}};
constexpr _SIMID kSetSpecularMap = {0x1CA10FE7, 0x0A08, 0x4ED1, {0xAC, 0x44, 0xA3, 0xDF, 0x45, 0xAD, 0xA5, 0xDE}};
constexpr _SIMID kSetDetailMap = {0x7430DE42, 0x239C, 0x417B, {0x84, 0x07, 0xB3, 0xE3, 0xB3, 0x85, 0x06, 0x6A}};
constexpr _SIMID kSetBumpMap = {0x7A85BEDA, 0x2919, 0x42FA, {0x84, 0x89, 0x0C, 0xF7, 0x0B, 0x2D, 0x26, 0x4E}};
constexpr _SIMID kSetEnvironmentMap = {0xF48C2D4A, 0x614E, 0x48DF, {0x83, 0xBE, 0xE4, 0x50, 0x53, 0x84, 0x7D, 0x98}};
constexpr _SIMID kSetFresnel = {0xF11E8F5D, 0x5934, 0x41B6, {0x8B, 0x6F, 0x88, 0x6A, 0x76, 0x1A, 0x33, 0x1C}};
constexpr _SIMID kSetEmissiveMap = {0xB9319660, 0xE6BF, 0x4DB1, {0x87, 0x8C, 0x2A, 0x0A, 0x21, 0x6C, 0x72, 0x00}};
constexpr _SIMID kSetSourceBlend = {0xD4F6701F, 0xAC28, 0x4248, {0xAA, 0x42, 0x4D, 0x90, 0xBB, 0x1A, 0x53, 0x00}};
constexpr _SIMID kSetDestinationBlend = {0x0602E8D8, 0xE394, 0x41CD, {0x91, 0x61, 0x6C, 0x02, 0x0D, 0x3D, 0xB5, 0xF7}};

// Properties shared by several child sets.
constexpr _SIMID kFileName = {0xE714FEBA, 0xBDCA, 0x4D18, {0x86, 0x5F, 0xEE, 0x99, 0x12, 0x66, 0xD6, 0x25}};
constexpr _SIMID kColor = {0x63F8D87E, 0x73C8, 0x49CC, {0xA4, 0x75, 0xA0, 0x48, 0xB4, 0x64, 0x8C, 0xEE}};
constexpr _SIMID kScale = {0x0119970B, 0xFC6F, 0x4979, {0xB4, 0x16, 0x8E, 0x66, 0x4D, 0x97, 0xFC, 0x54}};
constexpr _SIMID kBlendFactor = {0x41FD74B4, 0x93BA, 0x4941, {0xAE, 0x59, 0x5D, 0x33, 0x4E, 0x23, 0x8F, 0xA3}};

// Properties of one child set.
constexpr _SIMID kEnvironmentBlend = {0x2089F7DD, 0x9D4A, 0x4C59, {0x8E, 0xC6, 0xF7, 0x97, 0x33, 0x22, 0xC4, 0xFC}};
constexpr _SIMID kFresnelDiffuse = {0x832B8BA2, 0xC5EB, 0x4CB8, {0xAC, 0xD9, 0x1C, 0x3C, 0x87, 0x66, 0x60, 0x24}};
constexpr _SIMID kFresnelEnvironment = {0xF5AC62A9, 0x76CC, 0x4293, {0xA1, 0x5D, 0xF9, 0x90, 0x09, 0x1C, 0x6D, 0xD9}};
constexpr _SIMID kFresnelSpecular = {0x972FF6EF, 0x8990, 0x49EB, {0x8A, 0x42, 0xDA, 0xA9, 0xB0, 0xAD, 0xA6, 0x26}};
constexpr _SIMID kEmissiveMode = {0xC12738EC, 0x3E74, 0x44FA, {0x98, 0x0F, 0x13, 0x9B, 0x7C, 0x63, 0xDB, 0xF3}};

// Properties of the material set itself.
constexpr _SIMID kDiffuseBlend = {0x59BAC31B, 0x3B8A, 0x4021, {0x8C, 0x86, 0x2A, 0xC7, 0xF5, 0x67, 0xD7, 0x1B}};
constexpr _SIMID kUsePrecipitation = {0x0DC0E17F, 0x53E4, 0x46BB, {0xB1, 0x6F, 0x84, 0x43, 0x3B, 0x93, 0xC3, 0xEB}};
constexpr _SIMID kUsePrecipitationOffset = {
    0x6F4BD470, 0x5EDF, 0x4AF6, {0x96, 0xC2, 0x61, 0xDB, 0x6A, 0x16, 0x9B, 0x7B}};
constexpr _SIMID kPrecipitationOffset = {0xEBD0CF58, 0x3457, 0x403C, {0x9F, 0x21, 0x85, 0x6F, 0x77, 0x44, 0x39, 0xD5}};
constexpr _SIMID kAlphaTestZWrite = {0x19A0E194, 0xD706, 0x4614, {0x86, 0xB0, 0x74, 0xA3, 0x0A, 0x89, 0x5F, 0x55}};
constexpr _SIMID kAlphaTestFunction = {0x795AA318, 0x8892, 0x4FC9, {0x8E, 0x7C, 0x94, 0xAE, 0x5A, 0xE1, 0x14, 0x2E}};
constexpr _SIMID kAlphaTestThreshold = {0x51AFFA35, 0xEF79, 0x49AC, {0x93, 0x7A, 0xE9, 0xA2, 0xE4, 0x19, 0xE7, 0x80}};
constexpr _SIMID kFinalAlphaBlend = {0x8B9BBEF5, 0xBF61, 0x43B2, {0x99, 0x02, 0x76, 0x26, 0xCD, 0x72, 0x04, 0x5A}};
constexpr _SIMID kBloomMode = {0x935D5865, 0x0A42, 0x47D1, {0x85, 0x98, 0xE1, 0xE6, 0xD3, 0x23, 0xDD, 0xA3}};
constexpr _SIMID kEmissiveBloom = {0x3DB29E36, 0x03B9, 0x47D2, {0x98, 0xB6, 0x97, 0x89, 0x5E, 0x1C, 0x30, 0x85}};
constexpr _SIMID kNoSpecularBloom = {0x4BE75EA4, 0xB67A, 0x4210, {0xBB, 0x5A, 0xAF, 0xCB, 0xE2, 0x80, 0xA5, 0x3D}};
constexpr _SIMID kSpecularBloomFloor = {0x91999D04, 0xCA11, 0x4F3F, {0x9E, 0x5D, 0x1E, 0x9B, 0xC9, 0x8D, 0x98, 0x2B}};
constexpr _SIMID kAmbientLightScale = {0x52D2DB63, 0xF9FA, 0x43C0, {0x89, 0x1E, 0x2C, 0xF1, 0x0B, 0x60, 0xE4, 0xBA}};
constexpr _SIMID kTextureAddressMode = {0x19EFAF48, 0xE906, 0x4E62, {0xBC, 0x7E, 0xC5, 0x80, 0x84, 0xCA, 0x38, 0x84}};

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
    if (FAILED(SimProperty_GetText(p, &text)) || !text) return false;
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
IG2DTexture* ChildTexture(const char* step, ISimPropertySet* child, const char* const* paths,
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
                      const char* const* paths, std::uint32_t pathCount) {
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
// from the set and its definitions.
bool ProcessFlag(const char* step, CG2DGeneralMaterial* material, ISimPropertySet* set, const _SIMID& id,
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

bool ProcessDiffuseMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessSpecularMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessDetailMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessBumpMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessEnvironmentMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessFresnel(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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

bool ProcessEmissiveMap(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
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
  static constexpr _SIMID kId = {0x708E6299, 0x512E, 0x4C92, {0x98, 0x59, 0x4A, 0xB4, 0x6F, 0x65, 0x1B, 0x06}};
  return ProcessFlag("ProcessAssumeVerticalNormal", material, set, kId, &CG2DGeneralMaterial::SetAssumeVerticalNormal);
}

bool ProcessZWriteAlpha(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x065E0C6C, 0x469A, 0x49B0, {0x96, 0xB0, 0x88, 0xF7, 0x77, 0xC7, 0x31, 0x37}};
  return ProcessFlag("ProcessZWriteAlpha", material, set, kId, &CG2DGeneralMaterial::SetZWriteAlpha);
}

bool ProcessNoZWrite(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x013CDD0D, 0xB51B, 0x4DB1, {0xAA, 0x27, 0xBE, 0x26, 0x94, 0xFF, 0x58, 0xDB}};
  return ProcessFlag("ProcessNoZWrite", material, set, kId, &CG2DGeneralMaterial::SetNoZWrite);
}

bool ProcessVolumeShadow(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0xB2A97859, 0x8233, 0x4CCA, {0x94, 0x7D, 0xFF, 0x01, 0x42, 0xA6, 0xDB, 0x8C}};
  return ProcessFlag("ProcessVolumeShadow", material, set, kId, &CG2DGeneralMaterial::SetVolumeShadow);
}

bool ProcessNoShadow(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x0526AAEE, 0x953F, 0x4FCD, {0xB2, 0x1B, 0xA8, 0x47, 0xF9, 0xBA, 0x74, 0x0D}};
  return ProcessFlag("ProcessNoShadow", material, set, kId, &CG2DGeneralMaterial::SetNoShadow);
}

bool ProcessNoBaseMaterialSpecular(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x4705AE7E, 0x9F3D, 0x484F, {0x81, 0xA7, 0x06, 0x8F, 0xEC, 0x7F, 0x5E, 0x17}};
  return ProcessFlag("ProcessNoBaseMaterialSpecular", material, set, kId,
                     &CG2DGeneralMaterial::SetBaseMaterialSpecular, true);
}

bool ProcessPrelit(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0xADCA39A1, 0x3C7B, 0x4353, {0xBD, 0x61, 0xB3, 0xF4, 0x2A, 0x0E, 0xE3, 0xC5}};
  return ProcessFlag("ProcessPrelit", material, set, kId, &CG2DGeneralMaterial::SetPrelit);
}

bool ProcessSkinned(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x16677F7E, 0x776A, 0x4C40, {0x83, 0x8B, 0xA5, 0x9C, 0x09, 0x56, 0x00, 0xB1}};
  return ProcessFlag("ProcessSkinned", material, set, kId, &CG2DGeneralMaterial::SetSkinned);
}

bool ProcessDoubleSided(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0xDE17409D, 0x6ADE, 0x46CE, {0x93, 0x24, 0xF2, 0xAC, 0x2E, 0x4C, 0x92, 0xDA}};
  return ProcessFlag("ProcessDoubleSided", material, set, kId, &CG2DGeneralMaterial::SetDoubleSided);
}

bool ProcessBlendConstant(CG2DGeneralMaterial* material, ISimPropertySet* set) {
  static constexpr _SIMID kId = {0x6C0026F3, 0xBAB2, 0x4B24, {0xA8, 0x38, 0xB2, 0xDE, 0xD2, 0xEE, 0xA2, 0x67}};
  return ProcessFlag("ProcessBlendConstant", material, set, kId, &CG2DGeneralMaterial::SetBlendConstant);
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

bool InitializeMaterialFromPropertySet(CG2DGeneralMaterial* material, ISimPropertySet* set, const char* const* paths,
                                       std::uint32_t pathCount) {
  if (!CheckArguments(material, set)) return false;
  using Plain = bool (*)(CG2DGeneralMaterial*, ISimPropertySet*);
  using Textured = bool (*)(CG2DGeneralMaterial*, ISimPropertySet*, const char* const*, std::uint32_t);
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
