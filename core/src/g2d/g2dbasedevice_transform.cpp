// Derived matrices, the projection with its depth range and z-bias, the near
// and far distances and the fog values of the device base.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/terrain/terrain_services.h"
#include "core/src/window/awind.h"

namespace {

#define FUZZY_EQ(a, b) (std::fabs((a) - (b)) < 1e-4)

constexpr std::uint32_t LOCAL_MATRIX_DIRTY = 0x100;
constexpr MATRIXF32 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Mean earth radius of the horizon distance.
constexpr double kEarthRadius = 6367390.12;
// Fog off: the distance that stands for "no fog".
constexpr float kNoFog = 1e10f;

struct FogBand {
  double altitude;  // metres
  double factor;
};
constexpr FogBand g_rgFogDensityBands[] = {
    {0, 2.71828}, {15240, 2.71828}, {30480, 1.9}, {304800, 1.0}, {3048000, 0.25}, {30480000, 0.1},
};
constexpr int kBands = static_cast<int>(sizeof g_rgFogDensityBands / sizeof g_rgFogDensityBands[0]);

float& row(MATRIXF32& m, int r, int c) { return (&m._11)[r * 4 + c]; }

// The general inverse by cofactors; false for a singular matrix.
bool inverse_general(MATRIXF32* out, const MATRIXF32& m) {
  const float* a = &m._11;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (!(det != 0.0f) || !std::isfinite(det)) return false;
  float* o = &out->_11;
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return true;
}

// The step of a z-bias value.
float zbias_step(std::uint32_t bias) {
  static constexpr float kSteps[12] = {0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 3, 3.5f, 4};
  if (bias < 12) return kSteps[bias];
  return 4.0f + static_cast<float>(bias - 11) * 0.25f;
}

}  // namespace

// ---- derived matrices ----------------------------------------------------

void G2DBaseDevice::UpdateTransform() {
  if (!(m_uDirty & LOCAL_MATRIX_DIRTY)) return;
  if (m_uDirty & 0x2) {
    m_matViewNorm = m_matView;
    // A degenerate view (zero column) keeps its column rather than dividing by zero.
    if (m_viewScale[0] != 0.0f)
      for (int r = 0; r < 4; ++r) row(m_matViewNorm, r, 0) /= m_viewScale[0];
    if (m_viewScale[1] != 0.0f)
      for (int r = 0; r < 4; ++r) row(m_matViewNorm, r, 1) /= m_viewScale[1];
    matrix_inverse(&m_matViewNormInv, &m_matViewNorm);
    ++m_uStateGeneration;
    m_uDirty |= 0x10;
  }
  if (m_uDirty & 0x6) {
    m_matProjAdj = m_matProj;
    // The engine keeps the field-of-view scale in the view matrix; the
    // projection then has unit x and y scales.
    if (m_matProj._22 == 1.0f) {
      OZV_ASSERT(fabsf(m_matProj._11) == 1.0f);
      if (m_uUserNearPlane) {
        float plane[4];
        std::memcpy(plane, m_userNearPlane, sizeof plane);
        const float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (len != 0.0f)
          for (float& p : plane) p /= len;
        MATRIXF32 m, inv;
        matrix_product_4x4(&m, &m_matViewNorm, &m_matProj);
        if (inverse_general(&inv, m)) {
          float g[4];
          for (int k = 0; k < 4; ++k)
            g[k] = plane[0] * row(inv, k, 0) + plane[1] * row(inv, k, 1) + plane[2] * row(inv, k, 2) +
                   plane[3] * row(inv, k, 3);
          if (g[3] > 0.0f)
            for (float& x : g) x = -x;
          const float glen = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2] + g[3] * g[3]);
          if (glen > 0.0f)
            for (float& x : g) x /= glen;
          MATRIXF32 c = kIdentity;
          c._13 = g[0];
          c._23 = g[1];
          c._33 = g[2];
          c._43 = g[3];
          matrix_product_4x4(&m_matProjAdj, &m_matProj, &c);
        }
      }
      m_matProjAdj._11 = m_viewScale[0] * m_matProjAdj._11;
      m_matProjAdj._22 = m_viewScale[1];
    }
    ++m_uStateGeneration;
    m_uDirty = (m_uDirty & ~0x6u) | 0x20;
  }
  if (m_uDirty & 0x1) {
    ++m_uStateGeneration;
    m_uDirty = (m_uDirty & ~0x1u) | 0x8;
  }
  matrix_product_4x4(&m_matWorldView, &m_matWorld, &m_matViewNorm);
  matrix_product_4x4(&m_matWVP, &m_matWorldView, &m_matProjAdj);
  ++m_uStateGeneration;
  m_uDirty &= ~LOCAL_MATRIX_DIRTY;
  m_fVpXScale = static_cast<float>(m_viewport.width - 1) * 0.5f;
  m_fVpYScale = static_cast<float>(m_viewport.height - 1) * -0.5f;
  m_fVpXOffset = static_cast<float>(m_viewport.x) + m_fVpXScale;
  m_fVpYOffset = static_cast<float>(m_viewport.y) - m_fVpYScale;
}

