// Render states, texture stages, bones, lights, fog colour and materials of
// the device base.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

namespace {

#define FUZZY_EQ(a, b) (std::fabs((a) - (b)) < 1e-4)

constexpr MATRIXF32 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

template <class T>
const T* rec(std::uintptr_t arg) {
  return reinterpret_cast<const T*>(arg);
}

std::uint32_t u32(std::uintptr_t arg) { return static_cast<std::uint32_t>(arg); }

float f32(std::uintptr_t arg) {
  const std::uint32_t bits = u32(arg);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void put32(void* out, std::uint32_t v) { std::memcpy(out, &v, sizeof v); }
void putf(void* out, float v) { std::memcpy(out, &v, sizeof v); }

const char* state_name(std::uint32_t kind, char* buffer, std::size_t size) {
  switch (kind) {
    case 1: return "G2DSTATE_ZBIAS";
    case 4: return "G2DSTATE_WORLD_MATRIX";
    case 5: return "G2DSTATE_VIEW_MATRIX";
    case 6: return "G2DSTATE_PROJECTION_MATRIX";
    case 8: return "G2DSTATE_MATERIAL";
    case 9: return "G2DSTATE_SHADOW_PROJ";
    case 10: return "G2DSTATE_SHADOW_VIEW";
    case 13: return "G2DSTATE_FOG";
    case 14: return "G2DSTATE_FOGCOLOR";
    case 26: return "G2DSTATE_NOFARCLIP";
    case 29: return "G2DSTATE_ZNEARCLIP";
    case 30: return "G2DSTATE_ZFARCLIP";
    case 31: return "G2DSTATE_ZRANGE";
    case 32: return "G2DSTATE_ZRANGE_ENABLE";
    case 33: return "G2DSTATE_FALLBACKCOLOR";
    case 35: return "G2DSTATE_USENEARCLIP";
    case 36: return "G2DSTATE_OUTLINE";
    case 49: return "G2DSTATE_AMBIENT";
    case 61: return "G2DSTATE_TEXTURE_SIZE";
    case 62: return "G2DSTATE_TEXTURE_DIST";
    case 70: return "G2DSTATE_TEXTURE0";
    case 78: return "G2DSTATE_TEXTURE_SHADOWMAP";
    case 92: return "G2DSTATE_PICKDISABLE";
    case 93: return "G2DSTATE_SHADOW_OFFSET";
    case 94: return "G2DSTATE_SHADOW_RANGE";
    case 95: return "G2DSTATE_SHADOW_RADIUS";
    case 150: return "G2DSTATE_WORLDEYEPOSITION";
    case 153: return "G2DSTATE_WORLDEYEPOSITION_ALTITUDE";
    default: break;
  }
  if (kind >= 50 && kind <= 57) {
    std::snprintf(buffer, size, "G2DSTATE_LIGHT%u", kind - 50);
    return buffer;
  }
  std::snprintf(buffer, size, "G2DSTATE_%d", static_cast<int>(kind));
  return buffer;
}


// A record the caller must give: a null one is refused instead of read.
bool have_record(std::uintptr_t arg) {
  if (arg) return true;
  OZV_ASSERT_MSG(false, "Null record for SetState");
  return false;
}

}  // namespace

std::uint32_t g2d_mip_from_lod(float g) {
  static constexpr float kSteps[] = {4, 16, 64, 256, 1024, 4096};
  std::uint32_t mip = 0;
  while (mip < 6 && g >= kSteps[mip]) ++mip;
  return mip;
}

void G2DBaseDevice::SetViewMatrix(const MATRIXF32* view, bool planes) {
  m_matView = view ? *view : kIdentity;
  OZV_ASSERT(FUZZY_EQ(m_matView._14,0.0));
  OZV_ASSERT(FUZZY_EQ(m_matView._24,0.0));
  OZV_ASSERT(FUZZY_EQ(m_matView._34,0.0));
  OZV_ASSERT(FUZZY_EQ(m_matView._44,1.0));
  const MATRIXF32& v = m_matView;
  m_viewScale[0] = std::sqrt(v._11 * v._11 + v._21 * v._21 + v._31 * v._31);
  m_viewScale[1] = std::sqrt(v._12 * v._12 + v._22 * v._22 + v._32 * v._32);
  if (planes) {
    MATRIXF32 m;
    matrix_product_4x4(&m, &m_matView, &m_matProj);
    const float c1[4] = {m._11, m._21, m._31, m._41};
    const float c2[4] = {m._12, m._22, m._32, m._42};
    const float c3[4] = {m._13, m._23, m._33, m._43};
    const float c4[4] = {m._14, m._24, m._34, m._44};
    for (int k = 0; k < 4; ++k) {
      m_frustum[0][k] = c3[k];
      m_frustum[1][k] = c4[k] - c3[k];
      m_frustum[2][k] = c4[k] + c1[k];
      m_frustum[3][k] = c4[k] - c1[k];
      m_frustum[4][k] = c4[k] - c2[k];
      m_frustum[5][k] = c4[k] + c2[k];
    }
    for (auto& p : m_frustum) {
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (float& x : p) x = -(len != 0.0f ? x / len : x);
    }
  }
  m_uDirty |= 0x306;
}

void G2DBaseDevice::SetState(std::uint32_t kind, std::uintptr_t arg) {
  if (g_G2D.trace) {
    char name[32];
    OZV_REPORT_F(3, "SetState: %s = %08X\n", state_name(kind, name, sizeof name), u32(arg));
  }
  switch (kind) {
    case G2DSTATE_ZBIAS:
      SetZBias(u32(arg));
      return;
    case G2DSTATE_WORLD_MATRIX:
      m_matWorld = arg ? *rec<MATRIXF32>(arg) : kIdentity;
      m_uDirty |= 0x101;
      return;
    case G2DSTATE_VIEW_MATRIX:
    case G2DSTATE_VIEW_MATRIX_ONLY:
      SetViewMatrix(rec<MATRIXF32>(arg), kind == G2DSTATE_VIEW_MATRIX);
      return;
    case G2DSTATE_PROJECTION_MATRIX:
      if (!have_record(arg)) return;
      m_matProj = *rec<MATRIXF32>(arg);
      m_uDirty |= 0x104;
      return;
    case G2DSTATE_VIEWPORT: {
      if (!have_record(arg)) return;
      m_viewport = *rec<G2DVIEWPORT>(arg);
      m_viewportRect = {m_viewport.x, m_viewport.y, m_viewport.x + m_viewport.width,
                        m_viewport.y + m_viewport.height};
      m_uDirty |= 0x100;
      return;
    }
    case G2DSTATE_MATERIAL:
      if (!have_record(arg)) return;
      SetMaterial(rec<G2DFFMATERIAL>(arg));
      return;
    case G2DSTATE_SHADOW_PROJ:
      m_matShadowProj = arg ? *rec<MATRIXF32>(arg) : kIdentity;
      ++m_uStateGeneration;
      return;
    case G2DSTATE_SHADOW_VIEW:
      m_matShadowView = arg ? *rec<MATRIXF32>(arg) : kIdentity;
      ++m_uStateGeneration;
      return;
    case G2DSTATE_PROJECTION_OFFSET:
      if (!have_record(arg)) return;
      std::memcpy(m_projOffset, rec<std::uint8_t>(arg), sizeof m_projOffset);
      m_uDirty |= 0x104;
      return;
    case G2DSTATE_FOG:
      m_bFogEnable = u32(arg) != 0;
      return;
    case G2DSTATE_FOGCOLOR:
      SetFogColor(u32(arg));
      return;
    case G2DSTATE_NOFARCLIP:
      if ((u32(arg) != 0) == (m_uNoFarClip != 0)) return;
      m_uNoFarClip = u32(arg) != 0;
      RebuildProjection();
      return;
    case G2DSTATE_ZNEARCLIP:
      m_fNearOverride = f32(arg);
      RebuildProjection();
      return;
    case G2DSTATE_ZFARCLIP:
      m_fFarOverride = f32(arg);
      RebuildProjection();
      return;
    case G2DSTATE_ZRANGE:
      m_uZRangeMode = u32(arg);
      RebuildProjection();
      return;
    case G2DSTATE_ZRANGE_ENABLE:
      m_uZRangeEnable = u32(arg);
      return;
    case G2DSTATE_FALLBACKCOLOR: {
      const std::uint32_t c = u32(arg);
      if (c == m_uFallbackColor) return;
      m_uFallbackColor = c;
      const bool opaque = (c >> 24) == 0xFF;
      m_bTranslucent = !opaque;
      m_bNeedsBlending = !opaque || GetAlphaFallbackFlag() != 0;
      m_uDirty |= 0x80;
      return;
    }
    case G2DSTATE_USENEARCLIP: {
      const float* p = rec<float>(arg);
      m_uUserNearPlane = p && (p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 0);
      if (m_uUserNearPlane)
        std::memcpy(m_userNearPlane, p, sizeof m_userNearPlane);
      else
        std::memset(m_userNearPlane, 0, sizeof m_userNearPlane);
      RebuildProjection();
      return;
    }
    case G2DSTATE_OUTLINE:
      m_fOutline = f32(arg);
      return;
    case G2DSTATE_CLIP_PLANES:
      if (!have_record(arg)) return;
      std::memcpy(m_clipPlanes, rec<float>(arg), sizeof m_clipPlanes);
      return;
    case G2DSTATE_FRUSTUM_PLANES:
      if (!have_record(arg)) return;
      std::memcpy(m_frustum, rec<float>(arg), sizeof m_frustum);
      return;
    case G2DSTATE_AMBIENT: {
      const std::uint32_t c = u32(arg);
      m_ambient[0] = ((c >> 16) & 0xFF) / 255.0f;
      m_ambient[1] = ((c >> 8) & 0xFF) / 255.0f;
      m_ambient[2] = (c & 0xFF) / 255.0f;
      return;
    }
    case G2DSTATE_TEXTURE_SIZE:
      m_stages[0].size = f32(arg);
      for (std::uint32_t i = 1; i < 8; ++i) m_stages[i].size = 0;
      return;
    case G2DSTATE_TEXTURE_DIST:
      m_fTextureDistance = f32(arg);
      m_stages[0].mip = static_cast<std::int32_t>(UComputeMip(0));
      return;
    case G2DSTATE_TEXTURE_MIP:
      m_stages[0].mip = static_cast<std::int32_t>(u32(arg));
      return;
    case G2DSTATE_PICKDISABLE:
      m_pickMask[0] = ~u32(arg) & 0xFFFF;
      return;
    case G2DSTATE_SHADOW_OFFSET:
      if (!have_record(arg)) return;
      std::memcpy(m_shadowOffset, rec<std::uint32_t>(arg), sizeof m_shadowOffset);
      ++m_uStateGeneration;
      return;
    case G2DSTATE_SHADOW_RANGE:
      if (!have_record(arg)) return;
      m_uShadowRange = *rec<std::uint32_t>(arg);
      ++m_uStateGeneration;
      return;
    case G2DSTATE_SHADOW_RADIUS:
      if (!have_record(arg)) return;
      m_uShadowRadius = *rec<std::uint32_t>(arg);
      ++m_uStateGeneration;
      return;
    case G2DSTATE_WORLDEYEPOSITION:
      if (!have_record(arg)) return;
      std::memcpy(m_eye, rec<float>(arg), sizeof m_eye);
      ++m_uStateGeneration;
      return;
    case G2DSTATE_TEXTURE_LOAD_NOW:
      m_bTextureLoadNow = arg != 0;
      return;
    case G2DSTATE_WORLDEYEPOSITION_ALTITUDE:
      if (!have_record(arg)) return;
      m_uEyeAltitude = *rec<std::uint32_t>(arg);
      ++m_uStateGeneration;
      return;
    case 200:
    case 201:
    case 202:
    case 203:
      return;
    case G2DSTATE_VIEWPORT_RECT:
      if (!have_record(arg)) return;
      std::memcpy(&m_viewportRect, rec<std::int32_t>(arg), sizeof m_viewportRect);
      return;
    default:
      break;
  }
  if (kind >= G2DSTATE_LIGHT0 && kind <= G2DSTATE_LIGHT7) {
    SetLight(kind - G2DSTATE_LIGHT0, rec<G2DLIGHT>(arg));
  } else if (kind >= G2DSTATE_TEXTURE0 && kind <= G2DSTATE_TEXTURE_SHADOWMAP) {
    BindStage(kind - G2DSTATE_TEXTURE0, reinterpret_cast<G2DTextureHandle*>(arg), nullptr, false);
  } else if (kind >= G2DSTATE_TEXTURE_SIZE0 && kind <= G2DSTATE_TEXTURE_SIZE7) {
    m_stages[kind - G2DSTATE_TEXTURE_SIZE0].size = f32(arg);
  } else if (kind >= G2DSTATE_USER_INT0 && kind <= G2DSTATE_USER_INT15) {
    std::uint32_t& v = g_G2D.userInts[kind - G2DSTATE_USER_INT0];
    if (v != u32(arg)) v = u32(arg);
  } else if (kind >= G2DSTATE_RENDERTARGET0 && kind <= G2DSTATE_RENDERTARGET8) {
    BindStage(kind - G2DSTATE_RENDERTARGET0, nullptr, reinterpret_cast<HRENDERTARGET>(arg), true);
  } else if (kind >= G2DSTATE_USER_FLOAT0 && kind <= G2DSTATE_USER_FLOAT15) {
    float& v = g_G2D.userFloats[kind - G2DSTATE_USER_FLOAT0];
    if (v != f32(arg)) v = f32(arg);
  } else if (kind >= G2DSTATE_USER_VECTOR0 && kind <= G2DSTATE_USER_VECTOR15) {
    if (!have_record(arg)) return;
    XYZWF32& v = g_G2D.userVectors[kind - G2DSTATE_USER_VECTOR0];
    if (std::memcmp(&v, rec<XYZWF32>(arg), sizeof v) != 0) v = *rec<XYZWF32>(arg);
  } else if (kind >= G2DSTATE_USER_MATRIX0 && kind <= G2DSTATE_USER_MATRIX15) {
    if (!have_record(arg)) return;
    MATRIXF32& v = g_G2D.userMatrices[kind - G2DSTATE_USER_MATRIX0];
    if (std::memcmp(&v, rec<MATRIXF32>(arg), sizeof v) != 0) v = *rec<MATRIXF32>(arg);
  } else {
    OZV_ASSERT_MSG(false, "Invalid request to SetState");
  }
}

void G2DBaseDevice::GetState(std::uint32_t kind, void* out) {
  if (!out) {
    OZV_ASSERT(out);
    return;
  }
  switch (kind) {
    case G2DSTATE_ZBIAS: put32(out, GetZBias()); return;
    case G2DSTATE_WORLD_MATRIX: std::memcpy(out, &m_matWorld, sizeof(MATRIXF32)); return;
    case G2DSTATE_VIEW_MATRIX: std::memcpy(out, &m_matView, sizeof(MATRIXF32)); return;
    case G2DSTATE_PROJECTION_MATRIX: std::memcpy(out, &m_matProj, sizeof(MATRIXF32)); return;
    case G2DSTATE_VIEWPORT: std::memcpy(out, &m_viewport, sizeof m_viewport); return;
    case G2DSTATE_SHADOW_PROJ: std::memcpy(out, &m_matShadowProj, sizeof(MATRIXF32)); return;
    case G2DSTATE_SHADOW_VIEW: std::memcpy(out, &m_matShadowView, sizeof(MATRIXF32)); return;
    case G2DSTATE_PROJECTION_OFFSET: std::memcpy(out, m_projOffset, sizeof m_projOffset); return;
    case G2DSTATE_FOG: put32(out, m_bFogEnable); return;
    case G2DSTATE_FOGCOLOR: put32(out, m_uFogColor); return;
    case G2DSTATE_NOFARCLIP: put32(out, m_uNoFarClip); return;
    case G2DSTATE_ZNEARCLIP: putf(out, m_fNearOverride); return;
    case G2DSTATE_ZFARCLIP: putf(out, m_fFarOverride); return;
    case G2DSTATE_ZRANGE: put32(out, m_uZRangeMode); return;
    case G2DSTATE_ZRANGE_ENABLE: put32(out, m_uZRangeEnable); return;
    case G2DSTATE_FALLBACKCOLOR: put32(out, m_uFallbackColor); return;
    case G2DSTATE_USENEARCLIP: std::memcpy(out, m_userNearPlane, sizeof m_userNearPlane); return;
    case G2DSTATE_OUTLINE: putf(out, m_fOutline); return;
    case G2DSTATE_CLIP_PLANES: {
      float* p = &m_clipPlanes[0][0];
      std::memcpy(out, &p, sizeof p);
      return;
    }
    case G2DSTATE_FRUSTUM_PLANES: {
      float* p = &m_frustum[0][0];
      std::memcpy(out, &p, sizeof p);
      return;
    }
    case G2DSTATE_TEXTURE_MIP: put32(out, static_cast<std::uint32_t>(m_stages[0].mip)); return;
    case G2DSTATE_TEXTURE0: {
      G2DTextureHandle* t = m_stages[0].texture;
      if (m_stages[0].isRenderTarget) {
        OZV_ASSERT_MSG(false,
                       "G2DSTATE_TEXTURE0 is a render target. Use function GetRenderTargetFromTextureStage instead "
                       "of GetState");
        t = nullptr;
      }
      std::memcpy(out, &t, sizeof t);
      return;
    }
    case G2DSTATE_PICKDISABLE: put32(out, ~m_pickMask[0] & 0xFFFF); return;
    case G2DSTATE_SHADOW_OFFSET: std::memcpy(out, m_shadowOffset, sizeof m_shadowOffset); return;
    case G2DSTATE_SHADOW_RANGE: put32(out, m_uShadowRange); return;
    case G2DSTATE_SHADOW_RADIUS: put32(out, m_uShadowRadius); return;
    case G2DSTATE_WORLDEYEPOSITION: std::memcpy(out, m_eye, sizeof m_eye); return;
    case G2DSTATE_TEXTURE_LOAD_NOW: put32(out, m_bTextureLoadNow); return;
    case 152: put32(out, 0); return;
    case G2DSTATE_WORLDEYEPOSITION_ALTITUDE: put32(out, m_uEyeAltitude); return;
    case G2DSTATE_VIEWPORT_RECT: std::memcpy(out, &m_viewportRect, sizeof m_viewportRect); return;
    default: OZV_ASSERT_MSG(false, "Invalid request to GetState"); return;
  }
}

void G2DBaseDevice::AssertState(std::uint32_t kind, std::uintptr_t value) {
  std::uint8_t buffer[128] = {};
  GetState(kind, buffer);
  std::uint32_t dwCurrent;
  std::memcpy(&dwCurrent, buffer, sizeof dwCurrent);
  OZV_ASSERT(dwCurrent == DWORD((uintptr_t)value));
}

// ---- texture stages ------------------------------------------------------

bool G2DBaseDevice::BindStage(std::uint32_t uMaterialStage, G2DTextureHandle* texture, HRENDERTARGET target,
                              bool isTarget) {
  if (!(uMaterialStage < kMaxSimultaneousTextures)) {
    OZV_ASSERT(uMaterialStage < kMaxSimultaneousTextures);
    return false;
  }
  TextureStage& s = m_stages[uMaterialStage];
  bool changed = true;
  if (isTarget && s.isRenderTarget && s.renderTarget == target) changed = false;
  if (!isTarget && !s.isRenderTarget && s.texture == texture) changed = false;
  if (changed) {
    if (s.texture) s.texture->Release();
    s.texture = nullptr;
    s.isRenderTarget = 0;
    s.renderTarget = nullptr;
    s.record = nullptr;
    if (isTarget) {
      s.isRenderTarget = 1;
      s.renderTarget = target;
    } else if (texture) {
      texture->AddRef();
      s.texture = texture;
      s.size = 0;
      s.mip = -1;
    }
    if (m_uWhiteMaterial) m_uDirty |= 0x80;
    if (uMaterialStage == 0 && ((m_pickMask[0] & m_pickMask[2]) & 3)) {
      std::uint32_t low = 0;
      if (isTarget)
        low = (GetRenderTargetFlags(target) & 0x800) ? 2 : 0;
      m_pickMask[1] = (m_pickMask[1] & ~3u) | low;
    }
  }
  if (uMaterialStage == 0) {
    const std::uint16_t textured = m_stages[0].texture != nullptr;
    g_G2D.stage0Textured[0] = g_G2D.stage0Textured[1] = textured;
    g_G2D.stage0Other = 0;
  }
  return changed;
}

G2DTextureHandle* G2DBaseDevice::GetTexture(std::uint32_t uMaterialStage) {
  if (!(uMaterialStage < kMaxSimultaneousTextures)) {
    OZV_ASSERT(uMaterialStage < kMaxSimultaneousTextures);
    return nullptr;
  }
  const std::uint32_t stage = uMaterialStage;
  G2DTextureHandle* t = m_stages[stage].texture;
  if (!t) return nullptr;
  OZV_ASSERT_MSG(t->RefCount() != 0xFFFFFFFF, "m_dwRef != c_dwInvalidRefCount");
  t->AddRef();
  return t;
}

std::uint32_t G2DBaseDevice::IsRenderTarget(std::uint32_t uTextureStage) {
  if (uTextureStage < G2DSTATE_TEXTURE0 || uTextureStage > G2DSTATE_TEXTURE_SHADOWMAP) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "uTextureStage is not within range [%d;%d[", 70, 79);
    return 0;
  }
  return m_stages[uTextureStage - G2DSTATE_TEXTURE0].isRenderTarget;
}

