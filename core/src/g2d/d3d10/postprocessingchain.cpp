#include "core/src/g2d/d3d10/postprocessingchain.h"

#include <map>

#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10perfevent.h"

double g_dPostProcessingChainMs = 0.0;

namespace {

constexpr char kSSAOModule[] = "SSAOPostProcessor";
constexpr char kHDRModule[] = "HighDynamicRangeLighting";

// Filled by static initialisers before any other thread runs, read-only
// after; it lives until the program's static destructors.
std::map<std::string, PostProcessingModuleCreator>& registry() {
  static std::map<std::string, PostProcessingModuleCreator> s_registry;
  return s_registry;
}

}  // namespace

// ---- streams ---------------------------------------------------------------

int PostProcessingStreamBlock::ReleaseStreams() {
  for (PostProcessingStream& stream : m_streams) {
    RenderTarget* target = stream.GetRenderTarget();
    if (!target) continue;
    const int err = m_pCache ? m_pCache->Unlock(target->GetId()) : -1;
    if (err != 0) return err;
    stream.SetRenderTarget(nullptr);
  }
  return 0;
}

// ---- modules ---------------------------------------------------------------

PostProcessingModule::~PostProcessingModule() { Detach(); }

void PostProcessingModule::Attach(D3D10DisplayDevice* pDisplayDevice, ID3D11Device* pDevice,
                                  ID3D11DeviceContext* pContext, PostProcessingStreamBlock* pBlock,
                                  PostProcessShaderLib* pShaderLib, RenderTargetCache* pCache) {
  m_pDisplayDevice = pDisplayDevice;
  m_pDevice = pDevice;
  m_pContext = pContext;
  m_pStreamBlock = pBlock;
  m_pShaderLib = pShaderLib;
  m_pCache = pCache;
}

void PostProcessingModule::SetViewPort(RenderTarget* pRenderTarget) {
  OZV_ASSERT(pRenderTarget);
  OZV_ASSERT(m_pContext);
  if (!pRenderTarget || !m_pContext) return;
  const D3D11_VIEWPORT vp{0.0f, 0.0f, static_cast<FLOAT>(pRenderTarget->GetKey().GetWidth()),
                          static_cast<FLOAT>(pRenderTarget->GetKey().GetHeight()), 0.0f, 1.0f};
  m_pContext->RSSetViewports(1, &vp);
}

void PostProcessingModule::SetScissorRect(RenderTarget* pRenderTarget) {
  OZV_ASSERT(pRenderTarget);
  OZV_ASSERT(m_pContext);
  if (!pRenderTarget || !m_pContext) return;
  const D3D11_RECT rect{0, 0, static_cast<INT>(pRenderTarget->GetKey().GetWidth()),
                        static_cast<INT>(pRenderTarget->GetKey().GetHeight())};
  m_pContext->RSSetScissorRects(1, &rect);
}

void PostProcessingModule::Registrar::Initialize() { registry(); }