// ---- projection ----------------------------------------------------------

void G2DBaseDevice::AdjustMatrixZbias(MATRIXF32* p, float nearDistance) {
  float d = zbias_step(m_uZBias);
  if (m_fZBiasOverride != 0.0f) d = m_fZBiasOverride;
  float n = nearDistance;
  if (p->_33 != 0.0f) n = -(p->_43 / p->_33);
  const float D = static_cast<float>(g_G2dServices.ObjectDistance ? g_G2dServices.ObjectDistance() : 0) / 256.0f;
  const float m = (D >= m_fZBiasDistance && D >= n) ? m_fZBiasDistance / D : 1.0f;
  // The depth range before each bias; an unknown mode keeps the last range.
  const std::uint32_t mode = m_uZRangeMode;
  const bool e = m_uZRangeEnable != 0;
  if (mode == 0 || !e) {
    if (mode <= 2) m_fDepthMin = 0.0f, m_fDepthMax = 1.0f;
  } else if (mode == 1) {
    m_fDepthMin = 0.0f, m_fDepthMax = m_fZRangeSplit;
  } else if (mode == 2) {
    m_fDepthMin = m_fZRangeSplit, m_fDepthMax = 1.0f;
  }
  const float range = m_fDepthMax - m_fDepthMin;
  const float invNear = n != 0.0f ? 1.0f / n : 0.0f;
  MATRIXF32 t = kIdentity;
  t._33 = range;
  t._43 = invNear * m_fZBiasStep * (-d) * m * (1.0f / 65535.0f) * range + m_fDepthMin;
  MATRIXF32 r;
  matrix_product_4x4(&r, p, &t);
  *p = r;
  OZV_ASSERT(FUZZY_EQ(p->_34, 1.0f));
  p->_34 = 1.0f;
}

void G2DBaseDevice::UpdateProjectionMatrix(AWIND* window) {
  MATRIXF32 p{};
  if (m_uProjectionMode == 1) {
    float range, radius;
    std::memcpy(&range, &m_uShadowRange, sizeof range);
    std::memcpy(&radius, &m_uShadowRadius, sizeof radius);
    const float den = range * 1.1f - 0.0001f;
    const float r = den != 0.0f ? 1.0f / den : 0.0f;
    p._11 = p._22 = radius != 0.0f ? 2.0f / radius : 0.0f;
    p._33 = r;
    p._43 = -0.0001f * r;
    p._44 = 1.0f;
  } else {
    float n = m_fNear;
    float f = m_uNoFarClip ? FLT_MAX : m_fFar;
    if (m_fNearOverride != 0.0f && m_fFarOverride != 0.0f) n = m_fNearOverride, f = m_fFarOverride;
    if (m_uZRangeMode == 1) {
      if (g_G2D.zOverrideVC) n = g_G2D.zOverrideVCNear, f = g_G2D.zOverrideVCFar;
    } else if (g_G2D.zOverride) {
      n = g_G2D.zOverrideNear, f = g_G2D.zOverrideFar;
    }
    const float q = (f == FLT_MAX || !(f > n + 0.01f)) ? 1.0f : f / (f - n);
    p._11 = p._22 = 1.0f;
    p._33 = q;
    p._34 = 1.0f;
    p._43 = -q * n;
    AdjustMatrixZbias(&p, n);
  }
  if (window && (window->window_flags & 0x4)) {
    double offset[2];
    std::memcpy(offset, m_projOffset, sizeof offset);
    p._31 = static_cast<float>(-2.0 * offset[0]);
    p._32 = static_cast<float>(-2.0 * offset[1]);
  }
  SetState(G2DSTATE_PROJECTION_MATRIX, reinterpret_cast<std::uintptr_t>(&p));
}

