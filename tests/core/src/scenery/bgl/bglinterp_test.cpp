#include "core/src/scenery/bgl/bglinterp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/src/api/latlonalt.h"
#include "core/src/scenery/bgl/bgl_services.h"
#include "tests/core/src/scenery/bgl/bgl_list.h"
#include "tests/support/report_capture.h"

namespace {

using bgl_test::ListWriter;
using Bytes = std::vector<std::uint8_t>;

std::vector<int> g_marks;

int record_mark(BglContext* c) {
  g_marks.push_back(LeLoad<std::uint16_t>(c->pbgl + 2));
  c->pbgl += 10;
  return 0;
}
int record_runway(BglContext* c) {
  g_marks.push_back(-static_cast<int>(LeLoad<std::uint16_t>(c->pbgl)));
  c->pbgl += 64;
  return 0;
}
std::uint16_t g_variable = 0;
std::uint16_t read_variable(std::uint16_t) { return g_variable; }

class BglInterp : public ::testing::Test {
 protected:
  void SetUp() override {
    g_marks.clear();
    for (int mode = 0; mode < 3; ++mode) ASSERT_TRUE(bgl_handler_set(BGLOP_INSTANCE_CALL, mode, record_mark));
    ASSERT_TRUE(bgl_handler_set(BGLOP_POLYGON_RUNWAY, BGL_MODE_DRAW, record_runway));
    g_BglServices.VarRead16 = read_variable;
  }
  void TearDown() override {
    for (int mode = 0; mode < 3; ++mode) bgl_handler_set(BGLOP_INSTANCE_CALL, mode, nullptr);
    bgl_handler_set(BGLOP_POLYGON_RUNWAY, BGL_MODE_DRAW, nullptr);
    g_BglServices = BglServices{};
    g_nBglMode = BGL_MODE_DRAW;
    g_bBglRunwaysOnly = false;
  }
  static void run(Bytes& list, int mode) {
    g_nBglMode = mode;
    bgl_interpret_internal(list.data(), list.size(), nullptr, 0, nullptr);
    g_nBglMode = BGL_MODE_DRAW;
  }
};

// TILED_CLASSIFICATION_ELEVATION_MAP of 1 row, 1 column and factor word s.
Bytes grid163(std::int32_t s) {
  Bytes b(24, 0);
  b[0] = 163;
  b[2] = 1;
  b[4] = 1;
  LeStore<std::int32_t>(&b[20], s);
  return b;
}

TEST(BglRecordSize, FollowsTheSizeRule) {
  struct Case {
    const char* what;
    Bytes record;
    std::size_t available;
    std::uint64_t size;
  };
  const Case cases[] = {
      {"RESLIST with 3 points", {26, 0, 0, 0, 3, 0}, 64, 24},
      {"TRIANGLE_FAN with 2 rounds up", {144, 0, 2, 0}, 64, 18},
      {"opcode above 200", {201, 0}, 64, 2},
      {"NOOP3 is odd", {134, 0}, 64, 3},
      {"sized by its own word", {67, 0, 5, 0}, 64, 6},
      {"ELEVATION_MAP 1 row 2 columns", {21, 0, 1, 0, 2, 0}, 64, 18 + 12 * 2},
      {"TILED_ELEVATION_MAP 1 row 2 columns", {154, 0, 1, 0, 2, 0}, 64, 24 + 6 * 2},
      {"classification grid, factors 1", grid163(0), 64, 24 + 4 * 2 + 2},
      {"classification grid, first factor 2", grid163(512 << 18), 64, 24 + 4 * 2 + 2},
      {"classification grid, second factor 3", grid163((768 << 4) | (300 << 18)), 64, 24 + 4 * 2 + 4},
      {"count word cut off", {26, 0, 0, 0}, 4, 0},
      {"grid header cut off", {163, 0, 1, 0, 1, 0}, 6, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(bgl_record_size(c.record.data(), c.available), c.size) << c.what;
}

// CALL into a block that CALL_32s a second one; each RETURN goes back.
Bytes nested_calls() {
  ListWriter w;
  const auto call = w.rel16(BGLOP_CALL);
  w.mark(1).eof();
  const auto first = w.at();
  w.mark(2);
  const auto call32 = w.rel32(BGLOP_CALL_32);
  w.ret();
  const auto second = w.at();
  w.mark(3).ret();
  w.patch16(call, first);
  w.patch32(call32, second);
  return w.bytes();
}

// ADDOBJ and ADD_CATEGORY, each to a block of its own.
Bytes object_and_category() {
  ListWriter w;
  const auto addobj = w.rel16(BGLOP_ADDOBJ);
  const auto addcat = w.rel16(BGLOP_ADD_CATEGORY);
  w.w16(7);  // category
  w.eof();
  const auto obj = w.at();
  w.mark(5).ret();
  const auto cat = w.at();
  w.mark(6).ret();
  w.patch16(addobj, obj);
  w.patch16(addcat, cat);
  return w.bytes();
}

// LIST of `count` marks 10, 11, ... with an empty offset table; `endSlack`
// spoils its END.
void write_list(ListWriter& w, std::uint16_t count, int endSlack = 0) {
  const auto list = w.at();
  w.op(BGLOP_LIST).w16(0).w16(count);
  for (int i = 0; i < count; ++i) w.w16(0);
  for (int i = 0; i < count; ++i) w.mark(static_cast<std::uint16_t>(10 + i));
  LeStore<std::uint16_t>(&w.bytes()[list + 2], static_cast<std::uint16_t>(w.at() - list + endSlack));
}

Bytes select_from(std::uint16_t variable, std::uint16_t mask, std::uint16_t count, int endSlack = 0) {
  ListWriter w;
  const auto select = w.at();
  w.op(BGLOP_SELECT).w16(variable).w16(mask).w32(0);
  w.mark(1).eof();
  const auto list = w.at();
  write_list(w, count, endSlack);
  w.eof();
  LeStore<std::int32_t>(&w.bytes()[select + 6], static_cast<std::int32_t>(list - select));
  return w.bytes();
}

Bytes bare_list(std::uint16_t count) {
  ListWriter w;
  write_list(w, count);
  w.eof();
  return w.bytes();
}

// A mark, a call to a mark, a runway record, a jump over a mark.
Bytes runway_mix() {
  ListWriter w;
  w.mark(1);
  const auto call = w.rel16(BGLOP_CALL);
  w.op(BGLOP_POLYGON_RUNWAY);
  for (int i = 0; i < 31; ++i) w.w16(0);
  const auto jump = w.rel16(BGLOP_JUMP);
  w.mark(2);
  const auto after = w.at();
  w.eof();
  const auto sub = w.at();
  w.mark(3).ret();
  w.patch16(call, sub);
  w.patch16(jump, after);
  return w.bytes();
}

Bytes bad_opcode() {
  ListWriter w;
  w.mark(1).op(201).mark(2).eof();
  return w.bytes();
}

Bytes bao_overlay() {
  ListWriter w;
  const auto bao = w.at();
  w.op(BGLOP_BAO_LIBRARY).w16(0).w16(0);
  w.mark(1);
  const auto after = w.at();
  w.mark(2).eof();
  LeStore<std::int16_t>(&w.bytes()[bao + 2], static_cast<std::int16_t>(after - bao));
  return w.bytes();
}

struct FlowCase {
  const char* what;
  int mode;
  bool runwaysOnly;
  std::function<Bytes()> build;
  std::vector<int> marks;
  std::vector<ozv_test::ExpectedReport> reports;
};

TEST_F(BglInterp, RunsFlowAsEachModeSays) {
  const FlowCase cases[] = {
      {"calls nest and return", BGL_MODE_DRAW, false, nested_calls, {2, 3, 1}, {}},
      {"ADDOBJ and ADD_CATEGORY are calls in analysis", BGL_MODE_ANALYSIS, false, object_and_category, {5, 6}, {}},
      {"ADDOBJ and ADD_CATEGORY are calls in query", BGL_MODE_QUERY, false, object_and_category, {5, 6}, {}},
      {"ADDOBJ without its draw handler ends the list", BGL_MODE_DRAW, false, object_and_category, {},
       {{DEBUGR_LEVEL_ERROR, "ADDOBJ (50) has no handler"}}},
      {"SELECT by a variable's masked bits", BGL_MODE_DRAW, false, [] { return select_from(9, 0x0F00, 5); },
       {13, 1}, {}},
      {"SELECT with variable 0 takes the mask", BGL_MODE_QUERY, false, [] { return select_from(0, 1, 4); }, {11, 1},
       {}},
      {"SELECT past the count runs the last", BGL_MODE_DRAW, false, [] { return select_from(0, 9, 4); }, {13, 1},
       {}},
      {"SELECT on an empty LIST runs nothing", BGL_MODE_DRAW, false, [] { return select_from(0, 0, 0); }, {1}, {}},
      {"SELECT is stepped over in analysis", BGL_MODE_ANALYSIS, false, [] { return select_from(0, 1, 4); }, {1}, {}},
      {"a LIST whose end is wrong", BGL_MODE_DRAW, false, [] { return select_from(0, 0, 2, 2); }, {10, 1},
       {{DEBUGR_LEVEL_ASSERT, "Bad list end"}}},
      {"analysis visits every element", BGL_MODE_ANALYSIS, false, [] { return bare_list(3); }, {10, 11, 12}, {}},
      {"draw passes the elements by", BGL_MODE_DRAW, false, [] { return bare_list(3); }, {}, {}},
      {"Runways ONLY draws runways alone", BGL_MODE_DRAW, true, runway_mix, {-BGLOP_POLYGON_RUNWAY}, {}},
      {"Runways ONLY leaves analysis alone", BGL_MODE_ANALYSIS, true, runway_mix, {1, 3},
       {{DEBUGR_LEVEL_ERROR, "POLYGON_RUNWAY (66) has no handler"}}},
      {"an opcode above 200 ends the list", BGL_MODE_DRAW, false, bad_opcode, {1},
       {{DEBUGR_LEVEL_ASSERT, "Bad BGL opcode 0x00C9"}}},
      {"BAO_LIBRARY becomes a JUMP in analysis", BGL_MODE_ANALYSIS, false, bao_overlay, {2},
       {{DEBUGR_LEVEL_ASSERT, "BAO overlay converted to JUMP"}}},
  };
  g_variable = 0x0345;
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    ozv_test::ExpectReports expect(c.reports);
    Bytes list = c.build();
    g_marks.clear();
    g_bBglRunwaysOnly = c.runwaysOnly;
    run(list, c.mode);
    g_bBglRunwaysOnly = false;
    EXPECT_EQ(g_marks, c.marks);
  }
}

TEST_F(BglInterp, SelectFillsTheOffsetTableOnce) {
  Bytes list = select_from(0, 1, 3);
  run(list, BGL_MODE_DRAW);
  const std::size_t at = 22 + 6;  // SELECT, mark, EOF, then the LIST's table
  EXPECT_EQ(LeLoad<std::uint16_t>(&list[at]), 12);
  EXPECT_EQ(LeLoad<std::uint16_t>(&list[at + 2]), 22);
  EXPECT_EQ(LeLoad<std::uint16_t>(&list[at + 4]), 32);
}

TEST_F(BglInterp, AnObsoleteRecordIsReportedOnceAndBecomesReturn) {
  ListWriter w;
  w.mark(1).op(BGLOP_LOGOL).mark(2).eof();
  Bytes list = w.bytes();
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Obsolete BGL command.  Object terminated"}});
    run(list, BGL_MODE_DRAW);
    EXPECT_EQ(expect.assertions(), 1);
  }
  EXPECT_EQ(LeLoad<std::uint16_t>(&list[10]), BGLOP_RETURN);
  run(list, BGL_MODE_QUERY);
  EXPECT_EQ(g_marks, (std::vector<int>{1, 1}));
}

// Faults of list data end the run with one report instead of spinning,
// recursing or reading outside the list.
TEST_F(BglInterp, BadListsEndTheirRunWithOneReport) {
  struct Case {
    const char* what;
    std::function<Bytes()> build;
    const char* report;
  };
  const Case cases[] = {
      {"JUMP 0 spins", [] { ListWriter w; w.op(BGLOP_JUMP).w16(0); return w.bytes(); }, "too many records run"},
      {"CALL of itself", [] { ListWriter w; w.op(BGLOP_CALL).w16(0); return w.bytes(); }, "calls nested too deep"},
      {"jump before the list", [] { ListWriter w; w.op(BGLOP_JUMP_32).w32(0xFFFFFF00u); return w.bytes(); },
       "jump outside its list"},
      {"call past the list", [] { ListWriter w; w.op(BGLOP_CALL).w16(400); return w.bytes(); },
       "call outside its list"},
      {"record longer than the list", [] { ListWriter w; w.op(BGLOP_RESLIST).w16(0).w16(100); return w.bytes(); },
       "record runs past its list"},
      {"no EOF", [] { ListWriter w; w.op(BGLOP_NOOP); return w.bytes(); }, "record outside its list"},
      {"SELECT of no LIST", [] { ListWriter w; w.op(BGLOP_SELECT).w16(0).w16(0).w32(0); return w.bytes(); },
       "SELECT without its LIST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, c.report}});
    Bytes list = c.build();
    run(list, BGL_MODE_QUERY);
    EXPECT_EQ(expect.count(DEBUGR_LEVEL_ERROR), 1);
  }
}

TEST_F(BglInterp, NestedCodeOutsideAnyRunIsRefused) {
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "outside any list"}});
  Bytes code = ListWriter().mark(1).eof().bytes();
  dsplup5(code.data(), nullptr);
  EXPECT_TRUE(g_marks.empty());
}

