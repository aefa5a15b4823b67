#include "core/src/g2d/d3d10/d3d10shader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/g2d/d3d10state.h"
#include "tests/core/src/g2d/d3d10/d3d10_hlsl.h"
#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"

namespace g2d_test {
namespace {

struct Float4 {
  float v[4];
};
struct Bytes128 {
  unsigned char b[128];
};
struct Bytes132 {
  unsigned char b[132];
};

class D3D10ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = folder.Write("triangle.vsh", kTriangleHlsl);
    folder.Write("common.hlsli", kCommonHlsli);
  }
  void TearDown() override { ozv_test::d3d_shared().context->ClearState(); }
  template <class T>
  std::unique_ptr<T, void (*)(T*)> make(const char* entry, const D3D10MacroList* macros = nullptr) {
    auto* s = new T;
    EXPECT_EQ(s->Initialize(file.c_str(), entry, macros, dev, ctx), 0) << s->CompileErrors();
    return {s, [](T* p) {
              if (p->IsInitialized()) p->_Uninitialize();
              delete p;
            }};
  }
  HlslFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string file;
  ID3D11Device* dev = ozv_test::d3d_shared().device;
  ID3D11DeviceContext* ctx = ozv_test::d3d_shared().context;
};

TEST_F(D3D10ShaderTest, EveryStageCompilesAndReflectsItsBindings) {
  auto vs = make<D3D10VtxShdr>("VSMain");
  auto gs = make<D3D10GeoShdr>("GSMain");
  auto ps = make<D3D10PxlShdr>("PSMain");
  auto cs = make<D3D10CptShdr>("CSMain");
  struct Expect {
    D3D10Shader* shader;
    const char* stage;
    const char* name;
    std::uint32_t point, count, type, size;
  } const cases[] = {
      {vs.get(), "vs", "cbBig", 1, 1, 0, 144},    {ps.get(), "ps", "cbColour", 0, 1, 0, 16},
      {ps.get(), "ps", "cbBig", 1, 1, 0, 144},    {ps.get(), "ps", "txBase", 2, 1, 2, 0},
      {ps.get(), "ps", "samClamp", 3, 1, 3, 0},   {cs.get(), "cs", "results", 0, 1, 6, 0},
  };
  for (const Expect& e : cases) {
    EXPECT_STREQ(e.shader->GetStageName(), e.stage);
    const D3D10Shader::Resource* r = e.shader->FindResource(e.name);
    ASSERT_NE(r, nullptr) << e.stage << " " << e.name;
    EXPECT_EQ(r->bindPoint, e.point) << e.name;
    EXPECT_EQ(r->bindCount, e.count) << e.name;
    if (e.type != 6) {
      EXPECT_EQ(r->inputType, e.type) << e.name;
    }
    EXPECT_EQ(r->size, e.size) << e.name;
  }
  EXPECT_EQ(vs->FindResource("cbColour"), nullptr);
  EXPECT_NE(gs->StageObject(), nullptr);
  EXPECT_EQ(gs->GetType(), D3D10Shader::TYPE_GEOMETRY);
}

TEST_F(D3D10ShaderTest, MacrosGoInOrderAndTheSourceLengthCountsTheEndingZero) {
  const auto& hooks = plat::d3d::d3d_test_hooks();
  { auto vs = make<D3D10VtxShdr>("VSMain"); }
  EXPECT_FALSE(hooks.lastHadMacroArray);
  EXPECT_EQ(hooks.lastSourceLength, std::filesystem::file_size(file) + 1);
  const D3D10MacroList macros = {{"VT_VERTEX", "1"}, {"FOG", "1"}, {"ALPHA", "1"}};
  D3D10MacroList copy = macros;  // copies point at their own strings
  { auto vs = make<D3D10VtxShdr>("VSMain", &copy); }
  EXPECT_TRUE(hooks.lastHadMacroArray);
  EXPECT_EQ(hooks.lastMacros, (std::vector<std::string>{"VT_VERTEX", "FOG", "ALPHA"}));
  EXPECT_STREQ(copy[1].Pair().Name, "FOG");
  EXPECT_NE(copy[1].Pair().Name, macros[1].Pair().Name);
}

TEST_F(D3D10ShaderTest, ConstantBuffersMatchByRoundedSizeAndUndeclaredInputsAreRefused) {
  auto ps = make<D3D10PxlShdr>("PSMain");
  TD3D10ConstantBuffer<Bytes128> small("cbBig");
  TD3D10ConstantBuffer<Bytes132> rounded("cbBig");
  D3D10ResourceView texture("txBase");
  D3D10Sampler missing("samMissing");
  ozv_test::ReportCapture reports;
  EXPECT_FALSE(ps->IsValidInput(small));
  EXPECT_EQ(small.GetSlot(), -1);
  EXPECT_EQ(ps->LastMismatch(), "The shader input 'cbBig' constant buffer does not match the buffer in Shader '" +
                                     file + "'\n    C++ Buffer=128 bytes, Shader Buffer=144 bytes\n");
  EXPECT_TRUE(ps->IsValidInput(rounded));
  EXPECT_EQ(rounded.GetSlot(), 1);
  EXPECT_TRUE(ps->IsValidInput(texture));
  EXPECT_EQ(texture.GetSlot(), 2);
  EXPECT_FALSE(ps->HasInput(missing));
  EXPECT_FALSE(ps->IsValidInput(missing));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Constant buffer sizes do not match"), 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Shader input is not valid"), 1);
  EXPECT_EQ(reports.assertions(), 2);
}

