#include "core/src/scenery/frontend/qmidrequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/support/report_capture.h"

namespace {

std::vector<std::uint32_t> g_completed;

void Completion(FE_REQUEST* request) {
  g_completed.push_back(request->state);
  fe_request_complete(request);
}

class QmidRequestTest : public ozv_test::FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    g_completed.clear();
  }
};

TEST_F(QmidRequestTest, RecordsHoldDistinctSortedCellsSortedKeysAndTheLevelMask) {
  struct Case {
    std::vector<QMID> cells;
    std::uint32_t dataType;
    std::vector<QMID> distinct;
    std::uint32_t mask;
    std::uint32_t type;
  } cases[] = {
      {{QMID(5, 7, 12), QMID(5, 7, 12), QMID(4, 7, 12)}, 9, {QMID(4, 7, 12), QMID(5, 7, 12)}, 1u << 12, 101},
      {{QMID(3, 2, 11), QMID(1, 1, 9), QMID(3, 2, 11)},
       43,
       {QMID(1, 1, 9), QMID(3, 2, 11)},
       (1u << 9) | (1u << 11),
       102},
      // Cells by row, then column; keys by their interleaved bits.
      {{QMID(1, 1, 2), QMID(2, 0, 2)}, 1, {QMID(2, 0, 2), QMID(1, 1, 2)}, 1u << 2, 101},
      {{QMID(9, 9, 31), QMID(0, 0, 0)}, 1, {QMID(0, 0, 0), QMID(9, 9, 31)}, 0x80000001u, 101},
  };
  for (const Case& c : cases) {
    DWORD id = 0;
    FE_REQUEST_QMID_RECORD* r = nullptr;
    ASSERT_EQ(build_qmid_request(c.dataType, c.cells.data(), static_cast<std::uint32_t>(c.cells.size()), 1, nullptr,
                                 &Completion, nullptr, &id, &r),
              1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, id);
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->order_flag, 1u);
    ASSERT_EQ(r->cell_count, c.distinct.size());
    EXPECT_EQ(std::vector<QMID>(r->cells, r->cells + r->cell_count), c.distinct);
    std::vector<std::uint64_t> keys;
    for (const QMID& q : c.distinct) keys.push_back(TPACKEDQMID<std::uint64_t>::FromQmid(q));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::vector<std::uint64_t>(r->keys, r->keys + r->cell_count), keys);
    EXPECT_EQ(r->level_mask, c.mask);
    fe_request_complete(r);
  }
}

TEST_F(QmidRequestTest, ParentsArePackedIntoTheRecord) {
  const QMID three[] = {QMID(4, 8, 17), QMID(5, 9, 17), QMID(7, 11, 17)};
  std::vector<QMID> spread;
  for (int i = 0; i < 9; ++i) spread.push_back(QMID(i * 450, (i * 211) % 2048, 12));
  DWORD id = 0;
  FE_REQUEST_QMID_RECORD* r = nullptr;
  ASSERT_EQ(build_qmid_request(1, three, 3, 0, nullptr, &Completion, nullptr, &id, &r), 1);
  EXPECT_EQ(r->parents.count, 1u);
  EXPECT_EQ(r->parents.cells[0], TPACKEDQMID<std::uint32_t>::FromQmid(QMID(1, 2, 15)));
  fe_request_complete(r);
  ASSERT_EQ(build_qmid_request(1, spread.data(), 9, 0, nullptr, &Completion, nullptr, &id, &r), 1);
  EXPECT_GE(r->parents.count, 1u);
  EXPECT_LE(r->parents.count, 8u);
  for (std::uint32_t i = 0; i < r->parents.count; ++i)
    EXPECT_LE(TPACKEDQMID<std::uint32_t>::Level(r->parents.cells[i]), 15);
  fe_request_complete(r);
}

TEST_F(QmidRequestTest, NoCellsCompleteOnTheNextPumpWithoutBackgroundWork) {
  const QMID outside[] = {QMID(0, 0, 32), QMID(-1, 0, 3), QMID(8, 0, 3)};
  struct Case {
    const QMID* cells;
    std::uint32_t count;
    bool reported;
  } cases[] = {{nullptr, 0, false}, {outside, 3, true}};
  for (const Case& c : cases) {
    g_completed.clear();
    std::unique_ptr<ozv_test::ExpectReports> expect;
    if (c.reported) expect.reset(new ozv_test::ExpectReports({{DEBUGR_LEVEL_ERROR, "3 of 3 cells are outside"}}));
    DWORD id = 0;
    FE_REQUEST_QMID_RECORD* r = nullptr;
    EXPECT_EQ(build_qmid_request(7, c.cells, c.count, 0, nullptr, &Completion, nullptr, &id, &r), 0);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(fe_outstanding_count(), 0);
    EXPECT_TRUE(g_completed.empty());
    fe_process_pending_callbacks();
    EXPECT_EQ(g_completed, std::vector<std::uint32_t>{FE_STATE_QUEUED});
  }
  // Without a completion the record still frees itself on the pump.
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pCompletionCallback"}});
  DWORD id = 0;
  FE_REQUEST_QMID_RECORD* r = nullptr;
  EXPECT_EQ(build_qmid_request(7, nullptr, 0, 0, nullptr, nullptr, nullptr, &id, &r), 0);
  fe_process_pending_callbacks();
}

TEST_F(QmidRequestTest, RequestsWithoutALoaderCompleteAsFailedAndFreeWhatTheyOwn) {
  ProcessorsScope none;
  const QMID cells[] = {QMID(1, 1, 3), QMID(2, 2, 3)};
  const DWORD id = fe_get_qmid_data_request_ex(1, cells, 2, 0, nullptr, &Completion, nullptr);
  EXPECT_NE(id, 0u);
  fe_wait(id);
  EXPECT_EQ(g_completed, std::vector<std::uint32_t>{FE_STATE_FAILED});
}

TEST_F(QmidRequestTest, GuidsAreSortedByByteOrderWithoutDuplicates) {
  const QMID cell(1, 1, 3);
  DWORD id = 0;
  FE_REQUEST_QMID_RECORD* r = nullptr;
  ASSERT_EQ(build_qmid_request(FE_QMID_DATA_TYPE_GUID, &cell, 1, 0, nullptr, &Completion, nullptr, &id, &r), 1);
  const GUID b = {0x2, 0, 0, {0}}, a = {0x1, 0, 0, {9}}, c = {0x100, 0, 0, {0}};
  const GUID guids[] = {c, b, a, b};
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Duplicate GUID"}});
    CopyAndSortQmidRequestGuids(r, guids, 4);
  }
  ASSERT_EQ(r->guid_count, 3u);
  // In memory the first word is little-endian: 0x100 sorts before 0x1.
  EXPECT_EQ(std::memcmp(&r->guids[0], &c, sizeof(GUID)), 0);
  EXPECT_EQ(std::memcmp(&r->guids[1], &a, sizeof(GUID)), 0);
  EXPECT_EQ(std::memcmp(&r->guids[2], &b, sizeof(GUID)), 0);
  fe_request_complete(r);
}

}  // namespace
