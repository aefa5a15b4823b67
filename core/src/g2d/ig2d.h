// A graphics device (one per adapter) as the window layer uses it: scenes,
// off-screen render targets, the display devices it serves and their queued
// sprites; and the locking of a window's device surface for a blit. The
// graphics subsystem implements it; until then there is no graphics device.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct IMAGE;
class D3D10DisplayDevice;

using HRENDERTARGET = void*;

// Render target format of 32-bit colour.
constexpr int G2D_RT_FORMAT_32 = 6;

class IG2D {
 public:
  // Non-zero on failure.
  virtual int BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual bool IsInScene() = 0;

  virtual HRESULT CreateRenderTarget(int width, int height, int format, const char* name,
                                     HRENDERTARGET* target) = 0;
  // (target, 1) draws into the target; (0, 0) goes back to the device.
  virtual HRESULT SetRenderTarget(HRENDERTARGET target, int flag) = 0;
  // A bitmap file in memory (private heap; the caller frees it) and its length.
  virtual HRESULT SaveRenderTargetToFileInMemory(HRENDERTARGET target, void** bitmap,
                                                 std::uint32_t* length) = 0;
  virtual HRESULT DestroyRenderTarget(HRENDERTARGET target) = 0;

  // The display devices this graphics device serves.
  virtual int GetNumDisplayDevices() = 0;
  virtual D3D10DisplayDevice* GetDisplayDevice(int index) = 0;

  // Draws the sprites queued for a display device (the sprite buffer's
  // submit); nothing when none are queued.
  virtual void SubmitSprites(D3D10DisplayDevice* device) = 0;

 protected:
  ~IG2D() = default;
};
