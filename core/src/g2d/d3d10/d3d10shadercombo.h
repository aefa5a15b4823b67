// What names one compiled subshader and how it is kept on disk: the 64-bit
// key (option code, shader kind, vertex-type index), the vertex-type indices
// with their macros and input layouts, the cache file's name and its header.
// The header is checked whole before any program is taken from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/g2d/g2dshaderinfo.h"
#include "core/src/platform/d3d/d3d11.h"

constexpr std::uint32_t SUB_SHADER_BIT_COUNT = 53;
constexpr std::uint32_t SHADER_ID_BIT_COUNT = 6;
constexpr std::uint32_t VERTEX_TYPE_INDEX_BIT_COUNT = 5;
constexpr std::uint32_t G2DVTI_COUNT = 29;

// Bits 0-52 option code, 53-58 shader kind, 59-63 vertex-type index; ordered
// as one unsigned value.
class SubshaderKey {
 public:
  SubshaderKey() = default;
  // Reports the field that does not fit and leaves the key invalid.
  SubshaderKey(std::uint32_t eShader, std::uint32_t uVertexTypeIndex, std::uint64_t uSubshader);
  std::uint64_t Value() const { return m_value; }
  bool IsValid() const { return m_valid; }
  std::uint32_t Shader() const { return static_cast<std::uint32_t>((m_value >> 53) & 0x3F); }
  std::uint32_t VertexTypeIndex() const { return static_cast<std::uint32_t>(m_value >> 59); }
  std::uint64_t Subshader() const { return m_value & ((std::uint64_t{1} << 53) - 1); }
  bool operator<(const SubshaderKey& o) const { return m_value < o.m_value; }
  bool operator==(const SubshaderKey& o) const { return m_value == o.m_value; }

 private:
  std::uint64_t m_value = 0;
  bool m_valid = false;
};

// Which auxiliary streams a G2DVT_VERTEX draw uses.
struct VertexStreamUse {
  bool bump = false, colour = false, skin = false, yBias = false, alpha = false;
};

// The fixed index of a vertex type, 0 for G2DVT_VERTEX (decided by its
// streams), -1 with "Unknown vertex type" for any other code.
int d3d10_fixed_vertex_type_index(std::uint32_t vertexType);
// The index of a G2DVT_VERTEX draw; -1 with "Invalid vertex type - skinning
// not supported with Y bias or alpha".
int d3d10_vertex_stream_index(const VertexStreamUse& use);
// The macro of an index ("VT_VERTEX" ...); null outside 0..28.
const char* d3d10_vertex_type_macro(std::uint32_t index);
// The input elements of an index (empty outside 0..28).
const std::vector<D3D11_INPUT_ELEMENT_DESC>& d3d10_input_elements(std::uint32_t index);
// Whether the fallback general material draws a vertex type prelit.
bool d3d10_vertex_type_prelit(std::uint32_t vertexType);

// The cache file's name: VTX_/GEO_/PXL_ leaf names, the key, the cache
// generation and the suffix; empty when the effect names no file.
std::string d3d10_subshader_cache_leaf(const EffectInfo& info, const SubshaderKey& key);
// The text after the last '/' or '\', cut at its last '.'.
std::string extractLeafFileNameNoExt(const char* path);

constexpr std::uint32_t SHADER_COMBO_CACHE_FILE_HEADER_VERSION = 1;
constexpr std::uint32_t SHADER_COMBO_CACHE_GENERATION = 120;
constexpr std::size_t SHADER_COMBO_CACHE_HEADER_SIZE = 40;

// The programs of a cache file, pointing into its bytes.
struct ShaderComboPrograms {
  const std::uint8_t* code[3] = {};  // vertex, geometry, pixel
  std::size_t size[3] = {};
};

// Checks every header field (sizes and offsets in 64 bits, each program
// inside the data); false with the reason for a file to refuse.
bool d3d10_shader_combo_parse(const void* data, std::size_t size, ShaderComboPrograms* out, const char** why);
// A cache file's bytes for the programs present (null or empty: absent).
std::vector<std::uint8_t> d3d10_shader_combo_build(const void* const code[3], const std::size_t size[3]);

// The temporary draw-buffer size: 8 MiB at start; [GRAPHICS] DPUPBUFFERSIZE
// (MiB) replaces it when larger and below 64 MiB.
inline std::uint64_t g_uDPUPBufferSize = 8ull << 20;
// The size a DPUPBUFFERSIZE text gives on top of a current size.
std::uint64_t d3d10_dpup_buffer_size_from(const char* text, std::uint64_t current);
void g2d_readDPUPBufferSize();
