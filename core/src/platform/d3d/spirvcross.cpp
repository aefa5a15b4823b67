#include "core/src/platform/d3d/spirvcross.h"

#include <spirv_cross/spirv_cross_c.h>

#include <cctype>
#include <cstring>

namespace plat::d3d {
namespace {

// One SPIRV-Cross context per use: it owns everything parsed from it.
class Cross {
 public:
  Cross() {
    if (spvc_context_create(&m_context) != SPVC_SUCCESS) m_context = nullptr;
    if (m_context) spvc_context_set_error_callback(m_context, &Cross::OnError, this);
  }
  ~Cross() {
    if (m_context) spvc_context_destroy(m_context);
  }
  Cross(const Cross&) = delete;
  Cross& operator=(const Cross&) = delete;

  spvc_compiler Open(const BlobView& blob, spvc_backend backend) {
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (!m_context || spvc_context_parse_spirv(m_context, blob.words, blob.wordCount, &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(m_context, backend, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
      return nullptr;
    return compiler;
  }
  const std::string& Error() const { return m_error; }

 private:
  static void OnError(void* self, const char* text) { static_cast<Cross*>(self)->m_error = text ? text : ""; }
  spvc_context m_context = nullptr;
  std::string m_error;
};

const spvc_reflected_resource* resources_of(spvc_compiler compiler, spvc_resources resources, spvc_resource_type type,
                                            std::size_t* count) {
  const spvc_reflected_resource* list = nullptr;
  *count = 0;
  if (spvc_resources_get_resource_list_for_type(resources, type, &list, count) != SPVC_SUCCESS) *count = 0;
  (void)compiler;
  return list;
}

std::uint32_t array_count(spvc_compiler compiler, spvc_type_id typeId) {
  spvc_type type = spvc_compiler_get_type_handle(compiler, typeId);
  if (!type || spvc_type_get_num_array_dimensions(type) == 0) return 1;
  if (!spvc_type_array_dimension_is_literal(type, 0)) return 1;
  return spvc_type_get_array_dimension(type, 0);
}

std::string resource_name(spvc_compiler compiler, const spvc_reflected_resource& r, bool block) {
  // A constant buffer's name is its block's; the variable may be unnamed.
  if (block) {
    const char* typeName = spvc_compiler_get_name(compiler, r.base_type_id);
    if (typeName && *typeName) return typeName;
  }
  return r.name ? r.name : "";
}

bool semantic_of(spvc_compiler compiler, SpvId id, std::string* name, std::uint32_t* index) {
  const char* text = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationHlslSemanticGOOGLE);
  if (!text || !*text) return false;
  semantic_split(text, name, index);
  return true;
}

}  // namespace

void semantic_split(const char* text, std::string* name, std::uint32_t* index) {
  std::string s;
  for (const char* p = text; *p; ++p) s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  std::size_t digits = s.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
  std::uint32_t n = 0;
  for (std::size_t i = digits; i < s.size() && i < digits + 6; ++i) n = n * 10 + static_cast<std::uint32_t>(s[i] - '0');
  *index = n;
  *name = s.substr(0, digits);
}

std::uint32_t semantic_location(const std::string& semantic, std::uint32_t index) {
  struct Base {
    const char* name;
    std::uint32_t first, slots;
  };
  static const Base kBases[] = {{"POSITION", 0, 1}, {"NORMAL", 1, 1},      {"COLOR", 2, 2},
                                {"TEXCOORD", 4, 16}, {"TANGENT", 20, 1},   {"BINORMAL", 21, 1},
                                {"BLENDINDICES", 22, 1}, {"BLENDWEIGHT", 23, 1}, {"FOG", 24, 1},
                                {"PSIZE", 25, 1}};
  for (const Base& b : kBases) {
    if (semantic == b.name) return b.first + (index < b.slots ? index : b.slots - 1);
  }
  // Other names share the top locations by a stable hash of the name.
  std::uint32_t h = 2166136261u;
  for (char c : semantic) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return 26 + (h + index) % 6;
}

bool spirv_reflect(const BlobView& blob, SpirvReflection* out) {
  Cross cross;
  spvc_compiler compiler = cross.Open(blob, SPVC_BACKEND_NONE);
  spvc_resources resources = nullptr;
  if (!compiler || spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) return false;
  struct Kind {
    spvc_resource_type type;
    std::uint32_t d3d;
  };
  static const Kind kKinds[] = {{SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, 0},
                                {SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, 2},
                                {SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, 3},
                                {SPVC_RESOURCE_TYPE_STORAGE_IMAGE, 4},
                                {SPVC_RESOURCE_TYPE_STORAGE_BUFFER, 5}};
  for (const Kind& k : kKinds) {
    std::size_t count = 0;
    const spvc_reflected_resource* list = resources_of(compiler, resources, k.type, &count);
    for (std::size_t i = 0; i < count; ++i) {
      SpirvBinding b{};
      b.name = resource_name(compiler, list[i], k.d3d == 0);
      b.type = k.d3d;
      b.point = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
      b.count = array_count(compiler, list[i].type_id);
      if (k.d3d == 0) {
        spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
        std::size_t size = 0;
        if (type && spvc_compiler_get_declared_struct_size(compiler, type, &size) == SPVC_SUCCESS) {
          b.size = static_cast<std::uint32_t>((size + 15) & ~std::size_t(15));
          b.variables = spvc_type_get_num_member_types(type);
        }
      }
      out->bindings.push_back(std::move(b));
    }
  }
  std::size_t n = 0;
  resources_of(compiler, resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &n);
  out->inputs = static_cast<std::uint32_t>(n);
  resources_of(compiler, resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &n);
  out->outputs = static_cast<std::uint32_t>(n);
  return true;
}

bool spirv_to_glsl(const BlobView& blob, GlslProgram* out, std::string* error) {
  Cross cross;
  spvc_compiler compiler = cross.Open(blob, SPVC_BACKEND_GLSL);
  spvc_compiler_options options = nullptr;
  spvc_resources resources = nullptr;
  if (!compiler || spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS ||
      spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
    *error = cross.Error().empty() ? "SPIR-V not readable" : cross.Error();
    return false;
  }
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
  spvc_compiler_install_compiler_options(compiler, options);

  const std::uint32_t stage = blob.header.stage;
  std::size_t count = 0;
  const spvc_reflected_resource* list = resources_of(compiler, resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned reg = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
    spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationBinding,
                                 stage * kUniformBindingsPerStage + reg);
  }
  list = resources_of(compiler, resources, SPVC_RESOURCE_TYPE_STORAGE_BUFFER, &count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned reg = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
    spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationBinding, stage * 8 + reg);
  }

