#include "core/src/libraries/qmid/qmid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

TEST(QMIC, NormalizedWrapsBothCoordinatesIntoRange) {
  struct Case {
    QMIC in;
    QMIC out;
  } const cases[] = {
      {{0, 0}, {0, 0}},
      {{QmicPer360Lon_c - 1, QmicPer180Lat_c - 1}, {QmicPer360Lon_c - 1, QmicPer180Lat_c - 1}},
      {{QmicPer360Lon_c, QmicPer180Lat_c}, {0, 0}},
      {{-1, -1}, {QmicPer360Lon_c - 1, QmicPer180Lat_c - 1}},
      {{QmicPer360Lon_c + 5, -QmicPer180Lat_c - 3}, {5, QmicPer180Lat_c - 3}},
      // More than one period off still lands in range.
      {{2 * QmicPer360Lon_c + 7, 3 * QmicPer180Lat_c + 9}, {7, 9}},
      {{-2 * QmicPer360Lon_c, -3 * QmicPer180Lat_c}, {0, 0}},
  };
  ozv_test::ReportCapture capture;
  for (const Case& c : cases) {
    const QMIC n = c.in.Normalized();
    EXPECT_EQ(n.m_iU, c.out.m_iU) << c.in.m_iU;
    EXPECT_EQ(n.m_iV, c.out.m_iV) << c.in.m_iV;
  }
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(Qmid, PackedKeysHoldLevelRowAndColumn) {
  struct Case {
    QMID cell;
    std::uint64_t key;
  } cases[] = {
      {QMID(0, 0, 0), 0x2},
      {QMID(1, 0, 1), 0x9},
      {QMID(0, 1, 1), 0xA},
      {QMID(2, 0, 2), 0x24},
      {QMID(1, 1, 2), 0x23},
      {QMID(0x7FFF, 0x7FFF, 15), 0xBFFFFFFF},
      {QMID(0x7FFFFFFF, 0, 31), 0x8000000000000000u | 0x1555555555555555u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPACKEDQMID<std::uint64_t>::FromQmid(c.cell), c.key);
    EXPECT_EQ(TPACKEDQMID<std::uint64_t>::ToQmid(c.key), c.cell);
    EXPECT_EQ(TPACKEDQMID<std::uint64_t>::Level(c.key), c.cell.GetLevel());
    if (c.cell.GetLevel() <= 15) {
      EXPECT_EQ(TPACKEDQMID<std::uint32_t>::FromQmid(c.cell), c.key);
      EXPECT_EQ(TPACKEDQMID<std::uint32_t>::ToQmid(static_cast<std::uint32_t>(c.key)), c.cell);
    }
  }
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Inadequate precision to represent the desired QMID level"}});
  EXPECT_EQ(TPACKEDQMID<std::uint32_t>::FromLevelRowColumn(16, 0, 0), 0u);
  EXPECT_EQ(TPACKEDQMID<std::uint64_t>::FromLevelRowColumn(32, 0, 0), 0u);
}

TEST(Qmid, ChildrenValidityAndCellSize) {
  const QMID cell(3, 5, 4);
  const QMID children[] = {QMID(6, 10, 5), QMID(7, 10, 5), QMID(6, 11, 5), QMID(7, 11, 5)};
  for (int i = 0; i < 4; ++i) {
    QMID child;
    cell.GetChild(&child, i);
    EXPECT_EQ(child, children[i]);
    EXPECT_TRUE(cell.IsRelated(child));
    EXPECT_TRUE(child.IsRelated(cell));
  }
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Bad QMID child index 4"}});
    QMID child;
    cell.GetChild(&child, 4);
    EXPECT_EQ(child, children[0]);
  }
  EXPECT_FALSE(cell.IsRelated(QMID(8, 10, 5)));

  const std::pair<QMID, bool> validity[] = {{QMID(0, 0, 0), true},   {QMID(1, 0, 0), false},
                                            {QMID(3, 3, 2), true},   {QMID(4, 0, 2), false},
                                            {QMID(-1, 0, 5), false}, {QMID(0, -1, 5), false},
                                            {QMID(0, 0, 32), false}, {QMID(0, 0, -1), false},
                                            {QMID(0x7FFFFFFF, 0, 31), true}};
  for (const auto& [c, valid] : validity) EXPECT_EQ(c.IsValid(), valid) << c.GetAdjU() << " " << c.GetLevel();

  EXPECT_EQ(QMID(0, 1, 2).GetCellSizeInMeters(), 10001750.0f);
  // Near the equator the width wins: 4.0075e7 / 12 * cos(pi / 16).
  EXPECT_NEAR(QMID(0, 3, 4).GetCellSizeInMeters(), 4.0075e7 / 12 * std::cos(3.14159265358979 / 16), 1.0);
  // Near the pole the width is held at the cut-off cosine.
  EXPECT_EQ(QMID(0, 0, 0).GetCellSizeInMeters(), 2.00035e7f);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "has no cell size"}});
  EXPECT_EQ(QMID(0, 0, 40).GetCellSizeInMeters(), 0.0f);
}