HRENDERTARGET G2DBaseDevice::GetRenderTargetFromTextureStage(std::uint32_t uTextureStage) {
  if (uTextureStage < G2DSTATE_TEXTURE0 || uTextureStage > G2DSTATE_TEXTURE_SHADOWMAP) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "uTextureStage is not within range [%d;%d[", 70, 79);
    return nullptr;
  }
  return m_stages[uTextureStage - G2DSTATE_TEXTURE0].renderTarget;
}

std::uint32_t G2DBaseDevice::UComputeMip(std::uint32_t stage) {
  const TextureStage& s = m_stages[stage];
  if (s.mip != -1) return static_cast<std::uint32_t>(s.mip);
  if (!s.record || !(s.record->flags & (0x40000 | 0x8000000))) return 0;
  float e = 0;
  if (s.size != 0) {
    // Without a camera the window is taken at zoom 1.
    float zoom = 1.0f;
    if (!(m_pTargetWindow && g_G2dServices.CameraZoom && g_G2dServices.CameraZoom(m_pTargetWindow, &zoom))) zoom = 1.0f;
    const float f = m_viewport.width / 2.0f * s.size * (4.0f * zoom) / m_fTextureDistance;
    e = static_cast<float>(s.record->width) * static_cast<float>(s.record->height) / (f * f);
  }
  const std::int32_t q = g_G2dServices.TextureQuality ? static_cast<std::int32_t>(g_G2dServices.TextureQuality()) : 0;
  OZV_ASSERT_MSG(q >= 0 && q <= 3, "GLOBALP->texture_quality >= 0 && GLOBALP->texture_quality <= MAX_TEXTURE_QUALITY");
  return g2d_mip_from_lod(e * g_G2D.lodFactor * static_cast<float>(4 - q));
}

