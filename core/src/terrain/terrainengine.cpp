#include "core/src/terrain/terrainengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/src/api/chain/chain.h"
#include "core/src/api/chain/foregroundcallback.h"
#include "core/src/api/chain/jobscheduler.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/fecallbacks_iface.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/shell/shell_services.h"
#include "core/src/terrain/autogen/autogen_services.h"
#include "core/src/terrain/legacytmfio/legacytmfio_services.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/pipeline/producer.h"
#include "core/src/terrain/roundworld.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/terrain/terrainmodules_services.h"
#include "core/src/terrain/terrainview.h"
#include "core/src/terrain/texturing/texturing_services.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/weather/weather_services.h"
#include "core/src/window/awind.h"
#include "core/src/window/window_services.h"

namespace {

constexpr int kLoadingTerrain = 2;
constexpr int kLoadingTerrainData = 3;
constexpr int kLoadingComplete = 11;
// Chain codes the engine answers.
constexpr DWORD kMsgShutdown = 55;
constexpr DWORD kMsgNewMinute = 274;
constexpr DWORD kMsgUserPlaced = 275;
constexpr DWORD kMsgWeatherChanged = 307;
constexpr DWORD kMsgLoadingState = 401;

void report_not_primary() {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
}

// A [TERRAIN] integer of the program's configuration; false when the key is
// missing or its text starts with no number.
bool terrain_config_int(const char* key, long long* value) {
  char text[1024] = {};
  if (configuration_string_get("TERRAIN", key, text, sizeof text) <= 0) return false;
  return text_scan_integer(text, 10, value) != text;
}

// Water effects to the water reflection detail and the water error bias.
void water_effects_map(std::uint32_t effects, std::uint32_t* detail, float* bias) {
  *detail = 0;
  *bias = 0.0f;
  if (effects == 2 || effects == 3) {
    *bias = 1.0f;
  } else if (effects >= 4 && effects <= 7) {
    *detail = effects - 3;
  }
}

int days_in_year(int year) {
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 366 : 365;
}

// The difference of two tick counts that live in one calendar year,
// taken across the year's end the short way.
long long day_difference(int year, int day, int lastYear, int lastDay) {
  long long diff = static_cast<long long>(day) - lastDay;
  if (diff < -182) diff += days_in_year(lastYear);
  if (diff > 182) diff -= days_in_year(year);
  return diff;
}

// The texture level a texture resolution gives for a texture size: never
// below 0 (an unsigned difference would wrap to a huge level).
std::uint32_t texture_level(std::uint32_t resolution, std::uint32_t sizeExp) {
  return resolution > sizeExp ? resolution - sizeExp : 0;
}

}  // namespace

TerrainEngine::TerrainEngine() {
  if (g_AutogenServices.AutogenManagerCreate) m_pAutogen = g_AutogenServices.AutogenManagerCreate();
  if (g_TerrainElevationServices.RasterQuadManagerCreate)
    m_pRasterQuads = g_TerrainElevationServices.RasterQuadManagerCreate();
  if (g_TerrainElevationServices.TerrainDemProducerCreate)
    m_pDemProducer = g_TerrainElevationServices.TerrainDemProducerCreate();
  if (g_TerrainTexturingServices.TextureFileManagerCreate)
    m_pTextureFiles = g_TerrainTexturingServices.TextureFileManagerCreate();
  if (g_TerrainModulesServices.TextureNameLookUpCreate)
    m_pNameLookUp = g_TerrainModulesServices.TextureNameLookUpCreate();
  if (g_TerrainElevationServices.DemLightingProducerCreate)
    m_pLighting = g_TerrainElevationServices.DemLightingProducerCreate();
  if (g_TerrainElevationServices.ElevationQueryManagerCreate)
    m_pElevationQueries = g_TerrainElevationServices.ElevationQueryManagerCreate();
  if (g_TerrainDataServices.LegacyTmfIOCreate) m_pLegacyTmfIO = g_TerrainDataServices.LegacyTmfIOCreate();

  m_bChainInserted = chain_insert_with_data(CHAIN_MESSAGE, &HandleChainMessage, this, 0) == 0;
  if (!m_bChainInserted) OZV_ASSERT_MSG(false, "Failed to insert into message chain");

  long long exponent = 0;
  if (terrain_config_int("TEXTURE_SIZE_EXP", &exponent))
    m_uTextureSizeExp = static_cast<std::uint32_t>(std::clamp<long long>(
        exponent, G_TERRAIN_TEXTURE_SIZE_EXP_MIN, G_TERRAIN_TEXTURE_SIZE_EXP_MAX));

  const bool startAdded = g_SceneryServices.FeResetStartCallbackAdd &&
                          g_SceneryServices.FeResetStartCallbackAdd(FE_RESET_START_PRIORITY_TERRAIN,
                                                                    &FeDetachDataSources, this);
  if (!startAdded)
    OZV_ASSERT_MSG(false, "fe_reset_start_callback_add(FE_RESET_START_PRIORITY_TERRAIN, FeDetachDataSources, this)");
  const bool completeAdded = g_SceneryServices.FeResetCompleteCallbackAdd &&
                             g_SceneryServices.FeResetCompleteCallbackAdd(FE_RESET_COMPLETE_PRIORITY_TERRAIN,
                                                                          &FeAttachDataSources, this);
  if (!completeAdded)
    OZV_ASSERT_MSG(false,
                   "fe_reset_complete_callback_add(FE_RESET_COMPLETE_PRIORITY_TERRAIN, FeAttachDataSources, this)");
}

