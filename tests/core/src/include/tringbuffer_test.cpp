#include "core/src/include/tringbuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/report_capture.h"

namespace {

std::vector<int> items_of(TRingBuffer<int>& rb) {
  std::vector<int> out;
  for (std::uint32_t i = 0; i < rb.GetCount(); ++i) out.push_back(rb.At(i));
  return out;
}

// A buffer of capacity 4 holding 1, 2, 3 with the head at slot 2 (wrapped).
void fill_wrapped(TRingBuffer<int>& rb) {
  ASSERT_TRUE(rb.SetCapacity(4));
  for (int v : {8, 9, 1, 2}) rb.Add(v);
  rb.RemoveAt(0);
  rb.RemoveAt(0);
  rb.Add(3);
  ASSERT_EQ(rb.GetHead(), 2u);
  ASSERT_EQ(items_of(rb), (std::vector<int>{1, 2, 3}));
}

TEST(TRingBuffer, GrowableBufferStartsAtFourAndDoubles) {
  TRingBuffer<int> rb(0, true);
  std::vector<std::uint32_t> capacities;
  for (int i = 0; i < 17; ++i) {
    rb.Add(i);
    if (capacities.empty() || capacities.back() != rb.GetCapacity()) capacities.push_back(rb.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{4, 8, 16, 32}));
  for (std::uint32_t i = 0; i < 17; ++i) EXPECT_EQ(rb.At(i), static_cast<int>(i));
}

TEST(TRingBuffer, FullFixedBufferRefusesTheItem) {
  ozv_test::ReportCapture capture;
  TRingBuffer<int> rb(2);
  rb.Add(1);
  rb.Add(2);
  rb.Add(3);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT,
                          "TRingBuffer<int>::Add: Ring buffer is full.  Must increase capacity first!"),
            1);
  EXPECT_EQ(items_of(rb), (std::vector<int>{1, 2}));
}

TEST(TRingBuffer, CapacityBelowTheCountIsRefused) {
  ozv_test::ReportCapture capture;
  TRingBuffer<int> rb;
  fill_wrapped(rb);
  EXPECT_FALSE(rb.SetCapacity(2));
  EXPECT_TRUE(capture.contains("TRingBuffer<int>::SetCapacity: Must remove items before shrinking capacity"));
  EXPECT_EQ(rb.GetCapacity(), 4u);
}

TEST(TRingBuffer, CapacityEqualToTheCountUnwrapsTheBuffer) {
  TRingBuffer<int> rb;
  fill_wrapped(rb);
  ASSERT_TRUE(rb.SetCapacity(3));
  EXPECT_EQ(rb.GetHead(), 0u);
  EXPECT_EQ(rb.GetTail(), 0u);
  EXPECT_EQ(items_of(rb), (std::vector<int>{1, 2, 3}));
}

TEST(TRingBuffer, RemovalMovesTheShorterSide) {
  struct Case {
    std::uint32_t index;
    std::vector<int> left;
    std::uint32_t head;
    std::uint32_t tail;
  };
  // Wrapped: slots [3, _, 1, 2], head 2, tail 1.
  const Case cases[] = {
      {0, {2, 3}, 3, 1},  // first half: the head advances
      {1, {1, 3}, 2, 0},  // second half: the tail steps back
      {2, {1, 2}, 2, 0},
  };
  for (const Case& c : cases) {
    TRingBuffer<int> rb;
    fill_wrapped(rb);
    rb.RemoveAt(c.index);
    EXPECT_EQ(items_of(rb), c.left) << c.index;
    EXPECT_EQ(rb.GetHead(), c.head) << c.index;
    EXPECT_EQ(rb.GetTail(), c.tail) << c.index;
  }
  TRingBuffer<int> single(4);
  single.Add(5);
  single.Add(6);
  single.RemoveAt(0);
  single.RemoveAt(0);
  EXPECT_EQ(single.GetHead(), 0u);
  EXPECT_EQ(single.GetTail(), 0u);
}

TEST(TRingBuffer, OutOfRangeAccessIsReported) {
  ozv_test::ReportCapture capture;
  TRingBuffer<int> rb(4);
  rb.Add(1);
  EXPECT_EQ(rb.At(1), 0);
  EXPECT_TRUE(capture.contains("uIndex < m_uSize"));
  rb.RemoveAt(3);
  EXPECT_TRUE(capture.contains("TRingBuffer<int>::RemoveAt: index out of bounds"));
  EXPECT_EQ(rb.GetCount(), 1u);
}

struct Counted {
  static inline int live = 0;
  int v;
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& o) : v(o.v) { ++live; }
  ~Counted() { --live; }
};

TEST(TRingBuffer, ItemsAreDestroyedExactlyOnce) {
  {
    TRingBuffer<Counted> rb(0, true);
    for (int i = 0; i < 9; ++i) rb.Add(Counted(i));
    EXPECT_EQ(Counted::live, 9);
    rb.RemoveAt(4);
    rb.RemoveAt(0);
    EXPECT_EQ(Counted::live, 7);
    EXPECT_EQ(rb.At(0).v, 1);
    EXPECT_EQ(rb.At(3).v, 5);
    rb.Clear();
    EXPECT_EQ(Counted::live, 0);
    rb.Add(Counted(1));
    EXPECT_TRUE(rb.SetCapacity(1));
  }
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace
