#include "core/src/g2d/generalmaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/src/g2d/g2d_services.h"
#include "core/src/include/tservicetable.h"
#include "tests/core/src/g2d/material_doubles.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace {

using material_test::TestTexture;

class RecordingDevice : public ozv_test::NullG2D {
 public:
  std::vector<IG2DMaterial*> materials;
  std::vector<float> biases;
  void SetMaterialState(IG2DMaterial* m) override { materials.push_back(m); }
  float SetZBiasOverride(float bias) override {
    biases.push_back(bias);
    return 0;
  }
};

class DeviceObject : public IG2DDeviceMaterial {
 public:
  int* released;
  explicit DeviceObject(int* counter) : released(counter) {}
  void Release() override { ++*released; }
  void AfterDraw(IG2D*) override {}
};

struct Owned {
  CG2DGeneralMaterial* m;
  explicit Owned(std::uint32_t kind = G2DSHADER_GENERAL_LEGACY) : m(new CG2DGeneralMaterial(kind)) {}
  ~Owned() {
    if (m) m->Release();
  }
  CG2DGeneralMaterial* operator->() const { return m; }
};

TEST(GeneralMaterial, QueryInterfaceAnswersUnknownAndOwnIdentifierOnly) {
  Owned m;
  constexpr IID kOther = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  struct Case {
    const IID* iid;
    bool nullOut;
    HRESULT answer;
    bool same;
  };
  const Case cases[] = {
      {&IID_IUnknown, true, E_POINTER, false},
      {&IID_IUnknown, false, S_OK, true},
      {&IID_IG2DMaterial, false, S_OK, true},
      {&kOther, false, E_NOINTERFACE, false},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    const HRESULT hr = m->QueryInterface(*c.iid, c.nullOut ? nullptr : &out);
    EXPECT_EQ(hr, c.answer);
    if (c.nullOut) continue;
    EXPECT_EQ(out, c.same ? static_cast<IG2DMaterial*>(m.m) : nullptr);
    if (c.same) {
      EXPECT_EQ(m->Release(), 1u);
    }
  }
}

TEST(GeneralMaterial, SettersRenewTheStampExceptScatteringAndForcedDiffuse) {
  struct Case {
    const char* name;
    std::function<void(CG2DGeneralMaterial&)> set;
    bool renews;
  };
  TestTexture tex;
  const Case cases[] = {
      {"diffuse colour", [](auto& m) { m.SetDiffuseColor(0xFF102030); }, true},
      {"specular 4f", [](auto& m) { m.SetSpecularColor4f(1, 1, 1, 1); }, true},
      {"diffuse texture", [&](auto& m) { m.SetDiffuseTexture(&tex); }, true},
      {"null texture", [](auto& m) { m.SetBumpTexture(nullptr); }, true},
      {"flags", [](auto& m) { m.SetFlags32(1, 2); }, true},
      {"blend", [](auto& m) { m.SetBlendModes(5, 6); }, true},
      {"prelit", [](auto& m) { m.SetPrelit(true); }, true},
      {"scale", [](auto& m) { m.SetDetailScale(2); }, true},
      {"emissive mode", [](auto& m) { m.SetEmissiveMode(2); }, true},
      {"bad bloom mode", [](auto& m) { m.SetBloomMode(4); }, true},
      {"bad env mode", [](auto& m) { m.SetEnvironmentBlendModeAndValue(0, 1); }, true},
      {"bad address mode", [](auto& m) { m.SetTextureAddressMode(9); }, true},
      {"scattering", [](auto& m) { m.SetLightScatteringMode(1); }, false},
      {"forced diffuse", [](auto& m) { m.SetForceApplyDiffuseColour(); }, false},
  };
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Unknown bloom mode!"},
                                 {DEBUGR_LEVEL_ERROR, "Unknown mode!"},
                                 {DEBUGR_LEVEL_ERROR, "Unknown state!"}};
  Owned m;
  for (const Case& c : cases) {
    m->GetHash();
    const std::uint64_t before = m->GetChangeStamp();
    c.set(*m.m);
    if (c.renews) {
      EXPECT_GT(m->GetChangeStamp(), before) << c.name;
    } else {
      EXPECT_EQ(m->GetChangeStamp(), before) << c.name;
    }
  }
  m->SetDiffuseTexture(nullptr);
  EXPECT_EQ(tex.refs, 1);
}

