// The main window object on a headless display: saved position, hiding and
// full screen, MDA and modal states, docking decisions and hand-overs.
#include "core/src/shell/mainwindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindowpos.h"
#include "core/src/window/awind.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;
namespace win = plat::win;

struct Event {
  DWORD code;
  UINT_PTR data;
  std::uint32_t parameter;
  std::string path;
};
std::vector<Event> g_events;

int record_event(DWORD code, UINT_PTR data, DWORD) {
  Event e{code, data, 0, {}};
  if (code == APP_EVENT_FLIGHT_FILE && data) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(data);
    e.parameter = *p;
    e.path = reinterpret_cast<const char*>(p + 1);
  }
  g_events.push_back(e);
  // The full-screen command as the event procedure carries it out.
  if (code == IDM_FULLSCREEN && g_pMainWindow) {
    if (g_pMainWindow->IsFullScreen())
      g_pMainWindow->FullScreenOff();
    else
      g_pMainWindow->FullScreenOn();
    return 1;
  }
  return 0;
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    m_dir = fs::temp_directory_path() / ("ozv_mainwnd_" + std::to_string(::getpid()) + "_" + std::to_string(++m_n));
    fs::create_directories(m_dir);
    m_settings = (m_dir / "ozv.cfg").string();
    std::ofstream(m_settings) << "[MAIN]\n";
    configuration_main_file_set(m_settings.c_str());
    g_events.clear();
    static const APPLICATION_CALLBACKS callbacks{nullptr, nullptr, nullptr, record_event};
    application_callbacks_set(&callbacks);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainWindowProc;
    wc.lpszClassName = "OzvMainWindowTest";
    win::RegisterClassA(&wc);
    const RECT shell{100, 120, 1124, 840};
    main_window_initial_shell_rect_set(&shell);
    MainWindow::s_nMaximizedMode = 0;
    m_hwnd = win::CreateWindowExA(0, "OzvMainWindowTest", "", WS_OVERLAPPEDWINDOW, MAIN_WINDOW_OFFSCREEN,
                                  MAIN_WINDOW_OFFSCREEN, 1024, 720, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hwnd, nullptr);
    m_window = dynamic_cast<MainWindow*>(g_pMainWindow);
    ASSERT_NE(m_window, nullptr);
  }
  void TearDown() override {
    if (m_hwnd) win::DestroyWindow(m_hwnd);
    EXPECT_EQ(g_pMainWindow, nullptr);
    win::UnregisterClassA("OzvMainWindowTest", nullptr);
    static const APPLICATION_CALLBACKS none{};
    application_callbacks_set(&none);
    main_window_initial_shell_rect_set(nullptr);
    purge_reader(m_settings.c_str());
    configuration_main_file_set(nullptr);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  int read_int(const char* key, int fallback) {
    purge_reader(m_settings.c_str());
    int value = fallback;
    configuration_int_get("MAIN", key, &value);
    return value;
  }
  std::string read_string(const char* key) {
    purge_reader(m_settings.c_str());
    char text[MAX_PATH] = "";
    configuration_string_get("MAIN", key, text, sizeof text);
    return text;
  }
  fs::path m_dir;
  std::string m_settings;
  HWND m_hwnd = nullptr;
  MainWindow* m_window = nullptr;
  static inline int m_n = 0;
};

TEST_F(MainWindowTest, HiddenWindowSavesItsShellRectangleWhichRoundTrips) {
  EXPECT_TRUE(m_window->IsHidden());
  m_window->SavePosition();
  const std::string saved = read_string("Location");
  EXPECT_NE(saved.find(",\\\\.\\DISPLAY1"), std::string::npos) << saved;
  RECT rc{};
  ASSERT_EQ(DetermineMainWindowPos(nullptr, &rc), S_OK);
  EXPECT_EQ(rc.left, 100);
  EXPECT_EQ(rc.top, 120);
  EXPECT_EQ(rc.right, 1124);
  EXPECT_EQ(rc.bottom, 840);
}

TEST_F(MainWindowTest, SyncWindowPosPlacesTheWindowOnItsShellRectangle) {
  m_window->SyncWindowPos();
  RECT rc{};
  win::GetWindowRect(m_hwnd, &rc);
  EXPECT_EQ(rc.left, 100);
  EXPECT_EQ(rc.top, 120);
  EXPECT_FALSE(m_window->IsHidden());
  EXPECT_TRUE(win::IsWindowVisible(m_hwnd));
}

