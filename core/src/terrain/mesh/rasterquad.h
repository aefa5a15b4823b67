// Raster quads of the raster database: one raster of one kind of terrain
// data (land class, water class, region, season ...) for one cell, with an
// optional coverage mask and the directory ids of its pixels. Plain data:
// the producer fills a quad once and hands it out by reference.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/g2d/g2dimage.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/terrain/pipeline/requestinterface.h"

namespace RasterDB {

// Raster-quad types the terrain reads.
constexpr std::uint32_t RASTER_QUAD_LAND_CLASS = 3;
constexpr std::uint32_t RASTER_QUAD_WATER_CLASS = 4;
constexpr std::uint32_t RASTER_QUAD_REGION = 5;
// Keyed by a mask of one bit per month (1 << month).
constexpr std::uint32_t RASTER_QUAD_SEASON = 6;

class RasterQuadKey {
 public:
  std::uint32_t type = 0;
  std::uint32_t u = 0;
  std::uint32_t v = 0;
  std::uint32_t level = 0;
  std::uint32_t mask = 0;

  std::uint32_t HashSum() const { return type + u + v; }
  friend bool operator==(const RasterQuadKey&, const RasterQuadKey&) = default;
};

struct RasterQuadImageProperties {
  std::uint16_t format;
  std::uint32_t bitsPerPixel;
  std::uint32_t width;
  std::uint32_t height;
};

class RasterQuad : public IRefCount {
 public:
  explicit RasterQuad(const RasterQuadKey& key) : m_key(key) {}

  const RasterQuadKey& GetKey() const { return m_key; }
  // The image record; its `image` is null until SetImage.
  const IMAGE& GetImage() const { return m_image; }
  std::uint32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  // The mask record (IMG_8_BIT_GRAYSCALE, 0xFF where the raster has data);
  // null without a mask.
  const IMAGE* GetMask() const { return m_mask.image ? &m_mask : nullptr; }

  // Gives the quad an image record and `len` zeroed bytes behind it; the
  // record is kept as given, whether or not it fits those bytes.
  std::uint8_t* SetImage(std::uint16_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                         std::uint32_t len, std::uint32_t bitsPerPixel);
  std::uint8_t* SetMask(std::int32_t width, std::int32_t height, std::int32_t pitch, std::uint32_t len);
  // A map of `width` x `height` directory ids (zeroed), or one id for the
  // whole quad.
  std::uint16_t* SetDirectoryMap(std::int32_t width, std::int32_t height);
  void SetDirectoryId(std::uint16_t id) { m_directoryId = id; }
  bool HasDirectoryMap() const { return !m_directories.empty(); }
  std::int32_t GetDirectoryMapWidth() const { return m_directoryWidth; }
  std::int32_t GetDirectoryMapHeight() const { return m_directoryHeight; }

  // The pixel's address; null, reported, outside the image or past the
  // bytes the quad holds.
  const void* GetImagePixelAddress(std::int32_t x, std::int32_t y) const;
  // The mask byte's address; null without a mask, null and reported
  // outside it.
  const std::uint8_t* GetMaskPixelAddress(std::int32_t x, std::int32_t y) const;
  // The pixel's directory id, or the quad's single id without a map (and,
  // reported, outside the map).
  std::uint16_t GetDirectoryId(std::int32_t x, std::int32_t y) const;

  // {format, bits per pixel, width, height} of a type; null, reported, for a
  // type the database does not know.
  static const RasterQuadImageProperties* GetDefaultImageProperties(std::uint32_t type);

 private:
  RasterQuadKey m_key;
  IMAGE m_image{};
  std::uint32_t m_bitsPerPixel = 0;
  IMAGE m_mask{};
  std::vector<std::uint8_t> m_pixels;
  std::vector<std::uint8_t> m_maskPixels;
  std::vector<std::uint16_t> m_directories;
  std::int32_t m_directoryWidth = 0;
  std::int32_t m_directoryHeight = 0;
  std::uint16_t m_directoryId = 0;
};

using RasterQuadRequest = Pipeline::IRequestInterface<RasterQuadKey, TSmartPtr<RasterQuad>>;

}  // namespace RasterDB
