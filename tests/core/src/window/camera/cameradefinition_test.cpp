#include "core/src/window/camera/cameradefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using camera_test::CameraTest;
constexpr double kPi = 3.14159265358979323846;

TEST_F(CameraTest, SettersStoreValuesInRangeAndReportTheRest) {
  struct Case {
    const char* what;
    std::function<bool(CCameraDefinition&)> set;
    bool accepted;
    std::function<double(const CCameraDefinition&)> stored;
    double expected;
    const char* report;
  };
  const auto pitch = [](const CCameraDefinition& d) { return d.pitchPanRate; };
  const auto zoom = [](const CCameraDefinition& d) { return d.initialZoom; };
  const auto minZoom = [](const CCameraDefinition& d) { return d.minZoom; };
  const auto heading = [](const CCameraDefinition& d) { return d.chaseHeading * 180 / kPi; };
  const auto radius = [](const CCameraDefinition& d) { return d.cycleHideRadius; };
  const double mile = 6077.67 * 0.3048;
  const Case cases[] = {
      {"pan rate 10", [](auto& d) { return d.SetPitchPanRate(10); }, true, pitch, 0.17453292, nullptr},
      {"pan rate 0.01", [](auto& d) { return d.SetPitchPanRate(0.01f); }, false, pitch, 10 * kPi / 180,
       "Bad Pan Rate passed to CCameraDefinition::SetPitchPanRate"},
      {"pan rate 100", [](auto& d) { return d.SetPitchPanRate(100); }, true, pitch, 100 * kPi / 180, nullptr},
      {"zoom 0.3", [](auto& d) { return d.SetZoom(0.3f); }, true, zoom, 0.3, nullptr},
      {"zoom 512", [](auto& d) { return d.SetZoom(512); }, true, zoom, 512, nullptr},
      {"zoom 0.29", [](auto& d) { return d.SetZoom(0.29f); }, false, zoom, 1.0,
       "Bad default zoom passed to CCameraDefinition::SetZoom"},
      {"min zoom 512", [](auto& d) { return d.SetMinZoom(512); }, true, minZoom, 512, nullptr},
      {"min zoom 513", [](auto& d) { return d.SetMinZoom(513); }, false, minZoom, 0,
       "Bad zoom cap passed to CCameraDefinition::SetMinZoom"},
      {"heading 270", [](auto& d) { return d.SetChaseHeading(270); }, true, heading, -90, nullptr},
      {"heading -270", [](auto& d) { return d.SetChaseHeading(-270); }, true, heading, 90, nullptr},
      {"heading 360.5", [](auto& d) { return d.SetChaseHeading(360.5f); }, false, heading, 45,
       "Bad heading passed to CCameraDefinition::SetChaseHeading"},
      {"radius 1", [](auto& d) { return (d.SetCycleHideRadius(1), true); }, true, radius, mile * mile, nullptr},
      {"radius 150", [](auto& d) { return (d.SetCycleHideRadius(150), true); }, true, radius,
       150 * mile * 150 * mile, "CCameraDefinition::SetCycleHideRadius passed too large of radius."},
      {"chase time 200", [](auto& d) { return d.SetChaseTime(200); }, false,
       [](const CCameraDefinition& d) { return d.chaseTime; }, 10, "Bad time passed in"},
      {"bias y", [](auto& d) { return d.SetBiasXyz(0, 501, 0); }, false,
       [](const CCameraDefinition& d) { return d.bias[1]; }, 0, "Bad Bias.y passed to CCameraDefinition::SetBiasXyz"},
      {"show axis 4", [](auto& d) { return d.SetShowAxis(4); }, false,
       [](const CCameraDefinition& d) { return d.showAxis; }, 1, "Bad value passed in"},
  };
  int n = 100;
  for (const Case& c : cases) {
    CCameraDefinition* d = add(c.what, static_cast<std::uint32_t>(++n), CAMERA_CATEGORY_CUSTOM, false);
    ASSERT_NE(d, nullptr);
    std::optional<ozv_test::ExpectReports> expect;
    if (c.report) expect.emplace(std::initializer_list<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, c.report}});
    EXPECT_EQ(c.set(*d), c.accepted) << c.what;
    EXPECT_NEAR(c.stored(*d), c.expected, std::fabs(c.expected) * 1e-6 + 1e-6) << c.what;
  }
  EXPECT_NEAR(system->At(11)->cycleHideRadius, 3431659, 10);
}

