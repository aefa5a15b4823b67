// The compiled-shader cache folder and the files of the post-process shader
// library in it. A cache file is a short header of our own (magic, version,
// the lengths of the two parts), the description of the entry it was
// compiled for (padded to 4 bytes) and the layer's byte code, whose own header carries the source's size and time and
// the program's CRC-32. A file that is short, damaged, foreign or older than
// its source is refused, so the shader is compiled and the file rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/d3d10shader.h"
#include "core/src/g2d/g2dmaterial_iface.h"

// Creates the folder of a cache file (the path up to its last backslash);
// true when it exists or was made.
bool g2d_createShaderCacheFolder(const char* path);

constexpr std::uint32_t PP_SHADER_CACHE_MAGIC = 0x50505A4Fu;  // "OZPP"
constexpr std::uint32_t PP_SHADER_CACHE_VERSION = 1;
constexpr std::size_t PP_SHADER_CACHE_HEADER_SIZE = 16;

// What a cache file must match to stand for a library entry.
struct PPShaderCacheCheck {
  std::string description;        // pp_shader_description of the entry
  std::uint32_t stage = 0;        // D3D10Shader::TYPE_...
  bool haveSource = false;        // false: the source cannot be read, its stamp is not compared
  std::uint64_t sourceSize = 0;   // as D3D10Shader::SourceStamp gives them
  std::int64_t sourceTime = 0;
};

// What makes an entry: the source's leaf name, the entry point and the
// macros in order.
std::string pp_shader_description(const char* sourceFile, const char* entryPoint, const D3D10MacroList& macros);
// The byte code inside a cache file when the file is whole and matches the
// check; otherwise false with the reason. `data` must be 4-byte aligned.
bool pp_shader_cache_parse(const void* data, std::size_t size, const PPShaderCacheCheck& check, const void** code,
                           std::size_t* codeSize, const char** why);
// A cache file's bytes for compiled byte code.
std::vector<std::uint8_t> pp_shader_cache_build(const void* code, std::size_t size, const std::string& description);
// Reads a whole cache file into 4-byte aligned storage; false when it cannot
// be opened or read, is empty or is larger than any shader.
bool pp_shader_cache_read(const char* path, std::vector<std::uint32_t>* storage, std::size_t* size);
// Writes a cache file atomically (temporary file, then rename).
bool pp_shader_cache_write(const char* path, const std::vector<std::uint8_t>& bytes);
