// General materials from material property sets written here against the
// program's own material definitions, and the ways the program makes new
// general materials.
#include "core/src/g2d/materialpropset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/src/api/files/memorystream.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dmaterialcreate.h"
#include "core/src/g2d/g2dtexture.h"
#include "core/src/g2d/materialpropids.h"
#include "core/src/include/tservicetable.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"
#include "tests/core/src/g2d/material_doubles.h"
#include "tests/core/temp_folder.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectedReport;

using namespace materialprop;

// The material set's switches and the flag bit (word, bit) each sets.
struct Switch {
  const _SIMID& id;
  int word, bit;
};
const Switch kSwitches[] = {
    {kAssumeVerticalNormal, 0, 15}, {kZWriteAlpha, 0, 16}, {kNoZWrite, 0, 17}, {kVolumeShadow, 0, 20},
    {kNoShadow, 0, 21},             {kPrelit, 0, 31},      {kSkinned, 0, 26},  {kDoubleSided, 1, 3},
    {kBlendConstant, 1, 0},
};

using material_test::TestTexture;

struct Created {
  std::string name;
  std::uint32_t fallback;
  std::vector<std::uint32_t> paths;
};

class MaterialSetTest : public ::testing::Test {
 protected:
  static inline std::vector<Created> s_created;
  static inline std::vector<TestTexture*> s_made;

  static IG2DTexture* Create(const char* name, std::uint32_t fallback, const std::uint32_t* paths,
                             std::uint32_t count) {
    Created c{name, fallback, {}};
    for (std::uint32_t i = 0; paths && i < count; ++i) c.paths.emplace_back(paths[i]);
    s_created.push_back(c);
    if (std::string(name) == "missing") return nullptr;
    s_made.push_back(new TestTexture(name));
    return s_made.back();
  }

  void SetUp() override {
    s_created.clear();
    s_made.clear();
    m_live = g_cG2DGeneralMaterials.load();
    CSymbolManager::DestroyInstance();
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    const std::filesystem::path defs = std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs";
    ASSERT_EQ(manager->AddDefinitionFolder(defs.string().c_str()), S_OK);
    ASSERT_EQ(manager->LoadDefinitionFile("propMaterial.xml", nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
    m_services->CreateTexture = &Create;
  }
  void TearDown() override {
    if (m_set) m_set->Release();
    CPropertySetFactoryTable::Destroy();
    CSymbolManager::DestroyInstance();
    for (TestTexture* t : s_made) {
      EXPECT_EQ(t->refs, 0) << t->name;
      delete t;
    }
    EXPECT_EQ(g_cG2DGeneralMaterials.load(), m_live);
  }


 public:
  // A new material set with what every material must carry: a diffuse
  // colour, a diffuse map and both blend factors.
  ISimPropertySet* Minimal() {
    if (m_set) m_set->Release();
    m_set = nullptr;
    EXPECT_EQ(SimPropertySet_Create(&kSetMaterial, 0, nullptr, &m_set), S_OK);
    EXPECT_EQ(Child(kSetDiffuseColor)->SetPropertyFromText(&kColor, nullptr, "10,20,30,255"), S_OK);
    Texture(kSetDiffuseMap, "base.dds");
    EXPECT_EQ(SimPropertySet_SetEnum(Child(kSetSourceBlend), &kBlendFactor, nullptr, 1), S_OK);
    EXPECT_EQ(SimPropertySet_SetEnum(Child(kSetDestinationBlend), &kBlendFactor, nullptr, 0), S_OK);
    return m_set;
  }
  // The set's child of a type, made when missing (the set keeps it).
  ISimPropertySet* Child(const _SIMID& type) {
    ISimPropertySet* child = nullptr;
    if (FAILED(m_set->GetChild(&type, 0, &child))) {
      child = nullptr;
      EXPECT_EQ(m_set->CreateChildSet(0, &type, nullptr, nullptr, nullptr, &child), S_OK);
    }
    if (child) child->Release();
    return child;
  }
  void Drop(const _SIMID& type) { m_set->RemoveChildSets(&type); }
  ISimPropertySet* Texture(const _SIMID& type, const char* name) {
    ISimPropertySet* child = Child(type);
    EXPECT_EQ(SimPropertySet_SetText(child, &kFileName, nullptr, name), S_OK);
    return child;
  }

  static std::vector<std::string> CreatedNames() {
    std::vector<std::string> names;
    for (const Created& c : s_created) names.push_back(c.name);
    return names;
  }


 protected:
  ISimPropertySet* m_set = nullptr;
  std::int32_t m_live = 0;
  TScopedServices<G2dServices> m_services{g_G2dServices};
};

constexpr std::uint32_t kPaths[] = {1, 2};

struct Case {
  const char* name;
  std::function<void(MaterialSetTest*, ISimPropertySet*)> edit;
  std::vector<ExpectedReport> reports;  // besides the two failure lines when failing
  bool made;
  std::function<void(CG2DGeneralMaterial*)> check;
};

class MaterialSetSteps : public MaterialSetTest {
 protected:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      s_created.clear();
      ISimPropertySet* set = Minimal();
      c.edit(this, set);
      std::vector<ExpectedReport> reports = c.reports;
      if (!c.made) {
        reports.push_back({DEBUGR_LEVEL_ERROR, "Failed to process material from property set!"});
        reports.push_back({DEBUGR_LEVEL_ERROR, "Failed to initialize material from property set!"});
      }
      CG2DGeneralMaterial* m = nullptr;
      {
        ozv_test::ExpectReports expect(reports);
        m = g2d_CreateMaterialFromPropertySet(set, kPaths, 2);
      }
      EXPECT_EQ(m != nullptr, c.made);
      if (m) {
        EXPECT_EQ(m->GetShader(), G2DSHADER_GENERAL_LEGACY);
        if (c.check) c.check(m);
        m->Release();
      }
    }
  }
};

