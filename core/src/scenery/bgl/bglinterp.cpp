#include "core/src/scenery/bgl/bglinterp.h"

#include "core/src/scenery/bgl/bglvars.h"
#include "core/src/scenery/bgl/bglview.h"

#include <bit>
#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/api/latlonalt.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bgl_services.h"

OZV_DBG_OBJ(0);

namespace {

struct SizeRule {
  std::uint16_t base;
  std::uint8_t countOffset;
  std::uint8_t elementSize;
};

constexpr SizeRule kSizes[kBglOpcodeCount] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) {base, off, elem},
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};

constexpr const char* kNames[kBglOpcodeCount] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) name,
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};

// The run in progress: its extent, nesting, records spent and whether it has
// been given up (which unwinds every nested level).
struct Run {
  std::uint8_t* begin = nullptr;
  std::uint8_t* end = nullptr;
  int depth = 0;
  std::uint32_t steps = 0;
  bool failed = false;
};
Run s_run;
std::uint8_t* s_listBase = nullptr;
bool s_verified[kBglOpcodeCount][3] = {};
bool s_slotReported[kBglOpcodeCount] = {};
BglHandler s_slots[kBglOpcodeCount][3] = {};
// The record the loop just sized, so skip handlers need not size it again.
const std::uint8_t* s_sizedRecord = nullptr;
std::uint64_t s_sizedSize = 0;

std::uint64_t size_of(const std::uint8_t* record, std::size_t left) {
  return record == s_sizedRecord ? s_sizedSize : bgl_record_size(record, left);
}

void give_up(const char* why) {
  if (s_run.failed) return;
  s_run.failed = true;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list run ended: %s", why);
}

std::size_t available(const std::uint8_t* p) {
  if (!s_run.begin || p < s_run.begin || p >= s_run.end) return 0;
  return static_cast<std::size_t>(s_run.end - p);
}

// record + rel when that lies inside the run; null otherwise.
std::uint8_t* target(std::uint8_t* record, std::int64_t rel) {
  const std::int64_t at = (record - s_run.begin) + rel;
  if (at < 0 || at >= s_run.end - s_run.begin) return nullptr;
  return s_run.begin + at;
}

void run_loop(std::uint8_t* list, IG2D* device);
int dispatch(BglContext* context, unsigned opcode);

int h_stop(BglContext*) { return 1; }

int flow_jump(BglContext* c, std::int64_t rel) {
  std::uint8_t* to = target(c->pbgl, rel);
  if (!to) {
    give_up("jump outside its list");
    return 1;
  }
  c->pbgl = to;
  return 0;
}
int h_jump16(BglContext* c) { return flow_jump(c, LeLoad<std::int16_t>(c->pbgl + 2)); }
int h_jump32(BglContext* c) { return flow_jump(c, LeLoad<std::int32_t>(c->pbgl + 2)); }

int flow_call(BglContext* c, std::int64_t rel) {
  std::uint8_t* record = c->pbgl;
  std::uint8_t* to = target(record, rel);
  if (!to) {
    give_up("call outside its list");
    return 1;
  }
  c->pbgl = record + size_of(record, available(record));
  run_loop(to, c->device);
  return 0;
}
int h_call16(BglContext* c) { return flow_call(c, LeLoad<std::int16_t>(c->pbgl + 2)); }
int h_call32(BglContext* c) { return flow_call(c, LeLoad<std::int32_t>(c->pbgl + 2)); }

int h_slot(BglContext* c) {
  const unsigned opcode = LeLoad<std::uint16_t>(c->pbgl);
  if (BglHandler h = s_slots[opcode][g_nBglMode]) return h(c);
  // Stepping over a guard (CASE, IFIN*) would run the code it guards: end.
  if (!s_slotReported[opcode]) {
    s_slotReported[opcode] = true;
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "BGL opcode %s (%u) has no handler here; list ended", kNames[opcode], opcode);
  }
  return 1;
}

int h_list(BglContext* c) {
  std::uint8_t* list = c->pbgl;
  if (LeLoad<std::uint16_t>(list + 4) != 0 && LeLoad<std::uint16_t>(list + 6) == 0 && !initialize_bgl_list(list))
    return 1;
  return flow_jump(c, LeLoad<std::uint16_t>(list + 2));
}

