// Texture files for device textures: any bytes are either refused with a
// reason or give levels that all lie inside the file (DDS) or a converted
// picture of the size the header names (BMP). Every level is read once.
#include <cstdint>
#include <cstdlib>

#include "core/src/g2d/d3d10/d3d10textureloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int kind = 0; kind < 2; ++kind) {
    TextureFileImage image;
    const char* why = nullptr;
    const bool ok = kind == 0 ? d3d10_parse_dds(data, size, &image, &why) : d3d10_parse_bmp(data, size, &image, &why);
    if (!ok) {
      if (!why) std::abort();
      continue;
    }
    if (image.subresources.size() != std::size_t{image.levels} * image.faces) std::abort();
    unsigned sum = 0;
    for (const TextureFileImage::Level& l : image.subresources) {
      const bool inFile = l.data >= data && l.data < data + size;
      const bool converted = !image.converted.empty() && l.data == image.converted.data();
      if (!inFile && !converted) std::abort();
      sum += l.data[0];
    }
    if (kind == 1 && image.converted.size() != std::size_t{image.width} * image.height * 4) std::abort();
    if (sum == 0xFFFFFFFFu) std::abort();
  }
  return 0;
}
