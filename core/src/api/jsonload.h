// JSON documents read whole into a jsoncpp value tree (comments dropped).
#pragma once

#include <cstddef>

namespace Json {
class Value;
}

// 0 with the document in *root; the file layer's error code when the file
// cannot be read, -1 when it is not JSON. Both failures are reported.
int json_load_file(const char* path, Json::Value* root);
// The same over bytes already in memory; `name` names them in the report.
int json_parse(const char* data, std::size_t size, const char* name, Json::Value* root);
