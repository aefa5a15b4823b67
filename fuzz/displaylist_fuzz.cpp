// Display lists: any bytes, run in any mode (first byte) with or without
// "Runways ONLY" (second byte), stay inside the list and always end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bglinterp.h"
#include "core/src/scenery/bgl/bglvars.h"
#include "fuzz/fuzz_quiet.h"

namespace {

// A variable block of known size: tokens are byte offsets into it.
constexpr std::size_t kBlockSize = 64;
std::uint8_t g_block[kBlockSize];

// Stands in for the drawing handlers not built yet: touches the whole record and steps on.
int touch_record(BglContext* c) {
  std::uint8_t* next = bgl_next(c->pbgl);
  if (!next) __builtin_trap();
  volatile std::uint8_t sum = 0;
  for (std::uint8_t* p = c->pbgl; p < next; ++p) sum = static_cast<std::uint8_t>(sum + *p);
  c->pbgl = next;
  return 0;
}

void install_handlers() {
  static const bool done = [] {
    for (unsigned op = 0; op <= 200; ++op)
      for (int mode = 0; mode < 3; ++mode) bgl_handler_set(op, mode, touch_record);
    getvar_init();
    // Spinning lists are the common case here: give up on them sooner.
    g_uBglStepBudget = 1u << 14;
    for (std::size_t i = 0; i < kBlockSize; ++i) g_block[i] = static_cast<std::uint8_t>(i * 37);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  install_handlers();
  if (size < 3) return 0;
  g_nBglMode = data[0] % 3;
  g_bBglRunwaysOnly = data[1] & 1;
  // The list in a block of its own size, so a read past it is seen.
  const std::size_t length = size - 2;
  std::unique_ptr<std::uint8_t[]> list(new std::uint8_t[length]);
  std::memcpy(list.get(), data + 2, length);
  bgl_interpret_internal(list.get(), length, g_block, kBlockSize, nullptr);
  g_nBglMode = BGL_MODE_DRAW;
  g_bBglRunwaysOnly = false;
  return 0;
}
