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

namespace {

// Bytes of one level of a w x h texture: 4 per texel, or per 4 x 4 block.
std::vector<std::uint8_t> level_bytes(DXGI_FORMAT format, UINT w, UINT h, std::uint8_t seed) {
  const std::size_t n = format == DXGI_FORMAT_R8G8B8A8_UNORM ? std::size_t(w) * h * 4
                                                              : std::size_t((w + 3) / 4) * ((h + 3) / 4) *
                                                                    (format == DXGI_FORMAT_BC1_UNORM ? 8 : 16);
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
  return v;
}

TEST(D3D11Layer, ArraysAndCubesTakeEveryLevelOfEverySliceAndBlockFormatsTheirBlocks) {
  auto& s = d3d_shared();
  struct Case {
    DXGI_FORMAT format;
    UINT size, mips, slices, misc, padding;
  };
  const Case cases[] = {
      {DXGI_FORMAT_R8G8B8A8_UNORM, 8, 4, 6, D3D11_RESOURCE_MISC_TEXTURECUBE, 0},
      {DXGI_FORMAT_R8G8B8A8_UNORM, 8, 2, 1, 0, 12},
      {DXGI_FORMAT_BC1_UNORM, 16, 5, 1, 0, 8},  // levels below 4 x 4 still take a whole block
      {DXGI_FORMAT_BC2_UNORM, 8, 2, 6, D3D11_RESOURCE_MISC_TEXTURECUBE, 0},
      {DXGI_FORMAT_BC3_UNORM, 8, 1, 3, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " slices " << c.slices);
    const D3D11_TEXTURE2D_DESC d{c.size, c.size, c.mips, c.slices, c.format, {1, 0}, D3D11_USAGE_DEFAULT,
                                 D3D11_BIND_SHADER_RESOURCE, 0, c.misc};
    ID3D11Texture2D* t = nullptr;
    ASSERT_EQ(s.device->CreateTexture2D(&d, nullptr, &t), S_OK);
    Ref<ID3D11Texture2D> texture(t);
    for (UINT slice = 0; slice < c.slices; ++slice) {
      for (UINT mip = 0; mip < c.mips; ++mip) {
        const UINT w = c.size >> mip;
        auto bytes = level_bytes(c.format, w, w, static_cast<std::uint8_t>(slice * 8 + mip));
        // Rows given with a wider pitch arrive without the padding.
        const UINT row = static_cast<UINT>(bytes.size() / (c.format == DXGI_FORMAT_R8G8B8A8_UNORM ? w : (w + 3) / 4));
        std::vector<std::uint8_t> padded;
        for (std::size_t r = 0; r * row < bytes.size(); ++r) {
          padded.insert(padded.end(), bytes.begin() + r * row, bytes.begin() + (r + 1) * row);
          padded.resize(padded.size() + c.padding, 0xEE);
        }
        s.context->UpdateSubresource(t, mip + slice * c.mips, nullptr, padded.data(), row + c.padding, 0);
      }
    }
    for (UINT slice = 0; slice < c.slices; ++slice) {
      for (UINT mip = 0; mip < c.mips; ++mip) {
        std::vector<std::uint8_t> back;
        ASSERT_EQ(plat::d3d::ReadTexture2DSlice(s.context, t, mip, slice, false, &back), S_OK);
        EXPECT_EQ(back, level_bytes(c.format, c.size >> mip, c.size >> mip, static_cast<std::uint8_t>(slice * 8 + mip)))
            << "slice " << slice << " mip " << mip;
      }
    }
    ID3D11ShaderResourceView* v = nullptr;
    ASSERT_EQ(s.device->CreateShaderResourceView(t, nullptr, &v), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd;
    v->GetDesc(&vd);
    EXPECT_EQ(vd.ViewDimension, c.misc ? D3D11_SRV_DIMENSION_TEXTURECUBE
                                       : c.slices > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY
                                                      : D3D11_SRV_DIMENSION_TEXTURE2D);
    v->Release();
  }
}

TEST(D3D11Layer, ThreeColourBlackOfABc1BlockDecodesTransparent) {
  auto& s = d3d_shared();
  // colour0 <= colour1 selects three colours and black-transparent for index 3.
  const std::uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const D3D11_TEXTURE2D_DESC d{4, 4, 1, 1, DXGI_FORMAT_BC1_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE, 0, 0};
  const D3D11_SUBRESOURCE_DATA init{block, 8, 0};
  ID3D11Texture2D* t = nullptr;
  ASSERT_EQ(s.device->CreateTexture2D(&d, &init, &t), S_OK);
  std::vector<std::uint8_t> rgba;
  ASSERT_EQ(plat::d3d::ReadTexture2DSlice(s.context, t, 0, 0, true, &rgba), S_OK);
  ASSERT_EQ(rgba.size(), 64u);
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(rgba[0], 0);
  t->Release();
}

TEST(D3D11Layer, TextureShapesTheLayerCannotMakeAreRefused) {
  auto& s = d3d_shared();
  struct Case {
    const char* what;
    UINT w, h, slices, misc, bind, samples;
    D3D11_SRV_DIMENSION view;  // UNKNOWN: the texture itself is refused
  };
  const Case cases[] = {
      {"no slices", 8, 8, 0, 0, D3D11_BIND_SHADER_RESOURCE, 1, D3D11_SRV_DIMENSION_UNKNOWN},
      {"cube of five", 8, 8, 5, D3D11_RESOURCE_MISC_TEXTURECUBE, D3D11_BIND_SHADER_RESOURCE, 1,
       D3D11_SRV_DIMENSION_UNKNOWN},
      {"cube not square", 8, 4, 6, D3D11_RESOURCE_MISC_TEXTURECUBE, D3D11_BIND_SHADER_RESOURCE, 1,
       D3D11_SRV_DIMENSION_UNKNOWN},
      {"array target", 8, 8, 2, 0, D3D11_BIND_RENDER_TARGET, 1, D3D11_SRV_DIMENSION_UNKNOWN},
      {"multisampled array", 8, 8, 2, 0, D3D11_BIND_SHADER_RESOURCE, 4, D3D11_SRV_DIMENSION_UNKNOWN},
      {"2-D view of an array", 8, 8, 6, 0, D3D11_BIND_SHADER_RESOURCE, 1, D3D11_SRV_DIMENSION_TEXTURE2D},
      {"cube view of a plain array", 8, 8, 6, 0, D3D11_BIND_SHADER_RESOURCE, 1, D3D11_SRV_DIMENSION_TEXTURECUBE},
      {"array view of one texture", 8, 8, 1, 0, D3D11_BIND_SHADER_RESOURCE, 1, D3D11_SRV_DIMENSION_TEXTURE2DARRAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const D3D11_TEXTURE2D_DESC d{c.w, c.h, 1, c.slices, DXGI_FORMAT_R8G8B8A8_UNORM, {c.samples, 0},
                                 D3D11_USAGE_DEFAULT, c.bind, 0, c.misc};
    ID3D11Texture2D* t = nullptr;
    if (c.view == D3D11_SRV_DIMENSION_UNKNOWN) {
      EXPECT_EQ(s.device->CreateTexture2D(&d, nullptr, &t), E_INVALIDARG);
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_EQ(s.device->CreateTexture2D(&d, nullptr, &t), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    vd.Format = d.Format;
    vd.ViewDimension = c.view;
    vd.Texture2DArray = {0, 1, 0, 1};
    EXPECT_EQ(s.device->CreateShaderResourceView(t, &vd, nullptr), E_INVALIDARG);
    t->Release();
  }
}

// One point, expanded by the geometry program into the quad of the left half.
const char kPoint[] = R"(
struct P { float4 pos : POSITION0; };
P VSMain(uint id : SV_VertexID) { P o; o.pos = float4(id, 0, 0, 1); return o; }
struct V { float4 pos : SV_Position; };
[maxvertexcount(4)]
void GSMain(point P i[1], inout TriangleStream<V> s) {
  const float2 c[4] = { float2(-1, 1), float2(0, 1), float2(-1, -1), float2(0, -1) };
  for (int k = 0; k < 4; ++k) { V v; v.pos = float4(c[k], 0.5, 1); s.Append(v); }
}
float4 PSMain(V i) : SV_Target { return float4(1, 1, 1, 1); }
)";

TEST(D3D11Layer, APointListDrawReachesTheGeometryProgram) {
  auto& s = d3d_shared();
  ozv_test::D3DTarget target(s.device, s.context, 16, 16);
  Ref<ID3DBlob> vs(compile(kPoint, "VSMain", "vs_5_0"));
  Ref<ID3DBlob> gs(compile(kPoint, "GSMain", "gs_5_0"));
  Ref<ID3DBlob> ps(compile(kPoint, "PSMain", "ps_5_0"));
  ASSERT_TRUE(vs && gs && ps);
  ID3D11VertexShader* v = nullptr;
  ID3D11GeometryShader* g = nullptr;
  ID3D11PixelShader* p = nullptr;
  ASSERT_EQ(s.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &v), S_OK);
  ASSERT_EQ(s.device->CreateGeometryShader(gs->GetBufferPointer(), gs->GetBufferSize(), nullptr, &g), S_OK);
  ASSERT_EQ(s.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &p), S_OK);
  Ref<ID3D11VertexShader> vr(v);
  Ref<ID3D11GeometryShader> gr(g);
  Ref<ID3D11PixelShader> pr(p);
  const float clear[4] = {0, 0, 0, 0};
  s.context->ClearRenderTargetView(target.rtv, clear);
  s.context->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
  s.context->VSSetShader(v, nullptr, 0);
  s.context->GSSetShader(g, nullptr, 0);
  s.context->PSSetShader(p, nullptr, 0);
  s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  s.context->Draw(1, 0);
  std::vector<std::uint8_t> pixels;
  ASSERT_EQ(plat::d3d::ReadTexture2D(s.context, target.color, 0, &pixels), S_OK);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixels[(y * 16 + x) * 4], x < 8 ? 255 : 0) << x << "," << y;
  }
  s.context->ClearState();
}

}  // namespace

namespace {

TEST(D3D11Layer, AProgramTheValidatorRefusesFailsToCompileWithTheReason) {
  // HLSL packs the float3 at offset 4; SPIR-V's buffer rules want it at 16.
  const char source[] = R"(
cbuffer cbPacked : register(b0) { float first; float3 second; };
float4 PSMain() : SV_Target { return float4(second, first); }
)";
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  EXPECT_EQ(D3DCompile2(source, sizeof source, "packed.hlsl", nullptr, nullptr, "PSMain", "ps_5_0", 0, 0, 0, nullptr,
                        0, &code, &errors),
            E_FAIL);
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  const std::string text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
  EXPECT_NE(text.find("invalid SPIR-V"), std::string::npos) << text;
  errors->Release();
}

}  // namespace
