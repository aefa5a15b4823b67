#include "core/src/api/jsonload.h"

#include <json/json.h>

#include <exception>
#include <memory>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"

int json_parse(const char* data, std::size_t size, const char* name, Json::Value* root) {
  if (!root || (!data && size)) return -1;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  // Deeply nested input must not exhaust the stack.
  builder["stackLimit"] = 256;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  Json::Value value;
  bool parsed = false;
  // The reader throws when the nesting passes its limit.
  try {
    parsed = reader->parse(data, data + size, &value, &errors);
  } catch (const std::exception& e) {
    errors = e.what();
  }
  if (!parsed) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Cannot read json file %s. Error:%s", name ? name : "", errors.c_str());
    return -1;
  }
  *root = std::move(value);
  return 0;
}

int json_load_file(const char* path, Json::Value* root) {
  void* data = nullptr;
  DWORD size = 0;
  const int error = path ? file_load_raw_file(path, &data, &size) : -1;
  if (error != 0 || !data) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Cannot open file %s.", path ? path : "");
    return error != 0 ? error : -1;
  }
  const int result = json_parse(static_cast<const char*>(data), size, path, root);
  memory_free(&data);
  return result;
}
