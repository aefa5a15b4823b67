#include "core/src/scenery/frontend/textureload.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/files/memstream.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/src/scenery/frontend/texture_outcome.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::g_textureOutcome;

class TextureLoadTest : public ozv_test::FrontEndFixture {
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
  ozv_test::TempFolder t{true};
};

TEST_F(TextureLoadTest, SearchTriesDirectoriesLastFirstAndReadsTheFoundFileOnTheBackgroundThread) {
  ProcessorsScope p;
  p->texture = &load_texture_process;
  ozv_test::ReportCapture reports;
  // The bitmap is shorter than the longest header.
  const std::string bmp = ozv_test::bmp_file({});
  const std::string dds = ozv_test::dds_file({});
  t.write("First/a.BMP", bmp);
  t.write("Last/a.DDS", dds);
  t.write("First/b.dds", dds);
  t.mkdir("Last/folder.dds");
  IFeSearchPath* path = nullptr;
  ASSERT_EQ(fe_create_search_path(&path), S_OK);
  ASSERT_EQ(path->AddDirectory((t.program() + "\\First").c_str()), S_OK);
  ASSERT_EQ(path->AddDirectory((t.program() + "\\Last\\").c_str()), S_OK);
  std::uint32_t first = 0, last = 0;
  path->GetDirectoryID(0, &first);
  path->GetDirectoryID(1, &last);
  IFeSearchPath* empty = nullptr;
  ASSERT_EQ(fe_create_search_path(&empty), S_OK);

  struct Case {
    IFeSearchPath* path;
    const char* name;
    std::uint8_t option;
    std::uint32_t state;
    const char* found;  // below the folder
    std::uint32_t directory;
    std::uint8_t otherUsed;
  } cases[] = {
      {path, "a.BMP", 1, FE_STATE_DONE, "\\Last\\a.DDS", last, 1},
      {path, "a.BMP", 0, FE_STATE_DONE, "\\First\\a.BMP", first, 0},
      {path, "b.dds", 1, FE_STATE_DONE, "\\First\\b.dds", first, 0},
      {path, "missing.dds", 1, FE_STATE_NOT_FOUND, nullptr, 0, 0},
      {path, "folder.dds", 0, FE_STATE_OPEN_FAILED, "\\Last\\folder.dds", last, 0},
      {empty, "a.BMP", 1, FE_STATE_NOT_FOUND, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.option ? " with the other extension" : ""));
    g_textureOutcome = ozv_test::TextureOutcome{};
    const int objects = texture_load_objects_in_use();
    const DWORD id = fe_load_texture_request(c.path, c.name, 0, 0, 0, 0xFFFFFFFF, &ozv_test::texture_outcome_take,
                                             nullptr, c.option);
    ASSERT_NE(id, 0u);
    fe_wait(id);
    const ozv_test::TextureOutcome& o = g_textureOutcome;
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(texture_load_objects_in_use(), objects);
    EXPECT_EQ(o.state, c.state);
    EXPECT_EQ(o.foundPath, c.found ? t.program() + c.found : std::string());
    EXPECT_EQ(o.directoryId, c.directory);
    EXPECT_EQ(o.otherUsed, c.otherUsed);
    if (c.state == FE_STATE_DONE) {
      EXPECT_TRUE(o.heapBlock);
      const std::string& file = (o.foundPath.back() | 0x20) == 's' ? dds : bmp;
      EXPECT_EQ(o.pixels, file.substr(file.size() - o.pixels.size()));
    }
  }
  EXPECT_EQ(reports.assertions(), 1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "smaller than 128 bytes"), 1);
  path->Release();
  empty->Release();
}

TEST_F(TextureLoadTest, WithoutASearchPathTheRequestIsNotFound) {
  ozv_test::ReportCapture reports;
  g_textureOutcome = ozv_test::TextureOutcome{};
  const std::uint32_t load[4] = {};
  load_texture_process(ozv_test::texture_request(load, &ozv_test::texture_outcome_take), 0);
  fe_process_pending_callbacks();
  EXPECT_EQ(g_textureOutcome.calls, 1);
  EXPECT_EQ(g_textureOutcome.state, FE_STATE_NOT_FOUND);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Search path is NULL"), 1);
}

TEST_F(TextureLoadTest, AReadThatCannotBeIssuedFinishesTheRequestOnceWithState9) {
  ozv_test::ReportCapture reports;
  g_textureOutcome = ozv_test::TextureOutcome{};
  const int objects = texture_load_objects_in_use();
  // Memory alone offers asynchronous reads it cannot make.
  static char bytes[256];
  IStream* memory = MemStream_Create(sizeof bytes, 0, bytes, sizeof bytes, nullptr, 0);
  ASSERT_NE(memory, nullptr);
  const std::uint32_t load[4] = {};
  TextureLoadStreamStart(memory, ozv_test::texture_request(load, &ozv_test::texture_outcome_take));
  fe_process_pending_callbacks();
  EXPECT_EQ(g_textureOutcome.calls, 1);
  EXPECT_EQ(g_textureOutcome.state, FE_STATE_READ_FAILED);
  EXPECT_EQ(texture_load_objects_in_use(), objects);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "ReadFileEx failed!"), 1);
}

}  // namespace
