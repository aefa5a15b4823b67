// JSON documents: any bytes either parse into a value tree that can be
// written out again, or are refused with a report.
#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/api/jsonload.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  Json::Value root;
  if (json_parse(reinterpret_cast<const char*>(data), size, "fuzz.json", &root) == 0) {
    Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, root);
    Json::Value again;
    if (json_parse(text.data(), text.size(), "again.json", &again) != 0) __builtin_trap();
  }
  return 0;
}
