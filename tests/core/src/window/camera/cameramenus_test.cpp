#include "core/src/window/camera/cameramenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/include/tservicetable.h"
#include "core/src/window/view_services.h"
#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using camera_test::CameraTest;
using camera_test::menu_item;

std::vector<std::string> texts(const CCameraMenuCategory& c) {
  std::vector<std::string> out;
  for (const CCameraMenuEntry& e : c.entries) out.emplace_back(e.Text());
  return out;
}

TEST_F(CameraTest, ASecondCameraFoldsTheCategoryIntoSubmenusAndARemovalFoldsItBack) {
  CCameraDefinition* first = add("North", 1, CAMERA_CATEGORY_TOWER);
  const CCameraMenuCategory& tower = *system->Menus().FindCategory(CAMERA_CATEGORY_TOWER);
  const int newId = tower.entries[0].newId;
  const int changeId = tower.entries[0].changeId;
  EXPECT_EQ(menu_item(newId).parent, CAMERA_MENU_NEW_VIEW);
  EXPECT_EQ(menu_item(changeId).parent, CAMERA_MENU_CHANGE_VIEW);
  EXPECT_EQ(menu_item(newId).text, "North");

  add("East", 2, CAMERA_CATEGORY_TOWER);
  EXPECT_EQ(tower.newParent, newId);
  EXPECT_EQ(tower.changeParent, changeId);
  EXPECT_EQ(menu_item(newId).text, "Tower");
  EXPECT_EQ(menu_item(changeId).text, "Tower");
  EXPECT_EQ(texts(tower), (std::vector<std::string>{"East", "North"}));
  for (const CCameraMenuEntry& e : tower.entries) {
    EXPECT_EQ(menu_item(e.newId).parent, static_cast<UINT>(newId));
    EXPECT_EQ(menu_item(e.changeId).parent, static_cast<UINT>(changeId));
  }

  system->Remove(first->guid);
  ASSERT_EQ(tower.entries.size(), 1u);
  EXPECT_EQ(tower.entries[0].newId, newId);
  EXPECT_EQ(tower.entries[0].changeId, changeId);
  EXPECT_EQ(menu_item(newId).text, "East");
  EXPECT_EQ(menu_item(changeId).parent, CAMERA_MENU_CHANGE_VIEW);
  EXPECT_EQ(tower.newParent, 0);
}

TEST_F(CameraTest, SortedCategoriesOrderByTextAndOthersKeepArrival) {
  struct Case {
    int category;
    std::vector<std::string> order;
  } cases[] = {
      {CAMERA_CATEGORY_SCENERY, {"alpha", "Alpha", "Beta"}},
      {CAMERA_CATEGORY_CUSTOM, {"Beta", "alpha", "Alpha"}},
  };
  std::uint32_t n = 0;
  for (const Case& c : cases) {
    CCameraDefinition* d = add("Family", ++n, c.category, false);
    d->MakeInstanceBased();
    for (const char* title : {"Beta", "alpha", "Alpha"}) system->AddCameraInstance(d->guid, title, nullptr, 0);
    system->AddDelayedInstanceCameras();
    EXPECT_EQ(texts(*system->Menus().FindCategory(c.category)), c.order);
    system->Remove(d->guid);
  }
  // The menu shows the same order.
  CCameraDefinition* d = add("Scenery", ++n, CAMERA_CATEGORY_SCENERY, false);
  d->MakeInstanceBased();
  for (const char* title : {"Beta", "alpha", "Alpha"}) system->AddCameraInstance(d->guid, title, nullptr, 0);
  system->AddDelayedInstanceCameras();
  const CCameraMenuCategory& scenery = *system->Menus().FindCategory(CAMERA_CATEGORY_SCENERY);
  std::uint32_t index[3] = {};
  for (int i = 0; i < 3; ++i) {
    MENU_ITEM_DEF* parent = nullptr;
    menu_tree_find(menu_root(), static_cast<UINT>(scenery.entries[static_cast<std::size_t>(i)].changeId), &parent,
                   &index[i]);
  }
  EXPECT_LT(index[0], index[1]);
  EXPECT_LT(index[1], index[2]);
}

TEST_F(CameraTest, AnUnsortedTitleGoesFirstAndItsRemovalLowersTheSortedPosition) {
  add("Beta", 1, CAMERA_CATEGORY_AIR_TRAFFIC);
  CCameraDefinition* pinned = system->Add("Zulu", camera_test::guid(2));
  pinned->SetCategory(CAMERA_CATEGORY_AIR_TRAFFIC);
  pinned->noSortTitle = 1;
  window_announce_camera(pinned, pinned->id, nullptr, INVALID_OBJECT_ID);
  add("Alpha", 3, CAMERA_CATEGORY_AIR_TRAFFIC);
  const CCameraMenuCategory& traffic = *system->Menus().FindCategory(CAMERA_CATEGORY_AIR_TRAFFIC);
  EXPECT_EQ(texts(traffic), (std::vector<std::string>{"Zulu", "Alpha", "Beta"}));
  EXPECT_EQ(traffic.firstSorted, 1);
  system->Remove(camera_test::guid(3));
  EXPECT_EQ(traffic.firstSorted, 1);
  system->Remove(camera_test::guid(2));
  EXPECT_EQ(traffic.firstSorted, 0);
}

