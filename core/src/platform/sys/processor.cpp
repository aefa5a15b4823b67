#include "core/src/platform/sys/processor.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define OZV_HAVE_CPUID 1
#endif

#include "core/src/platform/sys/file.h"

namespace plat::sys {
namespace {

constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

thread_local DWORD t_idealProcessor = 0;

// The mask the process was started with, read before any thread pins
// itself: on this system a pinned thread passes its pinning on to the
// threads it creates, so a later reading could see one processor only.
ULONG_PTR read_start_mask();
const ULONG_PTR g_processMask = read_start_mask();

ULONG_PTR mask_of(const cpu_set_t& set) {
  ULONG_PTR mask = 0;
  for (int i = 0; i < 64 && i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) mask |= ULONG_PTR{1} << i;
  return mask;
}

ULONG_PTR read_start_mask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(getpid(), sizeof set, &set) != 0) return 0;
  return mask_of(set);
}

// "0-3,8,10-11" -> bits.
bool parse_cpu_list(const std::string& text, ULONG_PTR* mask) {
  *mask = 0;
  const char* p = text.c_str();
  bool any = false;
  while (*p && *p != '\n') {
    char* end = nullptr;
    errno = 0;
    long first = std::strtol(p, &end, 10);
    if (end == p || errno) return false;
    long last = first;
    p = end;
    if (*p == '-') {
      ++p;
      last = std::strtol(p, &end, 10);
      if (end == p || errno) return false;
      p = end;
    }
    if (first < 0 || last < first) return false;
    for (long i = first; i <= last && i < 64; ++i) *mask |= ULONG_PTR{1} << i;
    any = true;
    if (*p == ',') ++p;
  }
  return any;
}

bool read_line(const std::string& path, std::string* line) {
  std::ifstream in(path);
  return in && std::getline(in, *line);
}

// Numbers the cores by their lowest processor.
void number_cores(const int (&coreKey)[64], PROCESSOR_TOPOLOGY* topology) {
  std::map<int, int> index;  // key -> core number
  topology->logicalCount = 0;
  for (int cpu = 0; cpu < 64; ++cpu) {
    if (coreKey[cpu] < 0) continue;
    ++topology->logicalCount;
    auto it = index.find(coreKey[cpu]);
    if (it == index.end()) it = index.emplace(coreKey[cpu], static_cast<int>(index.size())).first;
    topology->coreOf[cpu] = static_cast<BYTE>(it->second);
  }
  topology->coreCount = static_cast<int>(index.size());
}

bool read_sysfs(PROCESSOR_TOPOLOGY* topology) {
  std::string line;
  ULONG_PTR online = 0;
  if (!read_line("/sys/devices/system/cpu/online", &line) || !parse_cpu_list(line, &online)) return false;
  int coreKey[64];
  for (int cpu = 0; cpu < 64; ++cpu) {
    coreKey[cpu] = -1;
    if (!(online & (ULONG_PTR{1} << cpu))) continue;
    ULONG_PTR siblings = 0;
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    if (!(read_line(base + "core_cpus_list", &line) && parse_cpu_list(line, &siblings)) &&
        !(read_line(base + "thread_siblings_list", &line) && parse_cpu_list(line, &siblings)))
      return false;
    // The core is known by its lowest processor (which may lie past 63).
    if (!siblings) siblings = ULONG_PTR{1} << cpu;
    coreKey[cpu] = __builtin_ctzll(siblings);
  }
  number_cores(coreKey, topology);
  return topology->logicalCount > 0;
}

