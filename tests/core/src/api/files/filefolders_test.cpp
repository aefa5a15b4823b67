#include "core/src/api/files/filefolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/src/api/text/apistr.h"
#include "core/src/api/text/languagestrings.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace fs = std::filesystem;

namespace {

// Points every XDG folder into a fresh temporary home for one test.
class ShellFolderTest : public testing::Test {
 protected:
  ShellFolderTest() {
    for (const char* v : kVars) {
      const char* old = getenv(v);
      m_saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    }
    const std::string home = m_home.path().string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home + "/system").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Docs").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home + "/Pics").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    unsetenv("XDG_VIDEOS_DIR");
    file_shell_path_cache_clear();
    language_strings_free();
  }
  ~ShellFolderTest() override {
    for (std::size_t i = 0; i < std::size(kVars); ++i) {
      if (m_saved[i]) {
        setenv(kVars[i], m_saved[i]->c_str(), 1);
      } else {
        unsetenv(kVars[i]);
      }
    }
    file_shell_path_cache_clear();
    language_strings_free();
  }
  std::string program(const std::string& relative) const {
    std::string p = (m_home.path() / relative).string();
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                          "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR", "XDG_CACHE_HOME"};
  ozv_test::TempFolder m_home;
  std::vector<std::optional<std::string>> m_saved;
};

void load_folder_name() {
  std::string data;
  for (int i = 0; i < 263; ++i) data += "S" + std::to_string(i) + "\n";
  data += "IDS_DOCUMENTS_FOLDER Dirizor Files\n";
  language_strings().ParseStringTableText(data.data(), data.size());
}

}  // namespace

TEST_F(ShellFolderTest, ApplicationDataGetsTheMakerAndProductFoldersAndMakesThem) {
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("config/Rivode Davev/Ozv"));
  EXPECT_TRUE(fs::is_directory(m_home.path() / "config/Rivode Davev/Ozv"));

  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_LOCAL_APPDATA, buf, sizeof buf, "Sub", "f.cfg"), 0);
  EXPECT_EQ(std::string(buf), program("data/Rivode Davev/Ozv/Sub/f.cfg"));
  EXPECT_TRUE(fs::is_directory(m_home.path() / "data/Rivode Davev/Ozv/Sub"));
  EXPECT_FALSE(fs::exists(m_home.path() / "data/Rivode Davev/Ozv/Sub/f.cfg"));
}

TEST_F(ShellFolderTest, AllUsersDataUsesTheFirstWritableSystemDataFolder) {
  fs::create_directories(m_home.path() / "system");
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("system/Rivode Davev/Ozv"));
}

TEST_F(ShellFolderTest, CompiledShadersLieInTheUsersCacheFolder) {
  fs::create_directories(m_home.path() / "system");
  struct Case {
    int kind;
    const char* sub;
    const char* expected;  // its folder is made, in the case first asked for
  } const cases[] = {
      {SHELL_FOLDER_COMMON_APPDATA, "Shaders10", "cache/ozv/Shaders10/PP_x"},
      {SHELL_FOLDER_COMMON_APPDATA, "shaders10", "cache/ozv/Shaders10/PP_x"},
      {SHELL_FOLDER_COMMON_APPDATA, "Shaders9", "system/Rivode Davev/Ozv/Shaders9/PP_x"},
      {SHELL_FOLDER_APPDATA, "Shaders10", "config/Rivode Davev/Ozv/Shaders10/PP_x"},
  };
  for (const Case& c : cases) {
    char buf[260];
    ASSERT_EQ(file_shell_path_make(c.kind, buf, sizeof buf, c.sub, "PP_x"), 0) << c.expected;
    EXPECT_EQ(string_compare_ignore_case(buf, program(c.expected).c_str()), 0) << buf;
    EXPECT_TRUE(fs::is_directory(fs::path(m_home.path() / c.expected).parent_path())) << c.expected;
  }
}

TEST_F(ShellFolderTest, DocumentsGetTheLanguageFolderName) {
  load_folder_name();
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_DOCUMENTS, buf, sizeof buf, nullptr, "Flight.FLT"), 0);
  EXPECT_EQ(std::string(buf), program("Docs/Dirizor Files/Flight.FLT"));
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_PICTURES, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("Pics/Dirizor Files"));
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_VIDEOS, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("Videos/Dirizor Files"));
}

TEST_F(ShellFolderTest, DocumentsWithoutTheFolderNameAreReportedAndUsedAlone) {
  ozv_test::ReportCapture reports;
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_DOCUMENTS, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("Docs"));
  EXPECT_TRUE(reports.contains("Failed to find the \"Dirizor Files\" string"));
}

