#include "core/src/g2d/d3d10/d3d10shadercombo.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/g2d/g2dvertex.h"
#include "core/src/include/lebytes.h"

SubshaderKey::SubshaderKey(std::uint32_t eShader, std::uint32_t uVertexTypeIndex, std::uint64_t uSubshader) {
  if (uSubshader >= (std::uint64_t{1} << SUB_SHADER_BIT_COUNT)) {
    OZV_ASSERT_MSG(false, "uSubshader < (1LL << SUB_SHADER_BIT_COUNT)");
    return;
  }
  if (eShader >= (1u << SHADER_ID_BIT_COUNT)) {
    OZV_ASSERT_MSG(false, "eShader < (1LL << SHADER_ID_BIT_COUNT)");
    return;
  }
  if (uVertexTypeIndex >= (1u << VERTEX_TYPE_INDEX_BIT_COUNT)) {
    OZV_ASSERT_MSG(false, "uVertexTypeIndex < (1LL << VERTEX_TYPE_INDEX_BIT_COUNT)");
    return;
  }
  m_value = uSubshader | std::uint64_t{eShader} << 53 | std::uint64_t{uVertexTypeIndex} << 59;
  m_valid = true;
}

int d3d10_fixed_vertex_type_index(std::uint32_t vertexType) {
  switch (vertexType) {
    case G2DVT_XYZC: return 6;
    case G2DVT_XYZUV: return 5;
    case G2DVT_VERTEX: return 0;
    case G2DVT_VERTEX_MATRIX: return 10;
    case G2DVT_XYZCUV: return 4;
    case G2DVT_VERTEXC: return 1;
    case G2DVT_LVERTEX: return 2;
    case G2DVT_TLVERTEX: return 3;
    case G2DVT_VERTEX_BUMP: return 17;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unknown vertex type");
      return -1;
  }
}

int d3d10_vertex_stream_index(const VertexStreamUse& u) {
  if (u.yBias || u.alpha) {
    if (u.skin) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Invalid vertex type - skinning not supported with Y bias or alpha");
      return -1;
    }
    static const int kTable[16] = {0, 16, 15, 14, 7, 13, 12, 11, 18, 27, 26, 25, 19, 24, 23, 22};
    return kTable[u.colour * 8 + u.bump * 4 + u.yBias * 2 + u.alpha];
  }
  if (u.bump && u.skin) return u.colour ? 21 : 9;
  if (u.bump) return u.colour ? 19 : 7;
  if (u.skin) return u.colour ? 20 : 8;
  return u.colour ? 18 : 0;
}

bool d3d10_vertex_type_prelit(std::uint32_t vertexType) {
  switch (vertexType) {
    case G2DVT_XYZC:
    case G2DVT_XYZUV:
    case G2DVT_XYZCUV:
    case G2DVT_VERTEXC:
    case G2DVT_LVERTEX:
    case G2DVT_TLVERTEX: return true;
    default: return false;
  }
}

