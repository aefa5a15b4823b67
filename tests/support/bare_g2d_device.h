// The operations a graphics back end adds to the device base, answered with
// nothing: enough for tests, benchmarks and fuzz targets that exercise the
// base's own state keeping.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dbasedevice.h"

class BareG2DDevice : public G2DBaseDevice {
 public:
  explicit BareG2DDevice(G2DBaseShaderManager* manager = nullptr, std::uint32_t index = 0)
      : G2DBaseDevice(manager, index) {}
  int ClearEx(std::uint32_t, const float*, float, std::uint32_t) override { return 0; }
  void* GetD3DDevice() override { return nullptr; }
  void* GetD3DContext() override { return nullptr; }
  void* BufferLock(HG2DBUFFER, std::uint32_t) override { return nullptr; }
  void BufferUnlock(HG2DBUFFER) override {}
  int CopyDataToBuffer(HG2DBUFFER, const void*, std::uint32_t) override { return 0; }
  int IsBufferValid(HG2DBUFFER) override { return 0; }
  void InvalidateBuffer(HG2DBUFFER) override {}
  int TextureDeviceRequest(std::uint32_t, std::uint32_t) override { return 0; }
};
