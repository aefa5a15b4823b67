// The device base over the test program's shared Direct3D-shaped device,
// with the stream state the buffer binding reads set directly.
#pragma once

#include "tests/core/src/g2d/g2d_fixture.h"
#include "tests/support/d3d_device.h"

namespace g2d_test {

class D3DTestDevice : public TestDevice {
 public:
  explicit D3DTestDevice(G2DBaseShaderManager* manager, std::uint32_t index = 0) : TestDevice(manager, index) {}
  void* GetD3DDevice() override { return ozv_test::d3d_shared().device; }
  void* GetD3DContext() override { return ozv_test::d3d_shared().context; }
  void SetStreamFilter(bool on, std::uint32_t first, std::uint32_t second) {
    m_bStreamFilter = on;
    m_uStreamRequirements[0] = first;
    m_uStreamRequirements[1] = second;
  }
  void SetRenderTargetStage(std::uint32_t stage, HRENDERTARGET target) {
    m_stages[stage].isRenderTarget = 1;
    m_stages[stage].renderTarget = target;
  }
  void SetAux(std::uint32_t stream, void* buffer, std::uint32_t stride) {
    m_aux[stream - 1] = AuxStream{buffer, stride, 1};
  }
};

class D3D10Test : public G2DTest {
 protected:
  struct FreeD3D {
    void operator()(D3DTestDevice* d) const { d->FreeDevice(1); }
  };
  using D3DDevicePtr = std::unique_ptr<D3DTestDevice, FreeD3D>;
  D3DDevicePtr make_d3d_device(std::uint32_t index = 0) { return D3DDevicePtr(new D3DTestDevice(&shaders, index)); }
  ID3D11DeviceContext* ctx() { return ozv_test::d3d_shared().context; }
  ID3D11Device* dev() { return ozv_test::d3d_shared().device; }
};

}  // namespace g2d_test
