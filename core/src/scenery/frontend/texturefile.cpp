#include "core/src/scenery/frontend/texturefile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dimage.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/textureload.h"
#include "core/src/terrain/ptcimage_iface.h"

namespace {

OZV_DBG_OBJ(0);

constexpr std::uint32_t kFourccDxt1 = texture_fourcc('D', 'X', 'T', '1');
constexpr std::uint32_t kFourccDxt3 = texture_fourcc('D', 'X', 'T', '3');
constexpr std::uint32_t kFourccDxt5 = texture_fourcc('D', 'X', 'T', '5');

std::uint64_t AddSaturated(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// A pitch that does not fit the image record would pass later checks once
// cut: it is kept at the nearest value that does.
std::int32_t PitchField(std::int64_t pitch) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pitch, INT32_MIN, INT32_MAX));
}

// Halvings of a side down to 1.
std::uint32_t Halvings(std::uint32_t side) {
  std::uint32_t n = 0;
  while (side > 1) {
    side >>= 1;
    ++n;
  }
  return n;
}

// Halvings while both sides are above 1.
std::uint32_t BothHalvings(std::uint32_t w, std::uint32_t h) {
  std::uint32_t n = 0;
  while (w > 1 && h > 1) {
    w >>= 1;
    h >>= 1;
    ++n;
  }
  return n;
}

}  // namespace

TEXTURE_BITMAP_HEADERS texture_bitmap_headers_read(const std::uint8_t* header) {
  TEXTURE_BITMAP_HEADERS h{};
  h.bfType = LeLoad<std::uint16_t>(header);
  h.bfOffBits = LeLoad<std::uint32_t>(header + 10);
  const std::uint8_t* info = header + BMP_INFO_OFFSET;
  h.biSize = LeLoad<std::uint32_t>(info);
  h.biWidth = LeLoad<std::int32_t>(info + 4);
  h.biHeight = LeLoad<std::int32_t>(info + 8);
  h.biBitCount = LeLoad<std::uint16_t>(info + 14);
  h.biCompression = LeLoad<std::uint32_t>(info + 16);
  h.biSizeImage = LeLoad<std::uint32_t>(info + 20);
  h.biClrUsed = LeLoad<std::uint32_t>(info + 32);
  return h;
}

void set_texture_info_image(const TEXTURE_BITMAP_HEADERS& headers, const std::uint32_t masks[3], std::uint32_t level,
                            FE_REQUEST_TEXTURE_RECORD* info) {
  IMAGE& image = info->image.img;
  image.dim = IPOINT{headers.biWidth, headers.biHeight};
  const std::int64_t width = headers.biWidth;
  const std::uint32_t compression = headers.biCompression;
  std::int32_t format = IMG_MAX;
  std::int64_t pitch = 0;
  switch (headers.biBitCount) {
    case 1:
      format = IMG_1_BIT_GRAYSCALE;
      pitch = width / 8;
      break;
    case 8:
      format = IMG_8_BIT_INDEXED;
      pitch = width;
      break;
    case 16:
      pitch = width * 2;
      if (compression == BI_RGB) {
        format = IMG_15_BIT;
      } else if (compression == BI_BITFIELDS) {
        if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) format = IMG_16_BIT;
        else if (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) format = IMG_15_BIT;
        else if (masks[0] == 0x0F00 && masks[1] == 0x00F0 && masks[2] == 0x000F) format = IMG_16_BIT_4444;
      } else if (compression == kFourccDxt1) {
        format = IMG_DXT1;
        pitch = width / 2;
      } else if (compression == kFourccDxt3) {
        format = IMG_DXT3;
        pitch = width;
      } else if (compression == kFourccDxt5) {
        format = IMG_DXT5;
        pitch = width;
      }
      break;
    case 24:
    case 32:
      if (compression == BI_PTC) {
        format = IMG_PTC;
        pitch = 0;
      } else {
        format = headers.biBitCount == 24 ? IMG_24_BIT : IMG_32_BIT;
        pitch = width * (headers.biBitCount / 8);
      }
      break;
    default:
      break;
  }
  if (format == IMG_MAX) {
    OZV_ASSERT_MSG(false, "pImage->format != IMG_MAX");
    pitch = 0;
  }
  if (image_format_is_dxt(static_cast<std::uint32_t>(format))) {
    OZV_ASSERT_MSG((headers.biWidth & 0x01) == 0, "(bitmapInfo.biWidth & 0x01) == 0");
    OZV_ASSERT_MSG((headers.biHeight & 0x01) == 0, "(bitmapInfo.biHeight & 0x01) == 0");
  }
  // Bitmap rows are 4-byte aligned.
  if (level == 0) pitch = (pitch + 3) & ~std::int64_t{3};
  image.format = static_cast<std::uint16_t>(format);
  image.pitch = PitchField(pitch);
}

