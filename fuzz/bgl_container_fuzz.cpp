// Scenery file headers and tables of both generations, plain or scrambled:
// any bytes are scanned without reading outside the file, and a file the
// scan does not use gives nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/scenery/frontend/bglfile.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/src/api/files/test_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  ozv_test::BytesStream* s = ozv_test::BytesStream::over(std::string(reinterpret_cast<const char*>(data), size));
  BGL_FILE_INFO info;
  const bool usable = bgl_read_file_header(s, "fuzz.bgl", &info);
  s->Release();
  fuzz_check(usable == info.usable);
  if (!usable) {
    fuzz_check(info.content == 0 && info.cells.count == 0);
    for (std::uint32_t mask : info.level_masks)
      fuzz_check(mask == 0);
  }
  fuzz_check(info.cells.count <= BGL_NEWGEN_CELL_COUNT);
  return 0;
}
