// What the shader manager asks of a material class: the shader kinds that
// have programs of their own, the effect description a material's
// GetEffectInfo fills in, and the general material's macro map (one SHD_
// macro per subshader bit, in the order they reach the compiler).
#pragma once

#include <cstdint>

class D3D10ShaderBinder;

// Shader kinds (what a material's GetShader answers); kinds are 0..48 and
// only these have programs of their own.
inline constexpr std::uint32_t G2DSHADER_RAIN = 28;
inline constexpr std::uint32_t G2DSHADER_WATER = 35;
inline constexpr std::uint32_t G2DSHADER_CLOUD = 38;
// G2DSHADER_GENERAL_LEGACY = 41 and G2DSHADER_GENERAL_PBR = 47 live with
// the material record (g2dmaterial_iface.h).
inline constexpr std::uint32_t G2DSHADER_TERRAIN = 43;
inline constexpr std::uint32_t G2DSHADER_XUI = 45;
inline constexpr std::uint32_t G2DSHADER_SHADOW = 46;
inline constexpr std::uint32_t G2DSHADER_FONT = 48;
inline constexpr std::uint32_t G2DSHADER_COUNT = 49;

// One macro of a map: the subshader bits that define it and its name. A map
// ends with a pair whose mask is 0.
struct G2DMACROMAPENTRY {
  std::uint64_t mask;
  const char* name;
};

using PFN_CREATESHADERBINDER = D3D10ShaderBinder* (*)();

// Filled by a material's GetEffectInfo; every pointer is constant data of
// the material class.
struct EffectInfo {
  const char* m_pszVertexShaderFileName = nullptr;
  const char* m_pszGeometryShaderFileName = nullptr;
  const char* m_pszPixelShaderFileName = nullptr;
  PFN_CREATESHADERBINDER m_pfnCreateShaderBinder = nullptr;
  const G2DMACROMAPENTRY* m_prgMacroMap = nullptr;
};

// Subshader bits of the general material.
enum G2DSUBSHADER_BIT : std::uint32_t {
  SHD_BIT_BASE = 0,
  SHD_BIT_DETAIL = 1,
  SHD_BIT_BUMP = 2,
  SHD_BIT_SPECULARMAP = 3,
  SHD_BIT_SPECULAR = 4,
  SHD_BIT_ENV = 5,
  SHD_BIT_FRESNEL_DIFFUSE = 6,
  SHD_BIT_FRESNEL_ENV = 7,
  SHD_BIT_FRESNEL_SPECULAR = 8,
  SHD_BIT_BLENDENVBYINVBASEALPHA = 9,
  SHD_BIT_BLENDENVBYSPECULARMAPALPHA = 10,
  SHD_BIT_VERTICAL_NORMAL = 11,
  SHD_BIT_PRECIP_BLEND = 12,
  SHD_BIT_PRECIP_OFFSET = 13,
  SHD_BIT_PRELIT = 14,
  SHD_BIT_BLOOM_COPY = 15,
  SHD_BIT_BLOOM_MODALPHA = 16,
  SHD_BIT_FINAL_ALPHA_BLEND = 17,
  SHD_BIT_ADDITIVE_EMISSIVEMAP = 18,
  SHD_BIT_BLENDED_EMISSIVEMAP = 19,
  SHD_BIT_BLOOM = 20,
  SHD_BIT_NOSPECULARBLOOM = 21,
  SHD_BIT_SKIN = 22,
  SHD_BIT_ALLOW_EMISSIVE_BLOOM = 23,
  SHD_BIT_BLENDDIFFUSEVBYBASEALPHA = 24,
  SHD_BIT_BLENDDIFFUSEBYINVSPECULARMAPALPHA = 25,
  SHD_BIT_BLEND_CONSTANT = 26,
  SHD_BIT_DOUBLE_SIDED = 27,
  SHD_BIT_SHADOWMAP = 28,
  SHD_BIT_PRELIT_CONSTANT = 29,
  SHD_BIT_MULTIPLY_EMISSIVEMAP = 30,
  SHD_BIT_APPLY_Y_BIAS = 31,
  SHD_BIT_APPLY_VERTEX_ALPHA_FACTOR = 32,
  SHD_BIT_POINT_LIGHTS_DISABLED = 33,
  SHD_BIT_ALPHA_TEST = 34,
  SHD_BIT_DEBUG = 35,
  SHD_BIT_PBR_ALBEDO = 36,  // .. 42: the seven PBR bits in uFlags2 order
  SHD_BIT_LIGHT_SCATTERING_SKY = 48,
  SHD_BIT_LIGHT_SCATTERING_OBJECT = 49,
  SHD_BIT_USE_WORLD_MATRIX = 50,
  SHD_BIT_VERTEX_COLOUR = 51,
  SHD_BIT_FORCE_APPLY_DIFFUSE_COLOUR = 52,
};

constexpr std::uint64_t ShdBit(std::uint32_t bit) { return std::uint64_t{1} << bit; }

// The general material's 48 macros and the closing pair.
extern const G2DMACROMAPENTRY g_GeneralMaterialMacroMap[49];
