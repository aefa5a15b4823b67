#include "core/src/scenery/frontend/activelist.h"

#include <gtest/gtest.h>

#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/filehandlecache.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::SceneryDataScope;

struct ActiveListScope : SceneryDataScope {
  ActiveListScope() { fe_texture_directories_ensure(); }
  ~ActiveListScope() { file_list_reset(); }
  // A copy of a fixture at A/Scenery/<name>.bgl; its program path.
  std::string file(const std::string& name, const char* fixture = "area_new") const {
    scenery("A/Scenery/" + name + ".bgl", fixture);
    return program("A\\Scenery\\" + name + ".bgl");
  }
};

const std::uint32_t kNoLevels[BGL_LEVEL_MASK_SLOTS] = {};

TEST(ActiveFileList, RequestKindsSelectTheirContentAndReportTheUnsupported) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t section;
    std::uint64_t mask;
    const char* report;  // nullptr: none
  };
  const Case cases[] = {
      {1, 0, 0x3, nullptr},         {5, 0, 0x40, nullptr},  {6, 0, 0x80, nullptr},   {7, 0, 0x8, nullptr},
      {10, 0, 0x8, nullptr},        {11, 0, 0x2, nullptr},  {12, 0, 0x2, nullptr},   {16, 0, 0x20, nullptr},
      {21, 0, 0x200, nullptr},      {22, 0, 0x200, nullptr}, {25, 0, 0x400, nullptr},
      {101, 103, 0x20000000, nullptr},
      {102, 999, 0, "does not know how to load"},
      {15, 0, 0, "Old unsupported data type request"},
      {17, 0, 0, "Old unsupported data type request"},
      {3, 0, ~std::uint64_t{0}, "Unknown data type request"},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    EXPECT_EQ(file_contents_from_request_type(c.kind, c.section), c.mask) << c.kind;
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR, c.report ? c.report : ""), c.report ? 1 : 0) << c.kind;
  }
}

TEST(ActiveFileList, AddingKeepsOneSlotPerPathAndGrowsByFifty) {
  ActiveListScope inst;
  const std::string first = inst.file("f0");
  ASSERT_EQ(add_file_to_list(first.c_str(), 5, 0, kNoLevels), 1);
  const std::uint32_t id = file_list_slot(0).file_id;
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "is already in the filelist"}});
    EXPECT_EQ(add_file_to_list(first.c_str(), 5, 0, kNoLevels), 1);
  }
  EXPECT_EQ(file_list_count(), 1u);
  EXPECT_EQ(file_list_max(), 50u);
  EXPECT_EQ(file_list_slot(0).file_id, id);

  struct Step {
    std::uint32_t files;
    std::uint32_t max;
  };
  const Step steps[] = {{50, 50}, {51, 100}, {100, 100}, {101, 150}};
  std::uint32_t n = 1;
  for (const Step& s : steps) {
    for (; n < s.files; ++n) ASSERT_EQ(add_file_to_list(inst.file("f" + std::to_string(n)).c_str(), 5, 0, kNoLevels), 1);
    EXPECT_EQ(file_list_count(), s.files);
    EXPECT_EQ(file_list_max(), s.max) << s.files;
  }
  EXPECT_EQ(file_list_slot(100).file_id, id + 100);
}

TEST(ActiveFileList, HigherLayersComeFirstWhateverTheOrderOfAddition) {
  ActiveListScope inst;
  const std::int32_t layers[] = {10, 20, 10, 20, 0};
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(add_file_to_list(inst.file("l" + std::to_string(i)).c_str(), layers[i], 0, kNoLevels), 1);
  FileListReadLock read;
  const std::uint32_t* order = file_list_order();
  const std::vector<std::uint32_t> got(order, order + file_list_count());
  EXPECT_EQ(got, (std::vector<std::uint32_t>{1, 3, 0, 2, 4}));
}

