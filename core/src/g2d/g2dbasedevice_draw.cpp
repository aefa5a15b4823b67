// The draw calls of the device base: checks, per-frame statistics, material
// selection, the processor and pick routes, and the hand-over to the shader
// manager.
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

namespace {

constexpr std::uint32_t kShaderGeneral = 41;
constexpr std::uint32_t G2DSHADER_SHADOW = 46;
// Families of the frame statistics.
constexpr int kStatAll = 0, kStatDrawVB = 1, kStatDraw = 2, kStatPickDraw = 3;

void count_draw(int family, std::uint32_t vertices, std::uint32_t indices) {
  G2DFrameStats& s = g_G2D.stats;
  ++s.calls[kStatAll];
  ++s.calls[family];
  s.vertices[kStatAll] += vertices;
  s.vertices[family] += vertices;
  s.indices[kStatAll] += indices;
  s.indices[family] += indices;
  const int bin = indices < 1000 ? 0 : indices < 10000 ? 1 : indices < 100000 ? 2 : indices < 1000000 ? 3 : 4;
  ++s.histogram[bin];
}

void check_prim_type(std::uint32_t prim_type) {
  OZV_ASSERT(prim_type == G2DPT_TRIANGLESTRIP || prim_type == G2DPT_TRIANGLELIST || prim_type == G2DPT_LINESTRIP || prim_type == G2DPT_LINELIST || prim_type == G2DPT_POINTLIST);
}

void check_vertex_type(std::uint32_t vertex_type) {
  OZV_ASSERT(vertex_type == G2DVT_LVERTEX || vertex_type == G2DVT_TLVERTEX || vertex_type == G2DVT_VERTEX || vertex_type == G2DVT_VERTEXC || vertex_type == G2DVT_VERTEX_BUMP || vertex_type == G2DVT_XYZC || vertex_type == G2DVT_XYZUV || vertex_type == G2DVT_XYZCUV);
}

// The checks of a draw from memory; false when nothing can be drawn (no
// vertices, or none to read).
bool check_user_draw(std::uint32_t prim_type, std::uint32_t vertex_type, const void* vertex_list,
                     std::uint32_t vertex_count) {
  check_prim_type(prim_type);
  check_vertex_type(vertex_type);
  OZV_ASSERT(vertex_list != NULL);
  OZV_ASSERT(vertex_count > 0);
  return vertex_count > 0 && vertex_list;
}

void check_shadow(IG2DMaterial* pMaterial) {
  const bool shadow = g_G2dServices.ShadowFlag && g_G2dServices.ShadowFlag() != 0;
  OZV_ASSERT_MSG(!(shadow && pMaterial && pMaterial->GetShader() != G2DSHADER_SHADOW),
                 "!((GLOBALP->shadow_flag != 0) && (pMaterial->GetShader() != G2DSHADER_SHADOW))");
}

std::uint32_t argb_of(const float c[4]) {
  auto ch = [](float v) -> std::uint32_t {
    const float s = v * 255.0f;
    if (!(s > 0.5f)) return 0;
    if (s >= 254.5f) return 255;
    return static_cast<std::uint32_t>(s + 0.5f);
  };
  return ch(c[3]) << 24 | ch(c[0]) << 16 | ch(c[1]) << 8 | ch(c[2]);
}

}  // namespace

std::uint32_t G2DBaseDevice::ReleaseG2DMaterial(IG2DMaterial*& material) {
  if (!material) return 0;
  IG2DMaterial* m = material;
  material = nullptr;
  return m->Release();
}

void G2DBaseDevice::SetCurrentMaterial(IG2DMaterial* material) {
  if (material == m_spCurrentMaterial) return;
  if (material) material->AddRef();
  IG2DMaterial* old = m_spCurrentMaterial;
  m_spCurrentMaterial = material;
  ReleaseG2DMaterial(old);
}

// ---- preparation -----------------------------------------------------------

