#include "core/src/g2d/d3d10/d3d10shadermanager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/g2d/d3d10/d3d10buffer.h"
#include "core/src/g2d/d3d10/d3d10device.h"
#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "core/src/g2d/d3d10/d3d10textureloader.h"
#include "core/src/api/config/config.h"
#include "core/src/platform/d3d/d3dcompiler.h"
#include "core/src/scenery/frontend/requests.h"

OZV_DBG_OBJ(0);

namespace {

constexpr char kFallbackTexture[] = "bkg.bmp";
constexpr char kFallbackEnvTexture[] = "texture\\GlobalEnvTest.dds";
constexpr char kCacheFolder[] = "Shaders10";
const char* const kEntryPoints[3] = {"VSMain", "GSMain", "PSMain"};

PFN_CREATEDEFAULTMATERIAL g_defaultMaterialFactories[G2DSHADER_COUNT] = {};

// Managers alive now: a completion whose manager went away does nothing.
std::set<const G2DD3D10ShaderManager*>& live_managers() {
  static std::set<const G2DD3D10ShaderManager*> s;
  return s;
}

bool has_own_programs(std::uint32_t kind) {
  switch (kind) {
    case G2DSHADER_RAIN:
    case G2DSHADER_WATER:
    case G2DSHADER_CLOUD:
    case G2DSHADER_GENERAL_LEGACY:
    case G2DSHADER_TERRAIN:
    case G2DSHADER_XUI:
    case G2DSHADER_SHADOW:
    case G2DSHADER_GENERAL_PBR:
    case G2DSHADER_FONT: return true;
    default: return false;
  }
}

// The allow switch of a kind; every kind without one counts as general.
bool draw_allowed(std::uint32_t kind) {
  const D3D10DrawSwitches& s = g_D3D10DrawSwitches;
  switch (kind) {
    case G2DSHADER_RAIN: return s.allowRain;
    case G2DSHADER_WATER: return s.allowWater;
    case G2DSHADER_CLOUD: return s.allowCloud;
    case G2DSHADER_TERRAIN: return s.allowTerrain;
    case G2DSHADER_XUI: return s.allowXUI;
    case G2DSHADER_SHADOW: return s.allowShadow;
    case G2DSHADER_GENERAL_PBR: return s.allowPBR;
    default: return s.allowLegacy;
  }
}

std::uint32_t layout_kind(std::uint32_t kind) {
  switch (kind) {
    case G2DSHADER_RAIN:
    case G2DSHADER_WATER:
    case G2DSHADER_CLOUD:
    case G2DSHADER_TERRAIN:
    case G2DSHADER_XUI:
    case G2DSHADER_SHADOW:
    case G2DSHADER_GENERAL_PBR:
    case G2DSHADER_GENERAL_LEGACY: return kind;
    default: return G2DSHADER_GENERAL_LEGACY;
  }
}

template <class T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

void take_back_draw(std::uint32_t indexCount) {
  G2DFrameStats& s = g_G2D.stats;
  if (s.calls[0]) --s.calls[0];
  s.indices[0] -= std::min(s.indices[0], indexCount);
  const int bin = indexCount < 1000 ? 0 : indexCount < 10000 ? 1 : indexCount < 100000 ? 2 : indexCount < 1000000 ? 3 : 4;
  if (s.histogram[bin]) --s.histogram[bin];
}

std::string program_folder_path(const char* leaf) {
  char path[260];
  if (file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, path, sizeof path, kCacheFolder, leaf) != 0) return {};
  return path;
}

}  // namespace

void d3d10_register_default_material(std::uint32_t kind, PFN_CREATEDEFAULTMATERIAL factory) {
  if (kind >= G2DSHADER_COUNT) {
    OZV_ASSERT_MSG(false, "eShader < G2DSHADER_COUNT");
    return;
  }
  g_defaultMaterialFactories[kind] = factory;
}

// What one pending load carries from the request to its completion.
struct G2DD3D10ShaderManager::LoadParams {
  G2DD3D10ShaderManager* manager = nullptr;
  SubshaderKey key;
  EffectInfo info;
  bool fromCache = false;
  std::string cachePath;
};