TEST_F(MainWindowTest, HidingAFullScreenWindowRemembersItAndSyncEntersItAgain) {
  m_window->SyncWindowPos();
  m_window->FullScreenOn();
  ASSERT_TRUE(m_window->IsFullScreen());
  EXPECT_EQ(win::GetWindowLongA(m_hwnd, GWL_STYLE) & static_cast<LONG>(WS_CAPTION), 0);

  m_window->Hide();
  EXPECT_EQ(read_int("Maximized", -1), 1);
  EXPECT_FALSE(m_window->IsFullScreen());
  EXPECT_TRUE(m_window->IsHidden());
  RECT rc{};
  win::GetWindowRect(m_hwnd, &rc);
  EXPECT_EQ(rc.left, MAIN_WINDOW_OFFSCREEN);

  m_window->SyncWindowPos();
  EXPECT_TRUE(m_window->IsFullScreen());
  m_window->FullScreenOff();
  EXPECT_FALSE(m_window->IsFullScreen());
  EXPECT_EQ(m_window->IsSwitchingScreenMode(), false);
}

TEST_F(MainWindowTest, SavingIsRefusedForAnOffScreenNormalRectangle) {
  ozv_test::ReportCapture capture;
  const RECT far{MAIN_WINDOW_OFFSCREEN, MAIN_WINDOW_OFFSCREEN, MAIN_WINDOW_OFFSCREEN + 10, MAIN_WINDOW_OFFSCREEN + 10};
  m_window->SetShellRect(&far);
  m_window->SavePosition();
  EXPECT_TRUE(capture.contains("REALLY_FAR_OFFSCREEN"));
  EXPECT_EQ(read_string("Location"), "");
}

TEST_F(MainWindowTest, ModelessModeEndsOnlyWithItsLastUnset) {
  m_window->SetMDAMode(MDA_MODELESS, true);
  m_window->SetMDAMode(MDA_MODELESS, true);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_MODELESS);
  m_window->SetMDAMode(MDA_MODELESS, false);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_MODELESS);
  m_window->SetMDAMode(MDA_MODELESS, false);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_NONE);
}

TEST_F(MainWindowTest, DialogModeFallsBackToModelessWhileOneIsOpen) {
  m_window->SetMDAMode(MDA_MODELESS, true);
  m_window->SetMDAMode(MDA_DIALOG, true);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_DIALOG);
  m_window->SetMDAMode(MDA_DIALOG, false);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_MODELESS);
}

TEST_F(MainWindowTest, MisusedMdaModesAreReportedAndChangeNothing) {
  ozv_test::ReportCapture capture;
  m_window->SetMDAMode(MDA_NONE, true);
  m_window->SetMDAMode(3, true);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_NONE);
  EXPECT_TRUE(capture.contains("Don't set MDA_NONE"));
  EXPECT_TRUE(capture.contains("Invalid MDA mode"));
}

TEST_F(MainWindowTest, NestedBeginUiRaisesItsEventOnce) {
  m_window->BeginUI();
  m_window->BeginUI();
  EXPECT_EQ(m_window->ModalDepth(), 2);
  int begins = 0;
  for (const Event& e : g_events) begins += e.code == APP_EVENT_BEGIN_UI;
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_DIALOG);
  m_window->EndUI();
  m_window->EndUI();
  int ends = 0;
  for (const Event& e : g_events) ends += e.code == APP_EVENT_END_UI;
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_NONE);
  ozv_test::ReportCapture capture;
  m_window->EndUI();  // one too many
  EXPECT_GE(capture.assertions(), 1);
}

TEST_F(MainWindowTest, FloatingWindowsThatStayPutGetNoDockEntry) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = FRAME_WINDOW_CLASS;
  win::RegisterClassA(&wc);
  HWND floating = win::CreateWindowExA(0, FRAME_WINDOW_CLASS, "Map", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                       nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(floating, nullptr);
  m_window->CalculateDockWindowParams(floating);  // no record
  AWIND record{};
  record.window_flags = WF_FULLSCREEN | WF_UNDOCKED;
  app_window_atom_set(floating, &record);
  m_window->CalculateDockWindowParams(floating);
  record.window_flags = WF_UNDOCKED;  // no device
  m_window->CalculateDockWindowParams(floating);
  EXPECT_TRUE(m_window->DockList().empty());
  app_window_atom_set(floating, nullptr);
  win::DestroyWindow(floating);
  win::UnregisterClassA(FRAME_WINDOW_CLASS, nullptr);
}

HANDOVER_RECORD flight_record(const char* path) {
  HANDOVER_RECORD r{};
  r.kind = HANDOVER_KIND_APP_EVENT;
  r.event = APP_EVENT_OPEN_FLIGHT;
  r.parameter = 39;
  std::snprintf(r.first, sizeof r.first, "%s", path);
  return r;
}

