// The draw path of the Direct3D device: one triangle from a device buffer
// into a 64 x 64 target through DrawVB with a cached subshader, against the
// same triangle issued straight through the Direct3D layer (the layout,
// buffer, programs and draw call alone). Goal: at most 1.5x the direct
// cost. And a subshader taken from its cache file against one compiled
// from source. Goal: at least 10x faster. Both times and the ratio are
// reported.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/bench_util.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/g2d/d3d10/d3d10buffer.h"
#include "core/src/g2d/d3d10/d3d10device.h"
#include "core/src/g2d/d3d10/d3d10shadermanager.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/requests.h"
#include "tests/support/d3d_device.h"

namespace {

namespace fs = std::filesystem;

constexpr char kVertexHlsl[] = R"(struct VSOut { float4 pos : SV_Position; float4 col : COLOR0; };
struct VSIn { float3 pos : POSITION0; float4 col : COLOR0; };
VSOut VSMain(VSIn i) { VSOut o; o.pos = float4(i.pos, 1.0); o.col = i.col; return o; }
)";
constexpr char kPixelHlsl[] = R"(struct VSOut { float4 pos : SV_Position; float4 col : COLOR0; };
float4 PSMain(VSOut i) : SV_Target { return i.col; }
)";

class NullBinder : public D3D10ShaderBinder {
 public:
  NullBinder() : D3D10ShaderBinder("bench") {}
  bool createResources(D3D10UpdateAgent*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override { return true; }
  bool prepareForRender(D3D10UpdateAgent*, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override {
    return true;
  }
  void postRender(D3D10UpdateAgent*, IG2DMaterial*, D3D10Shader*, D3D10Shader*, D3D10Shader*) override {}
};
D3D10ShaderBinder* make_binder() { return new NullBinder; }

const G2DMACROMAPENTRY kMacros[] = {{0, nullptr}};

// A material of the general kind with the benchmark's programs; never freed
// by its count.
class BenchMaterial : public IG2DMaterial {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  std::uint32_t GetShader() override { return G2DSHADER_GENERAL_LEGACY; }
  const G2DMATERIAL* GetMaterialRecord() override { return &record; }
  int PrepareToRender(IG2D*) override { return 1; }
  IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t) override { return nullptr; }
  std::uint64_t MapToSubShader(IG2D*, std::uint32_t) override { return 0; }
  bool GetEffectInfo(std::uint32_t, EffectInfo* info) override {
    info->m_pszVertexShaderFileName = "ShadersHLSL\\Bench\\Bench.vsh";
    info->m_pszPixelShaderFileName = "ShadersHLSL\\Bench\\Bench.psh";
    info->m_pfnCreateShaderBinder = &make_binder;
    info->m_prgMacroMap = kMacros;
    return true;
  }
  std::uint64_t GetChangeStamp() override { return 1; }
  void SetDiffuseTexture(IG2DTexture*) override {}
  void SetDiffuseColor(std::uint32_t) override {}
  int SetBlendModes(std::uint32_t, std::uint32_t) override { return 1; }
  void SetPrelit(bool) override {}
  void SetNoZWrite(bool) override {}
  void SetNoZTest(bool) override {}
  void SetRenderFlagBit4(bool) override {}
  G2DMATERIAL record{};
};

struct XYZC {
  float x, y, z;
  std::uint32_t c;
};

// The device, its content and programs in a scratch program folder, and the
// front end that reads cache files.
struct Setup {
  ozv_bench::ScratchFolder folder{"ozv-d3d10draw-bench"};
  fs::path savedCwd = fs::current_path();
  G2DD3D10Device* device = nullptr;
  std::unique_ptr<ozv_test::D3DTarget> target;
  BenchMaterial material;
  BenchMaterial materials[3];
  IG2DMaterial* next = nullptr;

  Setup() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const fs::path content = fs::path(OZV_SOURCE_DIR) / "content";
    fs::copy(content / "ShadersHLSL", folder.path() / "ShadersHLSL", fs::copy_options::recursive);
    fs::create_directories(folder.path() / "texture");
    fs::copy_file(content / "bkg.bmp", folder.path() / "bkg.bmp");
    fs::copy_file(content / "texture" / "GlobalEnvTest.dds", folder.path() / "texture" / "GlobalEnvTest.dds");
    fs::create_directories(folder.path() / "ShadersHLSL" / "Bench");
    std::ofstream(folder.path() / "ShadersHLSL" / "Bench" / "Bench.vsh") << kVertexHlsl;
    std::ofstream(folder.path() / "ShadersHLSL" / "Bench" / "Bench.psh") << kPixelHlsl;
    setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
    std::string app = folder.path().string() + "/";
    for (char& c : app)
      if (c == '/') c = '\\';
    std::memcpy(szAppPath, app.c_str(), app.size() + 1);
    file_shell_path_cache_clear();
    fs::current_path(folder.path());
    static Setup* self = nullptr;
    self = this;
    g_G2dServices.CreateTexture = [](const char*, std::uint32_t, const std::uint32_t*, std::uint32_t) -> IG2DTexture* {
      return nullptr;
    };
    g_G2dServices.CreateGeneralMaterial = [](std::uint32_t) -> IG2DMaterial* {
      // The device's three rectangle and light materials, then the fallback.
      return &self->materials[0];
    };
    chain_start_background_thread();
    fe_requests_start();
    g_FeProcessors.fileRead = &cache_file_read;
    device = new G2DD3D10Device(nullptr);
    if (device->CreateDevice() != 0 || !device->InitDevice()) {
      device->FreeDevice(1);
      device = nullptr;
      return;
    }
    target = std::make_unique<ozv_test::D3DTarget>(device->D3DDevice(), device->Context(), 64, 64);
    device->SetOverrideMaterial(&material);
  }
  ~Setup() {
    fe_process_all_requests_impl(2000, 0);
    target.reset();
    if (device) {
      device->SetOverrideMaterial(nullptr);
      device->FreeDevice(1);
    }
    chain_stop_background_thread();
    fe_requests_stop();
    g_G2dServices = G2dServices{};
    fs::current_path(savedCwd);
  }
  G2DD3D10ShaderManager& manager() { return *device->ShaderManager(); }
  void settle() { fe_process_all_requests_impl(2000, 0); }
};

