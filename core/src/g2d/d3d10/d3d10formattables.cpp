#include "core/src/g2d/d3d10/d3d10formattables.h"

#include <atomic>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dimage.h"

namespace {

// One counter per reporting function: first report an assertion, second a
// trace line, then silence, so a bad value in a per-frame path cannot flood.
enum Reporter { R_BYTES, R_ROTATION, R_SCANLINE, R_SCALING, R_FORMAT, R_COUNT };
std::atomic<std::uint32_t> g_reports[R_COUNT];

void report_unexpected(Reporter which, const char* function, const char* message) {
  const std::uint32_t n = g_reports[which]++;
  if (n == 0) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s: %s", function, message);
  } else if (n == 1) {
    OZV_REPORT_F(DEBUGR_LEVEL_TRACE, "%s: %s", function, message);
  }
}

const char* const kFormatNames[] = {
#define OZV_DXGI_NAME(name, value) "DXGI_FORMAT_" #name,
    OZV_DXGI_FORMATS(OZV_DXGI_NAME)
#undef OZV_DXGI_NAME
};
static_assert(sizeof kFormatNames / sizeof kFormatNames[0] == DXGI_FORMAT_LAST_LISTED + 1);

}  // namespace

void d3d10_format_reports_reset() {
  for (auto& r : g_reports) r = 0;
}

std::uint32_t DXGIBytesPerPixel(DXGI_FORMAT f) {
  if (f >= 1 && f <= 4) return 16;
  if (f >= 5 && f <= 8) return 12;
  if (f >= 9 && f <= 22) return 8;
  if ((f >= 23 && f <= 47) || (f >= 67 && f <= 69) || f == 87 || f == 88) return 4;
  if ((f >= 48 && f <= 59) || f == 85 || f == 86) return 2;
  if (f >= 60 && f <= 65) return 1;
  if (f != DXGI_FORMAT_UNKNOWN) report_unexpected(R_BYTES, "DXGIBytesPerPixel", "Unexpected Format");
  return 0;
}

const char* DXGIRotationToString(DXGI_MODE_ROTATION r) {
  static const char* const kNames[] = {"DXGI_MODE_ROTATION_UNSPECIFIED", "DXGI_MODE_ROTATION_IDENTITY",
                                       "DXGI_MODE_ROTATION_ROTATE90", "DXGI_MODE_ROTATION_ROTATE180",
                                       "DXGI_MODE_ROTATION_ROTATE270"};
  if (r <= 4) return kNames[r];
  report_unexpected(R_ROTATION, "DXGIRotationToString", "Unexpected Rotation");
  return nullptr;
}

const char* DXGIScanlineOrderToString(DXGI_MODE_SCANLINE_ORDER o) {
  static const char* const kNames[] = {"DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED", "DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE",
                                       "DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST",
                                       "DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST"};
  if (o <= 3) return kNames[o];
  report_unexpected(R_SCANLINE, "DXGIScanlineOrderToString", "Unexpected Scanline Order");
  return nullptr;
}

const char* DXGIScalingToString(DXGI_MODE_SCALING s) {
  static const char* const kNames[] = {"DXGI_MODE_SCALING_UNSPECIFIED", "DXGI_MODE_SCALING_CENTERED",
                                       "DXGI_MODE_SCALING_STRETCHED"};
  if (s <= 2) return kNames[s];
  report_unexpected(R_SCALING, "DXGIScalingToString", "Unexpected Scaling");
  return nullptr;
}

const char* DXGIFormatToString(DXGI_FORMAT f) {
  if (f <= DXGI_FORMAT_LAST_LISTED) return kFormatNames[f];
  if (f == DXGI_FORMAT_FORCE_UINT) return "DXGI_FORMAT_FORCE_UINT";
  report_unexpected(R_FORMAT, "DXGIFormatToString", "Unexpected Format");
  return nullptr;
}

