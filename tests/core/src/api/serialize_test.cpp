#include "core/src/api/serialize.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// A buffer to read: capacity is the data's size, the length the position.
Buffer reading(const Buffer& written) {
  Buffer b;
  b.Alloc(written.m_cbLength);
  b.Write(written.m_pData, written.m_cbLength);
  b.m_cbLength = 0;
  return b;
}

}  // namespace

TEST(SerializeTest, AStringTakesItsLengthAndBytesAndASecondOneOverflows) {
  Buffer b;
  ASSERT_TRUE(b.Alloc(10));
  EXPECT_TRUE(Serialize_impl(b, std::string("hello")));
  EXPECT_EQ(b.m_cbLength, 9u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 9), std::string("\x05\0\0\0hello", 9));
  ReportCapture reports;
  EXPECT_FALSE(Serialize_impl(b, std::string("hello")));
  EXPECT_EQ(b.m_cbLength, 9u);
  EXPECT_TRUE(reports.contains("Buffer overflow while serializing"));
}

TEST(SerializeTest, ValuesStringsAndBlobsRoundTripWithEmbeddedZeros) {
  Buffer b;
  ASSERT_TRUE(b.Alloc(256));
  const std::string text("a\0b\0", 4);
  BYTE bytes[] = {0, 1, 2, 255};
  SerializedBlob blob{bytes, sizeof bytes};
  const Rect2D rect(-1, 2, 300000, -4);
  EXPECT_TRUE(SerializeIntrinsic(b, 0x12345678u));
  EXPECT_TRUE(SerializeIntrinsic(b, 1.5f));
  EXPECT_TRUE(Serialize_impl(b, text));
  EXPECT_TRUE(Serialize_impl(b, blob));
  EXPECT_TRUE(rect.Serialize(b));
  EXPECT_EQ(b.m_cbLength, 4u + 4u + 8u + 8u + rect.GetSerializedSize());

  Buffer r = reading(b);
  std::uint32_t u = 0;
  float f = 0;
  std::string back;
  SerializedBlob blobBack;
  Rect2D rectBack;
  EXPECT_TRUE(DeserializeIntrinsic(r, &u));
  EXPECT_TRUE(DeserializeIntrinsic(r, &f));
  EXPECT_TRUE(Deserialize_impl(r, &back));
  EXPECT_TRUE(Deserialize_impl(r, &blobBack));
  EXPECT_TRUE(rectBack.Deserialize(r));
  EXPECT_EQ(u, 0x12345678u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(back, text);
  ASSERT_EQ(blobBack.cbSize, 4u);
  EXPECT_EQ(std::memcmp(blobBack.pData, bytes, 4), 0);
  EXPECT_EQ(rectBack.m_right, 300000);
  EXPECT_EQ(rectBack.m_bottom, -4);
  serialized_blob_free(&blobBack);
  ReportCapture reports;
  EXPECT_FALSE(DeserializeIntrinsic(r, &u));
  EXPECT_TRUE(reports.contains("Buffer overflow while deserializing"));
}

TEST(SerializeTest, ALengthBeyondTheDataIsRefusedBeforeAnythingIsSizedByIt) {
  Buffer b;
  ASSERT_TRUE(b.Alloc(16));
  SerializeIntrinsic(b, 0xFFFFFFF0u);  // a claimed length far past the end
  SerializeIntrinsic(b, 0x41414141u);
  Buffer r = reading(b);
  ReportCapture reports;
  std::string text = "kept";
  EXPECT_FALSE(Deserialize_impl(r, &text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(r.m_cbLength, 0u);
  BYTE keep[] = {7};
  SerializedBlob blob{nullptr, 0};
  EXPECT_FALSE(Deserialize_impl(r, &blob));
  EXPECT_EQ(blob.pData, nullptr);
  (void)keep;
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Buffer overflow while deserializing"), 2);
  Rect2D rect;
  EXPECT_FALSE(rect.Deserialize(r));  // 8 bytes of 16 needed
}