namespace {

const char* const kMacros[G2DVTI_COUNT] = {
    "VT_VERTEX",
    "VT_VERTEXCOL",
    "VT_LVERTEX",
    "VT_TLVERTEX",
    "VT_VERTEX_XYZCUV",
    "VT_VERTEX_XYZUV",
    "VT_VERTEX_XYZC",
    "VT_VERTEX_BUMP",
    "VT_VERTEX_SKIN",
    "VT_VERTEX_BUMPSKIN",
    "VT_VERTEX_MATRIX",
    "VT_VERTEX_BUMP_Y_BIAS_ALPHA",
    "VT_VERTEX_BUMP_Y_BIAS",
    "VT_VERTEX_BUMP_ALPHA",
    "VT_VERTEX_Y_BIAS_ALPHA",
    "VT_VERTEX_Y_BIAS",
    "VT_VERTEX_ALPHA",
    "VT_VERTEX_TANSPACE",
    "VT_VERTEX_COLOUR",
    "VT_VERTEX_BUMP_COLOUR",
    "VT_VERTEX_SKIN_COLOUR",
    "VT_VERTEX_BUMPSKIN_COLOUR",
    "VT_VERTEX_BUMP_Y_BIAS_ALPHA_COLOUR",
    "VT_VERTEX_BUMP_Y_BIAS_COLOUR",
    "VT_VERTEX_BUMP_ALPHA_COLOUR",
    "VT_VERTEX_Y_BIAS_ALPHA_COLOUR",
    "VT_VERTEX_Y_BIAS_COLOUR",
    "VT_VERTEX_ALPHA_COLOUR",
    "VT_VERTEX_TANSPACE_COLOUR",
};

constexpr UINT kAppend = D3D11_APPEND_ALIGNED_ELEMENT;
D3D11_INPUT_ELEMENT_DESC el(const char* name, UINT index, DXGI_FORMAT format, UINT slot, bool instance = false) {
  return D3D11_INPUT_ELEMENT_DESC{name,   index, format, slot, kAppend,
                                  instance ? D3D11_INPUT_PER_INSTANCE_DATA : D3D11_INPUT_PER_VERTEX_DATA,
                                  instance ? 1u : 0u};
}

std::vector<std::vector<D3D11_INPUT_ELEMENT_DESC>> make_layouts() {
  const DXGI_FORMAT f3 = DXGI_FORMAT_R32G32B32_FLOAT, f2 = DXGI_FORMAT_R32G32_FLOAT,
                    f4 = DXGI_FORMAT_R32G32B32A32_FLOAT, f1 = DXGI_FORMAT_R32_FLOAT,
                    rgba8 = DXGI_FORMAT_R8G8B8A8_UNORM, u8x4 = DXGI_FORMAT_R8G8B8A8_UINT;
  using L = std::vector<D3D11_INPUT_ELEMENT_DESC>;
  const L pnt = {el("POSITION", 0, f3, 0), el("NORMAL", 0, f3, 0), el("TEXCOORD", 0, f2, 0)};
  auto with = [&](std::initializer_list<D3D11_INPUT_ELEMENT_DESC> more) {
    L l = pnt;
    l.insert(l.end(), more.begin(), more.end());
    return l;
  };
  const auto bump = {el("BINORMAL", 0, f3, 1), el("TANGENT", 0, f3, 1)};
  const auto skin = {el("BLENDINDICES", 0, u8x4, 2), el("BLENDWEIGHT", 0, rgba8, 2)};
  const auto ybias = el("TEXCOORD", 1, f1, 4);
  const auto alpha1 = el("TEXCOORD", 1, f1, 5);
  const auto alpha2 = el("TEXCOORD", 2, f1, 5);
  const auto colour = el("COLOR", 0, rgba8, 6);
  auto cat = [](L a, std::initializer_list<D3D11_INPUT_ELEMENT_DESC> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<L> t(G2DVTI_COUNT);
  t[0] = pnt;
  t[1] = {el("POSITION", 0, f3, 0), el("NORMAL", 0, f3, 0), el("COLOR", 0, rgba8, 0), el("TEXCOORD", 0, f2, 0)};
  t[2] = {el("POSITION", 0, f3, 0), el("COLOR", 0, rgba8, 0), el("COLOR", 1, rgba8, 0), el("TEXCOORD", 0, f2, 0)};
  t[3] = {el("POSITION", 0, f4, 0), el("COLOR", 0, rgba8, 0), el("COLOR", 1, rgba8, 0), el("TEXCOORD", 0, f2, 0)};
  t[4] = {el("POSITION", 0, f3, 0), el("COLOR", 0, rgba8, 0), el("TEXCOORD", 0, f2, 0)};
  t[5] = {el("POSITION", 0, f3, 0), el("TEXCOORD", 0, f2, 0)};
  t[6] = {el("POSITION", 0, f3, 0), el("COLOR", 0, rgba8, 0)};
  t[7] = with(bump);
  t[8] = with(skin);
  t[9] = cat(with(bump), skin);
  t[10] = with({el("mTransform", 0, f4, 1, true), el("mTransform", 1, f4, 1, true), el("mTransform", 2, f4, 1, true),
                el("mTransform", 3, f4, 1, true)});
  t[11] = cat(with(bump), {ybias, alpha2});
  t[12] = cat(with(bump), {ybias});
  t[13] = cat(with(bump), {alpha1});
  t[14] = with({ybias, alpha2});
  t[15] = with({ybias});
  t[16] = with({alpha1});
  t[17] = with({el("BINORMAL", 0, f3, 0), el("TANGENT", 0, f3, 0)});
  for (int i = 18; i <= 28; ++i) {
    static const int kBase[11] = {0, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
    t[i] = cat(t[kBase[i - 18]], {colour});
  }
  return t;
}

}  // namespace

const char* d3d10_vertex_type_macro(std::uint32_t index) { return index < G2DVTI_COUNT ? kMacros[index] : nullptr; }

const std::vector<D3D11_INPUT_ELEMENT_DESC>& d3d10_input_elements(std::uint32_t index) {
  static const std::vector<std::vector<D3D11_INPUT_ELEMENT_DESC>> kLayouts = make_layouts();
  static const std::vector<D3D11_INPUT_ELEMENT_DESC> kNone;
  return index < G2DVTI_COUNT ? kLayouts[index] : kNone;
}

std::string extractLeafFileNameNoExt(const char* path) {
  if (!path) return {};
  std::string s(path);
  const std::size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  const std::size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

std::string d3d10_subshader_cache_leaf(const EffectInfo& info, const SubshaderKey& key) {
  std::string composite;
  auto add = [&](const char* file, const char* prefix, bool underscore) {
    if (!file || !*file) return;
    composite += prefix;
    composite += extractLeafFileNameNoExt(file);
    if (underscore) composite += '_';
  };
  add(info.m_pszVertexShaderFileName, "VTX_", true);
  add(info.m_pszGeometryShaderFileName, "GEO_", true);
  add(info.m_pszPixelShaderFileName, "PXL_", false);
  if (composite.empty()) {
    OZV_ASSERT_MSG(false, "compositeFileName.length()>0");
    return {};
  }
  char name[260];
  const int n = std::snprintf(name, sizeof name, "%s_0x%016" PRIx64 "_0x%04x%s", composite.c_str(), key.Value(),
                              SHADER_COMBO_CACHE_GENERATION, "_hybrid");
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof name) {
    OZV_ASSERT_MSG(false, "SUCCEEDED(hr)");
    return {};
  }
  return name;
}

bool d3d10_shader_combo_parse(const void* data, std::size_t size, ShaderComboPrograms* out, const char** why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    *out = ShaderComboPrograms{};
    return false;
  };
  *out = ShaderComboPrograms{};
  if (!data || size <= SHADER_COMBO_CACHE_HEADER_SIZE) return refuse("shorter than its header");
  const auto* b = static_cast<const std::uint8_t*>(data);
  std::uint32_t f[10];
  for (int i = 0; i < 10; ++i) f[i] = LeLoad<std::uint32_t>(b + 4 * i);
  if (f[0] != SHADER_COMBO_CACHE_FILE_HEADER_VERSION) return refuse("unknown version");
  if (f[1] != SHADER_COMBO_CACHE_HEADER_SIZE) return refuse("wrong header length");
  if (f[2] == 0) return refuse("no data");
  if (std::uint64_t{f[1]} + f[2] != size) return refuse("size differs from the header's lengths");
  if ((f[3] & 7) == 0 || (f[3] & ~7u) != 0) return refuse("bad program flags");
  std::uint64_t total = 0;
  for (int p = 0; p < 3; ++p) {
    const std::uint64_t offset = f[4 + 2 * p], length = f[5 + 2 * p];
    const bool present = (f[3] >> p) & 1;
    if (!present) {
      if (length != 0) return refuse("length of an absent program");
      continue;
    }
    if (length == 0) return refuse("empty program");
    if (offset + length > f[2]) return refuse("program outside the data");
    total += length;
    out->code[p] = b + SHADER_COMBO_CACHE_HEADER_SIZE + offset;
    out->size[p] = static_cast<std::size_t>(length);
  }
  if (total != f[2]) return refuse("data length differs from the programs'");
  return true;
}

std::vector<std::uint8_t> d3d10_shader_combo_build(const void* const code[3], const std::size_t size[3]) {
  std::uint32_t flags = 0, offsets[3] = {}, lengths[3] = {};
  std::uint64_t total = 0;
  for (int p = 0; p < 3; ++p) {
    offsets[p] = static_cast<std::uint32_t>(total);
    if (!code[p] || size[p] == 0) continue;
    flags |= 1u << p;
    lengths[p] = static_cast<std::uint32_t>(size[p]);
    total += size[p];
  }
  if (flags == 0 || total > 0xFFFFFFFFull - SHADER_COMBO_CACHE_HEADER_SIZE) return {};
  std::vector<std::uint8_t> bytes(SHADER_COMBO_CACHE_HEADER_SIZE + total);
  const std::uint32_t header[10] = {SHADER_COMBO_CACHE_FILE_HEADER_VERSION,
                                    static_cast<std::uint32_t>(SHADER_COMBO_CACHE_HEADER_SIZE),
                                    static_cast<std::uint32_t>(total),
                                    flags,
                                    offsets[0],
                                    lengths[0],
                                    offsets[1],
                                    lengths[1],
                                    offsets[2],
                                    lengths[2]};
  for (int i = 0; i < 10; ++i) LeStore<std::uint32_t>(bytes.data() + 4 * i, header[i]);
  for (int p = 0; p < 3; ++p) {
    if (lengths[p]) std::memcpy(bytes.data() + SHADER_COMBO_CACHE_HEADER_SIZE + offsets[p], code[p], lengths[p]);
  }
  return bytes;
}

std::uint64_t d3d10_dpup_buffer_size_from(const char* text, std::uint64_t current) {
  long long mib = 0;
  bool overflow = false;
  const char* end = text ? text_scan_integer(text, 10, &mib, &overflow) : nullptr;
  if (!end || overflow || mib <= 0) return current;
  // In 64 bits: a large count must not wrap into a small size.
  if (static_cast<unsigned long long>(mib) >= 64) return current;
  const std::uint64_t bytes = static_cast<std::uint64_t>(mib) << 20;
  return bytes > current && bytes < (64ull << 20) ? bytes : current;
}

void g2d_readDPUPBufferSize() {
  char text[64] = {};
  if (!configuration_string_get("GRAPHICS", "DPUPBUFFERSIZE", text, sizeof text)) return;
  g_uDPUPBufferSize = d3d10_dpup_buffer_size_from(text, g_uDPUPBufferSize);
}