// ---- z-bias, bones, lights ----------------------------------------------

std::uint32_t G2DBaseDevice::SetZBias(std::uint32_t bias) {
  const std::uint32_t old = m_uZBias;
  if (bias != old) {
    m_uZBias = bias;
    RebuildProjection();
  }
  return old;
}

float G2DBaseDevice::SetZBiasOverride(float bias) {
  const float old = m_fZBiasOverride;
  if (bias != old) {
    m_fZBiasOverride = bias;
    RebuildProjection();
  }
  return old;
}

int G2DBaseDevice::SetBoneMap(const std::uint32_t* indices, std::uint32_t uBoneMapSize) {
  const std::uint32_t uSkinMatrices = m_uSkinMatrices;
  OZV_ASSERT(uBoneMapSize <= uSkinMatrices);
  m_pBoneMap = indices;
  m_uBoneMapSize = uBoneMapSize;
  if (indices && uBoneMapSize && uSkinMatrices) {
    const std::uint32_t n = uBoneMapSize < uSkinMatrices ? uBoneMapSize : uSkinMatrices;
    for (std::uint32_t i = 0; i < n; ++i) {
      // A model file's index past the palette would read outside it.
      if (indices[i] >= MAX_BONES) {
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Bone index %u outside the palette", indices[i]);
        m_pSkinMatrices[i] = kIdentity;
      } else {
        m_pSkinMatrices[i] = m_bones[indices[i]];
      }
    }
  }
  return 0;
}

