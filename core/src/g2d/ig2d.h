// The one drawing interface of the program: every renderer draws through a
// graphics device (one per adapter in use). The operations keep this order;
// back ends and test devices override them by name.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dpick.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct IMAGE;
class D3D10DisplayDevice;
class IG2DMaterial;
class IG2DTexture;
class G2DBaseDevice;
class G2DTextureHandle;
struct ClearState;

using HRENDERTARGET = void*;
using HG2DBUFFER = void*;
using HOCCLUSIONQUERY = std::uint32_t;

// Result codes of the operations that report success.
constexpr std::uint32_t G2D_OK = 0;
constexpr std::uint32_t G2D_FAILED = 3;
constexpr std::uint32_t G2D_NOT_REGISTERED = 4;
constexpr std::uint32_t G2D_DEVICE_FAILED = 255;
constexpr std::uint32_t G2D_REFUSED = 0xFFFFFFFF;

// Render target format of 32-bit colour.
constexpr int G2D_RT_FORMAT_32 = 6;


class IG2D {
 public:
  virtual int BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual int Begin(AWIND* window) = 0;
  virtual int End() = 0;
  virtual int BeginR2T(HRENDERTARGET target) = 0;
  virtual int Clear(std::uint32_t flags, std::uint32_t color, float depth, std::uint32_t stencil) = 0;
  virtual int ClearEx(std::uint32_t flags, const float rgba[4], float depth, std::uint32_t stencil) = 0;
  virtual G2DBaseDevice* GetBaseDevice() = 0;
  virtual void* GetInstanceRenderer() = 0;
  virtual void* GetD3DDevice() = 0;
  virtual void* GetD3DContext() = 0;
  virtual int IsAvailable() = 0;
  virtual AWIND* GetTargetAWind() = 0;
  virtual void SetTargetAWind(AWIND* window) = 0;
  virtual std::uint32_t GetDeviceIndex() = 0;
  virtual const std::vector<D3D10DisplayDevice*>& GetDisplayDevices() = 0;
  virtual void SetGlareColor(std::uint32_t argb) = 0;
  virtual int PickBegin() = 0;
  virtual int PickEnd() = 0;
  // (category mask, x, y relative to the viewport): the point's index; -1
  // while a pass is active.
  virtual int PickAdd(std::uint32_t mask, float x, float y) = 0;
  virtual int PickEnable(int index, std::uint32_t mask) = 0;
  // 0 when the point has a hit (copied to `out` when given); -1 otherwise.
  virtual int PickGetData(int index, PickResult* out) = 0;
  virtual int SetPickTarget(std::uint64_t target) = 0;
  virtual std::uint32_t GetPickMask() = 0;
  // The draws take (primitive type, vertex type, vertices, vertex count,
  // indices or null, index count, flags); the flags go to the shader manager.
  virtual int PickDraw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                       std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount,
                       std::uint32_t flags) = 0;
  virtual int PickDraw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                       std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                       std::uint32_t flags) = 0;
  // Picking of a skinned model part of G2DVT_VERTEX vertices, one blend
  // record per vertex.
  virtual void PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount,
                               const std::uint32_t* indices, std::uint32_t indexCount,
                               const SkinBlendRecord* blend) = 0;
  virtual void PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount,
                               const std::uint16_t* indices, std::uint32_t indexCount,
                               const SkinBlendRecord* blend) = 0;
  virtual int Draw(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                   std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount,
                   std::uint32_t flags) = 0;
  virtual int Draw(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                   std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                   std::uint32_t flags) = 0;
  virtual int Draw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount,
                   const std::uint32_t* indices, std::uint32_t indexCount, std::uint32_t flags) = 0;
  virtual int Draw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t vertexCount,
                   const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t flags) = 0;
  // The four draw values go to the shader manager's buffer draw unchanged:
  // the second is the vertex count, the fourth the index count.
  virtual int DrawVB(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices,
                     HG2DBUFFER indices, std::uint32_t value0, std::uint32_t vertexCount, std::uint32_t value2,
                     std::uint32_t indexCount, std::uint32_t flags) = 0;
  virtual int DrawVB(std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices, HG2DBUFFER indices,
                     std::uint32_t value0, std::uint32_t vertexCount, std::uint32_t value2, std::uint32_t indexCount,
                     std::uint32_t flags) = 0;
  virtual int SpriteDraw(const void* sprite) = 0;
  virtual int LightDraw(const void* light) = 0;
  virtual int DrawRectOutline(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h,
                              std::uint32_t argb) = 0;
  virtual int FillRect(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) = 0;
  // A screen rectangle in viewport coordinates with texture coordinates
  // (u, v) to (u + du, v + dv).
  virtual int DrawRect(IG2DMaterial* material, float x, float y, float w, float h, std::uint32_t argb, float u,
                       float v, float du, float dv) = 0;
  // Text at a world point; a non-zero answer is the point's clip code.
  virtual int DrawText3D(std::uint32_t font, float x, float y, float z, const char* text, std::uint32_t argb,
                         std::uint32_t flags) = 0;
  // (font, x, y, text, count, rectangle or null, clip or null, colour, flags).
  virtual int DrawTextSimple(std::uint32_t font, std::int32_t x, std::int32_t y, const char* text,
                             std::int32_t count, RECT* rect, const RECT* clip, std::uint32_t argb,
                             std::uint32_t flags) = 0;
  virtual int DrawTextFace(const char* face, std::int32_t x, std::int32_t y, const char* text,
                           std::uint32_t argb) = 0;
  virtual int DrawTextW(std::int32_t x, std::int32_t y, const wchar_t* text, std::uint32_t argb) = 0;
  virtual int DrawTextWithFont(void* font, std::int32_t x, std::int32_t y, const char* text,
                               std::uint32_t argb) = 0;
  // Non-zero when the handle's texture has a copy on this device.
  virtual int IsTextureReady(G2DTextureHandle* texture) = 0;
  // Binds a texture by name and search-path ids to a stage (70..77); the
  // hint carries the handle found last time. 0, or -1 on failure.
  virtual int TextureUse(const char* name, const std::uint32_t* paths, std::uint32_t pathCount,
                         std::uint32_t fallbackRGBA, std::uint32_t stage, std::uint32_t* handleHint) = 0;
  virtual int QueryTextureUnsupported(std::uint32_t format) = 0;
  // Asks for the handle's texture at a level; 0 when it is usable, else -1.
  virtual int PrimeTexture(G2DTextureHandle* texture, std::uint32_t mip) = 0;
  virtual G2DTextureHandle* GetTexture(std::uint32_t stage) = 0;
  virtual void SetState(std::uint32_t kind, std::uintptr_t arg) = 0;
  virtual void GetState(std::uint32_t kind, void* out) = 0;
  virtual std::uint32_t GetZBias() = 0;
  virtual std::uint32_t SetZBias(std::uint32_t bias) = 0;
  virtual float GetZBiasOverride() = 0;
  virtual float SetZBiasOverride(float bias) = 0;
  virtual float GetShadowIntensity() = 0;
  virtual void SetShadowIntensity(float intensity) = 0;
  virtual int SetBoneMap(const std::uint32_t* indices, std::uint32_t count) = 0;
  virtual int SetBoneMatrix(std::uint32_t index, const MATRIXF32* matrix) = 0;
  virtual const MATRIXF32* GetSkinMatrices() = 0;
  virtual std::uint32_t GetSkinMatrixCount() = 0;
  virtual void ReservedHook1() = 0;
  virtual void AssertState(std::uint32_t kind, std::uintptr_t expected) = 0;
  virtual int ReservedQuery1() = 0;
  virtual int ReservedQuery2() = 0;
  // Transforms, lights, fogs and clip-codes `count` vertices; the clip
  // codes are written when `codes` is given; AND and OR of all codes out.
  virtual int Transform(std::uint32_t vertexType, const void* in, G2DTLVERTEX* out, ClipCodeRecord* codes,
                        std::uint32_t count, std::uint32_t* andCodes, std::uint32_t* orCodes) = 0;
  // Clips transformed primitives against the view volume and draws the rest.
  virtual void DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes,
                        std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount) = 0;
  virtual void DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes,
                        std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) = 0;
  virtual void InvalidateDeviceResources() = 0;
  virtual void Destroy() = 0;
  virtual void SetShaderManagerOption(std::uint32_t a, std::uint32_t b) = 0;
  virtual int EnsureShadersLoaded() = 0;
  virtual void SetDeviceFlags(std::uint64_t flags) = 0;
  virtual HRESULT CreateRenderTarget(int width, int height, int format, const char* name,
                                     HRENDERTARGET* target) = 0;
  virtual HRESULT DestroyRenderTarget(HRENDERTARGET target) = 0;
  // (target, 1) draws into the target; (0, 0) goes back to the device.
  virtual HRESULT SetRenderTarget(HRENDERTARGET target, int flag) = 0;
  virtual HRESULT ValidateRenderTarget(HRENDERTARGET target) = 0;
  virtual HRESULT SaveRenderTargetToFile(HRENDERTARGET target, const char* path) = 0;
  // A bitmap file in memory (private heap; the caller frees it) and its length.
  virtual HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET target, void** bitmap, std::uint32_t* length) = 0;
  virtual std::uint32_t IsRenderTarget(std::uint32_t kind) = 0;
  virtual HRENDERTARGET GetRenderTargetFromTextureStage(std::uint32_t kind) = 0;
  virtual HRENDERTARGET FindRenderTarget(const char* name) = 0;
  virtual std::uint32_t GetRenderTargetFlags(HRENDERTARGET target) = 0;
  virtual void ReservedHook2() = 0;
  virtual void SetMaterialState(IG2DMaterial* material) = 0;
  virtual void SetProjectionMode(std::uint32_t mode) = 0;
  virtual void SetCameraFlag(int flag) = 0;
  virtual int IsHighPerfLevel() = 0;
  virtual int IsShadowMappingEnabled() = 0;
  virtual int GetBackEndFlag() = 0;
  virtual int SupportsSkinning() = 0;
  virtual int IsVolumeShadowEnabled() = 0;
  virtual int IsVolumeLightEnabled() = 0;
  virtual int ReservedQuery3() = 0;
  virtual float GetFogDensity() = 0;
  virtual void SetAuxiliaryStream(std::uint32_t stream, HG2DBUFFER buffer, std::uint32_t value) = 0;
  virtual void ClearAuxiliaryStreams() = 0;
  virtual HG2DBUFFER GetAuxiliaryStream(std::uint32_t stream) = 0;
  virtual void SetRenderPass(std::uint32_t pass) = 0;
  virtual std::uint32_t GetRenderPass() = 0;
  virtual void SetShadowFromView(const float point[3]) = 0;
  virtual void SetOverrideMaterial(IG2DMaterial* material) = 0;
  virtual IG2DMaterial* GetOverrideMaterial() = 0;
  virtual void* BufferLock(HG2DBUFFER buffer, std::uint32_t flags) = 0;
  virtual void BufferUnlock(HG2DBUFFER buffer) = 0;
  virtual int CopyDataToBuffer(HG2DBUFFER buffer, const void* data, std::uint32_t size) = 0;
  virtual int IsBufferValid(HG2DBUFFER buffer) = 0;
  virtual void InvalidateBuffer(HG2DBUFFER buffer) = 0;
  virtual std::uint32_t SetClearDepthOnBegin(int flag) = 0;
  virtual int GetClearDepthOnBegin() = 0;
  virtual std::uint32_t SetClearStencilOnBegin(int flag) = 0;
  virtual int GetClearStencilOnBegin() = 0;
  virtual void SetClearColorOnBegin(int flag, const float rgba[4]) = 0;
  virtual int GetClearColorOnBegin(float rgba[4]) = 0;
  virtual void PushClearStateOnBegin(const ClearState* state) = 0;
  virtual std::uint32_t PopClearStateOnBegin() = 0;
  virtual void SetClearStateOnBegin(const ClearState* state) = 0;
  virtual std::uint64_t GetDeviceFlags() = 0;
  virtual bool IsInScene() = 0;
  // Occlusion queries: 0 success, 3 not available, 4 unknown handle, 255
  // the back end failed, 0xFFFFFFFF refused. *handle 0 asks for a new one.
  virtual std::uint32_t CreateOcclusionQuery(HOCCLUSIONQUERY* handle) = 0;
  virtual std::uint32_t StartOcclusionQuery(HOCCLUSIONQUERY handle) = 0;
  virtual std::uint32_t StopOcclusionQuery(HOCCLUSIONQUERY handle) = 0;
  virtual std::uint32_t DestroyOcclusionQuery(HOCCLUSIONQUERY handle) = 0;
  // Never waits: a query the processor has not finished answers pending.
  virtual std::uint32_t GetOcclusionQueryResult(HOCCLUSIONQUERY handle, std::uint32_t* pending,
                                                std::uint32_t* completed, std::uint32_t* samples) = 0;
  virtual void ReservedHook3() = 0;
  virtual void ReservedHook4() = 0;
  virtual void ReservedHook5() = 0;
  virtual int DrawWithDefaultMaterial(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                      std::uint32_t vertexCount, const std::uint32_t* indices,
                                      std::uint32_t indexCount) = 0;
  virtual int DrawWithDefaultMaterial(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                      std::uint32_t vertexCount, const std::uint16_t* indices,
                                      std::uint32_t indexCount) = 0;
  virtual int GetUserFlag() = 0;
  virtual int SetUserFlag(int flag) = 0;
  virtual void SetWindowTargetBound(std::uint32_t flag) = 0;
  virtual std::uint32_t IsWindowTargetBound() = 0;
  virtual void AddDisplayDevice(D3D10DisplayDevice* device) = 0;
  virtual void SetActiveDisplayDevice(D3D10DisplayDevice* device) = 0;
  virtual std::uint32_t GetMaxSkinMatrices() = 0;
  virtual ~IG2D() = default;
  virtual void FreeDevice(int deleteFlag) = 0;
  virtual std::uint32_t ReservedQuery4() = 0;
  virtual std::uint32_t ReservedQuery5() = 0;
  virtual std::uint32_t GetMaxVertexStreams() = 0;
  virtual int InitDevice() = 0;
  virtual void ReleaseDeviceResources() = 0;
  virtual int GetAlphaFallbackFlag() = 0;
  virtual HRESULT Texture(std::uint32_t stage, G2DTextureHandle* texture) = 0;
  virtual int SetViewport(AWIND* window) = 0;
  // Kind 0 world, 1 normalised view, 2 adjusted projection; 0 when the
  // device does not upload transforms itself.
  virtual int UploadTransform(std::uint32_t kind, const MATRIXF32* matrix) = 0;
  virtual void SetFogColor(std::uint32_t argb) = 0;
  virtual void UpdateFog(AWIND* window) = 0;
  virtual void SetLight(std::uint32_t index, const struct G2DLIGHT* light) = 0;
  virtual void InvalidateDeviceTextures() = 0;
  // 1 when the draw may go on, 0 when it must be skipped; `userMemory` is 1
  // for vertex lists in memory, 0 for buffers.
  virtual int PrepareDraw(std::uint32_t primType, std::uint32_t vertexType, std::uint32_t flags,
                          std::uint32_t userMemory) = 0;
  // Asks the texture of a stage (0..8) for a level on this device.
  virtual int TextureDeviceRequest(std::uint32_t stage, std::uint32_t mip) = 0;
  // The back end's query object; null when it has none.
  virtual IG2DOcclusionQuery* CreateG2DOcclusionQuery() = 0;
  virtual void UpdateTransform() = 0;
};
