#include "core/src/sim1/common/ropesimulation.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/files/filetypes.h"
#include "core/src/containers/containers_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/visualfx/ropesimulation_iface.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/flight_fixture.h"
#include "tests/core/src/sim1/common/sling_double.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;

struct RopeDouble final : RopeSimulation {
  void Release() override { released = true; }
  void SetEndOffset(const float* o) override { std::memcpy(end, o, sizeof end); }
  void GetEndOffset(float* o) override { std::memcpy(o, end, sizeof end); }
  void ReleasePoint(int which, int value) override { releasedPoint = which * 10 + value; }
  void SetWindVelocity(const float* w) override { std::memcpy(wind, w, sizeof wind); }
  float GetLength() override { return length; }
  void SetStartPosition(const LATLONALTPBH* p) override { start = *p; }
  void SetGroundPlane(int, float h) override { ground = h; }
  void SetAnchoredDrawing(int on) override { options += on; }
  void SetElapsedTimeStepping(int on) override { options += on; }
  void SetDrawn(int on) override { options += on; }
  float end[3] = {};
  float wind[3] = {};
  float length = 0.0f;
  float mass = 0.0f;
  float ground = 0.0f;
  int releasedPoint = 0;
  int options = 0;
  bool released = false;
  LATLONALTPBH start{};
};

std::vector<RopeDouble>& ropes() {
  static std::vector<RopeDouble> made;
  return made;
}

int create_rope(const LATLONALT*, const float* endOffset, float mass, float length, float, RopeSimulation** out) {
  ropes().emplace_back();
  RopeDouble& r = ropes().back();
  std::memcpy(r.end, endOffset, sizeof r.end);
  r.mass = mass;
  r.length = length;
  *out = &r;
  return 0;
}

class RopeTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    ropes().clear();
    ropes().reserve(16);  // the doubles are handed out by address
    m_fx->RopeSimulationCreate = &create_rope;
  }
  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices};
};

TEST_F(RopeTest, AFreeEndHangsStraightDownAndWeighsWhatItsLengthDoes) {
  ModuleSim heli(nullptr, "Helicopter", 0);
  heli.SetAltitudeFeet(500.0);
  CRopeSimulation rope;
  rope.Init(&heli, nullptr, nullptr, nullptr, 0.294f, 20.0f);
  ASSERT_EQ(ropes().size(), 1u);
  const RopeDouble& r = ropes()[0];
  EXPECT_EQ(r.end[0], 0.0f);
  EXPECT_FLOAT_EQ(r.end[1], static_cast<float>(-0.3048 * 20.0));
  EXPECT_FLOAT_EQ(r.length, static_cast<float>(0.3048 * 20.0));
  EXPECT_FLOAT_EQ(r.mass, static_cast<float>(0.294 * 20.0 / 32.174 * 14.593903));
  EXPECT_EQ(r.options, 3);

  // Drawn again, the free end follows the rope's last point.
  ropes()[0].end[1] = -5.0f;
  rope.DrawRope(20.0f);
  EXPECT_EQ(ropes().size(), 1u);
  EXPECT_EQ(ropes()[0].releasedPoint, 11);
  EXPECT_NEAR(rope.GetFreeEndAltitude(), 500.0 - 5.0 * 3.280839895013123, 1e-4);
}

TEST_F(RopeTest, ARopeIsRebuiltOnlyWhenTheLengthMovesMoreThanHalfAFoot) {
  ModuleSim heli(nullptr, "Helicopter", 0);
  CRopeSimulation rope;
  rope.DrawRope(20.0f);
  ASSERT_EQ(ropes().size(), 0u);  // no start object yet
  expect_reports({"must have an end from which the rope draws"});

  rope.Init(&heli, nullptr, nullptr, nullptr, 0.294f, 20.0f);
  ropes()[0].end[0] = 1.5f;  // the rope swung
  rope.DrawRope(20.3f);
  EXPECT_EQ(ropes().size(), 1u);
  rope.DrawRope(20.6f);
  ASSERT_EQ(ropes().size(), 2u);
  EXPECT_TRUE(ropes()[0].released);
  EXPECT_EQ(ropes()[1].end[0], 1.5f);  // made with the old end offset
  EXPECT_FLOAT_EQ(ropes()[1].length, static_cast<float>(20.6 * 0.3048));

  // A short rope is not worth making.
  CRopeSimulation shortRope;
  shortRope.Init(&heli, nullptr, nullptr, nullptr, 0.294f, 0.0f);
  shortRope.DrawRope(0.4f);
  EXPECT_EQ(ropes().size(), 2u);
  EXPECT_EQ(shortRope.GetRope(), nullptr);
}