int G2DBaseDevice::SetBoneMatrix(std::uint32_t dwIdx, const MATRIXF32* matrix) {
  if (!(dwIdx < MAX_BONES)) {
    OZV_ASSERT(dwIdx<MAX_BONES);
    return 1;
  }
  if (!matrix) {
    OZV_ASSERT(matrix);
    return 1;
  }
  m_bones[dwIdx] = *matrix;
  ++m_uStateGeneration;
  return 0;
}

const MATRIXF32* G2DBaseDevice::GetSkinMatrices() { return m_pBoneMap ? m_pSkinMatrices : m_bones; }

void G2DBaseDevice::SetLight(std::uint32_t uLight, const G2DLIGHT* light) {
  if (uLight >= g_G2D.lightLimit) return;
  if (!(uLight < 32)) {
    OZV_ASSERT(uLight < 32);
    return;
  }
  if (light) {
    m_lights[uLight] = *light;
    m_lightEnabled[uLight] = 1;
  } else {
    m_lightEnabled[uLight] = 0;
  }
}

// ---- fog colour, materials ------------------------------------------------

void G2DBaseDevice::SetFogColor(std::uint32_t argb) {
  if (g_G2D.fogDebugOverride) {
    m_uFogColor = static_cast<std::uint32_t>(g_G2D.fogDebug[0] << 16 | g_G2D.fogDebug[1] << 8 | g_G2D.fogDebug[2]);
    return;
  }
  if (argb) {
    m_uFogColor = argb;
    return;
  }
  G2DLIGHTVALUES lv{};
  if (g_G2dServices.GetLightValues) g_G2dServices.GetLightValues(&lv);
  float c[3] = {lv.sky[0], lv.sky[1], lv.sky[2]};
  if (lv.hazeWeight > 0)
    for (int i = 0; i < 3; ++i) c[i] = std::fmin(1.0f, c[i] + lv.hazeScale * lv.hazeCoefficient[i]);
  auto t = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 255.0f)) & 0xFF; };
  m_uFogColor = t(c[0]) << 16 | t(c[1]) << 8 | t(c[2]);
}