G2DD3D10ShaderManager::Subshader::~Subshader() {
  for (D3D10Shader* s : {static_cast<D3D10Shader*>(pVtxShader_), static_cast<D3D10Shader*>(pGeoShader_),
                         static_cast<D3D10Shader*>(pPxlShader_)}) {
    if (!s) continue;
    s->_Uninitialize();
    delete s;
  }
  delete pShaderBinder_;
}

const char* G2DD3D10ShaderManager::GetCacheFileName(const EffectInfo& info, const SubshaderKey& key) {
  static char s_name[260];
  s_name[0] = '\0';
  const std::string leaf = d3d10_subshader_cache_leaf(info, key);
  if (leaf.empty()) return s_name;
  const std::string path = program_folder_path(leaf.c_str());
  if (path.size() < sizeof s_name) std::memcpy(s_name, path.c_str(), path.size() + 1);
  return s_name;
}

G2DD3D10ShaderManager::G2DD3D10ShaderManager(G2DD3D10Device* device) : m_pDevice(device) {
  live_managers().insert(this);
  m_agent.pG2DDevice = device;
  m_macros.reserve(64);
  m_spFallbackMaterial = g_G2dServices.CreateGeneralMaterial
                             ? g_G2dServices.CreateGeneralMaterial(G2DSHADER_GENERAL_LEGACY)
                             : nullptr;
  OZV_ASSERT_MSG(m_spFallbackMaterial, "m_spFallbackMaterial");
}

G2DD3D10ShaderManager::~G2DD3D10ShaderManager() {
  live_managers().erase(this);
  ReleaseAll();
}

// ---- loading and release -------------------------------------------------------

int G2DD3D10ShaderManager::LoadAll(IG2D*) {
  OZV_ASSERT_MSG(m_pDevice, "m_pDevice");
  ID3D11Device* device = m_pDevice ? m_pDevice->D3DDevice() : nullptr;
  if (!device) return 0;
  // A release dropped the fallback material for good; the manager depends
  // on it for every kind without programs, so a reload makes it again.
  if (!m_spFallbackMaterial && g_G2dServices.CreateGeneralMaterial)
    m_spFallbackMaterial = g_G2dServices.CreateGeneralMaterial(G2DSHADER_GENERAL_LEGACY);
  OZV_ASSERT_MSG(!m_pFallbackTexture, "!m_pFallbackTexture");
  release(m_pFallbackTexture);
  if (FAILED(d3d10_create_texture_from_file(device, kFallbackTexture, &m_pFallbackTexture))) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to load fallback error");
    return 0;
  }
  OZV_ASSERT_MSG(!m_pFallbackEnvTexture, "!m_pFallbackEnvTexture");
  release(m_pFallbackEnvTexture);
  if (FAILED(d3d10_create_texture_from_file(device, kFallbackEnvTexture, &m_pFallbackEnvTexture))) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to load fallback error");
    return 0;
  }
  for (std::uint32_t kind = 0; kind < G2DSHADER_COUNT; ++kind) {
    PFN_CREATEDEFAULTMATERIAL make = g_defaultMaterialFactories[kind];
    if (!make) continue;
    IG2DMaterial* material = make();
    if (!material) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to create shared objects for effects");
      return 0;
    }
    release(m_defaultMaterials[kind]);
    m_defaultMaterials[kind] = material;
  }
  m_bLoaded = true;
  return 1;
}

void G2DD3D10ShaderManager::ReleaseAll() {
  for (auto& row : m_inputLayouts) {
    for (ID3D11InputLayout*& l : row) release(l);
  }
  for (auto& [key, subshader] : m_mapSubshaders) delete subshader;
  m_mapSubshaders.clear();
  for (IG2DMaterial*& m : m_defaultMaterials) release(m);
  for (ID3D11Buffer*& b : m_tempBuffer) release(b);
  release(m_spLastMaterial);
  release(m_spFallbackMaterial);
  release(m_pFallbackTexture);
  release(m_pFallbackEnvTexture);
  m_bLoaded = false;
}

