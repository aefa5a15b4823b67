// The general material (see generalmaterial.h).
#include "core/src/g2d/generalmaterial.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dtexture.h"
#include "core/src/g2d/ig2d.h"

std::atomic<std::int32_t> g_cG2DGeneralMaterials{0};
std::uint8_t g_bAircraftLightsOn = 0;
bool g_bEnablePBR = true;

namespace g2dmaterial {
namespace {
// Atomic although descriptions change on the rendering thread only: a
// material may be built on any thread, and stamps must stay unique.
std::atomic<std::uint64_t> s_changeCounter{1};
}  // namespace

std::uint64_t NextChangeStamp() { return s_changeCounter.fetch_add(1, std::memory_order_relaxed); }
}  // namespace g2dmaterial

namespace {

constexpr std::uint32_t kEmissiveGatedBits = (1u << 4) | (1u << 5) | (1u << 7) | (1u << 9);

// The brightness of the sky (0..65535) and its upper threshold; the sky and
// time subsystem fills them, both 0 until then.
std::uint32_t SkyBrightness() { return 0; }
std::uint32_t SkyBrightnessUpperThreshold() { return 0; }
// The tuning value "Force Emissive As Additive"; off until tuning values exist.
bool ForceEmissiveAsAdditive() { return false; }

// A float truncated toward zero to 64 bits, low 32 bits kept. NaN gives 0
// and out-of-range magnitudes saturate, where a plain cast is undefined.
std::uint32_t Trunc(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kTwo63 = 9223372036854775808.0f;
  std::int64_t i;
  if (v >= kTwo63)
    i = INT64_MAX;
  else if (v < -kTwo63)
    i = INT64_MIN;
  else
    i = static_cast<std::int64_t>(v);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(i));
}

bool ValidBlend(std::uint32_t v) { return v >= 1 && v <= 10; }

void Unpack(std::uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

std::uint32_t Pack(const float c[4]) {
  auto byte = [](float v) { return Trunc(v * 255.0f) & 0xFFu; };
  return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

}  // namespace

G2DMATERIAL DefaultGeneralMaterialRecord() {
  G2DMATERIAL m{};
  m.power = 50.0f;
  m.ambientLightScale = 1.0f;
  m.sourceBlend = 2;
  m.destBlend = 1;
  m.finalAlphaBlend = 1.0f;
  return m;
}

std::uint32_t EmissiveModeFromMaterial(const G2DMATERIAL& m) {
  const std::uint32_t f = m.flags[0], f2 = m.flags[1];
  if (!(f & (1u << 7))) return 0;
  if ((f2 & kEmissiveGatedBits) && !g_bAircraftLightsOn) return 0;
  const bool blended = (f & (1u << 23)) || (f2 & (1u << 5));
  const bool multiply = f2 & ((1u << 6) | (1u << 7));
  const bool additive = f2 & ((1u << 8) | (1u << 9));
  if ((!blended && !multiply && additive) || ForceEmissiveAsAdditive()) return 1;
  if (SkyBrightness() >= SkyBrightnessUpperThreshold()) return 0;
  if (blended) return 2;
  return multiply ? 3 : 1;
}

CG2DGeneralMaterial::CG2DGeneralMaterial(std::uint32_t shaderKind)
    : m_Material(DefaultGeneralMaterialRecord()), m_eShader(shaderKind) {
  OZV_ASSERT_MSG(shaderKind == G2DSHADER_GENERAL_LEGACY || shaderKind == G2DSHADER_GENERAL_PBR,
                 "eShader == G2DSHADER_GENERAL_LEGACY || eShader == G2DSHADER_GENERAL_PBR");
  ++g_cG2DGeneralMaterials;
}

CG2DGeneralMaterial::~CG2DGeneralMaterial() {
  for (IG2DTexture** t :
       {&m_pDiffuse, &m_pBump, &m_pDetail, &m_pEmissive, &m_pEnvironment, &m_pFresnelOrPbr, &m_pSpecular}) {
    if (*t) (*t)->Release();
    *t = nullptr;
  }
  --g_cG2DGeneralMaterials;
}

// ---------------------------------------------------------------------------
// Common operations

std::uint32_t CG2DGeneralMaterial::GetHash() {
  if (!m_bHashCurrent) {
    const G2DMATERIAL& m = m_Material;
    std::uint32_t h = Trunc(m.diffuse[0]) ^ m.flags[1] ^ m.flags[0];
    h = h ^ Trunc(m.diffuse[1]) ^ (h << 3);
    h = h ^ Trunc(m.diffuse[2]) ^ (h << 5);
    h = h ^ Trunc(m.diffuse[3]) ^ Trunc(m.specular[0]) ^ (h << 7);
    h = h ^ Trunc(m.specular[1]) ^ (h >> 3);
    h = h ^ Trunc(m.specular[2]) ^ (h >> 5);
    h = h ^ Trunc(m.environmentValue) ^ Trunc(m.bumpScale) ^ Trunc(m.detailScale) ^ Trunc(m.power) ^
        Trunc(m.specular[3]) ^ (h >> 7);
    h = h ^ Trunc(m.ambientLightScale) ^ Trunc(m.specularBloomFloor) ^ Trunc(m.specularScale) ^
        Trunc(m.precipitationOffset) ^ static_cast<std::uint32_t>(m.sourceBlend) ^ (h >> 3);
    m_uHash = Trunc(m.finalAlphaBlend) ^ Trunc(m.alphaTestThreshold) ^ static_cast<std::uint32_t>(m.alphaTestMode) ^
              static_cast<std::uint32_t>(m.destBlend) ^ (h >> 5) ^ h;
    m_bHashCurrent = true;
  }
  return m_uHash;
}

int CG2DGeneralMaterial::PrepareToRender(IG2D* device) {
  if (!device) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pG2D");
    return 0;
  }
  if (Bit(1, 25)) device->SetZBiasOverride(m_Material.specular[3]);
  struct Slot {
    IG2DTexture* texture;
    int field;
    const char* failure;
  };
  const Slot slots[] = {
      {m_pDiffuse, G2DMAT_STAGE_DIFFUSE, "Failed to set diffuse texture for render!"},
      {m_pBump, G2DMAT_STAGE_BUMP, "Failed to set bump texture for render!"},
      {m_pDetail, G2DMAT_STAGE_DETAIL, "Failed to set detail texture for render!"},
      {m_pEmissive, G2DMAT_STAGE_EMISSIVE, "Failed to set emissive texture for render!"},
      {m_pEnvironment, G2DMAT_STAGE_ENVIRONMENT, "Failed to set environment texture for render!"},
      {m_pFresnelOrPbr, G2DMAT_STAGE_FRESNEL, "Failed to set fresnel texture for render!"},
      {m_pSpecular, G2DMAT_STAGE_SPECULAR, "Failed to set specular map texture for render!"},
  };
  std::uint32_t stage = G2DSTATE_TEXTURE0;
  bool ok = true;
  for (const Slot& s : slots) {
    if (!s.texture) {
      if (s.field == G2DMAT_STAGE_EMISSIVE) {
        m_Material.flags[0] &= ~((1u << 7) | (1u << 23));
        m_Material.stages[G2DMAT_STAGE_EMISSIVE] = 0;
      }
      continue;
    }
    if (!s.texture->PrepareToRender(device, stage)) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, s.failure);
      ok = false;
      break;
    }
    m_Material.stages[s.field] = static_cast<std::int32_t>(stage);
    ++stage;
  }
  m_uBoundStages = stage - G2DSTATE_TEXTURE0;
  device->SetMaterialState(this);
  return ok ? 1 : 0;
}

