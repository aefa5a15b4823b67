#include "core/src/scenery/frontend/bglfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/src/include/lebytes.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/support/report_capture.h"

namespace {

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(OZV_BGL_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

BGL_FILE_INFO Scan(const std::string& bytes, bool* usable = nullptr) {
  ozv_test::BytesStream* s = ozv_test::BytesStream::over(bytes);
  BGL_FILE_INFO info;
  const bool result = bgl_read_file_header(s, "fixture.bgl", &info);
  s->Release();
  EXPECT_EQ(result, info.usable);
  if (usable) *usable = result;
  return info;
}

constexpr const char* kBad = "BGL file is BAD";

TEST(BglContainer, PlainAndScrambledTablesGiveTheSameBitsAndLevels) {
  const std::uint64_t content = BGL_CONTENT_NEWGEN | 0x1000 | 0x2000 | 0x8000000 | 0x20000000 | 0x200000000 | 0x800000;
  for (const char* name : {"mixed.bgl", "mixed.scrambled.bgl"}) {
    SCOPED_TRACE(name);
    const std::string bytes = FixtureBytes(name);
    EXPECT_EQ(LeLoad<std::uint32_t>(bytes.data()),
              std::string(name).find("scrambled") != std::string::npos ? BGL_MAGIC_NEWGEN_SCRAMBLED
                                                                       : BGL_MAGIC_NEWGEN_PLAIN);
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Unsupported BGL layer type"}});
    const BGL_FILE_INFO info = Scan(bytes);
    EXPECT_TRUE(info.new_generation);
    EXPECT_TRUE(info.usable);
    EXPECT_EQ(info.content, content);
    const std::uint32_t masks[BGL_LEVEL_MASK_SLOTS] = {1u << 9, 0x8003, 0x80100000, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0};
    for (int slot = 0; slot < BGL_LEVEL_MASK_SLOTS; ++slot) EXPECT_EQ(info.level_masks[slot], masks[slot]) << slot;
    ASSERT_EQ(info.cells.count, 2u);
    EXPECT_EQ(TPACKEDQMID<std::uint32_t>::ToQmid(info.cells.cells[0]), QMID(1, 2, 4));
    EXPECT_EQ(TPACKEDQMID<std::uint32_t>::ToQmid(info.cells.cells[1]), QMID(3, 0, 3));
  }
}

TEST(BglContainer, BrokenOrOldFilesGiveNothingAndIndexFaultsSkipOneSection) {
  struct Case {
    const char* file;
    bool usable;
    std::uint64_t content;
    std::vector<ozv_test::ExpectedReport> reports;
    std::uint32_t slot4;
  } cases[] = {
      {"no_sections.bgl", false, 0, {{DEBUGR_LEVEL_ERROR, kBad}}, 0},
      {"old_version.bgl", false, 0, {{DEBUGR_LEVEL_ERROR, "recompiled with new version of TESSMAR"}}, 0},
      {"table_beyond_file.bgl", false, 0, {{DEBUGR_LEVEL_ERROR, kBad}}, 0},
      {"sections_beyond_file.bgl", false, 0, {{DEBUGR_LEVEL_ERROR, kBad}}, 0},
      {"empty_index.bgl",
       true,
       BGL_CONTENT_NEWGEN | 0x8000000 | 0x40000000 | 0x80000000,
       {{DEBUGR_LEVEL_ERROR, "empty index?"}, {DEBUGR_LEVEL_ERROR, "invalid index size"}},
       1u << 4},
  };
  for (const Case& c : cases) {
    for (const char* form : {".bgl", ".scrambled.bgl"}) {
      const std::string name = std::string(c.file).replace(std::string(c.file).find(".bgl"), 4, form);
      SCOPED_TRACE(name);
      ozv_test::ExpectReports expect(c.reports);
      const BGL_FILE_INFO info = Scan(FixtureBytes(name));
      EXPECT_EQ(info.usable, c.usable);
      EXPECT_EQ(info.content, c.content);
      EXPECT_EQ(info.level_masks[1], 0u);
      EXPECT_EQ(info.level_masks[3], 0u);
      EXPECT_EQ(info.level_masks[4], c.slot4);
    }
  }
}

TEST(BglContainer, OlderHeadersGiveBoundsChannelsKeysAndTheirTableBits) {
  const BGL_FILE_INFO s = Scan(FixtureBytes("old_short.bgl"));
  EXPECT_FALSE(s.new_generation);
  EXPECT_TRUE(s.usable);
  EXPECT_FALSE(s.extended_header);
  EXPECT_EQ(s.bounds, (BGL_BOUNDS{7, 1, 20, 2}));
  EXPECT_EQ(s.vor_low_frequency_hz, (10u + 2160u) * 50000u);
  EXPECT_EQ(s.vor_channel_count, 20u);
  EXPECT_EQ(s.library_key_low, 0x0102030405060708u);
  EXPECT_EQ(s.library_key_high, 0xFFFFFFFFFFFFFFFEu);
  // The indexed-data field is set but counts only in the extended header.
  EXPECT_EQ(s.content, 0x1u | 0x1000000u);

  std::string reversed = FixtureBytes("old_short.bgl");
  LeStore<std::uint16_t>(&reversed[BGL_OLDGEN_OFF_VOR_HIGH], 9);
  EXPECT_EQ(Scan(reversed).vor_channel_count, 0u);

  const BGL_FILE_INFO e = Scan(FixtureBytes("old_extended.bgl"));
  EXPECT_TRUE(e.extended_header);
  EXPECT_EQ(e.content, 0x400u | 0x100u | 0x20u | 0x10u);

  // A header cut short is refused, not read past its end.
  ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ERROR, kBad}, {DEBUGR_LEVEL_ERROR, kBad}});
  bool usable = true;
  Scan(FixtureBytes("old_short.bgl").substr(0, 100), &usable);
  EXPECT_FALSE(usable);
  Scan(FixtureBytes("old_extended.bgl").substr(0, 150), &usable);
  EXPECT_FALSE(usable);
}