TEST_F(RopeTest, WithoutTheRopeEffectNoRopeIsMade) {
  m_fx->RopeSimulationCreate = nullptr;
  ModuleSim heli(nullptr, "Helicopter", 0);
  CRopeSimulation rope;
  rope.Init(&heli, nullptr, nullptr, nullptr, 0.6f, 50.0f);
  expect_reports({"failed to create rope"});
  EXPECT_EQ(rope.GetRope(), nullptr);
  // Nothing to make, nothing to report.
  rope.Init(&heli, nullptr, nullptr, nullptr, 0.6f, 0.0f);
}

TEST_F(RopeTest, AnEndObjectGivesTheEndOffsetAndTheWind) {
  ModuleSim heli(nullptr, "Helicopter", 0);
  ModuleSim load(nullptr, "SimpleObject", 0);
  heli.SetAltitudeFeet(100.0);
  load.SetAltitudeFeet(70.0);
  load.GetWorldVelocity()->x = 10.0;
  CRopeSimulation rope;
  rope.Init(&heli, nullptr, &load, nullptr, 0.294f, 0.0f);
  ASSERT_EQ(ropes().size(), 1u);
  EXPECT_NEAR(ropes()[0].end[1], -30.0 * 0.3048, 1e-3);
  EXPECT_NEAR(ropes()[0].length, 30.0 * 0.3048, 1e-3);
  rope.DrawRope(30.0f);
  EXPECT_NEAR(ropes()[0].wind[0], 3.048, 1e-5);
  EXPECT_EQ(rope.GetFreeEndAltitude(), 70.0);
}

// --- the hoist connection point ----------------------------------------------------

class HoistTest : public FlightFileTest {
 protected:
  void SetUp() override {
    FlightFileTest::SetUp();
    write_flight("");
    m_loadContainer.title = "Crate";
    m_loadContainer.id = 21;
    m_heliContainer.id = 5;
    static HoistTest* self;
    self = this;
    m_containers->ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* {
      return id == self->m_heliContainer.id ? &self->m_heliContainer : nullptr;
    };
  }
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  TestContainer m_loadContainer;
  TestContainer m_heliContainer;
};

TEST_F(HoistTest, AnAttachmentIsSetOnceAndClearedFromTheLoadsEnd) {
  HeliDouble heli(nullptr, 0);
  ModuleSim load(&m_loadContainer, "SimpleObject", 0);
  const float zero[3] = {};
  CAttachPoint heliPoint(&heli, zero);
  CSlingHoistConnectPoint point(new CAttachPoint(&load, zero));
  TSmartPtr<CSimAttachment> link = new CSimAttachment(&heliPoint, point.GetAttachPoint(), 30.0f, 1.0f, 0.0f);
  EXPECT_EQ(point.SetSimAttachment(link), 1);
  EXPECT_EQ(point.GetHoistingSim(), &heli);
  EXPECT_EQ(point.SetSimAttachment(link), 0);
  expect_reports({"why are we setting an attachment that's already set?"});
  EXPECT_EQ(point.SetSimAttachment(nullptr), 1);
  EXPECT_EQ(link->GetSecondarySim(), nullptr);
  EXPECT_EQ(link->GetPrimarySim(), &heli);
  EXPECT_EQ(point.GetSimAttachment(), nullptr);
}

TEST_F(HoistTest, OnlyALoadOnTheUsersHelicopterIsSaved) {
  for (int user : {0, 1}) {
    write_flight("");
    HeliDouble heli(nullptr, user);
    heli.attached = {"Barrel", "Crate"};
    ModuleSim load(&m_loadContainer, "SimpleObject", 0);
    const float zero[3] = {};
    CAttachPoint heliPoint(&heli, zero);
    CSlingHoistConnectPoint point(new CAttachPoint(&load, zero));
    point.SetSimAttachment(TSmartPtr<CSimAttachment>(new CSimAttachment(&heliPoint, point.GetAttachPoint(), 1, 1, 0)));
    EXPECT_EQ(point.SaveState(&load, nullptr, 3), user);
    if (!user) {
      expect_reports({"only loading an object onto the user's ac is currently supported."});
      EXPECT_EQ(read_flight(), "");
    } else {
      EXPECT_NE(read_flight().find("[HoistConnection.3]\r\nCableIndex=2\r\nCableLength=35.5"), std::string::npos)
          << read_flight();
    }
  }
  // Nothing attached: nothing to save, no refusal.
  ModuleSim load(&m_loadContainer, "SimpleObject", 0);
  CSlingHoistConnectPoint idle(new CAttachPoint(&load, std::array<float, 3>{}.data()));
  EXPECT_EQ(idle.SaveState(nullptr, nullptr, 0), 1);
}

