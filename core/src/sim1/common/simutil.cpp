#include "core/src/sim1/common/simutil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/controls/eventids.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/include/lebytes.h"
#include "core/src/visualfx/visualfx_services.h"

namespace {

double point(const unsigned char* base, std::size_t index) { return LeLoad<double>(base + 8 * index); }

// Counts from .air records are not trusted: the table must hold them.
bool table_fits(std::size_t tableBytes, std::size_t header, std::int64_t doubles) {
  if (doubles < 0) return false;
  return tableBytes >= header && static_cast<std::uint64_t>(doubles) <= (tableBytes - header) / 8;
}

int remove_effect(void* effect) {
  auto remove = g_VisualFxServices.RemoveAnimationByOwner;
  return remove ? remove(effect) : 0;
}

int g_lessEfficientWarnings = 0;
int g_invalidFindWarnings = 0;

}  // namespace

double interp(const void* table, std::size_t tableBytes, double x) {
  OZV_ASSERT_MSG(table, "0");
  if (!table) return 0.0;
  if (tableBytes < 4) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "interp table too small for its count");
    return 0.0;
  }
  const auto* bytes = static_cast<const unsigned char*>(table);
  const std::int32_t n = LeLoad<std::int32_t>(bytes);
  if (n == 0) return 0.0;
  if (!table_fits(tableBytes, 4, 2 * static_cast<std::int64_t>(n)) || n < 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "interp table too small for its count");
    return 0.0;
  }
  const unsigned char* pts = bytes + 4;
  auto X = [&](std::int32_t k) { return point(pts, 2 * static_cast<std::size_t>(k)); };
  auto Y = [&](std::int32_t k) { return point(pts, 2 * static_cast<std::size_t>(k) + 1); };
  if (x <= X(0)) return Y(0);
  if (x > X(n - 1)) return Y(n - 1);
  // A NaN x fails both tests above; it lands in the search and gives a NaN.
  std::int32_t lo = 0, hi = n - 1, mid = hi / 2;
  while (mid != lo && mid != hi) {
    const double xm = X(mid);
    if (x > xm) {
      lo = mid;
      mid = (mid + hi) / 2;
    } else if (x < xm) {
      hi = mid;
      mid = (lo + mid) / 2;
    } else {
      return Y(mid);
    }
  }
  if (mid + 1 >= n) return Y(mid);
  return Y(mid) + (x - X(mid)) / (X(mid + 1) - X(mid)) * (Y(mid + 1) - Y(mid));
}

double interp2D(const void* table, std::size_t tableBytes, double a, double b) {
  if (!table || tableBytes < 8) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "interp2D table too small for its counts");
    return 0.0;
  }
  const auto* bytes = static_cast<const unsigned char*>(table);
  const std::int32_t rows = LeLoad<std::int32_t>(bytes);
  const std::int32_t cols = LeLoad<std::int32_t>(bytes + 4);
  if (rows < 2 || cols < 2 || !table_fits(tableBytes, 8, static_cast<std::int64_t>(rows) * cols)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "interp2D table too small for its counts");
    return 0.0;
  }
  const unsigned char* v = bytes + 8;
  auto V = [&](std::int32_t r, std::int32_t c) {
    return point(v, static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c));
  };
  if (std::isnan(a) || std::isnan(b)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid interpolant passed to interp2D");
    return V(1, 1);
  }
  // Pair of neighbouring breakpoints (lo, hi) and the fraction between them;
  // lo == hi when the argument stands on or beyond one.
  struct Pair {
    std::int32_t lo, hi;
    double f;
  };
  auto find = [](std::int32_t count, double t, auto at) -> Pair {
    if (t <= at(1)) return {1, 1, 0.0};
    if (t > at(count - 1)) return {count - 1, count - 1, 0.0};
    for (std::int32_t k = 1; k < count; ++k) {
      const double bk = at(k);
      if (t == bk) return {k, k, 0.0};
      if (bk > t) return {k - 1, k, (t - at(k - 1)) / (bk - at(k - 1))};
    }
    return {count - 1, count - 1, 0.0};
  };
  const Pair rb = find(rows, b, [&](std::int32_t r) { return V(r, 0); });
  const Pair ca = find(cols, a, [&](std::int32_t c) { return V(0, c); });
  auto column = [&](std::int32_t c) {
    const double v0 = V(rb.lo, c);
    return rb.lo == rb.hi ? v0 : v0 + (V(rb.hi, c) - v0) * rb.f;
  };
  const double left = column(ca.lo);
  if (ca.lo == ca.hi) return left;
  const double right = column(ca.hi);
  return left + (right - left) * ca.f;
}

