#include "core/src/api/startuptables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/src/api/text/asciibinary.h"
#include "tests/core/src/api/simprop_fake.h"

namespace {

using ozv_test::FakeSet;

// The text of a new control of `kind`, as the control property set finds it.
int text_id_of(const GUID& kind) {
  for (const CONTROL_TEXT_ROW& r : g_ControlTextTable)
    if (r.kindId && *r.kindId == kind) return r.textId;
  return -1;
}

GUID guid(const char* text) {
  GUID g = GUID_NULL;
  Util_Set_Guid_From_String(text, &g);
  return g;
}

}  // namespace

TEST(StartupTablesTest, EveryControlKindHasOneRow) {
  std::set<std::string> seen;
  for (const CONTROL_TEXT_ROW& r : g_ControlTextTable) {
    ASSERT_NE(r.kindId, nullptr);
    EXPECT_EQ(r.reserved, nullptr);
    char text[39];
    Util_Get_Formatted_String_From_Guid(text, sizeof text, r.kindId);
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
  EXPECT_EQ(text_id_of(guid("{71AF57C0-C4C5-4B92-979C-A5D871B7C629}")), 161);
  EXPECT_EQ(text_id_of(guid("{E0AEDA5E-039D-4573-A9CC-482F9BCAF1C0}")), 161);
  EXPECT_EQ(text_id_of(guid("{D07640F3-CAD2-4B00-9D56-9C6E9FA1B559}")), 160);
  EXPECT_EQ(text_id_of(guid("{0FEFD747-1170-48BF-8603-FA4ED4546064}")), 214);
  EXPECT_EQ(text_id_of(guid("{62504978-E8EF-4B4F-B749-893B79844451}")), 186);
  // The password edit has no row.
  EXPECT_EQ(text_id_of(guid("{893E3D1F-2C24-45B7-B272-03826F211C8B}")), -1);
}

TEST(StartupTablesTest, LicencesAreInOrderOfPrecedence) {
  EXPECT_STREQ(g_LicenseOrderList[0], "Private");
  EXPECT_STREQ(g_LicenseOrderList[1], "Light");
}

class MsoControllerItemsTest : public testing::Test {
 protected:
  void SetUp() override { g_pSimPropItemServices = &ozv_test::kServices; }
  void TearDown() override {
    g_pSimPropItemServices = nullptr;
    ozv_test::g_types.clear();
    ozv_test::g_texts.clear();
  }
};

TEST_F(MsoControllerItemsTest, ASavedControllerLoadsAgainAtItsWaypoint) {
  FakeSet set(SSID_MSO_CONTROLLER);
  MSO_CONTROLLER_SETTINGS saved{1, 3, 1, 0.5, 12.0, 4.0, 7.5};
  EXPECT_EQ(SimPropSetItemsWorker(&set, &saved, g_MSOControllerItems, MSO_CONTROLLER_ITEM_COUNT,
                                  SimPropSetItemWrite, 1),
            S_OK);
  EXPECT_EQ(set.children.size(), 1u);  // the path flags' child set was made
  MSO_CONTROLLER_SETTINGS loaded{};
  EXPECT_EQ(SimPropSetItemsWorker(&set, &loaded, g_MSOControllerItems, MSO_CONTROLLER_ITEM_COUNT,
                                  SimPropSetItemRead, 0),
            S_OK);
  EXPECT_EQ(loaded.waypointIndex, 3);
  EXPECT_EQ(loaded.loop, 1);
  EXPECT_EQ(loaded.reverseStart, 1);
  EXPECT_EQ(loaded.cruiseSpeed, 12.0);
  EXPECT_EQ(loaded.quarterTurnTime, 7.5);
}

TEST_F(MsoControllerItemsTest, WithoutThePathFlagsOnlyTheMotionSettingsLoad) {
  FakeSet set(SSID_MSO_CONTROLLER);
  MSO_CONTROLLER_SETTINGS saved{1, 3, 1, 0.5, 12.0, 4.0, 7.5};
  // Only the four motion rows are written (they sit in the set itself).
  EXPECT_EQ(SimPropSetItemsWorker(&set, &saved, g_MSOControllerItems + 3, 4, SimPropSetItemWrite, 0), S_OK);
  MSO_CONTROLLER_SETTINGS loaded{0, 9, 0, 0, 0, 0, 0};
  EXPECT_EQ(SimPropSetItemsWorker(&set, &loaded, g_MSOControllerItems, MSO_CONTROLLER_ITEM_COUNT,
                                  SimPropSetItemRead, 0),
            S_OK);
  EXPECT_EQ(loaded.waypointIndex, 9);
  EXPECT_EQ(loaded.loop, 0);
  EXPECT_EQ(loaded.acceleration, 0.5);
  EXPECT_EQ(loaded.turnSpeed, 4.0);
}
