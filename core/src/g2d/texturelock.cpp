// Access to a texture's system image: locks and their description of one
// level, face or slice, device copies marked after a change, the colour key
// of palette textures and the in-place decompression of DXT textures.
#include <algorithm>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/g2d/pixelcopy.h"
#include "core/src/g2d/texture.h"
#include "core/src/terrain/ptcimage_iface.h"

DWORD IMGFormatToFormatCode(DWORD format) {
  switch (format) {
    case IMG_8_BIT_MONOCHROME: case IMG_8_BIT_INDEXED: case IMG_8_BIT_GRAYSCALE: return 8;
    case IMG_15_BIT: return 555;
    case IMG_16_BIT: return 565;
    case IMG_16_BIT_4444: return 444;
    case IMG_24_BIT: return 24;
    case IMG_32_BIT: return 32;
    case IMG_DXT1: return 0x31545844;
    case IMG_DXT3: return 0x33545844;
    case IMG_DXT5: return 0x35545844;
    case IMG_DUDV: return 88;
    case IMG_PTC: return 0x00435450;
    default: return 0;
  }
}

int CTexture::Lock(IMAGE_EX* image, DWORD lockFlags) {
  if (!image) {
    OZV_ASSERT_MSG(false, "pImage");
    return -1;
  }
  OZV_ASSERT_MSG((m_dwFlags & TEXTURE_FLAG_LOCKED) == 0, "0 == (m_dwFlags & TEXTURE_FLAG_LOCKED)");
  if (lockFlags & TEXTURE_LOCK_DECOMPRESS) {
    const int result = Decompress();
    if (result != 0) return result;
  }
  m_dwFlags |= TEXTURE_FLAG_LOCKED;
  image->img.format = static_cast<std::uint16_t>(m_dwFormat);
  image->img.dim = IPOINT{static_cast<std::int32_t>(m_cxWidth), static_cast<std::int32_t>(m_cyHeight)};
  image->img.pitch = m_iPitch;
  image->img.len = m_cbLength;
  image->img.image = m_pbTextureBits;
  image->img.palette = m_pPalette;
  image->depth = static_cast<std::int32_t>(m_dwDepth);
  std::uint16_t flags = 0;
  const DWORD alpha = m_dwFlags & TEXTURE_FLAG_ALPHA_MASK;
  if (alpha == TEXTURE_FLAG_ALPHA_COLORKEY) flags |= IMAGE_LOCK_COLORKEY;
  if (alpha == TEXTURE_FLAG_ALPHA_ALPHA) flags |= IMAGE_LOCK_ALPHA;
  if (m_dwFlags & TEXTURE_FLAG_CUBE) flags |= IMAGE_LOCK_CUBE;
  if (m_dwFlags & TEXTURE_FLAG_VOLUME) flags |= IMAGE_LOCK_VOLUME;
  image->img.flags = flags;
  return 0;
}

