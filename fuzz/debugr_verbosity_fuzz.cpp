// The [DEBUGR] verbosity list and the matching of trace records against its
// keys. Input: the record's source path on the first line, then the
// section's key=value lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/platform/win/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
    return true;
  }();
  (void)quiet;

  std::string input(reinterpret_cast<const char*>(data), size);
  size_t nl = input.find('\n');
  std::string name = input.substr(0, nl);
  std::string list = nl == std::string::npos ? std::string() : input.substr(nl + 1);
  for (char& c : list)
    if (c == '\n') c = '\0';
  list.append(2, '\0');

  DEBUGR_OPTIONS options;
  options.outputDebugString = false;
  options.verbosityList = list.c_str();
  debugr_init(&options);

  DBG_OBJ object = {3 + DBG_OBJ_UNINITIALISED, name.c_str(), nullptr, nullptr};
  debugr_report(&object, DEBUGR_LEVEL_DETAIL, "%s", "detail");
  if (object.level != 0 && object.level != 3 && object.level != 4) __builtin_trap();
  DBG_OBJ forced = {DBG_OBJ_FORCE + 4 + DBG_OBJ_UNINITIALISED, name.c_str(), nullptr, nullptr};
  debugr_dbg_obj_init(&forced);
  if (forced.level < DBG_OBJ_FORCE || forced.level > DBG_OBJ_FORCE + 4) __builtin_trap();

  debugr_deinit(0);
  return 0;
}
