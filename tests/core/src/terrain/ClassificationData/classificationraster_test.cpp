#include "core/src/terrain/ClassificationData/classificationraster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/core/src/api/chain/scheduler_fixture.h"
#include "tests/core/src/terrain/rasterquad_double.h"
#include "tests/support/report_capture.h"
#include "tools/terrainfixture/terrainfixture.h"

namespace {

using terrain_test::pump_foreground;
using terrain_test::QuadRequest;

std::vector<terrain_fixture::Layer> load_layers() {
  std::vector<terrain_fixture::Layer> layers;
  std::string error;
  const std::string text =
      terrain_fixture::ReadText(std::string(OZV_SOURCE_DIR) + "/tests/core/src/terrain/fixtures/classes.txt");
  EXPECT_TRUE(terrain_fixture::ParseLayers(text, &layers, &error)) << error;
  return layers;
}

// The layers of some types only.
std::vector<terrain_fixture::Layer> only(const std::vector<terrain_fixture::Layer>& all,
                                         std::initializer_list<std::uint32_t> types) {
  std::vector<terrain_fixture::Layer> out;
  for (const auto& l : all)
    for (std::uint32_t t : types)
      if (l.type == t) out.push_back(l);
  return out;
}

// The level-30 point of pixel (px, py) of a level-7 cell.
QMIC pixel_point(const QMID& cell, std::int64_t px, std::int64_t py) {
  const std::int64_t step = (std::int64_t{1} << 23) / 256;
  return QMIC{static_cast<std::int32_t>((std::int64_t{cell.GetAdjU()} << 23) + px * step),
              static_cast<std::int32_t>((std::int64_t{cell.GetAdjV()} << 23) + py * step)};
}

class ClassificationRasterTest : public ozv_test::SchedulerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartSchedulers(1));
    GetForegroundCallbackQueue()->Enable();
    ASSERT_TRUE(ClassificationRaster::Init(&manager));
    ClassificationRaster::SetMonth(0);
    manager.ClearKeys();
  }
  void TearDown() override {
    // Whatever is still outstanding is abandoned, so its rasters can go.
    manager.ResolveAll({}, 3);
    pump_foreground();
    ClassificationRaster::Deinit();
    GetForegroundCallbackQueue()->Disable();
    SchedulerFixture::TearDown();
  }

  // Every outstanding request resolved from `layers`, the rest cancelled.
  void Deliver(const std::vector<terrain_fixture::Layer>& layers, std::int32_t otherwise = 3) {
    manager.ResolveAll(layers, otherwise);
    pump_foreground();
  }

  terrain_test::RasterQuadManagerDouble manager;
  std::vector<terrain_fixture::Layer> layers = load_layers();
};

TEST_F(ClassificationRasterTest, ARequestIsMovedToItsLevelSevenCellAndAsksForItsFourLayers) {
  struct Case {
    QMID asked;
    std::int32_t u, v;
  };
  const Case cases[] = {
      {QMID(1000, 520, 9), 250, 130},
      {QMID(3, 2, 5), 12, 8},
      {QMID(40, 30, 7), 40, 30},
      {QMID(0x17FFFFFF, 0xFFFFFFF, 29), 95, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.GetLevel());
    manager.ClearKeys();
    TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(c.asked);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->GetKey(), QMID(c.u, c.v, 7));
    EXPECT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_PENDING);
    EXPECT_NE(raster->GetInstanceId(), 0u);
    const auto u = static_cast<std::uint32_t>(c.u), v = static_cast<std::uint32_t>(c.v);
    const std::vector<RasterDB::RasterQuadKey> expected = {
        {3, u, v, 7, 0}, {4, u, v, 7, 0}, {5, u, v, 7, 0}, {6, u, v, 7, 1}};
    EXPECT_EQ(manager.Keys(), expected);
  }
}

TEST_F(ClassificationRasterTest, TheCacheKeepsTenAndTheEleventhEvictsTheOldestWhichDiesUnheld) {
  // Cell 0 is asked for twice: one object, and its place in the cache stays
  // the oldest.
  TSmartPtr<ClassificationRaster> first = ClassificationRaster::Request(QMID(0, 0, 7));
  const std::uint32_t firstId = first->GetInstanceId();
  TSmartPtr<ClassificationRaster> held = ClassificationRaster::Request(QMID(1, 0, 7));
  for (int i = 2; i < 10; ++i) ClassificationRaster::Request(QMID(i, 0, 7));
  EXPECT_EQ(ClassificationRaster::Request(QMID(0, 0, 8)).Get(), first.Get());
  first = nullptr;
  Deliver(layers);  // the requests let their rasters go
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 10);
  EXPECT_EQ(ClassificationRaster::GetCacheCount(), 10);

  ClassificationRaster::Request(QMID(10, 0, 7));
  Deliver(layers);
  EXPECT_EQ(ClassificationRaster::GetCacheCount(), 10);
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 10);  // cell 0 is gone
  TSmartPtr<ClassificationRaster> again = ClassificationRaster::Request(QMID(0, 0, 7));
  EXPECT_NE(again->GetInstanceId(), firstId);

  // The second oldest went out of the cache too, but lives while held.
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 11);
  EXPECT_EQ(ClassificationRaster::Request(QMID(1, 0, 7)).Get(), held.Get());
  held = nullptr;
  again = nullptr;
  Deliver(layers);
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 10);
  ClassificationRaster::FlushCache();
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 0);
}

