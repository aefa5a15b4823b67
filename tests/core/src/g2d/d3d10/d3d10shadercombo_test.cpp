#include "core/src/g2d/d3d10/d3d10shadercombo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/g2d/g2dvertex.h"
#include "core/src/include/lebytes.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace g2d_test {
namespace {

using ozv_test::ExpectReports;

TEST(SubshaderKeyTest, PacksCodeKindAndIndexIntoOneOrderedValue) {
  struct Case {
    std::uint32_t kind, index;
    std::uint64_t code, value;
  } const cases[] = {
      {41, 0, ShdBit(0) | ShdBit(35), 0x0520000800000001ull},
      {41, 1, 1, 0x0D20000000000001ull},
      {48, 28, (1ull << 53) - 1, 0xE61FFFFFFFFFFFFFull},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const SubshaderKey key(c.kind, c.index, c.code);
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(key.Value(), c.value) << std::hex << c.value;
    EXPECT_EQ(key.Shader(), c.kind);
    EXPECT_EQ(key.VertexTypeIndex(), c.index);
    EXPECT_EQ(key.Subshader(), c.code);
  }
  EXPECT_TRUE(SubshaderKey(0, 0, ~0ull >> 11) < SubshaderKey(1, 0, 0));
  EXPECT_TRUE(SubshaderKey(63, 0, 0) < SubshaderKey(0, 1, 0));
}

TEST(SubshaderKeyTest, FieldsWiderThanTheirBitsAreRefused) {
  struct Case {
    std::uint32_t kind, index;
    std::uint64_t code;
    const char* report;
  } const cases[] = {
      {41, 0, 1ull << 53, "uSubshader < (1LL << SUB_SHADER_BIT_COUNT)"},
      {64, 0, 0, "eShader < (1LL << SHADER_ID_BIT_COUNT)"},
      // An unknown vertex type (-1) must never reach the key.
      {41, 0xFFFFFFFFu, 0, "uVertexTypeIndex < (1LL << VERTEX_TYPE_INDEX_BIT_COUNT)"},
  };
  for (const Case& c : cases) {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, c.report}});
    EXPECT_FALSE(SubshaderKey(c.kind, c.index, c.code).IsValid());
  }
}

TEST(VertexTypeIndexTest, FixedTypesAndStreamCombinationsGiveTheirIndex) {
  struct Fixed {
    std::uint32_t type;
    int index;
  } const fixed[] = {{G2DVT_XYZC, 6},   {G2DVT_XYZUV, 5},         {G2DVT_VERTEX, 0},    {G2DVT_XYZCUV, 4},
                     {G2DVT_VERTEXC, 1}, {G2DVT_LVERTEX, 2},       {G2DVT_TLVERTEX, 3}, {G2DVT_VERTEX_BUMP, 17},
                     {G2DVT_VERTEX_MATRIX, 10}};
  for (const Fixed& f : fixed) EXPECT_EQ(d3d10_fixed_vertex_type_index(f.type), f.index) << f.type;
  {
    ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Unknown vertex type"}});
    EXPECT_EQ(d3d10_fixed_vertex_type_index(0x999), -1);
  }
  struct Streams {
    VertexStreamUse use;
    int index;
  } const streams[] = {
      {{false, false, false, false, false}, 0},  {{false, true, false, false, false}, 18},
      {{true, false, false, false, false}, 7},   {{true, true, false, false, false}, 19},
      {{false, false, true, false, false}, 8},   {{false, true, true, false, false}, 20},
      {{true, false, true, false, false}, 9},    {{true, true, true, false, false}, 21},
      {{false, false, false, false, true}, 16},  {{false, false, false, true, false}, 15},
      {{false, false, false, true, true}, 14},   {{true, false, false, false, true}, 13},
      {{true, false, false, true, false}, 12},   {{true, false, false, true, true}, 11},
      {{false, true, false, false, true}, 27},   {{false, true, false, true, false}, 26},
      {{false, true, false, true, true}, 25},    {{true, true, false, false, true}, 24},
      {{true, true, false, true, false}, 23},    {{true, true, false, true, true}, 22},
  };
  for (const Streams& s : streams) EXPECT_EQ(d3d10_vertex_stream_index(s.use), s.index) << s.index;
  ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "Invalid vertex type - skinning not supported with Y bias or alpha"}});
  EXPECT_EQ(d3d10_vertex_stream_index({false, false, true, true, false}), -1);
}

