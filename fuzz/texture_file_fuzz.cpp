// Texture files: any bytes through the staged reader on a stream that
// completes its reads at once, with any request limits (the input's first
// 16 bytes). Each request finishes exactly once with a final state, hands
// its load object back, and holds pixels only when done, never more than
// the file has.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/textureload.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/src/api/files/test_streams.h"

namespace {

int g_calls = 0;
std::size_t g_fileSize = 0;

void Done(FE_REQUEST* request) {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  ++g_calls;
  const std::uint32_t state = r->state;
  fuzz_check(state == FE_STATE_DONE || (state >= FE_STATE_FAILED && state <= FE_STATE_BUFFER_TOO_SMALL));
  fuzz_check((r->image.img.image != nullptr) == (state == FE_STATE_DONE));
  if (r->image.img.image) {
    fuzz_check(r->image.img.len > 0 && r->image.img.len <= g_fileSize);
    // Every byte is the buffer's own.
    volatile std::uint8_t sum = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(r->image.img.image);
    for (std::uint32_t i = 0; i < r->image.img.len; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    fuzz_check(r->palette_count <= 256);
    memory_free(&r->image.img.image);
  }
  fe_request_complete(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static const bool started = [] {
    fe_requests_start();
    return true;
  }();
  (void)started;
  if (size < 16) return 0;
  std::uint32_t load[4];
  for (int i = 0; i < 4; ++i) load[i] = LeLoad<std::uint32_t>(data + 4 * i);
  const std::string file(reinterpret_cast<const char*>(data) + 16, size - 16);
  g_fileSize = file.size();
  g_calls = 0;
  const int objects = texture_load_objects_in_use();
  const int streams = ozv_test::g_liveStreams.load();

  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_TEXTURE_RECORD), FE_REQUEST_TEXTURE, &Done, nullptr));
  for (int i = 0; i < 4; ++i) r->load[i] = load[i];
  TextureLoadStreamStart(ozv_test::BytesStream::over(file), r);
  fe_process_pending_callbacks();

  fuzz_check(g_calls == 1);
  fuzz_check(texture_load_objects_in_use() == objects);
  fuzz_check(ozv_test::g_liveStreams.load() == streams);
  return 0;
}