TerrainEngine::~TerrainEngine() {
  OZV_ASSERT(m_aTerrainViews.GetCount() == 0);
  StopWorkerFiber();

  if (!g_SceneryServices.FeResetStartCallbackRemove ||
      !g_SceneryServices.FeResetStartCallbackRemove(&FeDetachDataSources))
    OZV_ASSERT_MSG(false, "fe_reset_start_callback_remove(FeDetachDataSources)");
  if (!g_SceneryServices.FeResetCompleteCallbackRemove ||
      !g_SceneryServices.FeResetCompleteCallbackRemove(&FeAttachDataSources))
    OZV_ASSERT_MSG(false, "fe_reset_complete_callback_remove(FeAttachDataSources)");

  DetachDataSources(1);

  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) delete m_aTerrainViews[i];
  m_aTerrainViews.Clear();
  if (m_bChainInserted) chain_delete_with_data(CHAIN_MESSAGE, &HandleChainMessage, this, 0);

  if (g_AutogenServices.AutogenSharedDataRelease) g_AutogenServices.AutogenSharedDataRelease();
  if (m_pCompositor) m_pCompositor->Release();
  m_pCompositor = nullptr;
  if (m_pWeatherRasters) m_pWeatherRasters->Release();
  m_pWeatherRasters = nullptr;

  if (g_TerrainElevationServices.ElevationHeapCacheFlush) g_TerrainElevationServices.ElevationHeapCacheFlush();
  if (g_TerrainElevationServices.DemArrayIndexDeinit) g_TerrainElevationServices.DemArrayIndexDeinit();
  if (g_TerrainModulesServices.ClassificationRasterDeinit) g_TerrainModulesServices.ClassificationRasterDeinit();
  if (g_TerrainDataServices.VectorDataBagDeinit) g_TerrainDataServices.VectorDataBagDeinit();
  if (g_TerrainTexturingServices.CompositeTextureDeinit) g_TerrainTexturingServices.CompositeTextureDeinit();
  if (g_TerrainModulesServices.TerrainImageManagerTeardown) g_TerrainModulesServices.TerrainImageManagerTeardown();
  if (m_bTwoWayLocks && g_TerrainElevationServices.TwoWayLockDeinit) g_TerrainElevationServices.TwoWayLockDeinit();
  m_bTwoWayLocks = false;
  if (g_TerrainModulesServices.FlatteningQueueClear) g_TerrainModulesServices.FlatteningQueueClear();
  m_pWorkerFiber = nullptr;

  // The members, in reverse order of their making.
  if (m_pLegacyTmfIO) m_pLegacyTmfIO->Release();
  if (m_pElevationQueries) m_pElevationQueries->Release();
  if (g_TerrainModulesServices.TerrainImageManagerTeardown) g_TerrainModulesServices.TerrainImageManagerTeardown();
  if (m_pLighting) {
    m_pLighting->CancelAllRequests();
    m_pLighting->Release();
  }
  if (m_pNameLookUp) m_pNameLookUp->Release();
  if (m_pTextureFiles) m_pTextureFiles->Release();
  if (m_pDemProducer) {
    m_pDemProducer->CancelAllRequests();
    m_pDemProducer->Release();
  }
  if (m_pRasterQuads) m_pRasterQuads->Release();
  if (m_pAutogen) m_pAutogen->Release();
}

