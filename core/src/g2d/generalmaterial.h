// Materials: the base every material class shares (count, description hash,
// change stamp, per-adapter device objects) and the general material of
// models, scenery objects and the device's own simple drawing, which keeps a
// G2DMATERIAL description and up to seven textures.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/g2dshaderinfo.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/platform/com/com.h"


namespace g2dmaterial {
// The next change stamp; no two materials ever hold the same one.
std::uint64_t NextChangeStamp();
}  // namespace g2dmaterial

// Live general materials.
extern std::atomic<std::int32_t> g_cG2DGeneralMaterials;

// The aircraft-light switch the gated emissive variants wait for; the flight
// model sets it, and it stays 0 until it does.
extern std::uint8_t g_bAircraftLightsOn;

// The tuning value "Enable PBR (Global On/Off)", on by default: while off,
// model records with PBR bits make legacy materials without the combined map
// and the PBR bits select no PBR macros.
extern bool g_bEnablePBR;

template <class Interface, const IID& Iid>
class CG2DBaseMaterial : public Interface {
 public:
  CG2DBaseMaterial() : m_uChangeStamp(g2dmaterial::NextChangeStamp()) {}
  CG2DBaseMaterial(const CG2DBaseMaterial&) = delete;
  CG2DBaseMaterial& operator=(const CG2DBaseMaterial&) = delete;
  virtual ~CG2DBaseMaterial() {
    OZV_ASSERT_MSG(m_lRefCount.load() == 0, "m_lRefCount == 0");
    for (IG2DDeviceMaterial*& d : m_pDeviceObjects) ReleaseDeviceObject(d);
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (plat::com::IsEqualIID(riid, IID_IUnknown) || plat::com::IsEqualIID(riid, Iid)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_lRefCount); }
  ULONG Release() override {
    const std::int32_t left = --m_lRefCount;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  std::uint32_t GetHash() override {
    OZV_ASSERT_MSG(m_bHashCurrent, "m_bHashCurrent");
    return m_uHash;
  }
  IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t adapter) override {
    if (adapter >= MAX_DEVICES) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "uAdapter < MAX_DEVICES");
      return nullptr;
    }
    if (!m_bDeviceObjectsCurrent) {
      for (IG2DDeviceMaterial*& d : m_pDeviceObjects) ReleaseDeviceObject(d);
      m_bDeviceObjectsCurrent = true;
    }
    return m_pDeviceObjects[adapter];
  }
  // Stores the device object of an adapter; the material owns it.
  void SetDeviceMaterial(std::uint32_t adapter, IG2DDeviceMaterial* object) {
    if (adapter >= MAX_DEVICES) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "uAdapter < MAX_DEVICES");
      return;
    }
    ReleaseDeviceObject(m_pDeviceObjects[adapter]);
    m_pDeviceObjects[adapter] = object;
  }
  std::uint64_t GetChangeStamp() override { return m_uChangeStamp; }
  std::int32_t RefCount() const { return m_lRefCount.load(); }

 protected:
  // Every change of the description: a new stamp, the hash and the device
  // objects out of date.
  void Renew() {
    m_uChangeStamp = g2dmaterial::NextChangeStamp();
    m_bHashCurrent = false;
    m_bDeviceObjectsCurrent = false;
  }

  std::atomic<std::int32_t> m_lRefCount{1};
  bool m_bHashCurrent = false;
  std::uint32_t m_uHash = 0;
  bool m_bDeviceObjectsCurrent = false;
  IG2DDeviceMaterial* m_pDeviceObjects[MAX_DEVICES] = {};
  std::uint64_t m_uChangeStamp;

 private:
  static void ReleaseDeviceObject(IG2DDeviceMaterial*& d) {
    if (d) d->Release();
    d = nullptr;
  }
};

