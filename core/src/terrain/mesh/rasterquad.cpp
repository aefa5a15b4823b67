#include "core/src/terrain/mesh/rasterquad.h"

#include "core/src/api/debugr.h"

namespace RasterDB {

namespace {

// Byte offset of (x, y) in a record of `bytes` per pixel, or -1 when the
// pixel lies outside the record or past `len`.
std::int64_t pixel_offset(const IMAGE& record, std::int32_t x, std::int32_t y, std::uint32_t bytes) {
  if (x < 0 || y < 0 || x >= record.dim.x || y >= record.dim.y || record.pitch < 0) return -1;
  const std::int64_t offset = std::int64_t{y} * record.pitch + std::int64_t{x} * bytes;
  if (offset + bytes > record.len) return -1;
  return offset;
}

// A record over `len` zeroed bytes of `bytes`, kept as given.
std::uint8_t* set_record(IMAGE* record, std::vector<std::uint8_t>* bytes, std::uint16_t format, std::int32_t width,
                         std::int32_t height, std::int32_t pitch, std::uint32_t len) {
  bytes->assign(len, 0);
  *record = IMAGE{};
  record->format = format;
  record->dim = {width, height};
  record->pitch = pitch;
  record->len = len;
  record->image = bytes->empty() ? nullptr : bytes->data();
  return bytes->data();
}

}  // namespace

std::uint8_t* RasterQuad::SetImage(std::uint16_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                                   std::uint32_t len, std::uint32_t bitsPerPixel) {
  m_bitsPerPixel = bitsPerPixel;
  return set_record(&m_image, &m_pixels, format, width, height, pitch, len);
}

std::uint8_t* RasterQuad::SetMask(std::int32_t width, std::int32_t height, std::int32_t pitch, std::uint32_t len) {
  return set_record(&m_mask, &m_maskPixels, IMG_8_BIT_GRAYSCALE, width, height, pitch, len);
}

std::uint16_t* RasterQuad::SetDirectoryMap(std::int32_t width, std::int32_t height) {
  const std::int64_t count = width > 0 && height > 0 ? std::int64_t{width} * height : 0;
  m_directories.assign(static_cast<std::size_t>(count), 0);
  m_directoryWidth = count ? width : 0;
  m_directoryHeight = count ? height : 0;
  return m_directories.data();
}

const void* RasterQuad::GetImagePixelAddress(std::int32_t x, std::int32_t y) const {
  const std::uint32_t bytes = m_bitsPerPixel ? (m_bitsPerPixel + 7) / 8 : 1;
  const std::int64_t offset = m_image.image ? pixel_offset(m_image, x, y, bytes) : -1;
  if (offset < 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "RasterDB::RasterQuad::GetImagePixelAddress: Pixel out of bounds");
    return nullptr;
  }
  return static_cast<const std::uint8_t*>(m_image.image) + offset;
}

const std::uint8_t* RasterQuad::GetMaskPixelAddress(std::int32_t x, std::int32_t y) const {
  if (!m_mask.image) return nullptr;
  const std::int64_t offset = pixel_offset(m_mask, x, y, 1);
  if (offset < 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "RasterDB::RasterQuad::GetMaskPixelAddress: Pixel out of bounds");
    return nullptr;
  }
  return static_cast<const std::uint8_t*>(m_mask.image) + offset;
}

std::uint16_t RasterQuad::GetDirectoryId(std::int32_t x, std::int32_t y) const {
  if (m_directories.empty()) return m_directoryId;
  if (x < 0 || y < 0 || x >= m_directoryWidth || y >= m_directoryHeight) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "RasterDB::RasterQuad::GetDirectoryId: Pixel out of bounds");
    return m_directoryId;
  }
  return m_directories[static_cast<std::size_t>(y) * m_directoryWidth + x];
}

const RasterQuadImageProperties* RasterQuad::GetDefaultImageProperties(std::uint32_t type) {
  static constexpr RasterQuadImageProperties kElevation16{2, 16, 256, 256};
  static constexpr RasterQuadImageProperties kElevation{15, 32, 257, 257};
  static constexpr RasterQuadImageProperties kClasses{IMG_8_BIT_INDEXED, 8, 257, 257};
  static constexpr RasterQuadImageProperties kPopulation{13, 8, 257, 257};
  static constexpr RasterQuadImageProperties kSmall{14, 16, 32, 32};
  switch (type) {
    case 1:
      return &kElevation16;
    case 2:
      return &kElevation;
    case 3:
    case 4:
    case 5:
    case 6:
      return &kClasses;
    case 7:
      return &kPopulation;
    case 9:
      return &kSmall;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "RasterDB::RasterQuad::GetDefaultImageProperties: Unknown raster quad type");
      return nullptr;
  }
}

}  // namespace RasterDB