void SetFloat(ISimPropertySet* set, const _SIMID& id, float v) {
  EXPECT_EQ(SimPropertySet_SetFloat(set, &id, nullptr, v), S_OK);
}
void SetEnum(ISimPropertySet* set, const _SIMID& id, LONG v) {
  EXPECT_EQ(SimPropertySet_SetEnum(set, &id, nullptr, v), S_OK);
}
void SetBool(ISimPropertySet* set, const _SIMID& id, bool v) {
  EXPECT_EQ(SimPropertySet_SetBool(set, &id, nullptr, v ? 1 : 0), S_OK);
}

TEST_F(MaterialSetSteps, RequiredPartsAndTexturesSucceedOrFailTheMaterial) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"the minimal set makes a plain opaque wrapped material", [](MaterialSetTest*, ISimPropertySet*) {}, {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_EQ(m->GetDiffuseColor(), 0xFF0A141Eu);
         ASSERT_NE(m->GetDiffuseTexture(), nullptr);
         EXPECT_STREQ(m->GetDiffuseTexture()->GetTextureName(), "base.dds");
         std::uint32_t s = 0, d = 0;
         m->GetBlendModes(&s, &d);
         EXPECT_EQ(s, 2u);
         EXPECT_EQ(d, 1u);
         EXPECT_EQ(m->GetTextureAddressMode(), 2u);
         EXPECT_TRUE(m->Bit(0, 0));  // base specular unless switched off
         EXPECT_EQ(m->GetBloomMode(), 1u);
         EXPECT_FLOAT_EQ(m->GetAmbientLightScale(), 1.0f);
         EXPECT_FALSE(m->Bit(0, 24));
       }},
      {"no diffuse colour set", [](MaterialSetTest* t, ISimPropertySet*) { t->Drop(kSetDiffuseColor); },
       {{DEBUGR_LEVEL_ERROR, "ProcessDiffuseColor: Failed to find base texture for material!"}}, false, nullptr},
      {"no diffuse map set", [](MaterialSetTest* t, ISimPropertySet*) { t->Drop(kSetDiffuseMap); },
       {{DEBUGR_LEVEL_ERROR, "ProcessDiffuseMap: Failed to find base texture for material!"}}, false, nullptr},
      {"a diffuse map without a name",
       [](MaterialSetTest* t, ISimPropertySet*) {
         t->Drop(kSetDiffuseMap);
         t->Child(kSetDiffuseMap);
       },
       {{DEBUGR_LEVEL_ERROR, "Failed to get diffuse texture!"}}, false, nullptr},
      {"a diffuse map with an empty name", [](MaterialSetTest* t, ISimPropertySet*) { t->Texture(kSetDiffuseMap, ""); },
       {{DEBUGR_LEVEL_ERROR, "Failed to get diffuse texture!"}}, false, nullptr},
      {"a diffuse map that cannot be made",
       [](MaterialSetTest* t, ISimPropertySet*) { t->Texture(kSetDiffuseMap, "missing"); },
       {{DEBUGR_LEVEL_ERROR, "Failed to create diffuse texture!"}}, false, nullptr},
      {"base specular colour and power",
       [](MaterialSetTest* t, ISimPropertySet*) {
         ISimPropertySet* c = t->Child(kSetBaseSpecular);
         EXPECT_EQ(c->SetPropertyFromText(&kColor, nullptr, "255,0,0,128"), S_OK);
         SetFloat(c, kScale, 30.0f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_FLOAT_EQ(m->GetMaterialRecord()->power, 30.0f);
         EXPECT_EQ(m->GetSpecularColor(), 0x80FF0000u);
       }},
      {"specular power out of range",
       [](MaterialSetTest* t, ISimPropertySet*) { SetFloat(t->Child(kSetBaseSpecular), kScale, 300.0f); },
       {{DEBUGR_LEVEL_ERROR, "Specular scale (300.000000) out of range (0.000000 - 255.000000)"}}, false, nullptr},
      {"specular, detail and bump maps with their scales",
       [](MaterialSetTest* t, ISimPropertySet*) {
         SetFloat(t->Texture(kSetSpecularMap, "spec.dds"), kScale, 2.0f);
         SetFloat(t->Texture(kSetDetailMap, "detail.dds"), kScale, -3.0f);
         SetFloat(t->Texture(kSetBumpMap, "bump.dds"), kScale, 4.0f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"base.dds", "spec.dds", "detail.dds", "bump.dds"}));
         EXPECT_FLOAT_EQ(m->GetMaterialRecord()->specularScale, 2.0f);
         EXPECT_FLOAT_EQ(m->GetMaterialRecord()->detailScale, -3.0f);
         EXPECT_FLOAT_EQ(m->GetMaterialRecord()->bumpScale, 4.0f);
         EXPECT_TRUE(m->Bit(0, 2) && m->Bit(0, 3) && m->Bit(0, 4));
       }},
      {"a map scale of NaN is out of range",
       [nan](MaterialSetTest* t, ISimPropertySet*) { SetFloat(t->Texture(kSetBumpMap, "bump.dds"), kScale, nan); },
       {{DEBUGR_LEVEL_ERROR, "BumpMapScale (nan) out of range"}}, false, nullptr},
      {"a specular map that cannot be made",
       [](MaterialSetTest* t, ISimPropertySet*) { t->Texture(kSetSpecularMap, "missing"); },
       {{DEBUGR_LEVEL_ERROR, "Failed to create specular map texture!"}}, false, nullptr},
      {"environment blend 0 fails", [](MaterialSetTest* t, ISimPropertySet*) {
         SetEnum(t->Texture(kSetEnvironmentMap, "env.dds"), kEnvironmentBlend, 0);
       },
       {{DEBUGR_LEVEL_ERROR, "Invalid environment blend: 0x0"}}, false, nullptr},
      {"environment blend 1 blends by inverse base alpha",
       [](MaterialSetTest* t, ISimPropertySet*) {
         ISimPropertySet* c = t->Texture(kSetEnvironmentMap, "env.dds");
         SetEnum(c, kEnvironmentBlend, 1);
         SetFloat(c, kScale, 0.75f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         std::uint32_t mode = 0;
         float value = 0;
         m->GetEnvironmentBlendModeAndValue(&mode, &value);
         EXPECT_EQ(mode, 2u);
         EXPECT_FLOAT_EQ(value, 0.75f);
         ASSERT_NE(m->GetEnvironmentTexture(), nullptr);
       }},
      {"environment blend 2 blends by specular-map alpha",
       [](MaterialSetTest* t, ISimPropertySet*) { SetEnum(t->Texture(kSetEnvironmentMap, "env.dds"), kEnvironmentBlend, 2); },
       {}, true, [](CG2DGeneralMaterial* m) { EXPECT_TRUE(m->Bit(0, 14)); }},
      {"fresnel affecting nothing loads nothing",
       [](MaterialSetTest* t, ISimPropertySet*) { t->Texture(kSetFresnel, "fresnel.dds"); },
       {{DEBUGR_LEVEL_ERROR, "Fresnel specified but doesn't affect any textures!"}}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"base.dds"}));
         EXPECT_EQ(m->GetFresnelTexture(), nullptr);
       }},
      {"fresnel on the diffuse loads its ramp and sets no flag",
       [](MaterialSetTest* t, ISimPropertySet*) { SetBool(t->Texture(kSetFresnel, "fresnel.dds"), kFresnelDiffuse, true); },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         ASSERT_NE(m->GetFresnelTexture(), nullptr);
         EXPECT_FALSE(m->Bit(0, 8) || m->Bit(0, 9) || m->Bit(0, 10));
       }},
      {"fresnel on the specular without a specular map",
       [](MaterialSetTest* t, ISimPropertySet*) { SetBool(t->Texture(kSetFresnel, "f.dds"), kFresnelSpecular, true); },
       {{DEBUGR_LEVEL_ERROR, "Fresnel is set to affect specular and there's no specular map!"}}, false, nullptr},
      {"fresnel on the environment without one",
       [](MaterialSetTest* t, ISimPropertySet*) { SetBool(t->Texture(kSetFresnel, "f.dds"), kFresnelEnvironment, true); },
       {{DEBUGR_LEVEL_ERROR, "Fresnel is set to affect environment and there's no active environment map!"}}, false,
       nullptr},
      {"a blended emissive map",
       [](MaterialSetTest* t, ISimPropertySet*) { SetEnum(t->Texture(kSetEmissiveMap, "glow.dds"), kEmissiveMode, 1); },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_EQ(m->GetEmissiveMode(), 2u);
         ASSERT_NE(m->GetEmissiveTexture(), nullptr);
       }},
      {"an emissive enumeration out of range",
       [](MaterialSetTest* t, ISimPropertySet*) { SetEnum(t->Texture(kSetEmissiveMap, "glow.dds"), kEmissiveMode, 3); },
       {{DEBUGR_LEVEL_ERROR, "Unknown emissive enumeration: 0x3"}}, false, nullptr},
      {"source and destination blend", [](MaterialSetTest* t, ISimPropertySet*) {
         SetEnum(t->Child(kSetSourceBlend), kBlendFactor, 4);
         SetEnum(t->Child(kSetDestinationBlend), kBlendFactor, 5);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         std::uint32_t s = 0, d = 0;
         m->GetBlendModes(&s, &d);
         EXPECT_EQ(s, 5u);
         EXPECT_EQ(d, 6u);
       }},
      {"no source blend set", [](MaterialSetTest* t, ISimPropertySet*) { t->Drop(kSetSourceBlend); },
       {{DEBUGR_LEVEL_ERROR, "No source blend specified!"}, {DEBUGR_LEVEL_ERROR, "Failed to process source blend!"}},
       false, nullptr},
      {"no destination blend set", [](MaterialSetTest* t, ISimPropertySet*) { t->Drop(kSetDestinationBlend); },
       {{DEBUGR_LEVEL_ERROR, "No destination blend specified!"},
        {DEBUGR_LEVEL_ERROR, "Failed to process destination blend!"}},
       false, nullptr},
      {"a blend factor out of range", [](MaterialSetTest* t, ISimPropertySet*) {
         SetEnum(t->Child(kSetDestinationBlend), kBlendFactor, 12);
       },
       {{DEBUGR_LEVEL_ERROR, "Unknown blend enum: 0xc"},
        {DEBUGR_LEVEL_ERROR, "Failed to map blend from propety set to internal constant!"},
        {DEBUGR_LEVEL_ERROR, "Failed to process destination blend!"}},
       false, nullptr},
  };
  Run(cases);
}