TEST(GeneralMaterial, FailingModeSettersAnswerFalseAndLeaveTheirBits) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Unknown bloom mode!"},
                                 {DEBUGR_LEVEL_ASSERT, "Unknown emissive mode"}};
  Owned m;
  ASSERT_TRUE(m->SetBloomMode(3));
  EXPECT_FALSE(m->SetBloomMode(4));
  EXPECT_EQ(m->GetBloomMode(), 3u);
  EXPECT_FALSE(m->SetEmissiveMode(0));
  EXPECT_EQ(m->GetEmissiveMode(), 0u);
}

TEST(GeneralMaterial, ModeSettersSetTheirBitAndClearTheGroup) {
  struct Case {
    std::function<bool(CG2DGeneralMaterial&, std::uint32_t)> set;
    std::function<std::uint32_t(CG2DGeneralMaterial&)> get;
  };
  const Case cases[] = {
      {[](auto& m, std::uint32_t v) { return m.SetBloomMode(v); }, [](auto& m) { return m.GetBloomMode(); }},
      {[](auto& m, std::uint32_t v) { return m.SetTextureAddressMode(v); },
       [](auto& m) { return m.GetTextureAddressMode(); }},
      {[](auto& m, std::uint32_t v) { return m.SetEnvironmentBlendModeAndValue(v, 0.5f); },
       [](auto& m) {
         std::uint32_t mode = 0;
         m.GetEnvironmentBlendModeAndValue(&mode, nullptr);
         return mode;
       }},
      {[](auto& m, std::uint32_t v) { return m.SetEmissiveMode(v); }, [](auto& m) { return m.GetEmissiveMode(); }},
  };
  for (const Case& c : cases) {
    Owned m;
    for (std::uint32_t mode : {3u, 2u, 1u, 2u}) {
      ASSERT_TRUE(c.set(*m.m, mode));
      EXPECT_EQ(c.get(*m.m), mode);
    }
  }
}

TEST(GeneralMaterial, HashFollowsTheRecordNotTheTextures) {
  // The default record, hashed by hand: flags 0, blend (ONE, ZERO), power 50,
  // ambient 1, final alpha 1.
  std::uint32_t h = 0;
  h = h ^ 50u ^ (h >> 7);
  h = h ^ 1u ^ 2u ^ (h >> 3);
  const std::uint32_t expected = 1u ^ 1u ^ (h >> 5) ^ h;
  Owned a, b;
  EXPECT_EQ(a->GetHash(), expected);

  TestTexture t1, t2;
  a->SetDiffuseTexture(&t1);
  b->SetDiffuseTexture(&t2);
  EXPECT_EQ(a->GetHash(), b->GetHash());

  a->SetDiffuseColor4f(0.2f, 0.2f, 0.2f, 0.2f);
  b->SetDiffuseColor4f(0.7f, 0.7f, 0.7f, 0.7f);
  EXPECT_EQ(a->GetHash(), b->GetHash());
  a->SetDiffuseColor4f(3.0f, 0.2f, 0.2f, 0.2f);
  EXPECT_NE(a->GetHash(), b->GetHash());
  a->SetDiffuseTexture(nullptr);
  b->SetDiffuseTexture(nullptr);
}

TEST(GeneralMaterial, HashOfNonFiniteAndHugeValuesIsDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    float sameAs;  // a value that must hash alike
  };
  const Case cases[] = {{nan, 0.0f}, {inf, 1e30f}, {-inf, -1e30f}, {0.5f, 0.0f}, {-0.9f, 0.0f}};
  for (const Case& c : cases) {
    Owned a, b;
    a->SetBumpScale(c.value);
    b->SetBumpScale(c.sameAs);
    EXPECT_EQ(a->GetHash(), b->GetHash()) << c.value;
  }
}