std::uint64_t texture_file_level_bytes(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t pitch, std::uint32_t level) {
  if (level > 31) return 0;
  if (image_format_is_dxt(format))
    return image_dxt_level_bytes(format, std::max<std::uint32_t>(width >> level, 1),
                                 std::max<std::uint32_t>(height >> level, 1));
  return std::uint64_t{height >> level} * (pitch >> level);
}

TEXTURE_LEVELS texture_wanted_levels(const std::uint32_t load[4], std::uint32_t format, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t pitch, std::uint32_t fullLast,
                                     std::uint32_t limit) {
  std::uint32_t sizeSkip = 0;
  if (load[1] != 0 || load[2] != 0) {
    const std::uint32_t a = load[1] ? load[1] : width;
    const std::uint32_t b = load[2] ? load[2] : height;
    std::uint32_t w = width, h = height;
    while ((w > a || h > b) && w > 1 && h > 1) {
      w >>= 1;
      h >>= 1;
      ++sizeSkip;
    }
  }
  TEXTURE_LEVELS out{};
  out.first = std::min(std::max(load[0], sizeSkip), fullLast);
  out.last = std::min(out.first + std::min(load[3], fullLast), fullLast);
  // The level shifts must stay below the word size; the first level never
  // passes the last.
  limit = std::min<std::uint32_t>(limit, 31);
  out.last = std::min(out.last, limit);
  out.first = std::min(out.first, out.last);
  for (std::uint32_t i = 0; i <= out.last; ++i) {
    const std::uint64_t bytes = texture_file_level_bytes(format, width, height, pitch, i);
    if (i < out.first) out.skipBytes = AddSaturated(out.skipBytes, bytes);
    else out.readBytes = AddSaturated(out.readBytes, bytes);
  }
  return out;
}

bool CalculateDesiredMips(FE_REQUEST_TEXTURE_RECORD* request, std::uint64_t* skipBytes, std::uint64_t* readBytes,
                          PTCImageCompression::PTCImage1* image) {
  if (image) {
    // The codec's images cannot size a range of their levels yet.
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CalculateDesiredMips: Unable to compute size of PTC image");
    request->state = FE_STATE_FAILED;
    return false;
  }
  const TEXTURE_LEVELS levels =
      texture_wanted_levels(request->load, request->image.img.format, request->full_width, request->full_height,
                            static_cast<std::uint32_t>(request->image.img.pitch), request->full_last_mip, UINT32_MAX);
  request->first_mip = levels.first;
  request->last_mip = levels.last;
  *skipBytes = levels.skipBytes;
  *readBytes = levels.readBytes;
  return true;
}

// ---------------------------------------------------------------------------
// The format steps of the staged reader.

