// The whole program, started as a process on a small content tree: start-up
// runs through every subsystem into the message loop and the program ends
// through its ordered shutdown with the exit code its run asks for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_path.h"

namespace {

namespace fs = std::filesystem;

using ozv_test::program_path;

// The assertion and error reports in what the program wrote, one line each
// and sorted: "assert | ..." for a report that reached the assertion
// reporter (written as "ASSERT: " with its call stack), "notice | ..." for a
// site text written without one. A site text becomes "file | function |
// condition or message": the file without its folder and without the line
// number, so moved code and other build folders do not count. Addresses
// become "0x?" and the run's folder "<root>".
std::vector<std::string> reports_in(const std::string& output, const std::string& root) {
  auto clean = [&](std::string text) {
    for (size_t at = text.find(root); !root.empty() && at != std::string::npos; at = text.find(root, at))
      text.replace(at, root.size(), "<root>");
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        out += "0x?";
        i += 2;
        while (i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
      } else if (text[i] == '\r') {
      } else if (text[i] == '\n') {
        out += " / ";
      } else {
        out += text[i];
      }
    }
    while (out.size() >= 3 && out.compare(out.size() - 3, 3, " / ") == 0) out.resize(out.size() - 3);
    return out;
  };
  // "file:\t<path>(<line>)\nfcn:\t<function>\n<kind>:\t<text>\r\n" from `at`.
  auto site = [&](size_t at, std::string* line) {
    const size_t fcn = output.find("\nfcn:\t", at);
    const size_t third = fcn == std::string::npos ? fcn : output.find('\n', fcn + 6);
    const size_t end = third == std::string::npos ? third : output.find("\r\n", third);
    if (end == std::string::npos || output.find('\n', at) != fcn) return false;
    std::string file = output.substr(at + 6, fcn - at - 6);
    if (size_t open = file.rfind('('); open != std::string::npos) file.resize(open);
    if (size_t sep = file.find_last_of("/\\"); sep != std::string::npos) file.erase(0, sep + 1);
    const std::string function = output.substr(fcn + 6, third - fcn - 6);
    std::string text = output.substr(third + 1, end - third - 1);
    if (size_t tab = text.find(":\t"); tab != std::string::npos) text.replace(tab, 2, ": ");
    *line = file + " | " + clean(function) + " | " + clean(text);
    return true;
  };
  std::vector<std::string> found;
  for (size_t at = 0; at < output.size();) {
    const bool lineStart = at == 0 || output[at - 1] == '\n';
    std::string line;
    if (lineStart && output.compare(at, 8, "ASSERT: ") == 0) {
      // The report's text ends where the box adds its context or stack.
      size_t end = output.find("\r\n\r\n", at);
      const size_t stack = output.find("\r\n----- Call stack -----", at);
      if (stack < end) end = stack;
      if (end == std::string::npos) end = output.size();
      if (!site(at + 8, &line)) line = clean(output.substr(at + 8, end - at - 8));
      found.push_back("assert | " + line);
      at = end;
    } else if (lineStart && output.compare(at, 6, "file:\t") == 0 && site(at, &line)) {
      found.push_back("notice | " + line);
      at = output.find("\r\n", at);
    } else {
      ++at;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The lines of a list file, sorted, without comments and blank lines.
std::vector<std::string> listed_in(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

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
                               "runtime", "documents", "shared"})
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
      // The shared data folder (the scenery cache) inside the test's folder.
      ::setenv("XDG_DATA_DIRS", (m_root / "shared").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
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

TEST_F(Program, StartUpInstallsTheSceneryConfigurationAndASecondStartRebuildsNoList) {
  use_default_content();
  ASSERT_EQ(run({"/INDEX"}), 0) << output;
  EXPECT_EQ(output.find("module_init_FE absent"), std::string::npos);
  // The master configuration is installed in the shared data folder, and
  // the content's scenery area got its stored list.
  std::map<fs::path, fs::file_time_type> lists;
  bool installed = false, cache = false;
  for (const auto& e : fs::recursive_directory_iterator(m_root / "shared")) {
    if (e.path().filename() == "Scenery.CFG") installed = true;
    if (e.is_directory() && e.path().filename() == "SceneryCache") cache = true;
    if (e.path().parent_path().filename() == "SceneryIndexes" && e.path().filename().string().rfind("Filelist0", 0) == 0)
      lists[e.path()] = fs::last_write_time(e.path());
  }
  EXPECT_TRUE(installed) << output;
  EXPECT_TRUE(cache) << output;
  ASSERT_FALSE(lists.empty()) << output;
  ASSERT_EQ(run({"/INDEX"}), 0) << output;
  for (const auto& [path, written] : lists) {
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::last_write_time(path), written) << path << " was written again";
  }
}

TEST_F(Program, ReportsAtStartUpAreTheListedOnes) {
  // The absent paths of the subsystems not built yet report at every start:
  // the list beside this test names them, and shrinks as they land. Any
  // other report at start-up is a fault.
  use_default_content();
  ASSERT_EQ(run({"/INDEX"}), 0) << output;
  const fs::path listFile = fs::path(OZV_SOURCE_DIR) / "tests" / "core" / "src" / "shell" / "program_startup_reports.txt";
  const std::vector<std::string> expected = listed_in(listFile);
  const std::vector<std::string> reported = reports_in(output, m_root.string());
  std::vector<std::string> unexpected, gone;
  std::set_difference(reported.begin(), reported.end(), expected.begin(), expected.end(),
                      std::back_inserter(unexpected));
  std::set_difference(expected.begin(), expected.end(), reported.begin(), reported.end(), std::back_inserter(gone));
  std::string diff;
  for (const std::string& line : unexpected) diff += "+ " + line + "\n";
  for (const std::string& line : gone) diff += "- " + line + "\n";
  EXPECT_TRUE(diff.empty()) << "The reports at start-up differ from " << listFile.string()
                            << " (+ reported but not listed: mend it or list it; - listed but no longer "
                               "reported: take it off the list):\n"
                            << diff;
}

TEST_F(Program, StartUpReportsAreReadWithoutTheirStacksAndAddresses) {
  const std::string output =
      "DEBUGR installed.\n"
      "ASSERT: file:\t../../core/src/shell/a.cpp(57)\nfcn:\tvoid A()\nmsg:\tno audio at 0x7ffd1234\r\n\r\n"
      "System Time: 12/17/26 17:41\r\n----- Call stack -----\r\nA()(a.cpp;57)\r\n\r\n"
      "[message box] DEBUGR - Assert! -> Retry\n"
      "trace file:\tnot a report\n"
      "file:\t/src/core/b.h(9)\nfcn:\tint B()\ncond:\tp != NULL\r\n"
      "ASSERT: attempt to delete file in a CAB '/tmp/run/app/x.cab'\n\r\n----- Call stack -----\r\n";
  const std::vector<std::string> expected = {
      "assert | a.cpp | void A() | msg: no audio at 0x?",
      "assert | attempt to delete file in a CAB '<root>/app/x.cab'",
      "notice | b.h | int B() | cond: p != NULL",
  };
  EXPECT_EQ(reports_in(output, "/tmp/run"), expected);
}

}  // namespace
