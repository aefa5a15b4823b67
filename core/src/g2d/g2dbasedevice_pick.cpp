// Picking: the nearest drawn triangle under each pick point, found on the
// processor while a window is drawn; and the frame's glare colour.
#include <cmath>
#include <cstdint>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/g2d/g2dstates.h"

void G2DBaseDevice::SetGlareColor(std::uint32_t argb) {
  if (!m_bGlareSet) {
    m_uGlareColor = argb;
    m_bGlareSet = 1;
    return;
  }
  const std::uint32_t old = m_uGlareColor;
  const float aNew = static_cast<float>(argb >> 24) / 255.0f;
  const float aOld = static_cast<float>(old >> 24) / 255.0f;
  const float a = aOld - aNew * aOld + aNew;
  if (a == 0.0f) {
    m_uGlareColor = old & 0x00FFFFFFu;
    return;
  }
  std::uint32_t out = static_cast<std::uint32_t>(static_cast<double>(a) * 255.0) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float o = static_cast<float>((old >> shift) & 0xFF), n = static_cast<float>((argb >> shift) & 0xFF);
    const float c = (o * aOld - o * aNew * aOld + n * aNew) / a;
    out |= (static_cast<std::uint32_t>(c) & 0xFF) << shift;
  }
  m_uGlareColor = out;
}

void G2DBaseDevice::RecomputePickUnion() {
  std::uint32_t u = 0;
  if (m_pPickObjectHolder) {
    const TVector<PickObject>& list = m_pPickObjectHolder->objects;
    for (int i = 0; i < list.GetCount(); ++i) u |= list[i].mask;
  }
  m_pickMask[2] = u;
}

int G2DBaseDevice::PickAdd(std::uint32_t mask, float x, float y) {
  if (!m_pPickObjectHolder) {
    m_pPickObjectHolder = new (std::nothrow) PickObjectHolder;
    if (!m_pPickObjectHolder) {
      OZV_ASSERT_MSG(false, "m_pPickObjectHolder");
      return 0;
    }
  }
  PickObjectHolder& h = *m_pPickObjectHolder;
  if (h.passActive) return -1;
  if (h.clearOnNextAdd) {
    h.objects.Clear();
    h.clearOnNextAdd = false;
  }
  if (!h.objects.PushBack(PickObject{mask, x, y, 0, {}})) return -1;
  RecomputePickUnion();
  return h.objects.GetCount() - 1;
}

int G2DBaseDevice::PickBegin() {
  if (!m_pPickObjectHolder) return 0;
  PickObjectHolder& h = *m_pPickObjectHolder;
  for (int i = 0; i < h.objects.GetCount(); ++i) {
    h.objects[i].x += static_cast<float>(m_viewport.x);
    h.objects[i].y += static_cast<float>(m_viewport.y);
  }
  h.passActive = true;
  h.activeCount = h.objects.GetCount();
  return 0;
}

int G2DBaseDevice::PickEnd() {
  if (!m_pPickObjectHolder) return 0;
  m_pPickObjectHolder->passActive = false;
  m_pPickObjectHolder->clearOnNextAdd = true;
  return 0;
}

int G2DBaseDevice::PickEnable(int index, std::uint32_t mask) {
  if (!m_pPickObjectHolder || index < 0 || index >= m_pPickObjectHolder->objects.GetCount()) return -1;
  m_pPickObjectHolder->objects[index].mask = mask;
  RecomputePickUnion();
  return 0;
}

int G2DBaseDevice::PickGetData(int index, PickResult* out) {
  if (!m_pPickObjectHolder || index < 0 || index >= m_pPickObjectHolder->objects.GetCount()) return -1;
  const PickObject& p = m_pPickObjectHolder->objects[index];
  if (!p.hit) return -1;
  if (out) *out = p.result;
  return 0;
}

int G2DBaseDevice::SetPickTarget(std::uint64_t target) {
  m_uPickTarget = target;
  if (target)
    m_pickMask[1] |= 4;
  else
    m_pickMask[1] &= ~4u;
  return 0;
}

