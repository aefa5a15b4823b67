#include "core/src/platform/d3d/d3d11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

namespace {

// Inputs in another order than the layout, varyings in another order in
// each stage, and one b0 per stage holding different things.
const char kLayout[] = R"(
cbuffer cbOffset : register(b0) { float4 offset; };
struct VSIn { float4 col : COLOR0; float3 pos : POSITION; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD1; float4 col : COLOR0; };
VSOut VSMain(VSIn i) {
  VSOut o;
  o.pos = float4(i.pos + offset.xyz, 1);
  o.uv = i.pos.xy;
  o.col = i.col;
  return o;
}
cbuffer cbTint : register(b0) { float4 tint; };
struct PSIn { float4 pos : SV_Position; float4 col : COLOR0; float2 uv : TEXCOORD1; };
float4 PSMain(PSIn i) : SV_Target { return i.col * tint; }
)";

template <class T>
struct Releaser {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser<T>>;

ID3D11Buffer* make_buffer(UINT bind, const void* data, UINT size) {
  const D3D11_BUFFER_DESC d{size, D3D11_USAGE_IMMUTABLE, bind, 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA init{data, 0, 0};
  ID3D11Buffer* b = nullptr;
  EXPECT_EQ(d3d_shared().device->CreateBuffer(&d, &init, &b), S_OK);
  return b;
}

TEST(D3D11Layer, VertexBuffersMeetTheProgramBySemanticAndEachStageHasItsOwnRegisters) {
  auto& s = d3d_shared();
  ozv_test::D3DTarget target(s.device, s.context, 16, 16);
  Ref<ID3DBlob> vs(compile(kLayout, "VSMain", "vs_5_0")), ps(compile(kLayout, "PSMain", "ps_5_0"));
  ASSERT_TRUE(vs && ps);
  ID3D11VertexShader* v = nullptr;
  ID3D11PixelShader* p = nullptr;
  ASSERT_EQ(s.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &v), S_OK);
  ASSERT_EQ(s.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &p), S_OK);
  Ref<ID3D11VertexShader> vRef(v);
  Ref<ID3D11PixelShader> pRef(p);
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0}};
  ID3D11InputLayout* layout = nullptr;
  ASSERT_EQ(s.device->CreateInputLayout(elements, 2, vs->GetBufferPointer(), vs->GetBufferSize(), &layout), S_OK);
  Ref<ID3D11InputLayout> layoutRef(layout);
  // A layout without the colour the program reads is refused.
  EXPECT_EQ(s.device->CreateInputLayout(elements, 1, vs->GetBufferPointer(), vs->GetBufferSize(), nullptr),
            E_INVALIDARG);

  struct Vertex {
    float x, y, z;
    std::uint8_t rgba[4];
  };
  // Two quads over the left half (after the offset): red on top, blue below.
  const Vertex quad[] = {{-2, 1, 0.5f, {255, 0, 0, 255}},  {-1, 1, 0.5f, {255, 0, 0, 255}},
                         {-2, 0, 0.5f, {255, 0, 0, 255}},  {-1, 0, 0.5f, {255, 0, 0, 255}},
                         {-2, 0, 0.5f, {0, 0, 255, 255}},  {-1, 0, 0.5f, {0, 0, 255, 255}},
                         {-2, -1, 0.5f, {0, 0, 255, 255}}, {-1, -1, 0.5f, {0, 0, 255, 255}}};
  const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
  const float offset[4] = {1, 0, 0, 0};
  const float tint[4] = {1, 1, 1, 1};
  Ref<ID3D11Buffer> vb(make_buffer(D3D11_BIND_VERTEX_BUFFER, quad, sizeof quad));
  Ref<ID3D11Buffer> ib(make_buffer(D3D11_BIND_INDEX_BUFFER, indices, sizeof indices));
  Ref<ID3D11Buffer> cbOffset(make_buffer(D3D11_BIND_CONSTANT_BUFFER, offset, 16));
  Ref<ID3D11Buffer> cbTint(make_buffer(D3D11_BIND_CONSTANT_BUFFER, tint, 16));

  D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, 0, 0, 0, 0, 1, 0, 0, 0};
  ID3D11RasterizerState* rs = nullptr;
  ID3D11RasterizerState* same = nullptr;
  ASSERT_EQ(s.device->CreateRasterizerState(&rd, &rs), S_OK);
  ASSERT_EQ(s.device->CreateRasterizerState(&rd, &same), S_OK);
  EXPECT_EQ(rs, same);  // one object per description
  same->Release();
  const float clear[4] = {0, 0, 0, 1};
  s.context->ClearRenderTargetView(target.rtv, clear);
  s.context->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
  s.context->RSSetState(rs);
  s.context->IASetInputLayout(layout);
  ID3D11Buffer* vbs[] = {vb.get()};
  const UINT stride = sizeof(Vertex), zero = 0;
  s.context->IASetVertexBuffers(0, 1, vbs, &stride, &zero);
  s.context->IASetIndexBuffer(ib.get(), DXGI_FORMAT_R16_UINT, 0);
  s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  s.context->VSSetShader(v, nullptr, 0);
  s.context->PSSetShader(p, nullptr, 0);
  ID3D11Buffer* b0v[] = {cbOffset.get()};
  ID3D11Buffer* b0p[] = {cbTint.get()};
  s.context->VSSetConstantBuffers(0, 1, b0v);
  s.context->PSSetConstantBuffers(0, 1, b0p);
  s.context->DrawIndexed(12, 0, 0);
  std::vector<std::uint8_t> px;
  ASSERT_EQ(plat::d3d::ReadTexture2D(s.context, target.color, 0, &px), S_OK);
  struct Probe {
    int x, y;
    std::uint8_t r, g, b;
  } const probes[] = {{4, 2, 255, 0, 0}, {4, 12, 0, 0, 255}, {12, 2, 0, 0, 0}, {12, 12, 0, 0, 0}};
  for (const Probe& pr : probes) {
    const std::uint8_t* got = &px[(pr.y * 16 + pr.x) * 4];
    EXPECT_EQ(got[0], pr.r) << pr.x << "," << pr.y;
    EXPECT_EQ(got[1], pr.g) << pr.x << "," << pr.y;
    EXPECT_EQ(got[2], pr.b) << pr.x << "," << pr.y;
  }
  s.context->ClearState();
  rs->Release();
}

}  // namespace