TEST_F(MaterialSetSteps, MaterialSetValuesSetFlagsOrFailTheMaterial) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"diffuse blend by inverse specular-map alpha",
       [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kDiffuseBlend, 1); }, {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_FALSE(m->Bit(0, 29));
         EXPECT_TRUE(m->Bit(0, 30));
       }},
      {"diffuse blend out of range", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kDiffuseBlend, 5); },
       {{DEBUGR_LEVEL_ERROR, "Unknown enum for diffuse blend: 0x5"}}, false, nullptr},
      {"precipitation with its offset",
       [](MaterialSetTest*, ISimPropertySet* s) {
         SetBool(s, kUsePrecipitation, true);
         SetBool(s, kUsePrecipitationOffset, true);
         SetFloat(s, kPrecipitationOffset, 0.25f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         bool on = false;
         float offset = 0;
         m->GetEnablePrecipitationOffsetAndValue(&on, &offset);
         EXPECT_TRUE(on && m->Bit(0, 12));
         EXPECT_FLOAT_EQ(offset, 0.25f);
       }},
      {"precipitation offset out of bounds", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kPrecipitationOffset, 2); },
       {{DEBUGR_LEVEL_ERROR, "Precipitation offset (2.000000) out of bounds"}}, false, nullptr},
      {"alpha test at 0.5 keeps 0.5",
       [](MaterialSetTest*, ISimPropertySet* s) {
         SetBool(s, kAlphaTestZWrite, true);
         SetEnum(s, kAlphaTestFunction, 6);
         SetFloat(s, kAlphaTestThreshold, 0.5f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         std::uint32_t mode = 0;
         float threshold = 0;
         m->GetAlphaTestModeAndThreshold(&mode, &threshold);
         EXPECT_EQ(mode, 7u);
         EXPECT_EQ(threshold, 0.5f);
         EXPECT_TRUE(m->Bit(0, 22));
       }},
      {"alpha test never draws", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kAlphaTestFunction, 0); },
       {{DEBUGR_LEVEL_ERROR, "with a 'NEVER' condition"}}, true,
       [](CG2DGeneralMaterial* m) {
         std::uint32_t mode = 0;
         float threshold = 0;
         m->GetAlphaTestModeAndThreshold(&mode, &threshold);
         EXPECT_EQ(mode, 1u);
       }},
      {"alpha test greater than 1 never draws",
       [](MaterialSetTest*, ISimPropertySet* s) {
         SetEnum(s, kAlphaTestFunction, 4);
         SetFloat(s, kAlphaTestThreshold, 1.0f);
       },
       {{DEBUGR_LEVEL_ERROR, "set to GREATER with 1.000000 threshold"}}, true, nullptr},
      {"alpha test less than 0 never draws", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kAlphaTestFunction, 1); },
       {{DEBUGR_LEVEL_ERROR, "set to LESS with 0.000000 threshold"}}, true, nullptr},
      {"alpha compare out of range", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kAlphaTestFunction, 8); },
       {{DEBUGR_LEVEL_ERROR, "Invalid compare enum in property set: 0x8"}}, false, nullptr},
      {"alpha threshold NaN", [nan](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kAlphaTestThreshold, nan); },
       {{DEBUGR_LEVEL_ERROR, "Alpha test threshold (nan) out of range"}}, false, nullptr},
      {"final alpha blend below 1", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kFinalAlphaBlend, 0.5f); }, {},
       true,
       [](CG2DGeneralMaterial* m) {
         bool on = false;
         float value = 0;
         m->GetFinalAlphaBlendModeAndValue(&on, &value);
         EXPECT_TRUE(on);
         EXPECT_FLOAT_EQ(value, 0.5f);
       }},
      {"final alpha blend above 1", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kFinalAlphaBlend, 1.5f); },
       {{DEBUGR_LEVEL_ERROR, "Final alpha blend (1.500000) out of range"}}, false, nullptr},
      {"bloom by alpha with emissive bloom, no specular bloom and a floor",
       [](MaterialSetTest*, ISimPropertySet* s) {
         SetEnum(s, kBloomMode, 2);
         SetBool(s, kEmissiveBloom, true);
         SetBool(s, kNoSpecularBloom, true);
         SetFloat(s, kSpecularBloomFloor, 0.3f);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         EXPECT_EQ(m->GetBloomMode(), 3u);
         EXPECT_TRUE(m->Bit(0, 28) && m->Bit(0, 25));
         EXPECT_FLOAT_EQ(m->GetMaterialRecord()->specularBloomFloor, 0.3f);
       }},
      {"bloom enumeration out of range", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kBloomMode, 3); },
       {{DEBUGR_LEVEL_ERROR, "Unknown bloom enum: 0x3"}}, false, nullptr},
      {"specular bloom floor below 0", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kSpecularBloomFloor, -1); },
       {{DEBUGR_LEVEL_ERROR, "Value for specular bloom floor (-1.000000) out of range"}}, false, nullptr},
      {"ambient light scale", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kAmbientLightScale, 2.0f); }, {}, true,
       [](CG2DGeneralMaterial* m) { EXPECT_FLOAT_EQ(m->GetAmbientLightScale(), 2.0f); }},
      {"packed day and night ambient scale", [](MaterialSetTest*, ISimPropertySet* s) { SetFloat(s, kAmbientLightScale, 1000); },
       {{DEBUGR_LEVEL_ERROR, "Ambient light scale (1000.000000) out of range"}}, false, nullptr},
      {"NoBaseMaterialSpecular clears bit 0",
       [](MaterialSetTest*, ISimPropertySet* s) { SetBool(s, kNoBaseMaterialSpecular, true); }, {}, true,
       [](CG2DGeneralMaterial* m) { EXPECT_FALSE(m->Bit(0, 0)); }},
      {"every switch",
       [](MaterialSetTest*, ISimPropertySet* s) {
         for (const Switch& w : kSwitches) SetBool(s, w.id, true);
       },
       {}, true,
       [](CG2DGeneralMaterial* m) {
         for (const Switch& w : kSwitches) EXPECT_TRUE(m->Bit(w.word, w.bit)) << w.word << "/" << w.bit;
       }},
      {"address mode 0 clamps", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kTextureAddressMode, 0); }, {}, true,
       [](CG2DGeneralMaterial* m) { EXPECT_EQ(m->GetTextureAddressMode(), 3u); }},
      {"address mode out of range", [](MaterialSetTest*, ISimPropertySet* s) { SetEnum(s, kTextureAddressMode, 2); },
       {{DEBUGR_LEVEL_ERROR, "Invalid texture address mode! 0x2"}}, false, nullptr},
  };
  Run(cases);
}

