// A fixed, numbered set of compiled shaders of one device, each taken from
// its cache file when that is whole and current, else compiled from its
// HLSL source, which rewrites the file. The derived class fills the
// descriptions. Main thread only; users keep the shader pointers while the
// library lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10shader.h"
#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "core/src/g2d/d3d10/d3d10shadermanager.h"

using vecMacro = D3D10MacroList;

template <class Tag, std::size_t TNumShaders>
class TShaderLibrary {
 public:
  struct ShaderDesc {
    std::string m_path;
    std::string m_entryPoint;
    vecMacro m_macros;
  };

  TShaderLibrary(ID3D11Device* pDevice, ID3D11DeviceContext* pContext);
  virtual ~TShaderLibrary();
  TShaderLibrary(const TShaderLibrary&) = delete;
  TShaderLibrary& operator=(const TShaderLibrary&) = delete;

  std::int32_t Initialize();
  void Uninitialize();
  // Borrowed; valid while the library lives.
  D3D10Shader* Get(std::size_t index) const;
  // Recompiles every shader from source in place; a shader whose source no
  // longer compiles keeps its program.
  void reloadShaders();

  bool IsInitialized() const { return m_bInitialized; }
  const ShaderDesc& GetDesc(std::size_t index) const { return m_vecShaderDesc[index]; }
  static constexpr std::size_t Count() { return TNumShaders; }

 protected:
  bool m_bInitialized = false;
  ID3D11Device* m_pDevice;
  ID3D11DeviceContext* m_pContext;
  std::vector<D3D10Shader*> m_vecShader;
  std::vector<ShaderDesc> m_vecShaderDesc;

 private:
  D3D10Shader* LoadOrCompile(std::size_t n, std::int32_t* err);
  void FreeShaders();
};

namespace shader_library_detail {

inline D3D10Shader* make_shader(std::uint32_t type) {
  switch (type) {
    case D3D10Shader::TYPE_VERTEX: return new D3D10VtxShdr;
    case D3D10Shader::TYPE_GEOMETRY: return new D3D10GeoShdr;
    case D3D10Shader::TYPE_PIXEL: return new D3D10PxlShdr;
    case D3D10Shader::TYPE_COMPUTE: return new D3D10CptShdr;
    default: return nullptr;
  }
}

// Uninitialises and frees a shader object.
inline void free_shader(D3D10Shader* shader) {
  if (!shader) return;
  if (shader->IsInitialized()) shader->_Uninitialize();
  delete shader;
}

}  // namespace shader_library_detail

template <class Tag, std::size_t TNumShaders>
TShaderLibrary<Tag, TNumShaders>::TShaderLibrary(ID3D11Device* pDevice, ID3D11DeviceContext* pContext)
    : m_pDevice(pDevice), m_pContext(pContext), m_vecShader(TNumShaders, nullptr), m_vecShaderDesc(TNumShaders) {}

template <class Tag, std::size_t TNumShaders>
TShaderLibrary<Tag, TNumShaders>::~TShaderLibrary() {
  if (m_bInitialized) Uninitialize();
}

template <class Tag, std::size_t TNumShaders>
void TShaderLibrary<Tag, TNumShaders>::FreeShaders() {
  for (D3D10Shader*& shader : m_vecShader) {
    shader_library_detail::free_shader(shader);
    shader = nullptr;
  }
}

