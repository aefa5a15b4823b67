// The command-line switch parser. Input: the arguments after the program
// name, separated by zero bytes; an argument that is the single byte 0xFF
// stands for a null entry of the vector.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting(true);

  static char s_names[CL_TOTAL][CL_NAME_SIZE];
  static const bool saved = [] {
    for (int i = 0; i < CL_TOTAL; ++i) std::memcpy(s_names[i], g_CommandLineArgs[i].name, CL_NAME_SIZE);
    return true;
  }();
  (void)saved;

  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = input.find('\0', start);
    parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<const char*> argv = {"ozv"};
  for (const std::string& p : parts) argv.push_back(p == "\xFF" ? nullptr : p.c_str());

  CrackArgument(static_cast<int>(argv.size()), argv.data());

  for (int i = 0; i < CL_TOTAL; ++i) {
    const COMMAND_LINE_ARG& arg = g_CommandLineArgs[i];
    // The parser never touches the names and never leaves a text unterminated.
    if (std::memcmp(arg.name, s_names[i], CL_NAME_SIZE) != 0) __builtin_trap();
    if (arg.type == CL_TYPE_TEXT && std::memchr(arg.value.text, 0, CL_VALUE_SIZE) == nullptr)
      __builtin_trap();
    const int state = command_line_arg_state(i);
    if (state < 0 || state > 2) __builtin_trap();
  }
  if (command_line_arg_state(CL_TOTAL) != -1 || command_line_arg_state(-1) != -1) __builtin_trap();
  return 0;
}
