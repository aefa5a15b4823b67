// The handle table, stock objects, pens, brushes and the object calls that
// apply to every kind.
#include <cstring>

#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace detail {

std::recursive_mutex& gdi_mutex() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

namespace {

// A handle is (generation << 32) | (slot + 1): stale handles and values
// that were never handles are told apart from live ones, and no handle is
// small enough to be taken for a system colour index.
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Never destroyed: stock objects live as long as the process, and drawing
// may still happen while static objects are torn down.
std::vector<Slot>& slots() {
  static auto* s = new std::vector<Slot>;
  return *s;
}
std::vector<std::uint32_t>& free_slots() {
  static auto* f = new std::vector<std::uint32_t>;
  return *f;
}

bool decode(HGDIOBJ handle, std::uint32_t* index, std::uint32_t* generation) {
  const auto v = reinterpret_cast<std::uintptr_t>(handle);
  const auto low = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
  const auto high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32);
  if (low == 0 || high == 0) return false;
  *index = low - 1;
  *generation = high;
  return *index < slots().size();
}

}  // namespace

HGDIOBJ handle_add(Object* object) {
  auto& s = slots();
  std::uint32_t index;
  if (!free_slots().empty()) {
    index = free_slots().back();
    free_slots().pop_back();
  } else {
    if (s.size() >= 0xFFFFFFF0u) {
      delete object;
      return nullptr;
    }
    index = static_cast<std::uint32_t>(s.size());
    s.push_back(Slot{});
  }
  s[index].object = object;
  const std::uint64_t v = (static_cast<std::uint64_t>(s[index].generation) << 32) | (index + 1u);
  return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(v));
}

Object* handle_get(HGDIOBJ handle) {
  std::uint32_t index, generation;
  if (!decode(handle, &index, &generation)) return nullptr;
  const Slot& slot = slots()[index];
  if (slot.generation != generation || !slot.object || slot.object->deletePending) return nullptr;
  return slot.object;
}

Object* handle_get_any(HGDIOBJ handle) {
  std::uint32_t index, generation;
  if (!decode(handle, &index, &generation)) return nullptr;
  const Slot& slot = slots()[index];
  return slot.generation == generation ? slot.object : nullptr;
}

HGDIOBJ handle_of(const Object* object) {
  // Objects are few and this is used only when a DC lets an object go.
  auto& s = slots();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].object == object) {
      const std::uint64_t v = (static_cast<std::uint64_t>(s[i].generation) << 32) | (i + 1u);
      return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(v));
    }
  }
  return nullptr;
}

void handle_free(HGDIOBJ handle) {
  std::uint32_t index, generation;
  if (!decode(handle, &index, &generation)) return;
  Slot& slot = slots()[index];
  if (slot.generation != generation || !slot.object) return;
  delete slot.object;
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_slots().push_back(index);
}

void object_ref(HGDIOBJ handle) {
  if (Object* o = handle_get_any(handle)) ++o->refs;
}

void object_unref(HGDIOBJ handle) {
  Object* o = handle_get_any(handle);
  if (!o) return;
  if (o->refs > 0) --o->refs;
  if (o->refs == 0 && o->deletePending) handle_free(handle);
}

// ---- stock objects ----

namespace {

HGDIOBJ make_stock(Object* o) {
  o->stock = true;
  return handle_add(o);
}

HGDIOBJ stock_brush(COLORREF color, UINT style) {
  auto* b = new Brush;
  b->log.lbStyle = style;
  b->log.lbColor = color;
  return make_stock(b);
}

HGDIOBJ stock_pen(int style, COLORREF color) {
  auto* p = new Pen;
  p->log.lopnStyle = static_cast<UINT>(style);
  p->log.lopnWidth = POINT{style == PS_NULL ? 0 : 1, 0};
  p->log.lopnColor = color;
  return make_stock(p);
}

HGDIOBJ stock_font(LONG height, LONG weight, BYTE pitch, const char* face) {
  auto* f = new Font;
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfCharSet = ANSI_CHARSET;
  f->log.lfPitchAndFamily = pitch;
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return make_stock(f);
}

// The classic default scheme.
constexpr COLORREF kSysColors[] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
};
constexpr int kSysColorCount = static_cast<int>(sizeof(kSysColors) / sizeof(kSysColors[0]));

}  // namespace

