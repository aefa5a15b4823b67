#include "core/src/multiplayer/multi.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/report_capture.h"

namespace {

TEST(MultiTest, WithoutSessionPausesPassAndNothingLoads) {
  ASSERT_EQ(g_pMulti, &g_Multi);
  EXPECT_FALSE(InSession());
  EXPECT_FALSE(g_pMulti->IsHost());
  EXPECT_EQ(g_pMulti->GetSessionState(), 0);
  for (int request : {0, 1, 2}) EXPECT_EQ(g_pMulti->FilterPauseRequest(request), request);
  EXPECT_EQ(g_pMulti->GetLoadItemsRemaining(), 0u);
  EXPECT_EQ(g_pMulti->GetStartWaitCount(), 0u);
  EXPECT_TRUE(g_pMulti->CanUserControl());
}

TEST(MultiTest, NetworkStepsOnThePrimaryThreadReportNothing) {
  ozv_test::ReportCapture reports;
  g_pMulti->NetRead();
  g_pMulti->NetWrite();
  EXPECT_EQ(reports.assertions(), 0);
}

TEST(MultiTest, NetworkStepsOffThePrimaryThreadAreReported) {
  ozv_test::ReportCapture reports;
  std::thread([] {
    g_pMulti->NetRead();
    g_pMulti->NetWrite();
  }).join();
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "NOT PRIMARY THREAD!"), 2);
}

}  // namespace