LRESULT copy_data(HWND hwnd, const void* data, DWORD size) {
  COPYDATASTRUCT cds{HANDOVER_COPYDATA_ID, size, const_cast<void*>(data)};
  return win::SendMessageA(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

TEST_F(MainWindowTest, FlightHandOverReachesTheEventProcedure) {
  const HANDOVER_RECORD record = flight_record("C:\\Flights\\a.FLT");
  EXPECT_EQ(copy_data(m_hwnd, &record, sizeof record), 1);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].code, APP_EVENT_OPEN_FLIGHT);
  EXPECT_EQ(g_events[1].code, APP_EVENT_FLIGHT_FILE);
  EXPECT_EQ(g_events[1].parameter, 39u);
  EXPECT_EQ(g_events[1].path, "C:\\Flights\\a.FLT");
}

void refuse_open(DWORD code, void* data) {
  if (code == 0x180) *static_cast<int*>(data) = 0;
}

TEST_F(MainWindowTest, AChainHandlerCanRefuseTheFlightHandOver) {
  ASSERT_EQ(chain_insert(CHAIN_MESSAGE, refuse_open), 0);
  const HANDOVER_RECORD record = flight_record("a.flt");
  copy_data(m_hwnd, &record, sizeof record);
  chain_delete(CHAIN_MESSAGE, refuse_open);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(MainWindowTest, HandOverStringsWithoutTerminatorAreBoundedAndShortRecordsRefused) {
  HANDOVER_RECORD record = flight_record("");
  std::memset(record.first, 'x', sizeof record.first);
  std::memset(record.second, 'y', sizeof record.second);
  EXPECT_EQ(copy_data(m_hwnd, &record, sizeof record), 1);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[1].path, std::string(HANDOVER_STRING_SIZE - 1, 'x'));
  g_events.clear();
  EXPECT_EQ(copy_data(m_hwnd, &record, sizeof record - 1), 0);
  EXPECT_EQ(copy_data(m_hwnd, &record, 2), 0);
  EXPECT_TRUE(g_events.empty());
}

std::string g_aircraft, g_model, g_texture;
void take_aircraft(const char* path, DWORD) { g_aircraft = path; }
void take_model(const char* model, const char* texture) {
  g_model = model;
  g_texture = texture;
}

TEST_F(MainWindowTest, ModelViewHandOverGoesToTheAircraftOrTheModelViewer) {
  TScopedServices<ContainersServices> containers(g_ContainersServices);
  TScopedServices<G3dServices> g3d(g_G3dServices);
  g_ContainersServices.AircraftCreateUserObjId = take_aircraft;
  g_G3dServices.ModelViewerLoad = take_model;
  HANDOVER_RECORD record{};
  record.event = APP_EVENT_VIEW_MODEL;
  record.parameter = 1;
  std::snprintf(record.first, sizeof record.first, "SimObjects\\Airplanes\\c172");
  copy_data(m_hwnd, &record, sizeof record);
  record.parameter = 2;
  std::snprintf(record.second, sizeof record.second, "texture.1");
  copy_data(m_hwnd, &record, sizeof record);
  EXPECT_EQ(g_aircraft, "SimObjects\\Airplanes\\c172");
  EXPECT_EQ(g_model, "SimObjects\\Airplanes\\c172");
  EXPECT_EQ(g_texture, "texture.1");
}

TEST_F(MainWindowTest, ModelessDialogsAreListedAndHiddenWithTheWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = win::DefWindowProcA;
  wc.lpszClassName = "OzvModelessTest";
  win::RegisterClassA(&wc);
  HWND dialog = win::CreateWindowExA(0, "OzvModelessTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                     nullptr, nullptr);
  dialog_show_modeless(dialog, 1);
  EXPECT_EQ(dialog_modeless_count(), 1);
  EXPECT_EQ(m_window->GetMDAMode(), MDA_MODELESS);
  EXPECT_TRUE(win::IsWindowVisible(dialog));
  m_window->SyncWindowPos();
  m_window->Hide();
  EXPECT_EQ(dialog_modeless_count(), 0);
  EXPECT_FALSE(win::IsWindowVisible(dialog));
  dialog_show_modeless(dialog, 0);  // not listed: hidden again, mode unset
  EXPECT_EQ(m_window->GetMDAMode(), MDA_NONE);
  win::DestroyWindow(dialog);
  win::UnregisterClassA("OzvModelessTest", nullptr);
}

}  // namespace
