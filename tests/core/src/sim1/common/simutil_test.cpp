#include "core/src/sim1/common/simutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/include/lebytes.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace {

using sim1_test::Sim1Test;

constexpr int kOwnCount = std::numeric_limits<int>::min();

std::vector<unsigned char> table1d(const std::vector<std::pair<double, double>>& pts, int count = kOwnCount) {
  std::vector<unsigned char> b(4 + 16 * pts.size());
  LeStore<std::int32_t>(b.data(), count == kOwnCount ? static_cast<std::int32_t>(pts.size()) : count);
  for (std::size_t k = 0; k < pts.size(); ++k) {
    LeStore<double>(b.data() + 4 + 16 * k, pts[k].first);
    LeStore<double>(b.data() + 12 + 16 * k, pts[k].second);
  }
  return b;
}

// rows x cols doubles; element (0,0) unused.
std::vector<unsigned char> table2d(int rows, int cols, const std::vector<double>& v) {
  std::vector<unsigned char> b(8 + 8 * v.size());
  LeStore<std::int32_t>(b.data(), rows);
  LeStore<std::int32_t>(b.data() + 4, cols);
  for (std::size_t k = 0; k < v.size(); ++k) LeStore<double>(b.data() + 8 + 8 * k, v[k]);
  return b;
}

using SimUtilTest = Sim1Test;

