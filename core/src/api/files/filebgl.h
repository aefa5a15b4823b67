// The check every opened scenery file (.BGL) goes through: a compressed
// file is recognised by its header and decompressed whole, so the scenery
// readers see one layout whatever is on disk.
#pragma once

#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/wintypes.h"

// Header magics, named by file generation: the newer files start with one
// of two magics (the second scrambles the section table); the older ones
// mark an extended header and a compressed block.
constexpr DWORD BGL_MAGIC_NEWGEN_PLAIN = 0x19920201;
constexpr DWORD BGL_MAGIC_NEWGEN_SCRAMBLED = 0x20160301;
constexpr DWORD BGL_MAGIC_OLDGEN_EXTENDED = 0x87654321;
constexpr DWORD BGL_MAGIC_OLDGEN_COMPRESSED = 0xABCDEF01;
constexpr DWORD BGL_HEADER_CHECK_BYTES = 188;

// For a compressed file, a new memory stream at position 0 that owns the
// header and the decompressed data; null for any other file, which is left
// at position 0. The stream is not released. `path` names it in reports.
// Defined with the memory streams, over file_decompress_bgl_block.
IStream* file_decompress_bgl(IStream* file, const char* path);

// All of the check and the decompression: the header and the decompressed
// data in one block from the private heap (the caller frees it) with its
// size, or null (and the stream back at position 0).
BYTE* file_decompress_bgl_block(IStream* file, const char* path, DWORD* blockSize);
