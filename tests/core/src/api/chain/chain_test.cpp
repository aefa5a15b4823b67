#include "core/src/api/chain/chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/chain/foregroundcallback.h"
#include "core/src/api/chain/jobscheduler.h"
#include "tests/support/report_capture.h"

namespace {

struct Call {
  char who;
  DWORD code;
  void* data;
  void* userData;
  ULONGLONG userValue;
};
std::vector<Call> g_calls;

void cb_a(DWORD code, void* data) { g_calls.push_back({'a', code, data, nullptr, 0}); }
void cb_b(DWORD code, void* data) { g_calls.push_back({'b', code, data, nullptr, 0}); }
void cb_with(DWORD code, void* data, void* userData, ULONGLONG userValue) {
  g_calls.push_back({'w', code, data, userData, userValue});
}

std::string who() {
  std::string s;
  for (const Call& c : g_calls) s += c.who;
  return s;
}

class Chains : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    chain_init(0);
  }
  void TearDown() override { chain_deinit(); }
};

TEST_F(Chains, BroadcastCallsEachEntryWithCodeAndData) {
  int data = 0;
  ASSERT_EQ(chain_insert(CHAIN_1HZ_SYNC, cb_a), 0);
  chain_broadcast(CHAIN_1HZ_SYNC, 42, &data);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].code, 42u);
  EXPECT_EQ(g_calls[0].data, &data);
}

TEST_F(Chains, TwiceInsertedIsCalledTwiceAndOneDeleteRemovesTheFirst) {
  ASSERT_EQ(chain_insert(CHAIN_1HZ_SYNC, cb_a), 0);
  ASSERT_EQ(chain_insert(CHAIN_1HZ_SYNC, cb_b), 0);
  ASSERT_EQ(chain_insert(CHAIN_1HZ_SYNC, cb_a), 0);
  chain_broadcast(CHAIN_1HZ_SYNC, 1, nullptr);
  EXPECT_EQ(who(), "aba");
  EXPECT_EQ(chain_delete(CHAIN_1HZ_SYNC, cb_a), 0);
  g_calls.clear();
  chain_broadcast(CHAIN_1HZ_SYNC, 1, nullptr);
  EXPECT_EQ(who(), "ba");
}

TEST_F(Chains, UserDataTravelsWithTheEntryAndMustMatchOnDelete) {
  int user = 0;
  ASSERT_EQ(chain_insert_with_data(CHAIN_MESSAGE, cb_with, &user, 0x123456789ull), 0);
  chain_broadcast(CHAIN_MESSAGE, 282, nullptr);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].userData, &user);
  EXPECT_EQ(g_calls[0].userValue, 0x123456789ull);
  EXPECT_EQ(chain_delete_with_data(CHAIN_MESSAGE, cb_with, nullptr, 0x123456789ull), -1);
  EXPECT_EQ(chain_delete_with_data(CHAIN_MESSAGE, cb_with, &user, 1), -1);
  EXPECT_EQ(chain_delete_with_data(CHAIN_MESSAGE, cb_with, &user, 0x123456789ull), 0);
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 0);
}

TEST_F(Chains, DeletingWhatWasNeverInserted) {
  EXPECT_EQ(chain_delete(CHAIN_PRE_FRAME, cb_a), 0);  // no list at all
  ASSERT_EQ(chain_insert(CHAIN_PRE_FRAME, cb_a), 0);
  EXPECT_EQ(chain_delete(CHAIN_PRE_FRAME, cb_b), -1);
}

void self_deleting(DWORD, void*) {
  g_calls.push_back({'s', 0, nullptr, nullptr, 0});
  EXPECT_EQ(chain_delete(CHAIN_MESSAGE, self_deleting), 0);
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 2);  // only marked while walked
}

TEST_F(Chains, CallbackDeletingItselfDuringTheWalkIsNotCalledAgain) {
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, self_deleting), 0);
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, cb_a), 0);
  chain_broadcast(CHAIN_MESSAGE, 7, nullptr);
  EXPECT_EQ(who(), "sa");
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 1);
  g_calls.clear();
  chain_broadcast(CHAIN_MESSAGE, 7, nullptr);
  EXPECT_EQ(who(), "a");
}

