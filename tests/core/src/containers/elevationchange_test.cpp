// A terrain cell's new elevation re-seats the containers standing in it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/api/latlonalt.h"
#include "core/src/containers/acontain.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/world/iworld.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace {

// A simulation that records where it is asked to be placed again.
class SeatedSim final : public ModuleSim {
 public:
  SeatedSim(double lat, double lon, bool onGround) : ModuleSim(nullptr, "", 0) {
    const LLAF64 d{lat, lon, 100.0};
    LLAF64_to_LATLONALT(&d, GetLatLonAlt());
    m_bOnGround = onGround ? 1 : 0;
  }
  void SetPositionEx(const XYZF64* position, const XYZF64* attitude, int onGround, int placeAttitude) override {
    calls.push_back({position == nullptr && attitude == nullptr, onGround, placeAttitude});
  }
  struct Call {
    bool bothNull;
    int reset, second;
  };
  std::vector<Call> calls;
};

class ElevationChange : public sim1_test::Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    world_init();
    g_pWorld = scenedb_get_world();
  }
  void TearDown() override {
    for (auto& c : m_containers) g_pWorld->RemoveObject(c.get());
    g_pWorld = nullptr;
    world_deinit();
    Sim1Test::TearDown();
  }
  sim1_test::TestContainer* add(ModuleSim* sim, int type = SIM_WORLD_OBJECT_TYPE_CONTAINER) {
    auto c = std::make_unique<sim1_test::TestContainer>();
    c->sim = sim;
    c->objectType = type;
    c->classId = type;
    c->id = INVALID_OBJECT_ID;
    EXPECT_TRUE(g_pWorld->RegisterObject(c.get(), REQUEST_NEW_ID, false));
    m_containers.push_back(std::move(c));
    return m_containers.back().get();
  }
  std::vector<std::unique_ptr<sim1_test::TestContainer>> m_containers;
};

TEST_F(ElevationChange, OnlyGroundedContainersInTheCellArePlacedAgain) {
  SeatedSim grounded(47.0, 8.0, true), airborne(47.0, 8.0, false), elsewhere(-33.0, 151.0, true),
      notContainer(47.0, 8.0, true);
  add(&grounded);
  add(&airborne);
  add(&elsewhere);
  add(nullptr);  // a container without a simulation is passed over
  add(&notContainer, SIM_WORLD_OBJECT_TYPE_CONTAINER + 1);
  const QMID cell = QMID::FromLatLonDeg(47.0, 8.0, 11);
  std::uint32_t message[3] = {static_cast<std::uint32_t>(cell.GetAdjU()), static_cast<std::uint32_t>(cell.GetAdjV()),
                              11};
  ChainMessageHandlerAC(273, message);
  ASSERT_EQ(grounded.calls.size(), 1u);
  EXPECT_TRUE(grounded.calls[0].bothNull);
  EXPECT_EQ(grounded.calls[0].reset, 1);
  EXPECT_EQ(grounded.calls[0].second, 0);
  EXPECT_TRUE(airborne.calls.empty());
  EXPECT_TRUE(elsewhere.calls.empty());
  EXPECT_TRUE(notContainer.calls.empty());
  // A cell without grounded containers changes nothing.
  const QMID empty = QMID::FromLatLonDeg(10.0, 10.0, 11);
  ChainMessageElevationChangedHandler(empty);
  EXPECT_EQ(grounded.calls.size(), 1u);
}

}  // namespace
