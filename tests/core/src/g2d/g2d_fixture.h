// A device derived from the base with recording doubles of the shader layer:
// materials, textures and the shader manager, and the services the device
// calls, replaced for one test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "tests/support/bare_g2d_device.h"
#include "core/src/include/tservicetable.h"
#include "tests/support/report_capture.h"

namespace g2d_test {

struct Log {
  std::vector<std::string> calls;
};
inline Log g_log;

class RecordingTexture : public IG2DTexture {
 public:
  int refs = 1;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  bool SetTextureSearchPaths(const std::uint32_t*, std::uint32_t) override { return false; }
  bool SetTextureName(const char*) override { return false; }
  void SetFallbackRGBA(std::uint32_t) override {}
  bool PrepareToRender(IG2D*, std::uint32_t) override { return false; }
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t**, std::uint32_t*) override {}
  const char* GetTextureName() override { return ""; }
  std::uint32_t GetFallbackRGBA() override { return 0; }
  std::uint32_t GetHash() override { return 0; }
};

class RecordingHandle : public G2DTextureHandle {
 public:
  std::uint32_t refs = 1;
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  std::uint32_t RefCount() override { return refs; }
};

class RecordingDeviceMaterial : public IG2DDeviceMaterial {
 public:
  std::vector<IG2D*> devices;
  void Release() override {}
  void AfterDraw(IG2D* device) override { devices.push_back(device); }
};

class RecordingMaterial : public IG2DMaterial {
 public:
  explicit RecordingMaterial(std::uint32_t shader) : kind(shader) {}
  std::uint32_t kind;
  int refs = 1;
  bool hasRecord = true;
  G2DMATERIAL record{};
  std::vector<std::string> calls;
  int prepareAnswer = 1;
  int blendAnswer = 1;
  std::uint64_t stamp = 0;
  RecordingDeviceMaterial* deviceMaterial = nullptr;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  std::uint32_t GetShader() override { return kind; }
  const G2DMATERIAL* GetMaterialRecord() override { return hasRecord ? &record : nullptr; }
  int PrepareToRender(IG2D*) override {
    calls.push_back("prepare");
    return prepareAnswer;
  }
  IG2DDeviceMaterial* GetDeviceMaterial(std::uint32_t) override { return deviceMaterial; }
  std::uint64_t GetChangeStamp() override { return stamp; }
  void SetDiffuseTexture(IG2DTexture* t) override { calls.push_back(t ? "texture" : "texture(null)"); }
  void SetDiffuseColor(std::uint32_t c) override { calls.push_back("color " + std::to_string(c)); }
  int SetBlendModes(std::uint32_t s, std::uint32_t d) override {
    calls.push_back("blend " + std::to_string(s) + "," + std::to_string(d));
    return blendAnswer;
  }
  void SetPrelit(bool on) override { calls.push_back(on ? "prelit" : "prelit off"); }
  void SetNoZWrite(bool on) override { calls.push_back(on ? "nozwrite" : "nozwrite off"); }
  void SetNoZTest(bool on) override { calls.push_back(on ? "noztest" : "noztest off"); }
  void SetRenderFlagBit4(bool on) override { calls.push_back(on ? "bit4" : "bit4 off"); }
};

// One draw as the shader manager received it; the vertices are copied as
// transformed vertices when the type is G2DVT_TLVERTEX.
struct DrawRecord {
  std::uint32_t shader, primType, vertexType;
  const void* vertices;
  std::uint32_t vertexCount;
  std::vector<std::uint32_t> indices;
  int indexWidth;  // 16, 32 or 0 for a buffer draw
  std::uint32_t flags;
  std::vector<G2DTLVERTEX> transformed;
  std::uint32_t values[4];
  std::uint32_t firstInstance, instanceCount;
};