void DXGISwapChainFlagsToString(std::uint32_t flags, std::string& out) {
  out.clear();
  if (flags & DXGI_SWAP_CHAIN_FLAG_NONPREROTATED) out = "DXGI_SWAP_CHAIN_FLAG_NONPREROTATED";
  if (flags & DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH) {
    if (!out.empty()) out += " | ";
    out += "DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH";
  }
}

D3D11_BLEND convertToSuitableAlphaBlend(D3D11_BLEND b) {
  switch (b) {
    case D3D11_BLEND_SRC_COLOR: return D3D11_BLEND_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_COLOR: return D3D11_BLEND_INV_SRC_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return D3D11_BLEND_DEST_ALPHA;
    case D3D11_BLEND_INV_DEST_COLOR: return D3D11_BLEND_INV_DEST_ALPHA;
    case D3D11_BLEND_ZERO:
    case D3D11_BLEND_ONE:
    case D3D11_BLEND_SRC_ALPHA:
    case D3D11_BLEND_INV_SRC_ALPHA:
    case D3D11_BLEND_DEST_ALPHA:
    case D3D11_BLEND_INV_DEST_ALPHA: return b;
    default:
      OZV_ASSERT_MSG(false, "Unknown D3D11BLEND mode");
      return D3D11_BLEND_ZERO;
  }
}

std::uint32_t D3D10BLEND_To_G2DBLEND(std::uint32_t b) {
  if (b >= 1 && b <= 10) return b;
  OZV_ASSERT_MSG(false, "Unknown D3D10BLEND mode");
  return 1;
}

DXGI_FORMAT IMGFormatToDXGIFormat(std::int32_t f) {
  switch (f) {
    case IMG_8_BIT_MONOCHROME:
    case IMG_8_BIT_GRAYSCALE: return DXGI_FORMAT_R8_UNORM;
    case IMG_8_BIT_INDEXED:
    case IMG_15_BIT:
    case IMG_16_BIT:
    case IMG_16_BIT_4444:
    case IMG_32_BIT: return DXGI_FORMAT_R8G8B8A8_UNORM;
    case IMG_DXT1: return DXGI_FORMAT_BC1_UNORM;
    case IMG_DXT3: return DXGI_FORMAT_BC2_UNORM;
    case IMG_DXT5: return DXGI_FORMAT_BC3_UNORM;
    case IMG_FLOAT32_GRAYSCALE: return DXGI_FORMAT_R32_FLOAT;
    case IMG_FLOAT16_GRAYSCALE: return DXGI_FORMAT_R16_FLOAT;
    case IMG_64_BIT: return DXGI_FORMAT_R16G16B16A16_FLOAT;
    case IMG_24_BIT:
    case IMG_DUDV:
    case IMG_1_BIT_GRAYSCALE:
    case IMG_16_BIT_GRAYSCALE: OZV_ASSERT_MSG(false, "Unsupported image format"); break;
    case IMG_PTC: OZV_ASSERT_MSG(false, "We should never get a PTC image"); break;
    default: OZV_ASSERT_MSG(false, "Invalid image format"); break;
  }
  return DXGI_FORMAT_UNKNOWN;
}

D3D11_FILTER_TYPE G2DFilterToD3D10FilterType(std::uint32_t filter) {
  if (filter <= 1) return D3D11_FILTER_TYPE_POINT;
  if (filter != 2) OZV_ASSERT_MSG(false, "Invalid filter type");
  return D3D11_FILTER_TYPE_LINEAR;
}

std::uint32_t NumBitsPerTexelFromDGIFormat(DXGI_FORMAT f) {
  switch (f) {
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return 64;
    case DXGI_FORMAT_R8G8B8A8_UNORM: return 32;
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_R8_UINT:
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC3_UNORM: return 8;
    case DXGI_FORMAT_BC1_UNORM: return 4;
    default: OZV_ASSERT_MSG(false, "Unsupported DXGI format"); return 0;
  }
}