TEST(ActiveFileList, FileIdsFollowNamesInAnyCaseAndKeepRisingAfterAReset) {
  ActiveListScope inst;
  const std::string a = inst.file("Mixed");
  ASSERT_EQ(add_file_to_list(a.c_str(), 1, 0, kNoLevels), 1);
  const std::uint32_t id = file_list_slot(0).file_id;
  std::string upper = a;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string dotted = inst.program("A\\Scenery\\..\\Scenery\\mixed.bgl");
  EXPECT_EQ(fe_get_fileid_from_filename(upper.c_str()), id);
  EXPECT_EQ(fe_get_fileid_from_filename(dotted.c_str()), id);
  char name[300];
  fe_get_filename_from_fileid(id, name, sizeof name);
  EXPECT_EQ(std::string(name), a);
  fe_get_filename_from_fileid(id + 1000, name, sizeof name);
  EXPECT_EQ(std::string(name), "");

  struct Bad {
    const char* name;
    const char* report;
  };
  const std::string missing = inst.program("A\\Scenery\\none.bgl");
  const Bad bad[] = {{nullptr, "Filename is NULL"}, {"", "Filename is Empty"}, {missing.c_str(), "Did not filename!"}};
  for (const Bad& b : bad) {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, b.report}});
    EXPECT_EQ(fe_get_fileid_from_filename(b.name), 0u) << b.report;
  }

  file_list_reset();
  EXPECT_EQ(file_list_count(), 0u);
  EXPECT_EQ(file_list_max(), 0u);
  ASSERT_EQ(add_file_to_list(a.c_str(), 1, 0, kNoLevels), 1);
  EXPECT_GT(file_list_slot(0).file_id, id);
}

TEST(ActiveFileList, EntriesSummariseTheirFileAndTextureFolder) {
  ActiveListScope inst;
  inst.root().mkdir("A/Texture");
  const std::string fresh = inst.file("new");
  const std::string old = inst.file("old", "old_library");
  std::uint32_t levels[BGL_LEVEL_MASK_SLOTS] = {};
  levels[2] = 0x30;
  ASSERT_EQ(add_file_to_list(fresh.c_str(), 1, 0, levels), 1);
  ASSERT_EQ(add_file_to_list(old.c_str(), 1, 0, kNoLevels), 1);

  const FILE_LIST_ENTRY& n = file_list_slot(0);
  EXPECT_TRUE(n.info.new_generation);
  EXPECT_EQ(n.info.bounds, BGL_BOUNDS_NEVER);
  EXPECT_EQ(n.info.level_masks[2], 0x30u);
  EXPECT_EQ(n.stamp, 0x00C0FFEEu);
  EXPECT_EQ(n.section_count, 2u);
  EXPECT_EQ(std::string(n.area_folder), inst.program("A"));
  EXPECT_TRUE(n.library.empty());
  char folder[300] = "";
  ASSERT_NE(n.texture_directory_id, 0);
  fe_get_texture_directory(static_cast<std::uint32_t>(n.texture_directory_id), folder, sizeof folder);
  EXPECT_EQ(std::string(folder), inst.program("A\\Texture"));

  const FILE_LIST_ENTRY& o = file_list_slot(1);
  EXPECT_FALSE(o.info.new_generation);
  EXPECT_EQ(o.info.bounds.north, 5289814);
  EXPECT_EQ(o.texture_directory_id, n.texture_directory_id);
  ASSERT_EQ(o.library.size(), 2u);
  EXPECT_EQ(o.library[1].offset - o.library[0].offset, 20u);
  EXPECT_EQ(o.library[0].guid[0], 0x11);
  EXPECT_EQ(o.library[1].guid[15], 0x22);
  EXPECT_EQ(o.library[1].offset, o.file_size);
}

