#include "core/src/shell/startupflight.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/visualfx/timeofday_iface.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

const RESOURCE_STRING kStrings[] = {
    {IDS_DEFAULT_FLIGHT_FOLDER, "Flights\\"},
    {IDS_DEFAULT_FLIGHT_NAME, "Default"},
    {IDS_PREVIOUS_FLIGHT_NAME, "Previous Flight"},
    {IDS_PREVIOUS_FLIGHT_DESCRIPTION, "The flight before the menus"},
    {IDS_DEFAULT_FLIGHT_MISSING, "no default"},
    {IDS_LAST_FLIGHT_MISSING, "no last"},
    {IDS_COMMAND_LINE_FLIGHT_FAILED, "command line failed"},
    {IDS_LAST_FLIGHT_FAILED, "last failed"},
    {IDS_DEFAULT_FLIGHT_FAILED, "default failed"},
};
const RESOURCE_STRING_MODULE kModule = {kStrings, sizeof kStrings / sizeof kStrings[0]};

struct Alert {
  std::string text;
  int kind;
};
struct Recorded {
  std::vector<std::string> loads;
  std::set<std::string> loadable;
  std::vector<Alert> alerts;
  int deletes = 0;
  int clockSets = 0;
  std::vector<std::string> saves;
};
Recorded* g_rec = nullptr;

class StartupFlightTest : public ::testing::Test {
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};
  TScopedServices<FlightServices> m_flightServices{g_FlightServices, {}};
  TScopedServices<VisualFxServices> m_visualFxServices{g_VisualFxServices, {}};

 protected:
  void SetUp() override {
    g_rec = &rec;
    m_user = g_UserSettings;
    g_UserSettings.situation[0] = 0;
    g_UserSettings.sysClock = 1;
    resource_string_table_add(&kModule);
    m_source = new VFS::FileSourceFS(folder.program().c_str(), 0);
    VFS::GetFileSourceStack().AddSource(m_source);
    const std::string home = (folder.path() / "home").string();
    m_savedHome = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    file_shell_path_cache_clear();
    g_FlightServices.FlightLoadInternal = [](FlightFileInfo* f, int kind, int mission) {
      g_rec->loads.push_back(f->path);
      return f->type == 39 && kind == 0 && mission == 0 && g_rec->loadable.count(f->path) ? 0 : -1;
    };
    g_FlightServices.FlightDeleteTemporaryFiles = [] { ++g_rec->deletes; };
    g_DialogsServices.VeVovoZuduv = [](const char* text, int kind) {
      g_rec->alerts.push_back({text, kind});
      return 1;
    };
    g_VisualFxServices.TimeSetLocalFromSystemClock = [] { ++g_rec->clockSets; };
    command_line({});
  }
  void TearDown() override {
    command_line({});
    VFS::GetFileSourceStack().RemoveSource(m_source);
    delete m_source;
    if (m_savedHome.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", m_savedHome.c_str(), 1);
    file_shell_path_cache_clear();
    resource_string_table_remove(&kModule);
    g_UserSettings = m_user;
    ExitInProgress = 0;
    g_rec = nullptr;
  }
  static void command_line(std::vector<const char*> args) {
    args.insert(args.begin(), "ozv");
    CrackArgument(static_cast<int>(args.size()), args.data());
  }
  // A flight file in the content folder (a relative program path).
  void flight(const std::string& relative) {
    std::string disk = relative;
    for (char& c : disk)
      if (c == '\\') c = '/';
    folder.write(disk, "[Main]\n");
  }
  std::vector<std::string> alert_texts() const {
    std::vector<std::string> out;
    for (const Alert& a : rec.alerts) out.push_back(a.text);
    return out;
  }

  // The current folder while the test runs: relative flight names are found there.
  ozv_test::TempFolder folder{true};
  Recorded rec;

 private:
  USER_SETTINGS m_user{};
  VFS::FileSourceFS* m_source = nullptr;
  std::string m_savedHome;
};

TEST_F(StartupFlightTest, ACommandLineFlightComesFirstAndSkipsTheClock) {
  rec.loadable = {"cmd"};
  command_line({"/FLT:other.flt", "cmd.flt"});
  EXPECT_EQ(startup_flight_load(1), 1);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"cmd"}));  // the type adds .FLT when it loads
  EXPECT_EQ(rec.deletes, 1);
  EXPECT_EQ(rec.clockSets, 0);
}

TEST_F(StartupFlightTest, TheFltOptionAndExtensionlessNamesAreAccepted) {
  rec.loadable = {"Flights\\mine"};
  command_line({"/FLT:Flights\\mine"});
  EXPECT_EQ(startup_flight_load(1), 1);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\mine"}));
}

TEST_F(StartupFlightTest, OtherExtensionsAreIgnoredAndTheLastFlightLoads) {
  flight("Flights\\last.flt");
  rec.loadable = {"Flights\\last"};
  string_copy_n(g_UserSettings.situation, "Flights\\last", MAX_PATH);
  command_line({"plan.pln"});
  EXPECT_EQ(startup_flight_load(1), 0);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\last"}));
  EXPECT_TRUE(rec.alerts.empty());
  EXPECT_EQ(rec.clockSets, 1);
}

