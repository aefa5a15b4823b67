#include "core/src/containers/containerfileinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/containers/configkeys.h"
#include "tests/core/src/containers/user_home.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::TempFolder;

class ContainerFileInfoTest : public ::testing::Test {
 protected:
  ContainerFileInfoTest() : m_work(true) {
    config_deinit();
    config_keys_cache_clear();
    m_work.write("Pkg/aircraft.cfg",
                 "[General]\nCategory=Airplane\n"
                 "[Varnel.0]\nTitle=Ozv Trainer\natc_parking_types=GATE, RAMP,CARGO\natc_parking_codes=ABC,DE\n"
                 "[Varnel.1]\nTitle=Second\nModel=x\n"
                 "[Varnel.2]\nTitle=Bare\nModel=none\n");
    m_work.write("Pkg/model/model.cfg", "[models]\nnormal=trainer.mdl\n");
    m_work.mkdir("Pkg/model.x");
  }
  ~ContainerFileInfoTest() override {
    m_cache.Clear();
    config_deinit();
    config_keys_cache_clear();
  }
  ozv_test::ScopedUserHome m_home;
  TempFolder m_work;
  CContainerFileInfoCache m_cache;
};

TEST_F(ContainerFileInfoTest, AnEntryLoadsItsModelsAndParkingAndIsFoundInAnyCase) {
  TSmartPtr<CContainerFileInfo> info;
  m_cache.LoadFileInfo(&info, "", "Pkg", 0);
  ASSERT_NE(info.Get(), nullptr);
  EXPECT_STREQ(info->GetTitle(), "Ozv Trainer");
  EXPECT_STREQ(info->GetModelPath(MODEL_ENTRY_NORMAL), "Pkg\\model\\trainer.mdl");
  EXPECT_STREQ(info->GetModelPath(MODEL_ENTRY_INTERIOR), "");  // only "normal" in model.cfg
  ASSERT_EQ(info->GetParkingTypeCount(), 3u);
  EXPECT_EQ(std::vector<int>(info->GetParkingTypes(), info->GetParkingTypes() + 3), (std::vector<int>{8, 1, 5}));
  ASSERT_EQ(info->GetParkingCodeCount(), 2u);
  EXPECT_EQ(std::string(info->GetParkingCodes()[1].text, 4), std::string("DE\0\0", 4));

  TSmartPtr<CContainerFileInfo> found;
  m_cache.FindFileInfo(&found, "OZV TRAINER");
  EXPECT_EQ(found.Get(), info.Get());
  m_cache.FindFileInfo(&found, "Nobody");
  EXPECT_EQ(found.Get(), nullptr);
}

TEST_F(ContainerFileInfoTest, EntriesWithoutModelConfigOrFolderOrTitle) {
  struct Case {
    int n;
    bool loads;
    const char* normal;
  };
  const Case cases[] = {
      {1, true, ""},   // model.x has no model.cfg
      {2, true, ""},   // no model folder at all
      {3, false, ""},  // no such entry
  };
  for (const Case& c : cases) {
    TSmartPtr<CContainerFileInfo> info;
    m_cache.LoadFileInfo(&info, "", "Pkg", c.n);
    ASSERT_EQ(info.Get() != nullptr, c.loads) << c.n;
    if (info) {
      EXPECT_STREQ(info->GetModelPath(MODEL_ENTRY_NORMAL), c.normal) << c.n;
      EXPECT_EQ(info->GetParkingTypes(), nullptr) << c.n;
    }
  }
  EXPECT_EQ(m_cache.GetCount(), 2);
}

TEST_F(ContainerFileInfoTest, ASecondLoadOfACachedTitleServesTheCallerAndKeepsTheFirst) {
  TSmartPtr<CContainerFileInfo> first, second, found;
  m_cache.LoadFileInfo(&first, "", "Pkg", 0);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "m_aFileInfo.Add"},
                                    {DEBUGR_LEVEL_ASSERT, "can't add duplicate keys"}});
    m_cache.LoadFileInfo(&second, "", "Pkg", 0);
  }
  ASSERT_NE(second.Get(), nullptr);
  EXPECT_NE(second.Get(), first.Get());
  m_cache.FindFileInfo(&found, "Ozv Trainer");
  EXPECT_EQ(found.Get(), first.Get());
  EXPECT_EQ(m_cache.GetCount(), 1);
}

}  // namespace
