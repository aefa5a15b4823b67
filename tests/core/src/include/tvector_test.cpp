#include "core/src/include/tvector.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/report_capture.h"

// Named (not anonymous) so the type names in messages read the same with
// every compiler.
namespace tvector_test {

using ozv_test::ReportCapture;

// Counts live instances so construction and destruction in place show.
struct Counted {
  static int s_live;
  int value = 0;
  Counted() { ++s_live; }
  explicit Counted(int v) : value(v) { ++s_live; }
  Counted(const Counted& o) : value(o.value) { ++s_live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --s_live; }
};
int Counted::s_live = 0;

// 80 bytes: the maximum count is 26843545.
struct Record80 {
  char bytes[80];
};

// So large that not even one fits under the byte limit: the maximum count is
// 0 and every path to it can be walked without allocating anything.
struct Huge {
  char bytes[0x80000000ull];
};

TEST(TVector, DefaultVectorIsEmptyDoublingAndOwnsNothing) {
  TVector<int> v;
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(v.GetArraySize(), 0);
  EXPECT_EQ(v.GetGrowthRate(), 5);
  EXPECT_EQ(v.GetFlags(), TVector<int>::FLAG_DOUBLING);
  EXPECT_EQ(v.GetArray(), nullptr);
}

TEST(TVector, MaximumCountFollowsTheElementSize) {
  EXPECT_EQ(TVector<int>::MAX_ELEMENT_COUNT, 536870911);
  EXPECT_EQ(TVector<Record80>::MAX_ELEMENT_COUNT, 26843545);
  EXPECT_EQ(TVector<char>::MAX_ELEMENT_COUNT, 0x7FFFFFFF);
  EXPECT_EQ(TVector<Huge>::MAX_ELEMENT_COUNT, 0);
}

TEST(TVector, CapacityFollowsTheGrowthRule) {
  struct Case {
    int rate;
    int mode;
    int count;
    int capacity;
  } cases[] = {
      {5, 1, 1, 5},   {5, 1, 6, 10},  {5, 1, 11, 20}, {5, 1, 21, 40},
      {8, 0, 17, 24}, {8, 0, 16, 16}, {3, 0, 1, 3},   {1, 1, 9, 16},
  };
  for (const Case& c : cases) {
    TVector<int> v(c.rate, c.mode);
    for (int i = 0; i < c.count; ++i) v.PushBack(i);
    EXPECT_EQ(v.GetArraySize(), c.capacity) << c.rate << "/" << c.mode << "/" << c.count;
    EXPECT_TRUE(v.OwnsArray());
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(v[i], i);
  }
}

TEST(TVector, GrowthSettingsRefuseBadValues) {
  ReportCapture capture;
  TVector<int> v;
  v.SetGrowthRate(0);
  EXPECT_EQ(v.GetGrowthRate(), 1);
  EXPECT_TRUE(capture.contains("m_growthRate > 0"));
  capture.clear();
  v.SetGrowthMode(7);
  EXPECT_TRUE(capture.contains("Unknown growth mode"));
  EXPECT_TRUE(v.IsDoubling());
  v.SetGrowthMode(0);
  EXPECT_FALSE(v.IsDoubling());
}

TEST(TVector, ZeroGrowthRateIsReportedAndBecomesFive) {
  ReportCapture capture;
  TVector<int> v(0, 0);
  v.PushBack(1);
  EXPECT_TRUE(capture.contains("m_growthRate != 0"));
  EXPECT_EQ(v.GetGrowthRate(), 5);
  EXPECT_EQ(v.GetArraySize(), 5);
}

TEST(TVector, OutOfRangeIndexReportsAndTouchesNoElement) {
  ReportCapture capture;
  TVector<int> v;
  v.PushBack(10);
  v.PushBack(20);
  for (int index : {-1, 2, 1000}) {
    capture.clear();
    v[index] = 99;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "TVector::operator[]: index out of range"), 1)
        << index;
    const TVector<int>& cv = v;
    EXPECT_EQ(cv.At(index), 0) << index;
  }
  EXPECT_EQ(v[0], 10);
  EXPECT_EQ(v[1], 20);
}

