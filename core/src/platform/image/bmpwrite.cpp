#include "core/src/platform/image/bmpwrite.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace plat::image {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool EncodeBmp24(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>* out) {
  if (!out) return false;
  out->clear();
  // The file's size field is 32 bits: keep well inside it.
  if (!rgb || width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * height * 3 > 0x7FFF0000u) return false;
  if (!stbi_write_bmp_to_func(&append, out, width, height, 3, rgb)) {
    out->clear();
    return false;
  }
  return true;
}

}  // namespace plat::image
