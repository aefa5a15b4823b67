#include "core/src/g2d/d3d10/d3d10formattables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/report_capture.h"

namespace {

TEST(D3D10FormatTables, BytesPerPixelBySizeClass) {
  struct Case {
    std::uint32_t format, bytes;
  } const cases[] = {{0, 0},  {2, 16}, {6, 12}, {10, 8}, {22, 8},  {28, 4}, {45, 4}, {67, 4}, {87, 4},
                     {88, 4}, {49, 2}, {57, 2}, {85, 2}, {86, 2},  {61, 1}, {65, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(DXGIBytesPerPixel(static_cast<DXGI_FORMAT>(c.format)), c.bytes) << c.format;
}

TEST(D3D10FormatTables, UnexpectedValuesReportAnAssertionThenATraceThenNothing) {
  d3d10_format_reports_reset();
  ozv_test::ReportCapture reports;
  EXPECT_EQ(DXGIBytesPerPixel(DXGI_FORMAT_BC1_UNORM), 0u);
  EXPECT_EQ(DXGIBytesPerPixel(DXGI_FORMAT_R1_UNORM), 0u);
  EXPECT_EQ(DXGIBytesPerPixel(static_cast<DXGI_FORMAT>(200)), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "DXGIBytesPerPixel: Unexpected Format"), 1);
  // A second function still reports its own first value.
  EXPECT_EQ(DXGIFormatToString(static_cast<DXGI_FORMAT>(89)), nullptr);
  EXPECT_EQ(DXGIRotationToString(static_cast<DXGI_MODE_ROTATION>(5)), nullptr);
  EXPECT_EQ(DXGIScanlineOrderToString(static_cast<DXGI_MODE_SCANLINE_ORDER>(4)), nullptr);
  EXPECT_EQ(DXGIScalingToString(static_cast<DXGI_MODE_SCALING>(3)), nullptr);
  for (const char* text : {"DXGIFormatToString: Unexpected Format", "DXGIRotationToString: Unexpected Rotation",
                           "DXGIScanlineOrderToString: Unexpected Scanline Order",
                           "DXGIScalingToString: Unexpected Scaling"})
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, text), 1) << text;
  EXPECT_EQ(reports.assertions(), 5);
}

TEST(D3D10FormatTables, NamesAreTheHeadersSpellings) {
  struct Case {
    const char* got;
    const char* name;
  } const cases[] = {
      {DXGIFormatToString(DXGI_FORMAT_UNKNOWN), "DXGI_FORMAT_UNKNOWN"},
      {DXGIFormatToString(DXGI_FORMAT_R8G8B8A8_UNORM), "DXGI_FORMAT_R8G8B8A8_UNORM"},
      {DXGIFormatToString(static_cast<DXGI_FORMAT>(46)), "DXGI_FORMAT_R24_UNORM_X8_TYPELESS"},
      {DXGIFormatToString(static_cast<DXGI_FORMAT>(88)), "DXGI_FORMAT_B8G8R8X8_UNORM"},
      {DXGIFormatToString(DXGI_FORMAT_FORCE_UINT), "DXGI_FORMAT_FORCE_UINT"},
      {DXGIRotationToString(DXGI_MODE_ROTATION_ROTATE270), "DXGI_MODE_ROTATION_ROTATE270"},
      {DXGIScanlineOrderToString(DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST),
       "DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST"},
      {DXGIScalingToString(DXGI_MODE_SCALING_STRETCHED), "DXGI_MODE_SCALING_STRETCHED"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.name);
  for (std::uint32_t f = 0; f <= 88; ++f) {
    const char* name = DXGIFormatToString(static_cast<DXGI_FORMAT>(f));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::strncmp(name, "DXGI_FORMAT_", 12), 0);
  }
}

TEST(D3D10FormatTables, SwapChainFlagStrings) {
  struct Case {
    std::uint32_t flags;
    const char* text;
  } const cases[] = {{0, ""},
                     {1, "DXGI_SWAP_CHAIN_FLAG_NONPREROTATED"},
                     {2, "DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH"},
                     {3, "DXGI_SWAP_CHAIN_FLAG_NONPREROTATED | DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH"},
                     {0xFC, ""}};
  std::string out = "stale";
  for (const Case& c : cases) {
    DXGISwapChainFlagsToString(c.flags, out);
    EXPECT_EQ(out, c.text) << c.flags;
  }
}

TEST(D3D10FormatTables, AlphaBlendAndBlendEnumeration) {
  struct Case {
    std::uint32_t given, alpha;
  } const cases[] = {{1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 7}, {10, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(convertToSuitableAlphaBlend(static_cast<D3D11_BLEND>(c.given)), c.alpha) << c.given;
    EXPECT_EQ(D3D10BLEND_To_G2DBLEND(c.given), c.given);
  }
  ozv_test::ReportCapture reports;
  EXPECT_EQ(convertToSuitableAlphaBlend(static_cast<D3D11_BLEND>(0)), D3D11_BLEND_ZERO);
  EXPECT_EQ(convertToSuitableAlphaBlend(static_cast<D3D11_BLEND>(11)), D3D11_BLEND_ZERO);
  EXPECT_EQ(D3D10BLEND_To_G2DBLEND(14), 1u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unknown D3D11BLEND mode"), 2);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unknown D3D10BLEND mode"), 1);
}

TEST(D3D10FormatTables, ImageFormatsFiltersAndBitsPerTexel) {
  struct Case {
    std::int32_t image;
    std::uint32_t dxgi;
    const char* report;
  } const cases[] = {{0, 61, nullptr},  {1, 28, nullptr},  {2, 28, nullptr}, {3, 28, nullptr},
                     {4, 28, nullptr},  {5, 0, "Unsupported image format"},   {6, 28, nullptr},
                     {7, 71, nullptr},  {8, 74, nullptr},  {9, 77, nullptr},
                     {10, 0, "Unsupported image format"},  {11, 0, "We should never get a PTC image"},
                     {12, 0, "Unsupported image format"},  {13, 61, nullptr},
                     {14, 0, "Unsupported image format"},  {15, 41, nullptr}, {16, 54, nullptr},
                     {17, 10, nullptr}, {18, 0, "Invalid image format"},      {-1, 0, "Invalid image format"}};
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    EXPECT_EQ(IMGFormatToDXGIFormat(c.image), c.dxgi) << c.image;
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0) << c.image;
    if (c.report) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1) << c.image;
    }
  }
  struct Bits {
    std::uint32_t format, bits;
  } const bits[] = {{10, 64}, {28, 32}, {61, 8}, {62, 8}, {74, 8}, {77, 8}, {71, 4}, {41, 0}, {54, 0}};
  ozv_test::ReportCapture reports;
  for (const Bits& b : bits) EXPECT_EQ(NumBitsPerTexelFromDGIFormat(static_cast<DXGI_FORMAT>(b.format)), b.bits);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unsupported DXGI format"), 2);
  EXPECT_EQ(G2DFilterToD3D10FilterType(0), D3D11_FILTER_TYPE_POINT);
  EXPECT_EQ(G2DFilterToD3D10FilterType(1), D3D11_FILTER_TYPE_POINT);
  EXPECT_EQ(G2DFilterToD3D10FilterType(2), D3D11_FILTER_TYPE_LINEAR);
  EXPECT_EQ(G2DFilterToD3D10FilterType(3), D3D11_FILTER_TYPE_LINEAR);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Invalid filter type"), 1);
}

}  // namespace
