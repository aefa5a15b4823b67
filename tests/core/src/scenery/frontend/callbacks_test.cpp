#include "core/src/scenery/frontend/callbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/scenery/frontend/requests.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

using namespace plat::sys;

std::vector<std::string> g_log;

void Log(void* data) {
  auto* r = static_cast<FE_REQUEST*>(data);
  g_log.push_back("run " + std::to_string(r->id));
  fe_request_complete(r);
}

FE_REQUEST* Record(std::uint32_t id) {
  FE_REQUEST* r = fe_request_make(sizeof(FE_REQUEST), FE_REQUEST_LIBRARY_INFO, nullptr, nullptr);
  r->id = id;
  return r;
}

class CompletionQueueTest : public ozv_test::FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    g_log.clear();
  }
};

TEST_F(CompletionQueueTest, AnEmptyPumpRunsNothingAndLeavesTheEventReset) {
  EXPECT_EQ(fe_process_pending_callbacks(), 0u);
  EXPECT_NE(WaitForSingleObject(fe_completion_event(), 0), WAIT_OBJECT_0);
}

TEST_F(CompletionQueueTest, WaitingForTheMiddleEntryRunsItAndThoseBefore) {
  for (std::uint32_t id : {7u, 8u, 9u}) callback_add(&Log, Record(id));
  EXPECT_EQ(fe_wait(8), 2u);
  EXPECT_EQ(g_log, (std::vector<std::string>{"run 7", "run 8"}));
  EXPECT_EQ(WaitForSingleObject(fe_completion_event(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(fe_process_pending_callbacks(), 1u);
  EXPECT_EQ(g_log.back(), "run 9");
}

HANDLE g_gate = nullptr;
void HeldProcessor(FE_REQUEST* r, int) {
  WaitForSingleObject(g_gate, INFINITE);
  r->state = FE_STATE_DONE;
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}
void LogRequest(FE_REQUEST* r) { Log(r); }

TEST_F(CompletionQueueTest, AWaitOnARunningRequestReturnsAsItCompletes) {
  ProcessorsScope p;
  p->fileRead = &HeldProcessor;
  g_gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  callback_add(&Log, Record(500000));
  const DWORD id = fe_file_read_request("x.bin", 0, 0, 0, nullptr, &LogRequest, nullptr);
  std::thread opener([] { SetEvent(g_gate); });
  EXPECT_EQ(fe_wait(id), 2u);
  opener.join();
  EXPECT_EQ(g_log, (std::vector<std::string>{"run 500000", "run " + std::to_string(id)}));
  CloseHandle(g_gate);
}

void Renew(void* data) {
  auto* r = static_cast<FE_REQUEST*>(data);
  g_log.push_back("run " + std::to_string(r->id));
  if (r->id < 30) {
    ++r->id;
    callback_add(&Renew, r);
  } else {
    fe_request_complete(r);
  }
}

void Finish(FE_REQUEST* r, int) { callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r); }
int g_renewals = 0;
void RenewRequest(FE_REQUEST* r) {
  fe_request_complete(r);
  if (++g_renewals < 30) fe_file_read_request("x.bin", 0, 0, 0, nullptr, &RenewRequest, nullptr);
}

TEST_F(CompletionQueueTest, ACompletionsNewEntryRunsInTheSamePump) {
  FE_REQUEST* r = Record(29);
  callback_add(&Renew, r);
  EXPECT_EQ(fe_process_pending_callbacks(), 2u);
}

TEST_F(CompletionQueueTest, ProcessAllRequestsInOnePassOrUntilDry) {
  ozv_test::ReportCapture reports;
  EXPECT_EQ(fe_process_all_requests_impl(500, 1), 0);
  callback_add(&Log, Record(1));
  callback_add(&Log, Record(2));
  EXPECT_EQ(fe_process_all_requests_impl(500, 1), 1);
  EXPECT_EQ(g_log.size(), 2u);
  // Thirty passes of one completion each that makes the next request: reported.
  ProcessorsScope p;
  p->fileRead = &Finish;
  g_renewals = 0;
  fe_file_read_request("x.bin", 0, 0, 0, nullptr, &RenewRequest, nullptr);
  // A pass counts only once its request is done: wait as long as that takes
  // (a busy machine can take longer than the program's half second).
  EXPECT_EQ(fe_process_all_requests_impl(60000, 0), 1);
  EXPECT_GE(reports.count(DEBUGR_LEVEL_ASSERT, "cIterations < LIKELY_CIRCULAR_DEPENDENCY_COUNT"), 1);
  EXPECT_EQ(reports.assertions(), reports.count(DEBUGR_LEVEL_ASSERT, "cIterations"));
}

TEST_F(CompletionQueueTest, NullRecordsAndNullCallbacksLoseNothing) {
  ozv_test::ReportCapture reports;
  EXPECT_EQ(callback_add(&Log, nullptr), 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "prequest != NULL"), 1);
  EXPECT_EQ(callback_add(nullptr, Record(3)), 0);  // freed, not queued
  EXPECT_EQ(fe_process_pending_callbacks(), 0u);
  EXPECT_EQ(fe_wait(0), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "request_id"), 1);
}

