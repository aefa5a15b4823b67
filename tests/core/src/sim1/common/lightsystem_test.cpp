#include "core/src/sim1/common/lightsystem.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/src/api/text/languagestrings.h"
#include "core/src/include/tservicetable.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

struct Launch {
  std::string name;
  EFFECT_LAUNCH_DESC desc;
  double offset[3];
};

std::vector<Launch>& launches() {
  static std::vector<Launch> l;
  return l;
}
std::vector<void*>& removals() {
  static std::vector<void*> r;
  return r;
}
int g_effectTag = 0;

int launch_double(const char* name, const EFFECT_LAUNCH_DESC* desc, void** effect, int) {
  Launch l{name, *desc, {desc->offset[0], desc->offset[1], desc->offset[2]}};
  launches().push_back(l);
  *effect = &g_effectTag + launches().size();
  return static_cast<int>(launches().size());
}
int remove_double(void* effect) {
  removals().push_back(effect);
  return 1;
}

class Lights : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    launches().clear();
    removals().clear();
  }
  void TearDown() override {
    free_lights(m_list);
    Sim1Test::TearDown();
  }
  LIGHT_FIXED_DATA* read(const std::string& body, const LIGHT_KIND_ROW* table, const float* offset = nullptr) {
    free_lights(m_list);
    m_list = nullptr;
    load_light(&m_list, offset, write_cfg("l" + std::to_string(++m_n) + ".cfg", body).c_str(), table);
    return m_list;
  }
  static int count(const LIGHT_FIXED_DATA* l) {
    int n = 0;
    for (; l; l = l->next) ++n;
    return n;
  }
  LIGHT_FIXED_DATA* m_list = nullptr;
  int m_n = 0;
};