bool TerrainEngine::Init() {
  long long enable = 0;
  if (terrain_config_int("ENABLE", &enable)) m_bEnabled = enable != 0 ? 1 : 0;

  m_bTwoWayLocks = g_TerrainElevationServices.TwoWayLockInit && g_TerrainElevationServices.TwoWayLockInit() != 0;
  if (!m_bTwoWayLocks) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Pipeline::Init failed");
    return false;
  }
  if (g_TerrainElevationServices.PalettizedNormalInitializeLookupTables)
    g_TerrainElevationServices.PalettizedNormalInitializeLookupTables();

  if (g_TerrainModulesServices.WaterControllerCreate)
    g_pWaterController = g_TerrainModulesServices.WaterControllerCreate();

  if (m_pRasterQuads) m_pRasterQuads->SetDataSource(m_pLegacyTmfIO);
  if (g_TerrainModulesServices.ClassificationRasterInit &&
      !g_TerrainModulesServices.ClassificationRasterInit(m_pRasterQuads)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ClassificationRaster::Init failed");
    return false;
  }

  if (g_WeatherServices.CreateWeatherRasterProducer)
    m_pWeatherRasters = g_WeatherServices.CreateWeatherRasterProducer();
  if (!m_pWeatherRasters) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CreateWeatherRasterProducer failed");
    return false;
  }

  if (!g_TerrainDataServices.VectorDataBagInit || !g_TerrainDataServices.VectorDataBagInit()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "VectorDataBag::Init failed");
    return false;
  }

  if (g_TerrainTexturingServices.CreateTextureCompositor)
    m_pCompositor = g_TerrainTexturingServices.CreateTextureCompositor(this, m_pTextureFiles, m_pNameLookUp,
                                                                       m_pDemProducer, m_pLighting, m_pWeatherRasters);
  if (!m_pCompositor) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::Init: CreateTextureCompositor failed");
    return false;
  }

  OZV_ASSERT(m_pRasterQuads != NULL);
  if (g_TerrainModulesServices.TerrainImageManagerInit)
    g_TerrainModulesServices.TerrainImageManagerInit(m_pRasterQuads, m_pCompositor);
  return true;
}

std::int32_t TerrainEngine::PostCreationInit() {
  if (m_pAutogen) m_pAutogen->Init(m_pCompositor);
  SetSettings(&m_settings, 1);
  UpdateTime(1);
  long long debugDialog = 0;
  if (terrain_config_int("DEBUG_DIALOG", &debugDialog) && debugDialog != 0) CreateDebugWindow(nullptr);
  const std::int32_t attached = AttachDataSources();
  OZV_ASSERT_MSG(attached, "bRes");
  return m_bAttached;
}

// ---- data sources ---------------------------------------------------------

std::int32_t TerrainEngine::AttachDataSources() {
  if (m_bAttached) return m_bAttached;
  Pipeline::g_bPipelineAttached.store(1, std::memory_order_relaxed);
  bool ok = true;
  if (m_pNameLookUp && !m_pNameLookUp->AttachDataSources()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::AttachDataSources: TextureNameLookUp::AttachDataSources failed");
    ok = false;
  }
  if (ok && g_TerrainDataServices.VectorShapePropertiesTableAttachDataSources)
    g_TerrainDataServices.VectorShapePropertiesTableAttachDataSources();
  if (ok && (!m_pLegacyTmfIO || !m_pLegacyTmfIO->AttachDataSources())) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::AttachDataSources: LegacyTmfIO init failed");
    ok = false;
  }
  if (ok && (!m_pAutogen || !m_pAutogen->InitCoverageTable("Autogen\\TerrainAutogenClassDescriptions"))) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::AttachDataSources: failed to init AutoGen coverage table");
    ok = false;
  }
  if (ok) {
    StartWorkerFiber();
    m_bAttached = 1;
  } else {
    DetachDataSources(0);
  }
  return m_bAttached;
}

void TerrainEngine::FeAttachDataSources(void* engine) {
  if (!engine) return;
  if (!static_cast<TerrainEngine*>(engine)->AttachDataSources())
    OZV_ASSERT_MSG(false, "static_cast<TerrainEngine*>(pvTerrainEngine)->AttachDataSources()");
}

void TerrainEngine::FeDetachDataSources(void* engine) {
  if (engine) static_cast<TerrainEngine*>(engine)->DetachDataSources(0);
}

