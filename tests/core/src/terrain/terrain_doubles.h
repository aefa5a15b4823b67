// Doubles of everything the terrain engine drives: the data sources,
// producers and managers of the terrain subsystems around it, its own
// modules (views, water, names, images) and the shell's loading screen and
// scenery reset lists. Every call they receive goes to one log, so tests
// can check what the engine did and in which order.
#pragma once


#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/include/tservicetable.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/shell/shell_services.h"
#include "core/src/terrain/autogen/autogen_services.h"
#include "core/src/terrain/legacytmfio/legacytmfio_services.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/pipeline/producer.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/terrain/terrainmodules_services.h"
#include "core/src/terrain/terrainview.h"
#include "core/src/terrain/texturing/texturing_services.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/window_services.h"

namespace terrain_test {

// What the doubles were asked, in order.
struct Log {
  std::vector<std::string> calls;
  void add(const std::string& call) { calls.push_back(call); }
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  bool has(const std::string& call) const { return count(call) > 0; }
  // The calls from the first `call` on (all of them when absent).
  std::vector<std::string> from(const std::string& call) const {
    auto it = std::find(calls.begin(), calls.end(), call);
    return std::vector<std::string>(it == calls.end() ? calls.begin() : it, calls.end());
  }
  void clear() { calls.clear(); }
};

inline Log& log() {
  static Log s_log;
  return s_log;
}

// Switches the tests turn to make one part fail or go missing.
struct Switches {
  bool twoWayLocks = true;
  bool weatherRasters = true;
  bool vectorBags = true;
  bool compositor = true;
  bool legacyReader = true;
  bool legacyAttach = true;
  bool coverageTable = true;
  bool namesAttach = true;
  bool views = true;
  std::uint32_t waterDetail = 0;
  int loadingDisplayed = 12;
  int loadingRequested = 12;
  int loadingHold = 0;
  TIME_INFO_FIELDS time{};
  bool hasTime = true;
  int precipitation = 0;
  // Live objects the engine was given and has not released.
  int live = 0;
};

inline Switches& sw() {
  static Switches s;
  return s;
}

template <class Interface>
class Logged : public Interface {
 public:
  explicit Logged(std::string name) : m_name(std::move(name)) { ++sw().live; }
  virtual ~Logged() = default;
  void Release() override {
    log().add(m_name + ".Release");
    --sw().live;
    delete this;
  }