TEST_F(HoistTest, ALoadedConnectionReattachesToTheUsersCableOnTheNextStep) {
  HeliDouble heli(&m_heliContainer, 1);
  m_heliContainer.sim = &heli;
  world_user() = &m_heliContainer;
  heli.SetHeadingRadians(kPi / 2);
  heli.GetWorldVelocity()->z = 12.0;
  heli.GetSimScheduleInfo()->SetSim(&heli);
  ASSERT_EQ(heli.GetSimScheduleInfo()->AddToSimGroup("UserHeliGroup", 30.0, 30.0), 0);
  ModuleSim load(&m_loadContainer, "SimpleObject", 0);
  load.SetPitchRadians(0.3);
  load.GetSimScheduleInfo()->SetSim(&load);
  const float zero[3] = {};
  CSlingHoistConnectPoint point(new CAttachPoint(&load, zero));

  write_flight("[HoistConnection.0]\r\nCableIndex=2\r\nCableLength=35.5\r\n");
  EXPECT_EQ(point.LoadState(&load, nullptr, 0), 1);
  ASSERT_NE(point.GetPendingAttachment(), nullptr);
  EXPECT_EQ(point.GetPendingAttachment()->GetAttachmentIndex(), 2);
  EXPECT_NEAR(load.GetHeadingRadians(), kPi / 2, 1e-9);
  EXPECT_EQ(load.GetPitchRadians(), 0.0);
  EXPECT_EQ(load.GetWorldVelocity()->z, 12.0);
  EXPECT_EQ(load.GetSimScheduleInfo()->GetSimulateGroup().Get(), heli.GetSimScheduleInfo()->GetSimulateGroup().Get());
  EXPECT_TRUE(heli.sets.empty());

  point.ProcessPendingAttachment(&load);
  ASSERT_EQ(heli.sets.size(), 2u);
  EXPECT_EQ(heli.sets[0].id, SIMVAR_SLING_OBJECT_ATTACHED);
  EXPECT_EQ(heli.sets[0].value, 21.0);
  EXPECT_EQ(heli.sets[0].index, 2);
  EXPECT_EQ(heli.sets[1].id, SIMVAR_SLING_CABLE_EXTENDED_LENGTH);
  EXPECT_EQ(heli.sets[1].value, 35.5);
  EXPECT_EQ(point.GetPendingAttachment(), nullptr);
  point.ProcessPendingAttachment(&load);
  EXPECT_EQ(heli.sets.size(), 2u);
}

TEST_F(HoistTest, WithoutAUserObjectNothingIsLeftPending) {
  ModuleSim load(&m_loadContainer, "SimpleObject", 0);
  const float zero[3] = {};
  CSlingHoistConnectPoint point(new CAttachPoint(&load, zero));
  const struct {
    const char* text;
    int reports;
  } cases[] = {
      {"[HoistConnection.0]\r\nCableIndex=2\r\nCableLength=35.5\r\n", 1},
      {"[HoistConnection.0]\r\nCableIndex=0\r\nCableLength=35.5\r\n", 0},
      {"[HoistConnection.0]\r\nCableIndex=2\r\nCableLength=-4\r\n", 0},
      {"[HoistConnection.0]\r\nCableIndex=2\r\nCableLength=nan\r\n", 0},
  };
  for (const auto& c : cases) {
    write_flight(c.text);
    EXPECT_EQ(point.LoadState(&load, nullptr, 0), 1) << c.text;
    if (c.reports) expect_reports({"no user object"});
    EXPECT_EQ(point.GetPendingAttachment(), nullptr) << c.text;
  }
}

}  // namespace
}  // namespace sim1_test
