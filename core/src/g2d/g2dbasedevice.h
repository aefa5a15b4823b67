// The graphics device base: everything of the drawing interface that needs no
// graphics API (render-state bookkeeping, lights, materials, the frame
// protocol, statistics and the clear-state stack). A back end derives from it
// and supplies the operations left open; only a derived device is built.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/src/g2d/g2dmaterial_iface.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/g2d/ig2d.h"

constexpr std::uint32_t MAX_BONES = 1000;
constexpr std::uint32_t EffectPerfLevel_MaxShader11 = 19;
constexpr std::uint32_t kMaxSimultaneousTextures = 9;

// Flags: bit 0 clear colour, bit 1 clear depth, bit 2 clear stencil.
struct ClearState {
  std::uint32_t flags;
  float r, g, b, a;
};

// Day and night light-level thresholds of the lighting code.
struct G2DThresholds {
  std::uint32_t day;
  std::uint32_t night;
};
// The thresholds from the two setting values (defaults where a value is out
// of 1..65535, both defaults when day is not above night).
G2DThresholds g2d_thresholds_from(int day, int night);
// Reads [GRAPHICS] DAY_THRESHOLD and NIGHT_THRESHOLD.
G2DThresholds g2d_thresholds_read();

// Per-frame draw statistics, zeroed when a new frame number begins.
struct G2DFrameStats {
  std::uint32_t frame;
  std::uint32_t scenes;
  std::uint32_t calls[4];
  std::uint32_t vertices[4];
  std::uint32_t indices[4];
  std::uint32_t histogram[5];
  std::uint32_t others[10];
};

// Process-wide values of the devices (main thread only).
struct G2DProcess {
  G2DBaseDevice* head = nullptr;
  std::uint32_t liveDevices = 0;
  std::uint32_t shaderReloadStamp = 0;
  G2DThresholds thresholds{32768, 4096};
  G2DFrameStats stats{};
  std::uint32_t frameNumber = 0;
  std::uint32_t previousSceneDrawCalls = 0;
  std::uint32_t windowTargetBound = 0;
  std::uint32_t lightLimit = 1;
  std::uint8_t textureRequest[MAX_DEVICES] = {};
  std::uint32_t userInts[16] = {};
  float userFloats[16] = {};
  XYZWF32 userVectors[16] = {};
  MATRIXF32 userMatrices[16] = {};
  std::uint16_t stage0Textured[2] = {};
  std::uint16_t stage0Other = 0;
  float lodFactor = 1.0f;
  bool fogDebugOverride = false;
  std::int32_t fogDebug[3] = {};
  bool trace = false;
  // The next occlusion query handle, shared by every device.
  std::uint32_t nextOcclusionId = 1;
  // Debug switches of the draw families (1: on).
  std::uint32_t drawVBEnabled = 1;
  std::uint32_t drawEnabled = 1;
  std::uint32_t pickDrawEnabled = 1;
  // The shared material of DrawWithDefaultMaterial, made on first use.
  IG2DMaterial* defaultMaterial = nullptr;
  // The vertex type of the previous draw and a pending forced refresh of the
  // lighting material.
  std::uint32_t lastVertexType = G2DVT_UNKNOWN;
  bool lightingRefresh = false;
  // The clip distances' override of the aircraft preview and model viewer.
  bool clipOverride = false;
  float clipOverrideNear = 0, clipOverrideFar = 0;
  // The depth-buffer debug window: near and far overrides for the cockpit
  // split (z-range mode 1) and for the other modes, and the height above
  // ground the near distance was computed from.
  bool zOverrideVC = false;
  float zOverrideVCNear = 0, zOverrideVCFar = 0;
  bool zOverride = false;
  float zOverrideNear = 0, zOverrideFar = 0;
  float nearCalcAltitude = 0;
  // The shader debug window: its fog density while switched on, and the
  // "Light Scalar" option.
  bool fogDensityOverride = false;
  float fogDensityOverrideValue = 0;
  float lightScalar = 0.7f;
};
inline G2DProcess g_G2D;

