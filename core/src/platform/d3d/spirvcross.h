// Our programs' SPIR-V read back through SPIRV-Cross: what they bind (for
// reflection) and the GLSL 4.50 a separable GL program is made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"
#include "core/src/platform/d3d/d3dcompiler.h"

namespace plat::d3d {

struct SpirvBinding {
  std::string name;
  std::uint32_t type;  // D3D_SHADER_INPUT_TYPE
  std::uint32_t point, count;
  std::uint32_t size;       // constant buffers: bytes, rounded up to 16
  std::uint32_t variables;  // constant buffers: members
};
struct SpirvReflection {
  std::vector<SpirvBinding> bindings;
  std::uint32_t inputs = 0, outputs = 0;
};
bool spirv_reflect(const BlobView& blob, SpirvReflection* out);

// Constant buffers, textures and samplers of each stage get GL bindings of
// their own range, so two stages' register 0 never meet.
constexpr std::uint32_t kUniformBindingsPerStage = 14;
constexpr std::uint32_t kTextureUnitsPerStage = 16;

struct GlslProgram {
  std::string source;
  std::vector<D3D11CombinedSampler> samplers;
  std::vector<D3D11StageInput> inputs;  // vertex programs: attributes by semantic
};
bool spirv_to_glsl(const BlobView& blob, GlslProgram* out, std::string* error);

// The location of a varying with this semantic, the same in every stage.
std::uint32_t semantic_location(const std::string& semantic, std::uint32_t index);
// "TEXCOORD3" -> ("TEXCOORD", 3), upper case.
void semantic_split(const char* text, std::string* name, std::uint32_t* index);

}  // namespace plat::d3d
