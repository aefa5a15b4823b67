#include "core/src/g2d/d3d10/d3d10shadermanager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/config/config.h"
#include "core/src/g2d/d3d10/d3d10device.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/requests.h"
#include "tests/core/src/g2d/d3d10/postprocess_fixture.h"
#include "tests/core/src/g2d/g2d_fixture.h"
#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace g2d_test {
namespace {

namespace fs = std::filesystem;
using ozv_test::ExpectReports;

// Positions straight to clip space (screen pixels of a 64 x 64 target for
// transformed vertices); the vertex colour where the type has one, green
// otherwise; an optional include the test touches.
constexpr char kVertexHlsl[] = R"(#include "TestCommon.hlsli"
struct VSIn {
#if VT_TLVERTEX
  float4 pos : POSITION0;
#else
  float3 pos : POSITION0;
#endif
#if VT_VERTEX_XYZC || VT_VERTEX_XYZCUV || VT_VERTEXCOL || VT_LVERTEX || VT_TLVERTEX
  float4 col : COLOR0;
#define HAS_COLOUR 1
#endif
};
VSOut VSMain(VSIn i) {
  VSOut o;
#if VT_TLVERTEX
  o.pos = float4(i.pos.x / 32.0 - 1.0, 1.0 - i.pos.y / 32.0, i.pos.z, 1.0);
#else
  o.pos = float4(i.pos, 1.0);
#endif
#if HAS_COLOUR
  o.col = i.col;
#else
  o.col = float4(0.0, 1.0, 0.0, 1.0);
#endif
  return o;
}
)";
constexpr char kPixelHlsl[] = R"(#include "TestCommon.hlsli"
float4 PSMain(VSOut i) : SV_Target { return i.col; }
)";
constexpr char kCommonHlsli[] = "struct VSOut { float4 pos : SV_Position; float4 col : COLOR0; };\n";

// Named by the process: test processes running at once share the cache
// folder, and each keeps to its own files.
const std::string kLeaf = "T" + std::to_string(::getpid());
const std::string kVertexFile = "ShadersHLSL\\Test\\" + kLeaf + ".vsh";
const std::string kPixelFile = "ShadersHLSL\\Test\\" + kLeaf + ".psh";

