// Device contexts: memory DCs, surface DCs for the window layer, their
// attributes, saved states, object selection and clipping.
#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace detail {

Dc::~Dc() { delete surfaceBitmap; }

Dc* dc_get(HDC dc) { return handle_get_as<Dc>(dc, Kind::Dc); }

Bitmap* dc_bitmap(Dc* dc) {
  if (dc->surfaceDc) return dc->surfaceBitmap;
  Object* o = handle_get_any(dc->st.bitmap);
  if (o && o->kind == Kind::Bitmap) return static_cast<Bitmap*>(o);
  return static_cast<Bitmap*>(handle_get_any(default_bitmap()));
}

Font* dc_font(Dc* dc) {
  Object* o = handle_get_any(dc->st.font);
  if (o && o->kind == Kind::Font) return static_cast<Font*>(o);
  return static_cast<Font*>(handle_get_any(stock_object(SYSTEM_FONT)));
}

namespace {

void device_bounds(Dc* dc, pixman_region32_t* out) {
  const Bitmap* b = dc_bitmap(dc);
  region_set_rect(out, -dc->origin.x, -dc->origin.y, b->surf.width - dc->origin.x,
                  b->surf.height - dc->origin.y);
}

void state_ref(const DcState& s) {
  object_ref(s.bitmap);
  object_ref(s.brush);
  object_ref(s.pen);
  object_ref(s.font);
}
void state_unref(const DcState& s) {
  object_unref(s.bitmap);
  object_unref(s.brush);
  object_unref(s.pen);
  object_unref(s.font);
}

Dc* new_dc() {
  auto* d = new Dc;
  d->st.brush = stock_object(WHITE_BRUSH);
  d->st.pen = stock_object(BLACK_PEN);
  d->st.font = stock_object(SYSTEM_FONT);
  return d;
}

// The clip region, or the whole DC when there is none, to narrow further.
void clip_or_bounds(Dc* dc, pixman_region32_t* out) {
  if (dc->st.hasClip) pixman_region32_copy(out, &dc->st.clip.r);
  else device_bounds(dc, out);
}

}  // namespace

void dc_clip(Dc* dc, pixman_region32_t* out) {
  device_bounds(dc, out);
  if (dc->hasVisible) pixman_region32_intersect(out, out, &dc->visible.r);
  if (dc->st.hasClip) pixman_region32_intersect(out, out, &dc->st.clip.r);
}

}  // namespace detail

using namespace detail;

HDC CreateCompatibleDC(HDC like) {
  Lock lock(gdi_mutex());
  if (like && !dc_get(like)) return nullptr;
  Dc* d = new_dc();
  d->st.bitmap = default_bitmap();
  state_ref(d->st);
  return static_cast<HDC>(handle_add(d));
}

HDC CreateSurfaceDC(void* bits, int width, int height, int pitch) {
  if (!bits || width <= 0 || height <= 0 || width > kCoordLimit || height > kCoordLimit ||
      pitch < width * 4LL)
    return nullptr;
  Lock lock(gdi_mutex());
  Dc* d = new_dc();
  d->surfaceDc = true;
  d->surfaceBitmap = new Bitmap;
  d->surfaceBitmap->ownsMemory = false;
  state_ref(d->st);
  HDC h = static_cast<HDC>(handle_add(d));
  SetSurfaceDCBits(h, bits, width, height, pitch);
  return h;
}

BOOL SetSurfaceDCBits(HDC dc, void* bits, int width, int height, int pitch) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || !d->surfaceDc || !bits || width <= 0 || height <= 0 || width > kCoordLimit ||
      height > kCoordLimit || pitch < width * 4LL)
    return FALSE;
  Bitmap* b = d->surfaceBitmap;
  b->memory = static_cast<std::uint8_t*>(bits);
  b->size = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
  b->surf.top = b->memory;
  b->surf.pitch = pitch;
  b->surf.width = width;
  b->surf.height = height;
  b->surf.bpp = 32;
  return TRUE;
}

BOOL SetSurfaceDCOrigin(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || !d->surfaceDc) return FALSE;
  d->origin = POINT{clamp_coord(x), clamp_coord(y)};
  return TRUE;
}

BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN region) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || !d->surfaceDc) return FALSE;
  if (!region) {
    d->hasVisible = false;
    return TRUE;
  }
  Region* r = handle_get_as<Region>(region, Kind::Region);
  if (!r) return FALSE;
  d->visible = r->value;
  d->hasVisible = true;
  return TRUE;
}

BOOL DeleteDC(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  if (Object* o = handle_get_any(d->st.bitmap);
      o && o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedIn == dc)
    static_cast<Bitmap*>(o)->selectedIn = nullptr;
  const DcState current = d->st;
  const std::vector<DcState> saved = d->saved;
  handle_free(dc);
  state_unref(current);
  for (const DcState& s : saved) state_unref(s);
  return TRUE;
}