namespace {

struct Ray {
  float o[3], d[3];
};

// A singular matrix inverts to infinities (and the NaNs beside them).
bool finite_matrix(const MATRIXF32& m) {
  const float* f = &m._11;
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

// The ray through a pick point in the space M maps eye space into.
Ray pick_ray(const MATRIXF32& m, float nx, float ny) {
  Ray r;
  float d[3] = {nx * m._11 + ny * m._21 + m._31, nx * m._12 + ny * m._22 + m._32, nx * m._13 + ny * m._23 + m._33};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float k = len > 0 ? 1.0f / len : 0.0f;
  r.d[0] = d[0] * k, r.d[1] = d[1] * k, r.d[2] = d[2] * k;
  r.o[0] = m._41, r.o[1] = m._42, r.o[2] = m._43;
  return r;
}

void cross(const float* a, const float* b, float* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Hit {
  float t, u, v;  // u, v as fractions of the determinant
};

// Two-sided ray and triangle test without epsilon; det 0 has no answer
// (it would divide by zero and could record an infinite distance).
bool intersect(const Ray& r, const float* p0, const float* p1, const float* p2, Hit& hit) {
  const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  float p[3];
  cross(r.d, e2, p);
  float det = dot(e1, p);
  float t[3];
  if (det > 0) {
    t[0] = r.o[0] - p0[0], t[1] = r.o[1] - p0[1], t[2] = r.o[2] - p0[2];
  } else {
    t[0] = p0[0] - r.o[0], t[1] = p0[1] - r.o[1], t[2] = p0[2] - r.o[2];
    det = -det;
  }
  if (!(det > 0)) return false;
  const float u = dot(t, p);
  if (u < 0 || u > det) return false;
  float q[3];
  cross(t, e1, q);
  const float v = dot(r.d, q);
  if (v < 0 || u + v > det) return false;
  hit.t = dot(e2, q) / det;
  hit.u = u / det;
  hit.v = v / det;
  return true;
}

// The one bone all three vertices are wholly weighted to; -1 when none.
int rigid_bone(const SkinBlendRecord* blend, const std::uint32_t* k, std::uint32_t boneCount) {
  int bone = -1;
  for (int i = 0; i < 3; ++i) {
    const SkinBlendRecord& b = blend[k[i]];
    int found = -1;
    for (int j = 0; j < 4 && found < 0; ++j)
      if (b.weights[j] == 255) found = b.bones[j];
    if (found < 0 || (bone >= 0 && found != bone)) return -1;
    bone = found;
  }
  return static_cast<std::uint32_t>(bone) < boneCount ? bone : -1;
}

const float* position(const void* vertices, std::uint32_t i) {
  return reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(vertices) + std::size_t{i} * 32);
}

}  // namespace

template <class Index>
void G2DBaseDevice::PickTrianglesImpl(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount,
                                      const Index* indices, std::uint32_t indexCount, const SkinBlendRecord* blend) {
  if (m_uProjectionMode == 1) return;
  if (primType != G2DPT_TRIANGLELIST && primType != G2DPT_TRIANGLESTRIP) return;
  PickObjectHolder* h = m_pPickObjectHolder;
  if (!h || !h->passActive || h->activeCount == 0 || !vertices) return;
  if (indices && indexCount < 3) return;
  OZV_ASSERT_MSG(m_matProj._11 == 1.0f, "m_matProj._11 == 1.0f");
  OZV_ASSERT_MSG(m_matProj._22 == 1.0f, "m_matProj._22 == 1.0f");

  MATRIXF32 worldView, inverse;
  matrix_product_4x4(&worldView, &m_matWorld, &m_matView);
  matrix_inverse(&inverse, &worldView);
  const MATRIXF32* skins = blend ? GetSkinMatrices() : nullptr;
  const std::uint32_t boneCount = blend ? GetSkinMatrixCount() : 0;

  const std::uint32_t count = indices ? indexCount : vertexCount;
  const bool list = primType == G2DPT_TRIANGLELIST;
  const std::uint32_t triangles = list ? count / 3 : (count >= 3 ? count - 2 : 0);
  const float vpX = static_cast<float>(m_viewport.x), vpY = static_cast<float>(m_viewport.y);
  const float vpW = static_cast<float>(m_viewport.width), vpH = static_cast<float>(m_viewport.height);
  bool badIndex = false;

  for (int pi = 0; pi < h->activeCount && pi < h->objects.GetCount(); ++pi) {
    PickObject& point = h->objects[pi];
    if (!(point.mask & m_pickMask[1])) continue;
    const float nx = (point.x - vpX) * 2.0f / vpW - 1.0f;
    const float ny = -((point.y - vpY) * 2.0f / vpH - 1.0f);
    Ray ray = pick_ray(inverse, nx, ny);
    bool usable = true;
    int rayBone = -2;  // the skin matrix the ray was made for; -2 none yet
    for (std::uint32_t t = 0; t < triangles; ++t) {
      const std::uint32_t first = list ? 3 * t : t;
      std::uint32_t k[3];
      bool ok = true;
      for (int i = 0; i < 3; ++i) {
        k[i] = indices ? static_cast<std::uint32_t>(indices[first + i]) : first + i;
        ok &= k[i] < vertexCount;
      }
      // Model files reach the indices: a triangle naming a vertex that is
      // not there is skipped, not read.
      if (!ok) {
        badIndex = true;
        continue;
      }
      if (blend) {
        const int bone = rigid_bone(blend, k, boneCount);
        if (bone != rayBone) {
          rayBone = bone;
          MATRIXF32 m = worldView;
          if (bone >= 0) matrix_product_4x4(&m, &skins[bone], &worldView);
          matrix_inverse(&inverse, &m);
          usable = finite_matrix(inverse);
          if (usable) ray = pick_ray(inverse, nx, ny);
        }
        if (!usable) continue;
      }
      const float* p0 = position(vertices, k[0]);
      const float* p1 = position(vertices, k[1]);
      const float* p2 = position(vertices, k[2]);
      Hit hit;
      if (!intersect(ray, p0, p1, p2, hit)) continue;
      const float distance = hit.t - static_cast<float>(m_uZBias) / 65535.0f;
      if (!(distance > 0)) continue;
      if (point.hit && !(distance < point.result.distance)) continue;
      PickResult& r = point.result;
      point.hit = 1;
      r.category = m_pickMask[1];
      r.target = m_uPickTarget;
      if (IsRenderTarget(G2DSTATE_TEXTURE0)) {
        r.renderTarget = reinterpret_cast<std::uintptr_t>(GetRenderTargetFromTextureStage(G2DSTATE_TEXTURE0));
        r.texture = 0;
      } else {
        G2DTextureHandle* texture = nullptr;
        GetState(G2DSTATE_TEXTURE0, &texture);
        r.texture = reinterpret_cast<std::uintptr_t>(texture);
        r.renderTarget = 0;
      }
      r.x = point.x - vpX;
      r.y = point.y - vpY;
      r.distance = distance;
      r.reserved[0] = r.reserved[1] = -1;
      r.u = p0[6] + (p1[6] - p0[6]) * hit.u + (p2[6] - p0[6]) * hit.v;
      r.v = p0[7] + (p1[7] - p0[7]) * hit.u + (p2[7] - p0[7]) * hit.v;
    }
  }
  if (badIndex && !m_bBadIndexReported) {
    m_bBadIndexReported = true;
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Index at or beyond the vertex count %u: its primitives are dropped",
                 vertexCount);
  }
}

