// The utility module: random numbers, CRC-32, circle tables, message texts,
// ANSI-to-BSTR, the world's service query, and the module's start and end.
#include "core/src/api/util.h"

#include <cmath>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/sys/textconv.h"

OZV_DBG_OBJ(0);

namespace {

constexpr std::uint32_t CRC32_POLYNOMIAL = 0xEDB88320u;

struct UtilState {
  std::uint32_t randomSeed = 12345;
  double fractionSeed = 0.0;
  std::uint32_t crcTable[256] = {};
};
UtilState s_util;

void crc_table_build() {
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? CRC32_POLYNOMIAL ^ (c >> 1) : c >> 1;
    s_util.crcTable[n] = c;
  }
}

std::uint32_t lcg_step(std::uint32_t s) { return s * 214013u + 2531011u; }

double fraction_step() {
  const double x = s_util.fractionSeed * 214013.0 + 2531011.0;
  s_util.fractionSeed = x - std::floor(x);
  return s_util.fractionSeed;
}

std::uint32_t performance_counter_low() {
  LARGE_INTEGER count{};
  plat::sys::QueryPerformanceCounter(&count);
  return static_cast<std::uint32_t>(count.QuadPart);
}

// A text argument that may be a string id.
const char* resolve_text(const char* text, char* buffer, int size) {
  if (!text || !is_string_id(text)) return text;
  buffer[0] = 0;
  resource_string_get(string_id_of(text), buffer, size);
  return buffer;
}

}  // namespace

int GetRandomNumber(int min, int max) {
  if (max < min) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "GetRandomNumber MaxValue[%d] < MinValue[%d]", max, min);
  if (max <= min) return min;
  const std::uint32_t s1 = lcg_step(s_util.randomSeed);
  const std::uint32_t s2 = lcg_step(s1);
  s_util.randomSeed = s2;
  const std::uint32_t r = (s1 & 0xFFFF0000u) | (s2 >> 16);
  const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
  return static_cast<int>(static_cast<std::uint32_t>(min) + r % span);
}

void random_seeds_set(std::uint32_t integerSeed, double fractionSeed) {
  s_util.randomSeed = integerSeed;
  s_util.fractionSeed = fractionSeed;
}

double GetRandomFraction() { return fraction_step(); }

double GetRandomNumberFloat(double dFromValue, double dToValue) {
  const double seed = fraction_step();
  const double dRet = dFromValue + (dToValue - dFromValue) * seed;
  OZV_ASSERT((dRet >= dFromValue && dRet <= dToValue) || (dRet >= dToValue && dRet <= dFromValue));
  return dRet;
}

int* random_permutation_create(int count, int seed) {
  if (count <= 0 || static_cast<std::uint64_t>(count) * sizeof(int) > MEMORY_MAX_REQUEST) return nullptr;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(count * sizeof(int)), &block, 0) != 0 ||
      !block)
    return nullptr;
  int* a = static_cast<int*>(block);
  for (int i = 0; i < count; ++i) a[i] = i;
  std::uint32_t x = static_cast<std::uint32_t>(seed);
  for (int k = count - 1; k >= 1; --k) {
    x = x * 1664525u + 32767u;
    const double u = static_cast<double>(x) / 4294967295.0;
    // j stays below k, so the result is one single cycle.
    const int j = static_cast<int>(u * (k - 1) + 0.5);
    const int t = a[k];
    a[k] = a[j];
    a[j] = t;
  }
  return a;
}

std::uint32_t crc32_start(const void* data, int length) {
  if (s_util.crcTable[1] == 0) {
    OZV_ASSERT_MSG(false, "let a developer know you are seeing this assert!");
    // A zero table would give a wrong sum with no sign of it.
    crc_table_build();
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (p)
    for (int i = 0; i < length; ++i) crc = (crc >> 8) ^ s_util.crcTable[(crc ^ p[i]) & 0xFF];
  return ~crc;
}

void circle_table_build(TVector<float>& sines, TVector<float>& cosines, int n, bool half) {
  if (n == 0) n = 1;
  const int m = n < 0 ? -n : n;
  sines.Reserve(m + 1);
  cosines.Reserve(m + 1);
  sines.PushBack(0.0f);
  cosines.PushBack(1.0f);
  const float step = (half ? 1.0f : 2.0f) * static_cast<float>(M_PI) / static_cast<float>(n);
  for (int i = 1; i < m; ++i) {
    const float angle = step * static_cast<float>(i);
    sines.PushBack(std::sin(angle));
    cosines.PushBack(std::cos(angle));
  }
  if (half) {
    sines.PushBack(0.0f);
    cosines.PushBack(-1.0f);
  } else {
    sines.PushBack(0.0f);
    cosines.PushBack(1.0f);
  }
}

char* build_string(const char* text0, const char* text1, const char* text2, const char* text3, int newlines) {
  OZV_ASSERT(text0);
  if (!text0) return nullptr;
  const char* parts[4] = {text0, text1, text2, text3};
  char* result = nullptr;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    char buffer[256];
    const char* text = resolve_text(parts[i], buffer, 255);
    if (!text) continue;
    const std::size_t add = std::strlen(text) + (i ? 1 : 0);
    void* block = result;
    const bool ok = add < MEMORY_MAX_REQUEST - length - 1 &&
                    (result ? memory_realloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(length + add + 1), &block)
                            : memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(add + 1), &block, 0)) == 0 &&
                    block;
    if (!ok) {
      OZV_ASSERT_MSG(false, "ptr && \"Error Allocating memeory in build_string\"");
      if (result) memory_free_ptr(result);
      return nullptr;
    }
    result = static_cast<char*>(block);
    if (i) result[length++] = newlines ? '\n' : ' ';
    std::memcpy(result + length, text, add - (i ? 1 : 0));
    length += static_cast<std::uint32_t>(add - (i ? 1 : 0));
    result[length] = 0;
  }
  return result;
}

BSTR string_to_bstr(const char* text) {
  if (!text) return nullptr;
  const int n = plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return nullptr;
  // n counts the terminator, which the string's own allocation adds.
  BSTR b = plat::com::SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
  if (!b) return nullptr;
  plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, text, -1, b, n);
  return b;
}

HRESULT world_query_service(IUnknown* world, const GUID& service, const GUID& iid, void** out) {
  if (!world) return E_POINTER;
  if (service == iid && SUCCEEDED(world->QueryInterface(iid, out))) return S_OK;
  IServiceProvider* provider = nullptr;
  HRESULT hr = world->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider));
  if (FAILED(hr) || !provider) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = provider->QueryService(service, iid, out);
  provider->Release();
  return hr;
}

void module_init_UTIL() {
  OZV_TRACE(3, "UTIL module init\n");
  OZV_TRACE(3, "x86 detected\n");
  s_util.randomSeed = performance_counter_low();
  std::uint32_t low = performance_counter_low();
  while (low == 0) low = performance_counter_low();
  // A zero seed would make every fraction 0.
  s_util.fractionSeed = 1.0 / static_cast<double>(low);
  crc_table_build();
  latlon_display_settings_load();
}

void module_deinit_UTIL() {
  OZV_TRACE(3, "UTIL module deinit\n");
  unit_test_manager_destroy();
}