// One entry of a model file's texture list (80 bytes): the fallback colour
// at byte 4, the zero-terminated name from byte 16.
struct BGL_TEXTURE_ENTRY {
  std::uint32_t reserved0;
  std::uint32_t fallbackColor;
  std::uint8_t reserved1[8];
  char name[64];
};
static_assert(sizeof(BGL_TEXTURE_ENTRY) == 80);
static_assert(offsetof(BGL_TEXTURE_ENTRY, fallbackColor) == 4 && offsetof(BGL_TEXTURE_ENTRY, name) == 16);

class CG2DGeneralMaterial final : public CG2DBaseMaterial<IG2DMaterial, IID_IG2DMaterial> {
  OZV_MEMORY_POOL(CG2DGeneralMaterial, 256, 21);

 public:
  explicit CG2DGeneralMaterial(std::uint32_t shaderKind);
  ~CG2DGeneralMaterial() override;

  // Common operations.
  std::uint32_t GetShader() override { return m_eShader; }
  const G2DMATERIAL* GetMaterialRecord() override { return &m_Material; }
  int PrepareToRender(IG2D* device) override;
  std::uint32_t GetHash() override;
  bool IsTextureStageUsed(std::uint32_t stage) override;
  std::uint32_t GetShadowCasterKind(std::uint32_t flag, std::uint32_t vertexType) override;
  bool IsBloomSource() override;
  float GetAmbientLightScale() override { return m_Material.ambientLightScale; }
  std::uint64_t MapToSubShader(IG2D* device, std::uint32_t vertexType) override;
  bool GetEffectInfo(std::uint32_t level, EffectInfo* info) override;
  bool IsFogDisabled() override;