TEST_F(MaterialSetTest, ValuesOfExactlyOneLeaveTheStamp) {
  ISimPropertySet* set = Minimal();
  SetFloat(set, kAmbientLightScale, 1.0f);
  SetFloat(set, kFinalAlphaBlend, 1.0f);
  CG2DGeneralMaterial* m = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  const std::uint64_t stamp = m->GetChangeStamp();
  EXPECT_TRUE(ProcessAmbientLightScale(m, set));
  EXPECT_TRUE(ProcessFinalAlphaBlend(m, set));
  EXPECT_EQ(m->GetChangeStamp(), stamp);
  SetFloat(set, kFinalAlphaBlend, 0.5f);
  EXPECT_TRUE(ProcessFinalAlphaBlend(m, set));
  EXPECT_NE(m->GetChangeStamp(), stamp);
  m->Release();
}

TEST_F(MaterialSetTest, TexturesAreMadeWithTheCallersPathsAndGreyFallback) {
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromPropertySet(Minimal(), kPaths, 2);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(s_created.size(), 1u);
  EXPECT_EQ(s_created[0].fallback, 0x80808080u);
  EXPECT_EQ(s_created[0].paths, (std::vector<std::uint32_t>{1, 2}));
  m->Release();
}

TEST_F(MaterialSetTest, MissingPathsAreReportedButTheMaterialIsStillMade) {
  CG2DGeneralMaterial* m = nullptr;
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Invalid texture paths"},
                                   {DEBUGR_LEVEL_ASSERT, "pPaths != NULL"},
                                   {DEBUGR_LEVEL_ASSERT, "uPathCount != 0"}};
    m = g2d_CreateMaterialFromPropertySet(Minimal(), nullptr, 0);
  }
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"base.dds"}));
  m->Release();
}

