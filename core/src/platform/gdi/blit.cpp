// Blits and fills: BitBlt and StretchBlt with every ternary raster
// operation, PatBlt, rectangle and region fills, AlphaBlend and
// TransparentBlt. Everything goes through the destination's clip region.
#include <cstring>
#include <vector>

#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace detail {

namespace {

bool rop_uses_source(DWORD rop) { return ((((rop >> 16) >> 2) ^ (rop >> 16)) & 0x33) != 0; }
bool rop_uses_pattern(DWORD rop) { return ((((rop >> 16) >> 4) ^ (rop >> 16)) & 0x0F) != 0; }
bool rop_uses_dest(DWORD rop) { return ((((rop >> 16) >> 1) ^ (rop >> 16)) & 0x55) != 0; }

// Region of the device rectangle (x, y, w, h) that the DC may draw.
void clipped_rect(Dc* dc, int x, int y, int w, int h, pixman_region32_t* out) {
  dc_clip(dc, out);
  RegionValue rect;
  region_set_rect(&rect.r, x, y, static_cast<int>(static_cast<long long>(x) + w),
                  static_cast<int>(static_cast<long long>(y) + h));
  pixman_region32_intersect(out, out, &rect.r);
}

// Nearest source pixel for destination offset i of n, over a source span of
// m pixels: the one under the destination pixel's centre.
inline int stretch_index(int i, int n, int m) {
  return static_cast<int>((static_cast<long long>(2 * i + 1) * m) / (2LL * n));
}

bool pixman_fill_ok(const Surface& s) {
  return (s.bpp == 8 || s.bpp == 16 || s.bpp == 32) && (s.pitch % 4) == 0 &&
         (reinterpret_cast<std::uintptr_t>(s.top) % 4) == 0;
}

}  // namespace

std::uint32_t dc_color_raw(Dc* dc, COLORREF color) {
  const Surface& s = dc_bitmap(dc)->surf;
  const std::uint32_t rgb = rgb_from_colorref(color);
  if (s.bpp == 1 && s.palette.empty()) {
    // A monochrome bitmap takes the nearer of black and white.
    const int sum = static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
    return sum >= 3 * 128 ? 1u : 0u;
  }
  return rgb_to_raw(s, rgb, rgb_from_colorref(dc->st.bkColor));
}

void put_device_pixel(Dc* dc, int x, int y, std::uint32_t raw) {
  put_raw(dc_bitmap(dc)->surf, x + dc->origin.x, y + dc->origin.y, raw);
}

void fill_region_raw(Dc* dc, const pixman_region32_t* area, std::uint32_t raw, DWORD rop) {
  const Surface& s = dc_bitmap(dc)->surf;
  const std::uint32_t mask = raw_mask(s.bpp);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(area), &n);
  const bool copy = ((rop >> 16) & 0xFF) == 0xF0 || ((rop >> 16) & 0xFF) == 0x00 || ((rop >> 16) & 0xFF) == 0xFF;
  const std::uint32_t value = rop3(rop, raw, 0, 0) & mask;
  for (int i = 0; i < n; ++i) {
    const int x1 = boxes[i].x1 + dc->origin.x, x2 = boxes[i].x2 + dc->origin.x;
    const int y1 = boxes[i].y1 + dc->origin.y, y2 = boxes[i].y2 + dc->origin.y;
    if (copy && pixman_fill_ok(s)) {
      std::uint32_t filler = value;
      if (s.bpp == 8) filler = value * 0x01010101u;
      else if (s.bpp == 16) filler = value * 0x00010001u;
      // Bottom-up pixels are filled from the lowest row in memory.
      const bool flip = s.pitch < 0;
      std::uint8_t* base = flip ? s.row(s.height - 1) : s.top;
      const int fy = flip ? s.height - y2 : y1;
      const std::ptrdiff_t stride = flip ? -s.pitch : s.pitch;
      pixman_fill(reinterpret_cast<std::uint32_t*>(base), static_cast<int>(stride / 4), s.bpp, x1, fy, x2 - x1,
                  y2 - y1, filler);
      continue;
    }
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) {
        const std::uint32_t d = copy ? 0 : get_raw(s, x, y);
        put_raw(s, x, y, copy ? value : (rop3(rop, raw, 0, d) & mask));
      }
    }
  }
}

