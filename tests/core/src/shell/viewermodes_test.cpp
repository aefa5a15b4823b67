#include "core/src/shell/viewermodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "core/src/dialogs/skybrightness_iface.h"
#include "core/src/g2d/modelviewer_iface.h"
#include "core/src/g3d/modeloverrides_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/frontend_iface.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/startupcallbacks.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace reg = plat::registry;

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

void crack(std::vector<const char*> args) {
  args.insert(args.begin(), "ozv");
  CrackArgument(static_cast<int>(args.size()), args.data());
}

class FakePreview : public CACAnimator {
 public:
  void LoadModelFile(const char* path, std::uint32_t folder) override {
    calls().push_back("model " + std::string(path) + " " + std::to_string(folder));
  }
  void LoadAircraftByTitle(const char* title) override { calls().push_back("aircraft " + std::string(title)); }
  void DrawAircraft(int draw) override { calls().push_back("draw " + std::to_string(draw)); }
  void SetHdrOverride(int) override {}
  void SetAutoRotate(int) override {}
  void SetLightDirection(float yaw, float pitch) override {
    lightYaw = yaw;
    lightPitch = pitch;
  }
  void SetLightColour(int, int, int) override {}
  void SetAmbientColour(int, int, int) override {}
  void SetBackgroundColour(int r, int g, int b) override { background = {r, g, b}; }
  void Release() override { calls().push_back("released"); }
  float lightYaw = -1;
  float lightPitch = -1;
  std::vector<int> background;
};
FakePreview g_preview;

struct Row {
  DWORD kind;
  std::string label;
  void* target;
  void* userData;
};
class FakeParamEdit : public IParamEdit {
 public:
  void AddParam(DWORD kind, const char* label, void* target, DWORD, double, double, double, double,
                void* userData) override {
    rows.push_back({kind, label, target, userData});
  }
  const Row* find(const std::string& label) const {
    for (const Row& r : rows)
      if (r.label == label) return &r;
    return nullptr;
  }
  std::string title;
  std::vector<Row> rows;
};
std::vector<FakeParamEdit>& editors() {
  static std::vector<FakeParamEdit> e;
  return e;
}

class ViewerModesTest : public ::testing::Test {
  TScopedServices<AuiServices> m_auiServices{g_AuiServices, {}};
  TScopedServices<G2dServices> m_g2dServices{g_G2dServices, {}};
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices, {}};
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};

 protected:
  void SetUp() override {
    calls().clear();
    editors().clear();
    editors().reserve(16);
    reg::registry_folder_set((folder.path() / "registry").c_str());
    zvk_reset_for_tests();
    g_AuiServices.ACAnimatorCreate = [](HWND, const ACANIMATOR_CAMERA* camera) -> CACAnimator* {
      calls().push_back("preview distance " + std::to_string(static_cast<int>(camera->distance)));
      return &g_preview;
    };
    g_SceneryServices.AddTextureDirectory = [](const char* path, int) -> std::uint32_t {
      calls().push_back("folder " + std::string(path));
      return 7;
    };
    g_SceneryServices.FeReleaseTextureDirectory = [](std::uint32_t) { return true; };
    g_ShellServices.ParamEditCreate = [](const char* title, int) -> IParamEdit* {
      editors().emplace_back();
      editors().back().title = title;
      return &editors().back();
    };
  }
  void TearDown() override {
    zvk_reset_for_tests();
    g_ClipPlaneOverride = {false, 0.5f, 500.0f};
    reg::registry_folder_set(nullptr);
    crack({});
  }
  ozv_test::TempFolder folder;
  ozv_test::ReportCapture reports;
};

TEST_F(ViewerModesTest, ModelViewerKindsFollowTheSwitchText) {
  struct Case {
    std::vector<const char*> args;
    int mode;
  };
  const Case cases[] = {
      {{}, MV_MODE_NONE},          {{"-MV"}, MV_MODE_AIRCRAFT},          {{"-MV:aircraft"}, MV_MODE_AIRCRAFT},
      {{"-MV:Scenery"}, MV_MODE_SCENERY}, {{"-MV:SCENERYGROUND"}, MV_MODE_SCENERY_GROUND}, {{"-MV:Boat"}, MV_MODE_NONE},
  };
  for (const Case& c : cases) {
    crack(c.args);
    EXPECT_EQ(GetModelViewerMode(), c.mode) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST_F(ViewerModesTest, HdrOverrideGivesTheDayNightRatioForTheThresholds) {
  EXPECT_FLOAT_EQ(zvk_day_night_ratio(1.0f, 32768, 4096), 1.0f);
  EXPECT_EQ(g_SkyBrightnessLevel, 65535);
  EXPECT_FLOAT_EQ(zvk_day_night_ratio(0.0625f, 32768, 4096), 0.0f);
  EXPECT_EQ(g_SkyBrightnessLevel, 4095);
  EXPECT_FLOAT_EQ(zvk_day_night_ratio(0.0f, 32768, 4096), 0.0f);
  const float level = static_cast<float>(static_cast<int>(0.25f * 65535.0f));
  EXPECT_FLOAT_EQ(zvk_day_night_ratio(0.25f, 32768, 4096), 1.0f - (32768.0f - level) / (32768.0f - 4096.0f));
}

TEST_F(ViewerModesTest, FileNamePartAndTextureFolderOfAModelPath) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;  // null: none
  };
  const Case cases[] = {
      {"\\art\\plane\\model\\plane.mdl", "plane.mdl", "\\art\\plane\\model\\..\\texture"},
      {"art/plane/model/plane.mdl", "plane.mdl", "art/plane/model\\..\\texture"},
      {"plane.mdl", "", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zvk_file_name_part(c.path), c.name) << c.path;
    std::string folderOut;
    EXPECT_EQ(zvk_texture_folder_of_model(c.path, &folderOut), c.folder != nullptr) << c.path;
    if (c.folder) {
      EXPECT_EQ(folderOut, c.folder);
    }
  }
}

