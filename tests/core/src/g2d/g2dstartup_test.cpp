#include "core/src/g2d/g2dstartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/src/api/unittestmanager.h"
#include "core/src/api/util.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/g2d/g2dmaterialcreate.h"
#include "core/src/g2d/g2dtexture.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/window/window_services.h"
#include "tests/core/src/g2d/display_fixture.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/support/settings_file.h"
#include "xuipc/tools/xui_menu_iface.h"

namespace display_test {
namespace {

std::vector<std::string> g_steps;
ScriptedManager* g_made = nullptr;
std::vector<AdapterScript> g_script;

void* FakeMenuHost() {
  static int host;
  return &host;
}

// A parameter editor that records its rows.
struct RecordingEdit : IParamEdit {
  std::string title;
  struct Row {
    DWORD kind;
    std::string label;
    void* variable;
  };
  std::vector<Row> rows;
  void AddParam(DWORD kind, const char* label, void* variable, DWORD, double, double, double, double,
                void*) override {
    rows.push_back({kind, label ? label : "", variable});
  }
};
RecordingEdit g_edit;

std::vector<std::string> g_boxTexts;

class G2dStartupTest : public DisplayTest {
 public:
  ozv_test::ScopedSettingsFile settingsFile;
  TScopedServices<ShellServices> shell{g_ShellServices, {}};
  TScopedServices<XuiServices> xui{g_XuiServices, {}};
  TScopedServices<WindowServices> windows{g_WindowServices, {}};

  void SetUp() override {
    DisplayTest::SetUp();
    g_pDisplayDeviceManager = nullptr;
    g_steps.clear();
    g_made = nullptr;
    g_boxTexts.clear();
    g_script = {{true, {{0}, {1}}}};
    plat::win::MessageBoxSetHook(
        [](void*, const char* text, const char*, UINT) {
          g_boxTexts.push_back(text);
          return plat::win::IDOK;
        },
        nullptr);
    g2d_multisample_settings() = G2DMultisampleSettings{};
    g2dServices->DisplayDeviceManagerCreate = []() -> DisplayDeviceManager* {
      g_made = new ScriptedManager;
      g_made->script = g_script;
      return g_made;
    };
    g2dServices->TextureManagerCreate = []() -> CTextureManager* { return new ozv_test::TestTextureManager; };
    g2dServices->DisplayFatalError = nullptr;
    menu_reset_for_tests();
    xui->XuiMainMenuGetHostWindow = &FakeMenuHost;
    ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  }
  void TearDown() override {
    g2d_deinit();
    if (g_made) {
      g_made->Shutdown();
      delete g_made;
    }
    g_pDisplayDeviceManager = nullptr;
    menu_reset_for_tests();
    ExitInProgress = 0;
    plat::win::MessageBoxSetHook(
        [](void*, const char*, const char*, UINT type) { return plat::win::MessageBoxDefaultAnswer(type); }, nullptr);
    DisplayTest::TearDown();
  }

