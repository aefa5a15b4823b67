#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/src/g2d/g2dbasedevice.h"
#include "tests/core/src/g2d/g2d_fixture.h"

namespace g2d_test {
namespace {

// A query of the back end that stays busy for a number of polls, then
// counts 42 samples; its calls go to a log.
class BusyQuery : public IG2DOcclusionQuery {
 public:
  BusyQuery(std::vector<std::string>& log, int busyPolls, bool fail) : m_log(log), m_busy(busyPolls), m_fail(fail) {}
  ~BusyQuery() override { m_log.push_back("destroy"); }
  bool Start() override {
    m_log.push_back("start");
    return !m_fail;
  }
  bool Stop() override {
    m_log.push_back("stop");
    return !m_fail;
  }
  bool GetPixelsRendered(bool* busy, std::uint32_t* samples) override {
    m_log.push_back("poll");
    if (m_fail) return false;
    *busy = m_busy > 0;
    if (m_busy > 0) --m_busy;
    *samples = 42;
    return true;
  }
  void Flush() override { m_log.push_back("flush"); }

 private:
  std::vector<std::string>& m_log;
  int m_busy;
  bool m_fail;
};

class QueryDevice : public TestDevice {
 public:
  using TestDevice::TestDevice;
  std::vector<std::string> log;
  bool available = true;
  int busyPolls = 0;
  bool fail = false;
  IG2DOcclusionQuery* CreateG2DOcclusionQuery() override {
    if (!available) return G2DBaseDevice::CreateG2DOcclusionQuery();
    log.push_back("create");
    return new BusyQuery(log, busyPolls, fail);
  }
};

class OcclusionTest : public G2DTest {
 protected:
  using QueryPtr = std::unique_ptr<QueryDevice, Free>;
  QueryPtr make() { return QueryPtr(new QueryDevice(&shaders)); }
};

TEST_F(OcclusionTest, HandlesCountFromOneAcrossDevicesUntilTheyWouldWrap) {
  auto a = make();
  auto b = make();
  HOCCLUSIONQUERY h1 = 0, h2 = 0, h3 = 0;
  EXPECT_EQ(a->CreateOcclusionQuery(&h1), 0u);
  EXPECT_EQ(b->CreateOcclusionQuery(&h2), 0u);
  EXPECT_EQ(h1, 1u);
  EXPECT_EQ(h2, 2u);
  EXPECT_EQ(a->CreateOcclusionQuery(&h1), 0u);  // already there: nothing made
  EXPECT_EQ(a->log, (std::vector<std::string>{"create"}));
  HOCCLUSIONQUERY own = 77;
  EXPECT_EQ(a->CreateOcclusionQuery(&own), 0u);
  EXPECT_EQ(own, 77u);
  g_G2D.nextOcclusionId = 0xFFFFFFFF;
  EXPECT_EQ(a->CreateOcclusionQuery(&h3), G2D_REFUSED);
  EXPECT_EQ(h3, 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Occlusion handles wrapped..."), 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "ms_uNextOcclusionID != 0xffffffff"), 1);
  EXPECT_EQ(reports.assertions(), 2);
}

TEST_F(OcclusionTest, QueriesAnswerByTheirProgressWithoutWaiting) {
  struct Step {
    const char* op;  // create, start, stop, read, destroy; "?" names an unknown handle
    std::uint32_t result;
    std::uint32_t pending = 0, completed = 0, samples = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
    std::vector<std::pair<const char*, int>> reports;
    bool available = true;
    bool fail = false;
  } cases[] = {
      {"a busy query answers pending, then its count",
       {{"create", 0}, {"start", 0}, {"stop", 0}, {"read", 0, 1}, {"read", 0, 1}, {"read", 0, 0, 1, 42}},
       {"create", "start", "stop", "poll", "poll", "poll"},
       {}},
      {"a completed record keeps its result",
       {{"create", 0},
        {"start", 0},
        {"stop", 0},
        {"read", 0, 1},
        {"read", 0, 1},
        {"read", 0, 0, 1, 42},
        {"start", 0},
        {"stop", 0},
        {"read", 0, 0, 1, 42}},
       {"create", "start", "stop", "poll", "poll", "poll", "start", "stop"},
       {{"Query.bCompleted == FALSE", 1}}},
      {"reading a started query reports and answers what is stored",
       {{"create", 0}, {"start", 0}, {"read", 0}},
       {"create", "start"},
       {{"Query.bStarted == FALSE", 1}}},
      {"handles not in the table",
       {{"start?", 4}, {"stop?", 4}, {"read?", 4}, {"destroy?", G2D_REFUSED}},
       {},
       {}},
      {"without query objects every call answers 3 and destroy 0",
       {{"create", 3}, {"create", 3}, {"start", 3}, {"stop", 3}, {"read", 3}, {"destroy", 0}, {"start", 4}},
       {},
       {{"NOT IMPLEMENTED", 1}},
       false},
      {"back-end failures answer 255",
       {{"create", 0}, {"start", 255}, {"stop", 255}},
       {"create", "start", "stop"},
       {{"Query.bStarted == TRUE", 1}},
       true,
       true},
      {"destroy ends the query and its handle",
       {{"create", 0}, {"destroy", 0}, {"start", 4}, {"destroy", G2D_REFUSED}},
       {"create", "destroy"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    auto d = make();
    d->available = c.available;
    d->busyPolls = 2;
    d->fail = c.fail;
    HOCCLUSIONQUERY h = 0;
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::to_string(n++) + " " + s.op);
      const std::string op = s.op;
      const HOCCLUSIONQUERY handle = op.back() == '?' ? 999 : h;
      const std::string name = op.back() == '?' ? op.substr(0, op.size() - 1) : op;
      std::uint32_t pending = 9, completed = 9, samples = 9;
      std::uint32_t result = 0;
      if (name == "create") {
        result = d->CreateOcclusionQuery(&h);
      } else if (name == "start") {
        result = d->StartOcclusionQuery(handle);
      } else if (name == "stop") {
        result = d->StopOcclusionQuery(handle);
      } else if (name == "read") {
        result = d->GetOcclusionQueryResult(handle, &pending, &completed, &samples);
        EXPECT_EQ(pending, s.pending);
        EXPECT_EQ(completed, s.completed);
        EXPECT_EQ(samples, s.samples);
      } else {
        result = d->DestroyOcclusionQuery(handle);
      }
      EXPECT_EQ(result, s.result);
    }
    EXPECT_EQ(d->log, c.log);
    int expected = 0;
    for (const auto& [needle, count] : c.reports) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, needle), count) << needle;
      expected += count;
    }
    EXPECT_EQ(reports.assertions(), expected);
  }
}

