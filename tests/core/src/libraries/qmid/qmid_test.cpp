#include "core/src/libraries/qmid/qmid.h"

#include <gtest/gtest.h>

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

}  // namespace