double PIDControllerUpdate(double error, PID_STATE* state, double dt) {
  if (!state || !state->gains) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "PID state without gains");
    return 0.0;
  }
  const PID_GAINS& g = *state->gains;
  const double p = g.proportional * error;
  const double magnitude = std::fabs(error);
  if (g.integralWindow > magnitude)
    state->integral += g.integral * error * dt;
  else
    state->integral = 0.0;
  // dt at or below 0 would divide by zero or flip the sign: no derivative then.
  double d = 0.0;
  if (magnitude < g.derivativeWindow && dt > 0.0) d = (error - state->lastError) * g.derivative / dt;
  state->lastError = error;
  return p + state->integral + d;
}

void IntegrateAngleRate(double* vector, const double* rate, double dt) {
  if (!vector || !rate) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pVector && pVectorDot");
    return;
  }
  for (int i = 0; i < 3; ++i) vector[i] += dt * rate[i];
}

void IntegrateBodyAccelerations(XYZF64* velocity, XYZF64* rates, const XYZF64& a, const XYZF64& alpha, double dt) {
  velocity->x += a.x * dt;
  velocity->y += a.y * dt;
  velocity->z += a.z * dt;
  rates->x += alpha.x * dt;
  rates->y += alpha.y * dt;
  rates->z += alpha.z * dt;
}

void ConvertUnitsVector64(double* vector, int toUnit, int fromUnit) {
  if (!vector) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Null vector ptr");
    return;
  }
  for (int i = 0; i < 3; ++i) vector[i] = units_convert(vector[i], toUnit, fromUnit);
}

int setup_animation(ANIMATION_NODE** out, const double key[3]) {
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "ppAnimation");
    return 0;
  }
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, sizeof(ANIMATION_NODE), &block, 0) != 0 || !block) return 0;
  auto* node = static_cast<ANIMATION_NODE*>(block);
  for (int i = 0; i < 3; ++i) node->key[i] = key ? key[i] : 0.0;
  node->id = 0;
  node->effect = nullptr;
  node->pPrev = nullptr;
  node->pNext = nullptr;
  *out = node;
  return 1;
}

int add_animation_to_list(ANIMATION_LIST* list, ANIMATION_NODE* node) {
  if (!list || !node) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimationList && pNewAnimation");
    return 0;
  }
  node->pPrev = nullptr;
  node->pNext = nullptr;
  if (list->iAnimations != 0) {
    if (!list->pAnimations) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimationList->pAnimations");
      return 0;
    }
    if (list->pAnimations->pPrev) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimationList->pAnimations->pPrev == NULL");
    list->pAnimations->pPrev = node;
    node->pNext = list->pAnimations;
  }
  list->iAnimations += 1;
  list->pAnimations = node;
  return 1;
}

int remove_animation_from_list(ANIMATION_LIST* list, int index) {
  if (index < 0) return 1;
  if (!list || index >= list->iAnimations) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "attempting to delete invalid animation");
    return 0;
  }
  ANIMATION_NODE* node = list->pAnimations;
  for (int i = 0; i < index && node; ++i) node = node->pNext;
  if (!node) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimations");
    return 0;
  }
  if (node->pPrev)
    node->pPrev->pNext = node->pNext;
  else
    list->pAnimations = node->pNext;
  if (node->pNext) node->pNext->pPrev = node->pPrev;
  if (remove_effect(node->effect) != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "error removing animation");
  memory_free_ptr(node);
  list->iAnimations -= 1;
  if (list->iAnimations < 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimationList->iAnimations >= 0");
  return 1;
}

int find_animation(const ANIMATION_LIST* list, int id) {
  if (!list) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad animation list");
    return -1;
  }
  const ANIMATION_NODE* node = list->pAnimations;
  for (int i = 0; i < list->iAnimations; ++i, node = node->pNext) {
    if (!node) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimations");
      return -1;
    }
    if (node->id == id) return i;
  }
  return -1;
}