TEST(TVector, FirstAndLastOfAnEmptyVectorReport) {
  ReportCapture capture;
  TVector<int> v;
  EXPECT_EQ(v.First(), 0);
  EXPECT_EQ(v.Last(), 0);
  EXPECT_TRUE(capture.contains("TVector::First: vector is empty"));
  EXPECT_TRUE(capture.contains("TVector::Last: vector is empty"));
  v.PushBack(1);
  v.PushBack(2);
  capture.clear();
  EXPECT_EQ(v.First(), 1);
  EXPECT_EQ(v.Last(), 2);
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(TVector, SetSizeClampsAndConstructsInPlace) {
  ReportCapture capture;
  {
    TVector<Counted> v;
    EXPECT_EQ(v.SetSize(4), 4);
    EXPECT_EQ(Counted::s_live, 4);
    EXPECT_EQ(v.SetSize(1), 1);
    EXPECT_EQ(Counted::s_live, 1);
    EXPECT_EQ(v.SetSize(-1), 0);
    EXPECT_TRUE(capture.contains("TVector<tvector_test::Counted>::SetSize: clamping negative size to zero"));
    EXPECT_EQ(Counted::s_live, 0);
  }
  TVector<int> zeros;
  zeros.SetSize(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zeros[i], 0);
  EXPECT_EQ(Counted::s_live, 0);
}

TEST(TVector, MessagesNameTheInstanceType) {
  ReportCapture capture;
  TVector<int> v;
  v.Reallocate(-1);
  EXPECT_TRUE(capture.contains("TVector<int>::Reallocate: negative element count"));
  TVector<const char*> p;
  p.Reserve(-3);
  EXPECT_TRUE(capture.contains("TVector<const char*>::Reserve: clamping negative size to zero"));
}

TEST(TVector, TypeNamesReadAsWritten) {
  EXPECT_EQ(ozv::type_name<int>(), "int");
  EXPECT_EQ(ozv::type_name<unsigned int>(), "unsigned int");
  EXPECT_EQ(ozv::type_name<Record80>(), "tvector_test::Record80");
  EXPECT_EQ(ozv::type_name<TVector<int>>(), "TVector<int>");
  EXPECT_EQ(ozv::type_name<int[4]>().substr(0, 3), "int");
}

TEST(TVector, MaximumCountIsEnforcedEverywhere) {
  ReportCapture capture;
  TVector<Huge> v;
  EXPECT_FALSE(v.Reallocate(1));
  EXPECT_TRUE(capture.contains("::Reallocate: maximum element count exceeded"));
  v.Reserve(1);
  EXPECT_TRUE(capture.contains("::Reserve: clamping overlarge size to MAX_ELEMENT_COUNT"));
  EXPECT_EQ(v.SetSize(5), 0);
  EXPECT_TRUE(capture.contains("::SetSize: clamping overlarge size to MAX_ELEMENT_COUNT"));
  EXPECT_EQ(v.Increment(), nullptr);
  EXPECT_TRUE(capture.contains("m_elementCount < MAX_ELEMENT_COUNT"));
  EXPECT_TRUE(capture.contains("m_arraySize < MAX_ELEMENT_COUNT"));
  // PushBack refuses before it reads the item, so any address stands in.
  alignas(16) static char s_stand_in[16];
  const Huge* volatile item = reinterpret_cast<const Huge*>(s_stand_in);
  EXPECT_FALSE(v.PushBack(*item));
  EXPECT_TRUE(capture.contains("TVector<tvector_test::Huge>::PushBack: maximum element count exceeded"));
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(v.GetArray(), nullptr);
}

TEST(TVector, InsertAcceptsZeroToCount) {
  ReportCapture capture;
  TVector<int> v;
  v.PushBack(1);
  v.PushBack(3);
  ASSERT_NE(v.Insert(1, 2), nullptr);
  ASSERT_NE(v.Insert(3, 4), nullptr);  // at count: appends
  ASSERT_NE(v.Insert(0, 0), nullptr);
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_EQ(v.Insert(6, 9), nullptr);  // count + 1
  EXPECT_EQ(v.Insert(-1, 9), nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "TVector::Insert: index out of range"), 2);
  ASSERT_EQ(v.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], i);
}