bool read_cpuinfo(PROCESSOR_TOPOLOGY* topology) {
  std::ifstream in("/proc/cpuinfo");
  if (!in) return false;
  int coreKey[64];
  for (int& k : coreKey) k = -1;
  int processor = -1, package = 0, core = -1;
  auto flush = [&] {
    if (processor >= 0 && processor < 64) coreKey[processor] = core < 0 ? processor : package * 65536 + core;
    processor = -1;
    package = 0;
    core = -1;
  };
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      flush();
      continue;
    }
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    const int value = std::atoi(line.c_str() + colon + 1);
    if (key == "processor") processor = value;
    else if (key == "physical id") package = value;
    else if (key == "core id") core = value;
  }
  flush();
  number_cores(coreKey, topology);
  return topology->logicalCount > 0;
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL GetProcessAffinityMask(HANDLE process, ULONG_PTR* processMask, ULONG_PTR* systemMask) {
  if (process != kCurrentProcess || !processMask || !systemMask) {
    SetLastError(process != kCurrentProcess ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!g_processMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *processMask = g_processMask;
  std::string line;
  ULONG_PTR online = 0;
  if (read_line("/sys/devices/system/cpu/online", &line) && parse_cpu_list(line, &online))
    *systemMask = online;
  else
    *systemMask = *processMask;
  return TRUE;
}

ULONG_PTR SetThreadAffinityMask(HANDLE thread, ULONG_PTR mask) {
  if (thread != kCurrentThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  cpu_set_t old;
  CPU_ZERO(&old);
  if (sched_getaffinity(0, sizeof old, &old) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return 0;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < 64; ++i)
    if (mask & (ULONG_PTR{1} << i)) CPU_SET(i, &set);
  if (mask == 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ULONG_PTR previous = mask_of(old);
  return previous ? previous : ~ULONG_PTR{0};
}

DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor) {
  if (thread != kCurrentThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  if (processor >= 64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<DWORD>(-1);
  }
  const DWORD previous = t_idealProcessor;
  t_idealProcessor = processor;
  return previous;
}

DWORD GetCurrentProcessorNumber() {
  const int cpu = sched_getcpu();
  return cpu < 0 ? 0 : static_cast<DWORD>(cpu);
}

LONGLONG ReadTimeStampCounter() {
#ifdef OZV_HAVE_CPUID
  return static_cast<LONGLONG>(__rdtsc());
#else
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<LONGLONG>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
}

BOOL ReadCpuidInfo(CPUID_INFO* info) {
  if (!info) return FALSE;
  std::memset(info, 0, sizeof *info);
#ifdef OZV_HAVE_CPUID
  unsigned a = 0, b = 0, c = 0, d = 0;
  const unsigned highest = __get_cpuid_max(0, nullptr);
  if (highest == 0) return FALSE;
  __cpuid(0, a, b, c, d);
  std::memcpy(info->vendor + 0, &b, 4);
  std::memcpy(info->vendor + 4, &d, 4);
  std::memcpy(info->vendor + 8, &c, 4);
  if (highest >= 1) {
    __cpuid(1, a, b, c, d);
    info->logicalPerPackage = (b >> 16) & 0xFF;
    info->hyperThreadingFlag = (d >> 28) & 1;
  }
  const unsigned extended = __get_cpuid_max(0x80000000, nullptr);
  if (extended > 0x80000003) {
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      __cpuid(0x80000002 + leaf, a, b, c, d);
      std::memcpy(brand + leaf * 16 + 0, &a, 4);
      std::memcpy(brand + leaf * 16 + 4, &b, 4);
      std::memcpy(brand + leaf * 16 + 8, &c, 4);
      std::memcpy(brand + leaf * 16 + 12, &d, 4);
    }
    const char* p = brand;
    while (*p == ' ' || *p == '\t') ++p;
    std::snprintf(info->brand, sizeof info->brand, "%s", p);
  }
  return TRUE;
#else
  return FALSE;
#endif
}

BOOL ReadProcessorTopology(PROCESSOR_TOPOLOGY* topology) {
  if (!topology) return FALSE;
  std::memset(topology->coreOf, PROCESSOR_ABSENT, sizeof topology->coreOf);
  topology->logicalCount = 0;
  topology->coreCount = 0;
  if (read_sysfs(topology)) return TRUE;
  std::memset(topology->coreOf, PROCESSOR_ABSENT, sizeof topology->coreOf);
  return read_cpuinfo(topology) ? TRUE : FALSE;
}

}  // namespace plat::sys
