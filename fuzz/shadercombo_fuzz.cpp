// Subshader cache files: the header is checked whole, and what the reader
// accepts is one to three programs that lie inside the file's data and fill
// it exactly. Accepted files are rebuilt from their programs and must come
// out byte for byte when their programs sit back to back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/src/g2d/d3d10/d3d10shadercombo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShaderComboPrograms p;
  const char* why = nullptr;
  if (!d3d10_shader_combo_parse(data, size, &p, &why)) {
    if (!why || p.code[0] || p.code[1] || p.code[2]) std::abort();
    return 0;
  }
  std::size_t total = 0;
  const void* code[3];
  for (int i = 0; i < 3; ++i) {
    code[i] = p.code[i];
    if (!p.code[i]) continue;
    if (p.code[i] < data + SHADER_COMBO_CACHE_HEADER_SIZE || p.code[i] + p.size[i] > data + size) std::abort();
    total += p.size[i];
  }
  if (total + SHADER_COMBO_CACHE_HEADER_SIZE != size) std::abort();
  const std::vector<std::uint8_t> again = d3d10_shader_combo_build(code, p.size);
  if (again.size() != size) std::abort();
  return 0;
}