bool CG2DGeneralMaterial::IsTextureStageUsed(std::uint32_t stage) {
  return stage - static_cast<std::uint32_t>(G2DSTATE_TEXTURE0) < m_uBoundStages;
}

std::uint32_t CG2DGeneralMaterial::GetShadowCasterKind(std::uint32_t flag, std::uint32_t vertexType) {
  if (Bit(0, 26)) return 1;
  if (flag == 0) return 2;
  return vertexType == 258 ? 3 : 4;
}

bool CG2DGeneralMaterial::IsBloomSource() {
  if (!Bit(0, 27)) return false;
  if (Bit(0, 18) || Bit(0, 19)) return true;
  if ((Bit(0, 0) || Bit(0, 3)) && !Bit(0, 25)) return true;
  return EmissiveModeFromMaterial(m_Material) != 0 && Bit(0, 28);
}

bool CG2DGeneralMaterial::IsFogDisabled() {
  return (m_Material.sourceBlend == 2 && m_Material.destBlend == 2) || Bit(1, 12);
}

// ---------------------------------------------------------------------------
// Description

void CG2DGeneralMaterial::SetBit(int word, int bit, bool on) {
  if (on)
    m_Material.flags[word] |= 1u << bit;
  else
    m_Material.flags[word] &= ~(1u << bit);
  Renew();
}

void CG2DGeneralMaterial::Replace(IG2DTexture*& held, IG2DTexture* texture) {
  // The new reference first, so setting the held texture again keeps it.
  if (texture) texture->AddRef();
  if (held) held->Release();
  held = texture;
}

void CG2DGeneralMaterial::ReplaceWithBit(IG2DTexture*& held, IG2DTexture* texture, int bit) {
  Replace(held, texture);
  SetBit(0, bit, texture != nullptr);
}

