// The unit-test manager and the registry of test modules.
#include "core/src/api/unittestmanager.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/text/apistr.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/systime.h"

namespace {

struct TestModule {
  std::string name;
  const UNITTEST_EXPORT* exports;
  int count;
};

struct UnitTestState {
  UnitTestManager* manager = nullptr;
  std::vector<TestModule> modules;
  UNITTEST_EXIT exitProcess = nullptr;
  UNITTEST_TICKS ticks = nullptr;
};
UnitTestState s_unittest;

// The condition texts of the system calls these checks stand for.
void assert_condition(int line, const char* condition) {
  if (::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, line, "UnitTestManager", condition))
    ::debugr_break();
}

[[noreturn]] void terminate_process(UINT code) { plat::sys::ExitProcessNow(code); }

DWORD tick_count() { return s_unittest.ticks ? s_unittest.ticks() : plat::sys::GetTickCount(); }

const TestModule* find_module(const char* name) {
  for (const TestModule& m : s_unittest.modules)
    if (string_compare_ignore_case(m.name.c_str(), name) == 0) return &m;
  return nullptr;
}

}  // namespace

void unittest_module_register(const char* module, const UNITTEST_EXPORT* exports, int count) {
  if (!module || !exports || count < 0) return;
  unittest_module_unregister(module);
  s_unittest.modules.push_back(TestModule{module, exports, count});
}

void unittest_module_unregister(const char* module) {
  if (!module) return;
  for (auto it = s_unittest.modules.begin(); it != s_unittest.modules.end(); ++it) {
    if (string_compare_ignore_case(it->name.c_str(), module) == 0) {
      s_unittest.modules.erase(it);
      return;
    }
  }
}

void unittest_hooks_set(UNITTEST_EXIT exitProcess, UNITTEST_TICKS ticks) {
  s_unittest.exitProcess = exitProcess;
  s_unittest.ticks = ticks;
}

UnitTestManager::UnitTestManager() : m_tests(5, TVector<TestState>::GROWTH_DOUBLING) {
  // The program's folder: where the executable lives.
  std::string folder = szAppPath;
  if (folder.empty()) assert_condition(__LINE__, "GetModuleFileNameA(0, szPath, 260)");
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  m_testDataPath = folder + "\\testdata\\";
  m_scratchPath = folder + "\\testdata\\scratch\\";
}

UnitTestManager::~UnitTestManager() {
  for (int i = 0; i < m_tests.GetCount(); ++i)
    OZV_ASSERT((m_tests[i].m_status != UT_PENDING) && "shutdown with test still pending");
}

void UnitTestManager::SetState(const char* pszStateName) {
  OZV_ASSERT(pszStateName);
  if (!pszStateName) return;
  if (!m_states.insert(pszStateName).second) return;
  m_bStateAdded = true;
  if (m_currentTest < 0) RunTests();
}

bool UnitTestManager::IsStateReached(const char* name) const { return name && m_states.count(name) != 0; }

void UnitTestManager::AddTest(const char* text, DWORD startTick) {
  if (!text || !*text) return;
  TestState test{};
  string_copy_n(test.m_text, text, sizeof test.m_text);
  test.m_status = UT_PENDING;
  test.m_startTick = startTick;
  m_tests.PushBack(test);
}

void UnitTestManager::AddTestList(const char* list) {
  if (!list) return;
  char copy[UNITTEST_LIST_MAX + 1];
  string_copy_n(copy, list, sizeof copy);
  char* start = copy;
  for (;;) {
    char* end = std::strchr(start, ';');
    if (end) *end = 0;
    AddTest(start, 0);
    if (!end) break;
    start = end + 1;
  }
}

