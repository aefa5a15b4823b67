// Free conversions of the Direct3D 11 back end: DXGI format sizes and names
// for traces, the texture code's image formats as DXGI formats, and the
// program's blend and filter values in Direct3D's terms. Values outside a
// table give the neutral answer; each function reports its first such value
// as an assertion, its second as a trace line, and is silent after that.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/platform/d3d/d3d11.h"

std::uint32_t DXGIBytesPerPixel(DXGI_FORMAT format);
const char* DXGIRotationToString(DXGI_MODE_ROTATION rotation);
const char* DXGIScanlineOrderToString(DXGI_MODE_SCANLINE_ORDER order);
const char* DXGIScalingToString(DXGI_MODE_SCALING scaling);
const char* DXGIFormatToString(DXGI_FORMAT format);
void DXGISwapChainFlagsToString(std::uint32_t flags, std::string& out);
D3D11_BLEND convertToSuitableAlphaBlend(D3D11_BLEND blend);
std::uint32_t D3D10BLEND_To_G2DBLEND(std::uint32_t blend);
// An image format of the texture code (IMG_..., g2dimage.h).
DXGI_FORMAT IMGFormatToDXGIFormat(std::int32_t format);
D3D11_FILTER_TYPE G2DFilterToD3D10FilterType(std::uint32_t filter);
std::uint32_t NumBitsPerTexelFromDGIFormat(DXGI_FORMAT format);

// Tests: every function reports its first unexpected value again.
void d3d10_format_reports_reset();