int find_animation(const ANIMATION_LIST* list, int id, const double* key) {
  if (!list) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad animation list");
    return -1;
  }
  if (!key || id == -1) {
    if (g_lessEfficientWarnings++ == 0) OZV_REPORT(DEBUGR_LEVEL_ERROR, "using less efficient find_animation function");
    if (!key && id == -1) {
      if (g_invalidFindWarnings++ == 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalid find_animation arguments");
      return -1;
    }
  }
  const ANIMATION_NODE* node = list->pAnimations;
  for (int i = 0; i < list->iAnimations; ++i, node = node->pNext) {
    if (!node) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "pAnimations");
      return -1;
    }
    const bool idMatches = id == -1 || node->id == id;
    const bool keyMatches = !key || (node->key[0] == key[0] && node->key[1] == key[1] && node->key[2] == key[2]);
    if (idMatches && keyMatches) return i;
  }
  return -1;
}

int clear_animation_list(ANIMATION_LIST* list) {
  if (!list) return 0;
  ANIMATION_NODE* node = list->pAnimations;
  while (node && list->iAnimations > 0) {
    ANIMATION_NODE* next = node->pNext;
    remove_effect(node->effect);
    memory_free_ptr(node);
    list->iAnimations -= 1;
    node = next;
  }
  list->pAnimations = nullptr;
  if (list->iAnimations == 0) return 1;
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failure removing all attached animations");
  return 0;
}

void read_effect_list(EFFECT_ENTRY* entries, const EFFECT_KEY_ITEM* items, int count, const char* section,
                      const char* path) {
  if (!entries || !items || count <= 0) return;
  char sectionName[256];
  std::snprintf(sectionName, sizeof sectionName, "%s", section ? section : "effects");
  for (int i = 0; i < count; ++i) {
    char value[256] = {};
    char key[261];
    std::snprintf(key, sizeof key, "%.*s", 260, items[i].key);
    configuration_string_get_private(sectionName, key, value, sizeof value, path, TYPE_NONE);
    SUBSTRING parts[2] = {};
    parse_substrings_delimiter(value, parts, 2, ',');
    const char* name = parts[0].string && parts[0].length > 0 ? parts[0].string : items[i].defaultName;
    if (name && *name) {
      entries[i].name = string_duplicate(name);
      entries[i].flag = parts[1].string && parts[1].length > 0 ? 1 : items[i].defaultFlag;
    } else {
      entries[i].name = nullptr;
      entries[i].flag = 0;
    }
  }
}

void free_effect_list(EFFECT_ENTRY* entries, int count) {
  if (!entries) return;
  for (int i = 0; i < count; ++i) {
    if (entries[i].name) memory_free_ptr(entries[i].name);
    entries[i].name = nullptr;
    entries[i].flag = 0;
  }
}

char* unescape_cfg_text(const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(length + 1), &block, 1) != 0 || !block)
    return nullptr;
  char* out = static_cast<char*>(block);
  std::size_t o = 0;
  // Texts are UTF-8: no byte needs its neighbour to be copied whole, and no
  // escape letter can be part of a multi-byte sequence.
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < length) {
      const char e = text[i + 1];
      const char* put = nullptr;
      switch (e) {
        case '\\': put = "\\"; break;
        case 's': put = ";"; break;
        case '/': put = "/"; break;
        case 't': put = "\t"; break;
        case 'n': put = "\r\n"; break;
        default: break;
      }
      if (put) {
        for (; *put; ++put) out[o++] = *put;
        ++i;
        continue;
      }
    }
    out[o++] = c;
  }
  out[o] = '\0';
  return out;
}

char* construct_indexed_string_name(const char* name, int index) {
  if (!name) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "name != 0");
    return nullptr;
  }
  char suffix[16];
  const int n = std::snprintf(suffix, sizeof suffix, ".%d", index);
  if (n <= 0 || n >= static_cast<int>(sizeof suffix)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "indexed name suffix could not be formatted");
    return nullptr;
  }
  const std::size_t length = std::strlen(name);
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(length + n + 1), &block, 1) != 0 ||
      !block)
    return nullptr;
  char* out = static_cast<char*>(block);
  std::memcpy(out, name, length);
  std::memcpy(out + length, suffix, static_cast<std::size_t>(n) + 1);
  return out;
}