void G2DBaseDevice::UpdateLightingMaterial(std::uint32_t vertexType) {
  if (vertexType != g_G2D.lastVertexType || g_G2D.lightingRefresh) {
    m_uDirty |= 0x80;
    g_G2D.lastVertexType = vertexType;
    g_G2D.lightingRefresh = false;
  }
  if (!(m_uDirty & 0x80)) return;
  if (vertexType == G2DVT_VERTEX) {
    m_lightingMaterial = m_stages[0].record ? m_materialWork : m_material;
    m_bLightingSpecular = m_lightingMaterial.power != 0.0f;
    if (m_uWhiteMaterial) SetState(G2DSTATE_FALLBACKCOLOR, argb_of(m_material.diffuse));
  } else {
    m_lightingMaterial = G2DFFMATERIAL{};
    for (float& c : m_lightingMaterial.diffuse) c = 1.0f;
    m_bLightingSpecular = false;
  }
  m_uDirty &= ~0x80u;
}

int G2DBaseDevice::PrepareDraw(std::uint32_t, std::uint32_t vertexType, std::uint32_t flags, std::uint32_t) {
  if (m_bMaterialState && (m_materialState.flags[0] & 0x400000) && !PrimeMaterialTextures(&m_materialState)) return 0;
  m_bNoFogDraw = (flags >> 28) & 1;
  UpdateTransform();
  if (vertexType != G2DVT_TLVERTEX) {
    if (m_uDirty & 0x20) UploadTransform(2, &m_matProjAdj), m_uDirty &= ~0x20u;
    if (m_uDirty & 0x10) UploadTransform(1, &m_matViewNorm), m_uDirty &= ~0x10u;
  }
  const bool worldForTL = m_bMaterialState && (m_materialState.flags[1] & 0x4000000);
  if ((m_uDirty & 0x8) && (vertexType != G2DVT_TLVERTEX || worldForTL))
    UploadTransform(0, &m_matWorld), m_uDirty &= ~0x8u;
  UpdateLightingMaterial(vertexType);
  return 1;
}

// ---- user-memory draws ---------------------------------------------------