PostProcessingModuleCreator PostProcessingModule::Registrar::Find(const char* name) {
  Initialize();
  if (!name) return nullptr;
  const auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

bool PostProcessingModule::Registrar::Add(const char* name, PostProcessingModuleCreator creator) {
  Initialize();
  OZV_ASSERT(name && creator);
  if (!name || !creator) return false;
  const bool added = registry().emplace(name, creator).second;
  if (!added) OZV_ASSERT_MSG(false, "TVectorMap::Add: can't add duplicate keys to the map");
  return added;
}

PostProcessingModuleCreator PostProcessingModule::Registrar::ReplaceForTests(const char* name,
                                                                               PostProcessingModuleCreator creator) {
  const PostProcessingModuleCreator previous = Find(name);
  if (creator) {
    registry()[name] = creator;
  } else {
    registry().erase(name);
  }
  return previous;
}

// ---- the chain -------------------------------------------------------------

PostProcessingChain::PostProcessingChain() {
  AddModule(PostProcessingModule::Registrar::Find(kSSAOModule));
  AddModule(PostProcessingModule::Registrar::Find(kHDRModule));
}

PostProcessingChain::~PostProcessingChain() {
  OZV_ASSERT(!m_bInitialized);
  if (m_bInitialized) Uninitialize();
  RemoveModule(PostProcessingModule::Registrar::Find(kHDRModule));
  RemoveModule(PostProcessingModule::Registrar::Find(kSSAOModule));
  // Modules added under other classes go too: the chain owns them.
  for (PostProcessingModule* module : m_modules) delete module;
  m_modules.clear();
}

void PostProcessingChain::AttachModule(PostProcessingModule* pModule) {
  pModule->Attach(m_pDisplayDevice, m_pDevice, m_pContext, &m_streamBlock, m_pShaderLib, m_pCache);
}

bool PostProcessingChain::AddModule(PostProcessingModuleCreator creator) {
  if (!creator) return false;
  PostProcessingModule* module = creator();
  if (!module) return false;
  if (m_bInitialized) {
    AttachModule(module);
    module->Initialize();
  }
  m_modules.push_back(module);
  return true;
}

bool PostProcessingChain::RemoveModule(PostProcessingModuleCreator creator) {
  if (!creator) return false;
  bool removed = false;
  for (auto it = m_modules.begin(); it != m_modules.end();) {
    PostProcessingModule* module = *it;
    if (module->GetCreator() != creator) {
      ++it;
      continue;
    }
    if (m_bInitialized) {
      module->Uninitialize();
      module->Detach();
    }
    delete module;
    it = m_modules.erase(it);
    removed = true;
  }
  return removed;
}

PostProcessingModule* PostProcessingChain::FindModule(const char* name) {
  const PostProcessingModuleCreator creator = PostProcessingModule::Registrar::Find(name);
  if (!creator) return nullptr;
  for (PostProcessingModule* module : m_modules)
    if (module->GetCreator() == creator) return module;
  return nullptr;
}

int PostProcessingChain::Initialize(D3D10DisplayDevice* pDisplayDevice, ID3D11Device* pDevice,
                                    ID3D11DeviceContext* pContext, RenderTargetCache* pCache,
                                    PostProcessShaderLib* pShaderLib) {
  OZV_ASSERT(pCache);
  OZV_ASSERT(!m_bInitialized);
  if (m_bInitialized) return -1;
  m_pDisplayDevice = pDisplayDevice;
  m_pDevice = pDevice;
  m_pContext = pContext;
  m_pCache = pCache;
  m_pShaderLib = pShaderLib;
  m_streamBlock.SetCache(pCache);
  for (auto it = m_modules.begin(); it != m_modules.end();) {
    PostProcessingModule* module = *it;
    AttachModule(module);
    if (module->Initialize() == 0) {
      ++it;
      continue;
    }
    std::string name;
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Post processing moduel %s failed to initialize", module->GetName(name).c_str());
    module->Uninitialize();
    module->Detach();
    delete module;
    it = m_modules.erase(it);
  }
  m_bInitialized = !m_modules.empty();
  return m_bInitialized ? 0 : -1;
}

void PostProcessingChain::Uninitialize() {
  OZV_ASSERT(m_bInitialized);
  for (PostProcessingModule* module : m_modules) {
    module->Uninitialize();
    module->Detach();
  }
  m_streamBlock.SetCache(nullptr);
  m_pDisplayDevice = nullptr;
  m_pDevice = nullptr;
  m_pShaderLib = nullptr;
  m_pCache = nullptr;
  m_bInitialized = false;
}

int PostProcessingChain::Execute() {
  if (!m_bInitialized) return 0;
  D3D10PerfEvent event(m_pContext, "PostProcessingChain");
  const double start = clock_seconds_get();
  for (PostProcessingModule* module : m_modules) {
    const int err = module->Execute();
    if (err != 0) {
      m_streamBlock.ReleaseStreams();
      return err;
    }
  }
  g_dPostProcessingChainMs = (clock_seconds_get() - start) * 1000.0;
  return 0;
}