TEST_F(CameraTest, HiddenDefinitionsGetNoEntriesAndInstancesShowTheirTitles) {
  CCameraDefinition* hidden = add("Hidden", 1, CAMERA_CATEGORY_OUTSIDE, false);
  hidden->hiddenFromMenus = 1;
  window_announce_camera(hidden, hidden->id, nullptr, INVALID_OBJECT_ID);
  EXPECT_TRUE(system->Menus().FindCategory(CAMERA_CATEGORY_OUTSIDE)->entries.empty());
  system->Remove(hidden->guid);

  CCameraDefinition* tower = add("Tower", 2, CAMERA_CATEGORY_TOWER, false);
  tower->MakeInstanceBased();
  system->AddCameraInstance(tower->guid, "KSEA", nullptr, 0);
  system->AddDelayedInstanceCameras();
  const CCameraMenuCategory& towers = *system->Menus().FindCategory(CAMERA_CATEGORY_TOWER);
  ASSERT_EQ(towers.entries.size(), 1u);
  EXPECT_EQ(menu_item(towers.entries[0].changeId).text, "KSEA");
  system->AddCameraInstance(tower->guid, "KBFI", nullptr, 0);
  system->AddDelayedInstanceCameras();
  EXPECT_EQ(texts(towers), (std::vector<std::string>{"KBFI", "KSEA"}));

  CCameraDefinition* pair = system->Add("Spot", camera_test::guid(3));
  pair->subtitle = "Seattle";
  pair->hasSubtitle = true;
  window_announce_camera(pair, pair->id, nullptr, INVALID_OBJECT_ID);
  EXPECT_EQ(menu_item(system->Menus().FindCategory(CAMERA_CATEGORY_CUSTOM)->entries[0].changeId).text,
            "Spot - Seattle");
}

TEST_F(CameraTest, VirtualCockpitItemsGreyWithoutAVirtualCockpitAndCheckMarksFollowTheCamera) {
  CCameraDefinition* vc = add("Virtual Cockpit", 1, CAMERA_CATEGORY_COCKPIT, false);
  vc->SetOrigin(CAMERA_ORIGIN_VIRTUAL_COCKPIT);
  window_announce_camera(vc, vc->id, nullptr, INVALID_OBJECT_ID);
  CCameraDefinition* cockpit = add("Cockpit", 2, CAMERA_CATEGORY_COCKPIT);
  const CCameraMenuCategory& c = *system->Menus().FindCategory(CAMERA_CATEGORY_COCKPIT);

  static bool hasVc = false;
  TScopedServices<ViewServices> views{g_ViewServices};
  g_ViewServices.UserHasVirtualCockpit = [] { return hasVc; };
  for (bool available : {false, true}) {
    hasVc = available;
    system->Menus().UpdateVirtualCockpitAvailability();
    for (const CCameraMenuEntry& e : c.entries) {
      const bool grey = !available && e.definition == vc;
      EXPECT_EQ((menu_item(e.changeId).flags & MENU_FLAG_GRAYED) != 0, grey) << e.Text();
      EXPECT_EQ((menu_item(e.newId).flags & MENU_FLAG_GRAYED) != 0, grey) << e.Text();
    }
  }

  system->Menus().SetCheckMarks(cockpit->id);
  system->Menus().SetCheckMarks(vc->id);
  for (const CCameraMenuEntry& e : c.entries)
    EXPECT_EQ((menu_item(e.changeId).flags & MENU_FLAG_CHECKED) != 0, e.definition == vc) << e.Text();
  EXPECT_TRUE(menu_item(c.changeParent).flags & MENU_FLAG_CHECKED);
}

TEST_F(CameraTest, MenuCallbacksCheckTheirItemAndStayQuietDuringACutScene) {
  CCameraDefinition* d = add("Spot", 1, CAMERA_CATEGORY_OUTSIDE);
  const CCameraMenuEntry& e = system->Menus().FindCategory(CAMERA_CATEGORY_OUTSIDE)->entries[0];
  static bool cutScene = false;
  TScopedServices<ViewServices> views{g_ViewServices};
  g_ViewServices.CutSceneActive = [] { return cutScene; };
  struct Case {
    bool cutScene;
    void (*callback)(UINT);
    int id;
    std::vector<ozv_test::ExpectedReport> reports;
  } cases[] = {
      {true, &CCameraMenuSystem::MenuChangeCallBack, e.changeId, {}},
      {false, &CCameraMenuSystem::MenuChangeCallBack, e.newId,
       {{DEBUGR_LEVEL_ASSERT, "MenuId is not Change menu ID"}}},
      {false, &CCameraMenuSystem::MenuChangeCallBack, e.changeId,
       {{DEBUGR_LEVEL_ASSERT, "Did not find active AWIND in CCameraMenuSystem::MenuChangeCallBack"}}},
      {false, &CCameraMenuSystem::MenuNewCallBack, e.changeId,
       {{DEBUGR_LEVEL_ASSERT, "MenuId is not New menu ID"}}},
      {false, &CCameraMenuSystem::MenuNewCallBack, 0x7EF0,
       {{DEBUGR_LEVEL_ASSERT, "Did not find MenuId"}, {DEBUGR_LEVEL_ASSERT, "Did not find CCameraMenuEntry"}}},
  };
  for (const Case& c : cases) {
    cutScene = c.cutScene;
    ozv_test::ExpectReports expect(c.reports);
    c.callback(static_cast<UINT>(c.id));
  }
  EXPECT_EQ(d->id, e.id);
}

}  // namespace
