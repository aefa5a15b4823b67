#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "core/src/g2d/d3d10/d3d10shadermanager.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/d3d/d3dcompiler.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/file.h"

namespace {

constexpr std::size_t kPathChars = 260;
constexpr char kCacheFolder[] = "Shaders10";
constexpr unsigned kCacheGeneration = 0x0078;
constexpr char kCacheSuffix[] = "_hybrid";
// Compiled shaders are a few hundred kilobytes at most.
constexpr long kLargestCacheFile = 16L << 20;

// The text after the last separator.
std::string leaf_of(const char* path) {
  const std::string p = path ? path : "";
  const std::size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

}  // namespace

const char* G2DD3D10ShaderManager::pPPShaderCacheName(const char* sourceFile, std::uint32_t index) {
  static char s_name[kPathChars];
  s_name[0] = '\0';
  const std::string leaf = leaf_of(sourceFile);
  const std::size_t dot = leaf.rfind('.');
  const std::string base = dot == std::string::npos ? leaf : leaf.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot + 1);
  const std::string composite = "PP_" + base + "_" + ext;
  char name[kPathChars];
  const int n = std::snprintf(name, sizeof name, "%s_%02x_0x%04x%s", composite.c_str(), index, kCacheGeneration,
                              kCacheSuffix);
  OZV_ASSERT_MSG(n > 0 && static_cast<std::size_t>(n) < sizeof name, "SUCCEEDED(hr)");
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof name) return s_name;
  if (file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, s_name, sizeof s_name, kCacheFolder, name) != 0)
    s_name[0] = '\0';
  return s_name;
}

bool g2d_createShaderCacheFolder(const char* path) {
  char folder[kPathChars];
  const std::size_t length = path ? std::strlen(path) : 0;
  OZV_ASSERT_MSG(path && length < sizeof folder, "SUCCEEDED(hr)");
  if (!path || length >= sizeof folder) return false;
  std::memcpy(folder, path, length + 1);
  char* pLastBackslash = std::strrchr(folder, '\\');
  OZV_ASSERT(pLastBackslash);
  if (!pLastBackslash) return false;
  *pLastBackslash = '\0';
  SECURITY_ATTRIBUTES sa;
  security_attributes_make(&sa, 0);
  if (directory_create_tree(folder, &sa) == 1) return true;
  OZV_ASSERT_MSG(false, "Failed to create shader cache directory. Unable to cache the effect.");
  return false;
}

std::string pp_shader_description(const char* sourceFile, const char* entryPoint, const D3D10MacroList& macros) {
  std::string text = leaf_of(sourceFile);
  text += '\0';
  text += entryPoint ? entryPoint : "";
  for (const D3D10Macro& m : macros) {
    text += '\0';
    text += m.Pair().Name;
    text += '=';
    text += m.Pair().Definition;
  }
  return text;
}

bool pp_shader_cache_parse(const void* data, std::size_t size, const PPShaderCacheCheck& check, const void** code,
                           std::size_t* codeSize, const char** why) {
  const char* dummy;
  if (!why) why = &dummy;
  LeReader r(data, size);
  std::uint32_t magic = 0, version = 0, descriptionLength = 0, length = 0;
  r.Read(&magic);
  r.Read(&version);
  r.Read(&descriptionLength);
  r.Read(&length);
  if (!r.Ok()) return *why = "cache file too short", false;
  if (magic != PP_SHADER_CACHE_MAGIC) return *why = "not a post-process cache file", false;
  if (version != PP_SHADER_CACHE_VERSION) return *why = "cache file of another version", false;
  // Sizes in 64 bits: a header's lengths must add up to the file's.
  const std::uint64_t padded = (std::uint64_t(descriptionLength) + 3) & ~std::uint64_t(3);
  if (PP_SHADER_CACHE_HEADER_SIZE + padded + length != std::uint64_t(size))
    return *why = "cache file size does not match", false;
  const auto* description = static_cast<const char*>(data) + PP_SHADER_CACHE_HEADER_SIZE;
  if (check.description.size() != descriptionLength ||
      std::memcmp(description, check.description.data(), descriptionLength) != 0)
    return *why = "cache file of another shader", false;
  const auto* bytes = static_cast<const std::uint8_t*>(data) + PP_SHADER_CACHE_HEADER_SIZE + padded;
  plat::d3d::BlobView view{};
  if (!plat::d3d::blob_parse(bytes, length, &view, why)) return false;
  if (view.header.stage != check.stage) return *why = "cache file of another stage", false;
  if (check.haveSource &&
      (view.header.sourceSize != check.sourceSize || view.header.sourceTime != check.sourceTime))
    return *why = "cache file older than its source", false;
  if (code) *code = bytes;
  if (codeSize) *codeSize = length;
  return true;
}

std::vector<std::uint8_t> pp_shader_cache_build(const void* code, std::size_t size, const std::string& description) {
  const std::size_t padded = (description.size() + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> out(PP_SHADER_CACHE_HEADER_SIZE + padded + size);
  LeWriter w(out.data(), out.size());
  w.Write(PP_SHADER_CACHE_MAGIC);
  w.Write(PP_SHADER_CACHE_VERSION);
  w.Write(static_cast<std::uint32_t>(description.size()));
  w.Write(static_cast<std::uint32_t>(size));
  w.WriteBytes(description.data(), description.size());
  static const std::uint8_t kZeros[4] = {};
  w.WriteBytes(kZeros, padded - description.size());
  w.WriteBytes(code, size);
  OZV_ASSERT(w.Ok());
  return out;
}

bool pp_shader_cache_read(const char* path, std::vector<std::uint32_t>* storage, std::size_t* size) {
  if (!path || !*path || !storage || !size) return false;
  std::FILE* f = plat::shell::path_fopen(path, "rb");
  if (!f) return false;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  std::rewind(f);
  bool ok = length > 0 && length <= kLargestCacheFile;
  if (ok) {
    storage->assign((static_cast<std::size_t>(length) + 3) / 4, 0);
    ok = std::fread(storage->data(), 1, static_cast<std::size_t>(length), f) == static_cast<std::size_t>(length);
    *size = static_cast<std::size_t>(length);
  }
  std::fclose(f);
  return ok;
}

bool pp_shader_cache_write(const char* path, const std::vector<std::uint8_t>& bytes) {
  const std::string real = plat::shell::path_real(path);
  if (real.empty()) return false;
  return plat::sys::FileReplaceContents(real.c_str(), bytes.data(), bytes.size()) != FALSE;
}
