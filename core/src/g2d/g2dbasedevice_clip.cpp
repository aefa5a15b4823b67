// Clipping of processor-transformed primitives against the view volume:
// every primitive partly outside is cut in clip space (Sutherland-Hodgman,
// exact planes, no guard band) and what is left is drawn as indexed lists of
// transformed vertices in batches.
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

OZV_DBG_OBJ(0);

namespace {

constexpr std::uint32_t CLIP_BUF_SIZE = 20;
constexpr std::uint32_t OUTPUT_BUF_SIZE = 128;
constexpr std::uint32_t OUTPUT_INDEX_SIZE = 384;

// Bits of a vertex made on a plane: the plane's clip bit shifted by 12.
constexpr std::uint32_t kMadeLeft = G2DCLIP_LEFT << 12;
constexpr std::uint32_t kMadeRight = G2DCLIP_RIGHT << 12;
constexpr std::uint32_t kMadeTop = G2DCLIP_TOP << 12;
constexpr std::uint32_t kMadeBottom = G2DCLIP_BOTTOM << 12;
constexpr std::uint32_t kMadeNear = G2DCLIP_NEAR << 12;

struct ClipVertex {
  std::uint32_t diffuse, specular;
  float sx, sy, sz;
  float cx, cy, cz, cw;
  float tu, tv;
  std::uint32_t flags;
};

struct ClipBounds {
  float left, right, top, bottom, centreX, centreY, scaleX, scaleY;
};

// Module storage, shared by every device (drawing runs on the main thread).
ClipBounds g_bounds;
ClipVertex g_pool[CLIP_BUF_SIZE];
std::uint32_t clip_vertices_used = 0;
ClipVertex* g_listA[CLIP_BUF_SIZE];
ClipVertex* g_listB[CLIP_BUF_SIZE];
G2DTLVERTEX g_output[OUTPUT_BUF_SIZE];
std::uint32_t g_wOutputOffset = 0;
std::uint32_t g_outputIndices[OUTPUT_INDEX_SIZE];
std::uint32_t g_dwIndexOffset = 0;
bool g_colorReported = false;

// What one DrawClip call needs of its device.
struct ClipDraw {
  G2DBaseDevice* device;
  bool fog;
};

void SetClipBounds(const G2DVIEWPORT& vp) {
  g_bounds.left = static_cast<float>(vp.x);
  g_bounds.right = static_cast<float>(vp.x + vp.width);
  g_bounds.top = static_cast<float>(vp.y);
  g_bounds.bottom = static_cast<float>(vp.y + vp.height);
  g_bounds.centreX = static_cast<float>(vp.x + vp.width / 2);
  g_bounds.centreY = static_cast<float>(vp.y + vp.height / 2);
  g_bounds.scaleX = static_cast<float>(vp.width / 2);
  g_bounds.scaleY = static_cast<float>(-(vp.height / 2));
}

ClipVertex* ALLOC_VERTEX() {
  OZV_ASSERT_MSG(clip_vertices_used < CLIP_BUF_SIZE, "clip_vertices_used < CLIP_BUF_SIZE");
  if (clip_vertices_used >= CLIP_BUF_SIZE) return nullptr;
  return &g_pool[clip_vertices_used++];
}

std::uint32_t ComputeClipCode(const ClipVertex& v) {
  std::uint32_t code = v.flags & kMadeNear;
  if (v.cx < -v.cw) code |= G2DCLIP_LEFT;
  if (v.cx >= v.cw) code |= G2DCLIP_RIGHT;
  if (v.cy >= v.cw) code |= G2DCLIP_TOP;
  if (v.cy < -v.cw) code |= G2DCLIP_BOTTOM;
  if (v.cz >= v.cw) code |= G2DCLIP_FAR;
  return code;
}

// One 8-bit channel at t, rounded to nearest; false when it left 0..255.
bool lerp_channel(std::uint32_t a, std::uint32_t b, float t, int& out) {
  const float fa = static_cast<float>(a), fb = static_cast<float>(b);
  const float v = fa + (fb - fa) * t;
  if (!(v > -0.5f && v < 255.5f)) {
    // Kept within int for the trace line; the packed channel is clamped.
    out = std::isnan(v) ? 0 : static_cast<int>(std::fmax(std::fmin(v, 1e9f), -1e9f));
    return false;
  }
  out = static_cast<int>(v + 0.5f);  // nearest, halves up
  return true;
}

std::uint32_t lerp_colour(std::uint32_t a, std::uint32_t b, float t, bool report) {
  int ch[4];  // A, R, G, B
  bool ok = true;
  for (int i = 0; i < 4; ++i) ok &= lerp_channel((a >> (24 - 8 * i)) & 0xFF, (b >> (24 - 8 * i)) & 0xFF, t, ch[i]);
  if (!ok && report) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "%d, %d, %d, %d\n", ch[1], ch[2], ch[3], ch[0]);
    if (!g_colorReported) {
      g_colorReported = true;
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "clipped color out of range!");
    }
  }
  std::uint32_t packed = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = ch[i] < 0 ? 0 : (ch[i] > 255 ? 255 : ch[i]);
    packed |= static_cast<std::uint32_t>(c) << (24 - 8 * i);
  }
  return packed;
}