TEST(VertexTypeIndexTest, EveryIndexHasItsMacroAndLayout) {
  struct Case {
    std::uint32_t index;
    const char* macro;
    std::vector<std::string> elements;  // semantic+index:slot
  } const cases[] = {
      {0, "VT_VERTEX", {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0"}},
      {3, "VT_TLVERTEX", {"POSITION0:0", "COLOR0:0", "COLOR1:0", "TEXCOORD0:0"}},
      {9, "VT_VERTEX_BUMPSKIN",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "BINORMAL0:1", "TANGENT0:1", "BLENDINDICES0:2", "BLENDWEIGHT0:2"}},
      {10, "VT_VERTEX_MATRIX",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "mTransform0:1", "mTransform1:1", "mTransform2:1",
        "mTransform3:1"}},
      {11, "VT_VERTEX_BUMP_Y_BIAS_ALPHA",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "BINORMAL0:1", "TANGENT0:1", "TEXCOORD1:4", "TEXCOORD2:5"}},
      {16, "VT_VERTEX_ALPHA", {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "TEXCOORD1:5"}},
      {17, "VT_VERTEX_TANSPACE", {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "BINORMAL0:0", "TANGENT0:0"}},
      {19, "VT_VERTEX_BUMP_COLOUR",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "BINORMAL0:1", "TANGENT0:1", "COLOR0:6"}},
      {25, "VT_VERTEX_Y_BIAS_ALPHA_COLOUR",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "TEXCOORD1:4", "TEXCOORD2:5", "COLOR0:6"}},
      {28, "VT_VERTEX_TANSPACE_COLOUR",
       {"POSITION0:0", "NORMAL0:0", "TEXCOORD0:0", "BINORMAL0:0", "TANGENT0:0", "COLOR0:6"}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(d3d10_vertex_type_macro(c.index), c.macro);
    std::vector<std::string> got;
    for (const D3D11_INPUT_ELEMENT_DESC& e : d3d10_input_elements(c.index)) {
      got.push_back(std::string(e.SemanticName) + std::to_string(e.SemanticIndex) + ":" +
                    std::to_string(e.InputSlot));
      EXPECT_EQ(e.AlignedByteOffset, D3D11_APPEND_ALIGNED_ELEMENT);
      EXPECT_EQ(e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA, c.index == 10 && e.InputSlot == 1);
    }
    EXPECT_EQ(got, c.elements) << c.macro;
  }
  for (std::uint32_t i = 0; i < G2DVTI_COUNT; ++i) EXPECT_FALSE(d3d10_input_elements(i).empty()) << i;
  EXPECT_EQ(d3d10_vertex_type_macro(G2DVTI_COUNT), nullptr);
}

TEST(ShaderComboCacheTest, NamesFollowTheFilesAndTheKey) {
  EffectInfo general;
  general.m_pszVertexShaderFileName = "ShadersHLSL\\General\\General10.vsh";
  general.m_pszPixelShaderFileName = "ShadersHLSL\\General\\General10.psh";
  EXPECT_EQ(d3d10_subshader_cache_leaf(general, SubshaderKey(41, 0, ShdBit(0) | ShdBit(35))),
            "VTX_General10_PXL_General10_0x0520000800000001_0x0078_hybrid");
  EffectInfo withGeometry = general;
  withGeometry.m_pszGeometryShaderFileName = "a/b.c/Quad.gsh";
  EXPECT_EQ(d3d10_subshader_cache_leaf(withGeometry, SubshaderKey(0, 0, 0)),
            "VTX_General10_GEO_Quad_PXL_General10_0x0000000000000000_0x0078_hybrid");
  EXPECT_NE(d3d10_subshader_cache_leaf(general, SubshaderKey(41, 0, 1)),
            d3d10_subshader_cache_leaf(general, SubshaderKey(41, 1, 1)));
  ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "compositeFileName.length()>0"}});
  EXPECT_EQ(d3d10_subshader_cache_leaf(EffectInfo{}, SubshaderKey(41, 0, 1)), "");
}

