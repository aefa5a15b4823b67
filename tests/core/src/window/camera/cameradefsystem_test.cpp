#include "core/src/window/camera/cameradefsystem.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using camera_test::CameraTest;
using camera_test::guid;

TEST_F(CameraTest, IdsStartAtOneAndAnInstanceDrawsTheNextBeforeItIsApplied) {
  CCameraDefinition* tower = add("Tower", 1, CAMERA_CATEGORY_TOWER, false);
  EXPECT_EQ(tower->id, 1);
  tower->MakeInstanceBased();
  EXPECT_EQ(system->AddCameraInstance(guid(1), "KSEA", nullptr, 0), 2);
  EXPECT_TRUE(tower->instances->empty());
  system->AddDelayedInstanceCameras();
  ASSERT_EQ(tower->instances->size(), 1u);
  EXPECT_EQ(tower->instances->front().id, 2);
  EXPECT_EQ(system->FindInstanceId(guid(1), "KSEA", nullptr), 2);
  EXPECT_EQ(system->FindInstanceId(guid(1), "KSEA", "Tower"), 0);
}

TEST_F(CameraTest, AddRefusesDuplicatesAndEmptyIdentities) {
  struct Case {
    const char* title;
    GUID id;
    int status;
    const char* report;
  } cases[] = {
      {"spot", guid(2), CREATE_CAMERA_STATUS_DUPLICATE_TITLE, "Duplicate Camera Definition Name"},
      {"Other", guid(1), CREATE_CAMERA_STATUS_DUPLICATE_GUID, "Duplicate Camera Definition GUID"},
      {"", guid(3), CREATE_CAMERA_STATUS_TITLE, "Empty title"},
      {nullptr, guid(3), CREATE_CAMERA_STATUS_TITLE, "NULL title string"},
      {"Zero", GUID{}, CREATE_CAMERA_STATUS_GUID_NULL, "GUID is NULL"},
  };
  ASSERT_NE(system->Add("Spot", guid(1)), nullptr);
  for (const Case& c : cases) {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, c.report}};
    int status = -1;
    EXPECT_EQ(system->Add(c.title, c.id, &status), nullptr);
    EXPECT_EQ(status, c.status) << c.report;
  }
  EXPECT_EQ(system->Count(), 1);
}

TEST_F(CameraTest, ASecondVirtualCockpitReplacesOnlyTheOneWithTheLanguageTitle) {
  ASSERT_NE(system->Add("Virtual Cockpit", GUID_CameraVirtualCockpit), nullptr);
  // The same title replaces it too: the replaced one is no duplicate.
  ASSERT_NE(system->Add("virtual cockpit", GUID_CameraVirtualCockpit), nullptr);
  EXPECT_EQ(system->Count(), 1);
  system->Remove(GUID_CameraVirtualCockpit);
  ASSERT_NE(system->Add("Virtual Cockpit", GUID_CameraVirtualCockpit), nullptr);
  CCameraDefinition* second = system->Add("Aircraft VC", GUID_CameraVirtualCockpit);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(system->Count(), 1);
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Duplicate Camera Definition GUID"}};
  int status = 0;
  EXPECT_EQ(system->Add("Third VC", GUID_CameraVirtualCockpit, &status), nullptr);
  EXPECT_EQ(status, CREATE_CAMERA_STATUS_DUPLICATE_GUID);
}

TEST_F(CameraTest, InstancesOfMissingOrPlainDefinitionsAreRefusedOrDropped) {
  add("Plain", 1, CAMERA_CATEGORY_CUSTOM, false);
  add("Tower", 2, CAMERA_CATEGORY_TOWER, false)->MakeInstanceBased();
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "NON-instance based"}};
    EXPECT_EQ(system->AddCameraInstance(guid(1), "X", nullptr, 0), 0);
    EXPECT_EQ(system->PendingCount(), 0);
  }
  const int dropped = system->AddCameraInstance(guid(2), "KBFI", nullptr, 0);
  const int deleted = system->AddCameraInstance(guid(2), "KPAE", nullptr, 0);
  EXPECT_TRUE(system->DeleteCameraInstance(guid(2), deleted));
  EXPECT_TRUE(system->Remove(guid(2)));
  ozv_test::ExpectReports expect{
      {DEBUGR_LEVEL_ASSERT, "Did not find camera in CCameraDefinitionSystem::AddDelayedInstanceCameras"},
      {DEBUGR_LEVEL_ASSERT, "Did not find camera in CCameraDefinitionSystem::DeleteCameraInstance"}};
  EXPECT_NE(dropped, 0);
  system->AddDelayedInstanceCameras();
  EXPECT_EQ(system->PendingCount(), 0);
  EXPECT_FALSE(system->DeleteCameraInstance(guid(2), dropped));
}