namespace {

// The pattern of the DC's brush in its bitmap's pixels; false for the null
// brush, which paints nothing.
bool dc_pattern(Dc* dc, std::uint32_t* raw) {
  Object* o = handle_get_any(dc->st.brush);
  if (!o || o->kind != Kind::Brush) return false;
  const auto* b = static_cast<Brush*>(o);
  if (b->log.lbStyle != BS_SOLID) return false;
  *raw = dc_color_raw(dc, b->log.lbColor);
  return true;
}

// Copies of the source pixels when source and destination share memory,
// so that overlapping blits read the pixels as they were.
struct SourceView {
  Surface surf;
  std::vector<std::uint8_t> copy;
};

void make_source_view(const Bitmap* src, const Bitmap* dst, SourceView& view) {
  view.surf = src->surf;
  const bool shared = src == dst || (src->memory && dst->memory && src->memory < dst->memory + dst->size &&
                                     dst->memory < src->memory + src->size);
  if (!shared) return;
  const std::ptrdiff_t pitch = src->surf.pitch < 0 ? -src->surf.pitch : src->surf.pitch;
  view.copy.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(src->surf.height));
  for (int y = 0; y < src->surf.height; ++y)
    std::memcpy(view.copy.data() + pitch * y, src->surf.row(y), static_cast<std::size_t>(pitch));
  view.surf.top = view.copy.data();
  view.surf.pitch = pitch;
}

