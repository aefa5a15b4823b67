// Scenery file headers: any bytes are either refused (the stream back at
// position 0) or give a block of exactly the header and the claimed size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filebgl.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/src/api/files/test_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  ozv_test::BytesStream* s = ozv_test::BytesStream::over(std::string(reinterpret_cast<const char*>(data), size));
  DWORD blockSize = 0;
  BYTE* block = file_decompress_bgl_block(s, "fuzz.bgl", &blockSize);
  if (block) {
    if (blockSize < 128) __builtin_trap();
    // Touch every byte so the sanitizer sees the whole block is ours.
    volatile BYTE sum = 0;
    for (DWORD i = 0; i < blockSize; ++i) sum = static_cast<BYTE>(sum + block[i]);
    memory_free_ptr(block);
  } else if (s->position() != 0) {
    __builtin_trap();
  }
  s->Release();
  return 0;
}