TEST(GeneralMaterial, TextureSettersKeepOneReferenceAndTheirBits) {
  TestTexture t, env;
  Owned m;
  m->SetDiffuseTexture(&t);
  m->SetDiffuseTexture(&t);
  EXPECT_EQ(t.refs, 2);
  EXPECT_TRUE(m->Bit(0, 1));
  m->SetDiffuseTexture(nullptr);
  EXPECT_EQ(t.refs, 1);
  EXPECT_FALSE(m->Bit(0, 1));

  m->SetEnvironmentTexture(&env);
  EXPECT_TRUE(m->Bit(0, 5));
  m->SetUseGlobalEnvironmentMap(true);
  EXPECT_EQ(env.refs, 1);
  EXPECT_EQ(m->GetEnvironmentTexture(), nullptr);
  EXPECT_FALSE(m->Bit(0, 5));
  EXPECT_TRUE(m->Bit(0, 6));
}

TEST(GeneralMaterial, PrepareToRenderBindsPresentTexturesInOrder) {
  struct Case {
    const char* name;
    bool diffuse, specular, emissive;
    std::uint32_t bound;
  };
  const Case cases[] = {
      {"none", false, false, false, 0},
      {"specular only", false, true, false, 1},
      {"diffuse, emissive, specular", true, true, true, 3},
  };
  for (const Case& c : cases) {
    TestTexture d, s, e;
    RecordingDevice device;
    Owned m;
    if (c.diffuse) m->SetDiffuseTexture(&d);
    if (c.specular) m->SetSpecularTexture(&s);
    if (c.emissive) m->SetEmissiveTexture(&e);
    EXPECT_EQ(m->PrepareToRender(&device), 1) << c.name;
    EXPECT_EQ(m->GetBoundStageCount(), c.bound) << c.name;
    EXPECT_EQ(m->IsTextureStageUsed(70), c.bound > 0) << c.name;
    EXPECT_FALSE(m->IsTextureStageUsed(69)) << c.name;
    ASSERT_EQ(device.materials.size(), 1u);
    if (c.specular) {
      ASSERT_EQ(s.stages.size(), 1u);
      EXPECT_EQ(s.stages[0], 69u + c.bound) << c.name;
      EXPECT_EQ(m->GetMaterialRecord()->stages[G2DMAT_STAGE_SPECULAR], static_cast<int>(69 + c.bound));
    }
    if (c.diffuse) {
      EXPECT_EQ(d.stages, std::vector<std::uint32_t>{70});
    }
    if (c.emissive) {
      EXPECT_EQ(e.stages, std::vector<std::uint32_t>{71});
    }
    m->SetDiffuseTexture(nullptr);
    m->SetSpecularTexture(nullptr);
    m->SetEmissiveTexture(nullptr);
  }
}

TEST(GeneralMaterial, PrepareToRenderClearsEmissiveBitsWithoutTexture) {
  RecordingDevice device;
  Owned m;
  m->SetFlags32((1u << 7) | (1u << 23), 0);
  const std::uint64_t stamp = m->GetChangeStamp();
  m->PrepareToRender(&device);
  EXPECT_FALSE(m->Bit(0, 7));
  EXPECT_FALSE(m->Bit(0, 23));
  EXPECT_EQ(m->GetChangeStamp(), stamp);
}

TEST(GeneralMaterial, AFailedBindStopsAndIsReported) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Failed to set bump texture for render!"}};
  TestTexture d, b, s;
  b.bindAnswer = false;
  RecordingDevice device;
  Owned m;
  m->SetDiffuseTexture(&d);
  m->SetBumpTexture(&b);
  m->SetSpecularTexture(&s);
  EXPECT_EQ(m->PrepareToRender(&device), 0);
  EXPECT_EQ(m->GetBoundStageCount(), 1u);
  EXPECT_TRUE(s.stages.empty());
  EXPECT_EQ(device.materials.size(), 1u);
  m->SetDiffuseTexture(nullptr);
  m->SetBumpTexture(nullptr);
  m->SetSpecularTexture(nullptr);
}

