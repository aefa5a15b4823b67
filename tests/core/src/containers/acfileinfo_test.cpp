#include "core/src/containers/acfileinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/containers/configkeys.h"
#include "tests/core/src/containers/user_home.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::TempFolder;

class AcFileInfoTest : public ::testing::Test {
 protected:
  AcFileInfoTest() : m_work(true) {
    config_deinit();
    config_keys_cache_clear();
  }
  ~AcFileInfoTest() override {
    config_deinit();
    config_keys_cache_clear();
  }
  AC_FILE_INFO load(const std::string& text, int n = 0) {
    m_work.write("Pkg/aircraft.cfg", text);
    config_deinit();
    AC_FILE_INFO info;
    std::memset(&info, 0x5A, sizeof info);
    m_loaded = aircraft_file_info_load("", "Pkg", n, nullptr, &info);
    return info;
  }
  ozv_test::ScopedUserHome m_home;
  TempFolder m_work;
  int m_loaded = -1;
};

TEST_F(AcFileInfoTest, AFullEntryFillsTheRecord) {
  const AC_FILE_INFO info = load(
      "[General]\natc_type=Ozv\natc_model=T1\nperformance=Fast\\nand light\n"
      "[Varnel.0]\nTitle=Trainer\nSim=trainer\nui_manufacturer=Ozv Works\nui_variation=Red\n"
      "description=One\\sTwo\\/Three\\tFour\\\\\n"
      "atc_id=ABCDEFGHIJK\natc_id_enable=0 off\natc_id_color=0x00FF00\natc_id_font=Sans\n"
      "atc_airline=Ozv Air\nui_visible=F\nui_thumbnailfile=thumb.jpg\n"
      "visual_model_guid={01234567-89AB-CDEF-0123-456789ABCDEF}\n"
      "[airplane_geometry]\nwing_span=35.5\n"
      "[GeneralEngineData]\nengine_type=1\nEngine.0=1,2\nEngine.1=3\nEngine.2=\nEngine.3=4\n");
  EXPECT_EQ(m_loaded, 1);
  EXPECT_STREQ(info.title, "Trainer");
  EXPECT_STREQ(info.folder, "Pkg");
  EXPECT_STREQ(info.airFile, "Pkg\\trainer");
  EXPECT_STREQ(info.uiManufacturer, "Ozv Works");
  EXPECT_STREQ(info.uiType, "Trainer");  // the title stands in
  EXPECT_STREQ(info.uiVariation, "Red");
  EXPECT_STREQ(info.atcType, "Ozv");
  EXPECT_STREQ(info.atcModel, "T1");
  EXPECT_STREQ(info.description, "One;Two/Three\tFour\\");
  EXPECT_STREQ(info.performance, "Fast\r\nand light");
  EXPECT_STREQ(info.atcId, "ABCDEFGH");  // eight characters at most
  EXPECT_EQ(info.atcIdEnable, 0u);
  EXPECT_EQ(info.atcIdColor, 65280u);
  EXPECT_STREQ(info.atcIdFont, "Sans");
  EXPECT_STREQ(info.atcAirline, "Ozv Air");
  EXPECT_EQ(info.uiVisible, 0u);
  EXPECT_STREQ(info.thumbnailPath, "Pkg\\thumb.jpg");
  EXPECT_STREQ(info.hangarImagePath, "");
  EXPECT_EQ(info.visualModelGuid.Data1, 0x01234567u);
  EXPECT_FLOAT_EQ(info.wingSpan, 35.5f);
  EXPECT_EQ(info.engineType, 1);
  EXPECT_EQ(info.engineCount, 2);  // Engine.2 is empty
  EXPECT_EQ(info.reserved, 0);
}

TEST_F(AcFileInfoTest, MissingAndOddValuesTakeTheirDefaults) {
  struct Case {
    const char* extra;
    std::uint32_t atcIdEnable, uiVisible;
    float wingSpan;
    int engineType;
    bool guidZero;
  };
  const Case cases[] = {
      {"", 1, 1, 10.0f, 0, true},
      {"ui_visible=f\natc_id_enable=1\nvisual_model_guid={nonsense}\n", 1, 1, 10.0f, 0, true},
      {"[airplane_geometry]\nwing_span=wide\n[GeneralEngineData]\nengine_type=jet\n", 1, 1, 0.0f, 0, true},
  };
  for (const Case& c : cases) {
    // The GUID reader itself reports a text it cannot read.
    std::unique_ptr<ozv_test::ExpectReports> badGuid;
    if (std::strstr(c.extra, "nonsense"))
      badGuid = std::make_unique<ozv_test::ExpectReports>(
          std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "Source string in bad format"}});
    const AC_FILE_INFO info = load(std::string("[Varnel.0]\nTitle=T\n") + c.extra);
    EXPECT_EQ(info.atcIdEnable, c.atcIdEnable) << c.extra;
    EXPECT_EQ(info.uiVisible, c.uiVisible) << c.extra;
    EXPECT_FLOAT_EQ(info.wingSpan, c.wingSpan) << c.extra;
    EXPECT_EQ(info.engineType, c.engineType) << c.extra;
    EXPECT_EQ(info.engineCount, 0) << c.extra;
    const GUID zero{};
    EXPECT_EQ(std::memcmp(&info.visualModelGuid, &zero, sizeof zero) == 0, c.guidZero) << c.extra;
  }
}

TEST_F(AcFileInfoTest, LongTextsAreCutAndEntriesWithoutTitleDoNotLoad) {
  const std::string longTitle(300, 't');
  AC_FILE_INFO info = load("[Varnel.0]\nTitle=" + longTitle + "\ndescription=" + std::string(1100, 'd') + "\n");
  EXPECT_EQ(m_loaded, 1);
  EXPECT_EQ(std::strlen(info.title), 127u);
  EXPECT_LE(std::strlen(info.description), 1022u);
  load("[Varnel.0]\nTitle=\n");
  EXPECT_EQ(m_loaded, 0);
  load("[Varnel.0]\nTitle=A\n", 1);
  EXPECT_EQ(m_loaded, 0);
}

}  // namespace
