#include "core/src/api/config/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::program_path;
using ozv_test::read_all;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_deinit();
    t.write("user.cfg", "[Main]\nCount=7\nRatio=1.5\nList=1, 2\nBases=0x10,010\n[DEBUGR]\nconsole=1\n");
    configuration_main_file_set(main().c_str());
  }
  void TearDown() override {
    config_deinit();
    configuration_main_file_set(nullptr);
  }
  std::string main() const { return program_path(t, "user.cfg"); }
  std::string p(const std::string& name) const { return program_path(t, name); }
  TempFolder t;
};

TEST_F(ConfigTest, TypedGettersReadTheMainFile) {
  int count = 0;
  EXPECT_EQ(configuration_int_get("main", "count", &count), 0);
  EXPECT_EQ(count, 7);
  double ratio = 0;
  EXPECT_EQ(configuration_float_get_private("Main", "Ratio", &ratio, nullptr, 0), 0);
  EXPECT_EQ(ratio, 1.5);
  int missing = 42;
  EXPECT_EQ(configuration_int_get("Main", "None", &missing), 0);
  EXPECT_EQ(missing, 42);
  char text[32] = "unchanged";
  EXPECT_EQ(configuration_string_get("Nope", "x", text, sizeof text), 0);
  EXPECT_STREQ(text, "unchanged");
}

TEST_F(ConfigTest, ArraysFillEveryElement) {
  int four[4] = {9, 9, 9, 9};
  EXPECT_EQ(configuration_int_array_get_private("Main", "List", four, 4, nullptr, 0), 0);
  EXPECT_EQ(std::vector<int>(four, four + 4), (std::vector<int>{1, 2, 0, 0}));
  int two[2] = {};
  configuration_int_array_get_private("Main", "Bases", two, 2, nullptr, 0);
  EXPECT_EQ(two[0], 16);
  EXPECT_EQ(two[1], 8);
  double d[3] = {5, 5, 5};
  configuration_float_array_get_private("Main", "List", d, 3, nullptr, 0);
  EXPECT_EQ(d[2], 0.0);
  int untouched[2] = {3, 3};
  configuration_int_array_get_private("Main", "None", untouched, 2, nullptr, 0);
  EXPECT_EQ(untouched[0], 3);
}

TEST_F(ConfigTest, TheReportersSectionIsRefused) {
  ReportCapture reports;
  int console = 5;
  configuration_int_get("debugr", "console", &console);
  EXPECT_EQ(console, 5);
  EXPECT_TRUE(reports.contains("_stricmp (pszSection, \"DEBUGR\") != 0"));
}

TEST_F(ConfigTest, NullArgumentsAreReported) {
  ReportCapture reports;
  int i = 0;
  double d = 0;
  char s[4];
  EXPECT_EQ(configuration_int_get_private(nullptr, "k", &i, nullptr, 0), -1);
  EXPECT_EQ(configuration_float_get_private("s", nullptr, &d, nullptr, 0), -1);
  EXPECT_EQ(configuration_int_array_get_private("s", "k", &i, 0, nullptr, 0), -1);
  EXPECT_EQ(configuration_float_array_get_private("s", "k", nullptr, 1, nullptr, 0), -1);
  EXPECT_EQ(configuration_string_get_private("s", "k", s, 0, nullptr, 0), 0);
  for (const char* getter : {"configuration_int_get_private", "configuration_float_get_private",
                             "configuration_int_array_get_private", "configuration_float_array_get_private",
                             "configuration_string_get_private"})
    EXPECT_TRUE(reports.contains(std::string("passed to ") + getter)) << getter;
  EXPECT_EQ(configuration_get_index_section_count(nullptr, nullptr), 0);
  EXPECT_TRUE(reports.contains("Null Section passed to configuration_get_index_section_count"));
}

TEST_F(ConfigTest, StringsExpandTokensAndCollapseDoubledQuotes) {
  t.write("a.cfg",
          "[Strings]\nTitle=Cub\nLoop=%Loop%\n[S]\nname=%Title% V2\nodd=%Nothing% here\n"
          "quote=\"say \"\"hi\"\" now\"\nself=%Loop%\n");
  t.write("fx.fx", "[S]\nname=%Title% V2\n");
  struct Case {
    const char* file;
    int type;
    const char* key;
    const char* text;
  } cases[] = {
      {"a.cfg", 0, "name", "Cub V2"},
      {"a.cfg", 0, "odd", "%Nothing% here"},
      {"a.cfg", 0, "quote", "say \"hi\" now"},
      {"a.cfg", 0, "self", "%Loop%"},
      {"fx", TYPE_FX, "name", "%Title% V2"},
  };
  for (const Case& c : cases) {
    char buf[128];
    const int n = configuration_string_get_private("S", c.key, buf, sizeof buf, p(c.file).c_str(), c.type);
    EXPECT_STREQ(buf, c.text) << c.key;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.key;
  }
}

