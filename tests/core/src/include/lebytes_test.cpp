// The little-endian packer: byte layout on any machine, and refusal of every
// access that does not fit its buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/src/include/lebytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <typename T>
Bytes Stored(T value) {
  Bytes b(sizeof(T));
  LeStore(b.data(), value);
  return b;
}

TEST(LeBytes, ValuesAreLaidOutLowByteFirst) {
  EXPECT_EQ(Stored<std::uint16_t>(0x1234), (Bytes{0x34, 0x12}));
  EXPECT_EQ(Stored<std::uint32_t>(0x12345678u), (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(Stored<std::int32_t>(-2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Stored<std::uint64_t>(0x0102030405060708ull), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Stored<float>(1.0f), (Bytes{0, 0, 0x80, 0x3F}));
  EXPECT_EQ(Stored<double>(-2.0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xC0}));
  const Bytes high = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
  EXPECT_EQ(LeLoad<std::uint64_t>(high.data()), 0x80FFFFFFFFFFFFFFull);
  EXPECT_EQ(LeLoad<std::int16_t>(high.data()), -1);
  EXPECT_EQ(LeLoad<double>(Stored(-2.0).data()), -2.0);
}

TEST(LeBytes, ReaderRefusesWhatDoesNotFitAndStaysFailed) {
  const Bytes data = {1, 0, 2, 0, 0, 0, 9};
  LeReader r(data.data(), data.size());
  std::uint16_t a = 0;
  std::uint32_t b = 0;
  ASSERT_TRUE(r.Read(&a));
  ASSERT_TRUE(r.Read(&b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2u);
  std::uint16_t c = 77;
  EXPECT_FALSE(r.Read(&c));  // one byte left
  EXPECT_EQ(c, 77);
  std::uint8_t d = 0;
  EXPECT_FALSE(r.Read(&d));  // would fit, but the record is already broken
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Offset(), 6u);
}

TEST(LeBytes, FixedOffsetsAreCheckedWithoutOverflow) {
  const Bytes data = {1, 2, 3, 4};
  LeReader r(data.data(), data.size());
  std::uint16_t v = 0;
  EXPECT_TRUE(r.ReadAt(2, &v));
  EXPECT_EQ(v, 0x0403);
  EXPECT_FALSE(r.ReadAt(3, &v));
  EXPECT_FALSE(r.ReadAt(SIZE_MAX, &v));
  EXPECT_TRUE(r.Ok());  // fixed-offset reads leave the walk alone
  LeReader none(nullptr, 100);
  EXPECT_FALSE(none.Skip(1));
}

TEST(LeBytes, WriterRefusesWhatDoesNotFit) {
  Bytes out(6, 0xAA);
  LeWriter w(out.data(), 5);
  EXPECT_TRUE(w.Write<std::uint32_t>(0x01020304u));
  EXPECT_FALSE(w.Write<std::uint16_t>(0xBBBB));
  EXPECT_FALSE(w.WriteBytes("x", 1));
  EXPECT_FALSE(w.Ok());
  EXPECT_EQ(out, (Bytes{4, 3, 2, 1, 0xAA, 0xAA}));
  LeWriter at(out.data(), 5);
  EXPECT_TRUE(at.WriteAt<std::uint8_t>(4, 7));
  EXPECT_FALSE(at.WriteAt<std::uint16_t>(4, 7));
  EXPECT_EQ(out[4], 7);
  EXPECT_EQ(out[5], 0xAA);
}

}  // namespace
