// Numbers from text: every scan stays inside its text, and an integer's
// digits read back to the same value when printed again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/api/text/textnumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // 0 to 37: the prefixed base, the real ones, and two refused.
  const int base = data[0] % 38;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* begin = text.c_str();
  long long integer = 0;
  bool overflow = false;
  const char* end = text_scan_integer(begin, base, &integer, &overflow);
  if (end < begin || end > begin + text.size()) __builtin_trap();
  if (base == 10 && end != begin && !overflow) {
    char printed[32];
    std::snprintf(printed, sizeof printed, "%lld", integer);
    long long again = 0;
    text_scan_integer(printed, 10, &again);
    if (again != integer) __builtin_trap();
  }
  double real = 0;
  end = text_scan_double(begin, &real);
  if (end < begin || end > begin + text.size()) __builtin_trap();
  text_to_int(begin);
  text_to_double(begin);
  return 0;
}
