// Lines and figures. One-pixel pens draw the system's way, pixel by pixel
// without the end point and with its dash patterns; wide pens and filled
// figures go through AGG without anti-aliasing: a pixel is painted when at
// least half of it is covered, which puts figures on the same pixels as
// the system's centre rule.
#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_bin.h>

#include <algorithm>
#include <cstdlib>

#include "core/src/platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace detail {
namespace {

// What may be drawn, with its rectangles at hand.
struct Clip {
  explicit Clip(Dc* dc) {
    dc_clip(dc, &region.r);
    boxes = pixman_region32_rectangles(&region.r, &count);
  }
  bool contains(int x, int y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&region.r), x, y, nullptr) != 0;
  }
  RegionValue region;
  const pixman_box32_t* boxes = nullptr;
  int count = 0;
};

void fill_span(Dc* dc, const Clip& clip, int y, int x0, int x1, std::uint32_t raw) {
  for (int i = 0; i < clip.count; ++i) {
    const pixman_box32_t& b = clip.boxes[i];
    if (y < b.y1) break;  // boxes come in bands from the top
    if (y >= b.y2) continue;
    const int a = std::max(x0, b.x1), e = std::min(x1, b.x2);
    for (int x = a; x < e; ++x) put_device_pixel(dc, x, y, raw);
  }
}

template <class VertexSource>
void raster(Dc* dc, const Clip& clip, VertexSource& vs, std::uint32_t raw, bool evenOdd) {
  if (clip.count == 0) return;
  const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(&clip.region.r));
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> ras;
  ras.gamma(agg::gamma_threshold(0.5));
  ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
  ras.clip_box(e->x1 - 1.0, e->y1 - 1.0, e->x2 + 1.0, e->y2 + 1.0);
  // The vertices are fed one by one (what add_path does) with initialised
  // coordinates.
  vs.rewind(0);
  double vx = 0.0, vy = 0.0;
  for (unsigned cmd = vs.vertex(&vx, &vy); !agg::is_stop(cmd); cmd = vs.vertex(&vx, &vy)) ras.add_vertex(vx, vy, cmd);
  if (!ras.rewind_scanlines()) return;
  agg::scanline32_bin sl;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    const int y = sl.y();
    auto span = sl.begin();
    for (unsigned n = sl.num_spans(); n; --n, ++span) {
      const int len = span->len < 0 ? -span->len : span->len;
      fill_span(dc, clip, y, span->x, span->x + len, raw);
    }
  }
}

struct PenInfo {
  bool draws = false;
  int style = PS_SOLID;
  int width = 1;
  std::uint32_t raw = 0;
  std::uint32_t bkRaw = 0;
  bool opaqueGaps = false;
};

PenInfo pen_info(Dc* dc) {
  PenInfo p;
  Object* o = handle_get_any(dc->st.pen);
  if (!o || o->kind != Kind::Pen) return p;
  const LOGPEN& lp = static_cast<Pen*>(o)->log;
  p.style = static_cast<int>(lp.lopnStyle);
  if (p.style == PS_NULL) return p;
  p.draws = true;
  p.width = lp.lopnWidth.x < 1 ? 1 : lp.lopnWidth.x;
  p.raw = dc_color_raw(dc, lp.lopnColor);
  p.bkRaw = dc_color_raw(dc, dc->st.bkColor);
  p.opaqueGaps = dc->st.bkMode == OPAQUE;
  return p;
}

bool brush_info(Dc* dc, std::uint32_t* raw) {
  Object* o = handle_get_any(dc->st.brush);
  if (!o || o->kind != Kind::Brush) return false;
  const LOGBRUSH& lb = static_cast<Brush*>(o)->log;
  if (lb.lbStyle != BS_SOLID) return false;
  *raw = dc_color_raw(dc, lb.lbColor);
  return true;
}

// Dash patterns of one-pixel pens: lengths of alternating on and off runs.
struct Dash {
  explicit Dash(int style) {
    switch (style) {
      case PS_DASH: runs = {18, 6}; break;
      case PS_DOT: runs = {3, 3}; break;
      case PS_DASHDOT: runs = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: runs = {9, 3, 3, 3, 3, 3}; break;
      default: break;
    }
  }
  // True for an "on" pixel; advances the pattern.
  bool next() {
    if (runs.empty()) return true;
    const bool on = (index % 2) == 0;
    if (++done >= runs[index]) {
      done = 0;
      index = (index + 1) % runs.size();
    }
    return on;
  }
  std::vector<int> runs;
  std::size_t index = 0;
  int done = 0;
};

