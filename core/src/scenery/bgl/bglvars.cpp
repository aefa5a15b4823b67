#include "core/src/scenery/bgl/bglvars.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bgl_services.h"

namespace {

// A block tokens are offsets into; null for global tokens.
struct Block {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
};

Block s_varBase;
Block s_instanceBase;
Block s_relativeBase;
Block s_override;
bool s_overridePending = false;

// Kinds of the global table: a word of the state area, no storage (the
// zero scratch), or a getter.
enum Kind : std::uint8_t { kArea = 1, kZero = 4, kGetter = 5 };
enum Getter : std::uint8_t { gNone, gBeacon };
struct Entry {
  std::uint16_t token;
  Kind kind;
  std::uint16_t place;  // area offset, or the getter
};

// Words other modules write and display lists read, and the lists' own
// scratch words; tokens that name bytes of one word share it.
constexpr std::size_t kAreaSize = 256;
std::uint8_t s_area[kAreaSize];
std::uint8_t s_zero[32];

constexpr Entry kTable[] = {
    {74, kZero, 0},      {76, kZero, 0},      {80, kZero, 0},      {82, kZero, 0},      {84, kZero, 0},
    {86, kZero, 0},      {94, kZero, 0},      {112, kZero, 0},     {122, kZero, 0},     {124, kZero, 0},
    {126, kZero, 0},     {144, kZero, 0},     {640, kArea, 0},     {642, kGetter, gBeacon},
    {644, kGetter, gNone}, {648, kZero, 0},   {650, kArea, 4},     {652, kArea, 6},     {668, kGetter, gNone},
    {670, kGetter, gNone}, {672, kGetter, gNone}, {678, kArea, 8}, {750, kArea, 12},    {751, kArea, 13},
    {752, kArea, 14},    {756, kGetter, gNone}, {778, kGetter, gBeacon}, {780, kGetter, gBeacon},
    {782, kGetter, gBeacon}, {784, kGetter, gBeacon}, {786, kArea, 16}, {788, kArea, 18}, {790, kArea, 20},
    {792, kArea, 22},    {794, kArea, 24},    {824, kArea, 28},    {826, kArea, 32},    {827, kArea, 33},
    {828, kArea, 34},    {830, kZero, 0},     {832, kArea, 40},    {834, kArea, 42},    {836, kArea, 44},
    {838, kArea, 48},    {840, kArea, 52},    {842, kZero, 0},     {846, kGetter, gNone}, {848, kArea, 56},
    {864, kArea, 60},    {866, kGetter, gNone}, {867, kGetter, gNone}, {868, kArea, 48}, {870, kArea, 62},
    {872, kArea, 64},    {874, kArea, 66},    {876, kArea, 68},    {878, kArea, 70},    {880, kArea, 72},
    {882, kArea, 74},    {884, kArea, 76},    {886, kArea, 78},    {888, kArea, 80},    {890, kGetter, gNone},
    {892, kGetter, gNone}, {894, kGetter, gNone}, {896, kGetter, gNone}, {898, kGetter, gNone},
    {900, kGetter, gNone}, {902, kGetter, gNone}, {904, kGetter, gNone}, {905, kGetter, gNone},
    {906, kGetter, gNone}, {908, kGetter, gNone}, {910, kGetter, gNone}, {912, kArea, 84},
    {1532, kGetter, gNone}, {1784, kGetter, gNone}, {1980, kGetter, gNone}, {1982, kGetter, gNone},
    {1984, kGetter, gNone}, {1986, kGetter, gNone}, {1988, kGetter, gNone}, {1990, kGetter, gNone},
    {2004, kGetter, gNone}, {2880, kGetter, gNone}, {3186, kGetter, gNone}, {3188, kGetter, gNone},
    {3190, kGetter, gNone}, {5822, kGetter, gNone}, {7072, kArea, 88}, {7078, kArea, 96}, {7084, kArea, 104},
    {7090, kArea, 112},  {7094, kArea, 116},  {7098, kArea, 120},  {7144, kArea, 128},  {7880, kArea, 200},
    {9219, kGetter, gNone}, {9220, kGetter, gNone},
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 99);
constexpr std::size_t kLastPlaceRoom = 8;  // the widest read a token gets here

// Beacon state: pattern, phases A-D, countdown.
std::uint16_t s_pattern = 1;
std::uint16_t s_phase[4] = {};
int s_countdown = 2;
std::uint32_t s_beaconWord = 0;

int getvar_beacon(std::uint16_t token, std::uint8_t** out) {
  // The phase offset of the current object's position belongs to the 3D
  // engine; without it every object flashes in step.
  const unsigned s = 0;
  std::uint32_t v;
  if (token == 642) {
    v = static_cast<std::uint32_t>(s_pattern) << (s & 15);
    if (v > 0xFFFF) v >>= 16;
  } else {
    v = static_cast<std::uint16_t>(s_phase[(token - 778) / 2] + s);
  }
  s_beaconWord = (v & 0xFFFF) * 0x10001u;
  *out = reinterpret_cast<std::uint8_t*>(&s_beaconWord);
  return 1;
}

// Sets `into` from a base operand of a record; false for an operand that
// names an absolute address, which list data may not give.
bool base_from_operand(std::uint32_t operand, std::uint8_t* record, Block* into, bool setsRelative) {
  if (operand == 0) {
    *into = Block{};
  } else if (operand == 1) {
    *into = s_relativeBase;
  } else if (operand <= 0x7FFF) {
    const std::size_t room = bgl_run_room(record);
    *into = operand < room ? Block{record + operand, room - operand} : Block{};
    if (setsRelative) s_relativeBase = *into;
  } else {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list base 0x%08X is an absolute address; global tokens used", operand);
    *into = Block{};
    return false;
  }
  return true;
}

int h_var_base_32(BglContext* c) {
  base_from_operand(LeLoad<std::uint32_t>(c->pbgl + 2), c->pbgl, &s_varBase, true);
  c->pbgl += 6;
  return 0;
}

int h_override(BglContext* c) {
  base_from_operand(LeLoad<std::uint32_t>(c->pbgl + 2), c->pbgl, &s_override, false);
  s_overridePending = true;
  c->pbgl += 6;
  return 0;
}

int h_var_seg(BglContext* c) {
  if (LeLoad<std::uint16_t>(c->pbgl + 2) != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL VAR_SEG op misuse");
  s_varBase = Block{};
  c->pbgl += 4;
  return 0;
}

int h_setwrd(BglContext* c) {
  // The writes of tokens 644 and 648 that reach the user aircraft wait for
  // the simulation's entry points here.
  const Block saved = s_varBase;
  if (LeLoad<std::uint16_t>(c->pbgl) == BGLOP_SETWORD_LOW64K) s_varBase = Block{};
  std::uint8_t* at = nullptr;
  if (getvar(LeLoad<std::uint16_t>(c->pbgl + 2), &at)) LeStore<std::int16_t>(at, LeLoad<std::int16_t>(c->pbgl + 4));
  s_varBase = saved;
  c->pbgl += 6;
  return 0;
}

int h_movwrd(BglContext* c) {
  const std::uint16_t opcode = LeLoad<std::uint16_t>(c->pbgl);
  const std::uint16_t destination = LeLoad<std::uint16_t>(c->pbgl + 2);
  const std::uint16_t source = LeLoad<std::uint16_t>(c->pbgl + 4);
  const Block saved = s_varBase;
  std::uint8_t* from = nullptr;
  std::uint8_t* to = nullptr;
  auto global = [&](std::uint16_t token, std::uint8_t** out) {
    const Block keep = s_varBase;
    const bool pending = s_overridePending;
    s_varBase = Block{};
    s_overridePending = false;
    const int ok = getvar(token, out);
    s_varBase = keep;
    s_overridePending = pending;
    return ok;
  };
  std::uint16_t value = 0;
  if (opcode == BGLOP_MOVWRD) {
    s_varBase = Block{};
    if (getvar(source, &from)) {
      value = LeLoad<std::uint16_t>(from);
      if (getvar(destination, &to)) LeStore<std::uint16_t>(to, value);
    }
  } else if (opcode == BGLOP_VAR2LOW64K) {
    if (getvar(source, &from)) {
      value = LeLoad<std::uint16_t>(from);
      if (global(destination, &to)) LeStore<std::uint16_t>(to, value);
    }
  } else if (global(source, &from)) {
    value = LeLoad<std::uint16_t>(from);
    if (getvar(destination, &to)) LeStore<std::uint16_t>(to, value);
  }
  s_varBase = saved;
  c->pbgl += 6;
  return 0;
}

// Resolves (base operand, token) of a record into an address of `width`
// bytes; the zero scratch when it cannot.
std::uint8_t* resolve(std::uint32_t baseOperand, std::uint16_t token, std::uint8_t* record, std::size_t width) {
  std::uint8_t* at = s_zero;
  if (base_from_operand(baseOperand, record, &s_varBase, true) && getvar(token, &at, width)) return at;
  return s_zero;
}

int h_mod(BglContext* c) {
  std::uint8_t* r = c->pbgl;
  const Block saved[3] = {s_varBase, s_relativeBase, s_instanceBase};
  const std::uint16_t a = LeLoad<std::uint16_t>(resolve(LeLoad<std::uint32_t>(r + 2), LeLoad<std::uint16_t>(r + 6), r, 2));
  const std::uint16_t b =
      LeLoad<std::uint16_t>(resolve(LeLoad<std::uint32_t>(r + 18), LeLoad<std::uint16_t>(r + 22), r, 2));
  std::uint8_t* out = resolve(LeLoad<std::uint32_t>(r + 10), LeLoad<std::uint16_t>(r + 14), r, 2);
  // A divisor of 0 gives 0.
  LeStore<std::uint16_t>(out, b ? static_cast<std::uint16_t>(a % b) : 0);
  s_varBase = saved[0];
  s_relativeBase = saved[1];
  s_instanceBase = saved[2];
  c->pbgl += 26;
  return 0;
}

int h_interpolate(BglContext* c) {
  std::uint8_t* r = c->pbgl;
  const Block saved[3] = {s_varBase, s_relativeBase, s_instanceBase};
  const std::int16_t x =
      LeLoad<std::int16_t>(resolve(LeLoad<std::uint32_t>(r + 2), LeLoad<std::uint16_t>(r + 6), r, 2));
  std::uint8_t* out = resolve(LeLoad<std::uint32_t>(r + 8), LeLoad<std::uint16_t>(r + 12), r, 2);
  std::uint8_t* table = resolve(LeLoad<std::uint32_t>(r + 14), LeLoad<std::uint16_t>(r + 18), r, 2);
  const unsigned count = LeLoad<std::uint16_t>(table);
  // The whole table must lie in the block it was found in.
  const Block in = s_varBase.base ? s_varBase : Block{s_area, kAreaSize};
  const bool fits = count > 0 && table >= in.base && table < in.base + in.size &&
                    static_cast<std::size_t>(table - in.base) + 2 + 4u * count <= in.size;
  if (fits) {
    auto X = [&](unsigned i) { return LeLoad<std::int16_t>(table + 2 + 4 * i); };
    auto Y = [&](unsigned i) { return LeLoad<std::int16_t>(table + 4 + 4 * i); };
    bool done = true;
    std::int16_t y = 0;
    if (x <= X(0)) {
      y = Y(0);
    } else if (x >= X(count - 1)) {
      y = Y(count - 1);
    } else {
      done = false;
      for (unsigned i = 0; i < count && !done; ++i) {
        if (x == X(i)) {
          y = Y(i);
          done = true;
        } else if (x < X(i)) {
          const float t = static_cast<float>(x - X(i - 1)) / static_cast<float>(X(i) - X(i - 1));
          y = static_cast<std::int16_t>(Y(i - 1) + static_cast<int>(t * static_cast<float>(Y(i) - Y(i - 1))));
          done = true;
        }
      }
      if (!done) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL interpolate error");
    }
    if (done) LeStore<std::int16_t>(out, y);
  }
  // A table of no points leaves the output as it was.
  s_varBase = saved[0];
  s_relativeBase = saved[1];
  s_instanceBase = saved[2];
  c->pbgl += 20;
  return 0;
}

std::uint16_t read16(std::uint16_t token) {
  std::uint8_t* at = nullptr;
  getvar(token, &at);
  return LeLoad<std::uint16_t>(at);
}
std::uint32_t read32(std::uint16_t token, bool* ok) {
  std::uint8_t* at = nullptr;
  *ok = getvar(token, &at, 4) != 0;
  return LeLoad<std::uint32_t>(at);
}

struct Slot {
  std::uint16_t opcode;
  BglHandler handler;
};
constexpr Slot kSlots[] = {
    {BGLOP_SETWRD, h_setwrd},           {BGLOP_SETWORD_LOW64K, h_setwrd}, {BGLOP_MOVWRD, h_movwrd},
    {BGLOP_VAR2LOW64K, h_movwrd},       {BGLOP_LOW64K2VAR, h_movwrd},     {BGLOP_VAR_BASE_32, h_var_base_32},
    {BGLOP_OVERRIDE, h_override},       {BGLOP_VAR_SEG, h_var_seg},       {BGLOP_MOD, h_mod},
    {BGLOP_INTERPOLATE, h_interpolate},
};

}  // namespace

int getvar(std::uint16_t token, std::uint8_t** out, std::size_t width) {
  std::memset(s_zero, 0, sizeof s_zero);
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Return variable address passed to getvar is NULL");
    return 0;
  }
  *out = s_zero;
  const Block base = s_overridePending ? s_override : s_varBase;
  s_overridePending = false;
  if (base.base) {
    if (std::size_t{token} + width > base.size) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list token %u reaches past its block of %zu bytes", token, base.size);
      return 0;
    }
    *out = base.base + token;
    return 1;
  }
  for (const Entry& e : kTable) {
    if (e.token != token) continue;
    if (width > kLastPlaceRoom) return 0;
    switch (e.kind) {
      case kArea: *out = s_area + e.place; return 1;
      case kZero: return 1;
      case kGetter:
        // Getters whose sources are not built give the zero scratch.
        return e.place == gBeacon ? getvar_beacon(token, out) : 0;
    }
  }
  if (g_nBglMode != BGL_MODE_ANALYSIS) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad BGL global variable token");
  return 0;
}