int CTexture::Unlock(DWORD unlockFlags) {
  OZV_ASSERT_MSG(m_dwFlags & TEXTURE_FLAG_LOCKED, "m_dwFlags & TEXTURE_FLAG_LOCKED");
  m_dwFlags &= ~TEXTURE_FLAG_LOCKED;
  if (unlockFlags & TEXTURE_UNLOCK_CHANGED) {
    if (m_dwFormat == static_cast<DWORD>(IMG_PTC)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Can't modify PTC textures");
    MarkDeviceCopiesDirty();
  }
  return 0;
}

int CTexture::LockMipMap(IMAGE_EX* image, DWORD level, DWORD lockFlags, DWORD index) {
  const int locked = Lock(image, lockFlags);
  if (locked != 0) return locked;
  if (m_dwFormat == static_cast<DWORD>(IMG_PTC)) {
    PTCImageCompression::PTCImage1* ptc = ptc_image_open(image->img.image, image->img.len);
    if (!ptc) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CTexture::LockMipMap: Unable to open PTC image stream");
      return -1;
    }
    image->img.dim = IPOINT{static_cast<std::int32_t>(ptc->GetMipWidth(level)),
                            static_cast<std::int32_t>(ptc->GetMipHeight(level))};
    image->img.pitch = 0;
    ptc->Release();
    return 0;
  }
  // Past the coarsest level held the offsets would leave the block.
  if (m_uMinLoadedMip == MIP_UNDEFINED || level > m_uMinLoadedMip) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "CTexture::LockMipMap: level %u of a texture holding levels to %d",
                 static_cast<unsigned>(level), static_cast<int>(m_uMinLoadedMip));
    Unlock(0);
    return -1;
  }
  const bool cube = (m_dwFlags & TEXTURE_FLAG_CUBE) != 0;
  const bool volume = (m_dwFlags & TEXTURE_FLAG_VOLUME) != 0;
  if (index != 0) {
    if (!cube && !volume) OZV_ASSERT_MSG(false, "m_dwFlags & (TEXTURE_FLAG_CUBE|TEXTURE_FLAG_VOLUME)");
    if (cube && m_cxWidth != m_cyHeight) OZV_ASSERT_MSG(false, "m_cxWidth == m_cyHeight");
  }
  if (cube)
    index = index <= 5 ? index : 0;
  else if (!volume)
    index = 0;

  // Only a volume has slices; a depth given with another image means nothing.
  const DWORD w = m_cxWidth, h = m_cyHeight, depth = volume ? std::max<DWORD>(m_dwDepth, 1) : 1;
  auto s = [&](DWORD l) { return texture_level_bytes(m_dwFormat, std::max<DWORD>(w >> l, 1), std::max<DWORD>(h >> l, 1)); };
  std::uint64_t levelOffset = 0;
  std::uint64_t indexOffset = 0;
  if (volume) {
    for (DWORD l = 0; l < level; ++l) levelOffset += s(l) * std::max<DWORD>(depth >> l, 1);
    // Slices of the level, not its rows, bound the index.
    if (index >= std::max<DWORD>(depth >> level, 1)) return 0;
    indexOffset = std::uint64_t{index} * s(level);
  } else {
    for (DWORD l = 0; l < level; ++l) levelOffset += s(l);
    // A face holds the levels the block holds.
    std::uint64_t face = 0;
    const DWORD last = (m_dwFlags & TEXTURE_FLAG_HASMIPMAP) ? m_uMinLoadedMip : 0;
    for (DWORD l = 0; l <= last && (w >> l) != 0; ++l) face += s(l);
    indexOffset = std::uint64_t{index} * face;
  }
  image->img.image = m_pbTextureBits + levelOffset + indexOffset;
  image->img.dim = IPOINT{static_cast<std::int32_t>(w >> level), static_cast<std::int32_t>(h >> level)};
  image->img.pitch = static_cast<std::int32_t>(std::uint64_t{w >> level} * m_dwBitsPerPixel / 8);
  const DWORD levelDepth = std::max<DWORD>(depth >> level, 1);
  image->depth = static_cast<std::int32_t>(levelDepth);
  image->img.len = static_cast<std::uint32_t>(s(level) * levelDepth);
  return 0;
}

void CTexture::AddDirtyRect(int, int, int, int) {
  // Changes reach the device only through Unlock(changed), whole.
  OZV_ASSERT_MSG(m_dwFlags & TEXTURE_FLAG_LOCKED, "TESTFLAG(m_dwFlags, TEXTURE_FLAG_LOCKED)");
  OZV_ASSERT_MSG((m_dwFlags & TEXTURE_FLAG_HASMIPMAP) == 0, "!TESTFLAG(m_dwFlags, TEXTURE_FLAG_HASMIPMAP)");
  OZV_ASSERT_MSG((m_dwFlags & (TEXTURE_FLAG_CUBE | TEXTURE_FLAG_VOLUME)) == 0,
                 "!TESTFLAG(m_dwFlags, TEXTURE_FLAG_CUBE|TEXTURE_FLAG_VOLUME)");
}

void CTexture::MarkDeviceCopiesDirty() {
  for (DWORD i = 0; i < TEXTURE_ADAPTERS; ++i)
    if (IsOnDevice(i)) m_dwDeviceFlags[i] |= TEXTURE_DEVICE_DIRTY;
}

