// Device textures straight from a file: DDS (BC1-3 and 32-bit colour, with
// mip chains and cube maps) and BMP (24- and 32-bit, uncompressed). The
// parsers only point into the file's bytes; every size is checked in 64
// bits against the file before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"

struct TextureFileImage {
  std::uint32_t width = 0, height = 0, levels = 0, faces = 0;
  DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
  // Level m of face f at [f * levels + m]; rows `pitch` bytes apart.
  struct Level {
    const std::uint8_t* data;
    std::uint32_t pitch;
  };
  std::vector<Level> subresources;
  // BMP pixels turned into rows of R, G, B, A (top row first).
  std::vector<std::uint8_t> converted;
};

bool d3d10_parse_dds(const std::uint8_t* data, std::size_t size, TextureFileImage* out, const char** why);
bool d3d10_parse_bmp(const std::uint8_t* data, std::size_t size, TextureFileImage* out, const char** why);

// A shader-resource view of a texture file (a program path); E_FAIL for a
// file that cannot be read or is refused (the reason is traced).
HRESULT d3d10_create_texture_from_file(ID3D11Device* device, const char* path, ID3D11ShaderResourceView** out);
// The same from bytes in memory.
HRESULT d3d10_create_texture_from_memory(ID3D11Device* device, const std::uint8_t* data, std::size_t size,
                                         ID3D11ShaderResourceView** out);