HGDIOBJ stock_object(int index) {
  static HGDIOBJ table[18] = {};
  if (index < 0 || index >= 18) return nullptr;
  if (table[index]) return table[index];
  HGDIOBJ h = nullptr;
  switch (index) {
    case WHITE_BRUSH: h = stock_brush(RGB(255, 255, 255), BS_SOLID); break;
    case LTGRAY_BRUSH: h = stock_brush(RGB(192, 192, 192), BS_SOLID); break;
    case GRAY_BRUSH: h = stock_brush(RGB(128, 128, 128), BS_SOLID); break;
    case DKGRAY_BRUSH: h = stock_brush(RGB(64, 64, 64), BS_SOLID); break;
    case BLACK_BRUSH: h = stock_brush(RGB(0, 0, 0), BS_SOLID); break;
    case NULL_BRUSH: h = stock_brush(0, BS_NULL); break;
    case WHITE_PEN: h = stock_pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = stock_pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: h = stock_pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: h = stock_font(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New"); break;
    case ANSI_VAR_FONT: h = stock_font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: h = stock_font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"); break;
    case DEFAULT_GUI_FONT: h = stock_font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"); break;
    default: return nullptr;
  }
  table[index] = h;
  return h;
}

HGDIOBJ default_bitmap() {
  static HGDIOBJ h = nullptr;
  if (!h) {
    Bitmap* b = bitmap_new(1, 1, 1, true, false, 2);
    b->monoDefault = true;
    h = make_stock(b);
  }
  return h;
}

bool brush_color(HBRUSH brush, COLORREF* color, bool* valid) {
  *valid = false;
  const auto v = reinterpret_cast<std::uintptr_t>(brush);
  if (v >= 1 && v <= static_cast<std::uintptr_t>(kSysColorCount)) {
    *valid = true;
    *color = kSysColors[v - 1];
    return true;
  }
  Brush* b = handle_get_as<Brush>(brush, Kind::Brush);
  if (!b) return false;
  *valid = true;
  if (b->log.lbStyle != BS_SOLID) return false;
  *color = b->log.lbColor & 0xFFFFFF;
  return true;
}

}  // namespace detail

using namespace detail;

DWORD GetSysColor(int index) {
  return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  Lock lock(gdi_mutex());
  static HGDIOBJ brushes[kSysColorCount] = {};
  if (index < 0 || index >= kSysColorCount) return nullptr;
  if (!brushes[index]) brushes[index] = stock_brush(kSysColors[index], BS_SOLID);
  return static_cast<HBRUSH>(brushes[index]);
}

HGDIOBJ GetStockObject(int index) {
  Lock lock(gdi_mutex());
  return stock_object(index);
}

BOOL DeleteObject(HGDIOBJ object) {
  Lock lock(gdi_mutex());
  Object* o = handle_get(object);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedIn) return FALSE;
  if (o->refs > 0) {
    o->deletePending = true;
    return TRUE;
  }
  handle_free(object);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
  Lock lock(gdi_mutex());
  Object* o = handle_get(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Dc: return static_cast<Dc*>(o)->surfaceDc ? OBJ_DC : OBJ_MEMDC;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
  }
  return 0;
}

namespace {
int copy_out(const void* record, int recordSize, int size, LPVOID buffer) {
  if (!buffer) return recordSize;
  if (size < recordSize) return 0;
  std::memcpy(buffer, record, static_cast<std::size_t>(recordSize));
  return recordSize;
}
}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  Lock lock(gdi_mutex());
  Object* o = handle_get(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return copy_out(&static_cast<Pen*>(o)->log, sizeof(LOGPEN), size, buffer);
    case Kind::Brush: return copy_out(&static_cast<Brush*>(o)->log, sizeof(LOGBRUSH), size, buffer);
    case Kind::Font: return copy_out(&static_cast<Font*>(o)->log, sizeof(LOGFONTA), size, buffer);
    case Kind::Bitmap: {
      const auto* b = static_cast<Bitmap*>(o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->surf.width;
      ds.dsBm.bmHeight = b->surf.height;
      ds.dsBm.bmWidthBytes = static_cast<LONG>(b->surf.pitch < 0 ? -b->surf.pitch : b->surf.pitch);
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->surf.bpp);
      ds.dsBm.bmBits = b->dib ? b->memory : nullptr;
      // A DIB section answers with the whole DIBSECTION when there is room.
      if (b->dib && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
        ds.dsBmih = b->header;
        if (b->surf.bpp == 16 || b->surf.bpp == 32) {
          ds.dsBitfields[0] = b->surf.masks[0];
          ds.dsBitfields[1] = b->surf.masks[1];
          ds.dsBitfields[2] = b->surf.masks[2];
        }
        return copy_out(&ds, sizeof(DIBSECTION), size, buffer);
      }
      return copy_out(&ds.dsBm, sizeof(BITMAP), size, buffer);
    }
    case Kind::Dc:
    case Kind::Region: return 0;
  }
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color & 0xFFFFFF, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  Lock lock(gdi_mutex());
  auto* b = new Brush;
  b->log = *brush;
  b->log.lbHatch = 0;
  return static_cast<HBRUSH>(handle_add(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  Lock lock(gdi_mutex());
  auto* p = new Pen;
  p->log.lopnStyle = static_cast<UINT>(style);
  // Wide pens draw solid, as the system's cosmetic styles are one pixel.
  if (width < 0) width = 0;
  if (width > 4096) width = 4096;
  if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) p->log.lopnStyle = PS_SOLID;
  p->log.lopnWidth = POINT{width, 0};
  p->log.lopnColor = color & 0xFFFFFF;
  return static_cast<HPEN>(handle_add(p));
}

}  // namespace plat::gdi