TEST_F(D3D10ShaderTest, StageFollowsTheFirstExtensionTextInTheName) {
  struct Case {
    const char* name;
    std::uint32_t type;
  } const cases[] = {{"a.vsh", 0}, {"b.gsh", 1}, {"c.psh", 2}, {"d.csh", 3}, {"x.vsh.bak", 0},
                     {"post.psh.vsh", 0}, {"plain.hlsl", 4}, {"", 4}};
  for (const Case& c : cases) EXPECT_EQ(D3D10Shader::TypeFromFileName(c.name), c.type) << c.name;
}

TEST_F(D3D10ShaderTest, BadSourcesFailWithTheCompilerTextAndMinusOne) {
  struct Case {
    const char* text;
    const char* needle;
  } const cases[] = {{"float4 PSMain() : SV_Target { return oops; }", "oops"},
                     {"#include \"nowhere.hlsli\"\nfloat4 PSMain() : SV_Target { return 1; }", "nowhere.hlsli"}};
  for (const Case& c : cases) {
    const std::string path = folder.Write("bad.psh", c.text);
    ozv_test::ReportCapture reports;
    D3D10PxlShdr ps;
    EXPECT_EQ(ps.Initialize(path.c_str(), "PSMain", nullptr, dev, ctx), -1);
    EXPECT_FALSE(ps.IsInitialized());
    EXPECT_NE(ps.CompileErrors().find("Shader compilation failed '" + path + "'\nError Msg:\n\t"), std::string::npos);
    EXPECT_NE(ps.CompileErrors().find(c.needle), std::string::npos) << ps.CompileErrors();
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "FALSE"), 1);
    ps._Uninitialize();
  }
}

TEST_F(D3D10ShaderTest, AMissingSourceShowsTheLoadErrorAndRequestsExit) {
  ExitInProgress = 0;
  D3D10VtxShdr vs;
  const std::string missing = file + ".gone";
  EXPECT_EQ(vs.Initialize(missing.c_str(), "VSMain", nullptr, dev, ctx), -1);
  EXPECT_TRUE(application_is_exiting());
  ExitInProgress = 0;
  vs._Uninitialize();
}

