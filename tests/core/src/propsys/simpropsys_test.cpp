#include "core/src/propsys/simpropsys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/symbolmanager.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

// Points the application folder at a fixture folder for one test.
class AppFolder {
 public:
  explicit AppFolder(const std::string& path) {
    std::memcpy(m_saved, szAppPath, sizeof m_saved);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", path.c_str());
  }
  ~AppFolder() { std::memcpy(szAppPath, m_saved, sizeof m_saved); }

 private:
  char m_saved[MAX_PATH];
};

std::filesystem::path ContentDefinitions() {
  return std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs";
}

TEST(SimPropSys, StartsOnTheProgramsBaseDefinitions) {
  ozv_test::TempFolder folder;
  std::filesystem::copy(ContentDefinitions(), folder.path() / "PropDefs");
  AppFolder app(folder.path().string());
  ozv_test::ReportCapture capture;
  ASSERT_EQ(SimPropSys_Initialize(), S_OK);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 0);
  CSymbolManager* m = CSymbolManager::Current();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->LookupSymbolByName(SYMBOL_NAMESPACE, "SimBase", nullptr));
  EXPECT_TRUE(m->LookupSymbolByName(SYMBOL_NAMESPACE, "SimXUI", nullptr));
  ISimPropertySet* doc = nullptr;
  ASSERT_EQ(SimPropertySet_Create(&SSID_DOCUMENT, 0x22, nullptr, &doc), S_OK);
  LONG version[2] = {};
  SimProperty* p = nullptr;
  static constexpr _SIMID kVersion = {0xE0829420, 0x4FA2, 0x4CB5, {0x82, 0xB2, 0xF1, 0x8B, 0x6D, 0x0F, 0x92, 0x56}};
  ASSERT_EQ(doc->FindProperty(&kVersion, nullptr, &p), S_OK);
  SimProperty_GetLong2(p, version);
  EXPECT_EQ(version[0], 2);
  doc->Release();
  SimPropSys_Uninitialize();
  EXPECT_EQ(CSymbolManager::Current(), nullptr);
  EXPECT_EQ(CPropertySetFactoryTable::Instance(), nullptr);
}

TEST(SimPropSys, AMissingFolderIsReportedAndStartUpGoesOn) {
  ozv_test::TempFolder folder;
  AppFolder app(folder.path().string());
  ozv_test::ReportCapture capture;
  ASSERT_EQ(SimPropSys_Initialize(), S_OK);
  EXPECT_TRUE(capture.contains("no PropDefs folder"));
  EXPECT_EQ(CSymbolManager::Current()->FindNamespaceById(&SPID_UNDEFINED), nullptr);
  SimPropSys_Uninitialize();
}

TEST(SimPropSys, AMissingBaseFileStopsTheLoadingThere) {
  ozv_test::TempFolder folder;
  std::filesystem::copy(ContentDefinitions(), folder.path() / "PropDefs");
  std::filesystem::remove(folder.path() / "PropDefs" / g_rgszBaseDefinitionFiles[4]);
  // A broken file is reported and does not stop the loop.
  std::filesystem::path broken = folder.path() / "PropDefs" / g_rgszBaseDefinitionFiles[2];
  std::filesystem::resize_file(broken, 20);
  AppFolder app(folder.path().string());
  ozv_test::ReportCapture capture;
  ASSERT_EQ(SimPropSys_Initialize(), S_OK);
  CSymbolManager* m = CSymbolManager::Current();
  EXPECT_TRUE(m->LookupSymbolByName(SYMBOL_NAMESPACE, "SimContainer", nullptr));
  EXPECT_FALSE(m->LookupSymbolByName(SYMBOL_NAMESPACE, "SimGauge", nullptr));
  EXPECT_TRUE(capture.contains("'propflightplan.xml' has errors"));
  EXPECT_TRUE(capture.contains("'propanim.xml' was not found"));
  SimPropSys_Uninitialize();
}

}  // namespace
