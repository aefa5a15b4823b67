#include "core/src/scenery/frontend/texturedirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/src/scenery/frontend/requests.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::TempFolder;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

class TextureDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fe_texture_directories_free();
    fe_set_texture_path_dir("Texture");
    fe_texture_directories_ensure();
  }
  void TearDown() override { fe_texture_directories_free(); }
  TempFolder t{true};  // names relative to it, as the program's folder
};

TEST_F(TextureDirectoriesTest, FoldersGetIdsReferencesAndNewGenerations) {
  ozv_test::ReportCapture reports;
  t.mkdir("Area1/Texture");
  t.mkdir("Area2/Texture");
  t.write("Area1/file.bmp", "x");
  const std::string area1 = std::string("Area1\\Texture");
  EXPECT_EQ(add_texture_directory(area1.c_str(), -1), 2u);
  EXPECT_EQ(add_texture_directory(upper(area1).c_str(), -1), 2u);
  EXPECT_EQ(fe_texture_directory_references(2), 2);
  EXPECT_EQ(add_texture_directory(std::string("Area1\\file.bmp").c_str(), -1), 0u);
  EXPECT_EQ(add_texture_directory(std::string("Missing").c_str(), -1), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR), 0);
  EXPECT_TRUE(fe_release_texture_directory(2));
  EXPECT_TRUE(fe_release_texture_directory(2));
  EXPECT_FALSE(fe_release_texture_directory(2));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "Invalid Texture Index!"), 1);
  EXPECT_EQ(add_texture_directory(std::string("Area2\\Texture").c_str(), -1), 4098u);
  // A full path stays one.
  const std::uint32_t full = add_texture_directory((t.program() + "\\Area1\\Texture").c_str(), -1);
  char buffer[260];
  fe_get_texture_directory(full, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), t.program() + "\\Area1\\Texture");
}

TEST_F(TextureDirectoriesTest, DefaultSlotsAndRefusedPaths) {
  ozv_test::ReportCapture reports;
  t.mkdir("Area1/Texture");
  const std::string area1 = std::string("Area1\\Texture");
  char buffer[260];
  fe_get_texture_directory(0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Texture");
  EXPECT_FALSE(fe_add_ref_texture_directory(1));
  EXPECT_EQ(add_texture_directory(area1.c_str(), 1), 1u);
  EXPECT_TRUE(fe_add_ref_texture_directory(1));
  EXPECT_EQ(add_texture_directory(area1.c_str(), 2), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "DEFAULT_TEXTURE_PATHS"), 1);
  t.mkdir(std::string(250, 'b') + "/Texture");
  const std::string tooLong(280, 'a');
  const std::string nearLimit = std::string(250, 'b') + "\\Texture";  // 258: past the slot's 255
  EXPECT_EQ(add_texture_directory(tooLong.c_str(), -1), 0u);
  EXPECT_EQ(add_texture_directory(nearLimit.c_str(), -1), 0u);
  EXPECT_EQ(add_texture_directory("", -1), 0u);
}

TEST_F(TextureDirectoriesTest, PathBufferMustHoldThePathAndItsEnd) {
  ozv_test::ReportCapture reports;
  t.mkdir("Area1/Texture");
  const std::uint32_t id = add_texture_directory(std::string("Area1\\Texture").c_str(), -1);
  char full[260];
  fe_get_texture_directory(id, full, sizeof full);
  const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(full));
  ASSERT_GT(length, 0u);
  char buffer[260];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(fe_get_texture_directory(id, buffer, length + 1), 1);
  EXPECT_STREQ(buffer, full);
  EXPECT_EQ(fe_get_texture_directory(id, buffer, length), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "Path buffer is not large enough!"), 1);
}

TEST_F(TextureDirectoriesTest, SearchPathsHoldUpToEightValidIds) {
  ozv_test::ReportCapture reports;
  IFeSearchPath* path = nullptr;
  ASSERT_EQ(fe_create_search_path(&path), S_OK);
  EXPECT_EQ(path->AddDirectoryByID(1), E_FAIL);  // stale or unset: refused
  EXPECT_EQ(path->GetDirectoryCount(), 0u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(path->AddDirectoryByID(0), S_OK);
  EXPECT_EQ(fe_texture_directory_references(0), 9);
  EXPECT_EQ(path->AddDirectoryByID(0), E_FAIL);
  char buffer[32];
  std::uint32_t id = 99;
  EXPECT_EQ(path->GetDirectory(8, buffer, sizeof buffer), E_FAIL);
  EXPECT_EQ(path->GetDirectoryID(8, &id), E_FAIL);
  EXPECT_EQ(path->GetDirectoryID(7, &id), S_OK);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(path->Release(), 0);
  EXPECT_EQ(fe_texture_directory_references(0), 1);
  EXPECT_EQ(fe_create_search_path(nullptr), E_FAIL);
  EXPECT_TRUE(reports.contains("Exceeded search path directory limit"));
  EXPECT_TRUE(reports.contains("Null search path pointer"));
}

class TextureRequestTest : public ozv_test::FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    fe_texture_directories_free();
    fe_set_texture_path_dir("Texture");
    fe_texture_directories_ensure();
  }
  void TearDown() override {
    FrontEndFixture::TearDown();
    fe_texture_directories_free();
  }
};

std::uint32_t g_pathCount = 0;
std::uint32_t g_firstId = 99;
void CheckPath(FE_REQUEST* request, int) {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  g_pathCount = r->search_path->GetDirectoryCount();
  r->search_path->GetDirectoryID(0, &g_firstId);
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}

TEST_F(TextureRequestTest, WithoutAPathTheDefaultFolderIsSearchedAndReleasedAtTheEnd) {
  ProcessorsScope p;
  p->texture = &CheckPath;
  ozv_test::ReportCapture reports;
  EXPECT_EQ(fe_load_texture_request(nullptr, "", 0, 0, 0, 0, &fe_request_complete, nullptr, 0), 0u);
  EXPECT_EQ(fe_load_texture_request(nullptr, nullptr, 0, 0, 0, 0, &fe_request_complete, nullptr, 0), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERROR, "Passed in NULL or empty filename; REQUEST ABORTED"), 2);
  const DWORD id = fe_load_texture_request(nullptr, "a.bmp", 0, 0, 0, 0, &fe_request_complete, nullptr, 0);
  ASSERT_NE(id, 0u);
  fe_wait(id);
  EXPECT_EQ(g_pathCount, 1u);
  EXPECT_EQ(g_firstId, 0u);
  EXPECT_EQ(fe_texture_directory_references(0), 1);
}

}  // namespace
