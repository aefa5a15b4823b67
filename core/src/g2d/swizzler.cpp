#include "core/src/g2d/swizzler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10/d3d10formattables.h"
#include "core/src/g2d/texture.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/include/heapcache.h"

namespace {

// Made on first use and kept for the run: a texture being torn down at exit
// may still give its buffer back.
THeapCache<0>& Cache() {
  static THeapCache<0>* cache = new THeapCache<0>;
  return *cache;
}

std::uint8_t Expand5(std::uint32_t v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

void Pixel15(std::uint16_t v, std::uint8_t* out) {
  out[0] = Expand5(v >> 10 & 31);
  out[1] = Expand5(v >> 5 & 31);
  out[2] = Expand5(v & 31);
  out[3] = (v & 0x8000) ? 0xFF : 0;
}

bool IsPassThrough(std::uint32_t format) {
  return format == IMG_8_BIT_MONOCHROME || format == IMG_DXT1 || format == IMG_DXT3 || format == IMG_DXT5 ||
         format == IMG_8_BIT_GRAYSCALE || format == IMG_64_BIT;
}

}  // namespace

Swizzler::~Swizzler() { FreeResult(); }

void Swizzler::FreeResult() {
  if (m_pHeapCacheResult) Cache().Free(m_pHeapCacheResult);
  m_pHeapCacheResult = nullptr;
}

void swizzler_cache_flush() { Cache().Flush(); }

HRESULT Swizzler::SwizzlePixRect(const IMAGE& image, const SWIZZLE_RECT& rect, const std::uint32_t* palette,
                                 void** data, std::uint32_t* rowPitch) {
  const std::uint32_t format = image.format;
  if (IsPassThrough(format)) {
    *data = image.image;
    const std::uint32_t blocks = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(image.dim.x) / 4);
    *rowPitch = format == IMG_DXT1 ? blocks * 8
                : (format == IMG_DXT3 || format == IMG_DXT5) ? blocks * 16
                                                               : static_cast<std::uint32_t>(image.pitch);
    return S_OK;
  }
  OZV_ASSERT_MSG(format != IMG_8_BIT_INDEXED || palette != nullptr,
                 "IMG_8_BIT_INDEXED == image.img.format ? !!pPalette : TRUE");
  FreeResult();
  if (SwizzlePixRectSSE2(image, rect, data, rowPitch) == S_OK) return S_OK;
  return SwizzlePixRectNoSSE2(image, rect, palette, data, rowPitch);
}

HRESULT Swizzler::SwizzlePixRectSSE2(const IMAGE& image, const SWIZZLE_RECT& rect, void** data,
                                     std::uint32_t* rowPitch) {
  if (image.format != IMG_15_BIT || !g_bTextureSSE2) return E_FAIL;
  OZV_ASSERT_MSG(!m_pHeapCacheResult, "!m_pHeapCacheResult");
  const DXGI_FORMAT device = IMGFormatToDXGIFormat(IMG_15_BIT);
  const std::uint32_t bytes = NumBitsPerTexelFromDGIFormat(device) / 8;
  if (device == 0 || bytes == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported image format");
    return E_FAIL;
  }
  OZV_ASSERT(device == DXGI_FORMAT_R8G8B8A8_UNORM);
  const std::int32_t left = rect.left & ~7, right = (rect.right + 7) & ~7;
  const std::int32_t width = right - left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return E_FAIL;
  const std::uint32_t pitch = static_cast<std::uint32_t>(width) * 4;
  auto* block = static_cast<std::uint8_t*>(Cache().Allocate(pitch * static_cast<std::uint32_t>(height) + 16));
  if (!block) {
    OZV_ASSERT_MSG(false, "m_pHeapCacheResult");
    return E_FAIL;
  }
  m_pHeapCacheResult = block;
  // Always past the start, even when it is aligned already.
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(block) + 16) & ~std::uintptr_t{15});
  const __m128i mask5 = _mm_set1_epi16(31);
  const std::int32_t imageWidth = image.dim.x;
  for (std::int32_t r = 0; r < height; ++r) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(image.image) +
                      std::int64_t{rect.top + r} * image.pitch;
    std::uint8_t* dst = out + std::int64_t{r} * pitch;
    for (std::int32_t x = left; x < right; x += 8, dst += 32) {
      // A group past the image's last pixels (a narrow level) is read from
      // a copy, never from past the row.
      __m128i v;
      if (x + 8 <= imageWidth) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + std::int64_t{x} * 2));
      } else {
        std::uint16_t group[8] = {};
        const std::int32_t inside = std::clamp(imageWidth - x, 0, 8);
        std::memcpy(group, row + std::int64_t{x} * 2, static_cast<std::size_t>(inside) * 2);
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
      }
      const __m128i r5 = _mm_and_si128(_mm_srli_epi16(v, 10), mask5);
      const __m128i g5 = _mm_and_si128(_mm_srli_epi16(v, 5), mask5);
      const __m128i b5 = _mm_and_si128(v, mask5);
      const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
      const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g5, 3), _mm_srli_epi16(g5, 2));
      const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
      const __m128i a8 = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(0xFF));
      // Bytes r, g, b, a per pixel: (r | g << 8) and (b | a << 8) as 16-bit
      // lanes, interleaved.
      const __m128i rg = _mm_or_si128(r8, _mm_slli_epi16(g8, 8));
      const __m128i ba = _mm_or_si128(b8, _mm_slli_epi16(a8, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(rg, ba));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpackhi_epi16(rg, ba));
    }
  }
  *rowPitch = pitch;
  *data = out + std::int64_t{rect.left - left} * 4;
  return S_OK;
}

