// The whole program, started as a process on a small content tree: start-up
// runs through every subsystem into the message loop and the program ends
// through its ordered shutdown with the exit code its run asks for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_path.h"

namespace {

namespace fs = std::filesystem;

using ozv_test::program_path;

class Program : public testing::Test {
 protected:
  void SetUp() override {
    m_program = program_path();
    if (m_program.empty() || !fs::exists(m_program)) GTEST_SKIP() << "program not built: " << m_program;
    m_root = fs::temp_directory_path() / ("ozv_program_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(m_root, ec);
    for (const char* folder : {"app/terrain", "app/Scenery/BASE/Scenery/Dem4km", "app/Scenery/BASE/Scenery/lclookup",
                               "app/Scenery/BASE/Scenery/Seasons", "app/Scenery/BASE/Scenery/worldlc", "config",
                               "runtime", "documents"})
      fs::create_directories(m_root / folder);
    fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path content = fs::path(OZV_SOURCE_DIR) / "content";
    fs::copy_file(content / "lang_en.txt", m_root / "app" / "lang_en.txt");
    fs::copy(content / "testdata", m_root / "app" / "testdata", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_root.empty()) fs::remove_all(m_root, ec);
  }

  // The program's default content tree in place of the small one.
  void use_default_content() {
    fs::remove_all(m_root / "app");
    fs::copy(fs::path(OZV_SOURCE_DIR) / "content", m_root / "app", fs::copy_options::recursive);
  }

  // The program's exit code, or -1 when it did not exit normally in time.
  // What it wrote goes to `output`.
  int run(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
      ::setenv("XDG_DOCUMENTS_DIR", (m_root / "documents").c_str(), 1);
      if (::chdir((m_root / "app").c_str()) != 0) ::_exit(126);
      // A hung program is a failure, not a hung test.
      ::alarm(60);
      std::vector<char*> argv;
      const std::string name = m_program.string();
      argv.push_back(const_cast<char*>(name.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      const int log = ::open((m_root / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      ::execv(name.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    std::ifstream in(m_root / "output.txt");
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output;

  fs::path m_program;
  fs::path m_root;
};

TEST_F(Program, ASelfTestNamedOnTheCommandLineRunsAndGivesTheExitCode) {
  EXPECT_EQ(run({"/unittest:ozv,guidlib"}), 0);
  EXPECT_NE(output.find("Unit test ozv,guidlib: passed (0)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Unit tests done: exit code 0\n"), std::string::npos) << output;
  // An entry the program does not export, and a module it does not have.
  EXPECT_NE(run({"/unittest:ozv,nosuchtest"}), 0);
  EXPECT_NE(output.find("Unit test ozv,nosuchtest: failed: no such test in the module (2)\n"), std::string::npos)
      << output;
  EXPECT_NE(run({"/unittest:nosuchmodule,guidlib"}), 0);
  EXPECT_NE(output.find("Unit test nosuchmodule,guidlib: failed: no such module (3)\n"), std::string::npos)
      << output;
}

TEST_F(Program, AStartThatStopsAtAFailedCheckEndsWithAFailureCode) {
  struct Case {
    const char* removed;  // below the application folder
    const char* shown;
  } cases[] = {
      {"lang_en.txt", "Unable to find lang_en.txt"},
      {"Scenery", "[message box] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    fs::rename(m_root / "app" / c.removed, m_root / "aside");
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
    EXPECT_EQ(output.find("Start-up done"), std::string::npos) << output;
    fs::rename(m_root / "aside", m_root / "app" / c.removed);
  }
}

TEST_F(Program, TheIndexSwitchEndsTheProgramRightAfterStartUp) {
  // Start-up got through every subsystem, so the message loop ran; it and
  // the ordered shutdown ended in time with the code the exit asked for.
  EXPECT_EQ(run({"/INDEX"}), 0);
  EXPECT_NE(output.find("InitSystems: weather_init absent"), std::string::npos);
  // The aborted loading had not switched the schedulers' mode.
  EXPECT_EQ(output.find("startupMode != m_bStartupMode"), std::string::npos);
}

}  // namespace