TEST_F(MaterialSetTest, WithoutSetsOrMaterialsNothingIsMade) {
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Invalid input!"}};
    EXPECT_EQ(g2d_CreateMaterialFromPropertySet(nullptr, kPaths, 2), nullptr);
  }
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "pMaterial != NULL"}};
    EXPECT_FALSE(InitializeMaterialFromPropertySet(nullptr, Minimal(), kPaths, 2));
  }
  CG2DGeneralMaterial* m = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "pPropertySet != NULL"}};
    EXPECT_FALSE(InitializeMaterialFromPropertySet(m, nullptr, kPaths, 2));
  }
  m->Release();
}

TEST_F(MaterialSetTest, ADocumentNamesItsGroupsAndValuesByTheDefinitions) {
  const char kDocument[] = R"(<SimMaterial.Material>
  <AlphaTestFunction>GreaterEqual</AlphaTestFunction>
  <AlphaTestThreshold>0.5</AlphaTestThreshold>
  <TextureAddressMode>Clamp</TextureAddressMode>
  <SimMaterial.DiffuseColor><Color>200,100,50,255</Color></SimMaterial.DiffuseColor>
  <SimMaterial.DiffuseMap><FileName>wall.dds</FileName></SimMaterial.DiffuseMap>
  <SimMaterial.EmissiveMap><EmissiveMode>Multiply</EmissiveMode><FileName>lights.dds</FileName></SimMaterial.EmissiveMap>
  <SimMaterial.SourceBlend><BlendFactor>SrcAlpha</BlendFactor></SimMaterial.SourceBlend>
  <SimMaterial.DestinationBlend><BlendFactor>InvSrcAlpha</BlendFactor></SimMaterial.DestinationBlend>
</SimMaterial.Material>)";
  IMemoryStream* in = nullptr;
  ASSERT_EQ(memory_stream_create(&in), S_OK);
  in->Write(kDocument, sizeof kDocument - 1, nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  ISimPropertySet* set = nullptr;
  EXPECT_EQ(SimPropertySet_ReadXMLStream(in, nullptr, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set)),
            S_OK);
  in->Release();
  ASSERT_NE(set, nullptr);
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromPropertySet(set, kPaths, 2);
  set->Release();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"wall.dds", "lights.dds"}));
  EXPECT_EQ(m->GetDiffuseColor(), 0xFFC86432u);
  EXPECT_EQ(m->GetEmissiveMode(), 3u);
  std::uint32_t s = 0, d = 0, mode = 0;
  float threshold = 0;
  m->GetBlendModes(&s, &d);
  m->GetAlphaTestModeAndThreshold(&mode, &threshold);
  EXPECT_EQ(s, 5u);
  EXPECT_EQ(d, 6u);
  EXPECT_EQ(mode, 7u);
  EXPECT_EQ(threshold, 0.5f);
  EXPECT_EQ(m->GetTextureAddressMode(), 3u);
  m->Release();
}