// a is the inside endpoint; the made vertex lies at a + (b - a) t.
void Interpolate(ClipVertex& r, const ClipVertex& a, const ClipVertex& b, std::uint32_t madeBit, float t) {
  r.flags = madeBit | (a.flags & b.flags);
  r.cx = a.cx + (b.cx - a.cx) * t;
  r.cy = a.cy + (b.cy - a.cy) * t;
  r.cz = a.cz + (b.cz - a.cz) * t;
  r.cw = a.cw + (b.cw - a.cw) * t;
  r.tu = a.tu + (b.tu - a.tu) * t;
  r.tv = a.tv + (b.tv - a.tv) * t;
  r.diffuse = lerp_colour(a.diffuse, b.diffuse, t, true);
  // Without vertex fog the specular colour follows the diffuse one.
  r.specular = lerp_colour(a.specular, b.specular, t, false);
  r.sx = r.sy = r.sz = 0;
}

enum Plane { kLeft, kRight, kTop, kBottom, kNear, kFar };

float distance(const ClipVertex& v, Plane p) {
  switch (p) {
    case kLeft: return v.cx + v.cw;
    case kRight: return v.cx - v.cw;
    case kTop: return v.cy - v.cw;
    case kBottom: return v.cy + v.cw;
    case kNear: return v.cz;
    case kFar: return v.cz - v.cw;
  }
  return 0;
}

// Left and bottom accept their border for triangles only; near always.
bool inside(float d, Plane p, bool segment) {
  switch (p) {
    case kLeft:
    case kBottom: return segment ? d > 0 : d >= 0;
    case kNear: return d >= 0;
    default: return d < 0;
  }
}

std::uint32_t made_bit(Plane p) {
  static constexpr std::uint32_t kBits[] = {G2DCLIP_LEFT, G2DCLIP_RIGHT, G2DCLIP_TOP,
                                            G2DCLIP_BOTTOM, G2DCLIP_NEAR, G2DCLIP_FAR};
  return kBits[p] << 12;
}

// The made vertex between an inside and an outside endpoint; null when the
// pool is spent.
ClipVertex* make_between(const ClipVertex& in, float dIn, const ClipVertex& out, float dOut, Plane p) {
  ClipVertex* v = ALLOC_VERTEX();
  if (v) Interpolate(*v, in, out, made_bit(p), dIn / (dIn - dOut));
  return v;
}