TEST_F(ConfigTest, WritesDropTheCachedReader) {
  int count = 0;
  configuration_int_get("Main", "Count", &count);
  ASSERT_EQ(configuration_int_set("Main", "Count", 8), 0);
  configuration_int_get("Main", "Count", &count);
  EXPECT_EQ(count, 8);
  ASSERT_EQ(configuration_float_set("Main", "Ratio", 2.25), 0);
  const int values[3] = {1, -2, 3};
  ASSERT_EQ(configuration_int_array_set("Main", "Arr", values, 3), 0);
  const std::string text = read_all(t.path() / "user.cfg");
  EXPECT_NE(text.find("Ratio=2.250000"), std::string::npos);
  EXPECT_NE(text.find("Arr=1,-2,3"), std::string::npos);
}

TEST_F(ConfigTest, TheCacheKeepsFiveReadersAndIgnoresChangesOnDisk) {
  for (int i = 0; i < 6; ++i) t.write("f" + std::to_string(i) + ".cfg", "[S]\nv=" + std::to_string(i) + "\n");
  auto read = [&](int i) {
    int v = -1;
    configuration_int_get_private("S", "v", &v, p("f" + std::to_string(i) + ".cfg").c_str(), 0);
    return v;
  };
  EXPECT_EQ(read(0), 0);
  t.write("f0.cfg", "[S]\nv=100\n");
  EXPECT_EQ(read(0), 0);  // still the cached text
  for (int i = 1; i <= 5; ++i) read(i);
  EXPECT_EQ(read(0), 100);  // evicted by the sixth file, parsed again
  purge_reader(p("f0.cfg").c_str());
  t.write("f0.cfg", "[S]\nv=200\n");
  EXPECT_EQ(read(0), 200);
}

TEST_F(ConfigTest, ReadOnlyFilesAreWrittenAndStayReadOnly) {
  t.write("ro.cfg", "[S]\nk=1\n");
  ASSERT_EQ(file_set_attributes(ATTR_READONLY, p("ro.cfg").c_str()), 0);
  EXPECT_EQ(configuration_int_set_private("S", "k", 2, p("ro.cfg").c_str(), 0), 0);
  int k = 0;
  configuration_int_get_private("S", "k", &k, p("ro.cfg").c_str(), 0);
  EXPECT_EQ(k, 2);
  DWORD flags = 0;
  ASSERT_EQ(file_attributes_get(&flags, 0, p("ro.cfg").c_str()), 0);
  EXPECT_TRUE(flags & ATTR_READONLY);
  EXPECT_EQ(configuration_int_set_private("S", "k", 2, p("nofolder\\x.cfg").c_str(), 0), -1);
}

TEST_F(ConfigTest, FlightFilesAreNotWrittenHere) {
  ReportCapture reports;
  EXPECT_EQ(WriteProfileStringCFG("S", "k", "v", p("flight").c_str(), TYPE_FLIGHT), -1);
  EXPECT_FALSE(std::filesystem::exists(t.path() / "flight.FLT"));
  EXPECT_TRUE(reports.contains("Flight files should be saved through api's in flight\\loader.cpp"));
}

TEST_F(ConfigTest, ExistenceAndIndexedSections) {
  t.write("effect.fx", "[Emitter.0]\n[Emitter.1]\nk=1\n[Emitter.3]\n");
  EXPECT_EQ(configuration_get_index_section_count("Emitter", p("effect").c_str()), 2);
  EXPECT_EQ(configuration_key_exists_private("Emitter.1", "K", p("effect.fx").c_str(), 0), 1);
  EXPECT_EQ(configuration_key_exists_private("Emitter.0", "k", p("effect.fx").c_str(), 0), 0);
  EXPECT_EQ(configuration_section_exists_private("emitter.3", p("effect.fx").c_str(), 0), 1);
  EXPECT_EQ(configuration_section_exists_private("Emitter.2", p("effect.fx").c_str(), 0), 0);
  t.write("user.cfg", "[Weather]\nClouds=1\n");
  config_flush(nullptr);
  EXPECT_EQ(weather_config_key_exists("clouds"), 1);
  EXPECT_EQ(weather_config_key_exists("rain"), 0);
}

TEST_F(ConfigTest, ProfileWrappersReadWithoutTheCache) {
  t.write("p.ini", "[S]\na=1\nb=two\n[Empty]\n");
  char buf[64];
  EXPECT_EQ(profile_read_string("S", "b", "", buf, sizeof buf, p("p.ini").c_str()), 3);
  EXPECT_STREQ(buf, "two");
  const int n = profile_read_section("S", buf, sizeof buf, p("p.ini").c_str());
  EXPECT_EQ(std::string(buf, n), std::string("a=1\0b=two\0", 10));
  EXPECT_EQ(profile_read_section("Empty", buf, sizeof buf, p("p.ini").c_str()), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(profile_read_int("Main", "Count", 0), 7);
  EXPECT_EQ(profile_write_string(nullptr, nullptr, nullptr, p("p.ini").c_str()), 1);
}

}  // namespace
