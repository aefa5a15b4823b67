#include "core/src/platform/d3d/d3dcompiler.h"

#include <shaderc/shaderc.h>
#include <spirv-tools/libspirv.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "core/src/platform/d3d/spirvcross.h"
#include "core/src/platform/shell/paths.h"

namespace plat::d3d {
namespace {

// Bumped whenever the layer changes how it compiles, so stale blobs are
// refused instead of run.
constexpr std::uint32_t kLayerVersion = 1;

std::uint32_t rd32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint64_t rd64(const std::uint8_t* p) { return rd32(p) | std::uint64_t(rd32(p + 4)) << 32; }
void wr32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void wr64(std::vector<std::uint8_t>& v, std::uint64_t x) {
  wr32(v, static_cast<std::uint32_t>(x));
  wr32(v, static_cast<std::uint32_t>(x >> 32));
}

void spirv_tool_versions(std::uint32_t* version, std::uint32_t* revision) {
  unsigned v = 0, r = 0;
  shaderc_get_spv_version(&v, &r);
  *version = v;
  *revision = r;
}

// One validator context for the process; validation only reads it.
spv_const_context validator() {
  static spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
  return context;
}

std::string read_all(std::FILE* f) {
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

std::string folder_of(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

struct IncludeText {
  shaderc_include_result result{};
  std::string name, content;
};

shaderc_include_result* resolve_include(void*, const char* requested, int, const char* requesting, std::size_t) {
  auto* inc = new IncludeText;
  const std::string path = folder_of(requesting ? requesting : "") + requested;
  if (std::FILE* f = plat::shell::path_fopen(path.c_str(), "rb")) {
    inc->content = read_all(f);
    std::fclose(f);
    inc->name = path;
  } else {
    inc->content = "cannot open include file '" + path + "'";
  }
  inc->result.source_name = inc->name.c_str();
  inc->result.source_name_length = inc->name.size();
  inc->result.content = inc->content.c_str();
  inc->result.content_length = inc->content.size();
  inc->result.user_data = inc;
  return &inc->result;
}

void release_include(void*, shaderc_include_result* result) { delete static_cast<IncludeText*>(result->user_data); }

std::int64_t source_time(const char* name) {
  if (!name || !*name) return 0;
  const std::string real = plat::shell::path_real(name);
  struct stat st {};
  if (real.empty() || ::stat(real.c_str(), &st) != 0) return 0;
  return st.st_mtime;
}

HRESULT make_blob(const void* bytes, std::size_t size, ID3DBlob** out) {
  if (!out) return S_OK;
  if (FAILED(D3DCreateBlob(size, out))) return E_OUTOFMEMORY;
  if (size) std::memcpy((*out)->GetBufferPointer(), bytes, size);
  return S_OK;
}

}  // namespace

bool source_stamp(const char* sourceName, std::uint64_t* size, std::int64_t* time) {
  if (!sourceName || !*sourceName) return false;
  const std::string real = plat::shell::path_real(sourceName);
  struct stat st {};
  if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  if (time) *time = st.st_mtime;
  return true;
}

int stage_from_target(const char* target) {
  if (!target) return -1;
  static const char* const kTargets[] = {"vs_5_0", "gs_5_0", "ps_5_0", "cs_5_0"};
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(target, kTargets[i]) == 0) return i;
  }
  return -1;
}

std::vector<std::uint8_t> blob_build(const std::vector<std::uint32_t>& spirv, std::uint32_t stage,
                                     std::uint64_t sourceSize, std::int64_t sourceTime) {
  std::uint32_t version, revision;
  spirv_tool_versions(&version, &revision);
  const auto* bytes = reinterpret_cast<const Bytef*>(spirv.data());
  const std::uint32_t size = static_cast<std::uint32_t>(spirv.size() * 4);
  std::vector<std::uint8_t> out;
  out.reserve(BLOB_HEADER_SIZE + size);
  wr32(out, BLOB_MAGIC);
  wr32(out, kLayerVersion);
  wr32(out, version);
  wr32(out, revision);
  wr64(out, sourceSize);
  wr64(out, static_cast<std::uint64_t>(sourceTime));
  wr32(out, stage);
  wr32(out, static_cast<std::uint32_t>(crc32(0, bytes, size)));
  wr32(out, size);
  wr32(out, 0);
  out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(spirv.data()),
             reinterpret_cast<const std::uint8_t*>(spirv.data()) + size);
  return out;
}

