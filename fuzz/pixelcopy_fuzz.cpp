// The copy dispatcher with any pair of codes, sizes, pitches, lengths and
// rectangles: buffers are exactly as long as the lengths say, so a read or
// write past a rectangle's bytes is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/src/g2d/pixelcopy.h"
#include "core/src/g2d/swizzler.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/include/lebytes.h"
#include "fuzz/fuzz_quiet.h"

namespace {

constexpr std::uint32_t kCodes[] = {8, 555, 1555, 565, 88, 444, 4444, 24, 32, 0x31545844, 0x33545844, 0x35545844,
                                    0x00435450, 7};

bool Continue(std::uintptr_t user) { return (user & 1) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  LeReader in(data, size);
  std::uint8_t codes[2] = {};
  std::uint8_t dims[4] = {};
  std::int16_t pitches[2] = {};
  std::uint16_t lengths[2] = {};
  std::int8_t rects[8] = {};
  std::uint8_t period = 0, flags = 0;
  in.ReadBytes(codes, 2);
  in.ReadBytes(dims, 4);
  in.Read(&pitches[0]);
  in.Read(&pitches[1]);
  in.Read(&lengths[0]);
  in.Read(&lengths[1]);
  in.ReadBytes(rects, 8);
  in.Read(&period);
  in.Read(&flags);
  if (!in.Ok()) return 0;

  std::vector<std::uint8_t> dst(lengths[0] % 4097), src(lengths[1] % 4097);
  for (std::size_t i = 0; i < src.size() && in.Offset() + i < size; ++i) src[i] = data[in.Offset() + i];
  std::vector<std::uint32_t> palette(256, 0xFF808080u);
  const PIXEL_SURFACE d{dst.data(), dst.size(), pitches[0], kCodes[codes[0] % std::size(kCodes)], dims[0] % 65,
                        dims[1] % 65, {rects[0], rects[1], rects[2], rects[3]}};
  const PIXEL_SURFACE s{src.data(), src.size(), pitches[1], kCodes[codes[1] % std::size(kCodes)], dims[2] % 65,
                        dims[3] % 65, {rects[4], rects[5], rects[6], rects[7]}};
  d3d_texture_copy_rect_callback(d, s, (flags & 2) ? palette.data() : nullptr, period, &Continue, flags);

  // A narrow 15-bit level through both upload paths: its exact-size block
  // must be read inside only.
  static constexpr int kWidths[] = {1, 2, 4, 6};
  const int width = kWidths[flags % 4], height = 1 + dims[0] % 8;
  std::vector<std::uint16_t> level(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < level.size() && i * 2 + 1 < src.size(); ++i)
    level[i] = static_cast<std::uint16_t>(src[i * 2] | src[i * 2 + 1] << 8);
  IMAGE image;
  image.format = IMG_15_BIT;
  image.dim = IPOINT{width, height};
  image.pitch = width * 2;
  image.len = static_cast<std::uint32_t>(level.size() * 2);
  image.image = level.data();
  const int left = dims[1] % width, top = dims[2] % height;
  const SWIZZLE_RECT rect{left, top, left + 1 + dims[3] % (width - left), top + 1 + static_cast<std::uint8_t>(rects[0]) % (height - top)};
  g_bTextureSSE2 = (flags & 4) != 0;
  Swizzler swizzler;
  void* out = nullptr;
  std::uint32_t pitch = 0;
  swizzler.SwizzlePixRect(image, rect, nullptr, &out, &pitch);
  return 0;
}