TEST(ActiveFileList, CellRequestsBringInOnlyFilesWithTheSectionAndLevels) {
  ActiveListScope inst;
  // Cached lists name files without the scenery type's extension.
  inst.file("plain");
  const std::string plain = inst.program("A\\Scenery\\plain");
  inst.scenery("B/Scenery/terrain.bgl", "terrain_new");
  const std::string terrain = inst.program("B\\Scenery\\terrain");
  inst.config("[Area.001]\nLocal=" + inst.program("A") + "\nLayer=3\n[Area.002]\nLocal=" + inst.program("B") +
              "\nLayer=4\n");
  process_scenery_config_file();
  ASSERT_EQ(scenery_areas().size(), 2u);
  const SCENERY_AREA& b = scenery_areas()[1];
  ASSERT_NE(b.level_masks[2], 0u);
  struct Case {
    std::uint32_t section;
    std::uint32_t levels;
    std::vector<std::string> added;  // in layer order
  };
  const Case cases[] = {
      {103, 0, {}},
      {103, ~b.level_masks[2], {}},
      {103, b.level_masks[2], {terrain}},
      {101, ~0u, {terrain, plain}},
  };
  for (const Case& c : cases) {
    update_filelist_common(nullptr, &b.cells, 101, c.section, c.levels);
    FileListReadLock read;
    std::vector<std::string> got;
    for (std::uint32_t i = 0; i < file_list_count(); ++i) got.push_back(file_list_slot(file_list_order()[i]).path);
    for (std::string& g : got)
      for (char& ch : g) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<std::string> want = c.added;
    for (std::string& w : want)
      for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(got, want) << c.section << " " << c.levels;
  }
  EXPECT_EQ(file_list_slot(0).layer, 4);
}

TEST(ActiveFileList, ANewReaderWaitsWhileAWriterIsPending) {
  std::string log;
  std::mutex logLock;
  auto note = [&](char c) {
    std::lock_guard<std::mutex> hold(logLock);
    log += c;
  };
  file_list_acquire_read();
  std::thread writer([&] {
    file_list_acquire_write();
    note('W');
    file_list_release_write();
  });
  while (file_list_gate_waiting().writers == 0) std::this_thread::yield();
  std::thread reader([&] {
    file_list_acquire_read();
    note('R');
    file_list_release_read();
  });
  while (file_list_gate_waiting().readers == 0) std::this_thread::yield();
  note('0');
  file_list_release_read();
  writer.join();
  reader.join();
  EXPECT_EQ(log, "0WR");
}

TEST(ActiveFileList, ReadersNeverSeeAHalfAddedFile) {
  ActiveListScope inst;
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) files.push_back(inst.file("t" + std::to_string(i)));
  std::thread writer([&] {
    for (const std::string& f : files) add_file_to_list(f.c_str(), 1, 0, kNoLevels);
  });
  for (int round = 0; round < 200; ++round) {
    FileListReadLock read;
    const std::uint32_t n = file_list_count();
    for (std::uint32_t i = 0; i < n; ++i) {
      ASSERT_EQ(file_list_slot(i).file_status, FILE_STATUS_IN_LIST);
      ASSERT_NE(file_list_slot(i).file_id, 0u);
    }
  }
  writer.join();
  EXPECT_EQ(file_list_count(), 20u);
}

}  // namespace

namespace {

TEST(ActiveFileList, AFrontEndResetEmptiesTheListAndTheHandleCache) {
  ActiveListScope inst;
  const std::string f = inst.file("r");
  inst.config("[Area.001]\nLocal=" + inst.program("A") + "\n");
  ASSERT_EQ(add_file_to_list(f.c_str(), 1, 0, kNoLevels), 1);
  fe_file_handle_cache().Open(file_list_slot(0))->Release();
  EXPECT_EQ(fe_file_handle_cache().Stats().cached, 1u);
  fe_reset_modules();
  EXPECT_EQ(file_list_count(), 0u);
  EXPECT_EQ(fe_file_handle_cache().Stats().cached, 0u);
}

}  // namespace
