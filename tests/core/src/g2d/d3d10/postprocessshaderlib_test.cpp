#include "core/src/g2d/d3d10/postprocessshaderlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "tests/core/src/g2d/d3d10/postprocess_fixture.h"
#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"

namespace g2d_test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::uint32_t compiles() { return plat::d3d::d3d_test_hooks().compiles; }

struct LibDeleter {
  void operator()(PostProcessShaderLib* lib) const { lib->Release(); }
};
using LibPtr = std::unique_ptr<PostProcessShaderLib, LibDeleter>;

class PostProcessShaderLibTest : public ::testing::Test {
 protected:
  // One cold start for the suite, made by the first test that needs it: its
  // cache files warm the tests that are not about compiling.
  static void cold_start() {
    if (s_warm) return;
    s_warm = new ozv_test::TempFolder;
    PostProcessFolder cold;
    PostProcessShaderLib* lib = nullptr;
    const std::uint32_t before = compiles();
    s_coldResult = CreatePostProcessShaderLib(ozv_test::d3d_shared().device, ozv_test::d3d_shared().context, &lib);
    s_coldCompiles = compiles() - before;
    for (std::uint32_t n = 0; n < PP_SHADER_COUNT; ++n) {
      D3D10Shader* shader = lib->IsInitialized() ? lib->Get(n) : nullptr;
      if (shader && shader->IsInitialized() &&
          shader->GetType() == D3D10Shader::TypeFromFileName(lib->GetDesc(n).m_path.c_str()))
        ++s_coldShaders;
    }
    lib->Release();
    for (const auto& entry : fs::directory_iterator(cold.cache())) s_coldFiles += entry.is_regular_file() ? 1 : 0;
    fs::copy(cold.cache(), s_warm->path(), fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete s_warm;
    s_warm = nullptr;
  }
  void warm() const {
    cold_start();
    fs::create_directories(folder.cache());
    fs::copy(s_warm->path(), folder.cache(), fs::copy_options::recursive);
  }
  void TearDown() override { ozv_test::d3d_shared().context->ClearState(); }
  // A new library, initialised; its result in `result`.
  LibPtr make(std::int32_t* result = nullptr) {
    PostProcessShaderLib* lib = nullptr;
    const std::int32_t r = CreatePostProcessShaderLib(dev, ctx, &lib);
    if (result) {
      *result = r;
    } else {
      EXPECT_EQ(r, 0);
    }
    return LibPtr(lib);
  }
  std::string cache_file(std::uint32_t n) const {
    const std::string path = G2DD3D10ShaderManager::pPPShaderCacheName(lib_desc(n).m_path.c_str(), n);
    return plat_real(path);
  }
  static std::string plat_real(std::string program) {
    for (char& c : program)
      if (c == '\\') c = '/';
    return program;
  }
  const PostProcessShaderLib::ShaderDesc& lib_desc(std::uint32_t n) const { return table.GetDesc(n); }

  PostProcessFolder folder;
  ID3D11Device* dev = ozv_test::d3d_shared().device;
  ID3D11DeviceContext* ctx = ozv_test::d3d_shared().context;
  PostProcessShaderLib table{nullptr, nullptr};
  static ozv_test::TempFolder* s_warm;
  static std::int32_t s_coldResult;
  static std::uint32_t s_coldCompiles, s_coldFiles, s_coldShaders;
};
ozv_test::TempFolder* PostProcessShaderLibTest::s_warm = nullptr;
std::int32_t PostProcessShaderLibTest::s_coldResult = -1;
std::uint32_t PostProcessShaderLibTest::s_coldCompiles = 0;
std::uint32_t PostProcessShaderLibTest::s_coldFiles = 0;
std::uint32_t PostProcessShaderLibTest::s_coldShaders = 0;

TEST_F(PostProcessShaderLibTest, TableHoldsTheThirtyEntries) {
  struct Entry {
    std::uint32_t kind;
    const char* entry;
    const char* file;  // below ShadersHLSL\PostProcess
    std::vector<const char*> added;
  };
  using S = D3D10Shader;
  const Entry kEntries[PP_SHADER_COUNT] = {
      {S::TYPE_VERTEX, "QuadVS", "SimpleQuad.vsh", {}},
      {S::TYPE_COMPUTE, "ReductionCS", "ParallelReduction.csh", {"TGSize_=16"}},
      {S::TYPE_GEOMETRY, "QuadGS", "SimpleQuad.gsh", {"GSQUAD_COLOR=1"}},
      {S::TYPE_GEOMETRY, "QuadGS", "SimpleQuad.gsh", {}},
      {S::TYPE_PIXEL, "AdaptLuminance", "AdaptLuminance.psh", {}},
      {S::TYPE_PIXEL, "BloomBlurH", "BloomBlurH.psh", {}},
      {S::TYPE_PIXEL, "BloomBlurV", "BloomBlurV.psh", {}},
      {S::TYPE_PIXEL, "CompositeToneMap", "CompositeToneMap.psh", {}},
      {S::TYPE_PIXEL, "ExposureThreshold", "ExposureThreshold.psh", {}},
      {S::TYPE_PIXEL, "HWScale", "HWScale.psh", {}},
      {S::TYPE_PIXEL, "HWClamp", "HWClamp.psh", {}},
      {S::TYPE_PIXEL, "LuminanceMap", "LuminanceMap.psh", {}},
      {S::TYPE_PIXEL, "QuadPS", "SimpleQuad.psh", {"GSQUAD_COLOR=1"}},
      {S::TYPE_PIXEL, "QuadPS", "SimpleQuad.psh", {}},
      {S::TYPE_PIXEL, "QuadPS", "BlackOutput.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\BlurX_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\BlurY_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\DeinterleaveDepth_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\LinearizeDepthNoMSAA_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\NonSeparableAO_PS.psh", {"ENABLE_BLUR=0", "USE_RANDOM_TEXTURE=0"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\NonSeparableAO_PS.psh", {"ENABLE_BLUR=0", "USE_RANDOM_TEXTURE=1"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\NonSeparableAO_PS.psh", {"ENABLE_BLUR=1", "USE_RANDOM_TEXTURE=0"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\NonSeparableAO_PS.psh", {"ENABLE_BLUR=1", "USE_RANDOM_TEXTURE=1"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\ReconstructNormal_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\ReinterleaveAO_PS.psh", {"ENABLE_BLUR=0"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\ReinterleaveAO_PS.psh", {"ENABLE_BLUR=1"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\ResolveAndLinearizeDepthMSAA_PS.psh", {}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\SeparableAO_PS.psh", {"USE_RANDOM_TEXTURE=0"}},
      {S::TYPE_PIXEL, "MAIN_FUNCTION", "SSAO\\SeparableAO_PS.psh", {"USE_RANDOM_TEXTURE=1"}},
      {S::TYPE_VERTEX, "FullScreenTriangle_VS", "SSAO\\FullScreenTriangle_VS.vsh", {}},
  };
  const std::string base = std::string(szAppPath) + "ShadersHLSL\\PostProcess\\";
  for (std::uint32_t n = 0; n < PP_SHADER_COUNT; ++n) {
    const Entry& e = kEntries[n];
    const auto& d = lib_desc(n);
    EXPECT_EQ(d.m_path, base + e.file) << n;
    EXPECT_EQ(d.m_entryPoint, e.entry) << n;
    EXPECT_EQ(D3D10Shader::TypeFromFileName(d.m_path.c_str()), e.kind) << n;
    std::vector<std::string> macros;
    for (const D3D10Macro& m : d.m_macros) macros.push_back(std::string(m.Pair().Name) + "=" + m.Pair().Definition);
    std::vector<std::string> expected{"SHD_DEBUG=1"};
    expected.insert(expected.end(), e.added.begin(), e.added.end());
    EXPECT_EQ(macros, expected) << n;
    EXPECT_TRUE(fs::exists(plat_real(d.m_path))) << d.m_path;
  }
}

TEST_F(PostProcessShaderLibTest, CacheNamesLieInTheUsersCacheFolder) {
  struct Case {
    const char* source;
    std::uint32_t index;
    const char* leaf;
  } const cases[] = {
      {"ShadersHLSL\\PostProcess\\SimpleQuad.vsh", 0, "PP_SimpleQuad_vsh_00_0x0078_hybrid"},
      {"ShadersHLSL\\PostProcess\\SimpleQuad.gsh", 2, "PP_SimpleQuad_gsh_02_0x0078_hybrid"},
      {"ShadersHLSL\\PostProcess\\SimpleQuad.gsh", 3, "PP_SimpleQuad_gsh_03_0x0078_hybrid"},
      {"a/b.c\\SSAO\\BlurX_PS.psh", 29, "PP_BlurX_PS_psh_1d_0x0078_hybrid"},
      {"x.y.csh", 0x1ab, "PP_x.y_csh_1ab_0x0078_hybrid"},
  };
  for (const Case& c : cases) {
    const std::string name = G2DD3D10ShaderManager::pPPShaderCacheName(c.source, c.index);
    EXPECT_EQ(fs::path(plat_real(name)), folder.cache() / c.leaf) << c.leaf;
  }
}

TEST_F(PostProcessShaderLibTest, AnEmptyCacheCompilesAllAndTheNextStartCompilesNothing) {
  // The suite's cold start, into an empty cache folder.
  cold_start();
  EXPECT_EQ(s_coldResult, 0);
  EXPECT_EQ(s_coldCompiles, 30u);
  EXPECT_EQ(s_coldFiles, 30u);
  EXPECT_EQ(s_coldShaders, 30u);
  // The next start with the same cache folder, as a new process finds it.
  warm();
  folder.forget_folders();
  const std::uint32_t before = compiles();
  LibPtr lib = make();
  EXPECT_EQ(compiles(), before);
  for (std::uint32_t n = 0; n < PP_SHADER_COUNT; ++n) EXPECT_TRUE(lib->Get(n)->IsInitialized()) << n;
}

std::vector<std::uint32_t> aligned_bytes(const std::string& bytes) {
  std::vector<std::uint32_t> aligned((bytes.size() + 3) / 4 + 1);
  std::memcpy(aligned.data(), bytes.data(), bytes.size());
  return aligned;
}

TEST_F(PostProcessShaderLibTest, RefusedCacheFilesAreCompiledAndRewrittenWhole) {
  warm();
  const auto file_of = [&](std::uint32_t n) { return read_file(cache_file(n)); };
  const std::string quadPs = file_of(PP_QUAD_PS);
  const std::string luminance = file_of(PP_LUMINANCE_MAP_PS);
  std::string flipped = luminance;
  flipped[flipped.size() - 9] = static_cast<char>(flipped[flipped.size() - 9] ^ 0x10);
  struct Case {
    std::uint32_t entry;
    std::string bytes;  // what the file holds; empty: left as it is
    const char* why;
  } const cases[] = {
      {PP_QUAD_PS, quadPs.substr(0, quadPs.size() / 2), "size does not match"},
      {PP_HW_CLAMP_PS, std::string(8, '\0'), "too short"},
      {PP_LUMINANCE_MAP_PS, flipped, "CRC mismatch"},
      {PP_BLACK_OUTPUT_PS, "not a shader cache file at all", "not a post-process cache file"},
      {PP_BLOOM_BLUR_H_PS, file_of(PP_QUAD_VS), "another shader"},
      {PP_QUAD_GS, file_of(PP_QUAD_GS_COLOR), "another shader"},
      {PP_HW_SCALE_PS, std::string(), "older than its source"},
  };
  std::ofstream(folder.source("HWScale.psh"), std::ios::app) << "\n// edited\n";
  const auto check_of = [&](std::uint32_t n) {
    PPShaderCacheCheck check;
    const auto& d = lib_desc(n);
    check.description = pp_shader_description(d.m_path.c_str(), d.m_entryPoint.c_str(), d.m_macros);
    check.stage = D3D10Shader::TypeFromFileName(d.m_path.c_str());
    check.haveSource = D3D10Shader::SourceStamp(d.m_path.c_str(), &check.sourceSize, &check.sourceTime);
    return check;
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) write_file(cache_file(c.entry), c.bytes);
    const std::string bytes = read_file(cache_file(c.entry));
    const char* why = nullptr;
    EXPECT_FALSE(pp_shader_cache_parse(aligned_bytes(bytes).data(), bytes.size(), check_of(c.entry), nullptr,
                                       nullptr, &why))
        << c.entry;
    EXPECT_NE(std::string(why ? why : "").find(c.why), std::string::npos) << c.entry << ": " << (why ? why : "");
  }
  folder.forget_folders();
  const std::uint32_t before = compiles();
  LibPtr lib = make();
  EXPECT_EQ(compiles() - before, std::size(cases));
  for (const Case& c : cases) {
    const std::string rewritten = read_file(cache_file(c.entry));
    const char* why = nullptr;
    EXPECT_TRUE(pp_shader_cache_parse(aligned_bytes(rewritten).data(), rewritten.size(), check_of(c.entry), nullptr,
                                      nullptr, &why))
        << c.entry << ": " << (why ? why : "");
  }
}

TEST_F(PostProcessShaderLibTest, EntriesTwoAndThreeKeepTheirOwnFiles) {
  warm();
  const std::string colour = read_file(cache_file(PP_QUAD_GS_COLOR));
  const std::string plain = read_file(cache_file(PP_QUAD_GS));
  EXPECT_NE(colour, plain);
  for (std::uint32_t n : {PP_QUAD_GS_COLOR, PP_QUAD_GS}) {
    const std::string bytes = read_file(cache_file(n));
    std::vector<std::uint32_t> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    for (std::uint32_t as : {PP_QUAD_GS_COLOR, PP_QUAD_GS}) {
      PPShaderCacheCheck check;
      check.description = pp_shader_description(lib_desc(as).m_path.c_str(), "QuadGS", lib_desc(as).m_macros);
      check.stage = D3D10Shader::TYPE_GEOMETRY;
      EXPECT_EQ(pp_shader_cache_parse(aligned.data(), bytes.size(), check, nullptr, nullptr, nullptr), n == as)
          << n << " as " << as;
    }
  }
}

TEST_F(PostProcessShaderLibTest, ASourceThatDoesNotCompileFailsInitialize) {
  warm();
  write_file(folder.source("HWScale.psh"), "float4 HWScale() : SV_Target { return undefined_name; }");
  ozv_test::ReportCapture capture;
  std::int32_t result = 0;
  LibPtr lib = make(&result);
  EXPECT_NE(result, 0);
  EXPECT_FALSE(lib->IsInitialized());
  EXPECT_GT(capture.assertions(), 0);  // the compiler's failure
}

// What a pass binds besides its programs.
struct PassInputs {
  ID3D11ShaderResourceView* input = nullptr;  // "InputTexture0"
  ID3D11Buffer* gsConstants = nullptr;        // "GsQuadCb"
  ID3D11Buffer* psConstants = nullptr;        // "PPConstants"
  ID3D11SamplerState* sampler = nullptr;      // every sampler the pixel program declares
};
struct Drawn {
  std::vector<std::uint8_t> colour, depth;
};
// Draws a pass into a 32 x 32 target with depth cleared to 1: one point
// through a geometry program, or with none three vertices (the full-screen
// triangle); the colour and depth read back.
Drawn draw_pass(D3D10Shader* vs, D3D10Shader* gs, D3D10Shader* ps, const PassInputs& in) {
  ID3D11Device* dev = ozv_test::d3d_shared().device;
  ID3D11DeviceContext* ctx = ozv_test::d3d_shared().context;
  ozv_test::D3DTarget target(dev, ctx, 32, 32);
  const float black[4] = {0, 0, 0, 0};
  ctx->ClearRenderTargetView(target.rtv, black);
  ctx->ClearDepthStencilView(target.dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
  ctx->IASetInputLayout(nullptr);
  ctx->IASetPrimitiveTopology(gs ? D3D11_PRIMITIVE_TOPOLOGY_POINTLIST : D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (const D3D10Shader::Resource* r = ps->FindResource("InputTexture0"))
    ctx->PSSetShaderResources(r->bindPoint, 1, &in.input);
  if (const D3D10Shader::Resource* r = ps->FindResource("PPConstants"))
    ctx->PSSetConstantBuffers(r->bindPoint, 1, &in.psConstants);
  for (const char* name : {"PointSampler", "LinearSampler", "LinearWrapSampler", "LinearBorderSampler"})
    if (const D3D10Shader::Resource* r = ps->FindResource(name)) ctx->PSSetSamplers(r->bindPoint, 1, &in.sampler);
  if (const D3D10Shader::Resource* r = gs ? gs->FindResource("GsQuadCb") : nullptr)
    ctx->GSSetConstantBuffers(r->bindPoint, 1, &in.gsConstants);
  for (D3D10Shader* s : {vs, gs, ps})
    if (s) s->_Activate();
  ctx->Draw(gs ? 1 : 3, 0);
  Drawn out;
  plat::d3d::ReadTexture2D(ctx, target.color, 0, &out.colour);
  plat::d3d::ReadTexture2D(ctx, target.depth, 0, &out.depth);
  ctx->ClearState();
  return out;
}

// A GsQuadCb of colour and depth.
struct QuadBuffer {
  explicit QuadBuffer(const float (&values)[8]) {
    const D3D11_BUFFER_DESC bd{sizeof values, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA bi{values, 0, 0};
    ozv_test::d3d_shared().device->CreateBuffer(&bd, &bi, &buffer);
  }
  ~QuadBuffer() {
    if (buffer) buffer->Release();
  }
  ID3D11Buffer* buffer = nullptr;
};

TEST_F(PostProcessShaderLibTest, CompleteProgramsCopyATextureExactlyOrFillAsTheirPassesAsk) {
  warm();
  LibPtr lib = make();
  std::vector<std::uint8_t> texels(32 * 32 * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 7 + i / 128);
  const D3D11_TEXTURE2D_DESC d{32, 32, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE, 0, 0};
  const D3D11_SUBRESOURCE_DATA init{texels.data(), 32 * 4, 0};
  ID3D11Texture2D* texture = nullptr;
  ASSERT_EQ(dev->CreateTexture2D(&d, &init, &texture), S_OK);
  ID3D11ShaderResourceView* view = nullptr;
  ASSERT_EQ(dev->CreateShaderResourceView(texture, nullptr, &view), S_OK);
  D3D11_SAMPLER_DESC sd{};
  sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  sd.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
  sd.MaxLOD = 1000.0f;
  ID3D11SamplerState* linear = nullptr;
  ASSERT_EQ(dev->CreateSamplerState(&sd, &linear), S_OK);
  const float zeros[32] = {};  // PPConstants with no composite flag: the plain path
  const D3D11_BUFFER_DESC bd{sizeof zeros, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA bi{zeros, 0, 0};
  ID3D11Buffer* constants = nullptr;
  ASSERT_EQ(dev->CreateBuffer(&bd, &bi, &constants), S_OK);

  const PassInputs inputs{view, nullptr, constants, linear};
  const std::vector<std::uint8_t> black(texels.size(), 0);
  struct Case {
    std::uint32_t vs, gs, ps;  // gs PP_SHADER_COUNT: none
    const std::vector<std::uint8_t>* expected;
  } const cases[] = {
      {PP_QUAD_VS, PP_QUAD_GS, PP_QUAD_PS, &texels},
      {PP_QUAD_VS, PP_QUAD_GS, PP_HW_CLAMP_PS, &texels},
      {PP_QUAD_VS, PP_QUAD_GS, PP_HW_SCALE_PS, &texels},
      {PP_QUAD_VS, PP_QUAD_GS, PP_COMPOSITE_TONE_MAP_PS, &texels},
      {PP_QUAD_VS, PP_QUAD_GS, PP_BLACK_OUTPUT_PS, &black},
      {PP_SSAO_FULL_SCREEN_TRIANGLE_VS, PP_SHADER_COUNT, PP_QUAD_PS, &texels},
  };
  for (const Case& c : cases) {
    const Drawn drawn =
        draw_pass(lib->Get(c.vs), c.gs < PP_SHADER_COUNT ? lib->Get(c.gs) : nullptr, lib->Get(c.ps), inputs);
    EXPECT_TRUE(drawn.colour == *c.expected) << "vertex " << c.vs << ", pixel " << c.ps;
  }
  constants->Release();
  linear->Release();
  view->Release();
  texture->Release();

  struct Fill {
    float cb[8];
    std::uint8_t rgba[4];
  } const fills[] = {
      {{0.25f, 0.5f, 1.0f, 0.75f, 0.375f}, {64, 128, 255, 191}},
      {{1.0f, 0.0f, 0.0f, 1.0f, 0.0f}, {255, 0, 0, 255}},
  };
  for (const Fill& f : fills) {
    QuadBuffer cb(f.cb);
    const Drawn drawn = draw_pass(lib->Get(PP_QUAD_VS), lib->Get(PP_QUAD_GS_COLOR), lib->Get(PP_QUAD_PS_COLOR),
                                  PassInputs{nullptr, cb.buffer, nullptr, nullptr});
    ASSERT_EQ(drawn.colour.size(), 32u * 32u * 4u);
    for (std::size_t i = 0; i < drawn.colour.size(); ++i) ASSERT_NEAR(drawn.colour[i], f.rgba[i % 4], 1) << i;
    float depth = 0;
    std::memcpy(&depth, drawn.depth.data() + (16 * 32 + 16) * 4, 4);
    EXPECT_NEAR(depth, f.cb[4], 1e-3f);
  }
}

// The clear agent's three programs alone, in a library of their own.
struct QuadTag {};
class QuadLibrary : public TShaderLibrary<QuadTag, 3> {
 public:
  QuadLibrary() : TShaderLibrary(ozv_test::d3d_shared().device, ozv_test::d3d_shared().context) {
    const std::string base = std::string(szAppPath) + "ShadersHLSL\\PostProcess\\";
    const vecMacro colour{{"SHD_DEBUG", "1"}, {"GSQUAD_COLOR", "1"}};
    m_vecShaderDesc[0] = {base + "SimpleQuad.vsh", "QuadVS", {{"SHD_DEBUG", "1"}}};
    m_vecShaderDesc[1] = {base + "SimpleQuad.gsh", "QuadGS", colour};
    m_vecShaderDesc[2] = {base + "SimpleQuad.psh", "QuadPS", colour};
  }
};

TEST_F(PostProcessShaderLibTest, ReloadChangesTheProgramBehindHeldPointersAndKeepsItWhenAnEditFails) {
  QuadLibrary lib;
  ASSERT_EQ(lib.Initialize(), 0);
  D3D10Shader* held = lib.Get(2);
  QuadBuffer green({0, 1, 0, 1, 0.5f});
  const auto centre = [&] {
    const Drawn d = draw_pass(lib.Get(0), lib.Get(1), held, PassInputs{nullptr, green.buffer, nullptr, nullptr});
    const std::uint8_t* p = d.colour.data() + (16 * 32 + 16) * 4;
    return std::vector<std::uint8_t>(p, p + 4);
  };
  EXPECT_EQ(centre(), (std::vector<std::uint8_t>{0, 255, 0, 255}));

  write_file(folder.source("SimpleQuad.psh"),
             "struct V { float4 p : SV_Position; float4 c : COLOR0; };\n"
             "float4 QuadPS(V i) : SV_Target { return float4(1, 0, 0, 1); }\n");
  lib.reloadShaders();
  EXPECT_EQ(lib.Get(2), held);
  EXPECT_EQ(centre(), (std::vector<std::uint8_t>{255, 0, 0, 255}));

  write_file(folder.source("SimpleQuad.psh"), "this does not compile");
  {
    ozv_test::ReportCapture capture;
    lib.reloadShaders();
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, "reload failed"), 1);
  }
  EXPECT_TRUE(held->IsInitialized());
  EXPECT_EQ(centre(), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  lib.Uninitialize();
}

}  // namespace
}  // namespace g2d_test
