#include "core/src/platform/shell/paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/core/temp_folder.h"

namespace fs = std::filesystem;
using plat::shell::path_resolve;
using plat::shell::ResolvedPath;

namespace {

class PathResolveTest : public testing::Test {
 protected:
  PathResolveTest() { plat::shell::path_cache_clear(); }
  std::string base() const { return m_folder.program(); }
  std::string real(const std::string& relative) const { return (m_folder.path() / relative).string(); }
  ozv_test::TempFolder m_folder;
};

}  // namespace

TEST_F(PathResolveTest, NamesMatchWithoutCaseAndEitherSeparator) {
  m_folder.write("Scenery/BASE/Dem4km/Tile.bgl", "x");
  struct Case {
    std::string program;
    std::string real;
    bool exists;
  } cases[] = {
      {base() + "\\Scenery\\BASE\\Dem4km\\Tile.bgl", real("Scenery/BASE/Dem4km/Tile.bgl"), true},
      {base() + "\\scenery\\base\\DEM4KM\\TILE.BGL", real("Scenery/BASE/Dem4km/Tile.bgl"), true},
      {base() + "/SCENERY/base/dem4km/tile.bgl", real("Scenery/BASE/Dem4km/Tile.bgl"), true},
      {base() + "\\\\scenery\\\\.\\base\\x\\..\\Dem4km", real("Scenery/BASE/Dem4km"), true},
      {base() + "\\scenery\\New\\file.txt", real("Scenery/New/file.txt"), false},
      {base() + "\\scenery\\base\\dem4km\\tile.bgl\\below", real("Scenery/BASE/Dem4km/Tile.bgl/below"), false},
  };
  for (const Case& c : cases) {
    ResolvedPath r;
    ASSERT_TRUE(path_resolve(c.program.c_str(), r)) << c.program;
    EXPECT_EQ(r.real, c.real) << c.program;
    EXPECT_EQ(r.exists, c.exists) << c.program;
    EXPECT_EQ(r.program.size(), c.program.size());
  }
}

TEST_F(PathResolveTest, ProgramFormCarriesTheSpellingOnDisk) {
  m_folder.write("Aircraft/C172/Panel.cfg", "x");
  ResolvedPath r;
  ASSERT_TRUE(path_resolve((base() + "/aircraft/c172/missing/panel.cfg").c_str(), r));
  EXPECT_EQ(r.program, base() + "\\Aircraft\\C172\\missing\\panel.cfg");
}

TEST_F(PathResolveTest, ExactSpellingWinsAndOtherwiseTheFirstInByteOrder) {
  m_folder.write("readme", "lower");
  m_folder.write("README", "upper");
  m_folder.write("ReadMe", "mixed");
  ResolvedPath r;
  ASSERT_TRUE(path_resolve((base() + "\\readme").c_str(), r));
  EXPECT_EQ(r.real, real("readme"));
  ASSERT_TRUE(path_resolve((base() + "\\rEADME").c_str(), r));
  EXPECT_EQ(r.real, real("README"));
}

TEST_F(PathResolveTest, RelativePathsStartAtTheCurrentFolder) {
  ozv_test::TempFolder here(true);
  here.write("Lang_EN.txt", "x");
  ResolvedPath r;
  ASSERT_TRUE(path_resolve("lang_en.txt", r));
  EXPECT_EQ(r.real, "Lang_EN.txt");
  EXPECT_TRUE(r.exists);
  ASSERT_TRUE(path_resolve(".", r));
  EXPECT_EQ(r.real, ".");
  ASSERT_TRUE(path_resolve("..\\x", r));
  EXPECT_EQ(r.real, "../x");
}

