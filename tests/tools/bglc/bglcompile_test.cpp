#include "tools/bglc/bglcompile.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/bglfile.h"

namespace {

TEST(SceneryCompiler, WritesSubsectionRecordsOfBothWidthsWithTheirData) {
  const bglc::Result r = bglc::Compile(
      "generation new\nstamp 7\n"
      "section 101 index 1\n  subsection 1 2 3 records 4 data 0a0b\nend\n"
      "section 103 index 1 keys 64\n  subsection key 0x80 data cc\nend\n");
  ASSERT_EQ(r.error, "");
  const unsigned char* b = r.bytes.data();
  EXPECT_EQ(LeLoad<std::uint32_t>(b), BGL_MAGIC_NEWGEN_PLAIN);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + BGL_NEWGEN_OFF_VERSION), BGL_VERSION_MIN);
  const unsigned char* second = b + BGL_NEWGEN_HEADER_SIZE + BGL_SECTION_RECORD_SIZE;
  EXPECT_EQ(LeLoad<std::uint32_t>(second + 4), BGL_INDEX_QMID | BGL_INDEX_WIDE_KEYS);
  const std::uint32_t narrowAt = LeLoad<std::uint32_t>(b + BGL_NEWGEN_HEADER_SIZE + 12);
  const std::uint32_t wideAt = LeLoad<std::uint32_t>(second + 12);
  EXPECT_EQ(LeLoad<std::uint32_t>(second + 16), BGL_SUBSECTION_SIZE_64);
  // (u 1, v 2, level 3): marker 0x80, row bit 1 at bit 3, column bit 0 at bit 0.
  EXPECT_EQ(LeLoad<std::uint32_t>(b + narrowAt), 0x80u | 0x08u | 0x01u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + narrowAt + 4), 4u);
  const std::uint32_t dataAt = LeLoad<std::uint32_t>(b + narrowAt + 8);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + narrowAt + 12), 2u);
  EXPECT_EQ(b[dataAt + 1], 0x0b);
  EXPECT_EQ(LeLoad<std::uint64_t>(b + wideAt), 0x80u);
  EXPECT_EQ(b[LeLoad<std::uint32_t>(b + wideAt + 12)], 0xcc);

  const bglc::Result s = bglc::Compile("generation new\nsection 3 index 0\nend\n", bglc::Form::Scrambled);
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(LeLoad<std::uint32_t>(s.bytes.data()), BGL_MAGIC_NEWGEN_SCRAMBLED);
  EXPECT_EQ(LeLoad<std::uint32_t>(s.bytes.data() + BGL_NEWGEN_HEADER_SIZE), 3u ^ BGL_SECTION_TABLE_KEY);
}

TEST(SceneryCompiler, RefusesTextsItCannotWriteWithTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"section 3 index 1\n", "line 1: the text starts with"},
      {"generation new\nsection 3\n", "line 2: section needs"},
      {"generation new\nsection 3 index 1\n  subsection 4 0 2\nend\n", "line 3: cell outside its level"},
      {"generation new\nsection 3 index 1\n  subsection 1 0 2\n  subsection 0 0 2\nend\n",
       "line 4: subsections must be in ascending key order"},
      {"generation new\nsection 3 index 1\n  subsection 0 0 16\nend\n", "line 3: out of range for level"},
      {"generation new\nsection 3 index 1\n", "line 2: section without 'end'"},
      {"generation old\ntable nowhere 00\n", "line 2: unknown table"},
      {"generation old\nset u32 0x80 1\n", "field beyond the short header"},
      {"generation old\nbounds 1 2 3\n", "line 2: missing west"},
      {"generation old\ntable objects 0g\n", "line 2: bad hex bytes"},
  };
  for (const auto& [text, error] : cases) {
    const bglc::Result r = bglc::Compile(text);
    EXPECT_TRUE(r.bytes.empty()) << text;
    EXPECT_NE(r.error.find(error), std::string::npos) << text << " -> " << r.error;
  }
}

}  // namespace