  // Description.
  void SetShader(std::uint32_t kind);
  void SetDiffuseColor(std::uint32_t argb) override;
  void SetSpecularColor(std::uint32_t argb);
  void SetDiffuseColor4f(float r, float g, float b, float a);
  void SetSpecularColor4f(float r, float g, float b, float a);
  void SetDiffuseTexture(IG2DTexture* texture) override;
  void SetBumpTexture(IG2DTexture* texture);
  void SetSpecularTexture(IG2DTexture* texture);
  void SetDetailTexture(IG2DTexture* texture);
  void SetEnvironmentTexture(IG2DTexture* texture);
  void SetEmissiveTexture(IG2DTexture* texture);
  void SetFresnelTexture(IG2DTexture* texture);
  void SetPBRCombinedTexture(IG2DTexture* texture);
  HRESULT SetFlags32(std::uint32_t flags, std::uint32_t flags2);
  bool SetEmissiveMode(std::uint32_t mode);
  int SetBlendModes(std::uint32_t source, std::uint32_t dest) override;
  bool SetAlphaTestModeAndThreshold(std::uint32_t mode, float threshold);
  bool SetFinalAlphaBlendModeAndValue(bool enable, float value);
  void SetBaseMaterialSpecular(bool on) { SetBit(0, 0, on); }
  void SetFresnelDiffuse(bool on) { SetBit(0, 9, on); }
  void SetFresnelSpecular(bool on) { SetBit(0, 10, on); }
  void SetFresnelEnvironment(bool on) { SetBit(0, 8, on); }
  void SetPrecipitationFlag(bool on) { SetBit(0, 12, on); }
  bool SetEnablePrecipitationOffsetAndValue(bool enable, float offset);
  void SetUseGlobalEnvironmentMap(bool on);
  bool SetEnvironmentBlendModeAndValue(std::uint32_t mode, float value);
  void SetAssumeVerticalNormal(bool on) { SetBit(0, 15, on); }
  void SetZWriteAlpha(bool on) { SetBit(0, 16, on); }
  void SetNoZWrite(bool on) override { SetBit(0, 17, on); }
  bool SetBloomMode(std::uint32_t mode);
  void SetVolumeShadow(bool on) { SetBit(0, 20, on); }
  void SetNoShadow(bool on) { SetBit(0, 21, on); }
  void SetAlphaTestZWrite(bool on) { SetBit(0, 22, on); }
  void SetNoSpecularBloom(bool on) { SetBit(0, 25, on); }
  void SetSkinned(bool on) { SetBit(0, 26, on); }
  void SetBloom(bool on) { SetBit(0, 27, on); }
  void SetEmissiveBloom(bool on) { SetBit(0, 28, on); }
  void SetBaseSpecular(float v) { SetFloat(m_Material.power, v); }
  void SetDetailScale(float v) { SetFloat(m_Material.detailScale, v); }
  void SetBumpScale(float v) { SetFloat(m_Material.bumpScale, v); }
  void SetSpecularScale(float v) { SetFloat(m_Material.specularScale, v); }
  void SetAmbientLightScale(float v) { SetFloat(m_Material.ambientLightScale, v); }
  void SetSpecularBloomFloor(float v);
  void SetBlendDiffuseByBaseAlpha(bool on) { SetBit(0, 29, on); }
  void SetBlendDiffuseByInverseSpecularMapAlpha(bool on) { SetBit(0, 30, on); }
  void SetPrelit(bool on) override { SetBit(0, 31, on); }
  void SetBlendConstant(bool on) { SetBit(1, 0, on); }
  bool SetTextureAddressMode(std::uint32_t mode);
  void SetDoubleSided(bool on) { SetBit(1, 3, on); }
  void SetPointSampling(bool on) { SetBit(1, 10, on); }
  void SetUseWorldMatrix(bool on) { SetBit(1, 26, on); }
  void SetNoZTest(bool on) override { SetBit(1, 11, on); }
  void SetNoFog(bool on) { SetBit(1, 12, on); }
  void SetInternalMarker(bool on) { SetBit(1, 13, on); }
  void SetApplyYBias(bool on) { SetBit(1, 14, on); }
  void SetApplyVertexAlphaFactor(bool on) { SetBit(1, 15, on); }
  // The device's flag for its light and default materials: uFlags bit 28.
  void SetRenderFlagBit4(bool on) override { SetBit(0, 28, on); }
  // Does not renew the material.
  bool SetLightScatteringMode(std::int32_t mode) {
    m_iScatteringMode = mode;
    return true;
  }
  // Sets uFlags2 bit 29 only: no renewal.
  void SetForceApplyDiffuseColour() { m_Material.flags[1] |= 1u << 29; }

  // Reading.
  void GetFlags32(std::uint32_t* flags, std::uint32_t* flags2);
  std::uint32_t GetDiffuseColor() const;
  std::uint32_t GetSpecularColor() const;
  IG2DTexture* GetDiffuseTexture() const { return m_pDiffuse; }
  IG2DTexture* GetBumpTexture() const { return m_pBump; }
  IG2DTexture* GetSpecularTexture() const { return m_pSpecular; }
  IG2DTexture* GetDetailTexture() const { return m_pDetail; }
  IG2DTexture* GetEnvironmentTexture() const { return m_pEnvironment; }
  IG2DTexture* GetEmissiveTexture() const { return m_pEmissive; }
  IG2DTexture* GetFresnelTexture() const { return m_eShader == G2DSHADER_GENERAL_LEGACY ? m_pFresnelOrPbr : nullptr; }
  IG2DTexture* GetPBRCombinedTexture() const { return m_eShader == G2DSHADER_GENERAL_PBR ? m_pFresnelOrPbr : nullptr; }
  std::uint32_t GetEmissiveMode() const;
  void GetBlendModes(std::uint32_t* source, std::uint32_t* dest) const;
  void GetAlphaTestModeAndThreshold(std::uint32_t* mode, float* threshold) const;
  void GetFinalAlphaBlendModeAndValue(bool* enable, float* value) const;
  void GetEnablePrecipitationOffsetAndValue(bool* enable, float* offset) const;
  void GetEnvironmentBlendModeAndValue(std::uint32_t* mode, float* value) const;
  std::uint32_t GetBloomMode() const;
  std::uint32_t GetTextureAddressMode() const;
  bool Bit(int word, int bit) const { return (m_Material.flags[word] >> bit) & 1u; }
  std::int32_t GetLightScatteringMode() const { return m_iScatteringMode; }
  float GetZBias() const { return Bit(1, 25) ? m_Material.specular[3] : 0.0f; }
  bool IsBlended() const { return !(m_Material.sourceBlend == 2 && m_Material.destBlend == 1); }
  std::uint32_t GetBoundStageCount() const { return m_uBoundStages; }

