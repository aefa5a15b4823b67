#include "core/src/g2d/d3d10/clearagent.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10device.h"
#include "core/src/g2d/d3d10/d3d10perfevent.h"
#include "core/src/g2d/d3d10/postprocessshaderlib.h"
#include "core/src/g2d/d3d10state.h"

int ClearAgent::Create(G2DD3D10Device* device, ClearAgent** out) {
  auto* agent = new ClearAgent(device);
  agent->AddRef();
  if (*out) (*out)->Release();
  *out = agent;
  return agent->Initialize();
}

ClearAgent::~ClearAgent() {
  if (m_bInitialized) Uninitialize();
}

LONG ClearAgent::Release() {
  const LONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

int ClearAgent::Initialize() {
  OZV_ASSERT_MSG(!m_bInitialized, "!m_bInitialized");
  if (m_bInitialized) return -1;
  for (D3D10State*& s : m_states) s = nullptr;
  PostProcessShaderLib* lib = m_pDevice->GetPostProcessShaderLib();
  if (!lib || !lib->IsInitialized()) return -1;
  m_pVS = lib->Get(PP_QUAD_VS);
  m_pGS = lib->Get(PP_QUAD_GS_COLOR);
  m_pPS = lib->Get(PP_QUAD_PS_COLOR);
  if (!m_pVS || !m_pGS || !m_pPS) return -1;
  if (const int err = m_cb.Initialize(m_pDevice->D3DDevice()); err != 0) return err;
  if (!m_pGS->IsValidInput(m_cb)) {
    m_cb.Uninitialize();
    return -1;
  }
  m_bInitialized = true;
  return 0;
}

D3D10State* ClearAgent::StateFor(std::uint32_t mask, int* err) {
  *err = 0;
  if (m_states[mask]) return m_states[mask];
  auto* state = new D3D10State;
  if ((*err = state->Initialize(m_pDevice->D3DDevice(), m_pDevice->Context())) != 0) {
    delete state;
    return nullptr;
  }
  state->Default();
  // The quad is drawn whichever way it winds.
  state->SetCullMode(D3D11_CULL_NONE);
  state->SetBlendEnable(0, false);
  state->SetRenderTargetWriteMask(0, (mask & 1) ? D3D11_COLOR_WRITE_ENABLE_ALL : 0);
  const bool depth = (mask & 2) != 0;
  state->SetDepthEnable(depth);
  state->SetDepthWriteMask(depth ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO);
  state->SetDepthFunc(depth ? D3D11_COMPARISON_ALWAYS : D3D11_COMPARISON_NEVER);
  const bool stencil = (mask & 4) != 0;
  state->SetStencilEnable(stencil);
  state->SetStencilWriteMask(stencil ? 0xFF : 0);
  const std::uint32_t op = stencil ? D3D11_STENCIL_OP_REPLACE : D3D11_STENCIL_OP_KEEP;
  state->SetStencilFailOp(op);
  state->SetStencilDepthFailOp(op);
  state->SetStencilPassOp(op);
  state->SetStencilFunc(stencil ? D3D11_COMPARISON_ALWAYS : D3D11_COMPARISON_NEVER);
  if ((*err = state->Lock()) != 0) {
    state->Unlock();
    delete state;
    return nullptr;
  }
  m_states[mask] = state;
  return state;
}

int ClearAgent::Clear(std::uint32_t mask, const float colour[4], float depth, std::uint32_t stencil) {
  OZV_ASSERT_MSG(m_bInitialized, "m_bInitialized");
  ID3D11DeviceContext* context = m_pDevice->Context();
  OZV_ASSERT_MSG(context, "pContext");
  if (!m_bInitialized || !context) return -1;
  D3D10PerfEvent event(context, "PostProcessing_Clear");
  int err = 0;
  D3D10State* state = StateFor(mask & 7, &err);
  if (!state) return err ? err : -1;
  state->SetStencilRef(stencil);
  state->Activate();
  context->IASetInputLayout(nullptr);
  context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  m_pVS->_Activate();
  m_pGS->_Activate();
  m_pPS->_Activate();
  GsQuadCb& cb = m_cb.Data();
  std::memcpy(cb.colour, colour, sizeof cb.colour);
  cb.depth = depth;
  m_cb.Update(context, false);
  m_pGS->Bind(m_cb);
  context->Draw(1, 0);
  state->Deactivate();
  m_pVS->_Deactivate();
  m_pGS->_Deactivate();
  m_pPS->_Deactivate();
  m_pGS->Unbind(m_cb);
  return 0;
}

void ClearAgent::Uninitialize() {
  for (D3D10State*& s : m_states) {
    if (!s) continue;
    if (s->IsLocked()) s->Unlock();
    OZV_ASSERT_MSG(!s->IsLocked(), "!m_bLocked");
    delete s;
    s = nullptr;
  }
  OZV_ASSERT_MSG(m_cb.IsInitialized(), "IsInitialized()");
  m_cb.Uninitialize();
  m_pVS = m_pGS = m_pPS = nullptr;
  m_bInitialized = false;
}
