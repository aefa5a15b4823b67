#include "core/src/api/config/cmdline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// Cracks "ozv" followed by `args`.
void crack(std::vector<const char*> args) {
  args.insert(args.begin(), "ozv");
  EXPECT_EQ(CrackArgument(static_cast<int>(args.size()), args.data()), 0);
}

std::string rest() {
  return command_line_arg_state(CL_ARGUMENTS) == 2 ? g_CommandLineArgs[CL_ARGUMENTS].value.text
                                                   : "(absent)";
}

TEST(CommandLine, TableHoldsTheThirtyTwoSwitchesWithTheirTypes) {
  struct Case {
    int index;
    const char* name;
    int type;
  } cases[] = {
      {0, "", CL_TYPE_TEXT},
      {1, "FLT", CL_TYPE_TEXT},
      {4, "SHOWOPENINGSCREEN", CL_TYPE_INT},
      {5, "INDEX", CL_TYPE_FLAG},
      {16, "MV", CL_TYPE_TEXT},
      {25, "Zvk", CL_TYPE_TEXT},
      {30, "DISABLE_DYNAMIC_TEXTURES", CL_TYPE_FLAG},
      {31, "SHOWREGISTER", CL_TYPE_FLAG},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(g_CommandLineArgs[c.index].name, c.name);
    EXPECT_EQ(g_CommandLineArgs[c.index].type, c.type) << c.name;
  }
  // Every named entry is reachable by its full name.
  for (int i = 1; i < CL_TOTAL; ++i) {
    const std::string arg = std::string("/") + g_CommandLineArgs[i].name;
    crack({arg.c_str()});
    EXPECT_EQ(command_line_arg_state(i), 1) << arg;
  }
}

TEST(CommandLine, SwitchesAndValuesAreRecorded) {
  struct Case {
    std::vector<const char*> args;
    int index;
    int state;
    const char* text;  // expected text value, or null
  } cases[] = {
      {{"/FLT:C:\\Flights\\a.flt"}, CL_FLT, 2, "C:\\Flights\\a.flt"},
      {{"-cfg:x.cfg"}, CL_CFG, 2, "x.cfg"},
      {{"/FLT:"}, CL_FLT, 1, nullptr},
      {{"/FLT"}, CL_FLT, 1, nullptr},
      {{"/M:model"}, CL_MV, 2, "model"},              // abbreviation: first name with M
      {{"/zvk:sub"}, CL_ZVK, 2, "sub"},
      {{"/UNITTEST:a:b"}, CL_UNITTEST, 2, "a:b"},     // only the first colon separates
      {{"/safemode"}, CL_SAFEMODE, 1, nullptr},
      {{"/SAFEMODE:yes"}, CL_SAFEMODE, 1, nullptr},    // flags store no value
  };
  for (const Case& c : cases) {
    crack(c.args);
    EXPECT_EQ(command_line_arg_state(c.index), c.state) << c.args[0];
    if (c.text) {
      EXPECT_STREQ(g_CommandLineArgs[c.index].value.text, c.text);
    }
    int present = 0;
    for (int i = 0; i < CL_TOTAL; ++i) present += g_CommandLineArgs[i].present;
    EXPECT_EQ(present, 1) << c.args[0];
  }
}

TEST(CommandLine, IntegerSwitchConvertsItsValue) {
  struct Case {
    const char* arg;
    int state;
    int value;
  } cases[] = {
      {"/SHOWOPENINGSCREEN:3", 2, 3},
      {"/SHOWOPENINGSCREEN", 1, 0},
      {"/SHOWOPENINGSCREEN:abc", 2, 0},
      {"/SHOWOPENINGSCREEN:12abc", 2, 12},
      {"/SHOWOPENINGSCREEN: -7", 2, -7},
      {"/SHOWOPENINGSCREEN:99999999999999999999", 2, 2147483647},
      {"/SHOWOPENINGSCREEN:-99999999999", 2, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    crack({c.arg});
    EXPECT_EQ(command_line_arg_state(CL_SHOWOPENINGSCREEN), c.state) << c.arg;
    if (c.state == 2) {
      EXPECT_EQ(g_CommandLineArgs[CL_SHOWOPENINGSCREEN].value.integer, c.value) << c.arg;
    }
  }
}

TEST(CommandLine, FreeArgumentsGoToEntryZero) {
  struct Case {
    std::vector<const char*> args;
    const char* rest;
    int cfgState;
  } cases[] = {
      {{"a.flt"}, "a.flt", 0},
      {{"/FLT:b.flt", "c", "/CFG:x"}, "c /CFG:x", 0},
      {{"/X"}, "/X", 0},                         // no name begins with X
      {{"/X", "a", "b"}, "/X a b", 0},
      {{"/CFG:x", "/X", "b"}, "/X b", 2},        // unknown switches do not end the scan
      {{"a.flt", "/CFG:x"}, "(absent)", 2},      // skipped before the first switch
      {{"/CFG:x"}, "(absent)", 2},
      {{"/", "-:v"}, "/ -:v", 0},                // empty names are ignored
      {{}, "(absent)", 0},
  };
  for (const Case& c : cases) {
    crack(c.args);
    EXPECT_EQ(rest(), c.rest) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(command_line_arg_state(CL_CFG), c.cfgState);
  }
}

TEST(CommandLine, FreeArgumentsAreCutAtTheValueSize) {
  const std::string long_arg(300, 'x');
  crack({long_arg.c_str(), "tail"});
  EXPECT_EQ(std::strlen(g_CommandLineArgs[CL_ARGUMENTS].value.text), 259u);
  const std::string long_value = "/FLT:" + std::string(400, 'y');
  crack({long_value.c_str()});
  EXPECT_EQ(std::strlen(g_CommandLineArgs[CL_FLT].value.text), 259u);
}

TEST(CommandLine, NullArgumentsAreReportedAndSkipped) {
  ReportCapture capture;
  crack({"/FLT:a", nullptr, "b"});
  EXPECT_TRUE(capture.contains("Invalid parameters in CrackArgument"));
  EXPECT_EQ(command_line_arg_state(CL_FLT), 2);
  EXPECT_EQ(rest(), "b");
}

TEST(CommandLine, ArgStateRefusesIndexesOutsideTheTable) {
  crack({});
  for (int index : {-1, 32, 1000, -2147483647 - 1}) EXPECT_EQ(command_line_arg_state(index), -1);
  EXPECT_EQ(command_line_arg_state(31), 0);
}

TEST(CommandLine, ProcessValueChecksTheIndex) {
  ReportCapture capture;
  crack({});
  ProcessValue(CL_TOTAL, "x");
  ProcessValue(-1, "x");
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "nArgIndex >= 0 && nArgIndex < CL_TOTAL"), 2);
  ProcessValue(CL_NET, "host");
  EXPECT_EQ(command_line_arg_state(CL_NET), 2);
  EXPECT_STREQ(g_CommandLineArgs[CL_NET].value.text, "host");
}

TEST(CommandLine, ProcessArgumentsAreKeptForTheStartUpCall) {
  const char* args[] = {"ozv", "/MV:plane", "-kiosk"};
  command_line_set_arguments(3, args);
  EXPECT_EQ(CrackArgument(), 0);
  EXPECT_EQ(command_line_arg_state(CL_MV), 2);
  EXPECT_EQ(command_line_arg_state(CL_KIOSKMODE), 1);
  command_line_set_arguments(0, nullptr);
  crack({});
}

TEST(CommandLine, NoMainWindowBeforeTheShellMakesOne) { EXPECT_EQ(GetMainWindow(), nullptr); }

}  // namespace