TEST(GeneralMaterial, ZBiasFlagSetsTheDeviceOverrideFromSpecularAlpha) {
  RecordingDevice device;
  Owned m;
  m->SetSpecularColor4f(0, 0, 0, 0.25f);
  m->SetFlags32(0, 1u << 25);
  m->SetSpecularColor4f(1, 1, 1, 0.9f);  // alpha kept: it is the override
  m->PrepareToRender(&device);
  EXPECT_EQ(device.biases, std::vector<float>{0.25f});
  EXPECT_EQ(m->GetZBias(), 0.25f);
}

TEST(GeneralMaterial, FogAndBlendFollowTheBlendPair) {
  struct Case {
    std::uint32_t src, dst;
    bool noFog;
    bool fogDisabled, blended;
  };
  const Case cases[] = {
      {2, 1, false, false, false},
      {2, 2, false, true, true},
      {5, 6, false, false, true},
      {5, 6, true, true, true},
  };
  for (const Case& c : cases) {
    Owned m;
    m->SetBlendModes(c.src, c.dst);
    m->SetNoFog(c.noFog);
    EXPECT_EQ(m->IsFogDisabled(), c.fogDisabled);
    EXPECT_EQ(m->IsBlended(), c.blended);
  }
}

TEST(GeneralMaterial, ShadowCasterKindAndBloomSource) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t flag, vertexType;
    std::uint32_t kind;
    bool bloom;
  };
  const std::uint32_t bloom = 1u << 27;
  const Case cases[] = {
      {1u << 26, 1, 258, 1, false},
      {0, 0, 258, 2, false},
      {0, 1, 258, 3, false},
      {0, 1, 274, 4, false},
      {bloom, 1, 274, 4, false},
      {bloom | (1u << 18), 1, 274, 4, true},
      {bloom | 1u, 1, 274, 4, true},
      {bloom | 1u | (1u << 25), 1, 274, 4, false},
      {1u | (1u << 18), 1, 274, 4, false},
  };
  for (const Case& c : cases) {
    Owned m;
    m->SetFlags32(c.flags, 0);
    EXPECT_EQ(m->GetShadowCasterKind(c.flag, c.vertexType), c.kind);
    EXPECT_EQ(m->IsBloomSource(), c.bloom) << c.flags;
  }
}

TEST(GeneralMaterial, DeviceObjectsAreDroppedAfterAChange) {
  int released = 0;
  DeviceObject a(&released), b(&released);
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "uAdapter < MAX_DEVICES"}};
  Owned m;
  EXPECT_EQ(m->GetDeviceMaterial(0), nullptr);
  m->SetDeviceMaterial(0, &a);
  m->SetDeviceMaterial(4, &b);
  EXPECT_EQ(m->GetDeviceMaterial(0), &a);
  m->SetPrelit(true);
  EXPECT_EQ(m->GetDeviceMaterial(0), nullptr);
  EXPECT_EQ(released, 1);
}

TEST(GeneralMaterial, DuplicateCopiesRecordAndTexturesWithFreshState) {
  TestTexture pbr, diffuse;
  const std::int32_t live = g_cG2DGeneralMaterials.load();
  Owned m(G2DSHADER_GENERAL_PBR);
  EXPECT_EQ(g_cG2DGeneralMaterials.load(), live + 1);
  m->SetPBRCombinedTexture(&pbr);
  m->SetDiffuseTexture(&diffuse);
  m->SetBlendModes(5, 6);
  m->SetLightScatteringMode(3);
  CG2DGeneralMaterial* copy = nullptr;
  ASSERT_EQ(m->Duplicate(&copy), S_OK);
  EXPECT_EQ(g_cG2DGeneralMaterials.load(), live + 2);
  EXPECT_EQ(copy->GetShader(), G2DSHADER_GENERAL_PBR);
  EXPECT_EQ(copy->GetPBRCombinedTexture(), &pbr);
  EXPECT_EQ(pbr.refs, 3);
  EXPECT_EQ(std::memcmp(copy->GetMaterialRecord(), m->GetMaterialRecord(), sizeof(G2DMATERIAL)), 0);
  EXPECT_EQ(copy->GetLightScatteringMode(), 2);
  EXPECT_NE(copy->GetChangeStamp(), m->GetChangeStamp());
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(g_cG2DGeneralMaterials.load(), live + 1);
  m->SetPBRCombinedTexture(nullptr);
  m->SetDiffuseTexture(nullptr);
  EXPECT_EQ(pbr.refs, 1);
  EXPECT_EQ(diffuse.refs, 1);
}