TEST_F(Lights, EntriesReadIntoKindCircuitPositionAndEffect) {
  const float offset[3] = {1.0f, 2.0f, 3.0f};
  struct Case {
    const char* entry;
    const LIGHT_KIND_ROW* table;
    const float* offset;
    std::uint32_t kind;
    int circuit;
    float x, y, z;
    const char* effect;  // null: none
  } const cases[] = {
      {"5, 12.5, -3.0, 2.0, fx_landing", g_AircraftLightKinds, nullptr, 0x004, 24, -3.0f, 2.0f, 12.5f, "fx_landing"},
      {"3.9, 0, 0, 0, fx_nav", g_AircraftLightKinds, nullptr, 0x001, 22, 0, 0, 0, "fx_nav"},
      {"-1, 0, 0, 0, fx_x", g_AircraftLightKinds, nullptr, 0, 0, 0, 0, 0, "fx_x"},
      {"11, 0, 0, 0, fx_x", g_AircraftLightKinds, nullptr, 0, 0, 0, 0, 0, "fx_x"},
      {"1", g_AircraftLightKinds, offset, 0x002, 26, 0, 0, 0, nullptr},
      {"1, 10, 20, 30, fx", g_AircraftLightKinds, offset, 0x002, 26, 21.0f, 32.0f, 13.0f, "fx"},
      {"2, 0, 0, 0", g_GroundVehicleLightKinds, nullptr, 0x2, 0, 0, 0, 0, nullptr},
      {"1, 0, 0, 0", g_ControlTowerLightKinds, nullptr, 0x1, 0, 0, 0, 0, nullptr},
      {"2, 0, 0, 0, fx", g_ControlTowerLightKinds, nullptr, 0, 0, 0, 0, 0, "fx"},
      // Fields past the fifth are dropped.
      {"1, 0, 0, 0, fx, extra, more", g_ControlTowerLightKinds, nullptr, 0x1, 0, 0, 0, 0, "fx"},
      {"nan, 1e400, -1e300, inf, fx", g_AircraftLightKinds, nullptr, 0, 0, 0, 0, 0, "fx"},
      {"1e30, 0, 0, 0", g_ControlTowerLightKinds, nullptr, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    LIGHT_FIXED_DATA* l = read(std::string("[LIGHTS]\nlight.0 = ") + c.entry + "\n", c.table, c.offset);
    ASSERT_EQ(count(l), 1);
    EXPECT_EQ(l->kind, c.kind);
    EXPECT_EQ(l->circuit, c.circuit);
    EXPECT_FLOAT_EQ(l->x, c.x);
    EXPECT_FLOAT_EQ(l->y, c.y);
    EXPECT_FLOAT_EQ(l->z, c.z);
    if (c.effect)
      EXPECT_STREQ(l->pszLight, c.effect);
    else
      EXPECT_EQ(l->pszLight, nullptr);
    // Only numbers that no float holds are refused, each with its report.
    if (std::string(c.entry).find("nan") != std::string::npos)
      expect_reports({"\"1e400\" is not a usable number", "\"-1e300\" is not a usable number",
                      "\"inf\" is not a usable number"});
    else
      expect_reports({});
  }
}

TEST_F(Lights, OnlyKeysZeroToEighteenAreReadAndGapsAreSkipped) {
  LIGHT_FIXED_DATA* l = read(
      "[LIGHTS]\nlight.0 = 1, 1, 0, 0\nlight.2 = 1, 2, 0, 0\nlight.18 = 1, 18, 0, 0\nlight.19 = 1, 19, 0, 0\n"
      "light.5 =\n",
      g_ControlTowerLightKinds);
  ASSERT_EQ(count(l), 3);
  EXPECT_FLOAT_EQ(l->z, 1.0f);
  EXPECT_FLOAT_EQ(l->next->z, 2.0f);
  EXPECT_FLOAT_EQ(l->next->next->z, 18.0f);
  EXPECT_EQ(read("[OTHER]\nlight.0 = 1\n", g_ControlTowerLightKinds), nullptr);
  LIGHT_FIXED_DATA* none = nullptr;
  load_light(&none, nullptr, (m_dir / "missing.cfg").string().c_str(), g_ControlTowerLightKinds);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Lights, LanguageKeysStringReferencesAndDoubledQuotesExpand) {
  language_strings_free();
  const char data[] = "Z z\nTowerLight 1, 4, 5, 6, fx_lang\n";
  language_strings().ParseStringTableText(data, sizeof data - 1);
  LIGHT_FIXED_DATA* l = read(
      "[LIGHTS]\nlight.0 = @TowerLight\nlight.1 = @NoSuchKey\nlight.2 = 1, %z%, 0, 0, \"\"fx\"\"\n"
      "[Strings]\nz = 7.5\n",
      g_ControlTowerLightKinds);
  language_strings_free();
  ASSERT_EQ(count(l), 3);
  EXPECT_EQ(l->kind, 0x1u);
  EXPECT_FLOAT_EQ(l->z, 4.0f);
  EXPECT_STREQ(l->pszLight, "fx_lang");
  // A key the table lacks stays as read: its type is no number.
  EXPECT_EQ(l->next->kind, 0u);
  EXPECT_STREQ(l->next->pszLight, nullptr);
  EXPECT_FLOAT_EQ(l->next->next->z, 7.5f);
  EXPECT_STREQ(l->next->next->pszLight, "\"fx\"");
}

TEST_F(Lights, LongEntriesAreCutAt255Characters) {
  const std::string name(400, 'e');
  LIGHT_FIXED_DATA* l = read("[LIGHTS]\nlight.0 = 1, 0, 0, 0, " + name + "\n", g_ControlTowerLightKinds);
  ASSERT_EQ(count(l), 1);
  EXPECT_EQ(std::string(l->pszLight), std::string(255 - 12, 'e'));
}

TEST_F(Lights, InstancesAreNumberedWithinTheirKind) {
  read("[LIGHTS]\nlight.0 = 3, 0, 0, 0\nlight.1 = 1, 0, 0, 0\nlight.2 = 3, 0, 0, 0\n", g_AircraftLightKinds);
  CLightSystem s;
  s.InitializeLightSystem(m_list);
  std::vector<int> indexes;
  for (LIGHT_INSTANCE* i = s.GetLights(); i; i = i->next) indexes.push_back(i->index);
  EXPECT_EQ(indexes, (std::vector<int>{1, 1, 2}));
  s.SetLightState(LIGHT_KIND_NAV, 1);
  s.UpdateLights(0.1f, 7);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_NAV, 2), 1);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_BEACON, 1), 0);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_NAV, 3), 0);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_NAV, 0), 1);
  expect_reports({"Invalid light index"});
  s.DeInitializeLightSystem();
  EXPECT_EQ(s.GetLights(), nullptr);
  EXPECT_EQ(s.GetMask(), LIGHT_KIND_NAV);
}

