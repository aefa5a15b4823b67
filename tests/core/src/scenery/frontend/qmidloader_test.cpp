#include "core/src/scenery/frontend/qmidloader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/files/memorystream.h"
#include "core/src/scenery/frontend/activelist.h"
#include "core/src/scenery/frontend/filehandlecache.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/src/scenery/frontend/qmid_file_builder.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::QmidFileLayout;
using ozv_test::QmidRef;
using ozv_test::QmidSub;

std::uint64_t Key(int u, int v, int level) { return TPACKEDQMID<std::uint64_t>::FromQmid(QMID(u, v, level)); }

// A file held in a memory stream.
struct MemoryFile {
  explicit MemoryFile(const std::vector<unsigned char>& bytes) {
    memory_stream_create(&stream);
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    size = bytes.size();
  }
  ~MemoryFile() { stream->Release(); }
  QMID_LOADER_FILE file(std::int32_t layer = 1, std::uint32_t id = 1) const {
    const std::uint32_t magic = size >= 4 ? LeLoad<std::uint32_t>(Bytes().data()) : 0;
    return {stream, size, magic, 0x00C0FFEE, 1, layer, id, 0};
  }
  std::vector<unsigned char> Bytes() const {
    void* b = nullptr;
    DWORD n = 0;
    stream->GetBuffer(&b, &n);
    const auto* p = static_cast<const unsigned char*>(b);
    return {p, p + n};
  }
  IMemoryStream* stream = nullptr;
  std::uint64_t size = 0;
};

struct Request : FE_REQUEST_QMID_RECORD {
  Request(std::uint32_t dataType, std::vector<std::uint64_t> wanted) : FE_REQUEST_QMID_RECORD{}, owned(std::move(wanted)) {
    type = FE_REQUEST_QMID_DATA;
    data_type = dataType;
    keys = owned.data();
    cell_count = static_cast<std::uint32_t>(owned.size());
  }
  std::vector<std::uint64_t> owned;
};

GUID MakeGuid(unsigned char fill) {
  GUID g;
  std::memset(&g, fill, sizeof g);
  return g;
}

std::vector<unsigned char> GuidTable(const std::vector<unsigned char>& fills) {
  // Records, then each object's two bytes.
  std::vector<unsigned char> t(fills.size() * 24);
  for (std::size_t i = 0; i < fills.size(); ++i) {
    std::memset(&t[i * 24], fills[i], 16);
    LeStore<std::uint32_t>(&t[i * 24 + 16], static_cast<std::uint32_t>(fills.size() * 24 + 2 * i));
    LeStore<std::uint32_t>(&t[i * 24 + 20], 2);
  }
  for (unsigned char f : fills) {
    t.push_back(f);
    t.push_back(f);
  }
  return t;
}