TEST_F(D3D10ShaderTest, ByteCodeIsReflectedAndInstantiatedWithoutTheCompiler) {
  auto compiled = make<D3D10PxlShdr>("PSMain");
  ID3DBlob* code = compiled->ByteCode();
  auto& hooks = plat::d3d::d3d_test_hooks();
  const std::uint32_t compiles = hooks.compiles;
  D3D10PxlShdr fromBlob;
  ASSERT_EQ(fromBlob.InitializeFromBlob("cache.bin", "PSMain", nullptr, dev, ctx, code->GetBufferPointer(),
                                        code->GetBufferSize()),
            0);
  EXPECT_EQ(hooks.compiles, compiles);
  EXPECT_NE(fromBlob.StageObject(), nullptr);
  EXPECT_NE(fromBlob.FindResource("cbColour"), nullptr);
  fromBlob._Uninitialize();
  // A blob for another stage, or a damaged one, is refused by the device.
  std::vector<std::uint8_t> damaged(static_cast<std::uint8_t*>(code->GetBufferPointer()),
                                    static_cast<std::uint8_t*>(code->GetBufferPointer()) + code->GetBufferSize());
  damaged.back() ^= 0xFF;
  ozv_test::ReportCapture reports;
  D3D10VtxShdr wrongStage;
  EXPECT_EQ(wrongStage.InitializeFromBlob("x", "PSMain", nullptr, dev, ctx, code->GetBufferPointer(),
                                          code->GetBufferSize()),
            -1);
  D3D10PxlShdr bad;
  EXPECT_EQ(bad.InitializeFromBlob("x", "PSMain", nullptr, dev, ctx, damaged.data(), damaged.size()), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Vertex shader instantiation failed"), 1);
  wrongStage._Uninitialize();
  bad._Uninitialize();
}

TEST_F(D3D10ShaderTest, EveryWrittenBlobPassesTheSpirvValidator) {
  if (std::system("command -v spirv-val >/dev/null 2>&1") != 0) GTEST_SKIP() << "spirv-val not installed";
  HlslFolder out("spirv");
  auto vs = make<D3D10VtxShdr>("VSMain");
  auto gs = make<D3D10GeoShdr>("GSMain");
  auto ps = make<D3D10PxlShdr>("PSMain");
  auto cs = make<D3D10CptShdr>("CSMain");
  for (D3D10Shader* s : {static_cast<D3D10Shader*>(vs.get()), static_cast<D3D10Shader*>(gs.get()),
                         static_cast<D3D10Shader*>(ps.get()), static_cast<D3D10Shader*>(cs.get())}) {
    const auto* bytes = static_cast<const char*>(s->ByteCode()->GetBufferPointer());
    const std::string path = out.Write(std::string(s->GetStageName()) + ".spv", "");
    std::ofstream(path, std::ios::binary)
        .write(bytes + plat::d3d::BLOB_HEADER_SIZE,
               static_cast<std::streamsize>(s->ByteCode()->GetBufferSize() - plat::d3d::BLOB_HEADER_SIZE));
    EXPECT_EQ(std::system(("spirv-val --target-env vulkan1.0 " + path).c_str()), 0) << s->GetStageName();
  }
}

// The image check: the test program draws its cbuffer-coloured triangle into
// a 64x64 target under a blend or depth state and the pixels tell the result.
TEST_F(D3D10ShaderTest, TheTriangleShowsTheBlendAndDepthTablesInThePixels) {
  auto vs = make<D3D10VtxShdr>("VSMain");
  auto ps = make<D3D10PxlShdr>("PSMain");
  TD3D10ConstantBuffer<Float4> colour("cbColour");
  ASSERT_EQ(colour.Initialize(dev), 0);
  ASSERT_TRUE(ps->IsValidInput(colour));
  colour.Data() = Float4{{0.25f, 0.5f, 0.75f, 1.0f}};
  ASSERT_EQ(colour.Update(ctx, true), 0);
  ozv_test::D3DTarget target(dev, ctx, 64, 64);
  struct Case {
    const char* name;
    void (*setup)(D3D10State&);
    float clear[4];
    float depth;
    unsigned char inside[3];
  } const cases[] = {
      {"plain", [](D3D10State&) {}, {0, 0, 0, 1}, 1.0f, {64, 128, 191}},
      {"one/one adds", [](D3D10State& s) {
         s.SetBlendEnable(0, true);
         s.SetSrcBlend(0, D3D11_BLEND_ONE);
         s.SetDestBlend(0, D3D11_BLEND_ONE);
       }, {0.25f, 0.25f, 0.25f, 1}, 1.0f, {128, 191, 255}},
      {"write mask 0 keeps the target", [](D3D10State& s) { s.SetRenderTargetWriteMask(0, 0); },
       {0.25f, 0.25f, 0.25f, 1}, 1.0f, {64, 64, 64}},
      {"less fails at equal depth", [](D3D10State&) {}, {0, 0, 0, 1}, 0.5f, {0, 0, 0}},
      {"less-equal passes at equal depth", [](D3D10State& s) { s.SetDepthFunc(D3D11_COMPARISON_LESS_EQUAL); },
       {0, 0, 0, 1}, 0.5f, {64, 128, 191}},
  };
  for (const Case& c : cases) {
    D3D10State state;
    state.Initialize(dev, ctx);
    state.SetCullMode(D3D11_CULL_NONE);
    c.setup(state);
    ASSERT_EQ(state.Lock(), 0) << c.name;
    ctx->ClearRenderTargetView(target.rtv, c.clear);
    ctx->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH, c.depth, 0);
    const D3D11_RECT all{0, 0, 64, 64};
    ctx->RSSetScissorRects(1, &all);
    vs->_Activate();
    ps->_Activate();
    ps->Bind(colour);
    state.Activate();
    ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ctx->Draw(3, 0);
    state.Deactivate();
    state.Unlock();
    state.Uninitialize();
    std::vector<std::uint8_t> px;
    ASSERT_EQ(plat::d3d::ReadTexture2D(ctx, target.color, 0, &px), S_OK);
    const unsigned char clear[3] = {static_cast<unsigned char>(c.clear[0] * 255 + 0.5f),
                                    static_cast<unsigned char>(c.clear[1] * 255 + 0.5f),
                                    static_cast<unsigned char>(c.clear[2] * 255 + 0.5f)};
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Inside: left of the diagonal from (64, 0) to (0, 32), away from the edge.
        const float edge = 64.0f - 2.0f * (y + 0.5f) - (x + 0.5f);
        if (edge > -1.5f && edge < 1.5f) continue;
        const bool inside = y < 32 && edge > 0;
        const unsigned char* want = inside ? c.inside : clear;
        const std::uint8_t* got = &px[(y * 64 + x) * 4];
        for (int k = 0; k < 3; ++k) {
          ASSERT_NEAR(got[k], want[k], 1) << c.name << " at " << x << "," << y << " channel " << k;
        }
      }
    }
  }
  colour.Uninitialize();
}

}  // namespace
}  // namespace g2d_test