PACKED_QMID_PARENTS Packed(std::initializer_list<QMID> cells) {
  PACKED_QMID_PARENTS p;
  for (const QMID& c : cells) p.cells[p.count++] = TPACKEDQMID<std::uint32_t>::FromQmid(c);
  return p;
}

TEST(Qmid, PackedListsOverlapThroughAncestors) {
  struct Case {
    PACKED_QMID_PARENTS a, b;
    bool overlaps;
  } cases[] = {
      {Packed({QMID(1, 1, 2)}), Packed({QMID(1, 1, 2)}), true},
      {Packed({QMID(1, 1, 2)}), Packed({QMID(3, 2, 3)}), true},
      {Packed({QMID(12, 9, 5), QMID(0, 0, 0)}), Packed({QMID(1, 1, 2)}), true},
      {Packed({QMID(1, 1, 2)}), Packed({QMID(4, 2, 3), QMID(1, 0, 1)}), false},
      {Packed({}), Packed({QMID(0, 0, 0)}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PACKED_QMID_PARENTS::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(PACKED_QMID_PARENTS::Overlaps(c.b, c.a), c.overlaps);
  }
  TVector<QMID> cells(5, 1);
  Packed({QMID(12, 9, 5), QMID(0, 0, 0)}).ToQmidVector(&cells);
  ASSERT_EQ(cells.GetCount(), 2);
  EXPECT_EQ(cells[0], QMID(12, 9, 5));
  EXPECT_EQ(cells[1], QMID(0, 0, 0));
}

std::vector<QMID> ParentsOf(const std::vector<QMID>& cells) {
  QmidParents parents(15);
  EXPECT_EQ(parents.GenerateParents(cells.data(), static_cast<std::uint32_t>(cells.size())), cells.empty() ? 0 : 1);
  std::vector<QMID> out;
  for (std::uint32_t i = 0; i < parents.GetCount(); ++i) out.push_back(parents.GetParent(i));
  return out;
}

TEST(Qmid, ParentsCoverTheCellsWithAtMostEightNoDeeperThanTheLimit) {
  struct Case {
    std::vector<QMID> cells;
    std::vector<QMID> parents;  // empty: only checked for cover and limits
  } cases[] = {
      {{}, {}},
      {{QMID(100, 200, 10)}, {QMID(100, 200, 10)}},
      {{QMID(4, 8, 17), QMID(5, 9, 17), QMID(7, 11, 17)}, {QMID(1, 2, 15)}},
      {{QMID(4, 8, 17), QMID(40, 80, 17)}, {QMID(1, 2, 15), QMID(10, 20, 15)}},
      {{QMID(1, 1, 12), QMID(900, 100, 12), QMID(3000, 1900, 12), QMID(2000, 500, 12), QMID(10, 1800, 12),
        QMID(2500, 50, 12), QMID(1200, 1200, 12), QMID(40, 40, 12), QMID(2999, 1999, 12)},
       {}},
      {{QMID(0, 0, 20), QMID(1, 0, 20), QMID(2, 0, 20), QMID(3, 0, 20), QMID(4, 0, 20), QMID(5, 0, 20),
        QMID(6, 0, 20), QMID(7, 0, 20), QMID(8, 0, 20)},
       {QMID(0, 0, 15)}},
  };
  for (const Case& c : cases) {
    const std::vector<QMID> parents = ParentsOf(c.cells);
    if (!c.parents.empty() || c.cells.empty()) {
      EXPECT_EQ(parents, c.parents);
    }
    EXPECT_LE(parents.size(), 8u);
    for (const QMID& p : parents) EXPECT_LE(p.GetLevel(), 15);
    for (const QMID& cell : c.cells) {
      bool covered = false;
      for (const QMID& p : parents) covered = covered || p.IsRelated(cell);
      EXPECT_TRUE(covered) << cell.GetAdjU() << "," << cell.GetAdjV();
    }
  }
  // The nine spread cells split the root into more than one parent.
  EXPECT_GT(ParentsOf(cases[4].cells).size(), 1u);

  QmidParents parents(15);
  PACKED_QMID_PARENTS packed;
  parents.ToPacked(&packed);
  EXPECT_EQ(packed.count, 1u);
  EXPECT_EQ(packed.cells[0], 2u);
  const QMID one(3, 1, 2);
  parents.GenerateParents(&one, 1);
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "QmidParents are not empty for new build"}});
  parents.GenerateParents(&one, 1);
  EXPECT_EQ(parents.GetCount(), 1u);
  parents.ToPacked(&packed);
  EXPECT_EQ(packed.count, 1u);
  EXPECT_EQ(packed.cells[0], TPACKEDQMID<std::uint32_t>::FromQmid(one));
}

