#include "core/src/sim1/common/simpleobject.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/sim1/common/ropesimulation.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/visualfx_services.h"
#include "core/src/window/view_services.h"
#include "tests/core/src/sim1/common/flight_fixture.h"
#include "tests/core/src/sim1/common/sling_double.h"

namespace sim1_test {
namespace {

constexpr double kG = 32.174;
const std::string kGeneral = "[General]\nCategory=SimpleObject\n";
const std::string kMass = "[Mass Properties]\nEmpty Weight=64.348\n";

int g_surfaceType = 0;
std::vector<std::string> g_effects;

int flat_ground(const LATLONALT*, SURFACE_INFO* info, unsigned) {
  info->altitude = 0.0;
  info->type = g_surfaceType;
  return 1;
}

class SimpleObjectTest : public FlightFileTest {
 protected:
  void SetUp() override {
    FlightFileTest::SetUp();
    // The unit-test manager made on the first creation needs the program's folder.
    std::memcpy(m_savedAppPath, szAppPath, sizeof m_savedAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
    g_surfaceType = 0;
    g_effects.clear();
    m_g3d->GetSurfaceInfo = &flat_ground;
    m_fx->LoadLibraryEffect = [](const char* name, const EFFECT_LAUNCH_DESC*, void**, int) {
      g_effects.push_back(name);
      return 1;
    };
    m_world->WorldRemoveObject = [](ISimSystemObject* object) { removed().push_back(object); };
    removed().clear();
    static SimpleObjectTest* self;
    self = this;
    m_containers->ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* {
      return id == self->m_heliContainer.id ? &self->m_heliContainer : nullptr;
    };
    m_heliContainer.id = 5;
  }
  void TearDown() override {
    for (ModuleSim* sim : m_sims) SimDestroy(sim);
    m_sims.clear();
    unit_test_manager_destroy();
    std::memcpy(szAppPath, m_savedAppPath, sizeof m_savedAppPath);
    FlightFileTest::TearDown();
  }
  static std::vector<ISimSystemObject*>& removed() {
    static std::vector<ISimSystemObject*> list;
    return list;
  }
  // A simple object made the way containers make it, from a .cfg text.
  SimpleObjectSim* create(const std::string& cfg, double altitudeFeet = 0.0) {
    m_containers_.push_back(std::make_unique<TestContainer>());
    TestContainer& c = *m_containers_.back();
    c.cfgPath = write_cfg("object" + std::to_string(m_containers_.size()) + ".cfg", kGeneral + cfg);
    c.title = "Crate " + std::to_string(m_containers_.size());
    c.id = 20 + static_cast<OBJID>(m_containers_.size());
    ModuleSim* sim = SimCreate(&c, nullptr, c.cfgPath.c_str(), nullptr, 0);
    if (!sim) return nullptr;
    c.sim = sim;
    m_sims.push_back(sim);
    sim->SetAltitudeFeet(altitudeFeet);
    sim->m_World.Update(0.0);
    sim->SetAltitudeFeet(altitudeFeet);
    return static_cast<SimpleObjectSim*>(sim);
  }
  TScopedServices<G3dServices> m_g3d{g_G3dServices};
  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices, {}};
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  std::vector<std::unique_ptr<TestContainer>> m_containers_;
  std::vector<ModuleSim*> m_sims;
  TestContainer m_heliContainer;
  char m_savedAppPath[MAX_PATH] = {};
};

TEST_F(SimpleObjectTest, ConstantsComeFromTheCfgWithDefaultsForWhatIsMissing) {
  struct Case {
    const char* name;
    std::string cfg;
    bool mass;
    float emptyWeight;
    float length;
    float threshold;
    float airDrag[3];        // x, y, z
    float groundStability[3];
    float springK;
  };
  const Case cases[] = {
      {"bare", "", false, 0, 1, FLT_MAX, {-0.01f, -0.01f, -0.1f}, {-0.75f, 0, -0.75f}, float(kG)},
      {"empty weight 0", "[Mass Properties]\nEmpty Weight=0\n", true, float(kG), 1, FLT_MAX,
       {-0.2f, -0.1f, -0.2f}, {-40, 0, -150}, float(kG)},
      {"two slugs", kMass, true, 64.348f, 1, FLT_MAX, {-0.2f, -0.1f, -0.2f}, {-40, 0, -150}, float(2 * kG)},
      {"geometry and breakage", "[Geometry]\nlength=0.5\nwidth=3\n[contact_points]\ndestroy_on_impact=1\n", false, 0,
       1, 0, {-0.01f, -0.01f, -0.1f}, {-0.75f, 0, -0.75f}, float(kG)},
      {"threshold", "[contact_points]\ndestroy_on_impact=0\ndestroy_on_impact_threshold=12\nstatic_compression=2\n",
       false, 0, 1, 12, {-0.01f, -0.01f, -0.1f}, {-0.75f, 0, -0.75f}, float(kG / 2)},
      {"own coefficients",
       "[stability coefficients]\nair translational damping=-1, -2\nground rotational stability=nan, 4, 5\n", false,
       0, 1, FLT_MAX, {-2, 0, -1}, {0, 0, 0}, float(kG)},
  };
  for (const Case& c : cases) {
    const std::string path = write_cfg("fixed.cfg", c.cfg);
    SimpleObjectFixedData fixed(path.c_str(), nullptr);
    EXPECT_EQ(fixed.m_pMassPropertiesFixedData != nullptr, c.mass) << c.name;
    if (c.mass) {
      EXPECT_FLOAT_EQ(fixed.m_pMassPropertiesFixedData->GetEmptyWeight(), c.emptyWeight) << c.name;
    }
    EXPECT_EQ(fixed.m_fLength, c.length) << c.name;
    EXPECT_EQ(fixed.m_fHeight, 1.0f) << c.name;
    EXPECT_EQ(fixed.m_fDestroyOnImpactThreshold, c.threshold) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(fixed.m_vAirTranslationalDamping[i], c.airDrag[i]) << c.name << i;
      EXPECT_FLOAT_EQ(fixed.m_vGroundRotationalStability[i], c.groundStability[i]) << c.name << i;
    }
    EXPECT_NEAR(fixed.m_SpringDamper.m_fK, c.springK, 1e-3) << c.name;
    EXPECT_EQ(fixed.m_pHoistPoint, nullptr) << c.name;
  }
  const std::string path = write_cfg("zero.cfg", "[Geometry]\nheight=0\n");
  SimpleObjectFixedData flat(path.c_str(), nullptr);
  expect_reports({"dCfgLength > 0 && dCfgWidth > 0 && dCfgHeight > 0"});
  EXPECT_EQ(flat.m_fHeight, 1.0f);
}

TEST_F(SimpleObjectTest, ObjectsMadeByCategoryJoinTheDefaultGroupAndStepWithIt) {
  SimpleObjectSim* sim = create("", 100.0);
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(sim->GetSimScheduleInfo()->GetSimulateGroup());
  EXPECT_EQ(std::string(sim->GetSimScheduleInfo()->GetSimulateGroup()->GetName()).rfind("DefaultSimObjectGroup", 0),
            0u);
  g_SimScheduler.Simulate(0.5);
  EXPECT_GT(sim->m_fSimulatedTime, 0.0f);
  EXPECT_LT(sim->GetAltitudeFeet(), 100.0);
  // Unit mass: no weight to tell.
  double weight = -1;
  EXPECT_EQ(sim->VarGet(SIMVAR_TOTAL_WEIGHT, 129, &weight, 0), 0);
  expect_reports({"This simple object does not support mass properties"});
  EXPECT_EQ(weight, 0.0);
  SimpleObjectSim* heavy = create(kMass);
  EXPECT_EQ(heavy->VarGet(SIMVAR_TOTAL_WEIGHT, 129, &weight, 0), 0);
  EXPECT_FLOAT_EQ(weight, 64.348f);
  EXPECT_EQ(heavy->VarGet(SIMVAR_NONE, 129, &weight, 0), -1);
  expect_reports({"SIMVAR_NONE is an invalid simvar token"});
}

TEST_F(SimpleObjectTest, DriftOnTheGroundStopsAndFastFallsDragAsAt20) {
  SimpleObjectSim* sim = create("");
  sim->m_vBodyVelocity = {2.0, 0.0, -1.0};
  sim->Simulate(1.0 / 30.0);
  EXPECT_TRUE(sim->m_bOnGround);
  EXPECT_EQ(sim->m_vBodyVelocity.x, 0.0);
  EXPECT_EQ(sim->m_vBodyVelocity.z, 0.0);

  SimpleObjectSim* air = create("", 1000.0);
  XYZF64 a30{};
  XYZF64 a20{};
  XYZF64 a10{};
  XYZF64 alpha{};
  air->CalculateAccelerations({0.0, -30.0, 0.0}, {}, &a30, &alpha);
  air->CalculateAccelerations({0.0, -20.0, 0.0}, {}, &a20, &alpha);
  air->CalculateAccelerations({0.0, -10.0, 0.0}, {}, &a10, &alpha);
  EXPECT_FALSE(air->m_bOnGround);
  EXPECT_EQ(a30.y, a20.y);
  EXPECT_NEAR(a20.y, -0.01 * -400.0 - kG, 1e-4);
  EXPECT_LT(a10.y, a20.y);
}

TEST_F(SimpleObjectTest, ImpactsBreakOnlyWhatIsMadeToBreakAndPlayTheirEffects) {
  const std::string effects =
      "[effects]\nImpactLand=fx_land\nImpactWater=fx_splash\nImpactDestroyLand=fx_break\nImpactDestroyWater=fx_sink\n";
  struct Case {
    const char* name;
    std::string cfg;
    int surface;
    std::vector<std::string> played;
    bool removed;
  };
  const Case cases[] = {
      {"unbreakable", effects, 0, {"fx_land"}, false},
      {"breaks on land", effects + "[contact_points]\ndestroy_on_impact=1\n", 0, {"fx_land", "fx_break"}, true},
      {"into water", effects, 2, {"fx_splash"}, false},
      {"no effects", "[contact_points]\ndestroy_on_impact=1\n", 0, {}, true},
  };
  for (const Case& c : cases) {
    g_surfaceType = c.surface;
    g_effects.clear();
    removed().clear();
    SimpleObjectSim* sim = create(c.cfg, 0.2);
    sim->m_vBodyVelocity.y = -1.0;
    // Falls through the rest height, then comes down on it.
    for (int i = 0; i < 3 && !sim->m_bOnGround; ++i) sim->Simulate(0.1);
    EXPECT_TRUE(sim->m_bOnGround) << c.name;
    EXPECT_EQ(g_effects, c.played) << c.name;
    EXPECT_EQ(removed().size(), c.removed ? 1u : 0u) << c.name;
  }
}

TEST_F(SimpleObjectTest, FarBelowTheGroundIsPutBack) {
  SimpleObjectSim* sim = create("", -25.0);
  sim->Simulate(1.0 / 30.0);
  EXPECT_GT(sim->GetAltitudeFeet(), -1.0);
  EXPECT_LT(sim->GetAltitudeFeet(), 2.0);
  SimpleObjectSim* shallow = create("", -15.0);
  shallow->Simulate(1.0 / 30.0);
  EXPECT_LT(shallow->GetAltitudeFeet(), -10.0);
}

TEST_F(SimpleObjectTest, TheHoistPointIsHandedOutAndTheLoadIsSavedAndReattached) {
  SimpleObjectSim* plain = create(kMass);
  void* out = &m_heliContainer;
  EXPECT_EQ(plain->QueryInterfaceByGuid(IID_ISlingHoistConnectPoint, &out), S_OK);
  EXPECT_EQ(out, nullptr);  // no hoist point in its .cfg

  SimpleObjectSim* load = create(kMass + "[HoistPoint]\nPosition=0, 0, 2\n");
  ISlingHoistConnectPoint* point = nullptr;
  ASSERT_EQ(load->QueryInterfaceByGuid(IID_ISlingHoistConnectPoint, reinterpret_cast<void**>(&point)), S_OK);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetAttachPoint()->GetOffset()[1], 2.0f);
  void* untouched = &m_heliContainer;
  EXPECT_EQ(load->QueryInterfaceByGuid(IID_ISimWorldObject, &untouched), E_NOINTERFACE);
  EXPECT_EQ(untouched, &m_heliContainer);

