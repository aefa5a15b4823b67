#include "core/src/platform/shell/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ozv_profile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string path(const char* name) const { return m_dir + "/" + name; }
  void write(const char* name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const char* name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    DIR* d = opendir(m_dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    return names;
  }
  std::string m_dir;
};

std::vector<std::string> split_list(const char* buf, DWORD n) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < n;) {
    std::string s(buf + i);
    out.push_back(s);
    i += static_cast<DWORD>(s.size()) + 1;
  }
  return out;
}

const char kSample[] =
    "\xEF\xBB\xBF; settings\r\n"
    "[Main]\r\n"
    "Name = Plain value  \r\n"
    "quoted=\"  spaced  \"\r\n"
    "single='x'\r\n"
    "count=42\r\n"
    "neg=-5\r\n"
    "hex=0x1F\r\n"
    "word=abc\r\n"
    "flag\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "; comment=1\r\n"
    "k=v\r\n"
    "[main]\r\n"
    "name=second section is never read\r\n";

TEST_F(ProfileTest, ReadsValuesWithoutCaseTrimmedAndUnquoted) {
  write("a.ini", kSample);
  const std::string file = path("a.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"MAIN", "name", "d", "Plain value"},
      {"main", "QUOTED", "d", "  spaced  "},
      {"main", "single", "d", "x"},
      {"other", "K", "d", "v"},
      {"main", "flag", "d", ""},
      {"main", "missing", "fallback  ", "fallback"},
      {"nosection", "name", nullptr, ""},
      {"Other", "; comment", "d", "d"},
  };
  for (const Case& c : cases) {
    char buf[64];
    DWORD n = plat::shell::GetPrivateProfileStringA(c.section, c.key, c.def, buf, sizeof buf, file.c_str());
    EXPECT_STREQ(buf, c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(n, std::strlen(c.expected));
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  char buf[16];
  EXPECT_EQ(plat::shell::GetPrivateProfileStringA("a", "b", "def", buf, sizeof buf, path("none.ini").c_str()), 3u);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(plat::shell::GetPrivateProfileIntA("a", "b", 9, path("none.ini").c_str()), 9u);
}

TEST_F(ProfileTest, ReadsIntegersWhateverTheText) {
  write("a.ini", kSample);
  const std::string file = path("a.ini");
  struct Case {
    const char* key;
    UINT expected;
  } cases[] = {{"count", 42}, {"neg", static_cast<UINT>(-5)}, {"hex", 31}, {"word", 0}, {"missing", 77}};
  for (const Case& c : cases)
    EXPECT_EQ(plat::shell::GetPrivateProfileIntA("main", c.key, 77, file.c_str()), c.expected) << c.key;
}

TEST_F(ProfileTest, CutValuesNeverSplitACharacter) {
  write("a.ini", "[s]\nk=ab\xC3\xA9z\n");  // "abéz"
  char buf[4];
  DWORD n = plat::shell::GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, path("a.ini").c_str());
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(buf, "ab");
  char buf5[5];
  n = plat::shell::GetPrivateProfileStringA("s", "k", "", buf5, sizeof buf5, path("a.ini").c_str());
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buf5, "ab\xC3\xA9");
}

TEST_F(ProfileTest, ListsSectionsKeysAndSectionLines) {
  write("a.ini", kSample);
  const std::string file = path("a.ini");
  char buf[512];
  DWORD n = plat::shell::GetPrivateProfileStringA(nullptr, nullptr, nullptr, buf, sizeof buf, file.c_str());
  EXPECT_EQ(split_list(buf, n), (std::vector<std::string>{"Main", "Other"}));
  n = plat::shell::GetPrivateProfileStringA("other", nullptr, nullptr, buf, sizeof buf, file.c_str());
  EXPECT_EQ(split_list(buf, n), (std::vector<std::string>{"k"}));
  n = plat::shell::GetPrivateProfileSectionA("MAIN", buf, sizeof buf, file.c_str());
  EXPECT_EQ(split_list(buf, n),
            (std::vector<std::string>{"Name=Plain value", "quoted=\"  spaced  \"", "single='x'", "count=42",
                                      "neg=-5", "hex=0x1F", "word=abc", "flag"}));
  EXPECT_EQ(buf[n], 0);
}

