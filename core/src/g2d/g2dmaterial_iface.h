// What the device needs of the shader layer: the materials it draws with,
// their records, counted textures and the shader manager it is given. The
// shader layer implements them; until then the device is built without a
// shader manager and the material slots stay empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

class IG2D;
struct EffectInfo;

// A material's description record, 120 bytes little-endian: its layout is
// also the material record of the model files, copied into it unchanged.
struct G2DMATERIAL {
  std::uint32_t flags[2];   // uFlags, uFlags2
  std::int32_t stages[7];   // texture index in a file, stage after binding
  float diffuse[4];
  float specular[4];        // alpha: the depth-bias override while uFlags2 bit 25 is set
  float power;              // base specular power
  float detailScale;
  float bumpScale;
  float environmentValue;
  float precipitationOffset;
  float specularScale;
  float specularBloomFloor;
  float ambientLightScale;
  std::int32_t sourceBlend;
  std::int32_t destBlend;
  std::int32_t alphaTestMode;
  float alphaTestThreshold;
  float finalAlphaBlend;
};
static_assert(sizeof(G2DMATERIAL) == 120);
static_assert(offsetof(G2DMATERIAL, stages) == 8 && offsetof(G2DMATERIAL, diffuse) == 36);
static_assert(offsetof(G2DMATERIAL, specular) == 52 && offsetof(G2DMATERIAL, power) == 68);
static_assert(offsetof(G2DMATERIAL, detailScale) == 72 && offsetof(G2DMATERIAL, bumpScale) == 76);
static_assert(offsetof(G2DMATERIAL, environmentValue) == 80 && offsetof(G2DMATERIAL, precipitationOffset) == 84);
static_assert(offsetof(G2DMATERIAL, specularScale) == 88 && offsetof(G2DMATERIAL, specularBloomFloor) == 92);
static_assert(offsetof(G2DMATERIAL, ambientLightScale) == 96 && offsetof(G2DMATERIAL, sourceBlend) == 100);
static_assert(offsetof(G2DMATERIAL, destBlend) == 104 && offsetof(G2DMATERIAL, alphaTestMode) == 108);
static_assert(offsetof(G2DMATERIAL, alphaTestThreshold) == 112 && offsetof(G2DMATERIAL, finalAlphaBlend) == 116);

// Indices of G2DMATERIAL::stages.
enum G2DMATERIAL_STAGE {
  G2DMAT_STAGE_DIFFUSE,
  G2DMAT_STAGE_DETAIL,
  G2DMAT_STAGE_BUMP,
  G2DMAT_STAGE_SPECULAR,
  G2DMAT_STAGE_EMISSIVE,
  G2DMAT_STAGE_ENVIRONMENT,
  G2DMAT_STAGE_FRESNEL,
};

// uFlags2 bits only the running program sets; clear in a record from a file.
inline constexpr std::uint32_t G2DMATERIAL_INTERNAL_ALL = 0x3800;

// Shader kinds of the general material.
// G2D devices (graphics adapters) a process drives at most.
inline constexpr std::uint32_t MAX_DEVICES = 4;

inline constexpr std::uint32_t G2DSHADER_GENERAL_LEGACY = 41;
inline constexpr std::uint32_t G2DSHADER_GENERAL_PBR = 47;

// A counted texture object that materials and drawing code hold: it names
// a texture (by name and search paths, or by an existing handle) and binds
// it to a texture stage right before a draw.
inline constexpr IID IID_IG2DTexture = {0x82DDD1CE, 0xAD8C, 0x4731, {0xB7, 0xBB, 0x02, 0xBB, 0xAD, 0x6C, 0xFD, 0x5F}};
class IG2DTexture : public IUnknown {
 public:
  // At most 16 search-path ids.
  virtual bool SetTextureSearchPaths(const std::uint32_t* paths, std::uint32_t count) = 0;
  virtual bool SetTextureName(const char* name) = 0;
  virtual void SetFallbackRGBA(std::uint32_t rgba) = 0;
  // Binds the texture to a stage (70..77) of the device; true when bound.
  virtual bool PrepareToRender(IG2D* device, std::uint32_t stage) = 0;
  // An unnamed slot; every texture answers 0.
  virtual std::uint32_t Reserved() = 0;
  // The object's own array (valid until the paths are set again).
  virtual void GetTextureSearchPaths(const std::uint32_t** paths, std::uint32_t* count) = 0;
  virtual const char* GetTextureName() = 0;
  virtual std::uint32_t GetFallbackRGBA() = 0;
  // The hash of the description (name, paths, fallback colour).
  virtual std::uint32_t GetHash() = 0;