TEST(ShaderComboCacheTest, AFileKeepsItsProgramsBackToBackAfterA40ByteHeader) {
  const std::vector<std::uint8_t> vs(12, 0xAA), ps(8, 0xBB);
  const void* code[3] = {vs.data(), nullptr, ps.data()};
  const std::size_t size[3] = {vs.size(), 0, ps.size()};
  const std::vector<std::uint8_t> file = d3d10_shader_combo_build(code, size);
  ASSERT_EQ(file.size(), 60u);
  const std::uint32_t header[10] = {1, 40, 20, 5, 0, 12, 12, 0, 12, 8};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(LeLoad<std::uint32_t>(file.data() + 4 * i), header[i]) << i;
  ShaderComboPrograms p;
  const char* why = nullptr;
  ASSERT_TRUE(d3d10_shader_combo_parse(file.data(), file.size(), &p, &why));
  EXPECT_EQ(p.size[0], 12u);
  EXPECT_EQ(p.code[1], nullptr);
  EXPECT_EQ(p.code[2][0], 0xBB);
}

TEST(ShaderComboCacheTest, DamagedHeadersAreRefusedBeforeAnyProgramIsRead) {
  const std::vector<std::uint8_t> vs(12, 0xAA), ps(8, 0xBB);
  const void* code[3] = {vs.data(), nullptr, ps.data()};
  const std::size_t size[3] = {vs.size(), 0, ps.size()};
  const std::vector<std::uint8_t> good = d3d10_shader_combo_build(code, size);
  struct Case {
    int field;  // -1: cut the file
    std::uint32_t value;
  } const cases[] = {
      {0, 2},           {1, 44},          {2, 0},  {2, 21}, {3, 0}, {3, 8},
      {4, 0xFFFFFFF8u},  // offset that wraps in 32 bits
      {5, 0xFFFFFFF0u}, {5, 13},          {7, 4},  {9, 0},  {-1, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    if (c.field < 0) {
      bad.resize(40);
    } else {
      LeStore<std::uint32_t>(bad.data() + 4 * c.field, c.value);
    }
    ShaderComboPrograms p;
    const char* why = nullptr;
    EXPECT_FALSE(d3d10_shader_combo_parse(bad.data(), bad.size(), &p, &why)) << c.field << " " << c.value;
    EXPECT_NE(why, nullptr);
    EXPECT_EQ(p.code[0], nullptr);
  }
}

TEST(DPUPBufferSizeTest, OnlyLargerSizesBelow64MiBAreTaken) {
  struct Case {
    const char* text;
    std::uint64_t size;
  } const cases[] = {
      {"16", 16ull << 20}, {"63", 63ull << 20}, {"64", 8ull << 20},  {"4", 8ull << 20},
      {"8", 8ull << 20},   {"", 8ull << 20},    {"x", 8ull << 20},   {"-16", 8ull << 20},
      // 4096 MiB would wrap to 0 in 32 bits; 4100 to 4 MiB.
      {"4100", 8ull << 20}, {"99999999999999999999", 8ull << 20},
  };
  for (const Case& c : cases) EXPECT_EQ(d3d10_dpup_buffer_size_from(c.text, 8ull << 20), c.size) << c.text;
}

TEST(DPUPBufferSizeTest, TheSettingIsReadOnceAtStart) {
  struct Case {
    const char* text;
    std::uint64_t size;
  } const cases[] = {{"[GRAPHICS]\nDPUPBUFFERSIZE=16\n", 16ull << 20},
                     {"[GRAPHICS]\nDPUPBUFFERSIZE=64\n", 8ull << 20},
                     {"[GRAPHICS]\n", 8ull << 20}};
  for (const Case& c : cases) {
    ozv_test::ScopedSettingsFile settings(c.text);
    g_uDPUPBufferSize = 8ull << 20;
    g2d_readDPUPBufferSize();
    EXPECT_EQ(g_uDPUPBufferSize, c.size) << c.text;
  }
  g_uDPUPBufferSize = 8ull << 20;
}

}  // namespace
}  // namespace g2d_test