std::uint32_t ClipPolygonToPlane(ClipVertex* const* in, ClipVertex** out, std::uint32_t n, Plane p) {
  std::uint32_t m = 0;
  const ClipVertex* prev = in[n - 1];
  float dPrev = distance(*prev, p);
  bool prevIn = inside(dPrev, p, false);
  for (std::uint32_t i = 0; i < n; ++i) {
    ClipVertex* cur = in[i];
    const float d = distance(*cur, p);
    const bool curIn = inside(d, p, false);
    if (prevIn != curIn && m < CLIP_BUF_SIZE) {
      ClipVertex* v = prevIn ? make_between(*prev, dPrev, *cur, d, p) : make_between(*cur, d, *prev, dPrev, p);
      if (v) out[m++] = v;
    }
    if (curIn && m < CLIP_BUF_SIZE) out[m++] = cur;
    prev = cur, dPrev = d, prevIn = curIn;
  }
  return m;
}

// 0 when the segment lies wholly outside; else the pair inside the plane.
int ClipSegmentToPlane(ClipVertex* const* in, ClipVertex** out, Plane p) {
  const float d0 = distance(*in[0], p), d1 = distance(*in[1], p);
  const bool i0 = inside(d0, p, true), i1 = inside(d1, p, true);
  if (!i0 && !i1) return 0;
  if (i0 && i1) {
    out[0] = in[0], out[1] = in[1];
    return 1;
  }
  ClipVertex* v = i0 ? make_between(*in[0], d0, *in[1], d1, p) : make_between(*in[1], d1, *in[0], d0, p);
  if (!v) return 0;
  out[0] = v;
  out[1] = i0 ? in[0] : in[1];
  return 1;
}

float clampf(float v, float lo, float hi) {
  if (!(v >= lo)) v = lo;  // NaN goes to the low bound
  if (v > hi) v = hi;
  return v;
}

// Screen position, depth and fog of a made vertex; `inset` moves the bounds
// inward (lines keep off the last pixel).
void map_to_screen(ClipVertex& v, const ClipDraw& cd, float inset) {
  const float left = g_bounds.left + inset, right = g_bounds.right - inset;
  const float top = g_bounds.top + inset, bottom = g_bounds.bottom - inset;
  const float rw = 1.0f / v.cw;
  const std::uint32_t hx = v.flags & (kMadeLeft | kMadeRight), hy = v.flags & (kMadeTop | kMadeBottom);
  if (hx == kMadeLeft)
    v.sx = left;
  else if (hx == kMadeRight)
    v.sx = right;
  else
    v.sx = clampf(g_bounds.scaleX * v.cx * rw + g_bounds.centreX, left, right);
  if (hy == kMadeTop)
    v.sy = top;
  else if (hy == kMadeBottom)
    v.sy = bottom;
  else
    v.sy = clampf(g_bounds.scaleY * v.cy * rw + g_bounds.centreY, top, bottom);
  if (cd.fog) v.specular = cd.device->ComputeFogAlpha(v.cw);
  float z = v.cz * rw;
  if (z > 0.99999f) z = 0.99999f;
  if (!(z >= 0)) z = 0;
  v.sz = z;
}

G2DTLVERTEX to_tl(const ClipVertex& v) {
  return {v.sx, v.sy, v.sz, 1.0f / v.cw, v.diffuse, v.specular, v.tu, v.tv};
}

ClipVertex from_tl(const G2DTLVERTEX& t, const ClipCodeRecord& r) {
  return {t.diffuse, t.specular, t.x, t.y, t.z, r.cx, r.cy, r.cz, 1.0f / t.rhw, t.u, t.v, r.flags};
}