TEST(QmidLoader, FilesGiveTheirCellsSharedBlocksAndGuids) {
  const std::uint64_t a = Key(61, 60, 9), b = Key(62, 60, 9), c = Key(63, 60, 9);
  struct Case {
    const char* what;
    QmidFileLayout layout;
    std::vector<std::uint64_t> keys;
    std::vector<unsigned char> guids;
    std::size_t data, indirect, guidItems;
    const char* report;
  };
  QmidFileLayout direct;
  direct.subs = {{a, 1, 0, 2}, {c, 1, 2, 3}};
  direct.data = {1, 2, 3, 4, 5};
  QmidFileLayout scrambled = direct;
  scrambled.scrambled = true;
  QmidFileLayout wide = direct;
  wide.wide = true;
  QmidFileLayout shared;
  shared.kind = BGL_INDEX_QMID_2;
  shared.subs = {{a, 1, 0, 0}, {b, 1, 1, 0}};
  shared.refs = {{0, 4}, {0, 4}};
  shared.data = {9, 9, 9, 9};
  QmidFileLayout guids;
  guids.type = FE_QMID_DATA_TYPE_GUID;
  guids.kind = BGL_INDEX_GUID;
  guids.subs = {{0, 3, 0, 0}};
  guids.data = GuidTable({0x11, 0x11, 0x22});
  QmidFileLayout outside = direct;
  outside.subs = {{a, 1, 0, 2}, {c, 1, 4, 900}};
  QmidFileLayout badRefs = shared;
  badRefs.subs = {{a, 1, 0, 0}, {b, 2, 1, 0}};
  const Case cases[] = {
      {"every cell absent", direct, {b}, {}, 0, 0, 0, nullptr},
      {"plain", direct, {a, b, c}, {}, 2, 0, 0, nullptr},
      {"scrambled", scrambled, {a, b, c}, {}, 2, 0, 0, nullptr},
      {"wide keys", wide, {a, c}, {}, 2, 0, 0, nullptr},
      {"a shared block is read once", shared, {a, b}, {}, 2, 1, 0, nullptr},
      {"a GUID listed twice", guids, {}, {0x11, 0x33}, 0, 0, 2, nullptr},
      {"data outside the file", outside, {a, c}, {}, 1, 0, 0, "Qmid data outside the file"},
      {"references beyond the table", badRefs, {a, b}, {}, 1, 1, 0, "references outside the reference table"},
  };
  for (const Case& t : cases) {
    std::unique_ptr<ozv_test::ExpectReports> expect;
    if (t.report)
      expect = std::make_unique<ozv_test::ExpectReports>(
          std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ERROR, t.report}});
    MemoryFile f(qmid_file(t.layout));
    Request r(t.layout.type, t.keys);
    std::vector<GUID> g;
    for (unsigned char fill : t.guids) g.push_back(MakeGuid(fill));
    r.guids = g.data();
    r.guid_count = static_cast<std::uint32_t>(g.size());
    r.type = g.empty() ? FE_REQUEST_QMID_DATA : FE_REQUEST_GUID_DATA;
    QMID_LOADER loader(&r);
    loader.BeginWalk();
    loader.process_file(f.file(4, 7));
    EXPECT_EQ(loader.DataItems().size(), t.data) << t.what;
    EXPECT_EQ(loader.IndirectItems().size(), t.indirect) << t.what;
    EXPECT_EQ(loader.GuidItems().size(), t.guidItems) << t.what;
    for (const QMID_DATA_ITEM& d : loader.DataItems()) {
      EXPECT_EQ(d.level, 9u) << t.what;
      EXPECT_EQ(d.row, 60u) << t.what;
      EXPECT_EQ(d.layer, 4) << t.what;
      EXPECT_EQ(d.file_id, 7u) << t.what;
    }
  }
}

TEST(QmidLoader, ScrambledAndPlainFilesGiveTheSameBytes) {
  const std::uint64_t a = Key(61, 60, 9);
  std::vector<std::vector<unsigned char>> got;
  for (bool scrambled : {false, true}) {
    QmidFileLayout s;
    s.scrambled = scrambled;
    s.subs = {{a, 1, 1, 3}};
    s.data = {0, 7, 8, 9};
    MemoryFile f(qmid_file(s));
    Request r(101, {a});
    QMID_LOADER loader(&r);
    loader.BeginWalk();
    loader.process_file(f.file());
    ASSERT_EQ(loader.DataItems().size(), 1u);
    const QMID_DATA_ITEM& d = loader.DataItems()[0];
    const auto* p = static_cast<const unsigned char*>(d.data);
    got.emplace_back(p, p + d.size);
  }
  EXPECT_EQ(got[0], (std::vector<unsigned char>{7, 8, 9}));
  EXPECT_EQ(got[1], got[0]);
}

std::vector<std::uint64_t> g_seen;
std::uint32_t g_answer = 0;
std::uint32_t Answer(const QMID_ITEM_INFO* info) {
  g_seen.push_back(info->key);
  return g_answer;
}

TEST(QmidLoader, TheItemCallbackSatisfiesKeysOrEndsTheWalk) {
  const std::uint64_t a = Key(61, 60, 9), b = Key(62, 60, 9);
  struct Case {
    std::uint32_t answer;
    std::size_t calls;  // over two files holding both cells
    std::uint32_t wantedAfter;
  };
  const Case cases[] = {{0, 4, 2}, {1, 2, 0}, {2, 1, 0}};
  QmidFileLayout s;
  s.subs = {{a, 1, 0, 1}, {b, 1, 1, 1}};
  s.data = {1, 2};
  for (const Case& c : cases) {
    MemoryFile first(qmid_file(s)), second(qmid_file(s));
    Request r(101, {a, b});
    r.item_callback = &Answer;
    g_seen.clear();
    g_answer = c.answer;
    QMID_LOADER loader(&r);
    loader.BeginWalk();
    loader.process_file(first.file(5, 1));
    loader.process_file(second.file(3, 2));
    EXPECT_EQ(g_seen.size(), c.calls) << c.answer;
    EXPECT_EQ(loader.WantedCount(), c.wantedAfter) << c.answer;
    for (const QMID_DATA_ITEM& d : loader.DataItems()) EXPECT_EQ(d.data, nullptr);
  }
}

