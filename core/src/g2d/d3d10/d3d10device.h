// The Direct3D 11 graphics device: one per adapter. It adds to the device
// base the Direct3D device and its immediate context, the objects shared by
// the adapter's displays (render-target cache, post-process shader library,
// clear agent), scenes and passes, clears, the viewport and scissor states
// and the render-to-texture targets with their stack. Render thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/rendertargetcache.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/d3d/d3d11.h"

class G2DD3D10RenderTarget;
class G2DD3D10ShaderManager;
class PostProcessShaderLib;
class ClearAgent;
class SwapChainRepository;

// No render target has the handle.
constexpr HRESULT G2D_ERR_INVALID_RENDER_TARGET = static_cast<HRESULT>(0xA0004);

// Switches of the debug windows the device reads besides the shadow
// switches of the G2D module.
struct D3D10DeviceSwitches {
  bool volumeLight = true;     // "Enable Vol Light" of the volume-shadow window
  bool reloadShaders = false;  // "Reload Shaders" pressed
};
inline D3D10DeviceSwitches g_D3D10DeviceSwitches;

struct RenderTargetStackEntry {
  std::uint32_t m_uHandle = 0;
  ID3D11RenderTargetView* m_spPrevRTView = nullptr;
  ID3D11DepthStencilView* m_spPrevDSView = nullptr;
};

class G2DD3D10Device : public G2DBaseDevice, public RenderTargetCacheOwner {
 public:
  // `adapter` is kept for the device creation; `adapterNumber` numbers the
  // device among the adapters. Without a shader manager the device makes
  // its own.
  G2DD3D10Device(void* adapter, G2DBaseShaderManager* shaderManager = nullptr, std::uint32_t adapterNumber = 0);
  ~G2DD3D10Device() override;

  // Makes the Direct3D device and the adapter-wide objects: 0, -1 after a
  // reported creation failure, 3 after another, else the failing object's
  // code.
  int CreateDevice();

  // ---- drawing interface ----
  int BeginScene() override;
  HRESULT EndScene() override;
  int Begin(AWIND* window) override;
  int End() override;
  // A clear with a packed ARGB colour, and with four floats; every display's
  // current swap chain.
  int Clear(std::uint32_t mask, std::uint32_t argb, float depth, std::uint32_t stencil) override;
  int ClearEx(std::uint32_t mask, const float rgba[4], float depth, std::uint32_t stencil) override;
  // A clear with the device's current clear state, of one window's chain or
  // (null) of every display's.
  int ClearWithState(AWIND* window);
  void* GetD3DDevice() override { return m_spD3DDevice; }
  void* GetD3DContext() override { return m_spContext; }
  void SetState(std::uint32_t kind, std::uintptr_t arg) override;
  void GetState(std::uint32_t kind, void* out) override;
  void SetDeviceFlags(std::uint64_t flags) override;
  // The interface's create: one mip level, no flags.
  HRESULT CreateRenderTarget(int width, int height, int format, const char* name, HRENDERTARGET* target) override;
  HRESULT DestroyRenderTarget(HRENDERTARGET target) override;
  // (handle, anything) pushes, (0, anything) pops.
  HRESULT SetRenderTarget(HRENDERTARGET target, int flag) override;
  HRESULT ValidateRenderTarget(HRENDERTARGET target) override;
  HRESULT SaveRenderTargetToFile(HRENDERTARGET target, const char* path) override;
  HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET target, void** bitmap, std::uint32_t* length) override;
  HRENDERTARGET FindRenderTarget(const char* name) override;
  std::uint32_t GetRenderTargetFlags(HRENDERTARGET target) override;
  int IsShadowMappingEnabled() override;
  int GetBackEndFlag() override { return 1; }
  int IsVolumeShadowEnabled() override;
  int IsVolumeLightEnabled() override;
  void* BufferLock(HG2DBUFFER buffer, std::uint32_t flags) override;
  void BufferUnlock(HG2DBUFFER buffer) override;
  int CopyDataToBuffer(HG2DBUFFER buffer, const void* data, std::uint32_t size) override;
  int IsBufferValid(HG2DBUFFER buffer) override;
  void InvalidateBuffer(HG2DBUFFER buffer) override;
  void SetActiveDisplayDevice(D3D10DisplayDevice* device) override { SetTargetDisplay(device); }
  std::uint32_t GetMaxSkinMatrices() override { return 22; }
  std::uint32_t GetMaxVertexStreams() override { return 16; }
  int InitDevice() override;
  void ReleaseDeviceResources() override;
  void UpdateFog(AWIND* window) override;
  int TextureDeviceRequest(std::uint32_t stage, std::uint32_t mip) override;
  IG2DOcclusionQuery* CreateG2DOcclusionQuery() override;

  // ---- render-target cache owner ----
  ID3D11Device* GetRenderTargetDevice() const override { return m_spD3DDevice; }
  UINT GetMultiSampleCount() const override { return m_uMultiSampleCount; }
  UINT GetMultiSampleQuality() const override { return m_uMultiSampleQuality; }

  // ---- not interface slots ----
  // Creates a target and stores its handle (0 first; never reused).
  HRESULT CreateRenderTargetEx(int width, int height, int format, std::uint32_t mipLevels, const char* name,
                               std::uint32_t flags, std::uint32_t* handle);
  HRESULT DestroyRenderTargetHandle(std::uint32_t handle);
  HRESULT SetRenderTargetHandle(std::uint32_t handle);
  // 0 when the handle exists, else G2D_ERR_INVALID_RENDER_TARGET.
  HRESULT IsValidRenderTarget(std::uint32_t handle) const;
  std::uint32_t FindRenderTargetByName(const char* name) const;
  G2DD3D10RenderTarget* FindTarget(std::uint32_t handle) const;
  ID3D11Texture2D* GetRTTTexture(std::uint32_t handle);
  ID3D11ShaderResourceView* GetRTTShaderResourceView(std::uint32_t handle);
  void DestroyAllRenderTargets();
  void SetTargetDisplay(D3D10DisplayDevice* display);
  void BuffersPreRender(std::uint32_t vertexType, ID3D11Buffer* vertexBuffer, ID3D11Buffer* indexBuffer,
                        std::uint32_t vertexOffset, std::uint32_t indexOffset, bool index32);
  // Hands the device objects to every display of the adapter.
  void HandOverToDisplays();
  void AddDisplay(D3D10DisplayDevice* display) { m_displayDevices.push_back(display); }

  std::uint32_t GetAdapterNumber() const { return m_uDeviceIndex; }
  std::uint32_t GetPerfLevel() const { return m_dwPerfLevel; }
  ID3D11Device* D3DDevice() const { return m_spD3DDevice; }
  ID3D11DeviceContext* Context() const { return m_spContext; }
  RenderTargetCache* GetRenderTargetCache() const { return m_spRenderTargetCache; }
  PostProcessShaderLib* GetPostProcessShaderLib() const { return m_spPostProcessShaderLib; }
  ClearAgent* GetClearAgent() const { return m_spClearAgent; }
  bool HasBegun() const { return m_bHasBegun; }
  // The device's own shader manager (null when one was given).
  G2DD3D10ShaderManager* ShaderManager() const { return m_ownShaderManager.get(); }
  const std::vector<RenderTargetStackEntry>& RenderTargetStack() const { return m_vecActiveRenderTargets; }
  std::size_t RenderTargetCount() const { return m_mapRenderTargets.size(); }

 private:
  void ComputeMultiSample();
  void ChooseMultiSample(DXGI_FORMAT format, UINT* count, UINT* quality);
  int ClearDisplays(AWIND* window, std::uint32_t mask, const float rgba[4], float depth, std::uint32_t stencil);

  std::unique_ptr<G2DD3D10ShaderManager> m_ownShaderManager;
  void* m_spAdapter = nullptr;
  ID3D11Device* m_spD3DDevice = nullptr;
  ID3D11DeviceContext* m_spContext = nullptr;
  TSmartPtr<RenderTargetCache> m_spRenderTargetCache;
  PostProcessShaderLib* m_spPostProcessShaderLib = nullptr;
  ClearAgent* m_spClearAgent = nullptr;
  std::uint32_t m_uCreateDeviceFlags = 0;
  std::uint32_t m_uMultiSampleCount = 1;
  std::uint32_t m_uMultiSampleQuality = 0;
  std::vector<SwapChainRepository*> m_activeSwapChainsRepositories;
  D3D10DisplayDevice* m_pTargetDisplay = nullptr;
  bool m_bHasBegun = false;
  std::map<std::uint32_t, G2DD3D10RenderTarget*> m_mapRenderTargets;
  std::vector<RenderTargetStackEntry> m_vecActiveRenderTargets;
};

// The process-wide render-target handle counter (first handle 1).
inline std::uint32_t g_uNextRenderTargetHandle = 1;
