// Clears colour, depth and stencil by drawing one point that the quad
// programs of the post-process library grow into a quad over the viewport,
// so a clear can stay inside the scissor rectangle. Shared by the adapter's
// displays; render thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/g2d/d3d10/d3d10shaderinput.h"
#include "core/src/platform/sys/wintypes.h"

class G2DD3D10Device;
class D3D10Shader;
class D3D10State;

class ClearAgent {
 public:
  struct GsQuadCb {
    float colour[4];
    float depth;
  };

  // Makes an agent, puts it in `*out` (dropping what that held) and
  // initialises it: 0 or the failing step's code.
  static int Create(G2DD3D10Device* device, ClearAgent** out);
  virtual ~ClearAgent();
  ClearAgent(const ClearAgent&) = delete;
  ClearAgent& operator=(const ClearAgent&) = delete;

  int Initialize();
  // mask: 1 colour, 2 depth, 4 stencil. 0 or an error.
  int Clear(std::uint32_t mask, const float colour[4], float depth, std::uint32_t stencil);
  void Uninitialize();
  bool IsInitialized() const { return m_bInitialized; }

  LONG AddRef() { return ++m_cRef; }
  LONG Release();

 private:
  explicit ClearAgent(G2DD3D10Device* device) : m_pDevice(device) {}
  D3D10State* StateFor(std::uint32_t mask, int* err);

  std::atomic<LONG> m_cRef{0};
  G2DD3D10Device* m_pDevice;
  bool m_bInitialized = false;
  D3D10Shader* m_pVS = nullptr;
  D3D10Shader* m_pGS = nullptr;
  D3D10Shader* m_pPS = nullptr;
  TD3D10ConstantBuffer<GsQuadCb> m_cb{"GsQuadCb"};
  D3D10State* m_states[8] = {};
};