TEST(QmidLoader, IndexSearchFindsTheFirstKeyNotBelow) {
  QmidFileLayout s;
  s.subs = {{10, 0, 0, 0}, {20, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}};
  MemoryFile f(qmid_file(s));
  const std::vector<unsigned char> bytes = f.Bytes();
  QmidIndex index;
  ASSERT_TRUE(index.Read(f.stream, f.size, &bytes[BGL_NEWGEN_HEADER_SIZE]));
  const std::pair<std::uint64_t, int> cases[] = {{0, 0}, {10, 0}, {11, 1}, {20, 1}, {30, 3}, {31, -1}};
  for (const auto& [key, pos] : cases) EXPECT_EQ(index.FindFirstNotBelow(key), pos) << key;
  QMID_INDEX_ENTRY e{};
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, "position out of bounds"}});
  EXPECT_FALSE(index.GetIndexEntry(4, &e));
}

// --- the whole request on the background thread ---------------------------

std::vector<FE_REQUEST_QMID_RECORD> g_done;
std::vector<std::int32_t> g_layers;
void Done(FE_REQUEST* r) {
  auto* q = static_cast<FE_REQUEST_QMID_RECORD*>(r);
  g_done.push_back(*q);
  // Layers of the data items, in order, before the record is freed.
  g_layers.clear();
  for (std::uint32_t i = 0; i < q->results[0].count; ++i)
    g_layers.push_back(static_cast<QMID_DATA_ITEM*>(q->results[0].elements)[i].layer);
  // The consumer's part: the record and every block of its lists go.
  fe_request_complete(r);
}

class QmidLoaderRequest : public ozv_test::FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    g_FeProcessors.qmid = &qmid_load_process;
    fe_texture_directories_ensure();
    QmidFileLayout s;
    s.cell = TPACKEDQMID<std::uint32_t>::FromQmid(QMID(61, 60, 9));
    s.subs = {{Key(61, 60, 9), 1, 0, 2}};
    s.data = {1, 2};
    const std::vector<unsigned char> bytes = qmid_file(s);
    for (const char* area : {"Low", "High"}) {
      inst.root().mkdir(std::string(area) + "/Scenery");
      inst.root().write(std::string(area) + "/Scenery/cell.bgl", std::string(bytes.begin(), bytes.end()));
    }
    inst.config("[Area.001]\nLocal=" + inst.program("Low") + "\nLayer=3\n[Area.002]\nLocal=" + inst.program("High") +
                "\nLayer=5\n");
    process_scenery_config_file();
  }
  void TearDown() override {
    FrontEndFixture::TearDown();
    file_list_reset();
  }
  std::vector<std::int32_t> Run(const QMID& cell, std::uint32_t order) {
    g_done.clear();
    const DWORD id = fe_get_qmid_data_request_ex(101, &cell, 1, order, nullptr, &Done, nullptr);
    fe_wait(id);
    fe_process_pending_callbacks();
    return g_layers;
  }
  ozv_test::SceneryDataScope inst;
  ProcessorsScope processors;
};

TEST_F(QmidLoaderRequest, LayersComeInTheOrderTheFlagAsksAndUnwantedLevelsOpenNothing) {
  g_FeProcessors.qmid = &qmid_load_process;
  EXPECT_EQ(Run(QMID(61, 60, 9), 1), (std::vector<std::int32_t>{5, 3}));
  EXPECT_EQ(Run(QMID(61, 60, 9), 0), (std::vector<std::int32_t>{3, 5}));
  ASSERT_EQ(g_done.size(), 1u);
  EXPECT_EQ(g_done[0].results[1].count, 0u);
  EXPECT_EQ(g_done[0].results[2].count, 0u);
  const std::uint32_t misses = fe_file_handle_cache().Stats().misses;
  EXPECT_EQ(Run(QMID(122, 120, 10), 1), (std::vector<std::int32_t>{}));
  EXPECT_EQ(fe_file_handle_cache().Stats().misses, misses);
}

}  // namespace