void flush(const ClipDraw& cd, std::uint32_t primType) {
  OZV_ASSERT_MSG(g_wOutputOffset <= OUTPUT_BUF_SIZE, "g_wOutputOffset <= OUTPUT_BUF_SIZE");
  OZV_ASSERT_MSG(g_dwIndexOffset <= OUTPUT_INDEX_SIZE, "g_dwIndexOffset <= OUTPUT_INDEX_SIZE");
  if (g_wOutputOffset)
    cd.device->Draw(primType, G2DVT_TLVERTEX, g_output, g_wOutputOffset, g_outputIndices, g_dwIndexOffset, 4);
  g_wOutputOffset = 0;
  g_dwIndexOffset = 0;
}
void FlushOutput(const ClipDraw& cd) { flush(cd, G2DPT_TRIANGLELIST); }
void FlushLineOutput(const ClipDraw& cd) { flush(cd, G2DPT_LINELIST); }

// Room for m vertices and k indices, flushing first when there is none.
std::uint32_t reserve(const ClipDraw& cd, std::uint32_t m, std::uint32_t k, bool lines) {
  if (g_wOutputOffset + m > OUTPUT_BUF_SIZE || g_dwIndexOffset + k > OUTPUT_INDEX_SIZE)
    lines ? FlushLineOutput(cd) : FlushOutput(cd);
  return g_wOutputOffset;
}

void emit_fan(const ClipDraw& cd, ClipVertex* const* poly, std::uint32_t m) {
  const std::uint32_t n = reserve(cd, m, 3 * (m - 2), false);
  for (std::uint32_t i = 0; i < m; ++i) g_output[n + i] = to_tl(*poly[i]);
  for (std::uint32_t k = 0; k + 2 < m; ++k) {
    g_outputIndices[g_dwIndexOffset++] = n;
    g_outputIndices[g_dwIndexOffset++] = n + k + 1;
    g_outputIndices[g_dwIndexOffset++] = n + k + 2;
  }
  g_wOutputOffset = n + m;
}

// The flags of vertices made on the near plane are recomputed; the OR of
// the polygon's codes comes back.
std::uint32_t recode_after_near(ClipVertex* const* poly, std::uint32_t m) {
  std::uint32_t f = 0;
  for (std::uint32_t i = 0; i < m; ++i) {
    if (poly[i]->flags & kMadeNear) poly[i]->flags = ComputeClipCode(*poly[i]);
    f |= poly[i]->flags & 0xFF;
  }
  return f;
}

constexpr Plane kPlaneOrder[] = {kFar, kLeft, kRight, kTop, kBottom};
constexpr std::uint32_t kPlaneBit[] = {G2DCLIP_LEFT, G2DCLIP_RIGHT, G2DCLIP_TOP, G2DCLIP_BOTTOM, G2DCLIP_NEAR,
                                       G2DCLIP_FAR};

void ClipTriangle(const ClipDraw& cd, ClipVertex& a, ClipVertex& b, ClipVertex& c) {
  clip_vertices_used = 0;
  std::uint32_t f = a.flags | b.flags | c.flags;
  ClipVertex** in = g_listA;
  ClipVertex** out = g_listB;
  std::uint32_t m = 3;
  in[0] = &a, in[1] = &b, in[2] = &c;
  if (f & G2DCLIP_NEAR) {
    m = ClipPolygonToPlane(in, out, m, kNear);
    if (m < 3) return;
    std::swap(in, out);
    f = recode_after_near(in, m);
  }
  for (Plane p : kPlaneOrder) {
    if (!(f & kPlaneBit[p])) continue;
    m = ClipPolygonToPlane(in, out, m, p);
    if (m < 3) return;
    std::swap(in, out);
  }
  for (std::uint32_t i = 0; i < m; ++i)
    if (in[i]->flags) map_to_screen(*in[i], cd, 0.0f);
  emit_fan(cd, in, m);
}