TEST_F(ClassificationRasterTest, SamplesReadTheirPixelBothBoundsIncluded) {
  const QMID cell(20, 10, 7);
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
  Deliver(layers);
  ASSERT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_READY);
  struct Case {
    std::uint32_t layer;
    QMIC at;
    bool found;
    std::int32_t value, directory;
    const char* report;
  };
  const QMIC x0y0 = pixel_point(cell, 0, 0);
  const QMIC x1y1 = pixel_point(cell, 256, 256);
  const Case cases[] = {
      {0, x0y0, true, 10, 7, nullptr},
      {0, x1y1, true, 20, 7, nullptr},
      {0, pixel_point(cell, 128, 128), true, 30, 900, nullptr},
      {0, pixel_point(cell, 17, 64), true, 100, 7, nullptr},
      {0, pixel_point(cell, 5, 6), false, -1, -1, nullptr},  // masked: silent
      {1, x1y1, true, 55, 3, nullptr},
      {2, pixel_point(cell, 205, 15), true, 4, 0, nullptr},
      {3, pixel_point(cell, 3, 250), true, 0, 0, nullptr},
      {0, QMIC{x1y1.m_iU + 1, x1y1.m_iV}, false, -1, -1, "ClassificationRaster::GetSample: sample out of bounds"},
      {0, QMIC{x1y1.m_iU, x1y1.m_iV + 1}, false, -1, -1, "ClassificationRaster::GetSample: sample out of bounds"},
      {0, QMIC{x0y0.m_iU - 1, x0y0.m_iV}, false, -1, -1, "ClassificationRaster::GetSample: sample out of bounds"},
      {4, x0y0, false, -1, -1, "Layer out of range"},
      {0xFFFFFFFF, x0y0, false, -1, -1, "Layer out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " at " << c.at.m_iU << ", " << c.at.m_iV);
    ozv_test::ReportCapture reports;
    std::int32_t value = -1, directory = -1;
    EXPECT_EQ(raster->GetSample(c.layer, c.at, &value, &directory), c.found);
    EXPECT_EQ(value, c.value);
    if (c.found) {
      EXPECT_EQ(directory, c.directory);
    }
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_TRUE(reports.contains(c.report));
    }
  }
}

TEST_F(ClassificationRasterTest, TheSeasonIsNotReadyBeforeItsQuadEvenWithTheOtherLayers) {
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(QMID(3, 3, 7));
  Deliver(only(layers, {3, 4, 5}), 0);  // nothing for the season yet
  manager.ClearKeys();
  EXPECT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_PENDING);
  std::int32_t value = -1;
  EXPECT_TRUE(raster->GetSample(0, pixel_point(raster->GetKey(), 1, 1), &value, nullptr));
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Raster not ready"}};
    EXPECT_FALSE(raster->GetSample(3, pixel_point(raster->GetKey(), 1, 1), &value, nullptr));
  }
}

TEST_F(ClassificationRasterTest, ANewMonthAsksForTheSeasonOfEveryLiveRasterAndAReadyOneStaysReady) {
  TSmartPtr<ClassificationRaster> a = ClassificationRaster::Request(QMID(1, 1, 7));
  TSmartPtr<ClassificationRaster> b = ClassificationRaster::Request(QMID(2, 1, 7));
  Deliver(layers);
  ASSERT_EQ(a->GetStatus(), ClassificationRaster::STATUS_READY);
  manager.ClearKeys();
  ClassificationRaster::SetMonth(5);
  const std::vector<RasterDB::RasterQuadKey> expected = {{6, 1, 1, 7, 32}, {6, 2, 1, 7, 32}};
  EXPECT_EQ(manager.Keys(), expected);
  EXPECT_EQ(ClassificationRaster::GetMonth(), 5);
  Deliver(layers);
  EXPECT_EQ(a->GetStatus(), ClassificationRaster::STATUS_READY);
  EXPECT_EQ(b->GetStatus(), ClassificationRaster::STATUS_READY);

  // A month the shift cannot take is refused and the month kept.
  for (std::int32_t month : {12, -1, 32, -2147483647 - 1}) {
    SCOPED_TRACE(month);
    manager.ClearKeys();
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "iMonth >= 0 && iMonth <= 11"}};
    ClassificationRaster::SetMonth(month);
    EXPECT_TRUE(manager.Keys().empty());
    EXPECT_EQ(ClassificationRaster::GetMonth(), 5);
  }
}

