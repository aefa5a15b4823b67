// One Direct3D-shaped device (and its GL context) for a whole test program:
// made at first use, released at exit. Tests put back the state they change.
#pragma once

#include "core/src/platform/d3d/d3d11.h"

namespace ozv_test {

struct SharedD3DDevice {
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  SharedD3DDevice() {
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_UNKNOWN, nullptr, D3D11_CREATE_DEVICE_SINGLETHREADED, &level, 1,
                      D3D11_SDK_VERSION, &device, nullptr, &context);
  }
  ~SharedD3DDevice() {
    if (context) context->Release();
    if (device) device->Release();
  }
};

inline SharedD3DDevice& d3d_shared() {
  static SharedD3DDevice shared;
  return shared;
}

// A colour target of w x h (R8G8B8A8) with a D24S8 depth target, bound.
struct D3DTarget {
  ID3D11Texture2D* color = nullptr;
  ID3D11RenderTargetView* rtv = nullptr;
  ID3D11Texture2D* depth = nullptr;
  ID3D11DepthStencilView* dsv = nullptr;
  D3DTarget(ID3D11Device* device, ID3D11DeviceContext* context, UINT w, UINT h) {
    D3D11_TEXTURE2D_DESC d{w, h, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                           D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
    device->CreateTexture2D(&d, nullptr, &color);
    device->CreateRenderTargetView(color, nullptr, &rtv);
    d.Format = DXGI_FORMAT_R24G8_TYPELESS;
    d.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    device->CreateTexture2D(&d, nullptr, &depth);
    const D3D11_DEPTH_STENCIL_VIEW_DESC dv{DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_DSV_DIMENSION_TEXTURE2D, 0, 0};
    device->CreateDepthStencilView(depth, &dv, &dsv);
    context->OMSetRenderTargets(1, &rtv, dsv);
    const D3D11_VIEWPORT vp{0, 0, float(w), float(h), 0, 1};
    context->RSSetViewports(1, &vp);
  }
  ~D3DTarget() {
    for (IUnknown* u : {static_cast<IUnknown*>(dsv), static_cast<IUnknown*>(depth), static_cast<IUnknown*>(rtv),
                        static_cast<IUnknown*>(color)}) {
      if (u) u->Release();
    }
  }
};

}  // namespace ozv_test