void BM_DrawVB_CachedSubshaderVsDirectLayer(benchmark::State& state) {
  Setup s;
  if (!s.device) {
    state.SkipWithError("no device");
    return;
  }
  const XYZC v[3] = {{-1, 1, 0.5f, 0xFF0000FF}, {3, 1, 0.5f, 0xFF0000FF}, {-1, -3, 0.5f, 0xFF0000FF}};
  D3D10StaticBuffer vb(sizeof v, 0, 0);
  vb.CopyDataToBuffer(s.device, v, sizeof v);
  IGraphicsBuffer* client = &vb;
  const std::uint32_t values[4] = {0, 3, 0, 0};
  // The first draw queues the subshader; after the load every draw is cached.
  s.manager().DrawBuffer(0, G2DPT_TRIANGLELIST, G2DVT_XYZC, client, nullptr, values, 0, 1, 0);
  s.settle();
  G2DD3D10ShaderManager::Subshader* sub = nullptr;
  if (!s.manager().GetSubshader(&sub, &s.material, G2DVT_XYZC) || !sub->isValid()) {
    state.SkipWithError("subshader did not load");
    return;
  }
  ID3D11DeviceContext* ctx = s.device->Context();
  ID3D11InputLayout* layout = s.manager().GetInputLayout(G2DVT_XYZC, G2DSHADER_GENERAL_LEGACY, sub);
  ID3D11Buffer* buffer = vb.D3DBuffer(0);
  const UINT stride = sizeof(XYZC), offset = 0;
  // Each loop is timed until the rasteriser has drawn it: llvmpipe draws on
  // threads of its own, and work left over would be charged to the next loop.
  std::vector<std::uint8_t> pixels;
  auto finish = [&] { plat::d3d::ReadTexture2D(ctx, s.target->color, 0, &pixels); };
  constexpr int kDraws = 2000;
  double manager = 0, direct = 0;
  int runs = 0;
  for (auto _ : state) {
    finish();
    ozv_bench::Clock::time_point start = ozv_bench::Clock::now();
    for (int i = 0; i < kDraws; ++i)
      s.manager().DrawBuffer(0, G2DPT_TRIANGLELIST, G2DVT_XYZC, client, nullptr, values, 0, 1, 0);
    finish();
    manager += ozv_bench::SecondsSince(start);
    start = ozv_bench::Clock::now();
    for (int i = 0; i < kDraws; ++i) {
      ctx->IASetInputLayout(layout);
      ctx->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
      ctx->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      sub->pVtxShader_->_Activate();
      sub->pPxlShader_->_Activate();
      ctx->Draw(3, 0);
    }
    finish();
    direct += ozv_bench::SecondsSince(start);
    ++runs;
  }
  state.counters["drawvb_per_s"] = kDraws * runs / manager;
  state.counters["direct_per_s"] = kDraws * runs / direct;
  state.counters["ratio_drawvb_to_direct"] = direct > 0 ? manager / direct : 0.0;
}
BENCHMARK(BM_DrawVB_CachedSubshaderVsDirectLayer)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Subshader_CacheFileVsCompile(benchmark::State& state) {
  Setup s;
  if (!s.device) {
    state.SkipWithError("no device");
    return;
  }
  auto time_load = [&](bool keepCache) {
    s.manager().ReleaseAll();
    s.manager().LoadAll(s.device);
    if (!keepCache) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(s.folder.path() / "cache" / "ozv" / "Shaders10", ec)) {
        if (e.path().filename().string().rfind("VTX_Bench", 0) == 0) fs::remove(e.path(), ec);
      }
    }
    const ozv_bench::Clock::time_point start = ozv_bench::Clock::now();
    G2DD3D10ShaderManager::Subshader* sub = nullptr;
    s.manager().GetSubshader(&sub, &s.material, G2DVT_XYZC);
    s.settle();
    const double seconds = ozv_bench::SecondsSince(start);
    sub = nullptr;
    s.manager().GetSubshader(&sub, &s.material, G2DVT_XYZC);
    return sub && sub->isValid() ? seconds : -1.0;
  };
  double cached = 0, compiled = 0;
  int runs = 0;
  for (auto _ : state) {
    const double c = time_load(false);
    const double w = time_load(true);
    if (c < 0 || w < 0) {
      state.SkipWithError("the subshader did not load");
      return;
    }
    compiled += c;
    cached += w;
    ++runs;
  }
  state.counters["compile_ms"] = compiled / runs * 1000.0;
  state.counters["cached_ms"] = cached / runs * 1000.0;
  state.counters["ratio_compile_to_cached"] = cached > 0 ? compiled / cached : 0.0;
}
BENCHMARK(BM_Subshader_CacheFileVsCompile)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
