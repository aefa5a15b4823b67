// Render-state calls are made for every object drawn: SetState of a world
// matrix and SetState/GetState of a 32-bit kind, each against a plain 64-byte
// copy through a virtual call as the baseline. The goal is 20 ns per call;
// each run reports ns per call and the ratio to the baseline.
// The processor transform of 100,000 lit, fogged vertices (goal 25 ns a
// vertex) and a draw with an unchanged material into a counting shader
// manager (goal 150 ns a call).
// Clipping 10,000 transformed triangles, a third of them crossing one plane
// (goal 200 ns a triangle), and picking 10,000 world-space triangles against
// 4 points (goal 15 ns a triangle and point).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "tests/support/bare_g2d_device.h"
#include "tests/support/null_shader_manager.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Copier {
  virtual ~Copier() = default;
  virtual void Copy(const MATRIXF32* m) { std::memcpy(&target, m, sizeof target); }
  MATRIXF32 target{};
};

BareG2DDevice& device() {
  // The empty shader-layer slots are reported once, quietly.
  fuzz_quiet_reporting();
  static BareG2DDevice* d = new BareG2DDevice;
  return *d;
}

MATRIXF32 g_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};

void BM_Baseline_VirtualCopy(benchmark::State& state) {
  Copier* c = new Copier;
  benchmark::DoNotOptimize(c);
  for (auto _ : state) {
    c->Copy(&g_matrix);
    benchmark::ClobberMemory();
  }
  delete c;
}
BENCHMARK(BM_Baseline_VirtualCopy);

void BM_SetState_WorldMatrix(benchmark::State& state) {
  IG2D* d = &device();
  for (auto _ : state) {
    d->SetState(G2DSTATE_WORLD_MATRIX, reinterpret_cast<std::uintptr_t>(&g_matrix));
    benchmark::ClobberMemory();
  }
  state.counters["goal_ns"] = 20;
}
BENCHMARK(BM_SetState_WorldMatrix);

void BM_SetGetState_ZRangeEnable(benchmark::State& state) {
  IG2D* d = &device();
  std::uint32_t v = 0, out = 0;
  for (auto _ : state) {
    d->SetState(G2DSTATE_ZRANGE_ENABLE, v++ & 1);
    d->GetState(G2DSTATE_ZRANGE_ENABLE, &out);
    benchmark::DoNotOptimize(out);
  }
  // Two calls per iteration.
  state.counters["ns_per_call"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = 20;
}
BENCHMARK(BM_SetGetState_ZRangeEnable);

class CountingShaders : public ozv_test::NullShaderManager {
 public:
  std::uint32_t prims = 0;
  void DrawBuffer(std::uint32_t, std::uint32_t, std::uint32_t, void*, void*, const std::uint32_t*, std::uint32_t,
                  std::uint32_t, std::uint32_t) override {
    ++prims;
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint32_t*,
                std::uint32_t, std::uint32_t) override {
    ++prims;
  }
  void DrawPrim(std::uint32_t, std::uint32_t, std::uint32_t, const void*, std::uint32_t, const std::uint16_t*,
                std::uint32_t, std::uint32_t) override {
    ++prims;
  }
};

class CountingMaterial : public IG2DMaterial {
 public:
  std::uint32_t refs = 1;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  std::uint32_t GetShader() override { return 41; }
  const G2DMATERIAL* GetMaterialRecord() override { return nullptr; }
  int PrepareToRender(IG2D*) override { return 1; }
  IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t) override { return nullptr; }
  std::uint64_t GetChangeStamp() override { return 1; }
  void SetDiffuseTexture(IG2DTexture*) override {}
  void SetDiffuseColor(std::uint32_t) override {}
  int SetBlendModes(std::uint32_t, std::uint32_t) override { return 1; }
  void SetPrelit(bool) override {}
  void SetNoZWrite(bool) override {}
  void SetNoZTest(bool) override {}
  void SetRenderFlagBit4(bool) override {}
};

// A device that draws on the graphics processor (no processor transform).
class GpuDevice : public BareG2DDevice {
 public:
  explicit GpuDevice(G2DBaseShaderManager* m) : BareG2DDevice(m) { m_bSoftwareTransform = 0; }
};

// Two directional lights, fog from 500 m to 20 km, a perspective view.
void light_and_fog(G2DBaseDevice& d) {
  g_G2D.lightLimit = 8;
  G2DLIGHT l{};
  l.type = 3;
  l.diffuse[0] = l.diffuse[1] = l.diffuse[2] = 0.7f;
  l.direction[1] = -1;
  d.SetState(G2DSTATE_LIGHT0, reinterpret_cast<std::uintptr_t>(&l));
  l.direction[0] = -0.6f, l.direction[1] = -0.8f;
  d.SetState(G2DSTATE_LIGHT0 + 1, reinterpret_cast<std::uintptr_t>(&l));
  d.SetState(G2DSTATE_AMBIENT, 0xFF404040);
  G2DFFMATERIAL m{};
  for (float& c : m.diffuse) c = 0.8f;
  for (float& c : m.ambient) c = 0.5f;
  d.SetState(G2DSTATE_MATERIAL, reinterpret_cast<std::uintptr_t>(&m));
  static const G2DVIEWPORT vp{0, 0, 1280, 720, 0, 1};
  d.SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  d.SetState(G2DSTATE_VIEW_MATRIX, 0);
  d.SetState(G2DSTATE_ZNEARCLIP, 0x3F800000);  // 1 m
  d.SetState(G2DSTATE_ZFARCLIP, 0x47C35000);   // 100 km
  d.SetState(G2DSTATE_FOG, 1);
}

