// The back end's cached depth-stencil state objects: one description each,
// changed field by field while the back end builds its stencil states. Only a
// managed object may change, and a locked one keeps its description.
#pragma once

#include <cstdint>

struct G2DSTENCILOPDESC {
  std::uint32_t StencilFailOp;
  std::uint32_t StencilDepthFailOp;
  std::uint32_t StencilPassOp;
  std::uint32_t StencilFunc;
};

struct G2DDEPTHSTENCILDESC {
  std::uint32_t StencilEnable;
  std::uint8_t StencilWriteMask;
  G2DSTENCILOPDESC FrontFace;
};

class D3D10State {
 public:
  D3D10State(bool managed, bool locked) : m_bManaged(managed), m_bLocked(locked) {}

  void SetStencilEnable(std::uint32_t enable);
  void SetStencilWriteMask(std::uint8_t mask);
  void SetStencilFailOp(std::uint32_t op);
  void SetStencilDepthFailOp(std::uint32_t op);
  void SetStencilPassOp(std::uint32_t op);
  void SetStencilFunc(std::uint32_t func);
  void SetStencilRef(std::uint32_t ref);

  const G2DDEPTHSTENCILDESC& Desc() const { return m_desc; }
  std::uint32_t StencilRef() const { return m_uStencilRef; }
  void Lock(bool locked) { m_bLocked = locked; }

 private:
  bool Changeable();

  bool m_bManaged;
  bool m_bLocked;
  G2DDEPTHSTENCILDESC m_desc{};
  std::uint32_t m_uStencilRef = 0;
};
