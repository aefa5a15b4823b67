#include "core/src/terrain/terrainengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/src/terrain/pipeline/producer.h"
#include "core/src/terrain/terrain.h"
#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/core/src/terrain/terrain_doubles.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

using terrain_test::log;
using terrain_test::sw;
using terrain_test::ViewDouble;

class TerrainEngineTest : public ozv_test::SchedulerFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(StartSchedulers(1)); }
  void TearDown() override {
    if (engine) {
      for (ViewDouble* view : views) engine->FreeView(view);
      engine.reset();
    }
    if (g_pWaterController) g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
    ozv_test::SchedulerFixture::TearDown();
  }

  // A created engine after its start-up, with `viewCount` views.
  void Start(int viewCount = 0) {
    engine = std::make_unique<TerrainEngine>();
    ASSERT_TRUE(engine->Init());
    ASSERT_EQ(engine->PostCreationInit(), 1);
    for (int i = 0; i < viewCount; ++i)
      views.push_back(static_cast<ViewDouble*>(engine->CreateView(nullptr)));
    log().clear();
  }

  // A few passes of the worker: it yields once a pass.
  static void RunWorker() {
    for (int i = 0; i < 3; ++i) {
      ozv_test::FakeClock::advance(1000);
      chain_execute_job_queue(FiberIDTerrainLoader, 1000);
    }
  }

  TERRAIN_SETTINGS Settings() {
    TERRAIN_SETTINGS s{};
    engine->GetSettings(&s);
    return s;
  }

  terrain_test::TerrainWorld world;
  ozv_test::ScopedSettingsFile settings{""};
  std::unique_ptr<TerrainEngine> engine;
  std::vector<ViewDouble*> views;
};

TEST_F(TerrainEngineTest, StartUpAppliesTheDefaultsAndAttaches) {
  Start(1);
  const TERRAIN_SETTINGS s = Settings();
  EXPECT_EQ(s.meshComplexity, 25u);
  EXPECT_EQ(s.meshResolution, 20u);
  EXPECT_EQ(engine->GetViewMaxLevel(), 17u);
  EXPECT_EQ(sw().waterDetail, 4u);
  EXPECT_EQ(g_fWaterErrorFactorBias, 0.0f);
  EXPECT_EQ(engine->GetAutogenDensityPercent(), 10u);
  EXPECT_EQ(engine->IsAttached(), 1);
  EXPECT_TRUE(engine->HasWorkerJob());
  EXPECT_EQ(engine->GetCurrentMonthIndex(), 2);
  // A view made afterwards gets what the settings give.
  EXPECT_EQ(views[0]->maxLevel, 17u);
  EXPECT_EQ(views[0]->maxElevationLevel, 14u);
  EXPECT_EQ(views[0]->maxTextureLevel, 17u);
  EXPECT_FLOAT_EQ(views[0]->radius, 2.5f);
}

TEST_F(TerrainEngineTest, StartUpRegistersItsResetCallbacksWithTheirPriorities) {
  engine = std::make_unique<TerrainEngine>();
  EXPECT_TRUE(log().has("ResetStart.Add 80000"));
  EXPECT_TRUE(log().has("ResetComplete.Add 20001"));
}

TEST_F(TerrainEngineTest, EachMissingPartFailsInitWithItsReportAndLeaksNothing) {
  using terrain_test::Switches;
  struct Case {
    bool Switches::*part;
    const char* report;
  };
  const Case cases[] = {
      {&Switches::twoWayLocks, "Pipeline::Init failed"},
      {&Switches::weatherRasters, "CreateWeatherRasterProducer failed"},
      {&Switches::vectorBags, "VectorDataBag::Init failed"},
      {&Switches::compositor, "TerrainEngine::Init: CreateTextureCompositor failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    sw() = Switches{};
    sw().*c.part = false;
    {
      ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, c.report},
                                     {DEBUGR_LEVEL_ASSERT, "terrain engine failed to initialize"}};
      EXPECT_EQ(terrain_create_instance(), nullptr);
    }
    EXPECT_EQ(g_pWaterController, nullptr);
    EXPECT_EQ(sw().live, 0);
  }
}

