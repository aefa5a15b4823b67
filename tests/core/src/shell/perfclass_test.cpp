// Performance class: speed figures from each source, the class table, the
// device cap and what is written back to the settings file.
#include "core/src/shell/perfclass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/include/tservicetable.h"

namespace {

namespace fs = std::filesystem;

constexpr ULONGLONG kGiB = 1024ull * 1024 * 1024;

plat::sys::PROCESSOR_IDENTITY Identity(const char* vendor, const char* name, const char* identifier, DWORD mhz) {
  plat::sys::PROCESSOR_IDENTITY id;
  std::memset(&id, 0, sizeof(id));
  std::strcpy(id.vendor, vendor);
  std::strcpy(id.name, name);
  std::strcpy(id.identifier, identifier);
  id.mhz = mhz;
  return id;
}

TEST(ProcessorSpeed, FiguresFollowVendorFamilyAndRating) {
  struct Case {
    const char* vendor;
    const char* name;
    const char* identifier;
    DWORD mhz;
    DWORD expected;
  } cases[] = {
      {"GenuineIntel", "Intel(R) Core(TM) i7", "Intel64 Family 6 Model 158 Stepping 10", 3600, 7920},
      {"GenuineIntel", "", "x86 Family 6 Model 15 Stepping 4", 2000, 3800},
      {"GenuineIntel", "", "x86 Family 6 Model 15 Stepping 5", 2000, 4400},
      {"GenuineIntel", "", "x86 Family 6 Model 14 Stepping 8", 1000, 1800},
      {"GenuineIntel", "", "x86 Family 6 Model 8 Stepping 1", 1000, 1000},
      {"GenuineIntel", "", "x86 Family 15 Model 2 Stepping 9", 1000, 1400},
      {"GenuineIntel", "", "x86 Family 15 Model 3 Stepping 9", 1000, 1000},
      // No model in the identifier counts as above every bound.
      {"GenuineIntel", "", "x86 Family 6", 1000, 2200},
      {"AuthenticAMD", "AMD Athlon(tm) 64 Processor 3200+", "", 2000, 3200},
      {"AuthenticAMD", "AMD Athlon XP 2800+", "", 2083, 2499},
      {"AuthenticAMD", "AMD Sempron(tm) 3000+", "", 1000, 1200},
      {"AuthenticAMD", "Dual Core AMD Opteron(tm) 270", "", 2000, 2600},
      {"AuthenticAMD", "", "", 3000, 3600},
      {"CentaurHauls", "VIA Nano", "x86 Family 6 Model 15 Stepping 4", 1600, 1600},
      {"GenuineIntel", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(processor_speed_from_identity(Identity(c.vendor, c.name, c.identifier, c.mhz)), c.expected)
        << c.vendor << " / " << c.name << " / " << c.identifier;
  }
}

TEST(ProcessorSpeed, AssessmentScoreIsScaledBy700) {
  EXPECT_EQ(processor_speed_from_score(4.9f), 3430u);
  EXPECT_EQ(processor_speed_from_score(0.0f), 0u);
  EXPECT_EQ(processor_speed_from_score(-1.0f), 0u);
}

TEST(PerformanceClass, TableRowsAreAtLeastComparisons) {
  struct Case {
    DWORD speed;
    ULONGLONG physical;
    ULONGLONG video;
    DWORD maxClass;
    DWORD expected;
  } cases[] = {
      {3400, 2034237440ull, 671088640ull, 6, 5},
      {3400, 2034237439ull, 671088640ull, 6, 3},  // one byte short of classes 4 and 5
      {3400, 2034237440ull, 671088639ull, 6, 4},
      {3399, 4 * kGiB, kGiB, 6, 3},
      {3200, 1019215872ull, 268435456ull, 6, 3},
      {2800, 1019215872ull, 67108864ull, 6, 2},
      {2799, 4 * kGiB, kGiB, 6, 1},
      {9000, 4 * kGiB, 0, 6, 1},  // no video memory
      {9000, 4 * kGiB, kGiB, 3, 3},
      {2100, 4 * kGiB, kGiB, 0, 0},  // the cap may go below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(performance_class_compute(c.speed, c.physical, c.video, c.maxClass), c.expected)
        << c.speed << " " << c.physical << " " << c.video << " " << c.maxClass;
  }
}

int g_assessmentCalls = 0;
DWORD g_assessment = 0;
DWORD g_registry = 0;
DWORD Assessment() {
  ++g_assessmentCalls;
  return g_assessment;
}
DWORD Registry() { return g_registry; }
ULONGLONG TwoGiB() { return 2 * kGiB; }
ULONGLONG OneGiBVideo() { return kGiB; }
DWORD g_maxClass = 6;
DWORD MaxClass() { return g_maxClass; }

class PerformanceBucket : public testing::Test {
  TScopedServices<G2dServices> m_g2dServices{g_G2dServices, {}};

 protected:
  void SetUp() override {
    static const PERFORMANCE_SOURCES kSources = {Assessment, Registry, TwoGiB};
    performance_sources_set(&kSources);
    performance_estimate_reset();
    g_assessmentCalls = 0;
    g_assessment = 0;
    g_registry = 0;
    g_maxClass = 6;
    g_G2dServices.DisplayVideoMemory = OneGiBVideo;
    g_G2dServices.DisplayMaxPerformanceClass = MaxClass;
    m_dir = fs::temp_directory_path() / ("ozv_perf_" + std::to_string(::getpid()) + "_" + std::to_string(++m_count));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    performance_sources_set(nullptr);
    performance_estimate_reset();
    configuration_main_file_set(nullptr);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  void settings(const std::string& body) {
    const fs::path path = m_dir / ("s" + std::to_string(++m_count) + ".cfg");
    std::ofstream(path) << "[MAIN]\n" << body;
    configuration_main_file_set(path.c_str());
  }
  static int key(const char* name) {
    int value = -12345;
    configuration_int_get("MAIN", name, &value);
    return value;
  }
  fs::path m_dir;
  static inline int m_count = 0;
};

TEST_F(PerformanceBucket, ConfiguredSpeedIsHonouredAndNothingIsWritten) {
  settings("ProcSpeed=3300\n");
  EXPECT_EQ(performance_bucket_get(1), 5u);
  EXPECT_EQ(g_assessmentCalls, 0);
  EXPECT_EQ(key("ProcSpeed"), 3300);
  EXPECT_EQ(key("PerfBucket"), -12345);
}

TEST_F(PerformanceBucket, ResetIgnoresTheConfiguredSpeedAndRewritesBothKeys) {
  settings("ProcSpeed=3300\n");
  g_assessment = 2500;
  EXPECT_EQ(performance_bucket_get(0), 1u);  // S 2600
  EXPECT_EQ(key("ProcSpeed"), 2500);
  EXPECT_EQ(key("PerfBucket"), 1);
  // The estimate is made once per process.
  g_assessment = 9000;
  EXPECT_EQ(performance_bucket_get(0), 1u);
  EXPECT_EQ(g_assessmentCalls, 1);
}

TEST_F(PerformanceBucket, RegistryFigureIsUsedWhenThereIsNoAssessment) {
  settings("");
  g_registry = 3300;
  EXPECT_EQ(performance_bucket_get(1), 5u);
  EXPECT_EQ(key("ProcSpeed"), 3300);
  EXPECT_EQ(key("PerfBucket"), 5);
}

TEST_F(PerformanceBucket, NoSourceWritesZeroAndGivesTheLowestClass) {
  settings("ProcSpeed=0\n");
  EXPECT_EQ(performance_bucket_get(1), 1u);  // S 2100
  EXPECT_EQ(key("ProcSpeed"), 0);
  EXPECT_EQ(key("PerfBucket"), 1);
  // Nothing cached: the next call asks again.
  g_assessment = 3500;
  EXPECT_EQ(performance_bucket_get(1), 5u);
  EXPECT_EQ(g_assessmentCalls, 2);
}

TEST_F(PerformanceBucket, DeviceCapIsWhatPerfBucketReceives) {
  settings("");
  g_assessment = 4000;
  g_maxClass = 3;
  EXPECT_EQ(performance_bucket_get(0), 3u);
  EXPECT_EQ(key("PerfBucket"), 3);
}

TEST_F(PerformanceBucket, NoDisplayDeviceLimitsTheClassToOne) {
  settings("ProcSpeed=5000\n");
  g_G2dServices.DisplayVideoMemory = nullptr;
  g_G2dServices.DisplayMaxPerformanceClass = nullptr;
  EXPECT_EQ(performance_bucket_get(1), 1u);
}

}  // namespace