bool blit(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1, DWORD rop) {
  // Coordinates beyond the system's range are cut to it, so that no sum
  // below can overflow.
  x = clamp_coord(x), y = clamp_coord(y), cx = clamp_coord(cx), cy = clamp_coord(cy);
  x1 = clamp_coord(x1), y1 = clamp_coord(y1), cx1 = clamp_coord(cx1), cy1 = clamp_coord(cy1);
  Dc* dst = dc_get(hdst);
  if (!dst) return false;
  const bool useSrc = rop_uses_source(rop);
  Dc* src = useSrc ? dc_get(hsrc) : nullptr;
  if (useSrc && !src) return false;
  if (cx < 0 || cy < 0 || (useSrc && (cx1 < 0 || cy1 < 0))) return false;
  if (cx == 0 || cy == 0 || (useSrc && (cx1 == 0 || cy1 == 0))) return true;
  std::uint32_t pattern = 0;
  if (rop_uses_pattern(rop) && !dc_pattern(dst, &pattern)) return true;

  Bitmap* db = dc_bitmap(dst);
  const Surface& ds = db->surf;
  RegionValue area;
  clipped_rect(dst, x, y, cx, cy, &area.r);
  const bool scaled = useSrc && (cx != cx1 || cy != cy1);
  SourceView sv;
  const Bitmap* sb = nullptr;
  const std::uint32_t fg = rgb_from_colorref(dst->st.textColor);
  const std::uint32_t bg = rgb_from_colorref(dst->st.bkColor);
  std::uint32_t srcBg = 0;
  if (useSrc) {
    sb = dc_bitmap(src);
    make_source_view(sb, db, sv);
    srcBg = rgb_from_colorref(src->st.bkColor);
    if (!scaled) {
      // Only destination pixels whose source pixel exists are drawn.
      RegionValue srcArea;
      region_set_rect(&srcArea.r, -src->origin.x - x1 + x, -src->origin.y - y1 + y,
                      sb->surf.width - src->origin.x - x1 + x, sb->surf.height - src->origin.y - y1 + y);
      pixman_region32_intersect(&area.r, &area.r, &srcArea.r);
    }
  }
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&area.r, &n);
  const std::uint32_t mask = raw_mask(ds.bpp);
  const bool rawCopy = useSrc && same_format(sv.surf, ds);
  const bool plainCopy = useSrc && ((rop >> 16) & 0xFF) == 0xCC && rawCopy && !scaled && ds.bpp >= 8;

  for (int i = 0; i < n; ++i) {
    const int bx1 = boxes[i].x1, bx2 = boxes[i].x2, by1 = boxes[i].y1, by2 = boxes[i].y2;
    if (plainCopy) {
      const int bytes = ds.bpp / 8;
      const int sx0 = bx1 - x + x1 + src->origin.x;
      const int dx0 = bx1 + dst->origin.x;
      const int w = bx2 - bx1, h = by2 - by1;
      const Surface& ss = sv.surf;
      if ((ds.bpp == 16 || ds.bpp == 32) && ss.pitch > 0 && ds.pitch > 0 && ss.pitch % 4 == 0 && ds.pitch % 4 == 0 &&
          (reinterpret_cast<std::uintptr_t>(ss.top) % 4) == 0 && (reinterpret_cast<std::uintptr_t>(ds.top) % 4) == 0) {
        pixman_blt(reinterpret_cast<std::uint32_t*>(ss.top), reinterpret_cast<std::uint32_t*>(ds.top),
                   static_cast<int>(ss.pitch / 4), static_cast<int>(ds.pitch / 4), ss.bpp, ds.bpp, sx0,
                   by1 - y + y1 + src->origin.y, dx0, by1 + dst->origin.y, w, h);
        continue;
      }
      for (int r = 0; r < h; ++r) {
        const int sy = by1 + r - y + y1 + src->origin.y;
        std::memcpy(ds.row(by1 + r + dst->origin.y) + dx0 * bytes, ss.row(sy) + sx0 * bytes,
                    static_cast<std::size_t>(w) * static_cast<std::size_t>(bytes));
      }
      continue;
    }
    std::uint32_t lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (int py = by1; py < by2; ++py) {
      int sy = 0;
      if (useSrc) {
        sy = (scaled ? y1 + stretch_index(py - y, cy, cy1) : py - y + y1) + src->origin.y;
        if (sy < 0 || sy >= sv.surf.height) continue;
      }
      for (int px = bx1; px < bx2; ++px) {
        std::uint32_t s = 0;
        if (useSrc) {
          const int sx = (scaled ? x1 + stretch_index(px - x, cx, cx1) : px - x + x1) + src->origin.x;
          if (sx < 0 || sx >= sv.surf.width) continue;
          const std::uint32_t in = get_raw(sv.surf, sx, sy);
          if (rawCopy) {
            s = in;
          } else if (haveLast && in == lastIn) {
            s = lastOut;
          } else {
            s = rgb_to_raw(ds, raw_to_rgb(sv.surf, in, fg, bg), srcBg);
            lastIn = in;
            lastOut = s;
            haveLast = true;
          }
        }
        const int ox = px + dst->origin.x, oy = py + dst->origin.y;
        const std::uint32_t d = rop_uses_dest(rop) ? get_raw(ds, ox, oy) : 0;
        put_raw(ds, ox, oy, rop3(rop, pattern, s, d) & mask);
      }
    }
  }
  return true;
}

// The source rectangle in the source bitmap's pixels; false when it leaves
// the bitmap.
bool source_inside(Dc* src, int x, int y, int w, int h) {
  const Surface& s = dc_bitmap(src)->surf;
  const long long px = static_cast<long long>(x) + src->origin.x, py = static_cast<long long>(y) + src->origin.y;
  return px >= 0 && py >= 0 && px + w <= s.width && py + h <= s.height;
}

}  // namespace
}  // namespace detail