TEST_F(CameraTest, AnEmptyZoomTableAcceptsOnlyOne) {
  CCameraDefinition* d = add("Empty", 1, CAMERA_CATEGORY_CUSTOM, false);
  CZoomTable empty;
  d->zoomTable = &empty;
  EXPECT_TRUE(d->SetZoom(1.0f));
  EXPECT_TRUE(d->SetMinZoom(1.0f));
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Bad default zoom"}, {DEBUGR_LEVEL_ASSERT, "Bad zoom cap"}};
  EXPECT_FALSE(d->SetZoom(0.3f));
  EXPECT_FALSE(d->SetMinZoom(512));
  d->zoomTable = system->DefaultZoomTable();
}

TEST_F(CameraTest, OrthogonalAdjustTiltsThePitchFirstAndBadValuesChangeNothing) {
  CCameraDefinition* d = add("Adjust", 1, CAMERA_CATEGORY_CUSTOM, false);
  EXPECT_TRUE(d->SetSnapPbhAdjust(CAMERA_PBH_ORTHOGONAL));
  EXPECT_FLOAT_EQ(d->initialPbh.m_fPitch, static_cast<float>(kPi / 2));
  EXPECT_EQ(d->snapPbhAdjust, CAMERA_PBH_ORTHOGONAL);
  d->initialPbh = CPitchBankHeading{};
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Bad value passed in."}};
  for (int bad : {0, 5}) {
    EXPECT_FALSE(d->SetSnapPbhAdjust(bad));
    EXPECT_FALSE(d->SetPanPbhAdjust(bad));
  }
  EXPECT_EQ(d->snapPbhAdjust, CAMERA_PBH_ORTHOGONAL);
  EXPECT_EQ(d->panPbhAdjust, 0);
  EXPECT_EQ(d->initialPbh.m_fPitch, 0.0f);
}

TEST_F(CameraTest, TheDefaultZoomTableRefusesADuplicateAndKeepsItsOrder) {
  CZoomTable* t = system->DefaultZoomTable();
  ASSERT_EQ(t->Count(), 26);
  EXPECT_FALSE(t->Add(1.0f));
  EXPECT_EQ(t->Count(), 26);
  EXPECT_TRUE(t->Add(1.25f));
  ASSERT_EQ(t->Count(), 27);
  EXPECT_EQ(t->Step(7), 1.0f);
  EXPECT_EQ(t->Step(8), 1.25f);
  EXPECT_EQ(t->Step(9), 1.5f);
  EXPECT_EQ(t->Capacity(), 36);
}

TEST_F(CameraTest, ARenameIsRefusedAndTheFirstTitleStays) {
  CCameraDefinition* d = add("First", 1, CAMERA_CATEGORY_CUSTOM, false);
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Cannot rename Camera Definitions"}};
  EXPECT_FALSE(d->SetName("Second"));
  EXPECT_EQ(d->title, "First");
}

TEST_F(CameraTest, AnInstanceOfAnObjectWithoutSimulationKeepsItsTitleAlone) {
  CCameraDefinition* d = add("Traffic", 1, CAMERA_CATEGORY_AIR_TRAFFIC, false);
  d->MakeInstanceBased();
  CCameraInstanceDelay pending;
  pending.title = "N123";
  pending.id = system->NextId();
  pending.objectId = 77;
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Did not get a ISim in CCameraView::GetTitle"}};
  d->AddInstanceDelay(pending);
  ASSERT_EQ(d->instances->size(), 1u);
  EXPECT_EQ(d->instances->front().title, "N123");
  EXPECT_FALSE(d->instances->front().hasSecondary);
  EXPECT_EQ(d->instances->front().objectId, 77u);
}

TEST(CameraKeywords, WordsAreReadWithoutCaseAndValuesNamedByTheirFirstWord) {
  EXPECT_EQ(camera_keyword_value(g_CameraTrackKeywords, "flatchase"), 5);
  EXPECT_EQ(camera_keyword_value(g_CameraTrackKeywords, "Flat Chase"), 5);
  EXPECT_EQ(camera_keyword_value(g_CameraTrackKeywords, "Sideways"), -1);
  EXPECT_STREQ(camera_keyword_name(g_CameraShowAxisKeywords, 3), "ON");
  EXPECT_STREQ(camera_keyword_name(g_CameraOriginKeywords, 9), "None");
}

}  // namespace