TEST_F(ViewerModesTest, SettingsPersistAcrossRuns) {
  zvk_settings_read();
  EXPECT_FLOAT_EQ(zvk_settings().lightPitchAngle, 45.0f);
  EXPECT_EQ(zvk_settings().bgndColour[2], 128);
  zvk_settings().lightYawAngle = 12.5f;
  zvk_settings().ambientColour[2] = 99;
  zvk_settings().overrideGlobalEnvTexture = "\\art\\env.dds";
  zvk_settings().overrideClipFar = 750.0f;
  zvk_settings_write();

  zvk_reset_for_tests();  // the next run
  EXPECT_FLOAT_EQ(zvk_settings().lightYawAngle, 0.0f);
  zvk_settings_read();
  EXPECT_FLOAT_EQ(zvk_settings().lightYawAngle, 12.5f);
  EXPECT_EQ(zvk_settings().ambientColour[2], 99);
  EXPECT_EQ(zvk_settings().overrideGlobalEnvTexture, "\\art\\env.dds");
  EXPECT_FLOAT_EQ(zvk_settings().overrideClipFar, 750.0f);
  EXPECT_FLOAT_EQ(zvk_settings().overrideClipNear, 0.5f);
}

TEST_F(ViewerModesTest, ToolsWindowLodRowWritesTheForcedLevelLessOne) {
  zvk_debug_tools_window();
  ASSERT_EQ(editors().size(), 1u);
  EXPECT_EQ(editors()[0].title, "Zvk Tools Window");
  EXPECT_EQ(zvk_viewer_vars().resetAnimations, 1);
  const Row* lod = editors()[0].find("LOD Override");
  ASSERT_NE(lod, nullptr);
  auto callback = reinterpret_cast<PARAM_CALLBACK>(lod->target);
  int value = 0;
  callback(lod->userData, 1, &value);
  EXPECT_EQ(g_iForcedLod, -1);
  value = 3;
  callback(lod->userData, 1, &value);
  EXPECT_EQ(g_iForcedLod, 2);
  int shown = -5;
  callback(lod->userData, 0, &shown);
  EXPECT_EQ(shown, 3);
  EXPECT_NE(editors()[0].find("Reload Art Assets"), nullptr);
}

TEST_F(ViewerModesTest, GeneralModeShowsPiperCubWithTheModelAndItsTextureFolder) {
  crack({"-Zvk", "-MODELPATH:\\art\\plane\\model\\plane.mdl"});
  ZvkOwner owner;
  EXPECT_EQ(g_pZvkOwner, &owner);
  EXPECT_TRUE(g_bDynamicTextureReplacement);
  owner.m_mode = zvk_mode_from_option();
  std::snprintf(owner.m_modelPath, sizeof owner.m_modelPath, "%s", "\\art\\plane\\model\\plane.mdl");
  owner.AddModelTextureDir();
  owner.serviceUpdate();
  const std::vector<std::string> expected = {"preview distance 20", "folder \\art\\plane\\model\\..\\texture",
                                             "aircraft Piper Cub", "draw 0", "model \\art\\plane\\model\\plane.mdl 7"};
  EXPECT_EQ(calls(), expected);
  EXPECT_NEAR(g_preview.lightPitch, 45.0 * 0.017453292519943295, 1e-6);
  EXPECT_EQ(g_preview.background, (std::vector<int>{64, 64, 128}));
  EXPECT_TRUE(g_ClipPlaneOverride.enabled);
}

TEST_F(ViewerModesTest, AircraftModeShowsTheAircraftNamedByTheModelPath) {
  crack({"-Zvk:Aircraft", "-MODELPATH:Cessna 172"});
  ZvkOwner owner;
  owner.m_mode = zvk_mode_from_option();
  EXPECT_EQ(owner.m_mode, ZvkM_AIRCRAFT);
  std::snprintf(owner.m_modelPath, sizeof owner.m_modelPath, "%s", "Cessna 172");
  owner.AddModelTextureDir();
  EXPECT_TRUE(owner.m_textureDirs.empty());
  owner.serviceUpdate();
  EXPECT_EQ(calls(), (std::vector<std::string>{"preview distance 20", "aircraft Cessna 172"}));
}

TEST_F(ViewerModesTest, ShutdownMessageDestroysTheOwner) {
  new ZvkOwner();
  ASSERT_NE(g_pZvkOwner, nullptr);
  zvk_chain_message_handler(54, nullptr);
  EXPECT_NE(g_pZvkOwner, nullptr);
  zvk_chain_message_handler(MSG_SHUTDOWN_BEGIN, nullptr);
  EXPECT_EQ(g_pZvkOwner, nullptr);
}

TEST_F(ViewerModesTest, AFailedModelViewerObjectIsReportedAndLeavesNoShim) {
  g_G2dServices.ReleaseModelViewerShim = [] { calls().push_back("release"); };
  g_G2dServices.ModelViewerShimCreate = [] { return true; };
  g_G2dServices.ModelViewerShimCreateObject = [](const char*, const char*) { return false; };
  g3d_LoadModelFromFile("\\x.mdl", "");
  EXPECT_EQ(calls(), (std::vector<std::string>{"release", "release"}));
  EXPECT_TRUE(reports.contains("Failed to create model viewer!"));
}

}  // namespace