void inserting(DWORD, void*) {
  g_calls.push_back({'i', 0, nullptr, nullptr, 0});
  // Enough to move the list to a bigger block mid-walk.
  for (int i = 0; i < 12; ++i) chain_insert(CHAIN_MESSAGE, cb_b);
  chain_delete(CHAIN_MESSAGE, inserting);
}

TEST_F(Chains, EntriesInsertedDuringTheWalkAreCalledInIt) {
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, inserting), 0);
  chain_broadcast(CHAIN_MESSAGE, 0, nullptr);
  EXPECT_EQ(who(), "i" + std::string(12, 'b'));
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 12);
}

void nested(DWORD code, void*) {
  g_calls.push_back({'n', code, nullptr, nullptr, 0});
  if (code == 1) {
    chain_broadcast(CHAIN_MESSAGE, 2, nullptr);
    // The inner walk has ended but the outer one goes on: still marked.
    EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 2);
  } else {
    chain_delete(CHAIN_MESSAGE, cb_a);
  }
}

TEST_F(Chains, NestedWalksDeferRemovalUntilTheOutermostEnds) {
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, nested), 0);
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, cb_a), 0);
  chain_broadcast(CHAIN_MESSAGE, 1, nullptr);
  EXPECT_EQ(who(), "nn");
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE)->count, 1);
  EXPECT_TRUE(chain_delete_marked());
}

TEST_F(Chains, EleventhInsertGrowsTheListKeepingTheOrder) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(chain_insert_with_data(5, cb_with, nullptr, i), 0);
  EXPECT_EQ(chain_list_get(5)->capacity, 10);
  ASSERT_EQ(chain_insert_with_data(5, cb_with, nullptr, 10), 0);
  EXPECT_EQ(chain_list_get(5)->capacity, 20);
  chain_broadcast(5, 0, nullptr);
  ASSERT_EQ(g_calls.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(g_calls[i].userValue, static_cast<ULONGLONG>(i));
}

TEST_F(Chains, BroadcastWithoutListDoesNothing) {
  chain_broadcast(0, 1, nullptr);
  chain_broadcast(42, 1, nullptr);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(chain_list_get(42), nullptr);
}

TEST_F(Chains, PoisonCallbackIsReported) {
  ozv_test::ReportCapture capture;
  chain_insert(CHAIN_MESSAGE, reinterpret_cast<CHAIN_FUNCTION>(CHAIN_POISON_FUNCTION));
  EXPECT_TRUE(capture.contains("(uintptr_t)chain_function != 0xf570feed"));
  chain_delete(CHAIN_MESSAGE, reinterpret_cast<CHAIN_FUNCTION>(CHAIN_POISON_FUNCTION));
}

TEST_F(Chains, ChainNumbersOutsideTheTableAreRefused) {
  ozv_test::ReportCapture capture;
  EXPECT_EQ(chain_insert(43, cb_a), -1);
  EXPECT_EQ(chain_insert(-1, cb_a), -1);
  EXPECT_EQ(chain_delete(43, cb_a), -1);
  chain_broadcast(43, 0, nullptr);
  EXPECT_TRUE(g_calls.empty());
}

ULONGLONG one_processor() { return 1; }

TEST(ChainStartup, InitStartsTheServicesAndDeinitEndsThem) {
  chain_processor_mask_source_set(one_processor);
  chain_init(0x100);  // only the low byte counts
  EXPECT_EQ(chain_get_scheduler_count(), 0);
  EXPECT_TRUE(GetForegroundCallbackQueue()->IsEnabled());
  EXPECT_EQ(chain_insert_background_thread([](void*, void*) {}, nullptr, nullptr), 0);
  EXPECT_EQ(chain_deinit(), 0);

  chain_init(1);
  EXPECT_EQ(chain_get_scheduler_count(), 1);
  EXPECT_TRUE(chain_is_foreground_thread());
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, cb_a), 0);
  EXPECT_EQ(chain_deinit(), 0);
  EXPECT_EQ(chain_get_scheduler_count(), 0);
  EXPECT_FALSE(GetForegroundCallbackQueue()->IsEnabled());
  EXPECT_EQ(chain_list_get(CHAIN_MESSAGE), nullptr);
  {
    // With the thread gone its lock is gone: the entry is refused and reported.
    ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ASSERT, "g_pCriticalSection != 0"}});
    EXPECT_EQ(chain_insert_background_thread([](void*, void*) {}, nullptr, nullptr), -1);
  }
  chain_processor_mask_source_set(nullptr);
}

}  // namespace