void G2DBaseDevice::SetMaterial(const G2DFFMATERIAL* material) {
  m_material = *material;
  const bool shadow = g_G2dServices.ShadowFlag && g_G2dServices.ShadowFlag();
  if (shadow) {
    for (int i = 0; i < 3; ++i) m_material.diffuse[i] = m_material.ambient[i] = m_material.emissive[i] = 0;
    m_material.power = 0;
    float& a = m_material.diffuse[3];
    a = a < 254.0f / 255.0f ? 0.0f : (GetAlphaFallbackFlag() ? 0.5f : 1.0f);
  }
  m_materialWork = m_material;
  if (m_uWhiteMaterial) {
    G2DFFMATERIAL& w = m_materialWork;
    w.diffuse[0] = w.diffuse[1] = w.diffuse[2] = 1.0f;
    if (w.diffuse[3] == 0) w.diffuse[3] = 1.0f;
    std::memcpy(w.ambient, w.diffuse, sizeof w.ambient);
  }
  m_uDirty |= 0x80;
}

void G2DBaseDevice::SetMaterialState(IG2DMaterial* material) {
  if (!material) {
    OZV_ASSERT(material);
    return;
  }
  m_uShaderKind = material->GetShader();
  const G2DMATERIAL* r = material->GetMaterialRecord();
  if (!r) {
    m_bMaterialState = false;
    m_uDirty |= 0x80;
    return;
  }
  if (!m_bMaterialState) {
    m_materialState = *r;
    m_bMaterialState = true;
    m_uDirty |= 0x80;
    return;
  }
  if (std::memcmp(&m_materialState, r, sizeof *r) == 0) return;
  G2DFFMATERIAL m{};
  std::memcpy(m.diffuse, r->diffuse, sizeof m.diffuse);
  for (int i = 0; i < 3; ++i) m.ambient[i] = 0.5f * r->diffuse[i];
  m.ambient[3] = 1.0f;
  std::memcpy(m.specular, r->specular, sizeof m.specular);
  m.power = r->power;
  SetMaterial(&m);
  m_materialState = *r;
}

