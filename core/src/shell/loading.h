// The loading-screen state machine: a flight, or the part of the world that
// must be rebuilt, loads through numbered states, each driving one
// subsystem's loading work until it reports none left, while a progress bar
// and a state text are shown. Main thread only.
#pragma once

#include "core/src/platform/sys/wintypes.h"

enum MAIN_LOADING_STATE : int {
  MAIN_LOADING_STATE_BEGIN = 0,
  MAIN_LOADING_STATE_FLIGHT = 1,
  MAIN_LOADING_STATE_TERRAIN = 2,
  MAIN_LOADING_STATE_TERRAIN_DATA = 3,
  MAIN_LOADING_STATE_SCENERY = 4,
  MAIN_LOADING_STATE_WEATHER = 5,
  MAIN_LOADING_STATE_ATC = 6,
  MAIN_LOADING_STATE_MULTIPLAYER = 7,
  MAIN_LOADING_STATE_TRAFFIC = 8,
  MAIN_LOADING_STATE_WORLD = 9,
  MAIN_LOADING_STATE_MULTIPLAYER_START = 10,
  MAIN_LOADING_STATE_COMPLETE = 11,
  MAIN_LOADING_STATE_NONE = 12,
};
constexpr int MAIN_LOADING_STATE_COUNT = 13;

struct LoadingStateInfo {
  int weight;
  int state;   // equals the row's index
  int textId;  // string id, -1 for none
};
extern const LoadingStateInfo LoadingStateInfos[MAIN_LOADING_STATE_COUNT];

class CLoadingDialog {
 public:
  // Accepted (1) only for a state below the one requested now; a loading
  // under way is aborted first. 0 when denied.
  int RequestState(int state);
  // One step of the machine (the executive's reduced frame).
  void ContinueLoading();

  int GetRequestedState() const { return m_requested; }
  int GetDisplayedState() const { return m_displayed; }
  // While set the machine does not enter MAIN_LOADING_STATE_COMPLETE.
  void SetHold(int hold) { m_hold = hold; }
  int GetHold() const { return m_hold; }
  int GetTotalWeight() const { return m_totalWeight; }
  int GetProgressShown() const { return m_progressShown; }

  // Everything below belongs to the machine's own steps.
  void UpdateDisplayedState();
  void DoWork();
  void Abort();
  void Start();
  void End();
  void DisplayBegin();
  void DisplayClose();
  void DisplayEnd();
  void ShowStateText();
  void SetProgress(int value);
  DWORD MeasureWork(int state);

  void* m_pDialog = nullptr;
  int m_requested = MAIN_LOADING_STATE_NONE;
  int m_displayed = MAIN_LOADING_STATE_NONE;
  int m_progressBase = 0;
  int m_stateWeight = 0;
  int m_progressShown = 0;
  DWORD m_workAtEntry = 0;
  DWORD m_workRemaining = 0;
  int m_savedPause = 0;
  int m_enteredAt = 0;
  int m_hold = 0;
  int m_totalWeight = 0;
  BYTE m_panelUI = 0;
  BYTE m_displayActive = 0;
  // Set between Start and End or an abort: the schedulers run in start-up mode.
  BYTE m_startupMode = 0;
};

// The one machine.
CLoadingDialog& loading_dialog();

// Stops the current loading.
void loading_abort();
// Displayed is MAIN_LOADING_STATE_COMPLETE and requested above 10.
bool loading_is_complete();
// Starts or refreshes the loading display (nothing once requested >= 11).
void loading_display_begin();
// 0 to 12; anything else is reported.
bool ValidLoadingStateIndex(int state);
// Start-up check that every row's state equals its index.
void VerifyLoadingStateInfo();

// Tests: the machine as at program start.
void loading_reset_for_tests();
