#include "core/src/containers/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/containers/configkeys.h"
#include "tests/core/src/containers/user_home.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::TempFolder;

// Package trees below the current folder, as the roots name them.
class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() : m_work(true) {
    config_deinit();
    config_keys_cache_clear();
    acontain_settings() = {};
    package("SimObjects/Airplanes/A", "aircraft",
            "[Varnel.0]\nTitle=Alpha\n[Varnel.2]\nTitle=Hidden\n", true, true);
    package("SimObjects/Airplanes/B", "Sim", "[Varnel.0]\nTitle=FromSim\n", true, true);
    m_work.write("SimObjects/Airplanes/B/aircraft.cfg", "[General]\nCategory=Airplane\n[Varnel.0]\nTitle=FromAircraft\n");
    package("SimObjects/Airplanes/C", "aircraft", "[Varnel.0]\nTitle=ALPHA\n", true, true);
    package("SimObjects/Airplanes/D", "aircraft", "[Varnel.0]\nTitle=NoPanel\n", true, false);
    package("SimObjects/Airplanes/E", "aircraft", "[Varnel.0]\nTitle=NoModel\n", false, true);
    package("SimObjects/Rotorcraft/H", "aircraft", "[Varnel.0]\nTitle=Heli\n", true, true, "Helicopter");
  }
  ~CatalogueTest() override {
    acontain_file_info_cache().Clear();
    acontain_settings() = {};
    config_deinit();
    config_keys_cache_clear();
  }
  void package(const std::string& dir, const std::string& base, const std::string& entries, bool model, bool panel,
               const std::string& category = "Airplane") {
    m_work.write(dir + "/" + base + ".cfg", "[General]\nCategory=" + category + "\n" + entries);
    if (model) m_work.mkdir(dir + "/model");
    if (panel) m_work.write(dir + "/panel/panel.cfg", "[Window00]\n");
  }
  static std::vector<std::string> titles(const std::vector<const char*>& names) {
    TVector<CSimCategoryId> categories;
    for (const char* name : names) {
      CSimCategoryId id;
      id.SetCategory(name);
      categories.PushBack(id);
    }
    TVector<AC_FILE_INFO> list;
    acontain_container_array_build(&list, categories, false);
    std::vector<std::string> out;
    for (const AC_FILE_INFO& info : list) out.push_back(info.title);
    return out;
  }
  ozv_test::ScopedUserHome m_home;
  TempFolder m_work;
};

TEST_F(CatalogueTest, ListsValidEntriesOnceByCategory) {
  struct Case {
    int panelRequired;
    std::vector<const char*> categories;
    std::vector<std::string> expected;  // sorted: folders come in the file layer's order
  };
  const Case cases[] = {
      {1, {"Airplane"}, {"Alpha", "FromSim"}},
      {0, {"Airplane"}, {"Alpha", "FromSim", "NoPanel"}},
      {1, {"Helicopter"}, {"Heli"}},
  };
  for (const Case& c : cases) {
    acontain_settings().panelRequiredForUser = c.panelRequired;
    ozv_test::ReportCapture reports;  // the duplicate title is reported (checked below)
    std::vector<std::string> got = titles(c.categories);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected) << c.panelRequired;
  }
}

TEST_F(CatalogueTest, ARepeatedTitleIsReportedAndTheFirstWins) {
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "Duplicate title string: "}});
  const std::vector<std::string> got = titles({"Airplane"});
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& t) { return t == "Alpha" || t == "ALPHA"; }),
            1);
}

TEST_F(CatalogueTest, UserCategoriesAreAirplaneAndHelicopter) {
  TVector<CSimCategoryId> categories;
  user_category_list_get(&categories);
  ASSERT_EQ(categories.GetCount(), 2);
  EXPECT_STREQ(categories[0].m_szName, "Airplane");
  EXPECT_STREQ(categories[1].m_szName, "Helicopter");
}

TEST_F(CatalogueTest, TitlesAreFoundOnceAndThenServedFromTheCache) {
  TSmartPtr<CContainerFileInfo> info;
  container_file_info_get(&info, "heli", false);
  ASSERT_NE(info.Get(), nullptr);
  EXPECT_STREQ(info->GetTitle(), "Heli");
  std::filesystem::remove_all(m_work.path() / "SimObjects/Rotorcraft/H");
  TSmartPtr<CContainerFileInfo> again;
  container_file_info_get(&again, "HELI", false);
  EXPECT_EQ(again.Get(), info.Get());
  char model[260] = "untouched";
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "Container not found: NoModel"}});
    container_file_info_get(&info, "NoModel", true);
    container_key_get_by_title("NoModel", ITEM_MODEL_DIR, model, sizeof model);
  }
  EXPECT_EQ(info.Get(), nullptr);
  EXPECT_STREQ(model, "untouched");
}

}  // namespace

namespace {

// The program's own trainer, read from the tree's content folder (the build
// draws its pictures there), is listed in every mode.
TEST(ProgramContent, TheTrainerIsListedInEveryMode) {
  ozv_test::ScopedUserHome home;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(OZV_SOURCE_DIR) / "content");
  config_deinit();
  struct Mode {
    bool imageCheck, uiManager;
    int panelRequired;
  };
  const Mode modes[] = {{false, false, 0}, {false, false, 1}, {true, false, 0}, {true, true, 1}};
  for (const Mode& m : modes) {
    acontain_settings().uiManagerMode = m.uiManager;
    acontain_settings().panelRequiredForUser = m.panelRequired;
    TVector<CSimCategoryId> categories;
    CSimCategoryId airplane;
    airplane.SetCategory("Airplane");
    categories.PushBack(airplane);
    TVector<AC_FILE_INFO> list;
    acontain_container_array_build(&list, categories, m.imageCheck);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list[0].title, "Ozv Trainer");
    EXPECT_STREQ(list[0].uiTypeRole, "Single Engine Prop");
    EXPECT_EQ(list[0].engineCount, 1);
    EXPECT_NE(std::string(list[0].description).find("trainer"), std::string::npos);
  }
  acontain_settings() = {};
  config_deinit();
  std::filesystem::current_path(previous);
}

}  // namespace