  // Direct3D binds textures and samplers apart; GL samples through units
  // holding both. Each pair the program uses gets a unit of its stage.
  spvc_variable_id dummy = 0;
  spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummy);
  spvc_compiler_build_combined_image_samplers(compiler);
  const spvc_combined_image_sampler* pairs = nullptr;
  std::size_t pairCount = 0;
  spvc_compiler_get_combined_image_samplers(compiler, &pairs, &pairCount);
  for (std::size_t i = 0; i < pairCount; ++i) {
    const std::uint32_t unit = stage * kTextureUnitsPerStage + static_cast<std::uint32_t>(i);
    D3D11CombinedSampler s{};
    s.unit = unit;
    s.textureSlot = spvc_compiler_get_decoration(compiler, pairs[i].image_id, SpvDecorationBinding);
    s.samplerSlot = pairs[i].sampler_id == dummy
                        ? 0xFFFFFFFFu
                        : spvc_compiler_get_decoration(compiler, pairs[i].sampler_id, SpvDecorationBinding);
    spvc_compiler_unset_decoration(compiler, pairs[i].combined_id, SpvDecorationDescriptorSet);
    spvc_compiler_set_decoration(compiler, pairs[i].combined_id, SpvDecorationBinding, unit);
    out->samplers.push_back(s);
  }

  // Varyings meet by semantic; vertex inputs keep their locations and are
  // matched to input layouts by semantic at draw time.
  list = resources_of(compiler, resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    std::uint32_t index = 0;
    if (!semantic_of(compiler, list[i].id, &name, &index)) continue;
    if (stage == STAGE_VERTEX) {
      out->inputs.push_back({name, index, spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation)});
    } else if (stage != STAGE_COMPUTE) {
      spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, semantic_location(name, index));
    }
  }
  if (stage != STAGE_PIXEL && stage != STAGE_COMPUTE) {
    list = resources_of(compiler, resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
    for (std::size_t i = 0; i < count; ++i) {
      std::string name;
      std::uint32_t index = 0;
      if (semantic_of(compiler, list[i].id, &name, &index))
        spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, semantic_location(name, index));
    }
  }

  const char* source = nullptr;
  if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS || !source) {
    *error = cross.Error().empty() ? "SPIR-V to GLSL failed" : cross.Error();
    return false;
  }
  out->source = source;
  return true;
}

}  // namespace plat::d3d
