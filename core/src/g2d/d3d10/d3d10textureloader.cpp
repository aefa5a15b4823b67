#include "core/src/g2d/d3d10/d3d10textureloader.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/shell/paths.h"

OZV_DBG_OBJ(0);

namespace {

constexpr std::uint32_t kDdsMagic = 0x20534444u;  // "DDS "
constexpr std::uint32_t kFourccDxt1 = 0x31545844u, kFourccDxt3 = 0x33545844u, kFourccDxt5 = 0x35545844u;
constexpr std::uint32_t kLargestExtent = 16384;
constexpr std::uint32_t kLargestLevels = 15;
constexpr long kLargestFile = 256L << 20;

std::uint32_t u32(const std::uint8_t* p) { return LeLoad<std::uint32_t>(p); }

bool refuse(const char** why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool d3d10_parse_dds(const std::uint8_t* data, std::size_t size, TextureFileImage* out, const char** why) {
  *out = TextureFileImage{};
  if (!data || size < 128) return refuse(why, "shorter than a DDS header");
  if (u32(data) != kDdsMagic || u32(data + 4) != 124) return refuse(why, "not a DDS file");
  const std::uint32_t flags = u32(data + 8), height = u32(data + 12), width = u32(data + 16);
  const std::uint32_t mipCount = u32(data + 28);
  const std::uint32_t pfFlags = u32(data + 80), fourcc = u32(data + 84), bits = u32(data + 88);
  const std::uint32_t rMask = u32(data + 92), gMask = u32(data + 96), bMask = u32(data + 100), aMask = u32(data + 104);
  const std::uint32_t caps2 = u32(data + 112);
  if (width == 0 || height == 0 || width > kLargestExtent || height > kLargestExtent)
    return refuse(why, "size out of range");
  if (caps2 & 0x200000u) return refuse(why, "volume textures are not read");
  std::uint32_t faces = 1;
  if (caps2 & 0x200u) {
    if ((caps2 & 0xFC00u) != 0xFC00u) return refuse(why, "cube map without all six faces");
    if (width != height) return refuse(why, "cube faces are not square");
    faces = 6;
  }
  std::uint32_t levels = (flags & 0x20000u) && mipCount ? mipCount : 1;
  std::uint32_t most = 1;
  for (std::uint32_t w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) ++most;
  if (levels > most || levels > kLargestLevels) return refuse(why, "more levels than the size allows");
  DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
  std::uint32_t blockBytes = 0, texelBytes = 0;
  if (pfFlags & 0x4u) {
    if (fourcc == kFourccDxt1) format = DXGI_FORMAT_BC1_UNORM, blockBytes = 8;
    if (fourcc == kFourccDxt3) format = DXGI_FORMAT_BC2_UNORM, blockBytes = 16;
    if (fourcc == kFourccDxt5) format = DXGI_FORMAT_BC3_UNORM, blockBytes = 16;
  } else if ((pfFlags & 0x40u) && bits == 32) {
    const bool alpha = (pfFlags & 0x1u) != 0;
    if (rMask == 0x00FF0000u && gMask == 0x0000FF00u && bMask == 0x000000FFu && (!alpha || aMask == 0xFF000000u))
      format = DXGI_FORMAT_B8G8R8A8_UNORM;
    if (rMask == 0x000000FFu && gMask == 0x0000FF00u && bMask == 0x00FF0000u && (!alpha || aMask == 0xFF000000u))
      format = DXGI_FORMAT_R8G8B8A8_UNORM;
    texelBytes = 4;
  }
  if (format == DXGI_FORMAT_UNKNOWN) return refuse(why, "pixel format not read");
  std::uint64_t offset = 128;
  out->subresources.reserve(std::size_t{faces} * levels);
  for (std::uint32_t f = 0; f < faces; ++f) {
    for (std::uint32_t m = 0; m < levels; ++m) {
      const std::uint64_t w = std::max<std::uint64_t>(1, width >> m), h = std::max<std::uint64_t>(1, height >> m);
      std::uint64_t pitch, bytes;
      if (blockBytes) {
        pitch = ((w + 3) / 4) * blockBytes;
        bytes = pitch * ((h + 3) / 4);
      } else {
        pitch = w * texelBytes;
        bytes = pitch * h;
      }
      if (offset + bytes > size) return refuse(why, "file shorter than its levels");
      out->subresources.push_back({data + offset, static_cast<std::uint32_t>(pitch)});
      offset += bytes;
    }
  }
  out->width = width;
  out->height = height;
  out->levels = levels;
  out->faces = faces;
  out->format = format;
  return true;
}

bool d3d10_parse_bmp(const std::uint8_t* data, std::size_t size, TextureFileImage* out, const char** why) {
  *out = TextureFileImage{};
  if (!data || size < 54) return refuse(why, "shorter than the bitmap headers");
  if (data[0] != 'B' || data[1] != 'M') return refuse(why, "not a bitmap");
  const std::uint32_t bitsOffset = u32(data + 10), infoSize = u32(data + 14);
  const std::int32_t width = LeLoad<std::int32_t>(data + 18), height = LeLoad<std::int32_t>(data + 22);
  const std::uint16_t bitCount = LeLoad<std::uint16_t>(data + 28);
  const std::uint32_t compression = u32(data + 30);
  if (infoSize < 40) return refuse(why, "unknown bitmap header");
  if (compression != 0 || (bitCount != 24 && bitCount != 32)) return refuse(why, "only 24- and 32-bit bitmaps");
  const std::int64_t rows64 = height < 0 ? -std::int64_t{height} : height;
  if (width <= 0 || rows64 == 0 || width > static_cast<std::int32_t>(kLargestExtent) || rows64 > kLargestExtent)
    return refuse(why, "size out of range");
  const std::uint64_t rows = static_cast<std::uint64_t>(rows64);
  const std::uint64_t stride = ((std::uint64_t{bitCount} * static_cast<std::uint64_t>(width) + 31) / 32) * 4;
  if (std::uint64_t{bitsOffset} + stride * rows > size) return refuse(why, "file shorter than its pixels");
  const std::size_t pixelBytes = bitCount / 8;
  out->converted.resize(static_cast<std::size_t>(width) * rows * 4);
  for (std::uint64_t y = 0; y < rows; ++y) {
    const std::uint64_t srcRow = height > 0 ? rows - 1 - y : y;
    const std::uint8_t* s = data + bitsOffset + srcRow * stride;
    std::uint8_t* d = out->converted.data() + y * static_cast<std::uint64_t>(width) * 4;
    for (std::int32_t x = 0; x < width; ++x, s += pixelBytes, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = pixelBytes == 4 ? s[3] : 0xFF;
    }
  }
  out->width = static_cast<std::uint32_t>(width);
  out->height = static_cast<std::uint32_t>(rows);
  out->levels = 1;
  out->faces = 1;
  out->format = DXGI_FORMAT_R8G8B8A8_UNORM;
  out->subresources.push_back({out->converted.data(), static_cast<std::uint32_t>(width) * 4});
  return true;
}

HRESULT d3d10_create_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                         ID3D11ShaderResourceView** out) {
  if (!device || !out) return E_INVALIDARG;
  *out = nullptr;
  TextureFileImage image;
  const char* why = nullptr;
  const bool dds = size >= 4 && u32(data) == kDdsMagic;
  if (!(dds ? d3d10_parse_dds(data, size, &image, &why) : d3d10_parse_bmp(data, size, &image, &why))) {
    OZV_TRACE(3, "Texture file refused: %s\n", why ? why : "");
    return E_FAIL;
  }
  D3D11_TEXTURE2D_DESC desc{image.width,
                            image.height,
                            image.levels,
                            image.faces,
                            image.format,
                            {1, 0},
                            D3D11_USAGE_IMMUTABLE,
                            D3D11_BIND_SHADER_RESOURCE,
                            0,
                            image.faces == 6 ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0u};
  std::vector<D3D11_SUBRESOURCE_DATA> initial;
  for (const TextureFileImage::Level& l : image.subresources) initial.push_back({l.data, l.pitch, 0});
  ID3D11Texture2D* texture = nullptr;
  HRESULT hr = device->CreateTexture2D(&desc, initial.data(), &texture);
  if (FAILED(hr)) return hr;
  hr = device->CreateShaderResourceView(texture, nullptr, out);
  texture->Release();
  return hr;
}

HRESULT d3d10_create_texture_from_file(ID3D11Device* device, const char* path, ID3D11ShaderResourceView** out) {
  if (out) *out = nullptr;
  std::FILE* f = path ? plat::shell::path_fopen(path, "rb") : nullptr;
  if (!f) return E_FAIL;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  std::rewind(f);
  std::vector<std::uint8_t> bytes;
  bool ok = length > 0 && length <= kLargestFile;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(length));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) return E_FAIL;
  return d3d10_create_texture_from_memory(device, bytes.data(), bytes.size(), out);
}