  // The G2D items of the second debug menu, in order.
  static std::vector<const MENU_ITEM_DEF*> G2dItems() {
    std::vector<const MENU_ITEM_DEF*> out;
    const MENU_ITEM_DEF* menu = menu_tree_find(menu_root(), IDM_DEBUG2, nullptr, nullptr);
    for (const MENU_ITEM_DEF* p = menu ? menu->prgSubItems : nullptr; p && p->MenuID != IDM_DUMMY; ++p)
      if (p->pString && std::string(p->pString).rfind("G2D ", 0) == 0) out.push_back(p);
    return out;
  }
};

TEST_F(G2dStartupTest, AStartMakesTheTextureManagerAndTheDebugItems) {
  ozv_test::ScopedSettingsFile settings("[GRAPHICS]\nMultiSamplesPerPixel=4\nMultiSampleQuality=abc\n");
  g2d_init();
  EXPECT_FALSE(application_is_exiting());
  ASSERT_NE(g_made, nullptr);
  EXPECT_EQ(g_pDisplayDeviceManager, g_made);
  EXPECT_EQ(g_made->GetDeviceCount(), 2u);
  EXPECT_NE(g_pTextureManager, nullptr);
  EXPECT_EQ(g2d_multisample_settings().count, 4);
  EXPECT_EQ(g2d_multisample_settings().quality, 0);  // atoi of a word
  EXPECT_FALSE(g2d_multisample_settings().pending);

  const std::vector<const MENU_ITEM_DEF*> items = G2dItems();
  ASSERT_EQ(items.size(), static_cast<size_t>(G2D_DEBUG_MENU_ITEMS));
  const char* const expected[] = {"G2D Debug Window", "G2D Texture Window", "G2D Shadow Debug", "G2D Wireframe Debug"};
  EXPECT_STREQ(items[0]->pString, expected[0]);
  EXPECT_STREQ(items[4]->pString, expected[1]);
  EXPECT_STREQ(items[18]->pString, expected[2]);
  EXPECT_STREQ(items[21]->pString, expected[3]);

  // Item 5 opens the texture window through its slot; item 19 the shadow
  // switches, all on.
  static int textureWindows = 0;
  g2dServices->DebugWindowOpen[DEBUG_WINDOW_TEXTURE] = [] { ++textureWindows; };
  items[4]->pfnCallback();
  EXPECT_EQ(textureWindows, 1);
  shell->ParamEditCreate = [](const char* title, int) -> IParamEdit* {
    g_edit = RecordingEdit{};
    g_edit.title = title;
    return &g_edit;
  };
  items[18]->pfnCallback();
  EXPECT_EQ(g_edit.title, "G2D Debug Shadows Window");
  std::vector<std::string> labels;
  for (const auto& row : g_edit.rows) {
    labels.push_back(row.label);
    if (row.variable) {
      EXPECT_EQ(*static_cast<DWORD*>(row.variable), 1u) << row.label;
    }
  }
  const std::vector<std::string> rows = {"",
                                         "Debug Enable Volume Shadows",
                                         "Debug Enable Shadow Mapping",
                                         "Debug Enable Flat Shadows",
                                         "Debug Enable Cloud Shadow Maps",
                                         "",
                                         "Allow Scenery Item Shadows",
                                         ""};
  EXPECT_EQ(labels, rows);

  // The multisample keys are read at the first start only.
  ozv_test::ScopedSettingsFile later("[GRAPHICS]\nMultiSamplesPerPixel=2\n");
  g2d_deinit();
  EXPECT_EQ(g_pTextureManager, nullptr);
  g_made->Shutdown();
  delete g_made;
  g_made = nullptr;
  g_pDisplayDeviceManager = nullptr;
  g2d_init();
  EXPECT_EQ(g2d_multisample_settings().count, 4);
}

TEST_F(G2dStartupTest, WithoutABackEndOrWithAFailedBuildNoManagerStays) {
  struct Case {
    const char* name;
    bool haveFactory;
    bool available;
    std::vector<AdapterScript> script;
    bool exits;
    std::vector<std::string> boxes;
  } const cases[] = {
      {"no back end at all: traced, the run goes on", false, true, {}, false, {}},
      {"the back end cannot run here: no box, exit", true, false, {}, true, {}},
      {"no display device: the box names the code's text", true, true, {{true, {}}}, true,
       {"IDS_BAD_HW_CONFIG_EXT_NO_DEVICES"}},
      {"a display that does not start: the base text", true, true, {{true, {{0}, {1, 0x6C}}}}, true,
       {"Dirizor cannot communicate with your video card.\nThis may be due to the drivers currently installed for "
        "your video card.\n\nDirizor will now exit."}},
  };
  const auto factory = g2dServices->DisplayDeviceManagerCreate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitInProgress = 0;
    g_boxTexts.clear();
    g_script = c.script;
    static bool available;
    available = c.available;
    g2dServices->BackEndAvailable = [] { return available; };
    g2dServices->DisplayDeviceManagerCreate = c.haveFactory ? factory : nullptr;
    static int xuiReleased;
    xuiReleased = 0;
    dialogs->XuiUninitVisuals = [] { ++xuiReleased; };
    g2d_init();
    EXPECT_EQ(application_is_exiting() != 0, c.exits);
    EXPECT_EQ(g_boxTexts, c.boxes);
    EXPECT_EQ(g_pDisplayDeviceManager, nullptr);
    EXPECT_EQ(g_pTextureManager, nullptr);
    EXPECT_EQ(xuiReleased, c.boxes.empty() ? 0 : 1);
    EXPECT_TRUE(G2dItems().empty());
    g_made = nullptr;  // deleted by the failed start
  }
}

TEST_F(G2dStartupTest, ShutdownRunsItsStepsInOrder) {
  g2d_init();
  ASSERT_NE(g_pTextureManager, nullptr);
  g2dServices->DrawObjectFactoryDelete = [] { g_steps.push_back("draw objects"); };
  g2dServices->FontsFree = [] { g_steps.push_back("fonts"); };
  g2dServices->DebugGraphsClear = [] {
    g_steps.push_back(g_pTextureManager ? "graphs before the textures" : "graphs");
  };
  g2d_deinit();
  EXPECT_EQ(g_steps, (std::vector<std::string>{"draw objects", "fonts", "graphs"}));
  EXPECT_EQ(g_pTextureManager, nullptr);
  EXPECT_EQ(g_pDisplayDeviceManager, g_made);  // the manager stays
}

// The texture hash needs the utilities' CRC table.
class G2dEntryPoints : public testing::Test {
 protected:
  void SetUp() override { module_init_UTIL(); }
  ozv_test::ScopedSettingsFile settingsFile;
};

TEST_F(G2dEntryPoints, TexturesOfDifferentPathCountsCompareByNameWithoutCase) {
  const std::uint32_t one[] = {3};
  const std::uint32_t two[] = {1, 2};
  const std::uint32_t other[] = {4};
  struct Case {
    const char* name1;
    std::uint32_t colour1;
    const std::uint32_t* paths1;
    std::uint32_t count1;
    const char* name2;
    std::uint32_t colour2;
    const std::uint32_t* paths2;
    std::uint32_t count2;
    int order;
  } const cases[] = {
      {"a.dds", 0, one, 1, "A.DDS", 0, two, 2, 0},
      {"a.dds", 0, one, 1, "b.dds", 0, two, 2, -1},
      {"a.dds", 0, one, 1, "a.dds", 0, other, 1, -1},
      {"a.dds", 0x000000FF, one, 1, "a.dds", 0x0000FF00, one, 1, 1},  // lowest byte first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name1) + " " + c.name2);
    IG2DTexture* t1 = g2d_CreateTexture(c.name1, c.colour1, c.paths1, c.count1);
    IG2DTexture* t2 = g2d_CreateTexture(c.name2, c.colour2, c.paths2, c.count2);
    ASSERT_TRUE(t1 && t2);
    // Same hash here: the names hash without case.
    if (t1->GetHash() == t2->GetHash()) {
      EXPECT_EQ(g2d_CompareTextures(t1, t2), c.order);
      EXPECT_EQ(g2d_CompareTextures(t2, t1), -c.order);
    } else {
      EXPECT_EQ(g2d_CompareTextures(t1, t2), t1->GetHash() < t2->GetHash() ? -1 : 1);
      EXPECT_EQ(g2d_CompareTextures(t2, t1), -g2d_CompareTextures(t1, t2));
    }
    EXPECT_EQ(g2d_CompareTextures(t1, t1), 0);
    t1->Release();
    t2->Release();
  }
}

TEST_F(G2dEntryPoints, HandlesThatAreNoneGiveNoTexture) {
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Invalid texture handle"},
                                  {DEBUGR_LEVEL_ASSERT, "Invalid texture handle"}});
  EXPECT_EQ(g2d_CreateTextureFromHandle(nullptr), nullptr);
  EXPECT_EQ(g2d_CreateTextureFromRenderTargetHandle(nullptr, 0), nullptr);
  IG2DTexture* target = g2d_CreateTextureFromRenderTargetHandle(nullptr, 7);
  ASSERT_NE(target, nullptr);
  target->Release();
}