TEST_F(TerrainEngineTest, SettingsChangesRaiseTheFlagsTheyShould) {
  // What a change from the defaults should do: reattach (the data sources
  // detach, 448 goes out), reload (the views cancel their jobs and the
  // terrain loading state is asked for) or neither.
  struct Case {
    const char* what;
    void (*change)(TERRAIN_SETTINGS*);
    bool reattach;
    bool reload;
    std::uint32_t waterDetail;
  };
  const Case cases[] = {
      {"water 3 to 4", [](TERRAIN_SETTINGS* s) { s->waterEffects = 4; }, true, true, 1},
      {"water 5 to 6", [](TERRAIN_SETTINGS* s) { s->waterEffects = 6; }, false, false, 3},
      {"water 1 to 2", [](TERRAIN_SETTINGS* s) { s->waterEffects = 2; }, true, true, 0},
      {"detail texture alone", [](TERRAIN_SETTINGS* s) { s->detailTexture = 0; }, false, false, 0},
      {"autogen density", [](TERRAIN_SETTINGS* s) { s->autogenDensity = 3; }, false, true, 0},
      {"ground shadows", [](TERRAIN_SETTINGS* s) { s->groundShadows = 0; }, true, true, 0},
      {"radius below the step", [](TERRAIN_SETTINGS* s) { s->lodRadius += 0.00005; }, false, false, 0},
      {"same record", [](TERRAIN_SETTINGS*) {}, false, false, 0},
  };
  const std::uint32_t before[] = {3, 5, 1, 0, 0, 0, 0, 0};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(1);
    TERRAIN_SETTINGS s = Settings();
    if (before[i]) {
      s.waterEffects = before[i];
      engine->SetSettings(&s, 0);
    }
    const std::uint32_t detailBefore = sw().waterDetail;
    log().clear();
    c.change(&s);
    engine->SetSettings(&s, 0);
    EXPECT_EQ(log().has("Chain.448"), c.reattach);
    EXPECT_EQ(log().has("Loading.Request 2"), c.reload);
    EXPECT_EQ(sw().waterDetail, c.waterDetail ? c.waterDetail : detailBefore);
    engine->FreeView(views[0]);
    views.clear();
    engine.reset();
    ++i;
  }
}

TEST_F(TerrainEngineTest, DerivedLevelsFollowTheTextureAndMeshResolutions) {
  struct Case {
    std::uint32_t textureResolution, meshResolution;
    std::uint32_t storedMesh, viewMaxLevel, viewElevationLevel;
  };
  const Case cases[] = {
      {29, 20, 22, 21, 16},  // the texture level pulls the mesh up
      {25, 40, 29, 23, 34},  // stored clamped, views unclamped
      {3, 20, 20, 14, 14},   // a texture level below 0 counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textureResolution * 100 + c.meshResolution);
    Start(1);
    TERRAIN_SETTINGS s = Settings();
    s.textureResolution = c.textureResolution;
    s.meshResolution = c.meshResolution;
    engine->SetSettings(&s, 0);
    EXPECT_EQ(Settings().meshResolution, c.storedMesh);
    EXPECT_EQ(engine->GetViewMaxLevel(), c.viewMaxLevel);
    EXPECT_EQ(views[0]->maxElevationLevel, c.viewElevationLevel);
    // The same record again changes nothing.
    log().clear();
    engine->SetSettings(&s, 0);
    EXPECT_FALSE(log().has("Loading.Request 2"));
    engine->FreeView(views[0]);
    views.clear();
    engine.reset();
  }
}

TEST_F(TerrainEngineTest, MeshComplexityIsKeptClampedAndGivenToViewsAsAsked) {
  Start(1);
  TERRAIN_SETTINGS s = Settings();
  for (std::uint32_t asked : {150u, 120u, 120u}) {
    s.meshComplexity = asked;
    log().clear();
    engine->SetSettings(&s, 0);
    EXPECT_EQ(Settings().meshComplexity, 100u);
    EXPECT_EQ(views[0]->complexity, asked);
  }
  EXPECT_FALSE(log().has("Loading.Request 2"));  // the last record changed nothing
}

TEST_F(TerrainEngineTest, AutogenDensityAboveFiveIsFullDensity) {
  Start();
  TERRAIN_SETTINGS s = Settings();
  s.autogenDensity = 9;
  engine->SetSettings(&s, 0);
  EXPECT_EQ(Settings().autogenDensity, 9u);
  EXPECT_TRUE(log().has("Autogen.Density 5"));
  EXPECT_EQ(engine->GetAutogenDensityPercent(), 100u);
}