void CG2DGeneralMaterial::SetShader(std::uint32_t kind) {
  OZV_ASSERT_MSG(m_eShader == G2DSHADER_GENERAL_LEGACY || m_eShader == G2DSHADER_GENERAL_PBR,
                 "m_eShader == G2DSHADER_GENERAL_LEGACY || m_eShader == G2DSHADER_GENERAL_PBR");
  if (kind == G2DSHADER_GENERAL_LEGACY || kind == G2DSHADER_GENERAL_PBR) {
    m_eShader = kind;
  } else {
    OZV_ASSERT_MSG(m_eShader == G2DSHADER_GENERAL_LEGACY, "Invalid shader kind");
  }
  Renew();
}

void CG2DGeneralMaterial::SetDiffuseColor(std::uint32_t argb) {
  Unpack(argb, m_Material.diffuse);
  Renew();
}

void CG2DGeneralMaterial::SetSpecularColor(std::uint32_t argb) {
  float c[4];
  Unpack(argb, c);
  SetSpecularColor4f(c[0], c[1], c[2], c[3]);
}

void CG2DGeneralMaterial::SetDiffuseColor4f(float r, float g, float b, float a) {
  m_Material.diffuse[0] = r;
  m_Material.diffuse[1] = g;
  m_Material.diffuse[2] = b;
  m_Material.diffuse[3] = a;
  Renew();
}

void CG2DGeneralMaterial::SetSpecularColor4f(float r, float g, float b, float a) {
  m_Material.specular[0] = r;
  m_Material.specular[1] = g;
  m_Material.specular[2] = b;
  // The alpha slot holds the depth-bias override while bit 25 is set.
  if (!Bit(1, 25)) m_Material.specular[3] = a;
  Renew();
}

void CG2DGeneralMaterial::SetDiffuseTexture(IG2DTexture* t) { ReplaceWithBit(m_pDiffuse, t, 1); }
void CG2DGeneralMaterial::SetBumpTexture(IG2DTexture* t) { ReplaceWithBit(m_pBump, t, 2); }
void CG2DGeneralMaterial::SetSpecularTexture(IG2DTexture* t) { ReplaceWithBit(m_pSpecular, t, 3); }
void CG2DGeneralMaterial::SetDetailTexture(IG2DTexture* t) { ReplaceWithBit(m_pDetail, t, 4); }
void CG2DGeneralMaterial::SetEnvironmentTexture(IG2DTexture* t) { ReplaceWithBit(m_pEnvironment, t, 5); }
void CG2DGeneralMaterial::SetEmissiveTexture(IG2DTexture* t) { ReplaceWithBit(m_pEmissive, t, 7); }

void CG2DGeneralMaterial::SetFresnelTexture(IG2DTexture* t) {
  OZV_ASSERT_MSG(m_eShader == G2DSHADER_GENERAL_LEGACY, "m_eShader == G2DSHADER_GENERAL_LEGACY");
  Replace(m_pFresnelOrPbr, t);
  Renew();
}

void CG2DGeneralMaterial::SetPBRCombinedTexture(IG2DTexture* t) {
  OZV_ASSERT_MSG(m_eShader == G2DSHADER_GENERAL_PBR, "m_eShader == G2DSHADER_GENERAL_PBR");
  Replace(m_pFresnelOrPbr, t);
  Renew();
}

HRESULT CG2DGeneralMaterial::SetFlags32(std::uint32_t flags, std::uint32_t flags2) {
  m_Material.flags[0] = flags;
  m_Material.flags[1] = flags2;
  Renew();
  return S_OK;
}

bool CG2DGeneralMaterial::SetEmissiveMode(std::uint32_t mode) {
  Renew();
  if (mode < 1 || mode > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown emissive mode");
    return false;
  }
  std::uint32_t& f = m_Material.flags[0];
  std::uint32_t& f2 = m_Material.flags[1];
  f &= ~(1u << 23);
  f2 &= ~((1u << 6) | (1u << 8));
  if (mode == 1) f2 |= 1u << 8;
  if (mode == 2) f |= 1u << 23;
  if (mode == 3) f2 |= 1u << 6;
  f |= 1u << 7;
  return true;
}

int CG2DGeneralMaterial::SetBlendModes(std::uint32_t source, std::uint32_t dest) {
  OZV_ASSERT_MSG(ValidBlend(source), "IsValidBlend( eSourceBlend )");
  OZV_ASSERT_MSG(ValidBlend(dest), "IsValidBlend( eDestinationBlend )");
  m_Material.sourceBlend = static_cast<std::int32_t>(source);
  m_Material.destBlend = static_cast<std::int32_t>(dest);
  Renew();
  return 1;
}