TEST(BglContainer, PackedKeyLevelsAndLevelMaskSlots) {
  struct Level {
    std::uint64_t key;
    bool wide;
    int level;
  } levels[] = {{0x80000000u, false, 15}, {8, false, 1}, {2, false, 0}, {0, false, 0},
                {0x8000000000000000u, true, 31}, {0x20, true, 2}};
  for (const Level& l : levels) {
    const int got = l.wide ? TPACKEDQMID<std::uint64_t>::Level(l.key)
                           : TPACKEDQMID<std::uint32_t>::Level(static_cast<std::uint32_t>(l.key));
    EXPECT_EQ(got, l.level) << std::hex << l.key;
  }
  const std::pair<std::uint32_t, int> slots[] = {{101, 1}, {103, 2}, {104, 3}, {105, 4}, {106, 5},  {108, 6},
                                                 {109, 7}, {110, 8}, {111, 9}, {120, 10}, {131, 10}, {140, 11},
                                                 {152, 11}, {107, 0}, {132, 0}, {153, 0}, {3, 0}};
  for (const auto& [type, slot] : slots) EXPECT_EQ(level_mask_slot(type), slot) << type;
}

TEST(BglContainer, BoundsOverlapAndUnion) {
  const BGL_BOUNDS zero = {0, 0, 0, 0};
  const BGL_BOUNDS band = {100, -100, 0, 0xFFFFFFFFu};
  struct Overlap {
    BGL_BOUNDS area, query;
    bool overlaps;
  } overlaps[] = {
      {zero, {5, 1, 10, 2}, true},
      {band, {50, -50, 0x80000000u, 0x70000000u}, true},
      {band, {500, 200, 10, 2}, false},
      {{7, 1, 20, 2}, {6, 2, 30, 10}, true},
      {{7, 1, 20, 2}, {6, 2, 40, 30}, false},
      // Across the date line the signed comparison finds the overlap.
      {{7, 1, 0x10, 0xFFFFFFF0u}, {6, 2, 0x08, 0xFFFFFFF8u}, true},
  };
  for (const Overlap& o : overlaps) EXPECT_EQ(bounds_overlap(o.area, o.query), o.overlaps);

  struct Union {
    BGL_BOUNDS acc, add, result;
  } unions[] = {
      {{5, 1, 10, 2}, {7, 3, 20, 15}, {7, 1, 20, 2}},
      {{5, 1, 10, 2}, zero, BGL_BOUNDS_WORLD},
      {zero, {5, 1, 10, 2}, zero},
      {{5, 1, 10, 2}, {6, 0, 0, 0}, {6, 0, 0xFFFFFFFFu, 0}},
      {{5, 1, 0x10, 0xFFFFFFF0u}, {6, 0, 0x20, 0xFFFFFF00u}, {6, 0, 0x20, 0xFFFFFF00u}},
  };
  for (const Union& u : unions) {
    BGL_BOUNDS acc = u.acc;
    UnionBounds(&acc, u.add);
    EXPECT_EQ(acc, u.result);
  }
}

}  // namespace
