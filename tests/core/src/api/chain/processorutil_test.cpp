#include "core/src/api/chain/processorutil.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/src/api/config/config.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using plat::sys::PROCESSOR_TOPOLOGY;

enum class Numbering {
  Single,    // one logical processor per core
  Adjacent,  // a core's two threads are processors 2k and 2k+1
  Split,     // a core's two threads are processors k and k+cores
};

PROCESSOR_TOPOLOGY make_topology(int cores, Numbering numbering) {
  PROCESSOR_TOPOLOGY t;
  std::memset(t.coreOf, plat::sys::PROCESSOR_ABSENT, sizeof t.coreOf);
  t.coreCount = cores;
  t.logicalCount = numbering == Numbering::Single ? cores : 2 * cores;
  for (int k = 0; k < cores; ++k) {
    switch (numbering) {
      case Numbering::Single: t.coreOf[k] = static_cast<BYTE>(k); break;
      case Numbering::Adjacent: t.coreOf[2 * k] = t.coreOf[2 * k + 1] = static_cast<BYTE>(k); break;
      case Numbering::Split: t.coreOf[k] = t.coreOf[k + cores] = static_cast<BYTE>(k); break;
    }
  }
  return t;
}

struct MaskCase {
  const char* what;
  LONGLONG affinityMask;
  LONGLONG disableHyperthreads;
  ULONGLONG processMask;
  int cores;
  Numbering numbering;
  ULONGLONG expected;
};

const MaskCase kCases[] = {
    {"automatic leaves processor 0 free", -1, 0, 0xF, 4, Numbering::Single, 0xE},
    {"zero also means automatic", 0, 0, 0xF, 4, Numbering::Single, 0xE},
    {"a single processor is kept", -1, 0, 0x1, 1, Numbering::Single, 0x1},
    {"processor 0 outside the process mask", -1, 0, 0xC, 4, Numbering::Single, 0xC},
    {"explicit mask within the process mask", 12, 0, 0xF, 4, Numbering::Single, 12},
    {"explicit mask outside the process mask gives nothing", 16, 0, 0xF, 4, Numbering::Single, 0},
    {"explicit mask wins over one-per-core", 12, 1, 0xFF, 4, Numbering::Adjacent, 12},
    {"one per core, 4 cores with threads", -1, 1, 0xFF, 4, Numbering::Adjacent, 0x54},
    {"one per core, 4 cores without threads", -1, 1, 0xF, 4, Numbering::Single, 0xE},
    {"one per core, 2 cores with threads", -1, 1, 0xF, 2, Numbering::Adjacent, 0x4},
    {"one per core, 2 cores without threads", -1, 1, 0x3, 2, Numbering::Single, 0x2},
    {"one per core, 6 cores with threads", -1, 1, 0xFFF, 6, Numbering::Adjacent, 0x554},
    {"one per core, 6 cores without threads", -1, 1, 0x3F, 6, Numbering::Single, 0x3E},
    {"one per core, 8 cores with threads", -1, 1, 0xFFFF, 8, Numbering::Adjacent, 0x5554},
    {"one per core, 16 cores, at most seven", -1, 1, 0xFFFFFFFF, 16, Numbering::Split, 0xFE},
    {"one per core follows the real numbering", -1, 1, 0xFF, 4, Numbering::Split, 0xE},
    {"one per core stays within the process mask", -1, 1, 0x0F, 4, Numbering::Adjacent, 0x4},
    {"one per core takes a sibling the process may use", -1, 1, 0xAA, 4, Numbering::Adjacent, 0xA8},
    {"one per core on a single core falls back", -1, 1, 0x1, 1, Numbering::Single, 0x1},
    {"one per core on one core with two threads", -1, 1, 0x3, 1, Numbering::Adjacent, 0x2},
};

TEST(ProcessorMask, FollowsSettingsProcessMaskAndTopology) {
  for (const MaskCase& c : kCases) {
    PROCESSOR_MASK_SETTINGS s;
    s.affinityMask = c.affinityMask;
    s.disableHyperthreads = c.disableHyperthreads;
    const PROCESSOR_TOPOLOGY t = make_topology(c.cores, c.numbering);
    EXPECT_EQ(ComputeUsableProcessorMask(s, c.processMask, &t), c.expected) << c.what;
  }
}

TEST(ProcessorMask, RecordsCoresAndHyperThreading) {
  const PROCESSOR_TOPOLOGY t = make_topology(4, Numbering::Split);
  ComputeUsableProcessorMask(PROCESSOR_MASK_SETTINGS{}, 0xFF, &t);
  EXPECT_EQ(processor_info_get().cores, 4);
  EXPECT_EQ(processor_info_get().logical, 8);
  EXPECT_TRUE(processor_info_get().hyperThreading);
  const PROCESSOR_TOPOLOGY single = make_topology(2, Numbering::Single);
  ComputeUsableProcessorMask(PROCESSOR_MASK_SETTINGS{}, 0x3, &single);
  EXPECT_FALSE(processor_info_get().hyperThreading);
}

TEST(ProcessorMask, UnknownTopologyKeepsTheProcessMask) {
  ozv_test::ReportCapture capture;
  PROCESSOR_MASK_SETTINGS s;
  s.disableHyperthreads = 1;
  EXPECT_EQ(ComputeUsableProcessorMask(s, 0xF, nullptr), 0xFull);
  EXPECT_TRUE(capture.contains("Processor topology could not be read"));
}

TEST(ProcessorMask, RealTopologyIsReadable) {
  PROCESSOR_TOPOLOGY t;
  ASSERT_TRUE(plat::sys::ReadProcessorTopology(&t));
  EXPECT_GE(t.logicalCount, 1);
  EXPECT_GE(t.coreCount, 1);
  EXPECT_LE(t.coreCount, t.logicalCount);
  ULONG_PTR process = 0, system = 0;
  ASSERT_TRUE(plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system));
  EXPECT_NE(process, 0u);
  EXPECT_EQ(process & ~system, 0u);
}

TEST(ProcessorMask, SettingsComeFromTheJobSchedulerSection) {
  ozv_test::TempFolder t;
  t.write("user.cfg", "[JobScheduler]\nAffinityMask=12\nDisableHyperthreads=1\n");
  config_deinit();
  configuration_main_file_set(ozv_test::program_path(t, "user.cfg").c_str());
  PROCESSOR_MASK_SETTINGS s;
  processor_mask_settings_read(&s);
  EXPECT_EQ(s.affinityMask, 12);
  EXPECT_EQ(s.disableHyperthreads, 1);
  // An explicit mask is used within the process's own.
  ULONG_PTR process = 0, system = 0;
  ASSERT_TRUE(plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system));
  EXPECT_EQ(GetUsableProcessorMask(), 12u & process);

  t.write("user.cfg", "[Other]\nx=1\n");
  config_deinit();
  processor_mask_settings_read(&s);
  EXPECT_EQ(s.affinityMask, -1);
  EXPECT_EQ(s.disableHyperthreads, 0);
  const ULONGLONG automatic = GetUsableProcessorMask();
  EXPECT_NE(automatic, 0u);
  EXPECT_EQ(automatic & ~static_cast<ULONGLONG>(process), 0u);
  config_deinit();
  configuration_main_file_set(nullptr);
}

}  // namespace