void G2DBaseDevice::ComputeClipDistances(AWIND* window) {
  float farDistance = m_fFogFar;
  float nearDistance = 1.0f;
  G2DCAMERAVALUES cam{};
  const bool camera = window && g_G2dServices.CameraValues && g_G2dServices.CameraValues(window, &cam);
  if (camera) {
    const double a = cam.altitude;
    const float z = 4.0f * cam.zoom;
    // Below sea level the horizon is taken from sea level (no root of a
    // negative number).
    const double above = a > 0.0 ? a : 0.0;
    const double horizon = std::sqrt((above + kEarthRadius) * (above + kEarthRadius) - kEarthRadius * kEarthRadius);
    farDistance = static_cast<float>(std::fmax(128747.52, horizon));
    double elevation = 0;
    const bool known = get_surface_info(&cam.position, &elevation, 0x10009) != 0;
    double h = known ? a - elevation : a;
    if (cam.kind == 3) {
      nearDistance = z * 0.5f;
      if (known && h < 300.0) farDistance = std::fmin(farDistance, 20000.0f);
    } else if (cam.kind == 1) {
      nearDistance = 1.0f;
    } else if (!known) {
      nearDistance = z;
    } else {
      if (cam.kind == 2) {
        const double o = std::sqrt(static_cast<double>(cam.horizontalOffset[0]) * cam.horizontalOffset[0] +
                                   static_cast<double>(cam.horizontalOffset[1]) * cam.horizontalOffset[1]);
        h = std::fmin(h, o);
      }
      nearDistance = std::fmin(5.0f, static_cast<float>(h * 0.125 * z));
    }
    g_G2D.nearCalcAltitude = static_cast<float>(h);
  }
  nearDistance = std::fmax(nearDistance, 1.0f);
  farDistance = std::fmax(farDistance, 5000.0f);
  if (g_G2D.clipOverride) {
    nearDistance = g_G2D.clipOverrideNear;
    farDistance = g_G2D.clipOverrideFar;
  }
  m_fNear = nearDistance;
  m_fFar = farDistance;
  if (camera && g_G2dServices.CameraNearFar) g_G2dServices.CameraNearFar(window, nearDistance, farDistance);
}

// ---- fog -----------------------------------------------------------------

void G2DBaseDevice::ComputeFogParameters() {
  AWIND* window = GetTargetAWind();
  float v = kNoFog;
  if (!(window && g_G2dServices.WindowVisibility && g_G2dServices.WindowVisibility(window, &v))) v = kNoFog;
  // A visibility that is not a number means no fog; a negative one is none
  // at all.
  if (!(v < kNoFog)) {
    m_fFogFar = kNoFog;
    m_fFogAlphaScale = m_fFogEnd = m_fFogDensity = m_fFogDensityScaled = 0;
    ++m_uStateGeneration;
    return;
  }
  if (v < 0) v = 0;
  G2DCAMERAVALUES cam{};
  double a = 0;
  if (g_G2dServices.CameraValues && g_G2dServices.CameraValues(window, &cam) && std::isfinite(cam.altitude))
    a = cam.altitude;
  const double b = std::fmin(std::fmax((a - 30480.0) / 3017520.0, 0.0625), 0.875);
  m_fFogEnd = v;
  m_fFogStart = static_cast<float>(b * v);
  m_fFogAlphaScale = m_fFogStart == m_fFogEnd ? 0.0f : 255.0f / (m_fFogEnd - m_fFogStart);

  int i = 0;
  while (i < kBands - 1 && a > g_rgFogDensityBands[i + 1].altitude) ++i;
  double factor;
  if (i >= kBands - 1) {
    // Beyond the last band its factor holds.
    factor = g_rgFogDensityBands[kBands - 1].factor;
  } else if (a <= g_rgFogDensityBands[i].altitude) {
    factor = g_rgFogDensityBands[i].factor;
  } else if (a >= g_rgFogDensityBands[i + 1].altitude) {
    factor = g_rgFogDensityBands[i + 1].factor;
  } else {
    factor = InterpolateValue(a, g_rgFogDensityBands[i].altitude, g_rgFogDensityBands[i + 1].altitude,
                              g_rgFogDensityBands[i].factor, g_rgFogDensityBands[i + 1].factor);
  }
  double density = (v > 0 ? factor / v : 0.0) - 0.00003;
  if (!(density > 0)) density = 0;
  if (g_G2D.fogDensityOverride) density = g_G2D.fogDensityOverrideValue > 0 ? g_G2D.fogDensityOverrideValue : 1e-8;
  m_fFogDensity = static_cast<float>(density);
  m_fFogDensityScaled = g_G2D.lightScalar * m_fFogDensity;
  static const float kLn256 = std::log(256.0f);
  // No density: the fog never reaches 255/256, which stands as the no-fog
  // distance instead of an infinity.
  m_fFog256 = m_fFogDensity > 0 ? kLn256 / m_fFogDensity : kNoFog;
  if (!(m_fFog256 < kNoFog)) m_fFog256 = kNoFog;
  m_fFogFar = std::fmax(m_fFogEnd, m_fFog256);
  ++m_uStateGeneration;
}

std::uint32_t G2DBaseDevice::ComputeFogAlpha(float depth) {
  if (depth < m_fFogStart) return 0xFF000000u;
  if (!(depth < m_fFogEnd)) {
    m_bFogUsed = 1;
    return 0x01000000u;
  }
  const float scaled = (m_fFogEnd - depth) * m_fFogAlphaScale;
  if (!(scaled < 255.5f)) return 0xFF000000u;
  m_bFogUsed = 1;
  const std::uint32_t b = scaled > 0.5f ? static_cast<std::uint32_t>(scaled + 0.5f) : 1u;
  return b << 24;
}