TEST_F(SimUtilTest, InterpFindsValuesOnAndBetweenPointsAndHoldsTheEnds) {
  const auto one = table1d({{5.0, 7.0}});
  const auto four = table1d({{0, 0}, {1, 10}, {2, 40}, {4, 0}});
  struct Case {
    const std::vector<unsigned char>* t;
    double x, want;
  } cases[] = {
      {&one, -100, 7}, {&one, 5, 7},     {&one, 1e9, 7},  {&four, -1, 0}, {&four, 0, 0}, {&four, 0.5, 5},
      {&four, 1, 10},  {&four, 1.5, 25}, {&four, 3, 20},  {&four, 4, 0},  {&four, 9, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(interp(c.t->data(), c.t->size(), c.x), c.want) << c.x;
  const auto empty = table1d({});
  EXPECT_EQ(interp(empty.data(), empty.size(), 3.0), 0.0);
}

TEST_F(SimUtilTest, InterpRefusesCountsTheTableCannotHold) {
  const auto lying = table1d({{0, 1}, {1, 2}}, 1000);
  EXPECT_EQ(interp(lying.data(), lying.size(), 0.5), 0.0);
  const auto negative = table1d({{0, 1}}, -3);
  EXPECT_EQ(interp(negative.data(), negative.size(), 0.5), 0.0);
  EXPECT_EQ(interp(nullptr, 0, 0.5), 0.0);
  expect_reports({"too small", "too small", "0"});
}

TEST_F(SimUtilTest, Interp2DIsExactOnBreakpointsAndHoldsEdgeElementsOutside) {
  // a breakpoints 0, 10 ; b breakpoints 100, 200, 300
  const auto t = table2d(4, 3, {0, 0, 10, 100, 1, 2, 200, 3, 4, 300, 5, 6});
  struct Case {
    double a, b, want;
  } cases[] = {
      {0, 100, 1},  {10, 100, 2},  {0, 200, 3},   {10, 300, 6},   {-5, 0, 1}, {50, 999, 6},
      {5, 100, 1.5}, {0, 150, 2},   {5, 250, 4.5}, {10, 250, 5.0}, {-1, 300, 5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(interp2D(t.data(), t.size(), c.a, c.b), c.want) << c.a << "," << c.b;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(interp2D(t.data(), t.size(), nan, 200), 1.0);
  expect_reports({"Invalid interpolant passed to interp2D"});
  const auto lying = table2d(40, 40, {0, 0, 1, 0, 5});
  EXPECT_EQ(interp2D(lying.data(), lying.size(), 0, 0), 0.0);
  expect_reports({"too small"});
}

TEST_F(SimUtilTest, PidResetsTheIntegralAtTheWindowAndSkipsTheDerivativeWithoutTime) {
  const PID_GAINS gains{2.0f, 1.0f, 0.5f, 4.0f, 10.0f};
  PID_STATE s{&gains, 0.0, 0.0};
  // P 2*1 + I 1*1*0.5 + D (1-0)*0.5/0.5
  EXPECT_DOUBLE_EQ(PIDControllerUpdate(1.0, &s, 0.5), 2.0 + 0.5 + 1.0);
  EXPECT_DOUBLE_EQ(s.integral, 0.5);
  EXPECT_DOUBLE_EQ(PIDControllerUpdate(4.0, &s, 0.5), 8.0 + 0.0 + 3.0 * 0.5 / 0.5);
  EXPECT_EQ(s.integral, 0.0);
  for (double dt : {0.0, -1.0}) {
    PID_STATE z{&gains, 0.0, 0.0};
    EXPECT_DOUBLE_EQ(PIDControllerUpdate(1.0, &z, dt), 2.0 + dt);
  }
}

TEST_F(SimUtilTest, VectorsIntegrateAndConvert) {
  double v[3] = {1, 2, 3};
  const double r[3] = {1, -1, 2};
  IntegrateAngleRate(v, r, 0.5);
  EXPECT_DOUBLE_EQ(v[0], 1.5);
  EXPECT_DOUBLE_EQ(v[2], 4.0);
  IntegrateAngleRate(nullptr, r, 1.0);
  ConvertUnitsVector64(nullptr, 0, 0);
  expect_reports({"pVector && pVectorDot", "Null vector ptr"});
}

struct NodeKey {
  double x, y, z;
  int id;
};

TEST_F(SimUtilTest, AnimationListKeepsNewestFirstAndFindsAndRemoves) {
  ANIMATION_LIST list{0, nullptr};
  const NodeKey keys[] = {{1, 2, 3, 0}, {4, 5, 6, 7}, {7, 8, 9, 0}};
  for (const NodeKey& k : keys) {
    ANIMATION_NODE* n = nullptr;
    const double key[3] = {k.x, k.y, k.z};
    ASSERT_EQ(setup_animation(&n, key), 1);
    n->id = k.id;
    ASSERT_EQ(add_animation_to_list(&list, n), 1);
    if (list.iAnimations == 1) {
      EXPECT_TRUE(n->pPrev == nullptr && n->pNext == nullptr);
    }
  }
  ASSERT_EQ(list.iAnimations, 3);
  const double key1[3] = {1, 2, 3};
  struct Find {
    int id;
    const double* key;
    int want;
  } finds[] = {{0, key1, 2}, {7, nullptr, 1}, {-1, key1, 2}, {5, key1, -1}};
  for (const Find& f : finds) EXPECT_EQ(find_animation(&list, f.id, f.key), f.want);
  EXPECT_EQ(find_animation(&list, 0), 0);
  EXPECT_EQ(find_animation(&list, 9), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(find_animation(&list, -1, nullptr), -1);
  expect_reports({"using less efficient", "invalid find_animation arguments"});

  EXPECT_EQ(remove_animation_from_list(&list, -1), 1);
  EXPECT_EQ(list.iAnimations, 3);
  EXPECT_EQ(remove_animation_from_list(&list, 3), 0);
  expect_reports({"attempting to delete invalid animation"});
  EXPECT_EQ(remove_animation_from_list(&list, 1), 1);
  EXPECT_EQ(find_animation(&list, 7), -1);
  EXPECT_EQ(list.pAnimations->pNext->pPrev, list.pAnimations);
  EXPECT_EQ(clear_animation_list(&list), 1);
  EXPECT_EQ(list.pAnimations, nullptr);
}

TEST_F(SimUtilTest, RemovingAnAnimationRemovesItsEffect) {
  static void* removed = nullptr;
  TScopedServices<VisualFxServices> fx(g_VisualFxServices);
  fx->RemoveAnimationByOwner = [](void* owner) {
    removed = owner;
    return 1;
  };
  ANIMATION_LIST list{0, nullptr};
  ANIMATION_NODE* n = nullptr;
  const double key[3] = {0, 0, 0};
  ASSERT_EQ(setup_animation(&n, key), 1);
  int handle = 0;
  n->effect = &handle;
  add_animation_to_list(&list, n);
  EXPECT_EQ(remove_animation_from_list(&list, 0), 1);
  EXPECT_EQ(removed, &handle);
  EXPECT_EQ(list.iAnimations, 0);
  expect_reports({"error removing animation"});
}

TEST_F(SimUtilTest, EffectListReadsNamesFlagsAndDefaults) {
  const std::string path = write_cfg("fx.cfg",
                                     "[effects]\r\n"
                                     "one=fx_one\r\n"
                                     "two=fx_two, 0\r\n"
                                     "empty=\r\n");
  EFFECT_KEY_ITEM items[4] = {};
  const struct {
    const char* key;
    const char* def;
    int flag;
    const char* wantName;
    int wantFlag;
  } cases[] = {{"one", nullptr, 5, "fx_one", 5},
               {"two", nullptr, 0, "fx_two", 1},
               {"empty", nullptr, 3, nullptr, 0},
               {"missing", "fx_wake", 2, "fx_wake", 2}};
  for (int i = 0; i < 4; ++i) {
    items[i].index = i;
    std::strcpy(items[i].key, cases[i].key);
    items[i].defaultName = cases[i].def;
    items[i].defaultFlag = cases[i].flag;
  }
  EFFECT_ENTRY entries[4] = {};
  read_effect_list(entries, items, 4, nullptr, path.c_str());
  for (int i = 0; i < 4; ++i) {
    if (cases[i].wantName)
      EXPECT_STREQ(entries[i].name, cases[i].wantName) << cases[i].key;
    else
      EXPECT_EQ(entries[i].name, nullptr) << cases[i].key;
    EXPECT_EQ(entries[i].flag, cases[i].wantFlag) << cases[i].key;
  }
  free_effect_list(entries, 4);
  for (const EFFECT_ENTRY& e : entries) EXPECT_EQ(e.name, nullptr);
}

TEST_F(SimUtilTest, UnescapeTurnsEscapesIntoTheirCharactersAndKeepsOthers) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {{"a\\sb", "a;b"},  {"a\\qb", "a\\qb"},  {"\\\\", "\\"},   {"x\\/y", "x/y"},
               {"\\t", "\t"},     {"l1\\nl2", "l1\r\nl2"}, {"end\\", "end\\"}, {"", ""}};
  for (const auto& c : cases) {
    char* out = unescape_cfg_text(c.in);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.want) << c.in;
    memory_free_ptr(out);
  }
  EXPECT_EQ(unescape_cfg_text(nullptr), nullptr);
}

TEST_F(SimUtilTest, IndexedNameAppendsAFullStopAndTheIndex) {
  char* s = construct_indexed_string_name("Radio", 2);
  EXPECT_STREQ(s, "Radio.2");
  memory_free_ptr(s);
  EXPECT_EQ(construct_indexed_string_name(nullptr, 1), nullptr);
  expect_reports({"name != 0"});
}

class AirRecordTest : public Sim1Test {
 protected:
  std::string write_air(const std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>>& records,
                        std::uint32_t lieLastLength = 0) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < records.size(); ++i) {
      unsigned char h[8];
      LeStore<std::uint32_t>(h, records[i].first);
      const bool lie = lieLastLength && i + 1 == records.size();
      LeStore<std::uint32_t>(h + 4, lie ? lieLastLength : static_cast<std::uint32_t>(records[i].second.size()));
      bytes.insert(bytes.end(), h, h + 8);
      bytes.insert(bytes.end(), records[i].second.begin(), records[i].second.end());
    }
    const std::string path = (m_dir / "test.air").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST_F(AirRecordTest, ReadsTheFirstRecordWithTheIdAndKeepsTheBufferTail) {
  const std::string path = write_air({{260, {9, 9}}, {261, {3, 0, 0, 0}}, {261, {4, 0, 0, 0}}, {300, {1, 2, 3, 4, 5, 6}}});
  struct Case {
    std::uint32_t id;
    std::uint32_t size;
    int want;
    std::vector<unsigned char> after;
  } cases[] = {
      {261, 6, 1, {3, 0, 0, 0, 0xEE, 0xEE}},  // short record: tail kept
      {300, 4, 1, {1, 2, 3, 4, 0xEE, 0xEE}},  // long record: only size bytes
      {999, 6, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buf(6, 0xEE);
    EXPECT_EQ(air_record_read(path.c_str(), c.id, buf.data(), c.size), c.want) << c.id;
    EXPECT_EQ(buf, c.after) << c.id;
  }
  // Without the extension the .air one is found.
  std::vector<unsigned char> buf(4, 0);
  const std::string bare = path.substr(0, path.size() - 4);
  EXPECT_EQ(air_record_read(bare.c_str(), 261, buf.data(), 4), 1);
  EXPECT_EQ(air_record_read((m_dir / "none.air").string().c_str(), 261, buf.data(), 4), 0);
}

TEST_F(AirRecordTest, ATruncatedRecordZeroesWhatWasToBeReadAndFails) {
  const std::string path = write_air({{261, {1, 2, 3}}}, 0xFFFFFFFFu);
  std::vector<unsigned char> buf(8, 0xEE);
  EXPECT_EQ(air_record_read(path.c_str(), 261, buf.data(), 8), 0);
  EXPECT_EQ(buf, std::vector<unsigned char>(8, 0));
  EXPECT_EQ(air_record_read(path.c_str(), 5, buf.data(), 8), 0);
}

}  // namespace
