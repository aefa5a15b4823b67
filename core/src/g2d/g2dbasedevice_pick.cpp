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
  const float zbias = static_cast<float>(m_uZBias) / 65535.0f;
  bool badIndex = false;
  // What stage 0 holds does not change within one draw: asked at the first hit.
  bool stageKnown = false;
  std::uint64_t stageTexture = 0, stageTarget = 0;

  // Each point's hits depend only on the triangles' order, so triangles go
  // outside and a batch of rays inside: every vertex is read once a batch.
  constexpr int kBatch = 16;
  struct PointRay {
    PickObject* point;
    float nx, ny;
  } batch[kBatch];
  // Lanes past the batch's points hold a null direction, which never hits.
  float dx[kBatch] = {}, dy[kBatch] = {}, dz[kBatch] = {}, origin[3] = {};
  float hitU[kBatch], hitV[kBatch], hitDet[kBatch], hitSign[kBatch];
  std::int32_t hitOk[kBatch];
  // The rays of the batch through the matrix from eye space.
  auto make_rays = [&](const MATRIXF32& m, int count) {
    for (int i = 0; i < count; ++i) {
      const Ray r = pick_ray(m, batch[i].nx, batch[i].ny);
      dx[i] = r.d[0], dy[i] = r.d[1], dz[i] = r.d[2];
      origin[0] = r.o[0], origin[1] = r.o[1], origin[2] = r.o[2];
    }
  };
  const int active = h->activeCount < h->objects.GetCount() ? h->activeCount : h->objects.GetCount();
  for (int first = 0; first < active;) {
    int n = 0;
    for (; first < active && n < kBatch; ++first) {
      PickObject& point = h->objects[first];
      if (!(point.mask & m_pickMask[1])) continue;
      PointRay& pr = batch[n++];
      pr.point = &point;
      pr.nx = (point.x - vpX) * 2.0f / vpW - 1.0f;
      pr.ny = -((point.y - vpY) * 2.0f / vpH - 1.0f);
    }
    if (!n) break;
    for (int i = n; i < kBatch; ++i) dx[i] = dy[i] = dz[i] = 0;
    const int lanes = (n + 3) & ~3;
    make_rays(inverse, n);
    bool usable = true;
    int rayBone = -2;  // the skin matrix the rays were made for; -2 none yet
    for (std::uint32_t t = 0; t < triangles; ++t) {
      const std::uint32_t at = list ? 3 * t : t;
      std::uint32_t k[3];
      if (indices) {
        k[0] = indices[at], k[1] = indices[at + 1], k[2] = indices[at + 2];
      } else {
        k[0] = at, k[1] = at + 1, k[2] = at + 2;
      }
      // Model files reach the indices: a triangle naming a vertex that is
      // not there is skipped, not read.
      if (k[0] >= vertexCount || k[1] >= vertexCount || k[2] >= vertexCount) {
        badIndex = true;
        continue;
      }
      if (blend) {
        const int bone = rigid_bone(blend, k, boneCount);
        if (bone != rayBone) {
          rayBone = bone;
          MATRIXF32 m = worldView;
          if (bone >= 0) matrix_product_4x4(&m, &skins[bone], &worldView);
          MATRIXF32 boneInverse;
          matrix_inverse(&boneInverse, &m);
          usable = finite_matrix(boneInverse);
          if (usable) make_rays(boneInverse, n);
        }
        if (!usable) continue;
      }
      const float* p0 = position(vertices, k[0]);
      const float* p1 = position(vertices, k[1]);
      const float* p2 = position(vertices, k[2]);
      const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      // Two-sided test without epsilon. The rays share their origin, so T
      // and q are the triangle's; flipping u, v and det by det's sign is
      // exact and spares a branch per ray. det 0 is no hit: it would divide
      // by zero and could record an infinite distance.
      const float T[3] = {origin[0] - p0[0], origin[1] - p0[1], origin[2] - p0[2]};
      float q[3];
      cross(T, e1, q);
      const float e2q = dot(e2, q);
      std::int32_t any = 0;
      for (int base = 0; base < lanes; base += 4) {
        for (int j = 0; j < 4; ++j) {
          const int i = base + j;
          const float px = dy[i] * e2[2] - dz[i] * e2[1];
          const float py = dz[i] * e2[0] - dx[i] * e2[2];
          const float pz = dx[i] * e2[1] - dy[i] * e2[0];
          const float det = e1[0] * px + e1[1] * py + e1[2] * pz;
          // det 0 takes either sign and fails ad > 0.
          const float sign = std::copysign(1.0f, det);
          const float ad = sign * det;
          const float u = sign * (T[0] * px + T[1] * py + T[2] * pz);
          const float v = sign * (dx[i] * q[0] + dy[i] * q[1] + dz[i] * q[2]);
          const std::int32_t ok = (ad > 0) & (u >= 0) & (u <= ad) & (v >= 0) & (u + v <= ad);
          hitOk[i] = ok;
          hitU[i] = u, hitV[i] = v, hitDet[i] = ad, hitSign[i] = sign;
        }
      }
      for (int i = 0; i < lanes; ++i) any |= hitOk[i];
      if (!any) continue;
      for (int i = 0; i < n; ++i) {
        if (!hitOk[i]) continue;
        Hit hit;
        hit.t = hitSign[i] * e2q / hitDet[i];
        hit.u = hitU[i] / hitDet[i];
        hit.v = hitV[i] / hitDet[i];
        const float distance = hit.t - zbias;
        PickObject& point = *batch[i].point;
        // A determinant next to 0 overflows the distance: no hit at infinity.
        if (!(distance > 0) || std::isinf(distance)) continue;
        if (point.hit && !(distance < point.result.distance)) continue;
        if (!stageKnown) {
          stageKnown = true;
          if (IsRenderTarget(G2DSTATE_TEXTURE0)) {
            stageTarget = reinterpret_cast<std::uintptr_t>(GetRenderTargetFromTextureStage(G2DSTATE_TEXTURE0));
          } else {
            G2DTextureHandle* texture = nullptr;
            GetState(G2DSTATE_TEXTURE0, &texture);
            stageTexture = reinterpret_cast<std::uintptr_t>(texture);
          }
        }
        PickResult& r = point.result;
        point.hit = 1;
        r.category = m_pickMask[1];
        r.target = m_uPickTarget;
        r.texture = stageTexture;
        r.renderTarget = stageTarget;
        r.x = point.x - vpX;
        r.y = point.y - vpY;
        r.distance = distance;
        r.reserved[0] = r.reserved[1] = -1;
        r.u = p0[6] + (p1[6] - p0[6]) * hit.u + (p2[6] - p0[6]) * hit.v;
        r.v = p0[7] + (p1[7] - p0[7]) * hit.u + (p2[7] - p0[7]) * hit.v;
      }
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
