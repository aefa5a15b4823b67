// What the Direct3D device asks of a display's swap chains: the display code
// builds them; the device only activates a window's chain for a pass, clears
// it and composites it at the pass's end.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class SwapChain {
 public:
  // mask: 1 colour, 2 depth, 4 stencil. 0 on success.
  virtual int Clear(std::uint32_t mask, const float rgba[4], float depth, std::uint32_t stencil) = 0;
  virtual int Composite() = 0;

 protected:
  ~SwapChain() = default;
};

class SwapChainRepository {
 public:
  // The chain held for a window, or null.
  virtual SwapChain* GetSwapChain(HWND hwnd) = 0;
  // The chain the last activation made current, or null.
  virtual SwapChain* GetCurrentSwapChain() = 0;
  // Makes the window's chain current (compositeWnd: the window it composites
  // into, or null; scale: four equal factors, or null). 0 on success.
  virtual int Activate(HWND hwnd, HWND compositeWnd, bool compositing, const float* scale) = 0;

 protected:
  ~SwapChainRepository() = default;
};