 protected:
  void add(const char* what) { log().add(m_name + "." + what); }
  std::string m_name;
};

class LegacyReaderDouble final : public Logged<ILegacyTmfIO> {
 public:
  LegacyReaderDouble() : Logged("LegacyTmfIO") {}
  int AttachDataSources() override {
    add("Attach");
    return sw().legacyAttach ? 1 : 0;
  }
  void DetachDataSources() override { add("Detach"); }
  void CancelAreaRequests() override { add("CancelAreaRequests"); }
};

class RasterQuadsDouble final : public Logged<IRasterQuadManager> {
 public:
  RasterQuadsDouble() : Logged("RasterQuads") {}
  void SetDataSource(ILegacyTmfIO*) override { add("SetDataSource"); }
  void CancelAllRequests() override { add("CancelAllRequests"); }
  void ClearCache() override { add("ClearCache"); }
  TSmartPtr<RasterDB::RasterQuadRequest> RequestRasterQuad(const RasterDB::RasterQuadKey&,
                                                           RasterDB::RasterQuadRequest::ICompletionCallback*) override {
    add("RequestRasterQuad");
    return TSmartPtr<RasterDB::RasterQuadRequest>();
  }
};

// The elevation producer over the real producer base: its requests are
// merged, started and cancelled as the engine's would be.
struct DemKey {
  std::uint32_t u, v, level;
  std::uint32_t HashSum() const { return u + v + level; }
  friend bool operator==(const DemKey&, const DemKey&) = default;
};
struct DemArray : IRefCount {};
class DemRequest : public Pipeline::TRequest<DemKey, TSmartPtr<DemArray>> {
 public:
  explicit DemRequest(const DemKey& key) : TRequest(key) {}
};

class DemDouble final : public Logged<ITerrainDemProducer>, public Pipeline::TProducer<DemKey, DemRequest> {
 public:
  DemDouble() : Logged("Dem") { last() = this; }
  ~DemDouble() override {
    if (last() == this) last() = nullptr;
  }
  void CancelAllRequests() override {
    add("CancelAllRequests");
    TProducer::CancelAllRequests();
  }
  void HandleRequest(DemRequest*) override { add("HandleRequest"); }
  static DemDouble*& last() {
    static DemDouble* s = nullptr;
    return s;
  }
};

class LightingDouble final : public Logged<IDemLightingProducer> {
 public:
  LightingDouble() : Logged("Lighting") {}
  void CancelAllRequests() override { add("CancelAllRequests"); }
};

class ElevationQueriesDouble final : public Logged<IElevationQueryManager> {
 public:
  ElevationQueriesDouble() : Logged("Elevation") {}
  // What every query answers.
  inline static int s_result = 0;
  int QueryElevation(const QMIC*, std::int32_t, double* elevation, double*, std::int32_t*) override {
    add("Query");
    if (elevation) *elevation = 123.0;
    return s_result;
  }
  void Clear() override { add("Clear"); }
  void SendGlobalChangeNotification() override { add("GlobalChange"); }
};

class CompositorDouble final : public Logged<ITextureCompositor> {
 public:
  CompositorDouble() : Logged("Compositor") {}
  void CancelAllRequests() override { add("CancelAllRequests"); }
};

class TextureFilesDouble final : public Logged<ITextureFileManager> {
 public:
  TextureFilesDouble() : Logged("TextureFiles") {}
  void CancelAllRequests() override { add("CancelAllRequests"); }
  void ClearNameMap() override { add("ClearNameMap"); }
  void SetShutdown() override { add("SetShutdown"); }
};

class WeatherRastersDouble final : public Logged<IWeatherRasterProducer> {
 public:
  WeatherRastersDouble() : Logged("WeatherRasters") {}
  void CancelAllRequests() override { add("CancelAllRequests"); }
};

class NamesDouble final : public Logged<TextureNameLookUp> {
 public:
  NamesDouble() : Logged("Names") {}
  bool AttachDataSources() override {
    add("Attach");
    return sw().namesAttach;
  }
  void DetachDataSources() override { add("Detach"); }
};

class AutogenDouble final : public Logged<IAutogenManager> {
 public:
  AutogenDouble() : Logged("Autogen") {}
  void Init(ITextureCompositor*) override { add("Init"); }
  int InitCoverageTable(const char* path) override {
    log().add(std::string("Autogen.InitCoverageTable ") + path);
    return sw().coverageTable ? 1 : 0;
  }
  void FreeCoverageTable() override { add("FreeCoverageTable"); }
  void Reset() override { add("Reset"); }
  std::uint32_t AddRequest(const QMID*, AUTOGEN_REQUEST_CALLBACK, void*) override {
    add("AddRequest");
    return 77;
  }
  void PurgeRequest(std::uint32_t id, std::uint32_t flag) override {
    log().add("Autogen.PurgeRequest " + std::to_string(id) + " " + std::to_string(flag));
  }
  void SetDensityIndex(std::uint32_t index) override { log().add("Autogen.Density " + std::to_string(index)); }
  void SetEffects(std::uint32_t effects) override { log().add("Autogen.Effects " + std::to_string(effects)); }
  std::uint32_t GetPendingRequestCount() override { return pending; }
  bool IsJobBusy() override { return false; }
  void SubmitJob() override { add("SubmitJob"); }
  void SetShutdown() override { add("SetShutdown"); }
  std::uint32_t pending = 0;
};

class RendererDouble final : public CTerrainRenderer {
 public:
  void SetDetailLevels(std::uint32_t detail, std::uint32_t water) override {
    log().add("Renderer.SetDetailLevels " + std::to_string(detail) + " " + std::to_string(water));
  }
  void RenderWaterLayer(std::int32_t pass) override { log().add("Renderer.Water " + std::to_string(pass)); }
  void SetPrecipitationWater(std::int32_t on) override { log().add("Renderer.Precipitation " + std::to_string(on)); }
};

// A view that keeps what it was given.
class ViewDouble final : public TerrainView {
 public:
  ViewDouble() { ++sw().live; }
  ~ViewDouble() override {
    log().add("View.Delete");
    --sw().live;
  }
  void SetRadius(float r) override { radius = r; }
  void SetMaxLevel(std::uint32_t level) override { maxLevel = level; }
  void SetMeshComplexity(std::uint32_t c) override { complexity = c; }
  void SetMeshResolution(std::uint32_t level) override { maxElevationLevel = level; }
  void SetMaxTextureLevel(std::uint32_t level) override { maxTextureLevel = level; }
  void SetObjectShadows(std::uint32_t on) override { shadows = on; }
  std::uint32_t GetTextureSizeExp() override { return 8; }
  CTerrainRenderer* GetRenderer() override { return &renderer; }
  void Flush() override { log().add("View.Flush"); }
  void CancelJobs() override { log().add("View.CancelJobs"); }
  std::uint32_t QueryWorkRemaining() override { return 5; }
  void FullLoad() override { log().add("View.FullLoad"); }
  void IncrementalLoad() override { log().add("View.IncrementalLoad"); }
  void QuickInitNewView() override { log().add("View.QuickInit"); }
  void FlagTexturesToBeRebuilt() override { log().add("View.FlagTextures"); }
  void SetPOV(double, double, double, const MATRIXF32*) override { log().add("View.SetPOV"); }
  void ComputeVisibility() override { log().add("View.ComputeVisibility"); }
  void Render() override { log().add("View.Render"); }
  QMIC GetPovCenter() override { return QMIC{}; }