int h_select(BglContext* c) {
  std::uint8_t* record = c->pbgl;
  const std::uint16_t variable = LeLoad<std::uint16_t>(record + 2);
  const std::uint16_t mask = LeLoad<std::uint16_t>(record + 4);
  unsigned index = mask;
  if (variable != 0) {
    const std::uint16_t value = g_BglServices.VarRead16 ? g_BglServices.VarRead16(variable) : 0;
    index = mask ? static_cast<unsigned>((value & mask) >> std::countr_zero(mask)) : 0;
  }
  c->pbgl = record + 10;
  std::uint8_t* list = target(record, LeLoad<std::int32_t>(record + 6));
  const std::size_t room = available(list);
  if (!list || room < 6 || LeLoad<std::uint16_t>(list) != BGLOP_LIST || bgl_record_size(list, room) > room) {
    give_up("SELECT without its LIST");
    return 1;
  }
  const unsigned count = LeLoad<std::uint16_t>(list + 4);
  if (count == 0) return 0;
  if (LeLoad<std::uint16_t>(list + 6) == 0 && !initialize_bgl_list(list)) return 1;
  if (index > count - 1) index = count - 1;
  BglContext element{target(list, LeLoad<std::uint16_t>(list + 6 + 2 * index)), c->device};
  if (!element.pbgl) {
    give_up("list element outside its list");
    return 1;
  }
  // The element runs as one record in a context of its own; its end is not ours.
  if (s_run.depth >= kBglMaxDepth) {
    give_up("calls nested too deep");
    return 1;
  }
  ++s_run.depth;
  const std::size_t left = available(element.pbgl);
  const unsigned opcode = left >= 2 ? LeLoad<std::uint16_t>(element.pbgl) : 0xFFFF;
  const std::uint64_t size = bgl_record_size(element.pbgl, left);
  if (opcode > 200 || size == 0 || size > left)
    give_up("list element is not a record");
  else {
    s_sizedRecord = element.pbgl;
    s_sizedSize = size;
    dispatch(&element, opcode);
  }
  --s_run.depth;
  return 0;
}

int h_vfile_marker(BglContext* c) {
  if (!g_bBglFileMarkerFixed) {
    bool ok = false;
    const std::uint32_t value = g_BglServices.VarRead32 ? g_BglServices.VarRead32(LeLoad<std::uint16_t>(c->pbgl + 2), &ok) : 0;
    g_uBglFileMarker = ok ? value : 0;
    g_uBglFileMarkerCompanion = 0;
  }
  c->pbgl += 4;
  return 0;
}

int h_reject(BglContext* c) {
  std::uint8_t* r = c->pbgl;
  float scale = 0.0f;
  float eye[3] = {};
  // Without a device or an object frame everything counts as possibly seen.
  if (c->device && g_G3dServices.BglObjectFrame && g_G3dServices.BglObjectFrame(&scale, eye)) {
    const float half = static_cast<float>(LeLoad<std::uint16_t>(r + 10)) * scale;
    const int seen = bgl_device_box_test(c->device, LeLoad<std::int16_t>(r + 4) * scale - eye[0],
                                         LeLoad<std::int16_t>(r + 6) * scale - eye[1],
                                         LeLoad<std::int16_t>(r + 8) * scale - eye[2], half, half, half);
    if (seen == BGL_VIEW_OUTSIDE) return h_jump16(c);
  }
  c->pbgl += 12;
  return 0;
}

int h_bao_library(BglContext* c) {
  LeStore<std::uint16_t>(c->pbgl, BGLOP_JUMP);
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "BAO overlay converted to JUMP");
  return h_jump16(c);
}

int h_own(BglContext* c) {
  switch (LeLoad<std::uint16_t>(c->pbgl)) {
    case BGLOP_LIST: return h_list(c);
    case BGLOP_SELECT: return h_select(c);
    case BGLOP_VFILE_MARKER: return h_vfile_marker(c);
    case BGLOP_REJECT: return h_reject(c);
    case BGLOP_BAO_LIBRARY: return h_bao_library(c);
    default: return bgl_skip(c);
  }
}

