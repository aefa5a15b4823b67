#include "core/src/sim1/common/droppableobjects.h"

#include <memory>
#include <string>
#include <vector>

#include "core/src/containers/containers_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/panels/panels_services.h"
#include "core/src/sim1/common/simvartables.h"
#include "tests/core/src/sim1/common/flight_fixture.h"

namespace sim1_test {
namespace {

// The world the dropped objects go to: containers made by title, each with
// a plain simulation.
struct DropWorld {
  std::vector<std::unique_ptr<TestContainer>> containers;
  std::vector<std::unique_ptr<ModuleSim>> sims;
  std::vector<std::string> titles;
  int panelOpens = 0;
};
DropWorld* g_world = nullptr;

IZivAzotainer* create_container(const char* title) {
  auto c = std::make_unique<TestContainer>();
  auto s = std::make_unique<ModuleSim>(c.get(), "SimpleObject", 0);
  c->sim = s.get();
  g_world->titles.push_back(title);
  g_world->sims.push_back(std::move(s));
  g_world->containers.push_back(std::move(c));
  return g_world->containers.back().get();
}

class DroppableTest : public FlightFileTest {
 protected:
  void SetUp() override {
    FlightFileTest::SetUp();
    g_world = &m_drops;
    m_containers->AircraftCreateInner = &create_container;
    m_containers->WorldRegisterNewObject = [](IZivAzotainer*) -> std::uint32_t { return 1; };
    m_panels->SetPanelWindowForceOpenFlags = [](int ident, std::uint32_t flags) {
      g_world->panelOpens += ident == 22003 && flags == 0xFFFFFFFFu;
      return true;
    };
  }
  void TearDown() override {
    g_world = nullptr;
    FlightFileTest::TearDown();
  }
  DropWorld m_drops;
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  TScopedServices<PanelsServices> m_panels{g_PanelsServices, {}};
};

TEST_F(DroppableTest, OneTitleInAnyCaseIsOneSetAndDropsStopAtItsCount) {
  ModuleSim owner(nullptr, "Airplane", 0);
  CDroppableObjectSystem system(&owner);
  system.AddObjects("Supply Crate", 5);
  system.AddObjects("SUPPLY crate", 3);
  EXPECT_EQ(system.GetSetCount(), 1);
  EXPECT_EQ(system.GetObjectCount(1), 8);
  EXPECT_EQ(m_drops.panelOpens, 1);

  CDroppableObjectSystem four(&owner);
  four.AddObjects("Crate", 4);
  four.DropObjects(1, 10);
  EXPECT_EQ(m_drops.sims.size(), 4u);
  EXPECT_EQ(m_drops.titles[0], "Crate");
  EXPECT_EQ(four.GetObjectCount(1), 0);
  four.DropObjects(1, 10);
  EXPECT_EQ(m_drops.sims.size(), 4u);
  // An index of 0 is the first set, reported.
  EXPECT_EQ(four.GetObjectCount(0), 0);
  expect_reports({"first element index is 1, not 0"});
  EXPECT_EQ(four.GetObjectCount(2), 0);
  expect_reports({"invalid object set"});
}

TEST_F(DroppableTest, OneRequestDropsAtMostAHundred) {
  ModuleSim owner(nullptr, "Airplane", 0);
  CDroppableObjectSystem system(&owner);
  system.AddObjects("Crate", 2147483647);
  system.AddObjects("crate", 5);  // kept within an int
  EXPECT_EQ(system.GetObjectCount(1), 2147483647);
  system.DropObjects(1, 2147483647);
  expect_reports({"dropping 100 of 2147483647"});
  EXPECT_EQ(m_drops.sims.size(), 100u);
  EXPECT_EQ(system.GetObjectCount(1), 2147483647 - 100);
}

TEST_F(DroppableTest, DroppedObjectsStartBelowTheOwnerAndNeverUpwards) {
  struct Case {
    double vy;
    double low, high;
  };
  const Case cases[] = {{20.0, 0.0, 0.0}, {-20.0, -20.6, -20.0}, {0.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    m_drops = DropWorld{};
    ModuleSim owner(nullptr, "Airplane", 0);
    owner.SetAltitudeFeet(1000.0);
    owner.SetHeadingRadians(1.0);
    owner.GetWorldVelocity()->y = c.vy;
    owner.GetWorldVelocity()->z = 100.0;
    CDroppableObjectSystem system(&owner);
    system.AddObjects("Crate", 20);
    system.DropObjects(1, 20);
    ASSERT_EQ(m_drops.sims.size(), 20u);
    for (const auto& sim : m_drops.sims) {
      const XYZF64& v = *sim->GetWorldVelocity();
      EXPECT_GE(v.y, c.low) << c.vy;
      EXPECT_LE(v.y, c.high) << c.vy;
      EXPECT_GE(v.z, 97.0);
      EXPECT_LT(v.z, 103.0);
      EXPECT_NEAR(sim->GetAltitudeFeet(), 995.0, 1e-3);
      EXPECT_NEAR(sim->GetHeadingRadians(), 1.0, 1e-6);
    }
  }
}

TEST_F(DroppableTest, SetsAreInTitleOrderAndNameThemselves) {
  ModuleSim owner(nullptr, "Airplane", 0);
  CDroppableObjectSystem system(&owner);
  system.AddObjects("Beta", 1);
  system.AddObjects("Alpha", 2);
  expect_reports({"multiple sets"});
  char text[260] = "x";
  EXPECT_STREQ(system.GetObjectType(text, sizeof text, 1), "Alpha");
  EXPECT_EQ(system.GetObjectCount(1), 2);
  EXPECT_STREQ(system.GetObjectType(text, 4, 2), "Bet");
  expect_reports({"no way to drop from other than the first"});

  // Without a ui_type the title answers, reported once.
  system.GetObjectUIName(text, sizeof text, 1);
  EXPECT_STREQ(text, "Alpha");
  expect_reports({"No ui_type specified; droppable object not localized"});
  system.GetObjectUIName(text, sizeof text, 1);
  EXPECT_STREQ(text, "Alpha");
  m_containers->ContainerKeyGetByTitle = [](const char* title, int item, char* out, int size) {
    if (item == 30 && std::string(title) == "Beta") string_copy_n(out, "Supplies", size);
  };
  system.GetObjectUIName(text, sizeof text, 2);
  expect_reports({"no way to drop from other than the first"});
  EXPECT_STREQ(text, "Supplies");
}

// Keeps the slew events of a flight load to itself.
class QuietSim final : public ModuleSim {
 public:
  QuietSim() : ModuleSim(nullptr, "Airplane", 0) {}
  int EventProcess(int event, DWORD data, DWORD extra) override {
    return event == KEY_SLEW_OFF || event == KEY_SLEW_ON ? 1 : ModuleSim::EventProcess(event, data, extra);
  }
};

TEST_F(DroppableTest, SetsRoundTripThroughTheFlightAndTheDropEvent) {
  write_flight("");
  QuietSim saved;
  EXPECT_EQ(saved.VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, "Crate", 3), 0);
  saved.VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, "Buoy", -2);
  expect_reports({"index >= 0", "multiple sets"});
  saved.SaveModuleSimState(nullptr, 4);
  expect_reports({"no way to drop from other than the first", "no way to drop from other than the first"});
  EXPECT_NE(read_flight().find("[DroppableObjects.4]\r\nObjectSet.0=Buoy, 0\r\nObjectSet.1=Crate, 3\r\n"),
            std::string::npos)
      << read_flight();

  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> sets;
  };
  const Case cases[] = {
      {"ObjectSet.0=Crate, 3\r\nObjectSet.1=Buoy\r\n", {{"Buoy", 0}, {"Crate", 3}}},
      {"ObjectSet.0=Crate, -7\r\nObjectSet.1=\r\nObjectSet.2=Buoy, 1\r\n", {{"Crate", 0}}},
      {"ObjectSet.0=, 4\r\n", {}},
  };
  for (const Case& c : cases) {
    write_flight(std::string("[DroppableObjects.4]\r\n") + c.text);
    QuietSim loaded;
    loaded.LoadModuleSimState(nullptr, 4);
    m_capture.clear();
    char type[128];
    double count = -1;
    for (std::size_t i = 0; i < c.sets.size(); ++i) {
      loaded.VarGet(SIMVAR_DROPPABLE_OBJECTS_TYPE, type, sizeof type, static_cast<int>(i + 1));
      loaded.VarGet(SIMVAR_DROPPABLE_OBJECTS_COUNT, 50, &count, static_cast<int>(i + 1));
      EXPECT_EQ(type, c.sets[i].first) << c.text;
      EXPECT_EQ(count, c.sets[i].second) << c.text;
    }
    loaded.VarGet(SIMVAR_DROPPABLE_OBJECTS_TYPE, type, sizeof type, static_cast<int>(c.sets.size() + 1));
    EXPECT_STREQ(type, "") << c.text;
    m_capture.clear();
  }