template <class Index>
void G2DBaseDevice::PickForDraw(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount,
                                std::uint32_t flags) {
  if (vertexType == G2DVT_VERTEX) {
    PickDrawWorldSpace(primType, vertexType, vertices, vertexCount, indices, indexCount);
    return;
  }
  const std::uint32_t pass = m_uRenderPass;
  m_uRenderPass = 3;
  DrawTransform(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  m_uRenderPass = pass;
}

template <class Index>
int G2DBaseDevice::DrawImpl(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                            std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount,
                            std::uint32_t flags) {
  if (!g_G2D.drawEnabled) return 0;
  if (m_uRenderPass == 3) return PickDraw(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  count_draw(kStatDraw, vertexCount, indexCount);
  if (!check_user_draw(primType, vertexType, vertices, vertexCount)) return 0;
  if (vertexType != G2DVT_TLVERTEX && (m_bSoftwareTransform || m_uNoFarClip)) {
    const bool unlitGeneral =
        m_uShaderKind == kShaderGeneral && m_bMaterialState && !(m_materialState.flags[0] & 0x80000000u);
    if (!unlitGeneral) {
      DrawTransform(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
      return 0;
    }
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Material does not allow for prelit vertices");
  }
  if (GetPickMask() && vertexType != G2DVT_TLVERTEX)
    PickForDraw(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  if (PrepareDraw(primType, vertexType, flags, 1) != 1) return 0;
  if (!m_pShaderManager) {
    ReportNoShaderManager();
    return static_cast<int>(G2D_FAILED);
  }
  m_pShaderManager->DrawPrim(m_uShaderKind, primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  return 0;
}

template <class Index>
int G2DBaseDevice::DrawMaterialImpl(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType,
                                    const void* vertices, std::uint32_t vertexCount, const Index* indices,
                                    std::uint32_t indexCount, std::uint32_t flags) {
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No material specified");
    return static_cast<int>(G2D_FAILED);
  }
  SetCurrentMaterial(material);
  IG2DMaterial* used = m_spOverrideMaterial ? m_spOverrideMaterial : m_spCurrentMaterial;
  check_shadow(used);
  used->PrepareToRender(this);
  DrawImpl(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  if (IG2DDeviceMaterial* dm = used->GetDeviceMaterial(m_uDeviceIndex)) dm->AfterDraw(this);
  return static_cast<int>(ReleaseG2DMaterial(m_spCurrentMaterial));
}

template <class Index>
int G2DBaseDevice::PickDrawImpl(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount,
                                std::uint32_t flags) {
  if (!g_G2D.pickDrawEnabled) return 0;
  if (!check_user_draw(primType, vertexType, vertices, vertexCount)) return 0;
  const bool gpuPath = vertexType == G2DVT_TLVERTEX || !(m_bSoftwareTransform || m_uNoFarClip);
  if (gpuPath && GetPickMask() && vertexType != G2DVT_TLVERTEX) {
    count_draw(kStatPickDraw, vertexCount, indexCount);
    PickForDraw(primType, vertexType, vertices, vertexCount, indices, indexCount, flags);
  }
  return 0;
}

template <class Index>
int G2DBaseDevice::DrawDefaultImpl(std::uint32_t primType, std::uint32_t vertexType, const void* vertices,
                                   std::uint32_t vertexCount, const Index* indices, std::uint32_t indexCount) {
  IG2DMaterial*& m = g_G2D.defaultMaterial;
  if (!m) {
    m = g_G2dServices.CreateGeneralMaterial ? g_G2dServices.CreateGeneralMaterial(kShaderGeneral) : nullptr;
    if (!m) return 0;
    m->SetPrelit(true);
    if (!m->SetBlendModes(5, 6)) {
      ReleaseG2DMaterial(m);
      return 0;
    }
    m->SetDiffuseColor(0xFFFFFFFF);
    m->SetRenderFlagBit4(true);
  }
  if (!m->PrepareToRender(this)) return 0;
  SetCurrentMaterial(m);
  DrawImpl(primType, vertexType, vertices, vertexCount, indices, indexCount, 0);
  return 1;
}

int G2DBaseDevice::Draw(IG2DMaterial* material, std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n,
                        const std::uint32_t* i, std::uint32_t c, std::uint32_t f) {
  return DrawMaterialImpl(material, p, t, v, n, i, c, f);
}
int G2DBaseDevice::Draw(IG2DMaterial* material, std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n,
                        const std::uint16_t* i, std::uint32_t c, std::uint32_t f) {
  return DrawMaterialImpl(material, p, t, v, n, i, c, f);
}
int G2DBaseDevice::Draw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint32_t* i,
                        std::uint32_t c, std::uint32_t f) {
  return DrawImpl(p, t, v, n, i, c, f);
}
int G2DBaseDevice::Draw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint16_t* i,
                        std::uint32_t c, std::uint32_t f) {
  return DrawImpl(p, t, v, n, i, c, f);
}
int G2DBaseDevice::PickDraw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint32_t* i,
                            std::uint32_t c, std::uint32_t f) {
  return PickDrawImpl(p, t, v, n, i, c, f);
}
int G2DBaseDevice::PickDraw(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n, const std::uint16_t* i,
                            std::uint32_t c, std::uint32_t f) {
  return PickDrawImpl(p, t, v, n, i, c, f);
}
int G2DBaseDevice::DrawWithDefaultMaterial(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n,
                                           const std::uint32_t* i, std::uint32_t c) {
  return DrawDefaultImpl(p, t, v, n, i, c);
}
int G2DBaseDevice::DrawWithDefaultMaterial(std::uint32_t p, std::uint32_t t, const void* v, std::uint32_t n,
                                           const std::uint16_t* i, std::uint32_t c) {
  return DrawDefaultImpl(p, t, v, n, i, c);
}

// ---- buffer draws --------------------------------------------------------

int G2DBaseDevice::DrawVB(std::uint32_t primType, std::uint32_t vertexType, HG2DBUFFER vertices, HG2DBUFFER indices,
                          std::uint32_t value0, std::uint32_t vertexCount, std::uint32_t value2,
                          std::uint32_t indexCount, std::uint32_t flags) {
  if (!g_G2D.drawVBEnabled) return 0;
  count_draw(kStatDrawVB, vertexCount, indexCount);
  check_prim_type(primType);
  check_vertex_type(vertexType);
  if (PrepareDraw(primType, vertexType, flags, 0) != 1) return 0;
  if (!m_pShaderManager) {
    ReportNoShaderManager();
    return static_cast<int>(G2D_FAILED);
  }
  const std::uint32_t values[4] = {value0, vertexCount, value2, indexCount};
  m_pShaderManager->DrawBuffer(m_uShaderKind, primType, vertexType, vertices, indices, values, 0, 1, flags);
  return 0;
}

int G2DBaseDevice::DrawVB(IG2DMaterial* material, std::uint32_t primType, std::uint32_t vertexType,
                          HG2DBUFFER vertices, HG2DBUFFER indices, std::uint32_t value0, std::uint32_t vertexCount,
                          std::uint32_t value2, std::uint32_t indexCount, std::uint32_t flags) {
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No material specified");
    return static_cast<int>(G2D_FAILED);
  }
  SetCurrentMaterial(material);
  IG2DMaterial* used = m_spOverrideMaterial ? m_spOverrideMaterial : m_spCurrentMaterial;
  check_shadow(used);
  used->AddRef();
  used->PrepareToRender(this);
  // Preparing or drawing may set another material; this draw's stays current.
  SetCurrentMaterial(material);
  OZV_ASSERT(m_spCurrentMaterial!=NULL);
  DrawVB(primType, vertexType, vertices, indices, value0, vertexCount, value2, indexCount, flags);
  SetCurrentMaterial(material);
  OZV_ASSERT(m_spCurrentMaterial!=NULL);
  if (IG2DDeviceMaterial* dm = used->GetDeviceMaterial(m_uDeviceIndex)) dm->AfterDraw(this);
  OZV_ASSERT(m_spCurrentMaterial!=NULL);
  if (m_spCurrentMaterial != m_spLastMaterial) {
    m_spCurrentMaterial->AddRef();
    IG2DMaterial* old = m_spLastMaterial;
    m_spLastMaterial = m_spCurrentMaterial;
    ReleaseG2DMaterial(old);
  }
  m_uLastMaterialStamp = m_spLastMaterial->GetChangeStamp();
  ReleaseG2DMaterial(used);
  ReleaseG2DMaterial(m_spCurrentMaterial);
  return 0;
}

int G2DBaseDevice::DrawVBInstanced(IG2DMaterial* material, std::uint32_t ePrimitiveType, std::uint32_t eVertexType,
                                   HG2DBUFFER vertices, HG2DBUFFER indices, const std::uint32_t values[4],
                                   std::uint32_t firstInstance, std::uint32_t instanceCount) {
  if (!material) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "No material specified");
    return static_cast<int>(G2D_FAILED);
  }
  material->PrepareToRender(this);
  SetCurrentMaterial(material);
  check_shadow(m_spOverrideMaterial ? m_spOverrideMaterial : m_spCurrentMaterial);
  if (g_G2D.drawVBEnabled) {
    static const std::uint32_t kNone[4] = {};
    const std::uint32_t* v = values ? values : kNone;
    count_draw(kStatDrawVB, v[1], v[3]);
    OZV_ASSERT(ePrimitiveType == G2DPT_TRIANGLESTRIP || ePrimitiveType == G2DPT_TRIANGLELIST || ePrimitiveType == G2DPT_LINESTRIP || ePrimitiveType == G2DPT_LINELIST || ePrimitiveType == G2DPT_POINTLIST);
    OZV_ASSERT(eVertexType == G2DVT_LVERTEX || eVertexType == G2DVT_TLVERTEX || eVertexType == G2DVT_VERTEX || eVertexType == G2DVT_VERTEXC || eVertexType == G2DVT_VERTEX_BUMP || eVertexType == G2DVT_XYZC || eVertexType == G2DVT_XYZUV || eVertexType == G2DVT_XYZCUV || eVertexType == G2DVT_VERTEX_MATRIX);
    if (PrepareDraw(ePrimitiveType, eVertexType, 0, 0) == 1) {
      if (m_pShaderManager)
        m_pShaderManager->DrawBuffer(m_uShaderKind, ePrimitiveType, eVertexType, vertices, indices, v, firstInstance,
                                     instanceCount, 0);
      else
        ReportNoShaderManager();
    }
  }
  ReleaseG2DMaterial(m_spCurrentMaterial);
  return 0;
}