class RecordingShaderManager : public G2DBaseShaderManager {
 public:
  int ensures = 0, loads = 0, unloads = 0, loaded = 0;
  std::uint32_t optionA = 0, optionB = 0, drawCalls = 0;
  std::vector<DrawRecord> draws;
  void EnsureLoaded() override { ++ensures; }
  int IsLoaded() override { return loaded; }
  int LoadAll(IG2D*) override { return ++loads; }
  void Unload() override { ++unloads; }
  void SetOption(std::uint32_t a, std::uint32_t b) override { optionA = a, optionB = b; }
  std::uint32_t& DrawCallCount() override { return drawCalls; }
  void DrawBuffer(std::uint32_t shader, std::uint32_t prim, std::uint32_t type, void* vb, void*,
                  const std::uint32_t values[4], std::uint32_t first, std::uint32_t count,
                  std::uint32_t flags) override {
    DrawRecord r{shader, prim, type, vb, values[1], {}, 0, flags, {}, {values[0], values[1], values[2], values[3]},
                 first, count};
    draws.push_back(r);
  }
  void DrawPrim(std::uint32_t shader, std::uint32_t prim, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint32_t* i, std::uint32_t c, std::uint32_t flags) override {
    record(shader, prim, type, v, n, i, c, 32, flags);
  }
  void DrawPrim(std::uint32_t shader, std::uint32_t prim, std::uint32_t type, const void* v, std::uint32_t n,
                const std::uint16_t* i, std::uint32_t c, std::uint32_t flags) override {
    record(shader, prim, type, v, n, i, c, 16, flags);
  }

 private:
  template <class Index>
  void record(std::uint32_t shader, std::uint32_t prim, std::uint32_t type, const void* v, std::uint32_t n,
              const Index* i, std::uint32_t c, int width, std::uint32_t flags) {
    DrawRecord r{shader, prim, type, v, n, {}, width, flags, {}, {}, 0, 0};
    if (i) r.indices.assign(i, i + c);
    if (type == G2DVT_TLVERTEX && v) {
      const auto* t = static_cast<const G2DTLVERTEX*>(v);
      r.transformed.assign(t, t + n);
    }
    draws.push_back(std::move(r));
  }
};

// What a back end adds: the operations the base leaves open and its
// performance level.
class TestDevice : public BareG2DDevice {
 public:
  explicit TestDevice(G2DBaseShaderManager* manager, std::uint32_t index = 0) : BareG2DDevice(manager, index) {
    m_dwPerfLevel = 49;
  }
  std::uint32_t maxStreams = 16;
  std::uint32_t GetMaxVertexStreams() override { return maxStreams; }

  void SetStageRecord(std::uint32_t stage, const G2DTEXTURERECORD* r, float size) {
    m_stages[stage].record = r;
    m_stages[stage].size = size;
    m_stages[stage].mip = -1;
  }
  void SetTextureDistance(float d) { m_fTextureDistance = d; }
  const G2DVIEWPORT& Viewport() const { return m_viewport; }
  const RECT& ViewportRect() const { return m_viewportRect; }
  const MATRIXF32& Bone(std::uint32_t i) const { return m_bones[i]; }
};

class G2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_G2D = G2DProcess{};
    services->CreateTexture = [](const char* name, std::uint32_t, const std::uint32_t*, std::uint32_t count) -> IG2DTexture* {
      g_log.calls.push_back(std::string("texture ") + name + " " + std::to_string(count));
      return &s_halo;
    };
    services->CreateGeneralMaterial = [](std::uint32_t kind) -> IG2DMaterial* {
      s_materials.push_back(std::make_unique<RecordingMaterial>(kind));
      return s_materials.back().get();
    };
    g_log.calls.clear();
    m_dir = std::filesystem::temp_directory_path() /
            ("g2d_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
    m_configPath = (m_dir / "ozv.cfg").string();
    const char* saved = configuration_main_file_get();
    m_savedConfig = saved ? saved : "";
    write_config("[GRAPHICS]\n");
  }

  // Replaces the main settings file's text.
  void write_config(const std::string& text) {
    std::ofstream(m_configPath, std::ios::binary) << text;
    purge_reader(m_configPath.c_str());
    configuration_main_file_set(m_configPath.c_str());
  }
  void TearDown() override {
    configuration_main_file_set(m_savedConfig.c_str());
    purge_reader(m_configPath.c_str());
    std::filesystem::remove_all(m_dir);
    s_materials.clear();
    s_halo.refs = 1;
  }

  struct Free {
    void operator()(TestDevice* d) const { d->FreeDevice(1); }
  };
  using DevicePtr = std::unique_ptr<TestDevice, Free>;

  // A device made with the doubles, freed through the device list.
  DevicePtr make_device(std::uint32_t index = 0) { return DevicePtr(new TestDevice(&shaders, index)); }

  static inline RecordingTexture s_halo;
  static inline std::vector<std::unique_ptr<RecordingMaterial>> s_materials;
  std::filesystem::path m_dir;
  std::string m_configPath, m_savedConfig;
  ozv_test::ReportCapture reports;
  TScopedServices<G2dServices> services{g_G2dServices, {}};
  RecordingShaderManager shaders;
};

}  // namespace g2d_test
