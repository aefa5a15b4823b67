#include <gtest/gtest.h>

#include <cmath>

#include "core/src/api/latlonalt.h"
#include "core/src/libraries/qmid/qmid.h"
#include "tests/support/report_capture.h"

namespace {

TEST(QMIDFromLatLonDeg, GivesTheCellThatHoldsThePoint) {
  struct Case {
    double lat, lon;
    int level;
    QMID cell;
  } const cases[] = {
      {90.0, -180.0, 15, {0, 0, 15}},
      {0.0, 0.0, 9, {192, 128, 9}},          // the middle of 384 x 256 cells
      {-90.0, 0.0, 15, {12288, 16383, 15}},  // the south pole stays in the last row
      {0.0, 180.0, 15, {0, 8192, 15}},       // +180 is -180
      {0.0, 179.99, 15, {24575, 8192, 15}},
      {0.0, 200.0, 2, {0, 1, 2}},            // 200 degrees is -160: the first column
      {47.0, 8.0, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " level " << c.level);
    const QMID q = QMID::FromLatLonDeg(c.lat, c.lon, c.level);
    if (c.level == 30) {
      // Level 30 is the raw cell coordinate: the rounding formula itself.
      EXPECT_EQ(q.GetAdjU(), static_cast<int>((c.lon + 180.0) * QmicPer360Lon_c / 360.0 + 0.5));
      EXPECT_EQ(q.GetAdjV(), static_cast<int>((90.0 - c.lat) * QmicPer180Lat_c / 180.0 + 0.5));
      continue;
    }
    EXPECT_EQ(q, c.cell) << q.GetAdjU() << "," << q.GetAdjV();
  }
}

TEST(QMIDFromLatLonDeg, OutOfRangeInputIsReportedAndClamped) {
  struct Case {
    double lat, lon;
    const char* report;
    QMID cell;
  } const cases[] = {
      {91.0, 0.0, "dLatDeg <= 90.0", {12288, 0, 15}},
      {-95.0, 0.0, "dLatDeg >= -90.0", {12288, 16383, 15}},
      {0.0, 300.0, "dLonDeg <= 270.0", {QMID::FromLatLonDeg(0.0, 270.0, 15)}},
      {NAN, 0.0, "dLatDeg >= -90.0", {12288, 8192, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ozv_test::ReportCapture reports;
    EXPECT_EQ(QMID::FromLatLonDeg(c.lat, c.lon, 15), c.cell);
    EXPECT_TRUE(reports.contains(c.report));
  }
}

TEST(QMIDCornersAround, GivesTheNorthWestAndSouthEastCells) {
  auto lla = [](double lat, double lon) {
    LLAF64 d{lat, lon, 0};
    LATLONALT out{};
    LLAF64_to_LATLONALT(&d, &out);
    return out;
  };
  struct Case {
    const char* what;
    LATLONALT centre;
    double radius;
    QMID nw, se;
  } const cases[] = {
      {"radius 0: one cell", lla(47.0, 8.0), 0.0, QMID::FromLatLonDeg(47.0, 8.0, 15),
       QMID::FromLatLonDeg(47.0, 8.0, 15)},
      // A level-15 cell is about 1221 m high: 2 km either way spans 4 rows.
      {"2 km at the equator", lla(0.0, 0.0), 2000.0, QMID::FromLatLonDeg(0.018, -0.018, 15),
       QMID::FromLatLonDeg(-0.018, 0.018, 15)},
      {"across 180 degrees", lla(0.0, 180.0), 5000.0, QMID::FromLatLonDeg(0.045, 179.955, 15),
       QMID::FromLatLonDeg(-0.045, -179.955, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMID nw, se;
    QMID::CornersAround(c.centre, 15, c.radius, &nw, &se);
    EXPECT_EQ(nw, c.nw) << nw.GetAdjU() << "," << nw.GetAdjV();
    EXPECT_EQ(se, c.se) << se.GetAdjU() << "," << se.GetAdjV();
  }
  // Near the pole the north offset is cut: the corner stops at row 0.
  QMID nw, se;
  QMID::CornersAround(lla(89.99, 0.0), 15, 20000.0, &nw, &se);
  EXPECT_EQ(nw.GetAdjV(), 0);
  EXPECT_GT(se.GetAdjV(), 0);
}

TEST(QMIDContainsLatLonAlt, HoldsThePositionsOfItsOwnCellOnly) {
  auto lla = [](double lat, double lon, double alt) {
    LLAF64 d{lat, lon, alt};
    LATLONALT out{};
    LLAF64_to_LATLONALT(&d, &out);
    return out;
  };
  const QMID cell = QMID::FromLatLonDeg(47.0, 8.0, 12);
  struct Case {
    const char* what;
    QMID cell;
    LATLONALT position;
    bool inside;
  } const cases[] = {
      {"the point itself", cell, lla(47.0, 8.0, 0.0), true},
      {"altitude does not count", cell, lla(47.0, 8.0, 30000.0), true},
      {"a cell further east", cell, lla(47.0, 8.2, 0.0), false},
      {"the parent cell holds it", QMID(cell.GetAdjU() / 2, cell.GetAdjV() / 2, 11), lla(47.0, 8.0, 0.0), true},
      {"west of 180 degrees", QMID::FromLatLonDeg(-10.0, -179.9, 12), lla(-10.0, -179.9, 0.0), true},
      {"a level past 30 holds nothing", QMID(0, 0, 31), lla(90.0, -180.0, 0.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.cell.ContainsLatLonAlt(c.position), c.inside);
  }
}

}  // namespace