TEST(GeneralMaterial, ColoursPackAndUnpackByteWise) {
  Owned m;
  m->SetDiffuseColor(0x80FF4000);
  EXPECT_EQ(m->GetDiffuseColor(), 0x80FF4000u);
  EXPECT_FLOAT_EQ(m->GetMaterialRecord()->diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(m->GetMaterialRecord()->diffuse[3], 128.0f / 255.0f);
}

// --- model records -------------------------------------------------------

struct TextureServices {
  static inline std::vector<std::string> names;
  static inline std::vector<TestTexture*> made;
  static IG2DTexture* Create(const char* name, std::uint32_t, const std::uint32_t*, std::uint32_t) {
    names.emplace_back(name);
    if (std::string(name) == "missing") return nullptr;
    auto* t = new TestTexture;
    made.push_back(t);
    return t;
  }
};

class BglMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TextureServices::names.clear();
    TextureServices::made.clear();
    scoped->CreateTexture = &TextureServices::Create;
  }
  void TearDown() override {
    for (TestTexture* t : TextureServices::made) {
      EXPECT_EQ(t->refs, 0);
      delete t;
    }
  }
  static BGL_TEXTURE_ENTRY Entry(const char* name) {
    BGL_TEXTURE_ENTRY e{};
    std::strncpy(e.name, name, sizeof e.name);
    return e;
  }
  TScopedServices<G2dServices> scoped{g_G2dServices};
};

TEST_F(BglMaterialTest, TexturesComeFromTheListByIndex) {
  const BGL_TEXTURE_ENTRY list[] = {Entry("base.dds"), Entry("spec.dds"), Entry("missing")};
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t diffuse, specular;
    std::vector<std::string> created;
    bool hasDiffuse, hasSpecular;
    const char* report;
  };
  const Case cases[] = {
      {"diffuse and specular", (1u << 1) | (1u << 3), 0, 1, {"base.dds", "spec.dds"}, true, true, nullptr},
      {"index past the list", 1u << 1, 3, 0, {}, false, false, "Invalid texture index"},
      {"negative index", 1u << 1, -1, 0, {}, false, false, "Invalid texture index"},
      {"creation fails", 1u << 1, 2, 0, {"missing"}, false, false, "Unable to create texture"},
  };
  for (const Case& c : cases) {
    TextureServices::names.clear();
    std::vector<ozv_test::ExpectedReport> reports;
    if (c.report) reports.push_back({DEBUGR_LEVEL_ERROR, c.report});
    ozv_test::ExpectReports expect(reports);
    G2DMATERIAL record = DefaultGeneralMaterialRecord();
    record.flags[0] = c.flags;
    record.stages[G2DMAT_STAGE_DIFFUSE] = c.diffuse;
    record.stages[G2DMAT_STAGE_SPECULAR] = c.specular;
    Owned m;
    EXPECT_TRUE(m->InitializeFromBglMaterial(nullptr, record, list, 3, nullptr, 0));
    EXPECT_EQ(TextureServices::names, c.created) << c.name;
    EXPECT_EQ(m->Bit(0, 1), c.hasDiffuse) << c.name;
    EXPECT_EQ(m->Bit(0, 3), c.hasSpecular) << c.name;
    EXPECT_EQ(m->GetMaterialRecord()->stages[G2DMAT_STAGE_DIFFUSE], 0) << c.name;
  }
}