// Definitions that give three of the material's ids other types: a read of
// another type counts as unreadable.
TEST(MaterialSetTypes, APropertyOfAnotherTypeIsUnreadable) {
  ozv_test::TempFolder folder;
  const std::filesystem::path defs = std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs";
  std::filesystem::copy_file(defs / "propbase.xml", folder.path() / "propbase.xml");
  std::ofstream(folder.path() / "propodd.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<SymbolDef id="{6D000000-0000-4000-8000-000000000001}" version="1,0" name="OddMaterial">
  <SymbolInclude id="{8F4AB1AE-C837-479C-A599-58045ED85490}" filename="propbase.xml" version="1,0"/>
  <PropertyDefs>
    <PropertyDef id="{63F8D87E-73C8-49CC-A475-A048B4648CEE}" name="Color" type="FLOAT"/>
    <PropertyDef id="{0DC0E17F-53E4-46BB-B16F-84433B93C3EB}" name="UsePrecipitationEffect" type="LONG"/>
    <PropertyDef id="{59BAC31B-3B8A-4021-8C86-2AC7F567D71B}" name="DiffuseBlend" type="BOOL" default="True"/>
  </PropertyDefs>
  <SetDefs>
    <SetDef id="{B71014DF-9729-4F3D-9DDC-89257B465DBB}" name="Material"/>
    <SetDef id="{7EF42C74-5333-46B7-9036-0BE78F43FD29}" name="DiffuseColor"/>
  </SetDefs>
</SymbolDef>
)";
  CSymbolManager::DestroyInstance();
  CSymbolManager* manager = CSymbolManager::Instance();
  RegisterBuiltinPropertyTypes(manager);
  ASSERT_EQ(manager->AddDefinitionFolder(folder.path().string().c_str()), S_OK);
  ASSERT_EQ(manager->LoadDefinitionFile("propodd.xml", nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
  ISimPropertySet* set = nullptr;
  ASSERT_EQ(SimPropertySet_Create(&kSetMaterial, 0, nullptr, &set), S_OK);
  ISimPropertySet* colour = nullptr;
  ASSERT_EQ(set->CreateChildSet(0, &kSetDiffuseColor, nullptr, nullptr, nullptr, &colour), S_OK);
  EXPECT_EQ(SimPropertySet_SetFloat(colour, &kColor, nullptr, 1.0f), S_OK);
  EXPECT_EQ(SimPropertySet_SetLong(set, &kUsePrecipitation, nullptr, 1), S_OK);
  CG2DGeneralMaterial* m = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  const std::uint64_t stamp = m->GetChangeStamp();
  {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Failed to get diffuse fallback color!"},
                                   {DEBUGR_LEVEL_ERROR, "Failed to read UsePrecipitationEffect!"}};
    EXPECT_FALSE(ProcessDiffuseColor(m, set));
    EXPECT_FALSE(ProcessPrecipitationEffects(m, set));
  }
  // An optional value of another type is skipped, its default included.
  EXPECT_TRUE(ProcessDiffuseBlend(m, set));
  EXPECT_EQ(m->GetChangeStamp(), stamp);
  m->Release();
  colour->Release();
  set->Release();
  CPropertySetFactoryTable::Destroy();
  CSymbolManager::DestroyInstance();
}

TEST(MaterialBlendConversion, FactorsZeroToNineMapToBlendValuesOneToTen) {
  for (std::int32_t v = 0; v <= 9; ++v) {
    std::uint32_t blend = 0;
    EXPECT_TRUE(ConvertSimPropToG2DBlend(v, &blend));
    EXPECT_EQ(blend, static_cast<std::uint32_t>(v + 1));
  }
  for (std::int32_t v : {-1, 10}) {
    ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "Unknown blend enum"}};
    std::uint32_t blend = 77;
    EXPECT_FALSE(ConvertSimPropToG2DBlend(v, &blend));
    EXPECT_EQ(blend, 77u);
  }
}