TEST_F(Lights, StatesAnswerFromInstancesOrTheMask) {
  read("[LIGHTS]\nlight.0 = 1, 0, 0, 0\nlight.1 = 1, 0, 0, 0\n", g_ControlTowerLightKinds);
  CLightSystem s;
  s.InitializeLightSystem(m_list);
  EXPECT_EQ(s.GetLightState(0x3), 0);
  s.SetLightState(0x2, 1);
  EXPECT_EQ(s.GetLightState(0x3), 1);  // no light of kind 3: the mask
  EXPECT_EQ(s.GetLightState(0x1), 0);
  s.ToggleKindOneLights();
  EXPECT_EQ(s.GetLightState(0x1), 1);
  EXPECT_EQ(s.GetMask(), 0x3u);
  s.ToggleKindOneLights();
  EXPECT_EQ(s.GetMask(), 0x2u);
  s.DeInitializeLightSystem();
  CLightSystem empty;
  empty.SetLightState(0x1, 1);
  empty.ToggleKindOneLights();  // no kind-1 light: the bit clears
  EXPECT_EQ(empty.GetMask(), 0u);
}

class Circuits : public CLightSystem {
 public:
  int IsCircuitPowered(std::int32_t) override { return powered; }
  void SwitchCircuitOff(std::int32_t c) override { calls.push_back(-c); }
  void SwitchCircuitOn(std::int32_t c) override { calls.push_back(c); }
  int powered = 1;
  std::vector<int> calls;
};

TEST_F(Lights, ALightFollowsItsCircuitAndLaunchesItsEffectAttached) {
  TScopedServices<VisualFxServices> fx(g_VisualFxServices);
  fx->LoadLibraryEffect = launch_double;
  fx->RemoveAnimation = remove_double;
  read("[LIGHTS]\nlight.0 = 5, 12.5, -3.0, 2.0, fx_landing\n", g_AircraftLightKinds);
  Circuits s;
  s.InitializeLightSystem(m_list);
  EXPECT_EQ(s.calls, (std::vector<int>{-24}));
  s.SetLightState(LIGHT_KIND_LANDING, 1);
  EXPECT_EQ(s.GetLights()->shown, 0);  // takes effect at the next update
  s.UpdateLights(0.1f, 42);
  ASSERT_EQ(launches().size(), 1u);
  const Launch& l = launches()[0];
  EXPECT_EQ(l.name, "fx_landing");
  EXPECT_EQ(l.desc.objectId, 42u);
  EXPECT_EQ(l.desc.idCode, 0u);
  EXPECT_EQ(l.desc.position, nullptr);
  EXPECT_EQ(l.desc.flags, 0xA00u);
  EXPECT_NEAR(l.offset[0], -3.0 * 0.3048, 1e-6);
  EXPECT_NEAR(l.offset[1], 2.0 * 0.3048, 1e-6);
  EXPECT_NEAR(l.offset[2], 12.5 * 0.3048, 1e-6);
  EXPECT_GE(l.desc.start, 0.0f);
  EXPECT_LE(l.desc.start, 0.99f);
  EXPECT_NEAR(l.desc.start * 100.0f, std::round(l.desc.start * 100.0f), 1e-3);
  void* effect = s.GetLights()->pEffect;
  EXPECT_NE(effect, nullptr);
  s.UpdateLights(0.1f, 42);
  EXPECT_EQ(launches().size(), 1u);

  s.powered = 0;
  s.UpdateLights(0.1f, 42);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_LANDING, 1), 0);
  EXPECT_EQ(removals(), (std::vector<void*>{effect}));
  EXPECT_EQ(s.GetLights()->pEffect, nullptr);
  s.powered = 1;
  s.UpdateLights(0.1f, 42);
  EXPECT_EQ(s.IsLightOn(LIGHT_KIND_LANDING, 1), 1);
  EXPECT_EQ(launches().size(), 2u);
  EXPECT_EQ(s.calls, (std::vector<int>{-24, 24, -24, 24}));
  s.DeInitializeLightSystem();
  EXPECT_EQ(removals().size(), 2u);
}

TEST_F(Lights, WithoutAnEffectSystemALightCountsAsShownAndIsNotRelaunched) {
  TScopedServices<VisualFxServices> fx(g_VisualFxServices, {});
  read("[LIGHTS]\nlight.0 = 1, 0, 0, 0, fx_tower\nlight.1 = 1, 0, 0, 0\n", g_ControlTowerLightKinds);
  CLightSystem s;
  s.InitializeLightSystem(m_list);
  s.ToggleKindOneLights();
  s.UpdateLights(0.1f, 7);
  // Once, for the light with an effect name; the other launches nothing.
  expect_reports({"light effect \"fx_tower\" could not be launched"});
  s.UpdateLights(0.1f, 7);
  expect_reports({});
  EXPECT_EQ(s.IsLightOn(0x1, 1), 1);
  EXPECT_EQ(s.IsLightOn(0x1, 2), 1);
  EXPECT_EQ(s.GetLights()->pEffect, nullptr);
  s.DeInitializeLightSystem();
}

}  // namespace
}  // namespace sim1_test
