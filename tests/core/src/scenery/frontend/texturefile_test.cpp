#include "core/src/scenery/frontend/texturefile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/src/g2d/g2dimage.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/src/scenery/frontend/texture_outcome.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::BmpSpec;
using ozv_test::DdsSpec;
using Load = std::array<std::uint32_t, 4>;

constexpr Load kAll = {0, 0, 0, 0xFFFFFFFF};
constexpr std::uint32_t kMip = DDSD_MIPMAPCOUNT;
constexpr std::uint32_t kDxt1 = texture_fourcc('D', 'X', 'T', '1');
constexpr std::uint32_t kDxt5 = texture_fourcc('D', 'X', 'T', '5');
// The levels of a 1024 x 1024 DXT5 down to 1 x 1, and of an 8 x 8 DXT1.
constexpr std::uint32_t kDxt5Chain = 1048576 + 262144 + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 * 3;
constexpr std::uint32_t kDxt1Chain = 32 + 8 * 3;

// What a load must give; the pixels are the file's bytes at `offset`.
struct Expect {
  std::uint32_t state;
  std::int32_t format = IMG_MAX;
  std::int32_t width = 0, height = 0, pitch = 0;
  std::uint32_t first = 0, last = 0, fullLast = 0;
  std::uint32_t flags = 0;
  std::uint32_t offset = 0, length = 0;
  const char* report = nullptr;  // the one assertion expected, if any
  const char* report2 = nullptr;
};

void Check(const std::string& file, const Load& load, const Expect& e) {
  ozv_test::ReportCapture reports;
  const ozv_test::TextureOutcome o = ozv_test::texture_load_bytes(file, load);
  EXPECT_EQ(o.state, e.state);
  // A file shorter than the longest header gives a note first.
  const char* note = file.size() < 128 ? "smaller than 128 bytes" : nullptr;
  int expected = 0;
  for (const char* needle : {e.report, e.report2, note}) expected += needle ? 1 : 0;
  EXPECT_EQ(reports.assertions(), expected);
  for (const char* needle : {e.report, e.report2, note}) {
    if (needle) {
      EXPECT_TRUE(reports.contains(needle)) << needle;
    }
  }
  if (e.state != FE_STATE_DONE) {
    EXPECT_TRUE(o.pixels.empty());
    return;
  }
  EXPECT_EQ(o.format, e.format);
  EXPECT_EQ(o.width, e.width);
  EXPECT_EQ(o.height, e.height);
  EXPECT_EQ(o.pitch, e.pitch);
  EXPECT_EQ(o.first, e.first);
  EXPECT_EQ(o.last, e.last);
  EXPECT_EQ(o.fullLast, e.fullLast);
  EXPECT_EQ(o.flags, e.flags);
  EXPECT_TRUE(o.heapBlock);
  ASSERT_EQ(o.pixels.size(), e.length);
  EXPECT_TRUE(o.pixels == file.substr(e.offset, e.length)) << "pixels not read from " << e.offset;
}

class TextureFileTest : public ozv_test::FrontEndFixture {};

