#include "tools/bglc/bgllist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bglinterp.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "tools/bglc/bglcompile.h"

namespace {

std::string Walked(const std::string& text) {
  const bglc::Result r = bglc::AssembleList(text);
  EXPECT_EQ(r.error, "") << text;
  const bglc::ListWalk walk = bglc::WalkList(r.bytes.data(), r.bytes.size());
  EXPECT_EQ(walk.error, "") << text;
  return walk.text;
}

TEST(ListAssembler, AssemblesListsTheWalkerReadsBackRecordByRecord) {
  const std::string grid = "ELEVATION_MAP 1 2 0 0 0 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12\nEOF\n";
  const struct {
    std::string text;
    std::string walked;
  } cases[] = {
      {"CALL sub\nEOF\nsub: RETURN\n", "0x0000  CALL 6(->0x0006)\n0x0004  EOF\n0x0006  RETURN\n"},
      {"top: NOOP\nJUMP top\nJUMP_32 top\n",
       "0x0000  NOOP\n0x0002  JUMP -2(->0x0000)\n0x0006  JUMP_32 -6(->0x0000)\n"},
      {"SELECT 7 0x0F00 l\nl: LIST end *, a, b\na: CALL a\nb: RETURN\nend:\n",
       "0x0000  SELECT 7 3840 10(->0x000A)\n0x000A  LIST 16(->0x001A) 2 10(->0x0014) 14(->0x0018)\n"
       "0x0014  CALL 0(->0x0014)\n0x0018  RETURN\n"},
      // A LIST given only its end and count gets an empty table.
      {"LIST e 3\ne:\n", "0x0000  LIST 12(->0x000C) 3 0 0 0\n"},
      // Three elements of 6: 24 bytes.
      {"RESLIST 0 * 1 2 3 4 5 6 7 8 9\nEOF\n",
       "0x0000  RESLIST 0x0000 0x0003 0x0001 0x0002 0x0003 0x0004 0x0005 0x0006 0x0007 0x0008 0x0009\n"
       "0x0018  EOF\n"},
      // 15 + 2 rounds up to 18: the pad byte is added.
      {"TRIANGLE_FAN * 0 0 0 0 0 u8:1 u8:2 u8:3\nEOF\n",
       "0x0000  TRIANGLE_FAN 0x0002 0x0000 0x0000 0x0000 0x0000 0x0000 0x0201 0x0003\n0x0012  EOF\n"},
      // Sized by its own field: the count is the record's length.
      {"NEW_RUNWAY * u8:9\nEOF\n", "0x0000  NEW_RUNWAY 0x0005 0x0009\n0x0006  EOF\n"},
      {grid,
       "0x0000  ELEVATION_MAP 0x0001 0x0002 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0001 0x0002 0x0003 "
       "0x0004 0x0005 0x0006 0x0007 0x0008 0x0009 0x000A 0x000B 0x000C\n0x002A  EOF\n"},
      {"SETWRD 648 -0x10\nVAR_BASE_32 0x20\nINTERPOLATE 0 10 0 12 0x8000 -2\nREJECT 0 -5 0xFFFF 3 40\n",
       "0x0000  SETWRD 648 -16\n0x0006  VAR_BASE_32 32\n0x000C  INTERPOLATE 0 10 0 12 32768 -2\n"
       "0x0020  REJECT 0(->0x0020) -5 -1 3 40\n"},
      {"SET_MATERIAL i16:-1 u8:1 u8:2\nNOOP3 u8:7\nSET_MATERIAL f32:1.5\n",
       "0x0000  SET MATERIAL 0xFFFF 0x0201\n0x0006  NOOP3 u8:0x07\n0x0009  SET MATERIAL 0x0000 0x3FC0\n"},
      {"CASE * 838 other a b\na: IFIN1 other 838 0 4\nb: IFINF1 other 900 -1.5 2.25\nother: EOF\n",
       "0x0000  CASE 2 838 38(->0x0026) 12(->0x000C) 22(->0x0016)\n0x000C  IFIN1 26(->0x0026) 838 0 4\n"
       "0x0016  IFINF1 16(->0x0026) 900 -1.5 2.25\n0x0026  EOF\n"},
      {"  # a comment line\n\nJUMP 4, # and a comment after\ndata 0x22\n", "0x0000  JUMP 4(->0x0004)\n0x0004  RETURN\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Walked(c.text), c.walked) << c.text;
}

TEST(ListAssembler, RefusesBadTextsWithTheLine) {
  std::string far = "JUMP far\ndata";
  for (int i = 0; i < 16400; ++i) far += " 0";
  far += "\nfar: EOF\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"NOOP\nFOO 1\n", "line 2: unknown opcode 'FOO'"},
      {"jump x\n", "line 1: unknown opcode 'jump'; did you mean JUMP?"},
      {"JUMP 1 2\n", "line 1: JUMP takes 1 operand, got 2"},
      {"SETWRD 1\n", "line 1: SETWRD takes 2 operands, got 1"},
      {"NOOP 1\n", "line 1: NOOP takes 0 operands, got 1"},
      {"SETCOLOR 1 2\n", "line 1: SETCOLOR takes 2 bytes of operands, got 4"},
      {"SETWRD 70000 1\n", "line 1: out of range for operand 1 of SETWRD: 70000"},
      {"SETWRD 1 40000\n", "line 1: out of range for operand 2 of SETWRD: 40000"},
      {"SETCOLOR u8:256 u8:0\n", "line 1: out of range for operand 1 of SETCOLOR: u8:256"},
      {"SETCOLOR 1x\n", "line 1: bad number for operand 1 of SETCOLOR: 1x"},
      {"SETWRD u8:1 2\n", "line 1: bad number for operand 1 of SETWRD: u8:1"},
      {"CALL 1.5\n", "line 1: bad number for operand 1 of CALL: 1.5 (nor a label)"},
      {"NOOP\nJUMP nowhere\n", "line 2: undefined label 'nowhere'"},
      {"a:\nNOOP\na: EOF\n", "line 3: label 'a' defined twice (first on line 1)"},
      {"9bad: NOOP\n", "line 1: bad label name '9bad'"},
      {far, "line 1: label 'far' is 32804 bytes from the record, beyond a 16-bit offset"},
      {"back: NOOP\nLIST back 0\n", "line 2: label 'back' is -2 bytes from the record; a list offset reaches"},
      {"RESLIST 0 * 1 2\n", "line 1: RESLIST: 10 bytes are not 6 plus whole elements of 6"},
      {"RESLIST 0 3 1 2 3\n", "line 1: RESLIST: its size rule makes it 24 bytes; the operands give 12"},
      {"RESLIST 0\n", "line 1: RESLIST: its operands end before the fields its size is read from"},
      {"NOOP *\n", "line 1: '*' stands only for an element record's count"},
      {"NEW_TEXTURE 2\n", "line 1: NEW_TEXTURE: its size rule makes it 2 bytes; the operands give 4"},
  };
  for (const auto& c : cases) {
    const bglc::Result r = bglc::AssembleList(c.text);
    EXPECT_TRUE(r.bytes.empty()) << c.text;
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " -> " << r.error;
  }
}

// Base size, count offset and element size of every opcode, from the one table.
struct Rule {
  const char* id;
  unsigned base, countOffset, elementSize;
};
constexpr Rule kRules[kBglOpcodeCount] = {
#define BGLOP(code, id, name, base, off, elem, d, a, q) {#id, base, off, elem},
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};

TEST(ListAssembler, EveryOpcodeWithRandomCountsStepsExactlyItsSize) {
  std::mt19937 random(114);
  for (int round = 0; round < 4; ++round) {
    std::string text;
    std::vector<std::uint64_t> sizes;
    for (unsigned code = 0; code < kBglOpcodeCount; ++code) {
      const Rule& rule = kRules[code];
      const bool grid = code == BGLOP_ELEVATION_MAP || code == BGLOP_TILED_ELEVATION_MAP ||
                        code == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP;
      const unsigned rows = random() % 4, columns = random() % 4, elements = random() % 6;
      const char* fields = bglc::ListLayout(code);
      std::string line = rule.id;
      const unsigned fixedEnd = rule.base ? rule.base : rule.countOffset + 2;
      for (unsigned at = 2; at < fixedEnd;) {
        unsigned width = 2;
        std::string token = " 0";
        if (*fields) width = std::strchr("RdDf", *fields++) ? 4 : 2;
        else if (fixedEnd - at == 1) token = " u8:1", width = 1;
        if (rule.elementSize && at == rule.countOffset) token = " *";
        else if (grid && at == 2) token = " " + std::to_string(rows);
        else if (grid && at == 4) token = " " + std::to_string(columns);
        line += token;
        at += width;
      }
      std::uint64_t size = rule.base;
      if (rule.elementSize) {
        const unsigned count = rule.base ? elements : 4 + elements;
        size = (rule.base + rule.elementSize * count + 1) & ~1ull;
        for (unsigned i = 0; i < elements * rule.elementSize;) {
          if (rule.elementSize % 2 == 0) {
            line += " 0";
            i += 2;
          } else {
            line += " u8:5";
            i += 1;
          }
        }
      }
      if (grid) {
        const std::uint64_t cell = code == BGLOP_ELEVATION_MAP ? 4 : 2;
        std::uint64_t extra = (cell * columns + cell) * (rows + 1);
        if (code == BGLOP_TILED_CLASSIFICATION_ELEVATION_MAP) extra += (columns * rows + 1) & ~1ull;
        for (std::uint64_t i = 0; i < extra; i += 2) line += " 7";
        size += extra;
      }
      text += line + "\n";
      sizes.push_back(size);
    }
    const bglc::Result r = bglc::AssembleList(text);
    ASSERT_EQ(r.error, "");
    std::size_t at = 0;
    for (unsigned code = 0; code < kBglOpcodeCount; ++code) {
      ASSERT_LE(at + 2, r.bytes.size());
      EXPECT_EQ(LeLoad<std::uint16_t>(&r.bytes[at]), code);
      EXPECT_EQ(bgl_record_size(&r.bytes[at], r.bytes.size() - at), sizes[code]) << kRules[code].id;
      at += sizes[code];
    }
    EXPECT_EQ(at, r.bytes.size());
    const bglc::ListWalk walk = bglc::WalkList(r.bytes.data(), r.bytes.size());
    EXPECT_EQ(walk.error, "");
    EXPECT_EQ(walk.records, std::size_t{kBglOpcodeCount});
  }
}

TEST(ListWalker, StopsOnABadOrCutRecordWithWhere) {
  const struct {
    std::vector<unsigned char> bytes;
    std::size_t records;
    const char* error;
  } cases[] = {
      {{0xC9, 0x00}, 0, "0x0000: 0x00C9 is not a display-list opcode"},
      {{0x02, 0x00, 0x0D, 0x00}, 1, "0x0002: JUMP of 4 bytes runs past the end (2 left)"},
      {{0x02, 0x00, 0x01}, 1, "0x0002: 1 byte left over, not a record"},
      {{0x1A, 0x00, 0x00, 0x00}, 0, "0x0000: RESLIST is cut off before the fields its size is read from"},
      {{0x43, 0x00, 0x00, 0x00}, 0, "0x0000: NEW_TEXTURE has a size of 0, not a record"},
      {{0x15, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 0, "0x0000: ELEVATION_MAP of 17179869202 bytes runs past the end"},
  };
  for (const auto& c : cases) {
    const bglc::ListWalk walk = bglc::WalkList(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(walk.records, c.records) << c.error;
    EXPECT_EQ(walk.error.rfind(c.error, 0), 0u) << walk.error;
  }
}

TEST(ListAssembler, WritesTheDisplayListFuzzSeeds) {
  // Each seed is a mode byte, a switch byte and the list its text assembles to.
  for (const char* name : {"call", "grid", "list_analysis", "runways", "select"}) {
    std::ifstream seed(std::string(OZV_SOURCE_DIR) + "/fuzz/corpus/displaylist/" + name, std::ios::binary);
    std::ifstream text(std::string(OZV_SOURCE_DIR) + "/fuzz/corpus/bgllist/" + name, std::ios::binary);
    ASSERT_TRUE(seed && text) << name;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(seed)), {});
    const bglc::Result r = bglc::AssembleList(std::string((std::istreambuf_iterator<char>(text)), {}));
    ASSERT_EQ(r.error, "") << name;
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(r.bytes, std::vector<unsigned char>(bytes.begin() + 2, bytes.end())) << name;
  }
}

TEST(SceneryCompiler, TakesAListAsATablesOrSubsectionsData) {
  const bglc::Result old = bglc::Compile("generation old\ntable objects list\n  CALL sub\n  EOF\nsub: RETURN\nendlist\n");
  ASSERT_EQ(old.error, "");
  const std::uint32_t at = LeLoad<std::uint32_t>(&old.bytes[BGL_OLDGEN_OFF_OBJECTS]);
  const std::vector<unsigned char> list = {0x23, 0x00, 0x06, 0x00, 0x00, 0x00, 0x22, 0x00};
  ASSERT_EQ(old.bytes.size(), at + list.size());
  EXPECT_EQ(std::vector<unsigned char>(old.bytes.begin() + at, old.bytes.end()), list);

  const bglc::Result fresh =
      bglc::Compile("generation new\nsection 3 index 1\n  subsection 0 0 1 records 1 list\n    NOOP\n  endlist\nend\n");
  ASSERT_EQ(fresh.error, "");
  EXPECT_EQ(LeLoad<std::uint16_t>(&fresh.bytes[fresh.bytes.size() - 2]), BGLOP_NOOP);

  const std::pair<const char*, const char*> refused[] = {
      {"generation old\n\ntable objects list\nNOOP\n\nFOO\nendlist\n", "line 6: unknown opcode 'FOO'"},
      {"generation old\ntable objects list\nNOOP\n", "line 3: list without 'endlist'"},
      {"generation old\ntable objects list\nendlist now\n", "line 3: unexpected 'now'"},
  };
  for (const auto& [text, error] : refused) EXPECT_EQ(bglc::Compile(text).error, error) << text;
}

}  // namespace
