// Post-processing: modules registered by name at program start, run in a
// fixed order over a window's colour and depth by the compositor's chain.
// Modules share four streams, each holding one target locked in the
// render-target cache. Main (render) thread only.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/rendertargetcache.h"

class D3D10DisplayDevice;
class PostProcessShaderLib;
class PostProcessingModule;

// Allocates a new module of its class; the class's identity in the chain.
using PostProcessingModuleCreator = PostProcessingModule* (*)();

class PostProcessingStream {
 public:
  RenderTarget* GetRenderTarget() const { return m_pTarget; }
  void SetRenderTarget(RenderTarget* pTarget) { m_pTarget = pTarget; }

 private:
  RenderTarget* m_pTarget = nullptr;  // locked by whoever put it here; not counted
};

class PostProcessingStreamBlock {
 public:
  enum : std::uint32_t { STREAM_COLOR = 0, STREAM_DEPTH = 1, STREAM_LUMINANCE = 2, STREAM_BLOOM_PASS = 3 };
  static constexpr std::size_t STREAM_COUNT = 4;

  PostProcessingStreamBlock() : m_streams(STREAM_COUNT) {}
  PostProcessingStream& GetStream(std::size_t index) { return m_streams.at(index); }
  RenderTargetCache* GetCache() const { return m_pCache; }
  void SetCache(RenderTargetCache* pCache) { m_pCache = pCache; }
  // Unlocks every stream's target in index order and empties the stream;
  // the first unlock error is returned at once.
  int ReleaseStreams();

 private:
  RenderTargetCache* m_pCache = nullptr;
  std::vector<PostProcessingStream> m_streams;
};
using PPSB = PostProcessingStreamBlock;

class PostProcessingModule {
 public:
  virtual ~PostProcessingModule();
  // Unnamed in the modules' interface; both modules answer 10 and the chain
  // never asks.
  virtual int GetReservedValue() const { return 10; }
  virtual int Initialize() = 0;
  virtual void Uninitialize() = 0;
  virtual int Execute() = 0;
  virtual PostProcessingModuleCreator GetCreator() const = 0;
  virtual std::string& GetName(std::string& name) const = 0;

  // One viewport / scissor rectangle covering the target.
  void SetViewPort(RenderTarget* pRenderTarget);
  void SetScissorRect(RenderTarget* pRenderTarget);

  D3D10DisplayDevice* GetDisplayDevice() const { return m_pDisplayDevice; }
  ID3D11Device* GetDevice() const { return m_pDevice; }
  ID3D11DeviceContext* GetContext() const { return m_pContext; }
  PostProcessingStreamBlock* GetStreamBlock() const { return m_pStreamBlock; }
  PostProcessShaderLib* GetShaderLib() const { return m_pShaderLib; }
  RenderTargetCache* GetRenderTargetCache() const { return m_pCache; }

  // The process-wide registry of module classes by name.
  class Registrar {
   public:
    static void Initialize();
    static PostProcessingModuleCreator Find(const char* name);
    // Registers a class at program start; a duplicate name is refused.
    static bool Add(const char* name, PostProcessingModuleCreator creator);
    // Tests only: puts `creator` (null: nothing) under a name and answers
    // what was there, so a test can put it back.
    static PostProcessingModuleCreator ReplaceForTests(const char* name, PostProcessingModuleCreator creator);
  };

 protected:
  PostProcessingModule() = default;

 private:
  friend class PostProcessingChain;
  void Attach(D3D10DisplayDevice* pDisplayDevice, ID3D11Device* pDevice, ID3D11DeviceContext* pContext,
              PostProcessingStreamBlock* pBlock, PostProcessShaderLib* pShaderLib, RenderTargetCache* pCache);
  void Detach() { Attach(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

  D3D10DisplayDevice* m_pDisplayDevice = nullptr;
  ID3D11Device* m_pDevice = nullptr;
  ID3D11DeviceContext* m_pContext = nullptr;
  PostProcessingStreamBlock* m_pStreamBlock = nullptr;
  PostProcessShaderLib* m_pShaderLib = nullptr;
  RenderTargetCache* m_pCache = nullptr;
};

class PostProcessingChain {
 public:
  // Builds the registered "SSAOPostProcessor" and "HighDynamicRangeLighting"
  // modules, in that order (a name not registered adds nothing).
  PostProcessingChain();
  ~PostProcessingChain();
  PostProcessingChain(const PostProcessingChain&) = delete;
  PostProcessingChain& operator=(const PostProcessingChain&) = delete;

  bool AddModule(PostProcessingModuleCreator creator);
  bool RemoveModule(PostProcessingModuleCreator creator);
  PostProcessingModule* FindModule(const char* name);
  // 0 when at least one module initialised, else -1.
  int Initialize(D3D10DisplayDevice* pDisplayDevice, ID3D11Device* pDevice, ID3D11DeviceContext* pContext,
                 RenderTargetCache* pCache, PostProcessShaderLib* pShaderLib);
  void Uninitialize();
  int Execute();

  bool IsInitialized() const { return m_bInitialized; }
  std::size_t GetModuleCount() const { return m_modules.size(); }
  PostProcessingStreamBlock& GetStreamBlock() { return m_streamBlock; }

 private:
  void AttachModule(PostProcessingModule* pModule);

  bool m_bInitialized = false;
  std::list<PostProcessingModule*> m_modules;
  D3D10DisplayDevice* m_pDisplayDevice = nullptr;
  ID3D11Device* m_pDevice = nullptr;
  ID3D11DeviceContext* m_pContext = nullptr;
  PostProcessingStreamBlock m_streamBlock;
  PostProcessShaderLib* m_pShaderLib = nullptr;
  RenderTargetCache* m_pCache = nullptr;
};

// Milliseconds the whole chain took in its last successful run.
extern double g_dPostProcessingChainMs;