// --- materials by kind and from model records ---------------------------

class TargetDevice : public ozv_test::NullG2D {
 public:
  std::vector<std::string> asked;
  HRENDERTARGET FindRenderTarget(const char* name) override {
    asked.emplace_back(name);
    return std::string(name) == "$Panel" ? reinterpret_cast<HRENDERTARGET>(std::uintptr_t{5}) : nullptr;
  }
};

class ModelMaterialTest : public MaterialSetTest {
 protected:
  void TearDown() override {
    g_bEnablePBR = true;
    g_bAircraftLightsOn = 0;
    MaterialSetTest::TearDown();
  }
  static BGL_TEXTURE_ENTRY Entry(const char* name) {
    BGL_TEXTURE_ENTRY e{};
    std::strncpy(e.name, name, sizeof e.name);
    return e;
  }
};

TEST_F(ModelMaterialTest, KindsAndTheLiveCountFollowCreationAndRelease) {
  const std::int32_t before = g_cG2DGeneralMaterials.load();
  CG2DGeneralMaterial* a = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  CG2DGeneralMaterial* b = g2d_CreateMaterial(G2DSHADER_GENERAL_PBR);
  EXPECT_EQ(a->GetShader(), 41u);
  EXPECT_EQ(b->GetShader(), 47u);
  EXPECT_EQ(g_cG2DGeneralMaterials.load(), before + 2);
  a->Release();
  b->Release();
  EXPECT_EQ(g_cG2DGeneralMaterials.load(), before);
}

TEST_F(ModelMaterialTest, TheProgramsTableMakesGeneralMaterials) {
  TScopedServices<G2dServices> scoped(g_G2dServices, {});
  g2d_material_services_install();
  ASSERT_NE(g_G2dServices.CreateGeneralMaterial, nullptr);
  IG2DMaterial* m = g_G2dServices.CreateGeneralMaterial(41);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetShader(), 41u);
  EXPECT_NE(m->GetMaterialRecord(), nullptr);
  m->Release();
}

