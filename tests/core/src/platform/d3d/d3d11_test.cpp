#include "core/src/platform/d3d/d3d11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/platform/d3d/d3dcompiler.h"
#include "tests/support/d3d_device.h"

namespace {

using ozv_test::d3d_shared;

const char kTriangle[] = R"(
cbuffer cbColor : register(b0) { float4 colour; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VSMain(uint id : SV_VertexID) {
  VSOut o;
  float2 p[3] = { float2(-1, 1), float2(1, 1), float2(-1, 0) };
  o.pos = float4(p[id], 0.5, 1);
  o.uv = p[id];
  return o;
}
float4 PSMain(VSOut i) : SV_Target { return colour; }
)";

ID3DBlob* compile(const char* source, const char* entry, const char* target) {
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  const HRESULT hr = D3DCompile2(source, std::strlen(source) + 1, "test.hlsl", nullptr, nullptr, entry, target, 0, 0,
                                 0, nullptr, 0, &code, &errors);
  if (errors) {
    ADD_FAILURE() << std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    errors->Release();
  }
  EXPECT_EQ(hr, S_OK);
  return code;
}

TEST(D3D11Layer, DrawsACbufferColouredTriangleInTheTopHalf) {
  auto& s = d3d_shared();
  ASSERT_NE(s.device, nullptr);
  ozv_test::D3DTarget target(s.device, s.context, 64, 64);
  ID3DBlob* vs = compile(kTriangle, "VSMain", "vs_5_0");
  ID3DBlob* ps = compile(kTriangle, "PSMain", "ps_5_0");
  ASSERT_TRUE(vs && ps);
  ID3D11VertexShader* v = nullptr;
  ID3D11PixelShader* p = nullptr;
  ASSERT_EQ(s.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &v), S_OK);
  ASSERT_EQ(s.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &p), S_OK);
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  D3D11_BUFFER_DESC bd{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA init{colour, 0, 0};
  ID3D11Buffer* cb = nullptr;
  ASSERT_EQ(s.device->CreateBuffer(&bd, &init, &cb), S_OK);
  const float clear[4] = {0, 0, 0, 1};
  s.context->ClearRenderTargetView(target.rtv, clear);
  s.context->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
  s.context->VSSetShader(v, nullptr, 0);
  s.context->PSSetShader(p, nullptr, 0);
  s.context->PSSetConstantBuffers(0, 1, &cb);
  s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  s.context->Draw(3, 0);
  std::vector<std::uint8_t> pixels;
  ASSERT_EQ(plat::d3d::ReadTexture2D(s.context, target.color, 0, &pixels), S_OK);
  auto at = [&](int x, int y) { return &pixels[(y * 64 + x) * 4]; };
  EXPECT_NEAR(at(4, 4)[0], 64, 1);
  EXPECT_NEAR(at(4, 4)[1], 128, 1);
  EXPECT_NEAR(at(4, 4)[2], 191, 1);
  EXPECT_EQ(at(60, 60)[0], 0);
  EXPECT_EQ(at(4, 40)[0], 0);
  s.context->ClearState();
  cb->Release();
  v->Release();
  p->Release();
  vs->Release();
  ps->Release();
}

}  // namespace