TEST_F(TerrainEngineTest, LodRadiusThatIsNoPositiveNumberIsIgnoredAndLargeOnesBounded) {
  struct Case {
    double radius;
    float expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{nan, 2.5f}, {inf, 2.5f}, {-1.0, 2.5f}, {0.0, 2.5f}, {1e6, 8.0f}, {4.0, 4.0f}};
  Start(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    TERRAIN_SETTINGS s = Settings();
    s.lodRadius = 2.5;
    engine->SetSettings(&s, 0);
    s.lodRadius = c.radius;
    engine->SetSettings(&s, 0);
    EXPECT_FLOAT_EQ(views[0]->radius, c.expected);
  }
}

TEST_F(TerrainEngineTest, ViewMaxLevelFromThirtyOnIsRefused) {
  Start(1);
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "TerrainEngine::SetViewMaxLevel: max level out of range"}};
    engine->SetViewMaxLevel(30);
  }
  EXPECT_EQ(engine->GetViewMaxLevel(), 17u);
  engine->SetViewMaxLevel(5);
  EXPECT_EQ(views[0]->maxLevel, 5u);
}

TEST_F(TerrainEngineTest, BadRecordsAreReportedAndChangeNothing) {
  Start();
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "TerrainEngine::SetSettings: bad params"},
                                 {DEBUGR_LEVEL_ASSERT, "TerrainEngine::GetSettings: bad params"}};
  engine->SetSettings(nullptr, 0);
  engine->GetSettings(nullptr);
  EXPECT_EQ(Settings().meshComplexity, 25u);
}