  HeliDouble heli(&m_heliContainer, 1);
  m_heliContainer.sim = &heli;
  world_user() = &m_heliContainer;
  heli.GetSimScheduleInfo()->SetSim(&heli);
  ASSERT_EQ(heli.GetSimScheduleInfo()->AddToSimGroup("UserHeliGroup", 30.0, 30.0), 0);
  const std::string title = m_containers_.back()->title;
  heli.attached = {title};
  double attached = -1;
  load->VarGet(SIMVAR_IS_ATTACHED_TO_SLING, 143, &attached, 0);
  EXPECT_EQ(attached, 0.0);
  const float zero[3] = {};
  CAttachPoint heliPoint(&heli, zero);
  point->SetSimAttachment(TSmartPtr<CSimAttachment>(new CSimAttachment(&heliPoint, point->GetAttachPoint(), 30, 1, 0)));
  load->VarGet(SIMVAR_IS_ATTACHED_TO_SLING, 143, &attached, 0);
  EXPECT_EQ(attached, 1.0);

  // The cable pulls the load up (two slugs, 1 lb per foot past 30 ft), and
  // its forces show in debug window 20 while that output is on.
  load->SetAltitudeFeet(100.0);
  heli.SetAltitudeFeet(150.0);
  double f[3];
  double m[3];
  point->GetSimAttachment()->CalculateForce(&heli, nullptr, f, m);  // the helicopter measures first
  XYZF64 a{};
  XYZF64 alpha{};
  load->CalculateAccelerations({}, {}, &a, &alpha);
  EXPECT_NEAR(a.y, -kG + (150.0 - 102.0 - 30.0) / 2.0, 1e-3);
  static std::string shown;
  TScopedServices<ViewServices> views{g_ViewServices, {}};
  views->GenericMessageWindowCreate = [](const GENERIC_MESSAGE_WINDOW_PARAMS*, const char*) {
    return reinterpret_cast<CGenericMessageWindow*>(&shown);
  };
  views->GenericMessageWindowDestroy = [](CGenericMessageWindow*) {};
  views->GenericMessageWindowSetText = [](CGenericMessageWindow*, const char* text) { shown = text; };
  DebugAeroOutputSwitches()[20] = 1;
  load->CalculateAccelerations({0.0, -3.0, 0.0}, {}, &a, &alpha);
  DebugAeroOutputSwitches()[20] = 0;
  EXPECT_NE(shown.find("Translational Drag:\nVx: +00.00 fps"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Vy: -03.00 fps"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Rotational Stability:"), std::string::npos) << shown;
  IsDebugAeroOutputEnabled(20);  // seen off: its window goes
  load->SetAltitudeFeet(0.0);
  heli.SetAltitudeFeet(0.0);

  write_flight("");
  load->SaveModuleSimState(nullptr, 22);
  const std::string saved = read_flight();
  EXPECT_NE(saved.find("[HoistConnection.22]\r\nCableIndex=1\r\nCableLength=35.5"), std::string::npos) << saved;

  // A later load re-attaches it once it steps.
  point->SetSimAttachment(nullptr);
  write_flight("[HoistConnection.22]\r\nCableIndex=1\r\nCableLength=35.5\r\n");
  load->LoadModuleSimState(nullptr, 22);
  expect_reports({"error reading simvars from flt"});
  EXPECT_EQ(load->GetSimScheduleInfo()->GetSimulateGroup().Get(), heli.GetSimScheduleInfo()->GetSimulateGroup().Get());
  EXPECT_TRUE(heli.sets.empty());
  load->Simulate(1.0 / 30.0);
  ASSERT_EQ(heli.sets.size(), 2u);
  EXPECT_EQ(heli.sets[0].value, 22.0);
  EXPECT_EQ(heli.sets[1].value, 35.5);
  EXPECT_EQ(heli.sets[1].index, 1);
  SimDestroy(load);
  m_sims.pop_back();
}

}  // namespace
}  // namespace sim1_test