#define CELL_STOP h_stop
#define CELL_SKIP bgl_skip
#define CELL_OBSOLETE bgl_obsolete
#define CELL_JUMP16 h_jump16
#define CELL_JUMP32 h_jump32
#define CELL_CALL16 h_call16
#define CELL_CALL32 h_call32
#define CELL_OWN h_own
#define CELL_SLOT h_slot
constexpr BglHandler kHandlers[kBglOpcodeCount * 3] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) CELL_##d, CELL_##a, CELL_##q,
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};
constexpr bool kIsSlot[kBglOpcodeCount * 3] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) CELL_##d == h_slot, CELL_##a == h_slot, CELL_##q == h_slot,
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};

int dispatch(BglContext* context, unsigned opcode) {
  const int mode = g_nBglMode;
  if (g_bBglAssertNonDebugged && !s_verified[opcode][mode]) {
    s_verified[opcode][mode] = true;
    OZV_REPORT_F(DEBUGR_LEVEL_ERRORBOX, "BGL OPCODE %s (%04x) needs debuged", kNames[opcode], opcode);
  }
  return kHandlers[opcode * 3 + mode](context);
}

bool runway_only_runs(unsigned opcode) {
  return opcode == BGLOP_EOF || opcode == BGLOP_JUMP || opcode == BGLOP_RETURN || opcode == BGLOP_POLYGON_RUNWAY ||
         opcode == BGLOP_TEXTURE_RUNWAY || opcode == BGLOP_NEW_RUNWAY;
}

void run_loop(std::uint8_t* list, IG2D* device) {
  if (s_run.failed) return;
  if (s_run.depth >= kBglMaxDepth) {
    give_up("calls nested too deep");
    return;
  }
  ++s_run.depth;
  BglContext context{list, device};
  while (!s_run.failed) {
    std::uint8_t* p = context.pbgl;
    const std::size_t left = available(p);
    if (left < 2) {
      give_up("record outside its list");
      break;
    }
    if (++s_run.steps > g_uBglStepBudget) {
      give_up("too many records run");
      break;
    }
    const unsigned opcode = LeLoad<std::uint16_t>(p);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "Mode pBgl:OPCODE = %d %08x:%03x\n", g_nBglMode,
              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)), opcode);
    if (opcode > 200) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Bad BGL opcode 0x%04X\nibp = 0x%08X\noffset=0x%08X", opcode,
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)),
                   static_cast<unsigned>(p - (s_listBase ? s_listBase : s_run.begin)));
      break;
    }
    const std::uint64_t size = bgl_record_size(p, left);
    if (size == 0 || size > left) {
      give_up("record runs past its list");
      break;
    }
    s_sizedRecord = p;
    s_sizedSize = size;
    if (g_bBglRunwaysOnly && g_nBglMode == BGL_MODE_DRAW && !runway_only_runs(opcode)) {
      context.pbgl = p + size;
      continue;
    }
    if (dispatch(&context, opcode)) break;
  }
  --s_run.depth;
}

}  // namespace

std::size_t bgl_run_room(const std::uint8_t* p) { return available(p); }

const char* bgl_opcode_name(unsigned opcode) { return opcode < kBglOpcodeCount ? kNames[opcode] : ""; }

std::uint64_t bgl_record_size(const std::uint8_t* record, std::size_t available) {
  if (available < 2) return 0;
  const unsigned opcode = LeLoad<std::uint16_t>(record);
  if (opcode > 200) return 2;
  const SizeRule& rule = kSizes[opcode];
  std::uint64_t size = rule.base;
  if (rule.elementSize) {
    if (rule.countOffset + 2u > available) return 0;
    size = (size + std::uint64_t{rule.elementSize} * LeLoad<std::uint16_t>(record + rule.countOffset) + 1) & ~1ull;
  }
  if (opcode == BGLOP_ELEVATION_MAP || opcode == BGLOP_TILED_ELEVATION_MAP ||
      opcode == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP) {
    const std::size_t header = opcode == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP ? 24 : 6;
    if (available < header) return 0;
    const std::uint64_t rows = LeLoad<std::uint16_t>(record + 2);
    const std::uint64_t columns = LeLoad<std::uint16_t>(record + 4);
    const std::uint64_t cell = opcode == BGLOP_ELEVATION_MAP ? 4 : 2;
    size += (cell * columns + cell) * (rows + 1);
    if (opcode == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP) {
      const std::int32_t s = LeLoad<std::int32_t>(record + 20);
      const std::int32_t shifted = s >> 18;
      const std::int64_t f1 = shifted > 256 ? shifted / 256 : 1;
      const std::int32_t bits = ((s >> 4) & 0x3FFF) ^ 0x2000;
      const std::int32_t signed14 = bits - 0x2000;
      const std::int64_t f2 = signed14 > 256 ? signed14 / 256 : 1;
      size += (columns * rows * static_cast<std::uint64_t>(f1 * f2) + 1) & ~1ull;
    }
  }
  return size;
}