TEST(TVector, AddingAnOwnElementSurvivesGrowth) {
  TVector<Counted> v(1, 0);  // linear by one: every addition moves the array
  v.PushBack(Counted(0));
  for (int i = 1; i < 6; ++i) {
    v.PushBack(Counted(i));
    v.PushBack(v[i]);  // duplicates element i
    EXPECT_EQ(v[i + 1].value, i);
    v.Remove(i + 1);
  }
  v.Insert(1, v[4]);                // from the tail that moves up
  v.Insert(v.GetCount(), v[0]);     // from before the gap
  v.Insert(0, v[v.GetCount() - 1]);
  const int expected[] = {0, 0, 4, 1, 2, 3, 4, 5, 0};
  ASSERT_EQ(v.GetCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i].value, expected[i]) << i;
  v.Clear();
  EXPECT_EQ(Counted::s_live, 0);
}

TEST(TVector, RemoveRangesAreChecked) {
  struct Case {
    int index;
    int count;
    const char* message;  // null: allowed
    int remaining;
  } cases[] = {
      {0, 0, nullptr, 5},
      {5, 0, nullptr, 5},
      {1, 2, nullptr, 3},
      {0, 5, nullptr, 0},
      {6, 0, "TVector::Remove: index out of range", 5},
      {-1, 1, "TVector::Remove: index out of range", 5},
      {3, 3, "TVector::Remove: numElements out of range", 5},
      {0, -1, "TVector::Remove: numElements out of range", 5},
      {1, 0x7FFFFFFF, "TVector::Remove: numElements out of range", 5},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    TVector<Counted> v;
    for (int i = 0; i < 5; ++i) v.PushBack(Counted(i));
    v.Remove(c.index, c.count);
    if (c.message)
      EXPECT_TRUE(capture.contains(c.message)) << c.index << "," << c.count;
    else
      EXPECT_EQ(capture.assertions(), 0) << c.index << "," << c.count;
    EXPECT_EQ(v.GetCount(), c.remaining);
    EXPECT_EQ(Counted::s_live, c.remaining);
  }
  TVector<int> v;
  for (int i = 0; i < 5; ++i) v.PushBack(i);
  v.Remove(1, 2);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(v[2], 4);
}

TEST(TVector, SingleRemoveAndPopsKeepOrder) {
  ReportCapture capture;
  TVector<int> v;
  for (int i = 0; i < 5; ++i) v.PushBack(i);
  v.Remove(2);
  v.PopFront();
  v.PopBack();
  ASSERT_EQ(v.GetCount(), 2);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 3);
  v.Remove(2);
  EXPECT_TRUE(capture.contains("TVector::Remove: index out of range"));
  v.Clear();
  EXPECT_EQ(v.GetCount(), 0);
  EXPECT_EQ(v.GetArraySize(), 5);
  capture.clear();
  v.PopBack();
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(TVector, CompactShrinksToTheGrowthRule) {
  TVector<int> v(4, 0);
  for (int i = 0; i < 10; ++i) v.PushBack(i);
  EXPECT_EQ(v.GetArraySize(), 12);
  v.SetSize(3);
  v.Compact();
  EXPECT_EQ(v.GetArraySize(), 4);
  v.Clear();
  v.Compact();
  EXPECT_EQ(v.GetArraySize(), 0);
  EXPECT_EQ(v.GetArray(), nullptr);
  v.Reserve(2);
  EXPECT_EQ(v.GetArraySize(), 4);
  v.Reserve(1);  // never shrinks
  EXPECT_EQ(v.GetArraySize(), 4);
}

TEST(TVector, CopyIsLinearWithTheSourceRate) {
  TVector<Counted> source;
  for (int i = 0; i < 6; ++i) source.PushBack(Counted(i));
  TVector<Counted> copy(source);
  EXPECT_FALSE(copy.IsDoubling());
  EXPECT_EQ(copy.GetGrowthRate(), 5);
  EXPECT_EQ(copy.GetArraySize(), 10);
  ASSERT_EQ(copy.GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i].value, i);
  EXPECT_EQ(Counted::s_live, 12);

  TVector<Counted> empty;
  TVector<Counted> emptyCopy(empty);
  EXPECT_FALSE(emptyCopy.IsDoubling());
  EXPECT_EQ(emptyCopy.GetGrowthRate(), 5);
}

