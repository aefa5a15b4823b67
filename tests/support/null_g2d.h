// A graphics device that answers every operation with nothing: zero, null
// or an empty list. Test devices derive from it and override what they record.
#pragma once

#include <vector>

#include "core/src/g2d/ig2d.h"

// The answers ignore their arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ozv_test {

class NullG2D : public IG2D {
 public:
  std::vector<D3D10DisplayDevice*> displays;

  int BeginScene() override { return {}; }
  HRESULT EndScene() override { return {}; }
  int Begin(AWIND* window) override { return {}; }
  int End() override { return {}; }
  int BeginR2T(HRENDERTARGET target) override { return {}; }
  int Clear(std::uint32_t flags, std::uint32_t color, float depth, std::uint32_t stencil) override { return {}; }
  int ClearEx(std::uint32_t flags, const float rgba[4], float depth, std::uint32_t stencil) override { return {}; }
  G2DBaseDevice* GetBaseDevice() override { return {}; }
  void* GetInstanceRenderer() override { return {}; }
  void* GetD3DDevice() override { return {}; }
  void* GetD3DContext() override { return {}; }
  int IsAvailable() override { return {}; }
  AWIND* GetTargetAWind() override { return {}; }
  void SetTargetAWind(AWIND* window) override {}
  std::uint32_t GetDeviceIndex() override { return {}; }
  const std::vector<D3D10DisplayDevice*>& GetDisplayDevices() override { return displays; }
  void SetGlareColor(std::uint32_t argb) override {}
  int PickBegin() override { return {}; }
  int PickEnd() override { return {}; }
  int PickAdd(std::uint32_t mask, float x, float y) override { return {}; }
  int PickEnable(int index, std::uint32_t mask) override { return {}; }
  int PickGetData(int index, PickResult* out) override { return {}; }
  int SetPickTarget(std::uint64_t target) override { return {}; }
  std::uint32_t GetPickMask() override { return {}; }
  int PickDraw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int PickDraw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  void PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount, const SkinBlendRecord* blend) override {}
  void PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount, const SkinBlendRecord* blend) override {}
  int Draw(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int Draw(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int Draw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int Draw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int DrawVB(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices, HG2DBUFFER indices, std::uint32_t value0, std::uint32_t vertexCount, std::uint32_t value2, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int DrawVB(std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices, HG2DBUFFER indices, std::uint32_t value0, std::uint32_t vertexCount, std::uint32_t value2, std::uint32_t indexCount, std::uint32_t flags) override { return {}; }
  int SpriteDraw(const void* sprite) override { return {}; }
  int LightDraw(const void* light) override { return {}; }
  int DrawRectOutline(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) override { return {}; }
  int FillRect(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) override { return {}; }
  int DrawRect(IG2DMaterial* material, float x, float y, float w, float h, std::uint32_t argb, float u, float v, float du, float dv) override { return {}; }
  int DrawText3D(std::uint32_t font, float x, float y, float z, const char* text, std::uint32_t argb, std::uint32_t flags) override { return {}; }
  int DrawTextSimple(std::uint32_t font, std::int32_t x, std::int32_t y, const char* text, std::int32_t count, RECT* rect, const RECT* clip, std::uint32_t argb, std::uint32_t flags) override { return {}; }
  int DrawTextFace(const char* face, std::int32_t x, std::int32_t y, const char* text, std::uint32_t argb) override { return {}; }
  int DrawTextW(std::int32_t x, std::int32_t y, const wchar_t* text, std::uint32_t argb) override { return {}; }
  int DrawTextWithFont(void* font, std::int32_t x, std::int32_t y, const char* text, std::uint32_t argb) override { return {}; }
  int IsTextureReady(G2DTextureHandle* texture) override { return {}; }
  int TextureUse(const char* name, const std::uint32_t* paths, std::uint32_t pathCount, std::uint32_t fallbackRGBA, std::uint32_t stage, std::uint32_t* handleHint) override { return {}; }
  int QueryTextureUnsupported(std::uint32_t format) override { return {}; }
  int PrimeTexture(G2DTextureHandle* texture, std::uint32_t mip) override { return {}; }
  G2DTextureHandle* GetTexture(std::uint32_t stage) override { return {}; }
  void SetState(std::uint32_t kind, std::uintptr_t arg) override {}
  void GetState(std::uint32_t kind, void* out) override {}
  std::uint32_t GetZBias() override { return {}; }
  std::uint32_t SetZBias(std::uint32_t bias) override { return {}; }
  float GetZBiasOverride() override { return {}; }
  float SetZBiasOverride(float bias) override { return {}; }
  float GetShadowIntensity() override { return {}; }
  void SetShadowIntensity(float intensity) override {}
  int SetBoneMap(const std::uint32_t* indices, std::uint32_t count) override { return {}; }
  int SetBoneMatrix(std::uint32_t index, const MATRIXF32* matrix) override { return {}; }
  const MATRIXF32* GetSkinMatrices() override { return {}; }
  std::uint32_t GetSkinMatrixCount() override { return {}; }
  void ReservedHook1() override {}
  void AssertState(std::uint32_t kind, std::uintptr_t expected) override {}
  int ReservedQuery1() override { return {}; }
  int ReservedQuery2() override { return {}; }
  int Transform(std::uint32_t vertexType, const void* in, G2DTLVERTEX* out, ClipCodeRecord* codes, std::uint32_t count, std::uint32_t* andCodes, std::uint32_t* orCodes) override { return {}; }
  void DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount) override {}
  void DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) override {}
  void InvalidateDeviceResources() override {}
  void Destroy() override {}
  void SetShaderManagerOption(std::uint32_t a, std::uint32_t b) override {}
  int EnsureShadersLoaded() override { return {}; }
  void SetDeviceFlags(std::uint64_t flags) override {}
  HRESULT CreateRenderTarget(int width, int height, int format, const char* name, HRENDERTARGET* target) override { return {}; }
  HRESULT DestroyRenderTarget(HRENDERTARGET target) override { return {}; }
  HRESULT SetRenderTarget(HRENDERTARGET target, int flag) override { return {}; }
  HRESULT ValidateRenderTarget(HRENDERTARGET target) override { return {}; }
  HRESULT SaveRenderTargetToFile(HRENDERTARGET target, const char* path) override { return {}; }
  HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET target, void** bitmap, std::uint32_t* length) override { return {}; }
  std::uint32_t IsRenderTarget(std::uint32_t kind) override { return {}; }
  HRENDERTARGET GetRenderTargetFromTextureStage(std::uint32_t kind) override { return {}; }
  HRENDERTARGET FindRenderTarget(const char* name) override { return {}; }
  std::uint32_t GetRenderTargetFlags(HRENDERTARGET target) override { return {}; }
  void ReservedHook2() override {}
  void SetMaterialState(IG2DMaterial* material) override {}
  void SetProjectionMode(std::uint32_t mode) override {}
  void SetCameraFlag(int flag) override {}
  int IsHighPerfLevel() override { return {}; }
  int IsShadowMappingEnabled() override { return {}; }
  int GetBackEndFlag() override { return {}; }
  int SupportsSkinning() override { return {}; }
  int IsVolumeShadowEnabled() override { return {}; }
  int IsVolumeLightEnabled() override { return {}; }
  int ReservedQuery3() override { return {}; }
  float GetFogDensity() override { return {}; }
  void SetAuxiliaryStream(std::uint32_t stream, HG2DBUFFER buffer, std::uint32_t value) override {}
  void ClearAuxiliaryStreams() override {}
  HG2DBUFFER GetAuxiliaryStream(std::uint32_t stream) override { return {}; }
  void SetRenderPass(std::uint32_t pass) override {}
  std::uint32_t GetRenderPass() override { return {}; }
  void SetShadowFromView(const float point[3]) override {}
  void SetOverrideMaterial(IG2DMaterial* material) override {}
  IG2DMaterial* GetOverrideMaterial() override { return {}; }
  void* BufferLock(HG2DBUFFER buffer, std::uint32_t flags) override { return {}; }
  void BufferUnlock(HG2DBUFFER buffer) override {}
  int CopyDataToBuffer(HG2DBUFFER buffer, const void* data, std::uint32_t size) override { return {}; }
  int IsBufferValid(HG2DBUFFER buffer) override { return {}; }
  void InvalidateBuffer(HG2DBUFFER buffer) override {}
  std::uint32_t SetClearDepthOnBegin(int flag) override { return {}; }
  int GetClearDepthOnBegin() override { return {}; }
  std::uint32_t SetClearStencilOnBegin(int flag) override { return {}; }
  int GetClearStencilOnBegin() override { return {}; }
  void SetClearColorOnBegin(int flag, const float rgba[4]) override {}
  int GetClearColorOnBegin(float rgba[4]) override { return {}; }
  void PushClearStateOnBegin(const ClearState* state) override {}
  std::uint32_t PopClearStateOnBegin() override { return {}; }
  void SetClearStateOnBegin(const ClearState* state) override {}
  std::uint64_t GetDeviceFlags() override { return {}; }
  bool IsInScene() override { return {}; }
  std::uint32_t CreateOcclusionQuery(HOCCLUSIONQUERY* handle) override { return {}; }
  std::uint32_t StartOcclusionQuery(HOCCLUSIONQUERY handle) override { return {}; }
  std::uint32_t StopOcclusionQuery(HOCCLUSIONQUERY handle) override { return {}; }
  std::uint32_t DestroyOcclusionQuery(HOCCLUSIONQUERY handle) override { return {}; }
  std::uint32_t GetOcclusionQueryResult(HOCCLUSIONQUERY handle, std::uint32_t* pending, std::uint32_t* completed, std::uint32_t* samples) override { return {}; }
  void ReservedHook3() override {}
  void ReservedHook4() override {}
  void ReservedHook5() override {}
  int DrawWithDefaultMaterial(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount) override { return {}; }
  int DrawWithDefaultMaterial(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) override { return {}; }
  int GetUserFlag() override { return {}; }
  int SetUserFlag(int flag) override { return {}; }
  void SetWindowTargetBound(std::uint32_t flag) override {}
  std::uint32_t IsWindowTargetBound() override { return {}; }
  void AddDisplayDevice(D3D10DisplayDevice* device) override {}
  void SetActiveDisplayDevice(D3D10DisplayDevice* device) override {}
  std::uint32_t GetMaxSkinMatrices() override { return {}; }
  void FreeDevice(int deleteFlag) override {}
  std::uint32_t ReservedQuery4() override { return {}; }
  std::uint32_t ReservedQuery5() override { return {}; }
  std::uint32_t GetMaxVertexStreams() override { return {}; }
  int InitDevice() override { return {}; }
  void ReleaseDeviceResources() override {}
  int GetAlphaFallbackFlag() override { return {}; }
  HRESULT Texture(std::uint32_t stage, G2DTextureHandle* texture) override { return {}; }
  int SetViewport(AWIND* window) override { return {}; }
  int UploadTransform(std::uint32_t kind, const MATRIXF32* matrix) override { return {}; }
  void SetFogColor(std::uint32_t argb) override {}
  void UpdateFog(AWIND* window) override {}
  void SetLight(std::uint32_t index, const struct G2DLIGHT* light) override {}
  void InvalidateDeviceTextures() override {}
  int PrepareDraw(std::uint32_t primType, std::uint32_t vertexType, std::uint32_t flags, std::uint32_t userMemory) override { return {}; }
  int TextureDeviceRequest(std::uint32_t stage, std::uint32_t mip) override { return {}; }
  IG2DOcclusionQuery* CreateG2DOcclusionQuery() override { return {}; }
  void UpdateTransform() override {}
};

}  // namespace ozv_test

#pragma GCC diagnostic pop