bool G2DD3D10ShaderManager::PreloadShaders() {
  // The preload list is empty: nothing is compiled ahead; the priming
  // marker is still written so a later run knows the cache was primed.
  if (!m_mapSubshaders.empty()) return true;
  configuration_int_set("GRAPHICS", "SHADER_CACHE_PRIMED_10_DEBUG", 0x0C0FFEE0);
  return true;
}

// ---- subshaders -----------------------------------------------------------------

const G2DD3D10ShaderManager::Subshader* G2DD3D10ShaderManager::FindSubshader(const SubshaderKey& key) const {
  const auto it = m_mapSubshaders.find(key);
  return it == m_mapSubshaders.end() ? nullptr : it->second;
}

bool G2DD3D10ShaderManager::IsCacheFileCurrent(const EffectInfo& info, const SubshaderKey& key) {
  const char* path = GetCacheFileName(info, key);
  std::int64_t cacheTime = 0;
  if (!*path || !plat::d3d::source_stamp(path, nullptr, &cacheTime)) return false;
  for (const char* source :
       {info.m_pszPixelShaderFileName, info.m_pszGeometryShaderFileName, info.m_pszVertexShaderFileName}) {
    std::int64_t sourceTime = 0;
    if (source && *source && plat::d3d::source_stamp(source, nullptr, &sourceTime) && sourceTime > cacheTime)
      return false;
  }
  return true;
}

bool G2DD3D10ShaderManager::GetSubshader(Subshader** out, IG2DMaterial* material, std::uint32_t vertexType) {
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid parameter");
    return false;
  }
  OZV_ASSERT_MSG(!*out, "!*ppSubshader");
  *out = nullptr;
  if (!material) return false;
  if (!has_own_programs(material->GetShader())) {
    if (!m_spFallbackMaterial) return false;
    material = m_spFallbackMaterial;
    material->SetPrelit(d3d10_vertex_type_prelit(vertexType));
    OZV_ASSERT_MSG(material->GetShader() == G2DSHADER_GENERAL_LEGACY,
                   "pMaterial->GetShader() == G2DSHADER_GENERAL_LEGACY");
  }
  const std::uint64_t code = material->MapToSubShader(m_pDevice, vertexType) | ShdBit(SHD_BIT_DEBUG);
  const int index = VertexTypeToIndex(vertexType);
  // An unknown vertex type has no layout and no programs: no key is made.
  if (index < 0) return false;
  const SubshaderKey key(material->GetShader(), static_cast<std::uint32_t>(index), code);
  if (!key.IsValid()) return false;
  if (const auto it = m_mapSubshaders.find(key); it != m_mapSubshaders.end()) {
    *out = it->second;
    return true;
  }
  auto* params = new LoadParams;
  params->manager = this;
  params->key = key;
  if (!material->GetEffectInfo(m_pDevice ? m_pDevice->GetPerfLevel() : 0, &params->info)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to get EffectInfo for material");
    delete params;
    return false;
  }
  params->fromCache = IsCacheFileCurrent(params->info, key);
  params->cachePath = GetCacheFileName(params->info, key);
  auto* subshader = new Subshader;
  m_mapSubshaders.emplace(key, subshader);
  ++m_uPendingLoads;
  fe_file_read_request(params->cachePath.c_str(), 0, 0, 0, nullptr, &StaticLoadSubshaderCallback, params);
  *out = subshader;
  return true;
}

void G2DD3D10ShaderManager::StaticLoadSubshaderCallback(FE_REQUEST* request) {
  auto* r = static_cast<FE_REQUEST_FILE_READ_RECORD*>(request);
  auto* params = static_cast<LoadParams*>(r->user_data);
  if (!params) {
    OZV_ASSERT_MSG(false, "No params!");
  } else if (!params->manager) {
    OZV_ASSERT_MSG(false, "No shader manager!");
  } else if (live_managers().count(params->manager)) {
    params->manager->LoadSubshaderCallback(request, params);
  }
  if (r->buffer) memory_free(&r->buffer);
  r->buffer = nullptr;
  delete params;
  fe_request_complete(request);
}

