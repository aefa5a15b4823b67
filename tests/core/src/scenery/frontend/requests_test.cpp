#include "core/src/scenery/frontend/requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/processors.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace plat::sys;

std::vector<DWORD> g_completed;
std::vector<std::uint32_t> g_states;

void Record(FE_REQUEST* r) {
  g_completed.push_back(r->id);
  g_states.push_back(r->state);
  fe_request_complete(r);
}

void Succeed(FE_REQUEST* r, int) {
  r->state = FE_STATE_DONE;
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}

class RequestsTest : public ozv_test::FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    g_completed.clear();
    g_states.clear();
  }
};

TEST_F(RequestsTest, IdsFollowOneAnotherWhateverTheType) {
  ProcessorsScope p;
  p->fileRead = &Succeed;
  p->indexedData = &Succeed;
  const DWORD bounds[4] = {};
  const DWORD list[] = {3, 0xFFFFFFFFu};
  const DWORD a = fe_file_read_request("x.bin", 0, 0, 0, nullptr, &Record, nullptr);
  const DWORD b = fe_get_indexed_data_request(bounds, 1, 2, 3, list, &Record, nullptr);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(fe_wait(b), 2u);
  EXPECT_EQ(g_completed, (std::vector<DWORD>{a, b}));
}

TEST_F(RequestsTest, SixtyRequestsOnAStalledThreadGrowTheListAndAllComplete) {
  ProcessorsScope p;
  p->fileRead = &Succeed;
  chain_suspend_background_thread();
  for (int i = 0; i < 60; ++i) fe_file_read_request("x.bin", 0, 0, 0, nullptr, &Record, nullptr);
  EXPECT_GT(fe_live_work_item_capacity(), 50u);
  EXPECT_EQ(fe_outstanding_count(), 60);
  chain_resume_background_thread();
  fe_process_all_requests_impl(500, 0);
  EXPECT_EQ(g_completed.size(), 60u);
  EXPECT_EQ(fe_outstanding_count(), 0);
  EXPECT_EQ(WaitForSingleObject(fe_all_done_event(), 0), WAIT_OBJECT_0);
}

TEST_F(RequestsTest, RequestsThatCannotRunCompleteAtOnceAsFailed) {
  ProcessorsScope p;
  p->fileRead = &Succeed;
  ozv_test::ReportCapture reports;
  const std::string longName(300, 'a');
  struct Case {
    const char* what;
    bool stopThread;
    bool noProcessor;
    const char* name;
    std::uint32_t state;
    const char* report;
  } cases[] = {
      {"refused background queue", true, false, "x.bin", FE_STATE_FAILED, "should never fail on us"},
      {"no processor", false, true, "x.bin", FE_STATE_FAILED, nullptr},
      {"name too long", false, false, longName.c_str(), FE_STATE_OPEN_FAILED, "too long"},
      {"no name", false, false, nullptr, FE_STATE_OPEN_FAILED, "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_states.clear();
    reports.clear();
    if (c.stopThread) chain_stop_background_thread();
    p->fileRead = c.noProcessor ? nullptr : &Succeed;
    const DWORD id = fe_file_read_request(c.name, 0, 0, 0, nullptr, &Record, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(fe_wait(id), 1u);
    EXPECT_EQ(g_states, std::vector<std::uint32_t>{c.state});
    if (c.report) {
      EXPECT_TRUE(reports.contains(c.report));
    }
    if (c.stopThread) chain_start_background_thread();
  }
  EXPECT_EQ(fe_outstanding_count(), 0);
}

std::vector<std::uint32_t> g_indexCounts;
void CountIndexes(FE_REQUEST* r) {
  g_indexCounts.push_back(static_cast<FE_REQUEST_INDEXED_DATA_RECORD*>(r)->index_count);
  fe_request_complete(r);
}

void AddResults(FE_REQUEST* request, int) {
  auto* r = static_cast<FE_REQUEST_INDEXED_DATA_RECORD*>(request);
  memory_alloc_new(MEMORY_KIND_DEFAULT, 2 * sizeof(FE_INDEXED_RESULT), reinterpret_cast<void**>(&r->results), 1);
  r->result_count = 2;
  memory_alloc_new(MEMORY_KIND_DEFAULT, 16, &r->results[0].buffer, 1);
  r->state = FE_STATE_DONE;
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}

TEST_F(RequestsTest, IndexListsAreTakenUpToAHundredValues) {
  ProcessorsScope p;
  p->indexedData = &AddResults;
  ozv_test::ReportCapture reports;
  const DWORD bounds[4] = {};
  struct Case {
    int values;
    bool made;
    std::uint32_t count;
    const char* report;
  } cases[] = {
      {0, false, 0, "Empty index list passed to fe_get_indexed_data_request"},
      {99, true, 99, nullptr},
      {100, true, 100, "Index list passed to fe_get_indexed_data_request too long"},
      {150, true, 100, "Index list passed to fe_get_indexed_data_request too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    reports.clear();
    g_indexCounts.clear();
    std::vector<DWORD> list(c.values, 7);
    list.push_back(0xFFFFFFFFu);
    const DWORD id = fe_get_indexed_data_request(bounds, 1, 2, 3, list.data(), &CountIndexes, nullptr);
    EXPECT_EQ(id != 0, c.made);
    if (id) {
      fe_wait(id);
      EXPECT_EQ(g_indexCounts, std::vector<std::uint32_t>{c.count});
    }
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_TRUE(reports.contains(c.report));
    }
  }
}

TEST(MagVar, DegreesBecomeAThirtyTwoBitAngle) {
  EXPECT_EQ(fe_magvar_angle(10.0), 119304647u);
  EXPECT_EQ(fe_magvar_angle(-10.0), 0u - 119304647u);
  EXPECT_EQ(fe_magvar_angle(0.0), 0u);
}

}  // namespace
