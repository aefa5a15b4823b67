// Delivered raster quads of any key, format, size, pitch, length, depth,
// mask and directory map, then samples at any point of any layer: a quad
// that cannot hold the cell is refused, and no sample reads outside what a
// quad holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/src/terrain/ClassificationData/classificationraster.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tools/terrainfixture/terrainfixture.h"

namespace {

// Byte counts and map sizes stay small so every input runs quickly (a
// 16-bit raster of the cell still fits).
constexpr std::uint32_t kMaxBytes = 140000;

std::int16_t dimension(FuzzReader& in) { return static_cast<std::int16_t>(in.take<std::int16_t>() % 600); }

void fill(std::uint8_t* out, std::uint32_t bytes, FuzzReader& in) {
  for (std::uint32_t i = 0; i < bytes && in.left > 0; ++i) out[i] = in.take<std::uint8_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static terrain_fixture::SilentRasterQuads quads;
  static const bool ready = ClassificationRaster::Init(&quads);
  if (!ready || size > 4096) return 0;
  FuzzReader in{data, size};
  const QMID cell(in.take<std::uint8_t>() % 96, in.take<std::uint8_t>() % 64, 7);
  TSmartPtr<ClassificationRaster> raster = ClassificationRaster::Request(cell);
  if (!raster) return 0;
  const auto u = static_cast<std::uint32_t>(cell.GetAdjU()), v = static_cast<std::uint32_t>(cell.GetAdjV());
  for (std::uint32_t layer = 0; layer < 4; ++layer) {
    const auto flags = in.take<std::uint8_t>();
    terrain_fixture::HandDelivery delivery;
    delivery.key = {3 + layer, u, v, 7, 0};
    if (flags & 1) delivery.key.type = in.take<std::uint32_t>();
    RasterDB::RasterQuadKey quadKey = delivery.key;
    if (flags & 2) {
      quadKey.u = in.take<std::uint32_t>();
      quadKey.v = in.take<std::uint32_t>();
      quadKey.level = in.take<std::uint32_t>();
    }
    delivery.state = in.take<std::uint8_t>() % 4;
    TSmartPtr<RasterDB::RasterQuad> quad(new RasterDB::RasterQuad(quadKey));
    const auto format = in.take<std::uint16_t>();
    const auto width = dimension(in);
    const auto height = dimension(in);
    const auto pitch = in.take<std::int32_t>();
    const std::uint32_t len = std::min(in.take<std::uint32_t>(), kMaxBytes);
    const auto bits = in.take<std::uint8_t>();
    std::uint8_t* pixels = quad->SetImage(format, width, height, pitch, len, bits);
    if (flags & 4) {
      const auto mw = dimension(in), mh = dimension(in);
      const auto mpitch = in.take<std::int32_t>();
      const std::uint32_t mlen = std::min(in.take<std::uint32_t>(), kMaxBytes);
      std::uint8_t* mask = quad->SetMask(mw, mh, mpitch, mlen);
      std::fill(mask, mask + mlen, std::uint8_t{0xFF});
      fill(mask, std::min<std::uint32_t>(mlen, 64), in);
    }
    if (flags & 8) {
      const auto dw = dimension(in), dh = dimension(in);
      quad->SetDirectoryMap(dw, dh);
    }
    quad->SetDirectoryId(in.take<std::uint16_t>());
    fill(pixels, std::min<std::uint32_t>(len, 64), in);
    if (!(flags & 16)) delivery.quad = quad;
    raster->OnCompletion(&delivery);
  }
  const std::int64_t x0 = std::int64_t{cell.GetAdjU()} << 23, y0 = std::int64_t{cell.GetAdjV()} << 23;
  for (int count = in.take<std::uint8_t>() % 32; count >= 0; --count) {
    const auto layer = in.take<std::uint8_t>() % 6;
    // Mostly inside the cell (one unit either side), now and then anywhere.
    const auto dx = in.take<std::int32_t>(), dy = in.take<std::int32_t>();
    const bool inside = (layer & 1) == 0;
    const QMIC at{static_cast<std::int32_t>(inside ? x0 - 1 + (dx & 0xFFFFFF) % ((1 << 23) + 3) : dx),
                  static_cast<std::int32_t>(inside ? y0 - 1 + (dy & 0xFFFFFF) % ((1 << 23) + 3) : dy)};
    std::int32_t value = 0, directory = 0;
    raster->GetSample(layer, at, (count & 1) ? &value : nullptr, (count & 2) ? &directory : nullptr);
  }
  raster = nullptr;
  ClassificationRaster::FlushCache();
  return 0;
}
