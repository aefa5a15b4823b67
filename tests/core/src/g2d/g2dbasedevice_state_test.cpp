#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/window/awind.h"
#include "tests/core/src/g2d/g2d_fixture.h"

namespace g2d_test {
namespace {

constexpr MATRIXF32 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::uintptr_t ptr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::uintptr_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
MATRIXF32 translation(float x) {
  MATRIXF32 m = kIdentity;
  m._41 = x;
  return m;
}

// One row per state kind: what SetState does to the dirty bits, what
// GetState answers (its first 32 bits), and whether either is refused.
TEST_F(G2DTest, EveryStateKindHasItsEffectAnswerOrRefusal) {
  static const MATRIXF32 moved = translation(5);
  static const float plane[4] = {0, 0, 1, 2};
  static const std::uint32_t three[3] = {7, 8, 9};
  static const std::uint32_t one = 11;
  static const std::int32_t rect[4] = {1, 2, 3, 4};
  static const G2DVIEWPORT vp{1, 2, 30, 40, 0, 1};
  static const std::uint8_t offset[24] = {42};
  struct Case {
    std::uint32_t kind;
    std::uintptr_t arg;
    std::uint32_t dirty;     // bits that must be set afterwards
    bool get;                // GetState answers
    std::uint32_t answer;    // its first 32 bits, when get
    int setReports, getReports;
  } cases[] = {
      {1, 3, 0, true, 3, 0, 0},
      {4, ptr(&moved), 0x101, true, 0x3F800000, 0, 0},
      {4, 0, 0x101, true, 0x3F800000, 0, 0},
      {5, ptr(&moved), 0x306, true, 0x3F800000, 0, 0},
      {6, ptr(&moved), 0x104, true, 0x3F800000, 0, 0},
      {6, 0, 0, true, 0x3F800000, 1, 0},
      {7, ptr(&vp), 0x100, true, 1, 0, 0},
      {7, 0, 0, true, 0, 1, 0},  // a null viewport changes nothing
      {8, 0, 0, false, 0, 1, 1},
      {9, 0, 0, true, 0x3F800000, 0, 0},
      {10, ptr(&moved), 0, true, 0x3F800000, 0, 0},
      {11, ptr(&moved), 0x306, false, 0, 0, 1},
      {12, ptr(offset), 0x104, true, 42, 0, 0},
      {13, 0, 0, true, 0, 0, 0},
      {14, 0xFF102030, 0, true, 0xFF102030, 0, 0},
      {26, 1, 0, true, 1, 0, 0},
      {29, bits(2.5f), 0, true, static_cast<std::uint32_t>(bits(2.5f)), 0, 0},
      {31, 2, 0, true, 2, 0, 0},
      {32, 1, 0, true, 1, 0, 0},
      {33, 0x80FFFFFF, 0x80, true, 0x80FFFFFF, 0, 0},
      {35, ptr(plane), 0, true, 0, 0, 0},
      {36, bits(1.5f), 0, true, static_cast<std::uint32_t>(bits(1.5f)), 0, 0},
      {49, 0xFF804020, 0, false, 0, 0, 1},
      {63, 2, 0, true, 2, 0, 0},
      {92, 0x0000FFFE, 0, true, 0xFFFE, 0, 0},
      {93, ptr(three), 0, true, 7, 0, 0},
      {93, 0, 0, true, 0, 1, 0},
      {94, ptr(&one), 0, true, 11, 0, 0},
      {95, ptr(&one), 0, true, 11, 0, 0},
      {150, ptr(three), 0, true, 7, 0, 0},
      {151, 5, 0, true, 1, 0, 0},
      {152, 0, 0, true, 0, 1, 0},
      {153, ptr(&one), 0, true, 11, 0, 0},
      {200, 9, 0, false, 0, 0, 1},
      {204, ptr(rect), 0, true, 1, 0, 0},
      {2, 0, 0, false, 0, 1, 1},
      {999, 0, 0, false, 0, 1, 1},
  };
  for (const Case& c : cases) {
    auto d = make_device();
    d->ClearDirtyBits();
    reports.clear();
    d->SetState(c.kind, c.arg);
    EXPECT_EQ(reports.assertions(), c.setReports) << "SetState " << c.kind;
    EXPECT_EQ(d->DirtyBits() & c.dirty, c.dirty) << "SetState " << c.kind;
    reports.clear();
    std::uint8_t out[64] = {};
    d->GetState(c.kind, out);
    EXPECT_EQ(reports.assertions(), c.getReports) << "GetState " << c.kind;
    if (c.get) {
      std::uint32_t first;
      std::memcpy(&first, out, sizeof first);
      EXPECT_EQ(first, c.answer) << "GetState " << c.kind;
    }
  }
}

TEST_F(G2DTest, PickDisableKeepsTheComplementInTheLowSixteenBits) {
  auto d = make_device();
  d->SetState(G2DSTATE_PICKDISABLE, 0x0000FFFE);
  EXPECT_EQ(d->PickMasks()[0], 0x0001u);
  std::uint32_t out = 0;
  d->GetState(G2DSTATE_PICKDISABLE, &out);
  EXPECT_EQ(out, 0xFFFEu);
}

TEST_F(G2DTest, AllZeroNearPlaneTurnsTheUserPlaneOff) {
  auto d = make_device();
  const float on[4] = {0, 0, 1, 2};
  const float off[4] = {0, 0, 0, 0};
  float out[4];
  d->SetState(G2DSTATE_USENEARCLIP, ptr(on));
  d->GetState(G2DSTATE_USENEARCLIP, out);
  EXPECT_EQ(out[3], 2.0f);
  d->SetState(G2DSTATE_USENEARCLIP, ptr(off));
  d->GetState(G2DSTATE_USENEARCLIP, out);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(G2DTest, NullWorldMatrixReadsBackAsIdentity) {
  auto d = make_device();
  const MATRIXF32 m = translation(3);
  d->SetState(G2DSTATE_WORLD_MATRIX, ptr(&m));
  d->SetState(G2DSTATE_WORLD_MATRIX, 0);
  MATRIXF32 out;
  d->GetState(G2DSTATE_WORLD_MATRIX, &out);
  EXPECT_EQ(std::memcmp(&out, &kIdentity, sizeof out), 0);
}

TEST_F(G2DTest, TextureZeroOnARenderTargetStageIsReportedAndReadsNull) {
  auto d = make_device();
  int target = 0;
  d->SetState(G2DSTATE_RENDERTARGET0, ptr(&target));
  EXPECT_EQ(d->IsRenderTarget(G2DSTATE_TEXTURE0), 1u);
  EXPECT_EQ(d->GetRenderTargetFromTextureStage(G2DSTATE_TEXTURE0), &target);
  void* out = &target;
  d->GetState(G2DSTATE_TEXTURE0, &out);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(reports.contains("G2DSTATE_TEXTURE0 is a render target. Use function GetRenderTargetFromTextureStage "
                               "instead of GetState"));
  d->IsRenderTarget(69);
  EXPECT_TRUE(reports.contains("uTextureStage is not within range [70;79["));
}

TEST_F(G2DTest, BindingTheSameTextureTwiceChangesNothing) {
  auto d = make_device();
  RecordingHandle h;
  d->SetState(G2DSTATE_TEXTURE0, ptr(&h));
  EXPECT_EQ(h.refs, 2u);
  EXPECT_EQ(g_G2D.stage0Textured[0], 1);
  d->ClearDirtyBits();
  d->SetState(G2DSTATE_TEXTURE0, ptr(&h));
  EXPECT_EQ(h.refs, 2u);
  EXPECT_EQ(d->DirtyBits(), 0u);
  G2DTextureHandle* got = d->GetTexture(0);
  EXPECT_EQ(got, &h);
  EXPECT_EQ(h.refs, 3u);
  d->SetState(G2DSTATE_TEXTURE0, 0);
  EXPECT_EQ(h.refs, 2u);
  EXPECT_EQ(d->GetTexture(9), nullptr);
  EXPECT_TRUE(reports.contains("uMaterialStage < kMaxSimultaneousTextures"));
  EXPECT_EQ(g_G2D.stage0Textured[0], 0);
}

TEST_F(G2DTest, FrustumPlanesMatchAReferenceExtraction) {
  auto d = make_device();
  // The device's row-vector matrices are the transposes of column-vector ones.
  const glm::mat4 viewC = glm::lookAt(glm::vec3(3, 4, -10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  const glm::mat4 projC = glm::perspectiveLH_ZO(glm::radians(60.0f), 1.5f, 1.0f, 500.0f);
  // glm is column-major, so its memory is already the row-vector layout.
  MATRIXF32 view, proj;
  std::memcpy(&view, glm::value_ptr(viewC), sizeof view);
  std::memcpy(&proj, glm::value_ptr(projC), sizeof proj);
  d->SetState(G2DSTATE_PROJECTION_MATRIX, ptr(&proj));
  d->SetState(G2DSTATE_VIEW_MATRIX, ptr(&view));
  const glm::mat4 m = projC * viewC;  // rows of m are the clip coordinates
  const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
  const glm::vec4 want[6] = {r2, r3 - r2, r3 + r0, r3 - r0, r3 - r1, r3 + r1};
  const float* got = d->FrustumPlanes();
  for (int p = 0; p < 6; ++p) {
    const glm::vec4 n = -want[p] / glm::length(glm::vec3(want[p]));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[p * 4 + k], n[k], 1e-5) << "plane " << p << " " << k;
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(G2DTest, MipLevelFollowsTheLevelOfDetailSteps) {
  struct Case {
    float g;
    std::uint32_t mip;
  } cases[] = {{0, 0}, {3.99f, 0}, {4, 1}, {15.9f, 1}, {16, 2}, {64, 3}, {256, 4}, {1024, 5}, {4095, 5}, {4096, 6}, {1e9f, 6}};
  for (const Case& c : cases) EXPECT_EQ(g2d_mip_from_lod(c.g), c.mip) << c.g;
  auto d = make_device();
  // A stage with a record: 256 x 256 pixels seen at size 1 from distance 1 in
  // a 64-pixel viewport: f = 32 x 4 = 128, e = 65536 / 16384 = 4, g = 16.
  const G2DVIEWPORT vp{0, 0, 64, 64, 0, 1};
  d->SetState(G2DSTATE_VIEWPORT, ptr(&vp));
  const G2DTEXTURERECORD r{0x40000, 256, 256};
  d->SetStageRecord(0, &r, 1.0f);
  d->SetTextureDistance(1.0f);
  EXPECT_EQ(d->UComputeMip(0), 2u);
  const G2DTEXTURERECORD plain{0, 256, 256};
  d->SetStageRecord(0, &plain, 1.0f);
  EXPECT_EQ(d->UComputeMip(0), 0u);
  d->SetState(G2DSTATE_TEXTURE_MIP, 3);
  EXPECT_EQ(d->UComputeMip(0), 3u);
}

TEST_F(G2DTest, BonesOutsideThePaletteAreRefusedOrMappedToIdentity) {
  auto d = make_device();
  const MATRIXF32 m = translation(9);
  EXPECT_EQ(d->SetBoneMatrix(1000, &m), 1);
  EXPECT_TRUE(reports.contains("dwIdx<MAX_BONES"));
  EXPECT_EQ(d->SetBoneMatrix(999, &m), 0);
  EXPECT_EQ(d->Bone(999)._41, 9.0f);
  EXPECT_EQ(d->GetSkinMatrixCount(), 0u);
  EXPECT_EQ(d->GetSkinMatrices(), &d->Bone(0));
  reports.clear();
  const std::uint32_t map[3] = {999, 1000, 0xFFFFFFFF};
  EXPECT_EQ(d->SetBoneMap(map, 3), 0);
  EXPECT_EQ(d->GetSkinMatrixCount(), 3u);
  const MATRIXF32* skin = d->GetSkinMatrices();
  EXPECT_EQ(skin[0]._41, 9.0f);
  EXPECT_EQ(std::memcmp(&skin[1], &kIdentity, sizeof kIdentity), 0);
  EXPECT_EQ(std::memcmp(&skin[2], &kIdentity, sizeof kIdentity), 0);
  EXPECT_EQ(reports.assertions(), 2);
  std::uint32_t big[30] = {};
  reports.clear();
  d->SetBoneMap(big, 30);
  EXPECT_TRUE(reports.contains("uBoneMapSize <= uSkinMatrices"));
}

TEST_F(G2DTest, LightsObeyTheLimitAndIndicesPastThirtyTwoWriteNothing) {
  auto d = make_device();
  G2DLIGHT l{};
  l.type = 1;
  d->SetLight(1, &l);
  EXPECT_FALSE(d->LightEnabled(1));
  g_G2D.lightLimit = 64;
  d->SetLight(1, &l);
  EXPECT_TRUE(d->LightEnabled(1));
  d->SetLight(32, &l);
  EXPECT_TRUE(reports.contains("uLight < 32"));
  d->SetLight(1, nullptr);
  EXPECT_FALSE(d->LightEnabled(1));
  reports.clear();
  d->SetState(G2DSTATE_RENDERTARGET8 + 1, 0);  // not a kind at all
  EXPECT_TRUE(reports.contains("Invalid request to SetState"));
  d->SetAuxiliaryStream(7, &l, 1);
  d->SetAuxiliaryStream(0, &l, 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "(uStream > 0)"), 2);
  for (std::uint32_t i = 0; i < 7; ++i) EXPECT_EQ(d->Aux(i).buffer, nullptr);
  d->SetAuxiliaryStream(6, &l, 4);
  EXPECT_EQ(d->GetAuxiliaryStream(6), &l);
  d->ClearAuxiliaryStreams();
  EXPECT_EQ(d->GetAuxiliaryStream(6), nullptr);
}

TEST_F(G2DTest, BeginSetsAmbientSunLightAndSunColourFromTheLightValues) {
  services->GetLightValues = [](G2DLIGHTVALUES* v) {
    *v = {};
    v->lightSource[1] = -1;
    v->ambient[0] = 0.5f;      // 127.5 rounds to 128
    v->ambient[1] = 0.2f;      // 51
    v->ambient[2] = 0.0f;
    v->diffuse[0] = 0.9f;
    v->diffuse[1] = 0.8f;
    v->diffuse[2] = 0.7f;
    v->sunDirection[1] = -0.5f;  // b = 0.5
  };
  auto d = make_device();
  AWIND w{};
  w.ViewRect = {0, 0, 10, 10};
  EXPECT_EQ(d->Begin(&w), 0);
  EXPECT_NEAR(d->Ambient()[0], 128.0f / 255, 1e-6);
  EXPECT_NEAR(d->Ambient()[1], 51.0f / 255, 1e-6);
  EXPECT_TRUE(d->LightEnabled(0));
  EXPECT_EQ(d->Light(0).type, 3u);
  EXPECT_EQ(d->Light(0).direction[1], -1.0f);
  EXPECT_EQ(d->Light(0).specular[0], 0.9f);
  // red min(1, 0.45 + 0.5) = 0.95 -> 242; green 0.4 + 0.2 -> 153; blue 0.35 -> 89.
  EXPECT_EQ(d->SunColor(), 0xFF000000u | 242u << 16 | 153u << 8 | 89u);
  d->End();
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(G2DTest, MaterialsFollowTheShadowFlagTheWhiteFlagAndTheRecord) {
  static std::uint32_t shadow;
  services->ShadowFlag = [] { return shadow; };
  G2DFFMATERIAL m{};
  for (int i = 0; i < 4; ++i) m.diffuse[i] = m.ambient[i] = m.emissive[i] = 0.5f;
  m.power = 3;
  struct Case {
    std::uint32_t shadow;
    bool white;
    float alpha;
    float wantDiffuseR, wantAlpha, wantWorkR, wantWorkA;
  } cases[] = {
      {0, false, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
      {0, true, 0.0f, 0.5f, 0.0f, 1.0f, 1.0f},
      {1, false, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
      {1, false, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
  };
  auto d = make_device();
  for (const Case& c : cases) {
    shadow = c.shadow;
    d->SetWhiteMaterial(c.white);
    m.diffuse[3] = c.alpha;
    d->ClearDirtyBits();
    d->SetState(G2DSTATE_MATERIAL, ptr(&m));
    EXPECT_EQ(d->Material().diffuse[0], c.wantDiffuseR);
    EXPECT_EQ(d->Material().diffuse[3], c.wantAlpha);
    EXPECT_EQ(d->WorkingMaterial().diffuse[0], c.wantWorkR);
    EXPECT_EQ(d->WorkingMaterial().diffuse[3], c.wantWorkA);
    EXPECT_EQ(d->DirtyBits() & 0x80, 0x80u);
    if (c.shadow) {
      EXPECT_EQ(d->Material().power, 0.0f);
    }
  }
  shadow = 0;
  d->SetWhiteMaterial(false);
  RecordingMaterial mat(7);
  mat.record.diffuse[0] = 0.25f;
  mat.record.power = 9;
  const float before = d->Material().power;
  d->SetMaterialState(&mat);  // first record: copied only
  EXPECT_EQ(d->CurrentShaderKind(), 7u);
  EXPECT_EQ(d->Material().power, before);
  d->SetMaterialState(&mat);  // byte-equal: nothing
  EXPECT_EQ(d->Material().power, before);
  mat.record.power = 10;
  d->SetMaterialState(&mat);
  EXPECT_EQ(d->Material().power, 10.0f);
  EXPECT_EQ(d->Material().ambient[0], 0.125f);
  EXPECT_EQ(d->Material().ambient[3], 1.0f);
}

TEST_F(G2DTest, ASecondOverrideMaterialIsReportedAndStillTaken) {
  auto d = make_device();
  RecordingMaterial a(1), b(2);
  d->SetOverrideMaterial(&a);
  d->SetOverrideMaterial(&a);
  EXPECT_EQ(a.refs, 2);
  EXPECT_EQ(reports.assertions(), 0);
  d->SetOverrideMaterial(&b);
  EXPECT_TRUE(reports.contains("( m_spOverrideMaterial == NULL ) || ( pMaterial == NULL )"));
  EXPECT_EQ(d->GetOverrideMaterial(), &b);
  EXPECT_EQ(a.refs, 1);
  d->SetOverrideMaterial(nullptr);
  EXPECT_EQ(b.refs, 1);
}

}  // namespace
}  // namespace g2d_test