using namespace detail;

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  Lock lock(gdi_mutex());
  return blit(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  Lock lock(gdi_mutex());
  return blit(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, rop) ? TRUE : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop) {
  if (rop_uses_source(rop)) return FALSE;
  x = clamp_coord(x), y = clamp_coord(y), cx = clamp_coord(cx), cy = clamp_coord(cy);
  // A negative size extends the rectangle the other way.
  if (cx < 0) {
    x += cx;
    cx = -cx;
  }
  if (cy < 0) {
    y += cy;
    cy = -cy;
  }
  Lock lock(gdi_mutex());
  return blit(dc, x, y, cx, cy, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
}

namespace {
BOOL fill_area(HDC dc, const pixman_region32_t* shape, HBRUSH brush, DWORD rop) {
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  COLORREF color = 0;
  bool valid = false;
  const bool paints = brush_color(brush, &color, &valid);
  if (!valid) return FALSE;
  if (!paints) return TRUE;
  RegionValue area;
  dc_clip(d, &area.r);
  pixman_region32_intersect(&area.r, &area.r, const_cast<pixman_region32_t*>(shape));
  fill_region_raw(d, &area.r, dc_color_raw(d, color), rop);
  return TRUE;
}

void rect_region(const RECT* r, pixman_region32_t* out) {
  // An upside-down rectangle is empty here, not turned round.
  if (r->right <= r->left || r->bottom <= r->top) {
    pixman_region32_fini(out);
    pixman_region32_init(out);
    return;
  }
  region_set_rect(out, r->left, r->top, r->right, r->bottom);
}
}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Lock lock(gdi_mutex());
  RegionValue shape;
  rect_region(rect, &shape.r);
  return fill_area(dc, &shape.r, brush, PATCOPY);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Lock lock(gdi_mutex());
  RegionValue outer, inner;
  rect_region(rect, &outer.r);
  const RECT in{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  rect_region(&in, &inner.r);
  pixman_region32_subtract(&outer.r, &outer.r, &inner.r);
  return fill_area(dc, &outer.r, brush, PATCOPY);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!rect) return FALSE;
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  RegionValue shape, area;
  rect_region(rect, &shape.r);
  dc_clip(d, &area.r);
  pixman_region32_intersect(&area.r, &area.r, &shape.r);
  fill_region_raw(d, &area.r, 0, DSTINVERT);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  Lock lock(gdi_mutex());
  Region* r = handle_get_as<Region>(region, Kind::Region);
  if (!r) return FALSE;
  return fill_area(dc, &r->value.r, brush, PATCOPY);
}

BOOL AlphaBlend(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1,
                BLENDFUNCTION blend) {
  Lock lock(gdi_mutex());
  x = clamp_coord(x), y = clamp_coord(y), cx = clamp_coord(cx), cy = clamp_coord(cy);
  x1 = clamp_coord(x1), y1 = clamp_coord(y1), cx1 = clamp_coord(cx1), cy1 = clamp_coord(cy1);
  Dc* dst = dc_get(hdst);
  Dc* src = dc_get(hsrc);
  if (!dst || !src || cx < 0 || cy < 0 || cx1 < 0 || cy1 < 0) return FALSE;
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || (blend.AlphaFormat & ~AC_SRC_ALPHA)) return FALSE;
  if (!source_inside(src, x1, y1, cx1, cy1)) return FALSE;
  const Bitmap* sb = dc_bitmap(src);
  Bitmap* db = dc_bitmap(dst);
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (perPixel && sb->surf.bpp != 32) return FALSE;
  if (cx == 0 || cy == 0 || cx1 == 0 || cy1 == 0) return TRUE;
  SourceView sv;
  make_source_view(sb, db, sv);

  RegionValue area;
  clipped_rect(dst, x, y, cx, cy, &area.r);
  if (region_kind(&area.r) == NULLREGION) return TRUE;
  const pixman_box32_t* e = pixman_region32_extents(&area.r);
  const int bw = e->x2 - e->x1, bh = e->y2 - e->y1;
  const int bx = e->x1, by = e->y1;
  const std::uint32_t fg = rgb_from_colorref(dst->st.textColor), bg = rgb_from_colorref(dst->st.bkColor);

  // Source sampled to the destination's size, premultiplied ARGB.
  std::vector<std::uint32_t> S(static_cast<std::size_t>(bw) * bh), D(static_cast<std::size_t>(bw) * bh);
  const Surface& ds = db->surf;
  for (int r = 0; r < bh; ++r) {
    const int sy = y1 + stretch_index(by + r - y, cy, cy1) + src->origin.y;
    const int oy = by + r + dst->origin.y;
    for (int c = 0; c < bw; ++c) {
      const int sx = x1 + stretch_index(bx + c - x, cx, cx1) + src->origin.x;
      const std::uint32_t in = get_raw(sv.surf, sx, sy);
      S[static_cast<std::size_t>(r) * bw + c] = perPixel ? in : (raw_to_rgb(sv.surf, in, fg, bg) | 0xFF000000u);
      const std::uint32_t d = get_raw(ds, bx + c + dst->origin.x, oy);
      D[static_cast<std::size_t>(r) * bw + c] =
          ds.bpp == 32 && pixman_format_of(ds) == PIXMAN_a8r8g8b8 ? d : (raw_to_rgb(ds, d, fg, bg) | 0xFF000000u);
    }
  }
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, S.data(), bw * 4);
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, D.data(), bw * 4);
  const auto a = static_cast<std::uint16_t>(blend.SourceConstantAlpha * 257);
  const pixman_color_t maskColor{a, a, a, a};
  pixman_image_t* mi = pixman_image_create_solid_fill(&maskColor);
  const bool ok = si && di && mi;
  if (ok) pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, bw, bh);
  if (si) pixman_image_unref(si);
  if (di) pixman_image_unref(di);
  if (mi) pixman_image_unref(mi);
  if (!ok) return FALSE;

  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&area.r, &n);
  for (int i = 0; i < n; ++i) {
    for (int py = boxes[i].y1; py < boxes[i].y2; ++py) {
      for (int px = boxes[i].x1; px < boxes[i].x2; ++px) {
        const std::uint32_t v = D[static_cast<std::size_t>(py - by) * bw + (px - bx)];
        const std::uint32_t raw = ds.bpp == 32 && pixman_format_of(ds) == PIXMAN_a8r8g8b8 ? v : rgb_to_raw(ds, v, bg);
        put_raw(ds, px + dst->origin.x, py + dst->origin.y, raw);
      }
    }
  }
  return TRUE;
}

