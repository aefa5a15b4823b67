// The main window object: the state of the one top-level window ("VADORIZ")
// and its screen-mode logic: windowed and full screen (with floating
// windows docked on display devices), hiding and restoring, the saved
// position, the modal and MDA UI states, hand-overs from a second instance
// and the table of open modeless dialogs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/api/window/appwindow.h"
#include "core/src/shell/handover.h"
#include "core/src/shell/mainwindow_iface.h"

// Private messages of the main window and its floating windows.
constexpr UINT WM_L_MOUSEREPEAT = WM_USER + 0x65;
constexpr UINT WM_L_VIDEODONE = WM_USER + 0x6B;
constexpr UINT WM_L_D3D_CREATE = WM_USER + 0x6C;
constexpr UINT WM_L_FLOATACTIVATE = WM_USER + 110;
static_assert(WM_L_VIDEODONE == 0x46B && WM_L_DOCKITSELF == 0x475 && WM_L_UNDOCKITSELF == 0x47A);

// The mark of a full-screen command the program sent itself.
constexpr LPARAM FULLSCREEN_OWN_COMMAND = 0x50524F47;

// Application events of the UI states.
constexpr DWORD APP_EVENT_BEGIN_UI = 0x20004;
constexpr DWORD APP_EVENT_END_UI = 0x20005;

// Where a hidden main window waits.
constexpr int MAIN_WINDOW_OFFSCREEN = 20000;

class MainWindow final : public IMainWindow {
 public:
  explicit MainWindow(HWND hwnd);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // One floating window that moves to another display device in full
  // screen, with its target rectangle in that device's coordinates.
  struct DockWindowDelayedSizeMove {
    AWIND* window;
    API_WINDOW_DATA* data;
    int adapter;
    std::int32_t left, top, right, bottom;
  };

  bool IsSwitchingScreenMode() override { return m_iSwitchingScreenMode > 0; }
  bool IsFullScreen() override { return m_bIsFullScreen; }
  bool IsDesktopAvailable() const { return m_bDesktopAvailable; }
  bool CheckDesktopAvailable();
  bool IsHidden();
  bool CanRender();
  bool IdleUpdate();
  bool IsShown() const { return m_bShown; }
  bool IsAppActive() override { return m_bAppActive; }
  void Hide() override;
  void SyncWindowPos();
  void SetMDAMode(int mode, bool set);
  int GetMDAMode() override { return m_nMDAMode; }
  void GetGameRect(RECT* rect) const { *rect = m_rcGame; }
  void GetShellRect(RECT* rect) const override { *rect = m_rcShell; }
  void SetShellRect(const RECT* rect) { m_rcShell = *rect; }
  void ShellPosFromGamePos(RECT* rect);
  void MoveToMonitorOfRect(const RECT* rect);
  void SetModalDisabled(std::int64_t state);
  void BeginUI();
  void EndUI();
  HWND GetHWnd() override { return m_hWnd; }
  bool Get3rdPartyWantsDialogMode() const { return m_bClientDialogMode; }
  void Set3rdPartyWantsDialogMode(bool state);
  void FullScreenOn() override;
  void FullScreenOff() override;
  void SetMultiMonitorCockpit(bool on);
  // The system's shell-execute calls: this system has none, so they fail
  // (SE_ERR_NOASSOC) after leaving full screen.
  HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                          const char* directory, int show);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  // The window procedure of the main window class.
  static LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The game-shell dialog that covers the main window, or null.
  HWND GetShellWindow() const { return m_hShellWindow; }
  void SetShellWindow(HWND shell) { m_hShellWindow = shell; }
  bool IsDeviceResetPending() const { return m_bDeviceResetPending; }
  bool HasSizeMoveSnapshot() const { return m_hBitmapMain != nullptr; }
  UINT QueryCancelAutoPlayMessage() const { return m_uQueryCancelAutoPlay; }

  bool IsVisible() override { return m_bShown; }
  bool IsMinimizedOrEmpty() override { return IsHidden(); }
  bool UserSizeMove() override { return m_bInSizeMove; }

  void SavePosition();
  void CalculateDockWindowParams(HWND floating);
  void FinalizeDockWindowFullscreenPositions();
  // WM_COPYDATA from `sender`; non-zero when the record was taken.
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
  void HandleAppEvent(const HANDOVER_RECORD* record);

  int ModalDepth() const { return m_iModal; }
  std::int64_t ModalDisabled() const { return m_modalDisabled; }
  const std::vector<DockWindowDelayedSizeMove>& DockList() const { return m_dockList; }

  // 0 normal, 1 full screen, 2 maximized ([MAIN] Maximized).
  static int s_nMaximizedMode;

 private:
  void send_fullscreen_command();
  // The message handlers (mainwndproc.cpp).
  LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroy();
  LRESULT OnMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnSize(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
  LRESULT OnClose(WPARAM wParam, LPARAM lParam);
  LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
  LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyUp(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnterSizeMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnSessionChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnLivePreviewBitmap(WPARAM wParam, LPARAM lParam);
  LRESULT On_L_D3D_Reset(WPARAM wParam, LPARAM lParam);
  LRESULT OnPanic(WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  void ReleaseSnapshot();
  // Step 4 of WM_SIZE: a changed client rectangle resizes the device.
  void CheckClientRect(LPARAM lParam);

  HWND m_hWnd;
  RECT m_rcGame{};
  RECT m_rcShell{};
  // The window's contents during a move or size loop (the message
  // switch's); deleted with the object.
  HBITMAP m_hBitmapMain = nullptr;
  int m_iSwitchingScreenMode = 0;
  bool m_bIsFullScreen = false;
  bool m_bDesktopAvailable = false;
  bool m_bAppActive = false;
  bool m_bShown = false;
  bool m_bDeviceResetPending = false;
  bool m_bInSizeMove = false;
  bool m_bClientDialogMode = false;
  bool m_bOwnFullScreenRequest = false;
  DWORD m_allowRemoteSession = 0;
  int m_nMDAMode = MDA_NONE;
  int m_nModeless = 0;
  int m_iModal = 0;
  std::int64_t m_modalDisabled = 0;
  HWND m_hSavedFocus = nullptr;
  // The client rectangle last seen by WM_SIZE.
  RECT m_rcClient{};
  HWND m_hShellWindow = nullptr;
  UINT m_uQueryCancelAutoPlay = 0;
  std::vector<DockWindowDelayedSizeMove> m_dockList;
};

// The main window object (null before its window's first message and after
// the window goes).
inline MainWindow* main_window() { return dynamic_cast<MainWindow*>(g_pMainWindow); }
// Its idle update; nothing without it.
inline void main_idle_update() {
  if (MainWindow* main = main_window()) main->IdleUpdate();
}

// The main window's procedure (MainWindow::MainWindowProc): makes the
// object on the window's first message, passes every message to it, and
// ends it with the window.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The shell rectangle the object takes when the procedure makes it.
void main_window_initial_shell_rect_set(const RECT* rect);

// Sends WM_L_SET to every floating frame of the calling thread, so each
// takes its window's current state.
void floating_windows_set();

// The open-modeless-dialog table.
void dialog_show_modeless(HWND dialog, int show);
void dialog_modeless_hide_all();
// The first listed dialog that takes the message (0x464 first, then the
// dialog-message test); false when none does.
bool dialog_modeless_message(MSG* message);
int dialog_modeless_count();

// Shutdown: frees the open-modeless-dialog table.
void dialog_modeless_table_free();