void CTexture::SetColorkey(DWORD key) {
  OZV_ASSERT_MSG(m_dwFlags & TEXTURE_FLAG_PALETTE, "m_dwFlags & TEXTURE_FLAG_PALETTE");
  auto same = [](DWORD a, DWORD b) {
    const bool ka = a >= 1 && a <= 25, kb = b >= 1 && b <= 25;
    return (ka && kb) || a == b;
  };
  if (key == 0 && m_dwColorkey <= 25) return;
  if (same(key, m_dwColorkey)) return;
  const DWORD before = m_dwFlags;
  m_dwColorkey = key;
  m_dwFlags &= ~TEXTURE_FLAG_ALPHA_MASK;
  m_dwFlags |= key ? TEXTURE_FLAG_ALPHA_COLORKEY : TEXTURE_FLAG_ALPHA_NONE;
  if ((before ^ m_dwFlags) & 0xFF000000u) m_dwFlags |= TEXTURE_FLAG_RECREATE;
}

int CTexture::Decompress() {
  if (m_dwFormat != static_cast<DWORD>(IMG_DXT1) && m_dwFormat != static_cast<DWORD>(IMG_DXT3) &&
      m_dwFormat != static_cast<DWORD>(IMG_DXT5)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CTexture::Decompress: Unsupported texture format");
    return 0;
  }
  OZV_ASSERT_MSG(IsValid() && (m_dwFlags & TEXTURE_FLAG_DONT_FREE) == 0, "IsValid() && owned pixels");
  if (!IsValid() || (m_dwFlags & TEXTURE_FLAG_DONT_FREE)) return -1;
  if (m_cxWidth != m_cyHeight) return -1;
  const bool chain = (m_dwFlags & TEXTURE_FLAG_HASMIPMAP) != 0;
  const DWORD oldFormat = m_dwFormat;
  std::uint8_t* oldBits = m_pbTextureBits;
  const DWORD oldLength = m_cbLength;
  // The old block survives the release below; freed at the end.
  m_dwFlags |= TEXTURE_FLAG_DONT_FREE;
  char name[260] = "";
  const bool named = m_pszName && std::strlen(m_pszName) < sizeof name;
  if (named) string_copy_n(name, m_pszName, sizeof name);
  const DWORD width = m_cxWidth, height = m_cyHeight;
  const int made =
      CreateTexture(IMG_15_BIT, width, height, 1, TEXTURE_CREATE_COLORKEY | (chain ? TEXTURE_CREATE_MIPMAP : 0));
  if (named) SetName(name);
  if (made != 0) {
    void* block = oldBits;
    memory_free(&block);
    return -1;
  }
  const DWORD last = chain ? std::min(m_cxLog2, m_cyLog2) : 0;
  const std::uint8_t* from = oldBits;
  std::uint8_t* to = m_pbTextureBits;
  const std::uint8_t* const fromEnd = oldBits + oldLength;
  for (DWORD level = 0; level <= last; ++level) {
    const DWORD w = std::max<DWORD>(width >> level, 1), h = std::max<DWORD>(height >> level, 1);
    const std::uint64_t outBytes = std::uint64_t{w} * h * 2;
    if (w <= 2 && level > 0) {
      // Too small for a block of their own: the last pixel before them.
      std::uint16_t pixel;
      std::memcpy(&pixel, to - 2, 2);
      for (std::uint64_t k = 0; k < outBytes / 2; ++k) std::memcpy(to + k * 2, &pixel, 2);
    } else if (from + texture_level_bytes(oldFormat, w, h) <= fromEnd) {
      d3d_texture_copy(to, outBytes, static_cast<std::int32_t>(w * 2), 555, static_cast<std::int32_t>(w),
                       static_cast<std::int32_t>(h), from, texture_level_bytes(oldFormat, w, h),
                       static_cast<std::int32_t>(std::uint64_t{w} * g2d_bpp(oldFormat) / 8),
                       IMGFormatToFormatCode(oldFormat), static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
                       nullptr);
    }
    from += texture_level_bytes(oldFormat, w, h);
    to += outBytes;
  }
  void* block = oldBits;
  memory_free(&block);
  return 0;
}