int SaveDC(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || d->saved.size() >= 1024) return 0;
  d->saved.push_back(d->st);
  state_ref(d->st);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || level == 0) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  const int target = level < 0 ? depth + level + 1 : level;  // 1-based entry to restore
  if (target < 1 || target > depth) return FALSE;
  DcState restored = d->saved[static_cast<std::size_t>(target - 1)];
  // The states above the restored one are dropped.
  for (int i = depth - 1; i >= target - 1; --i) {
    if (i != target - 1) state_unref(d->saved[static_cast<std::size_t>(i)]);
  }
  d->saved.resize(static_cast<std::size_t>(target - 1));
  // The bitmap comes back unless another DC has taken it meanwhile.
  Object* oldObj = handle_get_any(d->st.bitmap);
  Object* newObj = handle_get_any(restored.bitmap);
  if (restored.bitmap != d->st.bitmap && newObj && newObj->kind == Kind::Bitmap) {
    auto* nb = static_cast<Bitmap*>(newObj);
    if (nb->selectedIn && nb->selectedIn != dc && !nb->monoDefault) {
      object_unref(restored.bitmap);
      restored.bitmap = d->st.bitmap;
      object_ref(restored.bitmap);
    } else {
      if (oldObj && oldObj->kind == Kind::Bitmap) static_cast<Bitmap*>(oldObj)->selectedIn = nullptr;
      if (!nb->monoDefault) nb->selectedIn = dc;
    }
  }
  const DcState previous = d->st;
  d->st = restored;  // takes over the saved entry's references
  state_unref(previous);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return 0;
  switch (index) {
    case HORZRES: return dc_bitmap(d)->surf.width;
    case VERTRES: return dc_bitmap(d)->surf.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  Object* o = handle_get(object);
  if (!d || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case Kind::Pen: slot = &d->st.pen; break;
    case Kind::Brush: slot = &d->st.brush; break;
    case Kind::Font: slot = &d->st.font; break;
    case Kind::Region: {
      const int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    case Kind::Bitmap: {
      if (d->surfaceDc) return nullptr;
      auto* b = static_cast<Bitmap*>(o);
      if (b->selectedIn && b->selectedIn != dc && !b->monoDefault) return nullptr;
      Object* old = handle_get_any(d->st.bitmap);
      if (old && old->kind == Kind::Bitmap && static_cast<Bitmap*>(old)->selectedIn == dc)
        static_cast<Bitmap*>(old)->selectedIn = nullptr;
      if (!b->monoDefault) b->selectedIn = dc;
      slot = &d->st.bitmap;
      break;
    }
    case Kind::Dc: return nullptr;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  *slot = object;
  object_ref(object);
  object_unref(previous);
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return nullptr;
  switch (kind) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->surfaceDc ? nullptr : d->st.bitmap;
    default: return nullptr;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return CLR_INVALID;
  const COLORREF old = d->st.textColor;
  d->st.textColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  return d ? d->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return CLR_INVALID;
  const COLORREF old = d->st.bkColor;
  d->st.bkColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  return d ? d->st.bkColor : CLR_INVALID;
}
int SetBkMode(HDC dc, int mode) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = d->st.bkMode;
  d->st.bkMode = mode;
  return old;
}
int GetBkMode(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  return d ? d->st.bkMode : 0;
}
UINT SetTextAlign(HDC dc, UINT align) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return GDI_ERROR;
  const UINT old = d->st.textAlign;
  d->st.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return old;
}
UINT GetTextAlign(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  return d ? d->st.textAlign : GDI_ERROR;
}
int SetStretchBltMode(HDC dc, int mode) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = d->st.stretchMode;
  d->st.stretchMode = mode;
  return old;
}
int GetStretchBltMode(HDC dc) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  return d ? d->st.stretchMode : 0;
}
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->st.pos;
  d->st.pos = POINT{clamp_coord(x), clamp_coord(y)};
  return TRUE;
}
BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || !position) return FALSE;
  *position = d->st.pos;
  return TRUE;
}

// ---- clipping ----

namespace {
int clip_result(Dc* d) {
  RegionValue v;
  dc_clip(d, &v.r);
  return region_kind(&v.r);
}
}  // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    d->st.hasClip = false;
    return clip_result(d);
  }
  Region* r = handle_get_as<Region>(region, Kind::Region);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    d->st.clip = r->value;
  } else {
    RegionValue cur;
    clip_or_bounds(d, &cur.r);
    switch (mode) {
      case RGN_AND: pixman_region32_intersect(&d->st.clip.r, &cur.r, &r->value.r); break;
      case RGN_OR: pixman_region32_union(&d->st.clip.r, &cur.r, &r->value.r); break;
      case RGN_DIFF: pixman_region32_subtract(&d->st.clip.r, &cur.r, &r->value.r); break;
      case RGN_XOR: {
        RegionValue a, b;
        pixman_region32_subtract(&a.r, &cur.r, &r->value.r);
        pixman_region32_subtract(&b.r, &r->value.r, &cur.r);
        pixman_region32_union(&d->st.clip.r, &a.r, &b.r);
        break;
      }
    }
  }
  d->st.hasClip = true;
  return clip_result(d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return ERROR;
  RegionValue cur, rect;
  clip_or_bounds(d, &cur.r);
  region_set_rect(&rect.r, left, top, right, bottom);
  pixman_region32_intersect(&d->st.clip.r, &cur.r, &rect.r);
  d->st.hasClip = true;
  return clip_result(d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return ERROR;
  RegionValue cur, rect;
  clip_or_bounds(d, &cur.r);
  region_set_rect(&rect.r, left, top, right, bottom);
  pixman_region32_subtract(&d->st.clip.r, &cur.r, &rect.r);
  d->st.hasClip = true;
  return clip_result(d);
}

int GetClipBox(HDC dc, RECT* rect) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d || !rect) return ERROR;
  RegionValue v;
  dc_clip(d, &v.r);
  const int kind = region_kind(&v.r);
  if (kind == NULLREGION) {
    *rect = RECT{0, 0, 0, 0};
  } else {
    const pixman_box32_t* e = pixman_region32_extents(&v.r);
    *rect = RECT{e->x1, e->y1, e->x2, e->y2};
  }
  return kind;
}

int GetClipRgn(HDC dc, HRGN region) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  Region* r = handle_get_as<Region>(region, Kind::Region);
  if (!d || !r) return -1;
  if (!d->st.hasClip) return 0;
  r->value = d->st.clip;
  return 1;
}

}  // namespace plat::gdi