TEST_F(TerrainEngineTest, DateChangesReloadOnlyForAJumpOfAnHour) {
  struct Case {
    const char* what;
    int year, day, hour, minute, month;
    bool reload;
    int monthSet;  // -1 for none
  };
  // From 2024, day 70, 12:00, March.
  const Case cases[] = {
      {"59 minutes", 2024, 70, 12, 59, 3, false, -1},
      {"60 minutes", 2024, 70, 13, 0, 3, true, 2},
      {"a new month within the hour", 2024, 70, 12, 30, 4, false, 3},
      {"a day back", 2024, 69, 12, 0, 3, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(1);
    sw().time.zuluYear = c.year;
    sw().time.zuluDayOfYear = c.day;
    sw().time.zuluHour = c.hour;
    sw().time.zuluMinute = c.minute;
    sw().time.zuluMonth = c.month;
    engine->UpdateTime(0);
    EXPECT_EQ(log().has("Loading.Request 2"), c.reload);
    EXPECT_EQ(log().has("SetMonth " + std::to_string(c.monthSet)), c.monthSet >= 0);
    engine->FreeView(views[0]);
    views.clear();
    engine.reset();
    sw().time.zuluYear = 2024;
    sw().time.zuluDayOfYear = 70;
    sw().time.zuluHour = 12;
    sw().time.zuluMinute = 0;
    sw().time.zuluMonth = 3;
  }
}

TEST_F(TerrainEngineTest, NewYearsMidnightIsAMinuteNotAYear) {
  sw().time = {};
  sw().time.zuluYear = 2023;
  sw().time.zuluMonth = 12;
  sw().time.zuluDayOfYear = 365;
  sw().time.zuluHour = 23;
  sw().time.zuluMinute = 59;
  Start(1);
  sw().time.zuluYear = 2024;
  sw().time.zuluMonth = 1;
  sw().time.zuluDayOfYear = 1;
  sw().time.zuluHour = 0;
  sw().time.zuluMinute = 0;
  engine->UpdateTime(0);
  EXPECT_FALSE(log().has("Loading.Request 2"));
  EXPECT_TRUE(log().has("SetMonth 0"));
}

TEST_F(TerrainEngineTest, WithoutATimeTheDateStaysAsItWas) {
  Start();
  sw().hasTime = false;
  sw().time.zuluMonth = 7;
  engine->UpdateTime(1);
  EXPECT_EQ(engine->GetCurrentMonthIndex(), 2);
}

TEST_F(TerrainEngineTest, DetachRunsItsStepsInOrder) {
  Start(1);
  engine->DetachDataSources(0);
  const std::vector<std::string> expected = {
      "Chain.448",
      "Fe.ProcessAll",
      "SceneryDB.Reset",
      "Autogen.Reset",
      "Autogen.FreeCoverageTable",
      "View.Flush",
      "Compositor.CancelAllRequests",
      "WeatherRasters.CancelAllRequests",
      "Dem.CancelAllRequests",
      "Lighting.CancelAllRequests",
      "RasterQuads.CancelAllRequests",
      "LegacyTmfIO.CancelAreaRequests",
      "TextureFiles.CancelAllRequests",
      "Elevation.Clear",
      "Flattening.Clear",
      "TerrainImages.Shutdown",
      "ClassificationRaster.FlushCache",
      "RasterQuads.ClearCache",
      "VectorDataBag.CacheClear",
      "VectorDB.Flush",
      "LegacyTmfIO.Detach",
      "ShapeProperties.Reset 0",
      "Names.Detach",
      "TextureFiles.ClearNameMap",
      "CompositeTexture.FreePending",
      "CompositeTexture.HeapCachesFlush",
  };
  EXPECT_EQ(log().calls, expected);
  EXPECT_EQ(engine->IsAttached(), 0);
  EXPECT_FALSE(engine->HasWorkerJob());
  EXPECT_EQ(Pipeline::g_bPipelineAttached.load(), 0);
}

TEST_F(TerrainEngineTest, DetachingCancelsPendingRequestsAndEveryLaterOne) {
  Start();
  terrain_test::DemDouble* dem = terrain_test::DemDouble::last();
  ASSERT_NE(dem, nullptr);
  TSmartPtr<terrain_test::DemRequest> pending(new terrain_test::DemRequest({1, 2, 10}));
  TSmartPtr<terrain_test::DemRequest> merged(new terrain_test::DemRequest({1, 2, 10}));
  dem->SubmitRequest(pending);
  dem->SubmitRequest(merged);
  EXPECT_EQ(log().count("Dem.HandleRequest"), 1);
  engine->DetachDataSources(0);
  EXPECT_EQ(pending->GetState(), Pipeline::REQUEST_CANCELLED);
  EXPECT_EQ(merged->GetState(), Pipeline::REQUEST_CANCELLED);
  log().clear();
  TSmartPtr<terrain_test::DemRequest> later(new terrain_test::DemRequest({3, 4, 10}));
  EXPECT_EQ(dem->SubmitRequest(later), 1);
  EXPECT_EQ(later->GetState(), Pipeline::REQUEST_CANCELLED);
  EXPECT_FALSE(log().has("Dem.HandleRequest"));
}

TEST_F(TerrainEngineTest, AFailingAttachStepLeavesTheEngineDetached) {
  using terrain_test::Switches;
  struct Case {
    bool Switches::*part;
    const char* report;
  };
  const Case cases[] = {
      {&Switches::namesAttach, "TextureNameLookUp::AttachDataSources failed"},
      {&Switches::legacyAttach, "LegacyTmfIO init failed"},
      {&Switches::legacyReader, "LegacyTmfIO init failed"},
      {&Switches::coverageTable, "failed to init AutoGen coverage table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    sw().*c.part = false;
    engine = std::make_unique<TerrainEngine>();
    ASSERT_TRUE(engine->Init());
    {
      ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, c.report}, {DEBUGR_LEVEL_ASSERT, "bRes"}};
      EXPECT_EQ(engine->PostCreationInit(), 0);
    }
    EXPECT_EQ(engine->IsAttached(), 0);
    EXPECT_FALSE(engine->HasWorkerJob());
    EXPECT_EQ(log().calls.back(), "CompositeTexture.HeapCachesFlush");
    engine.reset();
    g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
    sw().*c.part = true;
  }
}

TEST_F(TerrainEngineTest, TheResetCallbacksDetachAndAttachAgain) {
  Start();
  TerrainEngine::FeDetachDataSources(engine.get());
  EXPECT_EQ(engine->IsAttached(), 0);
  TerrainEngine::FeAttachDataSources(engine.get());
  EXPECT_EQ(engine->IsAttached(), 1);
  TerrainEngine::FeAttachDataSources(nullptr);
  TerrainEngine::FeDetachDataSources(nullptr);
}

