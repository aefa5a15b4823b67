// The processor path of the device base: points and vertices transformed,
// lit, fogged and clip-coded, and primitives drawn from the result.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

namespace {

constexpr std::uint32_t LOCAL_MATRIX_DIRTY = 0x100;

// Without branches: which planes a vertex lies beyond is no pattern.
std::uint32_t clip_code(float x, float y, float z, float w) {
  return static_cast<std::uint32_t>(x < -w) * G2DCLIP_LEFT | static_cast<std::uint32_t>(x >= w) * G2DCLIP_RIGHT |
         static_cast<std::uint32_t>(y < -w) * G2DCLIP_BOTTOM | static_cast<std::uint32_t>(y >= w) * G2DCLIP_TOP |
         static_cast<std::uint32_t>(z < 0) * G2DCLIP_NEAR | static_cast<std::uint32_t>(z >= w) * G2DCLIP_FAR;
}

// The nearest integer of a colour value times 255, held to 0..255 (a value
// that is not a number counts as 0).
// v held to [lo, hi]; a value that is not a number becomes lo. Plain
// comparisons (min and max instructions): the library's fmin and fmax are
// calls in the vertex loop.
inline float hold(float v, float lo, float hi) {
  const float a = v > lo ? v : lo;
  return a < hi ? a : hi;
}

std::uint32_t channel255(float v) { return static_cast<std::uint32_t>(hold(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

struct DirLight {
  float dir[3];
  float rgb[3];  // light diffuse x material diffuse
};

// Four vertices lit at once: one lane a vertex, every lane computed exactly
// as a single vertex is (same operations in the same order), so the
// colours do not depend on where a vertex falls in the list.
using V4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
inline float splat(float s, float) { return s; }
inline V4 splat(float s, V4) { return V4{s, s, s, s}; }

template <class V>
V vhold(V v, float lo, float hi) {
  const V l = splat(lo, V{}), h = splat(hi, V{});
  const V a = v > l ? v : l;
  return a < h ? a : h;
}

// The normal rotated by the world matrix into r, with its squared length.
template <class V>
V rotate(V nx, V ny, V nz, const MATRIXF32& w, V r[3]) {
  r[0] = nx * w._11 + ny * w._21 + nz * w._31;
  r[1] = nx * w._12 + ny * w._22 + nz * w._32;
  r[2] = nx * w._13 + ny * w._23 + nz * w._33;
  return r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
}

// The three colour channels (unit normal r) as values in [0, 255.5) whose
// integer part is the channel.
template <class V>
void shade(const V r[3], const DirLight* lights, std::uint32_t count, const float ambient[3], V out[3]) {
  V sum[3] = {splat(0.0f, V{}), splat(0.0f, V{}), splat(0.0f, V{})};
  for (std::uint32_t l = 0; l < count; ++l) {
    const V s = vhold(-(r[0] * lights[l].dir[0] + r[1] * lights[l].dir[1] + r[2] * lights[l].dir[2]), 0.0f, 1.0f);
    sum[0] += s * lights[l].rgb[0];
    sum[1] += s * lights[l].rgb[1];
    sum[2] += s * lights[l].rgb[2];
  }
  for (int c = 0; c < 3; ++c) out[c] = vhold((sum[c] + ambient[c]) * 255.0f + 0.5f, 0.0f, 255.0f);
}

inline float unit_scale(float len2) { return len2 > 0.0f ? 1.0f / std::sqrt(len2) : 1.0f; }

}  // namespace

std::uint32_t G2DBaseDevice::SizeFVF(std::uint32_t vertexType) {
  switch (vertexType) {
    case G2DVT_XYZC: return 16;
    case G2DVT_XYZUV: return 20;
    case G2DVT_VERTEX: return 32;
    case G2DVT_XYZCUV: return 24;
    case G2DVT_VERTEXC: return 36;
    case G2DVT_LVERTEX: return 28;
    case G2DVT_TLVERTEX: return 32;
    case G2DVT_VERTEX_BUMP: return 48;
    case G2DVT_VERTEX_MATRIX: return 52;
    default: break;
  }
  OZV_ASSERT_MSG(false, "bad FVF");
  return 0;
}

std::uint32_t G2DBaseDevice::TransformPoint(float x, float y, float z, G2DSCREENPOINT* out) {
  OZV_ASSERT(!(m_uDirty & LOCAL_MATRIX_DIRTY));
  const MATRIXF32& m = m_matWVP;
  const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
  if (w <= 0) return G2DCLIP_BEHIND;
  const float cx = x * m._11 + y * m._21 + z * m._31 + m._41;
  const float cy = x * m._12 + y * m._22 + z * m._32 + m._42;
  const float cz = x * m._13 + y * m._23 + z * m._33 + m._43;
  const std::uint32_t code = clip_code(cx, cy, cz, w);
  if (out) {
    const float rhw = 1.0f / w;
    *out = {m_fVpXScale * (cx * rhw) + m_fVpXOffset, m_fVpYScale * (cy * rhw) + m_fVpYOffset, cz * rhw, rhw, w};
  }
  return code;
}

int G2DBaseDevice::Transform(std::uint32_t vertex_type, const void* plv, G2DTLVERTEX* ptlv, ClipCodeRecord* codes,
                             std::uint32_t nVertex, std::uint32_t* andCodes, std::uint32_t* orCodes) {
  if (andCodes) *andCodes = 0;
  if (orCodes) *orCodes = 0;
  if (!plv || !nVertex || !ptlv) {
    OZV_ASSERT(plv);
    OZV_ASSERT(nVertex);
    OZV_ASSERT(ptlv);
    return static_cast<int>(G2D_FAILED);
  }
  const std::uint32_t stride = SizeFVF(vertex_type);
  if (!stride) return static_cast<int>(G2D_FAILED);
  UpdateTransform();
  UpdateLightingMaterial(vertex_type);

  // The layout in the order of the format bits.
  const std::uint32_t posSize = (vertex_type & 0x004) ? 16 : 12;
  const std::uint32_t normalAt = posSize;
  const std::uint32_t diffuseAt = normalAt + ((vertex_type & 0x010) ? 12 : 0);
  const std::uint32_t specularAt = diffuseAt + ((vertex_type & 0x040) ? 4 : 0);
  const std::uint32_t texAt = specularAt + ((vertex_type & 0x080) ? 4 : 0);
  const bool hasDiffuse = vertex_type & 0x040, hasSpecular = vertex_type & 0x080;
  const bool hasTex = ((vertex_type >> 8) & 0xF) != 0;
  const bool lit = (vertex_type == G2DVT_VERTEX) || (vertex_type == G2DVT_VERTEXC) || (vertex_type == G2DVT_VERTEX_BUMP);

  DirLight lights[32];
  std::uint32_t nLights = 0;
  float ambient[3] = {};
  std::uint32_t alpha = 0;
  if (lit) {
    const G2DFFMATERIAL& lm = m_lightingMaterial;
    const std::uint32_t limit = g_G2D.lightLimit < 32 ? g_G2D.lightLimit : 32;
    for (std::uint32_t i = 0; i < limit; ++i) {
      if (!m_lightEnabled[i] || m_lights[i].type != 3) continue;
      DirLight& l = lights[nLights++];
      for (int c = 0; c < 3; ++c) {
        l.dir[c] = m_lights[i].direction[c];
        l.rgb[c] = m_lights[i].diffuse[c] * lm.diffuse[c];
      }
    }
    for (int c = 0; c < 3; ++c) ambient[c] = m_ambient[c] * lm.ambient[c];
    alpha = channel255(lm.diffuse[3]);
  }

  const MATRIXF32& m = m_matWVP;
  const MATRIXF32& world = m_matWorld;
  const bool fog = m_bFogEnable != 0;
  const float fogStart = m_fFogStart, fogEnd = m_fFogEnd, fogScale = m_fFogAlphaScale;
  const float xs = m_fVpXScale, ys = m_fVpYScale, xo = m_fVpXOffset, yo = m_fVpYOffset;
  std::uint32_t andAll = 0xFFFFFFFFu, orAll = 0;
  bool fogUsed = false;
  // Two short passes over chunks that stay in the cache: positions, fog and
  // codes, then the lighting; the divisions and roots of one pass overlap
  // from vertex to vertex where one long body would wait on them.
  constexpr std::uint32_t kChunk = 256;
  const bool lightPass = lit && !hasDiffuse;
  for (std::uint32_t first = 0; first < nVertex; first += kChunk) {
    const std::uint32_t last = nVertex - first < kChunk ? nVertex : first + kChunk;
    const std::uint8_t* src = static_cast<const std::uint8_t*>(plv) + static_cast<std::size_t>(first) * stride;
    for (std::uint32_t i = first; i < last; ++i, src += stride) {
      float p[3];
      std::memcpy(p, src, sizeof p);
      const float cx = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
      const float cy = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
      const float cz = p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43;
      const float cw = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
      const float rhw = cw != 0.0f ? 1.0f / cw : FLT_MAX;
      G2DTLVERTEX& o = ptlv[i];
      o.x = xs * (cx * rhw) + xo;
      o.y = ys * (cy * rhw) + yo;
      o.z = hold(cz * rhw, 0.0f, 0.99999f);
      o.rhw = rhw;
      std::uint32_t diffuse = 0xFFFFFFFFu, specular = 0xFF000000u;
      if (hasDiffuse) std::memcpy(&diffuse, src + diffuseAt, sizeof diffuse);
      if (hasSpecular && !lit) std::memcpy(&specular, src + specularAt, sizeof specular);
      if (fog) {
        std::uint32_t a;
        if (cw < fogStart) {
          a = 255;
        } else if (cw >= fogEnd) {
          a = 1;
          fogUsed = true;
        } else {
          const float t = (fogEnd - cw) * fogScale;
          if (!(t < 255.5f)) {
            a = 255;
          } else {
            a = t > 0.5f ? static_cast<std::uint32_t>(t + 0.5f) : 1u;
            fogUsed = true;
          }
        }
        specular = a << 24;
      }
      o.diffuse = diffuse;
      o.specular = specular;
      if (hasTex) {
        float uv[2];
        std::memcpy(uv, src + texAt, sizeof uv);
        o.u = uv[0];
        o.v = uv[1];
      } else {
        o.u = o.v = 0;
      }
      const std::uint32_t code = clip_code(cx, cy, cz, cw);
      andAll &= code;
      orAll |= code;
      if (codes) codes[i] = {code, cx, cy, cz};
    }
    if (!lightPass) continue;
    src = static_cast<const std::uint8_t*>(plv) + static_cast<std::size_t>(first) * stride + normalAt;
    std::uint32_t i = first;
    for (; i + 4 <= last; i += 4, src += 4 * stride) {
      V4 n[3];
      for (int j = 0; j < 4; ++j) {
        float v[3];
        std::memcpy(v, src + j * stride, sizeof v);
        n[0][j] = v[0], n[1][j] = v[1], n[2][j] = v[2];
      }
      V4 r[3];
      const V4 len2 = rotate(n[0], n[1], n[2], world, r);
      const V4 k = {unit_scale(len2[0]), unit_scale(len2[1]), unit_scale(len2[2]), unit_scale(len2[3])};
      r[0] *= k, r[1] *= k, r[2] *= k;
      V4 c[3];
      shade(r, lights, nLights, ambient, c);
      const I4 cr = __builtin_convertvector(c[0], I4), cg = __builtin_convertvector(c[1], I4),
               cb = __builtin_convertvector(c[2], I4);
      for (int j = 0; j < 4; ++j)
        ptlv[i + j].diffuse = alpha << 24 | static_cast<std::uint32_t>(cr[j]) << 16 |
                              static_cast<std::uint32_t>(cg[j]) << 8 | static_cast<std::uint32_t>(cb[j]);
    }
    for (; i < last; ++i, src += stride) {
      float v[3];
      std::memcpy(v, src, sizeof v);
      float r[3];
      const float k = unit_scale(rotate(v[0], v[1], v[2], world, r));
      r[0] *= k, r[1] *= k, r[2] *= k;
      float c[3];
      shade(r, lights, nLights, ambient, c);
      ptlv[i].diffuse = alpha << 24 | static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
                        static_cast<std::uint32_t>(c[2]);
    }
  }
  if (fogUsed) m_bFogUsed = 1;
  if (andCodes) *andCodes = andAll;
  if (orCodes) *orCodes = orAll;
  return 0;
}

bool G2DBaseDevice::EnsureTransformScratch(std::uint32_t count) {
  if (m_uTransformCapacity >= count) return true;
  memory_free_ptr(m_pClipCodes);
  memory_free_ptr(m_pTransformed);
  m_uTransformCapacity = 0;
  // Sized in 64 bits: count + 512 vertices of 32 bytes pass 32 bits long
  // before the count does; a block the heap cannot describe is refused.
  const std::uint64_t n = static_cast<std::uint64_t>(count) + 512;
  void* codes = nullptr;
  void* transformed = nullptr;
  if (n * sizeof(G2DTLVERTEX) <= MEMORY_MAX_REQUEST) {
    memory_alloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(n * sizeof(ClipCodeRecord)), &codes, 0);
    memory_alloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(n * sizeof(G2DTLVERTEX)), &transformed, 0);
  }
  if (!codes || !transformed) {
    memory_free(&codes);
    memory_free(&transformed);
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to allocate space for VERTEXs");
    return false;
  }
  m_pClipCodes = static_cast<ClipCodeRecord*>(codes);
  m_pTransformed = static_cast<G2DTLVERTEX*>(transformed);
  m_uTransformCapacity = n;
  return true;
}

namespace {

// The primitives of an index list whose indices all lie below the vertex
// count, as a list of the same kind (strips become lists).
template <class Index>
void keep_good_primitives(std::uint32_t& primType, const Index* indices, std::uint32_t indexCount,
                          std::uint32_t vertexCount, std::vector<Index>& out) {
  out.clear();
  auto ok = [&](std::uint32_t i) { return indices[i] < vertexCount; };
  switch (primType) {
    case G2DPT_POINTLIST:
      for (std::uint32_t i = 0; i < indexCount; ++i)
        if (ok(i)) out.push_back(indices[i]);
      break;
    case G2DPT_LINELIST:
      for (std::uint32_t i = 0; i + 1 < indexCount; i += 2)
        if (ok(i) && ok(i + 1)) out.insert(out.end(), {indices[i], indices[i + 1]});
      break;
    case G2DPT_LINESTRIP:
      for (std::uint32_t i = 0; i + 1 < indexCount; ++i)
        if (ok(i) && ok(i + 1)) out.insert(out.end(), {indices[i], indices[i + 1]});
      primType = G2DPT_LINELIST;
      break;
    case G2DPT_TRIANGLELIST:
      for (std::uint32_t i = 0; i + 2 < indexCount; i += 3)
        if (ok(i) && ok(i + 1) && ok(i + 2)) out.insert(out.end(), {indices[i], indices[i + 1], indices[i + 2]});
      break;
    case G2DPT_TRIANGLESTRIP:
      // Odd triangles of a strip turn the other way; the list keeps their winding.
      for (std::uint32_t i = 0; i + 2 < indexCount; ++i) {
        if (!(ok(i) && ok(i + 1) && ok(i + 2))) continue;
        if (i & 1)
          out.insert(out.end(), {indices[i + 1], indices[i], indices[i + 2]});
        else
          out.insert(out.end(), {indices[i], indices[i + 1], indices[i + 2]});
      }
      primType = G2DPT_TRIANGLELIST;
      break;
    default:
      break;
  }
}

std::vector<std::uint32_t>& good_list(std::vector<std::uint32_t>& a, std::vector<std::uint16_t>&,
                                      const std::uint32_t*) {
  return a;
}
std::vector<std::uint16_t>& good_list(std::vector<std::uint32_t>&, std::vector<std::uint16_t>& b,
                                      const std::uint16_t*) {
  return b;
}

}  // namespace

template <class Index>
void G2DBaseDevice::DrawTransformImpl(std::uint32_t primType, std::uint32_t vertex_type, const void* vertices,
                                      std::uint32_t count, const Index* indices, std::uint32_t indexCount,
                                      std::uint32_t flags) {
  OZV_ASSERT(vertex_type != G2DVT_TLVERTEX);
  if (!EnsureTransformScratch(count)) return;
  m_bFogUsed = 0;
  std::uint32_t andCodes = 0, orCodes = 0;
  if (Transform(vertex_type, vertices, m_pTransformed, m_pClipCodes, count, &andCodes, &orCodes) != 0) return;

  // Scenery lists reach this path: an index past the vertices would be read
  // by the clipper or the back end, so its primitives are dropped.
  if (indices) {
    bool bad = false;
    for (std::uint32_t i = 0; i < indexCount && !bad; ++i) bad = indices[i] >= count;
    if (bad) {
      if (!m_bBadIndexReported) {
        m_bBadIndexReported = true;
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Index at or beyond the vertex count %u: its primitives are dropped",
                     count);
      }
      std::vector<Index>& good = good_list(m_goodIndices32, m_goodIndices16, indices);
      keep_good_primitives(primType, indices, indexCount, count, good);
      if (good.empty()) return;
      indices = good.data();
      indexCount = static_cast<std::uint32_t>(good.size());
    }
  }

  if (orCodes) {
    if (andCodes) return;
    const std::uint8_t fog = m_bFogEnable;
    if (!m_bFogUsed) m_bFogEnable = 0;
    DrawClip(primType, m_pTransformed, m_pClipCodes, count, indices, indexCount);
    m_bFogEnable = fog;
    return;
  }
  flags |= 0x4;
  if (!m_bFogUsed) flags |= 0x10000000;
  if (m_uRenderPass == 3)
    PickDraw(primType, G2DVT_TLVERTEX, m_pTransformed, count, indices, indexCount, flags);
  else
    Draw(primType, G2DVT_TLVERTEX, m_pTransformed, count, indices, indexCount, flags);
}

void G2DBaseDevice::DrawTransform(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                  std::uint32_t count, const std::uint32_t* indices, std::uint32_t indexCount,
                                  std::uint32_t flags) {
  DrawTransformImpl(primType, vertexType, vertices, count, indices, indexCount, flags);
}

void G2DBaseDevice::DrawTransform(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                  std::uint32_t count, const std::uint16_t* indices, std::uint32_t indexCount,
                                  std::uint32_t flags) {
  DrawTransformImpl(primType, vertexType, vertices, count, indices, indexCount, flags);
}
