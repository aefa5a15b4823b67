// The base of every material's shader binder: it owns the binder's inputs
// and state block, creates them once against the subshader's programs and
// binds them for each draw. What the base offers: a constant buffer made and
// checked against both stages, and textures fetched from a device texture
// stage, bound for one draw and unbound after it.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/g2d/d3d10/d3d10shader.h"
#include "core/src/g2d/d3d10/d3d10shaderinput.h"
#include "core/src/g2d/ig2d.h"

class G2DBaseDevice;
class IG2DMaterial;
class G2DTextureHandle;

// The update agent binders are driven with (the shader manager): the device
// they read.
struct D3D10UpdateAgent {
  G2DBaseDevice* pG2DDevice = nullptr;
};

// The shader-resource views of what a device texture stage holds, each with
// a reference for the caller. Filled by the render-target and device-texture
// code; while an entry is empty such a stage has no view and binds nothing.
struct D3D10ViewServices {
  // G2DD3D10Device::GetRTTShaderResourceView (handle).
  ID3D11ShaderResourceView* (*RenderTargetView)(G2DBaseDevice* device, HRENDERTARGET handle) = nullptr;
  // The view of a texture for the device's adapter, made ready first.
  ID3D11ShaderResourceView* (*TextureView)(G2DBaseDevice* device, G2DTextureHandle* texture, bool cube) = nullptr;
};
inline D3D10ViewServices g_D3D10ViewServices;

class D3D10ShaderBinder {
 public:
  explicit D3D10ShaderBinder(const char* debugName) : m_debugName(debugName ? debugName : "") {}
  virtual ~D3D10ShaderBinder() = default;
  virtual bool createResources(D3D10UpdateAgent* agent, D3D10Shader* pVS, D3D10Shader* pGS, D3D10Shader* pPS) = 0;
  virtual bool prepareForRender(D3D10UpdateAgent* agent, IG2DMaterial* material, D3D10Shader* pVS, D3D10Shader* pGS,
                                D3D10Shader* pPS) = 0;
  virtual void postRender(D3D10UpdateAgent* agent, IG2DMaterial* material, D3D10Shader* pVS, D3D10Shader* pGS,
                          D3D10Shader* pPS) = 0;
  const std::string& DebugName() const { return m_debugName; }

  // The agent's Direct3D device and immediate context (null without one).
  static ID3D11Device* DeviceOf(D3D10UpdateAgent* agent);
  static ID3D11DeviceContext* ContextOf(D3D10UpdateAgent* agent);

 protected:
  bool initialiseAndBindBuffer(D3D10UpdateAgent* agent, D3D10ConstantBuffer& buffer, bool usage[2], D3D10Shader* pVS,
                               D3D10Shader* pPS);
  bool bindTexture2D(D3D10UpdateAgent* agent, D3D10Shader* pPS, std::uint32_t stage, D3D10ResourceView& view);
  bool bindTextureCube(D3D10UpdateAgent* agent, D3D10Shader* pPS, std::uint32_t stage, D3D10ResourceView& view);
  bool bindTextureCube(D3D10UpdateAgent* agent, D3D10Shader* pPS, G2DTextureHandle* pTex, D3D10ResourceView& view);
  void unbindTexture(D3D10Shader* pPS, D3D10ResourceView& view);

  std::string m_debugName;

 private:
  ID3D11ShaderResourceView* stageView(D3D10UpdateAgent* agent, std::uint32_t stage, bool cube);
  bool bindView(D3D10Shader* pPS, ID3D11ShaderResourceView* srv, D3D10ResourceView& view);
};