bool VedUr1UrevureZIVivizovore::LoadDDSHeader() {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  const std::uint8_t* h = m_header;
  const std::uint32_t dwSize = LeLoad<std::uint32_t>(h + 4);
  const std::uint32_t dwFlags = LeLoad<std::uint32_t>(h + 8);
  const std::uint32_t dwHeight = LeLoad<std::uint32_t>(h + 12);
  const std::uint32_t dwWidth = LeLoad<std::uint32_t>(h + 16);
  const std::uint32_t dwDepth = LeLoad<std::uint32_t>(h + 24);
  const std::uint32_t dwMipMapCount = LeLoad<std::uint32_t>(h + 28);
  const std::uint32_t pixelFlags = LeLoad<std::uint32_t>(h + 80);
  const std::uint32_t fourcc = LeLoad<std::uint32_t>(h + 84);
  const std::uint32_t rgbBits = LeLoad<std::uint32_t>(h + 88);
  const std::uint32_t caps1 = LeLoad<std::uint32_t>(h + 108);
  const std::uint32_t caps2 = LeLoad<std::uint32_t>(h + 112);

  OZV_ASSERT_MSG(dwSize == DDS_HEADER_SIZE, "pDesc->dwSize == sizeof(TL_DDSURFACEDESC2)");
  r->image.img.dim = IPOINT{static_cast<std::int32_t>(dwWidth), static_cast<std::int32_t>(dwHeight)};
  r->image.depth = static_cast<std::int32_t>(dwDepth);
  r->image.img.format = static_cast<std::uint16_t>(IMG_MAX);
  r->palette_count = 0;
  r->flags = 0;

  std::uint32_t levels = 1;
  if (caps1 & DDSCAPS_MIPMAP) {
    if (dwFlags & DDSD_MIPMAPCOUNT) {
      levels = dwMipMapCount;
    } else {
      levels = 1 + Halvings(std::min(dwWidth, dwHeight));
      OZV_ASSERT_MSG(levels == dwMipMapCount, "pDesc->dwMipMapCount == uNumMips");
    }
  }
  // No file holds more levels than halvings of its larger side, nor none.
  const std::uint32_t most = 1 + Halvings(std::max(dwWidth, dwHeight));
  if (levels == 0 || levels > most) {
    OZV_ASSERT_MSG(false, "pDesc->dwMipMapCount == uNumMips");
    levels = std::clamp<std::uint32_t>(levels, 1, most);
  }

  if (caps2 & DDSCAPS2_CUBEMAP) {
    r->flags |= FE_TEXTURE_CUBE;
    OZV_ASSERT_MSG((caps2 & DDSCAPS2_CUBEMAP_ALLFACES) == DDSCAPS2_CUBEMAP_ALLFACES,
                   "(pDesc->ddsCaps.dwCaps2 & DDSCAPS2_CUBEMAP_ALLFACES) == DDSCAPS2_CUBEMAP_ALLFACES");
  }
  if (caps2 & DDSCAPS2_VOLUME) {
    r->flags |= FE_TEXTURE_VOLUME;
    OZV_ASSERT_MSG(dwFlags & DDSD_DEPTH, "pDesc->dwFlags & DDSD_DEPTH");
  }

  std::int32_t format = IMG_MAX;
  std::uint64_t pitch = 0;
  std::uint32_t flags = 0;
  const std::uint64_t width = dwWidth;
  if (pixelFlags & DDPF_RGB) {
    if (rgbBits == 24) {
      format = IMG_24_BIT;
      pitch = width * 3;
      flags = FE_TEXTURE_NO_ALPHA;
    } else if (rgbBits == 32) {
      format = IMG_32_BIT;
      pitch = width * 4;
      flags = (pixelFlags & DDPF_ALPHAPIXELS) ? FE_TEXTURE_ALPHA : FE_TEXTURE_NO_ALPHA;
    } else if (rgbBits == 16) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "Invalid 16bpp pixel format");
    }
  } else if (pixelFlags & DDPF_FOURCC) {
    if (fourcc == DDS_FOURCC_FLOAT16X4) {
      format = IMG_64_BIT;
      pitch = width * 8;
      flags = FE_TEXTURE_ALPHA;
    } else if (fourcc == kFourccDxt1) {
      format = IMG_DXT1;
      pitch = width / 2;
      flags = FE_TEXTURE_COLORKEY;
    } else if (fourcc == kFourccDxt3 || fourcc == kFourccDxt5) {
      format = fourcc == kFourccDxt3 ? IMG_DXT3 : IMG_DXT5;
      pitch = width;
      flags = FE_TEXTURE_ALPHA;
    }
  }
  // A pitch beyond the record's field would size levels wrongly.
  if (format == IMG_MAX || pitch > INT32_MAX) return Fail(FE_STATE_FAILED);
  r->image.img.format = static_cast<std::uint16_t>(format);
  r->image.img.pitch = static_cast<std::int32_t>(pitch);
  r->flags |= flags;

  if (image_format_is_dxt(static_cast<std::uint32_t>(format))) {
    while (levels > 1 && std::min(dwWidth >> (levels - 1), dwHeight >> (levels - 1)) < 4) --levels;
  }
  r->first_mip = 0;
  r->last_mip = levels - 1;
  r->full_width = dwWidth;
  r->full_height = dwHeight;
  r->full_last_mip = levels - 1;

  std::uint64_t offset = DDS_DATA_OFFSET;
  std::uint64_t length = m_qwFileSize > DDS_DATA_OFFSET ? m_qwFileSize - DDS_DATA_OFFSET : 0;
  if (!(r->flags & FE_TEXTURE_CUBE) && levels > 1) {
    std::uint64_t skip = 0;
    CalculateDDSMips(&skip, &length);
    offset += skip;
  }
  return IssuePixels(offset, length);
}