void ClipLine(const ClipDraw& cd, ClipVertex& a, ClipVertex& b) {
  clip_vertices_used = 0;
  std::uint32_t f = a.flags | b.flags;
  ClipVertex* pairA[2] = {&a, &b};
  ClipVertex* pairB[2];
  ClipVertex** in = pairA;
  ClipVertex** out = pairB;
  if (f & G2DCLIP_NEAR) {
    if (!ClipSegmentToPlane(in, out, kNear)) return;
    std::swap(in, out);
    f = recode_after_near(in, 2);
  }
  for (Plane p : kPlaneOrder) {
    if (!(f & kPlaneBit[p])) continue;
    if (!ClipSegmentToPlane(in, out, p)) return;
    std::swap(in, out);
  }
  for (int i = 0; i < 2; ++i)
    if (in[i]->flags) map_to_screen(*in[i], cd, 1.0f);
  const std::uint32_t n = reserve(cd, 2, 2, true);
  g_output[n] = to_tl(*in[0]);
  g_output[n + 1] = to_tl(*in[1]);
  g_outputIndices[g_dwIndexOffset++] = n;
  g_outputIndices[g_dwIndexOffset++] = n + 1;
  g_wOutputOffset = n + 2;
}

// Positions of one primitive resolved to vertex numbers; false (reported
// once by the caller) when one lies at or past the vertex count.
template <class Index>
bool resolve(const Index* indices, std::uint32_t vertexCount, const std::uint32_t* pos, std::uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    out[i] = indices ? static_cast<std::uint32_t>(indices[pos[i]]) : pos[i];
    if (out[i] >= vertexCount) return false;
  }
  return true;
}

struct Source {
  const G2DTLVERTEX* v;
  const ClipCodeRecord* c;
  std::uint32_t count;
};

void clip_and_render_triangle(const ClipDraw& cd, const Source& s, const std::uint32_t* k) {
  const std::uint32_t fa = s.c[k[0]].flags, fb = s.c[k[1]].flags, fc = s.c[k[2]].flags;
  if ((fa | fb | fc) == 0) {
    const std::uint32_t n = reserve(cd, 3, 3, false);
    for (int i = 0; i < 3; ++i) {
      g_output[n + i] = s.v[k[i]];
      g_outputIndices[g_dwIndexOffset++] = n + i;
    }
    g_wOutputOffset = n + 3;
    return;
  }
  if (fa & fb & fc) return;
  ClipVertex a = from_tl(s.v[k[0]], s.c[k[0]]);
  ClipVertex b = from_tl(s.v[k[1]], s.c[k[1]]);
  ClipVertex c = from_tl(s.v[k[2]], s.c[k[2]]);
  ClipTriangle(cd, a, b, c);
}

void clip_and_render_segment(const ClipDraw& cd, const Source& s, const std::uint32_t* k) {
  const std::uint32_t fa = s.c[k[0]].flags, fb = s.c[k[1]].flags;
  if ((fa | fb) == 0) {
    const std::uint32_t n = reserve(cd, 2, 2, true);
    for (int i = 0; i < 2; ++i) {
      g_output[n + i] = s.v[k[i]];
      g_outputIndices[g_dwIndexOffset++] = n + i;
    }
    g_wOutputOffset = n + 2;
    return;
  }
  if (fa & fb) return;
  ClipVertex a = from_tl(s.v[k[0]], s.c[k[0]]);
  ClipVertex b = from_tl(s.v[k[1]], s.c[k[1]]);
  ClipLine(cd, a, b);
}

}  // namespace