bool blob_parse(const void* data, std::size_t size, BlobView* out, const char** why) {
  const char* dummy;
  if (!why) why = &dummy;
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (!p || size < BLOB_HEADER_SIZE) return *why = "byte code too short", false;
  BlobHeader h{};
  h.magic = rd32(p);
  h.layerVersion = rd32(p + 4);
  h.spirvVersion = rd32(p + 8);
  h.spirvRevision = rd32(p + 12);
  h.sourceSize = rd64(p + 16);
  h.sourceTime = static_cast<std::int64_t>(rd64(p + 24));
  h.stage = rd32(p + 32);
  h.crc = rd32(p + 36);
  h.spirvBytes = rd32(p + 40);
  h.reserved = rd32(p + 44);
  if (h.magic != BLOB_MAGIC) return *why = "not our byte code", false;
  std::uint32_t version, revision;
  spirv_tool_versions(&version, &revision);
  if (h.layerVersion != kLayerVersion || h.spirvVersion != version || h.spirvRevision != revision)
    return *why = "byte code of another compiler version", false;
  if (h.stage > STAGE_COMPUTE) return *why = "unknown stage", false;
  // Sizes in 64 bits: the header's count must match the bytes there are.
  if (std::uint64_t(h.spirvBytes) + BLOB_HEADER_SIZE != std::uint64_t(size) || h.spirvBytes % 4 != 0 ||
      h.spirvBytes < 20)
    return *why = "byte code size does not match", false;
  const std::uint8_t* code = p + BLOB_HEADER_SIZE;
  if (static_cast<std::uint32_t>(crc32(0, code, h.spirvBytes)) != h.crc) return *why = "byte code CRC mismatch", false;
  if (rd32(code) != 0x07230203u) return *why = "no SPIR-V module", false;
  // The program's words must be aligned for the readers after us.
  if (reinterpret_cast<std::uintptr_t>(code) % alignof(std::uint32_t) != 0) return *why = "unaligned byte code", false;
  const auto* words = reinterpret_cast<const std::uint32_t*>(code);
  spv_const_binary_t binary{words, h.spirvBytes / 4};
  spv_diagnostic diagnostic = nullptr;
  const spv_result_t valid = spvValidate(validator(), &binary, &diagnostic);
  spvDiagnosticDestroy(diagnostic);
  if (valid != SPV_SUCCESS) return *why = "invalid SPIR-V", false;
  if (out) *out = BlobView{h, words, h.spirvBytes / 4};
  return true;
}

}  // namespace plat::d3d

HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob) {
  if (!blob) return E_INVALIDARG;
  *blob = new ID3DBlob(size);
  return S_OK;
}

HRESULT D3DCompile2(const void* source, SIZE_T length, LPCSTR sourceName, const D3D_SHADER_MACRO* defines,
                    ID3DInclude* include, LPCSTR entryPoint, LPCSTR target, UINT, UINT, UINT, const void*, SIZE_T,
                    ID3DBlob** code, ID3DBlob** errors) {
  using namespace plat::d3d;
  auto& hooks = d3d_test_hooks();
  ++hooks.compiles;
  hooks.lastSourceLength = length;
  hooks.lastMacroCount = 0;
  hooks.lastHadMacroArray = defines != nullptr;
  hooks.lastMacros.clear();
  if (code) *code = nullptr;
  if (errors) *errors = nullptr;
  const int stage = stage_from_target(target);
  if (!source || stage < 0 || !entryPoint) {
    const char* text = stage < 0 ? "unknown target profile" : "no source or entry point";
    make_blob(text, std::strlen(text), errors);
    return E_INVALIDARG;
  }
  // The source ends at its first zero byte, as Direct3D reads it.
  const char* text = static_cast<const char*>(source);
  const std::size_t textLength = strnlen(text, length);

  std::unique_ptr<std::remove_pointer_t<shaderc_compiler_t>, void (*)(shaderc_compiler_t)> compiler(
      shaderc_compiler_initialize(), shaderc_compiler_release);
  std::unique_ptr<std::remove_pointer_t<shaderc_compile_options_t>, void (*)(shaderc_compile_options_t)> options(
      shaderc_compile_options_initialize(), shaderc_compile_options_release);
  shaderc_compile_options_t o = options.get();
  shaderc_compile_options_set_source_language(o, shaderc_source_language_hlsl);
  shaderc_compile_options_set_target_env(o, shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_0);
  // Direct3D's constant-buffer packing and register numbers, and semantics
  // kept on the program's inputs so layouts and stages match by name.
  shaderc_compile_options_set_hlsl_offsets(o, true);
  shaderc_compile_options_set_hlsl_io_mapping(o, true);
  shaderc_compile_options_set_hlsl_functionality1(o, true);
  shaderc_compile_options_set_auto_bind_uniforms(o, true);
  shaderc_compile_options_set_auto_map_locations(o, true);
  shaderc_compile_options_set_optimization_level(o, shaderc_optimization_level_zero);
  for (const D3D_SHADER_MACRO* m = defines; m && m->Name; ++m) {
    const char* value = m->Definition ? m->Definition : "";
    shaderc_compile_options_add_macro_definition(o, m->Name, std::strlen(m->Name), value, std::strlen(value));
    ++hooks.lastMacroCount;
    hooks.lastMacros.emplace_back(m->Name);
  }
  if (include == D3D_COMPILE_STANDARD_FILE_INCLUDE)
    shaderc_compile_options_set_include_callbacks(o, resolve_include, release_include, nullptr);

  static const shaderc_shader_kind kKinds[] = {shaderc_vertex_shader, shaderc_geometry_shader,
                                               shaderc_fragment_shader, shaderc_compute_shader};
  const char* name = sourceName && *sourceName ? sourceName : "source";
  std::unique_ptr<std::remove_pointer_t<shaderc_compilation_result_t>, void (*)(shaderc_compilation_result_t)>
      result(shaderc_compile_into_spv(compiler.get(), text, textLength, kKinds[stage], name, entryPoint, o),
             shaderc_result_release);
  if (!result || shaderc_result_get_compilation_status(result.get()) != shaderc_compilation_status_success) {
    const char* message = result ? shaderc_result_get_error_message(result.get()) : "compiler failed";
    make_blob(message, std::strlen(message), errors);
    return E_FAIL;
  }
  const std::size_t bytes = shaderc_result_get_length(result.get());
  std::vector<std::uint32_t> words(bytes / 4);
  std::memcpy(words.data(), shaderc_result_get_bytes(result.get()), words.size() * 4);
  const std::vector<std::uint8_t> blob =
      blob_build(words, static_cast<std::uint32_t>(stage), length, source_time(sourceName));
  // The compiler can emit what the validator refuses (HLSL packing that
  // SPIR-V's buffer rules forbid); every later use would refuse it without
  // a word, so it fails here, with the reason, as a compile error.
  const char* why = nullptr;
  if (!blob_parse(blob.data(), blob.size(), nullptr, &why)) {
    const std::string message = std::string(name) + ": the compiled program is refused (" + (why ? why : "") + ")";
    make_blob(message.c_str(), message.size(), errors);
    return E_FAIL;
  }
  return make_blob(blob.data(), blob.size(), code);
}

