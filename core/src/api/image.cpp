#include "core/src/api/image.h"

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

const std::uint8_t pixel_size[IMG_MAX] = {1, 1, 2, 2, 2, 3, 4};

namespace {

void drop_pixels(Image* image) {
  if (image->pixels) memory_free_ptr(image->pixels);
  image->pixels = nullptr;
  image->width = image->height = image->stride = image->size = 0;
}

}  // namespace

int image_resize(Image* image, int width, int height) {
  if (!image) {
    OZV_ASSERT(image);
    return -1;
  }
  OZV_ASSERT(image->format >= 0 && image->format <= IMG_32_BIT);
  const bool known = image->format >= 0 && image->format < IMG_MAX;
  const std::uint32_t bytes = known ? pixel_size[image->format] : 0;
  // Past the table the check above has spoken already.
  if (known) OZV_ASSERT(pixel_size[image->format] != 0);
  if (bytes == 0 || width < 0 || height < 0) {
    OZV_ASSERT(width >= 0 && height >= 0);
    drop_pixels(image);
    return -1;
  }
  // Checked in 64 bits: the size must stay a signed 32-bit count.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bytes + 3) & ~std::uint64_t{3};
  const std::uint64_t size = stride * static_cast<std::uint64_t>(height);
  if (size > 0x7FFFFFFFu) {
    OZV_ASSERT_MSG(false, "image_resize: image too large");
    drop_pixels(image);
    return -1;
  }
  // The same rows in the same format keep their pixels; a format changed
  // since they were made needs a block of its own row length.
  if (image->pixels && image->width == width && image->height == height &&
      image->stride == static_cast<std::int32_t>(stride))
    return 0;
  drop_pixels(image);
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(size), &block, 0) != 0 || !block)
    return -1;
  image->pixels = static_cast<std::uint8_t*>(block);
  image->width = width;
  image->height = height;
  image->stride = static_cast<std::int32_t>(stride);
  image->size = static_cast<std::int32_t>(size);
  return 0;
}

int image_create(Image** out, int width, int height, std::uint32_t uFormat) {
  if (!out) {
    OZV_ASSERT(out);
    return -1;
  }
  *out = nullptr;
  // Read signed, as the record keeps it: a huge value is a negative format.
  const std::int32_t format = static_cast<std::int32_t>(uFormat);
  OZV_ASSERT(format >= 0 && format <= IMG_32_BIT);
  if (format < 0 || format > IMG_MAX - 1) return -1;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, sizeof(Image), &block, 1) != 0 || !block) return -1;
  Image* image = static_cast<Image*>(block);
  image->format = format;
  if (image_resize(image, width, height) != 0) {
    memory_free(&block);
    return -1;
  }
  *out = image;
  return 0;
}