void TerrainEngine::DetachDataSources(int final) {
  report_not_primary();
  chain_broadcast(CHAIN_MESSAGE, TERRAIN_MSG_DATA_DETACHING, nullptr);
  Pipeline::g_bPipelineAttached.store(0, std::memory_order_relaxed);
  StopWorkerFiber();
  fe_process_all_requests(500, 0);
  if (g_WorldServices.SceneryDataBaseResetTerrainBatches) g_WorldServices.SceneryDataBaseResetTerrainBatches();
  if (m_pAutogen) {
    m_pAutogen->Reset();
    m_pAutogen->FreeCoverageTable();
  }
  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->Flush();
  if (m_pCompositor) m_pCompositor->CancelAllRequests();
  if (m_pWeatherRasters) m_pWeatherRasters->CancelAllRequests();
  if (m_pDemProducer) m_pDemProducer->CancelAllRequests();
  if (m_pLighting) m_pLighting->CancelAllRequests();
  if (m_pRasterQuads) m_pRasterQuads->CancelAllRequests();
  if (m_pLegacyTmfIO) m_pLegacyTmfIO->CancelAreaRequests();
  if (m_pTextureFiles) m_pTextureFiles->CancelAllRequests();
  if (ForegroundCallbackQueue* queue = GetForegroundCallbackQueue())
    if (queue->IsEnabled()) queue->ProcessPendingCallbacks(100000);
  if (m_pElevationQueries) m_pElevationQueries->Clear();
  if (g_TerrainModulesServices.FlatteningQueueClear) g_TerrainModulesServices.FlatteningQueueClear();
  if (g_TerrainModulesServices.TerrainImageManagerShutdown) g_TerrainModulesServices.TerrainImageManagerShutdown();
  if (g_TerrainModulesServices.ClassificationRasterFlushCache)
    g_TerrainModulesServices.ClassificationRasterFlushCache();
  if (m_pRasterQuads) m_pRasterQuads->ClearCache();
  if (g_TerrainDataServices.VectorDataBagCacheClear) g_TerrainDataServices.VectorDataBagCacheClear();
  if (g_TerrainDataServices.VectorDBFlush) g_TerrainDataServices.VectorDBFlush();
  if (m_pLegacyTmfIO) m_pLegacyTmfIO->DetachDataSources();
  if (g_TerrainDataServices.VectorShapePropertiesTableReset) g_TerrainDataServices.VectorShapePropertiesTableReset(final);
  if (m_pNameLookUp) m_pNameLookUp->DetachDataSources();
  if (m_pTextureFiles) m_pTextureFiles->ClearNameMap();
  if (g_TerrainTexturingServices.CompositeTextureFreePendingTextures)
    g_TerrainTexturingServices.CompositeTextureFreePendingTextures();
  if (g_TerrainTexturingServices.CompositeTextureHeapCachesFlush)
    g_TerrainTexturingServices.CompositeTextureHeapCachesFlush();
  m_bAttached = 0;
}

void TerrainEngine::ReattachDataSources() {
  const std::int32_t wasAttached = m_bAttached;
  DetachDataSources(0);
  if (wasAttached) AttachDataSources();
}

// ---- the worker -----------------------------------------------------------

void TerrainEngine::StartWorkerFiber() {
  if (!m_pWorkerFiber) {
    m_pWorkerFiber = new (std::nothrow) GenericJob<TerrainEngine>(this, FiberIDTerrainLoader, 0);
    if (!m_pWorkerFiber) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::StartWorkerFiber: Fiber allocation failed!");
      return;
    }
  }
  if (!m_pWorkerFiber->IsBusy() && m_pWorkerFiber->SubmitJob(&TerrainEngine::Work) != 0)
    OZV_ASSERT_MSG(false, "m_pWorkerFiber->SubmitJob(&TerrainEngine::Work) == 0x00000000");
}

void TerrainEngine::StopWorkerFiber() {
  if (m_pWorkerFiber && m_pWorkerFiber->IsBusy() && m_pWorkerFiber->CancelJob() != 0)
    OZV_ASSERT_MSG(false, "m_pWorkerFiber->CancelJob() == 0x00000000");
  m_pWorkerFiber = nullptr;
  m_pCurrentWorkerView = nullptr;
}

void TerrainEngine::CancelAllWork() {
  const bool hadJob = m_pWorkerFiber.Get() != nullptr;
  StopWorkerFiber();
  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->CancelJobs();
  if (hadJob) StartWorkerFiber();
}

