#include "core/src/sim1/common/simcategory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/containers/containers_services.h"
#include "core/src/include/lebytes.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace {

using sim1_test::Sim1Test;
using sim1_test::TestContainer;

class SimCategoryTest : public Sim1Test {
 protected:
  // The unit-test manager made on first use needs the program's folder.
  void SetUp() override {
    Sim1Test::SetUp();
    std::memcpy(m_savedAppPath, szAppPath, sizeof m_savedAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
    for (unsigned i = 0; i < SIM_CATEGORY_COUNT; ++i) m_creators[i] = g_SimCategoryManager.Row(i)->creator;
  }
  void TearDown() override {
    // The kinds' own creators stay for the tests that follow.
    for (unsigned i = 0; i < SIM_CATEGORY_COUNT; ++i) g_SimCategoryManager.SetCreator(i, m_creators[i]);
    unit_test_manager_destroy();
    std::memcpy(szAppPath, m_savedAppPath, sizeof m_savedAppPath);
    Sim1Test::TearDown();
  }
  char m_savedAppPath[MAX_PATH] = {};
  SimCategoryCreator m_creators[SIM_CATEGORY_COUNT] = {};
  std::string write_air(std::uint32_t kind) {
    unsigned char bytes[12];
    LeStore<std::uint32_t>(bytes, 261);
    LeStore<std::uint32_t>(bytes + 4, 4);
    LeStore<std::uint32_t>(bytes + 8, kind);
    const std::string path = (m_dir / "test.air").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
  }
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
};

TEST_F(SimCategoryTest, NamesFindTheirRowsWithoutCase) {
  const struct {
    const char* name;
    unsigned want;
  } cases[] = {{"groundvehicle", 4}, {"Airplane", 0}, {"VIEWER", 12}, {"", 13}, {"Truck", 14}};
  for (const auto& c : cases) EXPECT_EQ(g_SimCategoryManager.GetCategoryIndex(c.name), c.want) << c.name;
  expect_reports({"Invalid cateogry"});
  EXPECT_EQ(g_SimCategoryManager.IsCategoryValid(13u), 1);
  EXPECT_EQ(g_SimCategoryManager.IsCategoryValid(14u), 0);
  expect_reports({"invalid category index"});
}

TEST_F(SimCategoryTest, RowsGiveTheirFlagsAndPlacement) {
  EXPECT_EQ(g_SimCategoryManager.GetDefaultAITypeForCategory("Helicopter"), 2);
  EXPECT_EQ(g_SimCategoryManager.ShouldSimCategoryRegisterWithAtc("ControlTower"), 1);
  EXPECT_EQ(g_SimCategoryManager.IsUserVisualModelRequired("Liquid"), 0);
  EXPECT_STREQ(g_SimCategoryManager.GetCategoryPlacementType("boat"), "boat");
  EXPECT_EQ(g_SimCategoryManager.GetCategoryPlacementType("Truck"), nullptr);
  expect_reports({"invalid category"});
}

TEST_F(SimCategoryTest, TheListHoldsTheThirteenNamedRowsInOrder) {
  TVector<CSimCategoryId> ids;
  EXPECT_EQ(g_SimCategoryManager.GetCategoryList(&ids), 0);
  ASSERT_EQ(ids.GetCount(), 13);
  EXPECT_STREQ(ids[0].m_szName, "Airplane");
  EXPECT_STREQ(ids[12].m_szName, "Viewer");
  EXPECT_EQ(ids[12].m_uIndex, 12u);
}

TEST_F(SimCategoryTest, CategoryFromTheAirFileIsWrittenBackIntoTheCfg) {
  const struct {
    std::uint32_t kind;
    const char* want;
  } cases[] = {{0, "airplane"}, {2, "airplane"}, {1, "helicopter"}, {3, "helicopter"}};
  for (const auto& c : cases) {
    const std::string cfg = write_cfg("aircraft.cfg", "[General]\r\natc_type=x\r\n");
    const std::string air = write_air(c.kind);
    char out[64] = {};
    ASSERT_EQ(g_SimCategoryManager.GetObjectCategoryFromDisk(cfg.c_str(), air.c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, c.want);
    config_flush(cfg.c_str());
    purge_reader(cfg.c_str());
    char again[64] = {};
    configuration_string_get_private("General", "Category", again, sizeof again, cfg.c_str(), 36);
    EXPECT_STREQ(again, c.want);
  }
}

TEST_F(SimCategoryTest, CategoryFromDiskRefusesWhatItCannotName) {
  const std::string cfg = write_cfg("aircraft.cfg", "[General]\r\n");
  char out[64] = {};
  EXPECT_EQ(g_SimCategoryManager.GetObjectCategoryFromDisk(cfg.c_str(), write_air(7).c_str(), out, sizeof out), 0);
  expect_reports({"invalid airfile category", "invalid category"});
  EXPECT_EQ(g_SimCategoryManager.GetObjectCategoryFromDisk(cfg.c_str(), nullptr, out, sizeof out), 0);
  expect_reports({"invalid category"});
  const std::string truck = write_cfg("truck.cfg", "[General]\r\nCategory=Truck\r\n");
  EXPECT_EQ(g_SimCategoryManager.GetObjectCategoryFromDisk(truck.c_str(), nullptr, out, sizeof out), 0);
  expect_reports({"Invalid cateogry", "invalid category"});
  EXPECT_EQ(g_SimCategoryManager.GetObjectCategoryFromDisk(truck.c_str(), nullptr, nullptr, 0), 0);
  expect_reports({"bad category string ptr"});
}

struct FailingSim final : ModuleSim {
  FailingSim(IZivAzotainer* c, int user) : ModuleSim(c, "Blimp", user) { ++alive; }
  ~FailingSim() override { --alive; }
  int Load(const char*) override { return 5; }
  static inline int alive = 0;
};

TEST_F(SimCategoryTest, CreationUsesTheRowsCreatorOrFallsBackToTheBase) {
  TestContainer container;
  static int made = 0;
  g_SimCategoryManager.SetCreator(9, [](IZivAzotainer* c, const SimCategoryRow* row, int user) -> ModuleSim* {
    ++made;
    EXPECT_STREQ(row->name, "Blimp");
    return new FailingSim(c, user);
  });
  EXPECT_EQ(SimCreate(&container, "blimp", nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(FailingSim::alive, 0);
  expect_reports({"pNewSim"});
  EXPECT_TRUE(GetUnitTestManager()->IsStateReached("sim_ready"));

  ModuleSim* sim = SimCreate(&container, "Submarine", nullptr, nullptr, 0);
  expect_reports({"unknown category"});
  ASSERT_NE(sim, nullptr);
  // The object's GUID adapter is handed to its container.
  ASSERT_NE(sim->GetVarGet(), nullptr);
  ASSERT_EQ(container.varGets.size(), 1u);
  EXPECT_EQ(container.varGets[0], sim->GetVarGet());
  char name[64] = "x";
  sim->GetCategoryName(name, sizeof name);
  EXPECT_STREQ(name, "");
  SimDestroy(sim);

  EXPECT_EQ(SimCreate(nullptr, "Boat", nullptr, nullptr, 0), nullptr);
  SimDestroy(nullptr);
  expect_reports({"bad pAcontainer", "Destroying an invalid AircraftSim"});
}

TEST_F(SimCategoryTest, SelfChecksFailWithoutContainersAndSpawnGivesNothing) {
  EXPECT_EQ(UNITTEST_LoadBoatObjects(), 1);
  GetUnitTestManager()->SetState("sim_ready");
  const UNITTEST_ENTRY entries[] = {&UNITTEST_LoadAircraftObjects, &UNITTEST_LoadSimObjects,
                                    &UNITTEST_LoadBoatObjects, &UNITTEST_LoadGroundVehicleObjects};
  for (UNITTEST_ENTRY e : entries) EXPECT_EQ(e(), 4);
  EXPECT_EQ(SpawnNewSimObject("Any"), nullptr);
  expect_reports({"failure creating new sim object"});
}

}  // namespace