void StartA(void*) { g_log.push_back("start 10000"); }
void StartB(void*) { g_log.push_back("start 80000"); }
void DoneA(void*) { g_log.push_back("complete 10001"); }
void DoneB(void*) { g_log.push_back("complete 90001"); }
void Nested(void*) { fe_reset(); }
void OnMessage(DWORD code, void*) {
  if (code == FE_MESSAGE_RESET_BEGIN || code == FE_MESSAGE_RESET_END) g_log.push_back(std::to_string(code));
}

TEST_F(CompletionQueueTest, ResetRunsMessagesAndCallbacksInOrderAndRefusesNesting) {
  ozv_test::ReportCapture reports;
  // The reset rebuilds the cache folder and reads the scenery configuration
  // of a scratch installation.
  ozv_test::SceneryDataScope data;
  data.scenery("A/Scenery/area_new.bgl", "area_new");
  data.config("[Area.001]\nLocal=" + data.program("A") + "\n");
  chain_insert(CHAIN_MESSAGE, &OnMessage);
  fe_reset_start_callback_add(80000, &StartB, nullptr);
  fe_reset_start_callback_add(10000, &StartA, nullptr);
  fe_reset_complete_callback_add(90001, &DoneB, nullptr);
  fe_reset_complete_callback_add(10001, &DoneA, nullptr);
  fe_reset_start_callback_add(50000, &Nested, nullptr);
  fe_reset();
  chain_delete(CHAIN_MESSAGE, &OnMessage);
  chain_delete_marked();
  EXPECT_EQ(g_log, (std::vector<std::string>{"305", "start 10000", "start 80000", "complete 10001", "complete 90001",
                                             "306"}));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "FE_RESET already in progress."), 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR), 1);
  EXPECT_EQ(reports.assertions(), 0);
  EXPECT_EQ(scenery_areas().size(), 1u);
}

TEST_F(CompletionQueueTest, PrioritiesMoveUpPastTakenOnesAndBadOnesAreRefused) {
  ozv_test::ReportCapture reports;
  struct Case {
    FE_RESET_PRIORITY asked;
    FE_RESET_CALLBACK callback;
    bool added;
    const char* report;
  } cases[] = {
      {50000, &StartA, true, nullptr},   {50000, &StartA, true, nullptr},
      {50000, &StartA, true, nullptr},   {99999, &StartB, true, nullptr},
      {99999, &StartB, true, nullptr},   {100000, &StartB, false, "Requested priority is too large"},
      {10, nullptr, false, "Callback function is NULL"},
  };
  for (const Case& c : cases) EXPECT_EQ(fe_reset_start_callback_add(c.asked, c.callback, nullptr), c.added);
  EXPECT_EQ(fe_reset_start_priority_of(&StartA, 0), 50000);
  EXPECT_EQ(fe_reset_start_priority_of(&StartA, 1), 50001);
  EXPECT_EQ(fe_reset_start_priority_of(&StartA, 2), 50002);
  EXPECT_EQ(fe_reset_start_priority_of(&StartB, 1), 100000);
  EXPECT_TRUE(reports.contains("Requested priority is too large, callback not added."));
  EXPECT_TRUE(reports.contains("Callback function is NULL"));
  EXPECT_TRUE(fe_reset_start_callback_remove(&StartA));
  EXPECT_EQ(fe_reset_start_priority_of(&StartA, 0), -1);
  EXPECT_FALSE(fe_reset_start_callback_remove(&StartA));
}

}  // namespace