void TerrainEngine::CancelWorkAndRequestReload() {
  if (m_aTerrainViews.GetCount() == 0) return;
  CancelAllWork();
  const bool held = g_ShellServices.LoadingHoldGet && g_ShellServices.LoadingHoldGet() != 0;
  if (!held && g_ShellServices.LoadingRequestState) g_ShellServices.LoadingRequestState(kLoadingTerrain);
}

int TerrainEngine::LoadingState() {
  return g_ShellServices.LoadingDisplayedStateGet ? g_ShellServices.LoadingDisplayedStateGet() : -1;
}

bool TerrainEngine::LoadingComplete() {
  const int requested = g_ShellServices.LoadingRequestedStateGet ? g_ShellServices.LoadingRequestedStateGet() : -1;
  return LoadingState() == kLoadingComplete && requested >= kLoadingComplete;
}

void TerrainEngine::ProcessView(TerrainView* view, bool loadingComplete) {
  m_pCurrentWorkerView = view;
  if (view->m_bPovValid && view->m_bEnableWork) {
    if (loadingComplete) {
      view->m_bLoading = 0;
      if (view->m_bNeedsQuickInit)
        view->QuickInitNewView();
      else
        view->IncrementalLoad();
    } else {
      view->FullLoad();
    }
  }
  m_pCurrentWorkerView = nullptr;
}

int TerrainEngine::Work() {
  for (;;) {
    if (chain_yield(1) == 0) {
      for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->CancelJobs();
      return 0;
    }
    if (!m_bEnabled) continue;
    if (g_TerrainModulesServices.FlatteningProcess) g_TerrainModulesServices.FlatteningProcess(this);
    const bool complete = LoadingComplete();
    if (complete) {
      for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) ProcessView(m_aTerrainViews[i], true);
    } else {
      const int state = LoadingState();
      if (state == kLoadingTerrain) {
        for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) ProcessView(m_aTerrainViews[i], false);
        continue;
      }
      if (state != kLoadingTerrainData && state != 4) continue;
    }
    if (m_pAutogen && !m_pAutogen->IsJobBusy() && m_pAutogen->GetPendingRequestCount() > 0) m_pAutogen->SubmitJob();
  }
}

std::uint32_t TerrainEngine::QueryWorkRemaining() {
  if (!m_bEnabled) return 0;
  switch (LoadingState()) {
    case kLoadingTerrain: {
      std::uint32_t total = 0;
      for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) total += m_aTerrainViews[i]->QueryWorkRemaining();
      return total;
    }
    case kLoadingTerrainData:
      return m_pAutogen ? m_pAutogen->GetPendingRequestCount() : 0;
    default:
      return 0;
  }
}

// ---- time, messages, weather ---------------------------------------------

void TerrainEngine::UpdateTime(int force) {
  report_not_primary();
  TIME_INFO_FIELDS now{};
  if (!g_VisualFxServices.TimeInfoFieldsGet || !g_VisualFxServices.TimeInfoFieldsGet(&now)) return;
  const long long days = day_difference(now.zuluYear, now.zuluDayOfYear, m_iLastZuluYear, m_iLastZuluDay);
  const long long minutes = (days * 24 - m_iLastZuluHour + now.zuluHour) * 60 - m_iLastZuluMinute + now.zuluMinute;
  m_iLastZuluYear = now.zuluYear;
  m_iLastZuluDay = now.zuluDayOfYear;
  m_iLastZuluHour = now.zuluHour;
  m_iLastZuluMinute = now.zuluMinute;
  const bool jump = minutes >= 60 || minutes <= -60;
  if (jump) force = 1;
  const std::int32_t month = std::clamp(now.zuluMonth, 1, 12) - 1;
  if (month != m_iMonthIndex || force) {
    m_iMonthIndex = month;
    if (g_TerrainModulesServices.ClassificationRasterSetMonth)
      g_TerrainModulesServices.ClassificationRasterSetMonth(m_iMonthIndex);
  }
  if (jump) CancelWorkAndRequestReload();
}