TEST(TVector, AssignmentTakesRateButNotFlags) {
  TVector<Counted> source(3, 0);
  for (int i = 0; i < 4; ++i) source.PushBack(Counted(i));
  TVector<Counted> target;
  target.PushBack(Counted(99));
  target = source;
  EXPECT_TRUE(target.IsDoubling());
  EXPECT_EQ(target.GetGrowthRate(), 3);
  ASSERT_EQ(target.GetCount(), 4);
  EXPECT_EQ(target[3].value, 3);
  const TVector<Counted>& same = target;
  target = same;  // keeps its elements
  EXPECT_EQ(target.GetCount(), 4);
  EXPECT_EQ(Counted::s_live, 8);
}

TEST(TVector, HandedOverArrayMakesTheVectorReadOnly) {
  ReportCapture capture;
  Counted* array = nullptr;
  {
    TVector<Counted> v;
    for (int i = 0; i < 3; ++i) v.PushBack(Counted(i));
    array = v.HandOverArray();
    EXPECT_TRUE(v.IsReadOnly());
    EXPECT_FALSE(v.OwnsArray());
    const TVector<Counted>& view = v;
    EXPECT_EQ(view[2].value, 2);
    EXPECT_EQ(capture.assertions(), 0);

    struct Case {
      void (*op)(TVector<Counted>&);
      const char* message;
    } cases[] = {
        {[](TVector<Counted>& x) { x.PushBack(Counted(1)); }, "TVector::PushBack: vector is read only"},
        {[](TVector<Counted>& x) { x.Insert(0, Counted(1)); }, "TVector::Insert: vector is read only"},
        {[](TVector<Counted>& x) { x.Remove(0); }, "TVector::Remove: vector is read only"},
        {[](TVector<Counted>& x) { x.Remove(0, 1); }, "TVector::Remove: vector is read only"},
        {[](TVector<Counted>& x) { x.PopBack(); }, "TVector::PopBack: vector is read only"},
        {[](TVector<Counted>& x) { x.PopFront(); }, "TVector::PopFront: vector is read only"},
        {[](TVector<Counted>& x) { x.Clear(); }, "TVector::Clear: vector is read only"},
        {[](TVector<Counted>& x) { x.Compact(); }, "TVector::Compact: vector is read only"},
        {[](TVector<Counted>& x) { x.Reserve(100); }, "TVector::Reserve: vector is read only"},
        {[](TVector<Counted>& x) { x.Reallocate(0); }, "TVector::Reallocate: vector is read only"},
        {[](TVector<Counted>& x) { x.SetSize(0); },
         "TVector<tvector_test::Counted>::SetSize: vector is read only"},
        {[](TVector<Counted>& x) { x = TVector<Counted>(); }, "TVector::operator=: vector is read only"},
        {[](TVector<Counted>& x) { (void)x[0]; }, "TVector::operator[]: vector is read only"},
    };
    for (const Case& c : cases) {
      capture.clear();
      c.op(v);
      EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, c.message), 1) << c.message;
      EXPECT_EQ(v.GetCount(), 3);
      EXPECT_EQ(v.GetArray(), array);
    }
  }
  // The vector freed nothing: the caller owns the elements and the block.
  EXPECT_EQ(Counted::s_live, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(array[i].value, i);
    array[i].~Counted();
  }
  memory_free_ptr(array);
}

TEST(TVector, TakeOwnershipMovesTheArray) {
  TVector<int> source(8, 0);
  for (int i = 0; i < 3; ++i) source.PushBack(i);
  const int* array = source.GetArray();
  TVector<int> target;
  target.TakeOwnership(source);
  EXPECT_EQ(target.GetArray(), array);
  EXPECT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetArraySize(), 8);
  EXPECT_TRUE(target.OwnsArray());
  EXPECT_FALSE(target.IsDoubling());
  EXPECT_EQ(source.GetCount(), 0);
  EXPECT_EQ(source.GetArray(), nullptr);
  target.TakeOwnership(target);
  EXPECT_EQ(target.GetCount(), 3);
}