TEST(BglHandlers, OnlySlotCellsTakeAHandler) {
  EXPECT_TRUE(bgl_handler_set(BGLOP_CASE, BGL_MODE_QUERY, nullptr));
  EXPECT_FALSE(bgl_handler_set(BGLOP_CALL, BGL_MODE_DRAW, record_mark));
  EXPECT_FALSE(bgl_handler_set(BGLOP_SURFACE, BGL_MODE_ANALYSIS, record_mark));
  EXPECT_FALSE(bgl_handler_set(201, BGL_MODE_DRAW, record_mark));
  EXPECT_STREQ(bgl_opcode_name(BGLOP_SET_MATERIAL), "SET MATERIAL");
  EXPECT_STREQ(bgl_opcode_name(199), "INTERIAL_VERTEX_LIST");
}

TEST(BglPosition, PackedPositionsBecomeLatLonAlt) {
  struct Case {
    std::int32_t lon, lat, mm;
    std::int64_t wantLat, wantAlt;
    std::uint64_t wantLon;
  };
  constexpr std::int64_t k32 = 1ll << 32;
  const Case cases[] = {
      {3 << 27, 1 << 28, 1500, 0, 3 * (k32 / 2), 0},
      {3 << 28, 0, 0, std::llround(90 * 111130.55555555556 * 65536.0) * 65536, 0, 0x80000000ull << 32},
      {0, 1 << 29, -2000, std::llround(-90 * 111130.55555555556 * 65536.0) * 65536, -2 * k32, 0x80000000ull << 32},
  };
  for (const Case& c : cases) {
    std::uint8_t packed[12];
    LeStore(packed, c.lon);
    LeStore(packed + 4, c.lat);
    LeStore(packed + 8, c.mm);
    LATLONALT out{};
    bgl_position_to_lla(packed, &out);
    EXPECT_EQ(out.lat, c.wantLat);
    EXPECT_EQ(static_cast<std::uint64_t>(out.lon), c.wantLon);
    EXPECT_EQ(out.alt, c.wantAlt);
  }
}

}  // namespace
