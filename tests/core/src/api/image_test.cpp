#include "core/src/api/image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/src/api/apimem.h"
#include "tests/support/report_capture.h"

namespace {

void Free(Image*& image) {
  if (!image) return;
  if (image->pixels) memory_free_ptr(image->pixels);
  memory_free_ptr(image);
}

TEST(Image, RowsArePaddedToFourBytes) {
  struct Case {
    std::int32_t format;
    int width, height;
    std::int32_t stride, size;
  } const cases[] = {
      {IMG_24_BIT, 3, 2, 12, 24},          {IMG_8_BIT_INDEXED, 3, 2, 4, 8}, {IMG_8_BIT_MONOCHROME, 5, 1, 8, 8},
      {IMG_16_BIT, 3, 1, 8, 8},            {IMG_15_BIT, 2, 3, 4, 12},       {IMG_16_BIT_4444, 1, 1, 4, 4},
      {IMG_32_BIT, 3, 2, 12, 24},          {IMG_24_BIT, 1, 1, 4, 4},        {IMG_24_BIT, 4, 4, 12, 48},
      {IMG_8_BIT_INDEXED, 0, 7, 0, 0},
  };
  ozv_test::ReportCapture capture;
  for (const Case& c : cases) {
    Image* image = nullptr;
    ASSERT_EQ(image_create(&image, c.width, c.height, static_cast<std::uint32_t>(c.format)), 0) << c.format;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, c.format);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->stride, c.stride) << c.format << " " << c.width;
    EXPECT_EQ(image->size, c.size) << c.format << " " << c.width;
    EXPECT_NE(image->pixels, nullptr);
    if (c.size) std::memset(image->pixels, 0x5A, static_cast<std::size_t>(c.size));
    Free(image);
  }
  EXPECT_EQ(capture.assertions(), 0);
}

TEST(Image, ResizingToItsOwnSizeKeepsThePixels) {
  Image* image = nullptr;
  ASSERT_EQ(image_create(&image, 3, 2, IMG_24_BIT), 0);
  std::memset(image->pixels, 0x42, 24);
  std::uint8_t* pixels = image->pixels;
  EXPECT_EQ(image_resize(image, 3, 2), 0);
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_EQ(image->pixels[23], 0x42);

  EXPECT_EQ(image_resize(image, 5, 3), 0);
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->stride, 16);
  EXPECT_EQ(image->size, 48);
  std::memset(image->pixels, 0, 48);
  Free(image);
}

// A record whose format was changed keeps no block too short for its rows.
TEST(Image, SameSizeInAWiderFormatGetsANewBlock) {
  Image* image = nullptr;
  ASSERT_EQ(image_create(&image, 3, 2, IMG_8_BIT_INDEXED), 0);
  image->format = IMG_32_BIT;
  EXPECT_EQ(image_resize(image, 3, 2), 0);
  EXPECT_EQ(image->stride, 12);
  EXPECT_EQ(image->size, 24);
  std::memset(image->pixels, 0, 24);
  Free(image);
}

TEST(Image, FormatsWithoutAPixelSizeMakeNoImage) {
  struct Case {
    std::uint32_t format;
    int assertions;
  } const cases[] = {
      {7, 3}, {IMG_1_BIT_GRAYSCALE, 3}, {IMG_FLOAT32_GRAYSCALE, 3}, {17, 3}, {18, 1}, {0xFFFFFFFFu, 1},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    Image* image = reinterpret_cast<Image*>(1);
    EXPECT_EQ(image_create(&image, 3, 2, c.format), -1) << c.format;
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(capture.contains("format >= 0 && format <= IMG_32_BIT")) << c.format;
    EXPECT_EQ(capture.assertions(), c.assertions) << c.format;
    // Formats inside the table are looked up by the resize as well.
    EXPECT_EQ(capture.contains("pixel_size[image->format] != 0"), c.format < IMG_MAX) << c.format;
  }
}

TEST(Image, BadSizesMakeNoImage) {
  struct Case {
    int width, height;
  } const cases[] = {{-1, 2}, {2, -1}, {100000, 100000}, {0x7FFFFFFF, 1}};
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    Image* image = nullptr;
    EXPECT_EQ(image_create(&image, c.width, c.height, IMG_32_BIT), -1) << c.width << "x" << c.height;
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(capture.assertions(), 1);
  }
}

TEST(Image, FailedResizeLeavesNoPixelsBehind) {
  ozv_test::ReportCapture capture;
  Image* image = nullptr;
  ASSERT_EQ(image_create(&image, 4, 4, IMG_32_BIT), 0);
  EXPECT_EQ(image_resize(image, 100000, 100000), -1);
  EXPECT_EQ(image->pixels, nullptr);
  EXPECT_EQ(image->size, 0);
  EXPECT_EQ(image->width, 0);
  EXPECT_EQ(image_resize(image, 2, 2), 0);
  EXPECT_EQ(image->size, 16);
  Free(image);
}

}  // namespace