  HRESULT Duplicate(CG2DGeneralMaterial** copy);
  // Builds the material from a model file's record and texture list.
  bool InitializeFromBglMaterial(IG2D* device, const G2DMATERIAL& record, const BGL_TEXTURE_ENTRY* textures,
                                 std::uint32_t textureCount, const std::uint32_t* paths, std::uint32_t pathCount);
  static bool CreateTexture(IG2DTexture** texture, const BGL_TEXTURE_ENTRY* textures, std::uint32_t count,
                            std::int32_t index, const std::uint32_t* paths, std::uint32_t pathCount);

 private:
  void SetBit(int word, int bit, bool on);
  void SetFloat(float& field, float value) {
    field = value;
    Renew();
  }
  void Replace(IG2DTexture*& held, IG2DTexture* texture);
  void ReplaceWithBit(IG2DTexture*& held, IG2DTexture* texture, int bit);

  IG2DTexture* m_pDiffuse = nullptr;
  IG2DTexture* m_pBump = nullptr;
  IG2DTexture* m_pDetail = nullptr;
  IG2DTexture* m_pEmissive = nullptr;
  IG2DTexture* m_pEnvironment = nullptr;
  IG2DTexture* m_pFresnelOrPbr = nullptr;
  IG2DTexture* m_pSpecular = nullptr;
  G2DMATERIAL m_Material{};
  std::uint32_t m_uBoundStages = 0;
  std::int32_t m_iScatteringMode = 2;
  std::uint32_t m_eShader;
};

// The emissive mode the record asks for now: 0 none, 1 additive, 2 blended,
// 3 multiply.
std::uint32_t EmissiveModeFromMaterial(const G2DMATERIAL& material);

// What the subshader bits depend on besides the material: the device's
// answers and the tuning values. Answers nobody gives yet stay false.
struct GeneralSubshaderInputs {
  bool receivesShadows = false;
  bool shadowMapActive = false;
  bool shadowOverride = false;  // set by other subsystems around some passes
  bool normalMapping = false;   // both of the device's normal-mapping flags
  bool vertexColour = false;    // both vertex-colour flags
  bool yBias = false;           // both Y-bias flags
  bool vertexAlpha = false;     // both vertex-alpha flags
  bool supportsSkinning = false;
  std::uint32_t boneCount = 0;
  std::uint32_t alphaReference = 0;
  bool bloom = false;                        // window, display manager and switch
  bool renderingReflection = false;          // g_bIsRenderingReflectionMap
  bool cameraSuppressesScattering = false;   // the window camera's kind
  // Tuning values.
  bool disableAllNormalMapping = false;
  bool disableReflectionNormalMapping = false;
  bool forceGlobalEnvironment = false;
  bool legacyIblDiffuse = false;
  bool enableEmissiveBloom = false;
  bool enablePbr = false;
  bool enableLightScattering = false;
};

// The general material's subshader bits (without the debug bit the shader
// manager adds).
std::uint64_t GeneralSubshaderBits(const G2DMATERIAL& material, std::uint32_t shaderKind, std::int32_t scatteringMode,
                                   bool emissiveTextureHeld, std::uint32_t vertexType,
                                   const GeneralSubshaderInputs& in);

// The default record of a new general material.
G2DMATERIAL DefaultGeneralMaterialRecord();