void G2DD3D10ShaderManager::LoadSubshaderCallback(FE_REQUEST* request, LoadParams* params) {
  if (m_uPendingLoads) --m_uPendingLoads;
  auto* r = static_cast<FE_REQUEST_FILE_READ_RECORD*>(request);
  Subshader* subshader = nullptr;
  bool stored = false;
  if (const auto it = m_mapSubshaders.find(params->key); it != m_mapSubshaders.end()) {
    subshader = it->second;
    stored = true;
  } else {
    subshader = new Subshader;  // the map was emptied since the request
  }
  const bool haveData = r->state == FE_STATE_DONE && r->buffer && r->bytes_read > 0;
  const bool ok = FinishLoadSubshader(*subshader, haveData ? r->buffer : nullptr, haveData ? r->bytes_read : 0,
                                      params->cachePath.c_str(), *params);
  if (ok && subshader->isValid()) {
    if (!stored) m_mapSubshaders[params->key] = subshader;
    return;
  }
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Asynchronous subshader load failed");
  if (stored) m_mapSubshaders.erase(params->key);
  delete subshader;
}

bool G2DD3D10ShaderManager::FinishLoadSubshader(Subshader& s, const void* data, std::size_t size,
                                                const char* cachePath, LoadParams& params) {
  OZV_ASSERT_MSG(!s.pVtxShader_, "rSubshader.pVtxShader_==NULL");
  OZV_ASSERT_MSG(!s.pGeoShader_, "rSubshader.pGeoShader_==NULL");
  OZV_ASSERT_MSG(!s.pPxlShader_, "rSubshader.pPxlShader_==NULL");
  const EffectInfo& info = params.info;
  if (!info.m_pszVertexShaderFileName || !info.m_pszPixelShaderFileName) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No vertex and pixel shaders specified!!");
    return false;
  }
  if (params.key.Shader() >= G2DSHADER_COUNT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid shader ID");
    return false;
  }
  m_macros.clear();
  OZV_ASSERT_MSG(m_macros.empty(), "macroVec.empty()");
  const char* vtMacro = d3d10_vertex_type_macro(params.key.VertexTypeIndex());
  if (!vtMacro) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown vertex type");
    return false;
  }
  m_macros.emplace_back(vtMacro, "1");
  for (const G2DMACROMAPENTRY* m = info.m_prgMacroMap; m && m->mask; ++m) {
    if (m->mask & params.key.Subshader()) m_macros.emplace_back(m->name, "1");
  }
  ID3D11Device* device = m_pDevice->D3DDevice();
  ID3D11DeviceContext* context = m_pDevice->Context();
  if (!device || !context) {
    OZV_ASSERT_MSG(device, "pDev!=NULL");
    OZV_ASSERT_MSG(context, "pDevCon!=NULL");
    return false;
  }
  const char* files[3] = {info.m_pszVertexShaderFileName, info.m_pszGeometryShaderFileName,
                          info.m_pszPixelShaderFileName};
  auto make = [&](int stage) -> D3D10Shader* {
    if (stage == 0) return s.pVtxShader_ = new D3D10VtxShdr;
    if (stage == 1) return s.pGeoShader_ = new D3D10GeoShdr;
    return s.pPxlShader_ = new D3D10PxlShdr;
  };
  auto drop = [&](int stage) {
    D3D10Shader** slot = stage == 0   ? reinterpret_cast<D3D10Shader**>(&s.pVtxShader_)
                         : stage == 1 ? reinterpret_cast<D3D10Shader**>(&s.pGeoShader_)
                                      : reinterpret_cast<D3D10Shader**>(&s.pPxlShader_);
    delete *slot;
    *slot = nullptr;
  };
  auto drop_all = [&] {
    for (int stage = 0; stage < 3; ++stage) drop(stage);
  };

  // A current file whose header fails its checks is not used: compiled
  // again and rewritten.
  ShaderComboPrograms programs;
  bool useCache = false;
  if (params.fromCache && data) {
    const char* why = nullptr;
    useCache = d3d10_shader_combo_parse(data, size, &programs, &why);
    if (!useCache) OZV_TRACE(3, "Refusing shader cache file %s: %s\n", cachePath, why ? why : "");
    // Each stage the effect names must be in the file, and nothing else.
    for (int stage = 0; useCache && stage < 3; ++stage) {
      const bool named = files[stage] && *files[stage];
      if (named != (programs.code[stage] != nullptr)) useCache = false;
    }
  }
  if (useCache) {
    for (int stage = 0; stage < 3; ++stage) {
      if (!programs.code[stage]) continue;
      D3D10Shader* shader = make(stage);
      if (shader->InitializeFromBlob(cachePath, kEntryPoints[stage], &m_macros, device, context,
                                     programs.code[stage], programs.size[stage]) != 0) {
        // A damaged program: compile every stage afresh below.
        OZV_TRACE(3, "Shader cache program %d of %s refused\n", stage, cachePath);
        drop_all();
        useCache = false;
        break;
      }
    }
  }
  if (!useCache) {
    static const char* const kFailures[3] = {"Unable to compile vertex program from: %s",
                                             "Unable to compile geometry program from: %s",
                                             "Unable to compile pixel program from: %s"};
    for (int stage = 0; stage < 3; ++stage) {
      if (!files[stage] || !*files[stage]) continue;
      D3D10Shader* shader = make(stage);
      if (shader->Initialize(files[stage], kEntryPoints[stage], &m_macros, device, context) != 0) {
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to compile the shader: %s", files[stage]);
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, kFailures[stage], files[stage]);
        drop_all();
        return false;
      }
    }
    SaveShaderComboToCache(s, cachePath);
  }
  OZV_ASSERT_MSG(s.pVtxShader_, "rSubshader.pVtxShader_!=NULL");
  OZV_ASSERT_MSG(s.pPxlShader_, "rSubshader.pPxlShader_!=NULL");
  if (s.pShaderBinder_) {
    OZV_ASSERT_MSG(false, "rSubshader.pShaderBinder_==NULL");
    return true;
  }
  if (!info.m_pfnCreateShaderBinder) {
    OZV_ASSERT_MSG(false, "rei.m_pfnCreateShaderBinder!=NULL");
    return false;
  }
  s.pShaderBinder_ = info.m_pfnCreateShaderBinder();
  OZV_ASSERT_MSG(s.pShaderBinder_, "rSubshader.pShaderBinder_!=NULL");
  if (!s.pShaderBinder_ || !s.pShaderBinder_->createResources(&m_agent, s.pVtxShader_, s.pGeoShader_, s.pPxlShader_)) {
    OZV_TRACE(3, "Failed to create shader resources for: %s and %s\n", info.m_pszVertexShaderFileName,
              info.m_pszPixelShaderFileName);
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to create Shader Resources!");
    return false;
  }
  return true;
}

