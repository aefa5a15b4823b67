#include "core/src/api/files/mrci.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/core/src/api/files/mrci_encoder.h"
#include "tests/support/report_capture.h"

using ozv_test::MrciWriter;

namespace {

using Decoder = int (*)(const std::uint8_t*, int, std::uint8_t*, int);

struct Decoded {
  int result;
  std::vector<std::uint8_t> bytes;
};

Decoded decode(bool mrci2, const std::vector<std::uint8_t>& block, int dstSize) {
  // Guard bytes after the output show any write past dstSize.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(dstSize > 0 ? dstSize : 0) + 16, 0xEE);
  Decoder d = mrci2 ? mrci2_decompress : mrci1_decompress;
  int r = d(block.data(), static_cast<int>(block.size()), out.data(), dstSize);
  for (std::size_t i = out.size() - 16; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "write past end";
  out.resize(out.size() - 16);
  return {r, out};
}

}  // namespace

TEST(Mrci, DecodesTheTableOfCases) {
  struct Case {
    const char* name;
    bool mrci2;
    std::vector<std::uint8_t> block;
    int dstSize;
    int result;
    std::vector<std::uint8_t> bytes;  // the first `result` bytes
  } cases[] = {
      {"four bytes with a valid signature", false, {'D', 'S', 0, 0}, 8, -1, {}},
      {"four bytes with a valid signature (2)", true, {'J', 'M', 0, 0}, 8, -1, {}},
      {"MRCI2 signature given to MRCI1", false, MrciWriter(true).literal('A').block(), 1, -1, {}},
      {"MRCI1 signature given to MRCI2", true, MrciWriter(false).literal('A').block(), 1, -1, {}},
      {"bits 0,1 then 0x41", false, {'D', 'S', 0, 0, 0x06, 0x01}, 1, 1, {0x41}},
      {"high literal", false, MrciWriter(false).literal(0xC1).block(), 1, 1, {0xC1}},
      {"high literal (2)", true, MrciWriter(true).literal(0xC1).literal(0x05).block(), 2, 2, {0xC1, 0x05}},
      {"MRCI1 k=0 copies two", false, {MrciWriter(false).literal('a').literal('b').offset(2).length(2).block()},
       4, 4, {'a', 'b', 'a', 'b'}},
      {"MRCI2 k=0 copies three", true, {MrciWriter(true).literal('a').literal('b').offset(2).length(2).block()},
       5, 5, {'a', 'b', 'a', 'b', 'a'}},
      {"offset 1 repeats the last byte", false, MrciWriter(false).literal('x').match(1, 7).block(), 8, 8,
       {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}},
      {"long offsets", true,
       [] {
         MrciWriter w(true);
         for (int i = 0; i < 400; ++i) w.literal(static_cast<std::uint8_t>(i * 7));
         return w.match(100, 3).match(400, 3).block();
       }(),
       406, 406, {}},
      {"block marker yields nothing and needs no length", false,
       MrciWriter(false).literal('a').offset(4415).literal('b').block(), 2, 2, {'a', 'b'}},
      {"block marker (2)", true, MrciWriter(true).literal('a').offset(4415).literal('b').block(), 2, 2, {'a', 'b'}},
      {"output size 0 reads nothing", false, {'D', 'S', 0, 0, 0xFF}, 0, 0, {}},
      {"input exhausted before output complete", false, MrciWriter(false).literal('a').block(), 3, -1, {}},
      {"match with offset 0", false, MrciWriter(false).literal('a').match(0, 2).block(), 3, -1, {}},
      {"match reaching before the output", true, MrciWriter(true).literal('a').match(2, 3).block(), 4, -1, {}},
      {"match running past dstSize", false, MrciWriter(false).literal('a').match(1, 5).block(), 3, -1, {}},
      {"negative output size", false, MrciWriter(false).literal('a').block(), -1, -1, {}},
      {"negative input length", false, MrciWriter(false).literal('a').block(), 1, -1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> block = c.block;
    if (std::string(c.name) == "negative input length") {
      std::uint8_t out[4];
      EXPECT_EQ(mrci1_decompress(block.data(), -5, out, 1), -1);
      continue;
    }
    Decoded d = decode(c.mrci2, block, c.dstSize);
    EXPECT_EQ(d.result, c.result) << c.name;
    for (std::size_t i = 0; i < c.bytes.size() && i < d.bytes.size(); ++i)
      EXPECT_EQ(d.bytes[i], c.bytes[i]) << c.name << " byte " << i;
  }
}

TEST(Mrci, LengthCodeWithSixteenZerosAssertsAndGivesZero) {
  for (bool two : {false, true}) {
    ozv_test::ReportCapture reports;
    MrciWriter w(two);
    w.literal('a').offset(1);
    for (int i = 0; i < 16; ++i) w.bit(0);
    w.bit(1).bits(0, 16);
    EXPECT_EQ(decode(two, w.block(), 100).result, 0);
    EXPECT_EQ(reports.assertions(), 1);
    EXPECT_TRUE(reports.contains("length <= 15"));
  }
}

TEST(Mrci, FifteenZerosIsTheLongestLength) {
  // k = 15 with all-zero low bits: 2^15 + 1 bytes (one more for MRCI2).
  for (bool two : {false, true}) {
    MrciWriter w(two);
    w.literal('z').offset(1);
    for (int i = 0; i < 15; ++i) w.bit(0);
    w.bit(1).bits(0, 15);
    int n = 1 + 32769 + (two ? 1 : 0);
    Decoded d = decode(two, w.block(), n);
    ASSERT_EQ(d.result, n);
    EXPECT_EQ(d.bytes[static_cast<std::size_t>(n) - 1], 'z');
  }
}

TEST(Mrci, RoundTripsCompressedData) {
  std::mt19937 rng(12345);
  std::vector<std::vector<std::uint8_t>> inputs;
  inputs.push_back({});
  std::vector<std::uint8_t> text;
  for (int i = 0; i < 6000; ++i) text.push_back(static_cast<std::uint8_t>("scenery bgl terrain "[i % 20] ^ (rng() % 16 == 0 ? rng() : 0)));
  inputs.push_back(text);
  std::vector<std::uint8_t> noise(3000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  inputs.push_back(noise);
  inputs.push_back(std::vector<std::uint8_t>(70000, 0x55));
  for (bool two : {false, true}) {
    for (const auto& in : inputs) {
      std::vector<std::uint8_t> block = ozv_test::mrci_compress(in, two);
      if (in.empty()) block.push_back(0);  // the decoder wants more than the header
      Decoded d = decode(two, block, static_cast<int>(in.size()));
      EXPECT_EQ(d.result, static_cast<int>(in.size()));
      EXPECT_TRUE(d.bytes == in) << "scheme " << (two ? 2 : 1) << " size " << in.size();
    }
  }
}

TEST(Mrci, ReadBitsTakesEachByteFromItsLowestBit) {
  const std::uint8_t src[] = {'D', 'S', 0, 0, 0xB4, 0x01};  // 1011 0100, 0000 0001
  CMRCICode code;
  std::uint8_t out[1];
  // Decode nothing just to load the stream, then read fields by hand.
  EXPECT_EQ(code.Mrci1Decompress(src, sizeof src, out, 0), 0);
  std::uint32_t v = 0;
  ASSERT_TRUE(code.ReadBits(3, &v));
  EXPECT_EQ(v, 4u);      // bits 0,0,1
  ASSERT_TRUE(code.ReadBits(6, &v));
  EXPECT_EQ(v, 0x36u);   // bits 0,1,1,0,1 then the next byte's 1
  ASSERT_TRUE(code.ReadBits(7, &v));
  EXPECT_EQ(v, 0u);
  EXPECT_FALSE(code.ReadBit(&v));
}