void UnitTestManager::RunTests() {
  if (m_tests.GetCount() == 0) return;
  if (m_currentTest >= 0) {
    OZV_ASSERT_MSG(false, "Unit test already in progress - recursion not supported");
    return;
  }
  const DWORD now = tick_count();
  for (;;) {
    m_bStateAdded = false;
    bool pending = false;
    for (int i = 0; i < m_tests.GetCount(); ++i) {
      if (m_tests[i].m_status != UT_PENDING) continue;
      if (now < m_tests[i].m_startTick) {
        pending = true;
        continue;
      }
      // By index: a running test may add tests and move the list.
      m_currentTest = i;
      char spec[sizeof m_tests[i].m_text];
      std::memcpy(spec, m_tests[i].m_text, sizeof spec);
      const int status = RunTest(spec);
      m_tests[i].m_status = status;
      m_currentTest = -1;
      if (status == UT_PENDING) pending = true;
    }
    if (!pending) break;
    if (!m_bStateAdded) return;
  }
  int worst = 0;
  for (int i = 0; i < m_tests.GetCount(); ++i) {
    const int status = m_tests[i].m_status;
    if (status > worst) worst = status;
    // The log hook does nothing here: the result goes to the reporter's
    // outputs, so a run from a terminal shows it.
    const char* what = status == 0                      ? "passed"
                       : status == UT_ENTRY_NOT_FOUND   ? "failed: no such test in the module"
                       : status == UT_MODULE_NOT_LOADED ? "failed: no such module"
                                                        : "failed";
    debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "Unit test %s: %s (%d)\n", m_tests[i].m_text, what, status);
  }
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "Unit tests done: exit code %d\n", worst);
  if (s_unittest.exitProcess)
    s_unittest.exitProcess(static_cast<UINT>(worst));
  else
    terminate_process(static_cast<UINT>(worst));
}

int UnitTestManager::RunTest(const char* spec) {
  if (!spec) return UT_MODULE_NOT_LOADED;
  const char* comma = std::strchr(spec, ',');
  m_strCurrentDllName.assign(spec, comma ? static_cast<std::size_t>(comma - spec) : std::strlen(spec));
  m_strCurrentTestName = comma ? comma + 1 : "";
  const TestModule* module = find_module(m_strCurrentDllName.c_str());
  if (!module) return UT_MODULE_NOT_LOADED;
  const std::string exported = "_UNITTEST_" + m_strCurrentTestName + "@0";
  UNITTEST_ENTRY entry = nullptr;
  for (int i = 0; i < module->count && !entry; ++i)
    if (module->exports[i].name && exported == module->exports[i].name) entry = module->exports[i].entry;
  if (!entry) return UT_ENTRY_NOT_FOUND;
  LogMessage("Running unit test %s,%s\n", m_strCurrentDllName.c_str(), m_strCurrentTestName.c_str());
  return entry();
}

void UnitTestManager::Wait(DWORD milliseconds) {
  if (m_currentTest < 0 || m_currentTest >= m_tests.GetCount()) {
    OZV_ASSERT_MSG(false, "UnitTestManager::Wait() called outside the context of a unit test!");
    return;
  }
  m_tests[m_currentTest].m_startTick = tick_count() + milliseconds;
}

const char* UnitTestManager::GetTestDataFilename(const char* fileName) {
  if (m_strCurrentDllName.empty()) assert_condition(__LINE__, "!m_strCurrentDllName.IsEmpty()");
  if (m_strCurrentTestName.empty()) assert_condition(__LINE__, "!m_strCurrentTestName.IsEmpty()");
  m_dataFilename = m_testDataPath + m_strCurrentDllName + "\\" + m_strCurrentTestName + "\\" + (fileName ? fileName : "");
  return m_dataFilename.c_str();
}

// There is no test log in this configuration.
void UnitTestManager::LogMessage(const char*, ...) {}

UnitTestManager* GetUnitTestManager() {
  if (!s_unittest.manager) s_unittest.manager = new UnitTestManager;
  return s_unittest.manager;
}

void unit_test_manager_destroy() {
  UnitTestManager* manager = s_unittest.manager;
  s_unittest.manager = nullptr;
  delete manager;
}

void unittest_command_line_start() {
  const COMMAND_LINE_ARG& arg = g_CommandLineArgs[CL_UNITTEST];
  if (!arg.present || !arg.hasValue) return;
  UnitTestManager* manager = GetUnitTestManager();
  manager->AddTestList(arg.value.text);
  manager->RunTests();
}
