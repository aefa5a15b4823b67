#include <gtest/gtest.h>

#include "tests/support/report_capture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No boxes and no process exits from the reporter while tests run.
  ozv_test::install_quiet_reporter();
  // An assertion or error a test did not declare fails it.
  ozv_test::install_report_checks();
  int result = RUN_ALL_TESTS();
  if (!ozv_test::check_reports_outside_tests("after the tests")) result = 1;
  return result;
}
