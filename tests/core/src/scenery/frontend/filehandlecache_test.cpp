#include "core/src/scenery/frontend/filehandlecache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/text/apistr.h"
#include "core/src/api/window/paramedit.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/activelist.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

struct Files : ozv_test::SceneryDataScope {
  // An entry with `id` naming a copy of a fixture.
  FILE_LIST_ENTRY entry(std::uint32_t id) {
    scenery("A/Scenery/f" + std::to_string(id) + ".bgl", "area_new");
    FILE_LIST_ENTRY e;
    e.file_id = id;
    string_copy_n(e.path, program("A\\Scenery\\f" + std::to_string(id) + ".bgl").c_str(), sizeof e.path);
    return e;
  }
};

// References of a stream other than the one this call takes.
ULONG References(IStream* s) {
  s->AddRef();
  return s->Release();
}

TEST(FileHandleCache, ASecondReaderGetsACloneAndALaterOneTheCachedStream) {
  Files files;
  FileHandleCache cache;
  const FILE_LIST_ENTRY e = files.entry(1);
  IStream* first = cache.Open(e);
  ASSERT_NE(first, nullptr);
  IStream* second = cache.Open(e);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(References(first), 2u);
  EXPECT_EQ(References(second), 1u);
  FILE_HANDLE_CACHE_STATS s = cache.Stats();
  EXPECT_EQ(s.clones, 1u);
  EXPECT_EQ(s.hits, 1u);
  EXPECT_EQ(s.misses, 1u);
  EXPECT_EQ(s.cached, 1u);
  second->Release();
  first->Release();
  IStream* third = cache.Open(e);
  EXPECT_EQ(third, first);
  s = cache.Stats();
  EXPECT_EQ(s.hits, 2u);
  EXPECT_EQ(s.clones, 1u);
  third->Release();
}

TEST(FileHandleCache, CapacityDecidesWhatIsKeptAndWhatIsEvicted) {
  struct Case {
    const char* what;
    std::uint32_t capacity;
    std::vector<std::uint32_t> opens;
    std::uint32_t misses;
    std::uint32_t bumped;
    std::uint32_t cached;
  };
  const Case cases[] = {
      {"the least recently used goes", 2, {5, 6, 7}, 3, 1, 2},
      {"then it is missed again", 2, {5, 6, 7, 5}, 4, 2, 2},
      {"a touch keeps it", 2, {5, 6, 5, 7, 5}, 3, 1, 2},
      {"nothing kept", 0, {5, 5, 5}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    Files files;
    FileHandleCache cache(c.capacity);
    for (std::uint32_t id : c.opens) {
      IStream* s = cache.Open(files.entry(id));
      ASSERT_NE(s, nullptr) << c.what;
      if (c.capacity == 0) {
        EXPECT_EQ(References(s), 1u) << c.what;
      }
      s->Release();
    }
    const FILE_HANDLE_CACHE_STATS s = cache.Stats();
    EXPECT_EQ(s.misses, c.misses) << c.what;
    EXPECT_EQ(s.bumped, c.bumped) << c.what;
    EXPECT_EQ(s.cached, c.cached) << c.what;
  }
}

TEST(FileHandleCache, ShrinkingBelowTheHeldStreamsIsRefusedAndClearMakesEveryOpenAMiss) {
  Files files;
  FileHandleCache cache;
  for (std::uint32_t id : {1u, 2u}) cache.Open(files.entry(id))->Release();
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "New capacity is too small"}});
    EXPECT_FALSE(cache.SetCapacity(1));
  }
  EXPECT_EQ(cache.Stats().capacity, FILE_HANDLE_CACHE_CAPACITY);
  cache.Clear();
  EXPECT_EQ(cache.Stats().cached, 0u);
  for (std::uint32_t id : {1u, 2u}) cache.Open(files.entry(id))->Release();
  EXPECT_EQ(cache.Stats().misses, 4u);
  EXPECT_EQ(cache.Stats().hits, 0u);
}

TEST(FileHandleCache, AnUnreadableFileGivesNoStream) {
  Files files;
  FileHandleCache cache;
  files.entry(1);  // the folder exists, the file does not
  FILE_LIST_ENTRY e;
  e.file_id = 9;
  string_copy_n(e.path, files.program("A\\Scenery\\none.bgl").c_str(), sizeof e.path);
  EXPECT_EQ(cache.Open(e), nullptr);
  EXPECT_EQ(cache.Stats().cached, 0u);
}

struct Row {
  DWORD kind;
  std::string label;
  void* variable;
  double maximum;
  void* user;
};

class RecordingEditor : public IParamEdit {
 public:
  void AddParam(DWORD kind, const char* label, void* variable, DWORD, double, double maximum, double, double,
                void* user) override {
    rows.push_back({kind, label, variable, maximum, user});
  }
  std::vector<Row> rows;
};

TEST(FileHandleCache, PanelRowsShowTheCountersAndResetTheStatistics) {
  Files files;
  FileHandleCache cache;
  RecordingEditor editor;
  cache.FillPanel(&editor);
  std::vector<std::string> labels;
  for (const Row& r : editor.rows) labels.push_back(r.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Capacity", "Hits", "Misses", "Bumped", "Clones", "Reset Stats"}));
  ASSERT_EQ(editor.rows.size(), 6u);
  EXPECT_EQ(editor.rows[0].maximum, 256.0);

  const FILE_LIST_ENTRY e = files.entry(3);
  cache.Open(e)->Release();
  cache.Open(e)->Release();
  EXPECT_EQ(*static_cast<std::uint32_t*>(editor.rows[1].variable), 1u);
  EXPECT_EQ(*static_cast<std::uint32_t*>(editor.rows[2].variable), 1u);

  auto call = [](const Row& r, int write, std::uint32_t* v) {
    reinterpret_cast<PARAM_CALLBACK>(r.variable)(r.user, write, v);
  };
  std::uint32_t capacity = 7;
  call(editor.rows[0], 1, &capacity);
  capacity = 0;
  call(editor.rows[0], 0, &capacity);
  EXPECT_EQ(capacity, 7u);
  call(editor.rows[5], 1, nullptr);
  cache.Open(e)->Release();
  const FILE_HANDLE_CACHE_STATS s = cache.Stats();
  EXPECT_EQ(s.hits, 1u);
  EXPECT_EQ(s.misses, 0u);
}

}  // namespace