HRESULT ID3D11ShaderReflectionConstantBuffer::GetDesc(D3D11_SHADER_BUFFER_DESC* desc) {
  if (!m_valid || !desc) return E_FAIL;
  *desc = D3D11_SHADER_BUFFER_DESC{m_name.c_str(), m_variables, m_size};
  return S_OK;
}

HRESULT ID3D11ShaderReflection::GetDesc(D3D11_SHADER_DESC* desc) {
  if (!desc) return E_INVALIDARG;
  *desc = D3D11_SHADER_DESC{0x50, static_cast<UINT>(m_buffers.size()), static_cast<UINT>(m_bindings.size()),
                            m_inputs, m_outputs};
  return S_OK;
}

HRESULT ID3D11ShaderReflection::GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc) {
  if (!desc || index >= m_bindings.size()) return E_INVALIDARG;
  const Binding& b = m_bindings[index];
  *desc = D3D11_SHADER_INPUT_BIND_DESC{b.name.c_str(), b.type, b.point, b.count};
  return S_OK;
}

ID3D11ShaderReflectionConstantBuffer* ID3D11ShaderReflection::GetConstantBufferByName(LPCSTR name) {
  for (auto& b : m_buffers) {
    if (name && b.m_name == name) return &b;
  }
  return &m_null;
}

HRESULT D3DReflect(const void* code, SIZE_T size, REFIID riid, void** reflector) {
  using namespace plat::d3d;
  if (!reflector) return E_INVALIDARG;
  *reflector = nullptr;
  if (!(riid == IID_ID3D11ShaderReflection)) return E_NOINTERFACE;
  BlobView view{};
  if (!blob_parse(code, size, &view, nullptr)) return E_INVALIDARG;
  SpirvReflection reflected;
  if (!spirv_reflect(view, &reflected)) return E_FAIL;
  auto* r = new ID3D11ShaderReflection;
  for (const auto& b : reflected.bindings) {
    r->m_bindings.push_back({b.name, static_cast<D3D_SHADER_INPUT_TYPE>(b.type), b.point, b.count});
    if (b.type == D3D_SIT_CBUFFER) {
      ID3D11ShaderReflectionConstantBuffer cb;
      cb.m_name = b.name;
      cb.m_size = b.size;
      cb.m_variables = b.variables;
      cb.m_valid = true;
      r->m_buffers.push_back(std::move(cb));
    }
  }
  r->m_inputs = reflected.inputs;
  r->m_outputs = reflected.outputs;
  *reflector = r;
  return S_OK;
}