TEST(TVector, TakeOwnershipOfANonEmptyVectorReportsAndLeaksNothing) {
  ReportCapture capture;
  TVector<Counted> source;
  source.PushBack(Counted(1));
  TVector<Counted> target;
  target.PushBack(Counted(2));
  target.TakeOwnership(source);
  EXPECT_TRUE(capture.contains("m_elementCount == 0"));
  EXPECT_EQ(target.GetCount(), 1);
  EXPECT_EQ(target[0].value, 1);
  EXPECT_EQ(Counted::s_live, 1);
}

TEST(TVector, IncrementAppendsAZeroedElement) {
  TVector<Record80> v;
  Record80* r = v.Increment();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r, &v[0]);
  for (char b : r->bytes) EXPECT_EQ(b, 0);
}

// ---------------------------------------------------------------------------

TEST(TVectorMap, KeepsEntriesSortedAndFindsByBisection) {
  TVectorMap<int, int> map;
  const int keys[] = {50, 10, 40, 20, 30, 0, 60};
  for (int k : keys) EXPECT_TRUE(map.Add(k, k * 10));
  ASSERT_EQ(map.GetCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(map[i].key, i * 10);
  for (int k : keys) {
    const int* value = map.Find(k);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, k * 10);
  }
  for (int missing : {-5, 5, 65}) EXPECT_EQ(map.Find(missing), nullptr);
}

TEST(TVectorMap, AddModesDecideAboutPresentKeys) {
  struct Case {
    int mode;
    bool result;
    int value;
    const char* message;
  } cases[] = {
      {0, true, 1, nullptr},
      {1, true, 2, nullptr},
      {2, false, 1, "TVectorMap::Add: can't add duplicate keys to the map"},
      {3, false, 1, "Invalid case"},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    TVectorMap<int, int> map;
    map.Add(7, 1);
    EXPECT_EQ(map.Add(7, 2, c.mode), c.result) << c.mode;
    EXPECT_EQ(*map.Find(7), c.value) << c.mode;
    EXPECT_EQ(map.GetCount(), 1);
    if (c.message)
      EXPECT_TRUE(capture.contains(c.message)) << c.mode;
    else
      EXPECT_EQ(capture.assertions(), 0) << c.mode;
  }
}

TEST(TVectorMap, FindOrAddAndRemove) {
  TVectorMap<int, std::string*> map;
  std::string** slot = map.FindOrAdd(3);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  EXPECT_EQ(map.FindOrAdd(3), slot);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_FALSE(map.Remove(4));
  EXPECT_TRUE(map.Remove(3));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.Find(3), nullptr);
}

TEST(TVectorMap, PointerKeysCompareByAddress) {
  static const char first[] = "same";
  static const char second[] = "same";
  TVectorMap<const char*, int> map;
  EXPECT_TRUE(map.Add(first, 1));
  EXPECT_TRUE(map.Add(second, 2));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(*map.Find(first), 1);
  EXPECT_EQ(*map.Find(second), 2);
}

int ReverseOrder(const int& a, const int& b) { return b < a ? -1 : (a < b ? 1 : 0); }

TEST(TVectorMap, SuppliedKeyComparisonDecidesTheOrder) {
  TVectorMap<int, int, &ReverseOrder> map;
  for (int k : {1, 3, 2}) map.Add(k, k);
  EXPECT_EQ(map[0].key, 3);
  EXPECT_EQ(map[2].key, 1);
  EXPECT_NE(map.Find(2), nullptr);
}

TEST(TArray, SetSizeMakesDefaultElementsAndChecksIndexes) {
  ReportCapture capture;
  {
    TArray<Counted> a;
    a.SetSize(3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(Counted::s_live, 3);
    a.At(1).value = 5;
    EXPECT_EQ(a.At(1).value, 5);
    a.SetSize(2);
    EXPECT_EQ(a.At(1).value, 0);
    EXPECT_EQ(Counted::s_live, 2);
    a.At(2).value = 9;
    EXPECT_TRUE(capture.contains("TArray::operator[]: index out of range"));
    a.SetSize(-1);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(Counted::s_live, 0);
  }
  EXPECT_EQ(Counted::s_live, 0);
}

}  // namespace tvector_test