TEST_F(BglMaterialTest, InternalBitsAreClearedAndGatedEmissiveWaitsForTheLights) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Internal material flags"}};
  const BGL_TEXTURE_ENTRY list[] = {Entry("glow.dds")};
  G2DMATERIAL record = DefaultGeneralMaterialRecord();
  record.flags[0] = 1u << 7;
  record.flags[1] = G2DMATERIAL_INTERNAL_ALL | (1u << 9);
  Owned m;
  ASSERT_TRUE(m->InitializeFromBglMaterial(nullptr, record, list, 1, nullptr, 0));
  EXPECT_EQ(m->GetMaterialRecord()->flags[1], 1u << 9);
  EXPECT_TRUE(TextureServices::names.empty());
  EXPECT_EQ(m->GetEmissiveTexture(), nullptr);
}

TEST_F(BglMaterialTest, AnUnterminatedNameIsCutAtItsField) {
  BGL_TEXTURE_ENTRY e{};
  std::memset(e.name, 'a', sizeof e.name);
  G2DMATERIAL record = DefaultGeneralMaterialRecord();
  record.flags[0] = 1u << 1;
  Owned m;
  ASSERT_TRUE(m->InitializeFromBglMaterial(nullptr, record, &e, 1, nullptr, 0));
  ASSERT_EQ(TextureServices::names.size(), 1u);
  EXPECT_EQ(TextureServices::names[0], std::string(64, 'a'));
  m->SetDiffuseTexture(nullptr);
}

// --- subshader mapping ---------------------------------------------------