void G2DBaseDevice::SetOverrideMaterial(IG2DMaterial* pMaterial) {
  if (pMaterial == m_spOverrideMaterial) return;
  OZV_ASSERT(( m_spOverrideMaterial == NULL ) || ( pMaterial == NULL ));
  if (pMaterial) pMaterial->AddRef();
  IG2DMaterial* old = m_spOverrideMaterial;
  m_spOverrideMaterial = pMaterial;
  if (old) old->Release();
}

// ---- auxiliary streams, device flags, shadow ---------------------------

void G2DBaseDevice::SetAuxiliaryStream(std::uint32_t uStream, HG2DBUFFER buffer, std::uint32_t value) {
  if (!((uStream > 0) && (uStream < 7))) {
    OZV_ASSERT_MSG(false, "(uStream > 0) && (uStream < LENGTHOF( m_vAuxBuffer ) )");
    return;
  }
  m_aux[uStream - 1].buffer = buffer;
  m_aux[uStream - 1].value = value;
}

HG2DBUFFER G2DBaseDevice::GetAuxiliaryStream(std::uint32_t uStream) {
  if (!((uStream > 0) && (uStream < 7))) {
    OZV_ASSERT_MSG(false, "(uStream > 0) && (uStream < LENGTHOF( m_vAuxBuffer ) )");
    return nullptr;
  }
  return m_aux[uStream - 1].buffer;
}

