// Texture files built in memory: DDS and bitmap headers with pixel bytes
// that tell their own file offset, and the texture request that reads them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/texturefile.h"

namespace ozv_test {

// The byte a texture file holds at `offset` past its headers.
inline char texture_pattern_byte(std::size_t offset) { return static_cast<char>(offset % 251); }

inline void texture_pattern_fill(std::string& file, std::size_t bytes) {
  const std::size_t start = file.size();
  file.resize(start + bytes);
  for (std::size_t o = start; o < file.size(); ++o) file[o] = texture_pattern_byte(o);
}

struct DdsSpec {
  std::uint32_t width = 4;
  std::uint32_t height = 4;
  std::uint32_t flags = 0;  // DDSD_...
  std::uint32_t mipCount = 0;
  std::uint32_t pixelFlags = DDPF_FOURCC;
  std::uint32_t fourcc = texture_fourcc('D', 'X', 'T', '5');
  std::uint32_t rgbBits = 0;
  std::uint32_t caps1 = 0;
  std::uint32_t caps2 = 0;
  std::uint32_t dataBytes = 16;
  std::uint32_t size = DDS_HEADER_SIZE;
};

inline std::string dds_file(const DdsSpec& s) {
  std::string f(DDS_DATA_OFFSET, '\0');
  std::memcpy(f.data(), "DDS ", 4);
  auto put = [&](std::size_t at, std::uint32_t v) { LeStore<std::uint32_t>(f.data() + at, v); };
  put(4, s.size);
  put(8, s.flags);
  put(12, s.height);
  put(16, s.width);
  put(28, s.mipCount);
  put(80, s.pixelFlags);
  put(84, s.fourcc);
  put(88, s.rgbBits);
  put(108, s.caps1);
  put(112, s.caps2);
  texture_pattern_fill(f, s.dataBytes);
  return f;
}

struct BmpSpec {
  std::int32_t width = 4;
  std::int32_t height = 4;
  std::uint16_t bits = 24;
  std::uint32_t compression = BI_RGB;
  std::uint32_t masks[3] = {0, 0, 0};
  std::uint32_t colours = 0;       // biClrUsed
  std::uint32_t tableEntries = 0;  // colour-table entries written
  std::uint32_t sizeImage = 0;
  bool extension = false;          // a "Qz70" block after the table
  std::uint32_t extensionFlags = 0;
  std::uint32_t gap = 0;           // bytes between the last part and the pixels
  std::int32_t offBitsShift = 0;   // moves the stated pixel offset only
  std::uint32_t dataBytes = 48;
};

inline std::string bmp_file(const BmpSpec& s) {
  std::string f(BMP_HEADERS_END, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) { LeStore<std::uint32_t>(f.data() + at, v); };
  f[0] = 'B';
  f[1] = 'M';
  put32(BMP_INFO_OFFSET, BMP_INFO_SIZE);
  put32(18, static_cast<std::uint32_t>(s.width));
  put32(22, static_cast<std::uint32_t>(s.height));
  LeStore<std::uint16_t>(f.data() + 26, 1);
  LeStore<std::uint16_t>(f.data() + 28, s.bits);
  put32(30, s.compression);
  put32(34, s.sizeImage);
  put32(46, s.colours);
  auto append32 = [&](std::uint32_t v) {
    char b[4];
    LeStore<std::uint32_t>(b, v);
    f.append(b, 4);
  };
  if (s.compression == BI_BITFIELDS)
    for (std::uint32_t m : s.masks) append32(m);
  for (std::uint32_t i = 0; i < s.tableEntries; ++i) append32(0x00010203u * (i & 0x3F));
  if (s.extension) {
    append32(TEXTURE_EXTENSION_MAGIC);
    append32(TEXTURE_EXTENSION_BYTES);
    append32(s.extensionFlags);
    append32(0);
    append32(0);
  }
  f.append(s.gap, '\0');
  put32(10, static_cast<std::uint32_t>(static_cast<std::int64_t>(f.size()) + s.offBitsShift));
  texture_pattern_fill(f, s.dataBytes);
  put32(2, static_cast<std::uint32_t>(f.size()));
  return f;
}

// A texture request for the reader, as fe_load_texture_request makes it.
inline FE_REQUEST_TEXTURE_RECORD* texture_request(const std::uint32_t load[4], FE_COMPLETION completion,
                                                  const char* name = "test.dds") {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_TEXTURE_RECORD), FE_REQUEST_TEXTURE, completion, nullptr));
  for (int i = 0; i < 4; ++i) r->load[i] = load[i];
  std::snprintf(r->file_name, sizeof r->file_name, "%s", name);
  std::snprintf(r->found_path, sizeof r->found_path, "%s", name);
  return r;
}

}  // namespace ozv_test