TEST_F(TerrainEngineTest, ChainMessagesReachTheirHandlers) {
  struct Case {
    DWORD code;
    std::intptr_t data;
    const char* expected;
  };
  const Case cases[] = {
      {401, 0, "Autogen.Reset"},
      {401, 3, "Elevation.GlobalChange"},
      {307, 0, "Renderer.Precipitation 1"},
      {275, 0, "Loading.Request 2"},
      {274, 0, "Loading.Request 2"},
      {55, 0, "TextureFiles.SetShutdown"},
  };
  AWIND main{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Start(1);
    sw().precipitation = 1;
    main.pTerrainView = views[0];
    terrain_test::TerrainWorld::main_window() = &main;
    // 274 and 275 read a time an hour on.
    sw().time.zuluHour = 13;
    chain_broadcast(CHAIN_MESSAGE, c.code, reinterpret_cast<void*>(c.data));
    EXPECT_TRUE(log().has(c.expected));
    if (c.code == 55) {
      EXPECT_EQ(engine->IsAttached(), 0);
    }
    terrain_test::TerrainWorld::main_window() = nullptr;
    engine->FreeView(views[0]);
    views.clear();
    engine.reset();
    sw().time.zuluHour = 12;
  }
}

TEST_F(TerrainEngineTest, MessagesWithoutAnEngineAreReported) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "pTerrainEngine"}};
  TerrainEngine::HandleChainMessage(274, nullptr, nullptr, 0);
  TerrainEngine::HandleChainMessage(401, nullptr, nullptr, 0);
}

TEST_F(TerrainEngineTest, FreeingAViewThatIsNotThereChangesNothing) {
  Start(1);
  ViewDouble stranger;
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "iView < m_aTerrainViews.Size()"}};
    engine->FreeView(&stranger);
  }
  EXPECT_EQ(engine->GetViewCount(), 1);
  engine->FreeView(nullptr);
  EXPECT_EQ(engine->GetViewCount(), 1);
}

TEST_F(TerrainEngineTest, WorkRemainingFollowsTheLoadingState) {
  struct Case {
    int state;
    std::uint32_t expected;
  };
  const Case cases[] = {{2, 10}, {3, 4}, {5, 0}};
  Start(2);
  terrain_test::TerrainWorld::last_autogen()->pending = 4;
  for (const Case& c : cases) {
    sw().loadingDisplayed = c.state;
    EXPECT_EQ(engine->QueryWorkRemaining(), c.expected) << c.state;
  }
}

TEST_F(TerrainEngineTest, TheWorkerLoadsTheViewsInTheTerrainLoadingState) {
  Start(1);
  views[0]->m_bPovValid = 1;
  views[0]->m_bEnableWork = 1;
  sw().loadingDisplayed = 2;
  RunWorker();
  EXPECT_TRUE(log().has("View.FullLoad"));
  sw().loadingDisplayed = 11;
  sw().loadingRequested = 11;
  views[0]->m_bNeedsQuickInit = 1;
  log().clear();
  RunWorker();
  EXPECT_TRUE(log().has("View.QuickInit"));
}

TEST_F(TerrainEngineTest, AutogenRequestsNeedADensity) {
  Start();
  const QMID cell(1, 2, 10);
  EXPECT_EQ(engine->GetAutogenObjects(&cell, nullptr, nullptr), 77u);
  TERRAIN_SETTINGS s = Settings();
  s.autogenDensity = 0;
  engine->SetSettings(&s, 0);
  EXPECT_EQ(engine->GetAutogenObjects(&cell, nullptr, nullptr), 0u);
}

TEST_F(TerrainEngineTest, ConfigurationTextsAreReadSafely) {
  struct Case {
    const char* text;
    std::uint32_t sizeExp;
    std::int32_t enabled;
    bool debugWindow;
  };
  const Case cases[] = {
      {"", 8, 1, false},
      {"TEXTURE_SIZE_EXP=abc\nENABLE=abc\nDEBUG_DIALOG=abc\n", 8, 1, false},
      {"TEXTURE_SIZE_EXP=-3\nENABLE=0\nDEBUG_DIALOG=1\n", 6, 0, true},
      {"TEXTURE_SIZE_EXP=99999999999999999999\nENABLE=-1\nDEBUG_DIALOG=0\n", 10, 1, false},
      {"TEXTURE_SIZE_EXP=9\n", 9, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ozv_test::ScopedSettingsFile file(std::string("[TERRAIN]\n") + c.text);
    log().clear();
    engine = std::make_unique<TerrainEngine>();
    ASSERT_TRUE(engine->Init());
    engine->PostCreationInit();
    EXPECT_EQ(engine->GetTerrainTextureSizeExp(), c.sizeExp);
    EXPECT_EQ(engine->IsEnabled(), c.enabled);
    EXPECT_EQ(log().has("DebugWindow"), c.debugWindow);
    engine.reset();
    g_TerrainModulesServices.WaterControllerDelete(g_pWaterController);
    g_pWaterController = nullptr;
  }
}

}  // namespace
