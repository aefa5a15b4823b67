// Memory totals from the system.
#include "core/src/platform/sys/sysmem.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMemory, ReportsThePhysicalTotal) {
  plat::sys::MEMORYSTATUSEX status{};
  EXPECT_FALSE(plat::sys::GlobalMemoryStatusEx(&status));  // length not set
  status.dwLength = sizeof(status);
  ASSERT_TRUE(plat::sys::GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
}

}  // namespace