TEST_F(ModelMaterialTest, PbrRecordsMakeThePbrKindWithItsCombinedMapWhileTheSwitchIsOn) {
  const BGL_TEXTURE_ENTRY list[] = {Entry("albedo.dds"), Entry("combined.dds")};
  G2DMATERIAL record = DefaultGeneralMaterialRecord();
  record.flags[0] = 1u << 1;
  record.flags[1] = (1u << 16) | (1u << 18);
  record.stages[G2DMAT_STAGE_DIFFUSE] = 0;
  record.stages[G2DMAT_STAGE_FRESNEL] = 1;
  struct Case {
    bool pbr;
    std::uint32_t kind;
    std::vector<std::string> created;
    bool combined;
  };
  for (const Case& c : {Case{true, 47, {"albedo.dds", "combined.dds"}, true}, Case{false, 41, {"albedo.dds"}, false}}) {
    s_created.clear();
    g_bEnablePBR = c.pbr;
    CG2DGeneralMaterial* m = g2d_CreateMaterialFromBglMaterial(nullptr, &record, list, 2, kPaths, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader(), c.kind);
    EXPECT_EQ(CreatedNames(), c.created);
    EXPECT_EQ(m->GetPBRCombinedTexture() != nullptr, c.combined);
    m->Release();
  }
  // A combined map at the diffuse index is not loaded twice.
  g_bEnablePBR = true;
  s_created.clear();
  record.stages[G2DMAT_STAGE_FRESNEL] = 0;
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromBglMaterial(nullptr, &record, list, 2, kPaths, 2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"albedo.dds"}));
  EXPECT_EQ(m->GetPBRCombinedTexture(), nullptr);
  m->Release();
}

TEST_F(ModelMaterialTest, ThePbrSwitchGatesThePbrMacros) {
  CG2DGeneralMaterial* m = g2d_CreateMaterial(G2DSHADER_GENERAL_PBR);
  m->SetFlags32(0, 1u << 16);
  EXPECT_NE(m->MapToSubShader(nullptr, 274) & ShdBit(SHD_BIT_PBR_ALBEDO), 0u);
  g_bEnablePBR = false;
  EXPECT_EQ(m->MapToSubShader(nullptr, 274) & ShdBit(SHD_BIT_PBR_ALBEDO), 0u);
  m->Release();
}

TEST_F(ModelMaterialTest, DollarNamesTakeTheDevicesRenderTarget) {
  const BGL_TEXTURE_ENTRY list[] = {Entry("$Panel"), Entry("$Other"), Entry("$Panel")};
  G2DMATERIAL record = DefaultGeneralMaterialRecord();
  record.flags[0] = (1u << 1) | (1u << 7) | (1u << 3);
  record.stages[G2DMAT_STAGE_DIFFUSE] = 0;
  record.stages[G2DMAT_STAGE_EMISSIVE] = 1;
  record.stages[G2DMAT_STAGE_SPECULAR] = 2;
  TargetDevice device;
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromBglMaterial(&device, &record, list, 3, kPaths, 2);
  ASSERT_NE(m, nullptr);
  // Diffuse and emissive ask the device; the specular map never does.
  EXPECT_EQ(device.asked, (std::vector<std::string>{"$Panel", "$Other"}));
  ASSERT_NE(m->GetDiffuseTexture(), nullptr);
  EXPECT_EQ(dynamic_cast<G2DTextureHandleWrapper*>(m->GetDiffuseTexture()) != nullptr, true);
  // For other maps, and without such a target, the name is made as a texture
  // with one empty search path.
  ASSERT_EQ(s_created.size(), 2u);
  EXPECT_EQ(s_created[0].name, "$Panel");
  EXPECT_EQ(s_created[0].paths, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(s_created[1].name, "$Other");
  EXPECT_EQ(s_created[1].paths, (std::vector<std::uint32_t>{0}));
  m->Release();
}

TEST_F(ModelMaterialTest, WithoutADeviceDollarNamesAreMadeAsTextures) {
  const BGL_TEXTURE_ENTRY list[] = {Entry("$Panel")};
  G2DMATERIAL record = DefaultGeneralMaterialRecord();
  record.flags[0] = 1u << 1;
  CG2DGeneralMaterial* m = g2d_CreateMaterialFromBglMaterial(nullptr, &record, list, 1, kPaths, 2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"$Panel"}));
  m->Release();
}

TEST_F(ModelMaterialTest, NoRecordMakesNoMaterial) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "pMaterial != NULL"}};
  EXPECT_EQ(g2d_CreateMaterialFromBglMaterial(nullptr, nullptr, nullptr, 0, kPaths, 2), nullptr);
}

}  // namespace