TEST_F(ProfileTest, CutListsEndWithTwoZerosInsideTheBuffer) {
  write("a.ini", "[s]\nalpha=1\nbeta=2\na\nlonger\n");
  struct Case {
    DWORD size;
    DWORD expected;
    const char* first;
  } cases[] = {{10, 8, "alpha=1"}, {9, 7, "alpha=1"}, {4, 2, "al"}, {2, 0, ""}};
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    DWORD n = plat::shell::GetPrivateProfileSectionA("s", buf, c.size, path("a.ini").c_str());
    EXPECT_EQ(n, c.expected) << c.size;
    EXPECT_EQ(buf[c.size - 2], 0);
    EXPECT_EQ(buf[c.size - 1], 0);
    EXPECT_EQ(buf[c.size], 'x');
    EXPECT_STREQ(buf, c.first);
  }
  // The first name fills the buffer exactly; the second does not fit.
  write("b.ini", "[s]\na=1\nlonger=2\n");
  char keys[4];
  std::memset(keys, 'x', sizeof keys);
  DWORD n = plat::shell::GetPrivateProfileStringA("s", nullptr, nullptr, keys, 3, path("b.ini").c_str());
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(std::string(keys, 4), std::string("a\0\0x", 4));
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  write("a.ini", kSample);
  const std::string file = path("a.ini");
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("main", "COUNT", "43", file.c_str()));
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("other", "new", "n", file.c_str()));
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("Third", "t", "3", file.c_str()));
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("main", "word", nullptr, file.c_str()));
  std::string text = read("a.ini");
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF; settings\r\n[Main]\r\nName = Plain value  \r\n", 0), 0u) << text;
  EXPECT_NE(text.find("COUNT=43\r\n"), std::string::npos);
  EXPECT_EQ(text.find("count=42"), std::string::npos);
  EXPECT_EQ(text.find("word=abc"), std::string::npos);
  EXPECT_NE(text.find("; comment=1\r\nk=v\r\nnew=n\r\n[main]"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\n[Third]\r\nt=3\r\n"), std::string::npos) << text;
  EXPECT_EQ(plat::shell::GetPrivateProfileIntA("main", "count", 0, file.c_str()), 43u);

  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("OTHER", nullptr, nullptr, file.c_str()));
  text = read("a.ini");
  EXPECT_EQ(text.find("k=v"), std::string::npos);
  EXPECT_NE(text.find("[main]\r\nname=second"), std::string::npos);
  // Only the file itself is left: the temporary files were renamed.
  EXPECT_EQ(entries(), std::vector<std::string>{"a.ini"});
}

TEST_F(ProfileTest, CreatesAMissingFileAndFindsItWithoutCase) {
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("S", "k", "1", path("New.INI").c_str()));
  EXPECT_EQ(read("New.INI"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(plat::shell::GetPrivateProfileIntA("s", "K", 0, path("new.ini").c_str()), 1u);
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("s", "k", "2", path("NEW.ini").c_str()));
  EXPECT_EQ(entries(), std::vector<std::string>{"New.INI"});
  EXPECT_EQ(read("New.INI"), "[S]\r\nk=2\r\n");
}

TEST_F(ProfileTest, KeepsUnixLineEnds) {
  write("a.ini", "[s]\nk=1\n");
  ASSERT_TRUE(plat::shell::WritePrivateProfileStringA("s", "j", "2", path("a.ini").c_str()));
  EXPECT_EQ(read("a.ini"), "[s]\nk=1\nj=2\n");
}

TEST_F(ProfileTest, RefusesReadOnlyFilesAndBadTextWithoutChangingTheFile) {
  write("ro.ini", "[s]\nk=1\n");
  ASSERT_EQ(chmod(path("ro.ini").c_str(), 0444), 0);
  errno = 0;
  EXPECT_FALSE(plat::shell::WritePrivateProfileStringA("s", "k", "2", path("ro.ini").c_str()));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(read("ro.ini"), "[s]\nk=1\n");

  write("a.ini", "[s]\nk=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } bad[] = {{"s", "k", "two\nlines"}, {"s", "a=b", "1"}, {"s]", "k", "1"}, {"s", " ", "1"}};
  for (const Case& c : bad) {
    errno = 0;
    EXPECT_FALSE(plat::shell::WritePrivateProfileStringA(c.section, c.key, c.value, path("a.ini").c_str()));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(read("a.ini"), "[s]\nk=1\n");
  EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ProfileTest, UserConfigPathFollowsXdg) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  std::string real;
  ASSERT_TRUE(plat::shell::profile_user_config_path("debugr.ini", true, real));
  EXPECT_EQ(real, m_dir + "/ozv/debugr.ini");
  struct stat st {};
  EXPECT_EQ(stat((m_dir + "/ozv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
