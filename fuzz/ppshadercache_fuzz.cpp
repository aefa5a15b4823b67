// Post-process shader cache files: the reader refuses what is short,
// damaged, foreign or stale with a reason, and what it accepts is a whole
// program of the expected stage inside a file whose lengths add up. The
// first byte chooses the entry the file is checked against (one per stage)
// and whether a source stamp is compared; the rest is the file, written to
// disk and read back through the library's own reader.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "core/src/platform/d3d/d3dcompiler.h"
#include "fuzz/fuzz_files.h"

namespace {

struct Entry {
  const char* file;
  const char* entry;
  const char* macro;  // the one added macro, or null
  const char* value;
  std::uint32_t stage;
};
const Entry kEntries[4] = {
    {"SimpleQuad.vsh", "QuadVS", nullptr, nullptr, D3D10Shader::TYPE_VERTEX},
    {"SimpleQuad.gsh", "QuadGS", nullptr, nullptr, D3D10Shader::TYPE_GEOMETRY},
    {"SimpleQuad.psh", "QuadPS", nullptr, nullptr, D3D10Shader::TYPE_PIXEL},
    {"ParallelReduction.csh", "ReductionCS", "TGSize_", "16", D3D10Shader::TYPE_COMPUTE},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Entry& e = kEntries[data[0] & 3];
  D3D10MacroList macros{D3D10Macro("SHD_DEBUG", "1")};
  if (e.macro) macros.emplace_back(e.macro, e.value);
  PPShaderCacheCheck check;
  check.description = pp_shader_description(e.file, e.entry, macros);
  check.stage = e.stage;
  check.haveSource = (data[0] & 4) != 0;
  check.sourceSize = 1234;
  check.sourceTime = 5678;

  const std::string& path = fuzz_input_file("ppshadercache", "", data + 1, size - 1);
  std::vector<std::uint32_t> storage;
  std::size_t length = 0;
  const bool read = pp_shader_cache_read(path.c_str(), &storage, &length);
  ::unlink(path.c_str());
  fuzz_check(read == (size > 1));
  if (!read) return 0;
  fuzz_check(length == size - 1 && std::memcmp(storage.data(), data + 1, length) == 0);

  const void* code = nullptr;
  std::size_t codeSize = 0;
  const char* why = nullptr;
  if (!pp_shader_cache_parse(storage.data(), length, check, &code, &codeSize, &why)) {
    fuzz_check(why != nullptr);
    return 0;
  }
  // Accepted: the program lies inside the file, ends it, and is whole.
  const auto* begin = reinterpret_cast<const std::uint8_t*>(storage.data());
  fuzz_check(static_cast<const std::uint8_t*>(code) > begin &&
             static_cast<const std::uint8_t*>(code) + codeSize == begin + length);
  plat::d3d::BlobView view{};
  fuzz_check(plat::d3d::blob_parse(code, codeSize, &view, nullptr) && view.header.stage == e.stage);
  fuzz_check(!check.haveSource || (view.header.sourceSize == 1234 && view.header.sourceTime == 5678));
  return 0;
}
