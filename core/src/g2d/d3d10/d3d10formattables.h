// Free conversions of the Direct3D 11 back end: DXGI format sizes and names
// for traces, the texture code's image formats as DXGI formats, and the
// program's blend and filter values in Direct3D's terms. Values outside a
// table give the neutral answer; each function reports its first such value
// as an assertion, its second as a trace line, and is silent after that.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/platform/d3d/d3d11.h"

// The texture code's image formats.
enum IMG_FORMAT : std::int32_t {
  IMG_FMT_8_BIT_MONOCHROME = 0,
  IMG_FMT_8_BIT_INDEXED = 1,
  IMG_FMT_15_BIT = 2,
  IMG_FMT_16_BIT = 3,
  IMG_FMT_16_BIT_4444 = 4,
  IMG_FMT_24_BIT = 5,
  IMG_FMT_32_BIT = 6,
  IMG_FMT_DXT1 = 7,
  IMG_FMT_DXT3 = 8,
  IMG_FMT_DXT5 = 9,
  IMG_FMT_DUDV = 10,
  IMG_FMT_PTC = 11,
  IMG_FMT_1_BIT_GRAYSCALE = 12,
  IMG_FMT_8_BIT_GRAYSCALE = 13,
  IMG_FMT_16_BIT_GRAYSCALE = 14,
  IMG_FMT_FLOAT32_GRAYSCALE = 15,
  IMG_FMT_FLOAT16_GRAYSCALE = 16,
  IMG_FMT_64_BIT = 17
};

std::uint32_t DXGIBytesPerPixel(DXGI_FORMAT format);
const char* DXGIRotationToString(DXGI_MODE_ROTATION rotation);
const char* DXGIScanlineOrderToString(DXGI_MODE_SCANLINE_ORDER order);
const char* DXGIScalingToString(DXGI_MODE_SCALING scaling);
const char* DXGIFormatToString(DXGI_FORMAT format);
void DXGISwapChainFlagsToString(std::uint32_t flags, std::string& out);
D3D11_BLEND convertToSuitableAlphaBlend(D3D11_BLEND blend);
std::uint32_t D3D10BLEND_To_G2DBLEND(std::uint32_t blend);
DXGI_FORMAT IMGFormatToDXGIFormat(std::int32_t format);
D3D11_FILTER_TYPE G2DFilterToD3D10FilterType(std::uint32_t filter);
std::uint32_t NumBitsPerTexelFromDGIFormat(DXGI_FORMAT format);

// Tests: every function reports its first unexpected value again.
void d3d10_format_reports_reset();
