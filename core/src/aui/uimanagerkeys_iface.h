// What the controls' built-in key actions need of the UI manager: the pause
// menu, the exit confirmation panel and the panel host's pass-through flag.
// The UI manager fills the table when it is created; while an entry is
// empty the key takes its absent path (no pause menu; no confirmation
// panel, whose absent answer is the one that ends the program; no
// pass-through).
#pragma once

struct UIManagerKeyServices {
  // togglePauseMenu; showing and hiding it; whether it shows.
  void (*TogglePauseMenu)() = nullptr;
  void (*ShowPauseMenu)() = nullptr;
  void (*HidePauseMenu)() = nullptr;
  // The confirmation panel (text and button string ids); on confirmation
  // the panel calls `confirmed`.
  void (*Confirm)(unsigned text, unsigned yes, unsigned no, void (*confirmed)()) = nullptr;
  // The panel host's pass-through flag: key events reach the handlers
  // although panels are shown.
  int (*PassThrough)() = nullptr;
};
inline UIManagerKeyServices g_UIManagerKeyServices;
