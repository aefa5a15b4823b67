// The Direct3D shader manager: turns a material and a vertex type into a
// subshader (vertex, optional geometry and pixel programs and the material's
// binder), compiled from HLSL with macros from the material's option bits
// and kept in a disk cache, and draws through it. One per Direct3D device;
// main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/src/g2d/d3d10/d3d10shader.h"
#include "core/src/g2d/d3d10/d3d10shaderbinder.h"
#include "core/src/g2d/d3d10/d3d10shadercombo.h"
#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/g2dshaderinfo.h"

class G2DD3D10Device;
struct FE_REQUEST;

// Makes the default material of a shader kind (each material class
// registers its own); null when it cannot.
using PFN_CREATEDEFAULTMATERIAL = IG2DMaterial* (*)();
void d3d10_register_default_material(std::uint32_t kind, PFN_CREATEDEFAULTMATERIAL factory);

// Debug switches of the draw path (the performance debug window): one per
// kind with programs of its own, the one-triangle mode and the isolated
// draw (-1: off).
struct D3D10DrawSwitches {
  bool allowRain = true, allowWater = true, allowCloud = true, allowLegacy = true, allowTerrain = true,
       allowXUI = true, allowShadow = true, allowPBR = true;
  bool minimalGeometry = false;
  std::int32_t isolatedDraw = -1;
};
inline D3D10DrawSwitches g_D3D10DrawSwitches;

// The global texture names (current and wanted) of the model viewer.
void d3d10_set_global_env_texture_name(const char* name);
void d3d10_set_global_ibl_texture_name(const char* name);

class G2DD3D10ShaderManager final : public G2DBaseShaderManager {
 public:
  struct Subshader {
    D3D10VtxShdr* pVtxShader_ = nullptr;
    D3D10GeoShdr* pGeoShader_ = nullptr;
    D3D10PxlShdr* pPxlShader_ = nullptr;
    D3D10ShaderBinder* pShaderBinder_ = nullptr;
    bool isValid() const { return pVtxShader_ && pPxlShader_; }
    ~Subshader();
  };

  // The cache file of post-process shader `index` made from `sourceFile`, in
  // a static buffer the next call overwrites (d3d10shadercache.cpp).
  static const char* pPPShaderCacheName(const char* sourceFile, std::uint32_t index);
  // The cache file of a subshader, in a static buffer the next call
  // overwrites; empty when the effect names no file.
  static const char* GetCacheFileName(const EffectInfo& info, const SubshaderKey& key);

  explicit G2DD3D10ShaderManager(G2DD3D10Device* device);
  ~G2DD3D10ShaderManager();
  G2DD3D10ShaderManager(const G2DD3D10ShaderManager&) = delete;
  G2DD3D10ShaderManager& operator=(const G2DD3D10ShaderManager&) = delete;

  // ---- the device's view ----
  void EnsureLoaded() override {}
  int IsLoaded() override { return m_bLoaded; }
  int LoadAll(IG2D* device) override;
  void Unload() override { ReleaseAll(); }
  void SetOption(std::uint32_t, std::uint32_t) override {}
  std::uint32_t& DrawCallCount() override { return m_nDrawCount; }
  void DrawBuffer(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, void* vertices,
                  void* indices, const std::uint32_t values[4], std::uint32_t firstInstance,
                  std::uint32_t instanceCount, std::uint32_t flags) override;
  void DrawPrim(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount,
                std::uint32_t flags) override;
  void DrawPrim(std::uint32_t shader, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                std::uint32_t flags) override;

  bool PreloadShaders();
  void ReleaseAll();

  // A subshader for the material and vertex type: found, or made empty with
  // a read of its cache file queued (still empty until the read completes).
  bool GetSubshader(Subshader** out, IG2DMaterial* material, std::uint32_t vertexType);
  int VertexTypeToIndex(std::uint32_t vertexType);
  ID3D11InputLayout* GetInputLayout(std::uint32_t vertexType, std::uint32_t kind, Subshader* subshader);
  void DrawPrimInternal(std::uint32_t primType, std::uint32_t vertexType, ID3D11Buffer* vertexBuffer,
                        ID3D11Buffer* indexBuffer, std::uint32_t vertexOffset, std::int32_t baseVertex,
                        std::uint32_t vertexCount, std::uint32_t indexOffset, std::uint32_t startIndex,
                        std::uint32_t indexCount, bool instanced, std::uint32_t instanceCount, bool index32);

  ID3D11ShaderResourceView* GetFallbackTexture() const { return m_pFallbackTexture; }
  ID3D11ShaderResourceView* GetFallbackEnvTexture() const { return m_pFallbackEnvTexture; }
  IG2DMaterial* GetFallbackMaterial() const { return m_spFallbackMaterial; }
  IG2DMaterial* GetDefaultMaterial(std::uint32_t kind) const {
    return kind < G2DSHADER_COUNT ? m_defaultMaterials[kind] : nullptr;
  }
  std::size_t SubshaderCount() const { return m_mapSubshaders.size(); }
  const Subshader* FindSubshader(const SubshaderKey& key) const;
  G2DD3D10Device* Device() const { return m_pDevice; }
  // The temporary buffers' write offsets (vertex, 16-bit, 32-bit index).
  std::uint32_t TempOffset(int which) const { return m_tempOffset[which]; }
  ID3D11Buffer* TempBuffer(int which) const { return m_tempBuffer[which]; }

 private:
  struct LoadParams;
  static void StaticLoadSubshaderCallback(FE_REQUEST* request);
  void LoadSubshaderCallback(FE_REQUEST* request, LoadParams* params);
  bool FinishLoadSubshader(Subshader& subshader, const void* data, std::size_t size, const char* cachePath,
                           LoadParams& params);
  bool IsCacheFileCurrent(const EffectInfo& info, const SubshaderKey& key);
  void SaveShaderComboToCache(const Subshader& subshader, const char* path);
  bool EnsureTempBuffer(int which);
  template <class Index>
  void DrawPrimImpl(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount,
                    const Index* indices, std::uint32_t indexCount);
  // Copies bytes into a temporary buffer; the byte offset written, or -1.
  std::int64_t WriteTemp(int which, const void* data, std::uint64_t bytes, const char* tooSmall,
                         const char* mapFailed);

  G2DD3D10Device* m_pDevice;
  bool m_bLoaded = false;
  IG2DMaterial* m_spLastMaterial = nullptr;
  std::uint64_t m_uLastChangeStamp = 0;
  ID3D11Buffer* m_tempBuffer[3] = {};
  std::uint32_t m_tempOffset[3] = {};
  IG2DMaterial* m_defaultMaterials[G2DSHADER_COUNT] = {};
  ID3D11ShaderResourceView* m_pFallbackTexture = nullptr;
  ID3D11ShaderResourceView* m_pFallbackEnvTexture = nullptr;
  ID3D11InputLayout* m_inputLayouts[G2DSHADER_COUNT][G2DVTI_COUNT] = {};
  IG2DMaterial* m_spFallbackMaterial = nullptr;
  std::map<SubshaderKey, Subshader*> m_mapSubshaders;
  std::uint32_t m_nDrawCount = 0;
  D3D10MacroList m_macros;
  // Loads still out: their completion finds the manager through here.
  std::uint32_t m_uPendingLoads = 0;
  D3D10UpdateAgent m_agent;
};