BOOL TransparentBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1,
                    UINT transparent) {
  Lock lock(gdi_mutex());
  x = clamp_coord(x), y = clamp_coord(y), cx = clamp_coord(cx), cy = clamp_coord(cy);
  x1 = clamp_coord(x1), y1 = clamp_coord(y1), cx1 = clamp_coord(cx1), cy1 = clamp_coord(cy1);
  Dc* dst = dc_get(hdst);
  Dc* src = dc_get(hsrc);
  if (!dst || !src || cx < 0 || cy < 0 || cx1 < 0 || cy1 < 0) return FALSE;
  if (cx == 0 || cy == 0 || cx1 == 0 || cy1 == 0) return TRUE;
  const Bitmap* sb = dc_bitmap(src);
  Bitmap* db = dc_bitmap(dst);
  SourceView sv;
  make_source_view(sb, db, sv);
  const Surface& ss = sv.surf;
  const Surface& ds = db->surf;
  const std::uint32_t fg = rgb_from_colorref(dst->st.textColor), bg = rgb_from_colorref(dst->st.bkColor);
  // The key as the source format can hold it.
  const std::uint32_t key = raw_to_rgb(ss, rgb_to_raw(ss, rgb_from_colorref(transparent), bg), fg, bg);
  RegionValue area;
  clipped_rect(dst, x, y, cx, cy, &area.r);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&area.r, &n);
  for (int i = 0; i < n; ++i) {
    for (int py = boxes[i].y1; py < boxes[i].y2; ++py) {
      const int sy = y1 + stretch_index(py - y, cy, cy1) + src->origin.y;
      if (sy < 0 || sy >= ss.height) continue;
      for (int px = boxes[i].x1; px < boxes[i].x2; ++px) {
        const int sx = x1 + stretch_index(px - x, cx, cx1) + src->origin.x;
        if (sx < 0 || sx >= ss.width) continue;
        const std::uint32_t rgb = raw_to_rgb(ss, get_raw(ss, sx, sy), fg, bg);
        if (rgb == key) continue;
        put_raw(ds, px + dst->origin.x, py + dst->origin.y, rgb_to_raw(ds, rgb, bg));
      }
    }
  }
  return TRUE;
}

}  // namespace plat::gdi