TEST_F(ClassificationRasterTest, RequestsEndingOtherwiseSetTheirStatus) {
  struct Case {
    std::int32_t state;
    std::int32_t status;
    const char* report;
  };
  const Case cases[] = {
      {3, ClassificationRaster::STATUS_ABORTED, nullptr},
      {1, ClassificationRaster::STATUS_FAILED, "ClassificationRaster::OnCompletion: request failed"},
      {0, ClassificationRaster::STATUS_FAILED, "ClassificationRaster::OnCompletion: request failed"},
  };
  std::int32_t u = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(QMID(u++, 5, 7));
    ozv_test::ReportCapture reports;
    std::vector<TSmartPtr<QuadRequest>> pending = manager.Take();
    pending[0]->Resolve(c.state, TSmartPtr<RasterDB::RasterQuad>());
    pump_foreground();
    EXPECT_EQ(raster->GetStatus(), c.status);
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_TRUE(reports.contains(c.report));
    }
    for (std::size_t i = 1; i < pending.size(); ++i) pending[i]->Resolve(3, TSmartPtr<RasterDB::RasterQuad>());
    pump_foreground();
  }
}

TEST_F(ClassificationRasterTest, QuadsThatCannotHoldTheCellAreRefused) {
  using Quad = TSmartPtr<RasterDB::RasterQuad>;
  struct Case {
    const char* report;
    Quad (*make)(const RasterDB::RasterQuadKey& key);
  };
  static const auto make = [](const RasterDB::RasterQuadKey& key, std::uint16_t format, std::int32_t w,
                              std::int32_t h, std::int32_t pitch, std::uint32_t len, std::uint32_t bpp) {
    Quad quad(new RasterDB::RasterQuad(key));
    quad->SetImage(format, w, h, pitch, len, bpp);
    return quad;
  };
  const Case cases[] = {
      {"QMID mismatch",
       [](const RasterDB::RasterQuadKey& k) {
         return make({k.type, k.u + 1, k.v, k.level, 0}, 1, 257, 257, 257, 257 * 257, 8);
       }},
      {"NULL image pointer", [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 257, 257, 0, 8); }},
      {"NULL image pointer", [](const RasterDB::RasterQuadKey&) { return Quad(); }},
      {"invalid image format",
       [](const RasterDB::RasterQuadKey& k) { return make(k, 13, 257, 257, 257, 257 * 257, 8); }},
      {"invalid image size", [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 256, 257, 257, 257 * 257, 8); }},
      {"invalid image size", [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 258, 257, 258 * 257, 8); }},
      // Pitch and length must hold 257 x 257 at the quad's depth.
      {"invalid image pitch or length",
       [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 257, 256, 257 * 257, 8); }},
      {"invalid image pitch or length",
       [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 257, 257, 257 * 257 - 1, 8); }},
      {"invalid image pitch or length",
       [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 257, 257, 257 * 257, 16); }},
      {"invalid image pitch or length",
       [](const RasterDB::RasterQuadKey& k) { return make(k, 1, 257, 257, -257, 257 * 257, 8); }},
      {"invalid mask",
       [](const RasterDB::RasterQuadKey& k) {
         Quad q = make(k, 1, 257, 257, 257, 257 * 257, 8);
         q->SetMask(257, 257, 257, 257 * 256);
         return q;
       }},
      {"invalid mask",
       [](const RasterDB::RasterQuadKey& k) {
         Quad q = make(k, 1, 257, 257, 257, 257 * 257, 8);
         q->SetMask(200, 257, 257, 257 * 257);
         return q;
       }},
      {"invalid directory map",
       [](const RasterDB::RasterQuadKey& k) {
         Quad q = make(k, 1, 257, 257, 257, 257 * 257, 8);
         q->SetDirectoryMap(257, 100);
         return q;
       }},
  };
  std::int32_t u = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(QMID(u++, 6, 7));
    std::vector<TSmartPtr<QuadRequest>> pending = manager.Take();
    {
      ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, std::string("ClassificationRaster::ValidateQuad: ") + c.report},
                                     {DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: quad validation failed"}};
      pending[0]->Resolve(2, c.make(pending[0]->GetKey()));
      pump_foreground();
    }
    EXPECT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_FAILED);
    for (std::size_t i = 1; i < pending.size(); ++i) pending[i]->Resolve(3, Quad());
    pump_foreground();
  }
}