void TerrainEngine::HandleChainMessage(DWORD code, void* data, void* engine, ULONGLONG /*argument*/) {
  auto* self = static_cast<TerrainEngine*>(engine);
  switch (code) {
    case kMsgShutdown:
    case kMsgNewMinute:
    case kMsgUserPlaced:
    case kMsgWeatherChanged:
      if (!self) {
        OZV_ASSERT_MSG(false, "pTerrainEngine");
        return;
      }
      break;
    default:
      break;
  }
  switch (code) {
    case kMsgShutdown:
      self->m_bShuttingDown = 1;
      if (self->m_pTextureFiles) self->m_pTextureFiles->SetShutdown();
      if (self->m_pAutogen) self->m_pAutogen->SetShutdown();
      self->DetachDataSources(0);
      break;
    case kMsgNewMinute:
    case kMsgUserPlaced:
      self->UpdateTime(0);
      break;
    case kMsgWeatherChanged:
      self->SetWaterDetailType();
      break;
    case kMsgLoadingState: {
      if (!self) return;
      const auto state = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
      if (state == 0 && self->m_pAutogen) self->m_pAutogen->Reset();
      if (state == kLoadingTerrainData && self->m_pElevationQueries)
        self->m_pElevationQueries->SendGlobalChangeNotification();
      break;
    }
    default:
      break;
  }
}

void TerrainEngine::SetWaterDetailType() {
  report_not_primary();
  TerrainView* view = GetMainWindowView();
  if (!view) return;
  const QMIC center = view->GetPovCenter();
  const LATLONALT where = QmicToLatLonAlt(center);
  int precipitation = 0;
  if (!g_WeatherServices.WeatherGetPrecipConditionsAtLla) {
    OZV_ASSERT_MSG(false, "WeatherSystem::GetInstance()");
    return;
  }
  if (!g_WeatherServices.WeatherGetPrecipConditionsAtLla(&where, &precipitation)) return;
  if (CTerrainRenderer* renderer = view->GetRenderer()) renderer->SetPrecipitationWater(precipitation == 1 ? 1 : 0);
}

// ---- settings -------------------------------------------------------------

std::uint32_t TerrainEngine::GetTerrainTextureSizeExpMax() {
  OZV_ASSERT(m_uTextureSizeExp <= G_TERRAIN_TEXTURE_SIZE_EXP_MAX);
  return m_uTextureSizeExp;
}

void TerrainEngine::GetSettings(TERRAIN_SETTINGS* settings) {
  if (!settings) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetSettings: bad params");
    return;
  }
  *settings = m_settings;
}

void TerrainEngine::ApplyMeshResolution(std::uint32_t resolution) {
  m_settings.meshResolution = std::clamp<std::uint32_t>(resolution, 15, 29);
  std::uint32_t level = 0;
  if (resolution < 6)
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Mesh resolution is too low");
  else
    level = resolution - 6;
  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->SetMeshResolution(level);
}

void TerrainEngine::SetViewMaxLevel(std::uint32_t level) {
  if (level >= 30) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::SetViewMaxLevel: max level out of range");
    return;
  }
  m_uViewMaxLevel = level;
  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->SetMaxLevel(level);
}