void BM_Transform_LitFoggedVertices(benchmark::State& state) {
  fuzz_quiet_reporting();
  static GpuDevice* d = new GpuDevice(nullptr);
  light_and_fog(*d);
  constexpr std::uint32_t kCount = 100000;
  std::vector<float> in(kCount * 8);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    float* v = &in[i * 8];
    v[0] = static_cast<float>(i % 300) - 150.0f;
    v[1] = static_cast<float>(i % 7);
    v[2] = 10.0f + static_cast<float>(i % 2000) * 10.0f;
    v[3] = 0, v[4] = 1, v[5] = 0;
    v[6] = v[7] = 0.5f;
  }
  std::vector<G2DTLVERTEX> out(kCount);
  std::vector<ClipCodeRecord> codes(kCount);
  std::uint32_t andCodes = 0, orCodes = 0;
  for (auto _ : state) {
    d->Transform(G2DVT_VERTEX, in.data(), out.data(), codes.data(), kCount, &andCodes, &orCodes);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_vertex"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = 25;
}
BENCHMARK(BM_Transform_LitFoggedVertices)->Unit(benchmark::kMicrosecond);

void BM_Draw_UnchangedMaterial(benchmark::State& state) {
  fuzz_quiet_reporting();
  static CountingShaders* shaders = new CountingShaders;
  static GpuDevice* d = new GpuDevice(shaders);
  static CountingMaterial material;
  static const float vertices[3][4] = {};
  static const std::uint16_t indices[3] = {0, 1, 2};
  for (auto _ : state) {
    d->Draw(&material, G2DPT_TRIANGLELIST, G2DVT_XYZC, vertices, 3, indices, 3, 0);
    benchmark::ClobberMemory();
  }
  state.counters["goal_ns"] = 150;
}
BENCHMARK(BM_Draw_UnchangedMaterial);

void BM_DrawClip_ThirdCrossingOnePlane(benchmark::State& state) {
  fuzz_quiet_reporting();
  static CountingShaders* shaders = new CountingShaders;
  static GpuDevice* d = new GpuDevice(shaders);
  static const G2DVIEWPORT vp{0, 0, 1280, 720, 0, 1};
  d->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  d->SetState(G2DSTATE_FOG, 0);
  constexpr std::uint32_t kTriangles = 10000;
  std::vector<G2DTLVERTEX> tl(kTriangles * 3);
  std::vector<ClipCodeRecord> codes(kTriangles * 3);
  for (std::uint32_t t = 0; t < kTriangles; ++t) {
    const float shift = (t % 3 == 0) ? -0.9f : 0.0f;  // every third crosses the left plane
    const float o = static_cast<float>(t % 17) * 0.01f;
    const float xs[3] = {shift - 0.2f + o, 0.3f + o, 0.0f + o}, ys[3] = {-0.2f, -0.2f, 0.4f};
    for (int i = 0; i < 3; ++i) {
      const float cx = xs[i], cy = ys[i], cz = 0.5f;
      tl[t * 3 + i] = {640 * cx + 640, 360 - 360 * cy, cz, 1, 0xFFFFFFFF, 0xFF000000, 0, 0};
      codes[t * 3 + i] = {cx < -1 ? G2DCLIP_LEFT : 0u, cx, cy, cz};
    }
  }
  for (auto _ : state) {
    d->DrawClip(G2DPT_TRIANGLELIST, tl.data(), codes.data(), kTriangles * 3,
                static_cast<const std::uint32_t*>(nullptr), 0);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_triangle"] =
      benchmark::Counter(static_cast<double>(kTriangles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = 200;
}
BENCHMARK(BM_DrawClip_ThirdCrossingOnePlane)->Unit(benchmark::kMicrosecond);

void BM_PickDrawWorldSpace_FourPoints(benchmark::State& state) {
  fuzz_quiet_reporting();
  static GpuDevice* d = new GpuDevice(nullptr);
  static const G2DVIEWPORT vp{0, 0, 1280, 720, 0, 1};
  static const MATRIXF32 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  d->SetState(G2DSTATE_VIEWPORT, reinterpret_cast<std::uintptr_t>(&vp));
  d->SetState(G2DSTATE_VIEW_MATRIX, 0);
  d->SetState(G2DSTATE_WORLD_MATRIX, 0);
  d->SetState(G2DSTATE_PROJECTION_MATRIX, reinterpret_cast<std::uintptr_t>(&identity));
  constexpr std::uint32_t kTriangles = 10000, kPoints = 4;
  for (std::uint32_t p = 0; p < kPoints; ++p) d->PickAdd(0xFFFF, 500.0f + 100.0f * p, 300.0f + 30.0f * p);
  d->PickBegin();
  std::vector<float> v(kTriangles * 3 * 8, 0.0f);
  for (std::uint32_t t = 0; t < kTriangles; ++t) {
    const float x = static_cast<float>(t % 41) * 0.1f - 2.0f, y = static_cast<float>(t % 23) * 0.1f - 1.1f;
    const float z = 5.0f + static_cast<float>(t % 97);
    const float p[3][3] = {{x, y, z}, {x + 0.5f, y, z}, {x, y + 0.5f, z}};
    for (int i = 0; i < 3; ++i) std::memcpy(&v[(t * 3 + i) * 8], p[i], sizeof p[i]);
  }
  for (auto _ : state) {
    d->PickDrawWorldSpace(G2DPT_TRIANGLELIST, G2DVT_VERTEX, v.data(), kTriangles * 3,
                          static_cast<const std::uint32_t*>(nullptr), 0);
    benchmark::ClobberMemory();
  }
  d->PickEnd();
  state.counters["ns_per_triangle_point"] =
      benchmark::Counter(static_cast<double>(kTriangles * kPoints) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = 15;
}
BENCHMARK(BM_PickDrawWorldSpace_FourPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
