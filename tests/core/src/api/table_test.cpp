#include "core/src/api/table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/report_capture.h"

namespace {

struct Entry {
  int id;
  int key;
};

class TableTest : public testing::Test {
 protected:
  ~TableTest() override { table_free(&m_table); }
  void fill(int n) {
    for (int i = 0; i < n; ++i) {
      auto* e = static_cast<Entry*>(table_create_entry(&m_table));
      ASSERT_NE(e, nullptr);
      e->id = i;
      e->key = i % 2;
    }
  }
  std::vector<int> ids() {
    std::vector<int> v;
    for (int i = 0; i < m_table.Count; ++i) v.push_back(static_cast<Entry*>(table_entry(&m_table, i))->id);
    return v;
  }
  TABLE m_table = table_init(2, sizeof(Entry));
};

struct Walk {
  TABLE* table;
  std::vector<int> seen;
  std::vector<int> deletePositions;  // deleted when the entry of that id is visited
  bool nested = false;
};

int visit(void* entry, void* context) {
  auto* w = static_cast<Walk*>(context);
  const int id = static_cast<Entry*>(entry)->id;
  w->seen.push_back(id);
  for (int p : w->deletePositions)
    if (p == id) table_delete_entry(w->table, p);
  return 0;
}

int visit_nested(void* entry, void* context) {
  auto* w = static_cast<Walk*>(context);
  if (static_cast<Entry*>(entry)->id == 0) {
    Walk inner{w->table, {}, {1, 2}};
    table_enumerate(w->table, &inner, visit, 0);
    w->nested = w->table->Count == 4;  // nothing removed inside the outer walk
  }
  w->seen.push_back(static_cast<Entry*>(entry)->id);
  return 0;
}

int stop_at_two(void* entry, void*) { return static_cast<Entry*>(entry)->id == 2 ? 42 : 0; }

}  // namespace

TEST_F(TableTest, GrowsByItsStepAndZeroFillsNewEntries) {
  fill(5);
  EXPECT_EQ(m_table.Count, 5);
  EXPECT_EQ(m_table.Max, 6u);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
  auto* e = static_cast<Entry*>(table_create_entry(&m_table));
  EXPECT_EQ(e->id, 0);
  EXPECT_EQ(e->key, 0);
}

TEST_F(TableTest, FindReturnsTheLowestPositionWithTheKey) {
  fill(4);
  const int key = 1;
  auto* e = static_cast<Entry*>(table_find_entry(&m_table, offsetof(Entry, key), &key, sizeof key));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, 1);
  const int none = 9;
  EXPECT_EQ(table_find_entry(&m_table, offsetof(Entry, key), &none, sizeof none), nullptr);
  // A key reaching past the entry matches nothing.
  EXPECT_EQ(table_find_entry(&m_table, 6, &key, sizeof key), nullptr);
}

TEST_F(TableTest, ReverseWalkVisitsFromTheLastPosition) {
  fill(3);
  Walk w{&m_table, {}, {}};
  EXPECT_EQ(table_enumerate(&m_table, &w, visit, 1), 0);
  EXPECT_EQ(w.seen, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(table_enumerate(&m_table, nullptr, stop_at_two, 0), 42);
}

TEST_F(TableTest, EntryDeletedDuringItsVisitGoesWhenTheWalkEnds) {
  fill(4);
  Walk w{&m_table, {}, {1}};
  table_enumerate(&m_table, &w, visit, 0);
  EXPECT_EQ(w.seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(m_table.Pending, 0);
}

TEST_F(TableTest, ParkedEntryIsSkippedByTheRestOfTheWalk) {
  fill(4);
  struct Ctx {
    TABLE* t;
    std::vector<int> seen;
  } ctx{&m_table, {}};
  table_enumerate(&m_table, &ctx, [](void* e, void* c) {
    auto* x = static_cast<Ctx*>(c);
    const int id = static_cast<Entry*>(e)->id;
    x->seen.push_back(id);
    if (id == 0) table_delete_entry(x->t, 2);
    return 0;
  }, 0);
  EXPECT_EQ(ctx.seen, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 3}));
}

TEST_F(TableTest, NestedWalkRemovesNothingUntilTheOutermostEnds) {
  fill(4);
  Walk w{&m_table, {}, {}};
  table_enumerate(&m_table, &w, visit_nested, 0);
  EXPECT_TRUE(w.nested);
  EXPECT_EQ(w.seen, (std::vector<int>{0, 3}));  // 1 and 2 were parked by the inner walk
  EXPECT_EQ(ids(), (std::vector<int>{0, 3}));
}

TEST_F(TableTest, DeletionsParkedInAnyOrderRemoveTheEntriesThatWereThere) {
  struct Case {
    std::vector<int> deletes;
    int reverse;
    std::vector<int> left;
  } cases[] = {
      {{2, 1, 0}, 1, {}},
      {{0, 1, 2}, 0, {}},
      {{2, 0}, 1, {1}},
      {{1, 1}, 0, {0, 2}},     // the same position twice removes one entry
  };
  for (const Case& c : cases) {
    table_free(&m_table);
    fill(3);
    struct Ctx {
      TABLE* t;
      const std::vector<int>* d;
    } ctx{&m_table, &c.deletes};
    table_enumerate(&m_table, &ctx, [](void*, void* x) {
      auto* k = static_cast<Ctx*>(x);
      if (k->t->Walking == 1 && !k->t->Pending)
        for (int p : *k->d) table_delete_entry(k->t, p);
      return 0;
    }, c.reverse);
    EXPECT_EQ(ids(), c.left);
  }
}

TEST_F(TableTest, DeleteOutsideAWalkShiftsEntriesDown) {
  fill(3);
  table_delete_entry(&m_table, 0);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
  ozv_test::ReportCapture reports;
  table_delete_entry(&m_table, 5);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(reports.assertions(), 1);
}

TEST(Table, GrowthThatWouldOverflowIsRefusedAndLeavesTheTable) {
  struct Case {
    std::uint32_t max, grow, size;
  } cases[] = {
      {0xFFFFFFF0u, 32, 1},      // the count itself wraps
      {0x0FFFFFE0u, 32, 17},     // the product wraps to exactly the new count
      {0x08000000u, 0x08000000u, 33},
      {0x10000u, 32, 0x10000},   // more than a block can hold
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    TABLE t = table_init(c.grow, c.size);
    t.Count = static_cast<std::int32_t>(c.max > 0x7FFFFFFF ? 0x7FFFFFFF : c.max);
    t.Max = static_cast<std::uint32_t>(t.Count);
    EXPECT_EQ(table_create_entry(&t), nullptr) << c.max << " " << c.size;
    EXPECT_EQ(t.Max, static_cast<std::uint32_t>(t.Count));
    EXPECT_EQ(t.Data, nullptr);
    EXPECT_TRUE(reports.contains("Memory allocation problem, table size is way too large"));
  }
}
