// The command line: a fixed table of the switches the program knows, filled
// once during start-up and read directly by every module afterwards; and the
// accessor of the main window object.
#pragma once

class IMainWindow;

constexpr int CL_TOTAL = 32;
constexpr int CL_NAME_SIZE = 64;
constexpr int CL_VALUE_SIZE = 260;

// Value types of the table's entries (fixed per entry).
constexpr int CL_TYPE_TEXT = 0;
constexpr int CL_TYPE_INT = 1;
constexpr int CL_TYPE_FLOAT = 2;
constexpr int CL_TYPE_FLAG = 3;

// Entry indexes.
enum {
  CL_ARGUMENTS = 0,  // the free arguments, joined with single blanks
  CL_FLT,
  CL_CFG,
  CL_NET,
  CL_SHOWOPENINGSCREEN,
  CL_INDEX,
  CL_SAFEMODE,
  CL_OBJECTLIST,
  CL_TESTTOOL,
  CL_RATE,
  CL_DUR,
  CL_LOP,
  CL_SWREND,
  CL_RESETINI,
  CL_UNITTEST,
  CL_DEBUG_UI,
  CL_MV,
  CL_MODELPATH,
  CL_TEXTUREPATH,
  CL_VERBOSE,
  CL_MANUALLOAD,
  CL_RESETTRUST,
  CL_NOPOOL,
  CL_KIOSKMODE,
  CL_AUI,
  CL_ZVK,
  CL_OLDUI,
  CL_NOINTRO,
  CL_LANGMANG,
  CL_HANGAR_LIGHTING,
  CL_DISABLE_DYNAMIC_TEXTURES,
  CL_SHOWREGISTER,
};
static_assert(CL_SHOWREGISTER == CL_TOTAL - 1);

struct COMMAND_LINE_ARG {
  char name[CL_NAME_SIZE];
  int present;   // 1 when the switch was given
  int type;      // CL_TYPE_...
  int hasValue;  // 1 when a value was stored
  union {
    char text[CL_VALUE_SIZE];
    int integer;
    double real;
  } value;
};

// The process-wide switch table.
extern COMMAND_LINE_ARG g_CommandLineArgs[CL_TOTAL];

// Keeps the process's argument vector for CrackArgument (main does this
// first; the vector must outlive the call).
void command_line_set_arguments(int argc, const char* const* argv);
// Parses the process's arguments into the table; returns 0. Main thread,
// once, during start-up.
int CrackArgument();
// The same over a given argument vector (argument 0, the program, skipped).
// The table is emptied first.
int CrackArgument(int argc, const char* const* argv);
// Records one recognised switch and its value (null for none).
void ProcessValue(int nArgIndex, const char* value);
// -1 for an index outside 0 ... 31, 0 when the switch was not given, 1 when
// given without a value, 2 when given with one.
int command_line_arg_state(int index);

// The main window object, or null before it exists.
IMainWindow* GetMainWindow();