void G2DBaseDevice::PickDrawWorldSpace(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                       std::uint32_t vertexCount, const std::uint32_t* indices,
                                       std::uint32_t indexCount) {
  OZV_ASSERT(vertexType == G2DVT_VERTEX);
  if (vertexType != G2DVT_VERTEX) return;
  PickTrianglesImpl(primType, vertices, vertexCount, indices, indexCount, nullptr);
}

void G2DBaseDevice::PickDrawWorldSpace(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                       std::uint32_t vertexCount, const std::uint16_t* indices,
                                       std::uint32_t indexCount) {
  OZV_ASSERT(vertexType == G2DVT_VERTEX);
  if (vertexType != G2DVT_VERTEX) return;
  PickTrianglesImpl(primType, vertices, vertexCount, indices, indexCount, nullptr);
}

void G2DBaseDevice::PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount,
                                    const std::uint32_t* indices, std::uint32_t indexCount,
                                    const SkinBlendRecord* blend) {
  if (!GetPickMask() || !m_pPickObjectHolder || !blend) return;
  PickTrianglesImpl(primType, vertices, vertexCount, indices, indexCount, blend);
}

void G2DBaseDevice::PickDrawSkinned(std::uint32_t primType, const void* vertices, std::uint32_t vertexCount,
                                    const std::uint16_t* indices, std::uint32_t indexCount,
                                    const SkinBlendRecord* blend) {
  if (!GetPickMask() || !m_pPickObjectHolder || !blend) return;
  PickTrianglesImpl(primType, vertices, vertexCount, indices, indexCount, blend);
}
