#include "core/src/shell/perfclass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/sys/sysmem.h"

namespace {

// Our stand-in for the system assessment is the measured effective clock,
// already in megahertz-equivalent units.
DWORD MeasuredFigure() { return plat::sys::ProcessorSpeedMeasure(); }

DWORD RegistryFigure() {
  plat::sys::PROCESSOR_IDENTITY identity;
  if (!plat::sys::ProcessorIdentityRead(&identity)) return 0;
  return processor_speed_from_identity(identity);
}

ULONGLONG PhysicalMemory() {
  plat::sys::MEMORYSTATUSEX status;
  std::memset(&status, 0, sizeof(status));
  status.dwLength = sizeof(status);
  if (!plat::sys::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

constexpr PERFORMANCE_SOURCES kMachineSources = {MeasuredFigure, RegistryFigure, PhysicalMemory};
PERFORMANCE_SOURCES g_sources = kMachineSources;

DWORD g_estimatedSpeed = 0;

// The first position from which `format` (one %d) matches; -1 when none.
int ScanNumber(const char* text, const char* format) {
  for (const char* p = text; *p; ++p) {
    int value = 0;
    if (std::sscanf(p, format, &value) == 1) return value;
  }
  return -1;
}

float IntelFactor(int family, int model, int stepping) {
  const unsigned m = static_cast<unsigned>(model);
  const unsigned s = static_cast<unsigned>(stepping);
  if (family == 15) return m <= 2 ? 1.4f : 1.0f;
  if (family != 6) return 1.0f;
  if (m == 9) return 1.1f;
  if (m == 13) return 1.4f;
  if (m == 14) return 1.8f;
  if (m == 15) return s <= 4 ? 1.9f : 2.2f;
  if (m > 15) return 2.2f;
  return 1.0f;
}

}  // namespace

DWORD processor_speed_from_score(float score) {
  const float figure = score * 700.0f;
  if (!(figure > 0.0f) || figure >= 4294967296.0f) return 0;
  return static_cast<DWORD>(figure);
}

DWORD processor_speed_from_identity(const plat::sys::PROCESSOR_IDENTITY& identity) {
  char name[MAX_PATH + 1];
  char vendor[MAX_PATH + 1];
  char identifier[MAX_PATH + 1];
  std::snprintf(name, sizeof(name), "%.*s", MAX_PATH, identity.name);
  std::snprintf(vendor, sizeof(vendor), "%.*s", MAX_PATH, identity.vendor);
  std::snprintf(identifier, sizeof(identifier), "%.*s", MAX_PATH, identity.identifier);

  int family = -1, model = -1, stepping = -1;
  if (identifier[0]) {
    family = ScanNumber(identifier, "Family %d");
    model = ScanNumber(identifier, "Model %d");
    stepping = ScanNumber(identifier, "Stepping %d");
  }

  const DWORD mhz = identity.mhz;
  float factor = 1.0f;
  if (std::strcmp(vendor, "AuthenticAMD") == 0) {
    int rating = 0;
    if (name[0]) {
      for (const char* p = name; *p; ++p) {
        int value = 0;
        char next = 0;
        if (std::sscanf(p, "%d%c", &value, &next) == 2 && next == '+' && value >= 1000) {
          rating = value;
          break;
        }
      }
    }
    if (rating >= 1000 && !std::strstr(name, "Sempron") && !std::strstr(name, "Athlon XP")) {
      // The rating stands for the clock; without a clock the rating alone.
      if (mhz == 0) return static_cast<DWORD>(rating);
      const float figure = static_cast<float>(mhz) * static_cast<float>(rating) / static_cast<float>(mhz);
      return static_cast<DWORD>(figure);
    }
    factor = std::strstr(name, "Opteron") ? 1.3f : 1.2f;
  } else if (std::strcmp(vendor, "GenuineIntel") == 0) {
    factor = IntelFactor(family, model, stepping);
  }
  const float figure = static_cast<float>(mhz) * factor;
  if (!(figure > 0.0f) || figure >= 4294967296.0f) return 0;
  return static_cast<DWORD>(figure);
}

DWORD performance_class_compute(DWORD speed, ULONGLONG physical, ULONGLONG video, DWORD maxClass) {
  struct Row {
    DWORD cls;
    DWORD speed;
    ULONGLONG physical;
    ULONGLONG video;
  };
  static constexpr Row kRows[] = {
      {5, 3400, 2034237440ull, 671088640ull},
      {4, 3400, 2034237440ull, 536870912ull},
      {3, 3200, 1019215872ull, 268435456ull},
      {2, 2800, 1019215872ull, 67108864ull},
  };
  DWORD cls = 1;
  for (const Row& row : kRows) {
    if (speed >= row.speed && physical >= row.physical && video >= row.video) {
      cls = row.cls;
      break;
    }
  }
  if (cls >= maxClass) cls = maxClass;
  return cls;
}

DWORD performance_bucket_get(int use_configured_speed) {
  DWORD speed = 0;
  bool fromEstimate = false;
  if (use_configured_speed) {
    char text[1025] = "";
    configuration_string_get("MAIN", "ProcSpeed", text, 1024);
    // Taken as written: a negative figure wraps, as the C conversion gives it.
    const DWORD configured = static_cast<DWORD>(std::strtol(text, nullptr, 10));
    if (configured != 0) speed = configured + 100;
  }
  if (speed == 0) {
    if (g_estimatedSpeed == 0) {
      DWORD figure = g_sources.assessment ? g_sources.assessment() : 0;
      if (figure == 0 && g_sources.registry) figure = g_sources.registry();
      g_estimatedSpeed = figure;
    }
    configuration_int_set("MAIN", "ProcSpeed", static_cast<int>(g_estimatedSpeed));
    speed = g_estimatedSpeed ? g_estimatedSpeed + 100 : 2100;
    fromEstimate = true;
  }

  const ULONGLONG physical = g_sources.physicalMemory ? g_sources.physicalMemory() : 0;
  const ULONGLONG deviceVideo = g_G2dServices.DisplayVideoMemory ? g_G2dServices.DisplayVideoMemory() : 0;
  const ULONGLONG video = deviceVideo ? deviceVideo + 1024 : 0;
  const DWORD maxClass = g_G2dServices.DisplayMaxPerformanceClass ? g_G2dServices.DisplayMaxPerformanceClass() : 6;

  const DWORD cls = performance_class_compute(speed, physical, video, maxClass);
  if (fromEstimate) configuration_int_set("MAIN", "PerfBucket", static_cast<int>(cls));
  return cls;
}

void performance_sources_set(const PERFORMANCE_SOURCES* sources) { g_sources = sources ? *sources : kMachineSources; }

void performance_estimate_reset() { g_estimatedSpeed = 0; }