TEST_F(StartupFlightTest, AFailedCommandLineFlightTriesNothingElse) {
  flight("Flights\\last.flt");
  string_copy_n(g_UserSettings.situation, "Flights\\last", MAX_PATH);
  command_line({"/FLT:broken.flt"});
  EXPECT_EQ(startup_flight_load(1), 0);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"broken"}));
  ASSERT_EQ(rec.alerts.size(), 1u);
  EXPECT_EQ(rec.alerts[0].text, "command line failed\n\"broken\"");
  EXPECT_EQ(rec.alerts[0].kind, 8);
  EXPECT_EQ(rec.clockSets, 0);
  // Without the command-line flag the command line is not looked at.
  rec.loads.clear();
  rec.loadable = {"Flights\\last"};
  EXPECT_EQ(startup_flight_load(0), 0);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\last"}));
}

TEST_F(StartupFlightTest, AMissingLastFlightFallsBackToTheDefaultAndRemembersIt) {
  flight("Flights\\Default.flt");
  rec.loadable = {"Flights\\Default"};
  string_copy_n(g_UserSettings.situation, "Flights\\gone", MAX_PATH);
  EXPECT_EQ(startup_flight_load(1), 0);
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"no last"}));
  EXPECT_EQ(rec.alerts[0].kind, 2);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\Default"}));
  EXPECT_STREQ(g_UserSettings.situation, "Flights\\Default");
}

TEST_F(StartupFlightTest, TheDefaultPathInAnotherCaseIsNotRewritten) {
  flight("Flights\\Default.flt");
  rec.loadable = {"Flights\\Default"};
  // It exists (names are found without case) but does not load as written.
  string_copy_n(g_UserSettings.situation, "FLIGHTS\\DEFAULT", MAX_PATH);
  startup_flight_load(0);
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"last failed"}));
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"FLIGHTS\\DEFAULT", "Flights\\Default"}));
  EXPECT_STREQ(g_UserSettings.situation, "FLIGHTS\\DEFAULT");
}

TEST_F(StartupFlightTest, AMissingDefaultIsReportedAndStillTried) {
  EXPECT_EQ(startup_flight_load(1), 0);
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"no default", "default failed"}));
  EXPECT_EQ(rec.alerts[0].kind, 8);
  EXPECT_EQ(rec.alerts[1].kind, 8);
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\Default"}));
  EXPECT_EQ(application_is_exiting(), 0);  // the answer was not exit
  // Answering exit ends the program: the main window is hidden and closed.
  struct MainObject final : IMainWindow {
    bool IsFullScreen() override { return false; }
    HWND GetHWnd() override { return nullptr; }
    LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
      *handled = false;
      return 0;
    }
    void Hide() override { ++hides; }
    int hides = 0;
  } mainObject;
  g_pMainWindow = &mainObject;
  g_DialogsServices.VeVovoZuduv = [](const char*, int) { return 8; };
  startup_flight_load(0);
  g_pMainWindow = nullptr;
  EXPECT_EQ(application_is_exiting(), 1);
  EXPECT_GT(mainObject.hides, 0);
}

TEST_F(StartupFlightTest, ThePreviousFlightLoadsOrFallsBack) {
  char path[MAX_PATH];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, path, MAX_PATH, nullptr, "Previous Flight"), 0);
  flight("Flights\\Default.flt");
  rec.loadable = {"Flights\\Default"};
  // No previous flight: the start-up chain without the command line.
  command_line({"cmd.flt"});
  load_previous_flight();
  EXPECT_EQ(rec.loads, (std::vector<std::string>{"Flights\\Default"}));

  const std::filesystem::path disk = std::filesystem::path(folder.path()) / "home";
  std::filesystem::path file;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(disk))
    if (entry.is_directory()) file = entry.path();
  ASSERT_FALSE(file.empty());
  std::ofstream(file / "Previous Flight.FLT") << "[Main]\n";
  rec.loads.clear();
  ReportCapture reports;
  load_previous_flight();
  EXPECT_TRUE(reports.contains("Unable to load previous flight - loading default flight instead"));
  EXPECT_EQ(rec.loads, (std::vector<std::string>{path, "Flights\\Default"}));

  rec.loads.clear();
  rec.loadable.insert(path);
  const int deletes = rec.deletes;
  load_previous_flight();
  EXPECT_EQ(rec.loads, (std::vector<std::string>{path}));
  EXPECT_EQ(rec.deletes, deletes + 1);
}

TEST_F(StartupFlightTest, ThePreviousFlightIsSavedAndDeletedWithItsCompanions) {
  static std::string saved;
  static std::string savedName;
  g_FlightServices.FlightSaveByName = [](FlightFileInfo* f, int, const char* name, const char* description, int kind,
                                         const void*, int) {
    saved = f->path;
    savedName = std::string(name) + "|" + description + "|" + std::to_string(kind) + "|" + std::to_string(f->type);
    return 0;
  };
  previous_flight_save();
  char path[MAX_PATH];
  ASSERT_EQ(file_shell_path_make(SHELL_FOLDER_APPDATA, path, MAX_PATH, nullptr, "Previous Flight"), 0);
  EXPECT_EQ(saved, path);
  EXPECT_EQ(savedName, "Previous Flight|The flight before the menus|1|39");
  EXPECT_EQ(rec.deletes, 1);

  std::filesystem::path dir;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path() / "home"))
    if (entry.is_directory()) dir = entry.path();
  ASSERT_FALSE(dir.empty());
  for (const char* ext : {".FLT", ".WX", ".XML", ".SPB", ".QZSAVE", ".TXT"})
    std::ofstream(dir / (std::string("Previous Flight") + ext)) << "x";
  previous_flight_delete();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"Previous Flight.TXT"}));
}

}  // namespace
