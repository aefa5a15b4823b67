#include "core/src/api/files/filebgl.h"

#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/mrci.h"
#include "core/src/include/lebytes.h"

namespace {

// The magic mismatch of a short header is a trace that is always written.
DBG_OBJ s_forcedObj = {DBG_OBJ_FORCE + DEBUGR_LEVEL_TRACE + DBG_OBJ_UNINITIALISED, nullptr, nullptr,
                       nullptr};

constexpr DWORD kShortHeader = 128;
constexpr DWORD kLongHeader = 168;
constexpr DWORD kOffLongHeaderMagic = 118;
constexpr DWORD kOffCompressedFlag = 122;
// Compression magic, decompressed size and 12 bytes this check leaves alone.
constexpr DWORD kCompressionHeader = 20;
// The longest MRCI token (40 bits) yields 65538 bytes: no valid block
// expands by more than this factor, so a larger claimed size is refused
// before anything is allocated for it.
constexpr ULONGLONG kMaxExpansion = 13200;
constexpr ULONGLONG kMaxBlock = 0x7FFFFFFF;  // the decoder counts in int


bool seek(IStream* s, LONGLONG offset, DWORD origin, ULONGLONG* position = nullptr) {
  LARGE_INTEGER move;
  move.QuadPart = offset;
  ULARGE_INTEGER at{};
  if (FAILED(s->Seek(move, origin, &at))) return false;
  if (position) *position = at.QuadPart;
  return true;
}

bool read_exact(IStream* s, BYTE* buffer, ULONGLONG count) {
  while (count > 0) {
    ULONG want = count > 0x40000000 ? 0x40000000 : static_cast<ULONG>(count);
    ULONG got = 0;
    if (FAILED(s->Read(buffer, want, &got)) || got == 0 || got > want) return false;
    buffer += got;
    count -= got;
  }
  return true;
}

}  // namespace

BYTE* file_decompress_bgl_block(IStream* file, const char* path, DWORD* blockSize) {
  if (blockSize) *blockSize = 0;
  OZV_ASSERT(file != NULL);
  if (!file) return nullptr;
  if (!path) path = "";

  BYTE* data = nullptr;
  BYTE* result = nullptr;
  auto fail = [&]() -> BYTE* {
    seek(file, 0, STREAM_SEEK_SET);
    memory_free_ptr(data);
    memory_free_ptr(result);
    return nullptr;
  };

  BYTE head[BGL_HEADER_CHECK_BYTES];
  ULONG got = 0;
  if (FAILED(file->Read(head, sizeof head, &got)) || got < sizeof head) return fail();
  const DWORD magic = LeLoad<DWORD>(head);
  if (magic == BGL_MAGIC_NEWGEN_PLAIN || magic == BGL_MAGIC_NEWGEN_SCRAMBLED ||
      !(LeLoad<DWORD>(head + kOffCompressedFlag) & 0x80000000u))
    return fail();

  const DWORD headerBytes =
      LeLoad<DWORD>(head + kOffLongHeaderMagic) == BGL_MAGIC_OLDGEN_EXTENDED ? kLongHeader : kShortHeader;
  if (LeLoad<DWORD>(head + headerBytes) != BGL_MAGIC_OLDGEN_COMPRESSED) {
    if (headerBytes == kLongHeader) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Invalid compressed BGL file\nCompressed magic number doesn't match\n'%s'\n",
                   path);
    } else {
      s_forcedObj.name = __FILE__;
      debugr_report(&s_forcedObj, DEBUGR_LEVEL_TRACE,
                    "Invalid compressed BGL file\nCompressed magic number doesn't match\n'%s'\n", path);
    }
    return fail();
  }
  const DWORD decompressed = LeLoad<DWORD>(head + headerBytes + 4);

  ULONGLONG here = 0, size = 0;
  if (!seek(file, 0, STREAM_SEEK_CUR, &here) || !seek(file, 0, STREAM_SEEK_END, &size) ||
      !seek(file, static_cast<LONGLONG>(here), STREAM_SEEK_SET) || (size & 0xFFFFFFFFu) == 0xFFFFFFFFu ||
      size < BGL_HEADER_CHECK_BYTES || size > kMaxBlock) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to get file size");
    return fail();
  }

  const ULONGLONG packed = size - headerBytes - kCompressionHeader;
  if (ULONGLONG{headerBytes} + decompressed > kMaxBlock || decompressed > packed * kMaxExpansion) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed uncompress\n");
    return fail();
  }

  void* memory = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(size), &memory, 0);
  data = static_cast<BYTE*>(memory);
  if (!data || !seek(file, 0, STREAM_SEEK_SET) || !read_exact(file, data, size)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to read bgl file");
    return fail();
  }

  const DWORD total = headerBytes + decompressed;
  memory = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, total, &memory, 0);
  result = static_cast<BYTE*>(memory);
  if (!result) return fail();
  std::memcpy(result, data, headerBytes);
  int n = mrci2_decompress(data + headerBytes + kCompressionHeader, static_cast<int>(packed), result + headerBytes,
                           static_cast<int>(decompressed));
  if (n < 0 || static_cast<DWORD>(n) != decompressed) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed uncompress\n");
    return fail();
  }
  memory_free_ptr(data);
  if (blockSize) *blockSize = total;
  return result;
}
