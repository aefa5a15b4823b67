#include "core/src/api/liveposition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/src/academy/analytics_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/support/sim_double.h"
#include "tests/core/src/api/file_fixture.h"

namespace {

// A user simulation whose variable v in unit u reads v + u / 1000.
class FakeSim : public ozv_test::SimDouble {
 public:
  std::vector<std::pair<int, int>> reads;
  int VarGet(int id, int unit, double* value, int index) override {
    EXPECT_EQ(index, 0);
    reads.emplace_back(id, unit);
    *value = id + unit / 1000.0;
    return 0;
  }
  int VarSet(int, const void*, int) override { return -1; }
};
FakeSim* g_sim = nullptr;
ISim* user_sim() { return g_sim; }

struct SentEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> pairs;
};
class FakeProvider : public IAnalyticsProvider {
 public:
  std::vector<SentEvent> events;
  void SendEvent(const char* name, const ANALYTICS_PAIR* pairs, int count) override {
    SentEvent e{name, {}};
    for (int i = 0; i < count; ++i) e.pairs.emplace_back(pairs[i].key, pairs[i].value);
    events.push_back(e);
  }
};
FakeProvider* g_provider = nullptr;
IAnalyticsProvider* provider() { return g_provider; }

class LivePositionTest : public testing::Test {
  TScopedServices<AcademyServices> m_academyServices{g_AcademyServices, {}};
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};

 protected:
  void SetUp() override {
    live_position_reset_for_test();
    g_sim = nullptr;
    g_provider = &analytics;
    g_Sim1Services.UserSimGet = &user_sim;
    g_AcademyServices.AnalyticsProviderInstance = &provider;
  }
  void TearDown() override { live_position_reset_for_test(); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) live_position_tick(0, nullptr);
  }
  FakeSim sim;
  FakeProvider analytics;
};

TEST_F(LivePositionTest, TicksCountAndReadTheSixVariablesInTheirUnits) {
  ticks(2);
  EXPECT_EQ(live_position_get()->refreshes, 2u);
  EXPECT_EQ(live_position_get()->latitude, 0.0);
  g_sim = &sim;
  ticks(1);
  const std::vector<std::pair<int, int>> expected = {{83, 65}, {84, 65}, {85, 7}, {90, 65}, {48, 84}, {54, 82}};
  EXPECT_EQ(sim.reads, expected);
  const LIVE_POSITION* r = live_position_get();
  EXPECT_EQ(r->refreshes, 3u);
  EXPECT_DOUBLE_EQ(r->latitude, 83.065);
  EXPECT_DOUBLE_EQ(r->longitude, 84.065);
  EXPECT_DOUBLE_EQ(r->altitude, 85.007);
  EXPECT_DOUBLE_EQ(r->heading, 90.065);
  EXPECT_DOUBLE_EQ(r->airspeed, 48.084);
  EXPECT_DOUBLE_EQ(r->vertical_speed, 54.082);
}

TEST_F(LivePositionTest, TheEventGoesOnThe113thTickAndEvery113After) {
  g_sim = &sim;
  ticks(112);
  EXPECT_TRUE(analytics.events.empty());
  ticks(1);
  ASSERT_EQ(analytics.events.size(), 1u);
  const SentEvent& e = analytics.events[0];
  EXPECT_EQ(e.name, "GameLivePos");
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"lat", "83.065000"}, {"lon", "84.065000"}, {"alt", "85.007000"},
      {"asi", "48.084000"}, {"vsi", "54.082000"}, {"hdg", "90.065000"}};
  EXPECT_EQ(e.pairs, pairs);
  ticks(112);
  EXPECT_EQ(analytics.events.size(), 1u);
  ticks(1);
  EXPECT_EQ(analytics.events.size(), 2u);
  // Without a provider nothing is sent and nothing breaks.
  g_provider = nullptr;
  ticks(113);
  EXPECT_EQ(analytics.events.size(), 2u);
}

TEST_F(LivePositionTest, TicksWithoutASimulationCountTowardsTheFirstEvent) {
  ticks(200);
  g_sim = &sim;
  ticks(1);
  EXPECT_EQ(analytics.events.size(), 1u);
}

std::uint32_t u32_at(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
double f64_at(const std::string& b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

TEST_F(LivePositionTest, WriteGivesThe72ByteLittleEndianRecord) {
  *live_position_header() = LIVE_POSITION_HEADER{72, 1, 0, 61355, 0};
  g_sim = &sim;
  ticks(5);
  ozv_test::TempFolder folder;
  const std::string name = ozv_test::program_path(folder, "livepos.bin");
  ASSERT_TRUE(live_position_write(name.c_str()));
  const std::string b = ozv_test::read_all(folder.path() / "livepos.bin");
  ASSERT_EQ(b.size(), 72u);
  EXPECT_EQ(u32_at(b, 0), 72u);
  EXPECT_EQ(u32_at(b, 4), 1u);
  EXPECT_EQ(u32_at(b, 8), 0u);
  EXPECT_EQ(u32_at(b, 12), 61355u);
  EXPECT_EQ(u32_at(b, 16), 0u);
  EXPECT_EQ(u32_at(b, 20), 5u);
  const std::pair<std::size_t, double> doubles[] = {{24, 83.065}, {32, 84.065}, {40, 85.007},
                                                    {48, 90.065}, {56, 48.084}, {64, 54.082}};
  for (const auto& [at, value] : doubles) EXPECT_DOUBLE_EQ(f64_at(b, at), value) << at;
  // A second write replaces the file whole.
  ticks(1);
  ASSERT_TRUE(live_position_write(name.c_str()));
  EXPECT_EQ(u32_at(ozv_test::read_all(folder.path() / "livepos.bin"), 20), 6u);
}

TEST_F(LivePositionTest, WriteFailsWhenTheFileCannotBeMade) {
  ozv_test::TempFolder folder;
  EXPECT_FALSE(live_position_write(ozv_test::program_path(folder, "missing\\livepos.bin").c_str()));
  EXPECT_FALSE(live_position_write(""));
  EXPECT_FALSE(live_position_write(nullptr));
}

}  // namespace