void TerrainEngine::SetSettings(const TERRAIN_SETTINGS* settings, std::int32_t force) {
  if (!settings) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::SetSettings: bad params");
    return;
  }
  // The record may be the engine's own.
  const TERRAIN_SETTINGS in = *settings;
  bool reattach = force != 0;
  bool reload = force != 0;
  auto raiseBoth = [&] { reattach = reload = true; };

  // 1. Detail texture and water effects.
  const bool detailChanged = force || in.detailTexture != m_settings.detailTexture;
  m_settings.detailTexture = in.detailTexture;
  const bool waterChanged = force || in.waterEffects != m_settings.waterEffects;
  if (waterChanged) {
    if ((m_settings.waterEffects < 4) != (in.waterEffects < 4)) raiseBoth();
    m_settings.waterEffects = in.waterEffects;
    std::uint32_t detail = 0;
    float bias = 0.0f;
    water_effects_map(in.waterEffects, &detail, &bias);
    const bool same = !force && g_pWaterController && g_TerrainModulesServices.WaterControllerReflectionDetail &&
                      g_TerrainModulesServices.WaterControllerReflectionDetail(g_pWaterController) == detail;
    if (!same && g_TerrainModulesServices.GlobalWaterSetReflectionDetail)
      g_TerrainModulesServices.GlobalWaterSetReflectionDetail(detail);
    if (force || bias != g_fWaterErrorFactorBias) {
      raiseBoth();
      g_fWaterErrorFactorBias = bias;
    }
  }
  if (detailChanged || waterChanged) {
    for (int i = 0; i < m_aTerrainViews.GetCount(); ++i)
      if (CTerrainRenderer* renderer = m_aTerrainViews[i]->GetRenderer())
        renderer->SetDetailLevels(m_settings.detailTexture, m_settings.waterEffects);
  }

  // 2. Texture resolution.
  if (force || in.textureResolution != m_settings.textureResolution) {
    m_settings.textureResolution = in.textureResolution;
    for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) {
      TerrainView* view = m_aTerrainViews[i];
      view->SetMaxTextureLevel(texture_level(in.textureResolution, view->GetTextureSizeExp()));
    }
    raiseBoth();
  }

  // 3. Mesh complexity.
  const std::uint32_t d = texture_level(m_settings.textureResolution, m_uTextureSizeExp);
  // Compared with the value asked for: views take it unclamped.
  if (force || in.meshComplexity != m_uMeshComplexityRequested) {
    m_uMeshComplexityRequested = in.meshComplexity;
    m_settings.meshComplexity = std::min<std::uint32_t>(in.meshComplexity, 100);
    for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->SetMeshComplexity(in.meshComplexity);
    raiseBoth();
  }

  // 4. Mesh resolution: compared with what was asked for last, not with the
  // clamped value kept, so an unchanged record changes nothing.
  const std::uint32_t r = std::max(d + 1, in.meshResolution);
  if (force || r != m_uMeshResolutionRequested) {
    m_uMeshResolutionRequested = r;
    ApplyMeshResolution(r);
    raiseBoth();
  }

  // 5. Autogen density.
  if (force || in.autogenDensity != m_settings.autogenDensity) {
    m_settings.autogenDensity = in.autogenDensity;
    if (m_pAutogen) m_pAutogen->SetDensityIndex(std::min<std::uint32_t>(in.autogenDensity, 5));
    reload = true;
  }

  // 6. Autogen effects.
  if (force || in.autogenEffects != m_settings.autogenEffects) {
    m_settings.autogenEffects = in.autogenEffects;
    if (m_pAutogen) m_pAutogen->SetEffects(in.autogenEffects);
    raiseBoth();
  }

  // 7. LOD radius: a radius that is not a positive number is ignored, and a
  // large one bounded, so that no view cache is asked for a window of
  // millions of cells.
  if (std::isfinite(in.lodRadius) && in.lodRadius > 0.0) {
    const double radius = std::min(in.lodRadius, TERRAIN_LOD_RADIUS_MAX);
    if (force || std::fabs(radius - m_settings.lodRadius) >= 0.0001) {
      m_settings.lodRadius = radius;
      for (int i = 0; i < m_aTerrainViews.GetCount(); ++i)
        m_aTerrainViews[i]->SetRadius(static_cast<float>(radius));
      raiseBoth();
    }
  }

  // 8. Ground shadows.
  if (force || in.groundShadows != m_settings.groundShadows) {
    m_settings.groundShadows = in.groundShadows;
    for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->SetObjectShadows(in.groundShadows);
    raiseBoth();
  }

  // 9. View maximum level.
  const std::uint32_t meshLevel = m_settings.meshResolution - 6;
  const std::uint32_t m = std::max<std::uint32_t>(7, std::max(d, meshLevel));
  if (force || m != m_uViewMaxLevel) {
    SetViewMaxLevel(m);
    reload = true;
  }

  // 10.
  if (reattach) {
    ReattachDataSources();
    CancelWorkAndRequestReload();
  } else if (reload) {
    CancelWorkAndRequestReload();
  }
}

std::uint32_t TerrainEngine::GetAutogenDensityPercent() {
  static constexpr std::uint32_t kPercent[6] = {0, 10, 20, 45, 70, 100};
  return kPercent[std::min<std::uint32_t>(m_settings.autogenDensity, 5)];
}

std::uint32_t TerrainEngine::GetAutogenObjects(const QMID* cell, TERRAIN_AUTOGEN_CALLBACK callback, void* userData) {
  if (std::min<std::uint32_t>(m_settings.autogenDensity, 5) == 0) return 0;
  return m_pAutogen ? m_pAutogen->AddRequest(cell, callback, userData) : 0;
}

void TerrainEngine::PurgeAutogenRequest(std::uint32_t id, std::uint32_t flag) {
  if (m_pAutogen) m_pAutogen->PurgeRequest(id, flag);
}

std::uint32_t TerrainEngine::LookUpShapePropertiesForObject(const GUID* shapeProperty) {
  if (!shapeProperty || !g_TerrainDataServices.VectorShapePropertiesTableLookUp) return 0;
  std::uint32_t shape = 0;
  return g_TerrainDataServices.VectorShapePropertiesTableLookUp(shapeProperty, &shape) ? shape : 0;
}

