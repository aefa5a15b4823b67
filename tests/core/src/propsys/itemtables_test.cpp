// The owners' property-item tables: their shape, and reading and writing
// through them with real property sets (the grid's shifted ENUM map, the
// triggers' two tables, definition defaults for absent properties).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/itemtables.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "tests/core/src/propsys/propsys_fixture.h"

namespace {

using namespace ozv_propsys_test;

struct Table {
  const char* owner;
  const SIMPROP_ITEM* items;
  std::size_t count;
};

#define TABLE(owner) {#owner, g_##owner##Items, std::size(g_##owner##Items)}
const Table kTables[] = {
    TABLE(WeatherAction), TABLE(ATC_FlightPlan), TABLE(ATC_Waypoint), TABLE(AdventureGlobalState), TABLE(Camera),
    TABLE(CustomAction), TABLE(TimerTrigger), TABLE(WorldObjectProxy), TABLE(LatLonAltAGLProxy), TABLE(CountAction),
    TABLE(FireGrid), TABLE(GrantRewardAction), TABLE(CollisionTrigger), TABLE(ObjectActivationAction),
    TABLE(RandomAction), TABLE(RandomAction2), TABLE(CounterTrigger), TABLE(FailureAction),
    TABLE(PictureInPictureViewController), TABLE(EventTrigger), TABLE(PylonRacePoint), TABLE(RacePoint),
    TABLE(VolumeRacePoint), TABLE(GateRacePoint), TABLE(MenuPromptTrigger), TABLE(MenuPromptTrigger2),
    TABLE(CollectStatisticAction), TABLE(TimePenaltyAction), TABLE(ActivateWaypointsAction), TABLE(RaceEndTrigger),
    TABLE(Goal), TABLE(RectangleArea), TABLE(ProximityTrigger), TABLE(FireIgnitionTrigger), TABLE(PlayAnimationAction),
    TABLE(MessageAction), TABLE(FuelLeakAction), TABLE(ImportPropertiesAction), TABLE(AttachEffectAction),
    TABLE(PointOfInterest), TABLE(TimerAdjustAction), TABLE(FollowAircraftAction), TABLE(SimTimeAction),
    TABLE(ChangeObjectTypeAction), TABLE(SimRateAction), TABLE(RumbleAction), TABLE(DialogAction), TABLE(RefillAction),
    TABLE(BurnableObject), TABLE(AttachDroppablePayloadAction), TABLE(SendEventAction), TABLE(MultiplayerRole),
    TABLE(MultiplayerRole2), TABLE(PlayListAction), TABLE(AdjustPayloadAction), TABLE(DisqualifyPlayerAction),
    TABLE(ActionQueue), TABLE(Trigger), TABLE(AreaObject), TABLE(Animation_Standard),
};
#undef TABLE

std::string Text(const GUID* g) {
  char text[40] = "";
  Util_Get_Formatted_String_From_Guid(text, sizeof text, g);
  return text;
}

TEST(ItemTables, EveryTableBindsDistinctPropertiesInMemberOrder) {
  EXPECT_EQ(std::size(kTables), 60u);
  std::size_t total = 0;
  for (const Table& t : kTables) {
    std::set<std::string> ids;
    for (std::size_t i = 0; i < t.count; ++i) {
      const SIMPROP_ITEM& item = t.items[i];
      ASSERT_NE(item.propertyId, nullptr) << t.owner << " " << i;
      EXPECT_TRUE(ids.insert(Text(item.propertyId)).second) << t.owner << " " << i;
      EXPECT_EQ(item.base, SIMPROP_BASE_STRUCTURE);
      EXPECT_EQ(item.childId, nullptr);
      EXPECT_EQ(item.nameQualifier, nullptr);
      if (i > 0) {
        EXPECT_GT(item.var, t.items[i - 1].var) << t.owner << " " << i;
      }
    }
    total += t.count;
  }
  EXPECT_EQ(total, 203u);
  // Telling rows.
  EXPECT_EQ(Text(g_ATC_FlightPlanItems[10].propertyId), "{3780CE89-A67C-4E13-AAF6-5E93746B171F}");
  EXPECT_EQ(g_ATC_FlightPlanItems[0].count, 260);
  EXPECT_EQ(g_ATC_FlightPlanItems[2].count, 4);
  EXPECT_EQ(g_ATC_WaypointItems[1].count, 7);
  EXPECT_EQ(Text(g_TriggerItems[2].propertyId), "{7919E43B-F6AB-4E01-ABC7-A4E382DB4C1E}");
  EXPECT_EQ(Text(g_ActivateWaypointsActionItems[0].childSetType), "{2816D5DF-D194-4A72-90CF-509B30BFF1D1}");
  EXPECT_EQ(Text(g_ActivateWaypointsActionItems[1].childSetType), "{31BFC347-14D8-44E2-BEC3-018CD93EC909}");
  EXPECT_EQ(g_ActivateWaypointsActionItems[2].childSetType, nullptr);
  EXPECT_EQ(Text(g_MultiplayerRoleItems[0].childSetType), "{2816D5DF-D194-4A72-90CF-509B30BFF1D1}");
  EXPECT_EQ(g_MultiplayerRole2Items[6].childSetType, nullptr);
  EXPECT_EQ(Text(g_MultiplayerRole2Items[6].propertyId), Text(g_MultiplayerRoleItems[0].propertyId));
}

// The grid's and the common trigger's properties as their definitions.
class ItemTableIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    const SIMPROP_ITEM* g = g_FireGridItems;
    const SIMPROP_ITEM* t = g_TriggerItems;
    auto p = [](const SIMPROP_ITEM& item, const char* name, const char* rest) {
      return "<P id=\"" + Text(item.propertyId) + "\" name=\"" + name + "\" " + rest + "/>";
    };
    std::string enumValues;
    for (int i = 0; i < 8; ++i) enumValues += "<EnumVal name=\"V" + std::to_string(i) + "\"/>";
    defs.Write("owners.xml",
               "<SymbolDef id=\"{A9000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Owners\">"
               "<SymbolInclude id=\"" + std::string(kBaseNamespaceId) + "\" filename=\"base.xml\" version=\"1,0\"/>"
               "<PropertyDefs>" +
                   p(g[0], "G0", "type=\"FLOAT\" default=\"2.5\"") + p(g[1], "G1", "type=\"FLOAT\"") +
                   p(g[2], "G2", "type=\"ULONG\" default=\"9\"") + p(g[3], "G3", "type=\"BOOL\"") +
                   p(g[4], "G4", "type=\"FLOAT\"") + "<P id=\"" + Text(g[5].propertyId) +
                   "\" name=\"G5\" type=\"ENUM\"><EnumDef>" + enumValues + "</EnumDef></P>" +
                   p(t[0], "T0", "type=\"BOOL\" default=\"True\"") + p(t[1], "T1", "type=\"BOOL\"") +
                   p(t[2], "T2", "type=\"BOOL\" default=\"True\"") +
                   "</PropertyDefs><SetDefs><S id=\"{A9000002-0000-4000-8000-000000000001}\" name=\"Owner\"/>"
                   "</SetDefs></SymbolDef>");
    ASSERT_EQ(defs.Load("owners.xml"), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
    simprop_item_services_install();
    ASSERT_EQ(SimPropertySet_Create(&kOwner, 0x22, nullptr, &set), S_OK);
  }
  void TearDown() override {
    if (set) set->Release();
    g_pSimPropItemServices = nullptr;
    CPropertySetFactoryTable::Destroy();
  }
  static constexpr _SIMID kOwner = {0xA9000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
  DefsScope defs;
  ISimPropertySet* set = nullptr;
};

TEST_F(ItemTableIoTest, GridEnumIsShiftedByOne) {
  for (LONG stored = 0; stored < 8; ++stored) {
    ASSERT_EQ(SimPropertySet_SetEnum(set, g_FireGridItems[5].propertyId, nullptr, stored), S_OK);
    FireGridItemRecord grid{};
    ASSERT_EQ(SimPropSetItemsWorker(set, &grid, g_FireGridItems, FIRE_GRID_ITEM_COUNT, SimPropSetItemRead, 0), S_OK);
    EXPECT_EQ(grid.item5, (stored + 1) % 8) << stored;
  }
  FireGridItemRecord grid{};
  grid.item5 = 0;
  ASSERT_EQ(SimPropSetItemsWorker(set, &grid, g_FireGridItems, FIRE_GRID_ITEM_COUNT, SimPropSetItemWrite, 0), S_OK);
  LONG stored = -1;
  ASSERT_EQ(SimPropertySet_GetEnum(set, g_FireGridItems[5].propertyId, nullptr, 0, &stored), S_OK);
  EXPECT_EQ(stored, 7);
}

TEST_F(ItemTableIoTest, AbsentPropertiesReadAsTheirDefaults) {
  ASSERT_EQ(SimPropertySet_SetBool(set, g_TriggerItems[0].propertyId, nullptr, 0), S_OK);
  TriggerItemRecord trigger{};
  ASSERT_EQ(SimPropSetItemsWorker(set, &trigger, g_TriggerItems, TRIGGER_ITEM_COUNT, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(trigger.item0, 0);  // one byte, from the set
  EXPECT_EQ(trigger.item1, 0);
  EXPECT_EQ(trigger.item2, 1);  // 32 bits, the default
  // A trigger's own table reads after the common one from the same set.
  FireGridItemRecord grid{};
  ASSERT_EQ(SimPropSetItemsWorker(set, &grid, g_FireGridItems, FIRE_GRID_ITEM_COUNT, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(grid.item0, 2.5f);
  EXPECT_EQ(grid.item2, 9u);
  EXPECT_EQ(grid.item5, 1);  // stored index 0
}

}  // namespace
