#include "core/src/platform/sys/cpuspeed.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat::sys {

namespace {

void CopyText(char* dest, const std::string& value) {
  std::snprintf(dest, MAX_PATH, "%s", value.c_str());
}

std::string Trim(const std::string& s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) ++begin;
  while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
  return s.substr(begin, end - begin);
}

}  // namespace

BOOL ProcessorIdentityParse(const char* text, PROCESSOR_IDENTITY* identity) {
  if (!identity) return FALSE;
  std::memset(identity, 0, sizeof(*identity));
  if (!text) return FALSE;
  std::string family, model, stepping;
  bool any = false;
  const char* p = text;
  while (*p) {
    const char* eol = std::strchr(p, '\n');
    const std::string line = eol ? std::string(p, eol) : std::string(p);
    p = eol ? eol + 1 : p + line.size();
    if (Trim(line).empty()) {
      if (any) break;  // the first processor's block ends here
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "processor") {
      any = true;
    } else if (key == "vendor_id") {
      CopyText(identity->vendor, value);
      any = true;
    } else if (key == "model name") {
      CopyText(identity->name, value);
      any = true;
    } else if (key == "cpu family") {
      family = value;
    } else if (key == "model") {
      model = value;
    } else if (key == "stepping") {
      stepping = value;
    } else if (key == "cpu MHz") {
      const double mhz = std::strtod(value.c_str(), nullptr);
      if (mhz > 0 && mhz < 4.0e9) identity->mhz = static_cast<DWORD>(mhz + 0.5);
    }
  }
  if (!family.empty() && !model.empty() && !stepping.empty()) {
    std::snprintf(identity->identifier, MAX_PATH, "Family %.20s Model %.20s Stepping %.20s", family.c_str(),
                  model.c_str(), stepping.c_str());
  }
  return any ? TRUE : FALSE;
}

BOOL ProcessorIdentityRead(PROCESSOR_IDENTITY* identity) {
  if (!identity) return FALSE;
  std::memset(identity, 0, sizeof(*identity));
  std::FILE* file = std::fopen("/proc/cpuinfo", "r");
  if (!file) return FALSE;
  std::string text;
  char buffer[4096];
  std::size_t got;
  // The first processor's block is all we need.
  while (text.size() < (1u << 16) && (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    text.append(buffer, got);
  std::fclose(file);
  return ProcessorIdentityParse(text.c_str(), identity);
}

DWORD ProcessorSpeedMeasure() {
  using Clock = std::chrono::steady_clock;
  constexpr unsigned long long kSteps = 4000000;
  double best = 0;
  // Best of three, so a preemption in one run does not lower the figure.
  for (int run = 0; run < 3; ++run) {
    unsigned long long value = 0;
    const auto start = Clock::now();
    for (unsigned long long i = 0; i < kSteps; ++i) {
      value += 1;
      asm volatile("" : "+r"(value));  // one dependent add per step
    }
    const auto elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (elapsed > 0) {
      const double mhz = static_cast<double>(value) / elapsed;
      if (mhz > best) best = mhz;
    }
  }
  if (best <= 0 || best >= 1.0e6) return 0;
  return static_cast<DWORD>(best);
}

}  // namespace plat::sys
