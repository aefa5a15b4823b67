#include <gtest/gtest.h>

#include "tests/support/report_capture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No boxes and no process exits from the reporter while tests run.
  ozv_test::install_quiet_reporter();
  return RUN_ALL_TESTS();
}