// ---- screen rectangles and text ----------------------------------------

int G2DBaseDevice::DrawRect(IG2DMaterial* material, float x, float y, float dx, float dy, std::uint32_t argb,
                            float u, float v, float du, float dv) {
  OZV_ASSERT_MSG(((x + dx) <= m_viewport.width), "((x + dx) <= m_Viewport.width)");
  OZV_ASSERT_MSG(((y + dy) <= m_viewport.height), "((y + dy) <= m_Viewport.height)");
  const float X = x + static_cast<float>(m_viewport.x);
  const float Y = y + static_cast<float>(m_viewport.y);
  const G2DTLVERTEX quad[4] = {
      {X, Y, 0, 1.0f, argb, 0xFF000000u, u, v},
      {X + dx, Y, 0, 1.0f, argb, 0xFF000000u, u + du, v},
      {X + dx, Y + dy, 0, 1.0f, argb, 0xFF000000u, u + du, v + dv},
      {X, Y + dy, 0, 1.0f, argb, 0xFF000000u, u, v + dv},
  };
  static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  return Draw(material, G2DPT_TRIANGLELIST, G2DVT_TLVERTEX, quad, 4, kIndices, 6, 4);
}

int G2DBaseDevice::FillRect(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h, std::uint32_t argb) {
  IG2DMaterial* m = (argb >> 24) < 0xFF ? m_spRectMaterialWithAlpha : m_spRectMaterialNoAlpha;
  return DrawRect(m, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), argb,
                  0, 0, 0, 0);
}

