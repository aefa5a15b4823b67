// The program's entry as it stands: it reads its command line into the
// switch table and ends normally, whatever the switches.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "tests/support/program_path.h"

namespace {

namespace fs = std::filesystem;

using ozv_test::program_path;

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

TEST(Main, ParsesTheArgumentVectorAsStartUpWill) {
  const char* argv[] = {"ozv", "-flt:C:\\Flights\\a.flt", "/SHOWOPENINGSCREEN:2", "/NOINTRO",
                        "extra", "/CFG:x"};
  command_line_set_arguments(6, argv);
  EXPECT_EQ(CrackArgument(), 0);
  EXPECT_STREQ(g_CommandLineArgs[CL_FLT].value.text, "C:\\Flights\\a.flt");
  EXPECT_EQ(g_CommandLineArgs[CL_SHOWOPENINGSCREEN].value.integer, 2);
  EXPECT_EQ(command_line_arg_state(CL_NOINTRO), 1);
  EXPECT_EQ(command_line_arg_state(CL_CFG), 0);
  EXPECT_STREQ(g_CommandLineArgs[CL_ARGUMENTS].value.text, "extra /CFG:x");
  command_line_set_arguments(0, nullptr);
}

TEST(Main, ProgramEndsNormallyForAnyCommandLine) {
  const fs::path program = program_path();
  if (program.empty() || !fs::exists(program)) GTEST_SKIP() << "program not built: " << program;
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"a.flt"},
      {"/FLT:a.flt", "/CFG:x.cfg", "rest of it"},
      {"/", "-", "/:", "-:value", "/X", "/SHOWOPENINGSCREEN:999999999999999999999"},
      {std::string(5000, 'x'), "/FLT:" + std::string(5000, 'y')},
      {"/MV:\xC3\xA9\xE2\x82", "\xFF\xFE", "/zvk"},
  };
  for (const auto& args : lines) {
    std::string command = shell_quote(program.string());
    for (const std::string& arg : args) command += " " + shell_quote(arg);
    command += " >/dev/null 2>&1";
    // No language file where the tests run: start-up stops at that check
    // and says so with its failure code, never with a crash.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command.substr(0, 200);
    EXPECT_EQ(WEXITSTATUS(status), 1) << command.substr(0, 200);
  }
}

}  // namespace