TEST_F(PathResolveTest, RootAndRefusedPaths) {
  ResolvedPath r;
  ASSERT_TRUE(path_resolve("\\", r));
  EXPECT_EQ(r.real, "/");
  ASSERT_TRUE(path_resolve("\\..\\..", r));
  EXPECT_EQ(r.real, "/");
  for (const char* bad : {"", "C:\\x", "c:x"}) EXPECT_FALSE(path_resolve(bad, r)) << bad;
  EXPECT_FALSE(path_resolve(nullptr, r));
  EXPECT_FALSE(path_resolve(std::string(5000, 'a').c_str(), r));
}

TEST_F(PathResolveTest, CachedFolderSeesNamesAddedLater) {
  m_folder.mkdir("dir");
  // Make the folder's listing old enough to be trusted, then change it.
  fs::last_write_time(m_folder.path() / "dir", fs::file_time_type::clock::now() - std::chrono::hours(1));
  ResolvedPath r;
  ASSERT_TRUE(path_resolve((base() + "\\DIR\\NEW.TXT").c_str(), r));
  EXPECT_FALSE(r.exists);
  m_folder.write("dir/New.txt", "x");
  ASSERT_TRUE(path_resolve((base() + "\\DIR\\NEW.TXT").c_str(), r));
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.real, real("dir/New.txt"));
}

TEST_F(PathResolveTest, ChangeWithinOneTimestampTickIsNotMissed) {
  m_folder.mkdir("dir");
  m_folder.write("dir/a", "x");
  const auto stamp = fs::last_write_time(m_folder.path() / "dir");
  ResolvedPath r;
  ASSERT_TRUE(path_resolve((base() + "\\dir\\B").c_str(), r));
  EXPECT_FALSE(r.exists);
  m_folder.write("dir/b", "x");
  // A coarse clock would give the folder the same time as before.
  fs::last_write_time(m_folder.path() / "dir", stamp);
  ASSERT_TRUE(path_resolve((base() + "\\dir\\B").c_str(), r));
  EXPECT_TRUE(r.exists);
}

TEST_F(PathResolveTest, FilesOpenAndFoldersAreMadeThroughProgramPaths) {
  m_folder.write("Data/Value.txt", "42");
  std::FILE* f = plat::shell::path_fopen((base() + "\\DATA\\value.TXT").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 2, f), 2u);
  std::fclose(f);
  EXPECT_STREQ(buf, "42");
  EXPECT_EQ(plat::shell::path_fopen("C:\\x", "rb"), nullptr);

  EXPECT_EQ(plat::shell::path_create_directory((base() + "\\data\\Sub").c_str(), true), TRUE);
  EXPECT_TRUE(fs::is_directory(m_folder.path() / "Data/Sub"));
  EXPECT_EQ(plat::shell::path_create_directory((base() + "\\data\\sub").c_str(), true), FALSE);

  struct Case {
    std::string path;
    DWORD attributes;
  } cases[] = {
      {base() + "\\data", FILE_ATTRIBUTE_DIRECTORY},
      {base() + "\\data\\value.txt", FILE_ATTRIBUTE_NORMAL},
      {base() + "\\data\\none", INVALID_FILE_ATTRIBUTES},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::shell::path_attributes(c.path.c_str()), c.attributes) << c.path;
  m_folder.write(".hidden", "");
  EXPECT_TRUE(plat::shell::path_attributes((base() + "\\.hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);

  std::uint64_t bytes = 0;
  EXPECT_TRUE(plat::shell::path_disk_free((base() + "\\not\\there\\yet").c_str(), &bytes));
  EXPECT_GT(bytes, 0u);
}

TEST(ProgramPath, RealPathsBecomeProgramPaths) {
  std::string p;
  EXPECT_TRUE(plat::shell::program_path_from_real("/home/me/ozv", p));
  EXPECT_EQ(p, "\\home\\me\\ozv");
  EXPECT_FALSE(plat::shell::program_path_from_real("/odd\\name", p));
  ASSERT_TRUE(plat::shell::current_directory(p));
  EXPECT_EQ(p[0], '\\');
}