template <class Index>
void G2DBaseDevice::DrawClipImpl(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes,
                                 std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount) {
  if (!vertices || !codes) {
    OZV_ASSERT(vertices);
    OZV_ASSERT(codes);
    return;
  }
  SetClipBounds(m_viewport);
  const ClipDraw cd{this, m_bFogEnable != 0};
  const Source s{vertices, codes, vertexCount};
  const std::uint32_t count = indices ? indexCount : vertexCount;
  bool bad = false;
  std::uint32_t pos[3], k[3];
  switch (primType) {
    case G2DPT_POINTLIST: {
      OZV_ASSERT_MSG(indices == nullptr, "pIndicies == NULL");
      std::uint32_t n = 0;
      for (std::uint32_t i = 0; i < vertexCount; ++i) {
        if (codes[i].flags) continue;
        g_output[n++] = vertices[i];
        if (n == OUTPUT_BUF_SIZE) {
          Draw(G2DPT_POINTLIST, G2DVT_TLVERTEX, g_output, n, static_cast<const std::uint16_t*>(nullptr), 0, 4);
          n = 0;
        }
      }
      OZV_ASSERT_MSG(n <= OUTPUT_BUF_SIZE, "g_wOutputOffset <= OUTPUT_BUF_SIZE");
      if (n) Draw(G2DPT_POINTLIST, G2DVT_TLVERTEX, g_output, n, static_cast<const std::uint16_t*>(nullptr), 0, 4);
      return;
    }
    case G2DPT_LINELIST:
    case G2DPT_LINESTRIP: {
      std::uint32_t segments = 0, step = 1;
      if (primType == G2DPT_LINELIST) {
        if (count > 1) {
          if (indices)
            OZV_ASSERT_MSG(!(count % 2), "!(uIndexCount % 2)");
          else
            OZV_ASSERT_MSG(!(count % 2), "!(uVertexCount % 2)");
          segments = count / 2;
        }
        step = 2;
      } else {
        segments = count > 1 ? count - 1 : 0;
      }
      for (std::uint32_t i = 0; i < segments; ++i) {
        pos[0] = i * step, pos[1] = i * step + 1;
        if (!resolve(indices, vertexCount, pos, k, 2)) {
          bad = true;
          continue;
        }
        clip_and_render_segment(cd, s, k);
      }
      FlushLineOutput(cd);
      break;
    }
    case G2DPT_TRIANGLELIST:
    case G2DPT_TRIANGLESTRIP: {
      std::uint32_t triangles = 0;
      const bool list = primType == G2DPT_TRIANGLELIST;
      if (list) {
        if (indices)
          OZV_ASSERT_MSG(!(count % 3), "!(uIndexCount % 3)");
        else
          OZV_ASSERT_MSG(!(count % 3), "!(uVertexCount % 3)");
        triangles = count / 3;
      } else {
        if (indices)
          OZV_ASSERT_MSG(count > 2, "uIndexCount > 2");
        else
          OZV_ASSERT_MSG(count > 2, "uVertexCount > 2");
        triangles = count > 2 ? count - 2 : 0;
      }
      for (std::uint32_t t = 0; t < triangles; ++t) {
        if (list) {
          pos[0] = 3 * t, pos[1] = 3 * t + 1, pos[2] = 3 * t + 2;
        } else if (t & 1) {
          // Odd strip triangles keep the first one's winding.
          pos[0] = t, pos[1] = t + 2, pos[2] = t + 1;
        } else {
          pos[0] = t, pos[1] = t + 1, pos[2] = t + 2;
        }
        if (!resolve(indices, vertexCount, pos, k, 3)) {
          bad = true;
          continue;
        }
        clip_and_render_triangle(cd, s, k);
      }
      FlushOutput(cd);
      break;
    }
    default:
      OZV_ASSERT(0);
      return;
  }
  // Model and scenery files reach the indices: a primitive naming a vertex
  // that is not there is dropped, not read.
  if (bad && !m_bBadIndexReported) {
    m_bBadIndexReported = true;
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Index at or beyond the vertex count %u: its primitives are dropped",
                 vertexCount);
  }
}

void G2DBaseDevice::DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes,
                             std::uint32_t vertexCount, const std::uint32_t* indices, std::uint32_t indexCount) {
  DrawClipImpl(primType, vertices, codes, vertexCount, indices, indexCount);
}

void G2DBaseDevice::DrawClip(std::uint32_t primType, const G2DTLVERTEX* vertices, const ClipCodeRecord* codes,
                             std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) {
  DrawClipImpl(primType, vertices, codes, vertexCount, indices, indexCount);
}