bool CG2DGeneralMaterial::SetAlphaTestModeAndThreshold(std::uint32_t mode, float threshold) {
  OZV_ASSERT_MSG(threshold >= 0.0f && threshold <= 255.0f, "fThreshold >= 0 && fThreshold <= 255");
  m_Material.alphaTestMode = static_cast<std::int32_t>(mode);
  m_Material.alphaTestThreshold = threshold;
  Renew();
  return true;
}

bool CG2DGeneralMaterial::SetFinalAlphaBlendModeAndValue(bool enable, float value) {
  OZV_ASSERT_MSG(value >= 0.0f && value <= 1.0f, "fValue >= 0 && fValue <= 1");
  m_Material.finalAlphaBlend = value;
  SetBit(0, 24, enable);
  return true;
}

bool CG2DGeneralMaterial::SetEnablePrecipitationOffsetAndValue(bool enable, float offset) {
  OZV_ASSERT_MSG(offset >= 0.0f && offset <= 1.0f, "fOffset >= 0 && fOffset <= 1");
  m_Material.precipitationOffset = offset;
  SetBit(0, 11, enable);
  return true;
}

void CG2DGeneralMaterial::SetUseGlobalEnvironmentMap(bool on) {
  if (on) SetEnvironmentTexture(nullptr);
  SetBit(0, 6, on);
}

bool CG2DGeneralMaterial::SetEnvironmentBlendModeAndValue(std::uint32_t mode, float value) {
  Renew();
  if (mode < 1 || mode > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unknown mode!");
    return false;
  }
  std::uint32_t& f = m_Material.flags[0];
  f &= ~((1u << 13) | (1u << 14));
  if (mode == 2) f |= 1u << 13;
  if (mode == 3) f |= 1u << 14;
  m_Material.environmentValue = value;
  return true;
}

bool CG2DGeneralMaterial::SetBloomMode(std::uint32_t mode) {
  Renew();
  if (mode < 1 || mode > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unknown bloom mode!");
    return false;
  }
  std::uint32_t& f = m_Material.flags[0];
  f &= ~((1u << 18) | (1u << 19));
  if (mode == 2) f |= 1u << 18;
  if (mode == 3) f |= 1u << 19;
  return true;
}

void CG2DGeneralMaterial::SetSpecularBloomFloor(float v) {
  OZV_ASSERT_MSG(v >= 0.0f && v <= 1.0f, "fValue >= 0 && fValue <= 1");
  SetFloat(m_Material.specularBloomFloor, v);
}

bool CG2DGeneralMaterial::SetTextureAddressMode(std::uint32_t mode) {
  Renew();
  if (mode < 1 || mode > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unknown state!");
    return false;
  }
  std::uint32_t& f2 = m_Material.flags[1];
  f2 &= ~((1u << 1) | (1u << 2));
  if (mode == 2) f2 |= 1u << 1;
  if (mode == 3) f2 |= 1u << 2;
  return true;
}

// ---------------------------------------------------------------------------
// Reading

void CG2DGeneralMaterial::GetFlags32(std::uint32_t* flags, std::uint32_t* flags2) {
  OZV_ASSERT_MSG(flags && flags2, "pFlags && pFlags2");
  if (flags) *flags = m_Material.flags[0];
  if (flags2) *flags2 = m_Material.flags[1];
}

std::uint32_t CG2DGeneralMaterial::GetDiffuseColor() const { return Pack(m_Material.diffuse); }
std::uint32_t CG2DGeneralMaterial::GetSpecularColor() const { return Pack(m_Material.specular); }

std::uint32_t CG2DGeneralMaterial::GetEmissiveMode() const {
  if (!Bit(0, 7)) return 0;
  if (Bit(0, 23)) return 2;
  if (Bit(1, 6)) return 3;
  if (Bit(1, 8)) return 1;
  return 0;
}

void CG2DGeneralMaterial::GetBlendModes(std::uint32_t* source, std::uint32_t* dest) const {
  OZV_ASSERT_MSG(source && dest, "peSourceBlend && peDestinationBlend");
  if (source) *source = static_cast<std::uint32_t>(m_Material.sourceBlend);
  if (dest) *dest = static_cast<std::uint32_t>(m_Material.destBlend);
}

void CG2DGeneralMaterial::GetAlphaTestModeAndThreshold(std::uint32_t* mode, float* threshold) const {
  OZV_ASSERT_MSG(mode && threshold, "peMode && pfThreshold");
  if (mode) *mode = static_cast<std::uint32_t>(m_Material.alphaTestMode);
  if (threshold) *threshold = m_Material.alphaTestThreshold;
}

void CG2DGeneralMaterial::GetFinalAlphaBlendModeAndValue(bool* enable, float* value) const {
  if (enable) *enable = Bit(0, 24);
  if (value) *value = m_Material.finalAlphaBlend;
}