  RendererDouble renderer;
  float radius = 0.0f;
  std::uint32_t maxLevel = 0, complexity = 0, maxElevationLevel = 0, maxTextureLevel = 0, shadows = 0;
};

inline int& water_controller_token() {
  static int token = 0;
  return token;
}

// Fills every table the engine reads with the doubles above; everything
// comes back as it was when it goes.
class TerrainWorld {
 public:
  TerrainWorld() {
    log().clear();
    sw() = Switches{};
    sw().time.zuluYear = 2024;
    sw().time.zuluMonth = 3;
    sw().time.zuluDayOfYear = 70;
    sw().time.zuluHour = 12;

    m_data->LegacyTmfIOCreate = []() -> ILegacyTmfIO* {
      return sw().legacyReader ? new LegacyReaderDouble : nullptr;
    };
    m_data->VectorShapePropertiesTableAttachDataSources = [] { log().add("ShapeProperties.Attach"); };
    m_data->VectorShapePropertiesTableReset = [](int final) { log().add("ShapeProperties.Reset " + std::to_string(final)); };
    m_data->VectorShapePropertiesTableLookUp = [](const GUID*, std::uint32_t* shape) {
      *shape = 9;
      return true;
    };
    m_data->VectorDataBagInit = [] { return sw().vectorBags ? 1 : 0; };
    m_data->VectorDataBagDeinit = [] { log().add("VectorDataBag.Deinit"); };
    m_data->VectorDataBagCacheClear = [] { log().add("VectorDataBag.CacheClear"); };
    m_data->VectorDBFlush = [] { log().add("VectorDB.Flush"); };
    m_data->VectorDBRelease = [] { log().add("VectorDB.Release"); };

    m_elevation->TwoWayLockInit = [] { return sw().twoWayLocks ? 1 : 0; };
    m_elevation->TwoWayLockDeinit = [] { log().add("TwoWayLock.Deinit"); };
    m_elevation->RasterQuadManagerCreate = []() -> IRasterQuadManager* { return new RasterQuadsDouble; };
    m_elevation->TerrainDemProducerCreate = []() -> ITerrainDemProducer* { return new DemDouble; };
    m_elevation->DemLightingProducerCreate = []() -> IDemLightingProducer* { return new LightingDouble; };
    m_elevation->ElevationQueryManagerCreate = []() -> IElevationQueryManager* { return new ElevationQueriesDouble; };

    m_texturing->CreateTextureCompositor = [](ITerrainEngine*, ITextureFileManager*, TextureNameLookUp*,
                                              ITerrainDemProducer*, IDemLightingProducer*,
                                              IWeatherRasterProducer*) -> ITextureCompositor* {
      return sw().compositor ? new CompositorDouble : nullptr;
    };
    m_texturing->TextureFileManagerCreate = []() -> ITextureFileManager* { return new TextureFilesDouble; };
    m_texturing->CompositeTextureFreePendingTextures = [] { log().add("CompositeTexture.FreePending"); };
    m_texturing->CompositeTextureHeapCachesFlush = [] { log().add("CompositeTexture.HeapCachesFlush"); };

    m_autogen->AutogenManagerCreate = []() -> IAutogenManager* {
      auto* manager = new AutogenDouble;
      last_autogen() = manager;
      return manager;
    };

    m_weather->CreateWeatherRasterProducer = []() -> IWeatherRasterProducer* {
      return sw().weatherRasters ? new WeatherRastersDouble : nullptr;
    };
    m_weather->WeatherGetPrecipConditionsAtLla = [](const LATLONALT*, int* kind) {
      *kind = sw().precipitation;
      return true;
    };

    m_modules->TerrainViewCreate = [](const TERRAIN_VIEW_CREATE*) -> TerrainView* {
      return sw().views ? new ViewDouble : nullptr;
    };
    m_modules->WaterControllerCreate = []() {
      ++sw().live;
      return reinterpret_cast<WaterController*>(&water_controller_token());
    };
    m_modules->WaterControllerDelete = [](WaterController*) {
      log().add("WaterController.Delete");
      --sw().live;
    };
    m_modules->WaterControllerReflectionDetail = [](WaterController*) { return sw().waterDetail; };
    m_modules->GlobalWaterSetReflectionDetail = [](std::uint32_t detail) {
      sw().waterDetail = detail;
      log().add("Water.Detail " + std::to_string(detail));
    };
    m_modules->ClassificationRasterSetMonth = [](std::int32_t month) { log().add("SetMonth " + std::to_string(month)); };
    m_modules->ClassificationRasterFlushCache = [] { log().add("ClassificationRaster.FlushCache"); };
    m_modules->TextureNameLookUpCreate = []() -> TextureNameLookUp* { return new NamesDouble; };
    m_modules->TerrainImageManagerShutdown = [] { log().add("TerrainImages.Shutdown"); };
    m_modules->FlatteningQueueClear = [] { log().add("Flattening.Clear"); };
    m_modules->DebugWindowCreate = [](ITerrainEngine*, void*) { log().add("DebugWindow"); };

    m_shell->LoadingDisplayedStateGet = [] { return sw().loadingDisplayed; };
    m_shell->LoadingRequestedStateGet = [] { return sw().loadingRequested; };
    m_shell->LoadingHoldGet = [] { return sw().loadingHold; };
    m_shell->LoadingRequestState = [](int state) {
      log().add("Loading.Request " + std::to_string(state));
      return 1;
    };

    m_scenery->FeResetStartCallbackAdd = [](std::int32_t priority, void (*)(void*), void*) {
      log().add("ResetStart.Add " + std::to_string(priority));
      return true;
    };
    m_scenery->FeResetCompleteCallbackAdd = [](std::int32_t priority, void (*)(void*), void*) {
      log().add("ResetComplete.Add " + std::to_string(priority));
      return true;
    };
    m_scenery->FeResetStartCallbackRemove = [](void (*)(void*)) { return true; };
    m_scenery->FeResetCompleteCallbackRemove = [](void (*)(void*)) { return true; };
    m_scenery->FeProcessAllRequests = [](DWORD, int) { log().add("Fe.ProcessAll"); };
    m_world->SceneryDataBaseResetTerrainBatches = [] { log().add("SceneryDB.Reset"); };

    m_visualfx->TimeInfoFieldsGet = [](TIME_INFO_FIELDS* out) {
      *out = sw().time;
      return sw().hasTime;
    };
    m_window->WindowGetMainView = [] { return main_window(); };
    chain_insert(CHAIN_MESSAGE, &chain_watch);
  }
  ~TerrainWorld() { chain_delete(CHAIN_MESSAGE, &chain_watch); }
  TerrainWorld(const TerrainWorld&) = delete;
  TerrainWorld& operator=(const TerrainWorld&) = delete;