template <class Tag, std::size_t TNumShaders>
D3D10Shader* TShaderLibrary<Tag, TNumShaders>::LoadOrCompile(std::size_t n, std::int32_t* err) {
  const ShaderDesc& desc = m_vecShaderDesc[n];
  const char* path = desc.m_path.c_str();
  const std::uint32_t type = D3D10Shader::TypeFromFileName(path);
  std::unique_ptr<D3D10Shader> shader(shader_library_detail::make_shader(type));
  if (!shader) {
    OZV_ASSERT_MSG(false, "Invalid shader type");
    *err = -1;
    return nullptr;
  }
  const std::string cacheName = G2DD3D10ShaderManager::pPPShaderCacheName(path, static_cast<std::uint32_t>(n));

  PPShaderCacheCheck check;
  check.description = pp_shader_description(path, desc.m_entryPoint.c_str(), desc.m_macros);
  check.stage = type;
  check.haveSource = D3D10Shader::SourceStamp(path, &check.sourceSize, &check.sourceTime);
  std::vector<std::uint32_t> storage;
  std::size_t size = 0;
  const void* code = nullptr;
  std::size_t codeSize = 0;
  if (pp_shader_cache_read(cacheName.c_str(), &storage, &size) &&
      pp_shader_cache_parse(storage.data(), size, check, &code, &codeSize, nullptr) &&
      shader->InitializeFromBlob(cacheName.c_str(), desc.m_entryPoint.c_str(), &desc.m_macros, m_pDevice, m_pContext,
                                 code, codeSize) == 0)
    return shader.release();
  // Whatever a refused load left in the object goes with it.
  shader_library_detail::free_shader(shader.release());
  shader.reset(shader_library_detail::make_shader(type));

  *err = shader->Initialize(path, desc.m_entryPoint.c_str(), &desc.m_macros, m_pDevice, m_pContext);
  if (*err != 0) {
    if (shader->IsInitialized()) shader->_Uninitialize();
    return nullptr;
  }
  // The file is replaced whole or not at all: a torn write never reaches
  // the next start.
  if (!cacheName.empty() && g2d_createShaderCacheFolder(cacheName.c_str())) {
    ID3DBlob* byteCode = shader->ByteCode();
    pp_shader_cache_write(cacheName.c_str(),
                          pp_shader_cache_build(byteCode->GetBufferPointer(), byteCode->GetBufferSize(),
                                                check.description));
  }
  return shader.release();
}

template <class Tag, std::size_t TNumShaders>
std::int32_t TShaderLibrary<Tag, TNumShaders>::Initialize() {
  OZV_ASSERT(m_vecShader.size() == TNumShaders);
  OZV_ASSERT(m_vecShaderDesc.size() == TNumShaders);
  OZV_ASSERT(!m_bInitialized);
  if (m_bInitialized) return -1;
  for (std::size_t n = 0; n < TNumShaders; ++n) {
    std::int32_t err = 0;
    D3D10Shader* shader = LoadOrCompile(n, &err);
    if (!shader) {
      // The shaders made so far go too: an uninitialised library owns none.
      FreeShaders();
      return err != 0 ? err : -1;
    }
    m_vecShader[n] = shader;
  }
  m_bInitialized = true;
  return 0;
}

template <class Tag, std::size_t TNumShaders>
void TShaderLibrary<Tag, TNumShaders>::Uninitialize() {
  OZV_ASSERT(m_bInitialized);
  FreeShaders();
  m_bInitialized = false;
}

template <class Tag, std::size_t TNumShaders>
D3D10Shader* TShaderLibrary<Tag, TNumShaders>::Get(std::size_t index) const {
  OZV_ASSERT(m_bInitialized);
  OZV_ASSERT(index < m_vecShader.size());
  return index < m_vecShader.size() ? m_vecShader[index] : nullptr;
}

template <class Tag, std::size_t TNumShaders>
void TShaderLibrary<Tag, TNumShaders>::reloadShaders() {
  OZV_ASSERT(m_vecShader.size() == m_vecShaderDesc.size());
  for (std::size_t n = 0; n < m_vecShader.size() && n < m_vecShaderDesc.size(); ++n) {
    D3D10Shader* held = m_vecShader[n];
    if (!held) continue;
    const ShaderDesc& desc = m_vecShaderDesc[n];
    // Compiled beside the held object and swapped in only when it built:
    // users keep binding a working program when an edit does not compile.
    std::unique_ptr<D3D10Shader> fresh(shader_library_detail::make_shader(held->GetType()));
    if (fresh && fresh->Initialize(desc.m_path.c_str(), desc.m_entryPoint.c_str(), &desc.m_macros, m_pDevice,
                                   m_pContext) == 0) {
      held->SwapProgram(*fresh);
    } else {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Post process shader reload failed, keeping the old program: %s",
                   desc.m_path.c_str());
    }
    shader_library_detail::free_shader(fresh.release());
  }
}

