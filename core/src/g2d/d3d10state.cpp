#include "core/src/g2d/d3d10state.h"

#include "core/src/api/debugr.h"

bool D3D10State::Changeable() {
  if (!m_bManaged) {
    OZV_ASSERT_MSG(false, "Attribute update is not allowed on unmanaged state");
    return false;
  }
  if (m_bLocked) {
    OZV_ASSERT_MSG(false, "State object is locked. Attribute update is not allowed");
    return false;
  }
  return true;
}

void D3D10State::SetStencilEnable(std::uint32_t enable) {
  if (Changeable()) m_desc.StencilEnable = enable;
}

void D3D10State::SetStencilWriteMask(std::uint8_t mask) {
  if (Changeable()) m_desc.StencilWriteMask = mask;
}

void D3D10State::SetStencilFailOp(std::uint32_t op) {
  if (Changeable()) m_desc.FrontFace.StencilFailOp = op;
}

void D3D10State::SetStencilDepthFailOp(std::uint32_t op) {
  if (Changeable()) m_desc.FrontFace.StencilDepthFailOp = op;
}

void D3D10State::SetStencilPassOp(std::uint32_t op) {
  if (Changeable()) m_desc.FrontFace.StencilPassOp = op;
}

void D3D10State::SetStencilFunc(std::uint32_t func) {
  if (Changeable()) m_desc.FrontFace.StencilFunc = func;
}

// The reference value is not part of the description, so a locked object
// still takes it.
void D3D10State::SetStencilRef(std::uint32_t ref) {
  if (!m_bManaged) {
    OZV_ASSERT_MSG(false, "Attribute update is not allowed on unmanaged state");
    return;
  }
  m_uStencilRef = ref;
}