  // The record the main 3-D view answers with; null for none.
  static AWIND*& main_window() {
    static AWIND* s = nullptr;
    return s;
  }
  static AutogenDouble*& last_autogen() {
    static AutogenDouble* s = nullptr;
    return s;
  }

  TScopedServices<TerrainDataServices> m_data{g_TerrainDataServices, {}};
  TScopedServices<TerrainElevationServices> m_elevation{g_TerrainElevationServices, {}};
  TScopedServices<TerrainTexturingServices> m_texturing{g_TerrainTexturingServices, {}};
  TScopedServices<AutogenServices> m_autogen{g_AutogenServices, {}};
  TScopedServices<WeatherServices> m_weather{g_WeatherServices, {}};
  TScopedServices<TerrainModulesServices> m_modules{g_TerrainModulesServices, {}};
  TScopedServices<ShellServices> m_shell{g_ShellServices, {}};
  TScopedServices<SceneryServices> m_scenery{g_SceneryServices, {}};
  TScopedServices<WorldServices> m_world{g_WorldServices, {}};
  TScopedServices<VisualFxServices> m_visualfx{g_VisualFxServices, {}};
  TScopedServices<WindowServices> m_window{g_WindowServices, {}};

 private:
  static void chain_watch(DWORD code, void*) {
    if (code == 448) log().add("Chain.448");
  }
};

}  // namespace terrain_test