TEST(Qmid, ParentBranchNeighboursAndGrid) {
  const QMID cell(5, 6, 4);  // u 0b101, v 0b110
  EXPECT_EQ(cell.GetParent(), QMID(2, 3, 3));
  struct Branch {
    int level;
    int branch;
  };
  for (const Branch& b : {Branch{4, 1}, Branch{3, 2}, Branch{2, 3}, Branch{1, 0}})
    EXPECT_EQ(cell.GetBranch(b.level), b.branch) << b.level;

  struct Grid {
    int level;
    std::uint32_t columns, rows;
  };
  for (const Grid& g : {Grid{0, 1, 1}, Grid{1, 1, 1}, Grid{2, 3, 2}, Grid{10, 768, 512}, Grid{32, 0, 0}}) {
    EXPECT_EQ(QMID::GridColumns(g.level), g.columns) << g.level;
    EXPECT_EQ(QMID::GridRows(g.level), g.rows) << g.level;
  }

  EXPECT_EQ(QMID(4, 0, 3).GetNeighborN(), QMID(4, 3, 3));   // row 0 wraps to the last row
  EXPECT_EQ(QMID(4, 2, 3).GetNeighborN(), QMID(4, 1, 3));
  EXPECT_EQ(QMID(5, 2, 3).GetNeighborE(), QMID(0, 2, 3));   // the last column wraps to 0
  struct Corner {
    int corner;
    QMIC point;
  };
  for (const Corner& c : {Corner{0, {5 << 26, 6 << 26}}, Corner{1, {6 << 26, 6 << 26}}, Corner{2, {5 << 26, 7 << 26}},
                          Corner{3, {6 << 26, 7 << 26}}})
    EXPECT_EQ(cell.GetCornerQmic(c.corner), c.point) << c.corner;
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Invalid corner"}};
    EXPECT_EQ(cell.GetCornerQmic(4), cell.GetCornerQmic(0));
  }
  QMID east;
  EXPECT_EQ(QMID(1, 2, 3).GetNeighborE(&east), 1);
  EXPECT_EQ(east, QMID(2, 2, 3));
}

TEST(Qmc, FractionsOfTheGridWithRangeReports) {
  struct Case {
    double lat, lon;
    double u, v;
    bool reported;
  };
  const Case cases[] = {
      {90.0, -180.0, 0.0, 0.0, false},
      {0.0, 0.0, 0.375, 0.25, false},
      {-90.0, 270.0, 0.9375, 0.5, false},
      {0.0, 300.0, 1.0, 0.25, true},
      {95.0, 0.0, 0.375, -5.0 / 360.0, true},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    const QMC q = QMC::FromLatLonDeg(c.lat, c.lon);
    EXPECT_DOUBLE_EQ(q.m_dU, c.u);
    EXPECT_DOUBLE_EQ(q.m_dV, c.v);
    EXPECT_EQ(reports.assertions() > 0, c.reported);
  }
}

TEST(QMIC, FromLatLonDegRoundsToTheNearestUnit) {
  EXPECT_EQ(QMIC::FromLatLonDeg(0.0, 0.0), (QMIC{0x18000000, 0x10000000}));
  EXPECT_EQ(QMIC::FromLatLonDeg(90.0, -180.0), (QMIC{0, 0}));
  EXPECT_EQ(QMIC::FromLatLonDeg(-90.0, 180.0), (QMIC{0x30000000, 0x20000000}));
}

}  // namespace