int G2DBaseDevice::DrawRectOutline(std::uint32_t x, std::uint32_t y, std::int32_t w, std::int32_t h,
                                   std::uint32_t argb) {
  FillRect(x, y, w, 1, argb);
  FillRect(x, y, 1, h, argb);
  FillRect(x, y + static_cast<std::uint32_t>(h) - 1, w, 1, argb);
  FillRect(x + static_cast<std::uint32_t>(w) - 1, y, 1, h, argb);
  return 0;
}

int G2DBaseDevice::DrawText3D(std::uint32_t font, float x, float y, float z, const char* text, std::uint32_t argb,
                              std::uint32_t flags) {
  UpdateTransform();
  G2DSCREENPOINT p{};
  if (const std::uint32_t code = TransformPoint(x, y, z, &p)) return static_cast<int>(code);
  // Inside the view volume the point is on the viewport; anything else (a
  // point that is not a number) is not drawn.
  if (!(std::fabs(p.x) < 2e9f && std::fabs(p.y) < 2e9f)) return 0;
  return DrawTextSimple(font, static_cast<std::int32_t>(p.x) - m_viewport.x,
                        static_cast<std::int32_t>(p.y) - m_viewport.y, text, -1, nullptr, nullptr, argb,
                        flags | 0x20);
}