int g_binders = 0;
class TestBinder : public D3D10ShaderBinder {
 public:
  TestBinder() : D3D10ShaderBinder("test") { ++g_binders; }
  bool createResources(D3D10UpdateAgent*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override { return true; }
  bool prepareForRender(D3D10UpdateAgent*, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override {
    return true;
  }
  void postRender(D3D10UpdateAgent*, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override {}
};
D3D10ShaderBinder* make_binder() { return new TestBinder; }

const G2DMACROMAPENTRY kMacros[] = {{ShdBit(0), "SHD_BASE"}, {ShdBit(35), "SHD_DEBUG"}, {0, nullptr}};

// A material of a kind with programs of its own and the test's effect.
class EffectMaterial : public RecordingMaterial {
 public:
  explicit EffectMaterial(std::uint32_t kind = G2DSHADER_GENERAL_LEGACY) : RecordingMaterial(kind) {}
  std::uint64_t MapToSubShader(IG2D*, std::uint32_t) override { return bits; }
  bool GetEffectInfo(std::uint32_t level, EffectInfo* info) override {
    if (level < 40) return false;
    info->m_pszVertexShaderFileName = kVertexFile.c_str();
    info->m_pszPixelShaderFileName = kPixelFile.c_str();
    info->m_pfnCreateShaderBinder = &make_binder;
    info->m_prgMacroMap = kMacros;
    return true;
  }
  std::uint64_t bits = ShdBit(0);
};

struct XYZC {
  float x, y, z;
  std::uint32_t c;
};

class ShaderManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_savedServices = g_G2dServices;
    g_G2dServices.CreateTexture = [](const char*, std::uint32_t, const std::uint32_t*, std::uint32_t) -> IG2DTexture* {
      return &s_texture;
    };
    g_G2dServices.CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* {
      s_materials.push_back(std::make_unique<RecordingMaterial>(kind));
      return s_materials.back().get();
    };
    s_settings = new ozv_test::ScopedSettingsFile("[GRAPHICS]\n");
    const fs::path root = shared_program_folder().root();
    const fs::path content = fs::path(OZV_SOURCE_DIR) / "content";
    fs::create_directories(root / "texture");
    fs::copy_file(content / "bkg.bmp", root / "bkg.bmp", fs::copy_options::overwrite_existing);
    fs::copy_file(content / "texture" / "GlobalEnvTest.dds", root / "texture" / "GlobalEnvTest.dds",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(root / "ShadersHLSL" / "Test");
    std::ofstream(root / "ShadersHLSL" / "Test" / (kLeaf + ".vsh")) << kVertexHlsl;
    std::ofstream(root / "ShadersHLSL" / "Test" / (kLeaf + ".psh")) << kPixelHlsl;
    std::ofstream(root / "ShadersHLSL" / "Test" / "TestCommon.hlsli") << kCommonHlsli;
    // Content and program sources are named relative to the working folder.
    s_savedCwd = fs::current_path();
    fs::current_path(root);
    s_device = new G2DD3D10Device(nullptr);
    ASSERT_EQ(s_device->CreateDevice(), 0);
    ASSERT_EQ(s_device->InitDevice(), 1);
  }
  static void TearDownTestSuite() {
    s_device->FreeDevice(1);
    s_device = nullptr;
    delete s_settings;
    s_settings = nullptr;
    s_materials.clear();
    fs::current_path(s_savedCwd);
    g_G2dServices = s_savedServices;
  }
  void SetUp() override {
    chain_start_background_thread();
    fe_requests_start();
    processors->fileRead = &cache_file_read;
    g_D3D10DrawSwitches = {};
    target = std::make_unique<ozv_test::D3DTarget>(s_device->D3DDevice(), ctx(), 64, 64);
    clear();
    s_device->SetOverrideMaterial(&material);
  }
  void TearDown() override {
    settle();
    s_device->SetOverrideMaterial(nullptr);
    manager().ReleaseAll();
    manager().LoadAll(s_device);
    chain_stop_background_thread();
    fe_requests_stop();
    ctx()->ClearState();
    target.reset();
    g_uDPUPBufferSize = 8ull << 20;
    g_D3D10DrawSwitches = {};
    // Only this suite's files go: the post-process library's stay warm.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(shared_program_folder().cache(), ec)) {
      if (e.path().filename().string().rfind("VTX_" + kLeaf + "_", 0) == 0) fs::remove(e.path(), ec);
    }
  }
  static G2DD3D10ShaderManager& manager() { return *s_device->ShaderManager(); }
  static ID3D11DeviceContext* ctx() { return s_device->Context(); }
  static std::uint32_t compiles() { return plat::d3d::d3d_test_hooks().compiles; }
  void settle() { fe_process_all_requests_impl(2000, 0); }
  void clear() {
    const FLOAT black[4] = {0, 0, 0, 0};
    ctx()->ClearRenderTargetView(target->rtv, black);
    ctx()->ClearDepthStencilView(target->dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    ctx()->OMSetRenderTargets(1, &target->rtv, target->dsv);
    const D3D11_VIEWPORT vp{0, 0, 64, 64, 0, 1};
    ctx()->RSSetViewports(1, &vp);
  }
  // The red, green, blue and alpha bytes of a pixel.
  std::vector<std::uint8_t> pixel(int x, int y) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(plat::d3d::ReadTexture2D(ctx(), target->color, 0, &bytes), S_OK);
    const std::size_t at = (static_cast<std::size_t>(y) * 64 + x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
  }
  // A triangle over the whole target in one colour (clockwise on screen).
  void draw_cover(std::uint32_t abgr = 0xFF0000FF, std::uint32_t vertexType = G2DVT_XYZC) {
    const XYZC v[3] = {{-1, 1, 0.5f, abgr}, {3, 1, 0.5f, abgr}, {-1, -3, 0.5f, abgr}};
    manager().DrawPrim(0, G2DPT_TRIANGLELIST, vertexType, v, 3, static_cast<const std::uint16_t*>(nullptr), 0, 0);
  }
  std::size_t cache_files() {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(shared_program_folder().cache(), ec))
      n += e.path().filename().string().rfind("VTX_" + kLeaf + "_", 0) == 0 ? 1 : 0;
    return n;
  }

  static inline G2dServices s_savedServices;
  static inline fs::path s_savedCwd;
  static inline RecordingTexture s_texture;
  static inline std::vector<std::unique_ptr<RecordingMaterial>> s_materials;
  static inline ozv_test::ScopedSettingsFile* s_settings = nullptr;
  static inline G2DD3D10Device* s_device = nullptr;
  TScopedServices<FeProcessors> processors{g_FeProcessors, FeProcessors{}};
  std::unique_ptr<ozv_test::D3DTarget> target;
  EffectMaterial material;
};

TEST_F(ShaderManagerTest, LoadAllMakesTheFallbackTexturesAndMaterial) {
  EXPECT_TRUE(manager().IsLoaded());
  EXPECT_NE(manager().GetFallbackTexture(), nullptr);
  EXPECT_NE(manager().GetFallbackEnvTexture(), nullptr);
  ASSERT_NE(manager().GetFallbackMaterial(), nullptr);
  manager().ReleaseAll();
  EXPECT_FALSE(manager().IsLoaded());
  EXPECT_EQ(manager().GetFallbackMaterial(), nullptr);
  // The release dropped the fallback material; loading makes it again.
  EXPECT_TRUE(manager().LoadAll(s_device));
  EXPECT_NE(manager().GetFallbackMaterial(), nullptr);
}

TEST_F(ShaderManagerTest, ANewCombinationDrawsFromTheNextFrameOnAndIsCached) {
  const std::uint32_t before = compiles();
  draw_cover();
  EXPECT_EQ(manager().SubshaderCount(), 1u);
  EXPECT_EQ(pixel(10, 10)[0], 0);  // pending: nothing drawn
  settle();
  EXPECT_EQ(compiles() - before, 2u);
  draw_cover();
  EXPECT_EQ(pixel(10, 10), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(cache_files(), 1u);

  // A second run loads the file and compiles nothing.
  manager().ReleaseAll();
  manager().LoadAll(s_device);
  const std::uint32_t warm = compiles();
  clear();
  draw_cover(0xFF00FF00);
  settle();
  draw_cover(0xFF00FF00);
  EXPECT_EQ(compiles(), warm);
  EXPECT_EQ(pixel(10, 10)[1], 255);
}

TEST_F(ShaderManagerTest, TwoVertexTypesGiveTwoKeysAndTwoFiles) {
  material.bits = ShdBit(0);
  draw_cover();
  std::vector<std::uint8_t> vertices(36 * 3, 0);
  s_device->SetOverrideMaterial(&material);
  manager().DrawPrim(0, G2DPT_TRIANGLELIST, G2DVT_VERTEXC, vertices.data(), 3,
                     static_cast<const std::uint16_t*>(nullptr), 0, 0);
  settle();
  EXPECT_EQ(manager().SubshaderCount(), 2u);
  EXPECT_EQ(cache_files(), 2u);
}

TEST_F(ShaderManagerTest, ATouchedSourceMakesItsFileStaleButATouchedIncludeDoesNot) {
  draw_cover();
  settle();
  const fs::path folder = shared_program_folder().root() / "ShadersHLSL" / "Test";
  struct Case {
    const char* file;
    std::uint32_t compiles;
  } const cases[] = {{"TestCommon.hlsli", 0}, {nullptr, 2}};
  for (const Case& c : cases) {
    manager().ReleaseAll();
    manager().LoadAll(s_device);
    const std::string file = c.file ? c.file : kLeaf + ".psh";
    fs::last_write_time(folder / file, fs::file_time_type::clock::now() + std::chrono::hours(1));
    const std::uint32_t before = compiles();
    draw_cover();
    settle();
    EXPECT_EQ(compiles() - before, c.compiles) << file;
    EXPECT_EQ(manager().SubshaderCount(), 1u);
  }
  // Later tests find the sources older than their cache files again.
  for (const std::string& f : {std::string("TestCommon.hlsli"), kLeaf + ".psh"})
    fs::last_write_time(folder / f, fs::file_time_type::clock::now() - std::chrono::hours(2));
}

TEST_F(ShaderManagerTest, ADamagedCurrentFileIsCompiledAndRewritten) {
  draw_cover();
  settle();
  ASSERT_EQ(cache_files(), 1u);
  fs::path file;
  for (const auto& e : fs::directory_iterator(shared_program_folder().cache())) {
    if (e.path().filename().string().rfind("VTX_" + kLeaf + "_", 0) == 0) file = e.path();
  }
  const auto size = fs::file_size(file);
  fs::resize_file(file, size - 3);
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(1));
  manager().ReleaseAll();
  manager().LoadAll(s_device);
  const std::uint32_t before = compiles();
  draw_cover();
  settle();
  EXPECT_EQ(compiles() - before, 2u);
  EXPECT_EQ(fs::file_size(file), size);
  draw_cover();
  EXPECT_EQ(pixel(5, 5)[0], 255);
}

TEST_F(ShaderManagerTest, ALoadThatCompletesAfterAReleaseIsStoredInTheEmptiedMap) {
  draw_cover();
  manager().ReleaseAll();
  EXPECT_EQ(manager().SubshaderCount(), 0u);
  manager().LoadAll(s_device);
  settle();
  EXPECT_EQ(manager().SubshaderCount(), 1u);
  draw_cover();
  EXPECT_EQ(pixel(5, 5)[0], 255);
}

TEST_F(ShaderManagerTest, AllowSwitchesAndTheIsolatedDrawDecideWhatIsIssued) {
  draw_cover();
  settle();
  g_D3D10DrawSwitches.allowLegacy = false;
  g_G2D.stats = {};
  g_G2D.stats.calls[0] = 1;
  draw_cover();
  EXPECT_EQ(pixel(5, 5)[0], 0);
  EXPECT_EQ(g_G2D.stats.calls[0], 0u);  // taken back
  g_D3D10DrawSwitches.allowLegacy = true;

  // Eight draws, each a quarter-width column; only the sixth is issued.
  g_D3D10DrawSwitches.isolatedDraw = 5;
  manager().DrawCallCount() = 0;
  for (int i = 0; i < 8; ++i) {
    const float x0 = -1.0f + 0.25f * static_cast<float>(i), x1 = x0 + 0.25f;
    const XYZC v[6] = {{x0, 1, 0.5f, 0xFF0000FF}, {x1, 1, 0.5f, 0xFF0000FF}, {x0, -1, 0.5f, 0xFF0000FF},
                       {x1, 1, 0.5f, 0xFF0000FF}, {x1, -1, 0.5f, 0xFF0000FF}, {x0, -1, 0.5f, 0xFF0000FF}};
    manager().DrawPrim(0, G2DPT_TRIANGLELIST, G2DVT_XYZC, v, 6, static_cast<const std::uint16_t*>(nullptr), 0, 0);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pixel(i * 8 + 4, 32)[0], i == 5 ? 255 : 0) << i;
}

TEST_F(ShaderManagerTest, TheTemporaryBufferRefusesItsOwnSizeAndWrapsJustBelowIt) {
  draw_cover();
  settle();
  manager().ReleaseAll();
  manager().LoadAll(s_device);
  draw_cover();
  settle();
  struct Case {
    std::uint64_t bufferSize;
    std::uint32_t vertices;
    bool refused;
  } const cases[] = {{300 * 16, 300, true}, {300 * 16 + 1, 300, false}};
  for (const Case& c : cases) {
    manager().ReleaseAll();
    manager().LoadAll(s_device);
    g_uDPUPBufferSize = c.bufferSize;
    draw_cover();  // makes the buffers and writes 48 bytes
    settle();
    std::vector<XYZC> v(c.vertices, XYZC{0, 0, 0.5f, 0});
    if (c.refused) {
      ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Temporary vertex buffer too small"}});
      manager().DrawPrim(0, G2DPT_POINTLIST, G2DVT_XYZC, v.data(), c.vertices,
                         static_cast<const std::uint16_t*>(nullptr), 0, 0);
    } else {
      manager().DrawPrim(0, G2DPT_POINTLIST, G2DVT_XYZC, v.data(), c.vertices,
                         static_cast<const std::uint16_t*>(nullptr), 0, 0);
      EXPECT_EQ(manager().TempOffset(0), 300u * 16);  // wrapped to the start
    }
  }
}

TEST_F(ShaderManagerTest, IndexDataWithACountOfZeroDrawsUnindexed) {
  draw_cover();
  settle();
  const XYZC v[3] = {{-1, 1, 0.5f, 0xFF0000FF}, {3, 1, 0.5f, 0xFF0000FF}, {-1, -3, 0.5f, 0xFF0000FF}};
  const std::uint16_t indices[3] = {0, 1, 2};
  manager().DrawPrim(0, G2DPT_TRIANGLELIST, G2DVT_XYZC, v, 3, indices, 0, 0);
  EXPECT_EQ(pixel(5, 5)[0], 255);
  EXPECT_EQ(manager().TempOffset(1), 0u);  // no index written
}

TEST_F(ShaderManagerTest, EveryVertexTypeDrawsWithItsLayout) {
  struct Case {
    std::uint32_t type;
    std::uint32_t size;
    int colourAt;  // byte offset of the colour, -1: none (drawn green)
    bool transformed;
  } const cases[] = {
      {G2DVT_XYZC, 16, 12, false},     {G2DVT_XYZUV, 20, -1, false},   {G2DVT_VERTEX, 32, -1, false},
      {G2DVT_XYZCUV, 24, 12, false},   {G2DVT_VERTEXC, 36, 24, false}, {G2DVT_LVERTEX, 28, 12, false},
      {G2DVT_TLVERTEX, 32, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::uint8_t> bytes(c.size * 3, 0);
    const float clip[3][2] = {{-1, 1}, {3, 1}, {-1, -3}};
    for (int i = 0; i < 3; ++i) {
      float p[4] = {clip[i][0], clip[i][1], 0.5f, 1.0f};
      if (c.transformed) {
        p[0] = (clip[i][0] + 1) * 32;
        p[1] = (1 - clip[i][1]) * 32;
      }
      std::memcpy(&bytes[c.size * i], p, c.transformed ? 16 : 12);
      const std::uint32_t blue = 0xFFFF0000;
      if (c.colourAt >= 0) std::memcpy(&bytes[c.size * i + c.colourAt], &blue, 4);
    }
    clear();
    for (int frame = 0; frame < 2; ++frame) {
      manager().DrawPrim(0, G2DPT_TRIANGLELIST, c.type, bytes.data(), 3, static_cast<const std::uint16_t*>(nullptr),
                         0, 0);
      settle();
    }
    const std::vector<std::uint8_t> px = pixel(20, 20);
    if (c.colourAt >= 0) {
      EXPECT_EQ(px, (std::vector<std::uint8_t>{0, 0, 255, 255}));
    } else {
      EXPECT_EQ(px, (std::vector<std::uint8_t>{0, 255, 0, 255}));
    }
  }
}

TEST_F(ShaderManagerTest, TheGeneralVertexTypeIndexFollowsTheBoundStreamsAndTheMaterial) {
  int buffer = 0;
  struct Case {
    std::uint32_t flags, flags2;
    std::vector<std::uint32_t> streams;
    int index;
  } const cases[] = {
      {0, 0, {}, 0},
      {1u << 2, 1u << 27, {1, 6}, 19},               // bump and colour
      {1u << 2 | 1u << 15, 1u << 27, {1, 6}, 18},    // vertical normal: no bump
      {1u << 2, 1u << 27, {6}, 18},                  // no binormal stream
      {0, 1u << 14 | 1u << 15, {4, 5}, 14},          // Y bias and alpha
      {1u << 26, 0, {2}, 8},                         // skinned
  };
  for (const Case& c : cases) {
    material.record.flags[0] = c.flags;
    material.record.flags[1] = c.flags2;
    s_device->ClearAuxiliaryStreams();
    for (std::uint32_t n = 1; n <= 6; ++n) s_device->SetAuxiliaryStream(n, nullptr, 0);
    for (std::uint32_t n : c.streams) s_device->SetAuxiliaryStream(n, &buffer, 12);
    EXPECT_EQ(manager().VertexTypeToIndex(G2DVT_VERTEX), c.index) << c.index;
  }
  material.record.flags[0] = 1u << 26;
  material.record.flags[1] = 1u << 14;
  for (std::uint32_t n : {2u, 4u}) s_device->SetAuxiliaryStream(n, &buffer, 12);
  ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Invalid vertex type - skinning not supported with Y bias or alpha"}});
  EXPECT_EQ(manager().VertexTypeToIndex(G2DVT_VERTEX), -1);
  // No key is made for it: the draw is refused.
  {
    ExpectReports more({{DEBUGR_LEVEL_ASSERT, "Invalid vertex type - skinning not supported with Y bias or alpha"},
                        {DEBUGR_LEVEL_ASSERT, "Unable to load a subshader for this material/vertex type"}});
    std::vector<std::uint8_t> v(32 * 3, 0);
    manager().DrawPrim(0, G2DPT_TRIANGLELIST, G2DVT_VERTEX, v.data(), 3, static_cast<const std::uint16_t*>(nullptr),
                       0, 0);
  }
  EXPECT_EQ(manager().SubshaderCount(), 0u);
  for (std::uint32_t n = 1; n <= 6; ++n) s_device->SetAuxiliaryStream(n, nullptr, 0);
  material.record = {};
}

TEST_F(ShaderManagerTest, KindsWithoutProgramsDrawWithTheFallbackMaterial) {
  EffectMaterial other(12);
  s_device->SetOverrideMaterial(nullptr);
  s_device->SetOverrideMaterial(&other);
  auto* fallback = static_cast<RecordingMaterial*>(manager().GetFallbackMaterial());
  ASSERT_NE(fallback, nullptr);
  struct Case {
    std::uint32_t type;
    const char* call;
  } const cases[] = {{G2DVT_XYZUV, "prelit"}, {G2DVT_VERTEX, "prelit off"}};
  for (const Case& c : cases) {
    fallback->calls.clear();
    G2DD3D10ShaderManager::Subshader* s = nullptr;
    // The fallback has no effect of its own in this test: the request is
    // refused after the prelit choice.
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Unable to get EffectInfo for material"}});
    EXPECT_FALSE(manager().GetSubshader(&s, &other, c.type));
    ASSERT_FALSE(fallback->calls.empty());
    EXPECT_EQ(fallback->calls.front(), c.call);
  }
  s_device->SetOverrideMaterial(nullptr);
  s_device->SetOverrideMaterial(&material);
}

TEST_F(ShaderManagerTest, PreloadingAnEmptyManagerWritesThePrimedMarker) {
  draw_cover();
  settle();
  EXPECT_TRUE(manager().PreloadShaders());
  int marker = 0;
  configuration_int_get("GRAPHICS", "SHADER_CACHE_PRIMED_10_DEBUG", &marker);
  EXPECT_EQ(marker, 0);
  manager().ReleaseAll();
  manager().LoadAll(s_device);
  EXPECT_TRUE(manager().PreloadShaders());
  configuration_int_get("GRAPHICS", "SHADER_CACHE_PRIMED_10_DEBUG", &marker);
  EXPECT_NE(marker, 0);
}

}  // namespace
}  // namespace g2d_test