void VedUr1UrevureZIVivizovore::CalculateDDSMips(std::uint64_t* skipBytes, std::uint64_t* readBytes) {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  const TEXTURE_LEVELS levels = texture_wanted_levels(
      r->load, r->image.img.format, r->full_width, r->full_height, static_cast<std::uint32_t>(r->image.img.pitch),
      r->full_last_mip, BothHalvings(r->full_width, r->full_height));
  r->first_mip = levels.first;
  r->last_mip = levels.last;
  r->image.img.dim.x >>= levels.first;
  r->image.img.dim.y >>= levels.first;
  r->image.img.pitch = static_cast<std::int32_t>(static_cast<std::uint32_t>(r->image.img.pitch) >> levels.first);
  *skipBytes = levels.skipBytes;
  *readBytes = levels.readBytes;
}

TEXTURE_BITMAP_HEADERS VedUr1UrevureZIVivizovore::BitmapHeaders(std::uint32_t masks[3]) const {
  masks[0] = masks[1] = masks[2] = 0;
  if (!m_bHeaderValid) {
    // Not a bitmap: 256 x 256 palette indexes from the start of the file.
    TEXTURE_BITMAP_HEADERS h{};
    h.biWidth = HEADERLESS_SIZE;
    h.biHeight = HEADERLESS_SIZE;
    h.biBitCount = 8;
    return h;
  }
  TEXTURE_BITMAP_HEADERS h = texture_bitmap_headers_read(m_header);
  if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
  if (h.biCompression == BI_BITFIELDS) {
    for (int i = 0; i < 3; ++i) masks[i] = LeLoad<std::uint32_t>(m_header + BMP_HEADERS_END + 4 * i);
  }
  return h;
}

bool VedUr1UrevureZIVivizovore::LoadBMPStage1() {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  m_uNextOffset = BMP_HEADERS_END;
  const TEXTURE_BITMAP_HEADERS raw = texture_bitmap_headers_read(m_header);
  m_bHeaderValid = raw.bfType == texture_fourcc('B', 'M', 0, 0) && raw.biSize == BMP_INFO_SIZE;
  std::uint32_t masks[3];
  const TEXTURE_BITMAP_HEADERS h = BitmapHeaders(masks);
  if (m_bHeaderValid && h.biCompression == BI_BITFIELDS) m_uNextOffset += 12;
  const std::uint32_t colours = m_bHeaderValid ? h.biClrUsed : 0;

  set_texture_info_image(h, masks, 0, r);
  r->palette_count = colours;
  r->full_width = static_cast<std::uint32_t>(h.biWidth);
  r->full_height = static_cast<std::uint32_t>(h.biHeight);
  r->full_last_mip = 0;

  if (colours > 256) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Too many colors in color table -- Color table NOT loaded");
    return Fail(FE_STATE_FAILED);
  }
  if (colours > 0) {
    const std::uint32_t at = m_uNextOffset;
    // Advanced first: the read may complete before it returns.
    m_uNextOffset += colours * 4;
    return TextureReadFile(TEXTURE_STAGE_COLOR_TABLE, r->palette, at, colours * 4);
  }
  return LoadBMPStage2();
}

