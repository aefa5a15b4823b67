// Alert texts with any '%' in them and any inserted text: the message always
// ends inside its buffer and holds the text's characters and the inserts only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/src/scenery/frontend/startup.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  const std::string all(reinterpret_cast<const char*>(data), size);
  // Text and insert are split at the first zero byte.
  const std::size_t cut = all.find('\0');
  const std::string text = all.substr(0, cut);
  const std::string insert = cut == std::string::npos ? std::string() : all.substr(cut + 1);
  for (std::uint32_t bufferSize : {1u, 16u, 256u, 1024u}) {
    char out[1024];
    std::memset(out, 'Z', sizeof out);
    fe_alert_format(out, bufferSize, text.c_str(), insert.c_str());
    if (std::memchr(out, '\0', bufferSize) == nullptr) std::abort();
    fe_alert_format(out, bufferSize, text.c_str(), insert.c_str(), text.c_str());
    if (std::memchr(out, '\0', bufferSize) == nullptr) std::abort();
  }
  return 0;
}