void CG2DGeneralMaterial::GetEnablePrecipitationOffsetAndValue(bool* enable, float* offset) const {
  if (enable) *enable = Bit(0, 11);
  if (offset) *offset = m_Material.precipitationOffset;
}

void CG2DGeneralMaterial::GetEnvironmentBlendModeAndValue(std::uint32_t* mode, float* value) const {
  if (mode) {
    if (Bit(0, 13)) {
      OZV_ASSERT_MSG(!Bit(0, 14), "Both environment blend modes set");
      *mode = 2;
    } else {
      *mode = Bit(0, 14) ? 3 : 1;
    }
  }
  if (value) *value = m_Material.environmentValue;
}

std::uint32_t CG2DGeneralMaterial::GetBloomMode() const {
  if (Bit(0, 18)) {
    OZV_ASSERT_MSG(!Bit(0, 19), "Both bloom modes set");
    return 2;
  }
  return Bit(0, 19) ? 3 : 1;
}

std::uint32_t CG2DGeneralMaterial::GetTextureAddressMode() const {
  if (Bit(1, 1)) {
    OZV_ASSERT_MSG(!Bit(1, 2), "Both texture address modes set");
    return 2;
  }
  return Bit(1, 2) ? 3 : 1;
}

// ---------------------------------------------------------------------------
// Copies and model records

HRESULT CG2DGeneralMaterial::Duplicate(CG2DGeneralMaterial** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  auto* m = new CG2DGeneralMaterial(m_eShader);
  if (!m) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Failed to create new material in Duplicate()!");
    return E_FAIL;
  }
  m->m_Material = m_Material;
  m->SetDiffuseTexture(m_pDiffuse);
  m->SetBumpTexture(m_pBump);
  m->SetDetailTexture(m_pDetail);
  m->SetEmissiveTexture(m_pEmissive);
  m->SetEnvironmentTexture(m_pEnvironment);
  if (m_eShader == G2DSHADER_GENERAL_LEGACY)
    m->SetFresnelTexture(m_pFresnelOrPbr);
  else
    m->SetPBRCombinedTexture(m_pFresnelOrPbr);
  m->SetSpecularTexture(m_pSpecular);
  *copy = m;
  return S_OK;
}

bool CG2DGeneralMaterial::CreateTexture(IG2DTexture** texture, const BGL_TEXTURE_ENTRY* textures, std::uint32_t count,
                                        std::int32_t index, const std::uint32_t* paths, std::uint32_t pathCount) {
  if (!texture || !textures) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid argument");
    return false;
  }
  *texture = nullptr;
  // Taken unsigned, a negative index is out of range too.
  if (static_cast<std::uint32_t>(index) >= count) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Invalid texture index");
    return false;
  }
  const BGL_TEXTURE_ENTRY& e = textures[index];
  // The name field is 64 bytes; one without a terminator is cut there.
  char name[sizeof e.name + 1];
  std::memcpy(name, e.name, sizeof e.name);
  name[sizeof e.name] = '\0';
  static const std::uint32_t kNoPath[] = {0};
  const bool target = name[0] == '$';
  IG2DTexture* t = g_G2dServices.CreateTexture
                       ? g_G2dServices.CreateTexture(name, e.fallbackColor, target ? kNoPath : paths,
                                                     target ? 1 : pathCount)
                       : nullptr;
  if (!t) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to create texture");
    return false;
  }
  *texture = t;
  return true;
}

namespace {
// The device's render target named by a '$' entry, wrapped as a texture; null
// when there is no device, the entry is not a '$' name within the list, or
// the device has no target of that name.
IG2DTexture* RenderTargetTexture(IG2D* device, const BGL_TEXTURE_ENTRY* textures, std::uint32_t count,
                                 std::int32_t index) {
  if (!device || !textures || static_cast<std::uint32_t>(index) >= count) return nullptr;
  const BGL_TEXTURE_ENTRY& e = textures[index];
  if (e.name[0] != '$') return nullptr;
  char name[sizeof e.name + 1];
  std::memcpy(name, e.name, sizeof e.name);
  name[sizeof e.name] = '\0';
  const HRENDERTARGET target = device->FindRenderTarget(name);
  if (!target) return nullptr;
  // Render-target handles are small counters kept in a pointer-sized slot.
  return new G2DTextureHandleWrapper(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target)));
}
}  // namespace