void G2DD3D10ShaderManager::SaveShaderComboToCache(const Subshader& s, const char* path) {
  if (!g2d_createShaderCacheFolder(path)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to create shader cache directory. Unable to cache the effect.");
    return;
  }
  const void* code[3] = {};
  std::size_t size[3] = {};
  const D3D10Shader* stages[3] = {s.pVtxShader_, s.pGeoShader_, s.pPxlShader_};
  for (int i = 0; i < 3; ++i) {
    if (stages[i] && stages[i]->ByteCode()) {
      code[i] = stages[i]->ByteCode()->GetBufferPointer();
      size[i] = stages[i]->ByteCode()->GetBufferSize();
    }
  }
  OZV_ASSERT_MSG(code[0] || code[1] || code[2], "pVtxBlobData!=NULL || pGeoBlobData!=NULL || pPxlBlobData!=NULL");
  const std::vector<std::uint8_t> bytes = d3d10_shader_combo_build(code, size);
  // Written whole or not at all: a reader never sees half a file.
  if (bytes.empty() || !pp_shader_cache_write(path, bytes))
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to write the shader cache file");
}

// ---- vertex types and layouts -------------------------------------------------------

int G2DD3D10ShaderManager::VertexTypeToIndex(std::uint32_t vertexType) {
  const int fixed = d3d10_fixed_vertex_type_index(vertexType);
  if (vertexType != G2DVT_VERTEX) return fixed;
  IG2DMaterial* material = m_pDevice->GetOverrideMaterial();
  if (!material) material = m_pDevice->CurrentMaterial();
  if (!material) {
    OZV_ASSERT_MSG(false, "pBaseMaterial");
    return 0;
  }
  auto stream = [this](std::uint32_t n) {
    const AuxStream& a = m_pDevice->Aux(n - 1);  // streams 1..6
    return a.buffer && a.value != 0;
  };
  VertexStreamUse use;
  const std::uint32_t kind = material->GetShader();
  const G2DMATERIAL* record = material->GetMaterialRecord();
  if ((kind == G2DSHADER_GENERAL_LEGACY || kind == G2DSHADER_GENERAL_PBR) && record) {
    const std::uint32_t f = record->flags[0], f2 = record->flags[1];
    use.bump = stream(1) && (f & (1u << 2)) && !(f & (1u << 15));
    use.colour = stream(6) && (f2 & (1u << 27));
    use.skin = stream(2) && (f & (1u << 26)) && m_pDevice->SupportsSkinning();
    use.yBias = stream(4) && (f2 & (1u << 14));
    use.alpha = stream(5) && (f2 & (1u << 15));
  }
  return d3d10_vertex_stream_index(use);
}