void G2DBaseDevice::ClearAuxiliaryStreams() {
  for (std::uint32_t i = 0; i < 6; ++i) m_aux[i].buffer = nullptr, m_aux[i].value = 0;
}

void G2DBaseDevice::SetDeviceFlags(std::uint64_t flags) {
  m_uDeviceFlags = flags;
  m_uFilterMin = 1;
  m_uFilterMag = 1;
  m_uFilterMip = 0;
  if (flags & 0x10) {
    m_uFilterMag = 2;
    if (flags & 0x200000000ull) {
      m_uFilterMin = 3;
      m_uFilterMip = 2;
    } else {
      m_uFilterMin = 2;
      m_uFilterMip = (flags & 0x200) ? 2 : 1;
    }
  }
}

std::uint32_t G2DBaseDevice::GetFilterCode() const {
  if (m_uFilterMin == 3 || m_uFilterMag == 3 || m_uFilterMip == 3) return 0x55;
  auto map = [](std::uint32_t kind) -> std::uint32_t {
    if (kind <= 1) return 0;
    if (kind == 2) return 1;
    OZV_ASSERT_MSG(false, "Invalid filter type");
    return 1;
  };
  return map(m_uFilterMin) << 4 | map(m_uFilterMag) << 2 | map(m_uFilterMip);
}

void G2DBaseDevice::SetShadowFromView(const float point[3]) {
  if (!point) {
    OZV_ASSERT(point);
    return;
  }
  MATRIXF32 vp;
  matrix_product_4x4(&vp, &m_matViewNorm, &m_matProjAdj);
  SetState(G2DSTATE_SHADOW_PROJ, reinterpret_cast<std::uintptr_t>(&vp));
  SetState(G2DSTATE_SHADOW_VIEW, reinterpret_cast<std::uintptr_t>(&m_matViewNorm));
  std::uint32_t offset[3];
  std::memcpy(offset, point, sizeof offset);
  SetState(G2DSTATE_SHADOW_OFFSET, reinterpret_cast<std::uintptr_t>(offset));
}