TEST_F(OcclusionTest, ReleasingDeviceResourcesFlushesUnfinishedQueriesThenEndsAll) {
  auto d = make();
  HOCCLUSIONQUERY done = 0, stopped = 0, fresh = 0;
  d->CreateOcclusionQuery(&done);
  d->CreateOcclusionQuery(&stopped);
  d->CreateOcclusionQuery(&fresh);
  for (HOCCLUSIONQUERY h : {done, stopped}) {
    d->StartOcclusionQuery(h);
    d->StopOcclusionQuery(h);
  }
  std::uint32_t pending, completed, samples;
  for (int i = 0; i < 3; ++i) d->GetOcclusionQueryResult(done, &pending, &completed, &samples);
  ASSERT_EQ(completed, 1u);
  d->log.clear();
  d->ReleaseDeviceResources();
  // The table is a hash map: the order of the queries is not fixed.
  std::vector<std::string> sorted = d->log;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"destroy", "destroy", "destroy", "flush", "flush"}));
  EXPECT_EQ(d->log.back(), "destroy");
  EXPECT_EQ(d->StartOcclusionQuery(fresh), G2D_NOT_REGISTERED);
  HOCCLUSIONQUERY next = 0;
  d->CreateOcclusionQuery(&next);
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace
}  // namespace g2d_test