namespace mapping {

std::uint64_t Bits(std::initializer_list<std::uint32_t> bits) {
  std::uint64_t v = ShdBit(SHD_BIT_DEBUG);
  for (std::uint32_t b : bits) v |= ShdBit(b);
  return v;
}

TEST(GeneralSubshaderBits, FollowFlagsVertexTypeAndDeviceAnswers) {
  GeneralSubshaderInputs none;
  GeneralSubshaderInputs bumpy;
  bumpy.normalMapping = true;
  GeneralSubshaderInputs reflecting = bumpy;
  reflecting.renderingReflection = true;
  reflecting.disableReflectionNormalMapping = true;
  GeneralSubshaderInputs shadows;
  shadows.receivesShadows = shadows.shadowMapActive = true;
  GeneralSubshaderInputs scattering;
  scattering.enableLightScattering = true;
  GeneralSubshaderInputs skinning;
  skinning.supportsSkinning = true;
  skinning.boneCount = 3;
  GeneralSubshaderInputs pbr;
  pbr.enablePbr = true;
  GeneralSubshaderInputs alphaRef;
  alphaRef.alphaReference = 40;

  const std::uint32_t prelit = 1u << 31;
  struct Case {
    const char* name;
    std::uint32_t flags, flags2;
    std::uint32_t vertexType;
    const GeneralSubshaderInputs* in;
    std::int32_t scattering;
    bool emissiveHeld;
    std::uint64_t bits;
  };
  const Case cases[] = {
      {"diffuse only", 1u << 1, 0, 274, &none, 2, false, Bits({SHD_BIT_BASE})},
      {"prelit colour type", prelit | (1u << 1), 0, 322, &none, 2, false, Bits({SHD_BIT_BASE, SHD_BIT_PRELIT})},
      {"constant colour", prelit, 0, 258, &none, 2, false, Bits({SHD_BIT_PRELIT, SHD_BIT_PRELIT_CONSTANT})},
      {"bump needs the device's flags", 1u << 2, 0, 274, &none, 2, false, Bits({})},
      {"bump with the flags", 1u << 2, 0, 274, &bumpy, 2, false, Bits({SHD_BIT_BUMP})},
      {"bump by vertical normal", (1u << 2) | (1u << 15), 0, 274, &none, 2, false,
       Bits({SHD_BIT_BUMP, SHD_BIT_VERTICAL_NORMAL})},
      {"no bump in reflections", 1u << 2, 0, 274, &reflecting, 2, false, Bits({SHD_BIT_POINT_LIGHTS_DISABLED})},
      {"specular map", 1u << 3, 0, 274, &none, 2, false, Bits({SHD_BIT_SPECULARMAP, SHD_BIT_SPECULAR})},
      {"env by specular alpha", (1u << 5) | (1u << 14), 0, 274, &none, 2, false,
       Bits({SHD_BIT_ENV, SHD_BIT_BLENDENVBYSPECULARMAPALPHA})},
      {"blend diffuse: base alpha wins", (1u << 29) | (1u << 30), 0, 274, &none, 2, false,
       Bits({SHD_BIT_BLENDDIFFUSEVBYBASEALPHA})},
      {"precip offset needs precip", 1u << 11, 0, 274, &none, 2, false, Bits({})},
      {"precip with offset", (1u << 11) | (1u << 12), 0, 274, &none, 2, false,
       Bits({SHD_BIT_PRECIP_BLEND, SHD_BIT_PRECIP_OFFSET})},
      {"additive emissive in daylight", 1u << 7, 1u << 8, 274, &none, 2, true,
       Bits({SHD_BIT_ADDITIVE_EMISSIVEMAP})},
      {"plain emissive in daylight tests alpha", 1u << 7, 0, 274, &none, 2, true, Bits({SHD_BIT_ALPHA_TEST})},
      {"gated emissive without the lights", 1u << 7, (1u << 8) | (1u << 9), 274, &none, 2, true,
       Bits({SHD_BIT_ALPHA_TEST})},
      {"emissive bloom needs tuning", (1u << 28), 0, 274, &none, 2, false, Bits({})},
      {"shadow map opaque", 0, 0, 274, &shadows, 2, false, Bits({SHD_BIT_SHADOWMAP})},
      {"no shadow map on prelit types", prelit, 0, 322, &shadows, 2, false, Bits({SHD_BIT_PRELIT})},
      {"scattering object", 0, 0, 274, &scattering, 2, false, Bits({SHD_BIT_LIGHT_SCATTERING_OBJECT})},
      {"scattering mode 2 prelit: none", prelit, 0, 322, &scattering, 2, false, Bits({SHD_BIT_PRELIT})},
      {"scattering sky prelit", prelit, 0, 322, &scattering, 1, false,
       Bits({SHD_BIT_PRELIT, SHD_BIT_LIGHT_SCATTERING_SKY})},
      {"skinned with bones", 1u << 26, 0, 274, &skinning, 2, false, Bits({SHD_BIT_SKIN})},
      {"skinned without support", 1u << 26, 0, 274, &none, 2, false, Bits({})},
      {"alpha test by reference", 1u << 22, 0, 274, &alphaRef, 2, false, Bits({SHD_BIT_ALPHA_TEST})},
      {"pbr off gives no pbr bits", 0, (1u << 16) | (1u << 22), 274, &none, 2, false, Bits({})},
      {"second word", 0, 1u | (1u << 3) | (1u << 26) | (1u << 29), 274, &none, 2, false,
       Bits({SHD_BIT_BLEND_CONSTANT, SHD_BIT_DOUBLE_SIDED, SHD_BIT_USE_WORLD_MATRIX,
             SHD_BIT_FORCE_APPLY_DIFFUSE_COLOUR})},
  };
  for (const Case& c : cases) {
    G2DMATERIAL m = DefaultGeneralMaterialRecord();
    m.flags[0] = c.flags;
    m.flags[1] = c.flags2;
    EXPECT_EQ(GeneralSubshaderBits(m, G2DSHADER_GENERAL_LEGACY, c.scattering, c.emissiveHeld, c.vertexType, *c.in),
              c.bits)
        << c.name;
  }
  G2DMATERIAL m = DefaultGeneralMaterialRecord();
  m.flags[1] = (1u << 16) | (1u << 22);
  EXPECT_EQ(GeneralSubshaderBits(m, G2DSHADER_GENERAL_PBR, 2, false, 274, pbr),
            Bits({SHD_BIT_PBR_ALBEDO, SHD_BIT_PBR_ALBEDO + 6}));
}

TEST(GeneralSubshaderBits, PrelitMismatchAndUnknownTypesAreReported) {
  struct Case {
    std::uint32_t flags, vertexType;
    std::vector<ozv_test::ExpectedReport> reports;
  };
  const Case cases[] = {
      {1u << 1, 258, {{DEBUGR_LEVEL_ASSERT, "GetPrelit() == bForcePrelit"}}},
      {0, 999, {{DEBUGR_LEVEL_ERROR, "Unknown vertex type - does it have color?"}}},
      {1u << 31, 999,
       {{DEBUGR_LEVEL_ERROR, "Unknown vertex type"}, {DEBUGR_LEVEL_ASSERT, "!GetPrelit()"},
        {DEBUGR_LEVEL_ASSERT, "GetPrelit() == bForcePrelit"}}},
  };
  for (const Case& c : cases) {
    ozv_test::ExpectReports expect(c.reports);
    G2DMATERIAL m = DefaultGeneralMaterialRecord();
    m.flags[0] = c.flags;
    GeneralSubshaderBits(m, G2DSHADER_GENERAL_LEGACY, 2, false, c.vertexType, GeneralSubshaderInputs{});
  }
}

TEST(GeneralSubshaderBits, EmissiveModeTable) {
  struct Case {
    std::uint32_t flags, flags2;
    std::uint8_t lights;
    std::uint32_t mode;
  };
  const std::uint32_t map = 1u << 7;
  const Case cases[] = {
      {0, 1u << 8, 1, 0},               // no EmissiveMap
      {map, 1u << 8, 0, 1},             // additive, any light
      {map, 1u << 9, 0, 0},             // gated, lights off
      {map, 1u << 9, 1, 1},             // gated, lights on
      {map, 0, 0, 0},                   // plain: only in the dark
      {map | (1u << 23), 1u << 8, 0, 0},  // blended: only in the dark
  };
  for (const Case& c : cases) {
    g_bAircraftLightsOn = c.lights;
    G2DMATERIAL m = DefaultGeneralMaterialRecord();
    m.flags[0] = c.flags;
    m.flags[1] = c.flags2;
    EXPECT_EQ(EmissiveModeFromMaterial(m), c.mode) << c.flags << " " << c.flags2;
  }
  g_bAircraftLightsOn = 0;
}

TEST(GeneralMaterial, EffectInfoByLevelAndKind) {
  struct Case {
    std::uint32_t kind, level;
    bool ok;
    const char* vertexFile;
  };
  const Case cases[] = {
      {G2DSHADER_GENERAL_LEGACY, 39, false, nullptr},
      {G2DSHADER_GENERAL_LEGACY, 40, true, "ShadersHLSL\\General\\General10.vsh"},
      {G2DSHADER_GENERAL_PBR, 49, true, "ShadersHLSL\\PBR\\PBR_Vertex.vsh"},
      {G2DSHADER_GENERAL_LEGACY, 50, true, nullptr},
  };
  for (const Case& c : cases) {
    Owned m(c.kind);
    EffectInfo info;
    EXPECT_EQ(m->GetEffectInfo(c.level, &info), c.ok) << c.level;
    EXPECT_STREQ(info.m_pszVertexShaderFileName, c.vertexFile) << c.level;
    EXPECT_EQ(info.m_prgMacroMap, c.ok ? g_GeneralMaterialMacroMap : nullptr);
  }
}

TEST(GeneralMaterial, MacroMapHasFortyEightMacrosInCompilerOrder) {
  int count = 0;
  std::uint64_t seen = 0;
  for (const G2DMACROMAPENTRY* e = g_GeneralMaterialMacroMap; e->mask; ++e, ++count) {
    EXPECT_EQ(seen & e->mask, 0u) << e->name;
    seen |= e->mask;
  }
  EXPECT_EQ(count, 48);
  EXPECT_STREQ(g_GeneralMaterialMacroMap[29].name, "SHD_POINT_LIGHTS_DISABLED");
  EXPECT_STREQ(g_GeneralMaterialMacroMap[32].name, "SHD_ALPHA_TEST");
}

}  // namespace mapping

}  // namespace