void getvar_init() {
  std::uint16_t previous = 0;
  for (const Entry& e : kTable) {
    if (e.token <= previous) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BGL global getvar table not in numeric order");
    previous = e.token;
  }
  for (int mode = 0; mode < 3; ++mode)
    for (const Slot& s : kSlots) bgl_handler_set(s.opcode, mode, s.handler);
  g_BglServices.VarRead16 = read16;
  g_BglServices.VarRead32 = read32;
}

void getvar_deinit() {
  for (int mode = 0; mode < 3; ++mode)
    for (const Slot& s : kSlots) bgl_handler_set(s.opcode, mode, nullptr);
  g_BglServices = BglServices{};
}

void bgl_vars_begin_run(std::uint8_t* instance, std::size_t instanceSize) {
  s_varBase = s_instanceBase = instance ? Block{instance, instanceSize} : Block{};
  s_relativeBase = Block{};
  s_overridePending = false;
}

void bgl_beacon_tick() {
  if (--s_countdown > 0) return;
  s_pattern = static_cast<std::uint16_t>((s_pattern << 1) | (s_pattern >> 15));
  const std::uint16_t steps[4] = {0x0506, 0x0708, 0x090A, 0x0B0C};
  for (int i = 0; i < 4; ++i) s_phase[i] = static_cast<std::uint16_t>(s_phase[i] + steps[i]);
  s_countdown = 2;
}

std::uint16_t bgl_beacon_pattern() { return s_pattern; }