 protected:
  ~IG2DTexture() = default;
};

// The per-device part of a material; a draw hands it the device when done.
class IG2DDeviceMaterial {
 public:
  // The material that owns the object lets it go.
  virtual void Release() = 0;
  virtual void AfterDraw(IG2D* device) = 0;

 protected:
  ~IG2DDeviceMaterial() = default;
};

// The interface of every material class. The first operations are shared by
// all classes; the general material's operations follow. A class that is not
// a general material takes the neutral answers given here.
inline constexpr IID IID_IG2DMaterial = {0x87D79E6A, 0x7CB7, 0x49C7, {0xB0, 0xC6, 0x17, 0x0E, 0x10, 0xF8, 0x23, 0x08}};
class IG2DMaterial : public IUnknown {
 public:
  virtual std::uint32_t GetShader() = 0;
  // Null when the material has no record.
  virtual const G2DMATERIAL* GetMaterialRecord() = 0;
  // Binds the material's textures and sets its states on the device; 0 when
  // it cannot render now.
  virtual int PrepareToRender(IG2D* device) = 0;
  virtual std::uint32_t GetHash() { return 0; }
  virtual bool IsTextureStageUsed(std::uint32_t) { return false; }
  virtual std::uint32_t GetShadowCasterKind(std::uint32_t, std::uint32_t) { return 0; }
  virtual bool IsBloomSource() { return false; }
  // The per-device material of a device index (0..3), or null.
  virtual IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t deviceIndex) = 0;
  // The subshader bits for a draw of a vertex type on a device.
  virtual std::uint64_t MapToSubShader(IG2D*, std::uint32_t) { return 0; }
  // The programs and macros at a device level; false when there are none.
  virtual bool GetEffectInfo(std::uint32_t, EffectInfo*) { return false; }
  // Renewed from a process-wide counter on every change.
  virtual std::uint64_t GetChangeStamp() = 0;
  virtual float GetAmbientLightScale() { return 1.0f; }
  virtual bool IsFogDisabled() { return false; }
  virtual void SetDiffuseTexture(IG2DTexture* texture) = 0;
  virtual void SetDiffuseColor(std::uint32_t argb) = 0;
  // Non-zero on success (both modes 1..10).
  virtual int SetBlendModes(std::uint32_t source, std::uint32_t dest) = 0;
  virtual void SetPrelit(bool on) = 0;
  virtual void SetNoZWrite(bool on) = 0;
  virtual void SetNoZTest(bool on) = 0;
  virtual void SetRenderFlagBit4(bool on) = 0;

 protected:
  ~IG2DMaterial() = default;
};

// The shader manager a device draws through (not owned by the device); the
// Direct3D back end's is G2DD3D10ShaderManager.
class G2DBaseShaderManager {
 public:
  virtual void EnsureLoaded() = 0;
  virtual int IsLoaded() = 0;
  virtual int LoadAll(IG2D* device) = 0;
  virtual void Unload() = 0;
  virtual void SetOption(std::uint32_t a, std::uint32_t b) = 0;
  // The running count of draw calls; the device restarts it per scene.
  virtual std::uint32_t& DrawCallCount() = 0;
  // The buffer draw: (shader kind, primitive type, vertex type, buffers, the
  // four draw values, first instance, instance count, flags).
  virtual void DrawBuffer(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, void* vertices,
                          void* indices, const std::uint32_t values[4], std::uint32_t firstInstance,
                          std::uint32_t instanceCount, std::uint32_t flags) = 0;
  // A primitive from memory with 32-bit or 16-bit indices (or none).
  virtual void DrawPrim(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                        std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount,
                        std::uint32_t flags) = 0;
  virtual void DrawPrim(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                        std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                        std::uint32_t flags) = 0;

 protected:
  ~G2DBaseShaderManager() = default;
};

// A counted texture handle of the texture manager.
class G2DTextureHandle {
 public:
  // Each answers the count after the change.
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // 0xFFFFFFFF marks a handle already freed.
  virtual std::uint32_t RefCount() = 0;

 protected:
  ~G2DTextureHandle() = default;
};