  // Titles read back whole: commas and end blanks are kept, and one too
  // long for its key is left out alone.
  {
    write_flight("");
    QuietSim many;
    for (const char* title : {"A, large", " Crate", "Zebra"}) many.VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, title, 2);
    many.VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, std::string(126, 'L').c_str(), 1);
    m_capture.clear();
    many.SaveModuleSimState(nullptr, 0);
    int tooLong = 0;
    for (const ozv_test::Report& r : m_capture.reports()) tooLong += r.text.find("is too long to save") != std::string::npos;
    EXPECT_EQ(tooLong, 1);
    m_capture.clear();
    EXPECT_EQ(read_flight().find("LLLL"), std::string::npos);
    QuietSim back;
    back.LoadModuleSimState(nullptr, 0);
    m_capture.clear();
    char type[128];
    const char* expected[] = {" Crate", "A, large", "Zebra", ""};
    for (int i = 0; i < 4; ++i) {
      back.VarGet(SIMVAR_DROPPABLE_OBJECTS_TYPE, type, sizeof type, i + 1);
      EXPECT_STREQ(type, expected[i]) << read_flight();
    }
    m_capture.clear();
  }

  // The drop event releases one object at least.
  QuietSim owner;
  owner.VarSet(SIMVAR_DROPPABLE_OBJECTS_TYPE, "Crate", 3);
  EXPECT_EQ(owner.EventProcess(KEY_RELEASE_DROPPABLE_OBJECTS, 0, 0), 1);
  EXPECT_EQ(m_drops.sims.size(), 1u);
  owner.EventProcess(KEY_RELEASE_DROPPABLE_OBJECTS, 0x80000000u, 0);
  EXPECT_EQ(m_drops.sims.size(), 2u);
}

}  // namespace
}  // namespace sim1_test
