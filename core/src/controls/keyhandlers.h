// The controls' built-in key actions: the select state machine of the
// classic keyboard interface (select keys, picks, stepping keys) and the
// program-level commands (pause, sound, simulation rate, exit, screenshot,
// HUD colour, virtual co-pilot ...). They sit in the controls' own registry
// last in priority. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/controls/controls_iface.h"

constexpr std::uint32_t ACTIONS_LIST_COUNT = 67;
extern const CONTROLS_ACTION ActionsList[ACTIONS_LIST_COUNT];

// Events without tokens that the built-ins use.
constexpr std::uint32_t KEY_SAVE_FLIGHT = 0x10027;
constexpr std::uint32_t KEY_MAIN_PANEL_TOGGLE = 0x100D4;
constexpr std::uint32_t KEY_SELECT_STATE_38 = 0x10531;

// Message texts of the string table.
constexpr unsigned IDS_SITUATION_RESET_FLIGHT = 451;
constexpr unsigned IDS_EXIT_QUESTION = 2798;
constexpr unsigned IDS_EXIT_CANCEL = 3030;
constexpr unsigned IDS_EXIT_CONFIRM = 3031;
constexpr unsigned IDS_YAXIS_INVERTED = 3081;
constexpr unsigned IDS_SCREENSHOT_CREATE_FAILED = 3543;
constexpr unsigned IDS_SCREENSHOT_WRITE_FAILED = 3544;
constexpr unsigned IDS_SCREENSHOT_NO_PICTURE = 3545;

// The exit question's style, and the answer that ends the program.
constexpr int EXIT_QUESTION_STYLE = 0xC0;
constexpr int EXIT_QUESTION_YES = 64;

constexpr int HUD_COUNT_COLORS = 8;

// The select-mode state other modules read and set too.
struct KEYS_STATE {
  std::uint8_t selectState = 2;
  std::uint8_t selectCountdown = 0;
  std::uint8_t repeatWindow = 0;  // 18 Hz ticks
  std::uint32_t firstEngine = 0;
  std::int32_t hatIndex = -1;
  int hudColor = 0;               // g_cur_hud_color
  int virtualCopilot = 0;
  int controllersOn = 1;
  std::uint32_t lastScreenshotFrame = 0xFFFFFFFF;
};
KEYS_STATE& keys_state();

// ControlsEventProc halves the countdown after each event but axes'.
void keys_select_countdown_age();
// The 18 Hz tick closes the repeat window.
void keys_repeat_window_age();

// Tests: the state as at start, and the local time the screenshot names
// come from (null: the system's).
struct SYSTEMTIME;
void keys_reset_for_tests();
void keys_local_time_set_for_tests(void (*get)(SYSTEMTIME* time));