ID3D11InputLayout* G2DD3D10ShaderManager::GetInputLayout(std::uint32_t vertexType, std::uint32_t kind,
                                                         Subshader* subshader) {
  const int index = VertexTypeToIndex(vertexType);
  if (index < 0) return nullptr;
  if (kind >= G2DSHADER_COUNT) {
    OZV_ASSERT_MSG(false, "eShader < G2DSHADER_COUNT");
    return nullptr;
  }
  if (!subshader || !subshader->pVtxShader_) {
    OZV_ASSERT_MSG(subshader, "pSubShader!=NULL");
    OZV_ASSERT_MSG(!subshader || subshader->pVtxShader_, "pSubShader->pVtxShader_!=NULL");
    return nullptr;
  }
  ID3D11InputLayout*& cached = m_inputLayouts[kind][index];
  if (!cached) {
    const std::vector<D3D11_INPUT_ELEMENT_DESC>& elements = d3d10_input_elements(static_cast<std::uint32_t>(index));
    cached = subshader->pVtxShader_->createInputLayout(elements.data(), static_cast<UINT>(elements.size()));
    if (!cached) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to create D3D10 Input Layout object");
  }
  return cached;
}

// ---- drawing ---------------------------------------------------------------------------

bool G2DD3D10ShaderManager::EnsureTempBuffer(int which) {
  if (m_tempBuffer[which]) return true;
  ID3D11Device* device = m_pDevice->D3DDevice();
  if (!device) return false;
  const D3D11_BUFFER_DESC desc{static_cast<UINT>(g_uDPUPBufferSize), D3D11_USAGE_DYNAMIC,
                               which == 0 ? D3D11_BIND_VERTEX_BUFFER : D3D11_BIND_INDEX_BUFFER,
                               D3D11_CPU_ACCESS_WRITE, 0, 0};
  return SUCCEEDED(device->CreateBuffer(&desc, nullptr, &m_tempBuffer[which])) && m_tempBuffer[which];
}

std::int64_t G2DD3D10ShaderManager::WriteTemp(int which, const void* data, std::uint64_t bytes,
                                              const char* tooSmall, const char* mapFailed) {
  D3D11_BUFFER_DESC desc{};
  m_tempBuffer[which]->GetDesc(&desc);
  const std::uint64_t capacity = desc.ByteWidth;
  std::uint64_t offset = m_tempOffset[which];
  bool wrapped = false;
  if (offset + bytes >= capacity) {
    if (bytes >= capacity) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, tooSmall);
      return -1;
    }
    offset = 0;
    wrapped = true;
  }
  D3D11_MAPPED_SUBRESOURCE mapped{};
  const D3D11_MAP mode = wrapped ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE;
  if (FAILED(m_pDevice->Context()->Map(m_tempBuffer[which], 0, mode, 0, &mapped)) || !mapped.pData) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, mapFailed);
    return -1;
  }
  std::memcpy(static_cast<std::uint8_t*>(mapped.pData) + offset, data, static_cast<std::size_t>(bytes));
  m_pDevice->Context()->Unmap(m_tempBuffer[which], 0);
  m_tempOffset[which] = static_cast<std::uint32_t>(offset + bytes);
  return static_cast<std::int64_t>(offset);
}

