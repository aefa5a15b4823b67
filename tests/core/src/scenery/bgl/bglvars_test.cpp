#include "core/src/scenery/bgl/bglvars.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/src/scenery/bgl/bgl_list.h"
#include "tests/support/report_capture.h"

namespace {

using bgl_test::ListWriter;
using Bytes = std::vector<std::uint8_t>;

class BglVars : public ::testing::Test {
 protected:
  void SetUp() override { getvar_init(); }
  void TearDown() override {
    getvar_deinit();
    bgl_vars_begin_run(nullptr, 0);
    g_nBglMode = BGL_MODE_DRAW;
  }
  static std::uint16_t global16(std::uint16_t token) {
    bgl_vars_begin_run(nullptr, 0);
    std::uint8_t* at = nullptr;
    getvar(token, &at);
    return LeLoad<std::uint16_t>(at);
  }
};

TEST_F(BglVars, TokensFindTheirStorage) {
  struct Case {
    const char* what;
    bool instance;
    std::uint16_t token;
    int result;
    int offsetInBlock;  // -1: not in the block
    ozv_test::ExpectedReport report;
  };
  std::uint8_t block[16] = {};
  const Case cases[] = {
      {"token 10 is byte 10 of the instance block", true, 10, 1, 10, {}},
      {"a token reaching past the block", true, 15, 0, -1, {DEBUGR_LEVEL_ERROR, "reaches past its block"}},
      {"a kind without storage", false, 830, 1, -1, {}},
      {"a scratch word", false, 786, 1, -1, {}},
      {"a token not in the table", false, 1, 0, -1, {DEBUGR_LEVEL_ASSERT, "Bad BGL global variable token"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ozv_test::ExpectedReport> reports;
    if (!c.report.needle.empty()) reports.push_back(c.report);
    ozv_test::ExpectReports expect(reports);
    bgl_vars_begin_run(c.instance ? block : nullptr, sizeof block);
    std::uint8_t* at = nullptr;
    EXPECT_EQ(getvar(c.token, &at), c.result);
    if (c.offsetInBlock >= 0) {
      EXPECT_EQ(at, block + c.offsetInBlock);
    }
  }
}

TEST_F(BglVars, WritesLandOrVanishAsTheirTokenSays) {
  ListWriter w;
  w.op(BGLOP_SETWRD).w16(4).w16(9);
  w.op(BGLOP_OVERRIDE).w32(0);  // the next lookup is global ...
  w.op(BGLOP_SETWRD).w16(788).w16(8);
  w.op(BGLOP_SETWRD).w16(6).w16(3);  // ... this one the instance block again
  w.op(BGLOP_VAR_SEG).w16(0);
  w.op(BGLOP_SETWRD).w16(830).w16(5);
  w.op(BGLOP_SETWRD).w16(786).w16(7);
  w.eof();
  Bytes list = w.bytes();
  std::uint8_t block[8] = {};
  bgl_interpret_internal(list.data(), list.size(), block, sizeof block, nullptr);
  EXPECT_EQ(LeLoad<std::uint16_t>(block + 4), 9);
  EXPECT_EQ(LeLoad<std::uint16_t>(block + 6), 3);
  EXPECT_EQ(global16(788), 8);
  EXPECT_EQ(global16(830), 0);
  EXPECT_EQ(global16(786), 7);
}

TEST_F(BglVars, BasesInsideTheListAreFoundAgainAndAbsoluteOnesRefused) {
  ListWriter w;
  w.op(BGLOP_VAR_BASE_32).w32(0x30);
  w.op(BGLOP_VAR_SEG).w16(0);
  w.op(BGLOP_VAR_BASE_32).w32(1);  // back to the block at 0x30
  w.op(BGLOP_SETWRD).w16(2).w16(0x1234);
  w.op(BGLOP_VAR_BASE_32).w32(0x8000);
  w.op(BGLOP_SETWRD).w16(790).w16(0x55);
  w.eof();
  Bytes list = w.bytes();
  list.resize(0x40, 0);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "is an absolute address"}});
  bgl_interpret_internal(list.data(), list.size(), nullptr, 0, nullptr);
  EXPECT_EQ(LeLoad<std::uint16_t>(&list[0x32]), 0x1234);
  EXPECT_EQ(global16(790), 0x55);
}