TEST_F(CameraTest, HotKeysOutsideOneToTenAreRefusedAndTheNewerDefinitionWins) {
  CCameraDefinition* a = add("A", 1, CAMERA_CATEGORY_CUSTOM, false);
  CCameraDefinition* b = add("B", 2, CAMERA_CATEGORY_CUSTOM, false);
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Hot key index out-of-range!"},
                                 {DEBUGR_LEVEL_ASSERT, "Overwritting previous Hot key Guid"}};
  system->SetHotKeyAssociation(a, 11);
  system->SetHotKeyAssociation(a, 3);
  system->SetHotKeyAssociation(b, 3);
  EXPECT_EQ(system->HotKey(3), b);
  system->Remove(guid(2));
  EXPECT_EQ(system->HotKey(3), nullptr);
}

TEST_F(CameraTest, TemplatesReturnTheStatusOfTheirFirstFaultAndLeaveNothingBehind) {
  const LLAF64 place{47.5, -122.3, 100};
  struct Case {
    const char* what;
    const char* origin;
    const char* track;
    const LLAF64* fixed;
    int status;
    const char* report;
  } cases[] = {
      {"fixed without position", "Fixed", "None", nullptr, 25, "Camera Template does not have a Fixed position."},
      {"no track", "Center", nullptr, nullptr, 0, "Internal error:  Does not know about this track mode."},
      {"bad origin", "Nowhere", "None", nullptr, 7, "Bad origin string"},
      {"position unused", "Center", "None", &place, 1, "has a Fixed position and no place to use it"},
      {"world object", "WorldObject", "None", nullptr, 1, "Position object must be specified"},
  };
  int n = 0;
  for (const Case& c : cases) {
    CCreateCameraTemplate t;
    t.title = c.what;
    t.guid = guid(static_cast<std::uint32_t>(++n));
    t.category = "Custom";
    t.origin = c.origin;
    t.track = c.track;
    t.fixedPosition = c.fixed;
    const int before = system->Count();
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, c.report}};
    EXPECT_EQ(system->CreateCameraFromTemplate(&t, 0), c.status) << c.what;
    EXPECT_EQ(system->Count(), before + (c.status == 0 ? 1 : 0)) << c.what;
  }
  CCameraDefinition* made = system->FindByGuid(guid(2));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->source, CAMERA_SOURCE_TEMPLATE);
}

TEST_F(CameraTest, OnlyBuiltInGuidsHaveViewModes) {
  EXPECT_EQ(window_guid_to_viewmode(GUID_CameraSpot), 4);
  EXPECT_EQ(window_guid_to_viewmode(GUID_CameraCockpit), 1);
  EXPECT_EQ(window_guid_to_viewmode(guid(9)), VIEW_MODE_INVALID);
}

TEST_F(CameraTest, TheDefaultCockpitComesOnlyIntoAnEmptySystem) {
  system->AddDefaultCockpit();
  ASSERT_EQ(system->Count(), 1);
  const CCameraDefinition* d = system->At(0);
  EXPECT_EQ(d->guid, GUID_CameraCockpit);
  EXPECT_EQ(d->showAxis, CAMERA_AXIS_FRONT_ONLY);
  EXPECT_FLOAT_EQ(d->minZoom, 0.3f);
  system->AddDefaultCockpit();
  EXPECT_EQ(system->Count(), 1);
}

TEST_F(CameraTest, InstancesAddedFromTwoThreadsAllAppearAtTheNextFrame) {
  CCameraDefinition* traffic = add("Traffic", 1, CAMERA_CATEGORY_AIR_TRAFFIC, false);
  traffic->MakeInstanceBased();
  traffic->hiddenFromMenus = 1;  // the menu tree is the main thread's
  constexpr int kEach = 1000;
  std::vector<std::thread> jobs;
  for (int t = 0; t < 2; ++t)
    jobs.emplace_back([] {
      for (int i = 0; i < kEach; ++i) window_add_camera_instance(guid(1), "aircraft", nullptr);
    });
  for (std::thread& j : jobs) j.join();
  system->AddDelayedInstanceCameras();
  ASSERT_EQ(traffic->instances->size(), static_cast<std::size_t>(2 * kEach));
  std::vector<bool> seen(2 * kEach + 2);
  for (const CCameraInstance& i : *traffic->instances) seen[static_cast<std::size_t>(i.id)] = true;
  for (int id = 2; id < 2 * kEach + 2; ++id) EXPECT_TRUE(seen[static_cast<std::size_t>(id)]) << id;
}

}  // namespace
