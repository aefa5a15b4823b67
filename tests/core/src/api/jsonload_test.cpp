#include "core/src/api/jsonload.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

using ozv_test::program_path;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

TEST(JsonLoadTest, AFileLoadsIntoTheValueTree) {
  TempFolder t;
  t.write("fonts/fonts.json", "// the fonts\n{\"fonts\": [{\"name\": \"Arial\", \"size\": 12}]}\n");
  Json::Value root;
  EXPECT_EQ(json_load_file(program_path(t, "fonts\\fonts.json").c_str(), &root), 0);
  EXPECT_EQ(root["fonts"][0]["name"].asString(), "Arial");
  EXPECT_EQ(root["fonts"][0]["size"].asInt(), 12);
}

TEST(JsonLoadTest, MissingAndDamagedFilesAreReportedAndLeaveTheValue) {
  TempFolder t;
  t.write("bad.json", "{\"a\": [1, 2}");
  ReportCapture reports;
  Json::Value root("kept");
  EXPECT_NE(json_load_file(program_path(t, "none.json").c_str(), &root), 0);
  EXPECT_TRUE(reports.contains("Cannot open file"));
  const std::string bad = program_path(t, "bad.json");
  EXPECT_EQ(json_load_file(bad.c_str(), &root), -1);
  EXPECT_TRUE(reports.contains("Cannot read json file " + bad + ". Error:"));
  EXPECT_EQ(root.asString(), "kept");
}

TEST(JsonLoadTest, DeepNestingIsRefusedNotRecursedInto) {
  ReportCapture reports;
  const std::string deep(100000, '[');
  Json::Value root;
  EXPECT_EQ(json_parse(deep.data(), deep.size(), "deep", &root), -1);
}
