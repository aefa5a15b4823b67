// The unit-test manager: the program started with a list of unit tests runs
// each test entry point once the start-up stage it waits for is reached,
// and ends with the worst result as its exit code. Primary thread only.
//
// Test modules are not loaded from files here: a module registers its
// entry points under its name, each under the exported name the manager
// looks up ("_UNITTEST_" + test name + "@0").
#pragma once

#include <set>
#include <string>

#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"

// Test statuses; any other value is the test's own result, 0 success.
constexpr int UT_PENDING = 1;
constexpr int UT_ENTRY_NOT_FOUND = 2;
constexpr int UT_MODULE_NOT_LOADED = 3;

// The /unittest list is at most this long.
constexpr int UNITTEST_LIST_MAX = 998;

using UNITTEST_ENTRY = int (*)();

struct UNITTEST_EXPORT {
  const char* name;  // "_UNITTEST_<test>@0"
  UNITTEST_ENTRY entry;
};

// A test module and its entry points (the table must outlive the
// registration); a name registered again replaces the earlier table.
void unittest_module_register(const char* module, const UNITTEST_EXPORT* exports, int count);
void unittest_module_unregister(const char* module);

class UnitTestManager {
 public:
  struct TestState {
    char m_text[UNITTEST_LIST_MAX + 2];  // module name, ",", test name
    int m_status;
    DWORD m_startTick;  // not run before this tick count
  };

  UnitTestManager();
  ~UnitTestManager();
  UnitTestManager(const UnitTestManager&) = delete;
  UnitTestManager& operator=(const UnitTestManager&) = delete;

  // Records a reached stage; a new one runs the pending tests when no test
  // is running (a running one makes the current pass look again).
  void SetState(const char* pszStateName);
  bool IsStateReached(const char* name) const;

  // A test text "module,test", pending.
  void AddTest(const char* text, DWORD startTick = 0);
  // The /unittest value: test texts separated by ";".
  void AddTestList(const char* list);
  void RunTests();
  int RunTest(const char* spec);
  // The running test is not called again before `milliseconds` from now.
  void Wait(DWORD milliseconds);

  // testdata\<module>\<test>\<fileName> of the running test, in a text the
  // next call overwrites.
  const char* GetTestDataFilename(const char* fileName);
  const char* GetTestDataPath() const { return m_testDataPath.c_str(); }
  const char* GetScratchPath() const { return m_scratchPath.c_str(); }
  void LogMessage(const char* format, ...);

  int GetTestCount() const { return m_tests.GetCount(); }
  const TestState& GetTest(int index) const { return m_tests[index]; }

 private:
  std::string m_testDataPath;
  std::string m_scratchPath;
  std::string m_strCurrentDllName;
  std::string m_strCurrentTestName;
  std::string m_dataFilename;
  int m_currentTest = -1;
  bool m_bStateAdded = false;
  TVector<TestState> m_tests;
  std::set<std::string> m_states;
};

// The one manager, made on first use.
UnitTestManager* GetUnitTestManager();
// Destroys it (the utility module's end).
void unit_test_manager_destroy();
// Adds the tests of the /unittest switch, when given, and runs them.
void unittest_command_line_start();

// How the process ends once every test has finished, and the tick count
// the start ticks are compared with; tests replace them (null restores).
using UNITTEST_EXIT = void (*)(UINT exitCode);
using UNITTEST_TICKS = DWORD (*)();
void unittest_hooks_set(UNITTEST_EXIT exitProcess, UNITTEST_TICKS ticks);