namespace {

bool read_exact(IStream* s, void* buffer, ULONG count) {
  ULONG done = 0;
  auto* p = static_cast<unsigned char*>(buffer);
  while (done < count) {
    ULONG n = 0;
    if (FAILED(s->Read(p + done, count - done, &n)) || n == 0) return false;
    done += n;
  }
  return true;
}

int scan_records(IStream* s, std::uint32_t id, void* buffer, std::uint32_t size) {
  // Lengths come from the file: a skip past its end is a failed seek, never
  // a seek the stream would have to satisfy.
  DWORD fileSize = 0;
  if (file_size_get(s, &fileSize) != 0) return 0;
  std::uint64_t at = 0;
  for (;;) {
    unsigned char header[8];
    if (!read_exact(s, header, sizeof header)) return 0;
    at += sizeof header;
    const auto recordId = LeLoad<std::uint32_t>(header);
    const auto length = LeLoad<std::uint32_t>(header + 4);
    if (recordId != id) {
      if (at + length > fileSize) return 0;
      LARGE_INTEGER move;
      move.QuadPart = length;
      if (FAILED(s->Seek(move, STREAM_SEEK_CUR, nullptr))) return 0;
      at += length;
      continue;
    }
    std::uint32_t count = size;
    if (length < size)
      count = length;
    else if (buffer)
      std::memset(buffer, 0, size);
    if (count == 0) return 1;
    if (!buffer) return 0;
    if (!read_exact(s, buffer, count)) {
      std::memset(buffer, 0, count);
      return 0;
    }
    return 1;
  }
}

}  // namespace

int air_record_read(const char* path, std::uint32_t id, void* buffer, std::uint32_t size) {
  if (!path) return 0;
  IStream* s = nullptr;
  if (file_open(&s, path, TYPE_AIR, OPEN_READ, nullptr) != 0 || !s) return 0;
  const int r = scan_records(s, id, buffer, size);
  s->Release();
  return r;
}

bool ThrottleKeyApply(std::uint32_t event, std::uint32_t data, const ThrottleKeyRules& rules, float* throttle) {
  // Scaled in double so that the 32-bit extremes stay exact.
  const double v = static_cast<std::int32_t>(data);
  const auto held = [&rules](double t) { return std::clamp(t, rules.low, rules.high); };
  const auto set = [&](double t) { return rules.holdSetValues ? held(t) : t; };
  double t = 0.0;
  switch (event) {
    case KEY_THROTTLE_FULL:
    case KEY_THROTTLE1_FULL: t = 1.0; break;
    case KEY_THROTTLE_INCR:
    case KEY_INCREASE_THROTTLE:
    case KEY_THROTTLE1_INCR: t = held(*throttle + rules.step); break;
    case KEY_THROTTLE_INCR_SMALL:
    case KEY_THROTTLE1_INCR_SMALL: t = held(*throttle + rules.smallStep); break;
    case KEY_THROTTLE_DECR:
    case KEY_DECREASE_THROTTLE:
    case KEY_THROTTLE1_DECR: t = held(*throttle - rules.step); break;
    case KEY_THROTTLE_DECR_SMALL:
    case KEY_THROTTLE1_DECR_SMALL: t = held(*throttle - rules.smallStep); break;
    case KEY_THROTTLE_CUT:
    case KEY_THROTTLE1_CUT: t = 0.0; break;
    case KEY_THROTTLE_SET:
    case KEY_THROTTLE1_SET: t = set(v / 16384.0); break;
    case KEY_AXIS_THROTTLE_SET:
    case KEY_AXIS_THROTTLE1_SET: t = set((v / 16384.0 + 1.0) * 0.5); break;
    default:
      if (event < KEY_THROTTLE_10 || event > KEY_THROTTLE_90) return false;
      t = (event - KEY_THROTTLE_10 + 1) / 10.0;
      break;
  }
  *throttle = static_cast<float>(t);
  return true;
}
