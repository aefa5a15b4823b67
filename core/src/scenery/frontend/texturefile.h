// Texture file formats: the DDS header, the bitmap headers with their
// optional extension block, and the choice of mip levels a request wants.
// All multi-byte values in the files are little-endian.
#pragma once

#include <cstdint>

#include "core/src/scenery/frontend/requests.h"

namespace PTCImageCompression {
class PTCImage1;
}

// DDS header ("DDS " and the 124-byte surface description).
constexpr std::uint32_t DDS_HEADER_SIZE = 124;
constexpr std::uint32_t DDS_DATA_OFFSET = 128;
constexpr std::uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr std::uint32_t DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr std::uint32_t DDPF_FOURCC = 0x4;
constexpr std::uint32_t DDPF_RGB = 0x40;
constexpr std::uint32_t DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr std::uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr std::uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr std::uint32_t DDS_FOURCC_FLOAT16X4 = 113;

constexpr std::uint32_t texture_fourcc(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
         std::uint32_t(std::uint8_t(d)) << 24;
}

// Bitmap headers: the 14-byte file header and the 40-byte information
// header after it; bit-field masks follow at 54.
constexpr std::uint32_t BMP_INFO_OFFSET = 14;
constexpr std::uint32_t BMP_HEADERS_END = 54;
constexpr std::uint32_t BMP_INFO_SIZE = 40;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_PTC = texture_fourcc('P', 'T', 'C', '\0');
constexpr std::uint32_t TEXTURE_EXTENSION_MAGIC = texture_fourcc('Q', 'z', '7', '0');

// Headerless images: 256 x 256 bytes of palette indexes.
constexpr std::uint32_t HEADERLESS_SIZE = 256;
constexpr std::uint32_t HEADERLESS_BYTES = HEADERLESS_SIZE * HEADERLESS_SIZE;

// Bitmap sizes above this are refused: every product of them fits.
constexpr std::uint32_t BMP_MAX_EXTENT = 60000;
constexpr std::uint32_t BMP_MAX_LEVELS = 20;

struct TEXTURE_BITMAP_HEADERS {
  std::uint16_t bfType;
  std::uint32_t bfOffBits;
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::uint32_t biClrUsed;
};

// The headers at the start of `header` (at least 54 bytes).
TEXTURE_BITMAP_HEADERS texture_bitmap_headers_read(const std::uint8_t* header);

// Format, dimensions and pitch of a bitmap's level; level 0 rows are
// rounded up to 4 bytes.
void set_texture_info_image(const TEXTURE_BITMAP_HEADERS& headers, const std::uint32_t masks[3], std::uint32_t level,
                            FE_REQUEST_TEXTURE_RECORD* info);

// Bytes of level `level` of an image whose level 0 is width x height with
// `pitch` bytes a row: block-compressed levels count whole 4 x 4 blocks.
std::uint64_t texture_file_level_bytes(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t pitch, std::uint32_t level);

// The levels a request wants of an image with levels 0 ... fullLast (first
// at most `limit`), and the bytes before them and of them.
struct TEXTURE_LEVELS {
  std::uint32_t first;
  std::uint32_t last;
  std::uint64_t skipBytes;
  std::uint64_t readBytes;
};
TEXTURE_LEVELS texture_wanted_levels(const std::uint32_t load[4], std::uint32_t format, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t pitch, std::uint32_t fullLast,
                                     std::uint32_t limit);

// The wanted levels of a bitmap, into the request's first and last level;
// false (state 7) when they cannot be sized.
bool CalculateDesiredMips(FE_REQUEST_TEXTURE_RECORD* request, std::uint64_t* skipBytes, std::uint64_t* readBytes,
                          PTCImageCompression::PTCImage1* image);