TEST_F(ClassificationRasterTest, AQuadOfAnotherKindOfRequestIsAnInvalidCase) {
  ClassificationRaster* raster = ClassificationRaster::Request(QMID(7, 7, 7));
  TSmartPtr<QuadRequest> odd(new QuadRequest({9, 7, 7, 7, 0}, raster));
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "ClassificationRaster::OnCompletion: invalid case"}};
  odd->Resolve(2, terrain_fixture::MakeQuad(layers[0], {3, 7, 7, 7, 0}));
  pump_foreground();
  EXPECT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_FAILED);
}

TEST_F(ClassificationRasterTest, DepthsOtherThanEightSixteenAndThirtyTwoBitsCannotBeSampled) {
  struct Case {
    std::uint32_t bits;
    bool found;
    std::int32_t value;
  };
  const Case cases[] = {{16, true, 0x0201}, {32, true, 0x04030201}, {24, false, -1}};
  std::int32_t u = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(QMID(u++, 2, 7));
    std::vector<TSmartPtr<QuadRequest>> pending = manager.Take();
    for (TSmartPtr<QuadRequest>& request : pending) {
      const std::int32_t pitch = 257 * static_cast<std::int32_t>(c.bits / 8);
      TSmartPtr<RasterDB::RasterQuad> quad(new RasterDB::RasterQuad(request->GetKey()));
      std::uint8_t* pixels = quad->SetImage(1, 257, 257, pitch, static_cast<std::uint32_t>(pitch) * 257, c.bits);
      for (std::uint32_t i = 0; i < c.bits / 8; ++i) pixels[i] = static_cast<std::uint8_t>(i + 1);
      request->Resolve(2, quad);
    }
    pump_foreground();
    ASSERT_EQ(raster->GetStatus(), ClassificationRaster::STATUS_READY);
    ozv_test::ReportCapture reports;
    std::int32_t value = -1;
    EXPECT_EQ(raster->GetSample(0, pixel_point(raster->GetKey(), 0, 0), &value, nullptr), c.found);
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(reports.contains("Unsupported number of bits per pixel"), !c.found);
  }
}

TEST_F(ClassificationRasterTest, RequestsBeforeInitAndFlushesWithRastersHeldAreReported) {
  TSmartPtr<ClassificationRaster> held = ClassificationRaster::Request(QMID(9, 9, 7));
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "ms_instanceIndex.Size() == 0"}};
    ClassificationRaster::FlushCache();
  }
  EXPECT_EQ(ClassificationRaster::GetCacheCount(), 0);
  Deliver({}, 3);
  held = nullptr;
  ClassificationRaster::Deinit();
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "ClassificationRaster::Request: must call Init() first"}};
    EXPECT_FALSE(ClassificationRaster::Request(QMID(9, 9, 7)));
  }
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "invalid QMID level"}};
    ASSERT_TRUE(ClassificationRaster::Init(&manager));
    EXPECT_FALSE(ClassificationRaster::Request(QMID(0, 0, -1)));
  }
}

// Eight threads request, sample and let go of rasters while the main thread
// delivers their layers and changes the month.
TEST_F(ClassificationRasterTest, EightThreadsShareRastersWhileLayersArriveAndMonthsChange) {
  constexpr int kThreads = 8;
  constexpr int kMaxRounds = 3000;
  // Half the cells are ready from the start, so sampling begins at once.
  for (std::int32_t u = 0; u < 5; ++u) ClassificationRaster::Request(QMID(u, 0, 7));
  for (std::int32_t u = 0; u < 5; ++u) ClassificationRaster::Request(QMID(u, 1, 7));
  Deliver(layers);
  std::atomic<bool> stop{false};
  std::atomic<int> samples{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &stop, &samples] {
      std::uint32_t seed = 12345u + static_cast<std::uint32_t>(t);
      const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
      for (int i = 0; i < kMaxRounds && !stop.load(); ++i) {
        // Twenty cells: twice what the cache keeps, so rasters come and go.
        const QMID cell(static_cast<std::int32_t>(next() % 5), static_cast<std::int32_t>(next() % 4), 7);
        TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
        if (!raster || raster->GetStatus() != ClassificationRaster::STATUS_READY) continue;
        const QMIC at = pixel_point(raster->GetKey(), next() % 257, next() % 257);
        std::int32_t value = 0, directory = 0;
        if (raster->GetSample(next() % 4, at, &value, &directory)) ++samples;
      }
    });
  }
  std::int32_t month = 0;
  for (int pass = 0; pass < 40; ++pass) {
    manager.ResolveAll(layers);
    pump_foreground();
    ClassificationRaster::SetMonth(month = (month + 1) % 12);
    std::this_thread::yield();
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  Deliver(layers);
  EXPECT_GT(samples.load(), 0);
  ClassificationRaster::FlushCache();
  EXPECT_EQ(ClassificationRaster::GetIndexCount(), 0);
}

}  // namespace
