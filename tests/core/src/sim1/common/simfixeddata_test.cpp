#include "core/src/sim1/common/simfixeddata.h"

#include <cmath>
#include <memory>
#include <string>

#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

class FixedData : public Sim1Test {
 protected:
  std::unique_ptr<ModuleSim> load(TestContainer& c, const char* title, const char* category = "") {
    auto sim = std::make_unique<ModuleSim>(&c, category, 0);
    EXPECT_EQ(sim->Load(title), 0);
    return sim;
  }
};

TEST_F(FixedData, ObjectsOfOneTitleShareOneBlockReadOnce) {
  TestContainer c;
  c.cfgPath = write_cfg("aircraft.cfg",
                        "[contact_points]\nstatic_cg_height=5.5\nstatic_pitch=2\n[Views]\neyepoint=1.5,0, 2\n");
  auto a = load(c, "Cub");
  const int asksAfterFirst = c.cfgAsks;
  auto b = load(c, "cub");
  EXPECT_EQ(c.cfgAsks, asksAfterFirst);
  ASSERT_NE(a->m_pConstants, nullptr);
  EXPECT_EQ(a->m_pConstants, b->m_pConstants);
  EXPECT_EQ(g_pSimFixedDataCache->GetRefCount("", "CUB"), 2);
  const CZivAzostants& k = *a->m_pConstants;
  EXPECT_STREQ(k.m_szTitle, "Cub");
  EXPECT_FLOAT_EQ(k.m_fStaticCgHeight, 5.5f);
  EXPECT_NEAR(k.m_fStaticPitch, -0.0349066, 1e-6);
  EXPECT_FLOAT_EQ(k.m_vEyepoint[0], 0.0f);   // lateral
  EXPECT_FLOAT_EQ(k.m_vEyepoint[1], 2.0f);   // vertical
  EXPECT_FLOAT_EQ(k.m_vEyepoint[2], 1.5f);   // longitudinal
  a.reset();
  EXPECT_EQ(g_pSimFixedDataCache->GetRefCount("", "Cub"), 1);
  b.reset();
  EXPECT_EQ(g_pSimFixedDataCache->GetCount(), 0);
  expect_reports({});
}

TEST_F(FixedData, EyepointTakesUpToThreeNumbers) {
  struct Case {
    const char* text;
    float lateral, vertical, longitudinal;
    int errors;
  };
  const Case cases[] = {
      {"eyepoint=3\n", 0, 0, 3, 0},
      {"eyepoint=1.5,0, 2\n", 0, 2, 1.5f, 0},
      {"eyepoint=1, 2, 3, 4, 5\n", 2, 3, 1, 0},
      {"eyepoint=\n", 0, 0, 0, 0},
      {"eyepoint=1e400, 1e39, 2\n", 0, 2, 0, 2},
      {"eyepoint=nan, 1, 2\n", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    TestContainer container;
    container.cfgPath = write_cfg("e" + std::to_string(++n) + ".cfg", std::string("[Views]\n") + c.text);
    auto sim = load(container, ("T" + std::to_string(n)).c_str());
    const CZivAzostants& k = *sim->m_pConstants;
    EXPECT_FLOAT_EQ(k.m_vEyepoint[0], c.lateral) << c.text;
    EXPECT_FLOAT_EQ(k.m_vEyepoint[1], c.vertical) << c.text;
    EXPECT_FLOAT_EQ(k.m_vEyepoint[2], c.longitudinal) << c.text;
    EXPECT_EQ(k.m_fStaticCgHeight, 0.0f);
    EXPECT_EQ(m_capture.count(DEBUGR_LEVEL_ERROR), c.errors) << c.text;
    m_capture.clear();
  }
}

TEST_F(FixedData, LongTitlesAreCutAndCategoriesKeepBlocksApart) {
  TestContainer c;
  c.cfgPath = write_cfg("boat.cfg", "[contact_points]\nstatic_cg_height=2\n");
  const std::string base(127, 'x');
  auto a = load(c, (base + "AAAA").c_str(), "Boat");
  auto b = load(c, (base + "BBBB").c_str(), "Boat");
  EXPECT_EQ(a->m_pConstants, b->m_pConstants);
  EXPECT_EQ(std::string(a->m_pConstants->m_szTitle), base);
  // Same title, another kind: a block of its own.
  auto animal = load(c, (base + "AAAA").c_str(), "Animal");
  EXPECT_NE(animal->m_pConstants, a->m_pConstants);
  auto plain = load(c, "");
  EXPECT_EQ(plain->m_pConstants->m_fStaticCgHeight, 0.0f);
  EXPECT_EQ(g_pSimFixedDataCache->GetCount(), 3);
  expect_reports({});
}

TEST_F(FixedData, WithoutAContainerPathTheBlockStaysWithItsObject) {
  auto a = std::make_unique<ModuleSim>(nullptr, "", 0);
  EXPECT_EQ(a->Load("Loose"), 0);
  expect_reports({"Bad Container ptr", "error getting container strings", "bSucceed",
                  "LoadConstants(pszTitle, &m_pConstants)"});
  ASSERT_NE(a->m_pConstants, nullptr);
  EXPECT_EQ(a->m_pConstants->m_fStaticCgHeight, 0.0f);
  auto b = std::make_unique<ModuleSim>(nullptr, "", 0);
  b->Load("Loose");
  EXPECT_EQ(b->m_pConstants, a->m_pConstants);
  a.reset();
  b.reset();
  EXPECT_EQ(g_pSimFixedDataCache->GetCount(), 0);
}

TEST_F(FixedData, UnloadingAfterShutdownTouchesNothing) {
  TestContainer c;
  c.cfgPath = write_cfg("x.cfg", "");
  auto a = load(c, "X");
  CZivAzostants* block = a->m_pConstants;
  sim_fixed_data_cache_destroy();
  a.reset();
  expect_reports({});
  delete block;
}

}  // namespace
}  // namespace sim1_test