void TerrainEngine::RefreshTextures() {
  if (m_pTextureFiles) {
    m_pTextureFiles->CancelAllRequests();
    m_pTextureFiles->ClearNameMap();
  }
  for (int i = 0; i < m_aTerrainViews.GetCount(); ++i) m_aTerrainViews[i]->FlagTexturesToBeRebuilt();
}

void TerrainEngine::CreateDebugWindow(void* parent) {
  if (g_TerrainModulesServices.DebugWindowCreate) g_TerrainModulesServices.DebugWindowCreate(this, parent);
}

// ---- views ------------------------------------------------------------------

TerrainView* TerrainEngine::CreateView(AWIND* window) {
  if (!g_TerrainModulesServices.TerrainViewCreate) return nullptr;
  const TERRAIN_VIEW_CREATE params{window,          &m_ellipsoid, m_pDemProducer,     m_pCompositor,
                                   m_pWeatherRasters, m_pRasterQuads, m_pLighting, m_pElevationQueries,
                                   GetTerrainTextureSizeExpMax()};
  TerrainView* view = g_TerrainModulesServices.TerrainViewCreate(&params);
  if (!view) return nullptr;
  view->SetRadius(static_cast<float>(m_settings.lodRadius));
  view->SetMaxLevel(m_uViewMaxLevel);
  view->SetMeshComplexity(m_settings.meshComplexity);
  const std::uint32_t r = m_uMeshResolutionRequested ? m_uMeshResolutionRequested : m_settings.meshResolution;
  if (r < 6) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Mesh resolution is too low");
  view->SetMeshResolution(r < 6 ? 0 : r - 6);
  if (CTerrainRenderer* renderer = view->GetRenderer())
    renderer->SetDetailLevels(m_settings.detailTexture, m_settings.waterEffects);
  view->SetMaxTextureLevel(texture_level(m_settings.textureResolution, view->GetTextureSizeExp()));
  view->SetObjectShadows(m_settings.groundShadows);
  if (!m_aTerrainViews.PushBack(view)) {
    delete view;
    return nullptr;
  }
  return view;
}

void TerrainEngine::FreeView(TerrainView* view) {
  report_not_primary();
  if (!view) return;
  int index = 0;
  while (index < m_aTerrainViews.GetCount() && m_aTerrainViews[index] != view) ++index;
  if (index >= m_aTerrainViews.GetCount()) {
    OZV_ASSERT_MSG(false, "iView < m_aTerrainViews.Size()");
    return;
  }
  const bool current = view == m_pCurrentWorkerView;
  if (current) StopWorkerFiber();
  delete view;
  m_aTerrainViews.Remove(index);
  if (current && !m_bShuttingDown) StartWorkerFiber();
}

TerrainView* TerrainEngine::GetMainWindowView() {
  AWIND* window = g_WindowServices.WindowGetMainView ? g_WindowServices.WindowGetMainView() : nullptr;
  return window ? window->pTerrainView : nullptr;
}

std::int32_t TerrainEngine::EnqueueFlatteningPolygon(VectorDataBag* bag, std::int32_t kind, std::uint32_t count,
                                                     const LATLONALT* points) {
  if (!g_TerrainModulesServices.FlatteningEnqueue) return -1;
  return g_TerrainModulesServices.FlatteningEnqueue(this, bag, kind, count, points);
}

std::int32_t TerrainEngine::ComputeRoundWorldMatrix(const double* pointA, const double* pointB, float* matrix) {
  if (!matrix || !pointA || !pointB) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::ComputeRoundWorldMatrix: bad params");
    return -1;
  }
  MATRIXF32 m;
  round_world_matrix(m_ellipsoid, pointA, pointB, &m);
  std::memcpy(matrix, &m, sizeof m);
  return 0;
}

std::int32_t TerrainEngine::ComputeRelativeRotation(const double* pointA, const double* pointB, float* vector) {
  if (!pointA || !pointB || !vector) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::ComputeRelativeRotation: bad params");
    return -1;
  }
  round_world_relative(m_ellipsoid, pointA, pointB, vector);
  return 0;
}

std::int32_t TerrainEngine::ConvertGeodeticPoints(const double* reference, void* vertices, std::uint32_t count,
                                                  std::uint32_t stride, bool yield) {
  if (count == 0) return 0;
  if (!reference || !vertices) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TerrainEngine::ConvertGeodeticPoints: bad params");
    return -1;
  }
  return round_world_convert(m_ellipsoid, reference, vertices, count, stride, yield, &chain_yield);
}