TEST_F(ShellFolderTest, UserDirsFileNamesTheDocumentsFolder) {
  unsetenv("XDG_DOCUMENTS_DIR");
  m_home.write("config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
  load_folder_name();
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_DOCUMENTS, buf, sizeof buf, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(buf), program("Mes documents/Dirizor Files"));
}

TEST_F(ShellFolderTest, FoldersAreAskedOnceAndThenCached) {
  char first[260], second[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, first, sizeof first, nullptr, nullptr), 0);
  setenv("XDG_CONFIG_HOME", (m_home.path() / "elsewhere").c_str(), 1);
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, second, sizeof second, nullptr, nullptr), 0);
  EXPECT_STREQ(first, second);
}

TEST_F(ShellFolderTest, AbsoluteNameReplacesTheFolderAndOddKindsMeanTheApplication) {
  std::strcpy(szAppPath, (program("app") + "\\").c_str());
  fs::create_directories(m_home.path() / "app");
  char buf[260];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, buf, sizeof buf, nullptr, "\\\\srv\\f"), 0);
  EXPECT_STREQ(buf, "\\\\srv\\f");
  ozv_test::ReportCapture reports;
  ASSERT_EQ(file_shell_path_make(9, buf, sizeof buf, nullptr, "x.txt"), 0);
  EXPECT_EQ(std::string(buf), program("app/x.txt"));
  EXPECT_TRUE(reports.contains("cond:\tFALSE"));
  char small[8];
  EXPECT_EQ(file_shell_path_make(SHELL_FOLDER_APPLICATION, small, sizeof small, nullptr, nullptr), -1);
  szAppPath[0] = '\0';
}

TEST_F(ShellFolderTest, CreateTreeMakesEveryMissingParent) {
  std::string p = program("a/b/c") + "\\";
  std::vector<char> path(p.begin(), p.end());
  path.push_back('\0');
  EXPECT_EQ(directory_create_tree(path.data(), nullptr), 1);
  EXPECT_EQ(std::string(path.data()), program("a/b/c"));  // trailing backslash removed
  EXPECT_TRUE(fs::is_directory(m_home.path() / "a/b/c"));
  EXPECT_EQ(directory_create_tree(path.data(), nullptr), 1);

  m_home.write("file", "x");
  std::string f = program("file");
  std::vector<char> fp(f.begin(), f.end());
  fp.push_back('\0');
  EXPECT_EQ(directory_create_tree(fp.data(), nullptr), 0);
  std::string under = program("file/sub");
  std::vector<char> up(under.begin(), under.end());
  up.push_back('\0');
  EXPECT_EQ(directory_create_tree(up.data(), nullptr), 0);
}

TEST_F(ShellFolderTest, SecurityAttributesDecideWhoMayEnterNewFolders) {
  SECURITY_ATTRIBUTES everyone, owner;
  security_attributes_make(&everyone, 0);
  security_attributes_make(&owner, 1);
  EXPECT_EQ(everyone.nLength, 24u);
  EXPECT_EQ(everyone.bInheritHandle, FALSE);
  ASSERT_NE(everyone.lpSecurityDescriptor, nullptr);
  ASSERT_NE(owner.lpSecurityDescriptor, nullptr);
  const mode_t old = umask(0);
  std::string a = program("everyone"), b = program("owner");
  EXPECT_EQ(directory_create_tree(a.data(), &everyone), 1);
  EXPECT_EQ(directory_create_tree(b.data(), &owner), 1);
  umask(old);
  struct stat sa, sb;
  ASSERT_EQ(stat((m_home.path() / "everyone").c_str(), &sa), 0);
  ASSERT_EQ(stat((m_home.path() / "owner").c_str(), &sb), 0);
  EXPECT_EQ(sa.st_mode & 0777, 0777u);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
}

TEST_F(ShellFolderTest, ApplicationFolderAndItsDiskSpace) {
  std::strcpy(szAppPath, (program("app") + "\\").c_str());
  fs::create_directories(m_home.path() / "app");
  char buf[260];
  EXPECT_EQ(file_app_dir(buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf), program("app") + "\\");
  EXPECT_EQ(file_app_dir(nullptr, 10), -1);
  std::uint64_t bytes = 0;
  EXPECT_EQ(file_app_disk_free_get(nullptr, 0, &bytes), 0);
  EXPECT_GT(bytes, 0u);
  szAppPath[0] = '\0';
}