// A one-pixel line without its end point.
void cosmetic_line(Dc* dc, const Clip& clip, const PenInfo& pen, Dash& dash, int x0, int y0, int x1, int y1) {
  long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = -std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  int x = x0, y = y0;
  // Lines are cut to the clip's extents first so that a huge line costs
  // no more than the pixels it can reach.
  const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(&clip.region.r));
  long long steps = std::max(dx, -dy);
  while (steps-- > 0) {
    const bool on = dash.next();
    if (x >= e->x1 && x < e->x2 && y >= e->y1 && y < e->y2 && clip.contains(x, y)) {
      if (on) put_device_pixel(dc, x, y, pen.raw);
      else if (pen.opaqueGaps) put_device_pixel(dc, x, y, pen.bkRaw);
    }
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void wide_polyline(Dc* dc, const Clip& clip, const PenInfo& pen, const POINT* pts, int count, bool closed) {
  agg::path_storage path;
  path.move_to(pts[0].x + 0.5, pts[0].y + 0.5);
  for (int i = 1; i < count; ++i) path.line_to(pts[i].x + 0.5, pts[i].y + 0.5);
  if (closed) path.close_polygon();
  agg::conv_stroke<agg::path_storage> stroke(path);
  stroke.width(pen.width);
  stroke.line_cap(agg::round_cap);
  stroke.line_join(agg::round_join);
  raster(dc, clip, stroke, pen.raw, false);
}

void draw_outline(Dc* dc, const Clip& clip, const PenInfo& pen, const POINT* pts, int count, bool closed) {
  if (!pen.draws || count < 2) return;
  if (pen.width > 1) {
    wide_polyline(dc, clip, pen, pts, count, closed);
    return;
  }
  Dash dash(pen.style);
  for (int i = 0; i + 1 < count; ++i) cosmetic_line(dc, clip, pen, dash, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  if (closed) {
    cosmetic_line(dc, clip, pen, dash, pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y);
  } else {
    // An open line leaves out its last pixel.
  }
}

std::vector<POINT> clamp_points(const POINT* points, int count) {
  std::vector<POINT> v(points, points + count);
  for (POINT& p : v) p = POINT{clamp_coord(p.x), clamp_coord(p.y)};
  return v;
}

void order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

}  // namespace
}  // namespace detail

using namespace detail;

BOOL LineTo(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  const POINT pts[2] = {d->st.pos, POINT{clamp_coord(x), clamp_coord(y)}};
  const Clip clip(d);
  draw_outline(d, clip, pen_info(d), pts, 2, false);
  d->st.pos = pts[1];
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  const std::vector<POINT> pts = clamp_points(points, count);
  const Clip clip(d);
  draw_outline(d, clip, pen_info(d), pts.data(), count, false);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  const std::vector<POINT> pts = clamp_points(points, count);
  const Clip clip(d);
  std::uint32_t fill = 0;
  if (brush_info(d, &fill) && count >= 3) {
    agg::path_storage path;
    path.move_to(pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) path.line_to(pts[i].x, pts[i].y);
    path.close_polygon();
    raster(d, clip, path, fill, true);
  }
  draw_outline(d, clip, pen_info(d), pts.data(), count, true);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  left = clamp_coord(left), top = clamp_coord(top), right = clamp_coord(right), bottom = clamp_coord(bottom);
  order(left, right);
  order(top, bottom);
  const Clip clip(d);
  const PenInfo pen = pen_info(d);
  std::uint32_t fill = 0;
  const bool filled = brush_info(d, &fill);
  if (!pen.draws) {
    if (filled) {
      RegionValue r;
      region_set_rect(&r.r, left, top, right - 1, bottom - 1);
      pixman_region32_intersect(&r.r, &r.r, &clip.region.r);
      fill_region_raw(d, &r.r, fill, PATCOPY);
    }
    return TRUE;
  }
  const bool inside = pen.style == PS_INSIDEFRAME;
  const int inset = pen.width > 1 ? (inside ? pen.width : (pen.width + 1) / 2) : 1;
  if (filled && right - left > 2 * inset && bottom - top > 2 * inset) {
    RegionValue r;
    region_set_rect(&r.r, left + inset, top + inset, right - inset, bottom - inset);
    pixman_region32_intersect(&r.r, &r.r, &clip.region.r);
    fill_region_raw(d, &r.r, fill, PATCOPY);
  }
  if (pen.width > 1) {
    const double half = inside ? pen.width / 2.0 : 0.5;
    agg::path_storage path;
    path.move_to(left + half, top + half);
    path.line_to(right - half, top + half);
    path.line_to(right - half, bottom - half);
    path.line_to(left + half, bottom - half);
    path.close_polygon();
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(pen.width);
    stroke.line_join(agg::miter_join);
    raster(d, clip, stroke, pen.raw, false);
    return TRUE;
  }
  if (right - left < 1 || bottom - top < 1) return TRUE;
  // The outline runs on the rectangle's own edge pixels.
  const POINT pts[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
  if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) {
    RegionValue frame, inner;
    region_set_rect(&frame.r, left, top, right, bottom);
    region_set_rect(&inner.r, left + 1, top + 1, right - 1, bottom - 1);
    if (right - left > 2 && bottom - top > 2) pixman_region32_subtract(&frame.r, &frame.r, &inner.r);
    pixman_region32_intersect(&frame.r, &frame.r, &clip.region.r);
    fill_region_raw(d, &frame.r, pen.raw, PATCOPY);
  } else {
    draw_outline(d, clip, pen, pts, 4, true);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  left = clamp_coord(left), top = clamp_coord(top), right = clamp_coord(right), bottom = clamp_coord(bottom);
  order(left, right);
  order(top, bottom);
  const Clip clip(d);
  const PenInfo pen = pen_info(d);
  std::uint32_t fill = 0;
  const bool filled = brush_info(d, &fill);
  // Without a pen the figure is one pixel smaller, as the system draws it.
  if (!pen.draws) {
    --right;
    --bottom;
  }
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double half = !pen.draws ? 0.0 : (pen.style == PS_INSIDEFRAME ? pen.width / 2.0 : 0.5);
  const double rx = (right - left) / 2.0 - half, ry = (bottom - top) / 2.0 - half;
  if (rx <= 0 || ry <= 0) return TRUE;
  agg::ellipse shape(cx, cy, rx, ry);
  if (filled) raster(d, clip, shape, fill, false);
  if (pen.draws) {
    agg::ellipse outline(cx, cy, rx, ry);
    agg::conv_stroke<agg::ellipse> stroke(outline);
    stroke.width(pen.width);
    raster(d, clip, stroke, pen.raw, false);
  }
  return TRUE;
}

}  // namespace plat::gdi