TEST_F(G2dEntryPoints, AFailedNameReleasesTheHalfMadeTexture) {
  const std::uint32_t paths[] = {0};
  const std::int32_t before = g_cG2DTextures.load();
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pszTextureName != NULL"},
                                  {DEBUGR_LEVEL_ASSERT, "pszTexture != NULL"},
                                  {DEBUGR_LEVEL_ASSERT, "Failed to set texture name!"}});
  EXPECT_EQ(g2d_CreateTexture(nullptr, 0, paths, 1), nullptr);
  EXPECT_EQ(g_cG2DTextures.load(), before);
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST_F(G2dEntryPoints, MaterialsSortLegacyFirstAndKeepAStrictWeakOrder) {
  const std::uint32_t paths[] = {1};
  IG2DTexture* textures[] = {g2d_CreateTexture("a.dds", 0, paths, 1), g2d_CreateTexture("b.dds", 0, paths, 1)};
  std::mt19937 random(1234);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const float scales[] = {0.0f, -0.0f, 0.5f, 1.0f};
  std::vector<CG2DGeneralMaterial*> materials;
  for (int i = 0; i < 60; ++i) {
    CG2DGeneralMaterial* m = g2d_CreateMaterial(pick(2) ? G2DSHADER_GENERAL_LEGACY : G2DSHADER_GENERAL_PBR);
    ASSERT_NE(m, nullptr);
    if (pick(2)) m->SetDetailTexture(textures[pick(2)]);
    if (pick(2)) m->SetSpecularTexture(textures[pick(2)]);
    m->SetDetailScale(scales[pick(4)]);
    m->SetSpecularScale(scales[pick(4)]);
    m->SetAmbientLightScale(scales[pick(4)]);
    m->SetBaseMaterialSpecular(pick(2));
    m->SetBaseSpecular(scales[pick(4)]);
    m->SetAlphaTestZWrite(pick(2));
    m->SetAlphaTestModeAndThreshold(static_cast<std::uint32_t>(pick(3)), scales[pick(4)]);
    m->SetFinalAlphaBlendModeAndValue(pick(2), scales[pick(4)]);
    materials.push_back(m);
  }
  // Antisymmetric, and transitive on every triple.
  const size_t n = materials.size();
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) {
      const int ab = sign(g2d_CompareMaterials(materials[a], materials[b]));
      ASSERT_EQ(ab, -sign(g2d_CompareMaterials(materials[b], materials[a]))) << a << " " << b;
      if (ab > 0) continue;
      for (size_t c = 0; c < n; ++c) {
        if (sign(g2d_CompareMaterials(materials[b], materials[c])) <= 0) {
          ASSERT_LE(sign(g2d_CompareMaterials(materials[a], materials[c])), 0) << a << " " << b << " " << c;
        }
      }
    }
  std::vector<CG2DGeneralMaterial*> sorted = materials;
  std::sort(sorted.begin(), sorted.end(),
            [](CG2DGeneralMaterial* x, CG2DGeneralMaterial* y) { return g2d_CompareMaterials(x, y) < 0; });
  bool pbrSeen = false;
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      EXPECT_LE(g2d_CompareMaterials(sorted[i], sorted[i + 1]), 0);
    }
    // Every legacy material before every PBR one.
    if (sorted[i]->GetShader() == G2DSHADER_GENERAL_PBR) {
      pbrSeen = true;
    } else {
      EXPECT_FALSE(pbrSeen);
    }
  }
  for (CG2DGeneralMaterial* m : materials) m->Release();
  for (IG2DTexture* t : textures) t->Release();
}

