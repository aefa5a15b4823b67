// Scenery and display-list texts: any text is assembled or refused with a
// line; a list assembled from records alone walks whole. The bytes
// themselves are walked as a list, which stops cleanly wherever they break.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_quiet.h"
#include "tools/bglc/bglcompile.h"
#include "tools/bglc/bgllist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bglc::Result list = bglc::AssembleList(text);
  if (!list.error.empty() && !list.bytes.empty()) __builtin_trap();
  if (!list.error.empty() && list.error.rfind("line ", 0) != 0) __builtin_trap();
  if (list.error.empty()) {
    const bglc::ListWalk walk = bglc::WalkList(list.bytes.data(), list.bytes.size());
    // Without raw data every record keeps to its size rule.
    if (text.find("data") == std::string::npos && !walk.error.empty()) __builtin_trap();
  }
  const bglc::Result scenery = bglc::Compile(text);
  if (!scenery.error.empty() && !scenery.bytes.empty()) __builtin_trap();
  bglc::WalkList(data, size);
  return 0;
}