template <class Index>
void G2DD3D10ShaderManager::DrawPrimImpl(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                         std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount) {
  if (!m_pDevice->D3DDevice() || !m_pDevice->Context()) {
    OZV_ASSERT_MSG(m_pDevice->D3DDevice(), "pD3D11Device");
    OZV_ASSERT_MSG(m_pDevice->Context(), "pContext");
    return;
  }
  constexpr bool k32 = sizeof(Index) == 4;
  const int indexSlot = k32 ? 2 : 1;
  if (!EnsureTempBuffer(0)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to allocate temporary vertex buffer");
    return;
  }
  if (!EnsureTempBuffer(indexSlot)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to allocate temporary index buffer");
    release(m_tempBuffer[0]);
    return;
  }
  // Byte counts in 64 bits: a large count must not wrap into a small copy.
  const std::uint64_t vertexBytes = std::uint64_t{G2DBaseDevice::SizeFVF(vertexType)} * vertexCount;
  if (vertexBytes == 0) return;
  const std::int64_t vOffset = WriteTemp(0, vertices, vertexBytes, "Temporary vertex buffer too small",
                                         "Unable to map temporary vertex buffer for update");
  if (vOffset < 0) return;
  std::int64_t iOffset = -1;
  if (indices && indexCount) {
    iOffset = WriteTemp(indexSlot, indices, std::uint64_t{indexCount} * sizeof(Index),
                        "Temporary index buffer too small", "Unable to map temporary index buffer for update");
    if (iOffset < 0) return;
  }
  DrawPrimInternal(primType, vertexType, m_tempBuffer[0], iOffset >= 0 ? m_tempBuffer[indexSlot] : nullptr,
                   static_cast<std::uint32_t>(vOffset), 0, vertexCount,
                   iOffset >= 0 ? static_cast<std::uint32_t>(iOffset) : 0, 0, iOffset >= 0 ? indexCount : 0, false, 1,
                   k32);
}

void G2DD3D10ShaderManager::DrawPrim(std::uint32_t, std::uint32_t primType, std::uint32_t vertexType,
                                     const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices,
                                     std::uint32_t indexCount, std::uint32_t) {
  DrawPrimImpl(primType, vertexType, vertices, vertexCount, indices, indexCount);
}

void G2DD3D10ShaderManager::DrawPrim(std::uint32_t, std::uint32_t primType, std::uint32_t vertexType,
                                     const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                                     std::uint32_t indexCount, std::uint32_t) {
  DrawPrimImpl(primType, vertexType, vertices, vertexCount, indices, indexCount);
}

void G2DD3D10ShaderManager::DrawBuffer(std::uint32_t, std::uint32_t primType, std::uint32_t vertexType,
                                       void* vertices, void* indices, const std::uint32_t values[4], std::uint32_t,
                                       std::uint32_t instanceCount, std::uint32_t) {
  D3D10Buffer* vb = D3D10Buffer::ConvertFromClientInterface(static_cast<IGraphicsBuffer*>(vertices));
  D3D10Buffer* ib = indices ? D3D10Buffer::ConvertFromClientInterface(static_cast<IGraphicsBuffer*>(indices))
                            : nullptr;
  const std::uint32_t adapter = m_pDevice->GetAdapterNumber();
  if (adapter >= MAX_DEVICES) {
    OZV_ASSERT_MSG(false, "uAdapterNum < MAX_DEVICES");
    return;
  }
  if (!vb) return;
  DrawPrimInternal(primType, vertexType, vb->D3DBuffer(adapter), ib ? ib->D3DBuffer(adapter) : nullptr, 0,
                   static_cast<std::int32_t>(values[0]), values[1], 0, values[2], values[3], instanceCount > 1,
                   instanceCount, ib && ib->IndexWidth() == 4);
}

