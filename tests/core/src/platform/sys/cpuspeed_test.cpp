// Processor identity from cpuinfo text and the speed measurement.
#include "core/src/platform/sys/cpuspeed.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessorSpeed, CpuinfoTextGivesTheProcessorKeyValues) {
  const char* text =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
      "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\nstepping\t: 10\ncpu MHz\t\t: 3599.998\n\n"
      "processor\t: 1\nvendor_id\t: Other\n";
  plat::sys::PROCESSOR_IDENTITY id;
  ASSERT_TRUE(plat::sys::ProcessorIdentityParse(text, &id));
  EXPECT_STREQ(id.vendor, "GenuineIntel");
  EXPECT_STREQ(id.name, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
  EXPECT_STREQ(id.identifier, "Family 6 Model 158 Stepping 10");
  EXPECT_EQ(id.mhz, 3600u);

  EXPECT_FALSE(plat::sys::ProcessorIdentityParse("", &id));
  EXPECT_EQ(id.mhz, 0u);
  EXPECT_EQ(id.vendor[0], '\0');
}

TEST(ProcessorSpeedMeasure, GivesAPlausibleClock) {
  const DWORD mhz = plat::sys::ProcessorSpeedMeasure();
  EXPECT_GT(mhz, 0u);
  EXPECT_LT(mhz, 100000u);
}

}  // namespace