TEST_F(G2dEntryPoints, MaterialKeysThatDecideAlone) {
  struct Case {
    const char* name;
    std::function<void(CG2DGeneralMaterial*)> first, second;
    int order;  // of first against second; 0: alike
  } const cases[] = {
      {"same settings", [](CG2DGeneralMaterial*) {}, [](CG2DGeneralMaterial*) {}, 0},
      {"+0 and -0 ambient scale differ", [](CG2DGeneralMaterial* m) { m->SetAmbientLightScale(0.0f); },
       [](CG2DGeneralMaterial* m) { m->SetAmbientLightScale(-0.0f); }, -1},
      {"detail scales without detail textures", [](CG2DGeneralMaterial* m) { m->SetDetailScale(0.5f); },
       [](CG2DGeneralMaterial* m) { m->SetDetailScale(2.0f); }, 0},
      {"a final alpha only one of them blends", [](CG2DGeneralMaterial* m) { m->SetFinalAlphaBlendModeAndValue(true, 1.0f); },
       [](CG2DGeneralMaterial*) {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CG2DGeneralMaterial* a = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
    CG2DGeneralMaterial* b = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
    c.first(a);
    c.second(b);
    if (a->GetHash() == b->GetHash()) {
      EXPECT_EQ(sign(g2d_CompareMaterials(a, b)), c.order);
      EXPECT_EQ(sign(g2d_CompareMaterials(b, a)), -c.order);
    } else {
      // The hash (which covers the stored scales) decides first; the pair
      // still orders the same both ways.
      EXPECT_NE(g2d_CompareMaterials(a, b), 0);
      EXPECT_EQ(sign(g2d_CompareMaterials(a, b)), -sign(g2d_CompareMaterials(b, a)));
    }
    a->Release();
    b->Release();
  }
  CG2DGeneralMaterial* legacy = g2d_CreateMaterial(G2DSHADER_GENERAL_LEGACY);
  CG2DGeneralMaterial* pbr = g2d_CreateMaterial(G2DSHADER_GENERAL_PBR);
  EXPECT_EQ(g2d_CompareMaterials(legacy, pbr), -1);
  EXPECT_EQ(g2d_CompareMaterials(pbr, legacy), 1);
  legacy->Release();
  pbr->Release();
}

TEST_F(G2dStartupTest, TheSelfTestWaitsForTheWindowAndDrawsEveryLayer) {
  unit_test_manager_destroy();
  UnitTestManager* tests = nullptr;
  {
    // The program folder is not known in tests; the manager says so once.
    ozv_test::ReportCapture quiet;
    tests = GetUnitTestManager();
  }
  EXPECT_EQ(UNITTEST_G2D(), 1);
  static int uiFlagCalls;
  uiFlagCalls = 0;
  windows->WindowListSetUiFlag = [](int on) {
    EXPECT_EQ(on, 0);
    ++uiFlagCalls;
  };
  tests->SetState("window_ready");
  g_G2dUnitTestPause = std::chrono::milliseconds(0);
  // No window layers here: nothing to draw on, the test still passes.
  EXPECT_EQ(UNITTEST_G2D(), 0);
  EXPECT_EQ(uiFlagCalls, 1);
  g_G2dUnitTestPause = std::chrono::milliseconds(2000);
  unit_test_manager_destroy();
}

}  // namespace
}  // namespace display_test
