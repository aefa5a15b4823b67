// Regions: sets of pixels kept as y-x banded rectangles (pixman's), with the
// system's rules: rectangles exclude their right and bottom edges, and a
// result says whether the region is empty, one rectangle or more.
#include <cstring>
#include <utility>

#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace detail {

int region_kind(const pixman_region32_t* r) {
  const int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(r));
  return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

void region_set_rect(pixman_region32_t* r, int left, int top, int right, int bottom) {
  left = clamp_coord(left);
  top = clamp_coord(top);
  right = clamp_coord(right);
  bottom = clamp_coord(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  pixman_region32_fini(r);
  if (left == right || top == bottom) {
    pixman_region32_init(r);
  } else {
    pixman_region32_init_rect(r, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top));
  }
}

namespace {
Region* region_get(HRGN h) { return handle_get_as<Region>(h, Kind::Region); }
}  // namespace

}  // namespace detail

using namespace detail;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto* r = new Region;
  region_set_rect(&r->value.r, left, top, right, bottom);
  return static_cast<HRGN>(handle_add(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r) return FALSE;
  region_set_rect(&r->value.r, left, top, right, bottom);
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  Lock lock(gdi_mutex());
  Region* d = region_get(dst);
  Region* a = region_get(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->value = a->value;
    return region_kind(&d->value.r);
  }
  Region* b = region_get(src2);
  if (!b) return ERROR;
  bool ok = true;
  switch (mode) {
    case RGN_AND: ok = pixman_region32_intersect(&d->value.r, &a->value.r, &b->value.r); break;
    case RGN_OR: ok = pixman_region32_union(&d->value.r, &a->value.r, &b->value.r); break;
    case RGN_DIFF: ok = pixman_region32_subtract(&d->value.r, &a->value.r, &b->value.r); break;
    case RGN_XOR: {
      RegionValue ab, ba;
      ok = pixman_region32_subtract(&ab.r, &a->value.r, &b->value.r) &&
           pixman_region32_subtract(&ba.r, &b->value.r, &a->value.r) &&
           pixman_region32_union(&d->value.r, &ab.r, &ba.r);
      break;
    }
  }
  return ok ? region_kind(&d->value.r) : ERROR;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r) return ERROR;
  const int kind = region_kind(&r->value.r);
  if (kind == NULLREGION) return kind;
  const pixman_box32_t* e = pixman_region32_extents(&r->value.r);
  const long long x1 = static_cast<long long>(e->x1) + dx, x2 = static_cast<long long>(e->x2) + dx;
  const long long y1 = static_cast<long long>(e->y1) + dy, y2 = static_cast<long long>(e->y2) + dy;
  if (x1 < -kCoordLimit || x2 > kCoordLimit || y1 < -kCoordLimit || y2 > kCoordLimit) return ERROR;
  pixman_region32_translate(&r->value.r, dx, dy);
  return kind;
}

int GetRgnBox(HRGN region, RECT* rect) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r || !rect) return ERROR;
  const int kind = region_kind(&r->value.r);
  if (kind == NULLREGION) {
    *rect = RECT{0, 0, 0, 0};
  } else {
    const pixman_box32_t* e = pixman_region32_extents(&r->value.r);
    *rect = RECT{e->x1, e->y1, e->x2, e->y2};
  }
  return kind;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r) return FALSE;
  return pixman_region32_contains_point(&r->value.r, x, y, nullptr) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r || !rect) return FALSE;
  RegionValue probe;
  region_set_rect(&probe.r, rect->left, rect->top, rect->right, rect->bottom);
  if (region_kind(&probe.r) == NULLREGION) return FALSE;
  pixman_region32_intersect(&probe.r, &probe.r, &r->value.r);
  return region_kind(&probe.r) != NULLREGION ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Lock lock(gdi_mutex());
  Region* ra = region_get(a);
  Region* rb = region_get(b);
  if (!ra || !rb) return FALSE;
  return pixman_region32_equal(&ra->value.r, &rb->value.r) ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  Lock lock(gdi_mutex());
  Region* r = region_get(region);
  if (!r) return 0;
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r->value.r, &n);
  const std::uint64_t need = sizeof(RGNDATAHEADER) + static_cast<std::uint64_t>(n) * sizeof(RECT);
  if (need > 0xFFFFFFFFu) return 0;
  if (!data) return static_cast<DWORD>(need);
  if (size < need) return 0;
  RGNDATAHEADER h{};
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = static_cast<DWORD>(n);
  h.nRgnSize = static_cast<DWORD>(n * sizeof(RECT));
  if (n > 0) {
    const pixman_box32_t* e = pixman_region32_extents(&r->value.r);
    h.rcBound = RECT{e->x1, e->y1, e->x2, e->y2};
  }
  std::memcpy(&data->rdh, &h, sizeof h);
  auto* out = reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER);
  for (int i = 0; i < n; ++i) {
    const RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    std::memcpy(out + static_cast<std::size_t>(i) * sizeof(RECT), &rc, sizeof rc);
  }
  return size;
}

}  // namespace plat::gdi