// INTERPOLATE over a table in the list: input, output, then COUNT points.
TEST_F(BglVars, InterpolateFollowsItsTable) {
  struct Case {
    std::int16_t x;
    std::uint16_t count;
    std::int16_t out;
  };
  const Case cases[] = {{50, 2, 500}, {-5, 2, 0}, {100, 2, 1000}, {200, 2, 1000}, {50, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ListWriter w;
    w.op(BGLOP_INTERPOLATE).w32(22).w16(0).w32(22).w16(2).w32(22).w16(4);
    w.eof();
    w.w16(static_cast<std::uint16_t>(c.x)).w16(0xFFFF).w16(c.count).w16(0).w16(0).w16(100).w16(1000);
    Bytes list = w.bytes();
    bgl_interpret_internal(list.data(), list.size(), nullptr, 0, nullptr);
    EXPECT_EQ(LeLoad<std::int16_t>(&list[24]), c.out);
  }
}

TEST_F(BglVars, ModByZeroGivesZero) {
  struct Case {
    std::uint16_t a, b, result;
  };
  const Case cases[] = {{17, 5, 2}, {17, 0, 0}};
  for (const Case& c : cases) {
    ListWriter w;
    // Data at 28: A, B, result; each base operand counts from the record.
    w.op(BGLOP_MOD).w32(28).w32(0).w32(28).w32(4).w32(28).w32(2);
    w.eof();
    w.w16(c.a).w16(c.b).w16(0xFFFF);
    Bytes list = w.bytes();
    bgl_interpret_internal(list.data(), list.size(), nullptr, 0, nullptr);
    EXPECT_EQ(LeLoad<std::uint16_t>(&list[32]), c.result);
  }
}

TEST_F(BglVars, BeaconPatternComesRoundAfterSixteenSteps) {
  const std::uint16_t start = bgl_beacon_pattern();
  bgl_beacon_tick();
  bgl_beacon_tick();
  EXPECT_NE(bgl_beacon_pattern(), start);
  for (int i = 0; i < 30; ++i) bgl_beacon_tick();
  EXPECT_EQ(bgl_beacon_pattern(), start);
  std::uint8_t* at = nullptr;
  bgl_vars_begin_run(nullptr, 0);
  ASSERT_EQ(getvar(642, &at, 4), 1);
  EXPECT_EQ(LeLoad<std::uint32_t>(at), start * 0x10001u);
}

TEST_F(BglVars, SelectReadsItsVariable) {
  ListWriter w;
  const auto select = w.at();
  w.op(BGLOP_SELECT).w16(6).w16(0x0F00).w32(0);
  w.eof();
  const auto list = w.at();
  w.op(BGLOP_LIST).w16(0).w16(5);
  for (int i = 0; i < 5; ++i) w.w16(0);
  for (int i = 0; i < 5; ++i) w.op(BGLOP_SETWRD).w16(0).w16(static_cast<std::uint16_t>(10 + i));
  LeStore<std::uint16_t>(&w.bytes()[list + 2], static_cast<std::uint16_t>(w.at() - list));
  w.eof();
  LeStore<std::int32_t>(&w.bytes()[select + 6], static_cast<std::int32_t>(list - select));
  Bytes bytes = w.bytes();
  std::uint8_t block[8] = {};
  LeStore<std::uint16_t>(block + 6, 0x0345);
  bgl_interpret_internal(bytes.data(), bytes.size(), block, sizeof block, nullptr);
  EXPECT_EQ(LeLoad<std::uint16_t>(block), 13);
}

}  // namespace