TEST_F(TextureFileTest, DdsHeadersGiveFormatFlagsAndExactlyTheWantedLevels) {
  const DdsSpec big{.width = 1024, .height = 1024, .flags = kMip, .mipCount = 11, .fourcc = kDxt5,
                    .caps1 = DDSCAPS_MIPMAP, .dataBytes = kDxt5Chain};
  const DdsSpec small{.width = 8, .height = 8, .flags = kMip, .mipCount = 4, .fourcc = kDxt1, .caps1 = DDSCAPS_MIPMAP,
                      .dataBytes = kDxt1Chain};
  DdsSpec cube = small;
  cube.caps2 = DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES;
  cube.dataBytes = 6 * kDxt1Chain;
  auto rgb = [](std::uint32_t bits, std::uint32_t flags) {
    return DdsSpec{.pixelFlags = DDPF_RGB | flags, .fourcc = 0, .rgbBits = bits, .dataBytes = 4 * bits / 2};
  };
  DdsSpec lying = big;
  lying.dataBytes = 1000;
  DdsSpec wrongSize{.dataBytes = 16, .size = 100};
  DdsSpec oneLevel{.flags = kMip, .mipCount = 3, .dataBytes = 48};
  DdsSpec guessed = rgb(32, 0);
  guessed.caps1 = DDSCAPS_MIPMAP;
  guessed.mipCount = 5;
  guessed.dataBytes = 64 + 16 + 4;
  const DdsSpec half{.pixelFlags = DDPF_FOURCC, .fourcc = DDS_FOURCC_FLOAT16X4, .dataBytes = 128};

  struct Case {
    const char* what;
    DdsSpec spec;
    Load load;
    Expect expect;
  } cases[] = {
      {"at most 256 x 256 and two further levels", big, {0, 256, 256, 2},
       {FE_STATE_DONE, IMG_DXT5, 256, 256, 256, 2, 4, 8, FE_TEXTURE_ALPHA, 128 + 1310720, 86016}},
      {"minimum first level 3", big, {3, 256, 256, 2},
       {FE_STATE_DONE, IMG_DXT5, 128, 128, 128, 3, 5, 8, FE_TEXTURE_ALPHA, 128 + 1376256, 21504}},
      {"DXT levels below 4 x 4 dropped", small, kAll,
       {FE_STATE_DONE, IMG_DXT1, 8, 8, 4, 0, 1, 1, FE_TEXTURE_COLORKEY, 128, 40}},
      {"a cube map is read whole", cube, {1, 4, 4, 0},
       {FE_STATE_DONE, IMG_DXT1, 8, 8, 4, 0, 1, 1, FE_TEXTURE_COLORKEY | FE_TEXTURE_CUBE, 128, 6 * kDxt1Chain}},
      {"16-bit RGB refused", rgb(16, 0), kAll, {FE_STATE_FAILED}},
      {"FourCC 113: four 16-bit floats", half, kAll,
       {FE_STATE_DONE, IMG_64_BIT, 4, 4, 32, 0, 0, 0, FE_TEXTURE_ALPHA, 128, 128}},
      {"32-bit with alpha pixels", rgb(32, DDPF_ALPHAPIXELS), kAll,
       {FE_STATE_DONE, IMG_32_BIT, 4, 4, 16, 0, 0, 0, FE_TEXTURE_ALPHA, 128, 64}},
      {"32-bit without alpha pixels", rgb(32, 0), kAll,
       {FE_STATE_DONE, IMG_32_BIT, 4, 4, 16, 0, 0, 0, FE_TEXTURE_NO_ALPHA, 128, 64}},
      {"24-bit", rgb(24, 0), kAll, {FE_STATE_DONE, IMG_24_BIT, 4, 4, 12, 0, 0, 0, FE_TEXTURE_NO_ALPHA, 128, 48}},
      {"no DDSCAPS_MIPMAP: one level, read whole", oneLevel, kAll,
       {FE_STATE_DONE, IMG_DXT5, 4, 4, 4, 0, 0, 0, FE_TEXTURE_ALPHA, 128, 48}},
      {"a wrong dwSize reports and loads", wrongSize, kAll,
       {FE_STATE_DONE, IMG_DXT5, 4, 4, 4, 0, 0, 0, FE_TEXTURE_ALPHA, 128, 16, "dwSize"}},
      {"a wrong mip count reports and loads", guessed, kAll,
       {FE_STATE_DONE, IMG_32_BIT, 4, 4, 16, 0, 2, 2, FE_TEXTURE_NO_ALPHA, 128, 84, "uNumMips"}},
      {"levels beyond the end of the file", lying, kAll, {.state = FE_STATE_FAILED, .report = "beyond the end of the file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Check(ozv_test::dds_file(c.spec), c.load, c.expect);
  }
}

TEST_F(TextureFileTest, BitmapHeadersGiveFormatPitchColoursAndLevels) {
  auto bits16 = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return BmpSpec{.bits = 16, .compression = BI_BITFIELDS, .masks = {r, g, b}, .dataBytes = 32};
  };
  const BmpSpec indexed{.bits = 8, .tableEntries = 256, .dataBytes = 16};
  BmpSpec levels{.width = 8, .height = 8, .bits = 8, .tableEntries = 256, .sizeImage = 64 + 16 + 4, .dataBytes = 84};
  const BmpSpec dxt{.width = 8, .height = 8, .bits = 16, .compression = kDxt1, .sizeImage = kDxt1Chain,
                    .dataBytes = kDxt1Chain};
  const BmpSpec block{.extension = true, .extensionFlags = FE_TEXTURE_ALPHA};
  BmpSpec noRoom = block;
  noRoom.offBitsShift = -1;
  const std::uint32_t table = 54 + 1024;

  struct Case {
    const char* what;
    BmpSpec spec;
    Load load;
    Expect expect;
  } cases[] = {
      {"24-bit rows are 4-byte aligned", {.width = 30, .height = 2, .dataBytes = 184}, kAll,
       {FE_STATE_DONE, IMG_24_BIT, 30, 2, 92, 0, 0, 0, 0, 54, 184}},
      {"masks 5-6-5", bits16(0xF800, 0x07E0, 0x001F), kAll, {FE_STATE_DONE, IMG_16_BIT, 4, 4, 8, 0, 0, 0, 0, 66, 32}},
      {"masks 5-5-5", bits16(0x7C00, 0x03E0, 0x001F), kAll, {FE_STATE_DONE, IMG_15_BIT, 4, 4, 8, 0, 0, 0, 0, 66, 32}},
      {"masks 4-4-4-4", bits16(0x0F00, 0x00F0, 0x000F), kAll,
       {FE_STATE_DONE, IMG_16_BIT_4444, 4, 4, 8, 0, 0, 0, 0, 66, 32}},
      {"other masks", bits16(0xFF, 0, 0), kAll, {.state = FE_STATE_FAILED, .report = "IMG_MAX", .report2 = "ZERO (0) byte"}},
      {"8-bit without a colour count has 256", indexed, kAll,
       {FE_STATE_DONE, IMG_8_BIT_INDEXED, 4, 4, 4, 0, 0, 0, 0, table, 16}},
      {"300 colours", {.bits = 8, .colours = 300}, kAll, {.state = FE_STATE_FAILED, .report = "Too many colors"}},
      {"an extension block that fits is read", block, kAll,
       {FE_STATE_DONE, IMG_24_BIT, 4, 4, 12, 0, 0, 0, FE_TEXTURE_ALPHA, 74, 48}},
      {"one that does not is not", noRoom, kAll, {FE_STATE_DONE, IMG_24_BIT, 4, 4, 12, 0, 0, 0, 0, 73, 48}},
      {"a stated size of three levels", levels, kAll,
       {FE_STATE_DONE, IMG_8_BIT_INDEXED, 8, 8, 8, 0, 2, 2, 0, table, 84}},
      {"the same from level 1", levels, {1, 0, 0, 0xFFFFFFFF},
       {FE_STATE_DONE, IMG_8_BIT_INDEXED, 4, 4, 4, 1, 2, 2, 0, table + 64, 20}},
      {"DXT levels are whole blocks", dxt, kAll, {FE_STATE_DONE, IMG_DXT1, 8, 8, 4, 0, 3, 3, 0, 54, 56}},
      {"top-down", {.height = -4}, kAll, {.state = FE_STATE_FAILED, .report = "dim.y > 60,000"}},
      {"PTC without an image factory", {.compression = BI_PTC, .sizeImage = 16, .dataBytes = 16}, kAll,
       {.state = FE_STATE_FAILED, .report = "NULL image factory"}},
      {"a colour table past the end", {.bits = 8, .tableEntries = 10, .dataBytes = 0}, kAll,
       {.state = FE_STATE_READ_FAILED, .report = "Stage 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Check(ozv_test::bmp_file(c.spec), c.load, c.expect);
  }
}

TEST_F(TextureFileTest, FilesOfNeitherKindAreHeaderlessIndexedImages) {
  struct Case {
    std::size_t size;
    Expect expect;
  } cases[] = {
      {65536, {FE_STATE_DONE, IMG_8_BIT_INDEXED, 256, 256, 256, 0, 0, 0, 0, 0, 65536}},
      {65535, {.state = FE_STATE_BAD_DATA, .report = "Compressed r8 found"}},
      {100, {.state = FE_STATE_BAD_DATA, .report = "Compressed r8 found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string file;
    ozv_test::texture_pattern_fill(file, c.size);
    Check(file, kAll, c.expect);
  }
}

TEST(TextureLevels, WantedSizeSkipsLevelsUntilBothSidesFit) {
  struct Case {
    Load load;
    std::uint32_t width, height, fullLast, limit;
    std::uint32_t first, last;
  } cases[] = {
      {{0, 0, 0, 0xFFFFFFFF}, 64, 64, 6, 6, 0, 6},
      {{0, 16, 0, 0}, 64, 32, 6, 5, 2, 2},  // the width decides
      {{0, 0, 4, 1}, 64, 32, 6, 5, 3, 4},   // the height decides
      {{9, 0, 0, 5}, 64, 64, 6, 6, 6, 6},   // never past the last level
      {{0, 1, 1, 0}, 64, 4, 6, 2, 2, 2},    // halving stops at a side of 1
  };
  for (const Case& c : cases) {
    const TEXTURE_LEVELS l =
        texture_wanted_levels(c.load.data(), IMG_32_BIT, c.width, c.height, c.width * 4, c.fullLast, c.limit);
    EXPECT_EQ(l.first, c.first);
    EXPECT_EQ(l.last, c.last);
  }
}

}  // namespace