bool VedUr1UrevureZIVivizovore::LoadBMPStage2() {
  std::uint32_t masks[3];
  const TEXTURE_BITMAP_HEADERS h = BitmapHeaders(masks);
  if (std::uint64_t{m_uNextOffset} + TEXTURE_EXTENSION_BYTES <= h.bfOffBits)
    return TextureReadFile(TEXTURE_STAGE_EXTENSION, m_extension, m_uNextOffset, TEXTURE_EXTENSION_BYTES);
  return LoadBMPStage3();
}

bool VedUr1UrevureZIVivizovore::LoadBMPStage3() {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  std::uint32_t masks[3];
  const TEXTURE_BITMAP_HEADERS h = BitmapHeaders(masks);
  if (LeLoad<std::uint32_t>(m_extension) == TEXTURE_EXTENSION_MAGIC &&
      LeLoad<std::uint32_t>(m_extension + 4) == TEXTURE_EXTENSION_BYTES)
    r->flags = LeLoad<std::uint32_t>(m_extension + 8);

  // Unsigned: negative sizes (top-down bitmaps among them) are refused too.
  const std::uint32_t pitch = static_cast<std::uint32_t>(r->image.img.pitch);
  const std::uint32_t height = static_cast<std::uint32_t>(r->image.img.dim.y);
  if (pitch > BMP_MAX_EXTENT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TextureInfo.image.img.pitch > 60,000 and could overflow compiler");
    return Fail(FE_STATE_FAILED);
  }
  if (height > BMP_MAX_EXTENT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TextureInfo.image.img.dim.y > 60,000 and could overflow compiler");
    return Fail(FE_STATE_FAILED);
  }
  std::uint64_t size = std::uint64_t{pitch} * height;
  std::uint64_t skip = 0;
  r->first_mip = r->last_mip = 0;

  if (m_bHeaderValid) {
    const std::uint64_t left = m_qwFileSize > m_uNextOffset ? m_qwFileSize - m_uNextOffset : 0;
    std::uint64_t stated = h.biSizeImage > left ? 0 : h.biSizeImage;
    if (h.biCompression == BI_PTC) {
      if (stated == 0) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid biSizeImage for PTC image");
        return Fail(FE_STATE_FAILED);
      }
      if (!g_ImageCodecServices.CreatePTCImageFactory) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL image factory");
        return Fail(FE_STATE_FAILED);
      }
      // The codec opens images from memory only; none opens from a file here.
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to open PTC image");
      return Fail(FE_STATE_FAILED);
    }
    if (stated == 0) stated = size;
    if (stated > size) {
      const std::uint32_t format = r->image.img.format;
      const std::uint32_t width = r->full_width;
      std::uint64_t sum = 0;
      std::uint32_t count = 0;
      while (sum < stated) {
        if (count == BMP_MAX_LEVELS) {
          OZV_REPORT(DEBUGR_LEVEL_ASSERT, "UnReasonable number of mips.  Loading aborted");
          return Fail(FE_STATE_FAILED);
        }
        sum += texture_file_level_bytes(format, width, height, pitch, count);
        ++count;
      }
      OZV_ASSERT_MSG(sum == stated, "uOffset == uSize");
      r->full_last_mip = count - 1;
      std::uint64_t read = 0;
      if (!CalculateDesiredMips(r, &skip, &read, m_pPTCImage)) return false;
      TEXTURE_BITMAP_HEADERS level = h;
      level.biWidth >>= r->first_mip;
      level.biHeight >>= r->first_mip;
      set_texture_info_image(level, masks, r->first_mip, r);
      size = read;
    }
  } else if (m_qwFileSize < HEADERLESS_BYTES) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Compressed r8 found");
    return Fail(FE_STATE_BAD_DATA);
  }
  return IssuePixels(std::uint64_t{h.bfOffBits} + skip, size);
}