bool CG2DGeneralMaterial::InitializeFromBglMaterial(IG2D* device, const G2DMATERIAL& record,
                                                    const BGL_TEXTURE_ENTRY* textures, std::uint32_t textureCount,
                                                    const std::uint32_t* paths, std::uint32_t pathCount) {
  m_Material = record;
  if (m_Material.flags[1] & G2DMATERIAL_INTERNAL_ALL) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Internal material flags set in a model record");
    m_Material.flags[1] &= ~G2DMATERIAL_INTERNAL_ALL;
  }
  for (std::int32_t& s : m_Material.stages) s = 0;
  Renew();
  const std::uint32_t f = record.flags[0], f2 = record.flags[1];
  // A '$' name of the diffuse or emissive map names one of the device's
  // render targets when it has one; any other texture is created by name.
  auto make = [&](std::int32_t index, void (CG2DGeneralMaterial::*set)(IG2DTexture*), bool target = false) {
    IG2DTexture* t = target ? RenderTargetTexture(device, textures, textureCount, index) : nullptr;
    if (!t) CreateTexture(&t, textures, textureCount, index, paths, pathCount);
    (this->*set)(t);
    if (t) t->Release();
  };
  if (f & (1u << 1)) make(record.stages[G2DMAT_STAGE_DIFFUSE], &CG2DGeneralMaterial::SetDiffuseTexture, true);
  if (f & (1u << 2)) make(record.stages[G2DMAT_STAGE_BUMP], &CG2DGeneralMaterial::SetBumpTexture);
  if (f & (1u << 3)) make(record.stages[G2DMAT_STAGE_SPECULAR], &CG2DGeneralMaterial::SetSpecularTexture);
  if (f & (1u << 4)) make(record.stages[G2DMAT_STAGE_DETAIL], &CG2DGeneralMaterial::SetDetailTexture);
  if ((f & (1u << 5)) && !(f & (1u << 6)))
    make(record.stages[G2DMAT_STAGE_ENVIRONMENT], &CG2DGeneralMaterial::SetEnvironmentTexture);
  if ((f & (1u << 7)) && (!(f2 & kEmissiveGatedBits) || g_bAircraftLightsOn))
    make(record.stages[G2DMAT_STAGE_EMISSIVE], &CG2DGeneralMaterial::SetEmissiveTexture, true);
  const std::int32_t fresnel = record.stages[G2DMAT_STAGE_FRESNEL];
  if (f2 & ((1u << 18) | (1u << 19) | (1u << 20) | (1u << 22))) {
    if (g_bEnablePBR && fresnel != 0 && fresnel != record.stages[G2DMAT_STAGE_DIFFUSE])
      make(fresnel, &CG2DGeneralMaterial::SetPBRCombinedTexture);
  } else if (f & ((1u << 8) | (1u << 9) | (1u << 10))) {
    make(fresnel, &CG2DGeneralMaterial::SetFresnelTexture);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Subshader mapping

const G2DMACROMAPENTRY g_GeneralMaterialMacroMap[49] = {
    {ShdBit(0), "SHD_BASE"},
    {ShdBit(1), "SHD_DETAIL"},
    {ShdBit(2), "SHD_BUMP"},
    {ShdBit(3), "SHD_SPECULARMAP"},
    {ShdBit(4), "SHD_SPECULAR"},
    {ShdBit(5), "SHD_ENV"},
    {ShdBit(6), "SHD_FRESNEL_DIFFUSE"},
    {ShdBit(7), "SHD_FRESNEL_ENV"},
    {ShdBit(8), "SHD_FRESNEL_SPECULAR"},
    {ShdBit(9), "SHD_BLENDENVBYINVBASEALPHA"},
    {ShdBit(10), "SHD_BLENDENVBYSPECULARMAPALPHA"},
    {ShdBit(11), "SHD_VERTICAL_NORMAL"},
    {ShdBit(12), "SHD_PRECIP_BLEND"},
    {ShdBit(13), "SHD_PRECIP_OFFSET"},
    {ShdBit(14), "SHD_PRELIT"},
    {ShdBit(15), "SHD_BLOOM_COPY"},
    {ShdBit(16), "SHD_BLOOM_MODALPHA"},
    {ShdBit(17), "SHD_FINAL_ALPHA_BLEND"},
    {ShdBit(18), "SHD_ADDITIVE_EMISSIVEMAP"},
    {ShdBit(19), "SHD_BLENDED_EMISSIVEMAP"},
    {ShdBit(20), "SHD_BLOOM"},
    {ShdBit(21), "SHD_NOSPECULARBLOOM"},
    {ShdBit(22), "SHD_SKIN"},
    {ShdBit(23), "SHD_ALLOW_EMISSIVE_BLOOM"},
    {ShdBit(24), "SHD_BLENDDIFFUSEVBYBASEALPHA"},
    {ShdBit(25), "SHD_BLENDDIFFUSEBYINVSPECULARMAPALPHA"},
    {ShdBit(26), "SHD_BLEND_CONSTANT"},
    {ShdBit(27), "SHD_DOUBLE_SIDED"},
    {ShdBit(28), "SHD_SHADOWMAP"},
    {ShdBit(33), "SHD_POINT_LIGHTS_DISABLED"},
    {ShdBit(29), "SHD_PRELIT_CONSTANT"},
    {ShdBit(30), "SHD_MULTIPLY_EMISSIVEMAP"},
    {ShdBit(34), "SHD_ALPHA_TEST"},
    {ShdBit(31), "SHD_APPLY_Y_BIAS"},
    {ShdBit(32), "SHD_APPLY_VERTEX_ALPHA_FACTOR"},
    {ShdBit(35), "SHD_DEBUG"},
    {ShdBit(36), "SHD_PBR_ALBEDO"},
    {ShdBit(37), "SHD_PBR_EMISSIVE"},
    {ShdBit(38), "SHD_PBR_MICROSURFACE"},
    {ShdBit(39), "SHD_PBR_REFLECTIVITY_METALNESS"},
    {ShdBit(40), "SHD_PBR_REFLECTIVITY_SPECULAR"},
    {ShdBit(41), "SHD_PBR_SURFACE"},
    {ShdBit(42), "SHD_PBR_AMBIENT_OCCLUSION"},
    {ShdBit(48), "SHD_LIGHT_SCATTERING_SKY"},
    {ShdBit(49), "SHD_LIGHT_SCATTERING_OBJECT"},
    {ShdBit(50), "SHD_USE_WORLD_MATRIX"},
    {ShdBit(51), "SHD_VERTEX_COLOUR"},
    {ShdBit(52), "SHD_FORCE_APPLY_DIFFUSE_COLOUR"},
    {0, nullptr},
};

std::uint64_t GeneralSubshaderBits(const G2DMATERIAL& m, std::uint32_t shaderKind, std::int32_t scatteringMode,
                                   bool emissiveTextureHeld, std::uint32_t vertexType,
                                   const GeneralSubshaderInputs& in) {
  const std::uint32_t f = m.flags[0], f2 = m.flags[1];
  auto b = [](std::uint32_t word, int bit) { return ((word >> bit) & 1u) != 0; };
  const bool prelit = b(f, 31);
  std::uint64_t bits = 0;
  auto set = [&bits](std::uint32_t bit) { bits |= ShdBit(bit); };

  bool forcePrelit = false, constant = false;
  switch (vertexType) {
    case 66: case 322: case 338: case 450: case 452:
      forcePrelit = true;
      break;
    case 258:
      forcePrelit = constant = true;
      break;
    case 274: case 290:
      break;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unknown vertex type - does it have color?");
      OZV_ASSERT_MSG(!prelit, "!GetPrelit()");
      break;
  }
  OZV_ASSERT_MSG(prelit == forcePrelit, "GetPrelit() == bForcePrelit");

  if (b(f, 1)) set(SHD_BIT_BASE);
  if (b(f, 4)) set(SHD_BIT_DETAIL);
  if (b(f, 0)) set(SHD_BIT_SPECULAR);
  const bool opaque = m.sourceBlend == 2 && m.destBlend == 1;
  if (in.receivesShadows && in.shadowMapActive && !forcePrelit && (opaque || in.shadowOverride))
    set(SHD_BIT_SHADOWMAP);
  if (b(f, 2) && !in.disableAllNormalMapping && !(in.renderingReflection && in.disableReflectionNormalMapping) &&
      (in.normalMapping || b(f, 15)))
    set(SHD_BIT_BUMP);
  if (b(f2, 27) && in.vertexColour) set(SHD_BIT_VERTEX_COLOUR);
  if (b(f, 3)) {
    set(SHD_BIT_SPECULARMAP);
    set(SHD_BIT_SPECULAR);
  }
  if (b(f, 5) || b(f, 6) || ((in.forceGlobalEnvironment || in.legacyIblDiffuse) && !prelit)) {
    set(SHD_BIT_ENV);
    if (b(f, 13))
      set(SHD_BIT_BLENDENVBYINVBASEALPHA);
    else if (b(f, 14))
      set(SHD_BIT_BLENDENVBYSPECULARMAPALPHA);
  }
  if (b(f, 29))
    set(SHD_BIT_BLENDDIFFUSEVBYBASEALPHA);
  else if (b(f, 30))
    set(SHD_BIT_BLENDDIFFUSEBYINVSPECULARMAPALPHA);
  if (b(f, 9)) set(SHD_BIT_FRESNEL_DIFFUSE);
  if (b(f, 10)) set(SHD_BIT_FRESNEL_SPECULAR);
  if (b(f, 8)) set(SHD_BIT_FRESNEL_ENV);
  if (b(f, 12)) {
    set(SHD_BIT_PRECIP_BLEND);
    if (b(f, 11)) set(SHD_BIT_PRECIP_OFFSET);
  }
  if (b(f, 19)) set(SHD_BIT_BLOOM_MODALPHA);
  if (b(f, 18)) set(SHD_BIT_BLOOM_COPY);
  if (b(f, 25)) set(SHD_BIT_NOSPECULARBLOOM);
  if (b(f2, 0)) set(SHD_BIT_BLEND_CONSTANT);
  const std::uint32_t emissive = EmissiveModeFromMaterial(m);
  if (emissive == 1) set(SHD_BIT_ADDITIVE_EMISSIVEMAP);
  if (emissive == 2) set(SHD_BIT_BLENDED_EMISSIVEMAP);
  if (emissive == 3) set(SHD_BIT_MULTIPLY_EMISSIVEMAP);
  if (b(f, 28) && in.enableEmissiveBloom) set(SHD_BIT_ALLOW_EMISSIVE_BLOOM);
  if (b(f, 24)) set(SHD_BIT_FINAL_ALPHA_BLEND);
  if (prelit || forcePrelit) set(SHD_BIT_PRELIT);
  if (constant) set(SHD_BIT_PRELIT_CONSTANT);
  if (b(f, 15)) set(SHD_BIT_VERTICAL_NORMAL);
  if (b(f, 26) && in.supportsSkinning && in.boneCount > 0) set(SHD_BIT_SKIN);
  if (b(f2, 3)) set(SHD_BIT_DOUBLE_SIDED);
  if (b(f2, 26)) set(SHD_BIT_USE_WORLD_MATRIX);
  if (b(f2, 14) && in.yBias) set(SHD_BIT_APPLY_Y_BIAS);
  if (b(f2, 15) && in.vertexAlpha) set(SHD_BIT_APPLY_VERTEX_ALPHA_FACTOR);
  if (in.bloom) set(SHD_BIT_BLOOM);
  if ((in.alphaReference > 39 && b(f, 22)) || (emissive == 0 && emissiveTextureHeld)) set(SHD_BIT_ALPHA_TEST);
  if (b(f2, 29)) set(SHD_BIT_FORCE_APPLY_DIFFUSE_COLOUR);
  if (in.enablePbr && (f2 & 0x01FF0000u)) {
    OZV_ASSERT_MSG(shaderKind == G2DSHADER_GENERAL_PBR, "GetShader()==G2DSHADER_GENERAL_PBR");
    for (std::uint32_t i = 0; i < 7; ++i)
      if (b(f2, static_cast<int>(16 + i))) set(SHD_BIT_PBR_ALBEDO + i);
  }
  set(SHD_BIT_DEBUG);
  if (in.renderingReflection) set(SHD_BIT_POINT_LIGHTS_DISABLED);
  if (in.enableLightScattering && !in.cameraSuppressesScattering && !in.renderingReflection &&
      (!forcePrelit || scatteringMode == 1 || scatteringMode == 3)) {
    if (scatteringMode == 1)
      set(SHD_BIT_LIGHT_SCATTERING_SKY);
    else if (scatteringMode == 2 || scatteringMode == 3)
      set(SHD_BIT_LIGHT_SCATTERING_OBJECT);
    else
      OZV_ASSERT_MSG(scatteringMode == 0, "Unknown light scattering mode");
  }
  return bits;
}

std::uint64_t CG2DGeneralMaterial::MapToSubShader(IG2D* device, std::uint32_t vertexType) {
  GeneralSubshaderInputs in;
  in.enablePbr = g_bEnablePBR;
  if (device) {
    in.supportsSkinning = device->SupportsSkinning() != 0;
    in.boneCount = device->GetSkinMatrixCount();
  }
  return GeneralSubshaderBits(m_Material, m_eShader, m_iScatteringMode, m_pEmissive != nullptr, vertexType, in);
}

bool CG2DGeneralMaterial::GetEffectInfo(std::uint32_t level, EffectInfo* info) {
  if (level < 40) return false;
  if (!info) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pEffectInfo");
    return false;
  }
  if (level <= 49) {
    if (m_eShader == G2DSHADER_GENERAL_LEGACY) {
      info->m_pszVertexShaderFileName = "ShadersHLSL\\General\\General10.vsh";
      info->m_pszPixelShaderFileName = "ShadersHLSL\\General\\General10.psh";
    } else {
      OZV_ASSERT_MSG(m_eShader == G2DSHADER_GENERAL_PBR, "GetShader()==G2DSHADER_GENERAL_PBR");
      info->m_pszVertexShaderFileName = "ShadersHLSL\\PBR\\PBR_Vertex.vsh";
      info->m_pszPixelShaderFileName = "ShadersHLSL\\PBR\\PBR_Pixel.psh";
    }
    info->m_pszGeometryShaderFileName = nullptr;
    // The general binders are not built yet: no factory to hand out.
    info->m_pfnCreateShaderBinder = nullptr;
  }
  info->m_prgMacroMap = g_GeneralMaterialMacroMap;
  return true;
}
