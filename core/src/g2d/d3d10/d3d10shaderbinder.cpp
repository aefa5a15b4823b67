#include "core/src/g2d/d3d10/d3d10shaderbinder.h"

#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/g2d/g2dbasedevice.h"

ID3D11Device* D3D10ShaderBinder::DeviceOf(D3D10UpdateAgent* agent) {
  return agent && agent->pG2DDevice ? static_cast<ID3D11Device*>(agent->pG2DDevice->GetD3DDevice()) : nullptr;
}

ID3D11DeviceContext* D3D10ShaderBinder::ContextOf(D3D10UpdateAgent* agent) {
  return agent && agent->pG2DDevice ? static_cast<ID3D11DeviceContext*>(agent->pG2DDevice->GetD3DContext()) : nullptr;
}

bool D3D10ShaderBinder::initialiseAndBindBuffer(D3D10UpdateAgent* agent, D3D10ConstantBuffer& buffer, bool usage[2],
                                                D3D10Shader* pVS, D3D10Shader* pPS) {
  const std::int32_t err = buffer.Initialize(DeviceOf(agent));
  OZV_ASSERT(err == ERR_NONE);
  usage[0] = usage[1] = false;
  D3D10Shader* stages[2] = {pVS, pPS};
  for (int i = 0; i < 2; ++i) {
    if (!stages[i] || !stages[i]->HasInput(buffer)) continue;
    if (!stages[i]->IsValidInput(buffer)) {
      OZV_ASSERT(false);
      return false;
    }
    usage[i] = true;
  }
  return true;
}

ID3D11ShaderResourceView* D3D10ShaderBinder::stageView(D3D10UpdateAgent* agent, std::uint32_t stage, bool cube) {
  if (!agent) {
    OZV_ASSERT_MSG(false, "Uninitialized update agent");
    return nullptr;
  }
  G2DBaseDevice* device = agent->pG2DDevice;
  OZV_ASSERT_MSG(device, "pG2DDevice");
  if (!device) return nullptr;
  if (stage >= kMaxSimultaneousTextures) {
    OZV_ASSERT_MSG(false, "Invalid texture stage index");
    return nullptr;
  }
  const TextureStage& s = device->Stage(stage);
  if (s.isRenderTarget) {
    auto* fn = g_D3D10ViewServices.RenderTargetView;
    return fn ? fn(device, s.renderTarget) : nullptr;
  }
  if (s.texture) {
    if (device->GetDeviceIndex() >= MAX_DEVICES) {
      OZV_ASSERT_MSG(false, "nAdapter < LENGTHOF(m_spD3D10ShaderResourceView)");
      return nullptr;
    }
    auto* fn = g_D3D10ViewServices.TextureView;
    return fn ? fn(device, s.texture, cube) : nullptr;
  }
  return nullptr;
}

bool D3D10ShaderBinder::bindView(D3D10Shader* pPS, ID3D11ShaderResourceView* srv, D3D10ResourceView& view) {
  if (!srv || !pPS) {
    if (srv) srv->Release();
    return false;
  }
  if (view.IsInitialized()) view.Uninitialize();
  view.initialiseFromResourceView(srv);
  srv->Release();  // the input keeps its own reference until unbindTexture
  if (view.GetSlot() == -1 && !pPS->IsValidInput(view)) return false;
  pPS->Bind(view);
  return true;
}

bool D3D10ShaderBinder::bindTexture2D(D3D10UpdateAgent* agent, D3D10Shader* pPS, std::uint32_t stage,
                                      D3D10ResourceView& view) {
  return bindView(pPS, stageView(agent, stage, false), view);
}

bool D3D10ShaderBinder::bindTextureCube(D3D10UpdateAgent* agent, D3D10Shader* pPS, std::uint32_t stage,
                                        D3D10ResourceView& view) {
  return bindView(pPS, stageView(agent, stage, true), view);
}

bool D3D10ShaderBinder::bindTextureCube(D3D10UpdateAgent* agent, D3D10Shader* pPS, G2DTextureHandle* pTex,
                                        D3D10ResourceView& view) {
  OZV_ASSERT(pTex != NULL);
  if (!pTex || !agent || !agent->pG2DDevice) return false;
  auto* fn = g_D3D10ViewServices.TextureView;
  return bindView(pPS, fn ? fn(agent->pG2DDevice, pTex, true) : nullptr, view);
}

void D3D10ShaderBinder::unbindTexture(D3D10Shader* pPS, D3D10ResourceView& view) {
  if (!view.IsInitialized()) return;
  if (pPS) pPS->Unbind(view);
  view.Uninitialize();
}