// The device copy of a texture as a stage resolves it.
struct G2DTEXTURERECORD {
  std::uint32_t flags;
  std::uint32_t width;
  std::uint32_t height;
};

// The mip level for a level-of-detail value g: 0 below 4, then one more per
// factor of four up to 6.
std::uint32_t g2d_mip_from_lod(float g);

struct TextureStage {
  G2DTextureHandle* texture;
  const G2DTEXTURERECORD* record;
  std::int32_t mip;
  float size;
  std::uint32_t isRenderTarget;
  HRENDERTARGET renderTarget;
};

struct AuxStream {
  HG2DBUFFER buffer;
  std::uint32_t value;
  std::uint32_t enabled;
};

struct G2DVIEWPORT {
  std::int32_t x, y, width, height;
  float minZ, maxZ;
};

class G2DBaseDevice : public IG2D {
 public:
  ~G2DBaseDevice() override;

  int BeginScene() override;
  HRESULT EndScene() override;
  int Begin(AWIND* window) override;
  int End() override;
  int BeginR2T(HRENDERTARGET target) override;
  int Clear(std::uint32_t flags, std::uint32_t color, float depth, std::uint32_t stencil) override;
  G2DBaseDevice* GetBaseDevice() override { return this; }
  void* GetInstanceRenderer() override;
  int IsAvailable() override { return m_bAvailable; }
  AWIND* GetTargetAWind() override;
  void SetTargetAWind(AWIND* window) override;
  std::uint32_t GetDeviceIndex() override { return m_uDeviceIndex; }
  const std::vector<D3D10DisplayDevice*>& GetDisplayDevices() override { return m_displayDevices; }
  void SetGlareColor(std::uint32_t argb) override;
  int PickBegin() override;
  int PickEnd() override;
  int PickAdd(std::uint32_t mask, float x, float y) override;
  int PickEnable(int index, std::uint32_t mask) override;
  int PickGetData(int index, PickResult* out) override;
  int SetPickTarget(std::uint64_t target) override;
  std::uint32_t GetPickMask() override { return m_pickMask[0] & m_pickMask[1] & m_pickMask[2]; }
  int PickDraw(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*, std::uint32_t,
               std::uint32_t) override;
  int PickDraw(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t,
               std::uint32_t) override;
  void PickDrawSkinned(std::uint32_t, const void*, std::uint32_t, const std::uint32_t*, std::uint32_t,
                       const SkinBlendRecord*) override;
  void PickDrawSkinned(std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t,
                       const SkinBlendRecord*) override;
  int Draw(IG2DMaterial*, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*,
           std::uint32_t, std::uint32_t) override;
  int Draw(IG2DMaterial*, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*,
           std::uint32_t, std::uint32_t) override;
  int Draw(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*, std::uint32_t,
           std::uint32_t) override;
  int Draw(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t,
           std::uint32_t) override;
  int DrawVB(IG2DMaterial*, std::uint32_t, std::uint32_t, HG2DBUFFER, HG2DBUFFER, std::uint32_t, std::uint32_t,
             std::uint32_t, std::uint32_t, std::uint32_t) override;
  int DrawVB(std::uint32_t, std::uint32_t, HG2DBUFFER, HG2DBUFFER, std::uint32_t, std::uint32_t, std::uint32_t,
             std::uint32_t, std::uint32_t) override;
  int SpriteDraw(const void*) override { return static_cast<int>(G2D_FAILED); }
  int LightDraw(const void*) override { return static_cast<int>(G2D_FAILED); }
  int DrawRectOutline(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t, std::uint32_t) override;
  int FillRect(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t, std::uint32_t) override;
  int DrawRect(IG2DMaterial*, float, float, float, float, std::uint32_t, float, float, float, float) override;
  int DrawText3D(std::uint32_t, float, float, float, const char*, std::uint32_t, std::uint32_t) override;
  int DrawTextSimple(std::uint32_t, std::int32_t, std::int32_t, const char*, std::int32_t, RECT*, const RECT*,
                     std::uint32_t, std::uint32_t) override;
  int DrawTextFace(const char*, std::int32_t, std::int32_t, const char*, std::uint32_t) override;
  int DrawTextW(std::int32_t, std::int32_t, const wchar_t*, std::uint32_t) override;
  int DrawTextWithFont(void*, std::int32_t, std::int32_t, const char*, std::uint32_t) override;
  int IsTextureReady(G2DTextureHandle* texture) override;
  int TextureUse(const char* name, const std::uint32_t* paths, std::uint32_t pathCount, std::uint32_t fallbackRGBA,
                 std::uint32_t stage, std::uint32_t* handleHint) override;
  int QueryTextureUnsupported(std::uint32_t) override { return static_cast<int>(G2D_FAILED); }
  int PrimeTexture(G2DTextureHandle* texture, std::uint32_t mip) override;
  G2DTextureHandle* GetTexture(std::uint32_t stage) override;
  void SetState(std::uint32_t kind, std::uintptr_t arg) override;
  void GetState(std::uint32_t kind, void* out) override;
  std::uint32_t GetZBias() override { return m_uZBias; }
  std::uint32_t SetZBias(std::uint32_t bias) override;
  float GetZBiasOverride() override { return m_fZBiasOverride; }
  float SetZBiasOverride(float bias) override;
  float GetShadowIntensity() override { return m_fShadowIntensity; }
  void SetShadowIntensity(float intensity) override { m_fShadowIntensity = intensity; }
  int SetBoneMap(const std::uint32_t* indices, std::uint32_t count) override;
  int SetBoneMatrix(std::uint32_t index, const MATRIXF32* matrix) override;
  const MATRIXF32* GetSkinMatrices() override;
  std::uint32_t GetSkinMatrixCount() override { return m_pBoneMap ? m_uBoneMapSize : 0; }
  void ReservedHook1() override {}
  void AssertState(std::uint32_t kind, std::uintptr_t expected) override;
  int ReservedQuery1() override { return static_cast<int>(G2D_FAILED); }
  int ReservedQuery2() override { return static_cast<int>(G2D_FAILED); }
  int Transform(std::uint32_t vertexType, const void* in, G2DTLVERTEX* out, ClipCodeRecord* codes,
                std::uint32_t count, std::uint32_t* andCodes, std::uint32_t* orCodes) override;
  void DrawClip(std::uint32_t, const G2DTLVERTEX*, const ClipCodeRecord*, std::uint32_t, const std::uint32_t*,
                std::uint32_t) override;
  void DrawClip(std::uint32_t, const G2DTLVERTEX*, const ClipCodeRecord*, std::uint32_t, const std::uint16_t*,
                std::uint32_t) override;
  void InvalidateDeviceResources() override;
  void Destroy() override { FreeDevice(1); }
  void SetShaderManagerOption(std::uint32_t a, std::uint32_t b) override;
  int EnsureShadersLoaded() override;
  void SetDeviceFlags(std::uint64_t flags) override;
  HRESULT CreateRenderTarget(int, int, int, const char*, HRENDERTARGET*) override { return G2D_FAILED; }
  HRESULT DestroyRenderTarget(HRENDERTARGET) override { return G2D_FAILED; }
  HRESULT SetRenderTarget(HRENDERTARGET, int) override { return G2D_FAILED; }
  HRESULT ValidateRenderTarget(HRENDERTARGET) override { return G2D_FAILED; }
  HRESULT SaveRenderTargetToFile(HRENDERTARGET, const char*) override { return G2D_FAILED; }
  HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET, void**, std::uint32_t*) override { return G2D_FAILED; }
  std::uint32_t IsRenderTarget(std::uint32_t kind) override;
  HRENDERTARGET GetRenderTargetFromTextureStage(std::uint32_t kind) override;
  HRENDERTARGET FindRenderTarget(const char*) override { return nullptr; }
  std::uint32_t GetRenderTargetFlags(HRENDERTARGET) override { return 0; }
  void ReservedHook2() override {}
  void SetMaterialState(IG2DMaterial* material) override;
  void SetProjectionMode(std::uint32_t mode) override { m_uProjectionMode = mode; }
  void SetCameraFlag(int flag) override;
  int IsHighPerfLevel() override { return m_dwPerfLevel >= 20; }
  int IsShadowMappingEnabled() override { return 0; }
  int GetBackEndFlag() override { return 0; }
  int SupportsSkinning() override { return m_uSkinMatrices > 0; }
  int IsVolumeShadowEnabled() override { return 0; }
  int IsVolumeLightEnabled() override { return 0; }
  int ReservedQuery3() override { return 0; }
  float GetFogDensity() override { return m_fFogDensity; }
  void SetAuxiliaryStream(std::uint32_t stream, HG2DBUFFER buffer, std::uint32_t value) override;
  void ClearAuxiliaryStreams() override;
  HG2DBUFFER GetAuxiliaryStream(std::uint32_t stream) override;
  void SetRenderPass(std::uint32_t pass) override { m_uRenderPass = pass; }
  std::uint32_t GetRenderPass() override { return m_uRenderPass; }
  void SetShadowFromView(const float point[3]) override;
  void SetOverrideMaterial(IG2DMaterial* material) override;
  IG2DMaterial* GetOverrideMaterial() override { return m_spOverrideMaterial; }
  std::uint32_t SetClearDepthOnBegin(int flag) override;
  int GetClearDepthOnBegin() override { return (m_clear[m_uClearDepth].flags >> 1) & 1; }
  std::uint32_t SetClearStencilOnBegin(int flag) override;
  int GetClearStencilOnBegin() override { return (m_clear[m_uClearDepth].flags >> 2) & 1; }
  void SetClearColorOnBegin(int flag, const float rgba[4]) override;
  int GetClearColorOnBegin(float rgba[4]) override;
  void PushClearStateOnBegin(const ClearState* state) override;
  std::uint32_t PopClearStateOnBegin() override;
  void SetClearStateOnBegin(const ClearState* state) override;
  std::uint64_t GetDeviceFlags() override { return m_uDeviceFlags; }
  bool IsInScene() override { return m_bInScene != 0; }
  std::uint32_t CreateOcclusionQuery(HOCCLUSIONQUERY* handle) override;
  std::uint32_t StartOcclusionQuery(HOCCLUSIONQUERY handle) override;
  std::uint32_t StopOcclusionQuery(HOCCLUSIONQUERY handle) override;
  std::uint32_t DestroyOcclusionQuery(HOCCLUSIONQUERY handle) override;
  std::uint32_t GetOcclusionQueryResult(HOCCLUSIONQUERY handle, std::uint32_t* pending, std::uint32_t* completed,
                                        std::uint32_t* samples) override;
  // Ends every query of the device (flushing unfinished ones).
  void OcclusionQueryDeinit();
  void ReservedHook3() override {}
  void ReservedHook4() override {}
  void ReservedHook5() override {}
  int DrawWithDefaultMaterial(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*,
                              std::uint32_t) override;
  int DrawWithDefaultMaterial(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*,
                              std::uint32_t) override;
  int GetUserFlag() override { return m_bUserFlag; }
  int SetUserFlag(int flag) override { return m_bUserFlag = flag != 0; }
  void SetWindowTargetBound(std::uint32_t flag) override { g_G2D.windowTargetBound = flag; }
  std::uint32_t IsWindowTargetBound() override { return g_G2D.windowTargetBound; }
  void AddDisplayDevice(D3D10DisplayDevice* device) override { m_displayDevices.push_back(device); }
  void SetActiveDisplayDevice(D3D10DisplayDevice* device) override { m_pActiveDisplayDevice = device; }
  std::uint32_t GetMaxSkinMatrices() override { return 0; }
  void FreeDevice(int deleteFlag) override;
  std::uint32_t ReservedQuery4() override { return 0xFFFFFFFF; }
  std::uint32_t ReservedQuery5() override { return 0xFFFFFFFF; }
  std::uint32_t GetMaxVertexStreams() override { return 0; }
  int InitDevice() override { return 1; }
  void ReleaseDeviceResources() override;
  int GetAlphaFallbackFlag() override { return static_cast<int>(m_uAlphaFallback); }
  HRESULT Texture(std::uint32_t stage, G2DTextureHandle* texture) override;
  int SetViewport(AWIND* window) override;
  int UploadTransform(std::uint32_t, const MATRIXF32*) override { return 0; }
  void SetFogColor(std::uint32_t argb) override;
  void UpdateFog(AWIND*) override {}
  void SetLight(std::uint32_t index, const G2DLIGHT* light) override;
  void InvalidateDeviceTextures() override;
  int PrepareDraw(std::uint32_t primType, std::uint32_t vertexType, std::uint32_t flags,
                  std::uint32_t userMemory) override;
  IG2DOcclusionQuery* CreateG2DOcclusionQuery() override;
  void UpdateTransform() override;

  // ---- transforms, projection, fog (not part of the drawing interface) ----
  // Builds the projection for the projection mode and clip values and sets it.
  void UpdateProjectionMatrix(AWIND* window);
  // The near and far distances for the window's camera.
  void ComputeClipDistances(AWIND* window);
  // Applies the depth range and the z-bias to a perspective projection.
  void AdjustMatrixZbias(MATRIXF32* projection, float nearDistance);
  // Clip code bits of a world point, 16 alone behind the eye; `out` gets the
  // screen point otherwise.
  std::uint32_t TransformPoint(float x, float y, float z, G2DSCREENPOINT* out);
  // Transforms on the processor and draws what lies inside the view volume.
  void DrawTransform(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t count,
                     const std::uint32_t* indices, std::uint32_t indexCount, std::uint32_t flags);
  void DrawTransform(std::uint32_t primType, std::uint32_t vertexType, const void* vertices, std::uint32_t count,
                     const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t flags);
  // Fog values for the target window.
  void ComputeFogParameters();
  // The specular colour carrying the fog alpha of a depth.
  std::uint32_t ComputeFogAlpha(float depth);
  // The instanced buffer draw of the back end's instance renderer.
  int DrawVBInstanced(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices,
                      HG2DBUFFER indices, const std::uint32_t values[4], std::uint32_t firstInstance,
                      std::uint32_t instanceCount);
  // Tests the triangles of world-space geometry against the active pick
  // points.
  virtual void PickDrawWorldSpace(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                  std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount);
  virtual void PickDrawWorldSpace(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                  std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount);
  // Drops a held material reference and clears it; the references left.
  static std::uint32_t ReleaseG2DMaterial(IG2DMaterial*& material);
  // Vertex size in bytes of a vertex type; 0 after "bad FVF".
  static std::uint32_t SizeFVF(std::uint32_t vertexType);

  // Texture level of detail of a stage.
  std::uint32_t UComputeMip(std::uint32_t stage);
  // Makes the texture or render target of a stage (70..) ready for drawing;
  // true when it is.
  bool PrimeDeviceTexture(std::uint32_t stage);
  // Whether textures are uploaded as soon as they are asked for.
  bool TextureLoadNow() const { return m_bTextureLoadNow; }
  // The device's texture filter as a sampler filter code.
  std::uint32_t GetFilterCode() const;

  // Read-only views for the back end and the shader binders.
  G2DBaseDevice* NextDevice() const { return m_pDeviceLinkNext; }
  G2DBaseDevice* PreviousDevice() const { return m_pDeviceLinkPrevious; }
  const ClearState& CurrentClearState() const { return m_clear[m_uClearDepth]; }
  std::uint32_t ClearDepth() const { return m_uClearDepth; }
  std::uint32_t DirtyBits() const { return m_uDirty; }
  void ClearDirtyBits() { m_uDirty = 0; }
  std::uint64_t StateGeneration() const { return m_uStateGeneration; }
  const std::uint32_t* PickMasks() const { return m_pickMask; }
  std::uint32_t FilterMin() const { return m_uFilterMin; }
  std::uint32_t FilterMag() const { return m_uFilterMag; }
  std::uint32_t FilterMip() const { return m_uFilterMip; }
  std::uint32_t SkinMatrixCapacity() const { return m_uSkinMatrices; }
  IG2DMaterial* LightMaterial() const { return m_spLightMaterial; }
  IG2DMaterial* RectMaterialNoAlpha() const { return m_spRectMaterialNoAlpha; }
  IG2DMaterial* RectMaterialWithAlpha() const { return m_spRectMaterialWithAlpha; }
  const G2DFFMATERIAL& Material() const { return m_material; }
  const G2DFFMATERIAL& WorkingMaterial() const { return m_materialWork; }
  const G2DLIGHT& Light(std::uint32_t i) const { return m_lights[i]; }
  bool LightEnabled(std::uint32_t i) const { return m_lightEnabled[i] != 0; }
  const float* Ambient() const { return m_ambient; }
  std::uint32_t SunColor() const { return m_uSunColor; }
  std::uint32_t FogColor() const { return m_uFogColor; }
  std::uint32_t CurrentShaderKind() const { return m_uShaderKind; }
  const TextureStage& Stage(std::uint32_t i) const { return m_stages[i]; }
  const AuxStream& Aux(std::uint32_t i) const { return m_aux[i]; }
  // The auxiliary-stream filter of the draw path: the flag and the two
  // words of stream requirements the materials set.
  bool StreamFilter() const { return m_bStreamFilter; }
  std::uint32_t StreamRequirements(std::uint32_t i) const { return m_uStreamRequirements[i & 1]; }
  const float* FrustumPlanes() const { return &m_frustum[0][0]; }
  const MATRIXF32& ViewNormalised() const { return m_matViewNorm; }
  const MATRIXF32& ViewNormalisedInverse() const { return m_matViewNormInv; }
  const MATRIXF32& ProjectionAdjusted() const { return m_matProjAdj; }
  const MATRIXF32& WorldView() const { return m_matWorldView; }
  const MATRIXF32& WorldViewProjection() const { return m_matWVP; }
  float NearDistance() const { return m_fNear; }
  float FarDistance() const { return m_fFar; }
  float DepthMin() const { return m_fDepthMin; }
  float DepthMax() const { return m_fDepthMax; }
  float FogFar() const { return m_fFogFar; }
  float FogStart() const { return m_fFogStart; }
  float FogEnd() const { return m_fFogEnd; }
  float FogAlphaScale() const { return m_fFogAlphaScale; }
  float FogDensityScaled() const { return m_fFogDensityScaled; }
  float FogDistance256() const { return m_fFog256; }
  bool FogUsed() const { return m_bFogUsed != 0; }
  bool NoFogDraw() const { return m_bNoFogDraw != 0; }
  std::uint64_t TransformCapacity() const { return m_uTransformCapacity; }
  const G2DFFMATERIAL& LightingMaterial() const { return m_lightingMaterial; }
  bool LightingSpecular() const { return m_bLightingSpecular; }
  IG2DMaterial* CurrentMaterial() const { return m_spCurrentMaterial; }
  IG2DMaterial* LastDrawnMaterial() const { return m_spLastMaterial; }
  std::uint64_t LastDrawnStamp() const { return m_uLastMaterialStamp; }
  bool WhiteMaterial() const { return m_uWhiteMaterial != 0; }
  void SetWhiteMaterial(bool on) { m_uWhiteMaterial = on; }

 protected:
  explicit G2DBaseDevice(G2DBaseShaderManager* shaderManager, std::uint32_t deviceIndex = 0);

  void SetMaterial(const G2DFFMATERIAL* material);
  void SetViewMatrix(const MATRIXF32* view, bool planes);
  // Binds a texture or a render target to a stage; true when it changed.
  bool BindStage(std::uint32_t stage, G2DTextureHandle* texture, HRENDERTARGET target, bool isTarget);
  void ReportNoShaderManager();
  void RebuildProjection() { UpdateProjectionMatrix(m_pTargetWindow); }
  // The device copies of the textures a material record uses, made ready for
  // drawing; false while any is not ready.
  virtual bool PrimeMaterialTextures(const G2DMATERIAL* material);
  void UpdateLightingMaterial(std::uint32_t vertexType);
  void SetCurrentMaterial(IG2DMaterial* material);
  bool EnsureTransformScratch(std::uint32_t count);
  template <class Index>
  int DrawImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t, std::uint32_t);
  template <class Index>
  int DrawMaterialImpl(IG2DMaterial*, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*,
                       std::uint32_t, std::uint32_t);
  template <class Index>
  int PickDrawImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t,
                   std::uint32_t);
  template <class Index>
  void DrawTransformImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t,
                         std::uint32_t);
  template <class Index>
  int DrawDefaultImpl(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t);
  template <class Index>
  void DrawClipImpl(std::uint32_t, const G2DTLVERTEX*, const ClipCodeRecord*, std::uint32_t, const Index*,
                    std::uint32_t);
  template <class Index>
  void PickTrianglesImpl(std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t,
                         const SkinBlendRecord*);
  void RecomputePickUnion();
  template <class Index>
  void PickForDraw(std::uint32_t, std::uint32_t, const void*, std::uint32_t, const Index*, std::uint32_t,
                   std::uint32_t);

  G2DBaseDevice* m_pDeviceLinkNext = nullptr;
  G2DBaseDevice* m_pDeviceLinkPrevious = nullptr;
  std::vector<D3D10DisplayDevice*> m_displayDevices;
  D3D10DisplayDevice* m_pActiveDisplayDevice = nullptr;
  AWIND* m_pTargetWindow = nullptr;
  MATRIXF32 m_matWorld, m_matView, m_matProj, m_matShadowProj, m_matShadowView;
  // Derived: normalised view, adjusted projection, world-view, the inverse
  // normalised view and world-view-projection.
  MATRIXF32 m_matViewNorm, m_matProjAdj, m_matWorldView, m_matViewNormInv, m_matWVP;
  float m_eye[3] = {};
  std::uint32_t m_shadowOffset[3] = {};
  MATRIXF32 m_bones[MAX_BONES];
  std::uint8_t m_projOffset[24] = {};
  float m_viewScale[2] = {};
  float m_clipPlanes[6][4] = {};
  float m_frustum[6][4] = {};
  std::uint32_t m_uSkinMatrices = 0;
  MATRIXF32* m_pSkinMatrices = nullptr;
  const std::uint32_t* m_pBoneMap = nullptr;
  std::uint32_t m_uBoneMapSize = 0;
  std::uint32_t m_uShadowRange = 0, m_uShadowRadius = 0, m_uEyeAltitude = 0;
  G2DVIEWPORT m_viewport{};
  RECT m_viewportRect{};
  std::uint32_t m_uRenderPass = 0;
  std::uint8_t m_bUserFlag = 0;
  std::uint8_t m_bInScene = 0;
  std::uint8_t m_bAvailable = 1;
  std::uint32_t m_dwPerfLevel = 0;
  std::uint32_t m_uDeviceIndex = 0;
  std::uint64_t m_uDeviceFlags = 0;
  std::uint32_t m_uDirty = 0;
  float m_fShadowIntensity = 0.645f;
  // Enable mask, category bits of what is drawn now, union of the points'
  // masks: picking happens while their AND is non-zero.
  std::uint32_t m_pickMask[3] = {0xFFFF, 0x8000, 0};
  std::uint64_t m_uPickTarget = 0;
  PickObjectHolder* m_pPickObjectHolder = nullptr;
  struct DeviceQuery {
    IG2DOcclusionQuery* query;
    std::uint32_t bNotAvailable, bStarted, bStopped, bCompleted;
    std::uint32_t result;
  };
  std::unordered_map<HOCCLUSIONQUERY, DeviceQuery> m_queries;
  IG2DMaterial* m_spLightMaterial = nullptr;
  IG2DMaterial* m_spRectMaterialWithAlpha = nullptr;
  IG2DMaterial* m_spRectMaterialNoAlpha = nullptr;
  std::uint32_t m_uFallbackColor = 0;
  bool m_bTranslucent = false, m_bNeedsBlending = false, m_bStage0Alpha = false;
  AuxStream m_aux[7] = {};
  bool m_bStreamFilter = false;
  std::uint32_t m_uStreamRequirements[2] = {};
  std::uint8_t m_bGlareSet = 0;
  std::uint32_t m_uGlareColor = 0;
  std::uint8_t m_bFogEnable = 1;
  std::uint32_t m_uFogColor = 0;
  float m_fFogFar = 1e10f, m_fFogAlphaScale = 0, m_fFogStart = 0, m_fFogEnd = 0, m_fFogDensity = 0;
  float m_fFog256 = 1e10f, m_fFogDensityScaled = 0;
  std::uint8_t m_bFogUsed = 0;
  std::uint8_t m_bNoFogDraw = 0;
  IG2DMaterial* m_spCurrentMaterial = nullptr;
  IG2DMaterial* m_spLastMaterial = nullptr;
  std::uint64_t m_uLastMaterialStamp = 0;
  IG2DMaterial* m_spOverrideMaterial = nullptr;
  std::uint32_t m_uZBias = 0;
  float m_fZBiasOverride = 0.0f;
  std::uint32_t m_uWhiteMaterial = 1;
  bool m_bMaterialState = false;
  G2DMATERIAL m_materialState{};
  G2DFFMATERIAL m_material{}, m_materialWork{};
  float m_fZBiasStep = 5.0f, m_fZBiasDistance = 10000.0f;
  float m_fNear = 4.0f, m_fFar = 5000.0f;
  float m_fDepthMin = 0.0f, m_fDepthMax = 1.0f;
  float m_fZRangeSplit = 0.1f;
  float m_fVpXOffset = 0, m_fVpYOffset = 0, m_fVpXScale = 0, m_fVpYScale = 0;
  // The processor transform's scratch: capacity in vertices and its two
  // buffers.
  std::uint64_t m_uTransformCapacity = 0;
  ClipCodeRecord* m_pClipCodes = nullptr;
  G2DTLVERTEX* m_pTransformed = nullptr;
  bool m_bBadIndexReported = false;
  std::vector<std::uint32_t> m_goodIndices32;
  std::vector<std::uint16_t> m_goodIndices16;
  G2DFFMATERIAL m_lightingMaterial{};
  bool m_bLightingSpecular = false;
  float m_fNearOverride = 0, m_fFarOverride = 0;
  std::uint32_t m_uZRangeEnable = 0, m_uZRangeMode = 0, m_uNoFarClip = 0;
  std::uint32_t m_uUserNearPlane = 0;
  float m_userNearPlane[4] = {};
  G2DLIGHT m_lights[32] = {};
  std::uint32_t m_lightEnabled[32] = {};
  float m_ambient[3] = {};
  float m_sunDirection[3] = {}, m_moonDirection[3] = {};
  std::uint32_t m_uSunColor = 0;
  std::uint32_t m_uAlphaFallback = 0;
  float m_fOutline = 0;
  std::uint32_t m_uShaderReloadSeen = 0;
  G2DBaseShaderManager* m_pShaderManager = nullptr;
  bool m_bNoShaderManagerReported = false;
  std::uint32_t m_uShaderKind = 39;
  std::uint32_t m_uProjectionMode = 0;
  std::uint8_t m_bCameraFlag = 0;
  std::uint64_t m_uStateGeneration = 1;
  std::uint8_t m_bSoftwareTransform = 1;
  TextureStage m_stages[kMaxSimultaneousTextures] = {};
  float m_fTextureDistance = 0;
  std::uint8_t m_bTextureLoadNow = 0;
  std::uint32_t m_uFilterMin = 1, m_uFilterMag = 1, m_uFilterMip = 0;
  ClearState m_clear[5];
  std::uint32_t m_uClearDepth = 0;
};