HRESULT Swizzler::SwizzlePixRectNoSSE2(const IMAGE& image, const SWIZZLE_RECT& rect, const std::uint32_t* palette,
                                       void** data, std::uint32_t* rowPitch) {
  const DXGI_FORMAT device = IMGFormatToDXGIFormat(image.format);
  const std::uint32_t bits = device != 0 ? NumBitsPerTexelFromDGIFormat(device) : 0;
  if (device == 0 || bits == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported image format");
    return E_FAIL;
  }
  OZV_ASSERT(device == DXGI_FORMAT_R8G8B8A8_UNORM);
  const std::int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return E_FAIL;
  const std::uint32_t pitch = bits * static_cast<std::uint32_t>(width) / 8;
  const std::uint32_t sourceBytes = g2d_bpp(image.format) / 8;
  auto* out = static_cast<std::uint8_t*>(Cache().Allocate(pitch * static_cast<std::uint32_t>(height)));
  if (!out) {
    OZV_ASSERT_MSG(false, "m_pHeapCacheResult");
    return E_FAIL;
  }
  m_pHeapCacheResult = out;
  for (std::int32_t r = 0; r < height; ++r) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(image.image) + std::int64_t{rect.top + r} * image.pitch +
                    std::int64_t{rect.left} * sourceBytes;
    std::uint8_t* d = out + std::int64_t{r} * pitch;
    for (std::int32_t x = 0; x < width; ++x, d += 4, s += sourceBytes) {
      const std::uint32_t v16 = sourceBytes == 2 ? std::uint32_t{s[0]} | std::uint32_t{s[1]} << 8 : 0;
      switch (image.format) {
        case IMG_8_BIT_INDEXED: {
          // No palette (reported above): grey.
          const std::uint32_t e = palette ? palette[*s] : (0xFF000000u | *s * 0x010101u);
          d[0] = static_cast<std::uint8_t>(e >> 16);
          d[1] = static_cast<std::uint8_t>(e >> 8);
          d[2] = static_cast<std::uint8_t>(e);
          d[3] = static_cast<std::uint8_t>(e >> 24);
          break;
        }
        case IMG_15_BIT: Pixel15(static_cast<std::uint16_t>(v16), d); break;
        case IMG_16_BIT:
          d[0] = Expand5(v16 >> 11 & 31);
          d[1] = static_cast<std::uint8_t>((v16 >> 5 & 63) << 2 | (v16 >> 5 & 63) >> 4);
          d[2] = Expand5(v16 & 31);
          d[3] = 0xFF;
          break;
        case IMG_16_BIT_4444:
          d[0] = static_cast<std::uint8_t>((v16 >> 8 & 15) * 17);
          d[1] = static_cast<std::uint8_t>((v16 >> 4 & 15) * 17);
          d[2] = static_cast<std::uint8_t>((v16 & 15) * 17);
          d[3] = static_cast<std::uint8_t>((v16 >> 12 & 15) * 17);
          break;
        case IMG_32_BIT:
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = s[3];
          break;
        default:
          OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid image format");
          FreeResult();
          return E_FAIL;
      }
    }
  }
  *rowPitch = pitch;
  *data = out;
  return S_OK;
}
