// Compiled shader byte code: the loader refuses what is short, foreign,
// stale or damaged, and what it accepts reflects and converts to GLSL
// without crashing. The first byte chooses the input's shape: raw blob
// bytes, or a SPIR-V payload wrapped in a correct header so the checks
// behind the CRC (the validator, reflection, conversion) see it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/platform/d3d/d3dcompiler.h"
#include "core/src/platform/d3d/spirvcross.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool wrap = data[0] & 1;
  std::vector<std::uint32_t> words((size - 1 + 3) / 4 + 1, 0);
  std::memcpy(words.data(), data + 1, size - 1);
  std::vector<std::uint8_t> blob;
  if (wrap) {
    std::vector<std::uint32_t> spirv((size - 1) / 4);
    std::memcpy(spirv.data(), data + 1, spirv.size() * 4);
    blob = plat::d3d::blob_build(spirv, data[0] >> 1 & 3, size, 0);
  } else {
    blob.assign(data + 1, data + size);
  }
  // The loader reads words in place: give it aligned storage.
  std::vector<std::uint32_t> aligned((blob.size() + 3) / 4 + 1, 0);
  std::memcpy(aligned.data(), blob.data(), blob.size());
  plat::d3d::BlobView view{};
  const char* why = nullptr;
  if (!plat::d3d::blob_parse(aligned.data(), blob.size(), &view, &why)) {
    if (!why) __builtin_trap();
    return 0;
  }
  if (view.wordCount * 4 + plat::d3d::BLOB_HEADER_SIZE != blob.size()) __builtin_trap();
  ID3D11ShaderReflection* reflection = nullptr;
  if (SUCCEEDED(D3DReflect(aligned.data(), blob.size(), IID_ID3D11ShaderReflection,
                           reinterpret_cast<void**>(&reflection)))) {
    D3D11_SHADER_DESC desc{};
    reflection->GetDesc(&desc);
    for (UINT i = 0; i < desc.BoundResources; ++i) {
      D3D11_SHADER_INPUT_BIND_DESC bind{};
      if (FAILED(reflection->GetResourceBindingDesc(i, &bind))) __builtin_trap();
      D3D11_SHADER_BUFFER_DESC cb{};
      reflection->GetConstantBufferByName(bind.Name)->GetDesc(&cb);
    }
    reflection->Release();
  }
  plat::d3d::GlslProgram glsl;
  std::string error;
  plat::d3d::spirv_to_glsl(view, &glsl, &error);
  return 0;
}
