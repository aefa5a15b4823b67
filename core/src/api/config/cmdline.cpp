#include "core/src/api/config/cmdline.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/shell/mainwindow_iface.h"

COMMAND_LINE_ARG g_CommandLineArgs[CL_TOTAL] = {
    {"", 0, CL_TYPE_TEXT, 0, {}},
    {"FLT", 0, CL_TYPE_TEXT, 0, {}},
    {"CFG", 0, CL_TYPE_TEXT, 0, {}},
    {"NET", 0, CL_TYPE_TEXT, 0, {}},
    {"SHOWOPENINGSCREEN", 0, CL_TYPE_INT, 0, {}},
    {"INDEX", 0, CL_TYPE_FLAG, 0, {}},
    {"SAFEMODE", 0, CL_TYPE_FLAG, 0, {}},
    {"OBJECTLIST", 0, CL_TYPE_FLAG, 0, {}},
    {"TESTTOOL", 0, CL_TYPE_TEXT, 0, {}},
    {"RATE", 0, CL_TYPE_TEXT, 0, {}},
    {"DUR", 0, CL_TYPE_TEXT, 0, {}},
    {"LOP", 0, CL_TYPE_TEXT, 0, {}},
    {"SWREND", 0, CL_TYPE_FLAG, 0, {}},
    {"RESETINI", 0, CL_TYPE_FLAG, 0, {}},
    {"UNITTEST", 0, CL_TYPE_TEXT, 0, {}},
    {"DEBUG_UI", 0, CL_TYPE_FLAG, 0, {}},
    {"MV", 0, CL_TYPE_TEXT, 0, {}},
    {"MODELPATH", 0, CL_TYPE_TEXT, 0, {}},
    {"TEXTUREPATH", 0, CL_TYPE_TEXT, 0, {}},
    {"VERBOSE", 0, CL_TYPE_FLAG, 0, {}},
    {"MANUALLOAD", 0, CL_TYPE_FLAG, 0, {}},
    {"RESETTRUST", 0, CL_TYPE_FLAG, 0, {}},
    {"NOPOOL", 0, CL_TYPE_FLAG, 0, {}},
    {"KIOSKMODE", 0, CL_TYPE_FLAG, 0, {}},
    {"AUI", 0, CL_TYPE_FLAG, 0, {}},
    {"Zvk", 0, CL_TYPE_TEXT, 0, {}},
    {"OLDUI", 0, CL_TYPE_FLAG, 0, {}},
    {"NOINTRO", 0, CL_TYPE_FLAG, 0, {}},
    {"LANGMANG", 0, CL_TYPE_FLAG, 0, {}},
    {"HANGAR_LIGHTING", 0, CL_TYPE_FLAG, 0, {}},
    {"DISABLE_DYNAMIC_TEXTURES", 0, CL_TYPE_FLAG, 0, {}},
    {"SHOWREGISTER", 0, CL_TYPE_FLAG, 0, {}},
};

namespace {

struct CommandLineState {
  int argc = 0;
  const char* const* argv = nullptr;
};
CommandLineState s_state;

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// The first entry whose name begins with the given name, without regard to
// case; -1 when none does. Entry 0 has no name and never matches.
int find_entry(const char* name, std::size_t length) {
  for (int i = 0; i < CL_TOTAL; ++i) {
    const char* entry = g_CommandLineArgs[i].name;
    std::size_t k = 0;
    while (k < length && entry[k] != 0 && ascii_upper(entry[k]) == ascii_upper(name[k])) ++k;
    if (k == length) return i;
  }
  return -1;
}


void clear_table() {
  for (COMMAND_LINE_ARG& arg : g_CommandLineArgs) {
    arg.present = 0;
    arg.hasValue = 0;
    std::memset(&arg.value, 0, sizeof arg.value);
  }
}

}  // namespace

void command_line_set_arguments(int argc, const char* const* argv) {
  s_state.argc = argv ? argc : 0;
  s_state.argv = argv;
}

int CrackArgument() { return CrackArgument(s_state.argc, s_state.argv); }

int CrackArgument(int argc, const char* const* argv) {
  clear_table();
  if (!argv || argc < 1) return 0;

  int lastSwitch = 0;  // argument 0 (the program) until a switch is recognised
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg) {
      OZV_ASSERT_MSG(false, "Invalid parameters in CrackArgument");
      continue;
    }
    if (arg[0] == '-' || arg[0] == '/') {
      const char* name = arg + 1;
      const char* colon = std::strchr(name, ':');
      const std::size_t length = colon ? static_cast<std::size_t>(colon - name) : std::strlen(name);
      if (length == 0) continue;
      const int index = find_entry(name, length);
      if (index < 0) continue;
      ProcessValue(index, colon && colon[1] != 0 ? colon + 1 : nullptr);
      lastSwitch = i;
    } else if (lastSwitch != 0) {
      break;
    }
  }

  if (lastSwitch + 1 < argc) {
    COMMAND_LINE_ARG& rest = g_CommandLineArgs[CL_ARGUMENTS];
    rest.value.text[0] = 0;
    bool first = true;
    for (int i = lastSwitch + 1; i < argc; ++i) {
      if (!argv[i]) continue;
      if (!first) string_concatenate_n(rest.value.text, " ", CL_VALUE_SIZE);
      string_concatenate_n(rest.value.text, argv[i], CL_VALUE_SIZE);
      first = false;
    }
    rest.present = 1;
    rest.hasValue = 1;
  }
  return 0;
}

void ProcessValue(int nArgIndex, const char* value) {
  OZV_ASSERT(nArgIndex >= 0 && nArgIndex < CL_TOTAL);
  if (nArgIndex < 0 || nArgIndex >= CL_TOTAL) return;
  COMMAND_LINE_ARG& arg = g_CommandLineArgs[nArgIndex];
  arg.present = 1;
  switch (arg.type) {
    case CL_TYPE_TEXT:
      if (value) string_copy_n(arg.value.text, value, CL_VALUE_SIZE);
      break;
    case CL_TYPE_INT:
      if (value) arg.value.integer = text_to_int(value);
      break;
    case CL_TYPE_FLOAT:
      if (value) arg.value.real = text_to_double(value);
      break;
    case CL_TYPE_FLAG:
      return;
    default:
      OZV_ASSERT_MSG(false, "Bogus argument data type!");
      return;
  }
  if (value) arg.hasValue = 1;
}

int command_line_arg_state(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(CL_TOTAL)) return -1;
  const COMMAND_LINE_ARG& arg = g_CommandLineArgs[index];
  if (!arg.present) return 0;
  return arg.hasValue ? 2 : 1;
}

IMainWindow* GetMainWindow() { return g_pMainWindow; }