std::uint8_t* bgl_next(std::uint8_t* record) {
  const std::size_t left = available(record);
  const std::uint64_t size = bgl_record_size(record, left);
  return size == 0 || size > left ? nullptr : record + size;
}

bool bgl_handler_set(unsigned opcode, int mode, BglHandler handler) {
  if (opcode >= kBglOpcodeCount || mode < 0 || mode > 2 || !kIsSlot[opcode * 3 + mode]) return false;
  s_slots[opcode][mode] = handler;
  return true;
}

int bgl_jump(BglContext* context, std::int64_t offset) { return flow_jump(context, offset); }

int bgl_skip(BglContext* context) {
  context->pbgl += size_of(context->pbgl, available(context->pbgl));
  return 0;
}

int bgl_obsolete(BglContext* context) {
  OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Obsolete BGL command.  Object terminated");
  LeStore<std::uint16_t>(context->pbgl, BGLOP_RETURN);
  return 1;
}

bool initialize_bgl_list(std::uint8_t* list) {
  const unsigned count = LeLoad<std::uint16_t>(list + 4);
  std::uint8_t* at = list;
  for (unsigned k = 0; k < count; ++k) {
    std::uint8_t* next = bgl_next(at);
    if (!next || next - list > 0xFFFF) {
      give_up("LIST elements run past its list");
      return false;
    }
    at = next;
    LeStore<std::uint16_t>(list + 6 + 2 * k, static_cast<std::uint16_t>(at - list));
  }
  std::uint8_t* after = count ? bgl_next(at) : at + bgl_record_size(at, available(at));
  if (!after || after - list != LeLoad<std::uint16_t>(list + 2)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad list end");
  return true;
}

void dsplup5(std::uint8_t* list, IG2D* device) {
  OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!");
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n");
  if (!s_run.begin) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Display list code run outside any list");
    return;
  }
  run_loop(list, device);
}

void bgl_run_list(std::uint8_t* list, std::size_t size, IG2D* device) {
  if (!list || size == 0) return;
  const Run saved = s_run;
  s_run = Run{list, list + size, 0, 0, false};
  if (g_nBglMode < BGL_MODE_DRAW || g_nBglMode > BGL_MODE_QUERY) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Display list run in unknown mode %d", g_nBglMode);
  } else {
    dsplup5(list, device);
  }
  s_run = saved;
  s_sizedRecord = nullptr;
}

void bgl_interpret_internal(std::uint8_t* list, std::size_t size, std::uint8_t* instance, std::size_t instanceSize,
                            IG2D* device) {
  bgl_vars_begin_run(instance, instanceSize);
  std::uint8_t* savedBase = s_listBase;
  s_listBase = list;
  bgl_run_list(list, size, device);
  s_listBase = savedBase;
}

void bgl_position_to_lla(const std::uint8_t* packed, LATLONALT* result) {
  const double packedLon = LeLoad<std::int32_t>(packed);
  const double packedLat = LeLoad<std::int32_t>(packed + 4);
  const double latDegrees = 90.0 - packedLat * 180.0 / 536870912.0;
  result->lat = std::llround(latDegrees * 111130.55555555556 * 65536.0) * 65536;
  const double lonDegrees = packedLon * 360.0 / (3.0 * 268435456.0) - 180.0;
  const auto angle = static_cast<std::uint32_t>(static_cast<std::int64_t>(lonDegrees * (4294967296.0 / 360.0)));
  result->lon = static_cast<std::int64_t>(static_cast<std::uint64_t>(angle) << 32);
  const float metres = static_cast<float>(LeLoad<std::int32_t>(packed + 8)) * 0.001f;
  result->alt = std::llround(static_cast<double>(metres) * 65536.0) * 65536;
}
