// The application class: the instance event, the hand-over to the
// application object, and the start-up message box.
#include "core/src/shell/corvaneapp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/src/api/text/languagestrings.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/msgbox.h"
#include "tests/support/headless_video.h"

namespace {

namespace fs = std::filesystem;

struct BoxLog {
  int calls = 0;
  std::string text;
  std::string caption;
  UINT type = 0;
  DWORD thread = 0;
};

int record_box(void* ctx, const char* text, const char* caption, UINT type) {
  auto* log = static_cast<BoxLog*>(ctx);
  ++log->calls;
  log->text = text;
  log->caption = caption;
  log->type = type;
  log->thread = plat::sys::GetCurrentThreadId();
  return plat::win::IDOK;
}

class ErrorBox : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    plat::win::MessageBoxSetHook(record_box, &m_log);
    language_strings_free();
    const char table[] = "K0 zero\nK1 Failed with %s!\nK2 Two %s %s\nK3 Number %d\n";
    language_strings().ParseStringTableText(table, sizeof table - 1);
  }
  void TearDown() override {
    plat::win::MessageBoxSetHook(nullptr, nullptr);
    language_strings_free();
  }
  BoxLog m_log;
};

TEST_F(ErrorBox, TextIsShownAsItIsOrThroughItsStringOnItsOwnThread) {
  struct Case {
    UINT id;
    const char* expected;
  };
  const Case cases[] = {
      {0, "plain %s text"},          // id 0: unchanged
      {0xFFFF, "plain %s text"},     // names no string
      {5000, "plain %s text"},       // beyond the table
      {1, "Failed with plain %s text!"}, // the string is the format
  };
  for (const Case& c : cases) {
    m_log = {};
    EXPECT_EQ(ErrorMessageBox(c.id, "plain %s text", "DAZ", 0, 101), plat::win::IDOK) << c.id;
    EXPECT_EQ(m_log.text, c.expected) << c.id;
    EXPECT_EQ(m_log.caption, "DAZ");
    EXPECT_NE(m_log.thread, plat::sys::GetCurrentThreadId());
    const UINT always = plat::win::MB_SETFOREGROUND | plat::win::MB_TOPMOST | plat::win::MB_ICONWARNING;
    EXPECT_EQ(m_log.type & always, always);
  }
}

TEST_F(ErrorBox, EmptyCaptionGetsTheSystemsDefaultTitle) {
  ErrorMessageBox(0, "x", "", plat::win::MB_YESNO, 101);
  EXPECT_EQ(m_log.caption, "Error");
  EXPECT_EQ(m_log.type & 0xF, plat::win::MB_YESNO);
}

TEST_F(ErrorBox, AStringAskingForOtherArgumentsShowsNoBox) {
  EXPECT_EQ(ErrorMessageBox(2, "x", "c", 0, 101), 0);
  EXPECT_EQ(ErrorMessageBox(3, "x", "c", 0, 101), 0);
  EXPECT_EQ(m_log.calls, 0);
}

TEST_F(ErrorBox, OverlongTextIsCutAt1024Characters) {
  const std::string text(3000, 'y');
  ErrorMessageBox(0, text.c_str(), "c", 0, 101);
  EXPECT_EQ(m_log.text.size(), 1023u);
}

struct FakeApplication : IApplication {
  int initResult = 0;
  int inits = 0;
  int exits = 0;
  int runs = 0;
  HANDLE eventSeen = reinterpret_cast<HANDLE>(1);
  ERROR_MESSAGE_CALLBACK callbackSeen = nullptr;
  CURRENT_MESSAGE_CALLBACK messageSeen = nullptr;
  int InitInstance(HINSTANCE, int, int runFlag, ERROR_MESSAGE_CALLBACK callback, HANDLE event) override {
    ++inits;
    eventSeen = event;
    callbackSeen = callback;
    EXPECT_EQ(runFlag, 1);
    return initResult;
  }
  int ExitInstance() override { return ++exits; }
  int Run(CURRENT_MESSAGE_CALLBACK callback) override {
    messageSeen = callback;
    ++runs;
    return 0;
  }
  HWND GetMainWindow(int flag) override { return flag ? nullptr : reinterpret_cast<HWND>(0x1234); }
};
FakeApplication g_app;
IApplication* fake_application() { return &g_app; }

class AppClass : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_old = old ? old : "";
    m_dir = fs::temp_directory_path() / ("ozv_app_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    g_app = {};
  }
  void TearDown() override {
    if (m_old.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  fs::path m_dir;
  std::string m_old;
};

TEST_F(AppClass, ASecondInstanceGetsNoEventAndTheFirstKeepsIt) {
  CCorvaneApp first(fake_application);
  ASSERT_NE(first.InstanceEvent(), nullptr);
  {
    CCorvaneApp second(fake_application);
    EXPECT_EQ(second.InstanceEvent(), nullptr);
    g_app.initResult = 0;
    second.InitInstance(1);
    EXPECT_EQ(g_app.eventSeen, nullptr);  // start-up reads this as another instance starting
  }
  EXPECT_NE(first.InstanceEvent(), nullptr);
  CCorvaneApp third(fake_application);
  EXPECT_EQ(third.InstanceEvent(), nullptr);
}

TEST_F(AppClass, FailedStartLeavesNoWindowAndSkipsTheApplicationsShutdown) {
  CCorvaneApp app(fake_application);
  g_app.initResult = 0;
  EXPECT_EQ(app.InitInstance(1), 0);
  EXPECT_EQ(app.MainWindow(), nullptr);
  EXPECT_EQ(g_app.callbackSeen, &ErrorMessageBox);
  app.ExitInstance();
  EXPECT_EQ(g_app.exits, 0);
}

TEST_F(AppClass, SuccessfulStartRunsTheLoopThenTheShutdown) {
  CCorvaneApp app(fake_application);
  g_app.initResult = 1;
  EXPECT_EQ(app.InitInstance(1), 1);
  EXPECT_EQ(app.MainWindow(), reinterpret_cast<HWND>(0x1234));
  app.Run();
  EXPECT_EQ(g_app.runs, 1);
  EXPECT_EQ(g_app.messageSeen, &corvane_current_message);
  EXPECT_EQ(g_app.exits, 1);
  EXPECT_EQ(app.MainWindow(), nullptr);
}

}  // namespace