void G2DD3D10ShaderManager::DrawPrimInternal(std::uint32_t primType, std::uint32_t vertexType,
                                             ID3D11Buffer* vertexBuffer, ID3D11Buffer* indexBuffer,
                                             std::uint32_t vertexOffset, std::int32_t baseVertex,
                                             std::uint32_t vertexCount, std::uint32_t indexOffset,
                                             std::uint32_t startIndex, std::uint32_t indexCount, bool instanced,
                                             std::uint32_t instanceCount, bool index32) {
  IG2DMaterial* material = m_pDevice->GetOverrideMaterial();
  if (!material) material = m_pDevice->CurrentMaterial();
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "DrawPrimInternal called with no material - ignoring call");
    return;
  }
  if (material != m_spLastMaterial || material->GetChangeStamp() != m_uLastChangeStamp) {
    m_uLastChangeStamp = material->GetChangeStamp();
    if (material != m_spLastMaterial) {
      material->AddRef();
      release(m_spLastMaterial);
      m_spLastMaterial = material;
    }
  }
  Subshader* subshader = nullptr;
  if (!GetSubshader(&subshader, material, vertexType)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to load a subshader for this material/vertex type");
    return;
  }
  if (!subshader->isValid()) return;  // still loading
  ++m_nDrawCount;
  if (g_D3D10DrawSwitches.isolatedDraw != -1 &&
      m_nDrawCount != static_cast<std::uint32_t>(g_D3D10DrawSwitches.isolatedDraw) + 1)
    return;
  const std::uint32_t kind = material->GetShader();
  if (!draw_allowed(kind)) {
    take_back_draw(indexCount);
    return;
  }
  if (g_D3D10DrawSwitches.minimalGeometry && indexCount > 1) indexCount = 1;
  D3D10ShaderBinder* binder = subshader->pShaderBinder_;
  if (!binder) return;
  if (!binder->prepareForRender(&m_agent, material, subshader->pVtxShader_, subshader->pGeoShader_,
                                subshader->pPxlShader_)) {
    binder->postRender(&m_agent, material, subshader->pVtxShader_, subshader->pGeoShader_, subshader->pPxlShader_);
    return;
  }
  ID3D11InputLayout* layout = GetInputLayout(vertexType, layout_kind(kind), subshader);
  if (!layout) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No input layout for vertex type!");
    binder->postRender(&m_agent, material, subshader->pVtxShader_, subshader->pGeoShader_, subshader->pPxlShader_);
    return;
  }
  ID3D11DeviceContext* context = m_pDevice->Context();
  context->IASetInputLayout(layout);
  m_pDevice->BuffersPreRender(vertexType, vertexBuffer, indexBuffer, vertexOffset, indexOffset, index32);
  if (primType < 1 || primType > 5) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown primitive type");
    binder->postRender(&m_agent, material, subshader->pVtxShader_, subshader->pGeoShader_, subshader->pPxlShader_);
    return;
  }
  context->IASetPrimitiveTopology(static_cast<D3D11_PRIMITIVE_TOPOLOGY>(primType));
  subshader->pVtxShader_->_Activate();
  if (subshader->pGeoShader_) subshader->pGeoShader_->_Activate();
  subshader->pPxlShader_->_Activate();
  if (indexBuffer) {
    if (instanced) {
      context->DrawIndexedInstanced(indexCount, instanceCount, startIndex, baseVertex, 0);
    } else {
      context->DrawIndexed(indexCount, startIndex, baseVertex);
    }
  } else {
    OZV_ASSERT_MSG(instanceCount == 1, "nInstanceCount == 1");
    context->Draw(vertexCount, 0);
  }
  binder->postRender(&m_agent, material, subshader->pVtxShader_, subshader->pGeoShader_, subshader->pPxlShader_);
  subshader->pPxlShader_->_Deactivate();
  if (subshader->pGeoShader_) subshader->pGeoShader_->_Deactivate();
  subshader->pVtxShader_->_Deactivate();
}
